#pragma once
// The 640 x 480 drawing surface `Pic` with its persistent off-screen image, the
// paint operation and the background reset.
#include <cstdint>
#include <optional>

#include "stage/image.h"

namespace daxo {

// The three raster operations, by their classic ternary codes.
enum class RasterOp : uint32_t {
  SRCCOPY = 0xCC0020,  // S
  SRCAND = 0x8800C6,  // D AND S
  SRCINVERT = 0x660046,  // D XOR S
};
using enum RasterOp;

struct Extent {
  float width;
  float height;
};

struct SourceRect {
  float x, y, width, height;
};

// One paint request. Size and source may be left out: own size, whole picture.
struct Paint {
  const Image* picture;
  float x;
  float y;
  std::optional<Extent> size = {};
  std::optional<SourceRect> source = {};
  RasterOp op = SRCCOPY;
};

class Surface {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // The image starts out equal to the background picture (640 x 480), which must
  // outlive the surface unchanged.
  explicit Surface(const Image& background);

  // Nearest-pixel stretch, mirroring by a negative width (or height), clipping to
  // the surface. Fractional positions are taken downwards to the pixel, fractional
  // lengths to the nearest one. Parts outside the surface are dropped silently; a
  // missing picture, an unknown operation or a source rectangle that leaves the
  // picture throws std::invalid_argument and paints nothing.
  void PaintPicture(const Paint& request);

  // Throws away everything painted since: the image becomes the background again.
  // Only the parts painted since the last reset are copied back.
  void ResetBackground();

  const Image& image() const { return image_; }
  const Image& background() const { return *background_; }

  // Set by every paint and reset; the window clears it when it has shown the image.
  bool changed() const { return changed_; }
  void mark_shown() { changed_ = false; }

  // Counts every paint and reset: equal counts, equal images.
  uint64_t version() const { return version_; }
  // Puts back an image kept earlier (640 x 480), as when a pass is run again.
  void Restore(const Image& image);
  // While held, paints and resets are skipped: a pass whose picture the next pass
  // paints over entirely need not paint when it is only run again.
  void Hold(bool held) { held_ = held; }

 private:
  // Where the image may differ from the background: per row, one bit for each band
  // of kBand columns.
  static constexpr int kBand = 32;
  static constexpr uint32_t kAllBands = (uint32_t{1} << (kWidth / kBand)) - 1;

  const Image* background_;
  Image image_;
  bool changed_ = true;
  bool held_ = false;
  uint64_t version_ = 0;
  uint32_t dirty_[kHeight] = {};
};

}  // namespace daxo
