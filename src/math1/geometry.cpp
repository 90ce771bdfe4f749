// Plane geometry of points, segments, rectangles and ellipses.

#include "zelnumkit/math1/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "internal/geometry_inline.h"

namespace Zel_math1 {

using Zel_internal::Norm2D;

// Returns the sign of the cross product of P1->P2 and P1->P3: 1 when P3 lies to the left, -1 to
// the right, 0 when collinear. For example, (0,0), (1,0), (0,1) gives d = 1, so the result is 1.
int32_t CcwTriangle(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3) {
  const double d = (P2.x - P1.x) * (P3.y - P1.y) - (P3.x - P1.x) * (P2.y - P1.y);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// Rejects only when both endpoints of one segment lie strictly on the same side of the other
// segment's line. An endpoint exactly on a line gives a zero product, so touching segments count
// as intersecting.
bool SegmentsIntersect(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3, const TPointDouble& P4) {
  if (CcwTriangle(P1, P2, P3) * CcwTriangle(P1, P2, P4) > 0) return false;
  return CcwTriangle(P3, P4, P1) * CcwTriangle(P3, P4, P2) <= 0;
}

double DistanceToSegment(const TPointDouble& P, const TPointDouble& A, const TPointDouble& B) {
  return Zel_internal::SegmentDistance(P.x, P.y, A.x, A.y, B.x, B.y);
}

double EuclideanDistance(const TPointDouble& P1, const TPointDouble& P2) { return Norm2D(P2.x - P1.x, P2.y - P1.y); }

double EuclideanDistance(double x1, double y1, double x2, double y2) { return Norm2D(x2 - x1, y2 - y1); }

double AngleToXAxis(double dx, double dy) { return Zel_internal::DirectionAngle(dx, dy); }

namespace {

// Folds a into [-half, half]. Magnitudes above one full turn are first reduced by the fractional
// part of a/full; one half-turn shift then finishes the job. In degrees, 400 becomes
// frac(1.111..)*360 = 40, and 200 becomes 200 - 360 = -160. Exactly 180 and -180 are kept as they
// are.
double Canonical(double a, double half) {
  const double full = 2 * half;
  const auto frac = [](double v) { return v - std::trunc(v); };
  if (a > full) a = frac(a / full) * full;
  if (a < -full) a = -frac(-a / full) * full;
  if (a > half) a -= full;
  if (a < -half) a += full;
  return a;
}

}  // namespace

double CanonicalAngleRadians(double a) { return Canonical(a, std::numbers::pi); }
double CanonicalAngleDegrees(double a) { return Canonical(a, 180.0); }

// Corners may be given in either order; the edges count as inside.
bool WithinRect(const TPointDouble& P, const TRectDouble& R) {
  return std::min(R.x1, R.x2) <= P.x && P.x <= std::max(R.x1, R.x2) && std::min(R.y1, R.y2) <= P.y &&
         P.y <= std::max(R.y1, R.y2);
}

// Each coordinate is clamped separately; the result says whether P had to move.
bool ConfinePointToRect(TPointDouble& P, const TRectDouble& R) {
  const double x = std::clamp(P.x, std::min(R.x1, R.x2), std::max(R.x1, R.x2));
  const double y = std::clamp(P.y, std::min(R.y1, R.y2), std::max(R.y1, R.y2));
  const bool moved = x != P.x || y != P.y;
  P.x = x;
  P.y = y;
  return moved;
}

namespace {

// Clamps to 0 .. INT32_MAX.
int32_t SaturateInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Works in int64 so that differences of extreme int32 coordinates cannot overflow. A point
// strictly within the x-span measures vertically to the nearer edge, and one strictly within the
// y-span measures horizontally. Otherwise the nearest corner's rounded Euclidean distance is used:
// P (0,0) to a rectangle with corner (3,4) gives 5.
int32_t DistFromRect(const TPoint& P, const TRect& R) {
  const int64_t L = std::min(R.Left, R.Right), Rt = std::max(R.Left, R.Right);
  const int64_t T = std::min(R.Top, R.Bottom), B = std::max(R.Top, R.Bottom);
  const int64_t X = P.X, Y = P.Y;
  if (L < X && X < Rt) {
    if (Y < T) return SaturateInt32(T - Y);
    if (Y > B) return SaturateInt32(Y - B);
    return 0;
  }
  if (T < Y && Y < B) {
    if (X < L) return SaturateInt32(L - X);
    if (X > Rt) return SaturateInt32(X - Rt);
    return 0;
  }
  double best = std::numeric_limits<double>::infinity();
  for (const int64_t cx : {L, Rt})
    for (const int64_t cy : {T, B}) {
      const double dx = static_cast<double>(X - cx), dy = static_cast<double>(Y - cy);
      best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
  // Rounds under the current rounding mode; values of 2^31 - 1 or more saturate.
  const double r = std::nearbyint(best);
  return r >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(r);
}

// ---- distance to an ellipse ------------------------------------------------------------------
// Eberly's method: in the first quadrant with e0 >= e1, the nearest point is
// (r0 y0 / (s + r0), y1 / (s + 1)) with r0 = (e0/e1)^2 and s the root of
// G(s) = (r0 z0 / (s + r0))^2 + (z1 / (s + 1))^2 - 1, z = y / e, which is
// bracketed by [z1 - 1, sqrt((r0 z0)^2 + z1^2) - 1] (or [z1 - 1, 0] inside).

namespace {

// Bisects G(s) on [s0, s1], keeping G > 0 at s0 and G < 0 at s1. It stops when the midpoint equals
// an end, meaning no double lies between them, when G is exactly 0, or after the iteration bound.
// For a point inside the ellipse (g < 0), the upper end is 0.
double EllipseRoot(double r0, double z0, double z1, double g) {
  const double w = r0 * z0;
  double s0 = z1 - 1;
  double s1 = g > 0 ? Norm2D(w, z1) - 1 : 0;
  double s = 0;
  for (int i = 0; i < 1075; ++i) {
    s = (s0 + s1) / 2;
    if (s == s0 || s == s1) break;
    const double a = w / (s + r0), b = z1 / (s + 1);
    const double G = a * a + b * b - 1;
    if (G > 0)
      s0 = s;
    else if (G < 0)
      s1 = s;
    else
      break;
  }
  return s;
}

}  // namespace

// Shifts P to the centre and takes the absolute semi-axes. It swaps the axes so that e0 >= e1 and
// reflects into the first quadrant, solves there, then undoes the reflections and swap to give the
// nearest point Q. The distance is the return value.
double DistFromEllipse(const TPointDouble& P, double cx, double cy, double ax, double ay, TPointDouble& Q) {
  double px = P.x - cx, py = P.y - cy;
  ax = std::fabs(ax);
  ay = std::fabs(ay);
  const bool swapped = ax < ay;
  if (swapped) {
    std::swap(px, py);
    std::swap(ax, ay);
  }
  const double e0 = ax, e1 = ay;
  const bool negX = px < 0, negY = py < 0;
  const double y0 = std::fabs(px), y1 = std::fabs(py);
  double q0, q1, dist;
  // With a zero minor axis, the nearest point is P's x clamped to the segment, at y = 0.
  if (e1 == 0) {  // the ellipse has collapsed to the segment [-e0, e0]
    q0 = std::min(y0, e0);
    q1 = 0;
    dist = Norm2D(y0 - q0, y1);
  } else if (y1 > 0) {
    if (y0 > 0) {
      const double z0 = y0 / e0, z1 = y1 / e1;
      const double g = z0 * z0 + z1 * z1 - 1;
      // A point exactly on the ellipse is its own nearest point.
      if (g == 0) {  // on the ellipse
        Q = P;
        return 0;
      } else {
        const double r0 = (e0 / e1) * (e0 / e1);
        const double s = EllipseRoot(r0, z0, z1, g);
        q0 = r0 * y0 / (s + r0);
        q1 = y1 / (s + 1);
        dist = Norm2D(q0 - y0, q1 - y1);
      }
    } else {
      // On the minor axis, the nearest point is the vertex (0, e1).
      q0 = 0;
      q1 = e1;
      dist = std::fabs(y1 - e1);
    }
  } else {
    // On the major axis, the nearest point leaves the axis while e0*y0 < e0^2 - e1^2. For example,
    // with e0 2, e1 1 and y0 0, x = 0/3 gives (0, 1) at distance 1. A circle has denom 0, so it
    // always takes the vertex branch.
    const double numer = e0 * y0, denom = e0 * e0 - e1 * e1;
    if (numer < denom) {
      const double x = numer / denom;
      q0 = e0 * x;
      q1 = e1 * std::sqrt(1 - x * x);
      dist = Norm2D(q0 - y0, q1);
    } else {
      q0 = e0;
      q1 = 0;
      dist = std::fabs(y0 - e0);
    }
  }
  if (negX) q0 = -q0;
  if (negY) q1 = -q1;
  if (swapped) std::swap(q0, q1);
  Q.x = q0 + cx;
  Q.y = q1 + cy;
  return dist;
}

}  // namespace Zel_math1
