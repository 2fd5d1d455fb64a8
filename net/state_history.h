#pragma once
// The game's recent past, kept so that any of its last passes can be run again with
// other keys: online play runs ahead on a guess of the other side's keys and goes
// back when the real ones arrive. It sits between the game and the rest of its
// platform: the game's chance comes from here, so a pass run again draws what it drew
// before, and the sounds and music of a pass run again are held back and put right
// once the present is reached again.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/platform_relay.h"
#include "platform/random_source.h"
#include "stage/image.h"

namespace daxo {
struct Game;
}

namespace daxo::net {

// What one pass asked of the sound devices: the trace's lists.
struct PassCalls {
  std::vector<std::string> wav;
  std::vector<std::string> mci;
};

// The keys of pass `pass`, handed to the game's handlers before it runs again.
using KeysOfPass = std::function<void(int pass, WindowEvents& handlers)>;

class StateHistory : public PlatformRelay {
 public:
  // How many passes back the state is kept: the prediction window and then some.
  static constexpr int kDepth = 16;

  explicit StateHistory(Platform& below);

  // The game built on this layer; before its first pass.
  void Attach(Game& game) { game_ = &game; }

  // After pass `pass` has run: its state is kept.
  void Save(int pass);
  // One new pass with its keys, then kept: for those who drive the game without the
  // frame loop. The first pass has no wait, and so no keys, before it.
  void RunNew(int pass, const KeysOfPass& keys);
  // Back to the state after pass `from` - 1, then passes `from` to `to` once more
  // with their keys. Only the last is painted; sounds and music are put right at the
  // end. `from` - 1 must still be kept.
  void RunAgain(int from, int to, const KeysOfPass& keys);

  const GameState& StateAfter(int pass) const;
  const PassCalls& CallsOf(int pass) const;
  // The state's hash after `pass`: every field the rules read, and how many times
  // chance was drawn. Not the music's being on (a missing file on one computer),
  // nor the clock and desktop fields.
  uint64_t HashAfter(int pass) const;
  uint64_t draws() const { return draws_; }

  double Rnd() override;
  bool PlaySoundFile(const std::string& name, uint32_t flags) override;
  uint32_t SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) override;
  bool ExecuteMusicCommand(const std::string& command) override;

 private:
  struct Kept {
    int pass = -1;
    GameState state;
    FixedSeedRandom random;
    uint64_t draws = 0;
    // The surface, where the next pass builds on it: not before a match or result
    // frame, which paint it over entirely.
    std::shared_ptr<const Image> pic;
    PassCalls calls;
    uint32_t effect_flags = 0;
  };
  Kept& Slot(int pass) { return kept_[static_cast<size_t>(pass) % kDepth]; }
  const Kept* Find(int pass) const;
  void Load(int pass);
  void RunOne(int pass, const KeysOfPass& keys, bool last);
  void PutSoundRight(int from, int to, const std::vector<PassCalls>& before);
  void PutMusicRight();
  void Track(const std::string& command, uint32_t result);

  Game* game_ = nullptr;
  std::array<Kept, kDepth> kept_;
  PassCalls calls_;  // the current pass's
  uint32_t effect_flags_ = 0;
  FixedSeedRandom random_;
  uint64_t draws_ = 0;
  bool again_ = false;  // running passes again: devices are not asked
  std::shared_ptr<const Image> last_pic_;
  uint64_t last_pic_version_ = 0;
  std::map<std::string, uint32_t> opened_;  // what opening each piece answered
  std::string open_piece_;  // the piece open on the real device, padded; empty: none
};

uint64_t HashState(const GameState& state, uint64_t draws);
// The names of the fields in which two states differ, for a sync test's report.
std::vector<std::string> DifferentFields(const GameState& a, const GameState& b);

}  // namespace daxo::net
