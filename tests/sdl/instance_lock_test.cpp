// The single-instance lock: refused while another process holds it, granted once
// that process has gone, however it ended.
#include "backends/sdl/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace daxo {
namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/daxo-lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/daxo.lock";
  }
  void TearDown() override {
    if (holder_ > 0) {
      kill(holder_, SIGKILL);
      waitpid(holder_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // Starts a process that takes the lock and keeps it until killed; returns once
  // the lock is taken.
  void StartHolder() {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder_ = fork();
    ASSERT_GE(holder_, 0);
    if (holder_ == 0) {
      close(ready[0]);
      InstanceLock lock(path_);
      const char taken = lock.HeldElsewhere() ? 'n' : 'y';
      if (write(ready[1], &taken, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 'y');
  }

  void KillHolder() {
    ASSERT_EQ(kill(holder_, SIGKILL), 0);
    ASSERT_EQ(waitpid(holder_, nullptr, 0), holder_);
    holder_ = 0;
  }

  std::string dir_;
  std::string path_;
  pid_t holder_ = 0;
};

TEST_F(InstanceLockTest, FirstCopyTakesTheLockAndKeepsIt) {
  InstanceLock lock(path_);
  EXPECT_FALSE(lock.HeldElsewhere());
  EXPECT_FALSE(lock.HeldElsewhere());  // asking again does not count itself as another copy
  EXPECT_TRUE(fs::exists(path_));
}

TEST_F(InstanceLockTest, SecondCopyIsRefusedWhileTheFirstRunsAndGrantedOnceItHasDied) {
  StartHolder();
  InstanceLock second(path_);
  EXPECT_TRUE(second.HeldElsewhere());
  EXPECT_TRUE(second.HeldElsewhere());
  KillHolder();  // no clean-up runs: the system drops the lock with the process
  EXPECT_FALSE(second.HeldElsewhere());
}

TEST_F(InstanceLockTest, LockIsReleasedWhenTheHolderIsDestroyed) {
  {
    InstanceLock first(path_);
    ASSERT_FALSE(first.HeldElsewhere());
    InstanceLock second(path_);
    EXPECT_TRUE(second.HeldElsewhere());
  }
  InstanceLock third(path_);
  EXPECT_FALSE(third.HeldElsewhere());
}

TEST_F(InstanceLockTest, UnusableLockFileLetsTheGameRun) {
  InstanceLock lock(dir_ + "/missing-folder/daxo.lock");
  EXPECT_FALSE(lock.HeldElsewhere());
}

TEST_F(InstanceLockTest, DefaultPathIsInTheRuntimeFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  EXPECT_EQ(InstanceLock::DefaultPath(), dir_ + "/daxo.lock");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(InstanceLock::DefaultPath(), "/tmp/daxo-" + std::to_string(getuid()) + ".lock");
  if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace daxo
