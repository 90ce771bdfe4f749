// TIntVector: the differences of the integer twin (what it shares with
// TVector is tested for both in twins_test.cpp):
// 32-bit sums and products, FindExact, the integer histogram and its
// message, the four-register fingerprint, MinMax start values, read-only
// Leng, and the operations it does not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/event_log.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

void Set(TIntVector& v, std::initializer_list<int32_t> values) {
  v.Resize(static_cast<int32_t>(values.size()));
  v.CopyFromArray(TIntArray(values), 1);
}

std::vector<int32_t> ValuesOf(const TIntVector& v) {
  std::vector<int32_t> r;
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v(i));
  return r;
}

struct IntVec : ::testing::Test, zel_test::EventLog {
  TIntVector v;
  void SetUp() override {
    v.SetName("V1");
    Watch(v);
  }
  void Load(std::initializer_list<int32_t> values) {
    Set(v, values);
    changes = 0;
    exchanges.clear();
  }
};

// Operations TIntVector does not have.
template <class V>
concept HasSetVecLeng = requires(V& v) {
  v.SetVecLeng(1.0);
};
template <class V>
concept HasFillRandom = requires(V& v) {
  v.FillRandomUniform(0, 1);
};
template <class V>
concept HasStandardize = requires(V& v, double a, double b) {
  v.Standardize(a, b);
};
template <class V>
concept HasIntegrate = requires(V& v) {
  v.Integrate(1, 2, imSimpson);
};
template <class V>
concept HasAutoDetect = requires(V& v) {
  v.LoadFromFile("x", true, true);
};
static_assert(HasSetVecLeng<TVector> && !HasSetVecLeng<TIntVector>);
static_assert(HasFillRandom<TVector> && !HasFillRandom<TIntVector>);
static_assert(HasStandardize<TVector> && !HasStandardize<TIntVector>);
static_assert(HasIntegrate<TVector> && !HasIntegrate<TIntVector>);
static_assert(HasAutoDetect<TVector> && !HasAutoDetect<TIntVector>);

}  // namespace

TEST_F(IntVec, ArithmeticWrapsInsteadOfOverflowing) {
  Load({-3, kMin, 5});
  v.AbsVal();
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{3, kMin, 5}));
  v.SMult(-2);
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{-6, 0, -10}));
  TIntVector o;
  Set(o, {kMax, 1, 10});
  v.Add(&o);
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{kMax - 6, 1, 0}));
  v.Subtract(&o);
  v.Subtract(&o);
  // (kMax - 6) - kMax - kMax = -6 - kMax, which wraps to kMax - 4.
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{kMax - 4, -1, -20}));
  EXPECT_EQ(changes, 5);
}

TEST_F(IntVec, IntegerSumsWrap) {
  // Beyond 32 bits the results wrap: 2 * 2^30 + 2^30 = 3 * 2^30 = -2^30 (mod 2^32).
  Load({1 << 30, 1 << 30, 1 << 30});
  EXPECT_EQ(v.Sum(0, 0), -(1 << 30));
  // The double statistics do not overflow: 3 * 2^60 / 3 = 2^60.
  double mean = 0, var = 0;
  v.MeanVar(0, 0, mean, var);
  EXPECT_EQ(mean, 1 << 30);
  EXPECT_EQ(var, 0);
  EXPECT_EQ(v.CalcVecLeng(), std::sqrt(3.0) * (1 << 30));
  EXPECT_EQ(v.Leng(), v.CalcVecLeng());
}

TEST_F(IntVec, StatisticsOfExtremeIntegers) {
  TIntVector x, y;
  Set(x, {1, 2, 3});
  Set(y, {kMax, kMax, kMax});
  EXPECT_EQ(x.PearsonCorrCoeff(y), 0);
  Set(x, {kMin, 0, kMax});
  Set(y, {kMax, 0, kMin});
  EXPECT_DOUBLE_EQ(x.PearsonCorrCoeff(y), -1);  // no overflow in the products
  EXPECT_DOUBLE_EQ(x.EuclideanDistance(y), std::sqrt(2.0) * 4294967295.0);
  EXPECT_EQ(changes, 0);
}

TEST_F(IntVec, MinMaxStartValues) {
  Load({kMin});
  int32_t mn = 0, mx = 0, imn = -1, imx = -1;
  v.MinMax(0, 0, mn, mx, imn, imx);
  EXPECT_EQ(mx, -2147483647);
  EXPECT_EQ(imx, 0);
  EXPECT_EQ(mn, kMin);
  EXPECT_EQ(imn, 1);
  Load({kMax, 5, kMax});
  v.MinMax(0, 0, mn, mx, imn, imx);
  EXPECT_EQ(std::vector<int32_t>({mn, imn, mx, imx}), std::vector<int32_t>({5, 2, kMax, 1}));
  v.MinMax(1, 1, mn, mx);
  EXPECT_EQ(mn, kMax);  // 2147483647 never passes the start value, which it equals
}

TEST_F(IntVec, FindExactAndFind) {
  Load({3, 7, 7});
  EXPECT_EQ(v.FindExact(0, 0, 7), 2);
  EXPECT_EQ(v.FindExact(3, 9, 7), 3);
  EXPECT_EQ(v.FindExact(0, 0, 5), 0);
  Load({kMin, kMax});
  EXPECT_EQ(v.Find(0, 0, kMax - 1), 2);  // distances as doubles, no overflow
}

TEST_F(IntVec, IntegerHistogram) {
  // FirstBin 0, LastBin 9, BinWidth 2: 9 div 2 + 1 = 5 bins; 9 goes to bin
  // 5, 10 to bin 6 (beyond the 5 bins: nowhere), 11 is overflow, -1 underflow.
  Load({0, 1, 2, 9, 10, 11, -1});
  TIntVector histo;
  int32_t under = -1, over = -1, maxCnt = -1;
  EXPECT_TRUE(v.Histogram(1, 7, 0, 9, 2, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{2, 1, 0, 0, 1}));
  EXPECT_EQ(std::vector<int32_t>({under, over, maxCnt}), std::vector<int32_t>({1, 1, 2}));
  // BinWidth 0 behaves as 1; indices outside the vector contribute 0.
  EXPECT_TRUE(v.Histogram(-1, 3, 0, 2, 0, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{3, 1, 1}));
  // Bins over the full 32-bit range: no overflow in the bounds.
  Load({kMin, kMax, 0});
  EXPECT_TRUE(v.Histogram(1, 3, kMax - 1, kMax, 1, histo, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(under, 2);
  EXPECT_EQ(over, 0);
  // Into itself: the values are counted before the vector becomes the histogram.
  Load({1, 1, 2});
  EXPECT_TRUE(v.Histogram(1, 3, 1, 2, 1, v, under, over, maxCnt));
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{2, 1}));
}

TEST_F(IntVec, HistogramRaisesOnAnInvalidNumberOfBins) {
  Load({1, 2});
  TIntVector histo;
  histo.Resize(2);
  histo.Fill(5);
  int32_t under = -1, over = -1, maxCnt = -1;
  for (auto bins : {std::vector<int32_t>{0, 1000, 1}, std::vector<int32_t>{kMin, kMax, 1}}) {
    ZEL_EXPECT_THROW_MSG(v.Histogram(0, 0, bins[0], bins[1], bins[2], histo, under, over, maxCnt), EZELVectorError,
                         "Component \"V1.Histogram\": invalid number of bins");
  }
  EXPECT_EQ(ValuesOf(histo), (std::vector<int32_t>{5, 5}));
  EXPECT_EQ(under, -1);
  EXPECT_TRUE(v.Histogram(0, 0, 0, 499, 1, histo, under, over, maxCnt));  // 500 bins is fine
}

TEST_F(IntVec, FourRegisterFingerprint) {
  // Expected strings: zlib.crc32 of each byte lane of the little-endian
  // 32-bit integers (Python's zlib module).
  TIntVector fresh;
  EXPECT_EQ(fresh.CRCofData(), "D202EF8DD202EF8DD202EF8DD202EF8D");
  Load({1, -2, 300000});
  EXPECT_EQ(v.CRCofData(), "D4B69D6E0563E69E6B08E0796C652460");
  TIntVector twin;
  twin.SetName("twin");
  Set(twin, {1, -2, 300000});
  EXPECT_EQ(twin.CRCofData(), v.CRCofData());
}
