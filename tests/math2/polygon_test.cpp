// Polygons, the convex hull and the great-circle distance.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr double pi = std::numbers::pi;

const TPDblArray kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counter-clockwise

bool Same(const TPointDouble& a, const TPointDouble& b) { return a.x == b.x && a.y == b.y; }

// Andrew's monotone chain (strict turns: points on edges are dropped),
// counter-clockwise: the hull the tests compare with.
TPDblArray MonotoneChain(TPDblArray p) {
  std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), Same), p.end());
  if (p.size() < 3) return p;
  const auto cross = [](const TPointDouble& o, const TPointDouble& a, const TPointDouble& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  TPDblArray h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// The hull as returned must be the monotone-chain hull, counter-clockwise,
// starting at the vertex with the smallest angle measured from straight
// down around the centroid of all points. A monotone-chain vertex may be missing
// only where the same-direction rule removes it: another point lies within
// 1e-4 rad of its direction from the centroid and at least as far away.
void ExpectHull(const TPDblArray& pts, const TPDblArray& got, const std::string& what) {
  double cx = 0, cy = 0;
  for (const auto& p : pts) cx += p.x, cy += p.y;
  cx /= static_cast<double>(pts.size());
  cy /= static_cast<double>(pts.size());
  const auto angle = [&](const TPointDouble& p) {
    double a = AngleToXAxis(p.x - cx, p.y - cy) + pi / 2;
    return a > 2 * pi ? a - 2 * pi : a;
  };
  const auto dist2 = [&](const TPointDouble& p) { return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy); };
  const auto prunable = [&](const TPointDouble& v) {
    for (const auto& w : pts)
      if (!Same(w, v) && std::fabs(angle(w) - angle(v)) < 1e-4 && dist2(w) >= dist2(v)) return true;
    return false;
  };
  const auto returned = [&](const TPointDouble& v) {
    return std::any_of(got.begin(), got.end(), [&](const TPointDouble& g) { return Same(g, v); });
  };
  TPDblArray ref;
  for (const auto& v : MonotoneChain(pts))
    if (returned(v) || !prunable(v)) ref.push_back(v);
  ASSERT_EQ(got.size(), ref.size()) << what;
  size_t start = 0;
  for (size_t i = 1; i < ref.size(); ++i)
    if (angle(ref[i]) < angle(ref[start])) start = i;
  for (size_t i = 0; i < ref.size(); ++i) {
    const TPointDouble& e = ref[(start + i) % ref.size()];
    ASSERT_TRUE(Same(got[i], e)) << what << ": vertex " << i << " is (" << got[i].x << ", " << got[i].y
                                 << "), expected (" << e.x << ", " << e.y << ")";
  }
}

}  // namespace

TEST(Sphere, GreatCircleDistance) {
  EXPECT_NEAR(SphereGreatCircleDist(1, 0, 0, 0, 90), pi / 2, 1e-15);
  EXPECT_EQ(SphereGreatCircleDist(1, 12.5, 33, 12.5, 33), 0);
  EXPECT_NEAR(SphereGreatCircleDist(1, 0, 0, 0, 180), pi, 1e-15);
  EXPECT_NEAR(SphereGreatCircleDist(1, 90, 0, -90, 0), pi, 1e-15);
  // London - New York on a 6371 km sphere (spherical law of cosines in Python).
  EXPECT_NEAR(SphereGreatCircleDist(6371, 51.5, 0, 40.7, -74), 5579.3743596635395, 1e-9);
}

TEST(Polygon, PointIsInsidePolygon) {
  EXPECT_TRUE(PointIsInsidePolygon(0.5, 0.5, kSquare));
  EXPECT_FALSE(PointIsInsidePolygon(1, 0.5, kSquare));  // on an edge
  EXPECT_FALSE(PointIsInsidePolygon(0.5, 1, kSquare));  // on the top edge
  EXPECT_FALSE(PointIsInsidePolygon(0, 0, kSquare));    // a vertex
  EXPECT_FALSE(PointIsInsidePolygon(2, 0.5, kSquare));
  const TPDblArray cw(kSquare.rbegin(), kSquare.rend());
  EXPECT_TRUE(PointIsInsidePolygon(0.5, 0.5, cw));
  const TPDblArray ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // L shape
  EXPECT_TRUE(PointIsInsidePolygon(0.5, 1.5, ell));
  EXPECT_TRUE(PointIsInsidePolygon(1.5, 0.5, ell));
  EXPECT_FALSE(PointIsInsidePolygon(1.5, 1.5, ell));  // in the notch
  EXPECT_TRUE(PointIsInsidePolygon(0.5, 1, ell));     // its ray runs along the edge (2,1)-(1,1)
  EXPECT_FALSE(PointIsInsidePolygon(0, 0, {}));
  EXPECT_FALSE(PointIsInsidePolygon(0.5, 0, {{0, 0}, {1, 0}}));
}

TEST(Polygon, AreaCrossingsLengthBoundsDistance) {
  EXPECT_EQ(PolygonArea(kSquare), 1);
  EXPECT_EQ(PolygonArea(TPDblArray(kSquare.rbegin(), kSquare.rend())), -1);
  EXPECT_EQ(PolygonArea({{0, 0}, {4, 0}, {0, 3}}), 6);
  EXPECT_EQ(PolygonArea({}), 0);
  int32_t nx = -99;
  EXPECT_EQ(PolygonArea({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, nx), 0);  // bow-tie
  EXPECT_EQ(nx, 1);
  EXPECT_EQ(PolygonArea(kSquare, nx), 1);
  EXPECT_EQ(nx, 0);
  TPDblArray star;  // pentagram: pentagon vertices taken every second one
  for (int k : {0, 2, 4, 1, 3}) star.push_back({std::cos(2 * pi * k / 5), std::sin(2 * pi * k / 5)});
  PolygonArea(star, nx);
  EXPECT_EQ(nx, 5);
  PolygonArea({}, nx);
  EXPECT_EQ(nx, 0);

  EXPECT_EQ(PolygonLength(kSquare, false), 3);
  EXPECT_EQ(PolygonLength(kSquare, true), 4);
  EXPECT_EQ(PolygonLength({{1, 1}}, true), 0);

  double x0 = 9, y0 = 9, x1 = 9, y1 = 9;
  OuterRectOfPolygon({{1, 5}, {-2, 3}, {4, -1}}, x0, y0, x1, y1);
  EXPECT_EQ(x0, -2);
  EXPECT_EQ(y0, -1);
  EXPECT_EQ(x1, 4);
  EXPECT_EQ(y1, 5);
  OuterRectOfPolygon({}, x0, y0, x1, y1);
  EXPECT_EQ(x0 + y0 + x1 + y1, 0);

  EXPECT_DOUBLE_EQ(DistanceToPolygon({0.5, 2}, kSquare, true), 1);
  EXPECT_DOUBLE_EQ(DistanceToPolygon({-1, 0.5}, kSquare, true), 1);                 // the closing edge
  EXPECT_DOUBLE_EQ(DistanceToPolygon({-1, 0.5}, kSquare, false), std::sqrt(1.25));  // without it
  EXPECT_EQ(DistanceToPolygon({0, 0}, {{3, 4}}, false), uc_MaxDouble);
  EXPECT_EQ(DistanceToPolygon({0, 0}, {{3, 4}}, true), 5);
  EXPECT_EQ(DistanceToPolygon({0, 0}, {}, true), uc_MaxDouble);
}

TEST(Polygon, PointIsInsideConvexHull) {
  EXPECT_TRUE(PointIsInsideConvexHull(0.5, 0.5, kSquare));
  EXPECT_FALSE(PointIsInsideConvexHull(1, 1, kSquare));    // a corner
  EXPECT_FALSE(PointIsInsideConvexHull(0.5, 0, kSquare));  // an edge
  EXPECT_FALSE(PointIsInsideConvexHull(1.5, 0.5, kSquare));
  EXPECT_FALSE(PointIsInsideConvexHull(0.5, 0.5, TPDblArray(kSquare.rbegin(), kSquare.rend())));
  EXPECT_FALSE(PointIsInsideConvexHull(0, 0, {}));
}

TEST(ConvexHull, SmallListedCases) {
  // Square corners and centre: the corners counter-clockwise from (1, 0),
  // the first corner met turning from straight down.
  const TPDblArray withCentre = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
  const TPDblArray expected = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  TPDblArray h = Convex2DHull(withCentre);
  ASSERT_EQ(h.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Same(h[i], expected[i])) << i;
  // A point in the middle of an edge is dropped.
  h = Convex2DHull({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0}});
  ASSERT_EQ(h.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Same(h[i], expected[i])) << i;
  // Up to three points come back unchanged.
  const TPDblArray three = {{0, 0}, {0, 1}, {1, 0}};
  h = Convex2DHull(three);
  ASSERT_EQ(h.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Same(h[i], three[i]));
  EXPECT_TRUE(Convex2DHull({}).empty());
  h = Convex2DHull(withCentre);
  for (const auto& p : withCentre) EXPECT_EQ(PointIsInsideConvexHull(p.x, p.y, h), p.x == 0.5) << p.x;
  EXPECT_TRUE(PointIsInsideConvexHull(0.5, 0.5, h));
}

TEST(ConvexHull, DegenerateInputTerminatesWithTheRightHull) {
  // All points in one direction from the centroid: coincident points.
  const TPDblArray same(5, TPointDouble{2, 3});
  TPDblArray h = Convex2DHull(same);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(Same(h[0], same[0]));
  // Three copies of 0.1: the centroid differs from them by rounding, so all
  // offsets point the same way; the hull is the point itself, bit for bit.
  h = Convex2DHull({{0.1, 0.7}, {0.1, 0.7}, {0.1, 0.7}, {0.1, 0.7}, {0.1, 0.7}, {0.1, 0.7}, {0.1, 0.7}});
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(Same(h[0], TPointDouble{0.1, 0.7}));
  h = Convex2DHull(TPDblArray(20000, TPointDouble{-1.5, 1e10}));
  ASSERT_EQ(h.size(), 1u);
  // Collinear points: the two end points, in angular order.
  h = Convex2DHull({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {2, 2}});
  ASSERT_EQ(h.size(), 2u);
  EXPECT_TRUE(Same(h[0], TPointDouble{4, 4}));
  EXPECT_TRUE(Same(h[1], TPointDouble{0, 0}));
  h = Convex2DHull({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
  ASSERT_EQ(h.size(), 2u);
  EXPECT_TRUE(Same(h[0], TPointDouble{1, 3}));
  EXPECT_TRUE(Same(h[1], TPointDouble{1, 0}));
  h = Convex2DHull({{-1, 0}, {0, 0}, {0, 0}, {1, 0}});  // two points at the centroid
  ASSERT_EQ(h.size(), 2u);
  // Non-finite input ends too.
  h = Convex2DHull({{0, 0}, {1, std::nan("")}, {1, 1}, {0, 1}, {2, 2}});
  EXPECT_LE(h.size(), 5u);
}

TEST(ConvexHull, MatchesTheMonotoneChainOnRandomAndStructuredSets) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  std::normal_distribution<double> g(0, 1);
  for (int trial = 0; trial < 400; ++trial) {
    const size_t n = 4 + rng() % (trial < 300 ? 60 : 3000);
    TPDblArray pts(n);
    const int kind = trial % 5;
    for (auto& p : pts) {
      switch (kind) {
        case 0: p = {u(rng), u(rng)}; break;                    // square
        case 1: p = {g(rng) * 5 + 3, g(rng) * 0.2 - 7}; break;  // thin Gaussian
        case 2:
          p = {std::floor(u(rng) * 6), std::floor(u(rng) * 6)};
          break;  // grid, many duplicates and collinear points
        case 3: {
          const double t = u(rng) * pi;
          p = {std::cos(t), std::sin(t)};
          break;
        }  // half circle
        default: {
          const double t = std::floor(u(rng) * 8) * pi / 4, r = std::fabs(u(rng)) * 10;  // star of 8 rays
          p = {r * std::cos(t), r * std::sin(t)};
          break;
        }
      }
    }
    ExpectHull(pts, Convex2DHull(pts), "trial " + std::to_string(trial) + " kind " + std::to_string(kind));
  }
}

// Small integer sets: a repeated vertex, a vertex next to collinear points
// and a point on a hull edge (hulls by hand, counter-clockwise from the
// direction straight down around the centroid), then random sets on a
// 10 x 10 grid, full of repeats and collinear triples, against the
// monotone chain.
TEST(ConvexHull, SmallIntegerSetsWithRepeatsAndCollinearPoints) {
  const struct {
    TPDblArray pts, hull;
  } cases[] = {
      {{{8, 9}, {2, 0}, {8, 9}, {0, 7}}, {{8, 9}, {0, 7}, {2, 0}}},
      {{{5, 4}, {3, 2}, {9, 8}, {3, 6}, {4, 3}}, {{9, 8}, {3, 6}, {3, 2}}},  // (4,3), (5,4) on the edge
      {{{2, 9}, {5, 7}, {8, 5}, {1, 4}, {3, 7}}, {{8, 5}, {2, 9}, {1, 4}}},  // (5,7) on the edge
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {4, 2}, {2, 4}, {0, 2}, {0, 0}, {4, 4}},
       {{4, 0}, {4, 4}, {0, 4}, {0, 0}}},
  };
  for (const auto& c : cases) {
    const TPDblArray h = Convex2DHull(c.pts);
    ASSERT_EQ(h.size(), c.hull.size()) << c.pts.size() << " points";
    for (size_t i = 0; i < h.size(); ++i) EXPECT_TRUE(Same(h[i], c.hull[i])) << i;
  }
  std::mt19937_64 rng(zel_test::TestSeed());
  for (int trial = 0; trial < 20000 && !::testing::Test::HasFailure(); ++trial) {
    TPDblArray pts(4 + rng() % 37);
    for (auto& p : pts) p = {static_cast<double>(rng() % 10), static_cast<double>(rng() % 10)};
    ExpectHull(pts, Convex2DHull(pts), "grid set " + std::to_string(trial));
  }
}

TEST(ConvexHull, ManyPointsOnFewRays) {
  // 2 * 10^4 points on the two diagonals of a square, in order of distance:
  // only the four ends survive.
  TPDblArray pts;
  for (int i = 1; i <= 5000; ++i) {
    const double r = i;
    pts.push_back({r, r});
    pts.push_back({-r, -r});
    pts.push_back({r, -r});
    pts.push_back({-r, r});
  }
  const TPDblArray h = Convex2DHull(pts);
  ExpectHull(pts, h, "diagonals");
}

TEST(ConvexHull, ReportsOneProgressStepPerSortPass) {
  // The five points sort in four comb-sort passes (gaps 3, 2, 1, 1), worked
  // out by hand from their angles 7pi/4, pi/4, 3pi/4, 5pi/4, 2pi.
  int calls = 0;
  MathFeedBackProc = [&](double) { ++calls; };
  const double before = ProcStat.load();
  Convex2DHull({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}});
  const double steps = ProcStat.load() - before;
  MathFeedBackProc = nullptr;
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(calls, 4);
  Convex2DHull({{0, 0}, {1, 0}, {1, 1}});  // three points: no sort
  EXPECT_EQ(ProcStat.load() - before, 4);
}
