#pragma once
// Operations whose logic is the same for every dense matrix (TMatrix now,
// the dense form of TIntMatrix next), written once over the matrix class M
// and its element type: size, copies, fills, reordering, sorts, searches.
// The classes' member functions forward here; their interfaces stay their
// own. Storage is column-major, max(NCol, 1) x max(NRow, 1) cells (see
// TMatrix::Mat for the one exception of trimmed empty storage); element
// (c, r) is View(m)(r - 1, c - 1).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "internal/combsort.h"
#include "internal/dense.h"
#include "internal/fingerprint.h"
#include "internal/range.h"
#include "internal/sorted_search.h"
#include "matrix/matrix_access.h"

namespace Zel_internal::matops {

using A = MatrixAccess;

template <class M>
using ElemT = typename std::remove_cvref_t<decltype(A::Store(std::declval<M&>()))>::value_type;

/// Cells of a matrix of Nc x Nr (an empty dimension keeps one).
inline size_t StorageCells(int32_t Nc, int32_t Nr) {
  return static_cast<size_t>(std::max(Nc, 1)) * static_cast<size_t>(std::max(Nr, 1));
}

/// The matrix's elements as a view (NRow x NCol).
template <class M>
auto View(M& m) {
  using T = std::remove_reference_t<decltype(*A::Store(m).data())>;
  return TMatView<T>(A::Store(m).data(), static_cast<size_t>(A::NRow(m)), static_cast<size_t>(A::NCol(m)));
}

/// Number of elements (NCol x NRow).
template <class M>
size_t Count(const M& m) {
  return static_cast<size_t>(A::NCol(m)) * static_cast<size_t>(A::NRow(m));
}

// ---- size ---------------------------------------------------------------------------

/// The storage a resize to Nc x Nr (both >= 0) produces: the overlapping
/// block kept, the rest 0. With Trim and an empty size, the hidden cells
/// after the last kept one are left out (the loaders use it, so that an
/// empty matrix read from outside data never costs more than it had).
template <class M>
std::vector<ElemT<M>> ResizedStorage(const M& m, int32_t Nc, int32_t Nr, bool Trim) {
  using T = ElemT<M>;
  const auto& old = A::Store(m);
  const size_t oldRows = static_cast<size_t>(std::max(A::NRow(m), 1));
  const size_t oldCols = static_cast<size_t>(std::max(A::NCol(m), 1));
  const size_t newRows = static_cast<size_t>(std::max(Nr, 1));
  const size_t newCols = static_cast<size_t>(std::max(Nc, 1));
  const size_t keepRows = std::min(oldRows, newRows);
  const size_t keepCols = std::min(oldCols, newCols);
  size_t cells = StorageCells(Nc, Nr);
  // An empty matrix has one storage column or row, so its kept cells come
  // first; trimmed after the last one the old storage can supply, the new
  // storage is no larger than the old.
  if (Trim && (Nc == 0 || Nr == 0))
    cells = std::min({cells, (keepCols - 1) * newRows + keepRows, std::max<size_t>(old.size(), 1)});
  std::vector<T> s = A::Guarded(m, [cells] { return std::vector<T>(cells, T{}); });
  for (size_t c = 0; c < keepCols; ++c) {
    // A trimmed old storage may end early; its missing cells are 0.
    const size_t from = c * oldRows, to = c * newRows;
    if (from >= old.size() || to >= cells) break;
    const size_t n = std::min({keepRows, old.size() - from, cells - to});
    std::memcpy(s.data() + to, old.data() + from, n * sizeof(T));
  }
  return s;
}

/// Installs new storage and size, firing no event.
template <class M>
void Commit(M& m, std::vector<ElemT<M>>&& Storage, int32_t Nc, int32_t Nr) noexcept {
  A::Store(m).swap(Storage);
  A::NCol(m) = Nc;
  A::NRow(m) = Nr;
}

/// Resize: a negative size counts as 0; the same size does nothing (no
/// event). Storage is built before any field changes, so a failed
/// allocation leaves the matrix as it was. OnChange once.
template <class M>
void Resize(M& m, int32_t Nc, int32_t Nr) {
  if (Nc == A::NCol(m) && Nr == A::NRow(m)) return;
  Nc = std::max(Nc, 0);
  Nr = std::max(Nr, 0);
  if (std::max(Nr, 1) == std::max(A::NRow(m), 1)) {
    // Same column length: the column-major prefix stays where it is.
    A::Guarded(m, [&] { A::Store(m).resize(StorageCells(Nc, Nr), ElemT<M>{}); });
    A::NCol(m) = Nc;
    A::NRow(m) = Nr;
  } else {
    Commit(m, ResizedStorage(m, Nc, Nr, false), Nc, Nr);
  }
  m.Changed();
}

/// Copies storage and size of src (and nothing else) into m; m is unchanged
/// when the copy cannot be allocated.
template <class M>
void AssignStorage(M& m, const M& src) {
  auto copy = A::Guarded(m, [&] { return A::Store(src); });
  Commit(m, std::move(copy), A::NCol(src), A::NRow(src));
}

template <class M>
std::string Fingerprint(const M& m) {
  return LaneFingerprint(A::Store(m).data(), Count(m), sizeof(ElemT<M>));
}

// ---- copying ---------------------------------------------------------------------------

/// Resizes m to the size of src and copies every element: through SetVal
/// (one event each) when m has a change handler, else in one block; then
/// OnChange. GetVal and SetVal check their indices, so a handler that
/// resizes either matrix is safe.
template <class M>
void Clone(M& m, const M* src) {
  if (src == nullptr) return;
  Resize(m, A::NCol(*src), A::NRow(*src));
  if (m.OnChange) {
    for (int32_t c = 1; c <= A::NCol(*src); ++c)
      for (int32_t r = 1; r <= A::NRow(*src); ++r) m.SetVal(c, r, src->GetVal(c, r));
  } else if (src != &m) {
    std::copy_n(A::Store(*src).data(), Count(m), A::Store(m).data());
  }
  m.Changed();
}

/// Copies the block SourceColLo..SourceColHi x SourceRowLo..SourceRowHi of
/// src (bounds clamped and ordered, (0, 0) not special) to the block whose
/// first element is (DestCol, DestRow); targets outside m are skipped. A
/// copy within m reads from a snapshot, so overlapping blocks move intact.
/// Through SetVal when m has a change handler, else column segments in one
/// block each; then OnChange.
template <class M>
void CopyFrom(M& m, const M* src, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi, int32_t SourceRowHi,
              int32_t DestCol, int32_t DestRow) {
  using T = ElemT<M>;
  if (src == nullptr) return;
  if (A::NCol(*src) < 1 || A::NRow(*src) < 1) {
    m.Changed();
    return;
  }
  ClampRange(SourceColLo, SourceColHi, A::NCol(*src));
  ClampRange(SourceRowLo, SourceRowHi, A::NRow(*src));
  const int64_t shiftC = static_cast<int64_t>(DestCol) - SourceColLo;
  const int64_t shiftR = static_cast<int64_t>(DestRow) - SourceRowLo;
  std::vector<T> snapshot;
  TMatView<const T> s = View(*src);
  if (src == &m) {
    snapshot = A::Guarded(m, [&] { return A::Store(m); });
    s.Data = snapshot.data();
  }
  const int32_t nc = A::NCol(m), nr = A::NRow(m);
  if (m.OnChange) {
    for (int64_t c = SourceColLo; c <= SourceColHi; ++c) {
      const int64_t dc = c + shiftC;
      if (dc < 1 || dc > nc) continue;
      for (int64_t r = SourceRowLo; r <= SourceRowHi; ++r) {
        const int64_t dr = r + shiftR;
        if (dr >= 1 && dr <= nr)
          m.SetVal(static_cast<int32_t>(dc), static_cast<int32_t>(dr),
                   s(static_cast<size_t>(r - 1), static_cast<size_t>(c - 1)));
      }
    }
  } else {
    // The part of the source block whose targets lie inside this matrix.
    const int64_t c0 = std::max<int64_t>(SourceColLo, 1 - shiftC);
    const int64_t c1 = std::min<int64_t>(SourceColHi, nc - shiftC);
    const int64_t r0 = std::max<int64_t>(SourceRowLo, 1 - shiftR);
    const int64_t r1 = std::min<int64_t>(SourceRowHi, nr - shiftR);
    if (c0 <= c1 && r0 <= r1) {
      const auto rows = static_cast<size_t>(r1 - r0 + 1), cols = static_cast<size_t>(c1 - c0 + 1);
      CopyMat(s.Block(static_cast<size_t>(r0 - 1), static_cast<size_t>(c0 - 1), rows, cols),
              View(m).Block(static_cast<size_t>(r0 + shiftR - 1), static_cast<size_t>(c0 + shiftC - 1), rows, cols));
    }
  }
  m.Changed();
}

/// Source positions ColLo..ColHi x RowLo..RowHi (already clamped) written
/// through m.SetVal to (c + DestCol - ColLo, r + DestRow - RowLo), each value
/// Get(c, r), for targets inside 1..MaxC x 1..MaxR; then OnChange. The copy
/// family's rule for sources of another class.
template <class M, class Get>
void CopyBlockThroughSetter(M& m, int32_t ColLo, int32_t RowLo, int32_t ColHi, int32_t RowHi, int32_t DestCol,
                            int32_t DestRow, int64_t MaxC, int64_t MaxR, Get&& GetSource) {
  for (int64_t c = ColLo; c <= ColHi; ++c) {
    const int64_t dc = c + DestCol - ColLo;
    if (dc < 1 || dc > MaxC) continue;
    for (int64_t r = RowLo; r <= RowHi; ++r) {
      const int64_t dr = r + DestRow - RowLo;
      if (dr >= 1 && dr <= MaxR)
        m.SetVal(static_cast<int32_t>(dc), static_cast<int32_t>(dr),
                 GetSource(static_cast<int32_t>(c), static_cast<int32_t>(r)));
    }
  }
  m.Changed();
}

/// Row Row (clamped) of the columns FirstCol..LastCol (range rule) into the
/// first elements of Dest through its SetVal, after Dest.Fill(0); as many
/// as Dest holds.
template <class M, class V>
void CopyRowToVec(const M& m, V* Dest, int32_t Row, int32_t FirstCol, int32_t LastCol) {
  if (Dest == nullptr) return;
  ValidRange(FirstCol, LastCol, A::NCol(m));
  if (A::NRow(m) > 0) Row = std::clamp(Row, 1, A::NRow(m));
  const int32_t n = std::min<int32_t>(LastCol - FirstCol + 1, Dest->NrOfElem());
  Dest->Fill(0);
  if (A::NRow(m) < 1) return;
  for (int32_t k = 1; k <= n; ++k) Dest->SetVal(k, m.GetVal(FirstCol + k - 1, Row));
}

/// The column form of CopyRowToVec.
template <class M, class V>
void CopyColToVec(const M& m, V* Dest, int32_t Col, int32_t FirstRow, int32_t LastRow) {
  if (Dest == nullptr) return;
  ValidRange(FirstRow, LastRow, A::NRow(m));
  if (A::NCol(m) > 0) Col = std::clamp(Col, 1, A::NCol(m));
  const int32_t n = std::min<int32_t>(LastRow - FirstRow + 1, Dest->NrOfElem());
  Dest->Fill(0);
  if (A::NCol(m) < 1) return;
  for (int32_t k = 1; k <= n; ++k) Dest->SetVal(k, m.GetVal(Col, FirstRow + k - 1));
}

/// Elements First..Last (the vector's range rule) of Src written through
/// SetVal from (DestCol, DestRow) along a row (AlongRow) or a column;
/// targets outside m are skipped. Then OnChange.
template <class M, class V>
void CopyFromVec(M& m, bool AlongRow, const V* Src, int32_t First, int32_t Last, int32_t DestCol, int32_t DestRow) {
  if (Src == nullptr) return;
  Src->MakeValidElemRange(First, Last);
  for (int32_t e = First; e <= Last; ++e) {
    const int64_t offset = static_cast<int64_t>(e) - First;
    const int64_t c = AlongRow ? DestCol + offset : DestCol;
    const int64_t r = AlongRow ? DestRow : DestRow + offset;
    if (c >= 1 && c <= A::NCol(m) && r >= 1 && r <= A::NRow(m))
      m.SetVal(static_cast<int32_t>(c), static_cast<int32_t>(r), Src->GetVal(e));
  }
  m.Changed();
}

/// The block LowCol..HighCol x LowRow..HighRow (range rules) as an array
/// Dest[c][r]; Dest is replaced only when the copy could be allocated.
template <class M, class Arr>
void CopyToArray(const M& m, Arr& Dest, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow) {
  ValidRange(LowCol, HighCol, A::NCol(m));
  ValidRange(LowRow, HighRow, A::NRow(m));
  const auto nc = static_cast<size_t>(HighCol - LowCol + 1);
  const auto nr = static_cast<size_t>(HighRow - LowRow + 1);
  const auto block = View(m).Block(static_cast<size_t>(LowRow - 1), static_cast<size_t>(LowCol - 1), nr, nc);
  Arr out = A::Guarded(m, [&] {
    Arr t(nc);
    for (size_t i = 0; i < nc; ++i) t[i].assign(block.Col(i), block.Col(i) + nr);
    return t;
  });
  Dest.swap(out);
}

/// Src[i][j] written through SetVal to (Col + i, Row + j); only targets
/// inside m are visited; the inner length is that of Src[0] (a shorter
/// inner array is read only as far as it goes). No OnChange of its own.
template <class M, class Arr>
void CopyFromArray(M& m, const Arr& Src, int32_t Col, int32_t Row) {
  if (Src.empty()) return;
  const size_t inner = Src[0].size();
  const int64_t i0 = std::max<int64_t>(0, 1 - static_cast<int64_t>(Col));
  const int64_t i1 = std::min<int64_t>(static_cast<int64_t>(Src.size()), static_cast<int64_t>(A::NCol(m)) - Col + 1);
  const int64_t j0 = std::max<int64_t>(0, 1 - static_cast<int64_t>(Row));
  for (int64_t i = i0; i < i1; ++i) {
    const auto& a = Src[static_cast<size_t>(i)];
    const int64_t j1 = std::min(
        {static_cast<int64_t>(inner), static_cast<int64_t>(a.size()), static_cast<int64_t>(A::NRow(m)) - Row + 1});
    for (int64_t j = j0; j < j1; ++j)
      m.SetVal(static_cast<int32_t>(Col + i), static_cast<int32_t>(Row + j), a[static_cast<size_t>(j)]);
  }
}

// ---- filling ----------------------------------------------------------------------------

/// Every element set to f() in storage order (column by column); OnChange.
template <class M, class F>
void FillWith(M& m, F&& f) {
  auto* d = A::Store(m).data();
  for (size_t i = 0, n = Count(m); i < n; ++i) d[i] = f();
  m.Changed();
}

/// The diagonal (c, c), c = 1..min(NCol, NRow), set to Value; OnChange.
template <class M, class T>
void FillDiag(M& m, T Value) {
  const auto v = View(m);
  for (size_t i = 0, n = std::min(v.Rows, v.Cols); i < n; ++i) v(i, i) = Value;
  m.Changed();
}

// ---- reordering ------------------------------------------------------------------------------

/// Transposes m: square in place, other shapes into new storage (m is
/// unchanged when it cannot be allocated). An empty matrix drops its hidden
/// storage to one cell. OnChange.
template <class M>
void Transpose(M& m) {
  using T = ElemT<M>;
  const int32_t nc = A::NCol(m), nr = A::NRow(m);
  if (nc == 0 || nr == 0) {
    A::Store(m).assign(1, T{});
  } else if (nc == nr) {
    TransposeInPlace(View(m));
  } else {
    std::vector<T> t = A::Guarded(m, [&] { return std::vector<T>(StorageCells(nr, nc)); });
    Zel_internal::Transpose<T>(View(m), TMatView<T>(t.data(), static_cast<size_t>(nc), static_cast<size_t>(nr)));
    A::Store(m).swap(t);
  }
  A::NCol(m) = nr;
  A::NRow(m) = nc;
  m.Changed();
}

/// Exchanges columns c1 and c2 (nothing, and no event, when either is
/// outside the matrix); OnChange.
template <class M>
void ExchangeColumns(M& m, int32_t c1, int32_t c2) {
  if (c1 < 1 || c1 > A::NCol(m) || c2 < 1 || c2 > A::NCol(m)) return;
  if (c1 != c2) {
    const auto v = View(m);
    std::swap_ranges(v.Col(static_cast<size_t>(c1 - 1)), v.Col(static_cast<size_t>(c1 - 1)) + v.Rows,
                     v.Col(static_cast<size_t>(c2 - 1)));
  }
  m.Changed();
}

/// Exchanges rows r1 and r2 (nothing, and no event, when either is outside
/// the matrix); OnChange.
template <class M>
void ExchangeRows(M& m, int32_t r1, int32_t r2) {
  if (r1 < 1 || r1 > A::NRow(m) || r2 < 1 || r2 > A::NRow(m)) return;
  if (r1 != r2) {
    const auto v = View(m);
    for (size_t c = 0; c < v.Cols; ++c) std::swap(v(static_cast<size_t>(r1 - 1), c), v(static_cast<size_t>(r2 - 1), c));
  }
  m.Changed();
}

/// Column k exchanged with column NCol + 1 - k; OnChange.
template <class M>
void MirrorColumns(M& m) {
  const auto v = View(m);
  for (size_t k = 0; k < v.Cols / 2; ++k) std::swap_ranges(v.Col(k), v.Col(k) + v.Rows, v.Col(v.Cols - 1 - k));
  m.Changed();
}

/// Row k exchanged with row NRow + 1 - k; OnChange.
template <class M>
void MirrorRows(M& m) {
  const auto v = View(m);
  for (size_t c = 0; c < v.Cols; ++c) std::reverse(v.Col(c), v.Col(c) + v.Rows);
  m.Changed();
}

// The sort of whole rows or columns: the library's comb sort (combsort.h)
// over the lines Lo..Hi, compared by Key(view, i), one progress step per
// pass. Exchange(view, i, j) swaps two lines, then OnSortExchange(Kind, i,
// j, SpanLo, SpanHi) fires; a handler that resizes the matrix ends the
// sort. OnChange once at the end.
template <class M, class KeyOf, class Exchange>
void SortLines(M& m, int32_t Lo, int32_t Hi, bool Ascending, uint8_t Kind, int32_t SpanLo, int32_t SpanHi, KeyOf&& Key,
               Exchange&& Swap) {
  const int32_t nc0 = A::NCol(m), nr0 = A::NRow(m);
  auto v = View(m);
  CombSort(
      Lo, Hi, Hi - Lo, true,
      [&](int64_t i, int64_t j) {
        const auto a = Key(v, i), b = Key(v, j);
        return Ascending ? a > b : b > a;
      },
      [&](int64_t i, int64_t j) {
        Swap(v, i, j);
        if (!m.OnSortExchange) return true;
        m.OnSortExchange(&m, Kind, static_cast<int32_t>(i), static_cast<int32_t>(j), SpanLo, SpanHi);
        if (A::NCol(m) != nc0 || A::NRow(m) != nr0) return false;
        v = View(m);
        return true;
      });
  m.Changed();
}

// Row sort: rows LowRow..HighRow (range rules) by their cells in column
// KeyCol; an exchange swaps one cell per column of the span LowCol..HighCol
// (and the key cells when the key column lies outside it) and reports
// kind 2 with the column span. Nothing at all for fewer than two rows or a
// key column outside the matrix.
template <class M>
void SortRows(M& m, int32_t KeyCol, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
  ValidRange(LowCol, HighCol, A::NCol(m));
  ValidRange(LowRow, HighRow, A::NRow(m));
  if (HighRow - LowRow <= 0) return;
  if (KeyCol < 1 || KeyCol > A::NCol(m)) return;
  const bool keyInSpan = KeyCol >= LowCol && KeyCol <= HighCol;
  const auto k = static_cast<size_t>(KeyCol - 1);
  SortLines(
      m, LowRow, HighRow, Ascending, 2, LowCol, HighCol,
      [k](const auto& v, int64_t i) { return v(static_cast<size_t>(i - 1), k); },
      [&](const auto& v, int64_t i, int64_t j) {
        const auto a = static_cast<size_t>(i - 1), b = static_cast<size_t>(j - 1);
        for (int32_t c = LowCol; c <= HighCol; ++c)
          std::swap(v(a, static_cast<size_t>(c - 1)), v(b, static_cast<size_t>(c - 1)));
        if (!keyInSpan) std::swap(v(a, k), v(b, k));
      });
}

// Column sort: SortRows with the roles of rows and columns exchanged (key
// row KeyRow, kind 1 with the row span); an exchange swaps the row span of
// two columns, which is contiguous.
template <class M>
void SortCols(M& m, int32_t KeyRow, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
  ValidRange(LowCol, HighCol, A::NCol(m));
  ValidRange(LowRow, HighRow, A::NRow(m));
  if (HighCol - LowCol <= 0) return;
  if (KeyRow < 1 || KeyRow > A::NRow(m)) return;
  const bool keyInSpan = KeyRow >= LowRow && KeyRow <= HighRow;
  const auto k = static_cast<size_t>(KeyRow - 1);
  const auto r0 = static_cast<size_t>(LowRow - 1);
  const auto len = static_cast<size_t>(HighRow - LowRow + 1);
  SortLines(
      m, LowCol, HighCol, Ascending, 1, LowRow, HighRow,
      [k](const auto& v, int64_t i) { return v(k, static_cast<size_t>(i - 1)); },
      [&](const auto& v, int64_t i, int64_t j) {
        auto* ca = v.Col(static_cast<size_t>(i - 1));
        auto* cb = v.Col(static_cast<size_t>(j - 1));
        std::swap_ranges(ca + r0, ca + r0 + len, cb + r0);
        if (!keyInSpan) std::swap(ca[k], cb[k]);
      });
}

// ---- searching and counting ----------------------------------------------------------------

/// Calls f(column pointer, first row index, row count, column number) for
/// every column of the block LowCol..HighCol x LowRow..HighRow after the
/// range rules.
template <class M, class F>
void ForBlockColumns(const M& m, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, F&& f) {
  ValidRange(LowCol, HighCol, A::NCol(m));
  ValidRange(LowRow, HighRow, A::NRow(m));
  if (HighRow < LowRow) return;
  const auto v = View(m);
  for (int32_t c = LowCol; c <= HighCol; ++c)
    f(v.Col(static_cast<size_t>(c - 1)) + (LowRow - 1), LowRow, static_cast<size_t>(HighRow - LowRow + 1), c);
}

/// Extremes of the block from the given start values (Minimum and Maximum
/// hold the start values on entry); comparisons skip NaNs.
template <class M, class T>
void MinMax(const M& m, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, T& Minimum, T& Maximum) {
  T lo = Minimum, hi = Maximum;
  ForBlockColumns(m, LowCol, HighCol, LowRow, HighRow, [&](const auto* col, int32_t, size_t n, int32_t) {
    for (size_t i = 0; i < n; ++i) {
      const T x = col[i];
      lo = x < lo ? x : lo;
      hi = x > hi ? x : hi;
    }
  });
  Minimum = lo;
  Maximum = hi;
}

/// The element of the block closest to Value (|x - Value| as a double): the
/// first one in column order, then row order, among equally close ones;
/// (0, 0) when every distance is NaN.
template <class M>
void Find(const M& m, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double Value, int32_t& ColIx,
          int32_t& RowIx) {
  ColIx = 0;
  RowIx = 0;
  double best = 0;
  bool found = false;
  ForBlockColumns(m, LowCol, HighCol, LowRow, HighRow, [&](const auto* col, int32_t r0, size_t n, int32_t c) {
    for (size_t i = 0; i < n; ++i) {
      const double d = std::fabs(static_cast<double>(col[i]) - Value);
      if (found ? d < best : !std::isnan(d)) {
        best = d;
        found = true;
        ColIx = c;
        RowIx = r0 + static_cast<int32_t>(i);
      }
    }
  });
}

/// Number of elements x of the block with RangeLow <= x <= RangeHigh,
/// saturated at the largest 32-bit integer.
template <class M, class T>
int32_t CountValues(const M& m, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, T RangeLow,
                    T RangeHigh) {
  int64_t count = 0;
  ForBlockColumns(m, LowCol, HighCol, LowRow, HighRow, [&](const auto* col, int32_t, size_t n, int32_t) {
    for (size_t i = 0; i < n; ++i) count += (col[i] >= RangeLow && col[i] <= RangeHigh) ? 1 : 0;
  });
  return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

/// The shared bisection (sorted_search.h) in column Col; 0 for a column
/// outside the matrix or an empty one.
template <class M, class T>
int32_t FindInSortedColumn(const M& m, int32_t Col, bool Ascending, T Value) {
  if (Col < 1 || Col > A::NCol(m) || A::NRow(m) < 1) return 0;
  return FindInSorted(View(m).Col(static_cast<size_t>(Col - 1)), A::NRow(m), Ascending, Value);
}

}  // namespace Zel_internal::matops
