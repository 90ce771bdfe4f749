// Sliding median of a window of W (odd) samples.
//
// The median of a window is its order statistic of rank m + 1 (m = W div 2)
// with NaNs at the end of the order, which is the quartile Q2 of a copy of
// the window: position (W + 1) / 2 = m + 1 is a whole number, so nothing is
// interpolated. Instead of selecting it from a fresh copy of every window
// (O(W) per sample), the window is kept ordered as it slides:
//
// - Values are compared through a 64-bit key that orders the doubles
//   totally (-0 before +0, NaNs after +inf), so equal keys are identical
//   values and the leaving value is found exactly.
// - Windows up to 1535 samples: a sorted array of keys; each step moves the
//   entries between the leaving and the entering key by one place. The two
//   positions are found by counting the smaller keys (no branches to
//   mispredict) up to 64 samples, by binary search above.
// - Longer windows, where that move becomes long: every sample gets its rank
//   in the order of the whole range (ties by position), and a Fenwick tree
//   (Fenwick, Software: Practice and Experience 24(3), 1994) counts the
//   ranks inside the window; the rank of order m + 1 is found by descending
//   the tree. O(log n) per step after an O(n log n) sort.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "math2/filters_common.h"

namespace Zel_math2::filters {

namespace {

constexpr uint64_t kLow63 = 0x7FFF'FFFF'FFFF'FFFFu;

// Total-order key: negative values have their magnitude bits flipped, so
// the keys compare as signed integers in the order of the values; every
// NaN is made positive first and lands above +inf.
inline int64_t OrderKey(double v) {
  uint64_t b = std::bit_cast<uint64_t>(v);
  if (v != v) b &= kLow63;
  const auto s = static_cast<int64_t>(b);
  return s ^ static_cast<int64_t>(static_cast<uint64_t>(s >> 63) & kLow63);
}

inline double FromKey(int64_t k) {
  return std::bit_cast<double>(
      static_cast<uint64_t>(k ^ static_cast<int64_t>(static_cast<uint64_t>(k >> 63) & kLow63)));
}

// Up to this window length the sorted window finds its positions by
// counting; above it by binary search.
constexpr size_t kCountedWindowMax = 64;
// Above this window length the ranked form is used.
constexpr size_t kSortedWindowMax = 1536;

void SortedWindowMedian(const double* x, size_t count, size_t W, double* out) {
  const size_t m = W / 2;
  std::vector<int64_t> s(W);
  for (size_t i = 0; i < W; ++i) s[i] = OrderKey(x[i]);
  std::sort(s.begin(), s.end());
  int64_t* const b = s.data();
  int64_t* const e = b + W;
  out[0] = FromKey(b[m]);
  for (size_t j = 1; j < count; ++j) {
    const int64_t leaving = OrderKey(x[j - 1]);
    const int64_t entering = OrderKey(x[j - 1 + W]);
    if (entering != leaving && W <= kCountedWindowMax) {
      // Positions by counting: no branch to mispredict.
      size_t p = 0, q = 0;
      for (size_t i = 0; i < W; ++i) {
        p += static_cast<size_t>(b[i] < leaving);
        q += static_cast<size_t>(b[i] < entering);
      }
      if (q > p) {
        for (size_t i = p; i + 1 < q; ++i) b[i] = b[i + 1];
        b[q - 1] = entering;
      } else {
        for (size_t i = p; i > q; --i) b[i] = b[i - 1];
        b[q] = entering;
      }
    } else if (entering != leaving) {
      int64_t* p = std::lower_bound(b, e, leaving);
      if (entering > leaving) {
        int64_t* q = std::lower_bound(p + 1, e, entering);
        std::move(p + 1, q, p);
        q[-1] = entering;
      } else {
        int64_t* q = std::upper_bound(b, p, entering);
        std::move_backward(q, p, p + 1);
        *q = entering;
      }
    }
    out[j] = FromKey(b[m]);
  }
}

void RankedMedian(const double* x, size_t count, size_t W, double* out) {
  const size_t n = count + W - 1;
  std::vector<std::pair<int64_t, uint32_t>> order(n);
  for (size_t t = 0; t < n; ++t) order[t] = {OrderKey(x[t]), static_cast<uint32_t>(t)};
  std::sort(order.begin(), order.end());
  std::vector<uint32_t> rank(n);
  for (size_t r = 0; r < n; ++r) rank[order[r].second] = static_cast<uint32_t>(r);

  std::vector<int32_t> tree(n + 1, 0);  // 1-based Fenwick tree of counts by rank
  const auto add = [&](uint32_t r, int32_t d) {
    for (size_t i = size_t{r} + 1; i <= n; i += i & (~i + 1)) tree[i] += d;
  };
  const size_t top = std::bit_floor(n);
  // The rank holding the k-th smallest value of the window.
  const auto kth = [&](int32_t k) {
    size_t pos = 0;
    for (size_t step = top; step > 0; step >>= 1) {
      if (pos + step <= n && tree[pos + step] < k) {
        pos += step;
        k -= tree[pos];
      }
    }
    return pos;
  };
  const auto median = static_cast<int32_t>(W / 2 + 1);
  for (size_t t = 0; t < W; ++t) add(rank[t], 1);
  out[0] = FromKey(order[kth(median)].first);
  for (size_t j = 1; j < count; ++j) {
    add(rank[j - 1], -1);
    add(rank[j - 1 + W], 1);
    out[j] = FromKey(order[kth(median)].first);
  }
}

}  // namespace

void SlidingMedian(const double* x, size_t count, size_t W, double* out) {
  if (count == 0) return;
  if (W <= kSortedWindowMax)
    SortedWindowMedian(x, count, W, out);
  else
    RankedMedian(x, count, W, out);
}

}  // namespace Zel_math2::filters
