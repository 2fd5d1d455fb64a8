#include "backends/webrtc/arrivals.h"

#if defined(__linux__)
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace daxo {

Arrivals::Arrivals(size_t limit) : limit_(limit) {
#if defined(__linux__)
  // Without one (no descriptors left) the game still finds arrivals by looking.
  signal_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
#endif
}

Arrivals::~Arrivals() {
#if defined(__linux__)
  if (signal_ != -1) close(static_cast<int>(signal_));
#endif
}

// Called with the mutex held, only when the queue turns empty or stops being so: a
// system call each time the game catches up, not one each datagram.
void Arrivals::Signal(bool on) {
#if defined(__linux__)
  if (signal_ == -1) return;
  uint64_t count = 1;
  const int fd = static_cast<int>(signal_);
  // An eventfd takes and gives exactly eight bytes; nothing is lost if it does not.
  if (on) {
    [[maybe_unused]] const ssize_t n = write(fd, &count, sizeof count);
  } else {
    [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
  }
#else
  (void)on;
#endif
}

bool Arrivals::Put(std::string from, std::span<const uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  if (queue_.size() >= limit_) return false;
  queue_.emplace_back(std::move(from), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (queue_.size() == 1) Signal(true);
  return true;
}

bool Arrivals::Take(std::vector<uint8_t>& bytes, std::string& from) {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) {
    bytes.clear();
    return false;
  }
  from = std::move(queue_.front().first);
  bytes = std::move(queue_.front().second);
  queue_.pop_front();
  if (queue_.empty()) Signal(false);
  return true;
}

}  // namespace daxo
