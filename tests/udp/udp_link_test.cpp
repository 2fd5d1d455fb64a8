// The UDP link over the loopback addresses only: datagrams both ways over IPv4 and
// IPv6, senders told apart by address, long datagrams, busy ports and address reading.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#endif

#include "backends/udp/udp_link.h"

namespace daxo {
namespace {

std::unique_ptr<UdpLink> OpenAny() {
  std::string error;
  auto link = UdpLink::Open(0, error);
  EXPECT_TRUE(link) << error;
  return link;
}

PeerAddress Address(const std::string& text) {
  std::string error;
  auto peer = Resolve(text, 7777, error);
  EXPECT_TRUE(peer) << error;
  return peer.value_or(PeerAddress{});
}

// Loopback is quick, but the datagram still has to go through the system.
bool ReceiveSoon(UdpLink& link, std::vector<uint8_t>& bytes, PeerAddress& from) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!link.Receive(bytes, from)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(UdpLink, DatagramsBothWaysAndSendersToldApartOverIpv4AndIpv6) {
  for (const std::string loopback : {"127.0.0.1", "[::1]"}) {
    SCOPED_TRACE(loopback);
    auto host = OpenAny(), peer = OpenAny(), stranger = OpenAny();
    ASSERT_TRUE(host && peer && stranger);
    const auto at = [&](const UdpLink& link) { return Address(loopback + ":" + std::to_string(link.port())); };
    const std::vector<uint8_t> hello = {1, 2, 3}, other = {9}, reply = {4, 5};
    if (!peer->Send(at(*host), hello)) {
      if (loopback == "[::1]") GTEST_SKIP() << "no IPv6 loopback here";
      FAIL() << "cannot send to " << at(*host).text;
    }
    ASSERT_TRUE(stranger->Send(at(*host), other));

    // The host sees each sender at the very address it would resolve for it.
    std::vector<uint8_t> bytes;
    PeerAddress from, from_stranger;
    ASSERT_TRUE(ReceiveSoon(*host, bytes, from));
    std::vector<uint8_t> second;
    ASSERT_TRUE(ReceiveSoon(*host, second, from_stranger));
    if (bytes != hello) {  // the two may arrive in either order
      std::swap(from, from_stranger);
      std::swap(bytes, second);
    }
    EXPECT_EQ(bytes, hello);
    EXPECT_EQ(second, other);
    EXPECT_EQ(from, at(*peer)) << from.text;
    EXPECT_EQ(from.text, at(*peer).text);
    EXPECT_EQ(from_stranger, at(*stranger)) << from_stranger.text;
    EXPECT_NE(from, from_stranger);

    // An answer to the address a datagram came from reaches its sender.
    ASSERT_TRUE(host->Send(from, reply));
    ASSERT_TRUE(ReceiveSoon(*peer, bytes, from));
    EXPECT_EQ(bytes, reply);
    EXPECT_EQ(from, at(*host)) << from.text;
  }
}

TEST(UdpLink, LongDatagramArrivesCutShortAndTheNextWhole) {
  auto sender = OpenAny(), receiver = OpenAny();
  ASSERT_TRUE(sender && receiver);
  const PeerAddress to = Address("127.0.0.1:" + std::to_string(receiver->port()));
  std::vector<uint8_t> long_one(DatagramLink::kMaxDatagram + 300);
  for (std::size_t i = 0; i < long_one.size(); ++i) long_one[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> next = {42, 43};
  ASSERT_TRUE(sender->Send(to, long_one));
  ASSERT_TRUE(sender->Send(to, next));

  std::vector<uint8_t> bytes;
  PeerAddress from;
  ASSERT_TRUE(ReceiveSoon(*receiver, bytes, from));
  EXPECT_EQ(bytes, std::vector<uint8_t>(long_one.begin(), long_one.begin() + DatagramLink::kMaxDatagram));
  ASSERT_TRUE(ReceiveSoon(*receiver, bytes, from));
  EXPECT_EQ(bytes, next);
}

TEST(UdpLink, NothingWaitingReturnsFalseAtOnceEvenAfterSendingToAClosedPort) {
  auto link = OpenAny(), friend_link = OpenAny();
  ASSERT_TRUE(link && friend_link);
  std::vector<uint8_t> bytes;
  PeerAddress from;
  EXPECT_FALSE(link->Receive(bytes, from));

  // A port nobody listens on answers with an ICMP "port unreachable", which some
  // systems hand to the next receive as an error; it must not stick or hide what follows.
  uint16_t closed_port;
  {
    auto gone = OpenAny();
    ASSERT_TRUE(gone);
    closed_port = gone->port();
  }
  const std::vector<uint8_t> lost = {7}, hello = {8};
  link->Send(Address("127.0.0.1:" + std::to_string(closed_port)), lost);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(link->Receive(bytes, from));
  ASSERT_TRUE(friend_link->Send(Address("127.0.0.1:" + std::to_string(link->port())), hello));
  ASSERT_TRUE(ReceiveSoon(*link, bytes, from));
  EXPECT_EQ(bytes, hello);
  EXPECT_FALSE(link->Receive(bytes, from));

  // An address this link never made goes nowhere.
  EXPECT_FALSE(link->Send(PeerAddress{"short", "?"}, hello));
}

// The game's wait between frames watches the socket: it must have something to
// read exactly while a datagram waits.
TEST(UdpLink, TheArrivalHandleIsReadableWhileADatagramWaits) {
  auto link = OpenAny(), sender = OpenAny();
  ASSERT_TRUE(link && sender);
#ifdef _WIN32
  EXPECT_EQ(link->ArrivalHandle(), -1);
#else
  ASSERT_NE(link->ArrivalHandle(), -1);
  const auto readable = [&](int ms) {
    pollfd p{static_cast<int>(link->ArrivalHandle()), POLLIN, 0};
    return poll(&p, 1, ms) == 1;
  };
  EXPECT_FALSE(readable(0));
  ASSERT_TRUE(sender->Send(Address("127.0.0.1:" + std::to_string(link->port())), std::vector<uint8_t>{1}));
  EXPECT_TRUE(readable(10000));
  std::vector<uint8_t> bytes;
  PeerAddress from;
  ASSERT_TRUE(link->Receive(bytes, from));
  EXPECT_FALSE(readable(0));
#endif
}

TEST(UdpLink, APortInUseIsRefusedWithItsNumber) {
  auto first = OpenAny();
  ASSERT_TRUE(first);
  std::string error;
  EXPECT_EQ(UdpLink::Open(first->port(), error), nullptr);
  EXPECT_NE(error.find(std::to_string(first->port())), std::string::npos) << error;
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
}

TEST(Resolve, ReadsAddressesAndPorts) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1:7777"},
      {"127.0.0.1:9", "127.0.0.1:9"},
      {"192.0.2.7:65535", "192.0.2.7:65535"},
      {"[::1]", "[::1]:7777"},
      {"[2001:db8::1]:1", "[2001:db8::1]:1"},
      {"::1", "[::1]:7777"},
      {"2001:db8::1", "[2001:db8::1]:7777"},
      // IPv4 as a dual-stack socket sees it: the same peer as plain IPv4.
      {"::ffff:192.0.2.7", "192.0.2.7:7777"},
      {"[::ffff:192.0.2.7]:7777", "192.0.2.7:7777"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto peer = Resolve(c.text, 7777, error);
    ASSERT_TRUE(peer) << c.text << ": " << error;
    EXPECT_EQ(peer->text, c.shown) << c.text;
  }
  EXPECT_EQ(Address("::ffff:192.0.2.7"), Address("192.0.2.7"));
  EXPECT_NE(Address("192.0.2.7:7777"), Address("192.0.2.7:7778"));
  EXPECT_NE(Address("192.0.2.7"), Address("192.0.2.8"));

  const std::string local = Address("localhost:7000").text;
  EXPECT_TRUE(local == "127.0.0.1:7000" || local == "[::1]:7000") << local;
}

TEST(Resolve, RefusesBadTextsNamingThem) {
  struct Case {
    const char* text;
    uint16_t default_port;
  };
  const Case cases[] = {
      {"", 7777},
      {":7777", 7777},
      {"127.0.0.1:", 7777},
      {"127.0.0.1:0", 7777},
      {"127.0.0.1:65536", 7777},
      {"127.0.0.1:123456", 7777},
      {"127.0.0.1:-1", 7777},
      {"127.0.0.1:port", 7777},
      {"127.0.0.1", 0},
      {"[::1", 7777},
      {"[::1]7777", 7777},
      {"[::1]:", 7777},
      {"[]:7777", 7777},
      {"[localhost]:7777", 7777},
      {"[127.0.0.1]", 7777},
      {"::1::2", 7777},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Resolve(c.text, c.default_port, error)) << c.text;
    EXPECT_NE(error.find(std::string("\"") + c.text + "\""), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(LocalAddresses, ReachableOnesOnlyIpv4First) {
  bool seen_ipv6 = false;
  for (const std::string& address : LocalAddresses()) {
    const bool ipv6 = address.find(':') != std::string::npos;
    EXPECT_FALSE(seen_ipv6 && !ipv6) << address << " (IPv4 after IPv6)";
    seen_ipv6 = seen_ipv6 || ipv6;
    EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    EXPECT_NE(address, "::1");
    EXPECT_NE(address.rfind("fe80:", 0), 0u) << address;
    // As the host shows it, the friend can type it.
    std::string error;
    EXPECT_TRUE(Resolve(address, 7777, error)) << error;
  }
}

}  // namespace
}  // namespace daxo
