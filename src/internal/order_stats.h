#pragma once
// Order statistics of a copy of a container's elements, shared by every
// container: percentiles, quartiles and the mode. The caller passes a copy
// (pointer, count, n >= 1), which is permuted.
//
// Conventions kept here for every container:
// - quartiles at positions (n + 1) p, percentiles at (n - 1) p / 100 of the
//   ascending order, linear interpolation between neighbours;
// - the mode is the value of the longest run in ascending order, the
//   smallest value among equally long runs;
// - NaNs take the last places of the ascending order.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "internal/summation.h"

namespace Zel_internal {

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

}  // namespace Zel_internal
