#include "net/rewind.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/frame_loop.h"
#include "core/sound.h"

namespace daxo::net {
namespace {

constexpr const char* kAlias = " alias bgm";

// The piece an open command names, padding and all; empty for another command.
std::string PieceOf(const std::string& command) {
  const size_t alias = std::strlen(kAlias);
  if (command.rfind("open ", 0) != 0 || command.size() < 5 + alias ||
      command.compare(command.size() - alias, alias, kAlias) != 0)
    return "";
  return command.substr(5, command.size() - 5 - alias);
}

struct LastEffect {
  int pass;
  std::string name;
  bool operator==(const LastEffect&) const = default;
};

// The effect that the passes from `from` on started last: the one still sounding.
std::optional<LastEffect> LastOf(int from, const std::vector<PassCalls>& calls) {
  for (size_t i = calls.size(); i-- > 0;)
    if (!calls[i].wav.empty()) return LastEffect{from + static_cast<int>(i), calls[i].wav.back()};
  return std::nullopt;
}

class Fnv {
 public:
  template <typename T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ULL;
  }
  void Add(const std::string& text) {
    Add(text.size());
    for (char c : text) Add(c);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace

Rewind::Rewind(Platform& below) : PlatformRelay(below) {}

const Rewind::Kept* Rewind::Find(int pass) const {
  const Kept& k = kept_[static_cast<size_t>(pass) % kDepth];
  return k.pass == pass ? &k : nullptr;
}

const GameState& Rewind::StateAfter(int pass) const {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("the state after pass " + std::to_string(pass) + " is no longer kept");
  return k->state;
}

const PassCalls& Rewind::CallsOf(int pass) const {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("the calls of pass " + std::to_string(pass) + " are no longer kept");
  return k->calls;
}

uint64_t Rewind::HashAfter(int pass) const {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("the state after pass " + std::to_string(pass) + " is no longer kept");
  return HashState(k->state, k->draws);
}

void Rewind::Save(int pass) {
  Game& g = *game_;
  Kept& k = Slot(pass);
  k.pass = pass;
  k.state = g.state;
  k.random = random_;
  k.draws = draws_;
  const std::string& next = g.state.MODE;
  if (next == "GAME" || next == "DEMO") {
    k.pic.reset();
  } else {
    // The title keeps the surface for many passes: one copy serves them all.
    if (!last_pic_ || last_pic_version_ != g.Pic.version()) {
      last_pic_ = std::make_shared<const Image>(g.Pic.image());
      last_pic_version_ = g.Pic.version();
    }
    k.pic = last_pic_;
  }
  k.calls = std::exchange(calls_, {});
  k.effect_flags = effect_flags_;
}

void Rewind::Load(int pass) {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("cannot go back to pass " + std::to_string(pass) + ": no longer kept");
  Game& g = *game_;
  // The clock's mark belongs to the present wait, not to the past.
  const int32_t last_time = g.state.LASTTIME;
  g.state = k->state;
  g.state.LASTTIME = last_time;
  random_ = k->random;
  draws_ = k->draws;
  effect_flags_ = k->effect_flags;
  if (k->pic) {
    g.Pic.Restore(*k->pic);
    last_pic_ = k->pic;
    last_pic_version_ = g.Pic.version();
  }
  calls_ = {};
}

void Rewind::RunOne(int pass, const PassKeys& keys, bool last) {
  Game& g = *game_;
  if (pass > 1) BgmCtl(g, 2);  // the wait's own look at the music, before its keys
  if (keys) keys(pass, g.events);
  BgmCtl(g, 2);
  const std::string mode = g.state.MODE;
  // A match frame is painted over entirely by the next pass (a match or result
  // frame): run again, only the last one needs its picture.
  g.Pic.Hold(again_ && !last && mode == "GAME");
  try {
    RunBranch(g, mode);
  } catch (...) {
    g.Pic.Hold(false);
    throw;
  }
  g.Pic.Hold(false);
  Save(pass);
}

void Rewind::RunPass(int pass, const PassKeys& keys) { RunOne(pass, keys, true); }

void Rewind::RunAgain(int from, int to, const PassKeys& keys) {
  if (from > to) return;
  std::vector<PassCalls> before;
  for (int p = from; p <= to; ++p) before.push_back(CallsOf(p));
  // The calls of the wait now running belong to the pass after `to`.
  PassCalls waiting = std::exchange(calls_, {});
  Load(from - 1);
  again_ = true;
  try {
    for (int p = from; p <= to; ++p) RunOne(p, keys, p == to);
  } catch (...) {
    again_ = false;
    throw;
  }
  again_ = false;
  calls_ = std::move(waiting);
  PutSoundRight(from, to, before);
  PutMusicRight();
}

void Rewind::PutSoundRight(int from, int to, const std::vector<PassCalls>& before) {
  std::vector<PassCalls> after;
  for (int p = from; p <= to; ++p) after.push_back(CallsOf(p));
  const std::optional<LastEffect> was = LastOf(from, before), is = LastOf(from, after);
  if (was == is) return;
  // The effect the corrected past started last is the one that should sound now,
  // late rather than lost; if it started none, the one sounding is not its own.
  if (is) {
    sys_.PlaySoundFile(is->name, Find(is->pass)->effect_flags);
  } else {
    sys_.StopSound();
  }
}

void Rewind::PutMusicRight() {
  // These are not the game's calls: they go to the device without being noted for
  // any pass, as the other side's trace has none of them.
  const auto execute = [this](const std::string& command) {
    Track(command, sys_.ExecuteMusicCommand(command) ? 0 : 1);
  };
  const auto send = [this](const std::string& command) {
    const uint32_t result = sys_.SendMusicCommand(command, nullptr, 0);
    Track(command, result);
    return result;
  };
  GameState& s = game_->state;
  const std::string wanted = s.BGMON ? s.BGMFILE.padded() : std::string();
  if (wanted == open_piece_) return;
  if (!open_piece_.empty()) {
    execute("stop bgm");
    execute("close bgm");
  }
  if (wanted.empty()) return;
  if (send("open " + wanted + kAlias) != 0) {
    s.BGMON = false;
    return;
  }
  if (send("play bgm notify") != 0) {
    execute("close bgm");
    s.BGMON = false;
  }
}

void Rewind::Track(const std::string& command, uint32_t result) {
  const std::string piece = PieceOf(command);
  if (!piece.empty()) {
    opened_[piece] = result;
    if (result == 0) open_piece_ = piece;
  } else if (command == "close bgm") {
    open_piece_.clear();
  }
}

double Rewind::Rnd() {
  ++draws_;
  return random_.Next();
}

bool Rewind::PlaySoundFile(const std::string& name, uint32_t flags) {
  calls_.wav.push_back(name);
  effect_flags_ = flags;
  if (again_) return true;
  return sys_.PlaySoundFile(name, flags);
}

uint32_t Rewind::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  calls_.mci.push_back(command);
  if (!again_) {
    const uint32_t result = sys_.SendMusicCommand(command, answer, answer_size);
    Track(command, result);
    return result;
  }
  // Run again, the music goes on as it is; it is put right at the end.
  if (command.rfind("status ", 0) == 0) {
    if (answer) *answer = "playing";
    return 0;
  }
  const std::string piece = PieceOf(command);
  if (!piece.empty()) {
    const auto it = opened_.find(piece);
    return it == opened_.end() ? 0 : it->second;
  }
  return 0;
}

bool Rewind::ExecuteMusicCommand(const std::string& command) {
  calls_.mci.push_back(command);
  if (again_) return true;
  const bool done = sys_.ExecuteMusicCommand(command);
  Track(command, done ? 0 : 1);
  return done;
}

uint64_t HashState(const GameState& s, uint64_t draws) {
  Fnv h;
  h.Add(s.MODE);
  for (int16_t v : {s.Y1, s.Y2, s.JUMP1, s.JUMP2, s.HP1, s.HP2, s.WINNER, s.CNT, s.WAITMS}) h.Add(v);
  for (const auto& row : s.KEY)
    for (bool k : row) h.Add(k);
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 6; ++i) {
      h.Add(s.MX[r][i]);
      h.Add(s.MY[r][i]);
      h.Add(s.MDY[r][i]);
      h.Add(s.MDX[r][i]);
    }
  }
  h.Add(s.BGMFILE.chars);
  h.Add(draws);
  return h.value();
}

std::vector<std::string> DifferentFields(const GameState& a, const GameState& b) {
  std::vector<std::string> names;
  auto check = [&](bool same, const char* name) {
    if (!same) names.emplace_back(name);
  };
  check(a.MODE == b.MODE, "MODE");
  check(a.Y1 == b.Y1, "Y1");
  check(a.Y2 == b.Y2, "Y2");
  check(a.JUMP1 == b.JUMP1, "JUMP1");
  check(a.JUMP2 == b.JUMP2, "JUMP2");
  check(a.HP1 == b.HP1, "HP1");
  check(a.HP2 == b.HP2, "HP2");
  check(a.WINNER == b.WINNER, "WINNER");
  check(a.CNT == b.CNT, "CNT");
  check(std::memcmp(a.KEY, b.KEY, sizeof a.KEY) == 0, "KEY");
  check(std::memcmp(a.MX, b.MX, sizeof a.MX) == 0, "MX");
  check(std::memcmp(a.MY, b.MY, sizeof a.MY) == 0, "MY");
  check(std::memcmp(a.MDY, b.MDY, sizeof a.MDY) == 0, "MDY");
  check(std::memcmp(a.MDX, b.MDX, sizeof a.MDX) == 0, "MDX");
  check(a.BGMON == b.BGMON, "BGMON");
  check(a.BGMFILE.chars == b.BGMFILE.chars, "BGMFILE");
  check(a.WAITMS == b.WAITMS, "WAITMS");
  return names;
}

}  // namespace daxo::net
