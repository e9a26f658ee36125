#include "graphics/substitute_picture.h"

#include <cmath>
#include <numbers>

namespace kib {

namespace {

constexpr Pixel32 kWhite = 0xFFFFFFFFu;
constexpr Pixel32 kBlack = 0xFF000000u;

// The question mark is drawn from three shapes tested at each pixel centre:
// the hook (a thick arc around (50, 33) open at the lower left), the stem
// below it and the dot.
bool InQuestionMark(double x, double y) {
  const double dx = x - 50.0, dy = y - 33.0;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r >= 12.0 && r <= 22.0) {
    // Angle measured from the +x axis, clockwise on screen (y grows down).
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0) angle += 360.0;
    // The arc runs from the lower right (90 degrees, under the centre) back
    // round through the right, the top and the left to 160 degrees.
    if (angle <= 90.0 || angle >= 160.0) return true;
  }
  if (x >= 45.0 && x <= 55.0 && y >= 50.0 && y <= 68.0) return true;  // stem
  const double ddx = x - 50.0, ddy = y - 80.0;
  return ddx * ddx + ddy * ddy <= 6.5 * 6.5;  // dot
}

TBitmap32 DrawSubstitute() {
  TBitmap32 picture(kSubstitutePictureSize, kSubstitutePictureSize);
  for (int y = 0; y < kSubstitutePictureSize; ++y)
    for (int x = 0; x < kSubstitutePictureSize; ++x)
      picture.SetPixel(x, y, InQuestionMark(x + 0.5, y + 0.5) ? kBlack : kWhite);
  return picture;
}

}  // namespace

const TBitmap32& SubstitutePicture() {
  static const TBitmap32 picture = DrawSubstitute();
  return picture;
}

}  // namespace kib
