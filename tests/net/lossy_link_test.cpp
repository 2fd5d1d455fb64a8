// The troubled link the page can put over its channel to try a bad network: its
// settings as written, and that it loses, delays and reorders as asked.
#include <gtest/gtest.h>

#include <map>

#include "net/lossy_link.h"
#include "net/protocol.h"

namespace daxo::net {
namespace {

// Takes what is sent and hands it back on Receive, stamped with when it went.
class Recorder : public DatagramLink {
 public:
  explicit Recorder(const uint32_t& now) : now_(now) {}
  bool Send(const PeerAddress& to, std::span<const uint8_t> bytes) override {
    sent.push_back({now_, to, {bytes.begin(), bytes.end()}});
    return true;
  }
  bool Receive(std::vector<uint8_t>&, PeerAddress&) override { return false; }
  struct Sent {
    uint32_t at;
    PeerAddress to;
    std::vector<uint8_t> bytes;
  };
  std::vector<Sent> sent;

 private:
  const uint32_t& now_;
};

TEST(LossyLink, SettingsAreReadAsWrittenAndMistakesNamed) {
  uint32_t seed = 0;
  std::string error;
  const std::optional<LinkTrouble> trouble = ReadLinkTrouble("30,30,10,7", seed, error);
  ASSERT_TRUE(trouble) << error;
  EXPECT_EQ(*trouble, (LinkTrouble{30, 30, 0.1}));
  EXPECT_EQ(seed, 7u);
  for (const char* bad : {"", "30,30,10", "30,30,10,7,1", "30,40,10,7", "30,30,101,7", "a,30,10,7", "30,,10,7",
                          "-1,0,0,1", "30,30,10,7,"}) {
    EXPECT_FALSE(ReadLinkTrouble(bad, seed, error)) << bad;
    EXPECT_NE(error.find("DELAY,JITTER,LOSS,SEED"), std::string::npos) << bad;
  }
}

TEST(LossyLink, LosesAShareHoldsEachWithinItsTimeAndReorders) {
  uint32_t now = 1000;
  auto below = std::make_shared<Recorder>(now);
  LossyLink link(below, LinkTrouble{30, 30, 0.1}, 7, [&now] { return now; });
  const PeerAddress to{"a", "a"};
  constexpr int kSent = 5000;
  std::map<uint8_t, uint32_t> sent_at;  // by the datagram's first byte, one in flight at a time per value
  for (int i = 0; i < kSent; ++i) {
    const std::vector<uint8_t> bytes = {static_cast<uint8_t>(i & 0xff), static_cast<uint8_t>(i >> 8)};
    link.Send(to, bytes);
    std::vector<uint8_t> ignored;
    PeerAddress from;
    for (int ms = 0; ms < 2; ++ms, ++now) link.Receive(ignored, from);
  }
  for (int ms = 0; ms < 100; ++ms, ++now) link.Send(to, {});  // the last ones out; empty ones are not counted
  int arrived = 0, overtaken = 0, last = -1;
  for (const Recorder::Sent& s : below->sent) {
    if (s.bytes.empty()) continue;
    ++arrived;
    const int index = s.bytes[0] | s.bytes[1] << 8;
    const uint32_t went = 1000 + static_cast<uint32_t>(index) * 2;
    EXPECT_GE(s.at - went, 0u);
    EXPECT_LE(s.at - went, 61u);
    if (index < last) ++overtaken;
    last = std::max(last, index);
  }
  EXPECT_NEAR(arrived, kSent * 0.9, kSent * 0.03);
  EXPECT_GT(overtaken, kSent / 10);
}

TEST(LossyLink, WrongHashesChangeOnlyAKeysDatagramsHash) {
  uint32_t now = 0;
  auto below = std::make_shared<Recorder>(now);
  LossyLink link(below, LinkTrouble{0, 0, 0, true}, 1, [&now] { return now; });
  Keys hashed;
  hashed.session = 5;
  hashed.pass = hashed.hash_pass = 30;
  hashed.hash = 0x1234;
  Keys plain = hashed;
  plain.hash_pass = 0;
  plain.hash = 0;
  for (const Message& m : {Message{hashed}, Message{plain}, Message{Bye{5}}}) link.Send({"a", "a"}, Encode(m));
  ASSERT_EQ(below->sent.size(), 3u);
  Keys wrong = hashed;
  wrong.hash = ~hashed.hash;
  EXPECT_EQ(below->sent[0].bytes, Encode(wrong));
  EXPECT_EQ(below->sent[1].bytes, Encode(plain));
  EXPECT_EQ(below->sent[2].bytes, Encode(Bye{5}));
}

}  // namespace
}  // namespace daxo::net
