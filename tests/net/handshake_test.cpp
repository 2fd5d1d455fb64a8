// How a match begins and ends over a simulated link: the handshake, a third player,
// what comes from strangers or makes no sense, a host that never answers, a player
// who leaves and a link that is cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "two_sides.h"

namespace daxo::net {
namespace {

using testing::LinkSettings;
using testing::PlayFor;
using testing::Side;
using testing::SimNet;

// A link with a 60 ms round trip and some loss, shared by most tests here.
constexpr LinkSettings kFair{60, 6, 0.05, 0.05};

// The lines a side has for its player, all in one text (for naming in a failure).
std::string Lines(const std::vector<std::string>& news) {
  // Brackets mark where each line ends, so the tests below can compare the whole text exactly, as
  // in "[the other player left] ".
  std::string all;
  for (const std::string& line : news) all += "[" + line + "] ";
  return all;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Handshake, AnotherBuildIsRefusedOnBothSidesAndTheHostWaitsOn) {
  struct Case {
    Identity joiner;
    const char* names;  // what the lines say besides both versions
  };
  // Each joiner differs from the host's identity in one field: another version string, or the same
  // version with a rules number one higher.
  const Case cases[] = {
      {{"0.2.0", testing::TestIdentity().rules}, "same version"},
      {{"0.1.0", testing::TestIdentity().rules + 1}, "same build"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    SimNet net(kFair, 5);
    // Index 0 is the host and 1 the joiner; the fifth argument gives the joiner its own identity.
    Side host(net, 0, 2, 5), join(net, 1, 2, 6, c.joiner);
    PlayFor(net, {&host, &join}, 0, 2000);

    EXPECT_EQ(join.online()->state(), Online::State::kRefused);
    EXPECT_EQ(host.online()->state(), Online::State::kWaiting);
    EXPECT_FALSE(host.online()->rollback() || join.online()->rollback()) << "neither side began a match";
    const std::vector<std::string> join_news = join.online()->TakeNews(), host_news = host.online()->TakeNews();
    ASSERT_EQ(join_news.size(), 1u) << Lines(join_news);
    ASSERT_EQ(host_news.size(), 1u) << "told once, however many hellos came: " << Lines(host_news);
    for (const std::string& line : {join_news[0], host_news[0]}) {
      EXPECT_TRUE(Has(line, "DAXO 0.1.0") && Has(line, "DAXO " + c.joiner.version) && Has(line, c.names)) << line;
    }
    // The host's line names the address the refused hello came from.
    EXPECT_TRUE(Has(host_news[0], SimNet::AddressOf(1).text)) << host_news[0];

    // The refused joiner stops asking; the host still takes a player of its own build.
    const int64_t asked = join.online()->figures().sent;
    Side third(net, 2, 2, 7);
    PlayFor(net, {&host, &join, &third}, 2000, 4000);
    EXPECT_EQ(join.online()->figures().sent, asked);
    EXPECT_EQ(third.online()->state(), Online::State::kPlaying);
    EXPECT_EQ(host.online()->state(), Online::State::kPlaying);
    // After refusing the joiner, the host now plays the third side, at index 2.
    EXPECT_EQ(host.online()->peer(), SimNet::AddressOf(2));
    EXPECT_GT(host.online()->rollback()->pass(), 60);
  }
}

TEST(Handshake, AThirdPlayerIsTurnedAwayWhileTheMatchGoesOn) {
  SimNet net(kFair, 11);
  Side host(net, 0, 2, 11), join(net, 1, 2, 12);
  PlayFor(net, {&host, &join}, 0, 2000);
  ASSERT_TRUE(host.online()->playing() && join.online()->playing());
  // News of the match so far is drained, so the checks below see only what the third player's
  // arrival caused.
  host.online()->TakeNews();
  join.online()->TakeNews();
  const int passes = host.online()->rollback()->pass();

  Side third(net, 2, 2, 13);
  PlayFor(net, {&host, &join, &third}, 2000, 4000);

  EXPECT_EQ(third.online()->state(), Online::State::kRefused);
  const std::vector<std::string> third_news = third.online()->TakeNews(), host_news = host.online()->TakeNews();
  ASSERT_EQ(third_news.size(), 1u) << Lines(third_news);
  // The third player's line names the host's address.
  EXPECT_TRUE(Has(third_news[0], "already has a player") && Has(third_news[0], SimNet::AddressOf(0).text))
      << third_news[0];
  ASSERT_EQ(host_news.size(), 1u) << Lines(host_news);
  EXPECT_TRUE(Has(host_news[0], "third player") && Has(host_news[0], SimNet::AddressOf(2).text)) << host_news[0];
  EXPECT_TRUE(join.online()->TakeNews().empty());

  EXPECT_TRUE(host.online()->playing() && join.online()->playing());
  EXPECT_EQ(host.online()->peer(), SimNet::AddressOf(1));
  // The match went on through the refusal: at least 100 more passes in two seconds.
  EXPECT_GT(host.online()->rollback()->pass(), passes + 100);
  int agreed = 0;
  // Every pass both sides hashed must agree; the count shows that the comparison reached well past
  // the earlier passes.
  for (const auto& [pass, hash] : host.hashes) {
    if (!join.hashes.count(pass)) continue;
    ASSERT_EQ(hash, join.hashes.at(pass)) << "pass " << pass;
    ++agreed;
  }
  EXPECT_GT(agreed, passes + 100);
}

TEST(Online, DropsWhatItCannotUseAndChangesNothing) {
  constexpr uint32_t kSeed = 21;
  const uint32_t session = (kSeed * 2654435761u) | 1;  // the host's, from its nonce
  // The joiner's nonce, built like the host's from the joiner's seed, kSeed + 1, so the forged
  // welcomes and refusals carry it.
  const uint32_t join_nonce = (kSeed + 1) * 2654435761u;
  const PeerAddress stranger{"stranger", "198.51.100.9:5000"};
  const Identity who = testing::TestIdentity();
  // Keys that would hurt if taken: other keys for passes already played, a hash that
  // differs, an acknowledgement of everything.
  auto keys = [](uint32_t session) {
    return Encode(Keys{session, 150, 150, 2, std::vector<PassInput>(64, PassInput{0x1FF}), 1, 1, 0, 30, 1});
  };
  std::vector<uint8_t> noise(300);
  // Fixed bytes, so every run sees the same noise.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 151 + 7);
  struct Datagram {
    const char* what;
    int to;
    bool from_peer;  // from the other side's address, or a stranger's
    std::vector<uint8_t> bytes;
  };
  // Eight datagrams go to the host and ten to the joiner; each comes from the other side's address
  // when from_peer is set, and from the stranger otherwise.
  const Datagram junk[] = {
      {"noise", 0, false, noise},
      {"noise", 1, true, noise},
      {"an empty datagram", 0, true, {}},
      {"the longest datagram of 0xFF", 1, false, std::vector<uint8_t>(DatagramLink::kMaxDatagram, 0xFF)},
      {"keys of the match from a stranger", 0, false, keys(session)},
      {"keys of the match from a stranger", 1, false, keys(session)},
      {"keys of another session", 0, true, keys(session ^ 2)},
      {"keys of another session", 1, true, keys(0)},
      {"a goodbye from a stranger", 0, false, Encode(Bye{session})},
      {"a goodbye from a stranger", 1, false, Encode(Bye{session})},
      {"a goodbye of another session", 0, true, Encode(Bye{session + 2})},
      {"a goodbye of another session", 1, true, Encode(Bye{0})},
      {"a welcome to the host", 0, true, Encode(Welcome{who, join_nonce, session, 2})},
      {"a welcome once playing", 1, true, Encode(Welcome{who, join_nonce, session ^ 4, 2})},
      {"a welcome from a stranger", 1, false, Encode(Welcome{who, join_nonce, session, 2})},
      {"a refusal to the host", 0, true, Encode(Refuse{who, join_nonce, Refusal::kFull})},
      {"a refusal once playing", 1, true, Encode(Refuse{who, join_nonce, Refusal::kVersion})},
      {"a hello to the joiner", 1, false, Encode(Hello{who, kProtocol, 1, 2})},
  };

  // The same match twice, once with the junk, which arrives mid-match.
  struct Result {
    std::map<int, uint64_t> hashes[2];
    int passes[2];
    int64_t dropped[2];
  };
  // Both runs use the same seeds, so they match until the junk, which arrives after 3000 ms of
  // play and is followed by 3000 ms more.
  auto play = [&](bool with_junk) {
    SimNet net(kFair, kSeed);
    Side host(net, 0, 2, kSeed), join(net, 1, 2, kSeed + 1);
    PlayFor(net, {&host, &join}, 0, 3000);
    for (Side* side : {&host, &join}) {
      EXPECT_TRUE(side->online()->playing());
      side->online()->TakeNews();
    }
    if (with_junk)
      for (const Datagram& d : junk) net.Inject(d.to, d.bytes, d.from_peer ? SimNet::AddressOf(1 - d.to) : stranger);
    PlayFor(net, {&host, &join}, 3000, 6000);
    Result r;
    for (int i = 0; i < 2; ++i) {
      const Online& o = *(i == 0 ? host : join).online();
      EXPECT_TRUE(o.playing()) << "side " << i;
      // Junk must give the player no news.
      EXPECT_TRUE((i == 0 ? host : join).online()->TakeNews().empty()) << "side " << i;
      r.hashes[i] = (i == 0 ? host : join).hashes;
      r.passes[i] = o.rollback()->pass();
      r.dropped[i] = o.figures().dropped;
    }
    return r;
  };
  const Result clean = play(false), spoilt = play(true);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "host" : "joiner");
    int sent = 0;
    for (const Datagram& d : junk) sent += d.to == i;
    // Each junk datagram counts as dropped exactly once: 8 more at the host and 10 more at the
    // joiner.
    EXPECT_EQ(spoilt.dropped[i] - clean.dropped[i], sent);
    EXPECT_EQ(spoilt.passes[i], clean.passes[i]);
    // The same hash at every pass in both runs, so no junk datagram changed the game.
    EXPECT_TRUE(spoilt.hashes[i] == clean.hashes[i]) << "the same states, pass for pass";
  }
}

TEST(Online, AJoinerWithNoHostGivesUpAfterTenSeconds) {
  // A default link and only a joiner: nothing ever answers its hellos.
  SimNet net({}, 1);
  Side join(net, 1, 2, 1);
  // Ten milliseconds short of the limit, the joiner is still trying and has said nothing yet.
  PlayFor(net, {&join}, 0, 9990);
  EXPECT_EQ(join.online()->state(), Online::State::kConnecting);
  EXPECT_TRUE(join.online()->TakeNews().empty());
  EXPECT_GE(join.online()->figures().sent, 90) << "a hello every 100 ms, in case one is lost";
  PlayFor(net, {&join}, 9990, 10100);
  EXPECT_EQ(join.online()->state(), Online::State::kGaveUp);
  const std::vector<std::string> news = join.online()->TakeNews();
  ASSERT_EQ(news.size(), 1u) << Lines(news);
  // The line names the address it tried and a likely cause on the host's side.
  EXPECT_TRUE(Has(news[0], "192.0.2.1:7777") && Has(news[0], "forwarded its UDP port")) << news[0];
  const int64_t sent = join.online()->figures().sent;
  PlayFor(net, {&join}, 10100, 11000);
  EXPECT_EQ(join.online()->figures().sent, sent) << "no more hellos";
}

TEST(Online, APlayerWhoLeavesIsSeenToLeave) {
  // Each side takes a turn at leaving.
  for (const int leaver : {0, 1}) {
    SCOPED_TRACE(leaver == 0 ? "the host leaves" : "the joiner leaves");
    SimNet net(kFair, 31);
    Side host(net, 0, 2, 31), join(net, 1, 2, 32);
    Side* sides[2] = {&host, &join};
    PlayFor(net, {&host, &join}, 0, 3000);
    Side& stays = *sides[1 - leaver];
    ASSERT_TRUE(stays.online()->playing());
    stays.online()->TakeNews();
    sides[leaver]->online()->Leave();
    // Only the staying side runs after Leave(), so whatever tells it must already be on its way;
    // it learns within half a second, far sooner than the five seconds a silent link takes.
    PlayFor(net, {&stays}, 3000, 3500);
    EXPECT_EQ(stays.online()->state(), Online::State::kLeft);
    EXPECT_EQ(Lines(stays.online()->TakeNews()), "[the other player left] ");
    EXPECT_FALSE(stays.online()->MayBegin()) << "no more passes";
  }
}

TEST(Online, ACutLinkFallsQuietAfterHalfASecondAndIsLostAfterFive) {
  SimNet net({}, 41);
  Side host(net, 0, 2, 41), join(net, 1, 2, 42);
  // Never quiet while the link works.
  for (uint32_t now = 0; now < 3000; now += 10) {
    PlayFor(net, {&host, &join}, now, now + 10);
    // Checked at the last millisecond of each 10 ms step.
    ASSERT_FALSE(host.online()->quiet(now + 9) || join.online()->quiet(now + 9)) << now;
  }
  for (Side* side : {&host, &join}) side->online()->TakeNews();
  // From here nothing passes either way.
  net.Cut();
  // 480 ms after the cut neither side is quiet, and by 529 ms both are, so quiet begins about half
  // a second after the link went silent.
  PlayFor(net, {&host, &join}, 3000, 3480);
  EXPECT_FALSE(host.online()->quiet(3479) || join.online()->quiet(3479));
  PlayFor(net, {&host, &join}, 3480, 3530);
  EXPECT_TRUE(host.online()->quiet(3529) && join.online()->quiet(3529));
  // Both sides are quiet but still playing until almost five seconds after the cut; by 5020 ms
  // both count the link as lost.
  PlayFor(net, {&host, &join}, 3530, 7980);
  EXPECT_TRUE(host.online()->playing() && join.online()->playing());
  PlayFor(net, {&host, &join}, 7980, 8020);
  for (Side* side : {&host, &join}) {
    EXPECT_EQ(side->online()->state(), Online::State::kLost);
    EXPECT_EQ(Lines(side->online()->TakeNews()), "[the connection was lost] ");
    EXPECT_FALSE(side->online()->quiet(8019)) << "the line says it now";
  }
}

}  // namespace
}  // namespace daxo::net
