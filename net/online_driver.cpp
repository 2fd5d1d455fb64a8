#include "net/online_driver.h"

#include <algorithm>
#include <utility>

namespace daxo::net {

OnlineDriver::OnlineDriver(StateHistory& history, DatagramLink& link, Online::Setup setup)
    : history_(history), link_(link), setup_(std::move(setup)) {}

void OnlineDriver::Ran(uint32_t now) {
  ++passes_;
  history_.Save(passes_);
  new_wait_ = true;
  if (passes_ > 1 && online_) online_->Ran(now);
}

OnlineDriver::Next OnlineDriver::Look(uint32_t now, int wait_ms, LocalKeys& keys) {
  Next next;
  if (!online_) {
    if (!link_.Failure().empty()) {
      next.kind = Next::Kind::kOver;
      return next;
    }
    if (!link_.Ready()) {
      // The link is on its way: the match, and its time for an answer, begin with it.
      keys.Take();
      return next;
    }
    online_.emplace(link_, history_, setup_, now);
    online_->confirmed = [this](int pass) {
      if (confirmed) confirmed(pass);
    };
  }
  online_->Poll(now);
  switch (online_->state()) {
    case Online::State::kWaiting:
    case Online::State::kConnecting:
      keys.Take();  // keys before the match are nobody's
      return next;
    case Online::State::kPlaying: break;
    default: next.kind = Next::Kind::kOver; return next;
  }
  if (new_wait_) {
    extra_ = online_->ExtraWait(now);
    new_wait_ = false;
  }
  // As the frame wait counts: the next pass begins once more than its wait has gone
  // by since the last one began, and a side that runs ahead waits a little longer.
  // The first pass of the match has no wait before it.
  const uint32_t wait = static_cast<uint32_t>(std::max(wait_ms, 0)) + extra_;
  if (began_at_ && now - *began_at_ <= wait) {
    next.due_in_ms = wait - (now - *began_at_) + 1;
    return next;
  }
  if (!online_->MayBegin()) return next;  // held for the other side's keys
  next.kind = Next::Kind::kRun;
  next.inputs = online_->Begin(now, keys.Take());
  began_at_ = now;
  return next;
}

void OnlineDriver::Leave() {
  if (online_) online_->Leave();
}

}  // namespace daxo::net
