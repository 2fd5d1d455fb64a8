#pragma once
// Datagrams that another thread hands over, kept in order for the game to take, with
// a handle that has something to read while any wait: the game's wait between
// frames watches it, so an arrival ends the wait instead of a look every few
// milliseconds finding it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace daxo {

class Arrivals {
 public:
  // A game held up keeps only `limit` datagrams, as a socket's buffer would.
  explicit Arrivals(size_t limit);
  ~Arrivals();
  Arrivals(const Arrivals&) = delete;
  Arrivals& operator=(const Arrivals&) = delete;

  // From any thread. False when the datagram was dropped (the queue is full).
  bool Put(std::string from, std::span<const uint8_t> bytes);
  // The oldest datagram, without waiting: false when there is none.
  bool Take(std::vector<uint8_t>& bytes, std::string& from);
  // Readable exactly while a datagram waits; -1 where the system has no such handle.
  intptr_t handle() const { return signal_; }

 private:
  void Signal(bool on);

  const size_t limit_;
  std::mutex mutex_;
  std::deque<std::pair<std::string, std::vector<uint8_t>>> queue_;
  intptr_t signal_ = -1;
};

}  // namespace daxo
