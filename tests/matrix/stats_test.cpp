// TMatrix statistics and distances: block statistics and their bound
// orders, percentiles, column and row transforms, marginal vectors,
// histogram, thresholding, correlation, distances and the distance matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/matrix_cases.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

using Cols = std::vector<std::vector<double>>;  // Cols[c - 1][r - 1]

void Load(TMatrix& m, const Cols& cols) {
  m.Resize(static_cast<int32_t>(cols.size()), cols.empty() ? 0 : static_cast<int32_t>(cols[0].size()));
  for (size_t c = 0; c < cols.size(); ++c)
    for (size_t r = 0; r < cols[c].size(); ++r)
      m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), cols[c][r]);
}

std::vector<double> Elems(const TVector& v) {
  std::vector<double> out;
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) out.push_back(v(i));
  return out;
}

struct MatrixStats : ::testing::Test {
  TMatrix m;
  int changes = 0;
  void SetUp() override {
    m.SetName("M1");
    m.OnChange = [this](TObject*) { ++changes; };
  }
  void Set(const Cols& cols) {
    Load(m, cols);
    changes = 0;
  }
};

}  // namespace

TEST_F(MatrixStats, BlockStatisticsFollowTheBoundOrderAndRangeRule) {
  // 3 columns, 4 rows; the block columns 2..3, rows 2..4 holds
  // 6, 7, 8, 10, 11, 12 (column by column).
  Set({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  EXPECT_EQ(m.Sum(2, 2, 3, 4), 54);
  EXPECT_EQ(m.Sum(3, 4, 2, 2), 54);  // reversed bounds are swapped
  EXPECT_EQ(m.Sum(0, 0, 0, 0), 78);
  double mean = -1, var = -1;
  m.MeanVar(2, 2, 3, 4, mean, var);
  EXPECT_EQ(mean, 9);
  EXPECT_DOUBLE_EQ(var, 28.0 / 5);   // sum of squared deviations 28, n - 1 = 5
  m.MeanVar(1, 1, 2, 1, mean, var);  // two values: variance 1 by the rule
  EXPECT_EQ(mean, 3);
  EXPECT_EQ(var, 1);
  double q1, q2, q3;
  EXPECT_TRUE(m.Quartiles(2, 2, 3, 4, q1, q2, q3));
  // Sorted 6, 7, 8, 10, 11, 12; positions 1.75, 3.5, 5.25.
  EXPECT_DOUBLE_EQ(q1, 6.75);
  EXPECT_DOUBLE_EQ(q2, 9);
  EXPECT_DOUBLE_EQ(q3, 11.25);
  EXPECT_DOUBLE_EQ(m.GeometricMean(1, 1, 1, 2), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(m.HarmonicMean(1, 1, 1, 2), 4.0 / 3);
  double skew, kurt;
  m.SkewKurt(1, 1, 1, 4, skew, kurt);  // 1..4: n = 4 > 3
  EXPECT_NEAR(skew, 0, 1e-15);
  // population S4 / n / s^4 - 3 with S4 = 2 (1.5^4 + 0.5^4) = 10.25, s^2 = 5/3
  EXPECT_NEAR(kurt, 10.25 / 4 / (25.0 / 9) - 3, 1e-14);
  EXPECT_EQ(changes, 0);
}

TEST_F(MatrixStats, SkewnessKurtosisAndStableMoments) {
  Set({{1, 2, 3, 4, 5}});
  double skew, kurt;
  m.SkewKurt(0, 0, 0, 0, skew, kurt);
  EXPECT_NEAR(skew, 0, 1e-15);
  EXPECT_NEAR(kurt, -1.912, 1e-12);
  m.SkewKurtSample(0, 0, 0, 0, skew, kurt);
  EXPECT_NEAR(skew, 0, 1e-15);
  EXPECT_NEAR(kurt, -1.2, 1e-12);

  // 1e9 + 1..1000 spread over 4 columns: the variance of 1..n is
  // n (n + 1) / 12, which one-pass power sums would lose to cancellation.
  Cols big(4, std::vector<double>(250));
  for (int i = 0; i < 1000; ++i) big[static_cast<size_t>(i / 250)][static_cast<size_t>(i % 250)] = 1e9 + i + 1;
  Set(big);
  double mean, var;
  m.MeanVar(0, 0, 0, 0, mean, var);
  EXPECT_EQ(mean, 1e9 + 500.5);
  EXPECT_TRUE(zel_test::RelNear(var, 1000.0 * 1001 / 12, 1e-13));
  m.SkewKurt(0, 0, 0, 0, skew, kurt);
  EXPECT_NEAR(skew, 0, 1e-12);
  // uniform discrete 1..n: excess kurtosis -6 (n^2 + 1) / (5 (n^2 - 1)) with
  // the population variance; here s uses n - 1: kurt = (k + 3) ((n-1)/n)^2 - 3
  const double n = 1000, k = -6 * (n * n + 1) / (5 * (n * n - 1));
  EXPECT_NEAR(kurt, (k + 3) * ((n - 1) / n) * ((n - 1) / n) - 3, 1e-12);
}

TEST_F(MatrixStats, MeansRaiseOnInvalidValues) {
  Set({{4, -1}, {0, 2}});
  try {
    m.GeometricMean(0, 0, 0, 0);
    FAIL();
  } catch (const EZELMatrixError& e) {
    EXPECT_STREQ(e.what(), "Component \"M1\": negative argument passed to GeometricMean");
  }
  EXPECT_EQ(m.GeometricMean(2, 1, 2, 2), 0);  // a zero makes it 0
  try {
    m.HarmonicMean(2, 1, 2, 2);
    FAIL();
  } catch (const EZELMatrixError& e) {
    EXPECT_STREQ(e.what(), "Component \"M1\": negative or zero argument passed to HarmonicMean");
  }
}

TEST_F(MatrixStats, PercentileByPosition) {
  struct Case {
    std::vector<double> values;
    double prob, expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, 50, 3},  {{1, 2, 3, 4}, 100, 4},   {{1, 2, 3, 4}, 0, 1},
      {{1, 2, 3}, 50, 3},     {{1, 2, 3, 4, 5}, 50, 3}, {{4, 3, 2, 1}, -5, 1},
      {{4, 3, 2, 1}, 250, 4}, {{5, 1, 4, 2, 3}, 25, 2},  // round(1.25) = 1
  };
  for (const Case& c : cases) {
    Set({c.values});
    EXPECT_EQ(m.Percentile(c.prob, 0, 0, 0, 0), c.expected) << c.prob;
    // SampleSize 0 or not below the block size: the exact value.
    EXPECT_EQ(m.Percentile(c.prob, 0, 0, 0, 0, 0), c.expected);
    EXPECT_EQ(m.Percentile(c.prob, 0, 0, 0, 0, 99), c.expected);
  }
  EXPECT_TRUE(std::isnan(m.Percentile(std::nan(""), 0, 0, 0, 0)));
}

TEST_F(MatrixStats, SampledPercentile) {
  // 90 % zeros, 5 % -1 and 5 % +1: the median lies among the zeros.
  Cols c(10, std::vector<double>(100, 0.0));
  for (size_t r = 0; r < 50; ++r) {
    c[0][r] = -1;
    c[1][r] = 1;
  }
  Set(c);
  EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 200), 0.0);
  // 99.9 %: the draw at position round(0.999 S) of the sample, here +1.
  EXPECT_EQ(m.Percentile(99.9, 0, 0, 0, 0, 200), 1.0);
  // A block holding only +1 (column 2, rows 1..50): every draw comes from it.
  EXPECT_EQ(m.Percentile(50, 2, 1, 2, 50, 10), 1.0);
}

TEST_F(MatrixStats, StandardizeAndCentreColumnsAndRows) {
  // One row: variance 1 for fewer than three values, so only centred.
  Set({{3}, {5}});
  m.StandardizeColumns(nullptr, nullptr);
  EXPECT_EQ(m(1, 1), 0);
  EXPECT_EQ(m(2, 1), 0);
  EXPECT_EQ(changes, 1);

  // Columns (1, 2, 3) and (2, 4, 6, ...): mean 2 and 4, sd 1 and 2; a
  // one-element vector receives only the first column's values.
  Set({{1, 2, 3}, {2, 4, 6}});
  TVector means, sds;
  means.Resize(1);
  sds.Resize(5);
  m.StandardizeColumns(&means, &sds);
  EXPECT_EQ(Elems(means), (std::vector<double>{2}));
  EXPECT_EQ(Elems(sds), (std::vector<double>{1, 2, 0, 0, 0}));
  for (int32_t c = 1; c <= 2; ++c) {
    EXPECT_EQ(m(c, 1), -1);
    EXPECT_EQ(m(c, 2), 0);
    EXPECT_EQ(m(c, 3), 1);
  }

  // Rows across tile boundaries: 70 rows of 4 values r, 2r, 3r, 6r.
  Cols rows(4, std::vector<double>(70));
  for (size_t r = 0; r < 70; ++r) {
    const double x = static_cast<double>(r + 1);
    rows[0][r] = x;
    rows[1][r] = 2 * x;
    rows[2][r] = 3 * x;
    rows[3][r] = 6 * x;
  }
  Set(rows);
  TVector rmeans;
  m.MeanCenterRows(&rmeans);
  EXPECT_EQ(rmeans.NrOfElem(), 70);  // sized to the row count
  EXPECT_EQ(changes, 1);
  for (int32_t r = 1; r <= 70; ++r) {
    EXPECT_DOUBLE_EQ(rmeans(r), 3 * r);
    EXPECT_DOUBLE_EQ(m(4, r), 3 * r);
  }
  Set(rows);
  m.StandardizeRows(&rmeans, nullptr);
  // Row r: mean 3r, deviations -2r, -r, 0, 3r, variance 14 r^2 / 3.
  for (int32_t r = 1; r <= 70; ++r) EXPECT_NEAR(m(4, r), 3 / std::sqrt(14.0 / 3), 1e-14);
}

TEST_F(MatrixStats, QNormalize) {
  // Column 1..5: median (position round(2.5) = 2) 3, 25 % (round(1.25) = 1)
  // 2, d = 1. Column of equal values: d = 0, left unchanged.
  Set({{5, 1, 4, 2, 3}, {7, 7, 7, 7, 7}});
  TVector med, diff;
  med.Resize(2);
  diff.Resize(2);
  m.QNormalizeColumns(25, &med, &diff);
  EXPECT_EQ(Elems(med), (std::vector<double>{3, 7}));
  EXPECT_EQ(Elems(diff), (std::vector<double>{1, 0}));
  EXPECT_EQ(m(1, 1), 2);
  EXPECT_EQ(m(2, 3), 7);
  EXPECT_EQ(changes, 1);
  Set({{1, 10}, {2, 20}, {4, 40}});
  // Rows (1, 2, 4) and (10, 20, 40): the 50 % position round(1.5) = 2
  // gives the upper middle value 4 (40), the 0 % one 1 (10).
  m.QNormalizeRows(0, &med, nullptr);
  EXPECT_EQ(Elems(med), (std::vector<double>{4, 40}));
  EXPECT_EQ(m(2, 1), -2.0 / 3);  // (2 - 4) / 3
  EXPECT_EQ(m(1, 2), -1);        // (10 - 40) / 30
}

TEST_F(MatrixStats, MeanAndEdgeVectors) {
  Set({{1, 2, 3}, {4, 5, 6}});
  TVector v;
  m.MeanVec(Zel_zelbase::dimColumns, v);
  EXPECT_EQ(Elems(v), (std::vector<double>{2, 5}));
  m.MeanVec(Zel_zelbase::dimRows, v);
  EXPECT_EQ(Elems(v), (std::vector<double>{2.5, 3.5, 4.5}));
  struct Case {
    TOrientation o;
    TEdgeOp op;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {Zel_zelbase::orColumns, eopMean, {2, 5}}, {Zel_zelbase::orRows, eopSum, {5, 7, 9}},
      {Zel_zelbase::orRows, eopMax, {4, 5, 6}},  {Zel_zelbase::orRows, eopMin, {1, 2, 3}},
      {Zel_zelbase::orColumns, eopSum, {6, 15}}, {Zel_zelbase::orRows, eopMean, {2.5, 3.5, 4.5}},
  };
  for (const Case& c : cases) {
    int events = 0;
    v.OnChange = [&](TObject*) { ++events; };
    m.EdgeVector(c.o, c.op, v);
    EXPECT_EQ(Elems(v), c.expected);
    EXPECT_FALSE(v.IsEmpty());
    EXPECT_GE(events, 1);
    v.OnChange = nullptr;
  }
}

TEST_F(MatrixStats, HistogramOfABlock) {
  Set({{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}});
  TIntVector h;
  int32_t under = -1, over = -1, maxCnt = -1;
  // X = columns 1..2, Y = rows 4..2 (swapped by the range rule): values 1,
  // 2, 3, 5, 6, 7; bins [2, 4), [4, 6), [6, 8).
  ASSERT_TRUE(m.Histogram(1, 4, 2, 2, 2, 6, 2, h, under, over, maxCnt));
  EXPECT_EQ(h.NrOfElem(), 3);
  EXPECT_EQ(h(1), 2);
  EXPECT_EQ(h(2), 1);
  EXPECT_EQ(h(3), 2);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 0);
  EXPECT_EQ(maxCnt, 2);
  // The whole matrix: 8..11 reach the top 8 and overflow.
  ASSERT_TRUE(m.Histogram(0, 0, 0, 0, 2, 6, 2, h, under, over, maxCnt));
  EXPECT_EQ(under, 2);
  EXPECT_EQ(over, 4);
  // 1001 bins: false, nothing touched.
  EXPECT_FALSE(m.Histogram(0, 0, 0, 0, 0, 10, 0.01, h, under, over, maxCnt));
  EXPECT_EQ(h.NrOfElem(), 3);
  EXPECT_EQ(under, 2);
}

TEST_F(MatrixStats, DichotomizeAndCorrelate) {
  Set({{0, 1}, {0.5, 2}});
  TBool2DArray b;
  EXPECT_EQ(m.Dichotomize(0.5, b), 2);  // 0.5 itself is not above
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], (TBoolArray{false, true}));
  EXPECT_EQ(b[1], (TBoolArray{false, true}));
  m.Resize(0, 2);
  EXPECT_EQ(m.Dichotomize(0.5, b), 0);
  EXPECT_TRUE(b.empty());

  TMatrix other;
  Set({{1, 2}});
  Load(other, {{5, -3}});
  EXPECT_EQ(m.Correlate(other), 0);  // n = 2
  Set({{1, 2}, {3, 4}});
  Load(other, {{2, 4}, {6, 8}});
  EXPECT_NEAR(m.Correlate(other), 1, 1e-15);
  Load(other, {{1e9 + 4, 1e9 + 3}, {1e9 + 2, 1e9 + 1}});  // large mean, exact -1
  EXPECT_NEAR(m.Correlate(other), -1, 1e-15);
  Load(other, {{7, 7}, {7, 7}});
  EXPECT_EQ(m.Correlate(other), 0);  // constant
  Load(other, {{1, 2, 3}});
  try {
    m.Correlate(other);
    FAIL();
  } catch (const EZELMatrixError& e) {
    EXPECT_STREQ(e.what(), "Component \"M1\": matrices do not match");
  }
}

TEST_F(MatrixStats, DistancesOfTwoRows) {
  Set({{1, 4, 1, 0}, {2, 6, 0, 1}});  // rows (1, 2), (4, 6), (1, 0), (0, 1)
  EXPECT_EQ(m.DistanceOfObjects(dmManhattan, 1, 2), 7);
  EXPECT_EQ(m.DistanceOfObjects(dmEuclid, 1, 2), 5);
  EXPECT_EQ(m.DistanceOfObjects(dmEuclidSqr, 1, 2), 25);
  EXPECT_EQ(m.DistanceOfObjects(dmJaccard, 3, 3), 1);
  EXPECT_EQ(m.DistanceOfObjects(dmDice, 3, 4), 0);
  EXPECT_EQ(m.DistanceOfObjects(dmJaccard, 1, 2), 16.0 / (5 + 52 - 16));
  EXPECT_EQ(m.DistanceOfObjects(dmDice, 1, 2), 32.0 / 57);
  EXPECT_EQ(m.DistanceOfObjects(dmEuclid, 1, 9), std::sqrt(5.0));  // row 9 reads as 0
  EXPECT_EQ(m.DistanceOfObjects(dmJaccard, 7, 9), 1);              // two zero rows: identical
  EXPECT_EQ(m.DistanceOfObjects(static_cast<TDistMode>(17), 1, 2), 0);
  EXPECT_EQ(m.DistanceOfObjects(dmUserDef, 1, 2), 0);  // no handler
  // Far beyond the range of the squares.
  Set({{3e200, 0}, {4e200, 0}});
  EXPECT_TRUE(zel_test::RelNear(m.DistanceOfObjects(dmEuclid, 1, 2), 5e200, 1e-15));
}

TEST_F(MatrixStats, DistanceMatrixStatusCodes) {
  Set({{1, 2, 3, 4}});  // 4 rows
  TMatrix d;
  struct Case {
    int32_t nc, nr, status;
  };
  for (const Case& c : {Case{3, 3, -2}, Case{4, 3, -1}, Case{3, 2, -2}}) {
    d.Resize(c.nc, c.nr);
    d.Fill(9);
    EXPECT_EQ(m.CalcDistMat(dmEuclid, d), c.status);
    EXPECT_EQ(d.Sum(0, 0, 0, 0), 9.0 * c.nc * c.nr);  // nothing written
  }
}

// Every mode against the definitions evaluated here pair by pair, on a
// matrix with more objects than a tile and values of large and small size.
TEST_F(MatrixStats, DistanceMatrixAgainstDefinitions) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-2, 2);
  const size_t n = 45, nf = 6;
  Cols c(nf, std::vector<double>(n));
  for (auto& col : c)
    for (double& x : col) x = u(rng);
  c[0][44] = 1e200;                              // object 45: the squares overflow (similarities skip it)
  for (size_t f = 0; f < nf; ++f) c[f][43] = 0;  // object 44: all zeros
  for (size_t f = 0; f < nf; ++f) c[f][42] = 0;  // object 43: all zeros
  Set(c);
  TMatrix d;
  int dchanges = 0;
  d.OnChange = [&](TObject*) { ++dchanges; };
  for (const TDistMode mode : {dmJaccard, dmManhattan, dmEuclid, dmEuclidSqr, dmDice}) {
    SCOPED_TRACE(static_cast<int>(mode));
    d.Resize(static_cast<int32_t>(n), static_cast<int32_t>(n));
    d.Fill(-5);
    dchanges = 0;
    ASSERT_EQ(m.CalcDistMat(mode, d), 0);
    EXPECT_EQ(dchanges, 1);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        long double sxx = 0, syy = 0, sxy = 0, man = 0, sq = 0;
        for (size_t f = 0; f < nf; ++f) {
          const long double x = c[f][i], y = c[f][j];
          sxx += x * x;
          syy += y * y;
          sxy += x * y;
          man += std::fabs(x - y);
          sq += (x - y) * (x - y);
        }
        if ((mode == dmJaccard || mode == dmDice) && (i == 44 || j == 44)) continue;
        long double e = 0;
        if (i != j) switch (mode) {
            case dmJaccard: e = (sxx + syy == 0) ? 1 : sxy / (sxx + syy - sxy); break;
            case dmDice: e = (sxx + syy == 0) ? 1 : 2 * sxy / (sxx + syy); break;
            case dmManhattan: e = man; break;
            case dmEuclid: e = std::sqrt(sq); break;
            default: e = sq; break;
          }
        const double got = d(static_cast<int32_t>(j + 1), static_cast<int32_t>(i + 1));
        if (std::isinf(static_cast<double>(e)))
          EXPECT_TRUE(std::isinf(got));
        else
          EXPECT_TRUE(zel_test::RelNear(got, static_cast<double>(e), 1e-12)) << i << ", " << j;
      }
  }
}

TEST_F(MatrixStats, UserDistanceIsCalledPerPairInOrder) {
  Set({{1, 2, 3}});
  std::vector<std::pair<int32_t, int32_t>> calls;
  m.OnCalcDistance = [&](TObject* s, int32_t a, int32_t b, double& dist) {
    EXPECT_EQ(s, &m);
    calls.emplace_back(a, b);
    dist = 10 * a + b;
  };
  TMatrix d;
  d.Resize(3, 3);
  ASSERT_EQ(m.CalcDistMat(dmUserDef, d), 0);
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(d(2, 1), 12);
  EXPECT_EQ(d(1, 2), 12);
  EXPECT_EQ(d(3, 2), 23);
  EXPECT_EQ(d(2, 2), 0);
  m.OnCalcDistance = nullptr;
  ASSERT_EQ(m.CalcDistMat(dmUserDef, d), 0);
  EXPECT_EQ(d.Sum(0, 0, 0, 0), 0);
}
