/*
 * Single-instance check through flock on a lock file: the descriptor is opened on first use, kept
 * open so the lock lasts, and closed by the destructor.
 */
#include "backends/sdl/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace daxo {

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::HeldElsewhere() {
  if (mine_) return false;
  // O_NOFOLLOW refuses a symbolic link at the path; the file is created readable by its owner
  // only. A failed open leaves fd_ at -1, so the next call tries again.
  if (fd_ < 0) fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return false;  // no lock to be had: better to run than to refuse
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    mine_ = true;
    return false;
  }
  // Only EWOULDBLOCK means another holder; any other failure lets this copy run.
  return errno == EWOULDBLOCK;
}

std::string InstanceLock::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/daxo.lock";
  // Named by user id, so users do not share one file.
  return "/tmp/daxo-" + std::to_string(getuid()) + ".lock";
}

}  // namespace daxo
