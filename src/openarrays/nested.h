#pragma once
// Rank-generic machinery of the dynamic-array functions: the shape of a
// nested std::vector array, shaping of outputs, and traversal of whole arrays
// and of index blocks one innermost array ("row") at a time, so that the
// element loops run over contiguous storage.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "internal/wrap_arith.h"

namespace Zel_openarrays::nested {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kEmpty = -1;
inline constexpr int32_t kBadSize = -2;
inline constexpr int32_t kBadIndex = -3;

// Rank and element type of std::vector<...std::vector<T>...>.
template <class T>
struct Nest {
  static constexpr size_t rank = 0;
  using elem = T;
};
template <class T>
struct Nest<std::vector<T>> {
  static constexpr size_t rank = Nest<T>::rank + 1;
  using elem = typename Nest<T>::elem;
};

template <class V>
inline constexpr size_t RankOf = Nest<std::remove_cvref_t<V>>::rank;
template <class V>
using ElemOf = typename Nest<std::remove_cvref_t<V>>::elem;

template <size_t N>
using Dims = std::array<size_t, N>;
template <size_t N>
using Bounds = std::array<int32_t, N>;

// Lengths of the dimensions along the first elements; 0 from the first empty
// level on.
template <size_t K = 0, class V, size_t N>
void FirstDims(const V& a, Dims<N>& d) {
  d[K] = a.size();
  if constexpr (RankOf < V >> 1) {
    if (a.empty()) {
      for (size_t k = K + 1; k < N; ++k) d[k] = 0;
    } else {
      FirstDims<K + 1>(a[0], d);
    }
  }
}

template <class V>
Dims<RankOf<V>> ShapeOf(const V& a) {
  Dims<RankOf<V>> d{};
  FirstDims(a, d);
  return d;
}

template <size_t N>
bool AnyZero(const Dims<N>& d) {
  for (size_t x : d)
    if (x == 0) return true;
  return false;
}

// True when every array at level k has length d[k] (the array is rectangular
// with exactly the shape d).
template <size_t K = 0, class V, size_t N>
bool HasShape(const V& a, const Dims<N>& d) {
  if (a.size() != d[K]) return false;
  if constexpr (RankOf < V >> 1) {
    for (const auto& s : a)
      if (!HasShape<K + 1>(s, d)) return false;
  }
  return true;
}

// Status of one input: -1 when a dimension has length 0, -2 when ragged.
template <class V>
int32_t Measure(const V& a, Dims<RankOf<V>>& d) {
  FirstDims(a, d);
  if (AnyZero(d)) return kEmpty;
  return HasShape(a, d) ? kOk : kBadSize;
}

template <size_t K = 0, class V, size_t N>
void Reshape(V& c, const Dims<N>& d) {
  c.resize(d[K]);
  if constexpr (RankOf < V >> 1) {
    for (auto& s : c) Reshape<K + 1>(s, d);
  }
}

// Gives the output c the shape d. An output that already has it is kept as
// it is (no allocation); otherwise the new shape is built aside and swapped
// in, so that c is unchanged when the allocation fails.
template <class V, size_t N>
void PrepareOutput(V& c, const Dims<N>& d) {
  if (HasShape(c, d)) return;
  V t;
  Reshape(t, d);
  c.swap(t);
}

// Calls f(rows...) for every innermost array of equally shaped arrays, in
// index order.
template <class F, class V, class... W>
void ForRows(F&& f, V& a, W&... w) {
  if constexpr (RankOf<V> == 1) {
    f(a, w...);
  } else {
    for (size_t i = 0, n = a.size(); i < n; ++i) ForRows(f, a[i], w[i]...);
  }
}

// Validates inclusive bounds lo..hi against the shape d (each 0 <= lo <= hi
// < d) and converts them to a start and a count per dimension.
template <size_t N>
bool BlockInside(const Bounds<N>& lo, const Bounds<N>& hi, const Dims<N>& d, Dims<N>& start, Dims<N>& count) {
  for (size_t k = 0; k < N; ++k) {
    if (lo[k] < 0 || hi[k] < lo[k] || static_cast<size_t>(hi[k]) >= d[k]) return false;
    start[k] = static_cast<size_t>(lo[k]);
    count[k] = static_cast<size_t>(hi[k] - lo[k]) + 1;
  }
  return true;
}

// Calls f(row, first, count) for every innermost array crossed by the block
// start..start+count-1, in index order.
template <size_t K = 0, class V, size_t N, class F>
void ForBlockRows(V& a, const Dims<N>& start, const Dims<N>& count, F&& f) {
  if constexpr (RankOf<V> == 1) {
    f(a, start[K], count[K]);
  } else {
    for (size_t i = 0; i < count[K]; ++i) ForBlockRows<K + 1>(a[start[K] + i], start, count, f);
  }
}

// As ForBlockRows for a block of s at sstart and the equally sized block of
// d at dstart: f(srow, sfirst, drow, dfirst, count).
template <size_t K = 0, class S, class D, size_t N, class F>
void ForBlockRowPairs(S& s, const Dims<N>& sstart, D& d, const Dims<N>& dstart, const Dims<N>& count, F&& f) {
  if constexpr (RankOf<S> == 1) {
    f(s, sstart[K], d, dstart[K], count[K]);
  } else {
    for (size_t i = 0; i < count[K]; ++i)
      ForBlockRowPairs<K + 1>(s[sstart[K] + i], sstart, d[dstart[K] + i], dstart, count, f);
  }
}

// A 2-D array a[column][row] as a column-major view for the dense routines
// (src/internal/dense.h): Rows, Cols and Col(j), the row data of column j.
template <class V>
struct TNestedColumns {
  V* A;
  size_t Rows;
  size_t Cols;
  auto* Col(size_t j) const { return (*A)[j].data(); }
};

// Integer arithmetic of the module wraps around modulo 2^32 (no undefined
// overflow); double arithmetic is plain IEEE.
using Zel_internal::WrapAdd;
using Zel_internal::WrapMul;
using Zel_internal::WrapSub;

}  // namespace Zel_openarrays::nested
