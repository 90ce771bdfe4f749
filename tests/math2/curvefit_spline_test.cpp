// TCurveFit: the interpolating and the smoothing spline, and
// PenalizedCubicSpline.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;
using zel_test::RelNear;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// splinefun(method = "natural", ties = mean) in R: ties merged at their mean,
// straight lines beyond the end knots.
TEST(CurveFitSpline, NaturalSplineAgreesWithR) {
  const Reference& ref = Reference::Get();
  TCurveFit cf;
  Enter(cf, ref.Data("cars"));
  for (int i = 1; i <= 10; ++i) {
    const std::string k = std::to_string(i);
    const double at = ref.Value("cars", "at" + k);
    EXPECT_TRUE(RelNear(cf.CubicSpline(at), ref.Value("cars", "natural" + k), 1e-13)) << "at " << at;
  }
}

// A cubic is its own spline when the end conditions hold for it: x^3 has
// zero curvature at 0 and the slope 3 x^2 everywhere.
TEST(CurveFitSpline, EndConditionsAndCaching) {
  TCurveFit cf;
  for (double x : {0.0, 1.0, 1.5, 3.0}) cf.EnterStatValue(x, x * x * x);
  cf.SetNaturalN(false);
  cf.SetYNDash(27);
  for (double x : {0.25, 1.2, 2.0, 2.9, 3.0}) EXPECT_TRUE(RelNear(cf.CubicSpline(x), x * x * x, 1e-14)) << x;
  EXPECT_TRUE(RelNear(cf.CubicSpline(4), 27 + 27, 1e-14));  // end value plus end slope

  TCurveFit shifted;  // (x - 1)^3 + 2 on knots from -1: slopes 12 and 3
  for (double x : {-1.0, 0.5, 2.0, 2.5}) shifted.EnterStatValue(x, (x - 1) * (x - 1) * (x - 1) + 2);
  shifted.SetNatural1(false);
  shifted.SetY1Dash(12);
  shifted.SetNaturalN(false);
  shifted.SetYNDash(3 * 1.5 * 1.5);
  for (double x : {-0.5, 0.0, 1.0, 2.2})
    EXPECT_TRUE(RelNear(shifted.CubicSpline(x), (x - 1) * (x - 1) * (x - 1) + 2, 1e-14));
  EXPECT_TRUE(RelNear(shifted.CubicSpline(-2), -6 - 12, 1e-14));
  const double before = shifted.CubicSpline(0.0);
  shifted.SetY1Dash(0);  // the setters drop the cached spline
  EXPECT_NE(shifted.CubicSpline(0.0), before);
  shifted.EnterStatValue(3, 10);
  EXPECT_TRUE(RelNear(shifted.CubicSpline(3), 10, 1e-15));
  shifted.FlipXY();  // now x as a function of y
  EXPECT_TRUE(RelNear(shifted.CubicSpline(10), 3, 1e-15));

  shifted.Init();  // the cached spline goes with the data
  ZEL_EXPECT_THROW_MSG(shifted.CubicSpline(1), EZELMath2Error, "CubicSpline: not enough data points");

  TCurveFit single;
  Enter(single, {{1, 2}, {1, 3}});
  ZEL_EXPECT_THROW_MSG(single.CubicSpline(1), EZELMath2Error, "CubicSpline: not enough data points");
  TCurveFit bad;
  Enter(bad, {{1, 2}, {2, kNaN}, {3, 1}});
  EXPECT_TRUE(std::isnan(bad.CubicSpline(1.5)));
}

// The exact smoothing spline of SciPy (make_smoothing_spline) inside the
// data, and smooth.spline of R with the matching lambda = s / (1 - s)
// h^3 / 6 / L^3 (x scaled to [0, 1] there) everywhere, including the
// straight continuation beyond the data. R's B-spline solution differs from
// the exact minimiser by up to about 1e-4 relative (checked against a dense
// solution of the normal equations), hence its looser tolerance.
TEST(CurveFitSpline, SmoothingSplineAgreesWithSciPyAndR) {
  const Reference& ref = Reference::Get();
  TCurveFit cf;
  Enter(cf, ref.Data("cars"));
  for (const int s10 : {5, 9}) {
    SCOPED_TRACE("s = " + std::to_string(s10 / 10.0));
    cf.SetSplineSmoothing(s10 / 10.0);
    const std::string exact = "exact" + std::to_string(s10) + "_";
    const std::string r = "smooth" + std::to_string(s10) + "_";
    double fq = 0;
    bool valid = false;
    for (int i = 1; i <= 10; ++i) {
      const std::string k = std::to_string(i);
      const double at = ref.Value("cars", "at" + k);
      const double g = cf.SmoothedSpline(at, fq, valid);
      EXPECT_TRUE(valid);
      if (ref.Has("cars", exact + k)) {
        EXPECT_TRUE(RelNear(g, ref.Value("cars", exact + k), 1e-12)) << "at " << at;
      }
      EXPECT_TRUE(RelNear(g, ref.Value("cars", r + k), 3e-4)) << "at " << at;
    }
    EXPECT_TRUE(RelNear(fq, ref.Value("cars", exact + "fq"), 1e-12));
    EXPECT_TRUE(RelNear(fq, ref.Value("cars", r + "fq"), 1e-4));
  }
}

TEST(CurveFitSpline, SmoothingFactorLimits) {
  const Reference& ref = Reference::Get();
  TCurveFit cf;
  Enter(cf, ref.Data("cars"));
  double fq;
  bool valid;
  cf.SetSplineSmoothing(0);  // interpolation: the natural spline
  for (double x : {4.0, 7.25, 13.5, 24.9})
    EXPECT_TRUE(RelNear(cf.SmoothedSpline(x, fq, valid), cf.CubicSpline(x), 1e-12)) << x;
  cf.SetSplineSmoothing(1);  // the least-squares line
  double k, d, q;
  cf.CalcLinFit(k, d, q);
  for (double x : {2.0, 10.0, 30.0}) EXPECT_TRUE(RelNear(cf.SmoothedSpline(x, fq, valid), k * x + d, 1e-12)) << x;
  EXPECT_TRUE(RelNear(fq, q, 1e-12));

  cf.SetSplineSmoothing(kNaN);
  EXPECT_EQ(cf.SmoothedSpline(10, fq, valid), 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(fq, 0);
  TCurveFit single;
  Enter(single, {{1, 2}, {1, 3}});
  single.SmoothedSpline(1, fq, valid);
  EXPECT_FALSE(valid);
  TCurveFit line;  // two knots: the line through them
  Enter(line, {{1, 2}, {3, 6}});
  EXPECT_EQ(line.SmoothedSpline(2, fq, valid), 4);
  EXPECT_TRUE(valid);
  EXPECT_EQ(fq, 1);
}

TEST(PenalizedCubicSpline, WeightsLimitsAndCoefficients) {
  const std::vector<double> x = {0, 1, 2, 4, 5}, y = {1, 3, 2, 5, 4};
  std::vector<double> dy(5, 1.0), a(5), b(5), c(5), d(5);
  // Lambda = 0: the natural interpolating spline; its pieces join with
  // continuous value, slope and curvature and end with zero curvature.
  ASSERT_TRUE(PenalizedCubicSpline(0, 4, 0, x, y, dy, a, b, c, d));
  for (int i = 0; i < 4; ++i) {
    const double h = x[i + 1] - x[i];
    EXPECT_NEAR(a[i], y[i], 1e-15);
    EXPECT_NEAR(a[i] + h * (b[i] + h * (c[i] + h * d[i])), y[i + 1], 1e-13);
    EXPECT_NEAR(b[i] + h * (2 * c[i] + 3 * h * d[i]), b[i + 1], 1e-13);
    if (i < 3) {
      EXPECT_NEAR(c[i] + 3 * h * d[i], c[i + 1], 1e-13);
    }
  }
  EXPECT_EQ(c[0], 0);
  EXPECT_NEAR(c[3] + 3 * d[3], 0, 1e-13);

  // Lambda = inf: the weighted least-squares line; a tiny dy pins a point.
  dy = {1, 1, 1e-6, 1, 1};
  ASSERT_TRUE(PenalizedCubicSpline(0, 4, kInf, x, y, dy, a, b, c, d));
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(b[i], b[0], 1e-12);
    EXPECT_EQ(c[i], 0);
  }
  EXPECT_NEAR(a[2], 2, 1e-9);
  // By hand: weighted least squares with the point (2, 2) pinned gives the
  // slope sum (x - 2)(y - 2) / sum (x - 2)^2 over the others = 13 / 18.
  EXPECT_NEAR(b[0], 13.0 / 18, 1e-9);

  // A sub-range of the arrays: only LowIx..HighIx are read and written.
  std::vector<double> a2(5, -7), b2(5, -7), c2(5, -7), d2(5, -7);
  const std::vector<double> one(5, 1.0);
  ASSERT_TRUE(PenalizedCubicSpline(1, 3, 0.3, x, y, one, a2, b2, c2, d2));
  EXPECT_EQ(a2[0], -7);
  EXPECT_EQ(a2[4], -7);
  EXPECT_EQ(c2[1], 0);
  EXPECT_EQ(c2[3], 0);
}

TEST(PenalizedCubicSpline, RefusesBadInputAndWritesNothing) {
  const std::vector<double> x = {0, 1, 2, 3}, y = {1, 3, 2, 5}, dy(4, 1.0);
  std::vector<double> a(4, -7), b(4, -7), c(4, -7), d(4, -7);
  const std::vector<double> unordered = {0, 2, 1, 3}, xnan = {0, 1, kNaN, 3}, dyzero = {1, 0, 1, 1};
  std::vector<double> shortArr(3, 1.0);
  EXPECT_FALSE(PenalizedCubicSpline(0, 0, 1, x, y, dy, a, b, c, d));   // one point
  EXPECT_FALSE(PenalizedCubicSpline(2, 1, 1, x, y, dy, a, b, c, d));   // reversed
  EXPECT_FALSE(PenalizedCubicSpline(-1, 3, 1, x, y, dy, a, b, c, d));  // before the arrays
  EXPECT_FALSE(PenalizedCubicSpline(0, 4, 1, x, y, dy, a, b, c, d));   // past the arrays
  EXPECT_FALSE(PenalizedCubicSpline(0, 3, 1, x, y, dy, a, b, shortArr, d));
  EXPECT_FALSE(PenalizedCubicSpline(0, 3, 1, unordered, y, dy, a, b, c, d));
  EXPECT_FALSE(PenalizedCubicSpline(0, 3, 1, xnan, y, dy, a, b, c, d));
  EXPECT_FALSE(PenalizedCubicSpline(0, 3, 1, x, y, dyzero, a, b, c, d));
  EXPECT_FALSE(PenalizedCubicSpline(0, 3, -1, x, y, dy, a, b, c, d));
  EXPECT_FALSE(PenalizedCubicSpline(0, 3, kNaN, x, y, dy, a, b, c, d));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i] + b[i] + c[i] + d[i], -28);
}

}  // namespace
