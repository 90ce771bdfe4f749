// TCurveFit: straight line, parabola, analysis of variance and circle.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;
using zel_test::RelNear;

namespace {

// Norris (NIST StRD): certified B0, B1 and R-squared.
constexpr double kNorrisB0 = -0.262323073774029;
// Certified NIST values: the fits below are checked against these by the number of agreeing
// digits, not by exact equality.
constexpr double kNorrisB1 = 1.00211681802045;
constexpr double kNorrisR2 = 0.999993745883712;

TEST(CurveFitLine, ExactLineAndErrors) {
  TCurveFit cf;
  Enter(cf, {{1, 1}, {2, 3}, {3, 5}});
  double k = 0, d = 0, q = 0;
  // The three points lie exactly on y = 2x - 1, so the slope, intercept and r^2 come out exact and
  // are compared with EXPECT_EQ.
  cf.CalcLinFit(k, d, q);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(q, 1);

  TCurveFit one;
  one.EnterStatValue(1, 1);
  // The outputs are preset to 9 so the checks below show that a failing call zeroes them before it
  // throws.
  k = d = q = 9;
  ZEL_EXPECT_THROW_MSG(one.CalcLinFit(k, d, q), EZELMath2Error, "CalcLinFit: not enough data points");
  EXPECT_EQ(k, 0);
  EXPECT_EQ(q, 0);
  TCurveFit vertical;
  Enter(vertical, {{1, 1}, {1, 2}});
  // Both x values are equal, so the slope's denominator is zero and the call throws instead of
  // returning a slope.
  ZEL_EXPECT_THROW_MSG(vertical.CalcLinFit(k, d, q), EZELMath2Error, "CalcLinFit: slope is infinite");

  TCurveFit flat;  // constant y: a perfect (horizontal) fit
  Enter(flat, {{1, 4}, {2, 4}, {5, 4}});
  flat.CalcLinFit(k, d, q);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(q, 1);
}

TEST(CurveFitLine, NorrisToTwelveDigitsAlsoFarFromTheOrigin) {
  const Pairs norris = NistData("Norris", 0, 1);
  ASSERT_EQ(norris.size(), 36u);
  TCurveFit cf;
  Enter(cf, norris);
  double k, d, q;
  // Norris has 36 pairs, and the line fit must match the certified B1, B0 and R^2 to at least 12
  // digits.
  cf.CalcLinFit(k, d, q);
  EXPECT_GE(Digits(k, kNorrisB1), 12) << k;
  EXPECT_GE(Digits(d, kNorrisB0), 12) << d;
  EXPECT_GE(Digits(q, kNorrisR2), 12) << q;

  // Both variables moved by 1e6: the slope stays, the intercept becomes
  // B0 + 1e6 (1 - B1).
  TCurveFit far;
  for (const auto& [x, y] : norris) far.EnterStatValue(x + 1e6, y + 1e6);
  far.CalcLinFit(k, d, q);
  // The expected intercept is formed in long double so that 1 - B1 (about -0.0021) keeps its
  // digits before being scaled by 1e6.
  const long double dfar = kNorrisB0 + 1e6L * (1 - static_cast<long double>(kNorrisB1));
  EXPECT_GE(Digits(k, kNorrisB1), 11) << k;
  EXPECT_GE(Digits(d, static_cast<double>(dfar)), 11) << d;
  EXPECT_GE(Digits(q, kNorrisR2), 11) << q;
}

TEST(CurveFitLine, LineAndParabolaAgreeWithR) {
  const Reference& ref = Reference::Get();
  for (const std::string set : {"cars", "women"}) {
    SCOPED_TRACE(set);
    TCurveFit cf;
    Enter(cf, ref.Data(set));
    double k, d, q;
    cf.CalcLinFit(k, d, q);
    EXPECT_TRUE(RelNear(k, ref.Value(set, "lin_k"), 1e-13));
    EXPECT_TRUE(RelNear(d, ref.Value(set, "lin_d"), 1e-13));
    EXPECT_TRUE(RelNear(q, ref.Value(set, "lin_r2"), 1e-13));
    double k0, k1, k2;
    // The parabola is held to 1e-11 rather than 1e-13, a looser bound than the line's
    // coefficients.
    cf.CalcParabolFit(k0, k1, k2, q);
    EXPECT_TRUE(RelNear(k0, ref.Value(set, "par_k0"), 1e-11));
    EXPECT_TRUE(RelNear(k1, ref.Value(set, "par_k1"), 1e-11));
    EXPECT_TRUE(RelNear(k2, ref.Value(set, "par_k2"), 1e-11));
    EXPECT_TRUE(RelNear(q, ref.Value(set, "par_r2"), 1e-13));
  }
}

TEST(CurveFitParabola, ExactParabolaAndErrors) {
  TCurveFit cf;
  // Three points fix a parabola exactly: x = -1, 2, 5 give y = 2, 17, 86, so the fit must return
  // 1, 2, 3 with r^2 = 1.
  for (double x : {-1.0, 2.0, 5.0}) cf.EnterStatValue(x, 1 + 2 * x + 3 * x * x);
  double k0, k1, k2, q;
  cf.CalcParabolFit(k0, k1, k2, q);
  EXPECT_TRUE(RelNear(k0, 1, 1e-14));
  EXPECT_TRUE(RelNear(k1, 2, 1e-14));
  EXPECT_TRUE(RelNear(k2, 3, 1e-14));
  EXPECT_TRUE(RelNear(q, 1, 1e-14));

  TCurveFit two;
  Enter(two, {{1, 2}, {3, 4}});
  // Two pairs are too few for three coefficients; the outputs are zeroed before the throw, as for
  // the line.
  ZEL_EXPECT_THROW_MSG(two.CalcParabolFit(k0, k1, k2, q), EZELMath2Error, "CalcParabolFit: not enough data points");
  EXPECT_EQ(k0, 0);
  EXPECT_EQ(q, 0);
}

// Norris with its certified fit: the pairs (observed, fitted) give the
// certified analysis of variance.
TEST(CurveFitAnova, NorrisTableAndEdgeCases) {
  TCurveFit cf;
  // Each pair is entered as (observed y, certified fitted value), so the table's degrees of
  // freedom are 1, 36 - 2 = 34 and 36 - 1 = 35.
  for (const auto& [x, y] : NistData("Norris", 0, 1)) cf.EnterStatValue(y, kNorrisB0 + kNorrisB1 * x);
  int32_t dfreg, dfres, dftotal;
  double SSE, SSR, SST, MSE, MSR, F;
  cf.CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  EXPECT_EQ(dfreg, 1);
  EXPECT_EQ(dfres, 34);
  EXPECT_EQ(dftotal, 35);
  EXPECT_GE(Digits(SSE, 26.6173985294224), 10) << SSE;
  EXPECT_GE(Digits(SSR, 4255954.13232369), 12) << SSR;
  EXPECT_GE(Digits(SST, 4255954.13232369 + 26.6173985294224), 12) << SST;
  EXPECT_GE(Digits(MSE, 0.782864662630069), 10) << MSE;
  EXPECT_GE(Digits(F, 5436385.54079785), 10) << F;

  TCurveFit same;  // fitted = observed: no residual
  Enter(same, {{1, 1}, {2, 2}, {4, 4}});
  same.CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  EXPECT_EQ(SSE, 0);
  EXPECT_EQ(MSE, 0);
  // With MSE 0 the F ratio is reported as 1e10 rather than divided by zero.
  EXPECT_EQ(F, 1e10);
  EXPECT_TRUE(RelNear(SSR, 14.0 / 3, 1e-15));  // sum (y - 7/3)^2
  TCurveFit none;                              // no pairs: sums of squares 0 (no 0/0 mean)
  none.CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  // With no pairs dftotal is n - 1 = -1, while the sums and F stay 0.
  EXPECT_EQ(dftotal, -1);
  EXPECT_EQ(SST, 0);
  EXPECT_EQ(SSR, 0);
  EXPECT_EQ(F, 0);
  // With the flag false the sums are taken about 0 instead of the mean, so dftotal is n = 3 and
  // SST is 1 + 4 + 16.
  same.CalcAnovaReg(1, false, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  EXPECT_EQ(dftotal, 3);
  EXPECT_EQ(dfres, 2);
  EXPECT_EQ(SST, 21);  // about 0
  EXPECT_EQ(SSR, 21);
}

TEST(CurveFitCircle, CentreAndRadiusAlsoFarFromTheOrigin) {
  // Points of the circle with centre (2, 3) and radius 5.
  const Pairs offsets = {{5, 0}, {0, 5}, {-5, 0}, {0, -5}, {3, 4}, {-4, 3}, {-3, -4}, {4, -3}};
  // Each circle is fitted once at the origin and once shifted by 1e6 in both x and y, to check
  // that accuracy holds far from 0.
  for (const double c : {0.0, 1e6}) {
    TCurveFit cf;
    for (const auto& [ox, oy] : offsets) cf.EnterStatValue(c + 2 + ox, c + 3 + oy);
    double r, dx, dy;
    cf.CalcCircleFit(r, dx, dy);
    EXPECT_TRUE(RelNear(dx, c + 2, 1e-15)) << c;
    EXPECT_TRUE(RelNear(dy, c + 3, 1e-15)) << c;
    EXPECT_TRUE(RelNear(r, 5, 1e-13)) << c;
  }
  TCurveFit line;
  Enter(line, {{0, 1}, {1, 3}, {2, 5}});
  double r = 1, dx = 1, dy = 1;
  // Collinear points have no finite circle, so the call throws and r is reset to 0.
  ZEL_EXPECT_THROW_MSG(line.CalcCircleFit(r, dx, dy), EZELMath2Error, "CalcCircleFit: radius is infinite");
  EXPECT_EQ(r, 0);
  TCurveFit two;
  Enter(two, {{0, 1}, {1, 3}});
  // Two points do not determine a circle; at least three are needed.
  ZEL_EXPECT_THROW_MSG(two.CalcCircleFit(r, dx, dy), EZELMath2Error, "CalcCircleFit: not enough data points");
}

}  // namespace
