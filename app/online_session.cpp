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
      rewind_(*this) {
  if (!words_) words_ = [this](const OnlineStatus& status) { return DesktopWords(status); };
}

void OnlineSession::Attach(Game& game) {
  Session::Attach(game);
  game_ = &game;
  rewind_.Attach(game);
}

void OnlineSession::Tell(const std::string& line) {
  std::fprintf(stderr, "daxo: %s\n", line.c_str());
  std::fflush(stderr);
}

std::string OnlineSession::DesktopWords(const OnlineStatus& status) const {
  if (!status.failure.empty()) return status.failure;
  switch (status.state) {
    case net::Online::State::kWaiting: return "waiting for a player on port " + std::to_string(plan_.port);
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
  status.link_ready = plan_.link->Ready();
  status.failure = plan_.link->Failure();
  if (online_) {
    status.state = online_->state();
    status.quiet = online_now_ && online_->quiet(now);
    status.player = online_->player();
    status.delay = online_->delay();
    status.round_trip_ms = online_->round_trip();
    status.refusal = online_->refusal();
    status.news = news_;
  } else {
    status.state = plan_.host ? net::Online::State::kWaiting : net::Online::State::kConnecting;
  }
  const std::string text = words_(status);
  if (text == status_) return;
  status_ = text;
  if (set_status_) set_status_(text);
}

uint32_t OnlineSession::Milliseconds() { return online_now_ ? clock_ : Session::Milliseconds(); }

void OnlineSession::WaitMessage(uint32_t timeout_ms) {
  Session::WaitMessage(online_now_ ? std::min(timeout_ms, LookEvery()) : timeout_ms);
}

uint32_t OnlineSession::LookEvery() const {
  // In a match datagrams must be read soon after they come; before it, a player
  // waiting for a friend should cost the computer next to nothing. A wait that an
  // arrival ends looks only to send what is due.
  if (!online_ || !online_->playing()) return 20;
  return plan_.arrivals_wake ? net::Online::kKeepAliveEvery : 4;
}

void OnlineSession::AfterPass(Game& game) {
  const int pass = passes();
  if (!online_now_) {
    Session::AfterPass(game);
    return;
  }
  rewind_.Save(pass);
  new_wait_ = true;
  if (pass == 1) {
    // The first pass runs before the other side is there, the same on both: it is
    // written as any run writes it.
    Session::AfterPass(game);
    return;
  }
  ForgetCalls();
  online_->Ran(sys_.Milliseconds());
}

void OnlineSession::WritePass(int pass) {
  const net::PassInputs inputs = online_->rollback()->InputsOf(pass);
  if (recording()) {
    for (int player = 1; player <= 2; ++player)
      for (const WindowEvent& e : net::EventsOf(player, inputs.of(player))) Record(ScriptLine(pass - 1, e));
  }
  if (tracing()) {
    const net::PassCalls& calls = rewind_.CallsOf(pass);
    Trace(PassLine(pass, rewind_.StateAfter(pass), DeviceCalls{calls.wav, calls.mci, {}}));
  }
  written_ = pass;
}

void OnlineSession::Confirmed(int pass) {
  WritePass(pass);
  if (pass % net::Online::kHashEvery == 0) {
    hashed_[pass] = rewind_.StateAfter(pass);
    while (hashed_.size() > 20) hashed_.erase(hashed_.begin());
  }
}

void OnlineSession::KeepDesyncState() {
  const net::Online::Desync& d = *online_->desync();
  const auto kept = hashed_.find(d.pass);
  if (kept == hashed_.end() || !plan_.keep) return;
  const std::string player = std::to_string(online_->player());
  const std::string pass = std::to_string(d.pass);
  Tell(plan_.keep("desync-pass-" + pass + "-player-" + player + ".txt",
                  "# DAXO " DAXO_VERSION ", player " + player + ": the state after pass " + pass +
                      ", where the two sides' states differed\n" + PassLine(d.pass, kept->second, DeviceCalls{})));
}

void OnlineSession::WriteUnconfirmed() {
  // What this side ran but never had confirmed, as it ran it: the recording replays
  // what was seen here.
  if (const net::Rollback* rollback = online_->rollback())
    for (int pass = written_ + 1; pass <= rollback->pass(); ++pass) WritePass(pass);
}

void OnlineSession::PlayAlone() {
  WriteUnconfirmed();
  if (recording())
    Record("# the online match ended after pass " + std::to_string(passes()) +
           "; the game went back to the title on this keyboard alone\n");
  online_now_ = false;
  ForgetCalls();
  GameState& s = game_->state;
  s.MODE = "TITLEIN";
  for (auto& row : s.KEY) std::fill(std::begin(row), std::end(row), false);
  // The wait ends as a local one does, from the clock.
  s.LASTTIME = static_cast<int32_t>(sys_.Milliseconds());
}

void OnlineSession::ProcessMessages(WindowEvents& events) {
  if (!online_now_) {
    Session::ProcessMessages(events);
    return;
  }
  const uint32_t now = sys_.Milliseconds();
  sys_.ProcessMessages(keys_);
  if (keys_.leave()) {
    const WindowEvent leave = *keys_.leave();
    if (online_) {
      online_->Leave();
      WriteUnconfirmed();
    }
    clock_ = now;
    Note(leave);
    Deliver(leave, events);  // ends the program
    return;
  }
  if (!online_) {
    if (!plan_.link->Failure().empty()) {
      Tell(plan_.link->Failure());
      ShowStatus(now);
      clock_ = now;
      UnloadAndEnd(*game_, 1);
    }
    if (!plan_.link->Ready()) {
      // The link is on its way: the match, and its time for an answer, begin with it.
      keys_.Take();
      ShowStatus(now);
      Hold(now);
      return;
    }
    online_.emplace(*plan_.link, rewind_, SetupOf(plan_), now);
    online_->confirmed = [this](int pass) { Confirmed(pass); };
  }
  online_->Poll(now);
  for (const std::string& line : online_->TakeNews()) {
    Tell(line);
    news_ = line;
  }
  GameState& s = game_->state;
  const uint32_t elapsed = now - static_cast<uint32_t>(s.LASTTIME);
  const uint32_t wait = static_cast<uint32_t>(std::max<int16_t>(s.WAITMS, 0));
  switch (online_->state()) {
    case net::Online::State::kRefused:
    case net::Online::State::kGaveUp:
      ShowStatus(now);
      clock_ = now;
      UnloadAndEnd(*game_, 1);
    case net::Online::State::kLeft:
    case net::Online::State::kLost:
    case net::Online::State::kDesync:
      if (online_->desync()) KeepDesyncState();
      PlayAlone();
      ShowStatus(now);  // after the recording has its last online lines: the page offers it now
      return;
    case net::Online::State::kWaiting:
    case net::Online::State::kConnecting:
      keys_.Take();  // keys before the match are nobody's
      break;
    case net::Online::State::kPlaying:
      if (new_wait_) {
        extra_ = online_->ExtraWait(now);
        new_wait_ = false;
      }
      if (elapsed <= wait + extra_) {
        // The wait is not over: the clock goes as it is, to the millisecond, stopping
        // at the mark while this side slows down.
        ShowStatus(now);
        clock_ = static_cast<uint32_t>(s.LASTTIME) + std::min(elapsed, wait);
        return;
      }
      if (online_->MayBegin()) {
        net::Deliver(online_->Begin(now, keys_.Take()), events);
        clock_ = now;
        ShowStatus(now);
        return;
      }
      break;
  }
  ShowStatus(now);
  Hold(now);
}

void OnlineSession::Hold(uint32_t now) {
  // Held for the other side: the wait's clock stops short of its mark, so the wait
  // goes on and looks again a moment later.
  const GameState& s = game_->state;
  const uint32_t elapsed = now - static_cast<uint32_t>(s.LASTTIME);
  const uint32_t wait = static_cast<uint32_t>(std::max<int16_t>(s.WAITMS, 0));
  const uint32_t look = LookEvery();
  clock_ = static_cast<uint32_t>(s.LASTTIME) + std::min(elapsed, wait + 1 > look ? wait + 1 - look : 0);
}

void OnlineSession::Leave() {
  if (online_now_ && online_) online_->Leave();
}

void OnlineSession::Finish(int status) {
  Leave();
  Session::Finish(status);
}

std::string OnlineSession::Figures() const {
  if (!online_) return "";
  const net::Online::Figures f = online_->figures();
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
