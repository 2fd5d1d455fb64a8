/*
 * Reads the test-link option and wraps a datagram link so that each send may be dropped, have its
 * hash changed, be doubled, or be held until a seeded random delay has passed. Held datagrams go
 * out through Release, which runs before and after each send and before each receive, so a link
 * that is only polled still delivers them.
 */
#include "net/lossy_link.h"

#include <charconv>
#include <variant>

#include "net/protocol.h"

namespace daxo::net {
namespace {

// The number from `at` to the next comma or the end; `at` then past the comma, or
// beyond the end when there was none.
bool ReadNumber(const std::string& text, size_t& at, uint32_t limit, uint32_t& value) {
  if (at > text.size()) return false;
  const size_t end = text.find(',', at);
  const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || ec != std::errc() || p != part.data() + part.size() || value > limit) return false;
  at = end == std::string::npos ? text.size() + 1 : end + 1;
  return true;
}

}  // namespace

std::optional<LinkTrouble> ReadLinkTrouble(const std::string& text, uint32_t& seed, std::string& error) {
  uint32_t delay = 0, jitter = 0, loss = 0;
  size_t at = 0;
  // After SEED, `at` must lie beyond the end, so text left over, as in "30,30,10,7,", is refused.
  // JITTER at most DELAY keeps the lowest delay Send can draw from going below zero.
  if (!ReadNumber(text, at, 10000, delay) || !ReadNumber(text, at, 10000, jitter) || jitter > delay ||
      !ReadNumber(text, at, 100, loss) || !ReadNumber(text, at, UINT32_MAX, seed) || at <= text.size()) {
    error =
        "test-link must be DELAY,JITTER,LOSS,SEED: milliseconds up to 10000 with JITTER at most DELAY, a "
        "percentage and a whole number, as 30,30,10,7; not \"" +
        text + "\"";
    return std::nullopt;
  }
  return LinkTrouble{delay, jitter, loss / 100.0};
}

LossyLink::LossyLink(std::shared_ptr<DatagramLink> below, LinkTrouble trouble, uint32_t seed,
                     std::function<uint32_t()> clock)
    : below_(std::move(below)), trouble_(trouble), random_(seed), clock_(std::move(clock)) {}

bool LossyLink::Send(const PeerAddress& to, std::span<const uint8_t> bytes) {
  Release();
  // A lost datagram still reports success to the caller.
  if (std::uniform_real_distribution<double>(0, 1)(random_) < trouble_.loss) return true;  // lost on the way
  // With a delay of 30 and a jitter of 30, each copy is held 0 to 60 ms, so a later datagram may
  // overtake an earlier one.
  std::uniform_int_distribution<uint32_t> late(trouble_.delay_ms - trouble_.jitter_ms,
                                               trouble_.delay_ms + trouble_.jitter_ms);
  std::vector<uint8_t> sent(bytes.begin(), bytes.end());
  if (trouble_.wrong_hashes) {
    std::optional<Message> m = Decode(sent);
    // Only Keys that carry a hash are changed, and a hash's complement always differs from the
    // hash itself.
    if (auto* keys = m ? std::get_if<Keys>(&*m) : nullptr; keys && keys->hash_pass > 0) {
      keys->hash = ~keys->hash;
      sent = Encode(*m);
    }
  }
  // No draw for doubling unless asked: a seed troubles a link the same way as before.
  if (trouble_.doubled > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < trouble_.doubled)
    held_.push_back({clock_() + late(random_), to, sent});
  held_.push_back({clock_() + late(random_), to, std::move(sent)});
  Release();
  return true;
}

bool LossyLink::Receive(std::vector<uint8_t>& bytes, PeerAddress& from) {
  Release();
  return below_->Receive(bytes, from);
}

void LossyLink::ReleaseAll() { Release(true); }

void LossyLink::Release(bool all) {
  const uint32_t now = clock_();
  for (auto it = held_.begin(); it != held_.end();) {
    // The difference is taken as signed, so due times still compare correctly when the millisecond
    // clock wraps.
    if (all || static_cast<int32_t>(now - it->due) >= 0) {
      below_->Send(it->to, it->bytes);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace daxo::net
