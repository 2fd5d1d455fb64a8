#pragma once
// Sound on SDL2_mixer: effects on one channel (a new one cuts off the old) and
// the music device, with MIDI played through the General MIDI soundfont.
#include <map>
#include <memory>
#include <string>

#include "backends/sdl/music_device.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace daxo {

class SdlAudio : public MusicPlayer {
 public:
  // Opens the audio device; without one, every sound is silently skipped.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const { return open_; }
  // Plays a WAV file; false (and silence) if it is missing or unreadable.
  bool PlayEffect(const std::string& path);

  bool Load(const std::string& path) override;
  void Unload() override;
  bool Play() override;
  bool Playing() override;
  void Stop() override;
  void Rewind() override {}  // a piece always plays from its beginning

  // The soundfonts that exist here, the General MIDI one of Debian's packages first,
  // as a search list.
  static std::string SoundFontList();

 private:
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> effects_;  // loaded once; null for a file that failed
  Mix_Music* music_ = nullptr;
};

}  // namespace daxo
