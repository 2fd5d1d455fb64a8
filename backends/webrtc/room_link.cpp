#include "backends/webrtc/room_link.h"

#include <algorithm>
#include <array>

#include "libdaxo_rooms.h"

namespace daxo {

RoomLink::RoomLink(const RoomRequest& request) {
  std::string ice;
  for (const IceServer& server : request.ice) ice += server.url + '\t' + server.user + '\t' + server.password + '\n';
  // The host names its room; the joiner names the room it joins.
  char* room = const_cast<char*>(request.name.c_str());
  char none[] = "";
  handle_ = daxo_room_open(request.host ? 1 : 0, request.host ? room : none, request.host ? none : room,
                           const_cast<char*>(request.signal.c_str()), const_cast<char*>(ice.c_str()),
                           request.relay_only ? 1 : 0, &RoomLink::Arrived, this);
}

void RoomLink::Arrived(void* context, const char* from, const void* bytes, int size) {
  auto* link = static_cast<RoomLink*>(context);
  const auto* data = static_cast<const uint8_t*>(bytes);
  const size_t kept = std::min(static_cast<size_t>(size > 0 ? size : 0), kMaxDatagram);
  std::lock_guard lock(link->inbox_mutex_);
  if (link->inbox_.size() < kInboxLimit) link->inbox_.emplace_back(from, std::vector<uint8_t>(data, data + kept));
}

RoomLink::~RoomLink() { daxo_room_close(handle_); }

bool RoomLink::Send(const PeerAddress& to, std::span<const uint8_t> bytes) {
  return daxo_room_send(handle_, const_cast<char*>(to.key.c_str()), const_cast<uint8_t*>(bytes.data()),
                        static_cast<int>(bytes.size())) == 1;
}

bool RoomLink::Receive(std::vector<uint8_t>& bytes, PeerAddress& from) {
  std::lock_guard lock(inbox_mutex_);
  if (inbox_.empty()) {
    bytes.clear();
    return false;
  }
  from.key = from.text = std::move(inbox_.front().first);
  bytes = std::move(inbox_.front().second);
  inbox_.pop_front();
  return true;
}

void RoomLink::LookAtState() const {
  const auto now = std::chrono::steady_clock::now();
  if (!failure_.empty() || now - looked_ < std::chrono::milliseconds(50)) return;
  looked_ = now;
  std::array<char, 512> text{};
  const int state = daxo_room_state(handle_, text.data(), static_cast<int>(text.size()));
  ready_ = state == 1;
  if (state == 2) failure_ = text.data();
}

bool RoomLink::Ready() const {
  LookAtState();
  return ready_;
}

std::string RoomLink::Failure() const {
  LookAtState();
  return failure_;
}

}  // namespace daxo
