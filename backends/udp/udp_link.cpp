// One UDP socket through POSIX sockets on Linux and Winsock 2 on Windows. The two
// differ in names and error codes more than in what they do; the blocks marked _WIN32
// hold the differences.
#include "backends/udp/udp_link.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Winsock's headers before windows.h, which would bring the old Winsock otherwise.
#include <winsock2.h>

#include <iphlpapi.h>
#include <mswsock.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace daxo {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
const Socket kNoSocket = INVALID_SOCKET;
constexpr int kInterrupted = WSAEINTR;
constexpr int kInUse = WSAEADDRINUSE;
constexpr int kNotAllowed = WSAEACCES;
constexpr int kNoSuchAddress = WSAEADDRNOTAVAIL;

int LastError() { return WSAGetLastError(); }
void CloseSocket(Socket s) { closesocket(s); }

std::string SystemMessage(int code) {
  char* text = nullptr;
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  // Windows ends its messages with a full stop and a line break; ours go inside a line.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// Winsock must be started before its first call and cleaned up after its last: once for
// the whole program, at first use and at exit.
bool StartSockets(std::string& error) {
  struct Winsock {
    int status;
    Winsock() {
      WSADATA data;
      status = WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() {
      if (status == 0) WSACleanup();
    }
  };
  static const Winsock winsock;
  if (winsock.status == 0) return true;
  error = "Windows sockets did not start: " + SystemMessage(winsock.status);
  return false;
}

// An ICMP "port unreachable" for an earlier send shows up as an error of a later receive.
bool LeftoverError(int code) { return code == WSAECONNRESET || code == WSAENETRESET || code == kInterrupted; }
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
constexpr int kInterrupted = EINTR;
constexpr int kInUse = EADDRINUSE;
constexpr int kNotAllowed = EACCES;
constexpr int kNoSuchAddress = EADDRNOTAVAIL;

int LastError() { return errno; }
void CloseSocket(Socket s) { close(s); }
std::string SystemMessage(int code) { return std::system_category().message(code); }
bool StartSockets(std::string&) { return true; }

// Linux reports ICMP errors on an unconnected socket only when asked to, but other
// systems do, and a signal may cut a call short.
bool LeftoverError(int code) {
  return code == ECONNREFUSED || code == ECONNRESET || code == EHOSTUNREACH || code == ENETUNREACH ||
         code == kInterrupted;
}
#endif

// A key is the 16 bytes of an IPv6 address, with an IPv4 address as ::ffff:a.b.c.d, the
// way a dual-stack socket sees it; then the port and the scope (the interface of a
// link-local address), in network order. One key per peer, whichever family it came by.
constexpr std::size_t kKeySize = 16 + 2 + 4;
constexpr uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

bool IsMapped(const uint8_t* address) { return std::memcmp(address, kMappedPrefix, 12) == 0; }

PeerAddress MakePeer(const uint8_t* address, uint16_t port, uint32_t scope) {
  PeerAddress peer;
  peer.key.assign(reinterpret_cast<const char*>(address), 16);
  peer.key += static_cast<char>(port >> 8);
  peer.key += static_cast<char>(port & 0xff);
  for (int shift = 24; shift >= 0; shift -= 8) peer.key += static_cast<char>((scope >> shift) & 0xff);

  char text[INET6_ADDRSTRLEN] = {};
  if (IsMapped(address)) {
    inet_ntop(AF_INET, address + 12, text, sizeof text);
    peer.text = text;
  } else {
    inet_ntop(AF_INET6, address, text, sizeof text);
    peer.text.append("[").append(text);
    if (scope) peer.text.append("%").append(std::to_string(scope));
    peer.text.append("]");
  }
  peer.text.append(":").append(std::to_string(port));
  return peer;
}

// The peer behind a system address, with `port` in place of its own when given.
std::optional<PeerAddress> PeerFrom(const sockaddr_storage& from, std::optional<uint16_t> port = std::nullopt) {
  if (from.ss_family == AF_INET6) {
    sockaddr_in6 a;
    std::memcpy(&a, &from, sizeof a);
    return MakePeer(reinterpret_cast<const uint8_t*>(&a.sin6_addr), port.value_or(ntohs(a.sin6_port)), a.sin6_scope_id);
  }
  if (from.ss_family == AF_INET) {
    sockaddr_in a;
    std::memcpy(&a, &from, sizeof a);
    uint8_t mapped[16];
    std::memcpy(mapped, kMappedPrefix, 12);
    std::memcpy(mapped + 12, &a.sin_addr, 4);
    return MakePeer(mapped, port.value_or(ntohs(a.sin_port)), 0);
  }
  return std::nullopt;
}

// The system address of a key, for a socket of the given family; 0 when it cannot reach it.
socklen_t AddressOf(const std::string& key, bool ipv6, sockaddr_storage& to) {
  if (key.size() != kKeySize) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
  const uint16_t port = static_cast<uint16_t>(bytes[16] << 8 | bytes[17]);
  const uint32_t scope = uint32_t{bytes[18]} << 24 | uint32_t{bytes[19]} << 16 | uint32_t{bytes[20]} << 8 | bytes[21];
  to = {};
  if (ipv6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    std::memcpy(&a.sin6_addr, bytes, 16);
    a.sin6_port = htons(port);
    a.sin6_scope_id = scope;
    std::memcpy(&to, &a, sizeof a);
    return sizeof a;
  }
  if (!IsMapped(bytes)) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  std::memcpy(&a.sin_addr, bytes + 12, 4);
  a.sin_port = htons(port);
  std::memcpy(&to, &a, sizeof a);
  return sizeof a;
}

std::string BindError(uint16_t port, int code) {
  const std::string which = port ? "UDP port " + std::to_string(port) : "a UDP port";
  if (code == kInUse) return which + " is in use by another program";
  if (code == kNotAllowed) return which + " is not open to this program (" + SystemMessage(code) + ")";
  return "Cannot open " + which + ": " + SystemMessage(code);
}

bool SetNonBlocking(Socket s) {
#ifdef _WIN32
  u_long on = 1;
  if (ioctlsocket(s, FIONBIO, &on) != 0) return false;
  // Windows would otherwise fail the next receive with WSAECONNRESET whenever an earlier
  // datagram met a closed port; Receive skips those too, where this is not supported.
  BOOL report = FALSE;
  DWORD returned = 0;
  WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
  return true;
#else
  const int flags = fcntl(s, F_GETFL);
  return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0 && fcntl(s, F_SETFD, FD_CLOEXEC) == 0;
#endif
}

void AddLocal(const sockaddr* address, std::vector<std::string>& v4, std::vector<std::string>& v6) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    sockaddr_in a;
    std::memcpy(&a, address, sizeof a);
    const auto* b = reinterpret_cast<const uint8_t*>(&a.sin_addr);
    if (b[0] == 127 || (b[0] == 169 && b[1] == 254)) return;  // loopback, link-local
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    v4.push_back(text);
  } else if (address->sa_family == AF_INET6) {
    sockaddr_in6 a;
    std::memcpy(&a, address, sizeof a);
    const auto* b = reinterpret_cast<const uint8_t*>(&a.sin6_addr);
    static constexpr uint8_t kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const bool link_local = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
    if (link_local || b[0] == 0xff || IsMapped(b) || std::memcmp(b, kLoopback, 16) == 0) return;
    inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
    v6.push_back(text);
  }
}

}  // namespace

std::unique_ptr<UdpLink> UdpLink::Open(uint16_t port, std::string& error) {
  if (!StartSockets(error)) return nullptr;

  // One IPv6 socket that takes IPv4 too (Windows makes IPv6 sockets IPv6-only unless
  // told). No SO_REUSEADDR: a second host on the same port must fail, not share it.
  Socket s = socket(AF_INET6, SOCK_DGRAM, IPPROTO_UDP);
  bool ipv6 = s != kNoSocket;
  if (ipv6) {
    int off = 0;
    if (setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&off), sizeof off) != 0) {
      CloseSocket(s);
      ipv6 = false;
    }
  }
  if (ipv6) {
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
      const int code = LastError();
      CloseSocket(s);
      // IPv6 switched off on this machine: IPv4 alone will do. Anything else is the port's fault.
      if (code != kNoSuchAddress) {
        error = BindError(port, code);
        return nullptr;
      }
      ipv6 = false;
    }
  }
  if (!ipv6) {
    s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == kNoSocket) {
      error = "Cannot make a UDP socket: " + SystemMessage(LastError());
      return nullptr;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
      error = BindError(port, LastError());
      CloseSocket(s);
      return nullptr;
    }
  }

  // The port the system chose, when asked for any.
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (!SetNonBlocking(s) || getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    error = "Cannot set up the UDP socket: " + SystemMessage(LastError());
    CloseSocket(s);
    return nullptr;
  }
  sockaddr_in6 v6;
  sockaddr_in v4;
  std::memcpy(&v6, &bound, sizeof v6);
  std::memcpy(&v4, &bound, sizeof v4);
  const uint16_t bound_port = ntohs(ipv6 ? v6.sin6_port : v4.sin_port);
  return std::unique_ptr<UdpLink>(new UdpLink(static_cast<std::uintptr_t>(s), ipv6, bound_port));
}

UdpLink::~UdpLink() { CloseSocket(static_cast<Socket>(handle_)); }

intptr_t UdpLink::ArrivalHandle() const {
#ifdef _WIN32
  return -1;
#else
  return static_cast<intptr_t>(handle_);
#endif
}

bool UdpLink::Send(const PeerAddress& to, std::span<const uint8_t> bytes) {
  sockaddr_storage address;
  const socklen_t length = AddressOf(to.key, ipv6_, address);
  if (length == 0) return false;
  for (;;) {
    const auto sent = sendto(static_cast<Socket>(handle_), reinterpret_cast<const char*>(bytes.data()),
                             static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&address), length);
    if (sent >= 0) return static_cast<std::size_t>(sent) == bytes.size();
    if (LastError() != kInterrupted) return false;
  }
}

bool UdpLink::Receive(std::vector<uint8_t>& bytes, PeerAddress& from) {
  bytes.resize(kMaxDatagram);
  // Errors left behind by earlier sends say nothing of the datagrams queued behind them:
  // skip them, but not forever, so a flood of them cannot hold up a frame.
  for (int attempt = 0; attempt < 64; ++attempt) {
    sockaddr_storage source{};
    socklen_t length = sizeof source;
    auto received = recvfrom(static_cast<Socket>(handle_), reinterpret_cast<char*>(bytes.data()),
                             static_cast<int>(kMaxDatagram), 0, reinterpret_cast<sockaddr*>(&source), &length);
    if (received < 0) {
      const int code = LastError();
#ifdef _WIN32
      // Windows fills the buffer with the start of a longer datagram and calls it an error.
      if (code == WSAEMSGSIZE) received = static_cast<int>(kMaxDatagram);
#endif
      if (received < 0) {
        if (LeftoverError(code)) continue;
        break;  // nothing waiting (or the socket is broken: nothing to read either way)
      }
    }
    const std::optional<PeerAddress> peer = PeerFrom(source);
    if (!peer) continue;
    bytes.resize(static_cast<std::size_t>(received));
    from = *peer;
    return true;
  }
  bytes.clear();
  return false;
}

std::optional<PeerAddress> Resolve(const std::string& host_and_port, uint16_t default_port, std::string& error) {
  const auto fail = [&](const std::string& why) -> std::optional<PeerAddress> {
    error = "\"" + host_and_port + "\": " + why;
    return std::nullopt;
  };

  // A colon splits off the port, except in an IPv6 address, which is bare (its port the
  // default) or in brackets.
  std::string host;
  std::optional<std::string> port_text;
  bool ipv6_only = false;
  if (!host_and_port.empty() && host_and_port[0] == '[') {
    const std::size_t close = host_and_port.find(']');
    if (close == std::string::npos) return fail("no ] after the IPv6 address");
    host = host_and_port.substr(1, close - 1);
    ipv6_only = true;
    const std::string rest = host_and_port.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return fail("only a :port may follow the ]");
      port_text = rest.substr(1);
    }
  } else if (const std::size_t colon = host_and_port.find(':'); colon == std::string::npos) {
    host = host_and_port;
  } else if (host_and_port.find(':', colon + 1) == std::string::npos) {
    host = host_and_port.substr(0, colon);
    port_text = host_and_port.substr(colon + 1);
  } else {
    host = host_and_port;
    ipv6_only = true;
  }
  if (host.empty()) return fail("no computer named");

  uint32_t port = default_port;
  if (port_text) {
    const bool digits = !port_text->empty() && port_text->size() <= 5 &&
                        std::all_of(port_text->begin(), port_text->end(), [](char c) { return c >= '0' && c <= '9'; });
    port = digits ? static_cast<uint32_t>(std::stoul(*port_text)) : 0;
  }
  if (port == 0 || port > 65535) return fail("the port must be a number from 1 to 65535");

  if (!StartSockets(error)) return std::nullopt;
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  // What looks like IPv6 is read as a number only: never sent off to a name server.
  hints.ai_family = ipv6_only ? AF_INET6 : AF_UNSPEC;
  hints.ai_flags = ipv6_only ? AI_NUMERICHOST : 0;
  addrinfo* found = nullptr;
  if (const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found); code != 0) {
    if (ipv6_only) return fail("not an IPv6 address");
    return fail(std::string("cannot find this computer (") + gai_strerror(code) + ")");
  }
  // The system lists the addresses best first.
  std::optional<PeerAddress> peer;
  for (const addrinfo* a = found; a && !peer; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    sockaddr_storage address{};
    std::memcpy(&address, a->ai_addr, a->ai_addrlen);
    peer = PeerFrom(address, static_cast<uint16_t>(port));
  }
  freeaddrinfo(found);
  if (!peer) return fail("cannot find this computer (no IPv4 or IPv6 address)");
  return peer;
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> v4, v6;
#ifdef _WIN32
  std::string error;
  if (!StartSockets(error)) return {};
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // The list may grow between asking its size and reading it: ask again then.
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result =
        GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return {};
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    for (auto* u = adapter->FirstUnicastAddress; u; u = u->Next) AddLocal(u->Address.lpSockaddr, v4, v6);
  }
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    AddLocal(i->ifa_addr, v4, v6);
  }
  freeifaddrs(list);
#endif
  // An address on two interfaces is still one address to give.
  std::vector<std::string> all;
  for (const auto* family : {&v4, &v6}) {
    for (const std::string& a : *family) {
      if (std::find(all.begin(), all.end(), a) == all.end()) all.push_back(a);
    }
  }
  return all;
}

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool IsLocalName(const std::string& name) {
  const std::string wanted = Lower(name);
  if (wanted == "localhost") return true;
  char own[256] = {};
#ifdef _WIN32
  std::string error;
  if (StartSockets(error) && gethostname(own, sizeof own - 1) == 0 && Lower(own) == wanted) return true;
  const char* root = std::getenv("SystemRoot");
  const std::string hosts = std::string(root && *root ? root : "C:\\Windows") + "\\System32\\drivers\\etc\\hosts";
#else
  if (gethostname(own, sizeof own - 1) == 0 && Lower(own) == wanted) return true;
  const std::string hosts = "/etc/hosts";
#endif
  // Each line: an address, then its names, then perhaps a comment.
  std::ifstream in(hosts);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    words >> word;  // the address
    while (words >> word)
      if (Lower(word) == wanted) return true;
  }
  return false;
}

}  // namespace daxo
