/*
 * Writes lines to a file through raw descriptor calls, POSIX or the Windows CRT, chosen at compile
 * time. The constructor creates the file and, for a durable file, starts SyncLoop on its own
 * thread. Write loops until the whole line is out, then sets unsynced_ under the mutex and wakes
 * the thread, which syncs outside the lock. The destructor sets closing_, joins the thread after
 * its last sync, and only then closes the descriptor.
 */
#include "app/line_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>

#include <filesystem>
#else
#include <unistd.h>
#endif

namespace daxo::app {
namespace {

#ifdef _WIN32
int OpenFile(const std::string& path, bool replace) {
  // The path is UTF-8, whatever the system's code page.
  const std::filesystem::path wide(std::u8string(path.begin(), path.end()));
  return _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | (replace ? _O_TRUNC : _O_EXCL), _S_IREAD | _S_IWRITE);
}
long WriteSome(int fd, const char* data, size_t size) { return _write(fd, data, static_cast<unsigned>(size)); }
void SyncFile(int fd) { _commit(fd); }
void CloseFile(int fd) { _close(fd); }
#else
int OpenFile(const std::string& path, bool replace) {
  // Without replace, O_EXCL makes an existing file fail with EEXIST instead of being overwritten.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0644);
}
long WriteSome(int fd, const char* data, size_t size) { return ::write(fd, data, size); }
void SyncFile(int fd) { fdatasync(fd); }
void CloseFile(int fd) { close(fd); }
#endif

}  // namespace

LineFile::LineFile(const std::string& path, bool replace, bool durable) : path_(path) {
  fd_ = OpenFile(path, replace);
  if (fd_ < 0) {
    // errno is saved at once, before building the message can change it.
    const int error = errno;
    std::string why = "cannot create " + path + ": " + std::strerror(error);
    if (error == EEXIST) why += " (--force replaces it)";
    throw std::runtime_error(why);
  }
  if (durable) syncer_ = std::thread(&LineFile::SyncLoop, this);
}

LineFile::~LineFile() {
  if (syncer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_one();
    syncer_.join();
  }
  CloseFile(fd_);
}

bool LineFile::Write(std::string_view line) {
  if (!error_.empty()) return false;
  // One call for the whole line; the system may still take part of it (a full
  // disk), and the rest then follows.
  while (!line.empty()) {
    const long n = WriteSome(fd_, line.data(), line.size());
    // A write that a signal interrupts is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? std::strerror(errno) : "nothing could be written";
      return false;
    }
    line.remove_prefix(static_cast<size_t>(n));
  }
  if (syncer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      unsynced_ = true;
    }
    wake_.notify_one();
  }
  return true;
}

void LineFile::SyncLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return unsynced_ || closing_; });
    const bool last = closing_;
    unsynced_ = false;
    lock.unlock();
    SyncFile(fd_);  // lines written meanwhile wait for the next round
    lock.lock();
    // The loop returns only when closing and no line came in during the last sync, so every line
    // is synced before the destructor closes fd_.
    if (last && !unsynced_) return;
  }
}

}  // namespace daxo::app
