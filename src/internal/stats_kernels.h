#pragma once
// Statistics kernels over contiguous elements (pointer, count). The vectors
// call them on their storage; the matrices and the 3-D and 4-D arrays call
// them on their own block copies. Element types are double and 32-bit
// integers (anything with an exact or rounded conversion to double).
//
// Conventions kept here for every container:
// - the variance of fewer than three values is 1, a negative one is 0;
// - quartiles at positions (n + 1) p, percentiles at (n - 1) p / 100 of the
//   ascending order, linear interpolation between neighbours;
// - the mode is the value of the longest run in ascending order, the
//   smallest value among equally long runs;
// - NaNs take the last places of the ascending order.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Zel_internal {

template <class T>
inline double AsDouble(T x) noexcept {
  return static_cast<double>(x);
}

// ---- summation ----------------------------------------------------------------

// Pairwise summation (Higham, "The accuracy of floating point summation",
// SIAM J. Sci. Comput. 14(4), 1993): leaves of at most 128 elements are
// summed in four interleaved lanes, leaves are combined pairwise. The error
// bound grows with log n instead of n, and the independent lanes keep the
// floating-point units busy. Terms(x) maps one element (as double) to the K
// terms that are summed.
template <size_t K, class T, class F>
std::array<double, K> PairwiseSums(const T* d, size_t n, const F& Terms) {
  constexpr size_t kLeaf = 128;
  if (n <= kLeaf) {
    std::array<double, K> a0{}, a1{}, a2{}, a3{};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      const std::array<double, K> t0 = Terms(AsDouble(d[i]));
      const std::array<double, K> t1 = Terms(AsDouble(d[i + 1]));
      const std::array<double, K> t2 = Terms(AsDouble(d[i + 2]));
      const std::array<double, K> t3 = Terms(AsDouble(d[i + 3]));
      for (size_t k = 0; k < K; ++k) {
        a0[k] += t0[k];
        a1[k] += t1[k];
        a2[k] += t2[k];
        a3[k] += t3[k];
      }
    }
    for (; i < n; ++i) {
      const std::array<double, K> t = Terms(AsDouble(d[i]));
      for (size_t k = 0; k < K; ++k) a0[k] += t[k];
    }
    for (size_t k = 0; k < K; ++k) a0[k] = (a0[k] + a1[k]) + (a2[k] + a3[k]);
    return a0;
  }
  const size_t half = (n / 2) & ~size_t{3};
  std::array<double, K> l = PairwiseSums<K>(d, half, Terms);
  const std::array<double, K> r = PairwiseSums<K>(d + half, n - half, Terms);
  for (size_t k = 0; k < K; ++k) l[k] += r[k];
  return l;
}

/// Sum of d[0..n-1] (pairwise).
template <class T>
double SumOf(const T* d, size_t n) {
  return PairwiseSums<1>(d, n, [](double x) { return std::array<double, 1>{x}; })[0];
}

// ---- mean and variance ------------------------------------------------------------

/// Mean and the sum of squared deviations about it.
struct TMeanSxx {
  double Mean = 0;
  double Sxx = 0;
};

// A shift close to the mean: of up to 16 finite elements spread over the
// data, the one closest to their average. It is an element, so constant data
// give deviations of exactly 0. 0 when no sampled element is finite.
template <class T>
double ShiftEstimate(const T* d, size_t n) {
  constexpr size_t kSamples = 16;
  const size_t m = std::min(n, kSamples);
  double s[kSamples];
  size_t cnt = 0;
  double sum = 0;
  for (size_t j = 0; j < m; ++j) {
    const double x = AsDouble(d[j * n / m]);
    if (!std::isfinite(x)) continue;
    s[cnt++] = x;
    sum += x;
  }
  if (cnt == 0) return 0;
  const double avg = sum / static_cast<double>(cnt);
  double best = s[0];
  for (size_t j = 1; j < cnt; ++j)
    if (std::fabs(s[j] - avg) < std::fabs(best - avg)) best = s[j];
  return best;
}

// Mean and Sxx from sums of deviations about a shift K (Chan, Golub and
// LeVeque, "Algorithms for computing the sample variance", Amer. Statist.
// 37(3), 1983): with e = x - K, mean = K + sum(e) / n and
// Sxx = sum(e^2) - sum(e)^2 / n. The correction term n (mean - K)^2 is what
// cancels; while it stays below 1/8 of sum(e^2) at most a fraction of a bit
// is lost, so one pass suffices. Otherwise a second pass about the mean just
// found removes the cancellation (the corrected two-pass algorithm).
template <class T>
TMeanSxx MeanAndSxx(const T* d, size_t n) {
  if (n == 0) return {};
  const double dn = static_cast<double>(n);
  double K = ShiftEstimate(d, n);
  for (int pass = 0;; ++pass) {
    const std::array<double, 2> s = PairwiseSums<2>(d, n, [K](double x) {
      const double e = x - K;
      return std::array<double, 2>{e, e * e};
    });
    const double off = s[0] * s[0] / dn;
    const double mean = K + s[0] / dn;
    if (pass == 0 && off > 0.125 * s[1]) {
      K = mean;
      continue;
    }
    return {mean, s[1] - off};
  }
}

/// The variance rule: 1 for n < 3; otherwise Sxx / (n - 1), a negative
/// result (rounding) becoming 0.
inline double VarianceRule(size_t n, double Sxx) {
  if (n < 3) return 1;
  const double v = Sxx / static_cast<double>(n - 1);
  return v < 0 ? 0.0 : v;
}

// ---- skewness and kurtosis ------------------------------------------------------------

// Population form. With n values, mean m and deviations e = x - m:
// S3 = sum e^3, S4 = sum e^4, s = sqrt((sum e^2 - (sum e)^2 / n) / (n - 1));
// skewness = S3 / n / s^3, kurtosis = S4 / n / s^4 - 3. Both 0 for n <= 3;
// when s is exactly 0 they are the raw sums S3 and S4. The mean comes from
// MeanAndSxx, so the deviations carry no cancellation error.
template <class T>
void SkewKurtOf(const T* d, size_t n, double& Skewness, double& Kurtosis) {
  Skewness = 0;
  Kurtosis = 0;
  if (n <= 3) return;
  const double m = MeanAndSxx(d, n).Mean;
  const std::array<double, 4> s = PairwiseSums<4>(d, n, [m](double x) {
    const double e = x - m;
    const double e2 = e * e;
    return std::array<double, 4>{e, e2, e2 * e, e2 * e2};
  });
  const double dn = static_cast<double>(n);
  const double var = (s[1] - s[0] * s[0] / dn) / (dn - 1);
  const double sd = var < 0 ? 0.0 : std::sqrt(var);
  if (sd == 0) {
    Skewness = s[2];
    Kurtosis = s[3];
    return;
  }
  const double s2 = sd * sd;
  Skewness = s[2] / dn / (s2 * sd);
  Kurtosis = s[3] / dn / (s2 * s2) - 3;
}

// Sample-corrected form from the population form (the estimators G1 and G2
// of Joanes and Gill, "Comparing measures of sample skewness and kurtosis",
// The Statistician 47(1), 1998, expressed through the population values
// with the n - 1 standard deviation):
// kurtosis' = (kurtosis + 3) n^2 (n + 1) / ((n - 1)(n - 2)(n - 3))
//             - 3 (n - 1)^2 / ((n - 2)(n - 3)),
// skewness' = skewness n^2 / ((n - 1)(n - 2)). Both 0 for n < 4.
inline void SampleSkewKurt(size_t n, double& Skewness, double& Kurtosis) {
  if (n < 4) {
    Skewness = 0;
    Kurtosis = 0;
    return;
  }
  const double dn = static_cast<double>(n);
  Kurtosis = (Kurtosis + 3) * dn * dn * (dn + 1) / ((dn - 1) * (dn - 2) * (dn - 3)) -
             3 * (dn - 1) * (dn - 1) / ((dn - 2) * (dn - 3));
  Skewness = Skewness * dn * dn / ((dn - 1) * (dn - 2));
}

// ---- correlation --------------------------------------------------------------------

// Pearson's r = Sxy / sqrt(Sxx Syy), with the sums of products of deviations
// about the means (found by MeanAndSxx) and the same correction as there:
// Sxy = sum(ex ey) - sum(ex) sum(ey) / n. 0 when n < 2, when either series
// is all zeros, or when Sxx or Syy is exactly 0 (a constant series).
template <class T, class U>
double PearsonOf(const T* x, const U* y, size_t n) {
  if (n < 2) return 0;
  const auto allZero = [n](const auto* p) {
    for (size_t i = 0; i < n; ++i)
      if (!(p[i] == 0)) return false;
    return true;
  };
  if (allZero(x) || allZero(y)) return 0;
  const double mx = MeanAndSxx(x, n).Mean;
  const double my = MeanAndSxx(y, n).Mean;
  // Five sums over pairs: sum ex, sum ey, sum ex^2, sum ey^2, sum ex ey,
  // in four lanes per leaf as in PairwiseSums.
  struct Pair {
    static std::array<double, 5> Sums(const T* x, const U* y, size_t n, double mx, double my) {
      constexpr size_t kLeaf = 128;
      if (n > kLeaf) {
        const size_t half = (n / 2) & ~size_t{3};
        std::array<double, 5> l = Sums(x, y, half, mx, my);
        const std::array<double, 5> r = Sums(x + half, y + half, n - half, mx, my);
        for (size_t k = 0; k < 5; ++k) l[k] += r[k];
        return l;
      }
      std::array<double, 5> a[4] = {};
      for (size_t i = 0; i < n; ++i) {
        const double ex = AsDouble(x[i]) - mx;
        const double ey = AsDouble(y[i]) - my;
        std::array<double, 5>& acc = a[i & 3];
        acc[0] += ex;
        acc[1] += ey;
        acc[2] += ex * ex;
        acc[3] += ey * ey;
        acc[4] += ex * ey;
      }
      for (size_t k = 0; k < 5; ++k) a[0][k] = (a[0][k] + a[1][k]) + (a[2][k] + a[3][k]);
      return a[0];
    }
  };
  const std::array<double, 5> s = Pair::Sums(x, y, n, mx, my);
  const double dn = static_cast<double>(n);
  const double sxx = s[2] - s[0] * s[0] / dn;
  const double syy = s[3] - s[1] * s[1] / dn;
  if (sxx == 0 || syy == 0) return 0;
  const double sxy = s[4] - s[0] * s[1] / dn;
  return sxy / (std::sqrt(std::fabs(sxx)) * std::sqrt(std::fabs(syy)));
}

// ---- norms ---------------------------------------------------------------------------------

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

// ---- geometric and harmonic means ------------------------------------------------------

/// exp of the mean of the natural logarithms; 0 when an element is 0. False
/// (Result untouched) when an element is negative.
template <class T>
bool GeometricMeanOf(const T* d, size_t n, double& Result) {
  bool zero = false;
  for (size_t i = 0; i < n; ++i) {
    if (d[i] < 0) return false;
    if (d[i] == 0) zero = true;
  }
  if (zero) {
    Result = 0;
    return true;
  }
  const double s = PairwiseSums<1>(d, n, [](double x) { return std::array<double, 1>{std::log(x)}; })[0];
  Result = std::exp(s / static_cast<double>(n));
  return true;
}

/// n / sum(1 / x). False (Result untouched) when an element is <= 0.
template <class T>
bool HarmonicMeanOf(const T* d, size_t n, double& Result) {
  for (size_t i = 0; i < n; ++i)
    if (d[i] <= 0) return false;
  const double s = PairwiseSums<1>(d, n, [](double x) { return std::array<double, 1>{1 / x}; })[0];
  Result = static_cast<double>(n) / s;
  return true;
}

// ---- order statistics on a copy ---------------------------------------------------------------

/// Moves the NaNs to the end (stable for nothing else); returns the number
/// of other elements.
template <class T>
size_t NaNsLast(T* b, size_t n) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<size_t>(std::partition(b, b + n, [](T x) { return !std::isnan(x); }) - b);
  } else {
    return n;
  }
}

/// Puts the values of the ascending-order positions Pos[0..m-1] (sorted,
/// distinct, each in lo..hi-1) at b[Pos[j]], permuting b[lo..hi-1]. b holds
/// no NaN. Expected time O(n log m) (nested introselect).
template <class T>
void SelectPositions(T* b, size_t lo, size_t hi, const size_t* Pos, size_t m) {
  if (m == 0 || hi <= lo) return;
  const size_t mid = m / 2;
  const size_t p = Pos[mid];
  std::nth_element(b + lo, b + p, b + hi);
  SelectPositions(b, lo, p, Pos, mid);
  SelectPositions(b, p + 1, hi, Pos + mid + 1, m - mid - 1);
}

// Selects the given 0-based order positions of b[0..n-1] (NaNs last, so a
// position at or beyond the count of other values reads a NaN). Pos need not
// be sorted or distinct. Afterwards b[Pos[j]] is the value at position
// Pos[j] of the ascending order.
template <class T, size_t M>
void SelectOrder(T* b, size_t n, std::array<size_t, M> Pos) {
  const size_t nn = NaNsLast(b, n);
  std::sort(Pos.begin(), Pos.end());
  size_t m = static_cast<size_t>(std::unique(Pos.begin(), Pos.end()) - Pos.begin());
  while (m > 0 && Pos[m - 1] >= nn) --m;
  SelectPositions(b, 0, nn, Pos.data(), m);
}

/// a + (b - a) f, but exactly a when f is 0 (so that an infinite neighbour
/// does not turn an exact position into NaN).
inline double Interpolate(double a, double b, double f) { return f == 0 ? a : a + (b - a) * f; }

/// Percentile rule: prob (percent) clamped into 0..100; x(1) for n = 1, x(n)
/// for prob = 100; otherwise with h = (n - 1) prob / 100, k = trunc(h),
/// f = h - k: x(k + 1) + (x(k + 2) - x(k + 1)) f (1-based order statistics).
/// b (a copy, n >= 1) is permuted. NaN for a NaN prob.
template <class T>
double PercentileOfCopy(T* b, size_t n, double prob) {
  if (std::isnan(prob)) return std::numeric_limits<double>::quiet_NaN();
  prob = std::clamp(prob, 0.0, 100.0);
  if (n == 1) return AsDouble(b[0]);
  const double h = static_cast<double>(n - 1) * prob / 100;
  const auto k = static_cast<size_t>(h);
  if (prob == 100 || k >= n - 1) {
    SelectOrder(b, n, std::array<size_t, 1>{n - 1});
    return AsDouble(b[n - 1]);
  }
  const double f = h - static_cast<double>(k);
  SelectOrder(b, n, std::array<size_t, 2>{k, k + 1});
  return Interpolate(AsDouble(b[k]), AsDouble(b[k + 1]), f);
}

/// Quartile rule: for p = 0.25, 0.5, 0.75 the position (n + 1) p, k its
/// integer part and f the rest: x(1) when k = 0, x(n) when k >= n, else
/// x(k) + (x(k + 1) - x(k)) f. n = 1 gives x(1) three times. b (a copy,
/// n >= 1) is permuted.
template <class T>
void QuartilesOfCopy(T* b, size_t n, double& Q1, double& Q2, double& Q3) {
  if (n == 1) {
    Q1 = Q2 = Q3 = AsDouble(b[0]);
    return;
  }
  struct Where {
    size_t lo, hi;  // 0-based positions to interpolate between
    double f;
  };
  Where w[3];
  const double ps[3] = {0.25, 0.5, 0.75};
  for (int j = 0; j < 3; ++j) {
    const double pos = static_cast<double>(n + 1) * ps[j];
    const auto k = static_cast<size_t>(pos);
    if (k == 0)
      w[j] = {0, 0, 0};
    else if (k >= n)
      w[j] = {n - 1, n - 1, 0};
    else
      w[j] = {k - 1, k, pos - static_cast<double>(k)};
  }
  SelectOrder(b, n, std::array<size_t, 6>{w[0].lo, w[0].hi, w[1].lo, w[1].hi, w[2].lo, w[2].hi});
  double* q[3] = {&Q1, &Q2, &Q3};
  for (int j = 0; j < 3; ++j) *q[j] = Interpolate(AsDouble(b[w[j].lo]), AsDouble(b[w[j].hi]), w[j].f);
}

/// Mode rule: the value of the longest run of equal values in ascending
/// order, the smallest among equally long runs (so x(1) when all differ).
/// b (a copy, n >= 1) is sorted. NaNs form no run.
template <class T>
T ModeOfCopy(T* b, size_t n) {
  const size_t nn = NaNsLast(b, n);
  if (nn == 0) return b[0];
  std::sort(b, b + nn);
  T best = b[0];
  size_t bestLen = 0;
  for (size_t i = 0; i < nn;) {
    size_t j = i + 1;
    while (j < nn && b[j] == b[i]) ++j;
    if (j - i > bestLen) {
      bestLen = j - i;
      best = b[i];
    }
    i = j;
  }
  return best;
}

// ---- histograms -----------------------------------------------------------------------------

/// Bins of a histogram of doubles: NB = round(|LastBin - FirstBin| /
/// BinWidth) + 1 (halves to even). A value v < FirstBin is underflow, one
/// >= LastBin + BinWidth overflow, any other goes to bin
/// floor((v - FirstBin) / BinWidth) + 1; a bin number above NB (possible when
/// the span is not a multiple of the width) and a NaN count nowhere.
struct THistoBins {
  static constexpr int64_t kUnder = -1;
  static constexpr int64_t kOver = -2;
  static constexpr int64_t kNowhere = 0;
  static constexpr int32_t kMaxBins = 500;

  double First = 0, Width = 1, Top = 0;
  int32_t NB = 0;

  /// False when there would be more than 500 bins or the width is not
  /// positive (or anything is NaN).
  bool Init(double FirstBin, double LastBin, double BinWidth) {
    if (!(BinWidth > 0)) return false;
    const double nb = std::nearbyint(std::fabs(LastBin - FirstBin) / BinWidth) + 1;
    if (!(nb <= kMaxBins)) return false;
    First = FirstBin;
    Width = BinWidth;
    Top = LastBin + BinWidth;
    NB = static_cast<int32_t>(nb);
    return true;
  }
  /// kUnder, kOver, kNowhere or the bin 1..NB.
  int64_t Classify(double v) const {
    if (v < First) return kUnder;
    if (v >= Top) return kOver;
    const double q = std::floor((v - First) / Width);
    if (!(q >= 0 && q < NB)) return kNowhere;
    return static_cast<int64_t>(q) + 1;
  }
};

/// Bins of an integer histogram: a BinWidth <= 0 counts as 1; NB =
/// |LastBin - FirstBin| div BinWidth + 1, valid when 1..500. v < FirstBin is
/// underflow, v >= LastBin + BinWidth overflow, else bin
/// (v - FirstBin) div BinWidth + 1 (above NB: nowhere). 64-bit arithmetic
/// throughout, so no bound overflows.
struct TIntHistoBins {
  int64_t First = 0, Width = 1, Top = 0;
  int32_t NB = 0;

  bool Init(int32_t FirstBin, int32_t LastBin, int32_t BinWidth) {
    Width = BinWidth <= 0 ? 1 : BinWidth;
    const int64_t span = static_cast<int64_t>(LastBin) - FirstBin;
    const int64_t nb = (span < 0 ? -span : span) / Width + 1;
    if (nb <= 0 || nb > THistoBins::kMaxBins) return false;
    First = FirstBin;
    Top = static_cast<int64_t>(LastBin) + Width;
    NB = static_cast<int32_t>(nb);
    return true;
  }
  int64_t Classify(int64_t v) const {
    if (v < First) return THistoBins::kUnder;
    if (v >= Top) return THistoBins::kOver;
    const int64_t b = (v - First) / Width + 1;
    return b > NB ? THistoBins::kNowhere : b;
  }
};

}  // namespace Zel_internal
