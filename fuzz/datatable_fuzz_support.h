#pragma once
// Shared checks of the data-table fuzz targets (scratch files as the matrix
// targets make them).

#include <cmath>
#include <cstdint>
#include <string>

#include "matrix_fuzz_support.h"
#include "zelnumkit/zelnumkit.h"

namespace datatable_fuzz {

using matrix_fuzz::ScratchPath;
using matrix_fuzz::WriteBytes;

/// A 2 x 3 table with known content.
inline void Prepare(zel::TDataTable& T) {
  T.Resize(2, 3);
  T.SetElem(1, 1, 1.25);
  T.SetElem(2, 3, -7);
  T.SetCellState(2, 2, 5);
  T.SetColName(1, "before");
  T.SetRowAttrib(3, 9);
  T.SetMScaleType(2, zel::stNominal);
  T.SetNominalID(2, 4, "id");
  T.SetFComment("kept");
}

/// Traps unless T is still what Prepare made.
inline void ExpectUnchanged(const zel::TDataTable& T) {
  if (T.NrOfColumns() != 2 || T.NrOfRows() != 3 || T.Elem(1, 1) != 1.25 || T.Elem(2, 3) != -7 ||
      T.CellState(2, 2) != 5 || T.ColName(1) != "before" || T.RowAttrib(3) != 9 || T.NominalID(2, 4) != "id" ||
      T.Comment() != "kept")
    __builtin_trap();
}

inline bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

/// Traps unless A and B have the same size, names, row attributes and
/// values (NaN equal to NaN: text keeps values, not NaN payloads); with
/// States also the same cell states.
inline void ExpectSameContent(const zel::TDataTable& A, const zel::TDataTable& B, bool States) {
  if (A.NrOfColumns() != B.NrOfColumns() || A.NrOfRows() != B.NrOfRows() || A.Comment() != B.Comment())
    __builtin_trap();
  for (int32_t c = 1; c <= A.NrOfColumns(); ++c) {
    if (A.ColName(c) != B.ColName(c)) __builtin_trap();
    for (int32_t r = 1; r <= A.NrOfRows(); ++r) {
      if (States && A.CellState(c, r) != B.CellState(c, r)) __builtin_trap();
      if (States && !A.IsNumber(c, r)) continue;
      if (!SameValue(A.NumericData()->GetVal(c, r), B.NumericData()->GetVal(c, r))) __builtin_trap();
    }
  }
  for (int32_t r = 1; r <= A.NrOfRows(); ++r)
    if (A.RowName(r) != B.RowName(r) || A.RowAttrib(r) != B.RowAttrib(r)) __builtin_trap();
}

}  // namespace datatable_fuzz
