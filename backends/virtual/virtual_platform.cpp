#include "backends/virtual/virtual_platform.h"

#include "platform/words.h"
#include "stage/surface.h"

namespace daxo {
namespace {

// The music device's error numbers, as the real interface numbers them.
constexpr uint32_t kErrUnrecognizedCommand = 261;
constexpr uint32_t kErrInvalidDevice = 263;
constexpr uint32_t kErrFileNotFound = 275;
constexpr uint32_t kErrAliasInUse = 289;

constexpr uint32_t kModeFields = 0x40000 | 0x80000 | 0x100000;  // bits per pixel, width, height

}  // namespace

VirtualPlatform::VirtualPlatform(Options options)
    : options_(std::move(options)), clock_(options_.clock_start), current_(options_.desktop) {}

void VirtualPlatform::QueueEvents(const std::vector<VirtualEvent>& events) {
  pending_.insert(pending_.end(), events.begin(), events.end());
}

void VirtualPlatform::CreateMainWindow(const Image&, Surface& pic) { pic_ = &pic; }

void VirtualPlatform::ProcessMessages(WindowEvents& events) {
  ++batches_;
  while (!pending_.empty()) {
    const VirtualEvent e = pending_.front();
    pending_.pop_front();
    last_delivered_ = e;
    delivered_any_ = true;
    Deliver(e, events);
  }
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
  if (mode_number < 0 || static_cast<size_t>(mode_number) >= options_.modes.size()) return 0;
  const DisplayMode& m = options_.modes[static_cast<size_t>(mode_number)];
  record.dmFields = kModeFields;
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
  cursor_count_ += show ? 1 : -1;
  display_.push_back(show ? "cursor show" : "cursor hide");
  return cursor_count_;
}

bool VirtualPlatform::PlaySoundFile(const std::string& name, uint32_t) {
  wav_.push_back(name);
  const size_t start = name.find_first_not_of("\\/");
  const std::string file = start == std::string::npos ? std::string() : name.substr(start);
  return options_.missing.count(file) == 0;
}

uint32_t VirtualPlatform::SendMusicCommand(const std::string& command, std::string* answer, uint32_t) {
  mci_.push_back(command);
  return MusicCommand(command, answer);
}

bool VirtualPlatform::ExecuteMusicCommand(const std::string& command) {
  mci_.push_back(command);
  return MusicCommand(command, nullptr) == 0;
}

uint32_t VirtualPlatform::MusicCommand(const std::string& command, std::string* answer) {
  const std::vector<std::string> w = SplitWords(command);
  if (answer) answer->clear();
  if (w.size() == 4 && w[0] == "open" && w[2] == "alias" && w[3] == "bgm") {
    if (music_open_) return kErrAliasInUse;
    if (options_.missing.count(w[1])) return kErrFileNotFound;
    music_open_ = true;
    music_playing_ = false;
    return 0;
  }
  if (w.size() < 2 || w[1] != "bgm") return kErrUnrecognizedCommand;
  if (!music_open_) return kErrInvalidDevice;
  const std::string verb = w[0];
  if (verb == "play") {
    music_playing_ = true;  // a simulated piece plays until it is stopped
  } else if (verb == "stop" || (verb == "seek" && w.size() == 4 && w[2] == "to" && w[3] == "start")) {
    music_playing_ = false;
  } else if (verb == "close") {
    music_open_ = music_playing_ = false;
  } else if (verb == "status" && w.size() == 3 && w[2] == "mode") {
    if (answer) *answer = music_playing_ ? "playing" : "stopped";
  } else {
    return kErrUnrecognizedCommand;
  }
  return 0;
}

double VirtualPlatform::Rnd() { return random_.Next(); }

}  // namespace daxo
