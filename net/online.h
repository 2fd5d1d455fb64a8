#pragma once
// One side of an online match: the handshake, the keys that go back and forth, the
// rollback they drive, the desync check and the figures. Free of sockets and clocks:
// datagrams go through a DatagramLink, and the caller says what time it is.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/rollback.h"
#include "net/state_history.h"
#include "platform/datagram.h"

namespace daxo::net {

class Online {
 public:
  enum class Role { kHost, kJoin };
  enum class State {
    kWaiting,  // the host, for a player
    kConnecting,  // the joiner, for the host's answer
    kPlaying,
    kRefused,  // the handshake failed: another version, or the host has a player
    kGaveUp,  // the joiner had no answer
    kLeft,  // the other player left
    kLost,  // nothing arrived for too long
    kDesync,  // the two sides' states differ
  };
  struct Setup {
    Role role = Role::kHost;
    Identity who;
    int delay = 2;  // the host's is the match's
    PeerAddress host;  // the joiner's way to the host
    uint32_t nonce = 0;  // chance from the caller: the joiner's hello, the host's session
  };
  struct Desync {
    int pass = 0;
    uint64_t ours = 0, theirs = 0;
  };
  struct Figures {
    std::vector<uint32_t> round_trips;  // ms, one per answered datagram
    int rollbacks = 0, longest_rollback = 0;
    int passes_waited = 0;  // passes held back because the window was full
    int64_t sent = 0, received = 0, dropped = 0;  // datagrams; dropped: bad, stale or from a stranger
    int64_t bytes_sent = 0, bytes_received = 0;
    uint32_t playing_ms = 0;  // since the match began
  };

  // Timings, in milliseconds.
  static constexpr uint32_t kHelloEvery = 100;
  static constexpr uint32_t kJoinGivesUp = 10000;
  static constexpr uint32_t kQuietShown = 500;  // "waiting for the other player"
  static constexpr uint32_t kLostAfter = 5000;
  // Longer than a pass, a slowed one too: each pass on time sends its keys already, and
  // a keep-alive that raced it would send every pass twice.
  static constexpr uint32_t kKeepAliveEvery = 20;
  static constexpr int kHashEvery = 30;  // passes between desync checks

  Online(DatagramLink& link, StateHistory& history, Setup setup, uint32_t now);

  // Reads what has arrived, answers the handshake, takes the other side's keys, runs
  // again what they corrected, compares hashes, and sends what is due. Call it often.
  void Poll(uint32_t now);
  // The next pass may begin: the match is on and the window is not full. Counts a
  // pass that the full window holds back.
  bool MayBegin();
  // Milliseconds to add to this wait: a side that runs ahead slows a little.
  uint32_t ExtraWait(uint32_t now) const;
  // The wait before the next pass ends with this side's keys. Returns both fighters'
  // keys for that pass, and sends them off.
  PassInputs Begin(uint32_t now, PassInput local);
  // The pass Begin began has run and the history has kept it.
  void Ran(uint32_t now);
  // This side leaves: the other is told.
  void Leave();

  State state() const { return state_; }
  bool playing() const { return state_ == State::kPlaying; }
  // Nothing has arrived from the other side for a while.
  bool quiet(uint32_t now) const { return playing() && now - heard_ > kQuietShown; }
  // Lines for the player, each told once: a match begins, a refusal, a third player
  // turned away, the other player left, the link lost, a desync.
  std::vector<std::string> TakeNews();
  int player() const { return setup_.role == Role::kHost ? 1 : 2; }
  int delay() const { return delay_; }
  const PeerAddress& peer() const { return peer_; }
  const Rollback* rollback() const { return rollback_.get(); }
  const std::optional<Desync>& desync() const { return desync_; }
  // Why the host turned this side away, once it has.
  const std::optional<Refusal>& refusal() const { return refusal_; }
  // The round trip as it has gone lately, in milliseconds; 0 before one is measured.
  uint32_t round_trip() const { return static_cast<uint32_t>(smoothed_trip_ + 0.5); }
  Figures figures() const;

  // Called for every pass, in order, once both sides' real keys have acted in it.
  std::function<void(int pass)> confirmed;

 private:
  void Handle(const Message& m, const PeerAddress& from, uint32_t now);
  void OnHello(const Hello& h, const PeerAddress& from, uint32_t now);
  void OnWelcome(const Welcome& w, const PeerAddress& from, uint32_t now);
  void OnRefuse(const Refuse& f, const PeerAddress& from);
  void OnBye(const Bye& b, const PeerAddress& from);
  void OnKeys(const Keys& k, const PeerAddress& from, uint32_t now);
  bool FromPeer(const PeerAddress& from) const;
  bool AnswersOurHello(uint32_t nonce, const PeerAddress& from) const;
  void Start(uint32_t now);
  void SendKeys(uint32_t now);
  void Send(const Message& m, const PeerAddress& to);
  void Confirm();
  void Compare(int pass);
  void Tell(std::string line) { news_.push_back(std::move(line)); }
  std::string Mismatch(const Identity& theirs) const;

  DatagramLink& link_;
  StateHistory& history_;
  Setup setup_;
  State state_;
  int delay_;
  PeerAddress peer_;
  uint32_t session_ = 0;
  std::unique_ptr<Rollback> rollback_;
  uint32_t started_, heard_ = 0, last_sent_ = 0, last_hello_ = 0, now_ = 0;
  bool hello_sent_ = false;
  uint32_t hello_nonce_ = 0;  // the host's: the hello it answered
  std::set<std::string> refused_;  // addresses already told of, by key
  double smoothed_trip_ = 0;
  int peer_ack_ = 1;  // the other side knows this side's keys up to here
  static constexpr size_t kTimingSamples = 32;  // about half a second of datagrams
  std::deque<std::pair<uint32_t, int>> remote_passes_;  // when each arrived, and the pass it said
  std::deque<uint32_t> recent_trips_;
  int begun_ = 0;  // the last pass begun
  uint32_t echo_ = 0, echo_at_ = 0;  // the last stamp received, and when
  bool have_echo_ = false;
  int reported_ = 1;  // confirmed passes told so far (the first needs no keys)
  std::map<int, uint64_t> ours_, theirs_;  // state hashes by pass
  std::optional<Desync> desync_;
  std::optional<Refusal> refusal_;
  std::vector<std::string> news_;
  Figures figures_;
  uint32_t began_ = 0;
  bool held_ = false;
  bool heard_keys_ = false;  // the present pass is held back by the full window
};

const char* Describe(Online::State state);

}  // namespace daxo::net
