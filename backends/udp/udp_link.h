#pragma once
// Online play's datagrams over one non-blocking UDP socket. It takes IPv4 and IPv6
// peers alike, so a host never has to ask which kind its friend has.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/datagram.h"

namespace daxo {

class UdpLink : public DatagramLink {
 public:
  // Binds every address of the machine on `port` (0: any free port), IPv6 and IPv4
  // together where the system has IPv6, IPv4 alone where not. nullptr and a line in
  // `error` when the port is taken or the system has no sockets to give.
  static std::unique_ptr<UdpLink> Open(uint16_t port, std::string& error);
  ~UdpLink() override;
  UdpLink(const UdpLink&) = delete;
  UdpLink& operator=(const UdpLink&) = delete;

  uint16_t port() const { return port_; }

  // False also for an IPv6 peer on a link that has only IPv4.
  bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override;
  bool Receive(std::vector<uint8_t>& bytes, PeerAddress& from) override;
  // The socket itself; none on Windows, whose window wait cannot watch a socket as is.
  intptr_t ArrivalHandle() const override;

 private:
  UdpLink(std::uintptr_t handle, bool ipv6, uint16_t port) : handle_(handle), ipv6_(ipv6), port_(port) {}

  std::uintptr_t handle_;  // the system's socket, whatever its type
  bool ipv6_;
  uint16_t port_;
};

// "host", "host:port", "1.2.3.4[:port]", "[v6][:port]" or a bare "v6" (then the port
// is `default_port`), by name or number. An IPv4 address gets the same key whether it
// is resolved here or seen arriving, so a host can tell its peer from anyone else.
// nullopt and a line in `error` naming `host_and_port` when it cannot be read or found.
std::optional<PeerAddress> Resolve(const std::string& host_and_port, uint16_t default_port, std::string& error);

// The machine's own addresses that another machine could reach, without a port:
// IPv4 first, then IPv6; no loopback or link-local ones. For the host to show.
std::vector<std::string> LocalAddresses();

// Whether `name` is this computer's own name, "localhost" or a name in the hosts file:
// a computer on the home network, where a bare word might otherwise be a room's name.
bool IsLocalName(const std::string& name);

}  // namespace daxo
