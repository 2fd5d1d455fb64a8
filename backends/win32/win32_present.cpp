// The 640 x 480 stage drawn into the window, enlarged to fill it, with black bands
// where its shape leaves room.
#include "backends/win32/win32_state.h"
#include "stage/blend.h"

namespace daxo {

// Where the stage goes in the client area: as large as its shape allows, centred.
StageRect Win32Platform::State::Fit() const {
  RECT client{};
  GetClientRect(window, &client);
  return FitStage(client.right, client.bottom);
}

// Draws the stage into its place, one copy of the whole image; enlarged, nearest
// pixel first, so pixels stay crisp.
void Win32Platform::State::Present(HDC dc) {
  if (!pic) return;
  const StageRect to = Fit();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;  // 0x00RRGGBB words are blue, green, red, unused in memory
  const uint32_t* pixels = pic->image().pixels.data();
  if (to.w <= 0 || to.h <= 0) {
    pic->mark_shown();  // minimised: nothing to see
    return;
  }
  const uint32_t* layer = overlay.For(to.w, to.h);
  if (layer || to.w != Surface::kWidth || to.h != Surface::kHeight) {
    scaled.resize(static_cast<size_t>(to.w) * static_cast<size_t>(to.h));
    scaler.Scale(pixels, scaled.data(), to.w, StageRect{0, 0, to.w, to.h});
    if (layer) {
      for (const auto& [first, end] : overlay.runs())
        BlendOver(layer + static_cast<long>(first) * to.w, to.w, to.w, end - first,
                  scaled.data() + static_cast<long>(first) * to.w, to.w);
    }
    pixels = scaled.data();
  }
  info.bmiHeader.biWidth = to.w;
  info.bmiHeader.biHeight = -to.h;  // top-down
  SetDIBitsToDevice(dc, to.x, to.y, static_cast<DWORD>(to.w), static_cast<DWORD>(to.h), 0, 0, 0,
                    static_cast<UINT>(to.h), pixels, &info, DIB_RGB_COLORS);
  pic->mark_shown();
  overlay.Presented();
}

void Win32Platform::State::Paint() noexcept {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  // The plain fill, only where the stage does not lie, so nothing flickers.
  const StageRect to = Fit();
  const HBRUSH fill = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bands[] = {{0, 0, client.right, to.y},
                        {0, to.y + to.h, client.right, client.bottom},
                        {0, to.y, to.x, to.y + to.h},
                        {to.x + to.w, to.y, client.right, to.y + to.h}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, fill);
  try {
    Present(dc);
  } catch (...) {
    // No memory for the enlarged frame: the next frame tries again.
  }
  EndPaint(window, &ps);
}

}  // namespace daxo
