/*
 * Builds the trace's JSON lines by hand into strings. PassLine writes the pass, then every
 * GameState field VisitFields yields except desktop-role ones, then the device call lists. EndLine
 * writes how and when the run ended, then the same lists. PutCalls closes the object and adds the
 * newline, so it comes last. Doubles go through to_chars where the library has it, else through
 * NumberByPrintf, for the same text.
 */
#include "record/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace daxo {

std::string NumberByPrintf(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[40];
  // The fewest significant digits that read back to v, as to_chars finds them.
  int digits = 1;
  // Tries more significant digits in exponent form until strtod reads back v. For example, 0.1
  // gives "1e-01" at one digit, which reads back, so digits stays 1. Past 16 tries, 17 digits are
  // used, which always suffice for a double.
  for (; digits < 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
  // The decimal exponent is read from the text after the 'e'.
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  // Plain digits from 0.0001 up to below a million; beyond, the exponent form.
  if (exponent >= -4 && exponent < 6)
    std::snprintf(buf, sizeof buf, "%.*g", digits > exponent + 1 ? digits : exponent + 1, v);
  return buf;
}

namespace {

void PutNumber(std::string& out, double v) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  // General format gives the shortest text that reads back to v, in plain or exponent form,
  // whichever is shorter.
  const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  out.append(buf, p);
#else
  out += NumberByPrintf(v);
#endif
}
void PutNumber(std::string& out, int v) { out += std::to_string(v); }
void PutNumber(std::string& out, bool v) { out += v ? "true" : "false"; }

void PutString(std::string& out, const std::string& s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void PutStrings(std::string& out, const std::vector<std::string>& list) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    PutString(out, list[i]);
  }
  out += ']';
}

template <typename T, size_t R, size_t C>
void PutTable(std::string& out, const T (&table)[R][C]) {
  out += '[';
  for (size_t r = 0; r < R; ++r) {
    out += r ? ",[" : "[";
    for (size_t c = 0; c < C; ++c) {
      if (c) out += ',';
      // int16_t cells are written as whole numbers through the int overload.
      if constexpr (std::is_same_v<T, int16_t>) {
        PutNumber(out, static_cast<int>(table[r][c]));
      } else {
        PutNumber(out, table[r][c]);
      }
    }
    out += ']';
  }
  out += ']';
}

// Each kind of field as the trace writes it.
void PutValue(std::string& out, Mode mode) { PutString(out, ModeText(mode)); }
void PutValue(std::string& out, int32_t value) { PutNumber(out, static_cast<int>(value)); }
void PutValue(std::string& out, int16_t value) { PutNumber(out, static_cast<int>(value)); }
void PutValue(std::string& out, bool value) { PutNumber(out, value); }
template <size_t N>
void PutValue(std::string& out, const FixedText<N>& text) {
  PutString(out, text.trimmed());
}
template <typename T, size_t R, size_t C>
void PutValue(std::string& out, const T (&table)[R][C]) {
  PutTable(out, table);
}

void PutCalls(std::string& out, const DeviceCalls& calls) {
  out += ",\"wav\":";
  PutStrings(out, calls.wav);
  out += ",\"mci\":";
  PutStrings(out, calls.mci);
  out += ",\"display\":";
  PutStrings(out, calls.display);
  // Closes the object the caller opened and ends the line.
  out += "}\n";
}

}  // namespace

std::string PassLine(int pass, const GameState& s, const DeviceCalls& calls) {
  std::string out;
  out.reserve(1024);
  out += "{\"pass\":" + std::to_string(pass);
  VisitFields(
      [&out](const char* name, FieldRole role, const auto& value) {
        // Desktop-role fields are left out of the trace.
        if (role == FieldRole::kDesktop) return;
        out += ",\"";
        out += name;
        out += "\":";
        PutValue(out, value);
      },
      s);
  PutCalls(out, calls);
  return out;
}

std::string EndLine(bool closed, int pass, const DeviceCalls& calls) {
  std::string out = "{\"ended\":\"";
  // closed true means a close request ended the run; false means Escape.
  out += closed ? "close" : "escape";
  out += "\",\"pass\":" + std::to_string(pass);
  PutCalls(out, calls);
  return out;
}

}  // namespace daxo
