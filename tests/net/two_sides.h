#pragma once
// Two sides of an online match in one process, each with its own game on its own
// virtual platform, joined by a simulated link and driven as the frame loop drives
// the real program: a pass begins once its wait is over and the match allows it.
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/online.h"
#include "net/state_history.h"
#include "sim_link.h"

namespace daxo::net::testing {

inline Identity TestIdentity() { return {"0.1.0", 0x1234}; }

struct Side {
  Side(SimNet& net, int index, int delay, uint32_t seed, Identity who = TestIdentity())
      : history(sys), game(history, Pictures::BuiltIn()), keys_random(seed) {
    history.Attach(game);
    game.state.MODE = Mode::kTitleIn;
    history.RunNew(1, {});  // the first pass needs no keys: it runs before the handshake
    Online::Setup setup;
    setup.role = index == 0 ? Online::Role::kHost : Online::Role::kJoin;
    setup.who = std::move(who);
    setup.delay = delay;
    setup.host = SimNet::AddressOf(0);
    setup.nonce = seed * 2654435761u;
    online = std::make_unique<Online>(net.end(index), history, setup, 0);
    online->confirmed = [this](int pass) {
      hashes[pass] = history.HashAfter(pass);
      const GameState& s = history.StateAfter(pass);
      if (s.MODE == Mode::kGame && s.HP1 < 640) hit1 = true;
      if (s.MODE == Mode::kGame && s.HP2 < 640) hit2 = true;
    };
  }

  // This side's keys for one wait: a player pressing and letting go at random.
  PassInput RandomKeys() {
    static constexpr int16_t kKeys[] = {'Q', 'A', 'Z', 'S', 'O', 'J', 'K', 'M', ' '};
    std::uniform_int_distribution<int> key(0, 8);
    std::bernoulli_distribution event(0.15), down(0.5);
    if (event(keys_random)) {
      const int16_t k = kKeys[key(keys_random)];
      if (down(keys_random)) {
        keyboard.KeyDown(k, 0);
      } else {
        keyboard.KeyUp(k, 0);
      }
    }
    return keyboard.Take();
  }

  void Tick(uint32_t now) {
    online->Poll(now);
    if (!online->playing() || now < due) return;
    if (!online->MayBegin()) {
      // Before the other side's first keys the match has not begun for this side.
      held_while_window_free |= online->rollback()->CanAdvance() && online->figures().received > 0;
      return;
    }
    const PassInputs inputs = online->Begin(now, RandomKeys());
    history.RunNew(online->rollback()->pass() + 1, [&](int, WindowEvents& handlers) { Deliver(inputs, handlers); });
    online->Ran(now);
    due = now + static_cast<uint32_t>(game.state.WAITMS) + 1 + online->ExtraWait(now);
  }

  VirtualPlatform sys;
  StateHistory history;
  Game game;
  std::unique_ptr<Online> online;
  LocalKeys keyboard;
  std::mt19937 keys_random;
  uint32_t due = 0;
  std::map<int, uint64_t> hashes;  // each confirmed pass's state hash
  bool hit1 = false, hit2 = false;
  bool held_while_window_free = false;
};

// Moves the clock from `from` up to `to` (not included), a millisecond at a time, each
// side looking at the link and running its passes as they fall due.
inline void PlayFor(SimNet& net, std::initializer_list<Side*> sides, uint32_t from, uint32_t to) {
  for (uint32_t now = from; now < to; ++now) {
    net.set_now(now);
    for (Side* side : sides) side->Tick(now);
  }
}

}  // namespace daxo::net::testing
