/*
 * Stands in for a real platform: QueueEvents fills a queue that the next ProcessMessages drains
 * into the game's window events, while display, cursor, sound and music calls change a simulated
 * state and leave text records for the Take calls to hand over. The missing set in the options
 * decides which sound effects and music pieces count as absent. Frames count as presented only
 * once CreateMainWindow has handed over the surface.
 */
#include "backends/virtual/virtual_platform.h"

#include "backends/common/display_fields.h"
#include "stage/surface.h"

namespace daxo {
namespace {}  // namespace

// Relies on member order: options_ comes first, so clock_, current_ and music_player_ read the
// moved-in options, and music_player_ exists before music_ is built on it.
VirtualPlatform::VirtualPlatform(Options options)
    : options_(std::move(options)),
      clock_(options_.clock_start),
      current_(options_.desktop),
      music_player_(options_.missing),
      // Every piece is found by its name, unless it counts as absent.
      music_(music_player_, [](const std::string& name) { return name; }) {}

void VirtualPlatform::QueueEvents(const std::vector<VirtualEvent>& events) {
  pending_.insert(pending_.end(), events.begin(), events.end());
}

void VirtualPlatform::CreateMainWindow(const Image&, Surface& pic) { pic_ = &pic; }

void VirtualPlatform::ProcessMessages(WindowEvents& events) {
  ++batches_;
  // Every queued event goes out in this one batch, oldest first; last_delivered_ keeps the final
  // one.
  while (!pending_.empty()) {
    const VirtualEvent e = pending_.front();
    pending_.pop_front();
    last_delivered_ = e;
    delivered_any_ = true;
    Deliver(e, events);
  }
  // A present counts only when the surface reports a change since it was last marked shown, so an
  // unchanged frame adds nothing.
  if (pic_ && pic_->changed()) {
    ++presents_;
    pic_->mark_shown();
  }
}

int32_t VirtualPlatform::ScreenCaps(int index) {
  switch (index) {
    case kHorzRes: return static_cast<int32_t>(current_.width);
    case kVertRes: return static_cast<int32_t>(current_.height);
    case kBitsPixel: return static_cast<int32_t>(current_.bits);
    default: return 0;
  }
}

int32_t VirtualPlatform::EnumDisplayMode(int32_t mode_number, DisplaySettings& record) {
  ++enumerations_;
  // Numbers outside the mode list end the enumeration; with the two default modes, 0 and 1 fill
  // the record and 2 returns 0.
  if (mode_number < 0 || static_cast<size_t>(mode_number) >= options_.modes.size()) return 0;
  const DisplayMode& m = options_.modes[static_cast<size_t>(mode_number)];
  record.dmFields = kFieldsOfAMode;
  record.dmPelsWidth = m.width;
  record.dmPelsHeight = m.height;
  record.dmBitsPerPel = m.bits;
  record.dmDisplayFrequency = 60;
  record.mode_id = mode_number;
  return 1;
}

int32_t VirtualPlatform::ChangeDisplayMode(const DisplaySettings& record, uint32_t) {
  current_ = {record.dmPelsWidth, record.dmPelsHeight, record.dmBitsPerPel};
  display_.push_back("change " + std::to_string(current_.width) + "x" + std::to_string(current_.height) + "x" +
                     std::to_string(current_.bits));
  return 0;
}

int32_t VirtualPlatform::ShowMouseCursor(bool show) {
  // The count may go below zero: a hide from 0 gives -1, and the new count is returned.
  cursor_count_ += show ? 1 : -1;
  display_.push_back(show ? "cursor show" : "cursor hide");
  return cursor_count_;
}

bool VirtualPlatform::PlaySoundFile(const std::string& name, uint32_t) {
  wav_.push_back(name);
  // Leading slashes and backslashes are dropped before the lookup, so "\boom.wav" is checked as
  // "boom.wav"; a name made only of them is looked up as the empty string.
  const size_t start = name.find_first_not_of("\\/");
  const std::string file = start == std::string::npos ? std::string() : name.substr(start);
  return options_.missing.count(file) == 0;
}

uint32_t VirtualPlatform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t answer_size) {
  mci_.push_back(command);
  return music_.SendCommand(command, answer, answer_size);
}

bool VirtualPlatform::ExecuteMusicCommand(const std::string& command) {
  mci_.push_back(command);
  return music_.ExecuteCommand(command, [this](const std::string& message) { ReportError(message); });
}

double VirtualPlatform::Rnd() { return random_.Next(); }

}  // namespace daxo
