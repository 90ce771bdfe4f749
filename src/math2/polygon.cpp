// Polygons, the convex hull and the great-circle distance.

#include "zelnumkit/math2/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "internal/geometry_inline.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/math1/geometry.h"

namespace Zel_math2 {

using Zel_math1::SegmentsIntersect;

double SphereGreatCircleDist(double Radius, double Lat1, double Long1, double Lat2, double Long2) {
  constexpr double rad = std::numbers::pi / 180;
  const double p1 = Lat1 * rad, p2 = Lat2 * rad;
  double c = std::cos(p1) * std::cos(p2) * std::cos((Long1 - Long2) * rad) + std::sin(p1) * std::sin(p2);
  c = std::clamp(c, -1.0, 1.0);
  return Radius * std::acos(c);
}

// ---- point in polygon ------------------------------------------------------------------
// Crossing test with signs: the product over all edges of T(Q, B, C) is -1
// when a ray from Q crosses the boundary an odd number of times, 0 when Q
// lies on the boundary (the ray is horizontal; T = -1 for a crossing edge).

namespace {

int EdgeSign(double qx, double qy, TPointDouble B, TPointDouble C) {
  if (qy == B.y && qy == C.y) return (std::min(B.x, C.x) <= qx && qx <= std::max(B.x, C.x)) ? 0 : 1;
  if (B.y > C.y) std::swap(B, C);
  if (qx == B.x && qy == B.y) return 0;
  if (qy <= B.y || qy > C.y) return 1;
  const double d = (B.x - qx) * (C.y - qy) - (B.y - qy) * (C.x - qx);
  return d > 0 ? -1 : (d < 0 ? 1 : 0);
}

}  // namespace

bool PointIsInsidePolygon(double x, double y, const TPDblArray& Poly) {
  const size_t n = Poly.size();
  if (n == 0) return false;
  int t = -EdgeSign(x, y, Poly[n - 1], Poly[0]);
  for (size_t i = 0; i + 1 < n && t != 0; ++i) t *= EdgeSign(x, y, Poly[i], Poly[i + 1]);
  return t == 1;
}

// ---- area, length, bounding box, distance -------------------------------------------------
// Shoelace formula in the trapezoid form: 2A = sum (x[i] - x[i+1]) (y[i] + y[i+1]).

double PolygonArea(const TPDblArray& Poly) {
  const size_t n = Poly.size();
  if (n == 0) return 0;
  double s = (Poly[n - 1].x - Poly[0].x) * (Poly[n - 1].y + Poly[0].y);
  for (size_t i = 0; i + 1 < n; ++i) s += (Poly[i].x - Poly[i + 1].x) * (Poly[i].y + Poly[i + 1].y);
  return 0.5 * s;
}

double PolygonArea(const TPDblArray& Poly, int32_t& NIntersect) {
  const size_t n = Poly.size();
  const double area = PolygonArea(Poly);
  if (n == 0) {
    NIntersect = 0;
    return 0;
  }
  // Edge k runs from P[k] to P[k+1]; edge n-1 is the closing edge.
  const auto from = [&](size_t k) { return Poly[k]; };
  const auto to = [&](size_t k) { return Poly[k + 1 == n ? 0 : k + 1]; };
  int64_t count = -static_cast<int64_t>(n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (SegmentsIntersect(from(i), to(i), from(j), to(j))) ++count;
  NIntersect = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
  return area;
}

double PolygonLength(const TPDblArray& Poly, bool Closed) {
  const size_t n = Poly.size();
  if (n == 0) return 0;
  double s = 0;
  for (size_t i = 0; i + 1 < n; ++i) s += Zel_internal::Norm2D(Poly[i + 1].x - Poly[i].x, Poly[i + 1].y - Poly[i].y);
  if (Closed) s += Zel_internal::Norm2D(Poly[0].x - Poly[n - 1].x, Poly[0].y - Poly[n - 1].y);
  return s;
}

void OuterRectOfPolygon(const TPDblArray& Poly, double& MinX, double& MinY, double& MaxX, double& MaxY) {
  if (Poly.empty()) {
    MinX = MinY = MaxX = MaxY = 0;
    return;
  }
  MinX = MaxX = Poly[0].x;
  MinY = MaxY = Poly[0].y;
  for (const TPointDouble& p : Poly) {
    if (p.x < MinX) MinX = p.x;
    if (p.x > MaxX) MaxX = p.x;
    if (p.y < MinY) MinY = p.y;
    if (p.y > MaxY) MaxY = p.y;
  }
}

double DistanceToPolygon(const TPointDouble& P, const TPDblArray& Poly, bool Closed) {
  const size_t n = Poly.size();
  double best = Zel_univconst::uc_MaxDouble;
  if (n == 0) return best;
  const auto edge = [&](const TPointDouble& A, const TPointDouble& B) {
    const double d = Zel_internal::SegmentDistance(P.x, P.y, A.x, A.y, B.x, B.y);
    if (d < best) best = d;
  };
  for (size_t i = 0; i + 1 < n; ++i) edge(Poly[i], Poly[i + 1]);
  if (Closed) edge(Poly[n - 1], Poly[0]);
  return best;
}

bool PointIsInsideConvexHull(double x, double y, const TPDblArray& Hull) {
  const size_t n = Hull.size();
  if (n == 0) return false;
  const auto left = [&](const TPointDouble& A, const TPointDouble& B) {
    return (B.x - A.x) * (y - A.y) - (B.y - A.y) * (x - A.x) > 0;
  };
  if (!left(Hull[n - 1], Hull[0])) return false;
  for (size_t i = 0; i + 1 < n; ++i)
    if (!left(Hull[i], Hull[i + 1])) return false;
  return true;
}

}  // namespace Zel_math2
