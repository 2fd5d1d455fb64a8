#include "record/trace.h"

#include <charconv>
#include <cstdio>
#include <ostream>
#include <type_traits>

namespace daxo {
namespace {

// Doubles in their shortest form that reads back to the same value, written out
// plainly (0.0002, not 2e-04) unless the exponent is extreme.
void PutNumber(std::ostream& out, double v) {
  char buf[32];
  const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  out.write(buf, p - buf);
}
void PutNumber(std::ostream& out, int v) { out << v; }
void PutNumber(std::ostream& out, bool v) { out << (v ? "true" : "false"); }

void PutString(std::ostream& out, const std::string& s) {
  out << '"';
  for (const char c : s) {
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\t': out << "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out << buf;
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

void PutStrings(std::ostream& out, const std::vector<std::string>& list) {
  out << '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out << ',';
    PutString(out, list[i]);
  }
  out << ']';
}

template <typename T, size_t R, size_t C>
void PutTable(std::ostream& out, const T (&table)[R][C]) {
  out << '[';
  for (size_t r = 0; r < R; ++r) {
    out << (r ? ",[" : "[");
    for (size_t c = 0; c < C; ++c) {
      if (c) out << ',';
      if constexpr (std::is_same_v<T, int16_t>) {
        PutNumber(out, static_cast<int>(table[r][c]));
      } else {
        PutNumber(out, table[r][c]);
      }
    }
    out << ']';
  }
  out << ']';
}

void PutCalls(std::ostream& out, const DeviceCalls& calls) {
  out << ",\"wav\":";
  PutStrings(out, calls.wav);
  out << ",\"mci\":";
  PutStrings(out, calls.mci);
  out << ",\"display\":";
  PutStrings(out, calls.display);
  out << "}\n";
}

}  // namespace

void WritePassLine(std::ostream& out, int pass, const GameState& s, const DeviceCalls& calls) {
  out << "{\"pass\":" << pass << ",\"MODE\":";
  PutString(out, s.MODE);
  out << ",\"WAITMS\":" << s.WAITMS << ",\"Y1\":" << s.Y1 << ",\"Y2\":" << s.Y2 << ",\"JUMP1\":" << s.JUMP1
      << ",\"JUMP2\":" << s.JUMP2 << ",\"HP1\":" << s.HP1 << ",\"HP2\":" << s.HP2 << ",\"WINNER\":" << s.WINNER
      << ",\"CNT\":" << s.CNT << ",\"KEY\":";
  PutTable(out, s.KEY);
  out << ",\"MX\":";
  PutTable(out, s.MX);
  out << ",\"MY\":";
  PutTable(out, s.MY);
  out << ",\"MDY\":";
  PutTable(out, s.MDY);
  out << ",\"MDX\":";
  PutTable(out, s.MDX);
  out << ",\"BGMON\":" << (s.BGMON ? "true" : "false") << ",\"BGMFILE\":";
  PutString(out, s.BGMFILE.trimmed());
  PutCalls(out, calls);
}

void WriteEndLine(std::ostream& out, bool closed, int pass, const DeviceCalls& calls) {
  out << "{\"ended\":\"" << (closed ? "close" : "escape") << "\",\"pass\":" << pass;
  PutCalls(out, calls);
}

}  // namespace daxo
