#pragma once
#include <string>

namespace daxo {

// A lock on a file in the user's runtime folder, held for the life of the process.
// The system drops it when the holder dies, so a crashed copy never blocks the next.
class InstanceLock {
 public:
  explicit InstanceLock(std::string path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True if another process holds the lock. Takes it otherwise.
  bool HeldElsewhere();

  // $XDG_RUNTIME_DIR/daxo.lock, or a per-user file in /tmp without one.
  static std::string DefaultPath();

 private:
  std::string path_;
  int fd_ = -1;
  bool mine_ = false;
};

}  // namespace daxo
