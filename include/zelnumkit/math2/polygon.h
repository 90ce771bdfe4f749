#pragma once
/// \file
/// Polygons, convex hulls and the great-circle distance. A polygon is a
/// TPDblArray of n vertices P[0] .. P[n-1]; the closing edge P[n-1] -> P[0]
/// is implied (the first vertex is not repeated).

#include <cstdint>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math2/errors.h"

namespace Zel_math2 {

using Zel_zelbase::TPDblArray;
using Zel_zelbase::TPointDouble;

/// Great-circle distance on a sphere of radius Radius between the points
/// (Lat1, Long1) and (Lat2, Long2), all in degrees: Radius * arccos(cos Lat1
/// cos Lat2 cos(Long1 - Long2) + sin Lat1 sin Lat2) with the cosine clamped
/// into [-1, 1].
ZEL_EXPORT double SphereGreatCircleDist(double Radius, double Lat1, double Long1, double Lat2, double Long2);

/// True when (x, y) lies strictly inside the polygon (crossing test with
/// signs; a point on the boundary is outside). False for fewer than 3
/// vertices.
ZEL_EXPORT bool PointIsInsidePolygon(double x, double y, const TPDblArray& Poly);

/// Signed area: positive for counter-clockwise vertices, negative for
/// clockwise ones; its magnitude is the area of a simple polygon. 0 for an
/// empty polygon.
ZEL_EXPORT double PolygonArea(const TPDblArray& Poly);
/// Signed area as PolygonArea(Poly); NIntersect receives the number of
/// crossings between non-adjacent edges: -n plus the number of pairs of
/// distinct edges that meet (SegmentsIntersect; adjacent edges always meet
/// at their shared vertex). A simple polygon gives 0, a figure-eight
/// quadrilateral 1. For n < 3 the count is -n plus the pairs found (the two
/// edges of a 2-gon meet: -1); an empty polygon gives 0. O(n^2).
ZEL_EXPORT double PolygonArea(const TPDblArray& Poly, int32_t& NIntersect);

/// Sum of the edge lengths P[i] -> P[i+1]; with Closed also the closing
/// edge P[n-1] -> P[0]. 0 for fewer than 2 vertices.
ZEL_EXPORT double PolygonLength(const TPDblArray& Poly, bool Closed);

/// Bounding box of the vertices. All four results are 0 for an empty
/// polygon.
ZEL_EXPORT void OuterRectOfPolygon(const TPDblArray& Poly, double& MinX, double& MinY, double& MaxX, double& MaxY);

/// Smallest distance from P to the edges P[i]P[i+1] (with Closed also the
/// closing edge). Zel_univconst::uc_MaxDouble when there is no edge (an
/// empty polygon, or a single vertex without Closed).
ZEL_EXPORT double DistanceToPolygon(const TPointDouble& P, const TPDblArray& Poly, bool Closed);

/// True when (x, y) lies strictly to the left of every edge of Hull, which
/// must be in counter-clockwise order as Convex2DHull returns it; points on
/// the boundary are outside. False for an empty hull.
ZEL_EXPORT bool PointIsInsideConvexHull(double x, double y, const TPDblArray& Hull);

/// Vertices of the convex hull of Points in counter-clockwise order,
/// starting with the vertex met first when turning counter-clockwise from
/// the direction straight down from the centroid. Up to 3 points are
/// returned unchanged. Of several points in one direction from the
/// centroid (within 1e-4 rad) only the farthest is kept, of coincident
/// points the first; points on a hull edge are dropped (decided by the
/// orientation of the input points, exact for integer coordinates below
/// 2^26, also with repeated and collinear points). The hull of points
/// that all coincide is that one point, of collinear points (to a relative
/// 1e-12) its two end points. Hull vertices are the input points themselves
/// (bit for bit). The points are sorted by direction in a working
/// TMatrix: every pass of its row sort adds 1 to ProcStat and calls
/// MathFeedBackProc (no pass for up to 3 points). O(n log n) for points in
/// general position. Raises EZELMath2Error "Convex2DHull: not enough memory
/// on heap" when the working storage cannot be allocated.
ZEL_EXPORT TPDblArray Convex2DHull(const TPDblArray& Points);

}  // namespace Zel_math2
