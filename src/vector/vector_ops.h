#pragma once
// Operations whose logic is the same for TVector and TIntVector, written
// once over the vector class V and its element type. The classes' member
// functions forward here; their interfaces stay their own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/combsort.h"
#include "internal/dense.h"
#include "internal/errors.h"
#include "internal/fingerprint.h"
#include "internal/histogram.h"
#include "internal/moments.h"
#include "internal/order_stats.h"
#include "internal/random.h"
#include "internal/range.h"
#include "internal/sorted_search.h"
#include "internal/summation.h"
#include "internal/wrap_arith.h"
#include "vector/vector_access.h"
#include "zelnumkit/vector/errors.h"

namespace Zel_internal::vecops {

using A = VectorAccess;
using Zel_vector::EZELVectorError;

template <class V>
using ElemT = typename std::remove_cvref_t<decltype(A::Vec(std::declval<V&>()))>::value_type;

// ---- size ------------------------------------------------------------------------------

/// The storage of a new vector: one element, 0.
template <class V>
void InitStorage(V& v) {
  GuardAlloc<EZELVectorError>([&] { return A::NamePrefix(v) + ": not enough memory on heap"; },
                              [&] { A::Vec(v).assign(1, ElemT<V>{}); });
}

/// Resize of both classes: storage first, so a failed allocation leaves the
/// vector as it was.
template <class V>
bool Resize(V& v, int32_t NE) {
  int32_t& n = A::NElem(v);
  if (NE == n) return true;
  if (NE < 1) return false;
  GuardAlloc<EZELVectorError>([&] { return A::NamePrefix(v) + ": not enough memory"; },
                              [&] { A::Vec(v).resize(static_cast<size_t>(NE), ElemT<V>{}); });
  n = NE;
  v.Changed();
  return true;
}

template <class V>
void Assign(V& v, const V& src) {
  if (&src == &v) return;
  GuardAlloc<EZELVectorError>([&] { return A::NamePrefix(v) + ": not enough memory"; },
                              [&] { A::Vec(v) = A::Vec(src); });
  A::NElem(v) = A::NElem(const_cast<V&>(src));
  A::IsEmpty(v) = A::IsEmpty(const_cast<V&>(src));
  v.OnChange = src.OnChange;
  v.OnSortExchange = src.OnSortExchange;
}

// ---- copying ---------------------------------------------------------------------------

template <class V>
void Clone(V& v, const V* src) {
  if (src == nullptr) return;
  v.Resize(src->NrOfElem());
  const auto& s = A::Vec(*src);
  for (int32_t i = 1; i <= A::NElem(v); ++i) v.SetVal(i, s[static_cast<size_t>(i - 1)]);
  v.Changed();
}

// A copy within the same vector reads from a snapshot, so that overlapping
// ranges move like memmove instead of smearing the first values.
template <class V>
void CopyFrom(V& v, const V* src, int32_t SourceElemLo, int32_t SourceElemHi, int32_t DestElem) {
  if (src == nullptr) return;
  const int32_t n = src->NrOfElem();
  int32_t lo = SourceElemLo, hi = SourceElemHi;
  ClampRange(lo, hi, n);
  std::vector<ElemT<V>> snapshot;
  const ElemT<V>* s = A::Vec(*src).data();
  if (src == &v) {
    snapshot = A::Vec(v);
    s = snapshot.data();
  }
  const int64_t shift = static_cast<int64_t>(DestElem) - lo;
  for (int32_t k = lo; k <= hi; ++k) {
    const int64_t dest = k + shift;
    if (dest >= 1 && dest <= A::NElem(v)) v.SetVal(static_cast<int32_t>(dest), s[k - 1]);
  }
  v.Changed();
}

template <class V, class Arr>
void CopyToArray(const V& v, Arr& Dest, int32_t Lo, int32_t Hi) {
  ValidRange(Lo, Hi, v.NrOfElem());
  const auto& s = A::Vec(v);
  Dest.assign(s.begin() + (Lo - 1), s.begin() + Hi);
}

template <class V, class Arr>
void CopyFromArray(V& v, const Arr& Src, int32_t Elem) {
  const size_t n = Src.size();
  for (size_t k = 0; k < n; ++k) {
    const int64_t dest = static_cast<int64_t>(Elem) + static_cast<int64_t>(k);
    if (dest > A::NElem(v)) break;
    if (dest >= 1) v.SetVal(static_cast<int32_t>(dest), Src[k]);
  }
}

// ---- filling and element-wise arithmetic ----------------------------------------------

template <class V, class F>
void ForEachElem(V& v, const F& f) {
  for (auto& x : A::Vec(v)) x = f(x);
  v.Changed();
}

template <class V>
void AddSub(V& v, const V* other, bool Subtract) {
  if (other == nullptr) return;
  if (other->NrOfElem() != v.NrOfElem())
    throw EZELVectorError(A::NamePrefix(v) + ": vectors have different dimensions");
  const auto* o = A::Vec(*other).data();
  auto* d = A::Vec(v).data();
  const size_t n = A::Vec(v).size();
  if (Subtract)
    for (size_t i = 0; i < n; ++i) d[i] = WrapSub(d[i], o[i]);
  else
    for (size_t i = 0; i < n; ++i) d[i] = WrapAdd(d[i], o[i]);
  v.Changed();
}

template <class V>
std::string Fingerprint(const V& v) {
  const auto& s = A::Vec(v);
  return LaneFingerprint(s.data(), s.size(), sizeof(ElemT<V>));
}

// ---- sorting and reordering ------------------------------------------------------------------

// Comb sort of elements Lo..Hi (combsort.h) with the start gap Hi - Lo, no
// progress steps. Each exchange fires SortExchange(0, i, i + gap, 0, 0); a
// handler that resizes the vector ends the sort. OnChange fires once at the
// end.
template <class V>
void SortElems(V& v, bool Ascending, int32_t Lo, int32_t Hi) {
  ValidRange(Lo, Hi, v.NrOfElem());
  if (Hi - Lo < 1) return;
  if (!v.OnSortExchange) {
    CombSortValues(A::Vec(v).data() + (Lo - 1), static_cast<size_t>(Hi - Lo + 1), static_cast<size_t>(Hi - Lo),
                   Ascending, false);
  } else {
    const int32_t n0 = A::NElem(v);
    CombSort(
        Lo, Hi, Hi - Lo, false,
        [&v, Ascending](int64_t i, int64_t j) {
          const auto* d = A::Vec(v).data();
          return Ascending ? d[i - 1] > d[j - 1] : d[j - 1] > d[i - 1];
        },
        [&v, n0](int64_t i, int64_t j) {
          auto* d = A::Vec(v).data();
          std::swap(d[i - 1], d[j - 1]);
          v.SortExchange(0, static_cast<int32_t>(i), static_cast<int32_t>(j), 0, 0);
          return A::NElem(v) == n0;
        });
  }
  v.Changed();
}

/// Swaps element k with element n + 1 - k; OnChange once.
template <class V>
void Mirror(V& v) {
  auto& s = A::Vec(v);
  std::reverse(s.begin(), s.end());
  v.Changed();
}

/// Reseeds the platform generator from the clock, then n swaps of two
/// positions drawn independently from 1..n. No event.
template <class V>
void Shuffle(V& v) {
  Zel_internal::RandomBatch rnd;
  rnd.Reseed();
  auto& s = A::Vec(v);
  const int32_t n = A::NElem(v);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = rnd.Uniform(n);
    const int32_t j = rnd.Uniform(n);
    std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(j)]);
  }
}

// ---- searching ---------------------------------------------------------------------------

/// Index of the element of Lo..Hi (range rule) closest to Value, the first
/// of equally close ones; distances compared as doubles from a start of the
/// largest double, so 0 when no distance is below it.
template <class V, class T>
int32_t Find(const V& v, int32_t Lo, int32_t Hi, T Value) {
  ValidRange(Lo, Hi, v.NrOfElem());
  const auto* d = A::Vec(v).data();
  int32_t best = 0;
  double dist = std::numeric_limits<double>::max();
  const double x = static_cast<double>(Value);
  for (int32_t i = Lo; i <= Hi; ++i) {
    const double e = std::fabs(static_cast<double>(d[i - 1]) - x);
    if (e < dist) {
      dist = e;
      best = i;
    }
  }
  return best;
}

template <class V, class T>
int32_t FindInSortedVector(const V& v, bool Ascending, T Value) {
  return FindInSorted(A::Vec(v).data(), v.NrOfElem(), Ascending, Value);
}

/// Extremes of Lo..Hi from the given start values with strict comparisons
/// (first occurrences; an index stays 0 when no element passes its start).
template <class V, class T>
void MinMax(const V& v, int32_t Lo, int32_t Hi, T& Minimum, T& Maximum, int32_t& MinIx, int32_t& MaxIx, T StartMin,
            T StartMax) {
  ValidRange(Lo, Hi, v.NrOfElem());
  const auto* d = A::Vec(v).data();
  T mn = StartMin, mx = StartMax;
  int32_t imn = 0, imx = 0;
  for (int32_t i = Lo; i <= Hi; ++i) {
    const T x = d[i - 1];
    if (x < mn) {
      mn = x;
      imn = i;
    }
    if (x > mx) {
      mx = x;
      imx = i;
    }
  }
  Minimum = mn;
  Maximum = mx;
  MinIx = imn;
  MaxIx = imx;
}

// ---- statistics helpers ---------------------------------------------------------------------

/// Pointer and count of Lo..Hi after the range rule.
template <class V>
std::pair<const ElemT<V>*, size_t> Span(const V& v, int32_t Lo, int32_t Hi) {
  ValidRange(Lo, Hi, v.NrOfElem());
  return {A::Vec(v).data() + (Lo - 1), static_cast<size_t>(Hi - Lo + 1)};
}

/// A copy of Lo..Hi for the order statistics; EZELVectorError ": not enough
/// memory on heap" when it cannot be allocated.
template <class V>
std::vector<ElemT<V>> RangeCopy(const V& v, int32_t Lo, int32_t Hi) {
  // The pair itself is captured: clang before 16 cannot capture structured
  // bindings.
  const auto span = Span(v, Lo, Hi);
  return GuardAlloc<EZELVectorError>([&] { return A::NamePrefix(v) + ": not enough memory on heap"; },
                                     [&] { return std::vector<ElemT<V>>(span.first, span.first + span.second); });
}

template <class V>
void MeanVar(const V& v, int32_t Lo, int32_t Hi, double& Mean, double& Variance) {
  const auto [p, n] = Span(v, Lo, Hi);
  const TMeanSxx m = MeanAndSxx(p, n);
  Mean = m.Mean;
  Variance = VarianceRule(n, m.Sxx);
}

template <class V>
bool Quartiles(const V& v, int32_t Lo, int32_t Hi, double& Q1, double& Q2, double& Q3) {
  Q1 = Q2 = Q3 = 0;
  auto b = RangeCopy(v, Lo, Hi);
  QuartilesOfCopy(b.data(), b.size(), Q1, Q2, Q3);
  return true;
}

template <class V>
double Percentile(const V& v, double prob, int32_t Lo, int32_t Hi) {
  auto b = RangeCopy(v, Lo, Hi);
  return PercentileOfCopy(b.data(), b.size(), prob);
}

template <class V>
ElemT<V> Mode(const V& v, int32_t Lo, int32_t Hi) {
  auto b = RangeCopy(v, Lo, Hi);
  return ModeOfCopy(b.data(), b.size());
}

template <class V>
void SkewKurtIntern(const V& v, int32_t Lo, int32_t Hi, double& Skewness, double& Kurtosis, size_t& n) {
  const auto [p, cnt] = Span(v, Lo, Hi);
  n = cnt;
  SkewKurtOf(p, cnt, Skewness, Kurtosis);
}

template <class V>
double GeometricMean(const V& v, int32_t Lo, int32_t Hi) {
  const auto [p, n] = Span(v, Lo, Hi);
  double r = 0;
  if (!GeometricMeanOf(p, n, r))
    throw EZELVectorError(A::NamePrefix(v) + ": negative argument passed to GeometricMean");
  return r;
}

template <class V>
double HarmonicMean(const V& v, int32_t Lo, int32_t Hi) {
  const auto [p, n] = Span(v, Lo, Hi);
  double r = 0;
  if (!HarmonicMeanOf(p, n, r))
    throw EZELVectorError(A::NamePrefix(v) + ": negative or zero argument passed to HarmonicMean");
  return r;
}

template <class V>
double PearsonCorrCoeff(const V& v, const V& other) {
  if (other.NrOfElem() != v.NrOfElem()) return 0;
  return PearsonOf(A::Vec(v).data(), A::Vec(other).data(), static_cast<size_t>(v.NrOfElem()));
}

/// Sum of x(i) y(i) (Dot: pairwise for doubles, wrapping for integers); 0
/// for a null other vector, EZELVectorError for another size.
template <class V>
ElemT<V> DotProduct(const V& v, const V* other) {
  if (other == nullptr) return 0;
  if (other->NrOfElem() != v.NrOfElem())
    throw EZELVectorError(A::NamePrefix(v) + ": vectors have different dimensions");
  return Dot(A::Vec(v).data(), A::Vec(*other).data(), A::Vec(v).size());
}

/// Sum of x(i) y(i + Shift) over the i with both inside their vectors (a
/// windowed Dot); 0 for a null other vector.
template <class V>
ElemT<V> Correlate(const V& v, const V* other, int32_t Shift) {
  if (other == nullptr) return 0;
  const int64_t lo = std::max<int64_t>(1, 1 - static_cast<int64_t>(Shift));
  const int64_t hi = std::min<int64_t>(v.NrOfElem(), static_cast<int64_t>(other->NrOfElem()) - Shift);
  if (hi < lo) return 0;
  return Dot(A::Vec(v).data() + (lo - 1), A::Vec(*other).data() + (lo + Shift - 1), static_cast<size_t>(hi - lo + 1));
}

template <class V>
double EuclideanDistance(const V& v, const V& other) {
  if (other.NrOfElem() != v.NrOfElem()) throw EZELVectorError("EuclideanDistance: dimensions of vectors do not match");
  const auto* x = A::Vec(v).data();
  const auto* y = A::Vec(other).data();
  return NormOf(static_cast<size_t>(v.NrOfElem()),
                [x, y](size_t i) { return static_cast<double>(x[i]) - static_cast<double>(y[i]); });
}

template <class V>
double VecLeng(const V& v) {
  const auto* x = A::Vec(v).data();
  return NormOf(A::Vec(v).size(), [x](size_t i) { return static_cast<double>(x[i]); });
}

// ---- histograms -------------------------------------------------------------------------------

// Counts the values of elements FirstElem..LastElem, indices used as given
// (no clamping, no swapping; outside the vector the value is 0), into Histo
// through Classify (kUnder, kOver, kNowhere or a bin 1..NB). Histo has NB
// bins and was cleared. With a change handler on Histo every count goes
// through its setter in index order (one event each); without one the
// counts are made in its storage and the zeros of the indices outside the
// vector are counted in one step. Counters wrap modulo 2^32.
template <class V, class Bins>
void CountHistogram(const V& v, int32_t FirstElem, int32_t LastElem, const Bins& B, Zel_vector::TIntVector& Histo,
                    int32_t& Underflow, int32_t& Overflow, int32_t& MaxCnt) {
  uint32_t under = 0, over = 0;
  const auto* d = A::Vec(v).data();
  const int64_t n = v.NrOfElem();
  const int64_t lo = FirstElem, hi = LastElem;
  if (Histo.OnChange) {
    int32_t maxCnt = 0;
    for (int64_t i = lo; i <= hi; ++i) {
      const auto x = (i >= 1 && i <= n) ? d[i - 1] : ElemT<V>{};
      const int64_t b = B.Classify(x);
      if (b == THistoBins::kUnder) {
        ++under;
      } else if (b == THistoBins::kOver) {
        ++over;
      } else if (b != THistoBins::kNowhere) {
        const int32_t c = WrapAdd(Histo.GetVal(static_cast<int32_t>(b)), 1);
        Histo.SetVal(static_cast<int32_t>(b), c);
        if (c > maxCnt) maxCnt = c;
      }
    }
    Underflow = static_cast<int32_t>(under);
    Overflow = static_cast<int32_t>(over);
    MaxCnt = maxCnt;
    return;
  }
  auto& h = A::Vec(Histo);
  bool counted = false;
  const auto count = [&](int64_t b, uint64_t times) {
    if (times == 0) return;
    if (b == THistoBins::kUnder) {
      under += static_cast<uint32_t>(times);
    } else if (b == THistoBins::kOver) {
      over += static_cast<uint32_t>(times);
    } else if (b != THistoBins::kNowhere && b <= static_cast<int64_t>(h.size())) {
      h[static_cast<size_t>(b - 1)] =
          static_cast<int32_t>(static_cast<uint32_t>(h[static_cast<size_t>(b - 1)]) + static_cast<uint32_t>(times));
      counted = true;
    }
  };
  if (lo <= hi) {
    const int64_t inLo = std::max<int64_t>(lo, 1), inHi = std::min<int64_t>(hi, n);
    const uint64_t inside = inLo <= inHi ? static_cast<uint64_t>(inHi - inLo + 1) : 0;
    count(B.Classify(ElemT<V>{}), static_cast<uint64_t>(hi - lo + 1) - inside);
    for (int64_t i = inLo; i <= inHi; ++i) {
      const int64_t b = B.Classify(d[i - 1]);
      if (b >= 1 && b <= static_cast<int64_t>(h.size())) {
        h[static_cast<size_t>(b - 1)] = WrapAdd(h[static_cast<size_t>(b - 1)], 1);
        counted = true;
      } else {
        count(b, 1);
      }
    }
  }
  if (counted) A::IsEmpty(Histo) = false;
  int32_t maxCnt = 0;
  for (int32_t c : h) maxCnt = std::max(maxCnt, c);
  Underflow = static_cast<int32_t>(under);
  Overflow = static_cast<int32_t>(over);
  MaxCnt = maxCnt;
}

/// Sizes Histo to NB bins (when it has another size) and clears it.
inline void PrepareHisto(Zel_vector::TIntVector& Histo, int32_t NB) {
  if (Histo.NrOfElem() != NB) Histo.Resize(NB);
  Histo.Clear();
}

}  // namespace Zel_internal::vecops
