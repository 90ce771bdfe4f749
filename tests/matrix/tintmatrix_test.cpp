// TIntMatrix: both storage forms, conversions, statistics, copies, integer
// arithmetic and the form errors. Expected values are worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "support/event_log.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

using Cols = std::vector<std::vector<int32_t>>;  // Cols[c - 1][r - 1]

// Writes column by column through SetVal, so a sparse matrix grows entry by entry and a watched
// matrix sees each write. The row count comes from the first column, so all columns are expected
// to have its length.
void Load(TIntMatrix& m, const Cols& cols) {
  m.Resize(static_cast<int32_t>(cols.size()), static_cast<int32_t>(cols[0].size()));
  for (size_t c = 0; c < cols.size(); ++c)
    for (size_t r = 0; r < cols[c].size(); ++r)
      m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), cols[c][r]);
}

// Reads every position back through GetVal, indexed as out[column - 1][row - 1] like Load's input,
// so a Load followed by Contents compares equal. On a sparse matrix, positions with no stored
// entry read as 0.
Cols Contents(const TIntMatrix& m) {
  Cols out(static_cast<size_t>(m.NrOfColumns()), std::vector<int32_t>(static_cast<size_t>(m.NrOfRows())));
  for (int32_t c = 1; c <= m.NrOfColumns(); ++c)
    for (int32_t r = 1; r <= m.NrOfRows(); ++r) out[c - 1][r - 1] = m.GetVal(c, r);
  return out;
}

// Lists the stored sparse entries as {column, row, value} in the order SparseEntries returns them.
// The expectations below show that order is by column, then by row.
std::vector<std::vector<int32_t>> Entries(const TIntMatrix& m) {
  std::vector<std::vector<int32_t>> out;
  for (const auto& e : m.SparseEntries()) out.push_back({e.colidx, e.rowidx, e.value});
  return out;
}

// Each test gets a sparse matrix named S1. The `changes` counter the tests read comes from the
// EventLog base once WatchChanges has hooked S1.
struct SparseMatrix : ::testing::Test, zel_test::EventLog {
  // Asks for a growth step of 0. The first test expects AllocBy() to report 1 for it.
  TIntMatrix s{nullptr, CreateSparse, 0};
  void SetUp() override {
    s.SetName("S1");
    WatchChanges(s);
  }
};

}  // namespace

// ---- sparse form ----------------------------------------------------------------------

TEST_F(SparseMatrix, GrowsWithInsertionsAndKeepsTheListOrdered) {
  EXPECT_EQ(s.AllocBy(), 1);
  EXPECT_EQ(s.NrOfColumns(), 0);
  EXPECT_EQ(s.NrOfRows(), 0);
  // On an empty sparse matrix the size jumps to the high corner of the entries' box, here 3 x 2.
  s.SetVal(3, 2, 5);
  EXPECT_EQ(s.NrOfColumns(), 3);
  EXPECT_EQ(s.NrOfRows(), 2);
  EXPECT_EQ(s.GetVal(3, 2), 5);
  EXPECT_EQ(s.GetVal(1, 1), 0);
  // Column 1 sorts before column 3, so this entry comes first in the list. The rows grow to 4 and
  // the columns stay 3.
  s.SetVal(1, 4, 7);
  EXPECT_EQ(s.NrOfColumns(), 3);
  EXPECT_EQ(s.NrOfRows(), 4);
  EXPECT_EQ(Entries(s), (std::vector<std::vector<int32_t>>{{1, 4, 7}, {3, 2, 5}}));
  // Overwriting keeps the entry, also with 0; positions below 1 are ignored.
  s.SetVal(3, 2, 0);
  // Neither out-of-range write counts as a change, so `changes` is 3: the writes at (3, 2), (1, 4)
  // and the overwrite with 0.
  s.SetVal(0, 2, 9);
  s.SetVal(2, -1, 9);
  EXPECT_EQ(Entries(s), (std::vector<std::vector<int32_t>>{{1, 4, 7}, {3, 2, 0}}));
  EXPECT_EQ(changes, 3);
  // Two entries with a growth step of 1 need exactly two slots.
  EXPECT_EQ(s.NumAllocated(), 2);
}

TEST_F(SparseMatrix, SizeFollowsTheBoxAfterAnyInsertion) {
  // Resize on a sparse matrix returns false but still sets the size. The next insertion shrinks
  // the size back to the box, here 2 x 2.
  EXPECT_FALSE(s.Resize(10, 10));
  EXPECT_EQ(s.NrOfColumns(), 10);
  s.SetVal(2, 2, 1);
  EXPECT_EQ(s.NrOfColumns(), 2);
  EXPECT_EQ(s.NrOfRows(), 2);
}

TEST_F(SparseMatrix, ResizeRemovesEntriesOutsideWithoutEvent) {
  s.SetVal(1, 1, 4);
  s.SetVal(3, 3, 6);
  changes = 0;
  // The entry at (3, 3) is dropped silently, and `changes` stays 0.
  EXPECT_FALSE(s.Resize(2, 2));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Entries(s), (std::vector<std::vector<int32_t>>{{1, 1, 4}}));
  EXPECT_EQ(s.NrOfColumns(), 2);
  // The box was lowered: the trace rule sees a square box again.
  EXPECT_EQ(s.Trace(), 4);
  // ResizeAndClear never clears a sparse matrix.
  EXPECT_FALSE(s.ResizeAndClear(5, 5));
  EXPECT_EQ(s.GetVal(1, 1), 4);
}

// With a step of 3 the first allocation is 3 slots. The fourth insertion raises it to 6. Fill(9)
// rewrites only the stored entries, so unstored positions still read 0. Fill(0) removes every
// entry and returns the allocation to one step, but keeps the size.
TEST_F(SparseMatrix, GrowthStepAndFill) {
  TIntMatrix m(nullptr, CreateSparse, 3);
  EXPECT_EQ(m.NumAllocated(), 3);
  for (int32_t k = 1; k <= 4; ++k) m.SetVal(k, 1, k);
  EXPECT_EQ(m.NumAllocated(), 6);
  m.Fill(9);
  EXPECT_EQ(Entries(m), (std::vector<std::vector<int32_t>>{{1, 1, 9}, {2, 1, 9}, {3, 1, 9}, {4, 1, 9}}));
  EXPECT_EQ(m.GetVal(1, 2), 0);
  m.Fill(0);
  EXPECT_EQ(m.SparseNumElem(), 0);
  EXPECT_EQ(m.NumAllocated(), 3);
  EXPECT_EQ(m.NrOfColumns(), 4);  // size kept
  EXPECT_EQ(m.GetVal(1, 1), 0);
}

// The entries (1,2,5), (2,1,6) and (4,1,8) swap column and row and are re-sorted: (1,2,6),
// (1,4,8), (2,1,5). The size changes from 4 x 2 to 2 x 4, with one change event.
TEST_F(SparseMatrix, TransposeSwapsPositionsAndSizes) {
  s.SetVal(1, 2, 5);
  s.SetVal(2, 1, 6);
  s.SetVal(4, 1, 8);  // size 4 x 2
  changes = 0;
  EXPECT_TRUE(s.Transpose());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Entries(s), (std::vector<std::vector<int32_t>>{{1, 2, 6}, {1, 4, 8}, {2, 1, 5}}));
  EXPECT_EQ(s.NrOfColumns(), 2);
  EXPECT_EQ(s.NrOfRows(), 4);
}

TEST_F(SparseMatrix, StatisticsCountPositionsNotStoredAsZero) {
  s.Resize(3, 3);
  s.SetVal(1, 1, 5);
  s.SetVal(2, 2, 7);
  // The insertions shrank the size to the box 2 x 2. Resizing to 3 x 3 again makes the moments
  // cover all nine positions. MinMax and the empty-block case look only at stored entries, while
  // the mean and variance count the seven unstored positions as zeros.
  s.Resize(3, 3);
  int32_t lo = 0, hi = 0;
  s.MinMax(0, 0, 0, 0, lo, hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 7);
  s.MinMax(3, 3, 3, 3, lo, hi);  // no entry inside: the start values
  EXPECT_EQ(lo, 2147483647);
  EXPECT_EQ(hi, -2147483647);
  EXPECT_EQ(s.Sum(0, 0, 0, 0), 12);
  EXPECT_EQ(s.Sum(2, 1, 3, 3), 7);
  EXPECT_EQ(s.Trace(), 12);
  // Nine values 5, 7 and seven zeros: mean 12 / 9, Sxx = 74 - 144 / 9 = 58,
  // variance 58 / 8.
  double mean = 0, var = 0;
  s.MeanVar(0, 0, 0, 0, mean, var);
  EXPECT_DOUBLE_EQ(mean, 12.0 / 9);
  EXPECT_DOUBLE_EQ(var, 7.25);
  // The same values dense give the same moments.
  TIntMatrix d;
  // The dense twin holds 5 at (1, 1) and 7 at (2, 2), matching the sparse entries.
  Load(d, {{5, 0, 0}, {0, 7, 0}, {0, 0, 0}});
  for (bool sample : {false, true}) {
    double sk = 0, ku = 0, dsk = 0, dku = 0;
    if (sample) {
      s.SkewKurtSample(0, 0, 0, 0, sk, ku);
      d.SkewKurtSample(0, 0, 0, 0, dsk, dku);
    } else {
      s.SkewKurt(0, 0, 0, 0, sk, ku);
      d.SkewKurt(0, 0, 0, 0, dsk, dku);
    }
    EXPECT_TRUE(zel_test::RelNear(sk, dsk, 1e-13));
    EXPECT_TRUE(zel_test::RelNear(ku, dku, 1e-13));
  }
  // Skewness by hand: S3 = (11/3)^3 + (17/3)^3 + 7 (-4/3)^3 = 5796 / 27,
  // skewness = S3 / 9 / 7.25^1.5.
  double sk = 0, ku = 0;
  s.SkewKurt(0, 0, 0, 0, sk, ku);
  EXPECT_TRUE(zel_test::RelNear(sk, 5796.0 / 27 / 9 / std::pow(7.25, 1.5), 1e-13));
}

// The box of (1, 1) and (2, 3) is 2 x 3, which is not square, so the trace is 0. Adding (3, 3)
// makes the box 3 x 3, and the trace is 3 + 4 = 7.
TEST_F(SparseMatrix, TraceNeedsASquareBox) {
  s.SetVal(1, 1, 3);
  s.SetVal(2, 3, 4);
  EXPECT_EQ(s.Trace(), 0);
  s.SetVal(3, 3, 4);
  EXPECT_EQ(s.Trace(), 7);
}

// Cloning between a dense and a sparse matrix changes neither one. A sparse-to-sparse clone copies
// the entries, the growth step (5 becomes 1) and the 2 x 3 size.
TEST_F(SparseMatrix, CloneTakesTheSameFormOnly) {
  s.SetVal(2, 3, 8);
  TIntMatrix dense;
  Load(dense, {{1, 2}});
  dense.Clone(&s);
  EXPECT_EQ(Contents(dense), (Cols{{1, 2}}));
  s.Clone(&dense);
  EXPECT_EQ(Entries(s), (std::vector<std::vector<int32_t>>{{2, 3, 8}}));
  TIntMatrix other(nullptr, CreateSparse, 5);
  other.SetVal(1, 1, 1);
  other.Clone(&s);
  EXPECT_EQ(Entries(other), Entries(s));
  EXPECT_EQ(other.AllocBy(), 1);
  EXPECT_EQ(other.NrOfColumns(), 2);
  EXPECT_EQ(other.NrOfRows(), 3);
}

// Many random insertions and overwrites (the pending list is merged several
// times) against a plain map.
TEST_F(SparseMatrix, AgreesWithAMapUnderRandomInsertions) {
  // 20000 writes onto 300 x 300 positions give many overwrites. Every 997th step, a random
  // position is checked against the map, where an absent key must read 0.
  std::mt19937 gen(static_cast<uint32_t>(zel_test::TestSeed()));
  std::uniform_int_distribution<int32_t> pos(1, 300), val(-1000, 1000);
  std::map<std::pair<int32_t, int32_t>, int32_t> ref;
  // Unhooks the event log so the 20000 writes are not recorded.
  s.OnChange = nullptr;
  for (int k = 0; k < 20000; ++k) {
    const int32_t c = pos(gen), r = pos(gen), v = val(gen);
    s.SetVal(c, r, v);
    ref[{c, r}] = v;
    if (k % 997 == 0) {
      const int32_t qc = pos(gen), qr = pos(gen);
      const auto it = ref.find({qc, qr});
      ASSERT_EQ(s.GetVal(qc, qr), it == ref.end() ? 0 : it->second);
    }
  }
  const auto e = s.SparseEntries();
  ASSERT_EQ(e.size(), ref.size());
  size_t i = 0;
  // std::map orders the pair keys by column, then row, which is the order SparseEntries must match
  // here.
  for (const auto& [p, v] : ref) {
    ASSERT_EQ(e[i].colidx, p.first);
    ASSERT_EQ(e[i].rowidx, p.second);
    ASSERT_EQ(e[i].value, v);
    ++i;
  }
  EXPECT_EQ(s.SparseNumElem(), static_cast<int32_t>(ref.size()));
}

// ---- conversions --------------------------------------------------------------------------

TEST(IntMatrixForms, ArrayToSparseAndBack) {
  TIntMatrix m;
  // Column 1 is (0, 4, 0) and column 2 is all zeros. After the next line, column 1 also holds -2
  // in row 3.
  Load(m, {{0, 4, 0}, {0, 0, 0}});  // 2 x 3, one non-zero ...
  m.SetVal(1, 3, -2);               // ... and a second
  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  // Only the non-zero values become entries. Neither conversion fires OnChange, and the dense data
  // pointer is null afterwards.
  m.ArrayToSparse(0);
  EXPECT_TRUE(m.IsSparse());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Entries(m), (std::vector<std::vector<int32_t>>{{1, 2, 4}, {1, 3, -2}}));
  EXPECT_EQ(m.NrOfColumns(), 2);
  EXPECT_EQ(m.NrOfRows(), 3);
  EXPECT_EQ(m.Data(), nullptr);
  m.SparseToArray();
  EXPECT_FALSE(m.IsSparse());
  EXPECT_EQ(changes, 0);
  // Both entries lie in column 1, rows 2 to 3, so the dense form is 1 x 3 instead of the former 2
  // x 3.
  EXPECT_EQ(Contents(m), (Cols{{0, 4, -2}}));  // sized by the box: 1 x 3

  TIntMatrix e(nullptr, CreateSparse, 4);
  // A sparse matrix with no entries becomes a 1 x 1 dense matrix.
  e.SparseToArray();
  EXPECT_EQ(e.NrOfColumns(), 1);
  EXPECT_EQ(e.NrOfRows(), 1);
}

TEST(IntMatrixForms, OperationsOfTheOtherFormRaise) {
  TIntMatrix s(nullptr, CreateSparse, 1);
  s.SetName("S");
  TIntMatrix d;
  int32_t c = 0, r = 0;
  TInt2DArray arr;
  // Form errors carry the component name in this message format.
  const std::string dense = "Component \"S\": operation needs a dense matrix";
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { s.SMult(2); }, dense));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { s.SortRows(1, true, 0, 0, 0, 0); }, dense));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { s.Find(0, 0, 0, 0, 1, c, r); }, dense));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { s.CopyToArray(arr, 0, 0, 0, 0); }, dense));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { (void)s.CRCofData(); }, dense));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { d.Multiply(&s, &d); }, dense));
  d.SetName("D");
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>([&] { (void)d.StoreSparseMat("x"); },
                                                           "Component \"D\": operation needs a sparse matrix"));
  // Add is defined for a sparse matrix: false.
  EXPECT_FALSE(s.Add(&d));
}

// ---- dense form ---------------------------------------------------------------------------

TEST(IntMatrixDense, ResizeAndClearClearsOnlyWhenTheSizeChanges) {
  TIntMatrix m;
  Load(m, {{1, 2}, {3, 4}});
  // The same size returns false and keeps the values. A new size returns true and zeroes every
  // cell.
  EXPECT_FALSE(m.ResizeAndClear(2, 2));
  EXPECT_EQ(Contents(m), (Cols{{1, 2}, {3, 4}}));
  EXPECT_TRUE(m.ResizeAndClear(2, 1));
  EXPECT_EQ(Contents(m), (Cols{{0}, {0}}));
}

TEST(IntMatrixDense, ArithmeticWrapsAt32Bits) {
  TIntMatrix a, b;
  Load(a, {{1 << 30, -5}, {2147483647, 7}});
  Load(b, {{1, 2}, {1, 3}});
  // 2^30 times 4 is 2^32, which wraps to 0. (2^31 - 1) times 4 is 2^33 - 4, which wraps to -4.
  a.SMult(4);  // 2^32 -> 0; 4 (2^31 - 1) -> -4
  EXPECT_EQ(Contents(a), (Cols{{0, -20}, {-4, 28}}));
  EXPECT_TRUE(a.Add(&b));
  EXPECT_EQ(Contents(a), (Cols{{1, -18}, {-3, 31}}));
  EXPECT_TRUE(a.Subtract(&b));
  // After Subtract restores {0, -20}, {-4, 28}, adding -2^31 wraps -20 to 2^31 - 20, which is
  // 2147483647 - 19.
  a.SAdd(-2147483647 - 1);
  EXPECT_EQ(Contents(a), (Cols{{-2147483647 - 1, 2147483647 - 19}, {2147483647 - 3, -2147483647 + 27}}));
  TIntMatrix wrong;
  Load(wrong, {{1}});
  EXPECT_FALSE(a.Add(&wrong));
  EXPECT_FALSE(a.Subtract(&wrong));
  EXPECT_FALSE(a.Add(nullptr));
  // 0 - 20 - 4 + 28 plus four times -2^31 (which wraps to 0).
  EXPECT_EQ(a.Sum(0, 0, 0, 0), 4);
}

TEST(IntMatrixDense, AddOfASparseOperandWithinTheSize) {
  TIntMatrix a;
  Load(a, {{1, 1, 1}, {1, 1, 1}});
  TIntMatrix s(nullptr, CreateSparse, 2);
  // (2, 3) lies inside the 2 x 3 size, so 1 + 5 = 6.
  s.SetVal(2, 3, 5);
  EXPECT_TRUE(a.Add(&s));
  EXPECT_EQ(Contents(a), (Cols{{1, 1, 1}, {1, 1, 6}}));
  s.SetVal(3, 1, 1);  // box now beyond the 2 columns
  EXPECT_FALSE(a.Add(&s));
}

// A = [1 3; 2 4] (columns (1, 2) and (3, 4)), B = [5 7; 6 8].
TEST(IntMatrixDense, Products) {
  TIntMatrix a, b, res;
  Load(a, {{1, 2}, {3, 4}});
  Load(b, {{5, 6}, {7, 8}});
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  // The first column of A B is A (5, 6) = (1*5 + 3*6, 2*5 + 4*6) = (23, 34).
  EXPECT_TRUE(a.Multiply(&b, &res));  // A B = [23 31; 34 46]
  EXPECT_EQ(Contents(res), (Cols{{23, 34}, {31, 46}}));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(a.MultiplyTransposed(&b, &res));  // A B^T = [26 30; 38 44]
  EXPECT_EQ(Contents(res), (Cols{{26, 38}, {30, 44}}));
  EXPECT_TRUE(a.TransposeAndMultiply(&b, &res));  // A^T B = [17 23; 39 53]
  EXPECT_EQ(Contents(res), (Cols{{17, 39}, {23, 53}}));
  // The element-wise products are 1*5, 2*6, 3*7 and 4*8.
  EXPECT_TRUE(a.EMult(&b, &res));
  EXPECT_EQ(Contents(res), (Cols{{5, 12}, {21, 32}}));
  // The result may be an operand.
  EXPECT_TRUE(a.Multiply(&a, &a));  // A^2 = [7 15; 10 22]
  EXPECT_EQ(Contents(a), (Cols{{7, 10}, {15, 22}}));

  // Rectangular: R = [1 2 3; 4 5 6] (2 rows, 3 columns).
  TIntMatrix r, one;
  Load(r, {{1, 4}, {2, 5}, {3, 6}});
  Load(one, {{1, 1, 1}});
  // R times a column of ones gives the row sums: 1+2+3 = 6 and 4+5+6 = 15.
  EXPECT_TRUE(r.Multiply(&one, &res));
  EXPECT_EQ(Contents(res), (Cols{{6, 15}}));
  EXPECT_FALSE(r.Multiply(&r, &res));              // 3 columns against 2 rows
  EXPECT_FALSE(r.MultiplyTransposed(&one, &res));  // 3 against 1 column
  EXPECT_FALSE(r.TransposeAndMultiply(&one, &res));
  // The element-wise product needs equal shapes, and 3 x 2 against 1 x 3 is refused.
  EXPECT_FALSE(r.EMult(&one, &res));
  EXPECT_FALSE(r.Multiply(static_cast<const TIntMatrix*>(nullptr), &res));

  // Vectors: [1 3; 2 4] (1, 1) = (4, 6); R^T (1, 1) = (5, 7, 9).
  TIntMatrix v;
  Load(v, {{1, 2}, {3, 4}});
  TIntVector x, y;
  x.Resize(2);
  x.Fill(1);
  // y is resized to the product's length: the row sums (1+3, 2+4) = (4, 6).
  EXPECT_TRUE(v.Multiply(&x, &y));
  EXPECT_EQ(y.NrOfElem(), 2);
  EXPECT_EQ(y.GetVal(1), 4);
  EXPECT_EQ(y.GetVal(2), 6);
  // R^T x gives the column sums of R, (1+4, 2+5, 3+6) = (5, 7, 9), and y grows to 3 elements.
  EXPECT_TRUE(r.TransposeAndMultiply(&x, &y));
  EXPECT_EQ(y.NrOfElem(), 3);
  EXPECT_EQ(y.GetVal(1), 5);
  EXPECT_EQ(y.GetVal(3), 9);
  EXPECT_FALSE(r.Multiply(&x, &y));  // 3 columns, 2 elements

  // Products wrap: 65536 * 65536 = 2^32 -> 0, plus 1.
  Load(a, {{65536}, {1}});
  Load(b, {{65536, 1}});
  EXPECT_TRUE(a.Multiply(&b, &res));
  EXPECT_EQ(res.GetVal(1, 1), 1);
}

TEST(IntMatrixDense, ResultWrittenThroughItsSetterWhenWatched) {
  TIntMatrix a, res;
  Load(a, {{1, 2}, {3, 4}});
  res.Resize(2, 2);
  int changes = 0;
  // With a handler attached, EMult writes each of the four cells through the setter, which fires
  // once per cell.
  res.OnChange = [&](TObject*) { ++changes; };
  EXPECT_TRUE(a.EMult(&a, &res));
  EXPECT_EQ(changes, 4);
}

TEST(IntMatrixDense, CountMaskedZerosAndSearches) {
  TIntMatrix m;
  Load(m, {{1, 2, 4}, {8, 9, 6}});
  // Mask 6 (bits 1 and 2): 1, 8 and 9 have neither.
  EXPECT_EQ(m.CountMaskedZeros(1, 2, 1, 2, 6), 3);
  EXPECT_EQ(m.CountMaskedZeros(0, 0, 0, 0, 0xFFFFFFFFu), 0);
  // The bounds are inclusive: 2, 4, 6 and 8 count, while 1 and 9 do not.
  EXPECT_EQ(m.CountValues(0, 0, 0, 0, 2, 8), 4);
  int32_t c = 0, r = 0;
  m.Find(0, 0, 0, 0, 7, c, r);  // 6 and 8 are both 1 away: 8 comes first
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 1);
  TBool2DArray above;
  // 4 itself is not above the threshold, which leaves 8, 9 and 6. The result is indexed [column -
  // 1][row - 1].
  EXPECT_EQ(m.Dichotomize(4, above), 3);
  EXPECT_TRUE(above[1][2]);
  EXPECT_FALSE(above[0][2]);
  // In column 1, the value 4 is in row 3.
  EXPECT_EQ(m.FindInSortedColumn(1, true, 4), 3);
}

TEST(IntMatrixDense, StatisticsAsDoubles) {
  TIntMatrix m;
  m.SetName("I1");
  Load(m, {{2147483647, 2147483647}, {2147483647, 2147483647}});
  double mean = 0, var = 0;
  // The mean of four int32 maxima must come out exact, which a 32-bit sum would overflow.
  m.MeanVar(0, 0, 0, 0, mean, var);
  EXPECT_EQ(mean, 2147483647.0);  // no overflow
  Load(m, {{1, 2, 3}, {4, 5, 6}});
  m.MeanVar(0, 0, 0, 0, mean, var);
  EXPECT_DOUBLE_EQ(mean, 3.5);
  EXPECT_DOUBLE_EQ(var, 3.5);  // Sxx 17.5 over 5
  double q1 = 0, q2 = 0, q3 = 0;
  // With six sorted values 1 to 6, position 1.75 interpolates to 1.75, and likewise 3.5 and 5.25.
  EXPECT_TRUE(m.Quartiles(0, 0, 0, 0, q1, q2, q3));  // positions 1.75, 3.5, 5.25
  EXPECT_DOUBLE_EQ(q1, 1.75);
  EXPECT_DOUBLE_EQ(q2, 3.5);
  EXPECT_DOUBLE_EQ(q3, 5.25);
  EXPECT_EQ(m.Percentile(50, 2, 1, 2, 3), 6);  // 0-based position round(1.5) = 2 of (4, 5, 6)
  EXPECT_DOUBLE_EQ(m.HarmonicMean(1, 1, 1, 2), 4.0 / 3);
  int32_t lo = 0, hi = 0;
  m.MinMax(0, 0, 0, 0, lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 6);
  TVector means;
  // These are the column means (2, 5).
  m.MeanVec(Zel_zelbase::dimColumns, means);
  EXPECT_EQ(means.NrOfElem(), 2);
  EXPECT_DOUBLE_EQ(means.GetVal(2), 5);
  m.SetVal(1, 1, -1);
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMatrixError>(
      [&] { (void)m.GeometricMean(0, 0, 0, 0); }, "Component \"I1\": negative argument passed to GeometricMean"));
}

TEST(IntMatrixDense, FingerprintIsThatOfTheIntegerVector) {
  TIntMatrix m;
  Load(m, {{1, -2}, {3, 2147483647}});
  TIntVector v;
  v.Resize(4);
  const int32_t vals[] = {1, -2, 3, 2147483647};
  for (int32_t i = 0; i < 4; ++i) v.SetVal(i + 1, vals[i]);
  // The matrix checksum equals that of a vector holding the same values in column order.
  EXPECT_EQ(m.CRCofData(), v.CRCofData());
  EXPECT_EQ(m.CRCofData().size(), 32u);
}

TEST(IntMatrixDense, SortsAndMirrorsFollowTheDoubleMatrix) {
  TIntMatrix m;
  Load(m, {{3, 1, 2}, {30, 10, 20}});
  std::vector<int> kinds;
  m.OnSortExchange = [&](TObject*, uint8_t k, int32_t, int32_t, int32_t, int32_t) { kinds.push_back(k); };
  // Rows are sorted by column 1 in ascending order, and column 2 moves along with them. The first
  // exchange reported is of kind 2.
  m.SortRows(1, true, 0, 0, 0, 0);
  EXPECT_EQ(Contents(m), (Cols{{1, 2, 3}, {10, 20, 30}}));
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds[0], 2);
  m.MirrorRows();
  EXPECT_EQ(Contents(m), (Cols{{3, 2, 1}, {30, 20, 10}}));
  m.MirrorColumns();
  EXPECT_EQ(Contents(m), (Cols{{30, 20, 10}, {3, 2, 1}}));
  EXPECT_TRUE(m.Transpose());
  EXPECT_EQ(Contents(m), (Cols{{30, 3}, {20, 2}, {10, 1}}));
}

// ---- copies ---------------------------------------------------------------------------

TEST(IntMatrixCopies, BetweenFormsThroughTheSetter) {
  TIntMatrix s(nullptr, CreateSparse, 4);
  s.SetVal(2, 2, 5);
  s.SetVal(3, 1, 6);
  TIntMatrix d;
  Load(d, {{1, 1}, {1, 1}});
  // The source block is columns 2 to 3, rows 1 to 2 of s, placed at (1, 1). s(2, 2) = 5 lands at
  // (1, 2) and s(3, 1) = 6 lands at (2, 1).
  d.CopyFrom(&s, 2, 1, 3, 2, 1, 1);  // the 2 x 2 block at (2, 1), zeros included
  EXPECT_EQ(Contents(d), (Cols{{0, 5}, {6, 0}}));
  // Into a sparse matrix: it grows with the copy.
  TIntMatrix t(nullptr, CreateSparse, 1);
  // d(1, 2) = 5 goes to (4, 6) and d(2, 1) = 6 goes to (5, 5). The sparse target grows to 5 x 6.
  t.CopyFrom(&d, 1, 1, 2, 2, 4, 5);
  EXPECT_EQ(t.NrOfColumns(), 5);
  EXPECT_EQ(t.NrOfRows(), 6);
  EXPECT_EQ(t.GetVal(4, 6), 5);
  EXPECT_EQ(t.GetVal(5, 5), 6);
  // Into a double matrix, targets outside it dropped.
  TMatrix x;
  x.Resize(2, 2);
  x.Fill(9);
  // Rows clamped to the source's 1..2; everything moves up-left by one.
  x.CopyFrom(&s, 1, 1, 3, 3, 0, 0);
  // s(2, 2) = 5 lands at (1, 1). s(3, 1) would land at row 0 and is dropped. s(3, 2) = 0 lands at
  // (2, 1).
  EXPECT_EQ(x.GetVal(1, 1), 5);
  EXPECT_EQ(x.GetVal(2, 1), 0);
  EXPECT_EQ(x.GetVal(1, 2), 9);
  EXPECT_EQ(x.GetVal(2, 2), 9);
  // A null source is expected to pass without an exception.
  x.CopyFrom(static_cast<const TIntMatrix*>(nullptr), 1, 1, 1, 1, 1, 1);

  TInt2DArray arr = {{1, 2}, {3, 4}};
  TIntMatrix u(nullptr, CreateSparse, 1);
  // arr[0] becomes column 2 and arr[1] becomes column 3, both starting at row 1, so the sparse
  // matrix grows to 3 columns.
  u.CopyFromArray(arr, 2, 1);
  EXPECT_EQ(u.NrOfColumns(), 3);
  EXPECT_EQ(u.GetVal(3, 2), 4);
  TIntVector row;
  row.Resize(3);
  // Row 2 of u reads 0 (unstored), 2 and 4.
  u.CopyRowToVec(&row, 2, 0, 0);
  EXPECT_EQ(row.GetVal(1), 0);
  EXPECT_EQ(row.GetVal(2), 2);
  EXPECT_EQ(row.GetVal(3), 4);
}
