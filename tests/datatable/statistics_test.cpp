// TDataTable statistics: which cells count, the block statistics, the
// covariance matrices, the transforms and the scale and attribute queries.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datatable/dt_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using dt_test::EventLog;
using dt_test::Picture;
using dt_test::SetColumn;

namespace {

// Three columns of three rows: an interval column (2, 4, 6), a nominal
// column (1, 2, 3) and a ratio column (0.5, 2.5, 10).
struct StatsTable : ::testing::Test {
  TDataTable t;
  void SetUp() override {
    t.SetName("S");
    t.Resize(3, 3);
    SetColumn(t, 1, {2, 4, 6});
    SetColumn(t, 2, {1, 2, 3});
    SetColumn(t, 3, {0.5, 2.5, 10});
    // Column 2 becomes nominal and column 3 ratio, while column 1 keeps the default, interval.
    t.SetMScaleType(2, stNominal);
    t.SetMScaleType(3, stRatio);
  }
};

}  // namespace

TEST_F(StatsTable, CountsFollowScalesAndStates) {
  EXPECT_EQ(t.CountNumCells(0, 0, 0, 0), 6);    // the nominal column does not count
  EXPECT_EQ(t.CountValidCells(0, 0, 0, 0), 9);  // it does here
  // (1, 1) becomes empty and (2, 2), in the nominal column, a non-number. (3, 3) stays a number
  // cell even though it is imputed and marked.
  t.SetCellState(1, 1, csEmpty);
  t.SetCellState(2, 2, csNoNumber | csImputed);
  t.SetCellState(3, 3, csImputed | csMarking1);  // still a number cell
  // Number cells drop to 5 by losing (1, 1). Valid cells drop to 7 by losing (1, 1) and (2, 2).
  // Both (2, 2) and (3, 3) count as imputed.
  EXPECT_EQ(t.CountNumCells(0, 0, 0, 0), 5);
  EXPECT_EQ(t.CountValidCells(0, 0, 0, 0), 7);
  EXPECT_EQ(t.CountEmptyCells(0, 0, 0, 0), 1);
  EXPECT_EQ(t.CountImputedCells(0, 0, 0, 0), 2);
  // Bounds are given as lower column, lower row, upper column, upper row. Of the four cells in the
  // block, only (2, 2) fails.
  EXPECT_EQ(t.CountValidCells(2, 2, 3, 3), 3);  // block columns 2-3, rows 2-3
  EXPECT_EQ(t.CountValidCells(3, 3, 2, 2), 3);  // reversed bounds
}

TEST_F(StatsTable, MeanAndVariance) {
  double mean = -1, var = -1;
  // Column 1, rows 1 to 3, holds 2, 4, 6: mean 4 and sample variance (4 + 0 + 4) / 2 = 4.
  EXPECT_EQ(t.MeanVarOfNumCells(1, 1, 1, 3, mean, var), 3);
  EXPECT_EQ(mean, 4);
  EXPECT_EQ(var, 4);
  // The values 2 and 4 would give a sample variance of 2. With only two values the variance is set
  // to 1.
  EXPECT_EQ(t.MeanVarOfNumCells(1, 1, 1, 2, mean, var), 2);  // fewer than 3 values: variance 1
  EXPECT_EQ(mean, 3);
  EXPECT_EQ(var, 1);
  EXPECT_EQ(t.MeanVarOfNumCells(2, 1, 2, 3, mean, var), 0);  // nominal only
  EXPECT_EQ(mean, 0);
  int32_t n = 0;
  // Column 1 sums to 12 and column 3 to 13. Nominal column 2 is skipped, so n is 6.
  EXPECT_EQ(t.SumOfNumCells(0, 0, 0, 0, n), 12 + 13);
  EXPECT_EQ(n, 6);
}

TEST(DataTableStats, VarianceOfLargeMeansIsExact) {
  // 1e9 + (1, 2, 3, 4): variance 5/3 (R: var(1e9 + 1:4)). The raw sums of
  // squares (about 4e18) would cancel completely.
  TDataTable t;
  t.Resize(2, 4);
  SetColumn(t, 1, {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4});
  SetColumn(t, 2, {5e15, 5e15, 5e15, 5e15});
  double mean = 0, var = 0;
  // Column 1 with row bounds of 0 covers all four rows.
  EXPECT_EQ(t.MeanVarOfNumCells(1, 0, 1, 0, mean, var), 4);
  EXPECT_EQ(mean, 1e9 + 2.5);
  EXPECT_TRUE(zel_test::RelNear(var, 1.6666666666666667, 1e-15));
  t.MeanVarOfNumCells(2, 0, 2, 0, mean, var);
  EXPECT_EQ(var, 0);  // constant data: exactly 0
  // A shift far from the mean (the first value an outlier) still gives the
  // variance: 0, 1e8 + 1 ... with mean near 1e8.
  SetColumn(t, 1, {0, 1e8 + 1, 1e8 + 2, 1e8 + 3});
  t.MeanVarOfNumCells(1, 0, 1, 0, mean, var);
  // R: var(c(0, 1e8 + 1, 1e8 + 2, 1e8 + 3)) = 2500000100000001.5
  EXPECT_TRUE(zel_test::RelNear(var, 2500000100000001.5, 1e-15));
}

TEST_F(StatsTable, MarkedCells) {
  t.SetCellState(1, 1, csMarking1);
  t.SetCellState(1, 2, csMarking2);
  t.SetCellState(3, 1, csMarking1 | csMarking2);
  t.SetCellState(3, 2, csMarking1 | csEmpty);  // marked but not a number cell
  t.SetCellState(2, 3, csMarking1);            // nominal column
  int32_t n = 0;
  // The number cells with csMarking1 are (1, 1) = 2 and (3, 1) = 0.5. (3, 2) is empty and (2, 3)
  // is nominal, so neither counts.
  EXPECT_EQ(t.SumOfMarkedCells(0, 0, 0, 0, csMarking1, n), 2 + 0.5);
  EXPECT_EQ(n, 2);
  double mean = 0, var = 0;
  // csMarking2 picks (1, 2) = 4 and (3, 1) = 0.5.
  EXPECT_EQ(t.MeanVarOfMarkedCells(0, 0, 0, 0, csMarking2, mean, var), 2);
  EXPECT_EQ(mean, (4 + 0.5) / 2);
  double lo = 0, hi = 0;
  // Minimum and maximum use valid cells, so nominal (2, 3) = 3 counts and sets the maximum, while
  // empty (3, 2) does not.
  EXPECT_EQ(t.MinMaxOfMarkedCells(0, 0, 0, 0, csMarking1, lo, hi), 3);  // all columns
  EXPECT_EQ(lo, 0.5);
  EXPECT_EQ(hi, 3);
  for (uint8_t mask : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
    EXPECT_EQ(t.SumOfMarkedCells(0, 0, 0, 0, mask, n), 0);
    EXPECT_EQ(n, 0);
  }
  // With either marking, the number cells are 2, 4 and 0.5. The 100th percentile is their maximum,
  // 4.
  EXPECT_EQ(t.PercentileOfMarkedCells(100, 0, 0, 0, 0, csMarking1 | csMarking2, n), 4);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(t.CountMarkedCellsInRow(1, csMarking1), 2);
  EXPECT_EQ(t.CountMarkedCellsInRow(2, csEmpty), 1);  // whole state byte
  // Column 3 has two nonzero states. (3, 3), with state 0, does not count even for mask 0xFF.
  EXPECT_EQ(t.CountMarkedCellsInColumn(3, 0xFF), 2);
  EXPECT_EQ(t.CountMarkedCellsInColumn(4, 0xFF), 0);

  EventLog log(t);
  // csMarking2 marks (1, 2) and (3, 1). Each write fires a change, and one more follows at the
  // end.
  EXPECT_EQ(t.FillMarkedCells(-1, csMarking2), 2);
  EXPECT_EQ(log.Count("change"), 3u);  // one per cell and one more
  EXPECT_EQ(t.Elem(1, 2), -1);
  EXPECT_EQ(t.Elem(3, 1), -1);
  log.Clear();
  // Mask 0 selects nothing, so nothing is written or fired.
  EXPECT_EQ(t.FillMarkedCells(5, 0), 0);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(StatsTable, ExtremesAndRoundedReads) {
  t.SetMScaleType(2, stOrdinal);
  // The ordinal column stores 2.5 but reads it as 2.
  t.SetElem(2, 1, 2.5);
  double lo = 0, hi = 0;
  EXPECT_EQ(t.MinMaxOfValidCells(2, 1, 2, 1, lo, hi), 1);
  EXPECT_EQ(lo, 2);  // read as GetElem does
  // Number cells leave out the ordinal column, so only columns 1 and 3 count: 0.5 to 10.
  EXPECT_EQ(t.MinMaxOfNumCells(0, 0, 0, 0, lo, hi), 6);
  EXPECT_EQ(lo, 0.5);
  EXPECT_EQ(hi, 10);
  t.SetAllCellStates(csNoNumber);
  EXPECT_EQ(t.MinMaxOfNumCells(0, 0, 0, 0, lo, hi), 0);
  // With no cells the bounds keep their starting values, the extremes reversed.
  EXPECT_EQ(lo, uc_MaxReal);
  EXPECT_EQ(hi, -uc_MaxReal);
}

TEST(DataTableStats, OrderStatistics) {
  TDataTable t;
  t.Resize(1, 4);
  int32_t n = 0;
  double q1 = 0, q2 = 0, q3 = 0;
  struct Case {
    std::vector<double> x;
    double q1, q2, q3;
  };
  // Positions (n + 1) p: (10, 20) gives 10, 15, 20; (1, 2, 3) gives 1, 2, 3;
  // (1, 2, 3, 4) gives 1.25, 2.5, 3.75.
  for (const Case& k : {Case{{10, 20}, 10, 15, 20}, Case{{3, 1, 2}, 1, 2, 3}, Case{{4, 3, 2, 1}, 1.25, 2.5, 3.75},
                        Case{{7}, 7, 7, 7}}) {
    t.Resize(1, static_cast<int32_t>(k.x.size()));
    SetColumn(t, 1, k.x);
    EXPECT_TRUE(t.QuartilesOfNumCells(0, 0, 0, 0, q1, q2, q3, n));
    EXPECT_EQ(n, static_cast<int32_t>(k.x.size()));
    EXPECT_EQ(q1, k.q1);
    EXPECT_EQ(q2, k.q2);
    EXPECT_EQ(q3, k.q3);
  }
  t.Resize(1, 4);
  SetColumn(t, 1, {4, 1, 3, 2});
  EXPECT_EQ(t.PercentileOfNumCells(50, 0, 0, 0, 0, n), 2.5);  // h = 1.5
  // Percentages above 100 and below 0 clamp to the extremes, 4 and 1.
  EXPECT_EQ(t.PercentileOfNumCells(150, 0, 0, 0, 0, n), 4);
  EXPECT_EQ(t.PercentileOfNumCells(100, 0, 0, 0, 0, n), 4);
  EXPECT_EQ(t.PercentileOfNumCells(-5, 0, 0, 0, 0, n), 1);
  // With every cell empty the call still succeeds, reporting n 0 and quartiles of 0.
  t.SetAllCellStates(csEmpty);
  EXPECT_TRUE(t.QuartilesOfNumCells(0, 0, 0, 0, q1, q2, q3, n));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(q1 + q2 + q3, 0);
  EXPECT_EQ(t.PercentileOfNumCells(50, 0, 0, 0, 0, n), 0);
}

TEST(DataTableStats, GeometricAndHarmonicMeans) {
  TDataTable t;
  t.SetName("G");
  t.Resize(1, 3);
  int32_t n = -1;
  SetColumn(t, 1, {4, 0, 9});
  EXPECT_EQ(t.GeometricMeanOfNumCells(0, 0, 0, 0, n), 0);
  EXPECT_EQ(n, 2);
  t.SetIsEmpty(1, 2, true);
  // Emptying the zero cell leaves 4 and 9, and √36 = 6.
  EXPECT_TRUE(zel_test::RelNear(t.GeometricMeanOfNumCells(0, 0, 0, 0, n), 6, 1e-15));
  SetColumn(t, 1, {1, 2, 4});
  t.SetIsEmpty(1, 2, false);
  // 3 / (1 + 1/2 + 1/4) = 3 / 1.75 = 1.714…
  EXPECT_TRUE(zel_test::RelNear(t.HarmonicMeanOfNumCells(0, 0, 0, 0, n), 1.7142857142857142, 1e-15));
  EXPECT_EQ(n, 3);
  t.SetElem(1, 3, -4);
  n = -1;
  // A negative value raises an error for the geometric mean, and a zero for the harmonic mean.
  EXPECT_TRUE(dt_test::Raises<EZELMatrixError>([&] { t.GeometricMeanOfNumCells(0, 0, 0, 0, n); },
                                               "Component \"G\": negative argument passed to GeometricMean"));
  t.SetElem(1, 3, 0);
  EXPECT_TRUE(dt_test::Raises<EZELMatrixError>([&] { t.HarmonicMeanOfNumCells(0, 0, 0, 0, n); },
                                               "Component \"G\": negative or zero argument passed to HarmonicMean"));
  // A call that throws leaves n as it was.
  EXPECT_EQ(n, -1);
  t.SetAllCellStates(csEmpty);
  // With no number cells both means return 0 with n 0.
  EXPECT_EQ(t.GeometricMeanOfNumCells(0, 0, 0, 0, n), 0);
  EXPECT_EQ(t.HarmonicMeanOfNumCells(0, 0, 0, 0, n), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(StatsTable, CopyCellsToVector) {
  t.SetCellState(1, 2, csEmpty);
  t.SetCellState(3, 3, csMarking1);
  TVector v;
  // Mask 255 takes every non-empty cell whatever its state, state 0 and nominal cells included,
  // column by column: the 9 cells less the empty (1, 2).
  EXPECT_EQ(t.CopyCellsToVector(0, 0, 0, 0, 255, &v), 8);
  ASSERT_EQ(v.NrOfElem(), 8);
  EXPECT_EQ(v(1), 2);
  EXPECT_EQ(v(2), 6);  // (1, 2) is empty
  EXPECT_EQ(v(3), 1);  // nominal values, as stored
  EXPECT_EQ(v(8), 10);
  // csMarking1 picks only (3, 3).
  EXPECT_EQ(t.CopyCellsToVector(0, 0, 0, 0, csMarking1, &v), 1);
  EXPECT_EQ(v(1), 10);
  // With no match the vector is left with one element, 0, and counts as empty.
  EXPECT_EQ(t.CopyCellsToVector(0, 0, 0, 0, 0, &v), 0);
  EXPECT_EQ(v.NrOfElem(), 1);
  EXPECT_EQ(v(1), 0);
  EXPECT_TRUE(v.IsEmpty());
  // A null target gives 0.
  EXPECT_EQ(t.CopyCellsToVector(0, 0, 0, 0, 255, nullptr), 0);
}

// ---- covariance ----------------------------------------------------------------------------

namespace {

struct CovarTable : ::testing::Test {
  TDataTable t;
  TMatrix m;
  void SetUp() override {
    t.Resize(2, 4);
    SetColumn(t, 1, {1, 2, 3, 4});
    SetColumn(t, 2, {2, 4, 5, 9});
    m.Resize(2, 2);
  }
};

}  // namespace

TEST_F(CovarTable, Modes) {
  // R: cov(x, y) = 3.6666666666666665, cor(x, y) = 0.96476382123773219.
  struct Case {
    int32_t mode;
    double off, d1, d2;
  };
  // x = 1 … 4 and y = 2, 4, 5, 9. Mode 0 gives raw cross products over n − 1 (Σxy = 61, Σx² = 30,
  // Σy² = 126, each divided by 3). Mode 1 gives the covariance and mode 2 Pearson's r with a unit
  // diagonal. Mode 4 gives Σ(x − y)² / 3 = 34 / 3 with a zero diagonal, and mode 7 writes zeros.
  for (const Case& k : {Case{0, 61.0 / 3, 30.0 / 3, 126.0 / 3}, Case{1, 3.6666666666666665, 5.0 / 3, 26.0 / 3},
                        Case{2, 0.96476382123773219, 1, 1}, Case{3, 0.9307692307692309, 1, 1}, Case{4, 34.0 / 3, 0, 0},
                        Case{7, 0, 0, 0}}) {
    // Filling with -9 reveals any entry left unwritten.
    m.Fill(-9);
    ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, k.mode));
    EXPECT_TRUE(zel_test::RelNear(m(1, 2), k.off, 1e-15)) << k.mode;
    EXPECT_EQ(m(2, 1), m(1, 2)) << k.mode;
    EXPECT_TRUE(zel_test::RelNear(m(1, 1), k.d1, 1e-15)) << k.mode;
    EXPECT_TRUE(zel_test::RelNear(m(2, 2), k.d2, 1e-15)) << k.mode;
  }
}

TEST_F(CovarTable, PearsonOfLargeMeansAndConstantColumns) {
  // Shifting both columns by 1e9 must keep r to about 12 digits.
  SetColumn(t, 1, {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4});
  SetColumn(t, 2, {1e9 + 2, 1e9 + 4, 1e9 + 5, 1e9 + 9});
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, 2));
  EXPECT_TRUE(zel_test::RelNear(m(1, 2), 0.96476382123773219, 1e-12));
  SetColumn(t, 2, {0.1, 0.1, 0.1, 0.1});
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, 2));
  // A constant column has no spread. Its correlation is 0 and its diagonal stays 1.
  EXPECT_EQ(m(1, 2), 0);
  EXPECT_EQ(m(2, 2), 1);
  SetColumn(t, 2, {0, 0, 0, 0});
  // Mode 3 with an all-zero column also gives 0 off the diagonal.
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, 3));
  EXPECT_EQ(m(1, 2), 0);
}

TEST_F(CovarTable, PairwiseDeletionAndCellsOutside) {
  t.SetIsEmpty(2, 3, true);  // the pair uses rows 1, 2, 4
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, 1));
  // Means over each column's own number cells: 2.5 and (2 + 4 + 9) / 3 = 5;
  // (-1.5)(-3) + (-0.5)(-1) + (1.5)(4) = 11 over 3 - 1.
  EXPECT_EQ(m(1, 2), 5.5);
  EXPECT_EQ(m(1, 1), 5.0 / 3);
  // Now only rows 1 and 2 still pair up.
  t.SetIsEmpty(2, 4, true);
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, 2));
  EXPECT_EQ(m(1, 2), 0);  // fewer than 3 pairs
  // Rows 2 to 4, with two cells empty, leave one pair, where n − 1 = 0.
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 2, 4, 0));
  EXPECT_EQ(m(1, 2), 0);  // one pair: no division by 0

  // Columns 0 and 3 and rows beyond the table never count.
  TMatrix big;
  big.Resize(4, 4);
  big.Fill(-1);
  // The matrix index is the column minus the lower bound plus 1, so column 0 maps to 1 and column
  // 3 to 4. Rows are clamped to 1 … 4.
  ASSERT_TRUE(t.CalcCovar(&big, 0, 3, -5, 100, 0));
  EXPECT_EQ(big(1, 1), 0);
  EXPECT_EQ(big(4, 2), 0);
  EXPECT_EQ(big(2, 2), 30.0 / 3);  // column 1, all four rows
}

TEST_F(CovarTable, SmallMatrixAbortAndProgress) {
  TMatrix small;
  small.Resize(1, 2);
  small.Fill(-1);
  // A 1 × 2 matrix is too small for two columns, so the call returns false and leaves it
  // untouched.
  EXPECT_FALSE(t.CalcCovar(&small, 1, 2, 1, 4, 1));
  EXPECT_EQ(small(1, 1), -1);
  EXPECT_FALSE(t.CalcCovar(nullptr, 1, 2, 1, 4, 1));

  // Mode 1 over 2 columns: 2 steps for the means, 2 for the columns.
  const double start = ProcStat.load();
  // The flag is set before the call to show the call resets it and still completes.
  AbortMathProc = true;  // cleared on entry
  ASSERT_TRUE(t.CalcCovar(&m, 1, 2, 1, 4, 1));
  EXPECT_EQ(ProcStat.load() - start, 4);

  // An abort after the first column leaves column 2 as it was.
  m.Fill(-7);
  int calls = 0;
  MathFeedBackProc = [&](double) {
    // The third progress call comes during column 1, after the two steps for the means.
    if (++calls == 3) AbortMathProc = true;  // during column a = 1
  };
  EXPECT_FALSE(t.CalcCovar(&m, 1, 2, 1, 4, 1));
  MathFeedBackProc = nullptr;
  AbortMathProc = false;
  // Column 1's diagonal is already written when the abort stops the run.
  EXPECT_EQ(m(1, 1), 5.0 / 3);
  EXPECT_EQ(m(2, 2), -7);
}

// ---- transforms ------------------------------------------------------------------------------

TEST_F(StatsTable, StandardizeColumnsSkipsCategoricalColumns) {
  TVector means, sds;
  means.Resize(3);
  sds.Resize(3);
  means.Fill(-1);
  sds.Fill(-1);
  EventLog log(t);
  t.StandardizeNumCellColumns(&means, &sds);
  // Column 1: mean 4, sd 2; column 3: mean 13/3, sd = R sd(c(0.5, 2.5, 10)).
  EXPECT_EQ(t.Elem(1, 1), -1);
  EXPECT_EQ(t.Elem(1, 3), 1);
  EXPECT_EQ(means(1), 4);
  EXPECT_EQ(sds(1), 2);
  EXPECT_EQ(means(2), -1);  // nominal column: no element written
  EXPECT_EQ(t.Elem(2, 2), 2);
  EXPECT_TRUE(zel_test::RelNear(means(3), 13.0 / 3, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(sds(3), 5.0083264004389063, 1e-14));
  EXPECT_EQ(log.Count("change"), 6u + 1u);  // one per cell written, one more
  // Column 1 already has mean 0, so centring leaves −1 where it was.
  t.MeanCenterNumCellColumns(nullptr);      // null vectors are skipped
  EXPECT_EQ(t.Elem(1, 1), -1);
}

TEST_F(StatsTable, RowTransformsRefuseCategoricalColumns) {
  const Picture before(t);
  // Both row transforms must throw while column 2 is nominal, and must change nothing.
  for (auto fn : {+[](TDataTable& x) { x.StandardizeNumCellRows(nullptr, nullptr); },
                  +[](TDataTable& x) { x.MeanCenterNumCellRows(nullptr); }}) {
    try {
      fn(t);
      ADD_FAILURE();
    } catch (const EZELDataTableError& e) {
      const std::string msg = e.what();
      EXPECT_TRUE(msg == "standardization of rows is not possible with nominal or ordinal variables" ||
                  msg == "mean centering of rows is not possible with nominal or ordinal variables")
          << msg;
    }
  }
  EXPECT_TRUE(Picture(t) == before);

  t.SetMScaleType(2, stUnknown);  // not metric: its cells change but do not count
  TVector means;
  means.Resize(3);
  t.MeanCenterNumCellRows(&means);
  // Row 1: metric values 2 and 0.5, mean 1.25; the unknown cell 1 follows.
  EXPECT_EQ(means(1), 1.25);
  EXPECT_EQ(t.Elem(1, 1), 0.75);
  EXPECT_EQ(t.Elem(2, 1), -0.25);
  TVector sds;
  sds.Resize(3);
  // Row 1 has two metric values, so its variance is taken as 1.
  t.StandardizeNumCellRows(&means, &sds);
  EXPECT_EQ(sds(1), 1);  // two values: the variance rule gives 1
}

// ---- scales and attributes ---------------------------------------------------------------------

TEST_F(StatsTable, ScaleLevelsAndCategoricalColumns) {
  // The column levels are interval, nominal and ratio.
  EXPECT_EQ(t.FindHighestMLevel(0, 0), stRatio);
  EXPECT_EQ(t.FindLowestMLevel(0, 0), stNominal);
  EXPECT_EQ(t.FindLowestMLevel(1, 1), stInterval);
  for (int32_t c = 1; c <= 3; ++c) t.SetMScaleType(c, stUnknown);
  EXPECT_EQ(t.FindHighestMLevel(0, 0), stNominal);
  EXPECT_EQ(t.FindLowestMLevel(0, 0), stUnknown);
  t.SetMScaleType(3, stOrdinal);
  t.SetMScaleType(1, stNominal);
  // Nominal column 1 and ordinal column 3 are listed; unknown column 2 is not.
  EXPECT_EQ(t.ListOfCategorialVars(), (TIntArray{1, 3}));
  t.SetMScaleType(1, stRatio);
  t.SetMScaleType(3, stRatio);
  EXPECT_TRUE(t.ListOfCategorialVars().empty());
}

TEST(DataTableStats, DichotomousAndConstantColumns) {
  TDataTable t;
  struct Case {
    std::vector<double> x;
    bool dich;
    double v1, v2;
    bool constant;
  };
  for (const Case& k : {Case{{1, 0, 1, 0}, true, 1, 0, false}, Case{{1, 1, 1}, false, 1, 0, true},
                        Case{{1, 0, 2}, false, 1, 0, false}, Case{{5}, false, 0, 0, true}}) {
    t.Resize(1, static_cast<int32_t>(k.x.size()));
    SetColumn(t, 1, k.x);
    // Marking row 1 empty does not change the outcome.
    t.SetCellState(1, 1, csEmpty);  // states do not matter
    double v1 = -1, v2 = -1;
    EXPECT_EQ(t.CheckDichotomousColumn(1, v1, v2), k.dich) << k.x.size();
    EXPECT_EQ(v1, k.v1);
    EXPECT_EQ(v2, k.v2);
    EXPECT_EQ(t.IsConstantColumn(1), k.constant);
  }
  double v1 = -1, v2 = -1;
  // Column 2 does not exist: the result is false and v1 is set to 0.
  EXPECT_FALSE(t.CheckDichotomousColumn(2, v1, v2));
  EXPECT_EQ(v1, 0);
  EXPECT_FALSE(t.IsConstantColumn(0));
}

TEST(DataTableStats, AttributeQueries) {
  TDataTable t;
  t.Resize(4, 3);
  for (int32_t r = 1; r <= 3; ++r) t.SetRowAttrib(r, r == 2 ? 3 : 5);
  int32_t where = -1;
  // Rows 1 and 3 both hold 5, and the first of them, row 1, is reported.
  EXPECT_EQ(t.MaxRowAttrib(0, 0, where), 5);
  EXPECT_EQ(where, 1);
  EXPECT_EQ(t.MinRowAttrib(0, 0, where), 3);
  EXPECT_EQ(where, 2);
  // Reversed bounds 3, 2 cover rows 2 to 3, so the maximum is the 5 in row 3.
  EXPECT_EQ(t.MaxRowAttrib(3, 2, where), 5);
  EXPECT_EQ(where, 3);
  const int32_t cols[] = {0, 7, 7, 255};
  for (int32_t c = 1; c <= 4; ++c) t.SetColAttrib(c, cols[c - 1]);
  // Column attributes 0, 7, 7, 255 give three distinct levels, and rows 5, 3, 5 give two.
  EXPECT_EQ(t.ColAttribLevels(), 3);
  EXPECT_EQ(t.RowAttribLevels(), 2);
  // Values outside 0 ... 255 are levels like any other.
  t.SetColAttrib(1, -1);
  t.SetColAttrib(2, 1000000);
  // -1, 1000000, 7, 255 give four levels.
  EXPECT_EQ(t.ColAttribLevels(), 4);
  EXPECT_EQ(t.MinColAttrib(0, 0, where), -1);
  EXPECT_EQ(t.MaxColAttrib(2, 4, where), 1000000);
  EXPECT_EQ(where, 2);
  // With no rows left, the maximum is 0 at index 0 and there are no levels.
  t.Resize(4, 0);
  EXPECT_EQ(t.MaxRowAttrib(0, 0, where), 0);
  EXPECT_EQ(where, 0);
  EXPECT_EQ(t.RowAttribLevels(), 0);
}
