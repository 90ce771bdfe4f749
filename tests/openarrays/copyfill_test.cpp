// Cloning, copying, extracting, filling and flipping dynamic arrays, over
// every element type and rank the families offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "oa_support.h"
#include "support/zel_test.h"

using namespace zel;
using namespace oa_test;

TYPED_TEST_SUITE(AnyArray, AllArrays, ArrayNames);

TYPED_TEST_SUITE(NumArray, NumericRanks, ArrayNames);

TYPED_TEST_SUITE(DblArray, DoubleRanks, ArrayNames);

// ---- CloneArray ----------------------------------------------------------------

TYPED_TEST(AnyArray, CloneArrayCopiesOrRejectsWithoutTouchingDest) {
  using V = TypeParam;
  // On success the destination must equal the input; on failure it must still be the untouched
  // marker.
  for (const auto& c : InputCases<V>()) {
    SCOPED_TRACE(c.what);
    V dest = Untouched<V>();
    EXPECT_EQ(CloneArray(c.input, dest), c.status);
    EXPECT_EQ(dest, c.status == 0 ? c.input : Untouched<V>());
  }
  // Cloning an array onto itself returns 0 and changes nothing.
  V self = Sample<V>();
  EXPECT_EQ(CloneArray(self, self), 0);
  EXPECT_EQ(self, Sample<V>());
}

TYPED_TEST(DblArray, CloneArrayConvertsBothWays) {
  using V = TypeParam;
  using W = Rebind<V, int32_t>;
  // Halves go to the even neighbour; out-of-range values are limited first.
  const double pattern[] = {2.5, 3.5, -2.5, 1e10, -1e10, -0.5, 7.49};
  // Worked values: 2.5 and -2.5 give 2 and -2, 3.5 gives 4, 1e10 and -1e10 become the int32_t
  // extremes, -0.5 gives 0 and 7.49 gives 7.
  const int32_t rounded[] = {2, 4, -2, 2147483647, -2147483647 - 1, 0, 7};
  size_t n = 0;
  // The counter hands out the seven patterns in visiting order; it is reset before the check, so
  // the second walk over the same shape reads the rounded values in the same order.
  const V src = Make<V>(StdShape<V>(), [&](const Ix<V>&) { return pattern[n++ % 7]; });
  W ints = Untouched<W>();
  ASSERT_EQ(CloneArray(src, ints), 0);
  // The converted array takes the source's shape, whatever the untouched marker held.
  ASSERT_EQ(ShapeOf(ints), ShapeOf(src));
  n = 0;
  ForEachIndex(StdShape<V>(), [&](const Ix<V>& ix) { EXPECT_EQ(Get(ints, ix), rounded[n++ % 7]); });

  const W isrc = Sample<W>();
  V back = Untouched<V>();
  ASSERT_EQ(CloneArray(isrc, back), 0);
  // Integer to double is exact, so each element must equal the plain cast.
  ForEachIndex(StdShape<V>(), [&](const Ix<V>& ix) { EXPECT_EQ(Get(back, ix), static_cast<double>(Get(isrc, ix))); });

  // Failing inputs must give the same status when cloned into an integer array as the case lists.
  for (const auto& c : InputCases<V>()) {
    W d = Untouched<W>();
    if (c.status != 0) {
      EXPECT_EQ(CloneArray(c.input, d), c.status) << c.what;
    }
  }
  V withNaN = Sample<V>();
  // A single NaN, placed in the last element, makes the whole call fail and leaves the destination
  // unchanged, so no partly converted array remains.
  At(withNaN, Last(StdShape<V>())) = std::nan("");
  W d = Untouched<W>();
  EXPECT_EQ(CloneArray(withNaN, d), -2);  // a NaN has no integer value
  EXPECT_EQ(d, Untouched<W>());
}

// ---- CopyArray (whole source) ----------------------------------------------------

TYPED_TEST(AnyArray, CopyArrayPlacesSourceInsideDest) {
  using V = TypeParam;
  constexpr size_t N = Rank<V>;
  const V src = Sample<V>();
  const Shape<V> s = StdShape<V>();
  // The destination is two longer than the source in every dimension and all zero, so placements
  // at index 0, 1 or 2 fit and index 3 does not.
  Shape<V> big = s;
  for (auto& x : big) x += 2;
  const V dest0 = Make<V>(big, [](const Ix<V>&) { return static_cast<Elem<V>>(0); });
  struct Case {
    const char* what;
    int dim;  // -1: every dimension
    int32_t ix;
    int32_t status;
  } cases[] = {
      {"at the origin", -1, 0, 0},    {"ending at the last element", -1, 2, 0},
      {"one past the end", 0, 3, -2}, {"one past the end, innermost", N - 1, 3, -2},
      {"negative index", 0, -1, -2},  {"negative index, innermost", N - 1, -1, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ix<V> at{};
    // The case's index goes into every dimension (dim -1) or only into dim, with the rest staying
    // 0.
    for (size_t k = 0; k < N; ++k) at[k] = (c.dim < 0 || static_cast<size_t>(c.dim) == k) ? c.ix : 0;
    V dest = dest0;
    // Spread hands the elements of at to CopyArray as separate index arguments between the source
    // and the destination.
    EXPECT_EQ(Spread(at, [&](auto... i) { return CopyArray(src, i..., dest); }), c.status);
    if (c.status != 0) {
      EXPECT_EQ(dest, dest0);
      continue;
    }
    // Inside the window that starts at at, each element must be the source element at the offset;
    // outside it the zeros stay.
    ForEachIndex(big, [&](const Ix<V>& ix) {
      Ix<V> from{};
      bool inside = true;
      for (size_t k = 0; k < N; ++k) {
        from[k] = ix[k] - at[k];
        inside = inside && from[k] >= 0 && static_cast<size_t>(from[k]) < s[k];
      }
      EXPECT_EQ(Get(dest, ix), inside ? Get(src, from) : Get(dest0, ix));
    });
  }
  // Empty or ragged source or destination.
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    SCOPED_TRACE(c.what);
    V dest = dest0;
    EXPECT_EQ(Spread(Zeros<V>(), [&](auto... i) { return CopyArray(c.input, i..., dest); }), c.status);
    EXPECT_EQ(dest, dest0);
    V badDest = c.input;
    EXPECT_EQ(Spread(Zeros<V>(), [&](auto... i) { return CopyArray(src, i..., badDest); }), c.status);
    EXPECT_EQ(badDest, c.input);
  }
}

TEST(CopyArray, ListedOneDimensionalCases) {
  const TDoubleArray src = {1, 2, 3};
  TDoubleArray dest(5, 0.0);
  // The three elements go to indices 2..4 of five; placed at index 3, the last one would land at
  // 5, past the end, which gives -2.
  EXPECT_EQ(CopyArray(src, 2, dest), 0);
  EXPECT_EQ(dest, (TDoubleArray{0, 0, 1, 2, 3}));
  EXPECT_EQ(CopyArray(src, 3, dest), -2);
  EXPECT_EQ(CopyArray(src, -1, dest), -2);
  EXPECT_EQ(dest, (TDoubleArray{0, 0, 1, 2, 3}));
}

// ---- CopyArray (block) ------------------------------------------------------------

TYPED_TEST(NumArray, CopyArrayBlockMovesTheBlockOnly) {
  using V = TypeParam;
  constexpr size_t N = Rank<V>;
  const V src = Sample<V>();
  const Shape<V> s = StdShape<V>();
  Shape<V> big = s;
  for (auto& x : big) x += 1;  // a destination larger than the source
  // The -9 fill marks elements the block copy must not reach.
  const V dest0 = Make<V>(big, [](const Ix<V>&) { return static_cast<Elem<V>>(-9); });
  // "Inner block to the far end" copies source indices 1..s0-1 to start at 2, ending at s0, the
  // last index of the one-longer destination; the full innermost block placed at 2 would end at
  // s+1 and gives -2.
  struct Case {
    const char* what;
    int dim;             // dimension the case changes (-1: none)
    int32_t lo, hi, at;  // -100 = leave the default (full block at 0)
    int32_t status;
  } cases[] = {
      {"whole source", -1, -100, -100, -100, 0},
      {"inner block to the far end", 0, 1, -100, 2, 0},
      {"single element", static_cast<int>(N) - 1, 1, 1, 0, 0},
      {"Hi beyond the source", 0, -100, static_cast<int32_t>(s[0]), -100, -2},
      {"Hi beyond the source, innermost", static_cast<int>(N) - 1, -100, static_cast<int32_t>(s[N - 1]), -100, -2},
      {"reversed bounds", 0, 2, 1, -100, -2},
      {"negative Lo", static_cast<int>(N) - 1, -1, -100, -100, -2},
      {"negative destination index", 0, -100, -100, -1, -2},
      {"block runs past the destination", static_cast<int>(N) - 1, -100, -100, 2, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The default block is the whole source placed at the origin; a case changes lo, hi or at in
    // one dimension only.
    Ix<V> lo{}, hi = Last(s), at{};
    if (c.dim >= 0) {
      const auto d = static_cast<size_t>(c.dim);
      if (c.lo != -100) lo[d] = c.lo;
      if (c.hi != -100) hi[d] = c.hi;
      if (c.at != -100) at[d] = c.at;
    }
    V dest = dest0;
    // The three index arrays expand as three runs of N arguments; for rank 2 the call is
    // CopyArray(src, lo0, lo1, hi0, hi1, at0, at1, dest).
    const int32_t st = [&]<size_t... I>(std::index_sequence<I...>) {
      return CopyArray(src, lo[I]..., hi[I]..., at[I]..., dest);
    }
    (std::make_index_sequence<N>{});
    EXPECT_EQ(st, c.status);
    if (c.status != 0) {
      EXPECT_EQ(dest, dest0);
      continue;
    }
    ForEachIndex(big, [&](const Ix<V>& ix) {
      Ix<V> from{};
      bool inside = true;
      for (size_t k = 0; k < N; ++k) {
        // Destination index ix maps back to source index ix - at + lo, and it lies inside the
        // block when that index is in lo..hi.
        from[k] = ix[k] - at[k] + lo[k];
        inside = inside && from[k] >= lo[k] && from[k] <= hi[k];
      }
      EXPECT_EQ(Get(dest, ix), inside ? Get(src, from) : Get(dest0, ix));
    });
  }
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    SCOPED_TRACE(c.what);
    V dest = dest0;
    const Ix<V> z{};
    // With all-zero bounds and position, only the bad source or destination can cause the failure.
    const int32_t st = [&]<size_t... I>(std::index_sequence<I...>) {
      return CopyArray(c.input, z[I]..., z[I]..., z[I]..., dest);
    }
    (std::make_index_sequence<N>{});
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(dest, dest0);
    V badDest = c.input;
    const int32_t st2 = [&]<size_t... I>(std::index_sequence<I...>) {
      return CopyArray(src, z[I]..., z[I]..., z[I]..., badDest);
    }
    (std::make_index_sequence<N>{});
    EXPECT_EQ(st2, c.status);
    EXPECT_EQ(badDest, c.input);
  }
}

// Source and destination the same array with overlapping blocks: the block
// moves intact instead of smearing its first values forward.
TEST(CopyArray, OverlappingBlockOfTheSameArrayMovesIntact) {
  // Copying elements 0..2 to start at 1 gives 1, 1, 2, 3, 5, as if the block came from an
  // unchanged source; a front-to-back copy would give 1, 1, 1, 1, 5.
  TIntArray a = {1, 2, 3, 4, 5};
  EXPECT_EQ(CopyArray(a, 0, 2, 1, a), 0);
  EXPECT_EQ(a, (TIntArray{1, 1, 2, 3, 5}));
  TDouble2DArray m = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // The block from lo (0, 0) to hi (1, 1), which is {{1, 2}, {4, 5}}, is placed at (1, 1) and so
  // overlaps its own source at m[1][1].
  EXPECT_EQ(CopyArray(m, 0, 0, 1, 1, 1, 1, m), 0);
  EXPECT_EQ(m, (TDouble2DArray{{1, 2, 3}, {4, 1, 2}, {7, 4, 5}}));
}

// ---- CopyArrayColumn, CopyArrayRow -------------------------------------------------

template <class V>
class TwoDArray : public ::testing::Test {};
using TwoDTypes = ::testing::Types<TDouble2DArray, TInt2DArray, TBool2DArray>;
TYPED_TEST_SUITE(TwoDArray, TwoDTypes, ArrayNames);

TYPED_TEST(TwoDArray, CopyArrayColumnAndRowCheckInOrder) {
  using V = TypeParam;
  using R = typename V::value_type;
  // Column cases fix a column 0..2 and take rows lo..hi out of 0..3; row cases fix a row 0..3 and
  // take columns out of 0..2.
  const V a = Sample<V>(Shape<V>{3, 4});  // 3 columns of 4 rows
  // -2 marks a bad lo..hi range and -3 a bad fixed index; {false, 4, 0, 3} has both wrong and
  // gives -2, like the listed column case.
  struct Case {
    bool column;
    int32_t fixed, lo, hi, status;
  } cases[] = {
      // {true, 3, 0, 4, -2}: both wrong, the range is checked first.
      {true, 1, 0, 2, 0},   {true, 2, 3, 3, 0},   {true, 0, 0, 3, 0},    {true, 1, 0, 4, -2},
      {true, 1, 2, 1, -2},  {true, 1, -1, 2, -2}, {true, 3, 0, 2, -3},   {true, -1, 0, 2, -3},
      {true, 3, 0, 4, -2},  {false, 1, 0, 2, 0},  {false, 3, 1, 2, 0},   {false, 1, 0, 3, -2},
      {false, 1, 2, 1, -2}, {false, 4, 0, 2, -3}, {false, -1, 0, 2, -3}, {false, 4, 0, 3, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.column ? "column " : "row ") << c.fixed << " " << c.lo << ".." << c.hi);
    // dest holds two elements before the call, so success must replace its contents rather than
    // append to them.
    R dest = {true, false};
    const R dest0 = dest;
    const int32_t st =
        c.column ? CopyArrayColumn(a, c.fixed, c.lo, c.hi, dest) : CopyArrayRow(a, c.fixed, c.lo, c.hi, dest);
    EXPECT_EQ(st, c.status);
    if (st != 0) {
      EXPECT_EQ(dest, dest0);
      continue;
    }
    R expected;
    // The expected slice is rebuilt element by element through Get(a, {column, row}).
    for (int32_t i = c.lo; i <= c.hi; ++i) expected.push_back(c.column ? Get(a, {c.fixed, i}) : Get(a, {i, c.fixed}));
    EXPECT_EQ(dest, expected);
  }
  for (const auto& c : InputCases<V>(a)) {
    if (c.status == 0) continue;
    R dest = {true};
    EXPECT_EQ(CopyArrayColumn(c.input, 5, 0, 1, dest), c.status) << c.what;  // empty wins over a bad column
    // For each bad input, the row copy must give the same status as the column copy.
    EXPECT_EQ(CopyArrayRow(c.input, 0, 0, 1, dest), c.status) << c.what;
    EXPECT_EQ(dest, R{true});
  }
}

// ---- FillArray -------------------------------------------------------------------

TYPED_TEST(AnyArray, FillArraySetsEveryElement) {
  using V = TypeParam;
  using T = Elem<V>;
  const T value = std::is_same_v<T, bool> ? T(true) : T(-3);
  for (const auto& c : InputCases<V>()) {
    SCOPED_TRACE(c.what);
    V a = c.input;
    EXPECT_EQ(FillArray(a, value), c.status);
    // A successful fill must give an array of the standard shape holding only value.
    if (c.status == 0) {
      EXPECT_EQ(a, Make<V>(StdShape<V>(), [&](const Ix<V>&) { return value; }));
    } else {
      EXPECT_EQ(a, c.input);
    }
  }
}

TYPED_TEST(NumArray, FillArrayBlockSetsTheBlockOnly) {
  using V = TypeParam;
  constexpr size_t N = Rank<V>;
  const Shape<V> s = StdShape<V>();
  const auto value = static_cast<Elem<V>>(42);
  // "Single element at the far end" sets lo = hi = the last innermost index; a hi equal to a
  // length is one past the end and gives -2, as do reversed bounds and a negative lo.
  struct Case {
    const char* what;
    int dim;
    int32_t lo, hi, status;
  } cases[] = {
      {"whole array", -1, 0, 0, 0},
      {"single element at the far end", static_cast<int>(N) - 1, static_cast<int32_t>(s[N - 1]) - 1,
       static_cast<int32_t>(s[N - 1]) - 1, 0},
      {"inner slice", 0, 1, 1, 0},
      {"Hi equal to the length", 0, 0, static_cast<int32_t>(s[0]), -2},
      {"Hi equal to the length, innermost", static_cast<int>(N) - 1, 0, static_cast<int32_t>(s[N - 1]), -2},
      {"reversed", static_cast<int>(N) - 1, 1, 0, -2},
      {"negative Lo", 0, -1, 1, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a changed dimension, the block is the whole array, from 0 to the last index in each
    // dimension.
    Ix<V> lo{}, hi = Last(s);
    if (c.dim >= 0) {
      lo[static_cast<size_t>(c.dim)] = c.lo;
      hi[static_cast<size_t>(c.dim)] = c.hi;
    }
    V a = Sample<V>();
    // Spread2 passes lo and then hi as separate bound arguments after the value.
    EXPECT_EQ(Spread2(lo, hi, [&](auto... b) { return FillArray(a, value, b...); }), c.status);
    ForEachIndex(s, [&](const Ix<V>& ix) {
      // Only a successful call sets anything, and then only the indices inside lo..hi; all others
      // keep the value Val gives for their index.
      const bool set = c.status == 0 && Inside<V>(ix, lo, hi);
      EXPECT_EQ(Get(a, ix), set ? value : Val<Elem<V>>(ix));
    });
  }
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    V a = c.input;
    // Zero bounds with a bad array must return its status and leave the array unchanged.
    EXPECT_EQ(Spread2(Zeros<V>(), Zeros<V>(), [&](auto... b) { return FillArray(a, value, b...); }), c.status);
    EXPECT_EQ(a, c.input) << c.what;
  }
}

// ---- FillDiagArray ----------------------------------------------------------------

template <class V>
class DiagArray : public ::testing::Test {};
using DiagTypes =
    ::testing::Types<TDouble2DArray, TDouble3DArray, TDouble4DArray, TInt2DArray, TInt3DArray, TInt4DArray>;
TYPED_TEST_SUITE(DiagArray, DiagTypes, ArrayNames);

TYPED_TEST(DiagArray, FillDiagArraySetsEqualIndicesAndZeroesTheRest) {
  using V = TypeParam;
  // Every dimension has length 3, so the array is a cube.
  Shape<V> cube{};
  cube.fill(3);
  V a = Sample<V>(cube);
  ASSERT_EQ(FillDiagArray(a, 5), 0);
  size_t diag = 0, zero = 0;
  ForEachIndex(cube, [&](const Ix<V>& ix) {
    // An index is on the diagonal when all its components equal the first one.
    const bool onDiag = std::all_of(ix.begin(), ix.end(), [&](int32_t i) { return i == ix[0]; });
    EXPECT_EQ(Get(a, ix), onDiag ? 5 : 0);
    (onDiag ? diag : zero)++;
  });
  // A cube of side 3 has exactly 3 diagonal indices in any rank, for example (0,0,0), (1,1,1) and
  // (2,2,2).
  EXPECT_EQ(diag, 3u);
  for (const auto& c : InputCases<V>(Sample<V>(cube))) {
    V b = c.input;
    EXPECT_EQ(FillDiagArray(b, 5), c.status) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(b, c.input) << c.what;
    }
  }
  Shape<V> notCube = cube;
  // Changing only the last length breaks the cube, and FillDiagArray rejects it with -2, leaving
  // the array as it was.
  notCube.back() = 4;  // 3 x 4, 3 x 3 x 4, ...
  V b = Sample<V>(notCube);
  EXPECT_EQ(FillDiagArray(b, 5), -2);
  EXPECT_EQ(b, Sample<V>(notCube));
}

// ---- random fills -----------------------------------------------------------------

TYPED_TEST(DblArray, FillRandomUniformStaysInRangeAndRejectsReversedBounds) {
  using V = TypeParam;
  Shape<V> s{};
  s.fill(1);
  // 4000 elements lie along the first dimension and the other dimensions have length 1, so every
  // rank holds the same number of draws.
  s[0] = 4000;
  V a = Sample<V>(s);
  ASSERT_EQ(FillRandomUniform(a, -2.0, 3.0), 0);
  // The sum feeds the mean check, whose tolerance works out to 6 × 1.443 / 63.25 ≈ 0.137.
  double sum = 0;
  ForEachIndex(s, [&](const Ix<V>& ix) {
    const double x = Get(a, ix);
    // Values lie in the half-open range [Low, High).
    EXPECT_TRUE(x >= -2.0 && x < 3.0) << x;
    sum += x;
  });
  // Mean of U(-2, 3) is 0.5, its standard deviation 5 / sqrt(12); the bound
  // is six standard errors of the mean of 4000 values.
  EXPECT_NEAR(sum / 4000, 0.5, 6 * (5 / std::sqrt(12.0)) / std::sqrt(4000.0));
  // The whole double range: High - Low overflows; every value stays finite
  // and both signs occur (each with chance 1/2).
  const double big = std::numeric_limits<double>::max();
  ASSERT_EQ(FillRandomUniform(a, -big, big), 0);
  int neg = 0;
  ForEachIndex(s, [&](const Ix<V>& ix) {
    const double x = Get(a, ix);
    EXPECT_TRUE(std::isfinite(x) && x < big) << x;
    neg += x < 0 ? 1 : 0;
  });
  // With 4000 draws, neg must be neither 0 nor 4000.
  EXPECT_GT(neg, 0);
  EXPECT_LT(neg, 4000);
  // A High below Low, or a NaN High, gives -2 and leaves the array as it was.
  for (double bad : {-2.5, std::nan("")}) {
    V b = Sample<V>(s);
    EXPECT_EQ(FillRandomUniform(b, 0.0, bad), -2);
    EXPECT_EQ(b, Sample<V>(s));
  }
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    V b = c.input;
    EXPECT_EQ(FillRandomUniform(b, 0.0, 1.0), c.status) << c.what;
    EXPECT_EQ(b, c.input) << c.what;
  }
}

TEST(FillRandomUniform, IntegersCoverLowToHighMinusOne) {
  TInt2DArray a(50, TIntArray(40, 0));
  // High 6 is excluded, so the 2000 draws must show each of 1..5 and never 6.
  ASSERT_EQ(FillRandomUniform(a, 1, 6), 0);
  std::set<int32_t> seen;
  for (const auto& r : a) seen.insert(r.begin(), r.end());
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5}));
  TInt4DArray b(2, TInt3DArray(2, TInt2DArray(2, TIntArray(2, 0))));
  // A Low equal to High fills every element with that value, here 7.
  ASSERT_EQ(FillRandomUniform(b, 7, 7), 0);
  EXPECT_EQ(b, TInt4DArray(2, TInt3DArray(2, TInt2DArray(2, TIntArray(2, 7)))));
  TIntArray wide(2000);
  // Across the whole int32_t range High is still excluded, so kIntMax never appears.
  ASSERT_EQ(FillRandomUniform(wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()), 0);
  EXPECT_LT(*std::max_element(wide.begin(), wide.end()), std::numeric_limits<int32_t>::max());
  TIntArray c = {4, 4};
  // A High below Low gives -2 and leaves the array unchanged.
  EXPECT_EQ(FillRandomUniform(c, 3, 2), -2);
  EXPECT_EQ(c, (TIntArray{4, 4}));
}

TYPED_TEST(DblArray, FillRandomNormalHasTheGivenMeanAndSpread) {
  using V = TypeParam;
  Shape<V> s{};
  s.fill(1);
  // 20000 draws lie along the last dimension and the other dimensions have length 1.
  s[Rank<V> - 1] = 20000;
  V a = Sample<V>(s);
  ASSERT_EQ(FillRandomNormal(a, 10.0, 2.0), 0);
  double sum = 0, sq = 0;
  ForEachIndex(s, [&](const Ix<V>& ix) {
    sum += Get(a, ix);
    sq += Get(a, ix) * Get(a, ix);
  });
  // The sample standard deviation uses divisor n - 1 = 19999 and comes from the sum and the sum of
  // squares.
  const double mean = sum / 20000, sd = std::sqrt((sq - 20000 * mean * mean) / 19999);
  EXPECT_NEAR(mean, 10.0, 6 * 2.0 / std::sqrt(20000.0));  // six standard errors
  EXPECT_NEAR(sd, 2.0, 0.1);
  V flat = Sample<V>(s);
  // A zero spread is accepted, and every element then equals the mean.
  ASSERT_EQ(FillRandomNormal(flat, -1.5, 0.0), 0);
  ForEachIndex(s, [&](const Ix<V>& ix) { EXPECT_EQ(Get(flat, ix), -1.5); });
  // A negative or NaN spread gives -2 and leaves the array unchanged.
  for (double bad : {-0.1, std::nan("")}) {
    V b = Sample<V>(s);
    EXPECT_EQ(FillRandomNormal(b, 0.0, bad), -2);
    EXPECT_EQ(b, Sample<V>(s));
  }
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    V b = c.input;
    EXPECT_EQ(FillRandomNormal(b, 0.0, 1.0), c.status) << c.what;
    EXPECT_EQ(b, c.input) << c.what;
  }
}

// Every call reseeds from the clock, so a seed set before the call does not
// make the fill repeat, and the reseed happens even when the call fails.
TEST(RandomFills, ReseedFromTheClockOnEveryCall) {
  TDoubleArray a(64), b(64);
  RandSeed(42);
  ASSERT_EQ(FillRandomUniform(a, 0.0, 1.0), 0);
  RandSeed(42);
  ASSERT_EQ(FillRandomUniform(b, 0.0, 1.0), 0);
  EXPECT_NE(a, b);
  RandSeed(42);
  ASSERT_EQ(FillRandomNormal(a, 0.0, 1.0), 0);
  RandSeed(42);
  ASSERT_EQ(FillRandomNormal(b, 0.0, 1.0), 0);
  EXPECT_NE(a, b);
  RandSeed(42);
  TDoubleArray empty;
  EXPECT_EQ(FillRandomNormal(empty, 0.0, 1.0), -1);
  // After the failing call, the seed read back through RandSeed() must no longer be 42.
  EXPECT_NE(RandSeed(), 42u);
}

// ---- FlipDimArray ------------------------------------------------------------------

TYPED_TEST(NumArray, FlipDimArrayReversesOneIndex) {
  using V = TypeParam;
  constexpr size_t N = Rank<V>;
  const Shape<V> s = StdShape<V>();
  // Dimensions are numbered from 1 to the rank.
  for (int32_t dim = 1; dim <= static_cast<int32_t>(N); ++dim) {
    SCOPED_TRACE(dim);
    V a = Sample<V>();
    ASSERT_EQ(FlipDimArray(a, dim), 0);
    ForEachIndex(s, [&](const Ix<V>& ix) {
      Ix<V> from = ix;
      const auto k = static_cast<size_t>(dim - 1);
      // The mirror of index i in a dimension of length n is n - 1 - i; for n = 4, indices 0 and 3
      // swap.
      from[k] = static_cast<int32_t>(s[k]) - 1 - ix[k];
      EXPECT_EQ(Get(a, ix), Val<Elem<V>>(from));
    });
  }
  // Dimension 0, rank + 1, 5 and -1 are all out of range; each gives -2 and leaves the array
  // unchanged.
  for (int32_t bad : {0, static_cast<int32_t>(N) + 1, 5, -1}) {
    V a = Sample<V>();
    EXPECT_EQ(FlipDimArray(a, bad), -2) << bad;
    EXPECT_EQ(a, Sample<V>());
  }
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    V a = c.input;
    EXPECT_EQ(FlipDimArray(a, 1), c.status) << c.what;
    EXPECT_EQ(a, c.input) << c.what;
  }
}

TEST(FlipDimArray, ListedCase) {
  TInt2DArray a = {{1, 2, 3}, {4, 5, 6}};
  // Dimension 2 reverses each inner list and dimension 1 reverses the order of the outer lists; a
  // rank-2 array has no dimension 3.
  EXPECT_EQ(FlipDimArray(a, 2), 0);
  EXPECT_EQ(a, (TInt2DArray{{3, 2, 1}, {6, 5, 4}}));
  EXPECT_EQ(FlipDimArray(a, 1), 0);
  EXPECT_EQ(a, (TInt2DArray{{6, 5, 4}, {3, 2, 1}}));
  EXPECT_EQ(FlipDimArray(a, 3), -2);
}
