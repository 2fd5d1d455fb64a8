// Key scripts: key names both ways, the lines a recording writes, and what a
// recording cut short by a crash or a kill leaves at its end.
#include <gtest/gtest.h>

#include <sstream>

#include "record/script.h"

namespace daxo {
namespace {

TEST(ScriptKeys, NamesReadAsTheirCodes) {
  struct Case {
    const char* token;
    int code;
  };
  const Case cases[] = {{"A", 65},     {"z", 90},     {"0", 48},    {"9", 57},   {"Esc", 27}, {"Space", 32},
                        {"Enter", 13}, {"Shift", 16}, {"Ctrl", 17}, {"Alt", 18}, {"F1", 112}, {"F12", 123},
                        {"96", 96},    {"27", 27},    {"255", 255}, {"05", 5}};
  for (const Case& c : cases) {
    const auto key = ParseKey(c.token);
    ASSERT_TRUE(key.has_value()) << c.token;
    EXPECT_EQ(*key, c.code) << c.token;
  }
  for (const char* bad : {"F0", "F13", "Escape1", "", "AB", "-1", "1000"}) EXPECT_FALSE(ParseKey(bad)) << bad;
}

// Whatever a keyboard sends, the recording's name for it reads back as that key.
TEST(ScriptKeys, EveryCodeIsWrittenSoThatItReadsBack) {
  for (int code = 0; code <= 255; ++code) {
    const std::string name = KeyName(static_cast<int16_t>(code));
    EXPECT_EQ(ParseKey(name), code) << name;
  }
  EXPECT_EQ(KeyName('S'), "S");
  EXPECT_EQ(KeyName(27), "Esc");
  EXPECT_EQ(KeyName(120), "F9");
  EXPECT_EQ(KeyName(7), "07");
}

TEST(ScriptLines, WrittenLinesReadBackAsTheirEvents) {
  const std::vector<ScriptEvent> events = {{1, {WindowEvent::Kind::kKeyDown, 'Q'}},
                                           {1, {WindowEvent::Kind::kKeyUp, 'Q'}},
                                           {40, {WindowEvent::Kind::kKeyDown, 112}},
                                           {41, {WindowEvent::Kind::kClose, 0}}};
  std::string text = "# a recording\n";
  for (const ScriptEvent& e : events) text += ScriptLine(e.pass, e.event);
  EXPECT_EQ(text, "# a recording\n1 down Q\n1 up Q\n40 down F1\n41 close\n");
  std::istringstream in(text);
  const Script read = ParseScript(in, "r.txt");
  ASSERT_EQ(read.events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(read.events[i].pass, events[i].pass);
    EXPECT_EQ(read.events[i].event, events[i].event);
  }
  EXPECT_EQ(read.warning, "");
  EXPECT_EQ(read.last_pass(), 41);
}

// A last line without its newline is either whole (a hand-written file) or cut
// mid-way (a recording stopped while writing): used when it reads, else left out
// with a warning naming it. Anywhere else an unreadable line is an error.
TEST(ScriptLines, ACutLastLineIsLeftOutWithAWarning) {
  struct Case {
    const char* text;
    size_t events;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"3 down S\n90 do", 1,
       "r.txt:2: the last line is cut short and left out: unknown event \"do\" (down, up or close)"},
      {"3 down S\n90 down", 1, "r.txt:2: the last line is cut short and left out: missing key after \"down\""},
      {"3 down S\n9", 1, "r.txt:2: the last line is cut short and left out: missing event after the pass number"},
      {"3 down S\r\n90 up S", 2, ""},  // whole, only without its newline
      {"3 down S\n90 up S\n", 2, ""},
      {"3 down S\n# a comment cut sh", 1, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const Script s = ParseScript(in, "r.txt");
    EXPECT_EQ(s.events.size(), c.events) << c.text;
    EXPECT_EQ(s.warning, c.warning) << c.text;
  }
  std::istringstream cut_inside("3 down S\n90 do\n91 up S\n");
  EXPECT_THROW(ParseScript(cut_inside, "r.txt"), ScriptError);
}

}  // namespace
}  // namespace daxo
