// TDataTable: storage, shape, cell access, identifiers, names, attributes,
// notification and fingerprints.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "datatable/table_access.h"
#include "internal/fingerprint.h"
#include "internal/naming.h"
#include "internal/range.h"
#include "matrix/matrix_access.h"
#include "zelnumkit/base/stringl.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_datatable {

using Zel_internal::DetachedHandler;

namespace {

// The table's bindings of the matrix events, as named types so that the
// table can tell its own binding from a handler a caller installed.
struct MatrixChangeHook {
  // The table this hook reports to; MatrixBound compares it with the calling table, so a hook that
  // another table installed on the same matrix does not count as this table's binding.
  TDataTable* Table;
  void operator()(TObject* Sender) const { Table->DataHasChanged(Sender); }
};
struct MatrixSortHook {
  TDataTable* Table;
  void operator()(TObject* Sender, uint8_t Kind, int32_t I1, int32_t I2, int32_t Lo, int32_t Hi) const {
    Table->ExchangeDuringSort(Sender, Kind, I1, I2, Lo, Hi);
  }
};

// Only ASCII capitals are lowered; every other byte, including bytes above 127, passes through
// unchanged.
char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Texts of different length never match; otherwise each byte pair is compared after LowerAscii, so
// "Abc" equals "aBC" while non-ASCII bytes must match exactly.
bool EqualIgnoringCase(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (LowerAscii(A[i]) != LowerAscii(B[i])) return false;
  return true;
}

// Eight CRC-32 registers; byte number i (1-based) of a sequence goes to
// register i mod 8.
struct LaneCrc {
  // Every register starts with all bits set and Result inverts it, as the usual CRC-32 convention
  // does.
  uint32_t R[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  // i & 7 is i mod 8, so byte number 9 lands in the same register as byte number 1.
  void Add(uint8_t Byte, size_t i) noexcept { R[i & 7u] = Zel_internal::Crc32Step(Byte, R[i & 7u]); }
  void AddText(std::string_view Text) noexcept {
    // Numbering restarts at 1 for each text, so the first character of every text goes to register
    // 1 and positions never carry over from the text before.
    for (size_t k = 0; k < Text.size(); ++k) Add(static_cast<uint8_t>(Text[k]), k + 1);
  }
  // Result only reads the registers, so it can be called at any time and more bytes can still be
  // added afterwards.
  std::string Result() const {
    uint32_t out[8];
    for (int k = 0; k < 8; ++k) out[k] = ~R[k];
    return Zel_internal::FormatLaneRegisters(out, 8);
  }
};

}  // namespace

// ---- construction ---------------------------------------------------------------------

TDataTable::TDataTable(TComponent* AOwner) : TComponent(AOwner) {
  // The message is built only on failure, so NamePrefix runs only when an error is actually
  // reported.
  const auto failed = [this] { return NamePrefix() + ": failed to initialize (out of memory)"; };
  // Dropping the partly built matrix makes a failed construction leave no owned matrix behind.
  const auto release = [this] { FOwnedMatrix.reset(); };
  try {
    // GuardAlloc receives the message and the cleanup; a matrix error from the body is caught
    // below, where the matrix is released and the same message is thrown as the table's own error
    // type.
    Zel_internal::GuardAlloc<EZELDataTableError>(
        failed,
        [&] {
          // The table starts as one column by one row, holding value 0, state 0, names "C-1" and
          // "R-1", zero attributes and a default variable type.
          FOwnedMatrix = std::make_unique<TMatrix>(nullptr);
          FOwnedMatrix->Resize(1, 1);
          FOwnedMatrix->Fill(0);
          FCState.assign(1, 0);
          FColName.assign(1, TDTNameStr(Zel_internal::DefaultName('C', 1)));
          FRowName.assign(1, TDTNameStr(Zel_internal::DefaultName('R', 1)));
          FRowAtt.assign(1, 0);
          FColAtt.assign(1, 0);
          FVType.assign(1, TVTypeSpec{});
        },
        release);
  } catch (const Zel_matrix::EZELMatrixError&) {
    release();
    throw EZELDataTableError(failed());
  }
  // All reads and writes go through FNumericData, so lending a matrix later only retargets this
  // pointer and FOwnedMatrix can be dropped.
  FNumericData = FOwnedMatrix.get();
  // Binding sends the matrix's change events to DataHasChanged and its sort exchanges to
  // ExchangeDuringSort.
  BindMatrix(FNumericData);
}

// Only a lent matrix outlives the table; its hooks hold this table's pointer, so both are cleared
// here, while an owned matrix is freed with FOwnedMatrix.
TDataTable::~TDataTable() {
  if (FExtMatAssigned && FNumericData != nullptr) {
    FNumericData->OnChange = nullptr;
    FNumericData->OnSortExchange = nullptr;
  }
}

std::string TDataTable::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TDataTable::MemoryError() const { throw EZELDataTableError(Zel_internal::DataTableAccess::NoMemory(*this)); }

// Raised when the matrix's dimensions differ from the table's counts, so the raw buffer is never
// indexed with the wrong stride.
void TDataTable::ShapeError() const {
  throw EZELDataTableError(NamePrefix() + ": numeric data no longer match the table");
}

// Both handlers are overwritten, so any handler a caller had set on the matrix is replaced.
void TDataTable::BindMatrix(TMatrix* M) {
  M->OnChange = MatrixChangeHook{this};
  M->OnSortExchange = MatrixSortHook{this};
}

// True only when both matrix handlers are this table's own hook types and both point to this
// table; a caller's handler or another table's hook gives false, and SortLines then sorts through
// the matrix.
bool TDataTable::MatrixBound() const noexcept {
  const auto* h = FNumericData->OnChange.target<MatrixChangeHook>();
  const auto* s = FNumericData->OnSortExchange.target<MatrixSortHook>();
  return h != nullptr && h->Table == this && s != nullptr && s->Table == this;
}

// Every raw buffer access starts with this check; a lent matrix that was resized behind the
// table's back stops it here with ShapeError.
void TDataTable::CheckShape() const {
  if (FNumericData->NrOfColumns() != FNrOfCols || FNumericData->NrOfRows() != FNrOfRows) ShapeError();
}

// The table writes its values into the matrix's storage directly, so that
// bulk operations walk the buffer and fire the table's events, not the
// matrix's.
double* TDataTable::Cells() {
  // MatrixAccess::Store gives writable storage without going through the matrix's setters, so no
  // matrix event fires for these writes.
  CheckShape();
  return Zel_internal::MatrixAccess::Store(*FNumericData).data();
}

const double* TDataTable::Cells() const {
  CheckShape();
  return FNumericData->Data();
}

// No range check is done here: callers pass a column that is already known to be valid, because
// FVType is indexed with c - 1.
bool TDataTable::IsCategorical(int32_t c) const noexcept {
  const TMScaleType t = FVType[static_cast<size_t>(c - 1)].MScaleType;
  return t == stNominal || t == stOrdinal;
}

bool TDataTable::IsMetric(int32_t c) const noexcept {
  const TMScaleType t = FVType[static_cast<size_t>(c - 1)].MScaleType;
  return t == stInterval || t == stRatio;
}

// ---- shape ----------------------------------------------------------------------------------

// Arrays are first given the capacity they need (the only step that can
// fail), then resized, so a failed allocation leaves everything as it was.
// The states are laid out anew when the number of rows changes.
void TDataTable::ResizeArrays(int32_t Nc, int32_t Nr, bool ResizeMatrix) {
  // Negative sizes are rejected before anything changes.
  if (Nc < 0 || Nr < 0) throw EZELDataTableError(NamePrefix() + ": negative number of columns or rows");
  const auto nc = static_cast<size_t>(Nc), nr = static_cast<size_t>(Nr);
  const auto oc = static_cast<size_t>(FNrOfCols), orr = static_cast<size_t>(FNrOfRows);
  std::vector<uint8_t> states;
  // Storage is column-major, so a change in the row count changes every column's offset and the
  // states must be laid out anew. Example: going from 3 rows to 4 in 2 columns, column 2 moves
  // from offset 3 to offset 4, and 3 bytes per column are copied.
  Zel_internal::DataTableAccess::Guarded(*this, [&] {
    if (nr != orr) {
      states.assign(nc * nr, 0);
      const size_t keepR = std::min(nr, orr);
      if (keepR > 0)
        for (size_t c = 0; c < std::min(nc, oc); ++c)
          std::memcpy(states.data() + c * nr, FCState.data() + c * orr, keepR);
    } else {
      // With the same row count the columns keep their offsets, so the state array only grows or
      // shrinks at its end.
      FCState.reserve(nc * nr);
    }
    FColName.reserve(nc);
    FColAtt.reserve(nc);
    FVType.reserve(nc);
    FRowName.reserve(nr);
    FRowAtt.reserve(nr);
  });
  if (ResizeMatrix) {
    // The matrix's OnChange is detached during its resize, so DataHasChanged does not run while
    // the table's arrays still have their old size.
    DetachedHandler<TNotifyEvent> quiet(FNumericData->OnChange);
    try {
      FNumericData->Resize(Nc, Nr);
    } catch (const Zel_matrix::EZELMatrixError&) {
      // MemoryError throws; since the arrays have only been reserved at this point, the table
      // keeps its old shape.
      MemoryError();
    }
  }
  // Nothing below allocates: every capacity was reserved above.
  if (nr != orr)
    FCState.swap(states);
  else
    FCState.resize(nc * nr, 0);
  // New columns and rows get attribute 0 and a default variable type; shrinking drops the entries
  // at the end.
  FColAtt.resize(nc, 0);
  FVType.resize(nc, TVTypeSpec{});
  FRowAtt.resize(nr, 0);
  // Only newly added entries get default names: growing from 2 columns to 4 keeps the first two
  // names and adds "C-3" and "C-4".
  const size_t oldNames = FColName.size();
  FColName.resize(nc);
  for (size_t c = oldNames; c < nc; ++c) FColName[c] = Zel_internal::DefaultName('C', static_cast<int32_t>(c + 1));
  const size_t oldRows = FRowName.size();
  FRowName.resize(nr);
  for (size_t r = oldRows; r < nr; ++r) FRowName[r] = Zel_internal::DefaultName('R', static_cast<int32_t>(r + 1));
  // The counts change last, so CheckShape compares against the new shape only once everything
  // matches it.
  FNrOfCols = Nc;
  FNrOfRows = Nr;
}

void TDataTable::Resize(int32_t NrCols, int32_t NrRows) {
  // An unchanged shape does nothing and fires no event.
  if (NrCols == FNrOfCols && NrRows == FNrOfRows) return;
  const int32_t oc = FNrOfCols, orr = FNrOfRows;
  ResizeArrays(NrCols, NrRows, true);
  // OnResize receives the old and the new column and row counts.
  if (OnResize) OnResize(this, oc, orr, NrCols, NrRows);
}

// ---- inserting and removing ---------------------------------------------------------------

namespace {
// Moves the N entries at Lo to Dst (the ranges may overlap).
template <class T>
void MoveEntries(T* Base, size_t Lo, size_t N, size_t Dst) {
  // A move toward higher indices must copy from the end backwards, or overlapping source entries
  // would be overwritten before they are read; for example, moving entries 0..2 to 1..3 forward
  // would copy entry 0 into every slot.
  if (Dst > Lo)
    std::copy_backward(Base + Lo, Base + Lo + N, Base + Dst + N);
  else
    std::copy(Base + Lo, Base + Lo + N, Base + Dst);
}
}  // namespace

// When any of these handlers is set, ShiftLines goes through the setters so that each of them
// fires.
bool TDataTable::AnyChangeHandler() const noexcept {
  return OnChange || OnChangeCellState || OnChangeNames || OnChangeAttrib || OnChangeSetup;
}

// Reads the stored value without the rounding that GetElem applies to categorical columns; any
// cell outside the table reads as 0.
double TDataTable::RawValue(int32_t c, int32_t r) const noexcept {
  return InCol(c) && InRow(r) ? FNumericData->GetVal(c, r) : 0.0;
}

// ---- rows and columns alike ------------------------------------------------------------------
//
// A "line" is a row (Rows true) or a column; the cells of line i are (k, i)
// or (i, k) for k = 1 ... Crosses(Rows). Column headers include the
// variable type.

int32_t TDataTable::Lines(bool Rows) const noexcept { return Rows ? FNrOfRows : FNrOfCols; }

int32_t TDataTable::Crosses(bool Rows) const noexcept { return Rows ? FNrOfCols : FNrOfRows; }

// The attribute is written before the name, so OnChangeAttrib fires before OnChangeNames.
void TDataTable::SetLineHeader(bool Rows, int32_t Line, int32_t Attrib, const TDTNameStr& Name) {
  if (Rows) {
    SetRowAttrib(Line, Attrib);
    SetRowName(Line, Name);
  } else {
    SetColAttrib(Line, Attrib);
    SetColName(Line, Name);
  }
}

// Moves lines From ... Last one place by Step (+1: each line taking the one
// before it, from the last one back; -1: each taking the one after it).
// With handlers the moves go cell by cell in the order of the setters, each
// firing its event (and every access checked, since a handler may change
// the table): attribute, name, variable type (one OnChangeSetup), then
// every cell's value and state. Without, the arrays move as blocks. Values
// move as stored.
void TDataTable::ShiftLines(bool Rows, int32_t From, int32_t Last, int32_t Step) {
  // An empty range occurs when a line is inserted after the last one or the last line is removed.
  if (From > Last) return;
  const size_t lo = static_cast<size_t>(From - 1), n = static_cast<size_t>(Last - From + 1);
  // The indices are 0-based from here on; dst is the block's start after the move of one place.
  const size_t dst = Step > 0 ? lo + 1 : lo - 1;
  if (!AnyChangeHandler()) {
    // Block path: Cells checks the shape, then values and states move by whole arrays.
    double* v = Cells();
    const auto nr = static_cast<size_t>(FNrOfRows);
    if (Rows) {
      for (size_t c = 0; c < static_cast<size_t>(FNrOfCols); ++c) {
        // Within a column the rows form one segment of nr entries, so a row shift moves the same
        // span inside each column.
        MoveEntries(v + c * nr, lo, n, dst);
        MoveEntries(FCState.data() + c * nr, lo, n, dst);
      }
      MoveEntries(FRowAtt.data(), lo, n, dst);
      MoveEntries(FRowName.data(), lo, n, dst);
    } else {
      // Columns are contiguous blocks of nr entries, so a column shift moves n * nr entries at
      // once. Example: with nr = 3, moving columns 2..3 up by one moves entries 3..8 to 6..11.
      MoveEntries(v, lo * nr, n * nr, dst * nr);
      MoveEntries(FCState.data(), lo * nr, n * nr, dst * nr);
      MoveEntries(FColAtt.data(), lo, n, dst);
      MoveEntries(FColName.data(), lo, n, dst);
      MoveEntries(FVType.data(), lo, n, dst);
    }
    return;
  }
  // For Step +1 the walk goes from Last down to From, so each target line has already been copied
  // on before it is overwritten; for Step -1 it walks upward.
  const int32_t first = Step > 0 ? Last : From, stop = Step > 0 ? From - 1 : Last + 1;
  for (int32_t i = first; i != stop; i -= Step) {
    const int32_t to = i + Step;
    // The source's attribute and name are read before the target is written.
    SetLineHeader(Rows, to, Rows ? GetRowAttrib(i) : GetColAttrib(i), Rows ? GetRowName(i) : GetColName(i));
    if (!Rows) {
      // InCol is checked again because a handler may have resized the table during the setter
      // calls.
      if (InCol(i) && InCol(to)) FVType[static_cast<size_t>(to - 1)] = FVType[static_cast<size_t>(i - 1)];
      ChangedSetup();
    }
    for (int32_t k = 1; k <= Crosses(Rows); ++k) {
      const int32_t c = Rows ? k : i, r = Rows ? i : k, tc = Rows ? k : to, tr = Rows ? to : k;
      // RawValue keeps categorical values unrounded, so the values move exactly as stored.
      PutValue(tc, tr, RawValue(c, r));
      PutState(tc, tr, GetCellState(c, r));
    }
  }
}

// Inserting: the table grows by a line (OnResize), lines ix ... move on,
// line ix is cleared through the setters, then OnChangeSetup.
void TDataTable::InsertLine(bool Rows, int32_t ix) {
  // ix may be one past the last line, which appends a line.
  if (ix < 1 || ix > Lines(Rows) + 1) return;
  DetachedHandler<TNotifyEvent> quiet(FNumericData->OnChange);
  // The old last index is kept so that lines ix ... oldLast move into the slot the resize added.
  // Example: with 3 rows and ix = 2, the table grows to 4 rows, rows 2..3 move to 3..4, and row 2
  // is cleared.
  const int32_t oldLast = Lines(Rows);
  if (Rows)
    SetNrRows(FNrOfRows + 1);
  else
    SetNrCols(FNrOfCols + 1);
  ShiftLines(Rows, ix, oldLast, +1);
  // The new line gets attribute 0 and an empty name, not a default name such as "R-2".
  SetLineHeader(Rows, ix, 0, TDTNameStr());
  if (!Rows) {
    if (InCol(ix)) FVType[static_cast<size_t>(ix - 1)] = TVTypeSpec{};
    ChangedSetup();
  }
  // Every cell of the new line is set to value 0 and state 0 through the setters, so the table's
  // handlers see the writes.
  for (int32_t k = 1; k <= Crosses(Rows); ++k) {
    PutValue(Rows ? k : ix, Rows ? ix : k, 0);
    PutState(Rows ? k : ix, Rows ? ix : k, 0);
  }
  ChangedSetup();
}

void TDataTable::RemoveLine(bool Rows, int32_t ix) {
  // Out-of-range indices are ignored, and the last remaining row or column is never removed.
  if (ix < 1 || ix > Lines(Rows) || Lines(Rows) < 2) return;
  DetachedHandler<TNotifyEvent> quiet(FNumericData->OnChange);
  // Lines after ix move down one place and overwrite ix; the resize then drops the last line,
  // which is now a duplicate.
  ShiftLines(Rows, ix + 1, Lines(Rows), -1);
  if (Rows)
    SetNrRows(FNrOfRows - 1);
  else
    SetNrCols(FNrOfCols - 1);
  ChangedSetup();
}

void TDataTable::InsertRow(int32_t ix) { InsertLine(true, ix); }
void TDataTable::RemoveRow(int32_t ix) { RemoveLine(true, ix); }
void TDataTable::InsertColumn(int32_t ix) { InsertLine(false, ix); }
void TDataTable::RemoveColumn(int32_t ix) { RemoveLine(false, ix); }

// Indices outside the table are ignored; the value goes straight into the buffer, and OnChange
// fires on every write, even when the value is unchanged.
void TDataTable::PutValue(int32_t c, int32_t r, double Value) {
  if (!InCol(c) || !InRow(r)) return;
  Cells()[Ix(c, r)] = Value;
  ChangedData();
}

// Unlike PutValue, OnChangeCellState fires only when the state actually changes.
void TDataTable::PutState(int32_t c, int32_t r, uint8_t Value) {
  if (!InCol(c) || !InRow(r)) return;
  uint8_t& s = FCState[Ix(c, r)];
  if (s == Value) return;
  s = Value;
  ChangedCellStates();
}

// ---- lending a matrix -------------------------------------------------------------------------

void TDataTable::AssignAnotherDataMatrix(TMatrix* NewDMat) {
  // A null matrix or the one already in use leaves the table unchanged.
  if (NewDMat == nullptr || NewDMat == FNumericData) return;
  {
    // The table's OnChange and OnChangeSetup are held aside during the exchange; the block's end
    // restores them and the events below fire once.
    DetachedHandler<TNotifyEvent> change(OnChange), setup(OnChangeSetup);
    const int32_t oc = FNrOfCols, orr = FNrOfRows;
    const int32_t nc = NewDMat->NrOfColumns(), nr = NewDMat->NrOfRows();
    // The arrays take the new size; the matrix held until now keeps its
    // size (it is freed, or left to the caller who lent it).
    ResizeArrays(nc, nr, false);
    // A lent matrix that was in use loses the table's hooks; an owned one is freed by the reset
    // below.
    if (FExtMatAssigned) {
      FNumericData->OnChange = nullptr;
      FNumericData->OnSortExchange = nullptr;
    }
    FOwnedMatrix.reset();
    FNumericData = NewDMat;
    BindMatrix(NewDMat);
    // Every column becomes interval-scaled; the stored identifiers stay in place.
    for (TVTypeSpec& t : FVType) t.MScaleType = stInterval;
    FExtMatAssigned = true;
    // The resize step's event, then the one of the exchange (fired once
    // the new matrix is in place, so handlers see a consistent table).
    if (OnResize && (nc != oc || nr != orr)) OnResize(this, oc, orr, nc, nr);
    if (OnResize) OnResize(this, oc, orr, nc, nr);
  }
  // These run after the handlers are restored, so each listener hears of the exchange exactly
  // once.
  ChangedData();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
}

// ---- cells ---------------------------------------------------------------------------------

double TDataTable::GetElem(int32_t ACol, int32_t ARow) const noexcept {
  if (!InCol(ACol) || !InRow(ARow)) return 0;
  const double v = FNumericData->GetVal(ACol, ARow);
  // std::nearbyint rounds in the current rounding mode; in the default mode 2.5 becomes 2.
  return IsCategorical(ACol) ? std::nearbyint(v) : v;
}

void TDataTable::SetElem(int32_t ACol, int32_t ARow, double Value) { PutValue(ACol, ARow, Value); }

TNominalIDStr TDataTable::GetElemNominal(int32_t ACol, int32_t ARow) const {
  if (!InCol(ACol) || !InRow(ARow) || !IsCategorical(ACol)) return {};
  const double k = std::nearbyint(FNumericData->GetVal(ACol, ARow));
  // A rounded value k from 1 to MaxNominalIDs names identifier slot k: a value of 3 returns the
  // third slot, which may be empty.
  if (k >= 1 && k <= MaxNominalIDs) return FVType[static_cast<size_t>(ACol - 1)].IDs[static_cast<size_t>(k) - 1];
  // Other values are shown as integer text (0 gives "0") while they fit comfortably in int64;
  // larger ones are shown as floating-point text.
  if (std::fabs(k) < 1e18) return TNominalIDStr(Zel_platform::IntToStr(static_cast<int64_t>(k)));
  return TNominalIDStr(Zel_platform::FloatToStr(k));
}

void TDataTable::SetElemNominal(int32_t ACol, int32_t ARow, const TNominalIDStr& Value) {
  if (!InCol(ACol) || !InRow(ARow)) return;
  // A known identifier is looked up without regard to case; 0 means it is not known, or the column
  // is not categorical.
  int32_t slot = OrdinalOfNominalID(ACol, Value, true);
  if (slot == 0) {
    auto& ids = FVType[static_cast<size_t>(ACol - 1)].IDs;
    // The new identifier takes the first empty slot, and the 1-based slot number is what gets
    // written as the cell's value.
    const auto free = std::find_if(ids.begin(), ids.end(), [](const TNominalIDStr& s) { return s.empty(); });
    // When all MaxNominalIDs slots are taken, the call throws before any cell is written.
    if (free == ids.end()) throw EZELDataTableError(NamePrefix() + ": number of available nominal values exceeded");
    *free = Value;
    slot = static_cast<int32_t>(free - ids.begin()) + 1;
  }
  PutValue(ACol, ARow, slot);
}

uint8_t TDataTable::GetCellState(int32_t ACol, int32_t ARow) const noexcept {
  return InCol(ACol) && InRow(ARow) ? FCState[Ix(ACol, ARow)] : uint8_t{0};
}

void TDataTable::SetCellState(int32_t ACol, int32_t ARow, uint8_t Value) { PutState(ACol, ARow, Value); }

bool TDataTable::GetIsNumber(int32_t ACol, int32_t ARow) const noexcept {
  // A cell counts as a number only if it lies in the table and has neither csNoNumber nor csEmpty
  // set.
  return InCol(ACol) && InRow(ARow) && (FCState[Ix(ACol, ARow)] & (csNoNumber | csEmpty)) == 0;
}

bool TDataTable::GetIsEmpty(int32_t ACol, int32_t ARow) const noexcept {
  return (GetCellState(ACol, ARow) & csEmpty) != 0;
}

bool TDataTable::GetIsImputed(int32_t ACol, int32_t ARow) const noexcept {
  return (GetCellState(ACol, ARow) & csImputed) != 0;
}

void TDataTable::SetStateBit(int32_t ACol, int32_t ARow, uint8_t Bit, bool Value) {
  if (!InCol(ACol) || !InRow(ARow)) return;
  const uint8_t s = FCState[Ix(ACol, ARow)];
  // PutState fires OnChangeCellState only on a real change, but OnChange fires afterwards in every
  // case.
  PutState(ACol, ARow, Value ? static_cast<uint8_t>(s | Bit) : static_cast<uint8_t>(s & ~Bit));
  ChangedData();
}

void TDataTable::SetIsEmpty(int32_t ACol, int32_t ARow, bool Value) { SetStateBit(ACol, ARow, csEmpty, Value); }

void TDataTable::SetIsImputed(int32_t ACol, int32_t ARow, bool Value) { SetStateBit(ACol, ARow, csImputed, Value); }

// ---- category identifiers -----------------------------------------------------------------------

int32_t TDataTable::OrdinalOfNominalID(int32_t Col, const TNominalIDStr& ID, bool IgnoreCase) const noexcept {
  // Returns 0 for an invalid or non-categorical column or an empty ID, so 0 always means "not
  // found".
  if (!InCol(Col) || !IsCategorical(Col) || ID.empty()) return 0;
  const auto& ids = FVType[static_cast<size_t>(Col - 1)].IDs;
  for (size_t k = 0; k < ids.size(); ++k)
    if (IgnoreCase ? EqualIgnoringCase(ids[k], ID) : ids[k] == ID) return static_cast<int32_t>(k) + 1;
  return 0;
}

int32_t TDataTable::AddNominalID(int32_t Col, const TNominalIDStr& MScaleID) {
  if (!InCol(Col)) return 0;
  // An identifier that matches an existing one (ignoring case) returns that slot's number and
  // changes nothing.
  if (const int32_t found = OrdinalOfNominalID(Col, MScaleID, true)) return found;
  TVTypeSpec& t = FVType[static_cast<size_t>(Col - 1)];
  const auto free = std::find_if(t.IDs.begin(), t.IDs.end(), [](const TNominalIDStr& s) { return s.empty(); });
  if (free == t.IDs.end()) throw EZELDataTableError(NamePrefix() + ": number of available nominal values exceeded");
  // Adding an identifier makes the column nominal, even if it was ordinal before.
  t.MScaleType = stNominal;
  *free = MScaleID;
  ChangedSetup();
  return static_cast<int32_t>(free - t.IDs.begin()) + 1;
}

void TDataTable::ClearNominalIDs(int32_t Col) {
  if (!InCol(Col)) return;
  // Every slot is emptied; the scale type is kept.
  FVType[static_cast<size_t>(Col - 1)].IDs.fill(TNominalIDStr());
  ChangedSetup();
}

TNominalIDStr TDataTable::GetNominalID(int32_t ColIx, int32_t OrdVal) const noexcept {
  // Non-categorical columns and ordinals outside 1..MaxNominalIDs give an empty identifier.
  if (!InCol(ColIx) || OrdVal < 1 || OrdVal > MaxNominalIDs || !IsCategorical(ColIx)) return {};
  return FVType[static_cast<size_t>(ColIx - 1)].IDs[static_cast<size_t>(OrdVal - 1)];
}

void TDataTable::SetNominalID(int32_t ColIx, int32_t OrdVal, const TNominalIDStr& MScaleID) {
  if (!InCol(ColIx) || OrdVal < 1 || OrdVal > MaxNominalIDs) return;
  // A non-categorical column can only have its slots cleared; OnChangeSetup fires in either case.
  if (MScaleID.empty() || IsCategorical(ColIx))
    FVType[static_cast<size_t>(ColIx - 1)].IDs[static_cast<size_t>(OrdVal - 1)] = MScaleID;
  ChangedSetup();
}

// ---- names, attributes, scale types, comment ------------------------------------------------------

TDTNameStr TDataTable::GetColName(int32_t ColNr) const noexcept {
  return InCol(ColNr) ? FColName[static_cast<size_t>(ColNr - 1)] : TDTNameStr();
}

void TDataTable::SetColName(int32_t ColNr, const TDTNameStr& HLine) {
  if (!InCol(ColNr)) return;
  FColName[static_cast<size_t>(ColNr - 1)] = HLine;
  ChangedNames();
}

TDTNameStr TDataTable::GetRowName(int32_t RowNr) const noexcept {
  return InRow(RowNr) ? FRowName[static_cast<size_t>(RowNr - 1)] : TDTNameStr();
}

void TDataTable::SetRowName(int32_t RowNr, const TDTNameStr& HLine) {
  if (!InRow(RowNr)) return;
  FRowName[static_cast<size_t>(RowNr - 1)] = HLine;
  ChangedNames();
}

namespace {
int32_t LongestName(const std::vector<TDTNameStr>& Names) noexcept {
  size_t m = 0;
  // Measures the stored length of each name; an empty list gives 0.
  for (const TDTNameStr& n : Names) m = std::max(m, n.size());
  return static_cast<int32_t>(m);
}

void SetMasked(std::vector<int32_t>& A, int32_t Attrib, uint32_t Mask) noexcept {
  // Bits set in Mask come from Attrib and the rest are kept. Example: a = 1010b, Attrib = 0101b,
  // Mask = 0011b gives 1000b | 0001b = 1001b.
  for (int32_t& a : A)
    a = static_cast<int32_t>((static_cast<uint32_t>(a) & ~Mask) | (static_cast<uint32_t>(Attrib) & Mask));
}
}  // namespace

int32_t TDataTable::MaxColNameLength() const noexcept { return LongestName(FColName); }
int32_t TDataTable::MaxRowNameLength() const noexcept { return LongestName(FRowName); }

int32_t TDataTable::GetRowAttrib(int32_t RowNr) const noexcept {
  return InRow(RowNr) ? FRowAtt[static_cast<size_t>(RowNr - 1)] : 0;
}

void TDataTable::SetRowAttrib(int32_t RowNr, int32_t Attrib) {
  if (!InRow(RowNr)) return;
  FRowAtt[static_cast<size_t>(RowNr - 1)] = Attrib;
  ChangedAttrib();
}

int32_t TDataTable::GetColAttrib(int32_t ColNr) const noexcept {
  return InCol(ColNr) ? FColAtt[static_cast<size_t>(ColNr - 1)] : 0;
}

void TDataTable::SetColAttrib(int32_t ColNr, int32_t Attrib) {
  if (!InCol(ColNr)) return;
  FColAtt[static_cast<size_t>(ColNr - 1)] = Attrib;
  ChangedAttrib();
}

// A mask with all bits set replaces every attribute.
void TDataTable::SetRowAttributes(int32_t Attrib) { SetRowAttributes(Attrib, ~0u); }

void TDataTable::SetRowAttributes(int32_t Attrib, uint32_t Mask) {
  SetMasked(FRowAtt, Attrib, Mask);
  ChangedAttrib();
}

void TDataTable::SetColAttributes(int32_t Attrib) { SetColAttributes(Attrib, ~0u); }

void TDataTable::SetColAttributes(int32_t Attrib, uint32_t Mask) {
  SetMasked(FColAtt, Attrib, Mask);
  ChangedAttrib();
}

TMScaleType TDataTable::GetMScaleType(int32_t ColNr) const noexcept {
  return InCol(ColNr) ? FVType[static_cast<size_t>(ColNr - 1)].MScaleType : stUnknown;
}

void TDataTable::SetMScaleType(int32_t ColNr, TMScaleType MScaleType) {
  // The check relies on the enumeration order: values above stRatio are ignored.
  if (!InCol(ColNr) || MScaleType > stRatio) return;
  FVType[static_cast<size_t>(ColNr - 1)].MScaleType = MScaleType;
  ChangedSetup();
}

void TDataTable::SetFComment(const std::string& Text) {
  // Control characters are removed before the comment is stored.
  FComment = Zel_stringl::RemoveControlChars(Text);
  ChangedSetup();
}

// ---- notification -------------------------------------------------------------------------------

void TDataTable::ChangedData() {
  if (OnChange) OnChange(this);
}
void TDataTable::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}
void TDataTable::ChangedNames() {
  if (OnChangeNames) OnChangeNames(this);
}
void TDataTable::ChangedAttrib() {
  if (OnChangeAttrib) OnChangeAttrib(this);
}
void TDataTable::ChangedCellStates() {
  if (OnChangeCellState) OnChangeCellState(this);
}

// Runs when the bound matrix reports a change; if the matrix was resized directly, the arrays
// follow it without resizing the matrix again, then OnResize fires, then OnChange.
void TDataTable::DataHasChanged(TObject* /*Sender*/) {
  const int32_t nc = FNumericData->NrOfColumns(), nr = FNumericData->NrOfRows();
  if (nc != FNrOfCols || nr != FNrOfRows) {
    const int32_t oc = FNrOfCols, orr = FNrOfRows;
    ResizeArrays(nc, nr, false);
    if (OnResize) OnResize(this, oc, orr, nc, nr);
  }
  ChangedData();
}

void TDataTable::PercDone(TObject* /*Sender*/, int32_t Percent) {
  if (OnPercentDone) OnPercentDone(this, Percent);
}

void TDataTable::MakeValidColRange(int32_t& lo, int32_t& hi) const noexcept {
  Zel_internal::ValidRange(lo, hi, FNrOfCols);
}
void TDataTable::MakeValidRowRange(int32_t& lo, int32_t& hi) const noexcept {
  Zel_internal::ValidRange(lo, hi, FNrOfRows);
}

// ---- fingerprints ---------------------------------------------------------------------------------

// Each sequence numbers its bytes from 1: the characters of one text by
// their position in it, the attribute and scale bytes by their column or
// row number; byte i goes to register i mod 8.
std::string TDataTable::CRCofNamesAndAttributes() const {
  // The order of the inputs is fixed: comment, column names, column attributes, row names, row
  // attributes, scale types, then every identifier slot. Changing this order changes every
  // fingerprint.
  LaneCrc crc;
  crc.AddText(FComment);
  for (const TDTNameStr& n : FColName) crc.AddText(n);
  // Only the low byte of each attribute goes into the fingerprint.
  for (size_t c = 0; c < FColAtt.size(); ++c) crc.Add(static_cast<uint8_t>(FColAtt[c]), c + 1);
  for (const TDTNameStr& n : FRowName) crc.AddText(n);
  for (size_t r = 0; r < FRowAtt.size(); ++r) crc.Add(static_cast<uint8_t>(FRowAtt[r]), r + 1);
  for (size_t c = 0; c < FVType.size(); ++c) crc.Add(FVType[c].MScaleType, c + 1);
  for (const TVTypeSpec& t : FVType)
    for (const TNominalIDStr& id : t.IDs) crc.AddText(id);
  return crc.Result();
}

std::string TDataTable::CRCofCellStates() const {
  LaneCrc crc;
  const auto nr = static_cast<size_t>(FNrOfRows);
  for (size_t c = 0; c < static_cast<size_t>(FNrOfCols); ++c)
    for (size_t r = 0; r < nr; ++r) crc.Add(FCState[c * nr + r], r + 1);
  return crc.Result();
}

}  // namespace Zel_datatable

namespace Zel_internal {

// Builds "C-12" from 'C' and 12.
std::string DefaultName(char Kind, int32_t k) {
  std::string s(1, Kind);
  s.push_back('-');
  s.append(Zel_platform::IntToStr(k));
  return s;
}

}  // namespace Zel_internal
