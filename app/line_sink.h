#pragma once
// Where a recording's or a trace's lines go: a file on the desktop, the page's memory
// in the browser.
#include <string>
#include <string_view>

namespace daxo::app {

class LineSink {
 public:
  virtual ~LineSink() = default;
  // Writes `line` (which ends with a newline). After a failure nothing more is
  // written; the first failure's reason is in error().
  virtual bool Write(std::string_view line) = 0;
  // What the player knows it by, for messages.
  virtual const std::string& path() const = 0;
  virtual const std::string& error() const = 0;
};

}  // namespace daxo::app
