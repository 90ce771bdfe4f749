// TVector statistics and algebra: moments and the variance rule, order
// statistics, histogram, skewness and kurtosis, means, extremes, sorting,
// searching, products and integration. Expected values are worked out by
// hand from the definitions (shown in the comments).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/event_log.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void Set(TVector& v, std::initializer_list<double> values) {
  v.Resize(static_cast<int32_t>(values.size()));
  v.CopyFromArray(TDoubleArray(values), 1);
}

std::vector<double> ValuesOf(const TVector& v) {
  std::vector<double> r;
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v(i));
  return r;
}

std::vector<int32_t> ValuesOf(const TIntVector& v) {
  std::vector<int32_t> r;
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v(i));
  return r;
}

// A named vector counting its events.
struct Stats : ::testing::Test, zel_test::EventLog {
  TVector v;
  void SetUp() override {
    v.SetName("V1");
    Watch(v);
  }
  void Load(std::initializer_list<double> values) {
    Set(v, values);
    changes = 0;
    exchanges.clear();
  }
};

}  // namespace

TEST_F(Stats, MeanVarAndTheSmallSampleRule) {
  struct Case {
    std::vector<double> x;
    int32_t lo, hi;
    double mean, var, sum;
  } cases[] = {
      {{2, 4}, 0, 0, 3, 1, 6},                     // n = 2: variance 1
      {{2, 4, 6}, 0, 0, 4, 4, 12},                 // (4 + 0 + 4) / 2
      {{5}, 0, 0, 5, 1, 5},                        // n = 1
      {{7, 7, 7, 7}, 0, 0, 7, 0, 28},              // constant
      {{1, 2, 4, 8}, 3, 2, 3, 1, 6},               // range 2..3 (swapped): n = 2
      {{1, 2, 4, 8}, 0, 9, 3.75, 115.0 / 12, 15},  // clamped to 1..4
  };
  for (const auto& c : cases) {
    v.Resize(static_cast<int32_t>(c.x.size()));
    v.CopyFromArray(c.x, 1);
    changes = 0;
    double mean = -1, var = -1;
    v.MeanVar(c.lo, c.hi, mean, var);
    EXPECT_DOUBLE_EQ(mean, c.mean) << ::testing::PrintToString(c.x);
    EXPECT_DOUBLE_EQ(var, c.var) << ::testing::PrintToString(c.x);
    EXPECT_EQ(v.Sum(c.lo, c.hi), c.sum);
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(Stats, MeanVarOfALargeOffsetKeepsItsDigits) {
  // 1e9 + (1, 2, 3, 4, 5): mean 1e9 + 3, variance 2.5. Sums of squares
  // (about 5e18) would lose every digit of the variance.
  Load({1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4, 1e9 + 5});
  double mean = 0, var = 0;
  v.MeanVar(0, 0, mean, var);
  EXPECT_EQ(mean, 1e9 + 3);
  EXPECT_EQ(var, 2.5);
  // The first element far from the rest (a shift estimate far from the mean).
  Load({1e12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  v.MeanVar(2, 17, mean, var);
  EXPECT_EQ(mean, 8.5);
  EXPECT_DOUBLE_EQ(var, 22.666666666666668);  // 16 * 17 / 12
}

TEST_F(Stats, MeanVarBeyondTheRangeOfSquares) {
  // {1e308, 1e308, -1e308}: the deviations about any element overflow; the
  // mean is 1e308 / 3, the variance (8/9 + 16/9) 1e616 / 2 overflows.
  Load({1e308, 1e308, -1e308});
  double mean = 0, var = 0;
  v.MeanVar(0, 0, mean, var);
  EXPECT_TRUE(zel_test::RelNear(mean, 1e308 / 3, 1e-15));
  EXPECT_EQ(var, std::numeric_limits<double>::infinity());
  // {1e-200, 2e-200, 3e-200}: squares of the deviations underflow, the
  // variance (1e-400) too; the mean stays exact to rounding.
  Load({1e-200, 2e-200, 3e-200, 4e-200});
  v.MeanVar(0, 0, mean, var);
  EXPECT_TRUE(zel_test::RelNear(mean, 2.5e-200, 1e-15));
  EXPECT_EQ(var, 0);
  // Values near the largest double: the mean stays finite.
  const double big = std::numeric_limits<double>::max();
  Load({big, big, big});
  v.MeanVar(0, 0, mean, var);
  EXPECT_EQ(mean, big);
  EXPECT_EQ(var, 0);
}

TEST_F(Stats, CenteringAndNormalisingChangeElementsWithoutEvents) {
  Load({1, 2, 3, 6});
  EXPECT_EQ(v.MeanCenter(), 3);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{-2, -1, 0, 3}));

  double mean = 0, sd = 0;
  Load({2, 4, 6});  // mean 4, sd 2
  v.Standardize(mean, sd);
  EXPECT_EQ(mean, 4);
  EXPECT_EQ(sd, 2);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{-1, 0, 1}));
  Load({2, 4});  // two elements: sd 1 by the variance rule
  v.Standardize(mean, sd);
  EXPECT_EQ(sd, 1);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{-1, 1}));
  Load({5, 5, 5});  // sd 0: elements unchanged
  v.Standardize(mean, sd);
  EXPECT_EQ(sd, 0);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{5, 5, 5}));

  // Median 3; Percentile(25) of (1, 2, 3, 4, 5) = 2, so QuantDiff = 1.
  double median = 0, qd = 0;
  Load({5, 1, 3, 2, 4});
  v.QNormalize(25, median, qd);
  EXPECT_EQ(median, 3);
  EXPECT_EQ(qd, 1);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{2, -2, 0, -1, 1}));
  Load({4, 4, 4});
  v.QNormalize(10, median, qd);
  EXPECT_EQ(qd, 0);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{4, 4, 4}));
  EXPECT_EQ(changes, 0);
}

TEST_F(Stats, PercentileInterpolatesAtPositionNMinusOneTimesP) {
  struct Case {
    std::vector<double> x;
    double prob, expected;
  } cases[] = {
      {{5, 1, 4, 2, 3}, 25, 2},            // h = 4 * 0.25 = 1: x(2)
      {{20, 10}, 10, 11},                  // h = 0.1: 10 + 10 * 0.1
      {{3, 1, 2}, -5, 1},                  // clamped to 0: the minimum
      {{3, 1, 2}, 100, 3},                 // the maximum
      {{3, 1, 2}, 250, 3},                 // clamped to 100
      {{1, 2, 3, 4}, 50, 2.5},             // h = 1.5
      {{7}, 33, 7},                        // n = 1
      {{1, 2, kNaN, 4}, 50, 3},            // a NaN sorts last: 1, 2, 4, NaN; h = 1.5
      {{1, 9e307, 1.7e308}, 75, 1.3e308},  // no overflow in the interpolation
  };
  for (const auto& c : cases) {
    v.Resize(static_cast<int32_t>(c.x.size()));
    v.CopyFromArray(c.x, 1);
    const std::vector<double> before = c.x;
    EXPECT_DOUBLE_EQ(v.Percentile(c.prob, 0, 0), c.expected) << ::testing::PrintToString(c.x) << " p " << c.prob;
    // The vector itself is not reordered.
    for (size_t i = 0; i < before.size(); ++i)
      if (!std::isnan(before[i])) {
        EXPECT_EQ(v(static_cast<int32_t>(i + 1)), before[i]);
      }
  }
  Load({9, 1, 5, 3, 7});
  EXPECT_EQ(v.Percentile(50, 2, 4), 3);  // (1, 5, 3): the median
  EXPECT_TRUE(std::isnan(v.Percentile(kNaN, 0, 0)));
  // An infinite neighbour does not spoil an exact position.
  Load({1, 2, std::numeric_limits<double>::infinity()});
  EXPECT_EQ(v.Percentile(50, 0, 0), 2);
}

TEST_F(Stats, QuartilesUsePositionNPlusOneTimesP) {
  struct Case {
    std::vector<double> x;
    double q1, q2, q3;
  } cases[] = {
      {{7, 1, 6, 2, 5, 3, 4}, 2, 4, 6},       // positions 2, 4, 6
      {{4, 3, 2, 1}, 1.25, 2.5, 3.75},        // positions 1.25, 2.5, 3.75
      {{20, 10}, 10, 15, 20},                 // positions 0.75 (k = 0), 1.5, 2.25 (k >= n)
      {{42}, 42, 42, 42},                     // n = 1
      {{1, 2, 3, 4, 5, 6}, 1.75, 3.5, 5.25},  // positions 1.75, 3.5, 5.25
  };
  for (const auto& c : cases) {
    v.Resize(static_cast<int32_t>(c.x.size()));
    v.CopyFromArray(c.x, 1);
    double q1 = -1, q2 = -1, q3 = -1;
    EXPECT_TRUE(v.Quartiles(0, 0, q1, q2, q3));
    EXPECT_DOUBLE_EQ(q1, c.q1) << ::testing::PrintToString(c.x);
    EXPECT_DOUBLE_EQ(q2, c.q2) << ::testing::PrintToString(c.x);
    EXPECT_DOUBLE_EQ(q3, c.q3) << ::testing::PrintToString(c.x);
    EXPECT_DOUBLE_EQ(q2, v.Percentile(50, 0, 0));
    EXPECT_EQ(ValuesOf(v), c.x);
  }
}

TEST_F(Stats, ModeIsTheLongestRunSmallestOnTies) {
  struct Case {
    std::vector<double> x;
    double mode;
  } cases[] = {
      {{3, 1, 3, 2, 2}, 2},        // runs 2 and 3 of length two: the smaller
      {{5, 4, 9}, 4},              // all differ: the minimum
      {{1, 8, 8, 8, 1, 2, 2}, 8},  // three eights
      {{kNaN, kNaN, 6, 6}, 6},     // NaNs form no run
  };
  for (const auto& c : cases) {
    v.Resize(static_cast<int32_t>(c.x.size()));
    v.CopyFromArray(c.x, 1);
    EXPECT_EQ(v.Mode(0, 0), c.mode) << ::testing::PrintToString(c.x);
  }
  Load({1, 2, 2, 3, 3, 3});
  EXPECT_EQ(v.Mode(1, 5), 2);  // 1, 2, 2, 3, 3: runs of two, the smaller
}

TEST_F(Stats, HistogramBinsAndBounds) {
  // FirstBin 0, LastBin 10, BinWidth 1: 11 bins; 0 goes to bin 1, 10.5 to
  // bin 11, 11 (= LastBin + BinWidth) is overflow, -0.5 underflow.
  Load({0, 0.5, 3, 10.5, 11, -0.5, 11.5});
  TIntVector histo;
  int32_t under = -1, over = -1, maxCnt = -1;
  ASSERT_TRUE(v.Histogram(1, 7, 0, 10, 1, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 2);
  EXPECT_EQ(maxCnt, 2);
  EXPECT_FALSE(histo.IsEmpty());

  // Indices as given: 0 and 8..9 lie outside and contribute the value 0
  // (bin 1); a reversed pair counts nothing.
  ASSERT_TRUE(v.Histogram(0, 9, 0, 10, 1, histo, under, over, maxCnt));
  EXPECT_EQ(histo(1), 2 + 3);
  EXPECT_EQ(maxCnt, 5);
  ASSERT_TRUE(v.Histogram(5, 2, 0, 10, 1, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), std::vector<int32_t>(11, 0));
  EXPECT_EQ(under + over + maxCnt, 0);

  // Span 9 not a multiple of 2: NB = round(4.5) + 1 = 5 (half to even);
  // 9 goes to bin 5, 10 would be bin 6 and is counted nowhere, 11 is
  // overflow.
  Load({9, 10, 11, kNaN});
  ASSERT_TRUE(v.Histogram(1, 4, 0, 9, 2, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
}

TEST_F(Stats, HistogramRefusesTooManyBinsOrNoWidth) {
  Load({1, 2, 3});
  TIntVector histo;
  histo.Resize(3);
  histo.Fill(7);
  int histoChanges = 0;
  histo.OnChange = [&](TObject*) { ++histoChanges; };
  int32_t under = -1, over = -1, maxCnt = -1;
  EXPECT_FALSE(v.Histogram(0, 0, 0, 10, 0.01, histo, under, over, maxCnt));  // 1001 bins
  EXPECT_FALSE(v.Histogram(0, 0, 0, 10, 0, histo, under, over, maxCnt));
  EXPECT_FALSE(v.Histogram(0, 0, 0, 10, -1, histo, under, over, maxCnt));
  EXPECT_FALSE(v.Histogram(0, 0, kNaN, 10, 1, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{7, 7, 7}));
  EXPECT_EQ(under, -1);
  EXPECT_EQ(histoChanges, 0);
  EXPECT_TRUE(v.Histogram(0, 0, 0, 499, 1, histo, under, over, maxCnt));  // 500 bins
  EXPECT_EQ(histo.NrOfElem(), 500);
}

TEST_F(Stats, HistogramCountsThroughTheSetterOfHisto) {
  // With a handler on Histo every count is an event: one for the resize,
  // one for Clear, one per counted value (underflow, overflow and dropped
  // values are no events). Without a handler the counts are the same.
  Load({1, 2, 2, -5, 50});
  TIntVector watched, plain;
  int events = 0;
  watched.OnChange = [&](TObject*) { ++events; };
  int32_t u1, o1, m1, u2, o2, m2;
  ASSERT_TRUE(v.Histogram(-1, 5, 0, 3, 1, watched, u1, o1, m1));  // indices -1, 0: zeros
  ASSERT_TRUE(v.Histogram(-1, 5, 0, 3, 1, plain, u2, o2, m2));
  EXPECT_EQ(events, 1 + 1 + 5);
  EXPECT_EQ(ValuesOf(watched), (std::vector<int32_t>{2, 1, 2, 0}));
  EXPECT_EQ(ValuesOf(plain), ValuesOf(watched));
  EXPECT_EQ(std::vector<int32_t>({u1, o1, m1}), std::vector<int32_t>({1, 1, 2}));
  EXPECT_EQ(std::vector<int32_t>({u2, o2, m2}), std::vector<int32_t>({1, 1, 2}));
  EXPECT_FALSE(plain.IsEmpty());
}

TEST_F(Stats, SkewnessAndKurtosis) {
  double s = -1, k = -1;
  Load({1, 5, 9});
  v.SkewKurt(0, 0, s, k);  // n <= 3
  EXPECT_EQ(s, 0);
  EXPECT_EQ(k, 0);
  // (1..5): mean 3, d = -2..2, sum d^2 = 10, s^2 = 2.5, sum d^4 = 34:
  // kurtosis = 34 / 5 / 6.25 - 3 = -1.912; skewness 0.
  Load({5, 3, 1, 4, 2});
  v.SkewKurt(0, 0, s, k);
  EXPECT_NEAR(s, 0, 1e-15);
  EXPECT_DOUBLE_EQ(k, -1.912);
  // Sample form: (-1.912 + 3) 25 * 6 / 24 - 3 * 16 / 6 = 6.8 - 8 = -1.2.
  v.SkewKurtSample(0, 0, s, k);
  EXPECT_NEAR(s, 0, 1e-15);
  EXPECT_NEAR(k, -1.2, 1e-14);
  // (0, 0, 0, 4): mean 1, d = -1, -1, -1, 3; sum d^2 = 12, s^2 = 4;
  // S3 = 24, S4 = 84: skewness 24 / 4 / 8 = 0.75, kurtosis 84 / 4 / 16 - 3.
  Load({0, 0, 0, 4});
  v.SkewKurt(0, 0, s, k);
  EXPECT_DOUBLE_EQ(s, 0.75);
  EXPECT_DOUBLE_EQ(k, 84.0 / 64 - 3);
  // Sample form: 0.75 * 16 / 6 = 2; (84 / 64) * 16 * 5 / 6 - 3 * 9 / 2 = 4.
  v.SkewKurtSample(0, 0, s, k);
  EXPECT_DOUBLE_EQ(s, 2);
  EXPECT_DOUBLE_EQ(k, 4);
  // Constant data: s = 0, the raw sums (0) are reported, no division.
  Load({0.1, 0.1, 0.1, 0.1, 0.1});
  v.SkewKurt(0, 0, s, k);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(k, 0);
  v.SkewKurtSample(2, 4, s, k);  // n = 3
  EXPECT_EQ(s, 0);
  EXPECT_EQ(k, 0);
}

TEST_F(Stats, GeometricAndHarmonicMeans) {
  Load({1, 2, 4});
  EXPECT_DOUBLE_EQ(v.GeometricMean(0, 0), 2);
  EXPECT_DOUBLE_EQ(v.HarmonicMean(0, 0), 12.0 / 7);  // 3 / (1 + 1/2 + 1/4)
  Load({4, 0, 9});
  EXPECT_EQ(v.GeometricMean(0, 0), 0);
  EXPECT_DOUBLE_EQ(v.GeometricMean(3, 3), 9);
  Load({-1, 4});
  ZEL_EXPECT_THROW_MSG(v.GeometricMean(0, 0), EZELVectorError,
                       "Component \"V1\": negative argument passed to GeometricMean");
  EXPECT_DOUBLE_EQ(v.GeometricMean(2, 2), 4);
  Load({1, 0});
  ZEL_EXPECT_THROW_MSG(v.HarmonicMean(0, 0), EZELVectorError,
                       "Component \"V1\": negative or zero argument passed to HarmonicMean");
}

TEST_F(Stats, MinMaxReportsFirstOccurrencesFromItsStartValues) {
  Load({3, -1, 7, -1, 7});
  double mn = 0, mx = 0;
  int32_t imn = -1, imx = -1;
  v.MinMax(0, 0, mn, mx, imn, imx);
  EXPECT_EQ(std::vector<double>({mn, mx}), std::vector<double>({-1, 7}));
  EXPECT_EQ(std::vector<int32_t>({imn, imx}), std::vector<int32_t>({2, 3}));
  v.MinMax(4, 5, mn, mx);
  EXPECT_EQ(std::vector<double>({mn, mx}), std::vector<double>({-1, 7}));
  // The scan starts at 1.7e308 and -1.7e308, not at the largest double.
  Load({1.75e308});
  v.MinMax(0, 0, mn, mx, imn, imx);
  EXPECT_EQ(mn, 1.7e308);
  EXPECT_EQ(imn, 0);
  EXPECT_EQ(mx, 1.75e308);
  EXPECT_EQ(imx, 1);
}

TEST_F(Stats, SortElemsIsACombSortReportingEachExchange) {
  Load({3, 1, 2});
  v.SortElems(true, 0, 0);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{1, 2, 3}));
  // Gap 2 -> floor(2 / 1.3) = 1: exchanges (1, 2), (2, 3), then a clean pass.
  EXPECT_EQ(exchanges, (std::vector<std::vector<int32_t>>{{0, 1, 2, 0, 0}, {0, 2, 3, 0, 0}}));
  EXPECT_EQ(changes, 1);

  // (5, 4, 3, 2, 1): gap 4 -> 3: (1, 4), (2, 5); gap 2: none; gap 1: (1, 2),
  // (4, 5); gap 1 again: none.
  Load({5, 4, 3, 2, 1});
  v.SortElems(true, 0, 0);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ(exchanges,
            (std::vector<std::vector<int32_t>>{{0, 1, 4, 0, 0}, {0, 2, 5, 0, 0}, {0, 1, 2, 0, 0}, {0, 4, 5, 0, 0}}));

  Load({1, 5, 5, 2, 9});
  v.SortElems(false, 4, 2);  // range 2..4, descending
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{1, 5, 5, 2, 9}));
  EXPECT_TRUE(exchanges.empty());  // already in order; equal values never move
  EXPECT_EQ(changes, 1);
  v.SortElems(false, 0, 0);
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{9, 5, 5, 2, 1}));

  Load({2, 1});
  v.SortElems(true, 2, 2);  // one element: nothing, no event
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(exchanges.empty());

  // A NaN never compares, so it never moves; the sort still ends. Gap 3 ->
  // 2: (1, 3); gap 1: (3, 4); then a clean pass.
  Load({3, kNaN, 2, 1});
  v.SortElems(true, 0, 0);
  EXPECT_EQ(v(1), 2);
  EXPECT_TRUE(std::isnan(v(2)));
  EXPECT_EQ(v(3), 1);
  EXPECT_EQ(v(4), 3);
}

// Without an exchange handler the sort takes a path without events; it
// must end in the same order, NaNs, signed zeros and ties included.
TEST_F(Stats, SortElemsWithoutAHandlerEndsInTheSameOrder) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::uniform_int_distribution<int> d(0, 30);
  TVector quiet;
  TIntVector ints, quietInts;
  ints.OnSortExchange = [](TObject*, uint8_t, int32_t, int32_t, int32_t, int32_t) {};
  for (int32_t n : {2, 17, 500}) {
    v.Resize(n);
    ints.Resize(n);
    for (int32_t i = 1; i <= n; ++i) {
      const int k = d(gen);
      v.SetVal(i, k == 0 ? kNaN : (k == 1 ? -0.0 : k == 2 ? 0.0 : k / 3.0));
      ints.SetVal(i, k - 15);
    }
    for (const bool asc : {true, false}) {
      quiet.Assign(&v);
      quiet.OnSortExchange = nullptr;
      quietInts.Assign(&ints);
      quietInts.OnSortExchange = nullptr;
      TVector loud;
      loud.Assign(&v);
      TIntVector loudInts;
      loudInts.Assign(&ints);
      loud.SortElems(asc, 2, n);
      quiet.SortElems(asc, 2, n);
      loudInts.SortElems(asc, 0, 0);
      quietInts.SortElems(asc, 0, 0);
      for (int32_t i = 1; i <= n; ++i) {
        const double a = loud(i), b = quiet(i);
        ASSERT_TRUE((a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b)))
            << n << " " << asc << " at " << i;
        ASSERT_EQ(loudInts(i), quietInts(i)) << n << " " << asc << " at " << i;
      }
    }
  }
}

// A handler that resizes the vector ends the sort (the indices it would
// use next may be gone); OnChange still reports the sort's changes.
TEST_F(Stats, AHandlerThatResizesEndsTheSort) {
  Load({5, 4, 3, 2, 1});
  v.OnSortExchange = [this](TObject*, uint8_t, int32_t a, int32_t b, int32_t, int32_t) {
    exchanges.push_back({a, b});
    v.Resize(7);
  };
  v.SortElems(true, 0, 0);
  // Gap 4 -> 3: the first exchange (1, 4) is made and reported, then the end.
  EXPECT_EQ(exchanges, (std::vector<std::vector<int32_t>>{{1, 4}}));
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{2, 4, 3, 5, 1, 0, 0}));
  EXPECT_EQ(changes, 2);  // the resize's and the sort's
}

TEST_F(Stats, MirrorAndShuffle) {
  Load({1, 2, 3, 4, 5});
  v.Mirror();
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{5, 4, 3, 2, 1}));
  EXPECT_EQ(changes, 1);
  changes = 0;
  v.Resize(1000);
  for (int32_t i = 1; i <= 1000; ++i) v.SetVal(i, i);
  changes = 0;
  v.ShuffleElems();
  EXPECT_EQ(changes, 0);
  auto values = ValuesOf(v);
  int moved = 0;
  for (int32_t i = 0; i < 1000; ++i) moved += values[static_cast<size_t>(i)] != i + 1;
  EXPECT_GT(moved, 500);
  std::sort(values.begin(), values.end());
  for (int32_t i = 0; i < 1000; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], i + 1);
}

TEST_F(Stats, Searching) {
  Load({3, 7, 7, 1});
  EXPECT_EQ(v.Find(0, 0, 5), 1);  // |3 - 5| = |7 - 5|: the first wins
  EXPECT_EQ(v.Find(0, 0, 6.5), 2);
  EXPECT_EQ(v.Find(3, 4, 100), 3);
  EXPECT_EQ(v.Find(0, 0, std::numeric_limits<double>::infinity()), 0);  // no finite distance

  Load({9, 7, 5, 3});
  EXPECT_EQ(v.FindInSortedVector(false, 5), 3);
  struct Case {
    double value;
    int32_t index;
  } asc[] = {{3, 2}, {4, 3}, {100, 4}, {-100, 1}, {1, 1}, {7, 4}, {5.9, 3}};
  Load({1, 3, 5, 7});
  for (const auto& c : asc) EXPECT_EQ(v.FindInSortedVector(true, c.value), c.index) << c.value;
}

TEST_F(Stats, ProductsAndDistances) {
  Load({1, 2, 3});
  TVector y;
  Set(y, {4, 5, 6});
  EXPECT_EQ(v.DotProduct(&y), 32);
  EXPECT_EQ(v.DotProduct(nullptr), 0);
  EXPECT_EQ(v.Correlate(&y, 0), 32);
  EXPECT_EQ(v.Correlate(&y, 1), 1 * 5 + 2 * 6);   // y(4) counts as 0
  EXPECT_EQ(v.Correlate(&y, -1), 2 * 4 + 3 * 5);  // y(0) counts as 0
  EXPECT_EQ(v.Correlate(&y, 5), 0);
  EXPECT_EQ(v.Correlate(nullptr, 0), 0);
  TVector longer;
  Set(longer, {1, 1, 1, 1});
  EXPECT_EQ(v.Correlate(&longer, 1), 6);  // sizes are not compared
  ZEL_EXPECT_THROW_MSG(v.DotProduct(&longer), EZELVectorError, "Component \"V1\": vectors have different dimensions");
  ZEL_EXPECT_THROW_MSG(v.EuclideanDistance(longer), EZELVectorError,
                       "EuclideanDistance: dimensions of vectors do not match");

  TVector a, b;
  Set(a, {0, 0});
  Set(b, {3, 4});
  EXPECT_EQ(a.EuclideanDistance(b), 5);
  Set(a, {0, 3e200});
  Set(b, {4e200, 0});
  EXPECT_TRUE(zel_test::RelNear(a.EuclideanDistance(b), 5e200, 1e-15));
  EXPECT_EQ(changes, 0);
}

TEST_F(Stats, PearsonCorrelation) {
  TVector x, y;
  const auto r = [&](std::initializer_list<double> xs, std::initializer_list<double> ys) {
    Set(x, xs);
    Set(y, ys);
    return x.PearsonCorrCoeff(y);
  };
  EXPECT_DOUBLE_EQ(r({1, 2, 3}, {2, 4, 6}), 1);
  EXPECT_DOUBLE_EQ(r({1, 2, 3}, {3, 2, 1}), -1);
  EXPECT_EQ(r({1, 2, 3}, {5, 5, 5}), 0);  // constant
  EXPECT_EQ(r({1, 2, 3}, {1, 2}), 0);     // different sizes, no error
  EXPECT_EQ(r({0, 0, 0}, {1, 2, 3}), 0);  // all zeros
  EXPECT_EQ(r({4}, {2}), 0);              // n = 1
  // (1, 2, 3, 4) with (1, 3, 2, 4): Sxy = 4, Sxx = Syy = 5.
  EXPECT_DOUBLE_EQ(r({1, 2, 3, 4}, {1, 3, 2, 4}), 0.8);
  // The same with an offset of 1e9 on x: no digits lost.
  EXPECT_DOUBLE_EQ(r({1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}, {1, 3, 2, 4}), 0.8);
}

TEST_F(Stats, IntegrationMethodsAndEndPieces) {
  const auto I = [&](std::initializer_list<double> xs, double a, double b, TIntegMethod m) {
    Set(v, xs);
    return v.Integrate(a, b, m);
  };
  EXPECT_DOUBLE_EQ(I({1, 2, 3}, 1, 3, imTrapezoidal), 4);
  EXPECT_DOUBLE_EQ(I({0, 1, 4}, 1, 3, imSimpson), 8.0 / 3);  // Simpson's rule on t^2 - 2t + 1
  for (auto m : {imSimple, imTrapezoidal, imSimpson}) {
    EXPECT_EQ(I({0, 10, 20}, 1.5, 1.5, m), 0) << m;
    // Inside one interval: (10 + 20) / 2 * 0.5 and (12.5 + 17.5) / 2 * 0.5.
    EXPECT_DOUBLE_EQ(I({0, 10, 20}, 2.25, 2.75, m), 7.5) << m;
    // Clamping: beyond the ends equals the whole vector, reversed bounds swap.
    EXPECT_EQ(I({1, 4, 2, 8}, -5, 100, m), I({1, 4, 2, 8}, 1, 4, m)) << m;
    EXPECT_EQ(I({1, 4, 2, 8}, 3.5, 1.25, m), I({1, 4, 2, 8}, 1.25, 3.5, m)) << m;
  }
  // Linear data 10 (t - 1) from 1.5 to 3.5: exactly 30, end pieces included.
  EXPECT_DOUBLE_EQ(I({0, 10, 20, 30}, 1.5, 3.5, imTrapezoidal), 30);
  EXPECT_DOUBLE_EQ(I({0, 10, 20, 30}, 1.5, 3.5, imSimpson), 30);
  // imSimple: the mean of x(2..3) times the width 2.
  EXPECT_DOUBLE_EQ(I({0, 10, 20, 30}, 1.5, 3.5, imSimple), 30);
  EXPECT_DOUBLE_EQ(I({0, 10, 20, 30}, 1, 3.5, imSimple), 10 * 2.5);

  // The whole-index rules integrate t^2 and t^3 exactly:
  // 3/8 rule on t^2 over 1..4: 21; Boole's rule on t^3 over 1..5: 156;
  // the extended rule (m >= 5) on t^2 over 1..7: 114 and over 1..9: 728/3.
  EXPECT_DOUBLE_EQ(I({1, 4, 9, 16}, 1, 4, imSimpson), 21);
  EXPECT_DOUBLE_EQ(I({1, 8, 27, 64, 125}, 1, 5, imSimpson), 156);
  EXPECT_DOUBLE_EQ(I({1, 4, 9, 16, 25, 36, 49}, 1, 7, imSimpson), 114);
  EXPECT_DOUBLE_EQ(I({1, 4, 9, 16, 25, 36, 49, 64, 81}, 1, 9, imSimpson), 728.0 / 3);
  EXPECT_DOUBLE_EQ(I({1, 4, 9}, 1, 2, imSimpson), 2.5);  // m = 1: a trapezoid

  EXPECT_EQ(I({1, 2, 3}, 1, 3, static_cast<TIntegMethod>(7)), 0);
  EXPECT_TRUE(std::isnan(I({1, 2, 3}, kNaN, 3, imSimpson)));
  EXPECT_EQ(I({5}, 1, 1, imTrapezoidal), 0);
}

TEST(TVectorStatsMemory, OrderStatisticsReportAFailedCopy) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  // In a child process with 800 MiB of address space a vector of 480 MB
  // fits, its working copy does not.
  auto child = [] {
    rlimit lim{800L << 20, 800L << 20};
    setrlimit(RLIMIT_AS, &lim);
    TVector v;
    v.SetName("big");
    v.Resize(60000000);
    int ok = 0;
    double q1 = 0, q2 = 0, q3 = 0;
    const std::string expected = "Component \"big\": not enough memory on heap";
    try {
      v.Quartiles(0, 0, q1, q2, q3);
    } catch (const EZELVectorError& e) {
      ok += std::string(e.what()) == expected;
    }
    try {
      v.Percentile(50, 0, 0);
    } catch (const EZELVectorError& e) {
      ok += std::string(e.what()) == expected;
    }
    std::exit(ok == 2 && v.NrOfElem() == 60000000 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}
