// The classic special functions (listed values, edge cases, errors) and the
// domain edges of the t, chi-squared, F and Mann-Whitney U functions. The
// accuracy over the test grid is in distrib_accuracy_test.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "expect_error.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using statis_test::ExpectStatisError;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Values by hand: erf(1) = 0.8427007929, Phi(1.96) = 0.9750021,
// z(0.975) = 1.959964, z(0.001) = -3.090232.
TEST(ClassicFunctions, ListedValues) {
  EXPECT_EQ(Erf(0), 0);
  for (double x : {0.1, 0.7, 1.3, 2.9}) EXPECT_EQ(Erf(-x), -Erf(x)) << x;
  EXPECT_NEAR(Erf(1), 0.8427007929, 1e-8);
  EXPECT_EQ(nDistriIntegral(0), 0.5);
  EXPECT_NEAR(nDistriIntegral(1.96), 0.9750021, 1e-7);
  EXPECT_NEAR(nDistriQuantile(0.975), 1.959964, 1e-6);
  EXPECT_NEAR(nDistriQuantile(0.001), -3.090232, 1e-6);
  EXPECT_LE(std::fabs(nDistriQuantile(0.5)), 1e-8);
  for (double p : {0.0, 1.0, 1.5, -0.5, kNaN}) EXPECT_EQ(nDistriQuantile(p), 0) << p;
  EXPECT_LE(std::fabs(LnGamma(1)), 1e-9);
  EXPECT_LE(std::fabs(LnGamma(2)), 1e-9);
  EXPECT_EQ(LnGamma(0), 0);
  EXPECT_EQ(LnGamma(-3), 0);
  EXPECT_NEAR(LnGamma(0.5), 0.5723649429247001, 1e-9);  // ln sqrt(pi)
  EXPECT_EQ(IncompleteGamma(0, 2), 0);
  EXPECT_EQ(IncompleteGamma(1.5, 0), 0);
  EXPECT_NEAR(IncompleteGamma(2, 1), 1 - std::exp(-2.0), 1e-8);  // P(1, x) = 1 - e^-x
  EXPECT_EQ(LnBeta(-1, 2), 0);
  EXPECT_NEAR(LnBeta(2, 3), std::log(1.0 / 12), 1e-9);  // B(2, 3) = 1/12
  EXPECT_NEAR(nDistriDensity(0), 0.3989422804014327, 1e-16);
  EXPECT_NEAR(ErfApprox(1), 0.8427007929, 2e-7);
  EXPECT_EQ(ErfApprox(-0.8), -ErfApprox(0.8));
}

TEST(ClassicFunctions, IncompleteBetaEdges) {
  EXPECT_EQ(IncompleteBeta(0, 2, 3), 0);
  EXPECT_EQ(IncompleteBeta(1, 2, 3), 1);
  EXPECT_EQ(IncompleteBeta(-0.1, 2, 3), 0);
  EXPECT_EQ(IncompleteBeta(1.1, 2, 3), 1);
  for (double a : {0.5, 1.0, 4.0, 30.0}) EXPECT_NEAR(IncompleteBeta(0.5, a, a), 0.5, 1e-8) << a;
  EXPECT_NEAR(IncompleteBeta(0.3, 1, 1), 0.3, 1e-12);
  EXPECT_TRUE(std::isnan(IncompleteBeta(0.5, 0, 2)));
  EXPECT_TRUE(std::isnan(IncompleteBeta(0.5, 2, -1)));
  EXPECT_TRUE(std::isnan(IncompleteBeta(kNaN, 2, 2)));
}

TEST(ClassicFunctions, BinomialCoefficients) {
  EXPECT_EQ(BinomCoeff(5, 2), 10);
  EXPECT_EQ(BinomCoeff(2, 5), 0);
  EXPECT_EQ(BinomCoeff(-1, 0), 0);
  EXPECT_EQ(BinomCoeff(30, 15), 155117520);
  EXPECT_EQ(LnBinomCoeff(2, 5), -1);
  EXPECT_EQ(LnBinomCoeff(5, -1), -1);
  EXPECT_NEAR(LnBinomCoeff(5, 0), 0, 1e-9);
  EXPECT_NEAR(LnBinomCoeff(100, 50), 66.78384165, 1e-7);  // ln C(100, 50)
  // Beyond the 32-bit range the result saturates (C(40, 20) = 137846528820).
  EXPECT_EQ(BinomCoeff(40, 20), 2147483647);
  EXPECT_EQ(BinomCoeff(2000000000, 1000000000), 2147483647);
}

// C(5, x) C(5, 3 - x) / C(10, 3) for p = 0.5, npop = 10, nsample = 3.
TEST(ClassicFunctions, HyperGeometric) {
  EXPECT_NEAR(HyperGeoDistriDensity(0.5, 10, 3, 0), 1.0 / 12, 1e-9);
  EXPECT_NEAR(HyperGeoDistriDensity(0.5, 10, 3, 1), 5.0 / 12, 1e-9);
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 3, 6), 0);  // more than the 5 successes
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 3, -1), 0);
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 8, 2), 0);  // below nsample - failures
  // 0.25 * 10 = 2.5 rounds to 2 successes (halves to even).
  EXPECT_EQ(HyperGeoDistriDensity(0.25, 10, 3, 3), 0);
  EXPECT_NEAR(HyperGeoDistriDensity(0.25, 10, 3, 2), 8.0 / 120, 1e-9);
}

TEST(ClassicFunctions, HyperGeometricErrorsInOrder) {
  const std::string prob = "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0";
  ExpectStatisError([] { HyperGeoDistriDensity(1.5, 0, 5, 0); }, prob);
  ExpectStatisError([] { HyperGeoDistriDensity(-0.1, 10, 3, 0); }, prob);
  ExpectStatisError([] { HyperGeoDistriDensity(kNaN, 10, 3, 0); }, prob);
  ExpectStatisError([] { HyperGeoDistriDensity(0.5, 0, 5, 0); }, "HyperGeoDistriDensity: npop must be greater than 0");
  ExpectStatisError([] { HyperGeoDistriDensity(0.5, 10, 11, 0); },
                    "HyperGeoDistriDensity: nsample must not be greater than npop");
  ExpectStatisError([] { HyperGeoDistriDensity(0.5, 10, 0, 0); },
                    "HyperGeoDistriDensity: nsample must not be less than 1");
}

TEST(ClassicFunctions, FisherTransforms) {
  EXPECT_EQ(FisherTransform(0), 0);
  for (double r : {-0.99, -0.5, 0.1, 0.75, 0.999})
    EXPECT_TRUE(zel_test::RelNear(FisherTransformInv(FisherTransform(r)), r, 1e-12)) << r;
  ExpectStatisError([] { FisherTransform(1); }, "FisherTransform: argument out of range");
  ExpectStatisError([] { FisherTransform(-1); }, "FisherTransform: argument out of range");
  ExpectStatisError([] { FisherTransform(7); }, "FisherTransform: argument out of range");
  // Past the overflow of e^(2z) the quotient inf/inf would be NaN; the limit
  // is 1.
  EXPECT_EQ(FisherTransformInv(400), 1);
  EXPECT_EQ(FisherTransformInv(kInf), 1);
  EXPECT_EQ(FisherTransformInv(-kInf), -1);
}

TEST(ClassicFunctions, ConfidenceIntervalAndFishQ) {
  EXPECT_NEAR(ConfidenceInterval(0.05, 2, 16), 1.959964 * 2 / 4, 1e-6);
  EXPECT_EQ(CalcFishQ(1, 0, 0, 0), 1e6);
  EXPECT_EQ(CalcFishQ(3, 1, 1, 1), 2);
  EXPECT_EQ(Zel_math2::CalcFishQ(3, 1, 1, 1), Zel_statis::CalcFishQ(3, 1, 1, 1));
}

TEST(ClassicFunctions, WeibullDensity) {
  EXPECT_NEAR(WeibullDensity(1, 1, 1), std::exp(-1.0), 1e-15);  // exponential
  EXPECT_NEAR(WeibullDensity(2, 2, 1), 4 * std::exp(-4.0), 1e-15);
  for (auto [x, beta, eta] : {std::tuple{0.0, 2.0, 1.0},
                              {-1.0, 2.0, 1.0},
                              {1.0, 2.0, 0.0},
                              {1.0, 2.0, -1.0},
                              {1.0, 0.0, 1.0},
                              {1.0, -2.0, 1.0},
                              {kInf, 2.0, 1.0},
                              {1.0, 2.0, kInf}})
    EXPECT_EQ(WeibullDensity(x, beta, eta), 0) << x << " " << beta << " " << eta;
  EXPECT_TRUE(std::isnan(WeibullDensity(kNaN, 2, 1)));
}

// Arguments where the iterations cannot meet their tolerance, or never end
// without a guard, finish with the documented value.
TEST(ClassicFunctions, IterationsAlwaysEnd) {
  EXPECT_EQ(IncompleteGamma(kInf, 2), 1);
  EXPECT_EQ(IncompleteGamma(3, kInf), 0);
  EXPECT_TRUE(std::isnan(IncompleteGamma(kNaN, 2)));
  EXPECT_EQ(nDistriIntegral(kInf), 1);
  EXPECT_EQ(nDistriIntegral(-kInf), 0);
  EXPECT_EQ(Erf(-kInf), -1);
  const double big = IncompleteGamma(1e12, 1e12 + 1e6);  // the series, a very large shape
  EXPECT_GE(big, 0);
  EXPECT_LE(big, 1);
  // Below about 1e-9 the lower tail cannot reach the relative tolerance; the
  // bisection stops when its bracket stops shrinking. True quantiles:
  // z(1e-12) = -7.034484, z(1e-300) = -37.04710.
  EXPECT_NEAR(nDistriQuantile(1e-12), -7.034484, 0.05);
  const double z = nDistriQuantile(1e-300);
  EXPECT_TRUE(std::isfinite(z));
  EXPECT_NEAR(z, -37.0471, 4.0);  // within the bracket around the start
  EXPECT_TRUE(std::isfinite(nDistriQuantile(4.9e-324)));
}

// ---- t, chi-squared, F -------------------------------------------------------

TEST(Distributions, InvalidArgumentsGiveNaN) {
  for (int32_t df : {0, -3}) {
    EXPECT_TRUE(std::isnan(tDistriIntegral(1, df)));
    EXPECT_TRUE(std::isnan(tDistriDensity(1, df)));
    EXPECT_TRUE(std::isnan(tDistriQuantile(0.3, df)));
    EXPECT_TRUE(std::isnan(chi2DistriIntegral(1, df)));
    EXPECT_TRUE(std::isnan(Chi2DistriDensity(1, df)));
    EXPECT_TRUE(std::isnan(chi2DistriQuantile(0.3, df)));
    EXPECT_TRUE(std::isnan(FDistriIntegral(1, df, 3)));
    EXPECT_TRUE(std::isnan(FDistriDensity(1, 3, df)));
    EXPECT_TRUE(std::isnan(FDistriQuantile(0.3, df, 3)));
  }
  EXPECT_TRUE(std::isnan(tDistriIntegral(kNaN, 3)));
  EXPECT_TRUE(std::isnan(tDistriDensity(kNaN, 3)));
  EXPECT_TRUE(std::isnan(chi2DistriIntegral(kNaN, 3)));
  EXPECT_TRUE(std::isnan(Chi2DistriDensity(kNaN, 3)));
  EXPECT_TRUE(std::isnan(FDistriIntegral(kNaN, 3, 4)));
  EXPECT_TRUE(std::isnan(FDistriDensity(kNaN, 3, 4)));
  for (double p : {-0.1, 1.5, kNaN}) {
    EXPECT_TRUE(std::isnan(tDistriQuantile(p, 3))) << p;
    EXPECT_TRUE(std::isnan(chi2DistriQuantile(p, 3))) << p;
    EXPECT_TRUE(std::isnan(FDistriQuantile(p, 3, 4))) << p;
  }
}

TEST(Distributions, EndsOfTheSupport) {
  EXPECT_EQ(tDistriIntegral(-kInf, 3), 0);
  EXPECT_EQ(tDistriIntegral(kInf, 3), 1);
  EXPECT_EQ(tDistriIntegral(0, 3), 0.5);
  EXPECT_EQ(tDistriDensity(kInf, 3), 0);
  EXPECT_EQ(tDistriQuantile(0, 3), -kInf);
  EXPECT_EQ(tDistriQuantile(1, 3), kInf);
  EXPECT_EQ(tDistriQuantile(0.5, 7), 0);
  EXPECT_EQ(chi2DistriIntegral(-1, 3), 0);
  EXPECT_EQ(chi2DistriIntegral(0, 3), 0);
  EXPECT_EQ(chi2DistriIntegral(kInf, 3), 1);
  EXPECT_EQ(Chi2DistriDensity(-1, 3), 0);
  EXPECT_EQ(Chi2DistriDensity(0, 1), kInf);
  EXPECT_EQ(Chi2DistriDensity(0, 2), 0.5);
  EXPECT_EQ(Chi2DistriDensity(0, 3), 0);
  EXPECT_EQ(Chi2DistriDensity(kInf, 3), 0);
  EXPECT_EQ(chi2DistriQuantile(0, 3), 0);
  EXPECT_EQ(chi2DistriQuantile(1, 3), kInf);
  EXPECT_EQ(FDistriIntegral(0, 3, 4), 0);
  EXPECT_EQ(FDistriIntegral(kInf, 3, 4), 1);
  EXPECT_EQ(FDistriDensity(-1, 3, 4), 0);
  EXPECT_EQ(FDistriDensity(0, 1, 4), kInf);
  EXPECT_EQ(FDistriDensity(0, 2, 4), 1);
  EXPECT_EQ(FDistriDensity(0, 3, 4), 0);
  EXPECT_EQ(FDistriDensity(kInf, 3, 4), 0);
  EXPECT_EQ(FDistriQuantile(0, 3, 4), 0);
  EXPECT_EQ(FDistriQuantile(1, 3, 4), kInf);
}

// Closed forms by hand: t(1) is Cauchy, P(T <= t) = atan2(1, -t) / pi; t(2)
// has P(T <= t) = 1/2 + t / (2 sqrt(2 + t^2)), written for t < 0 as
// 1 / (s (s - t)) with s = sqrt(2 + t^2); chi-squared(2) is exponential with
// mean 2; F(2, 2) has P(F <= f) = f / (1 + f).
TEST(Distributions, ClosedForms) {
  const double pi = 3.14159265358979323846;
  for (double t : {-1e6, -3.0, -0.2, 0.5, 40.0}) {
    EXPECT_TRUE(zel_test::RelNear(tDistriIntegral(t, 1), std::atan2(1.0, -t) / pi, 1e-14)) << t;
    EXPECT_TRUE(zel_test::RelNear(tDistriDensity(t, 1), 1 / (pi * (1 + t * t)), 1e-14)) << t;
    const double s = std::sqrt(2 + t * t);
    EXPECT_TRUE(zel_test::RelNear(tDistriIntegral(t, 2), t < 0 ? 1 / (s * (s - t)) : 0.5 + t / (2 * s), 1e-14)) << t;
  }
  EXPECT_TRUE(zel_test::RelNear(tDistriQuantile(0.975, 1), std::tan(pi * 0.475), 1e-14));
  EXPECT_TRUE(zel_test::RelNear(tDistriQuantile(1e-12, 1), -1 / std::tan(pi * 1e-12), 1e-14));
  for (double x : {1e-8, 0.3, 2.0, 50.0, 1400.0}) {
    EXPECT_TRUE(zel_test::RelNear(chi2DistriIntegral(x, 2), -std::expm1(-x / 2), 1e-14)) << x;
    EXPECT_TRUE(zel_test::RelNear(Chi2DistriDensity(x, 2), 0.5 * std::exp(-x / 2), 1e-14)) << x;
  }
  EXPECT_TRUE(zel_test::RelNear(chi2DistriQuantile(0.5, 2), 2 * std::log(2.0), 1e-14));
  for (double f : {1e-9, 0.25, 1.0, 7.0, 1e12})
    EXPECT_TRUE(zel_test::RelNear(FDistriIntegral(f, 2, 2), f / (1 + f), 1e-14)) << f;
  EXPECT_TRUE(zel_test::RelNear(FDistriQuantile(0.8, 2, 2), 4.0, 1e-13));
}

// Extreme probabilities finish and map back (1e-300 with df >= 3 only: for
// df = 1 the chi-squared and F quantiles of 1e-300 lie near 1e-600, below the
// doubles; they come out as the smallest subnormal).
TEST(Distributions, QuantilesOfExtremeProbabilities) {
  EXPECT_LT(chi2DistriQuantile(1e-300, 1), 1e-300);
  EXPECT_LT(FDistriQuantile(1e-300, 1, 7), 1e-300);
  for (int32_t df : {1, 3, 30, 100000}) {
    for (double p : {df == 1 ? 1e-100 : 1e-300, 1e-100, 1 - 1e-16}) {
      const double t = tDistriQuantile(p, df);
      const double c = chi2DistriQuantile(p, df);
      const double f = FDistriQuantile(p, df, 7);
      if (p < 0.5) {
        EXPECT_TRUE(zel_test::RelNear(tDistriIntegral(t, df), p, 1e-10)) << df << " " << p;
        EXPECT_TRUE(zel_test::RelNear(chi2DistriIntegral(c, df), p, 1e-10)) << df << " " << p;
        EXPECT_TRUE(zel_test::RelNear(FDistriIntegral(f, df, 7), p, 1e-10)) << df << " " << p;
      } else {
        EXPECT_GT(t, 0);
        EXPECT_GT(c, df);
        EXPECT_GT(f, 1);
      }
    }
  }
}

// ---- Mann-Whitney U -----------------------------------------------------------

// Counts by hand for m = 2, n = 3: U takes 0 ... 6 with frequencies
// 1 1 2 2 2 1 1 out of C(5, 2) = 10.
TEST(UDistri, SmallSamplesByHand) {
  const double freq[] = {1, 1, 2, 2, 2, 1, 1};
  double cum = 0;
  for (int32_t u = 0; u <= 6; ++u) {
    cum += freq[u] / 10;
    EXPECT_DOUBLE_EQ(UDistriDensity(2, 3, u), freq[u] / 10) << u;
    EXPECT_DOUBLE_EQ(UDistriDensity(3, 2, u), freq[u] / 10) << u;
    EXPECT_NEAR(UDistriIntegral(2, 3, u), cum, 1e-15) << u;
  }
  EXPECT_EQ(UDistriQuantile(2, 3, 0.15), 1);
  EXPECT_EQ(UDistriQuantile(2, 3, 0.2), 1);
  EXPECT_EQ(UDistriQuantile(2, 3, 0.21), 2);
  EXPECT_EQ(UDistriQuantile(2, 3, 0.95), 6);
}

TEST(UDistri, QuantileInvertsTheIntegral) {
  for (auto [m, n] : {std::pair{7, 5}, {12, 12}, {40, 3}}) {
    for (int32_t u = 0; u <= m * n; ++u) {
      const double p = UDistriIntegral(m, n, u);
      EXPECT_EQ(UDistriQuantile(m, n, p), u) << m << " " << n << " " << u;
      EXPECT_EQ(UDistriDensity(m, n, u), UDistriDensity(m, n, m * n - u));
    }
  }
}

TEST(UDistri, Edges) {
  EXPECT_TRUE(std::isnan(UDistriDensity(-1, 3, 0)));
  EXPECT_TRUE(std::isnan(UDistriIntegral(3, -1, 0)));
  EXPECT_EQ(UDistriQuantile(-1, 3, 0.5), -1);
  EXPECT_EQ(UDistriQuantile(3, 3, -0.1), -1);
  EXPECT_EQ(UDistriQuantile(3, 3, 1.1), -1);
  EXPECT_EQ(UDistriQuantile(3, 3, kNaN), -1);
  EXPECT_EQ(UDistriQuantile(3, 4, 0), 0);
  EXPECT_EQ(UDistriQuantile(3, 4, 1), 12);
  EXPECT_EQ(UDistriDensity(0, 5, 0), 1);
  EXPECT_EQ(UDistriDensity(0, 5, 1), 0);
  EXPECT_EQ(UDistriIntegral(0, 5, 0), 1);
  EXPECT_EQ(UDistriDensity(3, 4, -1), 0);
  EXPECT_EQ(UDistriDensity(3, 4, 13), 0);
  EXPECT_EQ(UDistriIntegral(3, 4, -1), 0);
  EXPECT_EQ(UDistriIntegral(3, 4, 12), 1);
  // Sizes whose m n exceeds the 32-bit range: the approximation, and a
  // saturated quantile.
  EXPECT_NEAR(UDistriIntegral(100000, 100000, 2147483647), 0, 1e-12);
  EXPECT_EQ(UDistriQuantile(100000, 100000, 0.5), 2147483647);
}

// The approximation beyond the exact range joins the exact values smoothly
// at the centre and stays symmetric.
TEST(UDistri, ApproximationIsSymmetric) {
  const int32_t m = 300, n = 300, total = m * n;
  for (int32_t u : {40000, 44000, 44999}) {
    EXPECT_NEAR(UDistriIntegral(m, n, u) + UDistriIntegral(m, n, total - u - 1), 1, 1e-15) << u;
    EXPECT_NEAR(UDistriDensity(m, n, u), UDistriDensity(m, n, total - u), 1e-15) << u;
  }
}
