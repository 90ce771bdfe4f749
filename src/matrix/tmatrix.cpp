// TMatrix core: creation, size, copies, fills, reordering, sorts and
// searches. The logic shared by every dense matrix is in matrix_ops.h; the
// exchange formats are in tmatrix_io.cpp and tmatrix_xml.cpp.

#include "zelnumkit/matrix/tmatrix.h"

#include <algorithm>
#include <limits>

#include "internal/fills.h"
#include "internal/naming.h"
#include "internal/persistent.h"
#include "internal/range.h"
#include "matrix/matrix_ops.h"
#include "zelnumkit/base/univconst.h"

namespace Zel_matrix {

namespace ops = Zel_internal::matops;
using Zel_internal::MatrixAccess;

// ---- construction and identity -------------------------------------------------

TMatrix::TMatrix(TComponent* AOwner) : TComponent(AOwner) {
  // Storage starts as one element holding zero, so a new matrix always has a data buffer to point
  // at.
  MatrixAccess::Guarded(*this, [this] { Mat.assign(1, 0.0); });
}

TMatrix::~TMatrix() = default;

std::string TMatrix::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TMatrix::MemoryError() const { throw EZELMatrixError(MatrixAccess::NoMemory(*this)); }

void TMatrix::AssignTo(TPersistent* Dest) const { Zel_internal::AssignToOwnClass<TComponent>(*this, Dest); }

void TMatrix::Assign(const TPersistent* Source) {
  Zel_internal::AssignFromOwnClass<TComponent>(*this, Source, [this](const TMatrix& src) {
    if (&src == this) return;
    // The source id is read before the storage is copied and swapped in only afterwards, so if
    // AssignStorage throws, this matrix keeps its old FDataID.
    std::string id = MatrixAccess::Guarded(*this, [&] { return src.FDataID; });
    ops::AssignStorage(*this, src);
    FDataID.swap(id);
    // Besides the data, the precision pair and all three event handlers are copied, so the copy
    // fires the same OnChange, OnSortExchange and OnCalcDistance callbacks as the source.
    FPrecis[0] = src.FPrecis[0];
    FPrecis[1] = src.FPrecis[1];
    OnChange = src.OnChange;
    OnSortExchange = src.OnSortExchange;
    OnCalcDistance = src.OnCalcDistance;
  });
}

// Any index up to 1, including negative ones, selects slot 0 and every other index selects slot 1;
// the value is clamped to -1..25. For example, SetFPrecis(2, 40) stores 25 in FPrecis[1], and
// SetFPrecis(-3, -5) stores -1 in FPrecis[0].
void TMatrix::SetFPrecis(int32_t ix, int32_t Value) noexcept { FPrecis[ix <= 1 ? 0 : 1] = std::clamp(Value, -1, 25); }

// ---- size and access ------------------------------------------------------------

TDoubleArray TMatrix::ResizedStorage(int32_t Nc, int32_t Nr, bool Trim) const {
  // Builds a new buffer for the given size without touching this matrix; LoadPlainTable fills such
  // a buffer first and installs it with Commit only when the whole table has been read.
  return ops::ResizedStorage(*this, Nc, Nr, Trim);
}

void TMatrix::Commit(TDoubleArray&& Storage, int32_t Nc, int32_t Nr) noexcept {
  // Commit is noexcept, so once a buffer has been built, installing it cannot fail halfway and
  // leave the size fields out of step with the data.
  ops::Commit(*this, std::move(Storage), Nc, Nr);
}

bool TMatrix::Resize(int32_t Nc, int32_t Nr) {
  // Returns true whenever ops::Resize returns normally; callers that test the result rely on this.
  ops::Resize(*this, Nc, Nr);
  return true;
}

void TMatrix::ResizeAndClear(int32_t Nc, int32_t Nr) {
  // Because Resize returns true here, every element, old or new, ends up zero after the resize.
  if (Resize(Nc, Nr)) Fill(0);
}

void TMatrix::MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept {
  Zel_internal::ValidRange(LowCol, HighCol, FNCol);
}

void TMatrix::MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept {
  Zel_internal::ValidRange(LowRow, HighRow, FNRow);
}

void TMatrix::SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh) {
  // With no handler set, exchanges made during sorting are not reported at all.
  if (OnSortExchange) OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh);
}

std::string TMatrix::CRCofData() const { return ops::Fingerprint(*this); }

// ---- copying ----------------------------------------------------------------------

void TMatrix::Clone(const TMatrix* MatSource) { ops::Clone(*this, MatSource); }

void TMatrix::CopyFrom(const TMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                       int32_t SourceRowHi, int32_t DestCol, int32_t DestRow) {
  ops::CopyFrom(*this, MatSource, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow);
}

void TMatrix::CopyRowToVec(TVector* DestVec, int32_t Row, int32_t FirstCol, int32_t LastCol) const {
  ops::CopyRowToVec(*this, DestVec, Row, FirstCol, LastCol);
}

void TMatrix::CopyColToVec(TVector* DestVec, int32_t Col, int32_t FirstRow, int32_t LastRow) const {
  ops::CopyColToVec(*this, DestVec, Col, FirstRow, LastRow);
}

void TMatrix::CopyFromVec(TDims Dim, const TVector* VecSource, int32_t Source1stElem, int32_t SourceLastElem,
                          int32_t DestCol, int32_t DestRow) {
  // The dimension is passed on as a flag, true for columns and false otherwise.
  ops::CopyFromVec(*this, Dim == Zel_zelbase::dimColumns, VecSource, Source1stElem, SourceLastElem, DestCol, DestRow);
}

void TMatrix::CopyFromVec(const TVector* VecSource, int32_t Source1stElem, int32_t SourceLastElem, int32_t DestCol,
                          int32_t DestRow) {
  // This overload always copies the vector along a row.
  CopyFromVec(Zel_zelbase::dimRows, VecSource, Source1stElem, SourceLastElem, DestCol, DestRow);
}

void TMatrix::CopyToArray(TDouble2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                          int32_t HighRow) const {
  ops::CopyToArray(*this, DestArray, LowCol, HighCol, LowRow, HighRow);
}

void TMatrix::CopyFromArray(const TDouble2DArray& SrcArray, int32_t Col, int32_t Row) {
  ops::CopyFromArray(*this, SrcArray, Col, Row);
}

// ---- filling ------------------------------------------------------------------------

void TMatrix::Fill(double Value) {
  // The constant is passed as a generator, so Fill shares the same writing path as any generated
  // fill.
  ops::FillWith(*this, [Value] { return Value; });
}

void TMatrix::FillDiag(double Value) { ops::FillDiag(*this, Value); }

void TMatrix::FillRandomUniform(double RangeLow, double RangeHigh) {
  // The random fills write straight into Mat, not through an ops helper, so they call Changed
  // themselves.
  Zel_internal::FillUniform(Mat.data(), ops::Count(*this), RangeLow, RangeHigh);
  Changed();
}

void TMatrix::FillRandomGauss(double Mean, double StdDev) {
  Zel_internal::FillGauss(Mat.data(), ops::Count(*this), Mean, StdDev);
  Changed();
}

// ---- reordering ---------------------------------------------------------------------

bool TMatrix::Transpose() {
  ops::Transpose(*this);
  return true;
}

void TMatrix::ExchangeColumns(int32_t c1, int32_t c2) { ops::ExchangeColumns(*this, c1, c2); }

void TMatrix::ExchangeRows(int32_t r1, int32_t r2) { ops::ExchangeRows(*this, r1, r2); }

void TMatrix::MirrorColumns() { ops::MirrorColumns(*this); }

void TMatrix::MirrorRows() { ops::MirrorRows(*this); }

void TMatrix::SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                       int32_t HighRow) {
  // Sort bounds are given as LowCol, LowRow, HighCol, HighRow, which is not the order Find and
  // CountValues use.
  ops::SortRows(*this, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

void TMatrix::SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                       int32_t HighRow) {
  ops::SortCols(*this, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow);
}

// ---- searching and counting ------------------------------------------------------------

void TMatrix::MinMax(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Minimum,
                     double& Maximum) const {
  // The scan starts at the infinities, so that a block of infinities
  // reports them; the documented start values come back only for a block
  // without any number.
  constexpr double inf = std::numeric_limits<double>::infinity();
  Minimum = inf;
  Maximum = -inf;
  ops::MinMax(*this, LowCol, LowRow, HighCol, HighRow, Minimum, Maximum);
  // The fallback applies only when both sentinels are untouched. For example, a block holding only
  // +inf gives Minimum = inf and Maximum = inf, so Maximum is no longer -inf and both infinities
  // are returned.
  if (Minimum == inf && Maximum == -inf) {
    Minimum = Zel_univconst::uc_MaxReal;
    Maximum = -Zel_univconst::uc_MaxReal;
  }
}

void TMatrix::Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double Value, int32_t& ColIx,
                   int32_t& RowIx) const {
  // Bounds here come as LowCol, HighCol, LowRow, HighRow, not the order used by MinMax and the
  // sorts.
  ops::Find(*this, LowCol, HighCol, LowRow, HighRow, Value, ColIx, RowIx);
}

int32_t TMatrix::CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double RangeLow,
                             double RangeHigh) const {
  // Same bound order as Find; RangeLow and RangeHigh give the value interval passed to
  // ops::CountValues.
  return ops::CountValues(*this, LowCol, HighCol, LowRow, HighRow, RangeLow, RangeHigh);
}

int32_t TMatrix::FindInSortedColumn(int32_t Col, bool ColIsAscending, double Value) const {
  // ColIsAscending tells the search which way the column is ordered, and ops::FindInSortedColumn
  // relies on that order.
  return ops::FindInSortedColumn(*this, Col, ColIsAscending, Value);
}

}  // namespace Zel_matrix
