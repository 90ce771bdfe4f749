#pragma once
// Small plane-geometry kernels shared by the point, segment and polygon
// functions of several modules.

#include <cmath>
#include <numbers>

namespace Zel_internal {

/// sqrt(dx^2 + dy^2) without overflow or underflow: the plain formula where
/// the sum of squares is safely inside the double range, std::hypot
/// otherwise.
inline double Norm2D(double dx, double dy) {
  const double s = dx * dx + dy * dy;
  if (s < 1e300 && s > 1e-300) return std::sqrt(s);
  return std::hypot(dx, dy);
}

/// Distance from (px, py) to the segment A B: with D = B - A and
/// t = ((P - A) . D) / |D|^2 (t = -1 when A = B) the nearest point is A for
/// t < 0, B for t > 1 and A + t D otherwise. t is scale-free, so it is
/// computed on scaled vectors when |D|^2 would leave the double range.
inline double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double wx = px - ax, wy = py - ay;
  double len2 = dx * dx + dy * dy;
  double t;
  if (dx == 0 && dy == 0) {
    t = -1;
  } else {
    if (!(len2 < 1e300 && len2 > 1e-300)) {
      const double s = std::fmax(std::fabs(dx), std::fabs(dy));
      dx /= s;
      dy /= s;
      wx /= s;
      wy /= s;
      len2 = dx * dx + dy * dy;
    }
    t = (wx * dx + wy * dy) / len2;
  }
  if (t < 0) return Norm2D(px - ax, py - ay);
  if (t > 1) return Norm2D(px - bx, py - by);
  return Norm2D(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay)));
}

/// Direction angle of (dx, dy) in [0, 2 pi): pi/2 for dx = 0 and dy > 0,
/// 3 pi / 2 for dx = 0 otherwise; arctan(dy/dx) (+ pi for dx < 0) else,
/// with 2 pi added to a negative value.
inline double DirectionAngle(double dx, double dy) {
  constexpr double pi = std::numbers::pi;
  double a;
  if (dx == 0)
    a = dy > 0 ? pi / 2 : 3 * pi / 2;
  else if (dx < 0)
    a = std::atan(dy / dx) + pi;
  else
    a = std::atan(dy / dx);
  if (a < 0) a += 2 * pi;
  return a;
}

}  // namespace Zel_internal
