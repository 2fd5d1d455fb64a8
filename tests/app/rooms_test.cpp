/*
 * Tests for telling a join argument apart as a room or a computer, for reading a page's link into
 * its room, signal, stun and turn values, for turning stun and turn text into ICE servers, and for
 * making new room names and page links. ReadJoinTarget takes a predicate that says which bare
 * names are local computers, and reports failures through its error string. The link test feeds
 * ReadJoinTarget's stun and turn straight into ReadIceServers, so the two decoding steps are
 * checked together.
 */
#include "app/rooms.h"

#include <gtest/gtest.h>

namespace daxo::app {
namespace {

// With the predicate, a bare name it calls local is a computer, and "room:" makes it a room
// anyway. Dotted addresses, a host with a port and "::1" are computers too. A link with join=
// gives the room named by that parameter.
TEST(Rooms, JoinTellsARoomFromAComputer) {
  const auto local = [](const std::string& name) { return name == "gamebox" || name == "localhost"; };
  struct Case {
    std::string text;
    bool room;
    std::string name;
  } cases[] = {
      {"daxo-k7m2q9xwab", true, "daxo-k7m2q9xwab"},
      {"3f2a9c1e-5b7d-4e0a-9c6f-0d1e2f3a4b5c", true, "3f2a9c1e-5b7d-4e0a-9c6f-0d1e2f3a4b5c"},  // a page's room
      {"room:gamebox", true, "gamebox"},  // a room that shares a local host's name
      {"gamebox", false, "gamebox"},
      {"localhost", false, "localhost"},
      {"192.0.2.7", false, "192.0.2.7"},
      {"example.org:7777", false, "example.org:7777"},
      {"::1", false, "::1"},
      {"https://example.org/daxo/index.html?join=abc-123", true, "abc-123"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<JoinTarget> target = ReadJoinTarget(c.text, local, error);
    ASSERT_TRUE(target) << c.text << ": " << error;
    EXPECT_EQ(target->room, c.room) << c.text;
    EXPECT_EQ(target->name, c.name) << c.text;
  }
}

TEST(Rooms, APagesLinkIsTakenWhole) {
  std::string error;
  const std::optional<JoinTarget> target = ReadJoinTarget(
      "http://127.0.0.1:8000/index.html?trace&join=abc&signal=http%3A%2F%2F127.0.0.1%3A9000%2Fdaxo&stun=none"
      "&turn=turn%3Au%3Ap%2540s%252Bs%40relay.example%3A3478#top",
      {}, error);
  ASSERT_TRUE(target) << error;
  EXPECT_EQ(target->name, "abc");
  EXPECT_EQ(target->signal, "http://127.0.0.1:9000/daxo");
  EXPECT_EQ(target->stun, "none");
  EXPECT_EQ(target->turn, "turn:u:p%40s%2Bs@relay.example:3478");
  std::vector<IceServer> ice;
  ASSERT_TRUE(ReadIceServers(*target->stun, *target->turn, ice, error)) << error;
  ASSERT_EQ(ice.size(), 1u);
  EXPECT_EQ(ice[0].url, "turn:relay.example:3478");
  EXPECT_EQ(ice[0].user, "u");
  EXPECT_EQ(ice[0].password, "p@s+s");
  // Given on the command line, a '+' in a password is a '+', as the page reads it.
  ASSERT_TRUE(ReadIceServers("none", "turn:u:a+b/c=@relay.example:3478", ice, error)) << error;
  EXPECT_EQ(ice[0].password, "a+b/c=");
}

TEST(Rooms, MistakesAreNamedAndNeverRepeatAPassword) {
  // The first mistake is a link without join=. The other two are room names with a slash or with
  // nothing after "room:".
  const std::pair<std::string, std::string> joins[] = {
      {"https://example.org/daxo/", "this link names no room (a room's link has join=ROOM in it)"},
      {"room:a/b", "'a/b' is not a room's name (letters, digits, - and _)"},
      {"room:", "'' is not a room's name (letters, digits, - and _)"},
  };
  for (const auto& [text, message] : joins) {
    std::string error;
    EXPECT_FALSE(ReadJoinTarget(text, {}, error)) << text;
    EXPECT_EQ(error, message);
  }
  std::vector<IceServer> ice;
  std::string error;
  // A stun value without the "stun:" form is refused. A turn value that is not in the USER:PASS@
  // form gets a fixed message that does not echo the text it was given.
  EXPECT_FALSE(ReadIceServers("stun.example.org", "", ice, error));
  EXPECT_EQ(error, "stun must be an address such as stun:stun.example.org:3478, or none");
  EXPECT_FALSE(ReadIceServers("none", "relay.example:3478 secret-word", ice, error));
  EXPECT_EQ(error, "turn must be turn:USER:PASS@HOST:PORT");
  // CheckSignal refuses the ws: address and accepts the http one with a path.
  EXPECT_FALSE(CheckSignal("ws://127.0.0.1:9000", error));
  EXPECT_TRUE(CheckSignal("http://127.0.0.1:9000/daxo", error));
  // "none" with an empty turn leaves the list empty, while kPublicStun alone gives exactly one
  // server.
  EXPECT_TRUE(ReadIceServers("none", "", ice, error));
  EXPECT_TRUE(ice.empty());
  ASSERT_TRUE(ReadIceServers(kPublicStun, "", ice, error));
  EXPECT_EQ(ice.size(), 1u);
}

TEST(Rooms, NewNamesAreRoomsAndLinksCarryTheServers) {
  // A fresh name must read back as a room, not a computer, even with no local names given. A
  // second call must give a different name.
  const std::string name = NewRoomName();
  std::string error;
  const std::optional<JoinTarget> target = ReadJoinTarget(name, {}, error);
  ASSERT_TRUE(target) << name;
  EXPECT_TRUE(target->room);
  EXPECT_NE(NewRoomName(), name);

  // An empty site gives no link. With kPublicSignal and no stun, only join= is added, after
  // "/index.html". A site's own query ("?online") is replaced. Otherwise the signal and stun are
  // added in encoded form, percent-escaped as the link test decodes them.
  EXPECT_EQ(RoomPageLink("", "r1", kPublicSignal, std::nullopt), "");
  EXPECT_EQ(RoomPageLink("https://example.org/daxo", "r1", kPublicSignal, std::nullopt),
            "https://example.org/daxo/index.html?join=r1");
  EXPECT_EQ(
      RoomPageLink("http://127.0.0.1:8000/index.html?online", "r1", "http://127.0.0.1:9000/daxo", std::string("none")),
      "http://127.0.0.1:8000/index.html?join=r1&signal=http%3A%2F%2F127.0.0.1%3A9000%2Fdaxo&stun=none");
}

}  // namespace
}  // namespace daxo::app
