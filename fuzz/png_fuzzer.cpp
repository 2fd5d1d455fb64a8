// PNG decoding, as the built-in pictures are decoded at start-up, then what the game
// does with a picture: painted onto the stage, whole, mirrored, stretched and in part,
// with each raster operation. A picture that decodes encodes and decodes back the same.
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "stage/png.h"
#include "stage/surface.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  daxo::Image image;
  try {
    image = daxo::DecodePng(data, size);
  } catch (const std::runtime_error&) {
    return 0;
  }
  Check(image.width > 0 && image.height > 0 &&
        image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  // Encoding tries every row filter on every row: small pictures only.
  if (image.pixels.size() <= 64 * 64) {
    const std::vector<uint8_t> bytes = daxo::EncodePng(image, true);
    Check(daxo::DecodePng(bytes.data(), bytes.size()) == image);
  }

  static const daxo::Image background(daxo::Surface::kWidth, daxo::Surface::kHeight, daxo::Rgb(10, 20, 30));
  daxo::Surface stage(background);
  const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  const std::vector<daxo::Paint> paints = {
      {&image, 0, 0},
      {&image, 320, 240, daxo::Extent{-w, h}, {}, daxo::SRCAND},
      {&image, -w / 2, 100.5f, daxo::Extent{w * 2.5f, h / 3}, {}, daxo::SRCINVERT},
      {&image, 600, 400, daxo::Extent{w, -h}, daxo::SourceRect{w / 4, h / 4, w / 2, h / 2}},
  };
  for (const daxo::Paint& p : paints) stage.PaintPicture(p);
  stage.ResetBackground();
  Check(stage.image() == background);
  return 0;
}
