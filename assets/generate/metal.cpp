#include "assets/generate/metal.h"

#include <cmath>

#include "assets/generate/raster.h"

namespace art {

double Metal(double nx, double ny, double nz) {
  const double lx = -0.45, ly = -0.6, lz = 0.66;
  const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
  // The view ray mirrored about the normal.
  const double rx = 2 * nz * nx;
  const double ry = 2 * nz * ny;
  // Pale sky above, a dark band along the horizon, the field below; off to the
  // sides a dark shape (the far side of the room) paints the long stripes that
  // make a bell look like metal.
  double env;
  if (ry < 0) env = Mix(0.5, 0.85, Smoothstep(0.0, -0.8, ry));
  else env = Mix(0.12, 0.38, Smoothstep(0.05, 0.7, ry));
  env *= 1 - 0.5 * std::exp(-std::pow((rx - 0.55) / 0.22, 2));
  env *= 1 - 0.3 * std::exp(-std::pow((rx + 0.9) / 0.25, 2));
  const double hx = lx, hy = ly, hz = lz + 1;  // half vector of light and view
  const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double glint = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 30);
  // Edges turned away from the viewer darken, which rounds the form.
  const double rim = Smoothstep(-0.1, 0.5, nz);
  return Clamp01((0.5 * env + 0.42 * diffuse + 0.04) * Mix(0.45, 1.0, rim) + 0.5 * glint);
}

}  // namespace art
