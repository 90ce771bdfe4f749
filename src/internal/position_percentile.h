#pragma once
// The percentile by position of the matrices and the 3-D and 4-D arrays:
// of n values, the one at 0-based position r = round(prob n / 100) (halves
// to even, prob in percent clamped into 0..100) of the ascending order, the
// largest for r = n. There is no interpolation. NaNs take the last places
// of the order, as in every order statistic of the library.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Zel_internal {

/// The 0-based position the rule selects among n >= 1 values (at most
/// n - 1); n for a NaN prob, which has no position.
inline size_t PercentilePosition(double prob, size_t n) noexcept {
  if (std::isnan(prob)) return n;
  prob = std::clamp(prob, 0.0, 100.0);
  const auto r = static_cast<size_t>(std::nearbyint(prob * static_cast<double>(n) / 100.0));
  return std::min(r, n - 1);
}

/// The value at 0-based position r < n of the ascending order of b[0..n-1]
/// (NaNs last), permuting b. NaNs tells how many NaNs b holds, when the
/// caller counted them (-1: not known).
inline double SelectPosition(double* b, size_t n, size_t r, int64_t NaNs = -1) {
  size_t nn = n;
  if (NaNs != 0) nn = static_cast<size_t>(std::partition(b, b + n, [](double x) { return !std::isnan(x); }) - b);
  if (r >= nn) return std::numeric_limits<double>::quiet_NaN();
  std::nth_element(b, b + r, b + nn);
  return b[r];
}

/// The percentile by position of the n >= 1 values of the copy b (permuted).
inline double PositionPercentileOfCopy(double* b, size_t n, double prob) {
  const size_t r = PercentilePosition(prob, n);
  return r >= n ? std::numeric_limits<double>::quiet_NaN() : SelectPosition(b, n, r);
}

}  // namespace Zel_internal
