// TMat4D: construction, sizes, access, ranges, addresses, whole-array
// copies and fills.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "internal/errors.h"
#include "internal/fills.h"
#include "internal/large_storage.h"
#include "internal/naming.h"
#include "internal/range.h"
#include "internal/step_progress.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/matrix/tmat4d.h"

namespace Zel_matrix {

TMat4D::TMat4D(TComponent* AOwner) : TComponent(AOwner) {
  // Starts with one cell of value 0, allocated under MatrixAccess::Guarded.
  Zel_internal::MatrixAccess::Guarded(*this, [this] { Mat.assign(1, 0.0); });
}

TMat4D::~TMat4D() = default;

std::string TMat4D::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TMat4D::MemoryError() const { throw EZELMatrixError(NamePrefix() + ": not enough memory on heap"); }

void TMat4D::RangeError(const char* What) const {
  throw EZELMatrixError(NamePrefix() + ": specified " + What + " beyond data range");
}

void TMat4D::AssignTo(TPersistent* Dest) const {
  // A TMat4D destination is handled by its own Assign; any other destination goes to TComponent.
  if (auto* d = dynamic_cast<TMat4D*>(Dest)) {
    d->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

void TMat4D::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TMat4D*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  // Self-assignment returns at once, before any copy.
  if (src == this) return;
  TDoubleArray copy;
  std::string id;
  // The cell copy and id are built first and swapped in only after that succeeds, so a failed
  // allocation leaves this array unchanged.
  Zel_internal::MatrixAccess::Guarded(*this, [&] {
    copy = Zel_internal::ZeroStorage(src->Mat.size());
    std::copy(src->Mat.begin(), src->Mat.end(), copy.begin());
    id = src->FDataID;
  });
  Mat.swap(copy);
  FDataID.swap(id);
  FNumX = src->FNumX;
  FNumY = src->FNumY;
  FNumZ = src->FNumZ;
  FNumT = src->FNumT;
  // The event handlers are copied too, so this array afterwards calls the source's handlers.
  // Changed is not raised here.
  OnChange = src->OnChange;
  OnPercentDone = src->OnPercentDone;
  OnReadElement = src->OnReadElement;
}

// ---- sizes -------------------------------------------------------------------------

bool TMat4D::Resize(int32_t Nc, int32_t Nr, int32_t Nl, int32_t Nt) {
  // Sizes below 1 are ignored and true is still returned.
  if (Nc < 1 || Nr < 1 || Nl < 1 || Nt < 1) return true;
  if (Nc == FNumX && Nr == FNumY && Nl == FNumZ && Nt == FNumT) return true;
  Zel_internal::MatrixAccess::Guarded(*this, [&] {
    const size_t volume = static_cast<size_t>(Nc) * static_cast<size_t>(Nr) * static_cast<size_t>(Nl);
    if (Nc == FNumX && Nr == FNumY && Nl == FNumZ && Nt < FNumT) {
      // Fewer time slots: they are the outermost dimension, so the storage
      // keeps its prefix.
      Mat.resize(volume * static_cast<size_t>(Nt));
      return;
    }
    // Any other change copies the overlap into zeroed storage one row at a time. A row's kx
    // columns are contiguous because the column is innermost here, unlike TMat3D, where the layer
    // is innermost.
    TDoubleArray m = Zel_internal::ZeroStorage(volume * static_cast<size_t>(Nt));
    const auto kx = static_cast<size_t>(std::min(Nc, FNumX));
    const int32_t ky = std::min(Nr, FNumY), kz = std::min(Nl, FNumZ), kt = std::min(Nt, FNumT);
    for (int32_t t = 0; t < kt; ++t)
      for (int32_t z = 0; z < kz; ++z)
        for (int32_t y = 0; y < ky; ++y) {
          // This is the offset of row y, layer z and slot t in the new storage. For new sizes
          // 3x2x2x2, t = 1, z = 0, y = 1 give ((1*2+0)*2+1)*3 = 15.
          const size_t to =
              ((static_cast<size_t>(t) * static_cast<size_t>(Nl) + static_cast<size_t>(z)) * static_cast<size_t>(Nr) +
               static_cast<size_t>(y)) *
              static_cast<size_t>(Nc);
          std::copy_n(Mat.data() + Index(1, y + 1, z + 1, t + 1), kx, m.data() + to);
        }
    Mat.swap(m);
  });
  FNumX = Nc;
  FNumY = Nr;
  FNumZ = Nl;
  FNumT = Nt;
  Changed();
  return true;
}

bool TMat4D::ResizeAndClear(int32_t Nc, int32_t Nr, int32_t Nl, int32_t Nt) {
  if (Resize(Nc, Nr, Nl, Nt)) Fill(0);
  return true;
}

void TMat4D::MakeValidColRange(int32_t& LowCol, int32_t& HighCol) const noexcept {
  Zel_internal::ValidRange(LowCol, HighCol, FNumX);
}

void TMat4D::MakeValidRowRange(int32_t& LowRow, int32_t& HighRow) const noexcept {
  Zel_internal::ValidRange(LowRow, HighRow, FNumY);
}

void TMat4D::MakeValidLayerRange(int32_t& LowLayer, int32_t& HighLayer) const noexcept {
  Zel_internal::ValidRange(LowLayer, HighLayer, FNumZ);
}

void TMat4D::MakeValidTSlotRange(int32_t& LowTSlot, int32_t& HighTSlot) const noexcept {
  Zel_internal::ValidRange(LowTSlot, HighTSlot, FNumT);
}

void TMat4D::PercDone(TObject*, int32_t Percent) const {
  // Handlers take a non-const sender, hence the const_cast. Nothing fires when no handler is set.
  if (OnPercentDone) OnPercentDone(const_cast<TMat4D*>(this), Percent);
}

void TMat4D::ReadElement(TObject*, int32_t ix, int32_t iy, int32_t il, int32_t it, double Value) const {
  if (OnReadElement) OnReadElement(const_cast<TMat4D*>(this), ix, iy, il, it, Value);
}

double TMat4D::MemoryConsumed() const noexcept {
  // Size in units of 2^20 bytes at 8 bytes per cell, computed in double so the product cannot
  // overflow. A 1024x1024x1x1 array gives 8.0.
  return static_cast<double>(FNumX) / 1048576.0 * FNumY * FNumZ * FNumT * 8;
}

// ---- addresses -------------------------------------------------------------------------

int32_t TMat4D::Lin3DAddr(int32_t ix, int32_t iy, int32_t il) const noexcept {
  // Returns -2 when the 3-D volume exceeds the int32 range, and -1 for any index outside its axis.
  if (static_cast<double>(FNumX) * FNumY * FNumZ > 2147483647.0) return -2;
  if (ix < 1 || ix > FNumX || iy < 1 || iy > FNumY || il < 1 || il > FNumZ) return -1;
  // Layer fastest, then column, then row, an order that differs from the storage. With FNumX 3 and
  // FNumZ 4, (ix 2, iy 2, il 3) gives ((1*3)+1)*4+2 = 18.
  return ((iy - 1) * FNumX + (ix - 1)) * FNumZ + (il - 1);
}

bool TMat4D::ConvertLinTo3DAddr(int32_t LinAddr, int32_t& ix, int32_t& iy, int32_t& il) const noexcept {
  const int64_t volume = static_cast<int64_t>(FNumX) * FNumY * FNumZ;
  if (LinAddr < 0 || LinAddr >= volume) return false;
  // Inverse of Lin3DAddr: 18 with FNumX 3 and FNumZ 4 gives il = 18%4+1 = 3, q = 4, ix = 4%3+1 = 2
  // and iy = 4/3+1 = 2.
  il = LinAddr % FNumZ + 1;
  const int32_t q = LinAddr / FNumZ;
  ix = q % FNumX + 1;
  iy = q / FNumX + 1;
  return true;
}

// ---- whole-array copies and fills ---------------------------------------------------------

void TMat4D::Clone(const TMat4D* MatSource) {
  if (MatSource == nullptr) return;
  Resize(MatSource->FNumX, MatSource->FNumY, MatSource->FNumZ, MatSource->FNumT);
  if (MatSource != this) std::copy(MatSource->Mat.begin(), MatSource->Mat.end(), Mat.begin());
  // Progress is signalled over columns times rows, after the copy.
  Zel_internal::GlobalProgress(static_cast<uint64_t>(FNumX) * static_cast<uint64_t>(FNumY)).Reach(1, 1);
  Changed();
}

void TMat4D::Fill(double Value) {
  std::fill(Mat.begin(), Mat.end(), Value);
  Changed();
}

void TMat4D::FillDiag(double Value) {
  // Sets cells (i,i,i,i) up to the smallest of the four sizes; all other cells keep their values.
  const int32_t n = std::min({FNumX, FNumY, FNumZ, FNumT});
  for (int32_t i = 1; i <= n; ++i) Mat[Index(i, i, i, i)] = Value;
  Changed();
}

void TMat4D::FillLayer(int32_t Layer, double Value) {
  // An out-of-range layer is ignored silently, and the fill raises no Changed.
  if (Layer < 1 || Layer > FNumZ) return;
  const size_t layer = static_cast<size_t>(FNumX) * static_cast<size_t>(FNumY);
  // Columns and rows are innermost, so one layer of one time slot is FNumX*FNumY contiguous cells,
  // filled once per slot.
  for (int32_t t = 1; t <= FNumT; ++t) std::fill_n(Mat.data() + Index(1, 1, Layer, t), layer, Value);
}

namespace {

// Fills M column by column: Draw(buffer, n) writes the NY NZ NT values of a
// column in the order row, layer, time slot (innermost), which are then
// put in place. So the random fills draw with the column outermost and the
// time slot innermost, and use the library's fill kernels.
template <class DrawFn>
void FillColumnFirst(TMat4D& M, double* m, DrawFn&& Draw) {
  const size_t nx = static_cast<size_t>(M.NrOfColumns()), ny = static_cast<size_t>(M.NrOfRows());
  const size_t nz = static_cast<size_t>(M.NrOfLayers()), nt = static_cast<size_t>(M.NrOfTimeSlots());
  // One buffer holds the NY*NZ*NT values of a single column, and its allocation is guarded.
  TDoubleArray col = Zel_internal::MatrixAccess::Guarded(M, [&] { return TDoubleArray(ny * nz * nt); });
  // sz is the stride of one layer in storage, and st the stride of one time slot.
  const size_t sz = nx * ny, st = sz * nz;
  for (size_t x = 0; x < nx; ++x) {
    Draw(col.data(), col.size());
    const double* v = col.data();
    for (size_t y = 0; y < ny; ++y)
      for (size_t z = 0; z < nz; ++z, v += nt) {
        double* p = m + x + y * nx + z * sz;
        // Example with nx 2, ny 3, nz 1, nt 2: sz = st = 6, so the two values for column index 1,
        // row 0 land at m[1] and m[7].
        for (size_t t = 0; t < nt; ++t) p[t * st] = v[t];
      }
  }
}

}  // namespace

// One hold of the generator for the whole fill (not one per column), so the
// values are a contiguous piece of its sequence.
void TMat4D::FillRandomUniform(double RangeLow, double RangeHigh) {
  {
    Zel_internal::RandomBatch rnd;
    FillColumnFirst(*this, Mat.data(),
                    [&](double* d, size_t n) { Zel_internal::FillUniform(rnd, d, n, RangeLow, RangeHigh); });
  }
  // The inner block has already ended rnd's lifetime when Changed is raised.
  Changed();
}

void TMat4D::FillRandomGauss(double Mean, double StdDev) {
  {
    Zel_internal::RandomBatch rnd;
    FillColumnFirst(*this, Mat.data(), [&](double* d, size_t n) { Zel_internal::FillGauss(rnd, d, n, Mean, StdDev); });
  }
  Changed();
}

}  // namespace Zel_matrix
