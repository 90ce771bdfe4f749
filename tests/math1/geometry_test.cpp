// Points, segments, angles, rectangles and the distance to an ellipse.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// Expected angles below are multiples of this double, e.g. 1.75 * pi for the direction (1, -1).
constexpr double pi = std::numbers::pi;

}  // namespace

TEST(Geometry, CcwTriangleAndSegmentsIntersect) {
  EXPECT_EQ(CcwTriangle({0, 0}, {1, 0}, {0, 1}), 1);
  EXPECT_EQ(CcwTriangle({0, 0}, {0, 1}, {1, 0}), -1);
  EXPECT_EQ(CcwTriangle({0, 0}, {1, 1}, {3, 3}), 0);
  struct Case {
    TPointDouble a, b, c, d;
    bool expected;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true},  // collinear counts, even when disjoint
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
      {{0, 0}, {1, 0}, {1, 0}, {1, 5}, true},    // touching at an end point
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false},  // the line would meet, the segment does not
      {{0, 0}, {4, 4}, {1, 0}, {1, 0.5}, false},
  };
  // In the last case the segment from (0, 0) to (4, 4) crosses x = 1 at y = 1, above the short
  // vertical segment that ends at y = 0.5, so the expected result is false.
  for (const auto& c : cases) EXPECT_EQ(SegmentsIntersect(c.a, c.b, c.c, c.d), c.expected);
}

// Squaring 1e200 gives 1e400, beyond the double range, and squaring 1e-200 underflows to 0, yet
// the RelNear checks at 1e-15 expect these distances to within a few ulps.
TEST(Geometry, DistancesWithoutOverflow) {
  EXPECT_DOUBLE_EQ(DistanceToSegment({0, 1}, {-1, 0}, {1, 0}), 1);
  EXPECT_DOUBLE_EQ(DistanceToSegment({3, 0}, {0, 0}, {1, 0}), 2);
  // The point (-3, 4) projects before A = (0, 0), so the nearest point is A itself and the
  // distance is sqrt(9 + 16) = 5.
  EXPECT_DOUBLE_EQ(DistanceToSegment({-3, 4}, {0, 0}, {5, 0}), 5);
  EXPECT_DOUBLE_EQ(DistanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);  // A = B
  EXPECT_TRUE(zel_test::RelNear(DistanceToSegment({0, 1e200}, {-1e200, 0}, {1e200, 0}), 1e200, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(DistanceToSegment({0, 1e-200}, {-1e-200, 0}, {1e-200, 0}), 1e-200, 1e-15));
  EXPECT_DOUBLE_EQ(EuclideanDistance({0, 0}, {3, 4}), 5);
  EXPECT_DOUBLE_EQ(EuclideanDistance(1, 1, 4, 5), 5);
  EXPECT_TRUE(zel_test::RelNear(EuclideanDistance(1e200, 0, 0, 1e200), std::sqrt(2.0) * 1e200, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(EuclideanDistance(1e-200, 0, 0, 1e-200), std::sqrt(2.0) * 1e-200, 1e-15));
}

// The expected angles lie in [0, 2 pi): (1, -1) yields 1.75 pi rather than -pi / 4, and the table
// fixes 1.5 pi for the zero vector.
TEST(Geometry, Angles) {
  struct Case {
    double dx, dy, expected;
  } cases[] = {{-1, 0, pi},    {0, -1, 1.5 * pi}, {1, -1, 1.75 * pi},  {0, 0, 1.5 * pi},
               {0, 1, pi / 2}, {1, 0, 0},         {-1, -1, 1.25 * pi}, {1, 1, pi / 4}};
  for (const auto& c : cases) EXPECT_NEAR(AngleToXAxis(c.dx, c.dy), c.expected, 1e-15) << c.dx << " " << c.dy;
  // Both 180 and -180 stay as they are, and other odd multiples of 180 keep the sign of the input,
  // so 540 gives 180 and -540 gives -180; 190 becomes 190 - 360 = -170.
  struct Deg {
    double a, expected;
  } degs[] = {{540, 180}, {-190, 170}, {180, 180}, {-180, -180}, {720, 0}, {-540, -180}, {190, -170}, {45, 45}};
  for (const auto& c : degs) EXPECT_DOUBLE_EQ(CanonicalAngleDegrees(c.a), c.expected) << c.a;
  // 7 exceeds pi by about 3.86, so one turn is taken off, leaving about 0.717; pi and -pi must
  // come back bit-identical, since EXPECT_EQ compares exactly.
  EXPECT_NEAR(CanonicalAngleRadians(7), 7 - 2 * pi, 1e-15);
  EXPECT_EQ(CanonicalAngleRadians(pi), pi);
  EXPECT_EQ(CanonicalAngleRadians(-pi), -pi);
  EXPECT_NEAR(CanonicalAngleRadians(-4), -4 + 2 * pi, 1e-15);
}

// The corners are given in reverse order, so each check depends on the bounds being ordered first;
// ConfinePointToRect clamps (12, -3) to (10, 0) and reports true, then false once the point
// already lies inside.
TEST(Geometry, RectanglesWithCornersInAnyOrder) {
  const TRectDouble r{10, 10, 0, 0};
  EXPECT_TRUE(WithinRect({5, 5}, r));
  EXPECT_TRUE(WithinRect({10, 0}, r));  // bounds included
  EXPECT_FALSE(WithinRect({10.5, 5}, r));
  TPointDouble p{12, -3};
  EXPECT_TRUE(ConfinePointToRect(p, r));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 0);
  EXPECT_FALSE(ConfinePointToRect(p, r));

  // Expected values are Euclidean distances to the nearest point of the rectangle as whole
  // numbers: (13, 14) lies 3 right of and 4 above the corner (10, 10), giving 5, and (11, 11)
  // gives sqrt(2), about 1.41, expected as 1.
  struct Case {
    TPoint p;
    int32_t expected;
  } cases[] = {{{5, -3}, 3}, {{13, 14}, 5}, {{0, 5}, 0},   {{5, 5}, 0},  {{-2, 5}, 2},
               {{5, 12}, 2}, {{12, 5}, 2},  {{-3, -4}, 5}, {{0, -5}, 5}, {{11, 11}, 1}};
  for (const auto& c : cases) {
    // Each point is checked against both corner orders of the same square, which must agree.
    EXPECT_EQ(DistFromRect(c.p, TRect{0, 0, 10, 10}), c.expected) << c.p.X << " " << c.p.Y;
    EXPECT_EQ(DistFromRect(c.p, TRect{10, 10, 0, 0}), c.expected) << c.p.X << " " << c.p.Y;
  }
  // From INT32_MIN to a rectangle near INT32_MAX the coordinate gap is about 2^32, which does not
  // fit in int32; the expected value hi shows the result is limited to INT32_MAX instead of
  // wrapping.
  constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(DistFromRect({lo, lo}, TRect{hi - 1, hi - 1, hi, hi}), hi);
  EXPECT_EQ(DistFromRect({lo, 0}, TRect{hi - 1, -1, hi, 1}), hi);
}

// The nearest point is written to the last argument; q starts at (-99, -99) so a call that leaves
// it unset fails. For (0.5, 0) and semi-axes 2 and 1 the point (2/3, sqrt(8/9)) satisfies (4/9)/4
// + 8/9 = 1, and its squared distance is 1/36 + 32/36 = 33/36.
TEST(Geometry, DistFromEllipseListedCases) {
  struct Case {
    TPointDouble p;
    double cx, cy, ax, ay, dist;
    TPointDouble q;
  } cases[] = {
      {{3, 0}, 0, 0, 2, 1, 1, {2, 0}},
      {{0, 3}, 0, 0, 2, 1, 2, {0, 1}},
      {{-3, 0}, 0, 0, 2, 1, 1, {-2, 0}},
      {{0, -3}, 0, 0, 2, 1, 2, {0, -1}},
      {{0, 3}, 0, 0, 1, 2, 1, {0, 2}},  // tall ellipse: the mirrored cases
      {{3, 0}, 0, 0, 1, 2, 2, {1, 0}},
      {{13, -5}, 10, -5, 2, 1, 1, {12, -5}},
      {{0, 0}, 0, 0, 2, 1, 1, {0, 1}},  // the centre: nearest is the end of the minor axis
      {{0.5, 0}, 0, 0, 2, 1, std::sqrt(33.0 / 36), {2.0 / 3, std::sqrt(8.0 / 9)}},  // inside, on the major axis
      {{1, 1}, 0, 0, 2, 0, 1, {1, 0}},                                              // collapsed to a segment
      {{3, 4}, 0, 0, 0, 0, 5, {0, 0}},                                              // collapsed to its centre
      {{3, 0}, 0, 0, -2, -1, 1, {2, 0}},                                            // semi-axes by magnitude
  };
  for (const auto& c : cases) {
    TPointDouble q{-99, -99};
    EXPECT_NEAR(DistFromEllipse(c.p, c.cx, c.cy, c.ax, c.ay, q), c.dist, 1e-12) << c.p.x << " " << c.p.y;
    EXPECT_NEAR(q.x, c.q.x, 1e-12) << c.p.x << " " << c.p.y;
    EXPECT_NEAR(q.y, c.q.y, 1e-12) << c.p.x << " " << c.p.y;
  }
  TPointDouble q;
  // A point exactly on the curve must give exactly 0 and return itself as the nearest point.
  EXPECT_EQ(DistFromEllipse({0, 1}, 0, 0, 2, 1, q), 0);  // on the ellipse
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 1);
}

// Semi-axes of at least 0.2 keep the divisions by ax and ay in the on-curve check below away from
// zero.
TEST(Geometry, DistFromEllipseIsTheMinimumOverTheCurve) {
  // Against a dense sampling of the ellipse refined by golden-section search.
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-6, 6), axis(0.2, 4);
  for (int k = 0; k < 300; ++k) {
    const double ax = axis(rng), ay = axis(rng), cx = u(rng), cy = u(rng);
    const TPointDouble p{cx + u(rng), cy + u(rng)};
    const auto d = [&](double t) { return std::hypot(cx + ax * std::cos(t) - p.x, cy + ay * std::sin(t) - p.y); };
    double bestT = 0;
    for (int i = 0; i < 4000; ++i) {
      const double t = 2 * pi * i / 4000;
      if (d(t) < d(bestT)) bestT = t;
    }
    // The bracket spans one sample step on each side of the best sample; 100 golden-section steps
    // shrink it by 0.618^100, about 1e-21 of its width, far below the 1e-9 tolerance.
    double lo = bestT - 2 * pi / 4000, hi = bestT + 2 * pi / 4000;
    for (int i = 0; i < 100; ++i) {
      const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
      if (d(m1) < d(m2))
        hi = m2;
      else
        lo = m1;
    }
    TPointDouble q;
    const double dist = DistFromEllipse(p, cx, cy, ax, ay, q);
    EXPECT_NEAR(dist, d((lo + hi) / 2), 1e-9) << k;
    EXPECT_NEAR(std::hypot(q.x - p.x, q.y - p.y), dist, 1e-9) << k;
    // q must lie on the curve: its scaled coordinates must satisfy ((x - cx) / ax)^2 + ((y - cy) /
    // ay)^2 = 1 to within 1e-9.
    const double onCurve = ((q.x - cx) / ax) * ((q.x - cx) / ax) + ((q.y - cy) / ay) * ((q.y - cy) / ay);
    EXPECT_NEAR(onCurve, 1, 1e-9) << k;
  }
}
