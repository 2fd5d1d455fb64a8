#pragma once
// Reads the runner's per-pass lines back into numbers. The layout of a line is
// fixed, so each field is found by its name; no JSON library, and quick enough
// for runs of a hundred thousand passes.
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace daxo::replay::testing {

struct PassRecord {
  int pass = 0;
  std::string MODE;
  int WAITMS = 0, Y1 = 0, Y2 = 0, JUMP1 = 0, JUMP2 = 0, HP1 = 0, HP2 = 0, WINNER = 0, CNT = 0;
  bool KEY[3][4] = {};
  int MX[2][6] = {};
  double MY[2][6] = {};
  double MDY[2][6] = {};
  int MDX[2][6] = {};
  std::string wav;  // the list as printed, e.g. ["\\DAXO.WAV"]
};

namespace detail {

// Position just after `"name":`, or npos.
inline size_t After(std::string_view line, std::string_view name) {
  std::string key;
  key.reserve(name.size() + 3);
  key += '"';
  key += name;
  key += "\":";
  const size_t at = line.find(key);
  return at == std::string_view::npos ? at : at + key.size();
}

template <typename T>
bool Number(std::string_view line, size_t& pos, T& value) {
  const auto [p, ec] = std::from_chars(line.data() + pos, line.data() + line.size(), value);
  if (ec != std::errc()) return false;
  pos = static_cast<size_t>(p - line.data());
  return true;
}

template <typename T>
bool Field(std::string_view line, std::string_view name, T& value) {
  size_t pos = After(line, name);
  return pos != std::string_view::npos && Number(line, pos, value);
}

// A table printed as [[a,b,...],[...]], read row by row.
template <typename T, size_t R, size_t C>
bool Table(std::string_view line, std::string_view name, T (&table)[R][C]) {
  size_t pos = After(line, name);
  if (pos == std::string_view::npos) return false;
  for (size_t r = 0; r < R; ++r) {
    for (size_t c = 0; c < C; ++c) {
      while (pos < line.size() && (line[pos] == '[' || line[pos] == ',')) ++pos;
      if constexpr (std::is_same_v<T, bool>) {
        if (line.compare(pos, 4, "true") == 0) {
          table[r][c] = true;
          pos += 4;
        } else if (line.compare(pos, 5, "false") == 0) {
          table[r][c] = false;
          pos += 5;
        } else {
          return false;
        }
      } else if (!Number(line, pos, table[r][c])) {
        return false;
      }
    }
    while (pos < line.size() && line[pos] == ']') ++pos;
  }
  return true;
}

inline bool Text(std::string_view line, std::string_view name, std::string& value) {
  size_t pos = After(line, name);
  if (pos == std::string_view::npos || pos >= line.size() || line[pos] != '"') return false;
  const size_t end = line.find('"', pos + 1);
  if (end == std::string_view::npos) return false;
  value.assign(line.substr(pos + 1, end - pos - 1));
  return true;
}

inline bool List(std::string_view line, std::string_view name, std::string& value) {
  size_t pos = After(line, name);
  if (pos == std::string_view::npos) return false;
  const size_t end = line.find(']', pos);
  if (end == std::string_view::npos) return false;
  value.assign(line.substr(pos, end + 1 - pos));
  return true;
}

}  // namespace detail

// False for a line that is not a pass line (the closing "ended" line) or is damaged.
inline bool ParseRecord(std::string_view line, PassRecord& r) {
  using namespace detail;
  return line.starts_with("{\"pass\":") && Field(line, "pass", r.pass) && Text(line, "MODE", r.MODE) &&
         Field(line, "WAITMS", r.WAITMS) && Field(line, "Y1", r.Y1) && Field(line, "Y2", r.Y2) &&
         Field(line, "JUMP1", r.JUMP1) && Field(line, "JUMP2", r.JUMP2) && Field(line, "HP1", r.HP1) &&
         Field(line, "HP2", r.HP2) && Field(line, "WINNER", r.WINNER) && Field(line, "CNT", r.CNT) &&
         Table(line, "KEY", r.KEY) && Table(line, "MX", r.MX) && Table(line, "MY", r.MY) && Table(line, "MDY", r.MDY) &&
         Table(line, "MDX", r.MDX) && List(line, "wav", r.wav);
}

}  // namespace daxo::replay::testing
