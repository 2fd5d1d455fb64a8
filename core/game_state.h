#pragma once
// The whole state of the game in one record. Field names follow the game's own
// naming (upper-case globals), so the rules read the same here as on paper.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace daxo {

// A fixed-length text field: assigning stores the text left-aligned, padded with
// spaces (and cut) to N characters. It holds no name until first assigned.
template <std::size_t N>
struct FixedText {
  std::array<char, N> chars{};  // all NUL: no name yet

  void assign(std::string_view text) {
    chars.fill(' ');
    for (std::size_t i = 0; i < N && i < text.size(); ++i) chars[i] = text[i];
  }
  bool empty() const { return chars[0] == '\0'; }
  // The whole field, padding included (what goes into a command text).
  std::string padded() const { return empty() ? std::string() : std::string(chars.data(), N); }
  // The name without its padding.
  std::string trimmed() const {
    std::string s = padded();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};

struct GameState {
  std::string MODE;  // "TITLEIN", "TITLE", "GAMEIN", "GAME" or "DEMO"
  int16_t Y1 = 0, Y2 = 0;
  int16_t JUMP1 = 0, JUMP2 = 0;
  int16_t HP1 = 0, HP2 = 0;
  int16_t WINNER = 0;
  int16_t CNT = 0;
  bool KEY[3][4] = {};  // KEY[player][action]; row 0 unused
  int16_t MX[2][6] = {};
  double MY[2][6] = {};
  double MDY[2][6] = {};  // 0 = slot free
  int16_t MDX[2][6] = {};
  bool BGMON = false;
  FixedText<100> BGMFILE;
  int32_t ORGW = 0, ORGH = 0, ORGBPP = 0;
  int16_t WAITMS = 0;
  int32_t LASTTIME = 0;
};

}  // namespace daxo
