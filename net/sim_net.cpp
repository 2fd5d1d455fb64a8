/*
 * Three ends share one process: each Wire is wrapped in a LossyLink that delays, drops or doubles
 * datagrams on the net's clock. Wire::Send appends bytes to the inbox of every other end whose
 * address matches, and Receive takes them oldest first.
 */
#include "net/sim_net.h"

#include <utility>

namespace daxo::net {

SimNet::SimNet(Settings settings, uint32_t seed) {
  // One way takes half the round trip, and the jitter adds up to its whole on top.
  LinkTrouble trouble;
  // With a 100 ms round trip and 40 ms jitter, delay_ms is 70 and jitter_ms 20.
  trouble.delay_ms = settings.round_trip_ms / 2 + settings.jitter_ms / 2;
  trouble.jitter_ms = settings.jitter_ms / 2;
  trouble.loss = settings.loss;
  trouble.doubled = settings.doubled;
  for (int i = 0; i < kEnds; ++i)
    troubled_[i] = std::make_shared<LossyLink>(std::make_shared<Wire>(*this, i), trouble,
                                               seed * 3 + static_cast<uint32_t>(i), [this] { return now_; });
}

PeerAddress SimNet::AddressOf(int i) {
  if (i == 0) return {"host", "192.0.2.1:7777"};
  return i == 1 ? PeerAddress{"join", "192.0.2.2:40000"} : PeerAddress{"third", "192.0.2.3:40001"};
}

void SimNet::Inject(int to, std::vector<uint8_t> bytes, PeerAddress from) {
  inbox_[to].push_back({std::move(bytes), std::move(from)});
}

bool SimNet::Wire::Send(const PeerAddress& to, std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxDatagram) net_.oversized_ = true;
  // The oversize check runs first, so it is still noted after Cut; sends then report success and
  // deliver nothing.
  if (net_.cut_) return true;
  for (int i = 0; i < kEnds; ++i)
    if (i != index_ && to == AddressOf(i)) net_.inbox_[i].push_back({{bytes.begin(), bytes.end()}, AddressOf(index_)});
  return true;  // to nobody, it is simply lost
}

bool SimNet::Wire::Receive(std::vector<uint8_t>& bytes, PeerAddress& from) {
  std::deque<Arrival>& inbox = net_.inbox_[index_];
  if (inbox.empty()) return false;
  bytes = std::move(inbox.front().bytes);
  from = std::move(inbox.front().from);
  inbox.pop_front();
  return true;
}

}  // namespace daxo::net
