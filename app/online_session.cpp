#include "app/online_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "core/frame_loop.h"
#include "net/rules_hash.h"
#include "record/script.h"
#include "record/trace.h"

#ifndef DAXO_VERSION
#error "DAXO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace daxo::app {
namespace {

net::Online::Setup SetupOf(const OnlinePlan& plan) {
  net::Online::Setup setup;
  setup.role = plan.host ? net::Online::Role::kHost : net::Online::Role::kJoin;
  setup.who = {DAXO_VERSION, net::RulesHash()};
  setup.delay = plan.delay;
  setup.host = plan.to_host;
  // Tells this session's datagrams from an earlier one's: not a secret, just apart.
  std::random_device device;
  setup.nonce = static_cast<uint32_t>(device()) ^
                static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return setup;
}

std::string Percentile(std::vector<uint32_t> values, int percent) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, values.size() * static_cast<size_t>(percent) / 100);
  return std::to_string(values[at]) + " ms";
}

std::string PerSecond(int64_t bytes, uint32_t ms) {
  if (ms == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f KB/s", static_cast<double>(bytes) / 1024.0 / (ms / 1000.0));
  return text;
}

}  // namespace

OnlineSession::OnlineSession(Platform& system, SessionFiles files, const ProgramPlatform& made, Words words)
    : Session(system, std::move(files), made.describe),
      plan_(*this->files().online),
      set_status_(made.set_status),
      words_(std::move(words)),
      history_(*this),
      driver_(history_, *plan_.link, SetupOf(plan_)) {
  driver_.confirmed = [this](int pass) { Confirmed(pass); };
  if (!words_) words_ = [this](const OnlineStatus& status) { return DesktopWords(status); };
}

void OnlineSession::Attach(Game& game) {
  Session::Attach(game);
  history_.Attach(game);
  // Each pass is kept as soon as it has run, before the frame wait's look at the
  // music, which belongs to the next pass, as it does when that pass is run again.
  game.AfterEachPass([this](Mode) {
    if (!online_now_) return;
    driver_.Ran(sys_.Milliseconds());
    // The first pass runs before the other side is there, the same on both, and is
    // written as any run writes it; the rest once both sides' keys are known.
    if (driver_.passes() == 1) WriteEachPass(false);
  });
  game.pacer = this;
}

void OnlineSession::Tell(const std::string& line) {
  std::fprintf(stderr, "daxo: %s\n", line.c_str());
  std::fflush(stderr);
}

std::string OnlineSession::DesktopWords(const OnlineStatus& status) const {
  if (!status.failure.empty()) return status.failure;
  switch (status.state) {
    case net::Online::State::kWaiting:
      if (plan_.room.empty()) return "waiting for a player on port " + std::to_string(plan_.port);
      return (status.link_ready ? "waiting for a player in room " : "making room ") + plan_.room;
    case net::Online::State::kConnecting: return "connecting to " + plan_.to_host.text;
    case net::Online::State::kPlaying:
      return status.quiet
                 ? "waiting for the other player"
                 : "online as player " + std::to_string(status.player) + ", delay " + std::to_string(status.delay);
    default: return net::Describe(status.state);
  }
}

void OnlineSession::ShowStatus(uint32_t now) {
  OnlineStatus status;
  status.link_ready = driver_.link_ready();
  status.failure = driver_.failure();
  if (const net::Online* online = driver_.online()) {
    status.state = online->state();
    status.quiet = online_now_ && online->quiet(now);
    status.player = online->player();
    status.delay = online->delay();
    status.round_trip_ms = online->round_trip();
    status.refusal = online->refusal();
    status.news = news_;
  } else {
    status.state = plan_.host ? net::Online::State::kWaiting : net::Online::State::kConnecting;
  }
  const std::string text = words_(status);
  if (text == status_) return;
  status_ = text;
  if (set_status_) set_status_(text);
}

void OnlineSession::Wait(uint32_t due_in_ms) {
  const auto within = [due_in_ms](uint32_t most) { return due_in_ms ? std::min(due_in_ms, most) : most; };
  // Before the match, a player waiting for a friend should cost the computer next to
  // nothing.
  const net::Online* online = driver_.online();
  if (!online || !online->playing()) return sys_.WaitMessage(within(20));
  // In a match datagrams must be read soon after they come. A wait that an arrival
  // ends looks only to send what is due; one that cannot watch for arrivals looks
  // every few milliseconds, which costs a waking each time.
  if (plan_.arrivals_wake) return sys_.WaitMessage(within(net::Online::kKeepAliveEvery));
  const intptr_t arrivals = plan_.link->ArrivalHandle();
  if (arrivals != -1 && sys_.WaitMessageOr(within(net::Online::kKeepAliveEvery), arrivals)) return;
  sys_.WaitMessage(within(4));
}

void OnlineSession::WritePass(int pass) {
  const net::PassInputs inputs = driver_.online()->rollback()->InputsOf(pass);
  if (recording()) {
    for (int player = 1; player <= 2; ++player)
      for (const WindowEvent& e : net::EventsOf(player, inputs.of(player))) Record(ScriptLine(pass - 1, e));
  }
  if (tracing()) {
    const net::PassCalls& calls = history_.CallsOf(pass);
    Trace(PassLine(pass, history_.StateAfter(pass), DeviceCalls{calls.wav, calls.mci, {}}));
  }
  written_ = pass;
}

void OnlineSession::Confirmed(int pass) {
  WritePass(pass);
  if (pass % net::Online::kHashEvery == 0) {
    hashed_[pass] = history_.StateAfter(pass);
    while (hashed_.size() > 20) hashed_.erase(hashed_.begin());
  }
}

void OnlineSession::KeepDesyncState() {
  const net::Online& online = *driver_.online();
  const net::Online::Desync& d = *online.desync();
  const auto kept = hashed_.find(d.pass);
  if (kept == hashed_.end() || !plan_.keep) return;
  const std::string player = std::to_string(online.player());
  const std::string pass = std::to_string(d.pass);
  Tell(plan_.keep("desync-pass-" + pass + "-player-" + player + ".txt",
                  "# DAXO " DAXO_VERSION ", player " + player + ": the state after pass " + pass +
                      ", where the two sides' states differed\n" + PassLine(d.pass, kept->second, DeviceCalls{})));
}

void OnlineSession::WriteUnconfirmed() {
  // What this side ran but never had confirmed, as it ran it: the recording replays
  // what was seen here.
  const net::Online* online = driver_.online();
  if (const net::Rollback* rollback = online ? online->rollback() : nullptr)
    for (int pass = written_ + 1; pass <= rollback->pass(); ++pass) WritePass(pass);
}

void OnlineSession::PlayAlone(Game& g) {
  WriteUnconfirmed();
  if (recording())
    Record("# the online match ended after pass " + std::to_string(passes()) +
           "; the game went back to the title on this keyboard alone\n");
  online_now_ = false;
  WriteEachPass(true);
  g.pacer = nullptr;
  ReturnToTitle(g);
}

bool OnlineSession::Pace(Game& g) {
  for (;;) {
    const uint32_t now = sys_.Milliseconds();
    sys_.ProcessMessages(keys_);
    if (keys_.leave()) {
      const WindowEvent leave = *keys_.leave();
      driver_.Leave();
      WriteUnconfirmed();
      Note(leave);
      Deliver(leave, g.events);  // ends the program
      return true;
    }
    const net::OnlineDriver::Next next = driver_.Look(now, g.state.WAITMS, keys_);
    for (const std::string& line : driver_.TakeNews()) {
      Tell(line);
      news_ = line;
    }
    switch (next.kind) {
      case net::OnlineDriver::Next::Kind::kRun:
        net::Deliver(next.inputs, g.events);
        ShowStatus(now);
        return true;
      case net::OnlineDriver::Next::Kind::kOver: return Over(g, now);
      case net::OnlineDriver::Next::Kind::kHold:
        ShowStatus(now);
        Wait(next.due_in_ms);
        break;
    }
  }
}

bool OnlineSession::Over(Game& g, uint32_t now) {
  const net::Online* online = driver_.online();
  if (!online) {
    Tell(driver_.failure());
  } else if (online->state() != net::Online::State::kRefused && online->state() != net::Online::State::kGaveUp) {
    // The other player left, the link was lost or the states differ: this side plays on.
    if (online->desync()) KeepDesyncState();
    PlayAlone(g);
    ShowStatus(now);  // after the recording has its last online lines: the page offers it now
    return false;
  }
  ShowStatus(now);
  UnloadAndEnd(g, 1);
}

void OnlineSession::Leave() {
  if (online_now_) driver_.Leave();
}

void OnlineSession::Finish(int status) {
  Leave();
  Session::Finish(status);
}

std::string OnlineSession::Figures() const {
  if (!driver_.online()) return "";
  const net::Online::Figures f = driver_.online()->figures();
  std::string text = "daxo: online: round trip median " + Percentile(f.round_trips, 50) + ", 99th percentile " +
                     Percentile(f.round_trips, 99) + " (" + std::to_string(f.round_trips.size()) + " measured)\n";
  text += "daxo: online: " + std::to_string(f.rollbacks) + " rollbacks, the longest " +
          std::to_string(f.longest_rollback) + " passes; " + std::to_string(f.passes_waited) +
          " passes waited for the other side\n";
  text += "daxo: online: datagrams " + std::to_string(f.sent) + " sent, " + std::to_string(f.received) + " received, " +
          std::to_string(f.dropped) + " dropped (junk, repeated, stale or from a stranger); " +
          PerSecond(f.bytes_sent, f.playing_ms) + " sent, " + PerSecond(f.bytes_received, f.playing_ms) + " received\n";
  return text;
}

}  // namespace daxo::app
