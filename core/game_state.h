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

// The game's modes. kNone is the record's empty start, which names no branch.
enum class Mode : uint8_t { kNone, kTitleIn, kTitle, kGameIn, kGame, kDemo };

// The mode's fixed text, as the trace and the frame report write it: "TITLEIN",
// "TITLE", "GAMEIN", "GAME", "DEMO", or "" for kNone.
const char* ModeText(Mode mode);

struct GameState {
  Mode MODE = Mode::kNone;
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

// What a field is to those who read the record whole.
enum class FieldRole {
  kRules,  // the rules read it: traced, hashed, compared
  kMusicOn,  // whether the music plays, which a missing file can change on one computer
             // alone: traced and compared, not hashed
  kDesktop,  // the desktop's display mode and the frame clock: none of the above, and
             // a state put back keeps the present ones
};

// Calls f(name, role, field...) for every field of the record, with the same field of
// each state given, in the order the trace writes them. Adding a field to the record
// means adding it here, and nowhere else.
template <typename F, typename... State>
void VisitFields(F&& f, State&... s) {
  f("MODE", FieldRole::kRules, s.MODE...);
  f("WAITMS", FieldRole::kRules, s.WAITMS...);
  f("Y1", FieldRole::kRules, s.Y1...);
  f("Y2", FieldRole::kRules, s.Y2...);
  f("JUMP1", FieldRole::kRules, s.JUMP1...);
  f("JUMP2", FieldRole::kRules, s.JUMP2...);
  f("HP1", FieldRole::kRules, s.HP1...);
  f("HP2", FieldRole::kRules, s.HP2...);
  f("WINNER", FieldRole::kRules, s.WINNER...);
  f("CNT", FieldRole::kRules, s.CNT...);
  f("KEY", FieldRole::kRules, s.KEY...);
  f("MX", FieldRole::kRules, s.MX...);
  f("MY", FieldRole::kRules, s.MY...);
  f("MDY", FieldRole::kRules, s.MDY...);
  f("MDX", FieldRole::kRules, s.MDX...);
  f("BGMON", FieldRole::kMusicOn, s.BGMON...);
  f("BGMFILE", FieldRole::kRules, s.BGMFILE...);
  f("ORGW", FieldRole::kDesktop, s.ORGW...);
  f("ORGH", FieldRole::kDesktop, s.ORGH...);
  f("ORGBPP", FieldRole::kDesktop, s.ORGBPP...);
  f("LASTTIME", FieldRole::kDesktop, s.LASTTIME...);
}

}  // namespace daxo
