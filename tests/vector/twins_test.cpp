// What TVector and TIntVector share, tested once for both classes: size,
// access and the range rule, copies, the comb sort and its events, the
// statistics that return doubles, products, searching and the messages.
// Values are integers, so that both classes hold them exactly; what only
// one class has is tested in tvector_*_test.cpp and tintvector_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/event_log.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// The array type, the other twin and the size setter of each class.
template <class V>
struct Twin;
// Each specialization gives the typed tests the per-class pieces: the array type that
// CopyFromArray and CopyToArray take, the other twin (used to check that Assign refuses it) and
// the class's own size setter.
template <>
struct Twin<TVector> {
  using Array = TDoubleArray;
  using Other = TIntVector;
  // The tests show that a size of 0 or below leaves the vector unchanged, while a positive size
  // truncates or grows it.
  static void SetSize(TVector& v, int32_t n) { v.SetVecSize(n); }
};
template <>
struct Twin<TIntVector> {
  using Array = TIntArray;
  using Other = TVector;
  static void SetSize(TIntVector& v, int32_t n) { v.SetIntVecSize(n); }
};

// The element type is whatever GetVal returns, so the helpers below build vectors of the right
// type for either class without naming it.
template <class V>
using Elem = decltype(std::declval<const V&>().GetVal(1));

template <class V>
std::vector<Elem<V>> ValuesOf(const V& v) {
  std::vector<Elem<V>> r;
  // Elements are one-based, so the loop runs from 1 to NrOfElem inclusive.
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v(i));
  return r;
}

template <class V>
void Set(V& v, std::initializer_list<Elem<V>> values) {
  // The resize must come first, because CopyFromArray drops entries that fall beyond the current
  // size.
  v.Resize(static_cast<int32_t>(values.size()));
  v.CopyFromArray(typename Twin<V>::Array(values), 1);
}

// A vector named "V1" whose events are recorded.
template <class V>
struct Twins : ::testing::Test, zel_test::EventLog {
  using Vec = V;
  using E = Elem<V>;
  using Values = std::vector<E>;
  V v;
  void SetUp() override {
    v.SetName("V1");
    Watch(v);
  }
  void Load(std::initializer_list<E> values) {
    Set(v, values);
    // Loading fires events, so the counters are reset here; each test then counts only the events
    // from the calls it checks.
    ClearEvents();
  }
};

using TwinTypes = ::testing::Types<TVector, TIntVector>;
// Every TYPED_TEST below runs twice, once with TVector and once with TIntVector as V.
TYPED_TEST_SUITE(Twins, TwinTypes);

}  // namespace

TYPED_TEST(Twins, NewVectorResizeAndTheEmptyMarker) {
  using V = typename TestFixture::Vec;
  using Values = typename TestFixture::Values;
  auto& v = this->v;
  V fresh;
  EXPECT_EQ(fresh.NrOfElem(), 1);
  EXPECT_EQ(fresh(1), 0);
  EXPECT_TRUE(fresh.IsEmpty());

  // Resize(0) is refused with false and no event, whereas Resize(3) returns true and fires one
  // change.
  EXPECT_FALSE(v.Resize(0));
  EXPECT_TRUE(v.Resize(3));
  EXPECT_EQ(this->changes, 1);
  Twin<V>::SetSize(v, 0);
  EXPECT_EQ(v.NrOfElem(), 3);
  v.SetVal(4, 9);  // outside: nothing, no event
  EXPECT_EQ(this->changes, 1);
  // Neither the resize nor the ignored out-of-range write clears the empty marker; only an
  // accepted SetVal does.
  EXPECT_TRUE(v.IsEmpty());
  v.SetVal(2, 9);
  EXPECT_EQ(this->changes, 2);
  EXPECT_FALSE(v.IsEmpty());
  EXPECT_EQ(v.GetVal(0), 0);

  this->Load({1, 2, 3});
  EXPECT_FALSE(v.Resize(0));
  EXPECT_FALSE(v.Resize(-3));
  // Resizing to the current size still returns true but fires no event.
  EXPECT_TRUE(v.Resize(3));
  EXPECT_EQ(this->changes, 0);
  EXPECT_TRUE(v.Resize(5));
  EXPECT_EQ(this->changes, 1);
  // Growing keeps the old values and pads the new elements with zeros.
  EXPECT_EQ(ValuesOf(v), (Values{1, 2, 3, 0, 0}));
  Twin<V>::SetSize(v, 0);
  Twin<V>::SetSize(v, -1);
  EXPECT_EQ(v.NrOfElem(), 5);
  Twin<V>::SetSize(v, 2);
  EXPECT_EQ(ValuesOf(v), (Values{1, 2}));
  EXPECT_EQ(this->changes, 2);
}

TYPED_TEST(Twins, AccessOutsideIsSilent) {
  using Values = typename TestFixture::Values;
  auto& v = this->v;
  this->Load({4, 5});
  EXPECT_EQ(v.GetVal(0), 0);
  EXPECT_EQ(v.GetVal(3), 0);
  EXPECT_EQ(v(-100), 0);
  v.SetVal(0, 9);
  v.SetVal(3, 9);
  EXPECT_EQ(this->changes, 0);
  EXPECT_EQ(ValuesOf(v), (Values{4, 5}));
  v.SetVal(2, 9);
  EXPECT_EQ(this->changes, 1);
  EXPECT_EQ(this->sender, &v);
  EXPECT_EQ(v.Elem(2), 9);
}

TYPED_TEST(Twins, RangeRule) {
  auto& v = this->v;
  v.Resize(10);
  struct Case {
    int32_t lo, hi, elo, ehi;
  } cases[] = {{0, 0, 1, 10}, {0, 5, 1, 5}, {7, 3, 3, 7}, {20, 30, 10, 10}, {-4, 0, 1, 1}, {4, 4, 4, 4}};
  for (const auto& c : cases) {
    int32_t lo = c.lo, hi = c.hi;
    v.MakeValidElemRange(lo, hi);
    EXPECT_EQ(lo, c.elo) << c.lo << "," << c.hi;
    EXPECT_EQ(hi, c.ehi) << c.lo << "," << c.hi;
  }
  v.Resize(3);
  int32_t lo = 7, hi = 2;
  v.MakeValidElemRange(lo, hi);
  // The bounds are swapped to 2..7, then 7 is clamped to the new size 3.
  EXPECT_EQ(std::vector<int32_t>({lo, hi}), std::vector<int32_t>({2, 3}));
}

TYPED_TEST(Twins, CopiesCloneAndAssign) {
  using V = typename TestFixture::Vec;
  using Values = typename TestFixture::Values;
  using Array = typename Twin<V>::Array;
  auto& v = this->v;
  v.Resize(3);
  V src;
  Set(src, {1, 2, 3, 4, 5});
  this->changes = 0;
  v.Clone(&src);
  EXPECT_EQ(this->changes, 1 + 5 + 1);  // resize, one per element, the end
  EXPECT_FALSE(v.IsEmpty());
  v.Clone(nullptr);
  EXPECT_EQ(this->changes, 7);
  // This copies source 1..3 onto 2..4 of the same vector. A plain forward copy would give 1, 1, 1,
  // 1, 5; the expected 1, 1, 2, 3, 5 shows the overlap is handled.
  v.CopyFrom(&v, 1, 3, 2);  // within itself: like memmove
  EXPECT_EQ(ValuesOf(v), (Values{1, 1, 2, 3, 5}));
  Array a;
  // The range 4, 2 is swapped to 2..4, which reads elements 2, 3 and 4 of (1, 1, 2, 3, 5).
  v.CopyToArray(a, 4, 2);
  EXPECT_EQ(a, (Array{1, 2, 3}));

  v.Fill(4);
  EXPECT_FALSE(v.IsEmpty());
  v.Clear();
  EXPECT_TRUE(v.IsEmpty());
  // Clear zeroes the values and sets the marker but keeps all five elements.
  EXPECT_EQ(ValuesOf(v), Values(5, 0));

  V copy;
  copy.Assign(&v);
  EXPECT_EQ(copy.NrOfElem(), 5);
  typename Twin<V>::Other other;
  // Assign between the two twins fails in both directions with EConvertError.
  EXPECT_THROW(copy.Assign(&other), EConvertError);
  EXPECT_THROW(other.Assign(&copy), EConvertError);
}

TYPED_TEST(Twins, CopyFromClampsSourceAndDropsOutsideTargets) {
  using V = typename TestFixture::Vec;
  using Values = typename TestFixture::Values;
  auto& v = this->v;
  V src;
  Set(src, {1, 2, 3, 4, 5});
  v.Resize(10);
  this->changes = 0;
  // Unlike the range rule, 0..0 here copies only element 1; the two events are one stored value
  // and one at the end.
  v.CopyFrom(&src, 0, 0, 1);  // (0, 0) is not special: element 1 only
  EXPECT_EQ(v.GetVal(1), 1);
  EXPECT_EQ(v.GetVal(2), 0);
  EXPECT_EQ(this->changes, 2);
  v.CopyFrom(&src, 2, 4, 9);  // 2, 3 land on 9, 10; 4 is dropped
  EXPECT_EQ(v.GetVal(9), 2);
  EXPECT_EQ(v.GetVal(10), 3);
  EXPECT_EQ(v.NrOfElem(), 10);
  // The source range 9, -3 is swapped and clamped to 1..5, and the five values land on 4..8.
  v.CopyFrom(&src, 9, -3, 4);  // clamped to 1..5, written to 4..8
  EXPECT_EQ(v.GetVal(4), 1);
  EXPECT_EQ(v.GetVal(8), 5);
  // Source elements 1, 2 and 3 would land on -2, -1 and 0 and are dropped, so 4 and 5 land on
  // elements 1 and 2.
  v.CopyFrom(&src, 1, 5, -2);  // first targets below 1 are dropped
  EXPECT_EQ(v.GetVal(1), 4);
  EXPECT_EQ(v.GetVal(2), 5);

  this->Load({1, 2, 3, 4, 5});
  v.CopyFrom(&v, 1, 3, 2);
  EXPECT_EQ(ValuesOf(v), (Values{1, 1, 2, 3, 5}));
}

TYPED_TEST(Twins, ArrayExchange) {
  using V = typename TestFixture::Vec;
  using Values = typename TestFixture::Values;
  using Array = typename Twin<V>::Array;
  auto& v = this->v;
  this->Load({1, 2, 3, 4, 5});
  Array a;
  // A range of 0, 0 here means the whole vector.
  v.CopyToArray(a, 0, 0);
  EXPECT_EQ(a, (Array{1, 2, 3, 4, 5}));
  v.CopyToArray(a, 4, 2);
  EXPECT_EQ(a, (Array{2, 3, 4}));
  EXPECT_EQ(this->changes, 0);
  v.CopyFromArray({7, 8, 9}, 4);
  EXPECT_EQ(ValuesOf(v), (Values{1, 2, 3, 7, 8}));
  EXPECT_EQ(this->changes, 2);  // only the two stored values
  // The two entries map to elements -1 and 0, so both are dropped; with three entries the third
  // lands on element 1.
  v.CopyFromArray({6, 6}, -1);  // entry 1 goes to element 0: dropped
  EXPECT_EQ(v.GetVal(1), 1);
  v.CopyFromArray({6, 6, 6}, -1);
  EXPECT_EQ(v.GetVal(1), 6);
}

TYPED_TEST(Twins, SortingReportsExchanges) {
  using Values = typename TestFixture::Values;
  auto& v = this->v;
  v.SortExchange(2, 3, 4, 1, 9);  // forwards its arguments
  ASSERT_EQ(this->exchanges.size(), 1u);
  EXPECT_EQ(this->exchanges[0], (std::vector<int32_t>{2, 3, 4, 1, 9}));

  this->Load({3, 1, 2});
  v.SortElems(true, 0, 0);
  EXPECT_EQ(ValuesOf(v), (Values{1, 2, 3}));
  // Sorting (3, 1, 2) swaps elements 1 and 2, giving (1, 3, 2), then elements 2 and 3. Each swap
  // is reported as an exchange, and one change event fires at the end.
  EXPECT_EQ(this->exchanges, (std::vector<std::vector<int32_t>>{{0, 1, 2, 0, 0}, {0, 2, 3, 0, 0}}));
  EXPECT_EQ(this->changes, 1);
  v.Mirror();
  EXPECT_EQ(ValuesOf(v), (Values{3, 2, 1}));
  EXPECT_EQ(this->changes, 2);
  // The shuffle fires no change event here, and its order is random, so only the sorted values are
  // compared.
  v.ShuffleElems();
  auto values = ValuesOf(v);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (Values{1, 2, 3}));
  EXPECT_EQ(this->changes, 2);
}

TYPED_TEST(Twins, StatisticsReturnDoubles) {
  auto& v = this->v;
  this->Load({4, 1, 3, 2});
  // The expected values match interpolation at one-based position p(n+1) of the sorted data, for
  // example 0.25 × 5 = 1.25 gives 1.25 and 0.75 × 5 = 3.75 gives 3.75.
  EXPECT_EQ(v.Percentile(50, 0, 0), 2.5);
  double q1 = 0, q2 = 0, q3 = 0;
  EXPECT_TRUE(v.Quartiles(0, 0, q1, q2, q3));
  EXPECT_EQ(std::vector<double>({q1, q2, q3}), std::vector<double>({1.25, 2.5, 3.75}));
  double mean = 0, var = 0;
  v.MeanVar(0, 0, mean, var);
  EXPECT_EQ(mean, 2.5);
  // The squared deviations from 2.5 sum to 5, and 5 divided by n - 1 = 3 gives 5/3.
  EXPECT_DOUBLE_EQ(var, 5.0 / 3);
  this->Load({3, 1, 3, 2, 2});
  EXPECT_EQ(v.Mode(0, 0), 2);
  this->Load({5, 3, 1, 4, 2});
  double s = 0, k = 0;
  v.SkewKurt(0, 0, s, k);
  // For 1..5 the fourth moment is 6.8, the sample variance is 2.5, and 6.8 / 2.5² - 3 = -1.912.
  EXPECT_DOUBLE_EQ(k, -1.912);
  v.SkewKurtSample(0, 0, s, k);
  EXPECT_NEAR(k, -1.2, 1e-14);
  this->Load({1, 2, 4});
  EXPECT_DOUBLE_EQ(v.GeometricMean(0, 0), 2);
  // The harmonic mean of 1, 2 and 4 is 3 / (1 + 0.5 + 0.25) = 12/7.
  EXPECT_DOUBLE_EQ(v.HarmonicMean(0, 0), 12.0 / 7);
  this->Load({-1, 4});
  ZEL_EXPECT_THROW_MSG(v.GeometricMean(0, 0), EZELVectorError,
                       "Component \"V1\": negative argument passed to GeometricMean");
  ZEL_EXPECT_THROW_MSG(v.HarmonicMean(0, 0), EZELVectorError,
                       "Component \"V1\": negative or zero argument passed to HarmonicMean");
  typename TestFixture::Vec x, y;
  Set(x, {1, 2, 3});
  Set(y, {2, 4, 6});
  EXPECT_DOUBLE_EQ(x.PearsonCorrCoeff(y), 1);
  // None of the statistics above fired a change event.
  EXPECT_EQ(this->changes, 0);
}

TYPED_TEST(Twins, ProductsAndTheirSizeRule) {
  using V = typename TestFixture::Vec;
  auto& v = this->v;
  this->Load({1, 2, 3});
  V y;
  Set(y, {4, 5, 6});
  EXPECT_EQ(v.Sum(0, 0), 6);
  // The range is swapped to 2..3, so the sum is 2 + 3 = 5.
  EXPECT_EQ(v.Sum(3, 2), 5);
  EXPECT_EQ(v.DotProduct(&y), 32);
  EXPECT_EQ(v.DotProduct(nullptr), 0);
  // Lag 1 pairs v(i) with y(i + 1), giving 1·5 + 2·6 = 17; lag -1 pairs v(i) with y(i - 1), giving
  // 2·4 + 3·5 = 23.
  EXPECT_EQ(v.Correlate(&y, 1), 17);
  EXPECT_EQ(v.Correlate(&y, -1), 23);
  EXPECT_EQ(v.Correlate(nullptr, 0), 0);
  V shorter;
  // A new vector has one element, so its size differs from v's three.
  ZEL_EXPECT_THROW_MSG(v.Add(&shorter), EZELVectorError, "Component \"V1\": vectors have different dimensions");
  ZEL_EXPECT_THROW_MSG(v.DotProduct(&shorter), EZELVectorError, "Component \"V1\": vectors have different dimensions");
  ZEL_EXPECT_THROW_MSG(v.EuclideanDistance(shorter), EZELVectorError,
                       "EuclideanDistance: dimensions of vectors do not match");
}

TYPED_TEST(Twins, Searching) {
  auto& v = this->v;
  this->Load({3, 7, 7});
  // Both 3 and 7 are 2 away from 5, and the lower index is returned.
  EXPECT_EQ(v.Find(0, 0, 5), 1);  // |3 - 5| = |7 - 5|: the first wins
  this->Load({9, 7, 5, 3});
  EXPECT_EQ(v.FindInSortedVector(false, 5), 3);
  // For 6, the neighbors 7 at index 2 and 5 at index 3 are equally close, and index 3 is returned.
  EXPECT_EQ(v.FindInSortedVector(false, 6), 3);  // 7 and 5 equally close: the upper index
}
