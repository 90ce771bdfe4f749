#pragma once
// The binary search shared by TVector.FindInSortedVector,
// TIntVector.FindInSortedVector and TMatrix.FindInSortedColumn.

#include <cmath>
#include <cstdint>

namespace Zel_internal {

/// Index (1-based) of Value in the sorted elements d[0..n-1]: an exact hit
/// found by bisection, else whichever of the two final bracket ends lies
/// closer to Value (the upper one on a tie). The starting ends 1 and n are
/// compared only by closeness. n < 1 gives 0.
///
/// lo = 1, hi = n; while hi - lo > 1: mid = (lo + hi) div 2; an element equal
/// to Value ends the search; (Value < element) == Ascending moves hi to mid,
/// otherwise lo moves to mid.
template <class T, class V>
int32_t FindInSorted(const T* d, int32_t n, bool Ascending, V Value) {
  if (n < 1) return 0;
  int32_t lo = 1, hi = n;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const T e = d[mid - 1];
    if (e == Value) return mid;
    if ((Value < e) == Ascending)
      hi = mid;
    else
      lo = mid;
  }
  const double dlo = std::fabs(static_cast<double>(d[lo - 1]) - static_cast<double>(Value));
  const double dhi = std::fabs(static_cast<double>(d[hi - 1]) - static_cast<double>(Value));
  return dlo < dhi ? lo : hi;
}

}  // namespace Zel_internal
