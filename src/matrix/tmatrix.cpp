#include "zelnumkit/matrix/tmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "internal/combsort.h"
#include "internal/fingerprint.h"
#include "internal/naming.h"
#include "internal/range.h"
#include "internal/sorted_search.h"
#include "matrix/matrix_access.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/math1/helpers.h"
#include "zelnumkit/platform/random.h"

namespace Zel_matrix {

EZELMatrixError::~EZELMatrixError() = default;

namespace {

size_t StorageCells(int32_t Nc, int32_t Nr) {
  return static_cast<size_t>(std::max(Nc, 1)) * static_cast<size_t>(std::max(Nr, 1));
}

using Zel_internal::MatrixAccess;
using Zel_internal::TMatView;
using Zel_internal::CellsOf;

}  // namespace

// ---- construction and identity -------------------------------------------------

TMatrix::TMatrix(TComponent* AOwner) : TComponent(AOwner) {
  MatrixAccess::Guarded(*this, [this] { Mat.assign(1, 0.0); });
}

TMatrix::~TMatrix() = default;

std::string TMatrix::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TMatrix::MemoryError() const { throw EZELMatrixError(NamePrefix() + ": not enough memory on heap"); }

void TMatrix::AssignTo(TPersistent* Dest) const {
  if (auto* d = dynamic_cast<TMatrix*>(Dest)) {
    d->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

void TMatrix::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TMatrix*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  MatrixAccess::Guarded(*this, [&] {
    TDoubleArray copy = src->Mat;
    std::string id = src->FDataID;
    Mat.swap(copy);
    FDataID.swap(id);
  });
  FNCol = src->FNCol;
  FNRow = src->FNRow;
  FPrecis[0] = src->FPrecis[0];
  FPrecis[1] = src->FPrecis[1];
  OnChange = src->OnChange;
  OnSortExchange = src->OnSortExchange;
  OnCalcDistance = src->OnCalcDistance;
}

void TMatrix::SetFPrecis(int32_t ix, int32_t Value) noexcept { FPrecis[ix <= 1 ? 0 : 1] = std::clamp(Value, -1, 25); }

// ---- size and access ------------------------------------------------------------

TDoubleArray TMatrix::ResizedStorage(int32_t Nc, int32_t Nr, bool Trim) const {
  const size_t oldRows = static_cast<size_t>(std::max(FNRow, 1));
  const size_t oldCols = static_cast<size_t>(std::max(FNCol, 1));
  const size_t newRows = static_cast<size_t>(std::max(Nr, 1));
  const size_t newCols = static_cast<size_t>(std::max(Nc, 1));
  const size_t keepRows = std::min(oldRows, newRows);
  const size_t keepCols = std::min(oldCols, newCols);
  size_t cells = StorageCells(Nc, Nr);
  // An empty matrix has one storage column or row, so its kept cells come
  // first; trimmed after the last one the old storage can supply, the new
  // storage is no larger than the old.
  if (Trim && (Nc == 0 || Nr == 0))
    cells = std::min({cells, (keepCols - 1) * newRows + keepRows, std::max<size_t>(Mat.size(), 1)});
  TDoubleArray m = MatrixAccess::Guarded(*this, [cells] { return TDoubleArray(cells, 0.0); });
  for (size_t c = 0; c < keepCols; ++c) {
    // A trimmed old storage may end early; its missing cells are 0.
    const size_t from = c * oldRows, to = c * newRows;
    if (from >= Mat.size() || to >= cells) break;
    const size_t n = std::min({keepRows, Mat.size() - from, cells - to});
    std::memcpy(m.data() + to, Mat.data() + from, n * sizeof(double));
  }
  return m;
}

void TMatrix::Commit(TDoubleArray&& Storage, int32_t Nc, int32_t Nr) noexcept {
  Mat.swap(Storage);
  FNCol = Nc;
  FNRow = Nr;
}

bool TMatrix::Resize(int32_t Nc, int32_t Nr) {
  if (Nc == FNCol && Nr == FNRow) return true;
  Nc = std::max(Nc, 0);
  Nr = std::max(Nr, 0);
  if (std::max(Nr, 1) == std::max(FNRow, 1)) {
    // Same column length: the column-major prefix stays where it is.
    MatrixAccess::Guarded(*this, [&] { Mat.resize(StorageCells(Nc, Nr), 0.0); });
    FNCol = Nc;
    FNRow = Nr;
  } else {
    Commit(ResizedStorage(Nc, Nr), Nc, Nr);
  }
  Changed();
  return true;
}

void TMatrix::ResizeAndClear(int32_t Nc, int32_t Nr) {
  if (Resize(Nc, Nr)) Fill(0);
}

void TMatrix::MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept {
  Zel_internal::ValidRange(LowCol, HighCol, FNCol);
}

void TMatrix::MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept {
  Zel_internal::ValidRange(LowRow, HighRow, FNRow);
}

void TMatrix::SortExchange(uint8_t Kind, int32_t Index1, int32_t Index2, int32_t SpanLow, int32_t SpanHigh) {
  if (OnSortExchange) OnSortExchange(this, Kind, Index1, Index2, SpanLow, SpanHigh);
}

std::string TMatrix::CRCofData() const {
  return Zel_internal::LaneFingerprint(Mat.data(), static_cast<size_t>(FNCol) * static_cast<size_t>(FNRow),
                                       sizeof(double));
}

// ---- copying ----------------------------------------------------------------------

void TMatrix::Clone(const TMatrix* MatSource) {
  if (MatSource == nullptr) return;
  Resize(MatSource->FNCol, MatSource->FNRow);
  if (OnChange) {
    // Element by element through SetVal, one event each; GetVal and SetVal
    // check their indices, so a handler that resizes either matrix is safe.
    for (int32_t c = 1; c <= MatSource->FNCol; ++c)
      for (int32_t r = 1; r <= MatSource->FNRow; ++r) SetVal(c, r, MatSource->GetVal(c, r));
  } else if (MatSource != this) {
    std::copy_n(MatSource->Mat.data(), static_cast<size_t>(FNCol) * static_cast<size_t>(FNRow), Mat.data());
  }
  Changed();
}

void TMatrix::CopyFrom(const TMatrix* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                       int32_t SourceRowHi, int32_t DestCol, int32_t DestRow) {
  if (MatSource == nullptr) return;
  if (MatSource->FNCol < 1 || MatSource->FNRow < 1) {
    Changed();
    return;
  }
  Zel_internal::ClampRange(SourceColLo, SourceColHi, MatSource->FNCol);
  Zel_internal::ClampRange(SourceRowLo, SourceRowHi, MatSource->FNRow);
  const int64_t shiftC = static_cast<int64_t>(DestCol) - SourceColLo;
  const int64_t shiftR = static_cast<int64_t>(DestRow) - SourceRowLo;
  const auto srcRows = static_cast<size_t>(MatSource->FNRow);
  // A copy within this matrix reads from a snapshot of the source block, so
  // overlapping blocks are moved intact rather than smeared.
  TDoubleArray snapshot;
  const double* src = MatSource->Mat.data();
  if (MatSource == this) {
    MatrixAccess::Guarded(*this, [&] { snapshot = Mat; });
    src = snapshot.data();
  }
  if (OnChange) {
    for (int64_t c = SourceColLo; c <= SourceColHi; ++c) {
      const int64_t dc = c + shiftC;
      if (dc < 1 || dc > FNCol) continue;
      for (int64_t r = SourceRowLo; r <= SourceRowHi; ++r) {
        const int64_t dr = r + shiftR;
        if (dr >= 1 && dr <= FNRow)
          SetVal(static_cast<int32_t>(dc), static_cast<int32_t>(dr),
                 src[static_cast<size_t>(c - 1) * srcRows + static_cast<size_t>(r - 1)]);
      }
    }
  } else {
    // The part of the source block whose targets lie inside this matrix.
    const int64_t c0 = std::max<int64_t>(SourceColLo, 1 - shiftC);
    const int64_t c1 = std::min<int64_t>(SourceColHi, FNCol - shiftC);
    const int64_t r0 = std::max<int64_t>(SourceRowLo, 1 - shiftR);
    const int64_t r1 = std::min<int64_t>(SourceRowHi, FNRow - shiftR);
    if (c0 <= c1 && r0 <= r1) {
      const auto n = static_cast<size_t>(r1 - r0 + 1);
      const auto dstRows = static_cast<size_t>(FNRow);
      for (int64_t c = c0; c <= c1; ++c)
        std::memcpy(Mat.data() + static_cast<size_t>(c + shiftC - 1) * dstRows + static_cast<size_t>(r0 + shiftR - 1),
                    src + static_cast<size_t>(c - 1) * srcRows + static_cast<size_t>(r0 - 1), n * sizeof(double));
    }
  }
  Changed();
}

void TMatrix::CopyRowToVec(TVector* DestVec, int32_t Row, int32_t FirstCol, int32_t LastCol) const {
  if (DestVec == nullptr) return;
  MakeValidColRange(FirstCol, LastCol);
  if (FNRow > 0) Row = std::clamp(Row, 1, FNRow);
  const int32_t n = std::min<int32_t>(LastCol - FirstCol + 1, DestVec->NrOfElem());
  DestVec->Fill(0);
  if (FNRow < 1) return;
  for (int32_t k = 1; k <= n; ++k) DestVec->SetVal(k, GetVal(FirstCol + k - 1, Row));
}

void TMatrix::CopyColToVec(TVector* DestVec, int32_t Col, int32_t FirstRow, int32_t LastRow) const {
  if (DestVec == nullptr) return;
  MakeValidRowRange(FirstRow, LastRow);
  if (FNCol > 0) Col = std::clamp(Col, 1, FNCol);
  const int32_t n = std::min<int32_t>(LastRow - FirstRow + 1, DestVec->NrOfElem());
  DestVec->Fill(0);
  if (FNCol < 1) return;
  for (int32_t k = 1; k <= n; ++k) DestVec->SetVal(k, GetVal(Col, FirstRow + k - 1));
}

void TMatrix::CopyFromVec(TDims Dim, const TVector* VecSource, int32_t Source1stElem, int32_t SourceLastElem,
                          int32_t DestCol, int32_t DestRow) {
  if (VecSource == nullptr) return;
  VecSource->MakeValidElemRange(Source1stElem, SourceLastElem);
  const bool alongRow = Dim == Zel_zelbase::dimColumns;
  for (int32_t e = Source1stElem; e <= SourceLastElem; ++e) {
    const int64_t offset = static_cast<int64_t>(e) - Source1stElem;
    const int64_t c = alongRow ? DestCol + offset : DestCol;
    const int64_t r = alongRow ? DestRow : DestRow + offset;
    if (c >= 1 && c <= FNCol && r >= 1 && r <= FNRow)
      SetVal(static_cast<int32_t>(c), static_cast<int32_t>(r), VecSource->GetVal(e));
  }
  Changed();
}

void TMatrix::CopyFromVec(const TVector* VecSource, int32_t Source1stElem, int32_t SourceLastElem, int32_t DestCol,
                          int32_t DestRow) {
  CopyFromVec(Zel_zelbase::dimRows, VecSource, Source1stElem, SourceLastElem, DestCol, DestRow);
}

void TMatrix::CopyToArray(TDouble2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                          int32_t HighRow) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const auto nc = static_cast<size_t>(HighCol - LowCol + 1);
  const auto nr = static_cast<size_t>(HighRow - LowRow + 1);
  const auto block = CellsOf(const_cast<double*>(Mat.data()), FNCol, FNRow)
                         .Block(static_cast<size_t>(LowRow - 1), static_cast<size_t>(LowCol - 1), nr, nc);
  TDouble2DArray out = MatrixAccess::Guarded(*this, [&] {
    TDouble2DArray t(nc);
    for (size_t i = 0; i < nc; ++i) t[i].assign(block.Col(i), block.Col(i) + nr);
    return t;
  });
  DestArray.swap(out);
}

void TMatrix::CopyFromArray(const TDouble2DArray& SrcArray, int32_t Col, int32_t Row) {
  if (SrcArray.empty()) return;
  const size_t inner = SrcArray[0].size();
  // Only entries whose targets lie inside the matrix are visited.
  const int64_t i0 = std::max<int64_t>(0, 1 - static_cast<int64_t>(Col));
  const int64_t i1 = std::min<int64_t>(static_cast<int64_t>(SrcArray.size()), static_cast<int64_t>(FNCol) - Col + 1);
  const int64_t j0 = std::max<int64_t>(0, 1 - static_cast<int64_t>(Row));
  for (int64_t i = i0; i < i1; ++i) {
    const TDoubleArray& a = SrcArray[static_cast<size_t>(i)];
    const int64_t j1 = std::min({static_cast<int64_t>(inner), static_cast<int64_t>(a.size()),
                                 static_cast<int64_t>(FNRow) - Row + 1});
    for (int64_t j = j0; j < j1; ++j)
      SetVal(static_cast<int32_t>(Col + i), static_cast<int32_t>(Row + j), a[static_cast<size_t>(j)]);
  }
}

// ---- filling ------------------------------------------------------------------------

void TMatrix::Fill(double Value) {
  std::fill_n(Mat.data(), static_cast<size_t>(FNCol) * static_cast<size_t>(FNRow), Value);
  Changed();
}

void TMatrix::FillDiag(double Value) {
  const int32_t n = std::min(FNCol, FNRow);
  const auto stride = static_cast<size_t>(FNRow) + 1;
  for (int32_t i = 0; i < n; ++i) Mat[static_cast<size_t>(i) * stride] = Value;
  Changed();
}

void TMatrix::FillRandomUniform(double RangeLow, double RangeHigh) {
  const double width = RangeHigh - RangeLow;
  double* d = Mat.data();
  for (size_t i = 0, n = static_cast<size_t>(FNCol) * static_cast<size_t>(FNRow); i < n; ++i)
    d[i] = RangeLow + width * Zel_platform::Random();
  Changed();
}

void TMatrix::FillRandomGauss(double Mean, double StdDev) {
  double* d = Mat.data();
  for (size_t i = 0, n = static_cast<size_t>(FNCol) * static_cast<size_t>(FNRow); i < n; ++i)
    d[i] = Mean + StdDev * Zel_math1::GRandom();
  Changed();
}

// ---- reordering ---------------------------------------------------------------------

bool TMatrix::Transpose() {
  const int32_t nc = FNCol, nr = FNRow;
  if (nc == 0 || nr == 0) {
    // No element moves; the hidden storage is dropped to one cell (the
    // cells it no longer holds count as 0).
    Mat.assign(1, 0.0);
  } else if (nc == nr) {
    Zel_internal::TransposeInPlace(CellsOf(Mat.data(), nc, nr));
  } else {
    TDoubleArray t = MatrixAccess::Guarded(*this, [&] { return TDoubleArray(StorageCells(nr, nc)); });
    Zel_internal::Transpose<double>(CellsOf(Mat.data(), nc, nr), CellsOf(t.data(), nr, nc));
    Mat.swap(t);
  }
  FNCol = nr;
  FNRow = nc;
  Changed();
  return true;
}

void TMatrix::ExchangeColumns(int32_t c1, int32_t c2) {
  if (c1 < 1 || c1 > FNCol || c2 < 1 || c2 > FNCol) return;
  if (c1 != c2) {
    const auto n = static_cast<size_t>(FNRow);
    double* a = Mat.data() + static_cast<size_t>(c1 - 1) * n;
    double* b = Mat.data() + static_cast<size_t>(c2 - 1) * n;
    std::swap_ranges(a, a + n, b);
  }
  Changed();
}

void TMatrix::ExchangeRows(int32_t r1, int32_t r2) {
  if (r1 < 1 || r1 > FNRow || r2 < 1 || r2 > FNRow) return;
  if (r1 != r2) {
    const auto n = static_cast<size_t>(FNRow);
    double* d = Mat.data();
    for (size_t c = 0, nc = static_cast<size_t>(FNCol); c < nc; ++c)
      std::swap(d[c * n + static_cast<size_t>(r1 - 1)], d[c * n + static_cast<size_t>(r2 - 1)]);
  }
  Changed();
}

void TMatrix::MirrorColumns() {
  const auto n = static_cast<size_t>(FNRow);
  double* d = Mat.data();
  for (size_t k = 0, m = static_cast<size_t>(FNCol); k < m / 2; ++k)
    std::swap_ranges(d + k * n, d + (k + 1) * n, d + (m - 1 - k) * n);
  Changed();
}

void TMatrix::MirrorRows() {
  const auto n = static_cast<size_t>(FNRow);
  double* d = Mat.data();
  for (size_t c = 0, nc = static_cast<size_t>(FNCol); c < nc; ++c) std::reverse(d + c * n, d + (c + 1) * n);
  Changed();
}

// Row sort: the library's comb sort (src/internal/combsort.h) over the rows
// LowRow..HighRow, compared by their key cells, one progress step per pass.
// In column-major storage an exchange swaps one cell per column of the
// span (and the key cells when the key column lies outside it); the keys
// are one contiguous column. A handler that resizes the matrix ends the
// sort; OnChange fires once at the end.
void TMatrix::SortRows(int32_t SortColIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                       int32_t HighRow) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (HighRow - LowRow <= 0) return;
  if (SortColIx < 1 || SortColIx > FNCol) return;
  const int32_t nc0 = FNCol, nr0 = FNRow;
  const bool keyInSpan = SortColIx >= LowCol && SortColIx <= HighCol;
  TMatView<double> m = CellsOf(Mat.data(), FNCol, FNRow);
  double* key = m.Col(static_cast<size_t>(SortColIx - 1)) - 1;  // 1-based rows
  Zel_internal::CombSort(
      LowRow, HighRow, HighRow - LowRow, true,
      [&](int64_t i, int64_t j) { return Ascending ? key[i] > key[j] : key[j] > key[i]; },
      [&](int64_t i, int64_t j) {
        for (int32_t c = LowCol; c <= HighCol; ++c) {
          double* col = m.Col(static_cast<size_t>(c - 1)) - 1;
          std::swap(col[i], col[j]);
        }
        if (!keyInSpan) std::swap(key[i], key[j]);
        if (!OnSortExchange) return true;
        OnSortExchange(this, 2, static_cast<int32_t>(i), static_cast<int32_t>(j), LowCol, HighCol);
        if (FNCol != nc0 || FNRow != nr0) return false;
        m = CellsOf(Mat.data(), FNCol, FNRow);
        key = m.Col(static_cast<size_t>(SortColIx - 1)) - 1;
        return true;
      });
  Changed();
}

// Column sort: as SortRows with the roles of rows and columns exchanged; an
// exchange swaps the row span of two columns (contiguous).
void TMatrix::SortCols(int32_t SortRowIx, bool Ascending, int32_t LowCol, int32_t LowRow, int32_t HighCol,
                       int32_t HighRow) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (HighCol - LowCol <= 0) return;
  if (SortRowIx < 1 || SortRowIx > FNRow) return;
  const int32_t nc0 = FNCol, nr0 = FNRow;
  const bool keyInSpan = SortRowIx >= LowRow && SortRowIx <= HighRow;
  const auto k = static_cast<size_t>(SortRowIx - 1);
  const auto r0 = static_cast<size_t>(LowRow - 1);
  const auto len = static_cast<size_t>(HighRow - LowRow + 1);
  TMatView<double> m = CellsOf(Mat.data(), FNCol, FNRow);
  const auto col = [&m](int64_t c) { return m.Col(static_cast<size_t>(c - 1)); };
  Zel_internal::CombSort(
      LowCol, HighCol, HighCol - LowCol, true,
      [&](int64_t i, int64_t j) { return Ascending ? col(i)[k] > col(j)[k] : col(j)[k] > col(i)[k]; },
      [&](int64_t i, int64_t j) {
        double* ca = col(i);
        double* cb = col(j);
        std::swap_ranges(ca + r0, ca + r0 + len, cb + r0);
        if (!keyInSpan) std::swap(ca[k], cb[k]);
        if (!OnSortExchange) return true;
        OnSortExchange(this, 1, static_cast<int32_t>(i), static_cast<int32_t>(j), LowRow, HighRow);
        if (FNCol != nc0 || FNRow != nr0) return false;
        m = CellsOf(Mat.data(), FNCol, FNRow);
        return true;
      });
  Changed();
}

// ---- searching and counting ------------------------------------------------------------

void TMatrix::MinMax(int32_t LowCol, int32_t LowRow, int32_t HighCol, int32_t HighRow, double& Minimum,
                     double& Maximum) const {
  Minimum = Zel_univconst::uc_MaxReal;
  Maximum = -Zel_univconst::uc_MaxReal;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const auto nr = static_cast<size_t>(FNRow);
  double lo = Minimum, hi = Maximum;
  for (int32_t c = LowCol; c <= HighCol; ++c) {
    const double* col = Mat.data() + static_cast<size_t>(c - 1) * nr;
    for (int32_t r = LowRow - 1; r < HighRow; ++r) {
      const double x = col[r];
      lo = x < lo ? x : lo;
      hi = x > hi ? x : hi;
    }
  }
  Minimum = lo;
  Maximum = hi;
}

void TMatrix::Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double Value, int32_t& ColIx,
                   int32_t& RowIx) const {
  ColIx = 0;
  RowIx = 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const auto nr = static_cast<size_t>(FNRow);
  double best = 0;
  bool found = false;
  for (int32_t c = LowCol; c <= HighCol; ++c) {
    const double* col = Mat.data() + static_cast<size_t>(c - 1) * nr;
    for (int32_t r = LowRow; r <= HighRow; ++r) {
      const double d = std::fabs(col[r - 1] - Value);
      if (found ? d < best : !std::isnan(d)) {
        best = d;
        found = true;
        ColIx = c;
        RowIx = r;
      }
    }
  }
}

int32_t TMatrix::CountValues(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, double RangeLow,
                             double RangeHigh) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const auto nr = static_cast<size_t>(FNRow);
  int64_t count = 0;
  for (int32_t c = LowCol; c <= HighCol; ++c) {
    const double* col = Mat.data() + static_cast<size_t>(c - 1) * nr;
    for (int32_t r = LowRow - 1; r < HighRow; ++r) count += (col[r] >= RangeLow && col[r] <= RangeHigh) ? 1 : 0;
  }
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

int32_t TMatrix::FindInSortedColumn(int32_t Col, bool ColIsAscending, double Value) const {
  if (Col < 1 || Col > FNCol || FNRow < 1) return 0;
  return Zel_internal::FindInSorted(Mat.data() + static_cast<size_t>(Col - 1) * static_cast<size_t>(FNRow), FNRow,
                                    ColIsAscending, Value);
}

}  // namespace Zel_matrix
