#include "net/online.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace daxo::net {
namespace {

constexpr uint16_t kNoEcho = 0xFFFF;
// What one pass takes, for guessing how far the other side has got since it wrote.
constexpr double kPassMs = 16.0;
// A round trip longer than this is no measurement but a stamp from long ago.
constexpr uint32_t kLongestRoundTrip = 10000;

std::string Hex(uint64_t value) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

const char* Describe(Online::State state) {
  switch (state) {
    case Online::State::kWaiting: return "waiting for a player";
    case Online::State::kConnecting: return "connecting";
    case Online::State::kPlaying: return "playing online";
    case Online::State::kRefused: return "refused";
    case Online::State::kGaveUp: return "no answer";
    case Online::State::kLeft: return "the other player left";
    case Online::State::kLost: return "the connection was lost";
    case Online::State::kDesync: return "out of step";
  }
  return "";
}

Online::Online(DatagramLink& link, StateHistory& history, Setup setup, uint32_t now)
    : link_(link),
      history_(history),
      setup_(std::move(setup)),
      state_(setup_.role == Role::kHost ? State::kWaiting : State::kConnecting),
      delay_(setup_.delay),
      started_(now) {}

std::vector<std::string> Online::TakeNews() { return std::exchange(news_, {}); }

std::string Online::Mismatch(const Identity& theirs) const {
  if (theirs.version != setup_.who.version)
    return "the other side has DAXO " + theirs.version + " and this is DAXO " + setup_.who.version +
           ": both need the same version";
  return "the other side's DAXO " + theirs.version + " plays by other rules than this DAXO " + setup_.who.version +
         ": both need the same build";
}

void Online::Send(const Message& m, const PeerAddress& to) {
  const std::vector<uint8_t> bytes = Encode(m);
  link_.Send(to, bytes);
  ++figures_.sent;
  figures_.bytes_sent += static_cast<int64_t>(bytes.size());
}

void Online::Poll(uint32_t now) {
  now_ = now;
  std::vector<uint8_t> bytes;
  PeerAddress from;
  while (link_.Receive(bytes, from)) {
    figures_.bytes_received += static_cast<int64_t>(bytes.size());
    const std::optional<Message> m = Decode(bytes);
    if (!m) {
      ++figures_.dropped;
      continue;
    }
    Handle(*m, from, now);
  }
  if (state_ == State::kConnecting) {
    if (now - started_ > kJoinGivesUp) {
      state_ = State::kGaveUp;
      Tell("no answer from " + setup_.host.text + " in " + std::to_string(kJoinGivesUp / 1000) +
           " s: check the address, and that the host has forwarded its UDP port to its computer");
      return;
    }
    if (!hello_sent_ || now - last_hello_ >= kHelloEvery) {
      Send(Hello{setup_.who, kProtocol, setup_.nonce, static_cast<uint8_t>(setup_.delay)}, setup_.host);
      hello_sent_ = true;
      last_hello_ = now;
    }
    return;
  }
  if (!playing()) return;
  rollback_->Settle();
  Confirm();
  if (!playing()) return;  // a desync found
  if (now - heard_ > kLostAfter) {
    state_ = State::kLost;
    Tell("the connection was lost");
    return;
  }
  if (now - last_sent_ >= kKeepAliveEvery) SendKeys(now);
}

void Online::Handle(const Message& m, const PeerAddress& from, uint32_t now) {
  if (const auto* h = std::get_if<Hello>(&m)) {
    OnHello(*h, from, now);
  } else if (const auto* w = std::get_if<Welcome>(&m)) {
    OnWelcome(*w, from, now);
  } else if (const auto* f = std::get_if<Refuse>(&m)) {
    OnRefuse(*f, from);
  } else if (const auto* b = std::get_if<Bye>(&m)) {
    OnBye(*b, from);
  } else {
    OnKeys(std::get<Keys>(m), from, now);
  }
}

bool Online::FromPeer(const PeerAddress& from) const { return playing() && from == peer_; }

void Online::OnHello(const Hello& h, const PeerAddress& from, uint32_t now) {
  if (setup_.role != Role::kHost) {
    ++figures_.dropped;
  } else if (state_ == State::kWaiting) {
    if (h.protocol != kProtocol || h.who != setup_.who) {
      Send(Refuse{setup_.who, h.nonce, Refusal::kVersion}, from);
      if (refused_.insert(from.key).second) Tell("refused a player at " + from.text + ": " + Mismatch(h.who));
      return;
    }
    peer_ = from;
    hello_nonce_ = h.nonce;
    session_ = setup_.nonce | 1;  // never 0
    Start(now);
    Send(Welcome{setup_.who, hello_nonce_, session_, static_cast<uint8_t>(delay_)}, peer_);
  } else if (FromPeer(from) && h.nonce == hello_nonce_) {
    // Our welcome was lost: say it again.
    Send(Welcome{setup_.who, hello_nonce_, session_, static_cast<uint8_t>(delay_)}, peer_);
  } else if (!(from == peer_)) {
    Send(Refuse{setup_.who, h.nonce, Refusal::kFull}, from);
    ++figures_.dropped;
    if (refused_.insert(from.key).second) Tell("turned away a third player at " + from.text);
  } else {
    ++figures_.dropped;  // a stale hello from the other side's own address
  }
}

// An answer from the host counts only while this side waits for it, from the host's
// address, to this side's own hello.
bool Online::AnswersOurHello(uint32_t nonce, const PeerAddress& from) const {
  return setup_.role == Role::kJoin && state_ == State::kConnecting && from == setup_.host && nonce == setup_.nonce;
}

void Online::OnWelcome(const Welcome& w, const PeerAddress& from, uint32_t now) {
  if (!AnswersOurHello(w.nonce, from)) {
    ++figures_.dropped;
    return;
  }
  if (w.who != setup_.who) {
    state_ = State::kRefused;
    refusal_ = Refusal::kVersion;
    Tell(Mismatch(w.who));
    return;
  }
  peer_ = from;
  session_ = w.session;
  delay_ = w.delay;
  Start(now);
}

void Online::OnRefuse(const Refuse& f, const PeerAddress& from) {
  if (!AnswersOurHello(f.nonce, from)) {
    ++figures_.dropped;
    return;
  }
  state_ = State::kRefused;
  refusal_ = f.why;
  Tell(f.why == Refusal::kFull ? "the host at " + from.text + " already has a player" : Mismatch(f.who));
}

void Online::OnBye(const Bye& b, const PeerAddress& from) {
  if (!FromPeer(from) || b.session != session_) {
    ++figures_.dropped;
    return;
  }
  ++figures_.received;
  state_ = State::kLeft;
  Tell("the other player left");
}

void Online::OnKeys(const Keys& k, const PeerAddress& from, uint32_t now) {
  if (!FromPeer(from) || k.session != session_) {
    ++figures_.dropped;
    return;
  }
  heard_ = now;
  heard_keys_ = true;
  ++figures_.received;
  bool sound = true;
  for (size_t i = 0; i < k.inputs.size(); ++i) sound &= rollback_->Remote(k.first + static_cast<int>(i), k.inputs[i]);
  if (!sound) ++figures_.dropped;
  if (k.ack > peer_ack_ && k.ack <= rollback_->local_known()) peer_ack_ = k.ack;
  // The other side's pass, from the least late of the last few datagrams.
  remote_passes_.push_back({now, k.pass});
  if (remote_passes_.size() > kTimingSamples) remote_passes_.pop_front();
  if (k.echo_age != kNoEcho) {
    const uint32_t trip = now - k.echo - k.echo_age;
    if (now - k.echo >= k.echo_age && trip < kLongestRoundTrip) {
      figures_.round_trips.push_back(trip);
      smoothed_trip_ = figures_.round_trips.size() == 1 ? trip : smoothed_trip_ * 0.9 + trip * 0.1;
      recent_trips_.push_back(trip);
      if (recent_trips_.size() > kTimingSamples) recent_trips_.pop_front();
    }
  }
  echo_ = k.stamp;
  echo_at_ = now;
  have_echo_ = true;
  if (k.hash_pass > 0 && k.hash_pass % kHashEvery == 0) {
    theirs_[k.hash_pass] = k.hash;
    Compare(k.hash_pass);
  }
}

void Online::Start(uint32_t now) {
  state_ = State::kPlaying;
  heard_ = now;
  began_ = now;
  rollback_ = std::make_unique<Rollback>(player(), delay_, history_);
  heard_keys_ = setup_.role == Role::kJoin;  // the welcome came: the host is there
  Tell("playing online with " + peer_.text + " as player " + std::to_string(player()) + ", input delay " +
       std::to_string(delay_));
}

bool Online::MayBegin() {
  // The host begins once the joiner has: until its first keys, the welcome may be lost.
  if (!playing() || !heard_keys_) return false;
  if (rollback_->CanAdvance()) {
    held_ = false;
    return true;
  }
  if (!held_) ++figures_.passes_waited;
  held_ = true;
  return false;
}

uint32_t Online::ExtraWait(uint32_t now) const {
  if (!playing() || remote_passes_.empty()) return 0;
  // Each datagram says the other side's pass as it left; it was on its way for half a
  // round trip or more. The one that arrived least late, counted as on its way for
  // half the shortest round trip, tells the other side's pass best: on a jittery link
  // the latest datagram alone is often late, and each side would think the other
  // behind and both would slow down.
  double theirs = 0;
  for (const auto& [at, pass] : remote_passes_) theirs = std::max(theirs, pass + (now - at) / kPassMs);
  if (!recent_trips_.empty()) theirs += *std::min_element(recent_trips_.begin(), recent_trips_.end()) / 2.0 / kPassMs;
  // A pass and a half of lead is a lead, less is the guess's own error.
  return rollback_->pass() - theirs > 1.5 ? 1 : 0;
}

PassInputs Online::Begin(uint32_t now, PassInput local) {
  const PassInputs inputs = rollback_->Advance(local);
  begun_ = rollback_->pass() + 1;
  SendKeys(now);
  return inputs;
}

void Online::Ran(uint32_t now) {
  now_ = now;
  rollback_->Ran();
  Confirm();
}

void Online::Leave() {
  if (!playing()) return;
  // Three times: one of them gets through on any but a dead link.
  for (int i = 0; i < 3; ++i) Send(Bye{session_}, peer_);
}

void Online::SendKeys(uint32_t now) {
  Keys k;
  k.session = session_;
  k.pass = std::max(begun_, rollback_->pass());  // the pass under way, once begun
  k.ack = rollback_->remote_known();
  k.first = peer_ack_ + 1;
  const int last = std::min(rollback_->local_known(), k.first + static_cast<int>(kMaxInputs) - 1);
  for (int p = k.first; p <= last; ++p) k.inputs.push_back(rollback_->LocalInput(p));
  k.stamp = now;
  k.echo = echo_;
  k.echo_age = have_echo_ ? static_cast<uint16_t>(std::min<uint32_t>(now - echo_at_, kNoEcho - 1)) : kNoEcho;
  if (desync_) {
    k.hash_pass = desync_->pass;
    k.hash = desync_->ours;
  } else if (!ours_.empty()) {
    k.hash_pass = ours_.rbegin()->first;
    k.hash = ours_.rbegin()->second;
  }
  Send(k, peer_);
  last_sent_ = now;
}

void Online::Confirm() {
  const int upto = rollback_->confirmed();
  while (playing() && reported_ < upto) {
    const int pass = ++reported_;
    if (confirmed) confirmed(pass);
    if (pass % kHashEvery == 0) {
      ours_[pass] = history_.HashAfter(pass);
      Compare(pass);
    }
  }
}

void Online::Compare(int pass) {
  const auto ours = ours_.find(pass), theirs = theirs_.find(pass);
  if (ours == ours_.end() || theirs == theirs_.end()) return;
  if (ours->second != theirs->second && !desync_) {
    desync_ = Desync{pass, ours->second, theirs->second};
    state_ = State::kDesync;
    Tell("the two sides are out of step after pass " + std::to_string(pass) + ": state hash " + Hex(ours->second) +
         " here, " + Hex(theirs->second) + " there");
    // This side falls silent now, and the other may not have its hash of that pass
    // yet: without it the other would only see the link lost. Three times, as Leave says
    // goodbye.
    for (int i = 0; i < 3; ++i) SendKeys(now_);
  }
  // Old hashes are of no more use.
  ours_.erase(ours_.begin(), ours_.lower_bound(pass - 10 * kHashEvery));
  theirs_.erase(theirs_.begin(), theirs_.lower_bound(pass - 10 * kHashEvery));
}

Online::Figures Online::figures() const {
  Figures f = figures_;
  if (rollback_) {
    f.rollbacks = rollback_->rollbacks();
    f.longest_rollback = rollback_->longest_rollback();
  }
  f.playing_ms = rollback_ ? now_ - began_ : 0;
  return f;
}

}  // namespace daxo::net
