#pragma once
// Sums over contiguous elements (pointer, count) shared by every container:
// pairwise summation of one or several terms per element, or per pair of
// elements of two arrays, and the Euclidean norm. Element types are double
// and 32-bit integers (anything with an exact or rounded conversion to
// double).

#include <array>
#include <cmath>
#include <cstddef>

namespace Zel_internal {

template <class T>
inline double AsDouble(T x) noexcept {
  return static_cast<double>(x);
}

/// Leaf size of the pairwise summation.
inline constexpr size_t kPairwiseLeaf = 128;

// Pairwise summation (Higham, "The accuracy of floating point summation",
// SIAM J. Sci. Comput. 14(4), 1993): leaves of at most 128 terms are summed
// in four interleaved lanes (the last n mod 4 terms of a leaf go to the
// first lane; the lanes are combined as (l0 + l1) + (l2 + l3)), leaves are
// combined pairwise, the split point a multiple of 4. The error bound grows
// with log n instead of n, and the independent lanes keep the floating-point
// units busy. Terms(i) gives the K terms of index i, i = First..First+n-1.
template <size_t K, class F>
std::array<double, K> PairwiseReduce(size_t First, size_t n, const F& Terms) {
  if (n <= kPairwiseLeaf) {
    std::array<double, K> a0{}, a1{}, a2{}, a3{};
    size_t i = First;
    const size_t end = First + n;
    for (; i + 4 <= end; i += 4) {
      const std::array<double, K> t0 = Terms(i);
      const std::array<double, K> t1 = Terms(i + 1);
      const std::array<double, K> t2 = Terms(i + 2);
      const std::array<double, K> t3 = Terms(i + 3);
      for (size_t k = 0; k < K; ++k) {
        a0[k] += t0[k];
        a1[k] += t1[k];
        a2[k] += t2[k];
        a3[k] += t3[k];
      }
    }
    for (; i < end; ++i) {
      const std::array<double, K> t = Terms(i);
      for (size_t k = 0; k < K; ++k) a0[k] += t[k];
    }
    for (size_t k = 0; k < K; ++k) a0[k] = (a0[k] + a1[k]) + (a2[k] + a3[k]);
    return a0;
  }
  const size_t half = (n / 2) & ~size_t{3};
  std::array<double, K> l = PairwiseReduce<K>(First, half, Terms);
  const std::array<double, K> r = PairwiseReduce<K>(First + half, n - half, Terms);
  for (size_t k = 0; k < K; ++k) l[k] += r[k];
  return l;
}

/// Pairwise sums of the K terms Terms(x) of every element x (as double) of
/// d[0..n-1].
template <size_t K, class T, class F>
std::array<double, K> PairwiseSums(const T* d, size_t n, const F& Terms) {
  return PairwiseReduce<K>(0, n, [d, &Terms](size_t i) { return Terms(AsDouble(d[i])); });
}

/// Pairwise sums of the K terms Terms(x, y) of every pair x[i], y[i] (as
/// doubles), i = 0..n-1.
template <size_t K, class T, class U, class F>
std::array<double, K> PairwiseSums2(const T* x, const U* y, size_t n, const F& Terms) {
  return PairwiseReduce<K>(0, n, [x, y, &Terms](size_t i) { return Terms(AsDouble(x[i]), AsDouble(y[i])); });
}

/// Sum of d[0..n-1] (pairwise).
template <class T>
double SumOf(const T* d, size_t n) {
  return PairwiseSums<1>(d, n, [](double x) { return std::array<double, 1>{x}; })[0];
}

// Euclidean norm of the n terms Term(i): the plain sum of squares when it is
// safely inside the range of doubles; otherwise Hammarling's scaled
// recurrence (scale = max |t|, ssq = sum (t / scale)^2, norm = scale
// sqrt(ssq); as in the reference BLAS dnrm2).
template <class F>
double NormOf(size_t n, const F& Term) {
  double s = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = Term(i);
    s += t * t;
  }
  if (std::isfinite(s) && s >= 0x1p-900) return std::sqrt(s);
  if (std::isnan(s)) return s;
  double scale = 0, ssq = 1;
  for (size_t i = 0; i < n; ++i) {
    const double a = std::fabs(Term(i));
    if (a == 0) continue;
    if (std::isinf(a)) return a;
    if (scale < a) {
      ssq = 1 + ssq * (scale / a) * (scale / a);
      scale = a;
    } else {
      ssq += (a / scale) * (a / scale);
    }
  }
  return scale == 0 ? 0.0 : scale * std::sqrt(ssq);
}

}  // namespace Zel_internal
