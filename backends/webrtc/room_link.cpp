#include "backends/webrtc/room_link.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "libdaxo_rooms.h"

namespace daxo {
namespace {

// Makes the outbox: the game's end in `ours`, the room's in `theirs`. Messages keep
// their bounds on a socket; a pipe is read as a stream, and each datagram carries its
// length either way.
bool MakeOutbox(intptr_t& ours, uintptr_t& theirs, std::string& failure) {
#ifdef _WIN32
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, nullptr, 1 << 16)) {
    failure = "cannot make the room's pipe (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  ours = reinterpret_cast<intptr_t>(write);
  theirs = reinterpret_cast<uintptr_t>(read);
#else
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
    failure = std::string("cannot make the room's socket: ") + std::strerror(errno);
    return false;
  }
  ours = ends[0];
  theirs = static_cast<uintptr_t>(ends[1]);
#endif
  return true;
}

}  // namespace

RoomLink::RoomLink(const RoomRequest& request) {
  uintptr_t theirs = 0;
  if (!MakeOutbox(outbox_, theirs, failure_)) return;
  std::string ice;
  for (const IceServer& server : request.ice) ice += server.url + '\t' + server.user + '\t' + server.password + '\n';
  // The host names its room; the joiner names the room it joins.
  char* room = const_cast<char*>(request.name.c_str());
  char none[] = "";
  handle_ = daxo_room_open(request.host ? 1 : 0, request.host ? room : none, request.host ? none : room,
                           const_cast<char*>(request.signal.c_str()), const_cast<char*>(ice.c_str()),
                           request.relay_only ? 1 : 0, theirs, &RoomLink::Arrived, &RoomLink::Changed, this);
}

void RoomLink::Arrived(void* context, const char* from, const void* bytes, int size) {
  auto* link = static_cast<RoomLink*>(context);
  const size_t kept = std::min(static_cast<size_t>(size > 0 ? size : 0), kMaxDatagram);
  link->arrivals_.Put(from, {static_cast<const uint8_t*>(bytes), kept});
}

void RoomLink::Changed(void* context, int state, const char* text) {
  auto* link = static_cast<RoomLink*>(context);
  std::lock_guard lock(link->mutex_);
  link->ready_ = state == 1;
  if (state == 2 && link->failure_.empty()) link->failure_ = text;
}

void RoomLink::CloseOutbox() {
  if (outbox_ == -1) return;
#ifdef _WIN32
  CloseHandle(reinterpret_cast<HANDLE>(outbox_));
#else
  close(static_cast<int>(outbox_));
#endif
  outbox_ = -1;
}

RoomLink::~RoomLink() {
  // What was sent last (a goodbye) is read before the room closes.
  CloseOutbox();
  if (handle_ != 0) daxo_room_close(handle_);
}

bool RoomLink::Send(const PeerAddress& to, std::span<const uint8_t> bytes) {
  if (outbox_ == -1 || to.key.size() > 255 || bytes.size() > kMaxDatagram) return false;
  std::array<uint8_t, 3 + 255 + kMaxDatagram> frame;
  const size_t rest = 1 + to.key.size() + bytes.size();
  frame[0] = static_cast<uint8_t>(rest & 0xff);
  frame[1] = static_cast<uint8_t>(rest >> 8);
  frame[2] = static_cast<uint8_t>(to.key.size());
  std::copy(to.key.begin(), to.key.end(), frame.begin() + 3);
  std::copy(bytes.begin(), bytes.end(), frame.begin() + 3 + static_cast<ptrdiff_t>(to.key.size()));
  const size_t size = 2 + rest;
#ifdef _WIN32
  DWORD written = 0;
  return WriteFile(reinterpret_cast<HANDLE>(outbox_), frame.data(), static_cast<DWORD>(size), &written, nullptr) &&
         written == size;
#else
  // A full socket (the room's runtime held up) loses the datagram, as a full UDP
  // socket would; the other side's end never raises SIGPIPE.
  return send(static_cast<int>(outbox_), frame.data(), size, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(size);
#endif
}

bool RoomLink::Receive(std::vector<uint8_t>& bytes, PeerAddress& from) {
  if (!arrivals_.Take(bytes, from.key)) return false;
  from.text = from.key;
  return true;
}

bool RoomLink::Ready() const {
  std::lock_guard lock(mutex_);
  return ready_;
}

std::string RoomLink::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace daxo
