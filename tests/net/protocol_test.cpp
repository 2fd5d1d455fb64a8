// The messages as bytes: each kind reads back exactly as written, and a datagram that
// is not exactly one well-formed message reads as nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "net/protocol.h"
#include "platform/datagram.h"

namespace daxo::net {
namespace {

using Bytes = std::vector<uint8_t>;

// Every field, for comparing two messages of a kind.
auto Fields(const Hello& m) { return std::tie(m.who, m.protocol, m.nonce, m.delay); }
// Each Fields overload returns a tuple of references, so two messages of a kind compare with one
// ==, field by field; a field left out of its tuple would never be checked.
auto Fields(const Welcome& m) { return std::tie(m.who, m.nonce, m.session, m.delay); }
auto Fields(const Refuse& m) { return std::tie(m.who, m.nonce, m.why); }
auto Fields(const Keys& m) {
  // The tuple holds the inputs vector itself, so the comparison also checks the number of inputs
  // and each input's bits.
  return std::tie(m.session, m.pass, m.ack, m.first, m.inputs, m.stamp, m.echo, m.echo_age, m.hash_pass, m.hash);
}
auto Fields(const Bye& m) { return std::tie(m.session); }

// Every byte of each field differs, so a field read from the wrong place, in the
// wrong order or with a byte lost shows.
Keys FullKeys() {
  Keys k{0x89ABCDEF, 0x3A1B2C3D, 0x2B3C4D5E, 0x1C2D3E4F, {},
         0xF1E2D3C4, 0xB5A69788, 0xFEDC,     0x3F0E1D2C, 0xFEDCBA9876543210};
  // Filling to kMaxInputs gives the largest Keys allowed; one more input is rejected as malformed.
  // Masking with PassInput::kValid keeps every input within the bits a sound input may carry,
  // while i * 37 still varies them.
  for (uint16_t i = 0; i < kMaxInputs; ++i) k.inputs.push_back({static_cast<uint16_t>((i * 37) & PassInput::kValid)});
  return k;
}

// This version is non-empty, printable ASCII and within kMaxVersion, so it passes the checks the
// malformed cases break.
const Identity kWho{"0.1.0~rc.2+g1f", 0x0123456789ABCDEF};

TEST(Protocol, EveryKindReadsBackAsWritten) {
  // A Keys with no inputs at all must still round-trip.
  Keys empty = FullKeys();
  empty.inputs.clear();
  empty.first = 0;
  const Message messages[] = {
      Hello{kWho, kProtocol, 0xA1B2C3D4, 0},
      Hello{{std::string(kMaxVersion, '~'), 0}, kProtocol, 0xFFFFFFFF, kMaxDelay},
      Welcome{kWho, 0xA1B2C3D4, 0x89ABCDEF, 5},
      Refuse{kWho, 0xA1B2C3D4, Refusal::kVersion},
      Refuse{kWho, 0xA1B2C3D4, Refusal::kFull},
      FullKeys(),
      empty,
      Bye{0x89ABCDEF},
  };
  // Each message must fit one datagram, decode, and come back as the same kind with equal fields.
  for (const Message& sent : messages) {
    SCOPED_TRACE("message kind " + std::to_string(sent.index()));
    const Bytes bytes = Encode(sent);
    EXPECT_LE(bytes.size(), DatagramLink::kMaxDatagram);
    const std::optional<Message> read = Decode(bytes);
    ASSERT_TRUE(read);
    // Checking the kind first means the std::get below cannot throw bad_variant_access.
    ASSERT_EQ(read->index(), sent.index());
    // The visit dispatches on the sent message's kind, and M is its type, so the read message is
    // fetched as that same type.
    std::visit(
        [&](const auto& m) {
          using M = std::decay_t<decltype(m)>;
          EXPECT_TRUE(Fields(std::get<M>(*read)) == Fields(m));
        },
        sent);
  }
}

// The header layout the cases rely on: bytes 0 and 1 are the magic, byte 2 the protocol and byte 3
// the kind, where a Keys is kind 4 and a Bye kind 5.
TEST(Protocol, RejectsMalformedDatagrams) {
  const Bytes keys = Encode(FullKeys());
  const Bytes hello = Encode(Hello{kWho, kProtocol, 7, 2});
  // Takes the bytes by value and changes one through at(), which throws if the offset is past the
  // end, so a case cannot silently change nothing.
  auto with = [](Bytes b, size_t at, uint8_t value) {
    b.at(at) = value;
    return b;
  };
  // The bad field is written by Encode itself, so only Decode's checks are under test.
  auto keys_with = [](auto change) {
    Keys k = FullKeys();
    change(k);
    return Encode(k);
  };
  auto hello_of = [](std::string version) { return Encode(Hello{{std::move(version), 1}, kProtocol, 7, 2}); };
  struct Case {
    std::string what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"the magic alone", {'D', 'X'}},
      {"wrong magic", with(keys, 0, 'd')},
      {"wrong magic, second byte", with(keys, 1, 'Y')},
      {"kind 0", with(keys, 3, 0)},
      {"an unknown kind", with(keys, 3, 6)},
      {"a Bye's bytes as a Keys", with(Encode(Bye{1}), 3, 4)},
      {"a Keys' bytes as a Bye", with(keys, 3, 5)},
      {"65 inputs", keys_with([](Keys& k) { k.inputs.push_back({}); })},
      {"an input bit beyond 0x1FF", keys_with([](Keys& k) { k.inputs[5].bits = 0x200; })},
      {"every input bit", keys_with([](Keys& k) { k.inputs[63].bits = 0xFFFF; })},
      {"inputs for the first pass", keys_with([](Keys& k) { k.first = 1; })},
      {"a negative pass", keys_with([](Keys& k) { k.pass = -1; })},
      {"a negative ack", keys_with([](Keys& k) { k.ack = -5; })},
      {"a negative first", keys_with([](Keys& k) { k.first = -2; })},
      {"a negative hash pass", keys_with([](Keys& k) { k.hash_pass = INT32_MIN; })},
      {"a huge pass", keys_with([](Keys& k) { k.pass = 1 << 30; })},
      {"a huge first", keys_with([](Keys& k) { k.first = INT32_MAX; })},
      {"a huge hash pass", keys_with([](Keys& k) { k.hash_pass = 1 << 30; })},
      {"a version with a control byte", hello_of("0.1\n")},
      {"a version with a byte past ASCII", hello_of("0.1\x80")},
      {"a version one too long", hello_of(std::string(kMaxVersion + 1, '1'))},
      {"an empty version", hello_of("")},
      {"hello delay 9", Encode(Hello{kWho, kProtocol, 7, kMaxDelay + 1})},
      {"welcome delay 9", Encode(Welcome{kWho, 7, 9, kMaxDelay + 1})},
      {"refusal 0", Encode(Refuse{kWho, 7, static_cast<Refusal>(0)})},
      {"an unknown refusal", Encode(Refuse{kWho, 7, static_cast<Refusal>(3)})},
  };
  // Every kind cut short anywhere (a version longer than what follows among them),
  // and with one byte more.
  for (const Message& m : {Message{Hello{kWho, kProtocol, 7, 2}}, Message{Welcome{kWho, 7, 9, 2}},
                           Message{Refuse{kWho, 7, Refusal::kFull}}, Message{FullKeys()}, Message{Bye{9}}}) {
    // Every prefix from 0 to one byte short is a case, and so is a single trailing zero: a message
    // must fill its datagram exactly.
    const Bytes whole = Encode(m);
    const std::string kind = "kind " + std::to_string(m.index());
    for (size_t size = 0; size < whole.size(); ++size)
      cases.push_back(
          {kind + " cut to " + std::to_string(size) + " bytes", Bytes(whole.begin(), whole.begin() + size)});
    Bytes longer = whole;
    longer.push_back(0);
    cases.push_back({kind + " and one byte more", longer});
  }
  // Checked first so that a failing case comes from its own change, not from an unsound base.
  ASSERT_TRUE(Decode(keys) && Decode(hello)) << "the datagrams the cases change are sound";
  for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes)) << c.what;
}

// A hello from another protocol is still read, so its version can be reported even when nothing
// after it can be read.
TEST(Protocol, AHelloOfAnotherProtocolStillNamesItsVersion) {
  // However the rest of a later protocol's hello looks, its version can be named.
  for (const Bytes& tail : {Bytes{}, Bytes{1, 2, 3}, Bytes(200, 0xFF)}) {
    const Bytes hello = Encode(Hello{{"2.0.0", 0x42}, kProtocol, 7, 2});
    Bytes bytes(hello.begin(), hello.end() - 5);  // without the nonce and the delay
    // Raising the protocol byte turns it into another protocol's hello.
    bytes[2] = kProtocol + 1;
    // Whatever follows, whether nothing, a few bytes or 200 bytes of 0xFF, must not stop the
    // version from being read.
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    const std::optional<Message> read = Decode(bytes);
    ASSERT_TRUE(read && std::holds_alternative<Hello>(*read));
    const Hello& h = std::get<Hello>(*read);
    EXPECT_EQ(h.who.version, "2.0.0");
    EXPECT_NE(h.protocol, kProtocol);
  }
  // Only its hello: any other message of another protocol is no message.
  for (const Message& m : {Message{Welcome{kWho, 7, 9, 2}}, Message{FullKeys()}, Message{Bye{9}}}) {
    // With the same protocol change, every other kind must read as nothing at all.
    Bytes bytes = Encode(m);
    bytes[2] = kProtocol + 1;
    EXPECT_FALSE(Decode(bytes)) << "kind " << m.index();
  }
}

}  // namespace
}  // namespace daxo::net
