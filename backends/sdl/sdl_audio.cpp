#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "backends/sdl/soundfonts.h"

namespace daxo {
namespace {

constexpr int kEffectChannel = 0;
constexpr int kStereoFrames = 1024;  // the music is made this many frames at a time when spread

}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "daxo: no sound (%s)\n", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::fprintf(stderr, "daxo: no sound (%s)\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(1);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (format != AUDIO_S16SYS || frequency <= 0 || channels <= 0) {
    std::fprintf(stderr, "daxo: no music (the sound device took an unexpected format)\n");
    return;
  }
  channels_ = channels;
  if (channels_ != 2) stereo_.resize(2 * kStereoFrames);
  music_ = std::make_unique<SynthMusic>(
      static_cast<uint32_t>(frequency), SoundFontCandidates(std::getenv("DAXO_SOUNDFONT"), kKnownSoundFonts),
      [](const std::string& line) { std::fprintf(stderr, "daxo: %s\n", line.c_str()); });
  Mix_HookMusic(&SdlAudio::MixMusic, this);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HookMusic(nullptr, nullptr);  // returns once the sound card is done with the music
  Mix_HaltChannel(-1);
  music_.reset();
  for (auto& [path, chunk] : effects_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::MixMusic(void* self, unsigned char* stream, int bytes) {
  SdlAudio& audio = *static_cast<SdlAudio*>(self);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int channels = audio.channels_;
  int frames = bytes / static_cast<int>(sizeof(int16_t)) / channels;
  if (channels == 2) {
    audio.music_->Render(out, frames);
    return;
  }
  // One channel gets both sides; more than two get them on the first two.
  while (frames > 0) {
    const int count = std::min(frames, kStereoFrames);
    audio.music_->Render(audio.stereo_.data(), count);
    for (int i = 0; i < count; ++i, out += channels) {
      const int16_t left = audio.stereo_[2 * i], right = audio.stereo_[2 * i + 1];
      if (channels == 1) {
        out[0] = static_cast<int16_t>((left + right) / 2);
      } else {
        out[0] = left;
        out[1] = right;
      }
    }
    frames -= count;
  }
}

bool SdlAudio::PlayEffect(const std::string& path) {
  if (!open_) return false;
  auto it = effects_.find(path);
  if (it == effects_.end()) it = effects_.emplace(path, Mix_LoadWAV(path.c_str())).first;
  if (!it->second) return false;
  return Mix_PlayChannel(kEffectChannel, it->second, 0) >= 0;
}

void SdlAudio::StopEffect() {
  if (open_) Mix_HaltChannel(kEffectChannel);
}

// With no sound device the pieces still open, play and keep playing, silently, until
// stopped: the music is on in the game's state as it is where there is sound, so a
// recording made here replays the same anywhere.
bool SdlAudio::Load(const std::string& path) {
  if (music_) return music_->Load(path);
  silent_ = SilentPiece::kStopped;
  if (!std::ifstream(path, std::ios::binary)) silent_ = SilentPiece::kNone;
  return silent_ != SilentPiece::kNone;
}
void SdlAudio::Unload() {
  if (music_) music_->Unload();
  silent_ = SilentPiece::kNone;
}
bool SdlAudio::Play() {
  if (music_) return music_->Play();
  if (silent_ == SilentPiece::kNone) return false;
  silent_ = SilentPiece::kPlaying;
  return true;
}
bool SdlAudio::Playing() { return music_ ? music_->Playing() : silent_ == SilentPiece::kPlaying; }
void SdlAudio::Stop() {
  if (music_) music_->Stop();
  if (silent_ == SilentPiece::kPlaying) silent_ = SilentPiece::kStopped;
}
void SdlAudio::Rewind() {
  if (music_) music_->Rewind();
}

}  // namespace daxo
