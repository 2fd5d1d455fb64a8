// The SDL platform's presentation: the 640 x 480 surface on the screen, as it is or
// enlarged, through a renderer where a graphics processor helps, else into the
// window's own memory.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "backends/sdl/sdl_platform.h"
#include "stage/blend.h"
#include "stage/scaler.h"
#include "stage/surface.h"

namespace daxo {
namespace {

constexpr Uint32 kWindowFill = 0x000000;  // where the stage does not cover the window

}  // namespace

// Where the stage is shown enlarged and a graphics processor is there, it does the
// enlarging; elsewhere the stage is enlarged into the window's memory, which costs
// no start-up time (a renderer on the processor alone added a tenth of a second).
// SDL_RENDER_DRIVER, when set, asks for the renderer and names its driver.
void SdlPlatform::ChoosePresentation() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const StageRect fit = FitStage(w, h);
  const bool enlarged = !(fit.w == Surface::kWidth && fit.h == Surface::kHeight);
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  const bool chosen = driver && *driver;
  std::error_code ec;
  const bool processor = std::filesystem::exists("/dev/dri/renderD128", ec);
  if (!chosen && !(enlarged && processor)) return;
  renderer_ = SDL_CreateRenderer(window_, -1, chosen ? 0 : SDL_RENDERER_ACCELERATED);
  if (renderer_) {
    stage_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Surface::kWidth,
                                       Surface::kHeight);
    if (stage_texture_) SDL_SetTextureScaleMode(stage_texture_, SDL_ScaleModeNearest);
  }
  if (!renderer_ || !stage_texture_) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    std::fprintf(stderr, "daxo: drawing without the renderer (%s)\n", SDL_GetError());
  }
  exposed_ = true;
}

// Crisp pixels: a whole factor first, each stage pixel a block; what remains of the
// scale is done smoothly, so an edge is never blurred over more than one screen pixel.
bool SdlPlatform::PresentRendered() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const StageRect fit = FitStage(w, h);
  SDL_UpdateTexture(stage_texture_, nullptr, pic_->image().pixels.data(), Surface::kWidth * 4);
  SDL_Texture* source = stage_texture_;
  const int k = std::max(1, std::min(fit.w / Surface::kWidth, fit.h / Surface::kHeight));
  if (fit.w != Surface::kWidth * k || fit.h != Surface::kHeight * k) {
    if (whole_factor_ != k) {
      if (whole_texture_) SDL_DestroyTexture(whole_texture_);
      whole_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                         Surface::kWidth * k, Surface::kHeight * k);
      if (whole_texture_) SDL_SetTextureScaleMode(whole_texture_, SDL_ScaleModeLinear);
      whole_factor_ = k;
    }
    if (whole_texture_ && SDL_SetRenderTarget(renderer_, whole_texture_) == 0) {
      SDL_RenderCopy(renderer_, stage_texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = whole_texture_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect to{fit.x, fit.y, fit.w, fit.h};
  SDL_RenderCopy(renderer_, source, nullptr, &to);
  bool repainted = false;
  if (const uint32_t* layer = overlay_.For(fit.w, fit.h, &repainted)) {
    if (repainted) overlay_texture_fresh_ = false;
    int tw = 0, th = 0;
    if (overlay_texture_ &&
        (SDL_QueryTexture(overlay_texture_, nullptr, nullptr, &tw, &th) != 0 || tw != fit.w || th != fit.h)) {
      SDL_DestroyTexture(overlay_texture_);
      overlay_texture_ = nullptr;
    }
    if (!overlay_texture_) {
      overlay_texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fit.w, fit.h);
      if (overlay_texture_) SDL_SetTextureBlendMode(overlay_texture_, SDL_BLENDMODE_BLEND);
      overlay_texture_fresh_ = false;
    }
    if (overlay_texture_ && !overlay_texture_fresh_) {
      // The renderer blends straight alpha; the layer is painted premultiplied.
      std::vector<uint32_t> straight(overlay_.pixels().size());
      for (size_t i = 0; i < straight.size(); ++i) straight[i] = Unpremultiplied(layer[i]);
      SDL_UpdateTexture(overlay_texture_, nullptr, straight.data(), fit.w * 4);
      overlay_texture_fresh_ = true;
    }
    if (overlay_texture_) SDL_RenderCopy(renderer_, overlay_texture_, nullptr, &to);
  }
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlPlatform::BlendRuns(const uint32_t* layer, int width, uint32_t* dest, int pitch) const {
  for (const auto& [first, end] : overlay_.runs())
    BlendOver(layer + static_cast<long>(first) * width, width, width, end - first,
              dest + static_cast<long>(first) * pitch, pitch);
}

void SdlPlatform::Present() {
  if (!(renderer_ ? PresentRendered() : PresentInMemory())) return;
  overlay_.Presented();
  exposed_ = false;
  pic_->mark_shown();
  if (!first_present_) first_present_ = std::chrono::steady_clock::now();
}

bool SdlPlatform::PresentInMemory() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return false;
  // On a screen larger than the stage, the stage fills as much of it as its shape allows.
  const StageRect fit = FitStage(target->w, target->h);
  SDL_Rect stage{fit.x, fit.y, fit.w, fit.h};
  if (exposed_) {
    // Only a new or uncovered window needs the plain fill around the stage.
    SDL_FillRect(target, nullptr,
                 SDL_MapRGB(target->format, (kWindowFill >> 16) & 0xFF, (kWindowFill >> 8) & 0xFF, kWindowFill & 0xFF));
  }
  const uint32_t* layer = overlay_.For(fit.w, fit.h);
  if (target->format->format == SDL_PIXELFORMAT_RGB888 &&
      (layer || !(fit.w == Surface::kWidth && fit.h == Surface::kHeight))) {
    // The window's memory has the stage's own layout: enlarge straight into it, and
    // lay the overlay on there.
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    auto* pixels = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    scaler_.Scale(pic_->image().pixels.data(), pixels, pitch, fit);
    if (layer) BlendRuns(layer, fit.w, pixels + static_cast<long>(fit.y) * pitch + fit.x, pitch);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else if (layer) {
    // Another layout: the stage and its overlay are put together aside, then blitted.
    composed_.resize(static_cast<size_t>(fit.w) * static_cast<size_t>(fit.h));
    scaler_.Scale(pic_->image().pixels.data(), composed_.data(), fit.w, {0, 0, fit.w, fit.h});
    BlendRuns(layer, fit.w, composed_.data(), fit.w);
    if (SDL_Surface* whole =
            SDL_CreateRGBSurfaceWithFormatFrom(composed_.data(), fit.w, fit.h, 32, fit.w * 4, SDL_PIXELFORMAT_RGB888)) {
      SDL_BlitSurface(whole, nullptr, target, &stage);
      SDL_FreeSurface(whole);
    }
  } else if (fit.w == Surface::kWidth && fit.h == Surface::kHeight) {
    SDL_BlitSurface(frame_, nullptr, target, &stage);
  } else {
    SDL_BlitScaled(frame_, nullptr, target, &stage);
  }
  if (exposed_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &stage, 1);
  }
  return true;
}

}  // namespace daxo
