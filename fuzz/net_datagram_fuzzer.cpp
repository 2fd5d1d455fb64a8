// Datagrams from outside, as online play receives them. Each is read by Decode, which
// must write back what it read byte for byte, and is delivered to a side of a match
// between two sides in this process that otherwise play on: from a stranger, or as if
// from the other side (a forged sender address). Nothing may crash or throw; the
// rollback never goes back further than its window; and while only strangers send,
// the match goes on in step.
//
// The input: one byte for the link (its one-way latency, 0 to 31 ms, and its loss),
// then datagrams, each as a control byte, a two-byte length (little-endian) and the
// bytes. Control bits 0-1: to the host from a stranger, to the host from the joiner's
// address, to the joiner from a stranger, to the joiner from the host's address; bit 2:
// the match's session written into bytes 4 to 7, where Keys and Bye carry it; bits
// 3-7: the milliseconds played before it arrives.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "backends/virtual/virtual_platform.h"
#include "core/frame_loop.h"
#include "net/online.h"
#include "net/online_driver.h"
#include "net/protocol.h"
#include "net/sim_net.h"
#include "net/state_history.h"
#include "platform/datagram.h"

namespace {

using namespace daxo;
using namespace daxo::net;

void Check(bool ok) {
  if (!ok) std::abort();
}

const PeerAddress kStranger{"stranger", "198.51.100.9:5000"};
constexpr uint32_t kNonce[2] = {0x5EED0001, 0x5EED0002};
constexpr uint32_t kSession = kNonce[0] | 1;  // the host's, as it makes it
// Ms of play at most, however long the input: each match frame is painted, and
// inputs are to run many times a second.
constexpr uint32_t kLongest = 1500;

// A small, fixed random source: the same input plays the same way every time.
class Chance {
 public:
  explicit Chance(uint32_t seed) : state_(seed | 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

// One side: its game on a history on a virtual platform, driven by the online driver
// as the real program is, with a player who starts a match and then presses and lets
// go of keys of both sets at random.
struct Side {
  Side(SimNet& net, int index)
      : history(sys),
        game(history, Pictures::BuiltIn()),
        driver(history, net.end(index), SetupOf(index)),
        chance(index + 1) {
    history.Attach(game);
    game.state.MODE = Mode::kTitleIn;
    RunPass(game);
    driver.Ran(0);
    driver.confirmed = [this](int pass) { hashes[pass] = history.HashAfter(pass); };
  }

  static Online::Setup SetupOf(int index) {
    Online::Setup setup;
    setup.role = index == 0 ? Online::Role::kHost : Online::Role::kJoin;
    setup.who = {"0.1.0", 0x1234};
    setup.host = SimNet::AddressOf(0);
    setup.nonce = kNonce[index];
    return setup;
  }

  void Press() {
    static constexpr int16_t kKeys[] = {'Q', 'A', 'Z', 'S', 'O', 'J', 'K', 'M', ' '};
    if (chance.Next() % 6 != 0) return;
    const int16_t key = kKeys[chance.Next() % 9];
    if (chance.Next() % 2) {
      keyboard.KeyDown(key, 0);
    } else {
      keyboard.KeyUp(key, 0);
    }
  }

  bool playing() const { return driver.online() && driver.online()->playing(); }

  void Tick(uint32_t now) {
    const OnlineDriver::Next next = driver.Look(now, game.state.WAITMS, keyboard);
    if (next.kind != OnlineDriver::Next::Kind::kRun) return;
    RunPass(game, [&](WindowEvents& handlers) { Deliver(next.inputs, handlers); });
    driver.Ran(now);
    Press();
    Check(driver.online()->rollback()->longest_rollback() <= Rollback::kWindow);
  }

  VirtualPlatform sys;
  StateHistory history;
  Game game;
  OnlineDriver driver;
  LocalKeys keyboard;
  Chance chance;
  std::map<int, uint64_t> hashes;
};

// What Decode reads, written again, is the datagram itself; another protocol's
// datagram reads at most as a hello, which names its sender's version.
void CheckDecode(std::span<const uint8_t> bytes) {
  const std::optional<Message> m = Decode(bytes);
  if (!m) return;
  if (bytes[2] != kProtocol) {
    Check(std::holds_alternative<Hello>(*m) && std::get<Hello>(*m).protocol == bytes[2]);
    return;
  }
  const std::vector<uint8_t> again = Encode(*m);
  Check(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr double kLoss[4] = {0, 0.05, 0.15, 0.30};
  SimNet link({2u * (data[0] & 31), 0, kLoss[(data[0] >> 5) & 3], 0}, 12345);
  Side host(link, 0), join(link, 1);
  uint32_t now = 0;
  auto play_until = [&](uint32_t end) {
    for (; now < end; ++now) {
      link.set_now(now);
      host.Tick(now);
      join.Tick(now);
    }
  };
  while (now < 300 && !(host.playing() && join.playing())) play_until(now + 1);
  const bool began = host.playing() && join.playing();
  bool forged = false;
  for (size_t at = 1; at + 3 <= size;) {
    const uint8_t control = data[at];
    const size_t length =
        std::min<size_t>((data[at + 1] | data[at + 2] << 8) % (DatagramLink::kMaxDatagram + 1), size - at - 3);
    std::vector<uint8_t> bytes(data + at + 3, data + at + 3 + length);
    at += 3 + length;
    if ((control & 4) && bytes.size() >= 8)
      for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(kSession >> (8 * i));
    CheckDecode(bytes);
    play_until(std::min(now + (control >> 3), kLongest));
    const int to = (control & 3) >= 2 ? 1 : 0;
    const bool as_peer = control & 1;
    forged |= as_peer;
    link.Inject(to, std::move(bytes), as_peer ? SimNet::AddressOf(1 - to) : kStranger);
  }
  play_until(std::min(now, kLongest) + 100);
  Check(!link.oversized());

  if (began && !forged) {
    // Strangers change nothing: the match goes on, and both sides agree on every
    // pass they both confirmed.
    Check(host.playing() && join.playing());
    for (const auto& [pass, hash] : host.hashes) {
      const auto theirs = join.hashes.find(pass);
      Check(theirs == join.hashes.end() || theirs->second == hash);
    }
  }
  return 0;
}
