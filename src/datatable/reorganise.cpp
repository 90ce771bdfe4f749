// TDataTable: sorting, finding, clearing, copying, exchanging, mirroring,
// cell states in bulk and serialisation.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "datatable/table_access.h"
#include "internal/combsort.h"
#include "internal/range.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_datatable {

using Zel_internal::DataTableAccess;
using Zel_internal::DetachedHandler;
using Zel_internal::DetachedTableHandlers;

// ---- sorting by values ----------------------------------------------------------------------------

namespace {

/// Remembers the key column (or row) of a table sort while the sort runs,
/// when it lies outside the moved span: the matrix moves its values too,
/// so the exchange handler moves its states.
class SortKeyScope {
public:
  // The slot keeps Key only when it lies outside Lo..Hi; otherwise it holds 0, which InRow and
  // InCol reject, so ExchangeDuringSort then swaps no extra state.
  SortKeyScope(int32_t& Slot, int32_t Key, int32_t Lo, int32_t Hi) : FSlot(Slot) {
    FSlot = (Key < Lo || Key > Hi) ? Key : 0;
  }
  // The slot is reset on every exit from the sort, including an exception.
  ~SortKeyScope() { FSlot = 0; }
  // Copying is disabled because the object holds a reference to the table's slot.
  SortKeyScope(const SortKeyScope&) = delete;
  SortKeyScope& operator=(const SortKeyScope&) = delete;

private:
  int32_t& FSlot;
};

}  // namespace

// When nobody but the table listens to the exchanges of a sort (no
// OnSortExchange, the matrix bound to the table), the table runs the
// matrix's comb sort on the keys alone (Zel_internal::CombSortOrder: the
// same passes, exchanges and progress steps) and then moves every row (or
// column) once, with its states and, with headers, its names, attributes
// and variable types. The result and the events are those of the matrix
// sort with ExchangeDuringSort. False (nothing changed) when the working
// arrays cannot be allocated: the caller then lets the matrix sort.
bool TDataTable::SortByOrder(bool Rows, int32_t Key, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                             int32_t HighRow) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const int32_t lo = Rows ? LowRow : LowCol, hi = Rows ? HighRow : HighCol;
  // Fewer than two lines or an invalid key count as done (true), so SortLines does not fall back
  // to the matrix sort.
  if (hi - lo <= 0 || !(Rows ? InCol(Key) : InRow(Key))) return true;
  const auto n = static_cast<size_t>(hi - lo + 1);
  const auto nr = static_cast<size_t>(FNrOfRows);
  double* v = Cells();
  // The lines and cross positions that move: the span, and the key line
  // when it lies outside (the matrix moves its cells too).
  const int32_t spanLo = Rows ? LowCol : LowRow, spanHi = Rows ? HighCol : HighRow;
  std::vector<int32_t> cross;
  std::vector<double> keys, tmp;
  std::vector<uint32_t> order;
  std::vector<uint8_t> tmpS;
  if (!Zel_internal::TryAlloc([&] {
        keys.resize(n);
        order.resize(n);
        // For columns, each moved line keeps one entry per span position plus one for a key
        // outside the span. Example: span rows 2..4 keeps 3 + 1 = 4 entries per column.
        tmp.resize(Rows ? n : n * static_cast<size_t>(spanHi - spanLo + 2));
        tmpS.resize(tmp.size());
        for (int32_t k = spanLo; k <= spanHi; ++k) cross.push_back(k);
        if (Key < spanLo || Key > spanHi) cross.push_back(Key);
      }))
    return false;
  const auto at = [&](int32_t line, int32_t k) { return Rows ? Ix(k, line) : Ix(line, k); };
  for (size_t i = 0; i < n; ++i) {
    // Rows: the key is cell (Key, line); columns: cell (line, Key).
    keys[i] = v[at(lo + static_cast<int32_t>(i), Key)];
    order[i] = static_cast<uint32_t>(i);
  }
  Zel_internal::CombSortOrder(keys.data(), order.data(), n, Ascending, true);
  if (Rows) {
    // Each moved column is gathered through the order, values and states.
    for (int32_t c : cross) {
      double* col = v + static_cast<size_t>(c - 1) * nr + static_cast<size_t>(lo - 1);
      uint8_t* st = FCState.data() + static_cast<size_t>(c - 1) * nr + static_cast<size_t>(lo - 1);
      for (size_t i = 0; i < n; ++i) {
        // Gathering through order: new position i takes old position order[i]. With order {2, 0,
        // 1}, the old third entry becomes the first.
        tmp[i] = col[order[i]];
        tmpS[i] = st[order[i]];
      }
      std::copy(tmp.begin(), tmp.begin() + static_cast<ptrdiff_t>(n), col);
      std::copy(tmpS.begin(), tmpS.begin() + static_cast<ptrdiff_t>(n), st);
    }
  } else {
    // Column segments (the rows that move) are copied out, then back in order.
    const size_t len = cross.size();
    for (size_t i = 0; i < n; ++i)
      for (size_t k = 0; k < len; ++k) {
        const size_t src = at(lo + static_cast<int32_t>(i), cross[k]);
        tmp[i * len + k] = v[src];
        tmpS[i * len + k] = FCState[src];
      }
    for (size_t i = 0; i < n; ++i)
      for (size_t k = 0; k < len; ++k) {
        const size_t dst = at(lo + static_cast<int32_t>(i), cross[k]);
        // Values are written back only from the copied block, so no source is overwritten before
        // it is read.
        v[dst] = tmp[order[i] * len + k];
        FCState[dst] = tmpS[order[i] * len + k];
      }
  }
  if (FSortIncludeHd) {
    const auto permute = [&](auto& A) {
      // The span of the header array is copied first, then written back in the sorted order.
      auto copy = std::vector<typename std::decay_t<decltype(A)>::value_type>(
          A.begin() + (lo - 1), A.begin() + (lo - 1) + static_cast<ptrdiff_t>(n));
      for (size_t i = 0; i < n; ++i) A[static_cast<size_t>(lo - 1) + i] = copy[order[i]];
    };
    if (Rows) {
      permute(FRowName);
      permute(FRowAtt);
    } else {
      permute(FColName);
      permute(FColAtt);
      permute(FVType);
    }
  }
  // A single change notification through the matrix stands for all the moves above.
  FNumericData->Changed();
  return true;
}

void TDataTable::SortLines(bool Rows, int32_t Key, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                           int32_t HighRow, bool IncludeHeaders) {
  // Both paths read FSortIncludeHd: SortByOrder directly, the matrix sort through
  // ExchangeDuringSort.
  FSortIncludeHd = IncludeHeaders;
  CheckShape();
  // The matrix sort, which calls ExchangeDuringSort on each exchange, is used when a caller
  // listens to OnSortExchange, when the matrix is not bound to this table, or when the working
  // arrays could not be allocated.
  if (OnSortExchange || !MatrixBound() || !SortByOrder(Rows, Key, Ascending, LowCol, LowRow, HighCol, HighRow)) {
    int32_t lo = Rows ? LowCol : LowRow, hi = Rows ? HighCol : HighRow;
    if (Rows)
      MakeValidColRange(lo, hi);
    else
      MakeValidRowRange(lo, hi);
    // An invalid key becomes 0, so no state outside the span is swapped.
    SortKeyScope key(FSortKeyOutside, (Rows ? InCol(Key) : InRow(Key)) ? Key : 0, lo, hi);
    if (Rows)
      FNumericData->SortRows(Key, Ascending, LowCol, LowRow, HighCol, HighRow);
    else
      FNumericData->SortCols(Key, Ascending, LowCol, LowRow, HighCol, HighRow);
  }
  // Header events fire only when headers were sorted with the data.
  if (IncludeHeaders) {
    ChangedNames();
    ChangedAttrib();
  }
}

void TDataTable::SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                          int32_t HighRow, bool IncludeHeaders) {
  SortLines(true, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders);
}

void TDataTable::SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                          int32_t HighRow, bool IncludeHeaders) {
  SortLines(false, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders);
}

void TDataTable::ExchangeDuringSort(TObject* /*Sender*/, uint8_t kind, int32_t index1, int32_t index2, int32_t SpanLow,
                                    int32_t SpanHigh) {
  const auto nr = static_cast<size_t>(FNrOfRows);
  // Kind 1 exchanges columns; any other kind is treated as a row exchange.
  if (kind == 1) {
    if (InCol(index1) && InCol(index2)) {
      const auto a = static_cast<size_t>(index1 - 1), b = static_cast<size_t>(index2 - 1);
      if (FSortIncludeHd) {
        std::swap(FColAtt[a], FColAtt[b]);
        std::swap(FVType[a], FVType[b]);
        std::swap(FColName[a], FColName[b]);
      }
      // The span is clipped to the table before the states are swapped.
      const int32_t lo = std::max(SpanLow, 1), hi = std::min(SpanHigh, FNrOfRows);
      uint8_t* s = FCState.data();
      if (lo <= hi) std::swap_ranges(s + a * nr + (lo - 1), s + a * nr + hi, s + b * nr + (lo - 1));
      // The matrix also moves the key cell outside the span, so its states must follow it.
      if (InRow(FSortKeyOutside))
        std::swap(s[a * nr + static_cast<size_t>(FSortKeyOutside - 1)],
                  s[b * nr + static_cast<size_t>(FSortKeyOutside - 1)]);
    }
  } else if (InRow(index1) && InRow(index2)) {
    const auto a = static_cast<size_t>(index1 - 1), b = static_cast<size_t>(index2 - 1);
    if (FSortIncludeHd) {
      std::swap(FRowAtt[a], FRowAtt[b]);
      std::swap(FRowName[a], FRowName[b]);
    }
    const int32_t lo = std::max(SpanLow, 1), hi = std::min(SpanHigh, FNrOfCols);
    uint8_t* s = FCState.data();
    for (int32_t c = lo; c <= hi; ++c) {
      const size_t base = static_cast<size_t>(c - 1) * nr;
      std::swap(s[base + a], s[base + b]);
    }
    if (InCol(FSortKeyOutside)) {
      const size_t base = static_cast<size_t>(FSortKeyOutside - 1) * nr;
      std::swap(s[base + a], s[base + b]);
    }
  }
  // The caller's handler sees each exchange after the table's arrays are already updated.
  if (OnSortExchange) OnSortExchange(this, kind, index1, index2, SpanLow, SpanHigh);
}

// ---- sorting by names and attributes ----------------------------------------------------------------

namespace {

// Names compared byte by byte as unsigned values (A-Z mapped to a-z with
// IgnoreCase); a proper prefix sorts first. <0, 0, >0.
int CompareNames(std::string_view A, std::string_view B, bool IgnoreCase) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    auto a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (IgnoreCase) {
      if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    }
    if (a != b) return a < b ? -1 : 1;
  }
  // After an equal common part, the shorter name sorts first: "ab" before "abc". Without
  // IgnoreCase "B" (66) sorts before "a" (97).
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

}  // namespace

// The table's own comb sort of rows (Kind 2) or columns (Kind 1), with the
// library's comb sort (Zel_internal::CombSort: shrink factor 1.3, passes
// until one with gap 1 exchanges nothing, equal keys never move, no
// progress steps). OutOfOrder(i, j) tells whether lines i < j must be
// exchanged. An exchange moves the headers of the two lines and the values
// and states of the span, the values through the table's value setter (so
// each written value fires OnChange), then fires OnSortExchange. The sort
// stops when a handler changes the size of the table.
template <class Less>
void TDataTable::CombSortLines(uint8_t Kind, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow,
                               const Less& OutOfOrder) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const bool rows = Kind == 2;
  const int32_t lo = rows ? LowRow : LowCol, hi = rows ? HighRow : HighCol;
  const int32_t spanLo = rows ? LowCol : LowRow, spanHi = rows ? HighCol : HighRow;
  // With fewer than two lines there is nothing to sort and no event fires.
  if (hi - lo <= 0) return;
  // The size at the start is kept; the exchange callback returns false once a handler has changed
  // it.
  const int32_t nc0 = FNrOfCols, nr0 = FNrOfRows;
  // Values are swapped through PutValue, so OnChange fires twice per cell pair; states are swapped
  // directly without an event, and only when all four indices still lie in the table.
  const auto swapCells = [&](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    const double a = RawValue(c1, r1), b = RawValue(c2, r2);
    PutValue(c1, r1, b);
    PutValue(c2, r2, a);
    if (InCol(c1) && InCol(c2) && InRow(r1) && InRow(r2)) std::swap(FCState[Ix(c1, r1)], FCState[Ix(c2, r2)]);
  };
  Zel_internal::CombSort(
      lo, hi, hi - lo, false,
      [&](int64_t i, int64_t j) { return OutOfOrder(static_cast<int32_t>(i), static_cast<int32_t>(j)); },
      [&](int64_t i64, int64_t j64) {
        const auto i = static_cast<int32_t>(i64), j = static_cast<int32_t>(j64);
        if (rows) {
          SwapRowHeaders(i, j);
          for (int32_t k = spanLo; k <= spanHi; ++k) swapCells(k, i, k, j);
        } else {
          SwapColHeaders(i, j);
          for (int32_t k = spanLo; k <= spanHi; ++k) swapCells(i, k, j, k);
        }
        // OnSortExchange fires after the headers and the span have moved.
        if (OnSortExchange) OnSortExchange(this, Kind, i, j, spanLo, spanHi);
        return FNrOfCols == nc0 && FNrOfRows == nr0;
      });
  // One final OnChange follows the whole sort.
  ChangedData();
}

void TDataTable::SwapRowHeaders(int32_t r1, int32_t r2) {
  if (!InRow(r1) || !InRow(r2)) return;
  std::swap(FRowName[static_cast<size_t>(r1 - 1)], FRowName[static_cast<size_t>(r2 - 1)]);
  std::swap(FRowAtt[static_cast<size_t>(r1 - 1)], FRowAtt[static_cast<size_t>(r2 - 1)]);
}

void TDataTable::SwapColHeaders(int32_t c1, int32_t c2) {
  if (!InCol(c1) || !InCol(c2)) return;
  // Name, attribute and variable type move together, so a column keeps its identifiers.
  const auto a = static_cast<size_t>(c1 - 1), b = static_cast<size_t>(c2 - 1);
  std::swap(FColName[a], FColName[b]);
  std::swap(FColAtt[a], FColAtt[b]);
  std::swap(FVType[a], FVType[b]);
}

void TDataTable::SortRowNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                              int32_t HighRow) {
  int32_t lo = LowRow, hi = HighRow;
  MakeValidRowRange(lo, hi);
  // A range of fewer than two rows returns early, without even the names event.
  if (hi - lo <= 0) return;
  CombSortLines(2, LowCol, LowRow, HighCol, HighRow, [&](int32_t i, int32_t j) {
    const int cmp = CompareNames(GetRowName(i), GetRowName(j), IgnoreCase);
    // An exchange happens when the pair is out of order: for ascending order, when the first name
    // compares greater.
    return Ascending ? cmp > 0 : cmp < 0;
  });
  ChangedNames();
}

void TDataTable::SortRowNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
  // This overload compares names with case.
  SortRowNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

void TDataTable::SortColNames(bool Ascending, bool IgnoreCase, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                              int32_t HighRow) {
  int32_t lo = LowCol, hi = HighCol;
  MakeValidColRange(lo, hi);
  if (hi - lo <= 0) return;
  CombSortLines(1, LowCol, LowRow, HighCol, HighRow, [&](int32_t i, int32_t j) {
    const int cmp = CompareNames(GetColName(i), GetColName(j), IgnoreCase);
    return Ascending ? cmp > 0 : cmp < 0;
  });
  ChangedNames();
}

void TDataTable::SortColNames(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
  SortColNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

void TDataTable::SortRowAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
  int32_t lo = LowRow, hi = HighRow;
  MakeValidRowRange(lo, hi);
  if (hi - lo <= 0) return;
  CombSortLines(2, LowCol, LowRow, HighCol, HighRow, [&](int32_t i, int32_t j) {
    // Attributes compare as signed integers.
    return Ascending ? GetRowAttrib(i) > GetRowAttrib(j) : GetRowAttrib(i) < GetRowAttrib(j);
  });
  ChangedAttrib();
}

void TDataTable::SortColAttributes(bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
  int32_t lo = LowCol, hi = HighCol;
  MakeValidColRange(lo, hi);
  if (hi - lo <= 0) return;
  CombSortLines(1, LowCol, LowRow, HighCol, HighRow, [&](int32_t i, int32_t j) {
    return Ascending ? GetColAttrib(i) > GetColAttrib(j) : GetColAttrib(i) < GetColAttrib(j);
  });
  ChangedAttrib();
}

// ---- finding ----------------------------------------------------------------------------------------

namespace {

// Cut to 50 characters, blanks stripped at both ends, a-z mapped to A-Z.
std::string NameKey(std::string_view Id) {
  // Cut to the name's capacity, trimmed of spaces at both ends and upper-cased: "  ab c " becomes
  // "AB C".
  Id = Id.substr(0, TDTNameStr::Capacity);
  while (!Id.empty() && Id.front() == ' ') Id.remove_prefix(1);
  while (!Id.empty() && Id.back() == ' ') Id.remove_suffix(1);
  std::string k(Id);
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

int32_t FindName(const std::vector<TDTNameStr>& Names, std::string_view Id) {
  const std::string key = NameKey(Id);
  for (size_t i = 0; i < Names.size(); ++i)
    if (NameKey(Names[i]) == key) return static_cast<int32_t>(i) + 1;
  return 0;
}

}  // namespace

int32_t TDataTable::FindColIndex(std::string_view ColID) const noexcept { return FindName(FColName, ColID); }

int32_t TDataTable::FindRowIndex(std::string_view RowID) const noexcept { return FindName(FRowName, RowID); }

// ---- clearing and copying ---------------------------------------------------------------------------

void TDataTable::Clear() {
  // The shape stays as it is; names return to their defaults, everything else to zero or empty.
  CheckShape();
  for (size_t c = 0; c < FColName.size(); ++c)
    FColName[c] = Zel_internal::DefaultName('C', static_cast<int32_t>(c + 1));
  for (size_t r = 0; r < FRowName.size(); ++r)
    FRowName[r] = Zel_internal::DefaultName('R', static_cast<int32_t>(r + 1));
  std::fill(FCState.begin(), FCState.end(), uint8_t{0});
  std::fill(FRowAtt.begin(), FRowAtt.end(), 0);
  std::fill(FColAtt.begin(), FColAtt.end(), 0);
  std::fill(FVType.begin(), FVType.end(), TVTypeSpec{});
  FComment.clear();
  FNumericData->Fill(0);
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
  ChangedSetup();
}

void TDataTable::CopyContentsFrom(const TDataTable* ExtTab) {
  if (ExtTab == nullptr || ExtTab == this) return;
  const int32_t oc = FNrOfCols, orr = FNrOfRows;
  Zel_internal::DataTableContent c;
  // The source is copied in full before anything here changes, so a failed allocation leaves this
  // table untouched.
  DataTableAccess::Guarded(*this, [&] { DataTableAccess::Snapshot(*ExtTab, c); });
  {
    // The table's handlers are held aside while the arrays are replaced; the events fire after the
    // block.
    DetachedTableHandlers quiet(*this);
    Resize(c.NCols, c.NRows);
    double* v = Cells();
    // The snapshot's values are assumed to use the same column-major layout, with NCols * NRows
    // entries.
    if (!c.Value.empty()) std::memcpy(v, c.Value.data(), c.Value.size() * sizeof(double));
    FComment.swap(c.Comment);
    FColName.swap(c.ColName);
    FColAtt.swap(c.ColAtt);
    FVType.swap(c.VType);
    FRowName.swap(c.RowName);
    FRowAtt.swap(c.RowAtt);
    // The swaps give this table the copied arrays; the snapshot takes the old ones and is
    // discarded.
    FCState.swap(c.State);
  }
  ChangedData();
  ChangedCellStates();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  // OnResize fires last, with the old and the new size, even when the size did not change.
  if (OnResize) OnResize(this, oc, orr, FNrOfCols, FNrOfRows);
}

bool TDataTable::CopyCellStatesFrom(const TDataTable* ExtTab) {
  // Fails (false) on a null source or a different shape; copying from itself only fires the event.
  if (ExtTab == nullptr || ExtTab->FNrOfCols != FNrOfCols || ExtTab->FNrOfRows != FNrOfRows) return false;
  if (ExtTab != this) std::copy(ExtTab->FCState.begin(), ExtTab->FCState.end(), FCState.begin());
  ChangedCellStates();
  return true;
}

void TDataTable::CopyFrom(const TDataTable* ExtTab, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                          int32_t SourceRowHi, int32_t DestCol, int32_t DestRow) {
  if (ExtTab == nullptr) return;
  {
    DetachedTableHandlers quiet(*this);
    const int32_t snc = ExtTab->FNrOfCols, snr = ExtTab->FNrOfRows;
    if (snc > 0 && snr > 0) {
      Zel_internal::ClampRange(SourceColLo, SourceColHi, snc);
      Zel_internal::ClampRange(SourceRowLo, SourceRowHi, snr);
      // The block is read first, so a copy within this table moves intact.
      const auto bc = static_cast<size_t>(SourceColHi - SourceColLo + 1);
      const auto br = static_cast<size_t>(SourceRowHi - SourceRowLo + 1);
      std::vector<double> vals;
      std::vector<uint8_t> sts;
      DataTableAccess::Guarded(*this, [&] {
        vals.reserve(bc * br);
        sts.reserve(bc * br);
      });
      for (int32_t c = SourceColLo; c <= SourceColHi; ++c)
        for (int32_t r = SourceRowLo; r <= SourceRowHi; ++r) {
          // GetElem rounds values from categorical source columns.
          vals.push_back(ExtTab->GetElem(c, r));
          sts.push_back(ExtTab->GetCellState(c, r));
        }
      size_t k = 0;
      for (int32_t c = SourceColLo; c <= SourceColHi; ++c) {
        // The 64-bit arithmetic keeps a large DestCol from overflowing. Targets outside this table
        // are skipped: with 3 columns, DestCol 3 and two source columns, the second column is
        // dropped.
        const int64_t dc = static_cast<int64_t>(DestCol) + (c - SourceColLo);
        for (int32_t r = SourceRowLo; r <= SourceRowHi; ++r, ++k) {
          const int64_t dr = static_cast<int64_t>(DestRow) + (r - SourceRowLo);
          if (dc < 1 || dc > FNrOfCols || dr < 1 || dr > FNrOfRows) continue;
          PutValue(static_cast<int32_t>(dc), static_cast<int32_t>(dr), vals[k]);
          PutState(static_cast<int32_t>(dc), static_cast<int32_t>(dr), sts[k]);
        }
      }
    }
  }
  // Both events fire after the handlers are restored, even when nothing was copied.
  ChangedData();
  ChangedCellStates();
}

// ---- exchanging and mirroring ---------------------------------------------------------------------

void TDataTable::FireFiveExchangeEvents() {
  ChangedData();
  ChangedCellStates();
  ChangedAttrib();
  ChangedNames();
  ChangedSetup();
}

// Exchanging two lines: values through the matrix (its OnChange detached),
// attributes and names through their setters, variable types directly,
// every pair of states through the state setter; then the five events.
void TDataTable::ExchangeLines(bool Rows, int32_t a, int32_t b) {
  // Either index outside the table makes the call do nothing.
  if (a < 1 || a > Lines(Rows) || b < 1 || b > Lines(Rows)) return;
  CheckShape();
  {
    DetachedHandler<TNotifyEvent> quiet(FNumericData->OnChange);
    if (Rows)
      FNumericData->ExchangeRows(a, b);
    else
      FNumericData->ExchangeColumns(a, b);
    // Both attributes and both names are read before any is written.
    const int32_t aa = Rows ? GetRowAttrib(a) : GetColAttrib(a), ab = Rows ? GetRowAttrib(b) : GetColAttrib(b);
    const TDTNameStr na = Rows ? GetRowName(a) : GetColName(a), nb = Rows ? GetRowName(b) : GetColName(b);
    if (Rows) {
      SetRowAttrib(a, ab);
      SetRowAttrib(b, aa);
      SetRowName(a, nb);
      SetRowName(b, na);
    } else {
      SetColAttrib(a, ab);
      SetColAttrib(b, aa);
      SetColName(a, nb);
      SetColName(b, na);
      // Variable types are swapped directly; OnChangeSetup fires among the five events at the end.
      if (InCol(a) && InCol(b)) std::swap(FVType[static_cast<size_t>(a - 1)], FVType[static_cast<size_t>(b - 1)]);
    }
    for (int32_t k = 1; k <= Crosses(Rows); ++k) {
      const int32_t ca = Rows ? k : a, ra = Rows ? a : k, cb = Rows ? k : b, rb = Rows ? b : k;
      // Both states are read before the first is written.
      const uint8_t sa = GetCellState(ca, ra), sb = GetCellState(cb, rb);
      PutState(ca, ra, sb);
      PutState(cb, rb, sa);
    }
  }
  FireFiveExchangeEvents();
}

void TDataTable::ExchangeColumns(int32_t c1, int32_t c2) { ExchangeLines(false, c1, c2); }

void TDataTable::ExchangeRows(int32_t r1, int32_t r2) { ExchangeLines(true, r1, r2); }

void TDataTable::MirrorColumns() {
  {
    DetachedHandler<TNotifyEvent> quiet(FNumericData->OnChange);
    // k runs while its partner lies above it: with 5 columns, the pairs (5, 1) and (4, 2) are
    // exchanged and column 3 stays. Each exchange fires its own five events, and five more follow.
    for (int32_t k = 1; FNrOfCols + 1 - k > k; ++k) ExchangeColumns(FNrOfCols + 1 - k, k);
  }
  FireFiveExchangeEvents();
}

void TDataTable::MirrorRows() {
  {
    DetachedHandler<TNotifyEvent> quiet(FNumericData->OnChange);
    for (int32_t k = 1; FNrOfRows + 1 - k > k; ++k) ExchangeRows(k, FNrOfRows + 1 - k);
  }
  FireFiveExchangeEvents();
}

// ---- cell states in bulk ------------------------------------------------------------------------

void TDataTable::SetAllCellStates(uint8_t CellState) {
  std::fill(FCState.begin(), FCState.end(), CellState);
  ChangedCellStates();
}

void TDataTable::UnmarkAllCells() {
  // Bits 6 and 7 are cleared; the low six bits are kept.
  for (uint8_t& s : FCState) s &= 0x3F;
  ChangedCellStates();
}

void TDataTable::InvertCellStates(uint8_t StateMask) {
  // Each bit set in StateMask is flipped in every cell.
  for (uint8_t& s : FCState) s ^= StateMask;
  ChangedCellStates();
}

void TDataTable::ExchangeMarkings() {
  // Bits 6 and 7 trade places and the low six are kept: 0x41 becomes 0x81.
  for (uint8_t& s : FCState) s = static_cast<uint8_t>((s & 0x3F) | ((s & 0x40) << 1) | ((s & 0x80) >> 1));
  ChangedCellStates();
}

bool TDataTable::IfRowHasCellState(int32_t row, uint8_t CellState) const {
  if (!InRow(row)) return false;
  uint8_t any = 0;
  // The row's states are ORed together, so the answer is true if any single cell has any of the
  // bits in CellState.
  for (int32_t c = 1; c <= FNrOfCols; ++c) any |= FCState[Ix(c, row)];
  return (any & CellState) != 0;
}

bool TDataTable::IfColHasCellState(int32_t col, uint8_t CellState) const {
  if (!InCol(col)) return false;
  uint8_t any = 0;
  for (int32_t r = 1; r <= FNrOfRows; ++r) any |= FCState[Ix(col, r)];
  return (any & CellState) != 0;
}

// ---- serialisation ----------------------------------------------------------------------------------

void TDataTable::Serialize(bool ColHeadsAsVar, bool IncludeColRowNumbers) {
  // Turns an n-by-m table into n * m rows, one per cell, taken column by column.
  const int32_t n = FNrOfCols, m = FNrOfRows;
  // Each original column becomes one identifier of column 1, so at most MaxNominalIDs columns fit.
  if (ColHeadsAsVar && n > MaxNominalIDs)
    throw EZELDataTableError(NamePrefix() + ": too many columns for column identifiers");
  // The new row count n * m must fit in int32.
  if (static_cast<int64_t>(n) * m > std::numeric_limits<int32_t>::max())
    throw EZELDataTableError(NamePrefix() + ": table too large to serialize");
  Zel_internal::DataTableContent prior;
  // The original content is saved before the resize overwrites it.
  DataTableAccess::Guarded(*this, [&] { DataTableAccess::Snapshot(*this, prior); });
  {
    DetachedHandler<TNotifyEvent> quiet(OnChange);
    // Worked out from the original columns, before the resize.
    const TMScaleType scale = FindHighestMLevel(0, 0);
    // Layout: optional column-identifier column, optional column and row index columns, then the
    // data column last. With both options on, ncols = 4.
    const int32_t ncols = 1 + (ColHeadsAsVar ? 1 : 0) + (IncludeColRowNumbers ? 2 : 0);
    Resize(ncols, n * m);
    if (ColHeadsAsVar) {
      ClearNominalIDs(1);
      for (int32_t c = 1; c <= n; ++c)
        AddNominalID(1, Zel_platform::IntToStr(c) + ":" + prior.ColName[static_cast<size_t>(c - 1)].str());
      SetColName(1, "(column)");
    }
    if (IncludeColRowNumbers) {
      SetColName(ncols - 2, "(col. index)");
      SetColName(ncols - 1, "(row index)");
    }
    SetColName(ncols, "(data)");
    SetMScaleType(ncols, scale);
    int32_t k = 0;
    for (int32_t c = 1; c <= n; ++c) {
      const TMScaleType t = prior.VType[static_cast<size_t>(c - 1)].MScaleType;
      const bool rounded = t == stNominal || t == stOrdinal;
      for (int32_t r = 1; r <= m; ++r) {
        ++k;
        // Index of cell (c, r) in the column-major snapshot; row k = (c - 1) * m + r, so with m =
        // 3, cell (2, 1) becomes row 4.
        const size_t ix = static_cast<size_t>(c - 1) * static_cast<size_t>(m) + static_cast<size_t>(r - 1);
        if (ColHeadsAsVar) PutValue(1, k, c);
        if (IncludeColRowNumbers) {
          PutValue(ncols - 2, k, c);
          PutValue(ncols - 1, k, r);
        }
        // Values from nominal and ordinal columns are rounded, as GetElem would return them.
        PutValue(ncols, k, rounded ? std::nearbyint(prior.Value[ix]) : prior.Value[ix]);
        SetRowName(k, prior.RowName[static_cast<size_t>(r - 1)]);
        SetRowAttrib(k, prior.RowAtt[static_cast<size_t>(r - 1)]);
        // Only the data column takes over the cell state.
        SetCellState(ncols, k, prior.State[ix]);
      }
    }
  }
  // One OnChange after the handler is restored stands for all the value writes.
  ChangedData();
}

}  // namespace Zel_datatable
