// Hypothesis tests and the density estimate: behaviour, codes and messages,
// with values worked out by hand (or from R where a comment says so).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "alloc_failure.h"
#include "expect_error.h"
#include "support/zel_test.h"
#include "zelnumkit/base/dstruct.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/statis/hyptest.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace {

using namespace Zel_statis;
using statis_test::ExpectStatisError;
using zel_test::RelNear;
using Zel_vector::TIntVector;
using Zel_vector::TVector;

void Fill(TVector& v, std::initializer_list<double> xs) {
  v.SetVecSize(static_cast<int32_t>(xs.size()));
  int32_t i = 1;
  for (double x : xs) v.SetVal(i++, x);
}

void FillRange(TVector& v, int32_t n, double first) {
  v.SetVecSize(n);
  for (int32_t i = 1; i <= n; ++i) v.SetVal(i, first + i - 1);
}

// ---- outlier tests ------------------------------------------------------------------

TEST(DeanDixon, CriticalValuesCoverTheTableOnly) {
  EXPECT_EQ(DeanDixonCriticalValues(2, Dot050), -1);
  EXPECT_EQ(DeanDixonCriticalValues(101, Dot050), -1);
  EXPECT_EQ(DeanDixonCriticalValues(3, Dot001), 0.999);
  EXPECT_EQ(DeanDixonCriticalValues(5, Dot050), 0.643);
  EXPECT_EQ(DeanDixonCriticalValues(100, Dot500), 0.111);
  EXPECT_EQ(DeanDixonCriticalValues(10, static_cast<TSignifLevelEx>(9)), -1);
}

TEST(DeanDixon, RatiosOfEverySizeBand) {
  // Each case: the data (outlier not at the end of the vector), the ratio by
  // hand and the element number found at Dot050.
  struct Case {
    std::vector<double> x;
    double r;
    int32_t result;
  };
  auto range = [](int n, double outlier, size_t at) {
    std::vector<double> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), outlier);
    return v;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 100}, 96.0 / 99, 5},                      // n = 5: (100 - 4)/(100 - 1)
      {{10, 10.2, 10.1, 2, 10.3, 9.9, 10.05}, 7.9 / 8.3, 4},  // low suspect: (9.9 - 2)/(10.3 - 2)
      {range(8, 20, 3), 12.0 / 18, 4},                        // n = 9: (20 - 8)/(20 - 2)
      {range(11, 30, 0), 20.0 / 28, 1},                       // n = 12: (30 - 10)/(30 - 2)
      {range(14, 40, 6), 27.0 / 37, 7},                       // n = 15: (40 - 13)/(40 - 3)
      {range(14, 15.5, 6), 2.5 / 12.5, 0},                    // no outlier: (15.5 - 13)/(15.5 - 3) < 0.524
      {std::vector<double>(10, 4.5), 0, 0},                   // constant: both ratios 0
  };
  for (const Case& c : cases) {
    TVector v;
    v.SetVecSize(static_cast<int32_t>(c.x.size()));
    for (size_t i = 0; i < c.x.size(); ++i) v.SetVal(static_cast<int32_t>(i + 1), c.x[i]);
    double r = -1;
    EXPECT_EQ(DeanDixonTest(v, Dot050, r), c.result) << "n = " << c.x.size();
    EXPECT_TRUE(RelNear(r, c.r, 1e-15)) << "n = " << c.x.size();
  }
}

TEST(DeanDixon, SizeErrors) {
  TVector v;
  double r = 1;
  Fill(v, {1, 2});
  ExpectStatisError([&] { DeanDixonTest(v, Dot050, r); }, "DeanDixonTest: number of data points is too low");
  FillRange(v, 101, 1);
  ExpectStatisError([&] { DeanDixonTest(v, Dot050, r); }, "DeanDixonTest: number of data points is too high");
}

TEST(Grubbs, CriticalValuesAndTest) {
  // R: (n-1)/sqrt(n) sqrt(t^2/(n-2+t^2)), t = qt(alpha/k/n, n-2, lower.tail = FALSE).
  EXPECT_TRUE(RelNear(GrubbsCriticalValues(10, 0.05, true), 2.2899540844795996, 1e-13));
  EXPECT_TRUE(RelNear(GrubbsCriticalValues(20, 0.01, false), 2.8838211363177573, 1e-13));
  for (double a : {0.0, 1.0, -0.5, std::nan("")}) EXPECT_EQ(GrubbsCriticalValues(10, a, true), -1);
  EXPECT_EQ(GrubbsCriticalValues(2, 0.05, true), -1);

  TVector v;
  double G = 0;
  Fill(v, {1, 2, 100, 3, 4});  // G = 78/sd (R: 1.7882666197424677) > 1.7150 (n = 5, 0.05)
  EXPECT_EQ(GrubbsTest(v, 0.05, G), 3);
  EXPECT_TRUE(RelNear(G, 1.7882666197424677, 1e-14));
  Fill(v, {1, 2, 3, 4, 5});  // G = 2/sqrt(2.5) = 1.2649 < 1.7150
  EXPECT_EQ(GrubbsTest(v, 0.05, G), 0);
  EXPECT_TRUE(RelNear(G, 2 / std::sqrt(2.5), 1e-15));
  Fill(v, {7, 7, 7, 7});  // four values are enough; s = 0 gives 0
  EXPECT_EQ(GrubbsTest(v, 0.05, G), 0);
  EXPECT_EQ(G, 0);
}

TEST(Grubbs, Errors) {
  TVector v;
  double G = 1;
  Fill(v, {1, 2, 3});
  ExpectStatisError([&] { GrubbsTest(v, 0.05, G); }, "GrubbsTest: number of data points is too low");
  for (double a : {0.0, 1.0, std::nan("")})  // the level is checked first
    ExpectStatisError([&] { GrubbsTest(v, a, G); }, "GrubbsTest: invalid level of significance");
}

// ---- Kolmogorov-Smirnov and Lilliefors ---------------------------------------------

TEST(KSNormality, StatisticSortsInPlace) {
  TVector v;
  Fill(v, {0.5, -1, 2});
  // Sorted -1, 0.5, 2; the largest distance is |1/3 - Phi(0.5)|,
  // Phi(0.5) = 0.69146246127401301 (R pnorm); nDistriIntegral is good to 1e-8.
  EXPECT_NEAR(PerformKSNormalityTest(v, false), 0.69146246127401301 - 1.0 / 3, 1e-8);
  EXPECT_EQ(v(1), -1);
  EXPECT_EQ(v(2), 0.5);
  EXPECT_EQ(v(3), 2);
  // Given as sorted, an unsorted vector is read as it stands: 0.5 first.
  Fill(v, {0.5, -1, 2});
  EXPECT_NEAR(PerformKSNormalityTest(v, true), 0.69146246127401301, 1e-8);  // |0 - Phi(0.5)|
  EXPECT_EQ(v(1), 0.5);
}

TEST(KSNormality, LillieforsLeavesDataStandardised) {
  TVector v;
  Fill(v, {3, 1, 2, 5, 4});
  // Standardised: (x - 3)/sqrt(2.5); the largest distance is at the second
  // value, |2/5 - Phi(-1/sqrt(2.5))| with Phi(-0.63246) = 0.26354462843276905 (R pnorm).
  EXPECT_NEAR(PerformLillieforsTest(v, false), 0.4 - 0.26354462843276905, 1e-8);
  EXPECT_TRUE(RelNear(v(1), -2 / std::sqrt(2.5), 1e-15));
  EXPECT_EQ(v(3), 0);
  EXPECT_TRUE(RelNear(v(5), 2 / std::sqrt(2.5), 1e-15));
}

TEST(KSNormality, CriticalValueTableAndAsymptote) {
  EXPECT_EQ(KolmogSmir1SampleTestStat(20, Dot05), 0.294);
  EXPECT_EQ(KolmogSmir1SampleTestStat(1, Dot20), 0.9);
  EXPECT_EQ(KolmogSmir1SampleTestStat(21, Dot05), 1.358 / std::sqrt(21.0));
  EXPECT_EQ(KolmogSmir1SampleTestStat(100, Dot01), 1.628 / 10);
  EXPECT_EQ(KolmogSmir1SampleTestStat(10, static_cast<TSignifLevel>(5)), -1);
  EXPECT_EQ(KolmogSmir1SampleTestStat(10, static_cast<TSignifLevel>(-1)), -1);
}

TEST(KSPValue, EndsAndDomain) {
  EXPECT_LT(KSPValue(10, 0.99), 1e-9);  // s = 9.8: the asymptotic form, 2 exp(-22.0)
  EXPECT_GT(KSPValue(10, 0.01), 1 - 1e-15);
  EXPECT_EQ(KSPValue(10, 0), 1);
  EXPECT_EQ(KSPValue(10, 1), 0);
  EXPECT_TRUE(std::isnan(KSPValue(0, 0.5)));
  EXPECT_TRUE(std::isnan(KSPValue(10, std::nan(""))));
}

TEST(KSPValue, AllocationFailureIsTheModulesError) {
  // n = 10000, D = 0.019: matrices of 385 x 385 doubles (1.2 MB each).
  zel_test::FailAllocationsFrom fail(1 << 20);
  ExpectStatisError([] { KSPValue(10000, 0.019); }, "KSPValue: not enough memory on heap");
}

TEST(KSQuantile, MeetsTheLevel) {
  // The exact 5% point for n = 10 is 0.40925 (two-sided KS tables).
  for (auto [n, level, alpha] :
       {std::tuple{10, Dot05, 0.05}, std::tuple{30, Dot01, 0.01}, std::tuple{500, Dot20, 0.2}}) {
    const double b = KSQuantile(n, level);
    EXPECT_LE(std::fabs(KSPValue(n, b) - alpha), 1e-4) << n;
  }
  EXPECT_NEAR(KSQuantile(10, Dot05), 0.40925, 5e-4);
  EXPECT_EQ(KSQuantile(10, static_cast<TSignifLevel>(7)), -1);
}

TEST(Lilliefors, PValueAndQuantile) {
  EXPECT_EQ(LillieforsPValue(5, 0.3), -1);
  EXPECT_EQ(LillieforsPValue(6, 0), 1);  // the exponent is positive: capped at 1
  // p falls with D and is continuous at n = 100 (D scaled by (n/100)^0.49).
  EXPECT_GT(LillieforsPValue(30, 0.15), LillieforsPValue(30, 0.2));
  EXPECT_TRUE(RelNear(LillieforsPValue(101, 0.1 / std::pow(1.01, 0.49)), LillieforsPValue(100, 0.1), 1e-14));
  // Quantiles of the statistic from an R simulation (200000 normal samples
  // per n, set.seed(1), the statistic as lillie.test forms it): n = 20:
  // 0.19169 (95%), 0.22321 (99%); n = 50: 0.12450, 0.14539. The polynomials
  // are a fit good to a few per cent.
  EXPECT_NEAR(LillieforsQuantile(20, 0.05) / 0.19169, 1, 0.03);
  EXPECT_NEAR(LillieforsQuantile(20, 0.01) / 0.22321, 1, 0.03);
  EXPECT_NEAR(LillieforsQuantile(50, 0.05) / 0.12450, 1, 0.03);
  EXPECT_NEAR(LillieforsQuantile(50, 0.01) / 0.14539, 1, 0.03);
}

// ---- Wilcoxon signed rank ------------------------------------------------------------

TEST(WilcoxonSR, QuantileDomainAndTableRows) {
  EXPECT_EQ(WilcoxonSRQuantile(7, 0.05, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(1000001, 0.05, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(20, 0.0004, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(20, 0.21, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(20, std::nan(""), true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(20, 0.05, true), 52);                               // table 52
  EXPECT_EQ(WilcoxonSRQuantile(20, 0.025, false), 52);                             // one-sided at half the level
  EXPECT_EQ(WilcoxonSRQuantile(8, 0.05, true), 3);                                 // parabola through 5, 3, 1 exactly
  EXPECT_NEAR(static_cast<double>(WilcoxonSRQuantile(100, 0.01, true)), 1779, 1);  // up to the fit
  EXPECT_EQ(WilcoxonSRQuantile(8, 0.0005, true), 0);                               // extrapolated below 0: raised to 0
  EXPECT_EQ(WilcoxonSRCriticalValue(7, 0), -1);
  EXPECT_EQ(WilcoxonSRCriticalValue(8, 5), -1);
}

TEST(WilcoxonSR, NormalApproximationBeyond100) {
  // n(n+1)/4 + z sqrt(n(n+1)(2n+1)/24), R: 618686648.55 (n = 50000, z = qnorm(0.025)).
  EXPECT_EQ(WilcoxonSRQuantile(50000, 0.05, true), 618686649);
  // Beyond 32 bits (R: 9957579902.71 for n = 200000, one-sided 0.05); the
  // classic normal quantile is good to 1e-8, about 0.4 here.
  EXPECT_NEAR(static_cast<double>(WilcoxonSRQuantile(200000, 0.05, false)), 9957579903.0, 1.0);
}

// ---- analysis of variance --------------------------------------------------------------

struct AnovaOut {
  double p, SSb, SSw, SSt, F;
  int32_t dfb, dfw, dft;
};

AnovaOut RunAnova(std::initializer_list<double> x, std::initializer_list<int32_t> g) {
  TVector v;
  TIntVector grp;
  Fill(v, x);
  grp.Resize(static_cast<int32_t>(g.size()));
  int32_t i = 1;
  for (int32_t c : g) grp.SetVal(i++, c);
  AnovaOut o{};
  o.p = Anova1F(v, grp, o.SSb, o.SSw, o.SSt, o.dfb, o.dfw, o.dft, o.F);
  return o;
}

TEST(Anova1F, CodesAndDegenerateGroups) {
  const AnovaOut one = RunAnova({1, 2, 3}, {4, 4, 4});
  EXPECT_EQ(one.p, -1);
  EXPECT_EQ(RunAnova({1, 2, 3}, {1, 2, 3}).p, -2);
  EXPECT_EQ(RunAnova({5, 5, 5, 5}, {1, 2, 1, 2}).p, -3);
  // Equal values within each group, different means: SSwithin = 0 exactly.
  const AnovaOut eq = RunAnova({0.1, 0.7, 0.1, 0.3, 0.7, 0.3, 0.1}, {1, 2, 1, 3, 2, 3, 1});
  EXPECT_EQ(eq.p, 0);
  EXPECT_EQ(eq.F, Zel_univconst::uc_MaxReal);
  EXPECT_EQ(eq.SSw, 0);
  EXPECT_EQ(eq.dfb, 2);
  EXPECT_EQ(eq.dfw, 4);
  EXPECT_EQ(eq.dft, 6);
}

TEST(Anova1F, SmallExampleByHand) {
  // Groups {1, 2, 3} and {5, 6, 7}: means 2 and 6, grand mean 4; SSb = 3*4 +
  // 3*4 = 24, SSw = 2 + 2 = 4, SSt = 28; F = 24/(4/4) = 24 with (1, 4) df.
  // p = P(F(1, 4) > 24) (R pf(24, 1, 4, lower.tail = FALSE)).
  const AnovaOut o = RunAnova({1, 5, 2, 6, 3, 7}, {9, 0, 9, 0, 9, 0});
  EXPECT_EQ(o.SSb, 24);
  EXPECT_EQ(o.SSw, 4);
  EXPECT_EQ(o.SSt, 28);
  EXPECT_EQ(o.F, 24);
  EXPECT_TRUE(RelNear(o.p, 0.0080498931008377173, 1e-12));
}

// ---- percentile ---------------------------------------------------------------------------

TEST(PercentileOfArray, CodesAndPrecedence) {
  Zel_zelbase::TDoubleArray a{5, 1, 4, 2, 3};
  double v = 9;
  EXPECT_EQ(PercentileOfArray(a, 150, 7, -2, v), -2);  // Pct wins over both index codes
  EXPECT_EQ(v, 0);
  EXPECT_EQ(PercentileOfArray(a, std::nan(""), 0, 4, v), -2);
  EXPECT_EQ(PercentileOfArray(a, 50, 5, -1, v), -3);  // reversed replaces outside
  EXPECT_EQ(PercentileOfArray(a, 50, 3, 1, v), -3);
  EXPECT_EQ(PercentileOfArray(a, 50, 0, 5, v), -1);
  EXPECT_EQ(PercentileOfArray(a, 50, -1, 4, v), -1);
  Zel_zelbase::TDoubleArray empty;
  EXPECT_EQ(PercentileOfArray(empty, 50, 0, 0, v), -1);
}

TEST(PercentileOfArray, PositionsRoundHalfToEvenAndStayInTheSegment) {
  // Segment of 5: k = round(Pct/100 * 5); position k of the sorted segment.
  const struct {
    double pct;
    double value;
  } cases[] = {{0, 1},  {10, 1}, {30, 3}, {50, 3},
               {70, 5}, {99, 5}, {100, 5}};  // k: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4, 5 -> 4
  for (const auto& c : cases) {
    Zel_zelbase::TDoubleArray a{5, 1, 4, 2, 3};
    double v = 0;
    EXPECT_EQ(PercentileOfArray(a, c.pct, 0, 4, v), 0);
    EXPECT_EQ(v, c.value) << c.pct;
  }
  Zel_zelbase::TDoubleArray b{9, 5, 1, 4, 0};  // segment 1..3 = {5, 1, 4}
  double v = 0;
  EXPECT_EQ(PercentileOfArray(b, 100, 1, 3, v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(b[4], 0);
}

// ---- runs tests -------------------------------------------------------------------------

TEST(RunsTest, ExactEdges) {
  EXPECT_EQ(ExactRunsTest(3, 3, 6), 1);
  EXPECT_EQ(ExactRunsTest(3, 3, 1), 0);
  EXPECT_EQ(ExactRunsTest(5, 2, 3), ExactRunsTest(2, 5, 3));
  EXPECT_EQ(ExactRunsTest(0, 7, 1), 1);  // one kind only: one run, certainly
  EXPECT_TRUE(std::isnan(ExactRunsTest(-1, 3, 2)));
  for (int32_t n1 = 0; n1 <= 25; n1 += 5)
    for (int32_t n2 = n1; n2 <= 25; n2 += 3) {
      double prev = 0;
      for (int32_t r = 0; r <= n1 + n2 + 1; ++r) {
        const double p = ExactRunsTest(n1, n2, r);
        ASSERT_GE(p, prev) << n1 << " " << n2 << " " << r;
        ASSERT_LE(p, 1.0);
        prev = p;
      }
      EXPECT_EQ(prev, 1);
    }
}

TEST(RunsTest, BitsExactAndNormal) {
  Zel_dstruct::TBitFld bits;
  double p = -1;
  bits.SetSize(10);
  for (int32_t i = 0; i < 10; i += 2) bits.SetBit(i, true);  // 10 runs: P(R <= 10) = 1
  EXPECT_FALSE(RunsTest(bits, p));
  EXPECT_EQ(p, 1);
  bits.Clear();  // one run of clear bits
  EXPECT_FALSE(RunsTest(bits, p));
  EXPECT_EQ(p, 1);
  // 30 set then 30 clear (2 runs), and 60 alternating (60 runs): z = -+29/sigma,
  // sigma^2 = 1800 * 1740/(3600 * 59); both tails 2.1424367378994068e-14 (R pnorm).
  bits.SetSize(60);
  for (int32_t i = 0; i < 60; ++i) bits.SetBit(i, i < 30);
  EXPECT_TRUE(RunsTest(bits, p));
  EXPECT_TRUE(RelNear(p, 2.1424367378994068e-14, 1e-12));
  for (int32_t i = 0; i < 60; ++i) bits.SetBit(i, i % 2 == 0);
  EXPECT_TRUE(RunsTest(bits, p));
  EXPECT_TRUE(RelNear(p, 2.1424367378994068e-14, 1e-12));
  // 26 set bits and none clear: sigma = 0.
  bits.SetSize(26);
  for (int32_t i = 0; i < 26; ++i) bits.SetBit(i, true);
  EXPECT_TRUE(RunsTest(bits, p));
  EXPECT_EQ(p, 0);
}

TEST(RunsTest, SerialAboutTheMedian) {
  TVector v;
  double p = 0;
  Fill(v, {1, 5, 2, 6, 3, 7, 4, 8});  // median 4.5: 0 1 0 1 0 1 0 1, 8 runs
  EXPECT_FALSE(RunsTestSerial(v, p));
  EXPECT_EQ(p, 1);
  Fill(v, {1, 2, 3, 4, 5, 6, 7, 8});  // 0 0 0 0 1 1 1 1: P(R <= 2) = 2/C(8, 4) = 1/35
  EXPECT_TRUE(RunsTestSerial(v, p));
  EXPECT_TRUE(RelNear(p, 1.0 / 35, 1e-15));
}

// ---- density estimate ------------------------------------------------------------------------

TEST(EstimateProbDensity, ClampsSortsAndReportsProgress) {
  TVector data, dens;
  Fill(data, {3, 1, 2, 5, 4});
  int32_t ixMin = 0, ixMax = 0;
  std::vector<std::pair<double, double>> calls;
  bool nullSender = true;
  EstimateProbDensity(data, dens, 0, 6, 1, 1.5, 4, ixMin, ixMax, [&](Zel_platform::TObject* s, double pos, double pct) {
    nullSender = nullSender && s == nullptr;
    calls.emplace_back(pos, pct);
  });
  EXPECT_EQ(dens.NrOfElem(), 11);  // NumSteps 4 -> 10
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(data(i), i);
  ASSERT_EQ(calls.size(), 16u);  // 5 values and 11 grid points
  EXPECT_TRUE(nullSender);
  EXPECT_EQ(calls.front().first, 1);
  EXPECT_TRUE(RelNear(calls.front().second, 100.0 / 15, 1e-15));
  EXPECT_EQ(calls.back().first, 15);
  EXPECT_EQ(calls.back().second, 100);
  // Symmetric data on a symmetric grid: the largest value at the centre
  // (t = 3, element 6), the smallest first at t = 0 (element 1).
  EXPECT_EQ(ixMax, 6);
  EXPECT_EQ(ixMin, 1);
  EXPECT_TRUE(RelNear(dens(1), dens(11), 1e-14));

  EstimateProbDensity(data, dens, 0, 6, 1, 1.5, 20000, ixMin, ixMax);
  EXPECT_EQ(dens.NrOfElem(), 10001);
}

TEST(EstimateProbDensity, WidthsFromNonPositiveRadiusOrScale) {
  // Radius <= 0 meets no gap: widths Scale |Radius| (Scale when that is 0),
  // so f(t) = phi((t - x)/g)/g summed over x = 0 and 1, divided by 2.
  TVector data, dens;
  int32_t ixMin = 0, ixMax = 0;
  auto f = [](double t, double g) {
    return 0.5 * (std::exp(-0.5 * t * t / (g * g)) + std::exp(-0.5 * (t - 1) * (t - 1) / (g * g))) /
           (g * std::sqrt(2 * 3.14159265358979323846));
  };
  const struct { double scale, radius, g; } cases[] = {{2, -0.5, 1}, {2, 0, 2}, {-3, 0, 1}, {0, -0.25, 0.25}};
  for (const auto& c : cases) {
    Fill(data, {1, 0});
    EstimateProbDensity(data, dens, -1, 2, c.scale, c.radius, 10, ixMin, ixMax);
    for (int32_t s = 0; s <= 10; ++s) {
      EXPECT_TRUE(RelNear(dens(s + 1), f(-1 + 0.3 * s, c.g), 1e-13)) << c.scale << " " << c.radius << " " << s;
    }
  }
}

TEST(EstimateProbDensity, AllocationFailureLeavesDataAndDensity) {
  TVector data, dens;
  data.SetVecSize(200000);  // widths of 1.6 MB
  for (int32_t i = 1; i <= 200000; ++i) data.SetVal(i, -i);
  dens.SetVecSize(3);
  int32_t ixMin = 0, ixMax = 0;
  {
    zel_test::FailAllocationsFrom fail(1 << 20);
    ExpectStatisError([&] { EstimateProbDensity(data, dens, 0, 1, 1, 1, 10, ixMin, ixMax); },
                      "EstimateProbDensity: not enough memory on heap");
  }
  EXPECT_EQ(data(1), -1);
  EXPECT_EQ(dens.NrOfElem(), 3);
}

}  // namespace
