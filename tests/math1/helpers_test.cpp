// Digit strings, exchange, comb sort, selection, sorted insertion, random
// deviates and compensated summation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

// Decimal pads with zeros and keeps only the low digits of a longer value, so 12345 with 3 gives
// 345, and the sign comes in front of the padding. Hex, Octal and Bin write the 32 bits of the
// two's-complement value, so -1 is all ones; widths beyond 8, 11 or 32 digits give only that many,
// and width 0 acts like 1, as Hex(0x1A, 0) giving A shows.
TEST(DigitStrings, DecimalHexOctalBin) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {Decimal(-42, 5), "-00042"},
      {Decimal(7, 0), "7"},
      {Decimal(12345, 3), "345"},
      {Decimal(0, 3), "000"},
      {Decimal(INT32_MIN, 10), "-2147483648"},
      {Hex(255, 2), "FF"},
      {Hex(-1, 8), "FFFFFFFF"},
      {Hex(255, 1), "F"},
      {Hex(0x1A, 0), "A"},
      {Hex(0x1A, 20), "0000001A"},
      {Hex(INT32_MIN, 8), "80000000"},
      {Octal(8, 3), "010"},
      {Octal(-1, 11), "37777777777"},
      {Octal(-1, 30), "37777777777"},
      {Bin(5, 0), "1"},
      {Bin(5, 4), "0101"},
      {Bin(-1, 40), std::string(32, '1')},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(Exchange, TypedAndUntyped) {
  int32_t i1 = 1, i2 = 2;
  ExChange(i1, i2);
  EXPECT_EQ(i1, 2);
  std::string s1 = "a", s2 = "bc";
  ExChange(s1, s2);
  EXPECT_EQ(s1, "bc");
  int64_t l1 = -1, l2 = INT64_MAX;
  ExChange(l1, l2);
  EXPECT_EQ(l1, INT64_MAX);
  double d[2] = {1.5, -2.5};
  // The pointer form swaps the given count of raw bytes at the two addresses, here the 8 of one
  // double.
  ExChange(&d[0], &d[1], static_cast<uint16_t>(sizeof(double)));
  EXPECT_EQ(d[0], -2.5);
  EXPECT_EQ(d[1], 1.5);
}

// SortSwap returns true only when it exchanged the pair: after the first call (1, 3) is already
// ascending, so the second returns false, and asking for descending order swaps it back.
TEST(SortSwap, OrdersPairs) {
  double a = 3, b = 1;
  EXPECT_TRUE(SortSwap(a, b, true));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_FALSE(SortSwap(a, b, true));
  EXPECT_TRUE(SortSwap(a, b, false));
  EXPECT_EQ(a, 3);
  double e1 = 2, e2 = 2;
  EXPECT_TRUE(SortSwap(e1, e2, true));  // equal values count as out of order ascending
  EXPECT_FALSE(SortSwap(e1, e2, false));
}

// k indexes the whole array, not the segment: in {0, 5, 1, 2} the segment 0..3 sorted is {0, 1, 2,
// 5}, so index 2 holds 2. Hi below Lo, or an empty array, yields 0 and leaves the data as it was.
TEST(QuickSelect, ListedCases) {
  std::vector<double> a = {0, 5, 1, 2};
  EXPECT_EQ(QuickSelect(a, 2, 0, 3), 2);
  std::vector<double> same = {7, 7, 7};
  EXPECT_EQ(QuickSelect(same, 1, 0, 2), 7);
  std::vector<double> b = {3, 1};
  EXPECT_EQ(QuickSelect(b, 0, 1, 0), 0);  // Hi < Lo
  EXPECT_EQ(b, (std::vector<double>{3, 1}));
  std::vector<double> empty;
  EXPECT_EQ(QuickSelect(empty, 0, 0, 0), 0);
}

// Each trial picks a segment lo..hi and an index k inside it, takes the expected value from a
// sorted copy, then checks the partition around k, that elements outside the segment are untouched
// and that the segment is a permutation of its old contents; odd trials draw from very few
// distinct values to exercise runs of equal keys.
TEST(QuickSelect, AgreesWithSortingAndPartitionsTheSegment) {
  RandSeed(zel_test::TestSeed());
  for (int trial = 0; trial < 3000; ++trial) {
    const int n = 1 + Random(60);
    const int distinct = 1 + Random(trial % 2 ? 3 : 1000);  // many repeats in half the trials
    std::vector<double> data(static_cast<size_t>(n));
    for (auto& x : data) x = Random(distinct);
    const int lo = Random(n), hi = lo + Random(n - lo), k = lo + Random(hi - lo + 1);
    // The expected segment is copied before QuickSelect runs, since the call reorders data in
    // place.
    std::vector<double> seg(data.begin() + lo, data.begin() + hi + 1);
    std::sort(seg.begin(), seg.end());
    const std::vector<double> before = data;
    const double r = QuickSelect(data, k, lo, hi);
    ASSERT_EQ(r, seg[static_cast<size_t>(k - lo)]);
    ASSERT_EQ(data[static_cast<size_t>(k)], r);
    for (int i = lo; i < k; ++i) ASSERT_LE(data[static_cast<size_t>(i)], r);
    for (int i = k + 1; i <= hi; ++i) ASSERT_GE(data[static_cast<size_t>(i)], r);
    for (int i = 0; i < n; ++i) {
      if (i < lo || i > hi) {
        ASSERT_EQ(data[static_cast<size_t>(i)], before[static_cast<size_t>(i)]);
      }
    }
    std::vector<double> a(data.begin() + lo, data.begin() + hi + 1);
    std::sort(a.begin(), a.end());
    ASSERT_EQ(a, seg);  // a permutation of the segment
  }
}

// 7919 is odd, so (i * 7919) % 2 equals i % 2 and the array alternates 0 and 1, 500000 of each;
// sorted, index 499999 is the last 0 and index 500000 the first 1.
TEST(QuickSelect, TwoValuedDataStaysFast) {
  // One million values of two kinds: the median must not take quadratic time.
  std::vector<double> data(1000000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (i * 7919) % 2;
  EXPECT_EQ(QuickSelect(data, 500000, 0, 999999), 1);
  EXPECT_EQ(QuickSelect(data, 499999, 0, 999999), 0);
}

// ProcStat is compared by difference, so counts from earlier tests do not matter; sorting one
// element must not add to it.
TEST(SortArray, SmallCaseCountsOnePassEach) {
  std::vector<double> a = {3, 1, 2};
  const double before = ProcStat;
  SortArray(a, true);
  EXPECT_EQ(a, (std::vector<double>{1, 2, 3}));
  // Gaps 2, 1 and a final gap-1 pass without exchange.
  EXPECT_EQ(ProcStat - before, 3.0);
  std::vector<double> one = {5};
  SortArray(one, true);
  EXPECT_EQ(ProcStat - before, 3.0);
}

// Sizes around powers of two and a -0.0 at the front exercise the gap sequence; the generic form
// takes a raw pointer, a count and a TVarKind naming the element type.
TEST(SortArray, TypedAndGenericFormsSortBothWays) {
  RandSeed(zel_test::TestSeed());
  for (int n : {2, 7, 8, 9, 31, 1000, 4097}) {
    std::vector<double> d(static_cast<size_t>(n));
    for (auto& x : d) x = Random() * 100 - 50;
    d[0] = -0.0;
    std::vector<float> f(d.begin(), d.end());
    std::vector<int32_t> i(d.size());
    for (size_t k = 0; k < d.size(); ++k) i[k] = static_cast<int32_t>(d[k] * 1000);

    auto sd = d, sdd = d;
    std::sort(sd.begin(), sd.end());
    SortArray(d, true);
    EXPECT_EQ(d, sd) << n;
    SortArray(sdd, false);
    EXPECT_TRUE(std::is_sorted(sdd.rbegin(), sdd.rend())) << n;

    auto sf = f;
    std::sort(sf.begin(), sf.end());
    SortArray(f.data(), n, vkSingle, true);
    EXPECT_EQ(f, sf);

    auto si = i;
    std::sort(si.begin(), si.end(), std::greater<>());
    SortArray(i.data(), n, vkLongint, false);
    EXPECT_EQ(i, si);
  }
  std::vector<int32_t> untouched = {3, 2, 1};
  // A kind that matches no element type leaves the array unchanged.
  SortArray(untouched.data(), 3, static_cast<TVarKind>(9), true);
  EXPECT_EQ(untouched, (std::vector<int32_t>{3, 2, 1}));
}

// The array keeps its length: x goes to its ordered place, later items move up one and the last
// falls off. The result is the 0-based index, or -1 when x would land after the last item, when
// dup is false and x is present, or when the array is empty; with dup true, x = 5 goes to index 2
// and pushes the old 5 off, so the data look unchanged.
TEST(SortIntoArray, TypedCases) {
  struct Case {
    std::vector<double> data;
    double x;
    bool asc, dup;
    int32_t result;
    std::vector<double> after;
  } cases[] = {
      {{1, 3, 5}, 2, true, false, 1, {1, 2, 3}},
      {{1, 3, 5}, 6, true, false, -1, {1, 3, 5}},
      {{1, 3, 5}, 3, true, false, -1, {1, 3, 5}},
      {{1, 3, 5}, 3, true, true, 1, {1, 3, 3}},
      {{1, 3, 5}, 0, true, false, 0, {0, 1, 3}},
      {{1, 3, 5}, 5, true, true, 2, {1, 3, 5}},
      {{5, 3, 1}, 4, false, false, 1, {5, 4, 3}},
      {{5, 3, 1}, 0, false, false, -1, {5, 3, 1}},
      {{}, 1, true, true, -1, {}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(SortIntoArray(c.data, c.x, c.asc, c.dup), c.result) << c.x;
    EXPECT_EQ(c.data, c.after) << c.x;
  }
}

// The generic form counts from 1 and reports 0 for no insertion: 2 lands at a[1] and the result is
// 2, while 9 falls beyond 5 and gives 0.
TEST(SortIntoArray, GenericFormIsOneBased) {
  int32_t a[3] = {1, 3, 5};
  int32_t x = 2;
  EXPECT_EQ(SortIntoArray(a, 3, vkInteger, &x, true, false), 2);
  EXPECT_EQ(a[1], 2);
  x = 9;
  EXPECT_EQ(SortIntoArray(a, 3, vkInteger, &x, true, false), 0);
  float f[2] = {2.0f, 1.0f};
  float y = 1.5f;
  EXPECT_EQ(SortIntoArray(f, 2, vkSingle, &y, false, false), 2);
  EXPECT_EQ(f[1], 1.5f);
}

// Indices 3 and -1 lie outside 0..2, so nothing changes; the generic form counts positions from 1,
// so position 1 is g[0], and position 4 beyond three elements is ignored, leaving g[2] at 2.
TEST(InsertIntoArray, ShiftsUpAndDropsTheLast) {
  std::vector<double> a = {1, 2, 3};
  InsertIntoArray(a, 9, 1);
  EXPECT_EQ(a, (std::vector<double>{1, 9, 2}));
  InsertIntoArray(a, 8, 3);
  InsertIntoArray(a, 8, -1);
  EXPECT_EQ(a, (std::vector<double>{1, 9, 2}));
  InsertIntoArray(a, 7, 2);
  EXPECT_EQ(a, (std::vector<double>{1, 9, 7}));
  double g[3] = {1, 2, 3};
  const double v = 0;
  InsertIntoArray(g, 3, vkDouble, &v, 1);
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[1], 1);
  InsertIntoArray(g, 3, vkDouble, &v, 4);
  EXPECT_EQ(g[2], 2);
}

// A nonzero seed restarts the generator, so two calls with 12 agree, and seed 0 continues; each of
// three states is multiplied by its own factor modulo its own modulus, and the result is the
// fractional part of the sum of state / modulus.
TEST(Random, LongRandRestartsAndContinues) {
  // From the definition with seed 12: s1 = 12, s2 = 12 xor 3072 = 3084,
  // s3 = 12 xor 786432 = 786444; one step gives 14244, 58803, 703092.
  const double first = 14244 / 1001003.0 + 58803 / 990923.0 + 703092 / 1400423.0;
  EXPECT_DOUBLE_EQ(LongRand(12), first - std::floor(first));
  EXPECT_DOUBLE_EQ(LongRand(12), first - std::floor(first));
  const double next = LongRand(0);
  // The second value is one step on from the states left by the first call, traced here by hand.
  const double s1 = (14244LL * 1187) % 1001003, s2 = (58803LL * 983) % 990923, s3 = (703092LL * 1283) % 1400423;
  const double t = s1 / 1001003 + s2 / 990923 + s3 / 1400423;
  EXPECT_DOUBLE_EQ(next, t - std::floor(t));
  for (int i = 0; i < 1000; ++i) {
    const double u = LongRand(0);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
  // A negative seed uses the remainder with its sign: -5 gives s1 = 5,
  // s2 = |(-5) xor (-5 shl 8)| = 1275, s3 = |(-5) xor (-5 shl 16)| = 327675.
  const double n1 = double(5LL * 1187 % 1001003) / 1001003 + double(1275LL * 983 % 990923) / 990923 +
                    double(327675LL * 1283 % 1400423) / 1400423;
  EXPECT_DOUBLE_EQ(LongRand(-5), n1 - std::floor(n1));
}

TEST(Random, GaussCauchyAndBernoulliDeviates) {
  RandSeed(zel_test::TestSeed());
  // With n = 200000 the bounds are 5 / 447.2 = 0.0112 for the mean, 5 sqrt(1e-5) = 0.0159 for the
  // mean square, 5 sqrt(0.25 / n) = 0.0056 for the share below 3 and 5 sqrt(0.21 / n) = 0.0052 for
  // BRandom(0.3).
  const int n = 200000;
  double sum = 0, sq = 0;
  int below = 0, hits = 0;
  for (int i = 0; i < n; ++i) {
    const double g = GRandom();
    sum += g;
    sq += g * g;
    if (CRandom(3, 2) < 3) ++below;
    if (BRandom(0.3)) ++hits;
  }
  // Five standard errors: mean 5/sqrt(n), variance 5 sqrt(2/n), proportions
  // 5 sqrt(p(1-p)/n).
  EXPECT_NEAR(sum / n, 0, 0.0112);
  EXPECT_NEAR(sq / n, 1, 0.0159);
  EXPECT_NEAR(below / double(n), 0.5, 0.0056);
  EXPECT_NEAR(hits / double(n), 0.3, 0.0052);
  // Probability 1 must always succeed and probability 0 must fail on every one of 1000 draws.
  EXPECT_TRUE(BRandom(1.0));
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(BRandom(0.0));
}

TEST(KahanSum, CompensatesWherePlainSummationStalls) {
  TKahanSum k;
  k.Add(1.0);
  double plain = 1.0;
  for (int i = 0; i < 10000000; ++i) {
    k.Add(1e-16);
    plain += 1e-16;
  }
  EXPECT_EQ(plain, 1.0);  // each 1e-16 is below half an ulp of 1
  // Exact sum 1 + 1e-9; the compensated sum is within a few ulps of it. A
  // reassociated Add degenerates to the plain sum and fails here.
  EXPECT_TRUE(zel_test::RelNear(k.Sum, 1.0 + 1e-9, 1e-15));
  // After Reset, Add(0.1) must give exactly 0.1, so nothing carried from the earlier sum may enter
  // the new one.
  k.Reset();
  EXPECT_EQ(k.Sum, 0);
  k.Add(0.1);
  EXPECT_EQ(k.Sum, 0.1);
}
