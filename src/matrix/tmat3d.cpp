// TMat3D: construction, sizes, access, fills, search, statistics, the
// fingerprint and the layer exchange with TMatrix (including
// TMatrix::CopyFrom with a TMat3D source).

#include "zelnumkit/matrix/tmat3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "internal/block_runs.h"
#include "internal/errors.h"
#include "internal/fills.h"
#include "internal/fingerprint.h"
#include "internal/large_storage.h"
#include "internal/naming.h"
#include "internal/position_percentile.h"
#include "internal/range.h"
#include "internal/step_progress.h"
#include "matrix/matrix_access.h"
#include "matrix/matrix_ops.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/random.h"

namespace Zel_matrix {

namespace {

// The block of a 3-D array as runs of its storage (the layer fastest).
Zel_internal::BlockRuns<3> Runs(const TMat3D& M, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                int32_t LowLayer, int32_t HighLayer) {
  // Sizes and bounds are passed innermost first (layer, row, column), the same order as the
  // storage, so the runs walk the block in storage order. Percentile below needs only the cells,
  // not their order.
  return Zel_internal::BlockRuns<3>::FromRanges({M.NrOfLayers(), M.NrOfRows(), M.NrOfColumns()},
                                                {LowLayer, LowRow, LowCol}, {HighLayer, HighRow, HighCol});
}

}  // namespace

// The array starts with one stored cell of value 0. It is allocated under MatrixAccess::Guarded,
// like the other allocations in this file.
TMat3D::TMat3D(TComponent* AOwner) : TComponent(AOwner) {
  Zel_internal::MatrixAccess::Guarded(*this, [this] { Mat.assign(1, 0.0); });
}

TMat3D::~TMat3D() = default;

std::string TMat3D::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TMat3D::MemoryError() const { throw EZELMatrixError(NamePrefix() + ": not enough memory on heap"); }

bool TMat3D::Resize(int32_t Nc, int32_t Nr, int32_t Nl) {
  // Any size below 1 makes the call do nothing yet still report true. Storage and sizes stay as
  // they were, and Changed is not raised.
  if (Nc < 1 || Nr < 1 || Nl < 1) return true;
  // With the same sizes nothing is reallocated and Changed is not raised.
  if (Nc == FNumX && Nr == FNumY && Nl == FNumZ) return true;
  Zel_internal::MatrixAccess::Guarded(*this, [&] {
    // Only the column count shrinks. Columns are outermost, so the first Nc*Nr*Nl cells are
    // exactly the kept columns; for example, 4x3x2 to 2x3x2 keeps the first 12 cells.
    if (Nr == FNumY && Nl == FNumZ && Nc < FNumX) {
      // Fewer columns: they are the outermost dimension.
      Mat.resize(static_cast<size_t>(Nc) * static_cast<size_t>(Nr) * static_cast<size_t>(Nl));
      return;
    }
    // Every other change builds zeroed storage of the new size and copies the overlap into it, so
    // cells outside the old sizes read 0.
    TDoubleArray m =
        Zel_internal::ZeroStorage(static_cast<size_t>(Nc) * static_cast<size_t>(Nr) * static_cast<size_t>(Nl));
    // For each kept column and row, its kz layers are contiguous in both arrays. Example: 2x2x3 to
    // 3x2x2 gives kx = 2, ky = 2, kz = 2, and column index 1, row index 0 copies 2 cells from old
    // offset (1*2+0)*3 = 6 to new offset (1*2+0)*2 = 4.
    const int32_t kx = std::min(Nc, FNumX), ky = std::min(Nr, FNumY);
    const auto kz = static_cast<size_t>(std::min(Nl, FNumZ));
    for (int32_t x = 0; x < kx; ++x)
      for (int32_t y = 0; y < ky; ++y)
        std::copy_n(Mat.data() + Index(x + 1, y + 1, 1), kz,
                    m.data() + (static_cast<size_t>(x) * static_cast<size_t>(Nr) + static_cast<size_t>(y)) *
                                   static_cast<size_t>(Nl));
    // The swap happens only after allocation and copy have succeeded. If Guarded throws, the sizes
    // below are never updated, so storage and sizes stay consistent.
    Mat.swap(m);
  });
  FNumX = Nc;
  FNumY = Nr;
  FNumZ = Nl;
  Changed();
  return true;
}

bool TMat3D::ResizeAndClear(int32_t Nc, int32_t Nr, int32_t Nl) {
  // Resize returns true in every case, so the fill always runs. This includes invalid or unchanged
  // sizes, and the result is all zeros at whatever size the array then has.
  if (Resize(Nc, Nr, Nl)) Fill(0);
  return true;
}

// Each axis is checked against its own size: columns against FNumX, rows against FNumY and layers
// against FNumZ.
void TMat3D::MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept {
  Zel_internal::ValidRange(LowCol, HighCol, FNumX);
}

void TMat3D::MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept {
  Zel_internal::ValidRange(LowRow, HighRow, FNumY);
}

void TMat3D::MakeValidLayerRange(int32_t& LowLayer, int32_t& HighLayer) const noexcept {
  Zel_internal::ValidRange(LowLayer, HighLayer, FNumZ);
}

// ---- copying and filling ----------------------------------------------------------

void TMat3D::Clone(const TMat3D* MatSource) {
  if (MatSource == nullptr) return;
  // The array is resized to the source sizes first, so it holds the same cell count before the
  // copy. With equal sizes nothing is reallocated.
  Resize(MatSource->FNumX, MatSource->FNumY, MatSource->FNumZ);
  // Cloning onto itself skips the copy but still raises Changed below.
  if (MatSource != this) std::copy(MatSource->Mat.begin(), MatSource->Mat.end(), Mat.begin());
  Changed();
}

// Writes every stored cell. Unlike FillDiag and the random fills, it does not call Changed itself.
void TMat3D::Fill(double Value) { std::fill(Mat.begin(), Mat.end(), Value); }

void TMat3D::FillDiag(double Value) {
  // The diagonal runs to the smallest size: a 4x3x5 array gets (1,1,1), (2,2,2) and (3,3,3), and
  // all other cells keep their values.
  const int32_t n = std::min({FNumX, FNumY, FNumZ});
  for (int32_t i = 1; i <= n; ++i) Mat[Index(i, i, i)] = Value;
  Changed();
}

// The storage order (column, row, layer innermost) is the drawing order.
void TMat3D::FillRandomUniform(double RangeLow, double RangeHigh) {
  Zel_internal::FillUniform(Mat.data(), Mat.size(), RangeLow, RangeHigh);
  Changed();
}

void TMat3D::FillRandomGauss(double Mean, double StdDev) {
  Zel_internal::FillGauss(Mat.data(), Mat.size(), Mean, StdDev);
  Changed();
}

// ---- search and statistics ------------------------------------------------------------

void TMat3D::Find(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
                  double Value, int32_t& ColIx, int32_t& RowIx, int32_t& LayerIx) const {
  // All three indices stay 0 when no cell's distance falls below the starting value, for example
  // when every distance is NaN.
  ColIx = RowIx = LayerIx = 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  double best = Zel_univconst::uc_MaxDouble;
  for (int32_t x = LowCol; x <= HighCol; ++x)
    for (int32_t y = LowRow; y <= HighRow; ++y) {
      // p points at layer 1 of column x, row y. The layers of that pair are contiguous, so p[z -
      // 1] is layer z.
      const double* p = Mat.data() + Index(x, y, 1);
      for (int32_t z = LowLayer; z <= HighLayer; ++z) {
        const double d = std::fabs(p[z - 1] - Value);
        // The strict comparison keeps the first of equal distances in scan order (column, then
        // row, then layer). For Value 2 with cells 1 at (1,1,1) and 3 at (1,1,2), (1,1,1) is
        // returned.
        if (d < best) {
          best = d;
          ColIx = x;
          RowIx = y;
          LayerIx = z;
        }
      }
    }
}

void TMat3D::MinMax(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer,
                    int32_t HighLayer, double& Minimum, double& Maximum) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Starting at plus and minus infinity lets any finite or infinite cell replace the bounds. A
  // block holding only +inf gives Minimum = Maximum = +inf.
  double lo = inf, hi = -inf;
  // Progress is counted per column-row pair, one step after each pair's layer run. The count is
  // computed in 64 bits so large blocks do not overflow it.
  const auto pairs = static_cast<uint64_t>(HighCol - LowCol + 1) * static_cast<uint64_t>(HighRow - LowRow + 1);
  Zel_internal::GlobalProgress progress(pairs);
  const auto nz = static_cast<size_t>(HighLayer - LowLayer + 1);
  for (int32_t x = LowCol; x <= HighCol; ++x)
    for (int32_t y = LowRow; y <= HighRow; ++y) {
      // p starts at LowLayer of this column and row, so p[z] is layer LowLayer + z.
      const double* p = Mat.data() + Index(x, y, LowLayer);
      for (size_t z = 0; z < nz; ++z) {
        // A NaN cell compares false both ways, so it never changes lo or hi.
        lo = p[z] < lo ? p[z] : lo;
        hi = p[z] > hi ? p[z] : hi;
      }
      progress.Count(1);
    }
  if (lo == inf && hi == -inf) {  // nothing but NaN
    lo = Zel_univconst::uc_MaxReal;
    hi = -Zel_univconst::uc_MaxReal;
  }
  Minimum = lo;
  Maximum = hi;
}

double TMat3D::Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                          int32_t LowLayer, int32_t HighLayer) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  const auto runs = Runs(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer);
  TDoubleArray buf = Zel_internal::MatrixAccess::Guarded(*this, [&] {
    TDoubleArray b(runs.Count());
    double* out = b.data();
    // The block's cells are gathered into one buffer run after run. out advances with each copy_n,
    // so the runs land back to back.
    runs.ForEach([&](size_t off, size_t n) { out = std::copy_n(Mat.data() + off, n, out); });
    return b;
  });
  return Zel_internal::PositionPercentileOfCopy(buf.data(), buf.size(), prob);
}

double TMat3D::Percentile(double prob, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                          int32_t LowLayer, int32_t HighLayer, int32_t SampleSize) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  const uint64_t n = Runs(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer).Count();
  // A non-positive SampleSize, or one at least as large as the block, falls back to the exact
  // percentile. For example, a 2x2x2 block (8 cells) with SampleSize 8 takes the exact path.
  if (SampleSize <= 0 || static_cast<uint64_t>(SampleSize) >= n)
    return Percentile(prob, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer);
  TDoubleArray sample =
      Zel_internal::MatrixAccess::Guarded(*this, [&] { return TDoubleArray(static_cast<size_t>(SampleSize)); });
  Zel_platform::Randomize();
  // Each sample draws its column, row and layer independently, so the same cell can be picked more
  // than once.
  for (double& v : sample) {
    const int32_t x = LowCol + Zel_platform::Random(HighCol - LowCol + 1);
    const int32_t y = LowRow + Zel_platform::Random(HighRow - LowRow + 1);
    const int32_t z = LowLayer + Zel_platform::Random(HighLayer - LowLayer + 1);
    v = Mat[Index(x, y, z)];
  }
  return Zel_internal::PositionPercentileOfCopy(sample.data(), sample.size(), prob);
}

// Only the stored values and their count enter the fingerprint, not the sizes. A 2x3x1 and a 3x2x1
// array holding the same storage give the same string.
std::string TMat3D::CRCofData() const { return Zel_internal::LaneFingerprint(Mat.data(), Mat.size(), sizeof(double)); }

// ---- layers and matrices --------------------------------------------------------------

void TMat3D::CopyLayerToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                               int32_t Layer) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // An out-of-range layer throws before DestMat is touched. Column and row bounds go through
  // MakeValidColRange and MakeValidRowRange instead.
  if (Layer < 1 || Layer > FNumZ) throw EZELMatrixError(NamePrefix() + ": specified layer beyond data range");
  const int32_t nc = HighCol - LowCol + 1, nr = HighRow - LowRow + 1;
  // DestMat takes the block's sizes: columns 2..4 and rows 1..3 give a 3x3 matrix.
  DestMat.Resize(nc, nr);
  double* d = Zel_internal::MatrixAccess::Store(DestMat).data();
  // The matrix store is written directly with the row fastest. Block column c, row r sits at c*nr
  // + r, so with nr = 3 the cell c = 1, r = 2 is element 5.
  for (int32_t c = 0; c < nc; ++c)
    for (int32_t r = 0; r < nr; ++r)
      d[static_cast<size_t>(c) * static_cast<size_t>(nr) + static_cast<size_t>(r)] =
          Mat[Index(LowCol + c, LowRow + r, Layer)];
}

void TMat3D::CopyMatrixToLayer(const TMatrix& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                               int32_t SrcHighRow, int32_t Layer, int32_t LayLowCol, int32_t LayLowRow) {
  // Only the layer is checked. Source bounds are not adjusted; any target outside 1..FNumX or
  // 1..FNumY is skipped instead.
  if (Layer < 1 || Layer > FNumZ) throw EZELMatrixError(NamePrefix() + ": specified layer beyond data range");
  for (int64_t c = SrcLowCol; c <= SrcHighCol; ++c) {
    // Targets are computed in 64 bits so large offsets cannot overflow. With SrcLowCol 5 and
    // LayLowCol 1, source column 5 lands in column 1 and column 6 in column 2.
    const int64_t x = c + LayLowCol - SrcLowCol;
    if (x < 1 || x > FNumX) continue;
    for (int64_t r = SrcLowRow; r <= SrcHighRow; ++r) {
      const int64_t y = r + LayLowRow - SrcLowRow;
      if (y >= 1 && y <= FNumY)
        Mat[Index(static_cast<int32_t>(x), static_cast<int32_t>(y), Layer)] =
            SrcMat.GetVal(static_cast<int32_t>(c), static_cast<int32_t>(r));
    }
  }
}

// A block of one layer of a 3-D array, copied through SetVal like the other
// copies into a matrix: the source bounds are clamped into the array's
// sizes ((0, 0) is not special), the layer into 1..NrOfLayers.
void TMatrix::CopyFrom(const TMat3D* MatSource, int32_t SourceColLo, int32_t SourceRowLo, int32_t SourceColHi,
                       int32_t SourceRowHi, int32_t SourceLayer, int32_t DestCol, int32_t DestRow) {
  if (MatSource == nullptr) return;
  Zel_internal::ClampRange(SourceColLo, SourceColHi, MatSource->NrOfColumns());
  Zel_internal::ClampRange(SourceRowLo, SourceRowHi, MatSource->NrOfRows());
  // std::clamp maps layer 0 to 1, and layer 9 of a 4-layer array to 4.
  SourceLayer = std::clamp(SourceLayer, 1, MatSource->NrOfLayers());
  // Each source value comes from the 3-D array's GetVal at the clamped layer.
  Zel_internal::matops::CopyBlockThroughSetter(
      *this, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow, FNCol, FNRow,
      [&](int32_t c, int32_t r) { return MatSource->GetVal(c, r, SourceLayer); });
}

}  // namespace Zel_matrix
