#pragma once
/// \file
/// Plane geometry of points, segments, rectangles and ellipses, and angle
/// normalisation. Angles are in radians unless the name says degrees; the
/// positive direction is counter-clockwise with the y axis pointing up.

#include <cstdint>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math1/helpers.h"
#include "zelnumkit/platform/types.h"

namespace Zel_math1 {

using Zel_platform::TPoint;
using Zel_platform::TRect;
using Zel_zelbase::TPointDouble;
using Zel_zelbase::TRectDouble;

/// Orientation of the triangle P1 P2 P3: +1 counter-clockwise, -1
/// clockwise, 0 collinear (the exact sign of (x2 - x1)(y3 - y1) -
/// (x3 - x1)(y2 - y1)).
ZEL_EXPORT int32_t CcwTriangle(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3);

/// True when segment P1P2 meets segment P3P4; touching at an end point
/// counts. Surprise: two collinear segments always count as intersecting,
/// even when they are disjoint.
ZEL_EXPORT bool SegmentsIntersect(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3,
                                  const TPointDouble& P4);

/// Distance from P to the segment AB (to A when A = B).
ZEL_EXPORT double DistanceToSegment(const TPointDouble& P, const TPointDouble& A, const TPointDouble& B);

/// Distance between P1 and P2 (no overflow or underflow for finite input).
ZEL_EXPORT double EuclideanDistance(const TPointDouble& P1, const TPointDouble& P2);
/// Distance between (x1, y1) and (x2, y2) (no overflow or underflow for
/// finite input).
ZEL_EXPORT double EuclideanDistance(double x1, double y1, double x2, double y2);

/// Direction angle of the vector (dx, dy) in [0, 2 pi): AngleToXAxis(-1, 0)
/// = pi, AngleToXAxis(1, -1) = 7 pi / 4. For dx = 0 it is pi/2 when dy > 0
/// and 3 pi / 2 otherwise, so AngleToXAxis(0, 0) = 3 pi / 2.
ZEL_EXPORT double AngleToXAxis(double dx, double dy);

/// The angle a reduced to [-pi, pi] (pi and -pi are kept):
/// CanonicalAngleRadians(7) = 7 - 2 pi.
ZEL_EXPORT double CanonicalAngleRadians(double a);
/// The angle a (degrees) reduced to [-180, 180] (180 and -180 are kept):
/// CanonicalAngleDegrees(540) = 180, CanonicalAngleDegrees(-190) = 170.
ZEL_EXPORT double CanonicalAngleDegrees(double a);

/// True when P lies in the rectangle R (corners in any order), bounds
/// included.
ZEL_EXPORT bool WithinRect(const TPointDouble& P, const TRectDouble& R);
/// Clamps P into the rectangle R (corners in any order); true when a
/// coordinate changed.
ZEL_EXPORT bool ConfinePointToRect(TPointDouble& P, const TRectDouble& R);

/// Integer distance from P to the rectangle R: 0 inside and on the border;
/// beside an edge the distance to that edge; beyond a corner the distance
/// to the nearest corner rounded to the nearest integer (halves to even).
/// Left/Right and Top/Bottom may be given in either order. Results beyond
/// the 32-bit range saturate.
ZEL_EXPORT int32_t DistFromRect(const TPoint& P, const TRect& R);

/// Distance from P to the axis-parallel ellipse with centre (cx, cy) and
/// semi-axes ax (along x) and ay (along y); Q receives the nearest point of
/// the ellipse. A point on the ellipse gives 0 and Q = P. Negative
/// semi-axes count by their magnitude; a zero semi-axis makes the ellipse a
/// segment (both zero: its centre). The root of the distance equation is
/// found by bisection (D. Eberly, "Distance from a point to an ellipse, an
/// ellipsoid, or a hyperellipsoid", 2013) in at most 1075 steps.
ZEL_EXPORT double DistFromEllipse(const TPointDouble& P, double cx, double cy, double ax, double ay, TPointDouble& Q);

}  // namespace Zel_math1
