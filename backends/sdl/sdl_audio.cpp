#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>

namespace daxo {
namespace {

constexpr int kEffectChannel = 0;

const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

}  // namespace

std::string SdlAudio::SoundFontList() {
  std::string list;
  for (const char* path : kSoundFonts) {
    if (access(path, R_OK) != 0) continue;
    if (!list.empty()) list += ";";
    list += path;
  }
  return list;
}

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
  const std::string fonts = SoundFontList();
  if (!fonts.empty()) Mix_SetSoundFonts(fonts.c_str());
  Mix_Init(MIX_INIT_MID);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Unload();
  for (auto& [path, chunk] : effects_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::PlayEffect(const std::string& path) {
  if (!open_) return false;
  auto it = effects_.find(path);
  if (it == effects_.end()) it = effects_.emplace(path, Mix_LoadWAV(path.c_str())).first;
  if (!it->second) return false;
  return Mix_PlayChannel(kEffectChannel, it->second, 0) >= 0;
}

bool SdlAudio::Load(const std::string& path) {
  if (!open_) return false;
  Unload();
  music_ = Mix_LoadMUS(path.c_str());
  return music_ != nullptr;
}

void SdlAudio::Unload() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
}

bool SdlAudio::Play() { return music_ && Mix_PlayMusic(music_, 1) == 0; }

bool SdlAudio::Playing() { return music_ && Mix_PlayingMusic(); }

void SdlAudio::Stop() {
  if (music_) Mix_HaltMusic();
}

}  // namespace daxo
