#pragma once
// The comb sort of the library (Dobosiewicz, "An efficient variation of
// bubble sort", Inf. Process. Lett. 11(1), 1980; Lacey and Box, Byte 16(4),
// 1991): bubble passes over a gap that shrinks by the factor 1.3 until it is
// 1, then plain passes until one makes no exchange. Equal items never move.
// It serves SortArray, the vector and matrix sorts and every later container
// sort, so that gaps, exchanges, exchange events and progress agree.

#include <cstddef>
#include <cstdint>

#include "internal/progress.h"

namespace Zel_internal {

/// The gap rule: floor(Gap / 1.3), at least 1.
inline int64_t CombNextGap(int64_t Gap) noexcept {
  const auto g = static_cast<int64_t>(static_cast<double>(Gap) / 1.3);
  return g < 1 ? 1 : g;
}

/// The passes: the gap starts at Gap and becomes CombNextGap(gap) at the
/// start of every pass; Pass(gap) runs one pass and returns 1 when it
/// exchanged something, 0 when not, -1 to stop the sort. With
/// ProgressPerPass every completed pass ends with one ProgressStep (the
/// sorts do not honour AbortMathProc). Ends after a gap-1 pass without
/// exchange; returns false when Pass stopped it.
template <class Pass>
bool CombPasses(int64_t Gap, bool ProgressPerPass, Pass&& OnePass) {
  for (;;) {
    Gap = CombNextGap(Gap);
    const int r = OnePass(Gap);
    if (r < 0) return false;
    if (ProgressPerPass) ProgressStep();
    if (Gap == 1 && r == 0) return true;
  }
}

/// Comb sort of the items at positions First..Last (any numbering, e.g. a
/// container's 1-based indices) starting from Gap (Last - First for the
/// containers): a pass visits i = First while i + gap <= Last and, when
/// OutOfOrder(i, i + gap), calls Exchange(i, i + gap), which exchanges the
/// two items and fires the container's exchange event. Exchange returns
/// false to stop the sort (a handler resized the container). Returns false
/// when it was stopped.
template <class OutOfOrder, class Exchange>
bool CombSort(int64_t First, int64_t Last, int64_t Gap, bool ProgressPerPass, OutOfOrder&& NeedsExchange,
              Exchange&& DoExchange) {
  return CombPasses(Gap, ProgressPerPass, [&](int64_t gap) {
    int swapped = 0;
    for (int64_t i = First; i + gap <= Last; ++i) {
      if (!NeedsExchange(i, i + gap)) continue;
      swapped = 1;
      if (!DoExchange(i, i + gap)) return -1;
    }
    return swapped;
  });
}

/// The same sort of n plain values d[0..n-1] without events: ascending
/// exchanges a pair when d[i] > d[i + gap], descending when
/// d[i + gap] > d[i] (so NaNs stay where the exchanges leave them). Passes
/// with a gap of at least 8 are written without branches (the dependence
/// distance is the gap, longer than a vector), so that they vectorise; the
/// exchanges are exactly those of CombSort.
template <class T>
void CombSortValues(T* d, size_t n, size_t Gap, bool Ascending, bool ProgressPerPass) {
  if (n < 2) return;
  CombPasses(static_cast<int64_t>(Gap), ProgressPerPass, [d, n, Ascending](int64_t g) {
    const auto gap = static_cast<size_t>(g);
    if (gap >= n) return 0;
    const size_t m = n - gap;
    T* lo = d;
    T* hi = d + gap;
    if (gap >= 8) {
      if (Ascending) {
        for (size_t i = 0; i < m; ++i) {
          const T a = lo[i], b = hi[i];
          lo[i] = b < a ? b : a;
          hi[i] = a > b ? a : b;
        }
      } else {
        for (size_t i = 0; i < m; ++i) {
          const T a = lo[i], b = hi[i];
          lo[i] = b > a ? b : a;
          hi[i] = b > a ? a : b;
        }
      }
      return 1;  // only gap-1 passes decide the end
    }
    int swapped = 0;
    for (size_t i = 0; i < m; ++i) {
      const T a = lo[i], b = hi[i];
      if (Ascending ? (a > b) : (b > a)) {
        lo[i] = b;
        hi[i] = a;
        swapped = 1;
      }
    }
    return swapped;
  });
}

}  // namespace Zel_internal

namespace Zel_internal {

/// CombSort on n keys d[0..n-1] (ascending: exchange when d[i] > d[i +
/// gap], descending when d[i + gap] > d[i]; the first gap n - 1), with each
/// exchange applied to Order[0..n-1] as well, so that afterwards position i
/// holds the item that stood at position Order[i] before (when Order starts
/// as 0, 1, ...). The same passes, exchanges and progress steps as CombSort
/// over the same keys; for containers whose rows are wide, sorting the keys
/// alone and moving each row once is far cheaper than exchanging rows.
template <class T>
void CombSortOrder(T* d, uint32_t* Order, size_t n, bool Ascending, bool ProgressPerPass) {
  if (n < 2) return;
  CombPasses(static_cast<int64_t>(n - 1), ProgressPerPass, [d, Order, n, Ascending](int64_t g) {
    const auto gap = static_cast<size_t>(g);
    int swapped = 0;
    for (size_t i = 0; i + gap < n; ++i) {
      const T a = d[i], b = d[i + gap];
      const uint32_t oa = Order[i], ob = Order[i + gap];
      const bool x = Ascending ? a > b : b > a;
      d[i] = x ? b : a;
      d[i + gap] = x ? a : b;
      Order[i] = x ? ob : oa;
      Order[i + gap] = x ? oa : ob;
      swapped |= static_cast<int>(x);
    }
    return swapped;
  });
}

}  // namespace Zel_internal
