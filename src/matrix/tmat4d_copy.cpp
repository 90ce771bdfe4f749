// TMat4D: the copy family between 4-D arrays, 3-D arrays, matrices and
// dynamic arrays, and the three free copy functions of the module.

#include <algorithm>
#include <cstring>
#include <limits>

#include "internal/block_runs.h"
#include "internal/errors.h"
#include "internal/step_progress.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/matrix/tmat3d.h"
#include "zelnumkit/matrix/tmat4d.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace Zel_matrix {

using mat4d::Range4;

namespace {

// The part [lo, hi] of a source range whose targets (index + Shift) lie in
// 1..N; false when none does.
bool Clip(int64_t& Lo, int64_t& Hi, int64_t Shift, int64_t N) {
  // Example: Lo 1, Hi 5, Shift 3, N 6 give Lo 1 and Hi 3, so source 1..3 lands on 4..6. A shift
  // that pushes every target outside leaves Lo above Hi.
  Lo = std::max(Lo, 1 - Shift);
  Hi = std::min(Hi, N - Shift);
  return Lo <= Hi;
}

// Entry [i][j][k] of a dynamic array, 0 where the array holds none.
double Entry(const TDouble3DArray& A, int64_t i, int64_t j, int64_t k) {
  // Indices are 0-based and each level is checked, so negative or missing entries of a ragged
  // array read as 0.
  if (i < 0 || j < 0 || k < 0 || static_cast<uint64_t>(i) >= A.size()) return 0;
  const TDouble2DArray& a = A[static_cast<size_t>(i)];
  if (static_cast<uint64_t>(j) >= a.size()) return 0;
  const TDoubleArray& b = a[static_cast<size_t>(j)];
  return static_cast<uint64_t>(k) < b.size() ? b[static_cast<size_t>(k)] : 0.0;
}

// Extent of an unchecked 0-based range First..Last (0 when reversed).
size_t Extent(const char* Function, int32_t First, int32_t Last) {
  // Reversed ranges give 0, for example First 0, Last -1. A width above the int32 range throws
  // with the calling function's name in the message.
  const int64_t n = static_cast<int64_t>(Last) - First + 1;
  if (n > std::numeric_limits<int32_t>::max())
    throw EZELMatrixError(std::string(Function) + ": not enough memory on heap");
  return n < 0 ? 0 : static_cast<size_t>(n);
}

}  // namespace

// A block moves with its first element to the destination position; rows
// of the block (column runs) are copied with their clipped part. A copy
// within this array first takes the block out, so overlapping blocks move
// intact.
void TMat4D::CopyFrom(const TMat4D* MatSource, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                      int32_t SrcHighRow, int32_t SrcLowLayer, int32_t SrcHighLayer, int32_t SrcLowTSlot,
                      int32_t SrcHighTSlot, int32_t DestCol, int32_t DestRow, int32_t DestLayer, int32_t DestTSlot) {
  if (MatSource == nullptr) return;
  // b is the block as ValidBlock returns it for the source array. Its Lo and Hi drive both the
  // snapshot and the clipping below.
  const Range4 b = mat4d::ValidBlock(*MatSource, SrcLowCol, SrcHighCol, SrcLowRow, SrcHighRow, SrcLowLayer,
                                     SrcHighLayer, SrcLowTSlot, SrcHighTSlot);
  const std::array<int32_t, 4> dest{DestCol, DestRow, DestLayer, DestTSlot};
  const std::array<int32_t, 4> size{FNumX, FNumY, FNumZ, FNumT};
  std::array<int64_t, 4> lo{}, hi{}, shift{};
  bool any = true;
  for (int k = 0; k < 4; ++k) {
    lo[k] = b.Lo[k];
    hi[k] = b.Hi[k];
    // Shift maps a source index to its destination: DestCol 5 with a block starting at column 2
    // gives a shift of 3.
    shift[k] = static_cast<int64_t>(dest[k]) - b.Lo[k];
    // Clip runs for all four axes even after one has failed. A block with any empty axis copies
    // nothing.
    any = Clip(lo[k], hi[k], shift[k], size[k]) && any;
  }
  if (any) {
    // Rows of the source: in place, or for a copy within this array from a
    // compact snapshot of the block.
    TDoubleArray snapshot;
    // A copy within this array takes a compact snapshot first, so overlapping source and
    // destination never read cells already overwritten.
    if (MatSource == this)
      snapshot = Zel_internal::MatrixAccess::Guarded(*this, [&] {
        TDoubleArray s(b.Runs(*this).Count());
        b.Runs(*this).CopyOut(Mat.data(), s.data());
        return s;
      });
    // Returns the start (column b.Lo[0]) of source row y, layer z, slot t, pointing either into
    // the source storage or into the snapshot.
    auto sourceRow = [&](int64_t y, int64_t z, int64_t t) -> const double* {
      if (snapshot.empty())
        return MatSource->Mat.data() +
               MatSource->Index(b.Lo[0], static_cast<int32_t>(y), static_cast<int32_t>(z), static_cast<int32_t>(t));
      const auto yy = static_cast<size_t>(y - b.Lo[1]), zz = static_cast<size_t>(z - b.Lo[2]),
                 tt = static_cast<size_t>(t - b.Lo[3]);
      // Snapshot offset with the column fastest. For extents 3, 2, 2 and row, layer and slot
      // offsets 1, 0, 1: ((1*2+0)*2+1)*3 = 15.
      return snapshot.data() + ((tt * static_cast<size_t>(b.Extent(2)) + zz) * static_cast<size_t>(b.Extent(1)) + yy) *
                                   static_cast<size_t>(b.Extent(0));
    };
    // Width after clipping. The source pointer is advanced by lo[0] - b.Lo[0] to skip leading
    // columns that were clipped off.
    const auto nx = static_cast<size_t>(hi[0] - lo[0] + 1);
    for (int64_t t = lo[3]; t <= hi[3]; ++t)
      for (int64_t z = lo[2]; z <= hi[2]; ++z)
        for (int64_t y = lo[1]; y <= hi[1]; ++y)
          std::memmove(Mat.data() + Index(static_cast<int32_t>(lo[0] + shift[0]), static_cast<int32_t>(y + shift[1]),
                                          static_cast<int32_t>(z + shift[2]), static_cast<int32_t>(t + shift[3])),
                       sourceRow(y, z, t) + (lo[0] - b.Lo[0]), nx * sizeof(double));
  }
  // Progress and Changed happen even when nothing was copied.
  Zel_internal::GlobalProgress(static_cast<uint64_t>(b.Extent(0)) * static_cast<uint64_t>(b.Extent(1))).Reach(1, 1);
  Changed();
}

void TMat4D::CopyTimeSlotToArray(TDouble3DArray& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                                 int32_t HighRow, int32_t LowLay, int32_t HighLay, int32_t TimeSlot) const {
  // ValidBlock is applied to the spatial bounds against this array. The time slot is checked on
  // the next line and throws before DestMat is touched.
  const Range4 b = mat4d::ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLay, HighLay, 1, 1);
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  const auto nx = static_cast<size_t>(b.Extent(0)), ny = static_cast<size_t>(b.Extent(1)),
             nz = static_cast<size_t>(b.Extent(2));
  // out is indexed [column][row][layer], with 0 for the block's first cell on each axis.
  TDouble3DArray out = Zel_internal::MatrixAccess::Guarded(
      *this, [&] { return TDouble3DArray(nx, TDouble2DArray(ny, TDoubleArray(nz))); });
  for (size_t z = 0; z < nz; ++z)
    for (size_t y = 0; y < ny; ++y) {
      const double* row =
          Mat.data() + Index(b.Lo[0], b.Lo[1] + static_cast<int32_t>(y), b.Lo[2] + static_cast<int32_t>(z), TimeSlot);
      for (size_t x = 0; x < nx; ++x) out[x][y][z] = row[x];
    }
  // DestMat is replaced by one swap after the whole block is copied, so a failure leaves it
  // unchanged.
  DestMat.swap(out);
}

void TMat4D::CopyTimeSlotToMat3D(TMat3D& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                 int32_t LowLay, int32_t HighLay, int32_t TimeSlot) const {
  const Range4 b = mat4d::ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLay, HighLay, 1, 1);
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  const auto nx = static_cast<size_t>(b.Extent(0)), ny = static_cast<size_t>(b.Extent(1)),
             nz = static_cast<size_t>(b.Extent(2));
  DestMat.Resize(static_cast<int32_t>(nx), static_cast<int32_t>(ny), static_cast<int32_t>(nz));
  double* d = Zel_internal::MatrixAccess::Store(DestMat).data();
  for (size_t z = 0; z < nz; ++z)
    for (size_t y = 0; y < ny; ++y) {
      const double* row =
          Mat.data() + Index(b.Lo[0], b.Lo[1] + static_cast<int32_t>(y), b.Lo[2] + static_cast<int32_t>(z), TimeSlot);
      // TMat3D keeps the layer innermost, so each 4-D row (column fastest) is scattered. Block
      // cell x 1, y 0, z 2 with ny 2, nz 3 goes to (1*2+0)*3+2 = 8.
      for (size_t x = 0; x < nx; ++x) d[(x * ny + y) * nz + z] = row[x];
    }
}

void TMat4D::CopyLayerToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                               int32_t Layer, int32_t TimeSlot) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (Layer < 1 || Layer > FNumZ) RangeError("layer");
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  const auto nx = static_cast<size_t>(HighCol - LowCol + 1), ny = static_cast<size_t>(HighRow - LowRow + 1);
  DestMat.Resize(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
  double* d = Zel_internal::MatrixAccess::Store(DestMat).data();
  for (size_t y = 0; y < ny; ++y) {
    const double* row = Mat.data() + Index(LowCol, LowRow + static_cast<int32_t>(y), Layer, TimeSlot);
    // TMatrix storage has the row fastest, so block cell x, y goes to x*ny + y.
    for (size_t x = 0; x < nx; ++x) d[x * ny + y] = row[x];
  }
}

void TMat4D::CopyLayerToArray(TDouble2DArray& DestArray, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                              int32_t HighRow, int32_t Layer, int32_t TimeSlot) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (Layer < 1 || Layer > FNumZ) RangeError("layer");
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  const auto nx = static_cast<size_t>(HighCol - LowCol + 1), ny = static_cast<size_t>(HighRow - LowRow + 1);
  // Built as out[column][row] and swapped into DestArray only when complete.
  TDouble2DArray out = Zel_internal::MatrixAccess::Guarded(*this, [&] { return TDouble2DArray(nx, TDoubleArray(ny)); });
  for (size_t y = 0; y < ny; ++y) {
    const double* row = Mat.data() + Index(LowCol, LowRow + static_cast<int32_t>(y), Layer, TimeSlot);
    for (size_t x = 0; x < nx; ++x) out[x][y] = row[x];
  }
  DestArray.swap(out);
}

void TMat4D::CopyArrayToLayer(const TDouble2DArray& SrcArray, int32_t Col, int32_t Row, int32_t Layer,
                              int32_t TimeSlot) {
  if (Layer < 1 || Layer > FNumZ) RangeError("layer");
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  // An empty source does nothing, but an invalid layer or time slot has already thrown.
  if (SrcArray.empty()) return;
  // The row count comes from the first column. A later column contributes at most that many rows,
  // and fewer if it is shorter.
  const size_t rows = SrcArray[0].size();
  for (size_t i = 0; i < SrcArray.size(); ++i) {
    const int64_t x = static_cast<int64_t>(Col) + static_cast<int64_t>(i);
    // Columns before 1 are skipped, and the loop stops past FNumX since x only grows. With Col -1,
    // the third source column lands in column 1.
    if (x < 1) continue;
    if (x > FNumX) break;
    const TDoubleArray& a = SrcArray[i];
    for (size_t j = 0; j < std::min(rows, a.size()); ++j) {
      const int64_t y = static_cast<int64_t>(Row) + static_cast<int64_t>(j);
      if (y < 1) continue;
      if (y > FNumY) break;
      Mat[Index(static_cast<int32_t>(x), static_cast<int32_t>(y), Layer, TimeSlot)] = a[j];
    }
  }
}

void TMat4D::Copy1DArrayToPixel(std::span<const double> Src, int32_t Col, int32_t Row, int32_t FirstLayer,
                                int32_t TimeSlot) {
  if (Col < 1 || Col > FNumX) RangeError("column");
  if (Row < 1 || Row > FNumY) RangeError("row");
  if (FirstLayer < 1 || FirstLayer > FNumZ) RangeError("layer");
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  // Writes at most the layers from FirstLayer onward: FNumZ 5, FirstLayer 4 and ten values write
  // layers 4 and 5 only.
  const size_t n = std::min(Src.size(), static_cast<size_t>(FNumZ - FirstLayer + 1));
  for (size_t k = 0; k < n; ++k) Mat[Index(Col, Row, FirstLayer + static_cast<int32_t>(k), TimeSlot)] = Src[k];
}

void TMat4D::CopyMatrixToLayer(const TMatrix& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                               int32_t SrcHighRow, int32_t Layer, int32_t TimeSlot, int32_t LayLowCol,
                               int32_t LayLowRow) {
  MakeValidColRange(SrcLowCol, SrcHighCol);
  MakeValidRowRange(SrcLowRow, SrcHighRow);
  if (Layer < 1 || Layer > FNumZ) RangeError("layer");
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  int64_t c0 = SrcLowCol, c1 = SrcHighCol, r0 = SrcLowRow, r1 = SrcHighRow;
  // The shift from source to layer position is taken in 64 bits, then each axis is clipped so
  // every target lies in range.
  const int64_t sc = static_cast<int64_t>(LayLowCol) - SrcLowCol, sr = static_cast<int64_t>(LayLowRow) - SrcLowRow;
  if (!Clip(c0, c1, sc, FNumX) || !Clip(r0, r1, sr, FNumY)) return;
  for (int64_t r = r0; r <= r1; ++r) {
    // Rows of a layer are contiguous from column 1, so row[c + sc - 1] is destination column c +
    // sc.
    double* row = Mat.data() + Index(1, static_cast<int32_t>(r + sr), Layer, TimeSlot);
    for (int64_t c = c0; c <= c1; ++c)
      row[c + sc - 1] = SrcMat.GetVal(static_cast<int32_t>(c), static_cast<int32_t>(r));
  }
}

void TMat4D::CopyMat3DToTimeSlot(const TMat3D& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                                 int32_t SrcHighRow, int32_t SrcLowLay, int32_t SrcHighLay, int32_t TimeSlot,
                                 int32_t DestCol, int32_t DestRow, int32_t DestLayer) {
  // Source bounds are validated against the source array's own sizes.
  SrcMat.MakeValidColRange(SrcLowCol, SrcHighCol);
  SrcMat.MakeValidRowRange(SrcLowRow, SrcHighRow);
  SrcMat.MakeValidLayerRange(SrcLowLay, SrcHighLay);
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  int64_t x0 = SrcLowCol, x1 = SrcHighCol, y0 = SrcLowRow, y1 = SrcHighRow, z0 = SrcLowLay, z1 = SrcHighLay;
  const int64_t sx = static_cast<int64_t>(DestCol) - SrcLowCol, sy = static_cast<int64_t>(DestRow) - SrcLowRow,
                sz = static_cast<int64_t>(DestLayer) - SrcLowLay;
  // Nothing is written if any axis has no target inside this array.
  if (!Clip(x0, x1, sx, FNumX) || !Clip(y0, y1, sy, FNumY) || !Clip(z0, z1, sz, FNumZ)) return;
  for (int64_t z = z0; z <= z1; ++z)
    for (int64_t y = y0; y <= y1; ++y) {
      double* row = Mat.data() + Index(1, static_cast<int32_t>(y + sy), static_cast<int32_t>(z + sz), TimeSlot);
      for (int64_t x = x0; x <= x1; ++x)
        row[x + sx - 1] = SrcMat.GetVal(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z));
    }
}

void TMat4D::CopyArrayToTimeSlot(const TDouble3DArray& SrcMat, int32_t SrcLowCol, int32_t SrcHighCol, int32_t SrcLowRow,
                                 int32_t SrcHighRow, int32_t SrcLowLay, int32_t SrcHighLay, int32_t TimeSlot,
                                 int32_t DestCol, int32_t DestRow, int32_t DestLayer) {
  const Range4 b = mat4d::ValidBlock(*this, SrcLowCol, SrcHighCol, SrcLowRow, SrcHighRow, SrcLowLay, SrcHighLay, 1, 1);
  if (TimeSlot < 1 || TimeSlot > FNumT) RangeError("time slot");
  int64_t x0 = b.Lo[0], x1 = b.Hi[0], y0 = b.Lo[1], y1 = b.Hi[1], z0 = b.Lo[2], z1 = b.Hi[2];
  const int64_t sx = static_cast<int64_t>(DestCol) - b.Lo[0], sy = static_cast<int64_t>(DestRow) - b.Lo[1],
                sz = static_cast<int64_t>(DestLayer) - b.Lo[2];
  if (!Clip(x0, x1, sx, FNumX) || !Clip(y0, y1, sy, FNumY) || !Clip(z0, z1, sz, FNumZ)) return;
  for (int64_t z = z0; z <= z1; ++z)
    for (int64_t y = y0; y <= y1; ++y) {
      double* row = Mat.data() + Index(1, static_cast<int32_t>(y + sy), static_cast<int32_t>(z + sz), TimeSlot);
      // Entry is 0-based, so source column x reads index x - 1. Entries missing from a ragged
      // array write 0.
      for (int64_t x = x0; x <= x1; ++x) row[x + sx - 1] = Entry(SrcMat, x - 1, y - 1, z - 1);
    }
}

// ---- free functions ----------------------------------------------------------------------

void CopyArr3DLayerToMatrix(const TDouble3DArray& Arr, TMatrix& Mat, int32_t First1, int32_t Last1, int32_t First2,
                            int32_t Last2, int32_t Third) {
  // Ranges are 0-based indices into Arr. First1 2, Last1 4 gives three matrix columns, filled from
  // Arr[2..4].
  const size_t n1 = Extent("CopyArr3DLayerToMatrix", First1, Last1);
  const size_t n2 = Extent("CopyArr3DLayerToMatrix", First2, Last2);
  // An empty range returns without resizing Mat.
  if (n1 == 0 || n2 == 0) return;
  Mat.Resize(static_cast<int32_t>(n1), static_cast<int32_t>(n2));
  for (size_t i = 0; i < n1; ++i)
    for (size_t j = 0; j < n2; ++j)
      Mat.SetVal(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1),
                 Entry(Arr, First1 + static_cast<int64_t>(i), First2 + static_cast<int64_t>(j), Third));
}

void CopyMatrixToArray(const TMatrix& Mat, TDouble2DArray& Arr, int32_t FirstCol, int32_t LastCol, int32_t FirstRow,
                       int32_t LastRow) {
  const size_t nc = Extent("CopyMatrixToArray", FirstCol, LastCol);
  const size_t nr = Extent("CopyMatrixToArray", FirstRow, LastRow);
  TDouble2DArray out = Zel_internal::GuardAlloc<EZELMatrixError>("CopyMatrixToArray: not enough memory on heap", [&] {
    // With no rows the result has no columns either, so Arr becomes empty.
    return TDouble2DArray(nr == 0 ? 0 : nc, TDoubleArray(nr));
  });
  for (size_t c = 0; c < out.size(); ++c)
    for (size_t r = 0; r < nr; ++r)
      out[c][r] = Mat.GetVal(static_cast<int32_t>(FirstCol + static_cast<int64_t>(c)),
                             static_cast<int32_t>(FirstRow + static_cast<int64_t>(r)));
  // Arr is replaced only after the whole block has been read.
  Arr.swap(out);
}

void CopyArr3DLayerToArr2D(const TDouble3DArray& Arr3, TDouble2DArray& Arr2, int32_t First1, int32_t Last1,
                           int32_t First2, int32_t Last2, int32_t Third) {
  const size_t n1 = Extent("CopyArr3DLayerToArr2D", First1, Last1);
  const size_t n2 = Extent("CopyArr3DLayerToArr2D", First2, Last2);
  TDouble2DArray out =
      Zel_internal::GuardAlloc<EZELMatrixError>("CopyArr3DLayerToArr2D: not enough memory on heap",
                                                [&] { return TDouble2DArray(n2 == 0 ? 0 : n1, TDoubleArray(n2)); });
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = 0; j < n2; ++j)
      out[i][j] = Entry(Arr3, First1 + static_cast<int64_t>(i), First2 + static_cast<int64_t>(j), Third);
  Arr2.swap(out);
}

}  // namespace Zel_matrix
