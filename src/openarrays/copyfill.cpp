// Cloning, copying, filling and flipping of dynamic arrays. Each family is
// one template over element type and rank; the exported overloads below
// only name its members.

#include "zelnumkit/openarrays/copyfill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "internal/fills.h"
#include "internal/random.h"
#include "openarrays/nested.h"
#include "zelnumkit/math1/helpers.h"

namespace Zel_openarrays {

namespace {

using namespace nested;

template <class It>
It At(It first, size_t offset) {
  // Converts the unsigned offset to the iterator's signed difference type, so advancing by a
  // size_t does not rely on an implicit sign conversion.
  return first + static_cast<std::ptrdiff_t>(offset);
}

// Limit to the 32-bit range, then round to the nearest, halves to even
// (nearbyint in the default rounding mode). NaN is excluded by the caller.
int32_t RoundToInt32(double x) {
  // Values at or beyond either end of the 32-bit range clamp to that end, e.g. -3e9 gives the
  // minimum and 2147483647.4 gives the maximum; inside the range, 2.5 rounds to 2 and 3.5 to 4.
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::nearbyint(x));
}

template <class S, class D>
int32_t CloneImpl(const S& src, D& dst) {
  // Measure fills d with the extent of every dimension and returns a nonzero status for an array
  // it rejects, so no output is touched on failure.
  Dims<RankOf<S>> d{};
  if (const int32_t st = Measure(src, d); st != kOk) return st;
  using SE = ElemOf<S>;
  using DE = ElemOf<D>;
  // Only when both sides have the same type can they be the same object; cloning an array onto
  // itself is then a no-op that still reports success.
  if constexpr (std::is_same_v<S, D>) {
    if (&src == &dst) return kOk;
  }
  // For double to int32_t the whole source is scanned for NaN before Dest is resized, so a NaN
  // anywhere leaves Dest unchanged and returns kBadSize.
  if constexpr (std::is_same_v<SE, double> && std::is_same_v<DE, int32_t>) {
    bool hasNaN = false;
    ForRows(
        [&](const auto& r) {
          for (double x : r) hasNaN |= std::isnan(x);
        },
        src);
    if (hasNaN) return kBadSize;
  }
  // Dest is shaped from the measured dims of Source, so each pair of rows handed out below has the
  // same length and the index loops stay inside t.
  PrepareOutput(dst, d);
  ForRows(
      [](const auto& s, auto& t) {
        // Three cases, chosen at compile time: double to int32_t rounds through RoundToInt32;
        // equal element types copy directly; any other pair (int32_t to double here) converts each
        // element with static_cast.
        if constexpr (std::is_same_v<SE, double> && std::is_same_v<DE, int32_t>) {
          for (size_t i = 0, n = s.size(); i < n; ++i) t[i] = RoundToInt32(s[i]);
        } else if constexpr (std::is_same_v<SE, DE>) {
          std::copy(s.begin(), s.end(), t.begin());
        } else {
          for (size_t i = 0, n = s.size(); i < n; ++i) t[i] = static_cast<DE>(s[i]);
        }
      },
      src, dst);
  return kOk;
}

// Copies n elements from row s starting at sfirst into row d starting at dfirst; the block walkers
// supply offsets and lengths already checked against both arrays.
auto CopyRowPiece = [](const auto& s, size_t sfirst, auto& d, size_t dfirst, size_t n) {
  std::copy_n(At(s.begin(), sfirst), n, At(d.begin(), dfirst));
};

// Source and Dest both non-empty and rectangular, else -1 / -2.
template <class V>
int32_t MeasurePair(const V& src, Dims<RankOf<V>>& ds, const V& dst, Dims<RankOf<V>>& dd) {
  // The emptiness test runs before the shape test, so an array with a zero extent reports kEmpty
  // even if it is also ragged.
  FirstDims(src, ds);
  FirstDims(dst, dd);
  if (AnyZero(ds) || AnyZero(dd)) return kEmpty;
  if (!HasShape(src, ds) || !HasShape(dst, dd)) return kBadSize;
  return kOk;
}

template <size_t N>
bool DestFits(const Bounds<N>& destIx, const Dims<N>& count, const Dims<N>& dd, Dims<N>& dstart) {
  // Each axis must satisfy 0 <= destIx and destIx + count <= extent; e.g. count 3 in an axis of 5
  // fits at index 2 (2+3=5) but not at 3. dstart may be partly written when this returns false,
  // and callers then discard it.
  for (size_t k = 0; k < N; ++k) {
    if (destIx[k] < 0 || static_cast<size_t>(destIx[k]) + count[k] > dd[k]) return false;
    dstart[k] = static_cast<size_t>(destIx[k]);
  }
  return true;
}

template <class V>
int32_t CopyWholeImpl(const V& src, const Bounds<RankOf<V>>& destIx, V& dst) {
  constexpr size_t N = RankOf<V>;
  Dims<N> ds{}, dd{}, dstart{};
  // The whole of Source is the block: ds doubles as the count, and the source start is all zeros.
  if (const int32_t st = MeasurePair(src, ds, dst, dd); st != kOk) return st;
  if (!DestFits(destIx, ds, dd, dstart)) return kBadSize;
  // With src and dst the same object, ds equals dd, so DestFits passes only when every destination
  // index is 0 and the copy would change nothing.
  if (&src == &dst) return kOk;  // only a copy onto itself passes the checks
  ForBlockRowPairs(src, Dims<N>{}, dst, dstart, ds, CopyRowPiece);
  return kOk;
}

// When Source and Dest are the same array the block is copied out first, so
// that overlapping blocks move intact.
template <class V>
int32_t CopyBlockImpl(const V& src, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi,
                      const Bounds<RankOf<V>>& destIx, V& dst) {
  constexpr size_t N = RankOf<V>;
  Dims<N> ds{}, dd{}, start{}, count{}, dstart{};
  // The block is checked against Source's extents and then its count against Dest's, so both
  // arrays must be rectangular and non-empty before any element moves.
  if (const int32_t st = MeasurePair(src, ds, dst, dd); st != kOk) return st;
  if (!BlockInside(lo, hi, ds, start, count)) return kBadSize;
  if (!DestFits(destIx, count, dd, dstart)) return kBadSize;
  // Example in one dimension: copying Lo=0, Hi=4 of an array onto itself at DestIx 2 with a direct
  // forward copy would overwrite elements 2..4 before reading them; staging the block in a
  // temporary of size count keeps the moved values intact.
  if (&src == &dst) {
    V block;
    Reshape(block, count);
    ForBlockRowPairs(src, start, block, Dims<N>{}, count, CopyRowPiece);
    ForBlockRowPairs(block, Dims<N>{}, dst, dstart, count, CopyRowPiece);
  } else {
    // Distinct arrays cannot overlap, so the block goes straight from src at start to dst at
    // dstart.
    ForBlockRowPairs(src, start, dst, dstart, count, CopyRowPiece);
  }
  return kOk;
}

// Checks of CopyArrayColumn / CopyArrayRow: -1 empty; -2 ragged or Lo..Hi
// not inside dimension `along`; -3 the fixed index not inside the other one.
template <class V>
int32_t LineChecks(const V& src, int32_t fixed, int32_t lo, int32_t hi, size_t along) {
  // along selects the dimension the Lo..Hi range runs in (0 or 1), and 1 - along is the dimension
  // the fixed index must lie in.
  Dims<2> d{};
  if (const int32_t st = Measure(src, d); st != kOk) return st;
  // Lo..Hi is inclusive; e.g. with d = {3, 5} and along = 1, Hi must be at most 4 and Lo at most
  // Hi, otherwise kBadSize before the fixed index is looked at.
  if (hi < lo || lo < 0 || hi < 0 || static_cast<size_t>(hi) >= d[along]) return kBadSize;
  if (fixed < 0 || static_cast<size_t>(fixed) >= d[1 - along]) return kBadIndex;
  return kOk;
}

template <class V, class R>
int32_t CopyColumnImpl(const V& src, int32_t col, int32_t lo, int32_t hi, R& dst) {
  // Here the fixed index selects the inner array src[col], and Lo..Hi runs along that inner
  // array's elements.
  if (const int32_t st = LineChecks(src, col, lo, hi, 1); st != kOk) return st;
  const auto& c = src[static_cast<size_t>(col)];
  // The end iterator is one past Hi, so Lo=1, Hi=3 copies elements 1, 2 and 3; assign replaces
  // whatever Dest held.
  dst.assign(At(c.begin(), static_cast<size_t>(lo)), At(c.begin(), static_cast<size_t>(hi) + 1));
  return kOk;
}

template <class V, class R>
int32_t CopyRowImpl(const V& src, int32_t row, int32_t lo, int32_t hi, R& dst) {
  // Here Lo..Hi runs over the outer index and the fixed index is the position inside each inner
  // array, so element i comes from src[Lo + i][row].
  if (const int32_t st = LineChecks(src, row, lo, hi, 0); st != kOk) return st;
  // Both bounds were checked non-negative with Hi >= Lo, so hi - lo + 1 is at least 1 and the
  // casts do not wrap.
  const size_t n = static_cast<size_t>(hi - lo) + 1, first = static_cast<size_t>(lo), r = static_cast<size_t>(row);
  R t(n);
  for (size_t i = 0; i < n; ++i) t[i] = src[first + i][r];
  // The result is built in a temporary and swapped in, so Dest is replaced only after every
  // element has been read.
  dst.swap(t);
  return kOk;
}

template <class V, class T>
int32_t FillImpl(V& a, T value) {
  Dims<RankOf<V>> d{};
  // A rejected array returns its Measure status with no element written.
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  ForRows([value](auto& r) { std::fill(r.begin(), r.end(), value); }, a);
  return kOk;
}

template <class V, class T>
int32_t FillBlockImpl(V& a, T value, const Bounds<RankOf<V>>& lo, const Bounds<RankOf<V>>& hi) {
  constexpr size_t N = RankOf<V>;
  Dims<N> d{}, start{}, count{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // BlockInside turns the per-axis bounds into a start and count within d and rejects a block that
  // leaves the array; then ForBlockRows hands each touched inner row with the offset and length to
  // fill.
  if (!BlockInside(lo, hi, d, start, count)) return kBadSize;
  ForBlockRows(a, start, count,
               [value](auto& r, size_t first, size_t n) { std::fill_n(At(r.begin(), first), n, value); });
  return kOk;
}

template <class V>
auto& DiagElem(V& a, size_t i) {
  if constexpr (RankOf<V> == 1) {
    return a[i];
  } else {
    return DiagElem(a[i], i);
  }
}

template <class V, class T>
int32_t FillDiagImpl(V& a, T value) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // Every dimension must equal the first, so a 3x3x4 array returns kBadSize before any element is
  // cleared.
  for (size_t x : d)
    if (x != d[0]) return kBadSize;
  // All elements are zeroed first, so after the loop only the d[0] diagonal positions hold value.
  ForRows([](auto& r) { std::fill(r.begin(), r.end(), T(0)); }, a);
  for (size_t i = 0; i < d[0]; ++i) DiagElem(a, i) = value;
  return kOk;
}

template <class V>
int32_t FillNormalImpl(V& a, double mean, double stdDev) {
  Zel_internal::RandomBatch rnd;
  // The generator is reseeded on every call, before the array is measured, so a rejected call
  // still consumes a reseed.
  rnd.Reseed();
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
  // with negative values; stdDev 0 fills every element with mean.
  if (!(stdDev >= 0)) return kBadSize;
  ForRows(
      [=, &rnd](auto& r) {
        for (double& x : r) x = mean + stdDev * rnd.Normal();
      },
      a);
  return kOk;
}

template <class V, class T>
int32_t FillUniformImpl(V& a, T low, T high) {
  Zel_internal::RandomBatch rnd;
  rnd.Reseed();
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // The negated comparison rejects low > high and, for doubles, a NaN bound.
  if (!(low <= high)) return kBadSize;
  const Zel_internal::UniformMap map(low, high);
  ForRows(
      [=, &rnd](auto& r) {
        for (T& x : r) {
          const double v = map(rnd.Uniform());
          if constexpr (std::is_same_v<T, int32_t>) {
            // For integers the mapped value is floored and capped at high - 1, e.g. low=2, high=5:
            // v=4.9 gives 4 and v=5.0 gives min(5, 4) = 4; when low == high the cap would fall
            // below low, so low is stored directly.
            x = low == high ? low : std::min(static_cast<int32_t>(std::floor(v)), high - 1);
          } else {
            x = v;
          }
        }
      },
      a);
  return kOk;
}

// Reversing the sequence of sub-arrays at level `level` exchanges whole
// inner arrays (constant time each) and leaves the other indices in place.
template <size_t K = 0, class V>
void FlipLevel(V& a, size_t level) {
  // level is compared at run time while K counts the depth at compile time; e.g. for a 2D array
  // and level 1, the top call recurses and each row is reversed at K = 1.
  if (K == level) {
    std::reverse(a.begin(), a.end());
    return;
  }
  // Recursion stops at rank 1, whose elements are scalars; a level beyond the rank would then
  // reverse nothing, which FlipImpl prevents.
  if constexpr (RankOf < V >> 1) {
    for (auto& s : a) FlipLevel<K + 1>(s, level);
  }
}

template <class V>
int32_t FlipImpl(V& a, int32_t dim) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // Dim is 1-based and must lie in 1..rank; Dim 1 reverses the outermost sequence.
  if (dim < 1 || static_cast<size_t>(dim) > RankOf<V>) return kBadSize;
  FlipLevel(a, static_cast<size_t>(dim - 1));
  return kOk;
}

}  // namespace

// ---- CloneArray ----------------------------------------------------------------

int32_t CloneArray(const TBoolArray& Source, TBoolArray& Dest) { return CloneImpl(Source, Dest); }
// Same-type clones of higher rank follow the same path; only the row copy differs by element type.
int32_t CloneArray(const TBool2DArray& Source, TBool2DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDoubleArray& Source, TDoubleArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDouble2DArray& Source, TDouble2DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDouble3DArray& Source, TDouble3DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDouble4DArray& Source, TDouble4DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TIntArray& Source, TIntArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TInt2DArray& Source, TInt2DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TInt3DArray& Source, TInt3DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TInt4DArray& Source, TInt4DArray& Dest) { return CloneImpl(Source, Dest); }
// Double to int overloads round each element halves-to-even with clamping to the int32 range and
// return kBadSize if Source holds any NaN.
int32_t CloneArray(const TDoubleArray& Source, TIntArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDouble2DArray& Source, TInt2DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDouble3DArray& Source, TInt3DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TDouble4DArray& Source, TInt4DArray& Dest) { return CloneImpl(Source, Dest); }
// Int to double overloads convert each element with static_cast and never reject a value.
int32_t CloneArray(const TIntArray& Source, TDoubleArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TInt2DArray& Source, TDouble2DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TInt3DArray& Source, TDouble3DArray& Dest) { return CloneImpl(Source, Dest); }
int32_t CloneArray(const TInt4DArray& Source, TDouble4DArray& Dest) { return CloneImpl(Source, Dest); }

// ---- CopyArray ----------------------------------------------------------------

int32_t CopyArray(const TBoolArray& Source, int32_t DestIx, TBoolArray& Dest) {
  // The braced list becomes the destination start for each axis; the whole of Source must fit in
  // Dest from there.
  return CopyWholeImpl(Source, {DestIx}, Dest);
}
int32_t CopyArray(const TBool2DArray& Source, int32_t DestIx1, int32_t DestIx2, TBool2DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2}, Dest);
}
int32_t CopyArray(const TDoubleArray& Source, int32_t DestIx, TDoubleArray& Dest) {
  return CopyWholeImpl(Source, {DestIx}, Dest);
}
int32_t CopyArray(const TDouble2DArray& Source, int32_t DestIx1, int32_t DestIx2, TDouble2DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2}, Dest);
}
int32_t CopyArray(const TDouble3DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                  TDouble3DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2, DestIx3}, Dest);
}
int32_t CopyArray(const TDouble4DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3, int32_t DestIx4,
                  TDouble4DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2, DestIx3, DestIx4}, Dest);
}
int32_t CopyArray(const TIntArray& Source, int32_t DestIx, TIntArray& Dest) {
  return CopyWholeImpl(Source, {DestIx}, Dest);
}
int32_t CopyArray(const TInt2DArray& Source, int32_t DestIx1, int32_t DestIx2, TInt2DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2}, Dest);
}
int32_t CopyArray(const TInt3DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3, TInt3DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2, DestIx3}, Dest);
}
int32_t CopyArray(const TInt4DArray& Source, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3, int32_t DestIx4,
                  TInt4DArray& Dest) {
  return CopyWholeImpl(Source, {DestIx1, DestIx2, DestIx3, DestIx4}, Dest);
}

// Arguments come as all lower bounds, then all upper bounds, then the destination indices, each
// grouped into a per-axis list.
int32_t CopyArray(const TDoubleArray& Source, int32_t Lo, int32_t Hi, int32_t DestIx, TDoubleArray& Dest) {
  return CopyBlockImpl(Source, {Lo}, {Hi}, {DestIx}, Dest);
}
// Same order in 2D: Lo1, Lo2 start the block, Hi1, Hi2 end it, and DestIx1, DestIx2 place it in
// Dest.
int32_t CopyArray(const TDouble2DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, int32_t DestIx1,
                  int32_t DestIx2, TDouble2DArray& Dest) {
  return CopyBlockImpl(Source, {Lo1, Lo2}, {Hi1, Hi2}, {DestIx1, DestIx2}, Dest);
}
int32_t CopyArray(const TDouble3DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                  int32_t Hi3, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3, TDouble3DArray& Dest) {
  return CopyBlockImpl(Source, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, {DestIx1, DestIx2, DestIx3}, Dest);
}
int32_t CopyArray(const TDouble4DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                  int32_t Hi2, int32_t Hi3, int32_t Hi4, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                  int32_t DestIx4, TDouble4DArray& Dest) {
  return CopyBlockImpl(Source, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, {DestIx1, DestIx2, DestIx3, DestIx4}, Dest);
}
int32_t CopyArray(const TIntArray& Source, int32_t Lo, int32_t Hi, int32_t DestIx, TIntArray& Dest) {
  return CopyBlockImpl(Source, {Lo}, {Hi}, {DestIx}, Dest);
}
int32_t CopyArray(const TInt2DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, int32_t DestIx1,
                  int32_t DestIx2, TInt2DArray& Dest) {
  return CopyBlockImpl(Source, {Lo1, Lo2}, {Hi1, Hi2}, {DestIx1, DestIx2}, Dest);
}
int32_t CopyArray(const TInt3DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                  int32_t Hi3, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3, TInt3DArray& Dest) {
  return CopyBlockImpl(Source, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3}, {DestIx1, DestIx2, DestIx3}, Dest);
}
int32_t CopyArray(const TInt4DArray& Source, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                  int32_t Hi2, int32_t Hi3, int32_t Hi4, int32_t DestIx1, int32_t DestIx2, int32_t DestIx3,
                  int32_t DestIx4, TInt4DArray& Dest) {
  return CopyBlockImpl(Source, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4}, {DestIx1, DestIx2, DestIx3, DestIx4}, Dest);
}

// ---- CopyArrayColumn, CopyArrayRow ----------------------------------------------

int32_t CopyArrayColumn(const TDouble2DArray& Source, int32_t Col, int32_t Lo, int32_t Hi, TDoubleArray& Dest) {
  // Col indexes Source's outer array; Lo..Hi selects elements of Source[Col].
  return CopyColumnImpl(Source, Col, Lo, Hi, Dest);
}
int32_t CopyArrayColumn(const TInt2DArray& Source, int32_t Col, int32_t Lo, int32_t Hi, TIntArray& Dest) {
  return CopyColumnImpl(Source, Col, Lo, Hi, Dest);
}
int32_t CopyArrayColumn(const TBool2DArray& Source, int32_t Col, int32_t Lo, int32_t Hi, TBoolArray& Dest) {
  return CopyColumnImpl(Source, Col, Lo, Hi, Dest);
}
// Row is the index inside each inner array; Lo..Hi selects which outer entries contribute, giving
// Source[Lo][Row] .. Source[Hi][Row].
int32_t CopyArrayRow(const TDouble2DArray& Source, int32_t Row, int32_t Lo, int32_t Hi, TDoubleArray& Dest) {
  return CopyRowImpl(Source, Row, Lo, Hi, Dest);
}
int32_t CopyArrayRow(const TInt2DArray& Source, int32_t Row, int32_t Lo, int32_t Hi, TIntArray& Dest) {
  return CopyRowImpl(Source, Row, Lo, Hi, Dest);
}
int32_t CopyArrayRow(const TBool2DArray& Source, int32_t Row, int32_t Lo, int32_t Hi, TBoolArray& Dest) {
  return CopyRowImpl(Source, Row, Lo, Hi, Dest);
}

// ---- FillArray ----------------------------------------------------------------

int32_t FillArray(TBoolArray& A, bool Value) { return FillImpl(A, Value); }
int32_t FillArray(TBool2DArray& A, bool Value) { return FillImpl(A, Value); }
int32_t FillArray(TDoubleArray& A, double Value) { return FillImpl(A, Value); }
int32_t FillArray(TDouble2DArray& A, double Value) { return FillImpl(A, Value); }
int32_t FillArray(TDouble3DArray& A, double Value) { return FillImpl(A, Value); }
int32_t FillArray(TDouble4DArray& A, double Value) { return FillImpl(A, Value); }
int32_t FillArray(TIntArray& A, int32_t Value) { return FillImpl(A, Value); }
int32_t FillArray(TInt2DArray& A, int32_t Value) { return FillImpl(A, Value); }
int32_t FillArray(TInt3DArray& A, int32_t Value) { return FillImpl(A, Value); }
int32_t FillArray(TInt4DArray& A, int32_t Value) { return FillImpl(A, Value); }

// Fills only the block given by the per-axis bounds; elements outside it keep their values.
int32_t FillArray(TDoubleArray& A, double Value, int32_t Lo, int32_t Hi) { return FillBlockImpl(A, Value, {Lo}, {Hi}); }
int32_t FillArray(TDouble2DArray& A, double Value, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2) {
  return FillBlockImpl(A, Value, {Lo1, Lo2}, {Hi1, Hi2});
}
int32_t FillArray(TDouble3DArray& A, double Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                  int32_t Hi3) {
  return FillBlockImpl(A, Value, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3});
}
int32_t FillArray(TDouble4DArray& A, double Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                  int32_t Hi2, int32_t Hi3, int32_t Hi4) {
  return FillBlockImpl(A, Value, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4});
}
int32_t FillArray(TIntArray& A, int32_t Value, int32_t Lo, int32_t Hi) { return FillBlockImpl(A, Value, {Lo}, {Hi}); }
int32_t FillArray(TInt2DArray& A, int32_t Value, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2) {
  return FillBlockImpl(A, Value, {Lo1, Lo2}, {Hi1, Hi2});
}
int32_t FillArray(TInt3DArray& A, int32_t Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                  int32_t Hi3) {
  return FillBlockImpl(A, Value, {Lo1, Lo2, Lo3}, {Hi1, Hi2, Hi3});
}
int32_t FillArray(TInt4DArray& A, int32_t Value, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                  int32_t Hi2, int32_t Hi3, int32_t Hi4) {
  return FillBlockImpl(A, Value, {Lo1, Lo2, Lo3, Lo4}, {Hi1, Hi2, Hi3, Hi4});
}

// ---- FillDiagArray, random fills, FlipDimArray -------------------------------------

int32_t FillDiagArray(TDouble2DArray& A, double Value) { return FillDiagImpl(A, Value); }
// Requires every dimension equal; elements off the diagonal are set to zero.
int32_t FillDiagArray(TDouble3DArray& A, double Value) { return FillDiagImpl(A, Value); }
int32_t FillDiagArray(TDouble4DArray& A, double Value) { return FillDiagImpl(A, Value); }
int32_t FillDiagArray(TInt2DArray& A, int32_t Value) { return FillDiagImpl(A, Value); }
int32_t FillDiagArray(TInt3DArray& A, int32_t Value) { return FillDiagImpl(A, Value); }
int32_t FillDiagArray(TInt4DArray& A, int32_t Value) { return FillDiagImpl(A, Value); }

// Each element is mean plus StdDev times a draw from RandomBatch::Normal; a negative or NaN StdDev
// returns kBadSize.
int32_t FillRandomNormal(TDoubleArray& A, double Mean, double StdDev) { return FillNormalImpl(A, Mean, StdDev); }
int32_t FillRandomNormal(TDouble2DArray& A, double Mean, double StdDev) { return FillNormalImpl(A, Mean, StdDev); }
int32_t FillRandomNormal(TDouble3DArray& A, double Mean, double StdDev) { return FillNormalImpl(A, Mean, StdDev); }
int32_t FillRandomNormal(TDouble4DArray& A, double Mean, double StdDev) { return FillNormalImpl(A, Mean, StdDev); }

// Each element is the mapped draw from RandomBatch::Uniform for the given bounds; Low must not
// exceed High.
int32_t FillRandomUniform(TDoubleArray& A, double Low, double High) { return FillUniformImpl(A, Low, High); }
int32_t FillRandomUniform(TDouble2DArray& A, double Low, double High) { return FillUniformImpl(A, Low, High); }
int32_t FillRandomUniform(TDouble3DArray& A, double Low, double High) { return FillUniformImpl(A, Low, High); }
int32_t FillRandomUniform(TDouble4DArray& A, double Low, double High) { return FillUniformImpl(A, Low, High); }
// Integer results are floored and capped at High - 1, except that Low == High fills every element
// with Low.
int32_t FillRandomUniform(TIntArray& A, int32_t Low, int32_t High) { return FillUniformImpl(A, Low, High); }
int32_t FillRandomUniform(TInt2DArray& A, int32_t Low, int32_t High) { return FillUniformImpl(A, Low, High); }
int32_t FillRandomUniform(TInt3DArray& A, int32_t Low, int32_t High) { return FillUniformImpl(A, Low, High); }
int32_t FillRandomUniform(TInt4DArray& A, int32_t Low, int32_t High) { return FillUniformImpl(A, Low, High); }

// Reverses the order of indices along dimension Dim (1-based) by reordering whole sub-arrays at
// that depth.
int32_t FlipDimArray(TDoubleArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TDouble2DArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TDouble3DArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TDouble4DArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TIntArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TInt2DArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TInt3DArray& A, int32_t Dim) { return FlipImpl(A, Dim); }
int32_t FlipDimArray(TInt4DArray& A, int32_t Dim) { return FlipImpl(A, Dim); }

}  // namespace Zel_openarrays
