#pragma once
// Sound on SDL2_mixer: effects on one channel (a new one cuts off the old), and the
// music from one synthesizer mixed into the same output.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/common/music_device.h"
#include "backends/sdl/synth_music.h"

struct Mix_Chunk;

namespace daxo {

class SdlAudio : public MusicPlayer {
 public:
  // Opens the audio device and starts loading the soundfont; without a device,
  // every effect is silently skipped and the music plays in silence.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const { return open_; }
  // Plays a WAV file; false (and silence) if it is missing or unreadable.
  bool PlayEffect(const std::string& path);
  void StopEffect();

  bool Load(const std::string& path) override;
  void Unload() override;
  bool Play() override;
  bool Playing() override;
  void Stop() override;
  void Rewind() override;

  // The music, while the device is open; for tests.
  SynthMusic* music() { return music_.get(); }

 private:
  static void MixMusic(void* self, unsigned char* stream, int bytes);

  bool open_ = false;
  int channels_ = 2;
  std::vector<int16_t> stereo_;  // the music before it is spread over other than two channels
  std::map<std::string, Mix_Chunk*> effects_;  // loaded once; null for a file that failed
  std::unique_ptr<SynthMusic> music_;
  enum class SilentPiece { kNone, kStopped, kPlaying } silent_ = SilentPiece::kNone;  // with no music_
};

}  // namespace daxo
