// TDataTable: its content as plain arrays, for the readers and writers.

#include <algorithm>
#include <cstring>

#include "datatable/table_access.h"
#include "internal/errors.h"
#include "matrix/matrix_access.h"

namespace Zel_internal {

using Zel_datatable::TDTNameStr;
using Zel_datatable::TVTypeSpec;

// Sizes every array for Nc columns by Nr rows. Names default to DefaultName with 'C' or 'R' and
// the 1-based index, while attributes, states and values start at zero. State and Value hold Nc*Nr
// cells column by column.
void DataTableContent::Init(int32_t Nc, int32_t Nr) {
  const auto nc = static_cast<size_t>(Nc), nr = static_cast<size_t>(Nr);
  ColName.resize(nc);
  for (size_t c = 0; c < nc; ++c) ColName[c] = DefaultName('C', static_cast<int32_t>(c + 1));
  RowName.resize(nr);
  for (size_t r = 0; r < nr; ++r) RowName[r] = DefaultName('R', static_cast<int32_t>(r + 1));
  ColAtt.assign(nc, 0);
  RowAtt.assign(nr, 0);
  VType.assign(nc, TVTypeSpec{});
  State.assign(nc * nr, 0);
  Value.assign(nc * nr, 0.0);
  NCols = Nc;
  NRows = Nr;
}

// Copies the table's arrays into C; Extract uses the same walk but swaps, so the table's arrays
// end up empty.
void DataTableAccess::Snapshot(const TDataTable& T, DataTableContent& C) {
  TakeContent(T, C, [](const auto& src, auto& dst) { dst = src; });
}

// The matrix is resized while OnChange is held by the guard, and a matrix error is turned into
// T.MemoryError. Then the values are copied, the other arrays are swapped in and C is reset.
// OnResize fires only when the shape differs from oc by orr, and the Changed* notifications
// follow.
void DataTableAccess::Commit(TDataTable& T, DataTableContent& C) {
  const int32_t oc = T.FNrOfCols, orr = T.FNrOfRows;
  {
    DetachedHandler<Zel_platform::TNotifyEvent> quiet(T.FNumericData->OnChange);
    try {
      T.FNumericData->Resize(C.NCols, C.NRows);
    } catch (const Zel_matrix::EZELMatrixError&) {
      T.MemoryError();
    }
  }
  // Nothing below allocates.
  if (!C.Value.empty())
    std::memcpy(MatrixAccess::Store(*T.FNumericData).data(), C.Value.data(), C.Value.size() * sizeof(double));
  T.FNrOfCols = C.NCols;
  T.FNrOfRows = C.NRows;
  T.FComment.swap(C.Comment);
  T.FColName.swap(C.ColName);
  T.FRowName.swap(C.RowName);
  T.FColAtt.swap(C.ColAtt);
  T.FRowAtt.swap(C.RowAtt);
  T.FVType.swap(C.VType);
  T.FCState.swap(C.State);
  C = DataTableContent{};
  if (T.OnResize && (oc != T.FNrOfCols || orr != T.FNrOfRows)) T.OnResize(&T, oc, orr, T.FNrOfCols, T.FNrOfRows);
  T.ChangedData();
  T.ChangedSetup();
  T.ChangedNames();
  T.ChangedAttrib();
  T.ChangedCellStates();
}

void DataTableAccess::Extract(TDataTable& T, DataTableContent& C) {
  TakeContent(T, C, [](auto& src, auto& dst) { dst.swap(src); });
  // T keeps a consistent (empty) shape for its destruction.
  T.FNrOfCols = 0;
  T.FNrOfRows = 0;
  T.FNumericData->Resize(0, 0);
}

void DataTableAccess::PutBlock(TDataTable& T, const DataTableContent& C, int32_t C0, int32_t R0, bool Headers,
                               bool ColNames, bool RowNames, bool RowAtts) {
  double* v = T.Cells();
  const auto nr = static_cast<size_t>(T.FNrOfRows), bnr = static_cast<size_t>(C.NRows);
  for (size_t c = 0; c < static_cast<size_t>(C.NCols); ++c) {
    // The table is column-major with T.FNrOfRows rows per column, and C0 and R0 are 1-based. Block
    // column c therefore starts at (C0-1+c)*nr, and its first row lands at row R0. No bounds are
    // checked here; PlaceAsc resizes the table to hold the block first.
    const size_t dst = (static_cast<size_t>(C0 - 1) + c) * nr + static_cast<size_t>(R0 - 1);
    if (bnr == 0) break;
    std::memcpy(v + dst, C.Value.data() + c * bnr, bnr * sizeof(double));
    std::memcpy(T.FCState.data() + dst, C.State.data() + c * bnr, bnr);
  }
  // Names and row attributes are copied only when Headers is set, and column attributes are not
  // written here.
  if (!Headers) return;
  if (ColNames) std::copy(C.ColName.begin(), C.ColName.end(), T.FColName.begin() + (C0 - 1));
  if (RowNames) std::copy(C.RowName.begin(), C.RowName.end(), T.FRowName.begin() + (R0 - 1));
  if (RowAtts) std::copy(C.RowAtt.begin(), C.RowAtt.end(), T.FRowAtt.begin() + (R0 - 1));
}

}  // namespace Zel_internal
