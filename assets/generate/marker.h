#pragma once
// Lettering in thick felt-marker strokes: slightly wobbly lines of slightly
// changing width with round ends, pure black on pure white.
#include <cstdint>
#include <vector>

#include "assets/generate/raster.h"
#include "stage/image.h"

namespace art {

struct MarkerStroke {
  std::vector<Vec> points;  // where the pen goes
  bool smooth = false;  // a curve through the points, or straight lines between them
  double end_width = 1;  // width at the end relative to the start: below 1 tapers
  double weight = 1;  // pen width relative to the picture's pen
};

struct Box {
  double x0, y0, x1, y1;  // inclusive pixel columns and rows the ink must span
};

// Draws the strokes, scaled so the ink spans `box`, on a white picture.
daxo::Image DrawMarker(int width, int height, std::vector<MarkerStroke> strokes, double radius, Box box, uint32_t seed);

// A closed ring of points, for the small circle of the katakana p-sound mark.
std::vector<Vec> Ring(Vec centre, double rx, double ry, int points = 24);

}  // namespace art
