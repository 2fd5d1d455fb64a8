#include "net/state_history.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <type_traits>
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
    Add(static_cast<uint64_t>(text.size()));  // the same width on every platform
    for (char c : text) Add(c);
  }
  void Add(Mode mode) { Add(std::string(ModeText(mode))); }
  template <size_t N>
  void Add(const FixedText<N>& text) {
    Add(text.chars);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace

StateHistory::StateHistory(Platform& below) : PlatformRelay(below) {}

const StateHistory::Kept* StateHistory::Find(int pass) const {
  const Kept& k = kept_[static_cast<size_t>(pass) % kDepth];
  return k.pass == pass ? &k : nullptr;
}

const GameState& StateHistory::StateAfter(int pass) const {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("the state after pass " + std::to_string(pass) + " is no longer kept");
  return k->state;
}

const PassCalls& StateHistory::CallsOf(int pass) const {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("the calls of pass " + std::to_string(pass) + " are no longer kept");
  return k->calls;
}

uint64_t StateHistory::HashAfter(int pass) const {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("the state after pass " + std::to_string(pass) + " is no longer kept");
  return HashState(k->state, k->draws);
}

void StateHistory::Save(int pass) {
  Game& g = *game_;
  Kept& k = Slot(pass);
  k.pass = pass;
  k.state = g.state;
  k.random = random_;
  k.draws = draws_;
  const Mode next = g.state.MODE;
  if (next == Mode::kGame || next == Mode::kDemo) {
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

void StateHistory::Load(int pass) {
  const Kept* k = Find(pass);
  if (!k) throw std::logic_error("cannot go back to pass " + std::to_string(pass) + ": no longer kept");
  Game& g = *game_;
  // The desktop's fields and the clock's mark belong to the present, not to the past.
  VisitFields(
      [](const char*, FieldRole role, auto& now, const auto& then) {
        static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(now)>>);
        if (role != FieldRole::kDesktop) std::memcpy(&now, &then, sizeof now);
      },
      g.state, k->state);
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

void StateHistory::RunOne(int pass, const KeysOfPass& keys, bool last) {
  Game& g = *game_;
  // A match frame is painted over entirely by the next pass (a match or result
  // frame): run again, only the last one needs its picture.
  g.Pic.Hold(!last && g.state.MODE == Mode::kGame);
  try {
    RunPass(
        g, [&](WindowEvents& handlers) { keys(pass, handlers); }, true);
  } catch (...) {
    g.Pic.Hold(false);
    throw;
  }
  g.Pic.Hold(false);
  Save(pass);
}

void StateHistory::RunNew(int pass, const KeysOfPass& keys) {
  if (pass == 1) {
    RunPass(*game_);
  } else {
    RunPass(*game_, [&](WindowEvents& handlers) {
      if (keys) keys(pass, handlers);
    });
  }
  Save(pass);
}

void StateHistory::RunAgain(int from, int to, const KeysOfPass& keys) {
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

void StateHistory::PutSoundRight(int from, int to, const std::vector<PassCalls>& before) {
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

void StateHistory::PutMusicRight() {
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

void StateHistory::Track(const std::string& command, uint32_t result) {
  const std::string piece = PieceOf(command);
  if (!piece.empty()) {
    opened_[piece] = result;
    if (result == 0) open_piece_ = piece;
  } else if (command == "close bgm") {
    open_piece_.clear();
  }
}

double StateHistory::Rnd() {
  ++draws_;
  return random_.Next();
}

bool StateHistory::PlaySoundFile(const std::string& name, uint32_t flags) {
  calls_.wav.push_back(name);
  effect_flags_ = flags;
  if (again_) return true;
  return sys_.PlaySoundFile(name, flags);
}

uint32_t StateHistory::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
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

bool StateHistory::ExecuteMusicCommand(const std::string& command) {
  calls_.mci.push_back(command);
  if (again_) return true;
  const bool done = sys_.ExecuteMusicCommand(command);
  Track(command, done ? 0 : 1);
  return done;
}

uint64_t HashState(const GameState& s, uint64_t draws) {
  Fnv h;
  VisitFields(
      [&h](const char*, FieldRole role, const auto& value) {
        if (role == FieldRole::kRules) h.Add(value);
      },
      s);
  h.Add(draws);
  return h.value();
}

std::vector<std::string> DifferentFields(const GameState& a, const GameState& b) {
  std::vector<std::string> names;
  VisitFields(
      [&names](const char* name, FieldRole role, const auto& x, const auto& y) {
        if (role != FieldRole::kDesktop && std::memcmp(&x, &y, sizeof x) != 0) names.emplace_back(name);
      },
      a, b);
  return names;
}

}  // namespace daxo::net
