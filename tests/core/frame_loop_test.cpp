// The frame loop: dispatch, the frame wait on the virtual clock, start-up and the
// ways the program ends.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace daxo {
namespace {

using testing::TestGame;

// Runs LoopN for `passes` passes, then ends the program.
void RunPasses(TestGame& t, int passes) {
  // Clears watchers, then adds a hook that counts passes. Throwing ProcessExit from the hook is
  // the only way out of LoopN here.
  int pass = 0;
  t.g.watchers.clear();
  t.g.AfterEachPass([&](Mode) {
    if (++pass == passes) throw ProcessExit{0};
  });
  EXPECT_THROW(LoopN(t.g), ProcessExit);
}

// Starting in kTitleIn, one pass moves MODE to kTitle with an 800 ms wait. Only the next pass runs
// the title branch, which sets 15.
TEST(Dispatch, ModeChangeActsFromTheNextPass) {
  TestGame t;
  t.s().MODE = Mode::kTitleIn;
  RunPasses(t, 1);
  // The title pass set "TITLE" but the "TITLE" branch (WAITMS 15) waited for the next pass.
  EXPECT_EQ(t.s().MODE, Mode::kTitle);
  EXPECT_EQ(t.s().WAITMS, 800);
  RunPasses(t, 1);
  EXPECT_EQ(t.s().WAITMS, 15);
}

TEST(Dispatch, HookIsToldTheModeThatRanNotTheNextOne) {
  TestGame t;
  t.s().MODE = Mode::kTitleIn;
  std::vector<Mode> ran;
  // The hook receives the mode that ran in the pass just finished, kTitleIn then kTitle, not the
  // mode set for the next pass.
  t.g.AfterEachPass([&](Mode mode) {
    ran.push_back(mode);
    if (ran.size() == 2) throw ProcessExit{0};
  });
  EXPECT_THROW(LoopN(t.g), ProcessExit);
  EXPECT_EQ(ran, (std::vector<Mode>{Mode::kTitleIn, Mode::kTitle}));
}

// With MODE kNone, three passes change no game value. Marking the picture shown first means any
// paint would show up as changed.
TEST(Dispatch, ModeMatchingNoBranchOnlyWaits) {
  {
    TestGame t;
    t.s().WAITMS = 15;
    t.g.Pic.mark_shown();
    RunPasses(t, 3);
    EXPECT_EQ(t.s().MODE, Mode::kNone);
    EXPECT_FALSE(t.g.Pic.changed()) << "no mode, and yet a picture";
    EXPECT_EQ(t.s().Y1, 0);
    EXPECT_EQ(t.s().CNT, 0);
    EXPECT_EQ(t.s().HP1, 0);
  }
}

TEST(Dispatch, EachModeRunsItsOwnBranch) {
  struct Case {
    Mode mode;
    Mode next_mode;
  };
  // Each mode runs one pass from a fresh game and must arrive at its listed next mode; the "In"
  // modes step to their main modes.
  for (const Case c :
       {Case{Mode::kTitleIn, Mode::kTitle}, Case{Mode::kTitle, Mode::kTitle}, Case{Mode::kGameIn, Mode::kGame},
        Case{Mode::kGame, Mode::kGame}, Case{Mode::kDemo, Mode::kDemo}}) {
    TestGame t;
    t.s().MODE = c.mode;
    t.s().HP1 = t.s().HP2 = 640;
    RunPasses(t, 1);
    EXPECT_EQ(t.s().MODE, c.next_mode) << ModeText(c.mode);
  }
}

// One wait case, with the starting LASTTIME, the clock at the first reading, the wait length and
// the expected count of message batches.
struct WaitCase {
  const char* name;
  int32_t last_time;
  uint32_t clock;  // the clock when the wait begins
  int16_t wait_ms;
  int batches;  // message batches until the wait ends
};

// The mark is LASTTIME plus the wait, and the clock advances one per batch. From 5000 plus 15 the
// mark is 5015: readings 5001 to 5015 do not pass it, 5016 does, giving 16 batches. The wrap cases
// expect the counts the plain arithmetic gives, so the comparison holds across both signed and
// unsigned wrap. Mark 12 after -3 needs readings 0xFFFFFFFE up to 13, which is 16.
TEST(WaitTick, EndsAtTheFirstReadingPastTheMark) {
  const WaitCase cases[] = {
      {"first wait after start-up", 0, 1000000, 800, 1},
      {"a quick branch", 5000, 5001, 15, 16},  // readings 5001..5015 do not pass 5015; 5016 does
      {"a branch longer than the wait", 5000, 5100, 15, 1},
      {"mark at the signed wrap", INT32_MAX - 5, 0x7FFFFFFAu + 1, 15, 16},
      {"mark across the signed wrap", INT32_MAX - 2, 0x7FFFFFFDu + 3, 15, 14},
      {"mark across the unsigned wrap", -3, 0xFFFFFFFEu, 15, 16},
      {"title hold", 5000, 5001, 800, 801},
  };
  for (const WaitCase& c : cases) {
    TestGame t;
    t.s().LASTTIME = c.last_time;
    t.sys.set_clock(c.clock);
    WaitTick(t.g, c.wait_ms);
    EXPECT_EQ(t.sys.message_batches(), c.batches) << c.name;
    // LASTTIME comes from a second reading, one after the reading that ended the wait.
    EXPECT_EQ(static_cast<uint32_t>(t.s().LASTTIME), c.clock + static_cast<uint32_t>(c.batches)) << c.name;
  }
}

// A key queued before the wait is handled inside it: title with a 15 ms wait moves to kGameIn. The
// painted picture is presented once and no longer counts as changed.
TEST(WaitTick, DeliversEventsAndPresentsOnlyInsideTheWait) {
  TestGame t;
  t.s().MODE = Mode::kTitle;
  t.s().WAITMS = 15;
  t.s().LASTTIME = static_cast<int32_t>(t.sys.clock());
  t.g.Pic.PaintPicture({&t.g.pics.MIS, 0, 0, {}, {}});
  t.sys.QueueEvents({{VirtualEvent::Kind::kKeyDown, 'X'}});
  EXPECT_EQ(t.sys.presents(), 0);
  WaitTick(t.g, t.s().WAITMS);
  EXPECT_EQ(t.s().MODE, Mode::kGameIn);
  EXPECT_EQ(t.sys.presents(), 1);  // once per changed frame, not once per batch
  EXPECT_FALSE(t.g.Pic.changed());
}

// One pass then ProcessExit{0}: RunForm1 returns 0 after showing the window, playing the click,
// switching to 640x480x32 and saving the default 1024x768 desktop.
TEST(StartUp, RunsInOrderThenLoops) {
  TestGame s;
  int pass = 0;
  s.g.AfterEachPass([&](Mode) {
    if (++pass == 1) throw ProcessExit{0};
  });
  EXPECT_EQ(RunForm1(s.g), 0);
  EXPECT_TRUE(s.sys.window_shown());
  EXPECT_EQ(s.sys.TakeWav(), std::vector<std::string>{"\\CLICK.WAV"});
  EXPECT_EQ(s.sys.TakeDisplay(), (std::vector<std::string>{"change 640x480x32", "cursor hide"}));
  EXPECT_EQ(s.s().MODE, Mode::kTitle);
  EXPECT_EQ(s.s().ORGW, 1024);
  EXPECT_EQ(s.s().ORGH, 768);
  EXPECT_EQ(s.s().ORGBPP, 32);
}

// With another copy running, the program ends with 0 before showing the window, touching music or
// sound, or changing mode; only the cursor is shown.
TEST(StartUp, SecondCopyEndsAtOnceAndLeavesTheDisplayAlone) {
  VirtualPlatform::Options o;
  o.another_instance = true;
  TestGame t(o);
  EXPECT_EQ(RunForm1(t.g), 0);
  EXPECT_FALSE(t.sys.window_shown());
  EXPECT_TRUE(t.sys.window_unloaded());
  EXPECT_EQ(t.sys.TakeDisplay(), std::vector<std::string>{"cursor show"});  // no mode change
  EXPECT_TRUE(t.sys.TakeMci().empty());
  EXPECT_TRUE(t.sys.TakeWav().empty());
  EXPECT_EQ(t.s().MODE, Mode::kNone);
}

struct EndCase {
  const char* name;
  VirtualEvent event;
};

// After the third pass, an ending event is queued followed by 'A'. The hook fails if a fourth pass
// runs, so the program must end inside the wait without taking up the 'A'. Either way music is
// stopped then closed and the desktop mode and cursor are restored.
TEST(ShutDown, EscapeAndCloseRestoreEverythingAndEndWithZero) {
  for (const EndCase& c :
       {EndCase{"escape", {VirtualEvent::Kind::kKeyDown, 27}}, EndCase{"close", {VirtualEvent::Kind::kClose, 0}}}) {
    TestGame t;
    int pass = 0;
    t.g.AfterEachPass([&](Mode) {
      if (++pass == 3) t.sys.QueueEvents({c.event, {VirtualEvent::Kind::kKeyDown, 'A'}});
      ASSERT_LT(pass, 4) << c.name << ": a pass ran after the program ended";
    });
    EXPECT_EQ(RunForm1(t.g), 0) << c.name;
    EXPECT_EQ(pass, 3);
    EXPECT_TRUE(t.sys.window_unloaded());
    const auto mci = t.sys.TakeMci();
    ASSERT_GE(mci.size(), 2u);
    EXPECT_EQ(mci[mci.size() - 2], "stop bgm") << c.name;
    EXPECT_EQ(mci.back(), "close bgm") << c.name;
    const auto display = t.sys.TakeDisplay();
    ASSERT_GE(display.size(), 2u);
    EXPECT_EQ(display[display.size() - 2], "change 1024x768x32") << c.name;
    EXPECT_EQ(display.back(), "cursor show") << c.name;
    EXPECT_EQ(t.sys.current_mode(), (DisplayMode{1024, 768, 32}));
    EXPECT_EQ(t.sys.cursor_count(), 0);
  }
}

// An unexpected error on the second pass still closes the music and restores the display and
// cursor. RunForm1 returns nonzero and reports exactly one error carrying the message.
TEST(ShutDown, UnexpectedErrorStillHandsBackMusicDisplayAndCursor) {
  TestGame t;
  int pass = 0;
  t.g.watchers.clear();
  t.g.AfterEachPass([&](Mode) {
    if (++pass == 2) throw std::runtime_error("boom");
  });
  EXPECT_NE(RunForm1(t.g), 0);
  const auto mci = t.sys.TakeMci();
  ASSERT_GE(mci.size(), 2u);
  EXPECT_EQ(mci.back(), "close bgm");
  EXPECT_EQ(t.sys.current_mode(), (DisplayMode{1024, 768, 32}));
  EXPECT_EQ(t.sys.cursor_count(), 0);
  ASSERT_EQ(t.sys.errors().size(), 1u);
  EXPECT_NE(t.sys.errors()[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace daxo
