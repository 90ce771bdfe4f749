// Element-wise and scalar arithmetic, discretisation and the array products.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "oa_support.h"
#include "support/zel_test.h"

using namespace zel;
using namespace oa_test;

namespace {

// The int32_t extremes show that integer results wrap modulo 2^32 instead of saturating or
// failing.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// A second operand of the sample's shape with other values (never 0).
template <class V>
V Other(const Shape<V>& s = StdShape<V>()) {
  // Starting from 3, each index component doubles the running value and adds itself, and entries
  // whose first index is odd are negated; for index (1, 2) that is 3*2+1 = 7, then 7*2+2 = 16,
  // giving -16.
  return Make<V>(s, [](const Ix<V>& ix) {
    int32_t v = 3;
    for (int32_t i : ix) v = v * 2 + i;
    return static_cast<Elem<V>>(ix[0] % 2 ? -v : v);
  });
}

}  // namespace

TYPED_TEST_SUITE(NumArray, NumericRanks, ArrayNames);

// ---- AddArrays, SubtractArrays, MultiplyArraysElemw, AccumulateArray -----------

TYPED_TEST(NumArray, ElementWiseOperationsCheckBothOperands) {
  using V = TypeParam;
  using T = Elem<V>;
  // Pairs an operation under test, wrapped to the common (A, B, C) -> status form, with a
  // per-element reference, so one loop checks every operation.
  struct Op {
    const char* name;
    std::function<int32_t(const V&, const V&, V&)> call;
    std::function<T(T, T)> expected;
  };
  std::vector<Op> ops = {
      {"AddArrays", [](const V& a, const V& b, V& c) { return AddArrays(a, b, c); }, [](T x, T y) { return x + y; }},
      {"SubtractArrays", [](const V& a, const V& b, V& c) { return SubtractArrays(a, b, c); },
       [](T x, T y) { return x - y; }},
      // Accumulation into a copy of A with factor 3: C = A + 3 B.
      {"AccumulateArray",
       [](const V& a, const V& b, V& c) {
         // AccumulateArray changes its first operand in place, so it runs on a copy of A, and the
         // result reaches C only on status 0; C stays untouched on failure, as with the other
         // operations.
         V accu = a;
         const int32_t st = AccumulateArray(accu, b, T(3));
         if (st == 0) c = accu;
         return st;
       },
       [](T x, T y) { return x + 3 * y; }},
  };
  // The element-wise product is only exercised for ranks one and two.
  if constexpr (Rank<V> <= 2) {
    ops.push_back({"MultiplyArraysElemw", [](const V& a, const V& b, V& c) { return MultiplyArraysElemw(a, b, c); },
                   [](T x, T y) { return x * y; }});
  }
  // Same rank as the sample but with the last dimension one longer, so the operands disagree only
  // in their innermost length.
  Shape<V> other = StdShape<V>();
  other.back() += 1;
  Shape<V> swapped = StdShape<V>();
  std::swap(swapped.front(), swapped.back());  // 3 x 4 against 4 x 3 ...
  const V a = Sample<V>(), b = Other<V>();
  for (const auto& op : ops) {
    SCOPED_TRACE(op.name);
    // C starts as the untouched marker, so the element checks below see only what the call wrote.
    V c = Untouched<V>();
    ASSERT_EQ(op.call(a, b, c), 0);
    // Every index of the standard shape is compared with the reference applied to the matching
    // elements of A and B.
    ForEachIndex(StdShape<V>(), [&](const Ix<V>& ix) { EXPECT_EQ(Get(c, ix), op.expected(Get(a, ix), Get(b, ix))); });
    struct Case {
      std::string what;
      V x, y;
      int32_t status;
    };
    // Status -2 marks operands whose shapes disagree or are ragged, and -1 an empty operand; the
    // "first empty, second ragged" case shows that emptiness is reported ahead of the shape
    // mismatch.
    std::vector<Case> cases = {{"last dimension longer", a, Other<V>(other), -2}};
    // An exchanged shape only differs from the original when there is more than one dimension.
    if constexpr (Rank < V >> 1) cases.push_back({"dimensions exchanged", a, Other<V>(swapped), -2});
    for (auto& e : EmptyVariants(a)) {
      cases.push_back({"first empty", e, b, -1});
      cases.push_back({"second empty", a, e, -1});
      cases.push_back({"first empty, second ragged", e, Other<V>(other), -1});
    }
    for (auto& r : RaggedVariants(a)) {
      cases.push_back({"first ragged", r, b, -2});
      cases.push_back({"second ragged", b, r, -2});
    }
    for (const auto& k : cases) {
      V out = Untouched<V>();
      // Every rejected call must leave its output exactly as it was.
      EXPECT_EQ(op.call(k.x, k.y, out), k.status) << k.what;
      EXPECT_EQ(out, Untouched<V>()) << k.what;
    }
  }
}

TEST(ElementWise, OutputMayBeAnOperandAndIntegersWrap) {
  TDouble2DArray a = {{1, 2}, {3, 4}};
  const TDouble2DArray b = {{10, 20}, {30, 40}};
  // The output may be the first operand: A becomes A + B, so 1+10, 2+20 and so on.
  ASSERT_EQ(AddArrays(a, b, a), 0);
  EXPECT_EQ(a, (TDouble2DArray{{11, 22}, {33, 44}}));
  TDouble2DArray c = b;
  // Here the output is the second operand, so C is read as 11-10, 22-20, 33-30, 44-40 while it is
  // being replaced.
  ASSERT_EQ(SubtractArrays(a, c, c), 0);
  EXPECT_EQ(c, (TDouble2DArray{{1, 2}, {3, 4}}));

  const TIntArray big = {kIntMax, kIntMin, 65536};
  TIntArray r;
  // kIntMax + 1 wraps to kIntMin and kIntMin - 1 wraps to kIntMax, both with status 0.
  ASSERT_EQ(AddArrays(big, TIntArray{1, -1, 0}, r), 0);
  EXPECT_EQ(r, (TIntArray{kIntMin, kIntMax, 65536}));
  // kIntMax * 2 = 2^32 - 2 becomes -2, kIntMin * 2 = -2^32 becomes 0, and 65536 * 65536 = 2^32
  // becomes 0.
  ASSERT_EQ(MultiplyArraysElemw(big, TIntArray{2, 2, 65536}, r), 0);
  EXPECT_EQ(r, (TIntArray{-2, 0, 0}));  // products modulo 2^32
  TIntArray accu = {kIntMax};
  // kIntMax + 1 * 2 = 2^31 + 1 wraps to -2^31 + 1, which is kIntMin + 1.
  ASSERT_EQ(AccumulateArray(accu, TIntArray{2}, 1), 0);
  EXPECT_EQ(accu, (TIntArray{kIntMin + 1}));
}

// ---- scalar operations and AbsValArray -------------------------------------------

TYPED_TEST(NumArray, ScalarOperationsAndAbsoluteValues) {
  using V = TypeParam;
  using T = Elem<V>;
  // A negative scalar makes multiplication flip signs, so a result copied unchanged from the input
  // cannot pass.
  const T s = T(-4);
  struct Op {
    const char* name;
    std::function<int32_t(V&, V&)> call;  // (input, output): in-place forms write the input
    // Selects where the result is read: the input for the in-place forms, the separate output
    // otherwise.
    bool inPlace;
    std::function<T(T)> expected;
  };
  const Op ops[] = {
      {"AddScalarToArray", [s](V& a, V& c) { return AddScalarToArray(a, s, c); }, false, [s](T x) { return x + s; }},
      {"MultiplyArrayByScalar(A, s, C)", [s](V& a, V& c) { return MultiplyArrayByScalar(a, s, c); }, false,
       [s](T x) { return x * s; }},
      {"IncArray", [s](V& a, V&) { return IncArray(a, s); }, true, [s](T x) { return x + s; }},
      {"MultiplyArrayByScalar(A, s)", [s](V& a, V&) { return MultiplyArrayByScalar(a, s); }, true,
       [s](T x) { return x * s; }},
      {"AbsValArray", [](V& a, V&) { return AbsValArray(a); }, true, [](T x) { return x < 0 ? -x : x; }},
  };
  for (const auto& op : ops) {
    // Each input case carries its expected status, so valid, empty and ragged inputs share one
    // loop.
    for (const auto& c : InputCases<V>()) {
      SCOPED_TRACE(testing::Message() << op.name << ", " << c.what);
      V in = c.input, out = Untouched<V>();
      EXPECT_EQ(op.call(in, out), c.status);
      // A rejected call must change neither the input nor the output.
      if (c.status != 0) {
        EXPECT_EQ(in, c.input);
        EXPECT_EQ(out, Untouched<V>());
        continue;
      }
      const V& result = op.inPlace ? in : out;
      // The forms with a separate output must leave their input as it was.
      if (!op.inPlace) {
        EXPECT_EQ(in, c.input);
      }
      ForEachIndex(StdShape<V>(), [&](const Ix<V>& ix) { EXPECT_EQ(Get(result, ix), op.expected(Get(c.input, ix))); });
    }
  }
}

TEST(ScalarOperations, EdgeValues) {
  TIntArray a = {kIntMin, -5, kIntMax};
  ASSERT_EQ(AbsValArray(a), 0);
  EXPECT_EQ(a, (TIntArray{kIntMin, 5, kIntMax}));  // -2147483648 has no positive counterpart
  ASSERT_EQ(IncArray(a, 1), 0);
  // kIntMax + 1 wraps to kIntMin, while kIntMin + 1 and 5 + 1 are ordinary sums.
  EXPECT_EQ(a, (TIntArray{kIntMin + 1, 6, kIntMin}));
  // The absolute value clears the sign of -0.0, turns -infinity into +infinity and leaves NaN a
  // NaN.
  TDoubleArray d = {-0.0, -INFINITY, std::nan("")};
  ASSERT_EQ(AbsValArray(d), 0);
  EXPECT_FALSE(std::signbit(d[0]));
  EXPECT_EQ(d[1], INFINITY);
  EXPECT_TRUE(std::isnan(d[2]));
  TDouble3DArray x = {{{1, 2}}};
  ASSERT_EQ(MultiplyArrayByScalar(x, 0.5, x), 0);  // output may be the input
  EXPECT_EQ(x, (TDouble3DArray{{{0.5, 1}}}));
}

// ---- DiscretizeArray ---------------------------------------------------------------

TEST(DiscretizeArray, MapsOntoEquallySpacedLevels) {
  // NLevels 5 on (0, 3): three bins of width 1 become levels 1..3 (outputs
  // 1..3), everything at or below 0 level 0, at or above 3 level 4.
  TDouble2DArray a = {{-1, 0, 0.5, 1}, {1.5, 2.9, 3, 7}};
  // The outputs run from 0 to 4 over five levels, one output unit per level: 0.5 lies in the first
  // inner bin and gives 1, 1 and 1.5 give 2, and 2.9 gives 3.
  ASSERT_EQ(DiscretizeArray(a, 5, 0, 3, 0, 4), 0);
  EXPECT_EQ(a, (TDouble2DArray{{0, 0, 1, 2}, {2, 3, 4, 4}}));

  // Reversed outputs and three levels: one inner bin.
  TDouble2DArray b = {{-5, 0.2, 5}};
  // The bin is 2 wide on (-1, 1) and the outputs step by (-10 - 10) / 2 = -10: -5 is level 0 and
  // gives 10, 0.2 is level 1 and gives 0, and 5 is level 2 and gives -10.
  ASSERT_EQ(DiscretizeArray(b, 3, -1, 1, 10, -10), 0);
  EXPECT_EQ(b, (TDouble2DArray{{10, 0, -10}}));

  // The largest double below High lands in the top inner level, not at High
  // (f - Low = 2 - 2^-53 rounds to 2, so the plain quotient is NLevels - 2).
  const double justBelow = std::nextafter(1.0, 0.0);
  // A NaN falls into no level and is left as NaN.
  TDouble2DArray c = {{justBelow, std::nan("")}};
  ASSERT_EQ(DiscretizeArray(c, 3, -1, 1, 10, -10), 0);
  EXPECT_EQ(c[0][0], 0.0);
  EXPECT_TRUE(std::isnan(c[0][1]));
}

TEST(DiscretizeArray, StatusChecksInOrder) {
  const TDouble2DArray sample = {{1, 2}, {3, 4}};
  // "Low > High with too few levels" gives -2, not -1, so the bounds are checked before the level
  // count; with valid bounds, two levels or an empty array give -1.
  struct Case {
    const char* what;
    TDouble2DArray a;
    int32_t levels;
    double low, high;
    int32_t status;
  } cases[] = {
      {"Low = High", sample, 5, 1, 1, -2},
      {"Low > High with too few levels", sample, 2, 2, 1, -2},
      {"NaN bound", sample, 5, std::nan(""), 1, -2},
      {"two levels", sample, 2, 0, 3, -1},
      {"empty array", {}, 5, 0, 3, -1},
      {"empty columns", {{}, {}}, 5, 0, 3, -1},
      {"ragged", {{1, 2}, {3}}, 5, 0, 3, -2},
  };
  for (const auto& c : cases) {
    TDouble2DArray a = c.a;
    // The output range 0..1 is fixed; each failing call must leave the array as it was.
    EXPECT_EQ(DiscretizeArray(a, c.levels, c.low, c.high, 0, 1), c.status) << c.what;
    EXPECT_EQ(a, c.a) << c.what;
  }
}

// ---- products -----------------------------------------------------------------------

template <class V>
class Products : public ::testing::Test {};
using ProductTypes = ::testing::Types<TDouble2DArray, TInt2DArray>;
// The matrix product is tested on two-dimensional double and integer arrays.
TYPED_TEST_SUITE(Products, ProductTypes, ArrayNames);

TYPED_TEST(Products, MatrixAndOuterProduct) {
  using V = TypeParam;
  using R = typename V::value_type;
  // Arrays are [column][row]. A is the 3 x 2 matrix (1 4; 2 5; 3 6) and B
  // the 2 x 4 matrix (1 2 0 1; 0 1 3 1); A B by hand is
  // (1 6 12 5; 2 9 15 7; 3 12 18 9).
  const V a = {{1, 2, 3}, {4, 5, 6}};
  const V b = {{1, 0}, {2, 1}, {0, 3}, {1, 1}};
  // C starts as a single element, so success must replace it with a result that has A's rows and
  // B's columns.
  V c = {{7}};
  ASSERT_EQ(MultiplyArrays(a, b, c), 0);
  // Column j of C is A times column j of B: for B's column (2, 1) that is 2 (1 2 3) + 1 (4 5 6) =
  // (6 9 12).
  EXPECT_EQ(c, (V{{1, 2, 3}, {6, 9, 12}, {12, 15, 18}, {5, 7, 9}}));
  V alias = a;
  // Multiplying by the 2 x 2 identity must give A back even though the output is A itself.
  ASSERT_EQ(MultiplyArrays(alias, V{{1, 0}, {0, 1}}, alias), 0);  // times the identity, into A itself
  EXPECT_EQ(alias, a);

  // A has 2 columns, so B needs 2 rows: a B with three rows, and A times A (3 rows against 2
  // columns), both give -2; empty operands give -1 and ragged ones -2.
  struct Case {
    const char* what;
    V x, y;
    int32_t status;
  } cases[] = {
      {"B has three rows", a, {{1, 0, 0}}, -2},
      {"A x A (2 columns, 3 rows)", a, a, -2},
      {"A empty", {}, b, -1},
      {"B with an empty column", a, {{}, {}}, -1},
      {"A ragged", {{1, 2, 3}, {4, 5}}, b, -2},
      {"B ragged", a, {{1, 0}, {2}}, -2},
  };
  for (const auto& k : cases) {
    V out = {{7}};
    EXPECT_EQ(MultiplyArrays(k.x, k.y, out), k.status) << k.what;
    // Each rejected product leaves the single-element output alone.
    EXPECT_EQ(out, (V{{7}})) << k.what;
  }

  // Outer product: column (1 2 3) times row (10 20).
  V outer;
  // The first vector acts as a column and the second as a row, so the result has one column per
  // element of the row; its second column is 20 * (1 2 3) = (20 40 60).
  ASSERT_EQ(MultiplyArrays(R{1, 2, 3}, R{10, 20}, outer), 0);
  EXPECT_EQ(outer, (V{{10, 20, 30}, {20, 40, 60}}));
  V keep = {{7}};
  // An empty factor in the outer product gives -1 and leaves the output alone.
  EXPECT_EQ(MultiplyArrays(R{}, R{1}, keep), -1);
  EXPECT_EQ(MultiplyArrays(R{1}, R{}, keep), -1);
  EXPECT_EQ(keep, (V{{7}}));
}

TEST(VectorProducts, CrossAndDotProduct) {
  TDoubleArray c = {9};
  // The one-element output is replaced by the three-element result, here x × y = z.
  ASSERT_EQ(VectorCrossProduct(TDoubleArray{1, 0, 0}, TDoubleArray{0, 1, 0}, c), 0);
  EXPECT_EQ(c, (TDoubleArray{0, 0, 1}));
  TIntArray a = {1, 2, 3};
  ASSERT_EQ(VectorCrossProduct(a, TIntArray{4, 5, 6}, a), 0);  // by hand: (2*6-3*5, 3*4-1*6, 1*5-2*4)
  EXPECT_EQ(a, (TIntArray{-3, 6, -3}));
  TIntArray keep = {9};
  // The cross product takes exactly three elements in each operand: lengths 2 and 4 give -2, and
  // an empty operand gives -1.
  EXPECT_EQ(VectorCrossProduct(TIntArray{1, 2}, TIntArray{1, 2}, keep), -2);
  EXPECT_EQ(VectorCrossProduct(TIntArray{1, 2, 3, 4}, TIntArray{1, 2, 3}, keep), -2);
  EXPECT_EQ(VectorCrossProduct(TIntArray{}, TIntArray{1, 2, 3}, keep), -1);
  EXPECT_EQ(keep, TIntArray{9});

  double d = 9;
  ASSERT_EQ(VectorDotProduct(TDoubleArray{1, 2, 3}, TDoubleArray{4, 5, 6}, d), 0);
  // 1*4 + 2*5 + 3*6 = 32.
  EXPECT_EQ(d, 32);
  int32_t i = 9;
  // 65536 * 65536 = 2^32 and 3 * 2 = 6, so the sum modulo 2^32 is 6.
  ASSERT_EQ(VectorDotProduct(TIntArray{65536, 3}, TIntArray{65536, 2}, i), 0);
  EXPECT_EQ(i, 6);  // 2^32 wraps to 0
  // Unequal lengths give -2 and an empty operand gives -1; neither call writes i, which stays 6.
  EXPECT_EQ(VectorDotProduct(TIntArray{1, 2}, TIntArray{1}, i), -2);
  EXPECT_EQ(VectorDotProduct(TIntArray{1}, TIntArray{}, i), -1);
  EXPECT_EQ(i, 6);
}
