#pragma once
// A file written a whole line at a time. Each line goes to the system in one write,
// so a crash or a kill of the program loses no line already written and cuts none.
// A durable file also has a helper thread ask the system to put each line on the
// disk, off the frame loop, so that a power cut loses at most the last one.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "app/line_sink.h"

namespace daxo::app {

class LineFile : public LineSink {
 public:
  // Creates the file at `path`; one that exists is replaced only when `replace` is
  // set. Throws std::runtime_error with one line that says why it could not.
  LineFile(const std::string& path, bool replace, bool durable);
  ~LineFile() override;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool Write(std::string_view line) override;
  const std::string& path() const override { return path_; }
  const std::string& error() const override { return error_; }

 private:
  void SyncLoop();

  std::string path_;
  int fd_ = -1;
  std::string error_;
  // The helper that puts written lines on the disk.
  std::thread syncer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool unsynced_ = false;
  bool closing_ = false;
};

}  // namespace daxo::app
