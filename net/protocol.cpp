/*
 * Turns each message into a datagram and back. Every datagram starts with a four-byte header: two
 * magic bytes, the protocol number and a kind byte. Writer then appends each field little-endian,
 * lowest byte first. Reader takes the fields back in the same order and clears its ok flag at the
 * first shortfall. For each kind, Decode reads exactly the fields Encode wrote, in the same order,
 * and rejects trailing bytes, out-of-range values and unknown enum bytes.
 */
#include "net/protocol.h"

#include <type_traits>

namespace daxo::net {
namespace {

constexpr uint8_t kMagic0 = 'D', kMagic1 = 'X';
// The kind travels as the header's fourth byte; Decode's switch turns any other value into
// nullopt.
enum class Kind : uint8_t { kHello = 1, kWelcome = 2, kRefuse = 3, kKeys = 4, kBye = 5 };
// Passes stay far below this; a larger number is junk.
constexpr int32_t kMaxPass = 1 << 30;

class Writer {
 public:
  explicit Writer(Kind kind) { bytes_ = {kMagic0, kMagic1, kProtocol, static_cast<uint8_t>(kind)}; }
  template <typename T>
  void Put(T value) {
    using U = std::make_unsigned_t<T>;
    // Going through the unsigned type keeps the shifts defined for signed fields: an int32_t of -1
    // is written as FF FF FF FF and read back as -1.
    U v = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Put(const Identity& who) {
    // A length byte comes first, then the characters, then the rules hash; GetVersion reads them
    // back in that order.
    Put(static_cast<uint8_t>(who.version.size()));
    bytes_.insert(bytes_.end(), who.version.begin(), who.version.end());
    Put(who.rules);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  bool Get(T& value) {
    // at_ never passes the end, so the subtraction cannot wrap. A read that would run past the end
    // fails and marks the whole reader bad.
    if (bytes_.size() - at_ < sizeof(T)) return ok_ = false;
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<decltype(v)>(static_cast<decltype(v)>(bytes_[at_ + i]) << (8 * i));
    value = static_cast<T>(v);
    at_ += sizeof(T);
    return true;
  }
  bool GetVersion(std::string& version) {
    uint8_t size = 0;
    // A zero length is refused, so a decoded version is never empty. The length must also fit both
    // kMaxVersion and the bytes left.
    if (!Get(size) || size == 0 || size > kMaxVersion || bytes_.size() - at_ < size) return ok_ = false;
    version.clear();
    for (size_t i = 0; i < size; ++i) {
      const uint8_t c = bytes_[at_ + i];
      if (c < 0x20 || c > 0x7E) return ok_ = false;  // printable only: it is shown to the player
      version.push_back(static_cast<char>(c));
    }
    at_ += size;
    return true;
  }
  bool Get(Identity& who) { return GetVersion(who.version) && Get(who.rules); }
  // Every byte must have been consumed, so a datagram with anything after its last field is no
  // message.
  bool done() const { return ok_ && at_ == bytes_.size(); }
  bool ok() const { return ok_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Accepts 0 up to 2^30 - 1; negative passes are refused.
bool PassOk(int32_t pass) { return pass >= 0 && pass < kMaxPass; }

}  // namespace

std::vector<uint8_t> Encode(const Message& message) {
  return std::visit(
      [](const auto& m) -> std::vector<uint8_t> {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Hello>) {
          Writer w(Kind::kHello);
          w.Put(m.who);
          w.Put(m.nonce);
          w.Put(m.delay);
          return w.Take();
        } else if constexpr (std::is_same_v<M, Welcome>) {
          Writer w(Kind::kWelcome);
          w.Put(m.who);
          w.Put(m.nonce);
          w.Put(m.session);
          w.Put(m.delay);
          return w.Take();
        } else if constexpr (std::is_same_v<M, Refuse>) {
          Writer w(Kind::kRefuse);
          w.Put(m.who);
          w.Put(m.nonce);
          w.Put(static_cast<uint8_t>(m.why));
          return w.Take();
        } else if constexpr (std::is_same_v<M, Keys>) {
          Writer w(Kind::kKeys);
          w.Put(m.session);
          w.Put(m.pass);
          w.Put(m.ack);
          w.Put(m.first);
          // The key count goes in one byte; Decode rejects a count above kMaxInputs.
          w.Put(static_cast<uint8_t>(m.inputs.size()));
          for (const PassInput& in : m.inputs) w.Put(in.bits);
          w.Put(m.stamp);
          w.Put(m.echo);
          w.Put(m.echo_age);
          w.Put(m.hash_pass);
          w.Put(m.hash);
          return w.Take();
        } else {
          Writer w(Kind::kBye);
          w.Put(m.session);
          return w.Take();
        }
      },
      message);
}

std::optional<Message> Decode(std::span<const uint8_t> bytes) {
  // Fewer than four bytes or the wrong magic: not one of ours.
  if (bytes.size() < 4 || bytes[0] != kMagic0 || bytes[1] != kMagic1) return std::nullopt;
  const uint8_t protocol = bytes[2];
  const auto kind = static_cast<Kind>(bytes[3]);
  Reader r(bytes.subspan(4));
  // There is no done() check here, so the rest of another protocol's hello may have any layout.
  // h.protocol keeps the sender's number, so the caller can tell it apart.
  if (protocol != kProtocol) {
    // Another protocol: only its hello is read, as far as who sent it.
    Hello h;
    h.protocol = protocol;
    if (kind != Kind::kHello || !r.Get(h.who)) return std::nullopt;
    return h;
  }
  switch (kind) {
    case Kind::kHello: {
      Hello h;
      // The delay is read as a byte and then capped, so 9 or more is refused.
      if (!r.Get(h.who) || !r.Get(h.nonce) || !r.Get(h.delay) || !r.done() || h.delay > kMaxDelay) return std::nullopt;
      return h;
    }
    case Kind::kWelcome: {
      Welcome w;
      if (!r.Get(w.who) || !r.Get(w.nonce) || !r.Get(w.session) || !r.Get(w.delay) || !r.done() || w.delay > kMaxDelay)
        return std::nullopt;
      return w;
    }
    case Kind::kRefuse: {
      Refuse f;
      uint8_t why = 0;
      if (!r.Get(f.who) || !r.Get(f.nonce) || !r.Get(why) || !r.done()) return std::nullopt;
      // The byte is checked before the cast, so a Refusal never holds an unnamed value.
      if (why != static_cast<uint8_t>(Refusal::kVersion) && why != static_cast<uint8_t>(Refusal::kFull))
        return std::nullopt;
      f.why = static_cast<Refusal>(why);
      return f;
    }
    case Kind::kKeys: {
      Keys k;
      uint8_t count = 0;
      if (!r.Get(k.session) || !r.Get(k.pass) || !r.Get(k.ack) || !r.Get(k.first) || !r.Get(count)) return std::nullopt;
      // The count is checked before the resize below, so a junk count never sizes the vector past
      // kMaxInputs.
      if (count > kMaxInputs || !PassOk(k.pass) || !PassOk(k.ack) || !PassOk(k.first)) return std::nullopt;
      // Keys begin at pass 2 at the earliest; an empty list may carry any first.
      if (count > 0 && k.first < 2) return std::nullopt;  // the first pass has no keys
      k.inputs.resize(count);
      for (PassInput& in : k.inputs)
        if (!r.Get(in.bits) || (in.bits & ~PassInput::kValid) != 0) return std::nullopt;
      if (!r.Get(k.stamp) || !r.Get(k.echo) || !r.Get(k.echo_age) || !r.Get(k.hash_pass) || !r.Get(k.hash) || !r.done())
        return std::nullopt;
      if (!PassOk(k.hash_pass)) return std::nullopt;
      return k;
    }
    case Kind::kBye: {
      Bye b;
      if (!r.Get(b.session) || !r.done()) return std::nullopt;
      return b;
    }
  }
  // Reached only for a kind byte that names none of the five messages.
  return std::nullopt;
}

}  // namespace daxo::net
