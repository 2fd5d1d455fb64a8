#pragma once
// What two sides of an online match say to each other, one datagram at a time, and
// how it is written as bytes. Every datagram comes from outside: Decode checks every
// length, count and value, and anything it cannot vouch for is no message at all.
// Nothing here depends on how datagrams travel (UDP, a browser's data channel).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net/input.h"

namespace daxo::net {

// Bumped whenever a message's layout changes. A hello keeps its first fields (the
// program's version) in every protocol, so that a mismatch can name both versions.
constexpr uint8_t kProtocol = 1;
constexpr size_t kMaxVersion = 32;
constexpr size_t kMaxInputs = 64;  // keys of this many passes at most in one datagram
constexpr int kMaxDelay = 8;

// Who the program is: a match needs the same game on both sides.
struct Identity {
  std::string version;  // the program's ("0.1.0"), printable, at most kMaxVersion
  uint64_t rules = 0;  // a hash of the game's rules as this program plays them
  bool operator==(const Identity&) const = default;
};

// A joiner asks to play. `nonce` tells its answers from older ones.
struct Hello {
  Identity who;
  uint8_t protocol = kProtocol;  // another protocol's hello is read only as far as `who`
  uint32_t nonce = 0;
  uint8_t delay = 0;
};

// The host takes the joiner on: from now on every datagram names `session`.
struct Welcome {
  Identity who;
  uint32_t nonce = 0;  // the hello's
  uint32_t session = 0;
  uint8_t delay = 0;  // the delay both sides use: the host's
};

enum class Refusal : uint8_t { kVersion = 1, kFull = 2 };

struct Refuse {
  Identity who;
  uint32_t nonce = 0;  // the hello's
  Refusal why = Refusal::kVersion;
};

// The keys a side has not yet seen acknowledged, and what keeps both sides in step.
struct Keys {
  uint32_t session = 0;
  int32_t pass = 0;  // the sender's last pass run
  int32_t ack = 0;  // the sender knows the receiver's keys up to this pass
  int32_t first = 0;  // the pass of inputs[0]
  std::vector<PassInput> inputs;
  uint32_t stamp = 0;  // the sender's clock when sent
  uint32_t echo = 0;  // the last stamp the sender received
  uint16_t echo_age = 0;  // how long the sender held that stamp, in ms
  int32_t hash_pass = 0;  // 0: no hash carried
  uint64_t hash = 0;  // the sender's state hash after hash_pass
};

struct Bye {
  uint32_t session = 0;
};

using Message = std::variant<Hello, Welcome, Refuse, Keys, Bye>;

std::vector<uint8_t> Encode(const Message& message);
// nullopt for anything that is not exactly one well-formed message.
std::optional<Message> Decode(std::span<const uint8_t> bytes);

}  // namespace daxo::net
