// Reductions of dynamic arrays: counts, extremes, mean, variance, standard
// deviation, trace; and the transposition of 2-D arrays.

#include "zelnumkit/openarrays/reduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "internal/dense.h"
#include "internal/moments.h"
#include "internal/summation.h"
#include "openarrays/nested.h"
#include "zelnumkit/base/univconst.h"

namespace Zel_openarrays {

namespace {

using namespace nested;

// Sentinels of the extreme searches: the largest value a minimum can be and
// the smallest a maximum can be.
template <class T>
constexpr T MinStart() {
  // MinStart and MaxStart are only instantiated here with double or int32_t. Any non-double T
  // takes the int32_t limit, so MinStart<int32_t>() is INT32_MAX and MaxStart<int32_t>() is
  // INT32_MIN.
  if constexpr (std::is_same_v<T, double>) {
    return Zel_univconst::uc_MaxDouble;
  } else {
    return std::numeric_limits<int32_t>::max();
  }
}
template <class T>
constexpr T MaxStart() {
  if constexpr (std::is_same_v<T, double>) {
    return -Zel_univconst::uc_MaxDouble;
  } else {
    return std::numeric_limits<int32_t>::min();
  }
}

// Follows index 0 down every level to the first element. Callers reach it only after Measure
// returned kOk, which guarantees that no level is empty.
template <class V>
const ElemOf<V>& FirstElem(const V& a) {
  if constexpr (RankOf<V> == 1) {
    return a[0];
  } else {
    return FirstElem(a[0]);
  }
}

// Counts the block elements x with lowVal <= x <= highVal. A status comes first: -1 or -2 from
// Measure, then -2 for a block outside the shape or for lowVal > highVal. A NaN fails both
// comparisons and is never counted. Example: {1, 5, 3, 9} with Lo 1, Hi 3 and values 3..9 visits
// 5, 3 and 9 and returns 3.
template <class V, class T>
int32_t CountImpl(const V& a, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi, T lowVal, T highVal) {
  constexpr size_t N = RankOf<V>;
  Dims<N> d{}, start{}, count{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  if (!BlockInside(lo, hi, d, start, count) || lowVal > highVal) return kBadSize;
  int64_t n = 0;
  // Each row is counted into a local k and added to the shared total once.
  ForBlockRows(a, start, count, [&n, lowVal, highVal](const auto& r, size_t first, size_t cnt) {
    const T* p = r.data() + first;
    int64_t k = 0;
    for (size_t i = 0; i < cnt; ++i) k += (p[i] >= lowVal && p[i] <= highVal) ? 1 : 0;
    n += k;
  });
  // The 64-bit total is clamped to INT32_MAX before narrowing, so a very large count cannot wrap
  // into a negative value, which callers read as a status.
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// Counts true cells over the whole array, with no block. An empty or ragged array returns -1 or -2
// instead of a count.
template <class V>
int32_t CountTrueImpl(const V& a) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  int64_t n = 0;
  ForRows([&n](const auto& r) { n += std::count(r.begin(), r.end(), true); }, a);
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

// Running extremes of a row, continued from mn and mx, with the result of
// the sequential scan "x < mn ? x : mn" (and "x > mx ? x : mx"): the first of
// equal values is kept, a NaN is passed over, a NaN start value stays. Four
// independent lanes, each started at the running value, shorten the
// dependency chains and let the compiler use packed min/max instructions;
// combined with the same strict comparisons they give the sequential value.
// Only the sign of a zero result can depend on the lane order (-0 == +0), so
// a row whose extreme is zero is scanned again sequentially.
template <bool WantMin, bool WantMax, class T>
void RowExtremes(const T* p, size_t n, T& mn, T& mx) {
  // Every lane starts at the running value. A lane that gets no element (lanes 1 to 3 when n < 4)
  // therefore holds mn or mx itself and cannot change the combined result.
  T lo[4] = {mn, mn, mn, mn}, hi[4] = {mx, mx, mx, mx};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (size_t k = 0; k < 4; ++k) {
      if constexpr (WantMin) lo[k] = p[i + k] < lo[k] ? p[i + k] : lo[k];
      if constexpr (WantMax) hi[k] = p[i + k] > hi[k] ? p[i + k] : hi[k];
    }
  }
  // The 0 to 3 leftover elements all go into lane 0, after its share of the groups of four.
  for (; i < n; ++i) {
    if constexpr (WantMin) lo[0] = p[i] < lo[0] ? p[i] : lo[0];
    if constexpr (WantMax) hi[0] = p[i] > hi[0] ? p[i] : hi[0];
  }
  // Lanes are merged in order 0..3 with the same strict comparisons, so a tie keeps the lane
  // merged first.
  T l = lo[0], h = hi[0];
  for (size_t k = 1; k < 4; ++k) {
    l = lo[k] < l ? lo[k] : l;
    h = hi[k] > h ? hi[k] : h;
  }
  if constexpr (std::is_floating_point_v<T>) {
    // Example of the sign issue: mn = 9 and p = {5, +0, 5, 5, -0, 5, 5, 5}. The sequential scan
    // keeps +0, because -0 < +0 is false. Lane 0 ends at -0 and lane 1 at +0, so the merge yields
    // -0. Any zero extreme therefore triggers the rescan.
    if ((WantMin && l == 0) || (WantMax && h == 0)) {
      l = mn;
      h = mx;
      // The rescan updates both l and h whatever is wanted. Only the wanted ones are written back
      // below.
      for (i = 0; i < n; ++i) {
        l = p[i] < l ? p[i] : l;
        h = p[i] > h ? p[i] : h;
      }
    }
  }
  if constexpr (WantMin) mn = l;
  if constexpr (WantMax) mx = h;
}

// Both extremes in one pass over the row, each continued from its running value.
template <class T>
void MinMaxOfRow(const T* p, size_t n, T& mn, T& mx) {
  RowExtremes<true, true>(p, n, mn, mx);
}

// The largest element, comparing strictly from the first element on.
template <class V>
ElemOf<V> MaxImpl(const V& a) {
  using T = ElemOf<V>;
  // An empty or ragged array returns the MaxStart sentinel; no status is reported.
  Dims<RankOf<V>> d{};
  if (Measure(a, d) != kOk) return MaxStart<T>();
  // m starts at the first element, which is therefore compared with itself once. unused is the
  // min-side target, which RowExtremes<false, true> never writes.
  T unused = 0, m = FirstElem(a);
  ForRows([&](const auto& r) { RowExtremes<false, true>(r.data(), r.size(), unused, m); }, a);
  return m;
}

// The smallest element, comparing strictly from the first element on.
template <class V>
ElemOf<V> MinImpl(const V& a) {
  using T = ElemOf<V>;
  Dims<RankOf<V>> d{};
  // Mirror of MaxImpl: failure returns the MinStart sentinel, and unused receives nothing.
  if (Measure(a, d) != kOk) return MinStart<T>();
  T m = FirstElem(a), unused = 0;
  ForRows([&](const auto& r) { RowExtremes<true, false>(r.data(), r.size(), m, unused); }, a);
  return m;
}

// Maximum with the indices of its first occurrence (integer 1-D and 2-D).
template <class V>
int32_t MaxPosImpl(const V& a, Bounds<RankOf<V>>& ix) {
  // On failure the sentinel is returned and ix is left as the caller passed it. at starts at all
  // zeros, the position of the first element that seeds m. The strict > in row-major order (i
  // outer, j inner) keeps the first occurrence. Example: {4, 7, 7} returns 7 with index 1.
  Dims<RankOf<V>> d{};
  if (Measure(a, d) != kOk) return MaxStart<int32_t>();
  int32_t m = FirstElem(a);
  Bounds<RankOf<V>> at{};
  if constexpr (RankOf<V> == 1) {
    for (size_t i = 0; i < d[0]; ++i)
      if (a[i] > m) {
        m = a[i];
        at[0] = static_cast<int32_t>(i);
      }
  } else {
    for (size_t i = 0; i < d[0]; ++i)
      for (size_t j = 0; j < d[1]; ++j)
        if (a[i][j] > m) {
          m = a[i][j];
          at = {static_cast<int32_t>(i), static_cast<int32_t>(j)};
        }
  }
  ix = at;
  return m;
}

template <class V, class T>
int32_t MinMaxImpl(const V& a, T& mn, T& mx) {
  // Sentinels are written before any check, so Min and Max hold defined values even when a status
  // is returned.
  mn = MinStart<T>();
  mx = MaxStart<T>();
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // Both extremes start at the first element, so the result never relies on the sentinels.
  T lo = FirstElem(a), hi = lo;
  ForRows([&lo, &hi](const auto& r) { MinMaxOfRow(r.data(), r.size(), lo, hi); }, a);
  mn = lo;
  mx = hi;
  return kOk;
}

template <class T>
int32_t MinMaxSpanImpl(std::span<const T> v, T& mn, T& mx) {
  mn = MinStart<T>();
  mx = MaxStart<T>();
  // A span carries no shape, so only emptiness is checked (-1); there is no ragged case.
  if (v.empty()) return kEmpty;
  T lo = v[0], hi = v[0];
  MinMaxOfRow(v.data(), v.size(), lo, hi);
  mn = lo;
  mx = hi;
  return kOk;
}

// Block extremes with positions (1-D and 2-D). The first scanned element
// that is not a NaN starts both extremes, so that values equal to or beyond
// the sentinels are found with their true positions.
template <class V, class T>
int32_t MinMaxRangeImpl(const V& a, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi, T& mn, T& mx,
                        Bounds<RankOf<V>>& mnIx, Bounds<RankOf<V>>& mxIx) {
  constexpr size_t N = RankOf<V>;
  mn = MinStart<T>();
  mx = MaxStart<T>();
  mnIx = {};
  mxIx = {};
  Dims<N> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  for (size_t k = 0; k < N; ++k) {
    // Each bound separately must lie in 0..d-1 of its dimension. Out of range gives -2, with the
    // sentinels and zero positions already written.
    if (lo[k] < 0 || hi[k] < 0 || static_cast<size_t>(lo[k]) >= d[k] || static_cast<size_t>(hi[k]) >= d[k])
      return kBadSize;
  }
  // seen stays false until the first non-NaN element. If every visited element is NaN, the
  // sentinels and zero positions remain and kOk is returned.
  bool seen = false;
  auto visit = [&](T x, const Bounds<N>& at) {
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isnan(x)) return;
    }
    if (!seen) {
      seen = true;
      mn = mx = x;
      mnIx = mxIx = at;
      return;
    }
    // The comparisons are strict, so the first occurrence in scan order keeps its position.
    // Example: values {2, 1, 1} over 0..2 give Min 1 at index 1.
    if (x < mn) {
      mn = x;
      mnIx = at;
    }
    if (x > mx) {
      mx = x;
      mxIx = at;
    }
  };
  if constexpr (N == 1) {
    // The scan runs the first index outer and the second inner, which is the order that decides
    // ties.
    for (int32_t i = lo[0]; i <= hi[0]; ++i) visit(a[static_cast<size_t>(i)], {i});
  } else {
    for (int32_t i = lo[0]; i <= hi[0]; ++i) {
      const auto& col = a[static_cast<size_t>(i)];
      for (int32_t j = lo[1]; j <= hi[1]; ++j) visit(col[static_cast<size_t>(j)], {i, j});
    }
  }
  return kOk;
}

// Sum of a block: the part of each innermost array by the library's
// pairwise summation (src/internal/summation.h), the row sums added in index
// order; integers exactly in 64 bits.
template <class V>
double BlockSum(const V& a, const Dims<RankOf<V>>& start, const Dims<RankOf<V>>& count) {
  using T = ElemOf<V>;
  // Double rows go through SumOf, and the per-row results are added in row order.
  if constexpr (std::is_same_v<T, double>) {
    double total = 0;
    ForBlockRows(a, start, count, [&total](const auto& r, size_t first, size_t n) {
      total += Zel_internal::SumOf(r.data() + first, n);
    });
    return total;
  } else {
    // Integer rows are summed exactly in int64. Only the final conversion to double can round,
    // once the total exceeds 2^53.
    int64_t total = 0;
    ForBlockRows(a, start, count, [&total](const auto& r, size_t first, size_t n) {
      const int32_t* p = r.data() + first;
      int64_t s = 0;
      for (size_t i = 0; i < n; ++i) s += p[i];
      total += s;
    });
    return static_cast<double>(total);
  }
}

// Sum of squared deviations from mean over a block: the second pass of the
// two-pass variance, which avoids the cancellation of sum x^2 - n mean^2.
template <class V>
double BlockSquares(const V& a, const Dims<RankOf<V>>& start, const Dims<RankOf<V>>& count, double mean) {
  double total = 0;
  ForBlockRows(a, start, count, [&total, mean](const auto& r, size_t first, size_t n) {
    // PairwiseSums<1> sums a one-component mapping of each element; [0] takes that single
    // component. The mean comes from the first pass (BlockSum).
    total += Zel_internal::PairwiseSums<1>(r.data() + first, n, [mean](double x) {
      const double e = x - mean;
      return std::array<double, 1>{e * e};
    })[0];
  });
  return total;
}

template <size_t N>
size_t BlockSize(const Dims<N>& count) {
  // Product of the per-dimension counts. After BlockInside each count is at least 1, so the result
  // is at least 1 and the callers' divisions are by a nonzero size.
  size_t m = 1;
  for (size_t c : count) m *= c;
  return m;
}

// Checks shared by MeanArray, StdDevArray and MeanVarArray.
template <class V>
int32_t BlockChecks(const V& a, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi, Dims<RankOf<V>>& start,
                    Dims<RankOf<V>>& count) {
  Dims<RankOf<V>> d{};
  // Returns -1 or -2 from Measure, or -2 when the inclusive bounds fail BlockInside. On kOk, start
  // and count are filled.
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  return BlockInside(lo, hi, d, start, count) ? kOk : kBadSize;
}

// Mean and sum of squared deviations of a block by the shared moments
// kernel, which rescales data whose sums overflow or whose squares
// underflow: the block copied, in index order, into one array.
template <class V>
Zel_internal::TMeanSxx BlockMoments(const V& a, const Dims<RankOf<V>>& start, const Dims<RankOf<V>>& count) {
  // The copy holds BlockSize(count) elements, so memory grows with the block. Callers use this
  // path only as a fallback.
  std::vector<ElemOf<V>> flat;
  flat.reserve(BlockSize(count));
  ForBlockRows(a, start, count, [&flat](const auto& r, size_t first, size_t n) {
    flat.insert(flat.end(), r.data() + first, r.data() + first + n);
  });
  return Zel_internal::MeanAndSxx(flat.data(), flat.size());
}

// Whether the plain sums lost the result to overflow or underflow.
inline bool NeedsRescale(double Mean, double Var) {
  // Var == 0 also counts as underflow. A block of equal values, for example, always takes the
  // MeanAndSxx path.
  return !std::isfinite(Mean) || !std::isfinite(Var) || Var < 0x1p-960;
}

template <class V>
int32_t MeanImpl(const V& a, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi, double& mean) {
  // Mean is zeroed first, so it is defined when a status is returned.
  mean = 0;
  Dims<RankOf<V>> start{}, count{};
  if (const int32_t st = BlockChecks(a, lo, hi, start, count); st != kOk) return st;
  mean = BlockSum(a, start, count) / static_cast<double>(BlockSize(count));
  // Only a double block can overflow here. Example: {1e308, 1e308} sums to infinity, so its mean
  // is taken from the rescaling kernel instead.
  if (!std::isfinite(mean)) mean = BlockMoments(a, start, count).Mean;
  return kOk;
}

// Mean and sample variance sum (x - mean)^2 / (m - 1), by two passes; the
// variance of a single element is 0. Sd, when not null, receives the
// standard deviation, also where the variance itself overflows or
// underflows.
template <class V>
int32_t MeanVarImpl(const V& a, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi, double& mean, double& var,
                    double* sd = nullptr) {
  mean = 0;
  var = 0;
  // All outputs are zeroed before validation, so errors leave 0 in mean, var and *sd.
  if (sd != nullptr) *sd = 0;
  Dims<RankOf<V>> start{}, count{};
  if (const int32_t st = BlockChecks(a, lo, hi, start, count); st != kOk) return st;
  const size_t m = BlockSize(count);
  const double mu = BlockSum(a, start, count) / static_cast<double>(m);
  mean = mu;
  // Example: {1, 2, 3} gives mu 2, squared deviations 1 + 0 + 1 = 2, and var 2 / 2 = 1. With m ==
  // 1, var stays 0 and the later sqrt gives sd 0.
  if (m > 1) var = BlockSquares(a, start, count, mu) / static_cast<double>(m - 1);
  // The fallback recomputes both mean and variance from MeanAndSxx. sd comes from SampleStdDev
  // rather than sqrt(var), so it stays meaningful when var itself is not finite or is too small.
  if (m > 1 && NeedsRescale(mean, var)) {
    const Zel_internal::TMeanSxx ms = BlockMoments(a, start, count);
    mean = ms.Mean;
    var = ms.Sxx / static_cast<double>(m - 1);
    if (sd != nullptr) *sd = Zel_internal::SampleStdDev(m, ms);
  } else if (sd != nullptr) {
    *sd = std::sqrt(var);
  }
  return kOk;
}

template <class V>
int32_t StdDevImpl(const V& a, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi, double& sd) {
  double mean = 0, var = 0;
  // Mean and variance are computed and discarded; only sd reaches the caller.
  return MeanVarImpl(a, lo, hi, mean, var, &sd);
}

template <class V, class T>
int32_t TraceImpl(const V& a, T& trace) {
  // Trace is zeroed first, so errors leave 0.
  trace = 0;
  Dims<2> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // A rectangular but non-square array returns -2.
  if (d[0] != d[1]) return kBadSize;
  T s = 0;
  // For int32_t the diagonal sum wraps modulo 2^32 through WrapAdd. For double it is plain IEEE
  // addition.
  for (size_t i = 0; i < d[0]; ++i) s = WrapAdd(s, a[i][i]);
  trace = s;
  return kOk;
}

// Transposition into a new array, by tiles (src/internal/dense.h) so that
// both the reads and the writes stay within a few cache lines per inner
// array.
template <class V>
int32_t TransposeImpl(V& a) {
  using T = ElemOf<V>;
  Dims<2> d{};
  // An empty or ragged array returns its status before anything is built, and a is left untouched.
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  const size_t n = d[0], m = d[1];
  V t;
  // The result has d[1] inner arrays of d[0] elements each, so t[j][i] receives a[i][j]. Example:
  // a 2-by-3 input becomes 3-by-2.
  Reshape(t, Dims<2>{m, n});
  // std::vector<bool> offers no data() pointer, so bool arrays are copied element by element.
  if constexpr (std::is_same_v<T, bool>) {
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < m; ++j) t[j][i] = a[i][j];
  } else {
    // The two lambdas give TransposeColumns the storage of the inner arrays of a and of t.
    Zel_internal::TransposeColumns<T>(
        m, n, [&a](size_t j) { return a[j].data(); }, [&t](size_t i) { return t[i].data(); });
  }
  // a is replaced only after t is complete, so an allocation failure while building t leaves a
  // unchanged.
  a.swap(t);
  return kOk;
}

}  // namespace

// ---- counts -----------------------------------------------------------------------------

int32_t CountValues(const TDoubleArray& A, int32_t Lo, int32_t Hi, double LowVal, double HighVal) {
  // Bounds are inclusive and passed as a Lo, Hi pair per dimension.
  return CountImpl(A, {Lo}, {Hi}, LowVal, HighVal);
}
int32_t CountValues(const TDouble2DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, double LowVal,
                    double HighVal) {
  return CountImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, LowVal, HighVal);
}
int32_t CountValues(const TDouble3DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3,
                    int32_t Hi3, double LowVal, double HighVal) {
  return CountImpl(A, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, LowVal, HighVal);
}
int32_t CountValues(const TDouble4DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3,
                    int32_t Hi3, int32_t Lo4, int32_t Hi4, double LowVal, double HighVal) {
  return CountImpl(A, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, LowVal, HighVal);
}
int32_t CountValues(const TIntArray& A, int32_t Lo, int32_t Hi, int32_t LowVal, int32_t HighVal) {
  return CountImpl(A, {Lo}, {Hi}, LowVal, HighVal);
}
int32_t CountValues(const TInt2DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t LowVal,
                    int32_t HighVal) {
  return CountImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, LowVal, HighVal);
}
int32_t CountValues(const TInt3DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3, int32_t Hi3,
                    int32_t LowVal, int32_t HighVal) {
  return CountImpl(A, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, LowVal, HighVal);
}
int32_t CountValues(const TInt4DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3, int32_t Hi3,
                    int32_t Lo4, int32_t Hi4, int32_t LowVal, int32_t HighVal) {
  return CountImpl(A, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, LowVal, HighVal);
}

// Whole-array counts of true cells for 1-D and 2-D bool arrays.
int32_t CountTrueCellsOfArray(const TBoolArray& A) { return CountTrueImpl(A); }
int32_t CountTrueCellsOfArray(const TBool2DArray& A) { return CountTrueImpl(A); }

// ---- extremes ----------------------------------------------------------------------------

double MaxArray(const TDoubleArray& A) { return MaxImpl(A); }
double MaxArray(const TDouble2DArray& A) { return MaxImpl(A); }
double MaxArray(const TDouble3DArray& A) { return MaxImpl(A); }
double MaxArray(const TDouble4DArray& A) { return MaxImpl(A); }
// On an empty or ragged input the int overloads return INT32_MIN, and the double ones the
// MaxStart<double>() value.
int32_t MaxArray(const TIntArray& A) { return MaxImpl(A); }
int32_t MaxArray(const TInt2DArray& A) { return MaxImpl(A); }

// at is seeded from Ix, so a failed call hands Ix back unchanged.
int32_t MaxArray(const TIntArray& A, int32_t& Ix) {
  Bounds<1> at{Ix};
  const int32_t m = MaxPosImpl(A, at);
  Ix = at[0];
  return m;
}
int32_t MaxArray(const TInt2DArray& A, int32_t& Ix1, int32_t& Ix2) {
  Bounds<2> at{Ix1, Ix2};
  const int32_t m = MaxPosImpl(A, at);
  Ix1 = at[0];
  Ix2 = at[1];
  return m;
}

// Smallest element; on an empty or ragged input the int overloads return INT32_MAX.
double MinArray(const TDoubleArray& A) { return MinImpl(A); }
double MinArray(const TDouble2DArray& A) { return MinImpl(A); }
double MinArray(const TDouble3DArray& A) { return MinImpl(A); }
double MinArray(const TDouble4DArray& A) { return MinImpl(A); }
int32_t MinArray(const TIntArray& A) { return MinImpl(A); }
int32_t MinArray(const TInt2DArray& A) { return MinImpl(A); }
int32_t MinArray(const TInt3DArray& A) { return MinImpl(A); }
int32_t MinArray(const TInt4DArray& A) { return MinImpl(A); }

// Return 0, -1 or -2, with Min and Max always written.
int32_t MinMaxArray(const TDoubleArray& A, double& Min, double& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TDouble2DArray& A, double& Min, double& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TDouble3DArray& A, double& Min, double& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TDouble4DArray& A, double& Min, double& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TIntArray& A, int32_t& Min, int32_t& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TInt2DArray& A, int32_t& Min, int32_t& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TInt3DArray& A, int32_t& Min, int32_t& Max) { return MinMaxImpl(A, Min, Max); }
int32_t MinMaxArray(const TInt4DArray& A, int32_t& Min, int32_t& Max) { return MinMaxImpl(A, Min, Max); }

// Span overloads check only for emptiness.
int32_t MinMaxArray(std::span<const double> Values, double& Min, double& Max) {
  return MinMaxSpanImpl(Values, Min, Max);
}
int32_t MinMaxArray(std::span<const int32_t> Values, int32_t& Min, int32_t& Max) {
  return MinMaxSpanImpl(Values, Min, Max);
}

// Bounds are inclusive. Positions are absolute indices into A, not offsets within the block.
int32_t MinMaxArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& Min, double& Max, int32_t& MinIx,
                    int32_t& MaxIx) {
  Bounds<1> mnIx{}, mxIx{};
  const int32_t st = MinMaxRangeImpl(A, {Lo}, {Hi}, Min, Max, mnIx, mxIx);
  MinIx = mnIx[0];
  MaxIx = mxIx[0];
  return st;
}
// The 2-D bounds come as Lo1, Lo2, Hi1, Hi2, unlike the Lo, Hi pairs of CountValues.
int32_t MinMaxArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Min,
                    double& Max, int32_t& MinIx1, int32_t& MinIx2, int32_t& MaxIx1, int32_t& MaxIx2) {
  Bounds<2> mnIx{}, mxIx{};
  const int32_t st = MinMaxRangeImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, Min, Max, mnIx, mxIx);
  MinIx1 = mnIx[0];
  MinIx2 = mnIx[1];
  MaxIx1 = mxIx[0];
  MaxIx2 = mxIx[1];
  return st;
}
int32_t MinMaxArray(const TIntArray& A, int32_t Lo, int32_t Hi, int32_t& Min, int32_t& Max, int32_t& MinIx,
                    int32_t& MaxIx) {
  Bounds<1> mnIx{}, mxIx{};
  const int32_t st = MinMaxRangeImpl(A, {Lo}, {Hi}, Min, Max, mnIx, mxIx);
  MinIx = mnIx[0];
  MaxIx = mxIx[0];
  return st;
}
int32_t MinMaxArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, int32_t& Min,
                    int32_t& Max, int32_t& MinIx1, int32_t& MinIx2, int32_t& MaxIx1, int32_t& MaxIx2) {
  Bounds<2> mnIx{}, mxIx{};
  const int32_t st = MinMaxRangeImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, Min, Max, mnIx, mxIx);
  MinIx1 = mnIx[0];
  MinIx2 = mnIx[1];
  MaxIx1 = mxIx[0];
  MaxIx2 = mxIx[1];
  return st;
}

// ---- mean, variance, standard deviation -----------------------------------------------

int32_t MeanArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& Mean) { return MeanImpl(A, {Lo}, {Hi}, Mean); }
// The block is given by all lower bounds first, then all upper bounds.
int32_t MeanArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean) {
  return MeanImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, Mean);
}
int32_t MeanArray(const TDouble3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2, int32_t Hi3,
                  double& Mean) {
  return MeanImpl(A, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, Mean);
}
int32_t MeanArray(const TDouble4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1, int32_t Hi2,
                  int32_t Hi3, int32_t Hi4, double& Mean) {
  return MeanImpl(A, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, Mean);
}
int32_t MeanArray(const TIntArray& A, int32_t Lo, int32_t Hi, double& Mean) { return MeanImpl(A, {Lo}, {Hi}, Mean); }
int32_t MeanArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean) {
  return MeanImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, Mean);
}
int32_t MeanArray(const TInt3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2, int32_t Hi3,
                  double& Mean) {
  return MeanImpl(A, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, Mean);
}
int32_t MeanArray(const TInt4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1, int32_t Hi2,
                  int32_t Hi3, int32_t Hi4, double& Mean) {
  return MeanImpl(A, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, Mean);
}

// Sample standard deviation over the inclusive block, with the same bound order as MeanArray.
int32_t StdDevArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& StdDev) {
  return StdDevImpl(A, {Lo}, {Hi}, StdDev);
}
int32_t StdDevArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& StdDev) {
  return StdDevImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, StdDev);
}
int32_t StdDevArray(const TDouble3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                    int32_t Hi3, double& StdDev) {
  return StdDevImpl(A, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, StdDev);
}
int32_t StdDevArray(const TDouble4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                    int32_t Hi2, int32_t Hi3, int32_t Hi4, double& StdDev) {
  return StdDevImpl(A, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, StdDev);
}
int32_t StdDevArray(const TIntArray& A, int32_t Lo, int32_t Hi, double& StdDev) {
  return StdDevImpl(A, {Lo}, {Hi}, StdDev);
}
int32_t StdDevArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& StdDev) {
  return StdDevImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, StdDev);
}
int32_t StdDevArray(const TInt3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2, int32_t Hi3,
                    double& StdDev) {
  return StdDevImpl(A, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, StdDev);
}
int32_t StdDevArray(const TInt4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1, int32_t Hi2,
                    int32_t Hi3, int32_t Hi4, double& StdDev) {
  return StdDevImpl(A, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, StdDev);
}

// Mean and sample variance (divisor m - 1) are provided for 1-D and 2-D arrays only.
int32_t MeanVarArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& Mean, double& Variance) {
  return MeanVarImpl(A, {Lo}, {Hi}, Mean, Variance);
}
int32_t MeanVarArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean,
                     double& Variance) {
  return MeanVarImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, Mean, Variance);
}
int32_t MeanVarArray(const TIntArray& A, int32_t Lo, int32_t Hi, double& Mean, double& Variance) {
  return MeanVarImpl(A, {Lo}, {Hi}, Mean, Variance);
}
int32_t MeanVarArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean,
                     double& Variance) {
  return MeanVarImpl(A, {Lo1, Lo2}, {Hi1, Hi2}, Mean, Variance);
}

// ---- trace and transposition -------------------------------------------------------------

int32_t TraceOfArray(const TDouble2DArray& A, double& Trace) { return TraceImpl(A, Trace); }
// The integer trace wraps modulo 2^32 instead of saturating.
int32_t TraceOfArray(const TInt2DArray& A, int32_t& Trace) { return TraceImpl(A, Trace); }

// Transposes in place: on kOk A holds the transposed array, otherwise it is unchanged.
int32_t TransposeArray(TDouble2DArray& A) { return TransposeImpl(A); }
int32_t TransposeArray(TInt2DArray& A) { return TransposeImpl(A); }
int32_t TransposeArray(TBool2DArray& A) { return TransposeImpl(A); }

}  // namespace Zel_openarrays
