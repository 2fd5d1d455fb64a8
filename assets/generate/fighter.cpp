// DAXO_L: the fighter from the side, facing right, and its silhouette mask. A bell
// of brushed metal with an eye, a mouth to fire from and a seam round its waist,
// standing on a jointed leg; the other foot peeps out behind.
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/generate/metal.h"
#include "assets/generate/pictures.h"
#include "assets/generate/raster.h"

namespace art {
namespace {

constexpr int kW = 192, kH = 303;
constexpr double kAxis = 62;  // the bell's axis; its back is off the left edge
constexpr double kTop = 8;  // top of the dome
constexpr double kBottom = 206;  // the rim's back edge; the front edge hangs lower

// Half width of the bell at height y: a round dome flaring into a wide lip.
double HalfWidth(double y) {
  const double t = (y - kTop) / (kBottom - kTop);
  if (t <= 0) return 0;
  const double dome = 0.19;
  double w;
  if (t < dome) {
    const double k = (dome - t) / dome;
    w = 40 * std::sqrt(std::max(0.0, 1 - k * k));
  } else {
    w = 40 + 66 * std::pow((t - dome) / (1 - dome), 1.8);
  }
  return w + 9 * Smoothstep(0.86, 1.04, t);
}

double Slope(double y) { return (HalfWidth(y + 0.5) - HalfWidth(y - 0.5)); }

double RimY(double x) {
  const double u = Clamp((x - kAxis) / HalfWidth(kBottom), -1, 1);
  return kBottom + 9 * std::sqrt(1 - u * u);
}

double BodySdf(Vec p) {
  const double side = (std::abs(p.x - kAxis) - HalfWidth(p.y)) / std::sqrt(1 + Slope(p.y) * Slope(p.y));
  return std::max({side, kTop - p.y, p.y - RimY(p.x)});
}

// Where the mouth opening wraps round the front of the bell.
constexpr double kMouthTop = 67, kMouthBottom = 97, kMouthSide = 0.5;

double SeamY(double u) { return 111 + 8 * std::sqrt(std::max(0.0, 1 - u * u)); }

double BodyShade(Vec p) {
  const double w = std::max(HalfWidth(p.y), 1.0);
  const double u = Clamp((p.x - kAxis) / w, -1, 1);
  const double z = std::sqrt(1 - u * u);
  const double s = Slope(p.y);
  const double len = std::sqrt(1 + s * s);
  double v = Metal(u / len, -s / len, z / len);
  // The far horizon mirrored across the skirt, bending with the bell.
  v *= 1 - 0.3 * std::exp(-std::pow((p.y - 168 - 10 * z) / 11, 2));
  // Brushed grain running round the bell.
  v += (std::sin(p.y * 2.1 + std::sin(p.x * 0.05) * 2) * 0.5) * 0.025;
  // The seam: an engraved line with a lit lower edge.
  const double e = p.y - SeamY(u);
  if (std::abs(e) < 1.1) v *= 0.2;
  else if (e >= 1.1 && e < 2.6) v = Mix(v, 1.0, 0.35);
  // The lip: a lit band above the rim and its dark underside.
  const double rim = RimY(p.x) - p.y;
  if (rim < 3) v *= 0.35;
  else if (rim < 6.5) v = Mix(v, 1.0, 0.3 * Smoothstep(6.5, 4.5, rim));
  // The mouth: a dark opening; the inner floor catches a little light.
  if (p.y > kMouthTop && p.y < kMouthBottom && u > kMouthSide) {
    const double inner = Smoothstep(kMouthBottom - 9, kMouthBottom - 1, p.y);
    v = 0.25 * inner * Smoothstep(kMouthSide, kMouthSide + 0.15, u);
    if (p.y < kMouthTop + 1.2 || u < kMouthSide + 0.02) v = 0;
  } else if (p.y > kMouthTop - 3 && p.y < kMouthBottom + 3 && u > kMouthSide - 0.06) {
    v *= 0.6;  // the lip round the opening sits in shadow
  }
  // The eye, with a glint.
  const Vec eye{kAxis + 0.62 * HalfWidth(44), 44};
  const double de = SdEllipse(p, eye, 4.6, 6.2);
  if (de < 0) v = SdCircle(p, eye + Vec{-1.4, -2.2}, 1.3) < 0 ? 0.85 : 0;
  else if (de < 2.5) v *= Mix(0.35, 1.0, de / 2.5);
  return v;
}

// A metal cylinder between two points.
struct Limb {
  Vec a, b;
  double r;
  double Sdf(Vec p) const { return SdSegment(p, a, b) - r; }
  double Shade(Vec p) const {
    double t = 0;
    SdSegment(p, a, b, &t);
    const Vec axis = Normalized(b - a), side = Perp(axis);
    const double u = Clamp(Dot(p - (a + (b - a) * t), side) / r, -1, 1);
    return Metal(side.x * u, side.y * u, std::sqrt(1 - u * u));
  }
};

double BallShade(Vec p, Vec c, double r) {
  const Vec d = (p - c) * (1 / r);
  const double z = std::sqrt(std::max(0.0, 1 - Dot(d, d)));
  return Metal(d.x, d.y, z);
}

// A flat shape with rounded, bevelled edges, shaded from its distance field.
double BevelShade(const Sdf& sdf, Vec p, double bevel) {
  const double d = sdf(p);
  const double gx = sdf(p + Vec{0.5, 0}) - sdf(p - Vec{0.5, 0});
  const double gy = sdf(p + Vec{0, 0.5}) - sdf(p - Vec{0, 0.5});
  const double gl = std::max(1e-9, std::sqrt(gx * gx + gy * gy));
  const double tilt = Clamp01(1 + d / bevel) * 0.95;
  return Metal(gx / gl * tilt, gy / gl * tilt, std::sqrt(1 - tilt * tilt));
}

struct Part {
  Sdf sdf;
  std::function<double(Vec)> shade;
  double dim = 1;  // parts further back are darker
};

}  // namespace

daxo::Image MakeFighterSheet() {
  std::vector<Part> parts;
  // A shoe: a wedge from the heel to a rounded toe, with a flat sole.
  auto shoe = [](double heel, double toe, double top) {
    const std::vector<Vec> outline{{heel, top + 4}, {heel + 14, top}, {toe - 22, top + 2},
                                   {toe, top + 11}, {toe, 297},       {heel, 297}};
    return [outline](Vec p) { return SdPolygon(p, outline) - 3; };
  };
  // The far leg, behind everything: mostly hidden, only its foot shows.
  const Limb back_shin{{30, 200}, {22, 272}, 11};
  const auto back_foot = shoe(-40, 58, 276);
  parts.push_back({[=](Vec p) { return back_shin.Sdf(p); }, [=](Vec p) { return back_shin.Shade(p); }, 0.55});
  parts.push_back({back_foot, [=](Vec p) { return BevelShade(back_foot, p, 6); }, 0.6});
  parts.push_back({[=](Vec p) {
                     return SdCircle(p, {22, 274}, 12);
                   },
                   [=](Vec p) {
                     return BallShade(p, {22, 274}, 12);
                   },
                   0.55});
  // The near leg: thigh forward to the knee, shin back to the ankle, flat foot.
  const Vec hip{110, 198}, knee{152, 242}, ankle{134, 276};
  const Limb thigh{hip, knee, 13}, shin{knee, ankle, 11};
  const auto foot = shoe(98, 189, 276);
  parts.push_back({[=](Vec p) { return thigh.Sdf(p); }, [=](Vec p) { return thigh.Shade(p); }, 0.85});
  parts.push_back({[=](Vec p) { return shin.Sdf(p); }, [=](Vec p) { return shin.Shade(p); }});
  parts.push_back({foot, [=](Vec p) { return BevelShade(foot, p, 6); }});
  parts.push_back({[=](Vec p) { return SdCircle(p, ankle, 12); }, [=](Vec p) { return BallShade(p, ankle, 12); }});
  parts.push_back({[=](Vec p) { return SdCircle(p, knee, 15); }, [=](Vec p) { return BallShade(p, knee, 15); }});
  parts.push_back({BodySdf, BodyShade});
  const size_t body = parts.size() - 1;

  // Paint back to front; each part's own edge darkens into an outline.
  std::vector<double> grey(static_cast<size_t>(kW) * kH, 0), cover(grey.size(), 0);
  for (const Part& part : parts)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Vec p{x + 0.5, y + 0.5};
        const double d = part.sdf(p);
        const double a = Coverage(d);
        if (a <= 0) continue;
        double v = part.shade(p) * part.dim * Mix(0.1, 1.0, Smoothstep(0.0, 2.2, -d));
        // The bell shades the tops of the legs.
        if (&part != &parts[body]) v *= Mix(0.3, 1.0, Smoothstep(RimY(p.x) - 2, RimY(p.x) + 22, p.y));
        const size_t i = static_cast<size_t>(y) * kW + x;
        grey[i] = Mix(grey[i], v, a);
        cover[i] = std::max(cover[i], a);
      }

  daxo::Image sheet(2 * kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      const bool inside = cover[i] >= 0.5;
      sheet.at(kW + x, y) = inside ? 0x000000 : 0xFFFFFF;
      if (!inside) continue;  // outside the silhouette the image must stay black
      // 31 greys, the metal's palette; an ordered pattern hides the steps.
      static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      const double v = Clamp01(grey[i] * cover[i]) * 255 + ((kBayer[y & 3][x & 3] + 0.5) / 16 - 0.5) * 7;
      uint32_t g = 0;
      if (v >= 4) g = static_cast<uint32_t>(std::lround(8 + Clamp(std::round((v - 8) / 239 * 30), 0, 30) * 239 / 30));
      sheet.at(x, y) = daxo::Rgb(g, g, g);
    }
  return sheet;
}

}  // namespace art
