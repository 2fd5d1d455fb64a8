#pragma once
// Two sides of an online match in one process, each with its own game on its own
// virtual platform, joined by a simulated network and driven by the online driver as
// the real program is: a pass begins when the driver says it may.
#include <initializer_list>
#include <map>
#include <random>
#include <string>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/online_driver.h"
#include "net/sim_net.h"
#include "net/state_history.h"

namespace daxo::net::testing {

using SimNet = net::SimNet;
using LinkSettings = SimNet::Settings;

inline Identity TestIdentity() { return {"0.1.0", 0x1234}; }

struct Side {
  Side(SimNet& net, int index, int delay, uint32_t seed, Identity who = TestIdentity())
      : history(sys),
        game(history, Pictures::BuiltIn()),
        driver(history, net.end(index), SetupOf(index, delay, seed, std::move(who))),
        keys_random(seed) {
    history.Attach(game);
    game.state.MODE = Mode::kTitleIn;
    RunPass(game);  // the first pass needs no keys: it runs before the handshake
    driver.Ran(0);
    driver.confirmed = [this](int pass) {
      hashes[pass] = history.HashAfter(pass);
      const GameState& s = history.StateAfter(pass);
      if (s.MODE == Mode::kGame && s.HP1 < 640) hit1 = true;
      if (s.MODE == Mode::kGame && s.HP2 < 640) hit2 = true;
    };
    driver.Look(0, game.state.WAITMS, keyboard);  // the link is up at once: the match exists from here
  }

  static Online::Setup SetupOf(int index, int delay, uint32_t seed, Identity who) {
    Online::Setup setup;
    setup.role = index == 0 ? Online::Role::kHost : Online::Role::kJoin;
    setup.who = std::move(who);
    setup.delay = delay;
    setup.host = SimNet::AddressOf(0);
    setup.nonce = seed * 2654435761u;
    return setup;
  }

  Online* online() { return driver.online(); }

  // A player pressing and letting go at random, now and then.
  void Press() {
    static constexpr int16_t kKeys[] = {'Q', 'A', 'Z', 'S', 'O', 'J', 'K', 'M', ' '};
    std::uniform_int_distribution<int> key(0, 8);
    std::bernoulli_distribution event(0.15), down(0.5);
    if (!event(keys_random)) return;
    const int16_t k = kKeys[key(keys_random)];
    if (down(keys_random)) {
      keyboard.KeyDown(k, 0);
    } else {
      keyboard.KeyUp(k, 0);
    }
  }

  void Tick(uint32_t now) {
    const OnlineDriver::Next next = driver.Look(now, game.state.WAITMS, keyboard);
    if (next.kind != OnlineDriver::Next::Kind::kRun) {
      // Held with no time left to wait and the match begun: only the window may hold it.
      const Online* o = online();
      held_while_window_free |= next.kind == OnlineDriver::Next::Kind::kHold && next.due_in_ms == 0 && o &&
                                o->playing() && o->rollback()->CanAdvance() && o->figures().received > 0;
      return;
    }
    RunPass(game, [&](WindowEvents& handlers) { Deliver(next.inputs, handlers); });
    driver.Ran(now);
    Press();  // the keys for a later pass, gathered while this one waits
  }

  VirtualPlatform sys;
  StateHistory history;
  Game game;
  OnlineDriver driver;
  LocalKeys keyboard;
  std::mt19937 keys_random;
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
