#pragma once
// Private pieces shared by the sources of the data table: scoped detaching
// of handlers, the content of a table as plain arrays (what the readers
// build before they commit), and the access of the exchange code to the
// table's fields.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "internal/errors.h"
#include "zelnumkit/datatable/errors.h"
#include "zelnumkit/datatable/tdatatable.h"

namespace Zel_internal {

/// Clears a handler for the lifetime of the object and restores it after,
/// also when an exception leaves the scope.
template <class Fn>
class DetachedHandler {
public:
  explicit DetachedHandler(Fn& Slot) : FSlot(Slot), FSaved(std::move(Slot)) { Slot = nullptr; }
  ~DetachedHandler() { FSlot = std::move(FSaved); }
  DetachedHandler(const DetachedHandler&) = delete;
  DetachedHandler& operator=(const DetachedHandler&) = delete;

private:
  Fn& FSlot;
  Fn FSaved;
};

/// The five change handlers of a table (values, setup, names, attributes,
/// states), detached together.
struct DetachedTableHandlers {
  DetachedHandler<Zel_platform::TNotifyEvent> Change, Setup, Names, Attrib, States;
  explicit DetachedTableHandlers(Zel_datatable::TDataTable& T)
      : Change(T.OnChange),
        Setup(T.OnChangeSetup),
        Names(T.OnChangeNames),
        Attrib(T.OnChangeAttrib),
        States(T.OnChangeCellState) {}
};

/// Everything a table holds, as plain arrays: values and states column-major.
struct DataTableContent {
  int32_t NCols = 0;
  int32_t NRows = 0;
  std::string Comment;
  std::vector<Zel_datatable::TDTNameStr> ColName, RowName;
  std::vector<int32_t> ColAtt, RowAtt;
  std::vector<Zel_datatable::TVTypeSpec> VType;
  std::vector<uint8_t> State;
  std::vector<double> Value;

  /// Sizes every array for Nc x Nr with the defaults of a new table: names
  /// C-k and R-k, attributes 0, stInterval, values and states 0. Raises
  /// std::bad_alloc.
  void Init(int32_t Nc, int32_t Nr);
  size_t Cells() const noexcept { return static_cast<size_t>(NCols) * static_cast<size_t>(NRows); }
};

/// The default name of column k ("C-k") or row k ("R-k").
std::string DefaultName(char Kind, int32_t k);

/// A block of a table after the range rules, with direct access to the
/// values and states (column c, row r at (c - 1) * NRows + r - 1).
struct DataTableBlock {
  int32_t C0 = 1, C1 = 0, R0 = 1, R1 = 0;
  size_t NRows = 0;
  const double* Value = nullptr;
  const uint8_t* State = nullptr;
  const Zel_datatable::TVTypeSpec* VType = nullptr;

  bool Metric(int32_t c) const noexcept {
    const auto t = VType[c - 1].MScaleType;
    return t == Zel_datatable::stInterval || t == Zel_datatable::stRatio;
  }
  bool Categorical(int32_t c) const noexcept {
    const auto t = VType[c - 1].MScaleType;
    return t == Zel_datatable::stNominal || t == Zel_datatable::stOrdinal;
  }
  const double* Col(int32_t c) const noexcept { return Value + static_cast<size_t>(c - 1) * NRows; }
  const uint8_t* ColState(int32_t c) const noexcept { return State + static_cast<size_t>(c - 1) * NRows; }
  size_t Cells() const noexcept {
    return C1 < C0 || R1 < R0 ? 0 : static_cast<size_t>(C1 - C0 + 1) * static_cast<size_t>(R1 - R0 + 1);
  }
};

/// The exchange code's access to a table's fields.
struct DataTableAccess {
  using TDataTable = Zel_datatable::TDataTable;

  /// Replaces the whole content of T by C (C is left empty). Events:
  /// OnResize when the size changes, then OnChange, OnChangeSetup,
  /// OnChangeNames, OnChangeAttrib, OnChangeCellState. Raises T's memory
  /// error (T unchanged) when the values cannot be placed.
  static void Commit(TDataTable& T, DataTableContent& C);
  /// The whole content of T (values as stored).
  static void Snapshot(const TDataTable& T, DataTableContent& C);
  /// The block LowCol ... HighCol x LowRow ... HighRow after the range rules.
  static DataTableBlock Block(const TDataTable& T, int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow) {
    DataTableBlock b;
    T.MakeValidColRange(LowCol, HighCol);
    T.MakeValidRowRange(LowRow, HighRow);
    b.C0 = LowCol;
    b.C1 = HighCol;
    b.R0 = LowRow;
    b.R1 = HighRow;
    b.NRows = static_cast<size_t>(T.FNrOfRows);
    b.Value = T.Cells();
    b.State = T.FCState.data();
    b.VType = T.FVType.data();
    return b;
  }
  /// Read access for the writers.
  static const double* Values(const TDataTable& T) { return T.Cells(); }
  static const std::vector<uint8_t>& States(const TDataTable& T) { return T.FCState; }
  static const std::vector<Zel_datatable::TDTNameStr>& ColNames(const TDataTable& T) { return T.FColName; }
  static const std::vector<Zel_datatable::TDTNameStr>& RowNames(const TDataTable& T) { return T.FRowName; }
  static const std::vector<int32_t>& ColAtts(const TDataTable& T) { return T.FColAtt; }
  static const std::vector<int32_t>& RowAtts(const TDataTable& T) { return T.FRowAtt; }
  static const std::vector<Zel_datatable::TVTypeSpec>& VTypes(const TDataTable& T) { return T.FVType; }
  /// Raises T's memory error.
  [[noreturn]] static void MemoryError(const TDataTable& T) { T.MemoryError(); }
  /// The message of T's memory error.
  static std::string NoMemory(const TDataTable& T) { return T.NamePrefix() + ": not enough memory on heap"; }
  /// Runs f() and returns its result; a failed allocation in it (std::bad_alloc
  /// or std::length_error) raises T's memory error.
  template <class F>
  static decltype(auto) Guarded(const TDataTable& T, F&& f) {
    return GuardAlloc<Zel_datatable::EZELDataTableError>([&T] { return NoMemory(T); }, std::forward<F>(f));
  }
  /// Moves the whole content of T into C and leaves T empty (0 x 0); for a
  /// scratch table that is about to be destroyed.
  static void Extract(TDataTable& T, DataTableContent& C);
  /// Writes the values and states of C into T with C's first cell at (C0,
  /// R0) (the block must lie inside T), and with Headers the column names,
  /// row names and row attributes of C that the flags name; no event.
  static void PutBlock(TDataTable& T, const DataTableContent& C, int32_t C0, int32_t R0, bool Headers, bool ColNames,
                       bool RowNames, bool RowAtts);

private:
  /// Copies (Snapshot) or moves (Extract) every field of T into C through
  /// Take(source, destination).
  template <class Table, class Take>
  static void TakeContent(Table& T, DataTableContent& C, const Take& Fn) {
    const double* v = T.Cells();
    C.Value.assign(v, v + T.FCState.size());
    C.NCols = T.FNrOfCols;
    C.NRows = T.FNrOfRows;
    Fn(T.FComment, C.Comment);
    Fn(T.FColName, C.ColName);
    Fn(T.FRowName, C.RowName);
    Fn(T.FColAtt, C.ColAtt);
    Fn(T.FRowAtt, C.RowAtt);
    Fn(T.FVType, C.VType);
    Fn(T.FCState, C.State);
  }
};

}  // namespace Zel_internal
