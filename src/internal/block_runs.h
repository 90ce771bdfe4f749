#pragma once
// A block of a dense array of rank R, seen as runs of consecutive elements
// of the storage. Dimension 0 is the fastest in storage; a dimension whose
// range is whole merges with the next one, so a block that is whole in its
// fast dimensions is a few long runs (the whole array is one).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace Zel_internal {

template <size_t R>
struct BlockRuns {
  std::array<size_t, R> N{};    ///< size of each dimension (at least 1)
  std::array<size_t, R> Lo{};   ///< first index of the block, 0-based
  std::array<size_t, R> Len{};  ///< extent of the block (at least 1)

  /// Dimension sizes and 1-based inclusive ranges (already valid), in
  /// storage order, fastest first.
  static BlockRuns FromRanges(const std::array<int32_t, R>& Sizes, const std::array<int32_t, R>& Low,
                              const std::array<int32_t, R>& High) noexcept {
    BlockRuns b;
    for (size_t k = 0; k < R; ++k) {
      b.N[k] = static_cast<size_t>(Sizes[k]);
      b.Lo[k] = static_cast<size_t>(Low[k] - 1);
      b.Len[k] = static_cast<size_t>(High[k] - Low[k] + 1);
    }
    return b;
  }

  /// Number of elements in the block.
  size_t Count() const noexcept {
    size_t n = 1;
    for (size_t k = 0; k < R; ++k) n *= Len[k];
    return n;
  }
  /// True when the block is one run of the storage, starting at Offset.
  bool OneRun(size_t& Offset) const noexcept {
    size_t runs = 0;
    ForEach([&](size_t off, size_t) {
      if (runs++ == 0) Offset = off;
    });
    return runs == 1;
  }
  /// The block's elements in storage order: Data + Offset when the block is
  /// one run, else a copy in Buf (resized; the caller handles a failed
  /// allocation).
  template <class T, class Vec>
  const T* Gather(const T* Data, Vec& Buf) const {
    size_t off = 0;
    if (OneRun(off)) return Data + off;
    Buf.resize(Count());
    CopyOut(Data, Buf.data());
    return Buf.data();
  }
  /// Copies the block's elements in storage order to Out (Count() of them).
  template <class T>
  void CopyOut(const T* Data, T* Out) const {
    ForEach([&](size_t o, size_t n) { Out = std::copy_n(Data + o, n, Out); });
  }
  /// Calls F(Offset, Length) for each run, in storage order.
  template <class F>
  void ForEach(F&& f) const {
    std::array<size_t, R> stride{};
    stride[0] = 1;
    for (size_t k = 1; k < R; ++k) stride[k] = stride[k - 1] * N[k - 1];
    size_t m = 0;
    while (m < R && Lo[m] == 0 && Len[m] == N[m]) ++m;
    if (m == R) {
      f(size_t{0}, Count());
      return;
    }
    const size_t run = stride[m] * Len[m];
    std::array<size_t, R> at{};
    for (;;) {
      size_t off = Lo[m] * stride[m];
      for (size_t k = m + 1; k < R; ++k) off += (Lo[k] + at[k]) * stride[k];
      f(off, run);
      size_t k = m + 1;
      while (k < R && ++at[k] == Len[k]) at[k++] = 0;
      if (k >= R) break;
    }
  }
};

}  // namespace Zel_internal
