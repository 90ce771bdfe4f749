// Counts, extremes, mean, variance, standard deviation, trace and
// transposition of dynamic arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "oa_support.h"
#include "support/zel_test.h"

using namespace zel;
using namespace oa_test;

namespace {

// The largest and smallest int32 values. The whole-array extremes of int arrays return them as
// sentinels when nothing is scanned, and the open-array test uses them as real elements.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// The minimum that the tests expect when nothing is scanned, whether the input is empty, ragged or
// the range is reversed. Every element compares less than or equal to it, so it is also where a
// reference minimum scan starts.
template <class T>
T MinSentinel() {
  if constexpr (std::is_same_v<T, double>) {
    return uc_MaxDouble;
  } else {
    return kIntMax;
  }
}
// The maximum that the tests expect when nothing is scanned. It mirrors MinSentinel and is the
// start value for a reference maximum scan.
template <class T>
T MaxSentinel() {
  if constexpr (std::is_same_v<T, double>) {
    return -uc_MaxDouble;
  } else {
    return kIntMin;
  }
}

// Block cases shared by the families with index bounds, applied to one
// dimension at a time: the expected status of (lo, hi) in that dimension,
// the other dimensions spanning their whole length.
struct BlockCase {
  // Labels the case in SCOPED_TRACE output.
  const char* what;
  int32_t lo, hi;  // kLen = the length of the dimension
  // 0 when the block is valid, -2 when it is out of range or reversed; the functions under test
  // must return this.
  int32_t status;
};
constexpr int32_t kLen = 1000;
// Each case is tried in one dimension at a time, so every rank gets every bad bound in every
// position.
constexpr BlockCase kBlockCases[] = {
    {"whole dimension", 0, kLen - 1, 0}, {"second index to the end", 1, kLen - 1, 0},
    {"single index", 1, 1, 0},           {"Hi = length", 0, kLen, -2},
    {"negative Lo", -1, 0, -2},          {"reversed", 1, 0, -2},
};

// Builds the block (lo, hi) that covers the whole array except in dimension dim, which takes the
// case's bounds. The caller must pass a shape whose lengths fit in int32.
template <class V>
void SetBlock(const BlockCase& c, size_t dim, const Shape<V>& s, Ix<V>& lo, Ix<V>& hi) {
  lo = Zeros<V>();
  hi = Last(s);
  const auto len = static_cast<int32_t>(s[dim]);
  // Bounds of 990 or above count from the real length. With len = 4, kLen - 1 becomes 3 and kLen
  // becomes 4, which is one past the end and so gives "Hi = length". Smaller bounds such as -1, 0
  // and 1 pass through unchanged.
  const auto resolve = [len](int32_t v) { return v >= kLen - 10 ? v - kLen + len : v; };
  lo[dim] = resolve(c.lo);
  hi[dim] = resolve(c.hi);
}

}  // namespace

TYPED_TEST_SUITE(NumArray, NumericRanks, ArrayNames);

// ---- CountValues, CountTrueCellsOfArray -----------------------------------------

TYPED_TEST(NumArray, CountValuesCountsTheBlockWithinTheValueRange) {
  using V = TypeParam;
  using T = Elem<V>;
  const Shape<V> s = StdShape<V>();
  const V a = Sample<V>();
  // CountValues takes the bounds interleaved as (lo0, hi0, lo1, hi1, ...), then the value range.
  // SpreadPairs builds that argument list for any rank.
  const auto count = [&](const V& x, const Ix<V>& lo, const Ix<V>& hi, T low, T high) {
    return SpreadPairs(lo, hi, [&](auto... b) { return CountValues(x, b..., low, high); });
  };
  for (size_t dim = 0; dim < Rank<V>; ++dim) {
    for (const auto& c : kBlockCases) {
      SCOPED_TRACE(testing::Message() << c.what << " in dimension " << dim + 1);
      Ix<V> lo{}, hi{};
      SetBlock<V>(c, dim, s, lo, hi);
      // The reference count covers only elements inside the block whose value lies in [-20, 30],
      // both ends inclusive. It is compared only when the case is valid; otherwise the case's
      // status is expected.
      int32_t expected = 0;
      ForEachIndex(s, [&](const Ix<V>& ix) {
        const T v = Get(a, ix);
        expected += Inside<V>(ix, lo, hi) && v >= T(-20) && v <= T(30);
      });
      EXPECT_EQ(count(a, lo, hi, T(-20), T(30)), c.status == 0 ? expected : c.status);
    }
  }
  // No sample element equals 5. Val would need ix[0] = 4, which is past the first dimension's
  // length of 3, and the double sample's values all end in .25.
  EXPECT_EQ(count(a, Zeros<V>(), Last(s), T(5), T(5)), 0);
  EXPECT_EQ(count(a, Zeros<V>(), Last(s), T(3), T(2)), -2);  // LowVal > HighVal
  // Bad inputs are called with all-zero bounds. An empty input must still report -1, not the -2
  // that an out-of-range index 0 might suggest.
  for (const auto& c : InputCases<V>(a)) {
    if (c.status != 0) {
      EXPECT_EQ(count(c.input, Zeros<V>(), Zeros<V>(), T(0), T(1)), c.status) << c.what;
    }
  }
}

TEST(CountValues, ListedCases) {
  const TIntArray a = {1, 2, 3, 4};
  EXPECT_EQ(CountValues(a, 0, 3, 2, 3), 2);
  EXPECT_EQ(CountValues(a, 0, 3, 3, 2), -2);
  // Hi = 4 equals the length, so the call fails with -2 rather than clamping.
  EXPECT_EQ(CountValues(a, 0, 4, 2, 3), -2);
  const TDouble2DArray m = {{0.5, 1.5}, {2.5, std::nan("")}};
  EXPECT_EQ(CountValues(m, 0, 1, 0, 1, 0.5, 2.5), 3);  // bounds inclusive, NaN never inside
}

TEST(CountTrueCellsOfArray, CountsTrueElements) {
  EXPECT_EQ(CountTrueCellsOfArray(TBoolArray{true, false, true, true}), 3);
  EXPECT_EQ(CountTrueCellsOfArray(TBool2DArray{{true, false}, {false, false}, {true, true}}), 3);
  EXPECT_EQ(CountTrueCellsOfArray(TBoolArray{}), -1);
  // An empty first inner array makes the whole input count as empty (-1), even though a later row
  // holds an element.
  EXPECT_EQ(CountTrueCellsOfArray(TBool2DArray{{}, {true}}), -1);
  EXPECT_EQ(CountTrueCellsOfArray(TBool2DArray{{true, true}, {true}}), -2);
}

// ---- MinArray, MaxArray, MinMaxArray -----------------------------------------------

TYPED_TEST(NumArray, ExtremesOfWholeArrays) {
  using V = TypeParam;
  using T = Elem<V>;
  for (const auto& c : InputCases<V>()) {
    SCOPED_TRACE(c.what);
    // On a bad input the expected results stay at the sentinels. On a good one the scan below
    // replaces them with the real extremes.
    T lo = MinSentinel<T>(), hi = MaxSentinel<T>();
    if (c.status == 0) {
      ForEachIndex(StdShape<V>(), [&](const Ix<V>& ix) {
        lo = std::min(lo, Get(c.input, ix));
        hi = std::max(hi, Get(c.input, ix));
      });
    }
    EXPECT_EQ(MinArray(c.input), lo);
    if constexpr (std::is_same_v<T, double> || Rank<V> <= 2) {
      EXPECT_EQ(MaxArray(c.input), hi);
    }
    // The outputs start at 5, so the sentinels after a failure show they were written and not left
    // as they were.
    T mn = 5, mx = 5;
    EXPECT_EQ(MinMaxArray(c.input, mn, mx), c.status);
    EXPECT_EQ(mn, lo);  // the sentinels on a non-zero status
    EXPECT_EQ(mx, hi);
  }
}

TEST(Extremes, ListedCasesAndPositions) {
  EXPECT_EQ(MaxArray(TDoubleArray{}), -uc_MaxDouble);
  EXPECT_EQ(MinArray(TIntArray{}), kIntMax);
  // The innermost array is empty, so the minimum of the four-dimensional array is the sentinel.
  EXPECT_EQ(MinArray(TDouble4DArray{{{{}}}}), uc_MaxDouble);
  int32_t ix = 5, ix1 = 5, ix2 = 5;
  // 7 occurs at positions 1 and 2; the first occurrence is reported.
  EXPECT_EQ(MaxArray(TIntArray{3, 7, 7}, ix), 7);
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(MaxArray(TInt2DArray{{9, 1}, {2, 3}}, ix1, ix2), 9);
  EXPECT_EQ(ix1, 0);
  EXPECT_EQ(ix2, 0);
  // 8 occurs at (1, 1) and (2, 0). The scan is row-major, so (1, 1) is seen first and wins.
  EXPECT_EQ(MaxArray(TInt2DArray{{1, 2}, {2, 8}, {8, 0}}, ix1, ix2), 8);
  EXPECT_EQ(ix1, 1);
  EXPECT_EQ(ix2, 1);
  ix = ix1 = ix2 = 5;
  EXPECT_EQ(MaxArray(TIntArray{}, ix), kIntMin);
  EXPECT_EQ(MaxArray(TInt2DArray{{1, 2}, {3}}, ix1, ix2), kIntMin);  // ragged: as empty
  EXPECT_EQ(ix, 5);                                                  // positions untouched
  EXPECT_EQ(ix1, 5);
  EXPECT_EQ(ix2, 5);
  // NaN: a later NaN is passed over, a NaN first element stays.
  EXPECT_EQ(MaxArray(TDoubleArray{1, std::nan(""), 3}), 3);
  EXPECT_TRUE(std::isnan(MinArray(TDoubleArray{std::nan(""), 1})));
}

// The definition is a sequential scan with strict comparisons from the
// first element: the first of equal values wins (visible only in the sign of
// a zero), later NaNs are passed over, a NaN first element stays.
TEST(Extremes, AgreeWithTheSequentialScan) {
  const double nan = std::nan("");
  const TDouble2DArray zeros = {{1, 0.0, 2, 3, -0.0, 5, 6, 7, 8}, {4, -0.0, 0.0}};
  EXPECT_FALSE(std::signbit(MinArray(zeros)));  // +0 comes first
  const TDouble2DArray negZeros = {{1, -0.0, 2, 3, 0.0, 5, 6, 7, 8}};
  EXPECT_TRUE(std::signbit(MinArray(negZeros)));
  double mn = 9, mx = 9;
  // Max trace: -1, then -0.0 > -1 replaces it, then 0.0 > -0.0 is false, so -0.0 stays and its
  // sign bit is set.
  ASSERT_EQ(MinMaxArray(TDoubleArray{-1, -0.0, -3, -4, 0.0, -2}, mn, mx), 0);
  EXPECT_TRUE(std::signbit(mx));

  RandSeed(zel_test::TestSeed());
  for (int trial = 0; trial < 400; ++trial) {
    // The first row is given at least one element and every row is resized to it, so the array is
    // rectangular and a[0][0] exists as the start of the scan.
    TDouble2DArray a(1 + Random(3), TDoubleArray(Random(14)));
    if (a[0].empty()) a[0].push_back(1);
    for (auto& r : a) r.resize(a[0].size());
    for (auto& r : a)
      for (double& x : r) x = Random(9) == 0 ? nan : Random(7) - 3.0 + (Random(2) ? 0.0 : -0.0);
    // The reference scan uses strict comparisons from a[0][0]. Any comparison with NaN is false,
    // so a later NaN never replaces the value, and a NaN start is never replaced.
    double lo = a[0][0], hi = a[0][0];
    for (const auto& r : a)
      for (double x : r) {
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
      }
    // Compares bit patterns, so +0 and -0 differ, but accepts any two NaNs whatever their bits.
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0 || (x != x && y != y); };
    EXPECT_TRUE(same(MinArray(a), lo)) << MinArray(a) << " " << lo;
    EXPECT_TRUE(same(MaxArray(a), hi)) << MaxArray(a) << " " << hi;
    ASSERT_EQ(MinMaxArray(a, mn, mx), 0);
    EXPECT_TRUE(same(mn, lo) && same(mx, hi));
  }
}

TEST(MinMaxArray, OpenArrayForm) {
  const double d[] = {4, -1.5, 9, 2};
  double mn = 0, mx = 0;
  // The span form works on contiguous memory; an empty span gives -1 and the sentinels, as the
  // last call checks.
  EXPECT_EQ(MinMaxArray(std::span<const double>(d), mn, mx), 0);
  EXPECT_EQ(mn, -1.5);
  EXPECT_EQ(mx, 9);
  const int32_t i[] = {kIntMax, kIntMin};
  int32_t imn = 0, imx = 0;
  EXPECT_EQ(MinMaxArray(std::span<const int32_t>(i), imn, imx), 0);
  EXPECT_EQ(imn, kIntMin);
  EXPECT_EQ(imx, kIntMax);
  EXPECT_EQ(MinMaxArray(std::span<const int32_t>(), imn, imx), -1);
  EXPECT_EQ(imn, kIntMax);
  EXPECT_EQ(imx, kIntMin);
}

template <class V>
class RangeArray : public ::testing::Test {};
using RangeTypes = ::testing::Types<TDoubleArray, TDouble2DArray, TIntArray, TInt2DArray>;
TYPED_TEST_SUITE(RangeArray, RangeTypes, ArrayNames);

// Calls the range form of MinMaxArray with index arrays for the positions.
template <class V, class T>
int32_t MinMaxRange(const V& a, const Ix<V>& lo, const Ix<V>& hi, T& mn, T& mx, Ix<V>& mnIx, Ix<V>& mxIx) {
  // Adapts index arrays to the range overloads. These take all the low bounds, then all the high
  // bounds, then min, max, the min position and the max position.
  if constexpr (Rank<V> == 1) {
    return MinMaxArray(a, lo[0], hi[0], mn, mx, mnIx[0], mxIx[0]);
  } else {
    return MinMaxArray(a, lo[0], lo[1], hi[0], hi[1], mn, mx, mnIx[0], mnIx[1], mxIx[0], mxIx[1]);
  }
}

TYPED_TEST(RangeArray, MinMaxArrayWithRangeAndPositions) {
  using V = TypeParam;
  using T = Elem<V>;
  const Shape<V> s = StdShape<V>();
  // Repeated extremes, so that "first occurrence" matters.
  const V a = Make<V>(s, [](const Ix<V>& ix) { return static_cast<T>((ix.back() * 7 + ix[0] * 3) % 5); });
  // For rank 1, ix.back() is ix[0], so every value is (7i + 3i) % 5 = 0 and both positions must be
  // the block's first index. For rank 2, values 0 to 4 repeat across the rows.
  for (size_t dim = 0; dim < Rank<V>; ++dim) {
    for (const auto& c : kBlockCases) {
      SCOPED_TRACE(testing::Message() << c.what << " in dimension " << dim + 1);
      Ix<V> lo{}, hi{};
      SetBlock<V>(c, dim, s, lo, hi);
      // A reversed range is no error here: nothing scanned.
      const bool reversed = hi[dim] < lo[dim] && lo[dim] >= 0;
      // Bounds that are out of range still give -2. A reversed pair such as (1, 0) gives 0, with
      // the sentinels and zero positions.
      const int32_t status = reversed ? 0 : c.status;
      T emn = MinSentinel<T>(), emx = MaxSentinel<T>();
      Ix<V> emnIx{}, emxIx{};
      if (status == 0 && !reversed) {
        bool first = true;
        ForEachIndex(s, [&](const Ix<V>& ix) {
          if (!Inside<V>(ix, lo, hi)) return;
          const T v = Get(a, ix);
          // Strict comparisons after the first element keep the first occurrence in row-major
          // order, which is the order ForEachIndex visits.
          if (first || v < emn) emn = v, emnIx = ix;
          if (first || v > emx) emx = v, emxIx = ix;
          first = false;
        });
      }
      T mn = 9, mx = 9;
      Ix<V> mnIx, mxIx;
      mnIx.fill(9);
      mxIx.fill(9);
      // The outputs start at 9. Even on -2 the expected values are the sentinels and all-zero
      // positions, so all four outputs are always written.
      EXPECT_EQ(MinMaxRange(a, lo, hi, mn, mx, mnIx, mxIx), status);
      EXPECT_EQ(mn, emn);
      EXPECT_EQ(mx, emx);
      EXPECT_EQ(mnIx, emnIx);
      EXPECT_EQ(mxIx, emxIx);
    }
  }
  for (const auto& c : InputCases<V>(a)) {
    if (c.status == 0) continue;
    T mn = 9, mx = 9;
    Ix<V> mnIx, mxIx;
    mnIx.fill(9);
    mxIx.fill(9);
    EXPECT_EQ(MinMaxRange(c.input, Zeros<V>(), Zeros<V>(), mn, mx, mnIx, mxIx), c.status) << c.what;
    // Bad inputs also get the minimum sentinel and zero positions.
    EXPECT_EQ(mn, MinSentinel<T>());
    EXPECT_EQ(mxIx, Zeros<V>());
  }
}

TEST(MinMaxArray, RangeListedCaseAndValuesAtTheSentinels) {
  const TDoubleArray five = {1, 2, 3, 4, 5};
  double mn = 0, mx = 0;
  int32_t mnIx = 9, mxIx = 9;
  // Lo = 2 > Hi = 1: status 0, and the outputs are reset as if nothing was found.
  EXPECT_EQ(MinMaxArray(five, 2, 1, mn, mx, mnIx, mxIx), 0);
  EXPECT_EQ(mn, uc_MaxDouble);
  EXPECT_EQ(mx, -uc_MaxDouble);
  EXPECT_EQ(mnIx, 0);
  EXPECT_EQ(mxIx, 0);
  // Values equal to the sentinels still report their own positions, and
  // infinities are found.
  const TIntArray top = {0, 0, kIntMax, kIntMax};
  int32_t imn = 0, imx = 0;
  EXPECT_EQ(MinMaxArray(top, 2, 3, imn, imx, mnIx, mxIx), 0);
  EXPECT_EQ(imn, kIntMax);
  EXPECT_EQ(mnIx, 2);
  EXPECT_EQ(mxIx, 2);
  const TDoubleArray inf = {INFINITY, INFINITY};
  EXPECT_EQ(MinMaxArray(inf, 0, 1, mn, mx, mnIx, mxIx), 0);
  EXPECT_EQ(mn, INFINITY);
  // NaNs are passed over, also as the first element of the block.
  const TDouble2DArray withNaN = {{std::nan(""), 4}, {-1, std::nan("")}};
  int32_t a1, a2, b1, b2;
  // The range form skips NaN even when it is first, unlike MinArray of a whole array: the minimum
  // is -1 at (1, 0) and the maximum is 4 at (0, 1).
  EXPECT_EQ(MinMaxArray(withNaN, 0, 0, 1, 1, mn, mx, a1, a2, b1, b2), 0);
  EXPECT_EQ(mn, -1);
  EXPECT_EQ(mx, 4);
  EXPECT_EQ(a1, 1);
  EXPECT_EQ(a2, 0);
  EXPECT_EQ(b1, 0);
  EXPECT_EQ(b2, 1);
}

// ---- MeanArray, StdDevArray, MeanVarArray -------------------------------------------

TYPED_TEST(NumArray, MeanAndStandardDeviationOfBlocks) {
  using V = TypeParam;
  const Shape<V> s = StdShape<V>();
  const V a = Sample<V>();
  for (size_t dim = 0; dim < Rank<V>; ++dim) {
    for (const auto& c : kBlockCases) {
      SCOPED_TRACE(testing::Message() << c.what << " in dimension " << dim + 1);
      Ix<V> lo{}, hi{};
      SetBlock<V>(c, dim, s, lo, hi);
      // First pass: the sum and count of the block's elements, for the reference mean.
      double sum = 0, n = 0;
      ForEachIndex(s, [&](const Ix<V>& ix) {
        if (Inside<V>(ix, lo, hi)) sum += Get(a, ix), n += 1;
      });
      // Second pass: squared deviations from that mean. The reference standard deviation is
      // sqrt(ss / (n - 1)), or 0 when the block holds a single element.
      double ss = 0;
      ForEachIndex(s, [&](const Ix<V>& ix) {
        if (Inside<V>(ix, lo, hi)) ss += std::pow(Get(a, ix) - sum / n, 2);
      });
      double mean = 9, sd = 9;
      EXPECT_EQ(Spread2(lo, hi, [&](auto... b) { return MeanArray(a, b..., mean); }), c.status);
      EXPECT_EQ(Spread2(lo, hi, [&](auto... b) { return StdDevArray(a, b..., sd); }), c.status);
      if (c.status == 0) {
        EXPECT_TRUE(zel_test::RelNear(mean, sum / n, 1e-14));
        EXPECT_TRUE(zel_test::RelNear(sd, n > 1 ? std::sqrt(ss / (n - 1)) : 0.0, 1e-13));
      } else {
        EXPECT_EQ(mean, 0);  // set to 0 first
        EXPECT_EQ(sd, 0);
      }
    }
  }
  for (const auto& c : InputCases<V>(a)) {
    if (c.status == 0) continue;
    double mean = 9;
    EXPECT_EQ(Spread2(Zeros<V>(), Zeros<V>(), [&](auto... b) { return MeanArray(c.input, b..., mean); }), c.status);
    EXPECT_EQ(Spread2(Zeros<V>(), Zeros<V>(), [&](auto... b) { return StdDevArray(c.input, b..., mean); }), c.status);
  }
}

TEST(MeanStdDev, ListedCases) {
  double mean = 9, sd = 9, var = 9;
  EXPECT_EQ(MeanArray(TDouble2DArray{{1, 2}, {3, 4}}, 0, 0, 1, 1, mean), 0);
  EXPECT_EQ(mean, 2.5);
  // Hi = 2 is past the last row, so the call fails and the mean is reset to 0.
  EXPECT_EQ(MeanArray(TDouble2DArray{{1, 2}, {3, 4}}, 0, 0, 2, 1, mean), -2);
  EXPECT_EQ(mean, 0);
  const TDoubleArray x = {2, 4, 4, 4, 5, 5, 7, 9};
  EXPECT_EQ(StdDevArray(x, 0, 7, sd), 0);
  EXPECT_TRUE(zel_test::RelNear(sd, std::sqrt(32.0 / 7.0), 1e-15));  // sum of squares 32 by hand
  EXPECT_EQ(StdDevArray(x, 3, 3, sd), 0);
  EXPECT_EQ(sd, 0);
  EXPECT_EQ(MeanArray(TIntArray{kIntMax, kIntMax}, 0, 1, mean), 0);  // no integer overflow
  EXPECT_EQ(mean, 2147483647.0);
  // Mean and variance of 1e9 + (1, 2, 3, 4): 1e9 + 2.5 and 5/3 by hand;
  // the two-pass formula keeps the variance exact.
  EXPECT_EQ(MeanVarArray(TDouble2DArray{{1e9 + 1, 1e9 + 2}, {1e9 + 3, 1e9 + 4}}, 0, 0, 1, 1, mean, var), 0);
  EXPECT_EQ(mean, 1e9 + 2.5);
  EXPECT_TRUE(zel_test::RelNear(var, 5.0 / 3.0, 1e-12));
}

// Sums that overflow and squares that underflow although the results are
// representable (by hand: sd of {a, b} is |b - a| / sqrt(2)).
TEST(MeanStdDev, RescaledWhereSumsOverflowOrSquaresUnderflow) {
  const double big = std::numeric_limits<double>::max();
  double mean = 0, sd = 0, var = 0;
  // big + big overflows to infinity, yet the mean must be big itself.
  EXPECT_EQ(MeanArray(TDoubleArray{big, big}, 0, 1, mean), 0);
  EXPECT_EQ(mean, big);
  // The sum big + big - big + big = 2 * big overflows, yet the mean is big / 2.
  EXPECT_EQ(MeanArray(TDouble2DArray{{big, big}, {-big, big}}, 0, 0, 1, 1, mean), 0);
  EXPECT_TRUE(zel_test::RelNear(mean, big / 2, 1e-15));
  // The squares near 1e400 overflow, but the result 1e200 / sqrt(2) is representable.
  EXPECT_EQ(StdDevArray(TDoubleArray{1e200, 2e200}, 0, 1, sd), 0);
  EXPECT_TRUE(zel_test::RelNear(sd, 1e200 / std::sqrt(2.0), 1e-15));
  // The block is rows 0 to 1 of column 0. The squares near 1e-400 underflow to 0, yet the standard
  // deviation must be 2e-200 / sqrt(2).
  EXPECT_EQ(StdDevArray(TDouble2DArray{{1e-200}, {3e-200}}, 0, 0, 1, 0, sd), 0);
  EXPECT_TRUE(zel_test::RelNear(sd, 2e-200 / std::sqrt(2.0), 1e-15));
  // The mean 1e308 / 3 is representable. The deviations are 2e308/3, 2e308/3 and -4e308/3, so the
  // variance is (24/9)e616 / 2, which is about 1.3e616, so infinity is the expected result.
  EXPECT_EQ(MeanVarArray(TDoubleArray{1e308, 1e308, -1e308}, 0, 2, mean, var), 0);
  EXPECT_TRUE(zel_test::RelNear(mean, 1e308 / 3, 1e-15));
  EXPECT_EQ(var, std::numeric_limits<double>::infinity());
  // NaN and infinities keep their plain results.
  EXPECT_EQ(StdDevArray(TDoubleArray{1, std::numeric_limits<double>::infinity()}, 0, 1, sd), 0);
  // The mean is infinite, and inf - inf gives a NaN deviation, so the result is NaN.
  EXPECT_TRUE(std::isnan(sd));
}

template <class V>
class MeanVar : public ::testing::Test {};
TYPED_TEST_SUITE(MeanVar, RangeTypes, ArrayNames);

TYPED_TEST(MeanVar, MeanVarArrayAgreesWithItsDefinition) {
  using V = TypeParam;
  const Shape<V> s = StdShape<V>();
  const V a = Sample<V>();
  const auto call = [](const V& x, const Ix<V>& lo, const Ix<V>& hi, double& m, double& v) {
    return Spread2(lo, hi, [&](auto... b) { return MeanVarArray(x, b..., m, v); });
  };
  for (size_t dim = 0; dim < Rank<V>; ++dim) {
    for (const auto& c : kBlockCases) {
      SCOPED_TRACE(testing::Message() << c.what << " in dimension " << dim + 1);
      Ix<V> lo{}, hi{};
      SetBlock<V>(c, dim, s, lo, hi);
      double sum = 0, n = 0, ss = 0;
      ForEachIndex(s, [&](const Ix<V>& ix) {
        if (Inside<V>(ix, lo, hi)) sum += Get(a, ix), n += 1;
      });
      ForEachIndex(s, [&](const Ix<V>& ix) {
        if (Inside<V>(ix, lo, hi)) ss += std::pow(Get(a, ix) - sum / n, 2);
      });
      double m = 9, v = 9;
      EXPECT_EQ(call(a, lo, hi, m, v), c.status);
      // On a failed block both outputs must be 0, not the 9 they started at.
      EXPECT_TRUE(zel_test::RelNear(m, c.status == 0 ? sum / n : 0.0, 1e-14));
      EXPECT_TRUE(zel_test::RelNear(v, c.status == 0 && n > 1 ? ss / (n - 1) : 0.0, 1e-13));
    }
  }
  for (const auto& c : InputCases<V>(a)) {
    double m = 9, v = 9;
    if (c.status != 0) {
      EXPECT_EQ(call(c.input, Zeros<V>(), Zeros<V>(), m, v), c.status) << c.what;
    }
  }
}

// ---- TraceOfArray, TransposeArray ---------------------------------------------------

TEST(TraceOfArray, SumsTheDiagonalOfSquareArrays) {
  double t = 9;
  EXPECT_EQ(TraceOfArray(TDouble2DArray{{1, 2}, {3, 4}}, t), 0);
  EXPECT_EQ(t, 5);
  // A 2 x 3 array is not square, so the call fails with -2 and t is set to 0.
  EXPECT_EQ(TraceOfArray(TDouble2DArray{{1, 2, 3}, {4, 5, 6}}, t), -2);
  EXPECT_EQ(t, 0);  // set to 0 first
  int32_t it = 9;
  EXPECT_EQ(TraceOfArray(TInt2DArray{{kIntMax, 0}, {0, 1}}, it), 0);
  EXPECT_EQ(it, kIntMin);  // wraps
  EXPECT_EQ(TraceOfArray(TInt2DArray{}, it), -1);
  // Rows without columns count as empty (-1), like an array without rows.
  EXPECT_EQ(TraceOfArray(TInt2DArray{{}, {}}, it), -1);
  EXPECT_EQ(TraceOfArray(TInt2DArray{{1, 2}, {3}}, it), -2);
  EXPECT_EQ(it, 0);
}

template <class V>
class Transpose : public ::testing::Test {};
using TransposeTypes = ::testing::Types<TDouble2DArray, TInt2DArray, TBool2DArray>;
TYPED_TEST_SUITE(Transpose, TransposeTypes, ArrayNames);

TYPED_TEST(Transpose, TransposeArrayExchangesTheDimensions) {
  using V = TypeParam;
  // Shapes below, at and across the tile size of the implementation.
  for (const Shape<V>& s : {Shape<V>{2, 3}, Shape<V>{1, 7}, Shape<V>{32, 32}, Shape<V>{70, 45}}) {
    SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
    const V orig = Sample<V>(s);
    V a = orig;
    ASSERT_EQ(TransposeArray(a), 0);
    // A 2 x 3 array must come back as 3 x 2.
    ASSERT_EQ(ShapeOf(a), (Shape<V>{s[1], s[0]}));
    // Element (j, i) of the result must equal element (i, j) of the original.
    ForEachIndex(s, [&](const Ix<V>& ix) { EXPECT_EQ(Get(a, {ix[1], ix[0]}), Get(orig, ix)); });
  }
  // Bad inputs must return their status and leave the array exactly as it was.
  for (const auto& c : InputCases<V>(Sample<V>(Shape<V>{2, 3}))) {
    if (c.status == 0) continue;
    V a = c.input;
    EXPECT_EQ(TransposeArray(a), c.status) << c.what;
    EXPECT_EQ(a, c.input) << c.what;
  }
}
