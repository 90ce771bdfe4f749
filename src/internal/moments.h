#pragma once
// Moments over contiguous elements (pointer, count) shared by every
// container: mean and sum of squared deviations, the variance rule,
// skewness and kurtosis, Pearson's correlation, geometric and harmonic
// means. Element types are double and 32-bit integers.
//
// Conventions kept here for every container: the variance of fewer than
// three values is 1, a negative one is 0.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "internal/summation.h"

namespace Zel_internal {

// ---- mean and variance ------------------------------------------------------------

/// Mean and the sum of squared deviations about it. Sxx itself may
/// overflow (or underflow) where its square root does not: Sxx equals
/// ScaledSxx 4^Exp, and SampleStdDev takes the root before scaling back.
struct TMeanSxx {
  double Mean = 0;
  double Sxx = 0;
  double ScaledSxx = 0;
  int Exp = 0;
};

// A shift close to the mean: of up to 16 finite elements spread over the
// data, the one closest to their average. It is an element, so constant data
// give deviations of exactly 0. 0 when no sampled element is finite.
template <class T>
double ShiftEstimate(const T* d, size_t n, double Scale = 1) {
  constexpr size_t kSamples = 16;
  const size_t m = std::min(n, kSamples);
  double s[kSamples];
  size_t cnt = 0;
  double sum = 0;
  for (size_t j = 0; j < m; ++j) {
    const double x = AsDouble(d[j * n / m]) * Scale;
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
// found removes the cancellation (the corrected two-pass algorithm). The
// elements are multiplied by Scale (a power of two, so exactly) first.
template <class T>
TMeanSxx MeanAndSxxScaled(const T* d, size_t n, double Scale) {
  const double dn = static_cast<double>(n);
  double K = ShiftEstimate(d, n, Scale);
  for (int pass = 0;; ++pass) {
    const std::array<double, 2> s = PairwiseSums<2>(d, n, [K, Scale](double x) {
      const double e = x * Scale - K;
      return std::array<double, 2>{e, e * e};
    });
    const double off = s[0] * s[0] / dn;
    const double mean = K + s[0] / dn;
    if (pass == 0 && off > 0.125 * s[1]) {
      K = mean;
      continue;
    }
    const double sxx = s[1] - off;
    return {mean, sxx, sxx, 0};
  }
}

// Sums of squares leave the double range long before the data do: 1e200
// squared overflows, 1e-200 squared underflows. When the sum of squares is
// not finite or below 2^-960 (where the squares of the smaller deviations
// lose digits), the data are scaled by 2^-k, k the exponent of the largest
// magnitude, and the results scaled back (the way a vector length avoids
// the same loss). Data holding NaN or an infinity keep their plain result.
template <class T>
TMeanSxx MeanAndSxx(const T* d, size_t n) {
  if (n == 0) return {};
  TMeanSxx r = MeanAndSxxScaled(d, n, 1.0);
  if (std::isfinite(r.Sxx) && std::isfinite(r.Mean) && !(r.Sxx < 0x1p-960)) return r;
  double big = 0;
  for (size_t i = 0; i < n; ++i) {
    const double a = std::fabs(AsDouble(d[i]));
    if (!std::isfinite(a)) return r;
    big = a > big ? a : big;
  }
  if (big == 0) return r;
  // 2^-k stays finite for the smallest subnormals too.
  const int k = std::max(std::ilogb(big), -1000);
  if (k == 0) return r;
  TMeanSxx s = MeanAndSxxScaled(d, n, std::ldexp(1.0, -k));
  s.Mean = std::ldexp(s.Mean, k);
  s.Sxx = std::ldexp(s.ScaledSxx, 2 * k);
  s.Exp = k;
  return s;
}

/// The sample standard deviation sqrt(Sxx / (n - 1)) without the overflow
/// or underflow of Sxx; 0 for n < 2, a negative Sxx (rounding) counting as 0.
inline double SampleStdDev(size_t n, const TMeanSxx& M) {
  if (n < 2) return 0;
  if (std::isnan(M.ScaledSxx)) return M.ScaledSxx;
  if (!(M.ScaledSxx > 0)) return 0;
  return std::ldexp(std::sqrt(M.ScaledSxx / static_cast<double>(n - 1)), M.Exp);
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
  // Five pairwise sums: ex, ey, ex^2, ey^2, ex ey.
  const std::array<double, 5> s = PairwiseSums2<5>(x, y, n, [mx, my](double a, double b) {
    const double ex = a - mx, ey = b - my;
    return std::array<double, 5>{ex, ey, ex * ex, ey * ey, ex * ey};
  });
  const double dn = static_cast<double>(n);
  const double sxx = s[2] - s[0] * s[0] / dn;
  const double syy = s[3] - s[1] * s[1] / dn;
  if (sxx == 0 || syy == 0) return 0;
  const double sxy = s[4] - s[0] * s[1] / dn;
  return sxy / (std::sqrt(std::fabs(sxx)) * std::sqrt(std::fabs(syy)));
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

}  // namespace Zel_internal
