// TMat4D: whole-array transformations (cut, resample, transpose, mirrors).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "internal/dense.h"
#include "internal/errors.h"
#include "internal/large_storage.h"
#include "internal/progress.h"
#include "internal/step_progress.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/matrix/tmat4d.h"

namespace Zel_matrix {

using mat4d::PercentTicker;
using mat4d::Range4;

void TMat4D::Cut(int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow, int32_t LowLayer, int32_t HighLayer,
                 int32_t LowTimeslot, int32_t HighTimeslot) {
  const Range4 b =
      mat4d::ValidBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeslot, HighTimeslot);
  const auto runs = b.Runs(*this);
  const uint64_t planes = static_cast<uint64_t>(b.Extent(2)) * static_cast<uint64_t>(b.Extent(3));
  PercentTicker tick(*this, 2 * planes);
  TDoubleArray cut =
      Zel_internal::MatrixAccess::Guarded(*this, [&] { return Zel_internal::ZeroStorage(runs.Count()); });
  // Copy the block out, one layer-time-slot pair after the other.
  const auto nx = static_cast<size_t>(b.Extent(0));
  double* out = cut.data();
  for (int32_t t = b.Lo[3]; t <= b.Hi[3]; ++t)
    for (int32_t z = b.Lo[2]; z <= b.Hi[2]; ++z) {
      for (int32_t y = b.Lo[1]; y <= b.Hi[1]; ++y, out += nx)
        std::copy_n(Mat.data() + Index(b.Lo[0], y, z, t), nx, out);
      tick.Count(1);
    }
  // The copy becomes the storage: the second pass costs nothing but is
  // reported as such.
  tick.Count(planes);
  Mat.swap(cut);
  FNumX = static_cast<int32_t>(b.Extent(0));
  FNumY = static_cast<int32_t>(b.Extent(1));
  FNumZ = static_cast<int32_t>(b.Extent(2));
  FNumT = static_cast<int32_t>(b.Extent(3));
  Changed();
}

namespace {

// One dimension of a resampling: divisor (at least 1), offset (0 ..
// divisor - 1), old and new size.
struct Axis {
  int64_t Div, Off, N, NewN;
  Axis(int32_t D, int32_t O, int32_t n) : Div(D < 1 ? 1 : D), Off(0), N(n), NewN(0) {
    Off = ((O % Div) + Div) % Div;
    NewN = std::max<int64_t>(1, (N - Off - 1) / Div + 1);
  }
  /// 0-based first old index of new index i (0-based); may lie beyond N.
  int64_t First(int64_t i) const noexcept { return Off + i * Div; }
  /// The old indices of new index i that lie inside the array: [lo, hi).
  void Span(int64_t i, int64_t& lo, int64_t& hi) const noexcept {
    lo = First(i);
    hi = std::min(lo + Div, N);
  }
  /// New indices whose blocks lie wholly inside the array.
  int64_t Whole() const noexcept { return std::min(NewN, std::max<int64_t>(0, (N - Off) / Div)); }
};

// Row[x'] += the sum of the old row's elements in block x' (those inside).
void AddBlockSums(const Axis& A, const double* Src, double* Row) {
  const int64_t whole = A.Whole();
  const double* p = Src + A.Off;
  if (A.Div == 1) {
    for (int64_t x = 0; x < whole; ++x) Row[x] += p[x];
  } else {
    for (int64_t x = 0; x < whole; ++x, p += A.Div) {
      double s = 0;
      for (int64_t k = 0; k < A.Div; ++k) s += p[k];
      Row[x] += s;
    }
  }
  for (int64_t x = whole; x < A.NewN; ++x) {
    int64_t lo, hi;
    A.Span(x, lo, hi);
    double s = 0;
    for (int64_t k = lo; k < hi; ++k) s += Src[k];
    Row[x] += s;
  }
}

}  // namespace

// Resampling by integer divisors: new element (x', y', z', t') is the first
// element of its block of XDiv x YDiv x ZDiv x TDiv old elements, or with
// Average the sum of the block's elements inside the array divided by the
// full block size. The sums run over whole rows of the old storage: each
// old row adds its XDiv-element segments to the new row.
void TMat4D::Resample(int32_t XDiv, int32_t XOffset, int32_t YDiv, int32_t YOffset, int32_t ZDiv, int32_t ZOffset,
                      int32_t TDiv, int32_t TOffset, bool Average) {
  const Axis ax(XDiv, XOffset, FNumX), ay(YDiv, YOffset, FNumY), az(ZDiv, ZOffset, FNumZ), at(TDiv, TOffset, FNumT);
  const auto nx = static_cast<size_t>(ax.NewN), ny = static_cast<size_t>(ay.NewN);
  const size_t plane = nx * ny;
  TDoubleArray r = Zel_internal::MatrixAccess::Guarded(*this, [&] {
    return Zel_internal::ZeroStorage(plane * static_cast<size_t>(az.NewN) * static_cast<size_t>(at.NewN));
  });
  PercentTicker tick(*this, static_cast<uint64_t>(at.NewN) * static_cast<uint64_t>(az.NewN));
  const double full = static_cast<double>(ax.Div) * static_cast<double>(ay.Div) * static_cast<double>(az.Div) *
                      static_cast<double>(at.Div);
  double* out = r.data();
  for (int64_t t = 0; t < at.NewN; ++t)
    for (int64_t z = 0; z < az.NewN; ++z, out += plane) {
      for (int64_t y = 0; y < ay.NewN; ++y) {
        double* row = out + static_cast<size_t>(y) * nx;
        if (!Average) {
          const int64_t ot = at.First(t), oz = az.First(z), oy = ay.First(y);
          if (ot >= FNumT || oz >= FNumZ || oy >= FNumY) continue;  // outside: 0
          const double* src = Mat.data() + Index(1, static_cast<int32_t>(oy + 1), static_cast<int32_t>(oz + 1),
                                                 static_cast<int32_t>(ot + 1));
          for (int64_t x = 0; x < ax.NewN && ax.First(x) < FNumX; ++x) row[x] = src[ax.First(x)];
          continue;
        }
        int64_t t0, t1, z0, z1, y0, y1;
        at.Span(t, t0, t1);
        az.Span(z, z0, z1);
        ay.Span(y, y0, y1);
        for (int64_t ot = t0; ot < t1; ++ot)
          for (int64_t oz = z0; oz < z1; ++oz)
            for (int64_t oy = y0; oy < y1; ++oy) {
              const double* src = Mat.data() + Index(1, static_cast<int32_t>(oy + 1), static_cast<int32_t>(oz + 1),
                                                     static_cast<int32_t>(ot + 1));
              AddBlockSums(ax, src, row);
            }
        for (size_t x = 0; x < nx; ++x) row[x] /= full;
      }
      tick.Count(1);
    }
  Mat.swap(r);
  FNumX = static_cast<int32_t>(ax.NewN);
  FNumY = static_cast<int32_t>(ay.NewN);
  FNumZ = static_cast<int32_t>(az.NewN);
  FNumT = static_cast<int32_t>(at.NewN);
  Changed();
}

// Transposition plane by plane: a plane is an NX x NY column-major matrix
// (the column index fastest) whose transpose is the new plane. Bands of
// columns go through the shared tiled transpose; AbortMathProc is read
// before each band of each pass. The second pass (copying back) costs
// nothing, as the new storage replaces the old, but is reported and checked
// all the same.
bool TMat4D::Transpose() {
  using Zel_internal::TMatView;
  const auto nx = static_cast<size_t>(FNumX), ny = static_cast<size_t>(FNumY);
  const size_t plane = nx * ny, planes = static_cast<size_t>(FNumZ) * static_cast<size_t>(FNumT);
  TDoubleArray t = Zel_internal::MatrixAccess::Guarded(*this, [&] { return Zel_internal::ZeroStorage(Mat.size()); });
  PercentTicker tick(*this, 2 * static_cast<uint64_t>(plane));
  constexpr size_t kBand = Zel_internal::kTransposeTile;
  for (size_t x0 = 0; x0 < nx; x0 += kBand) {
    if (Zel_internal::AbortRequested()) break;
    const size_t bx = std::min(kBand, nx - x0);
    for (size_t k = 0; k < planes; ++k) {
      const TMatView<const double> src(Mat.data() + k * plane, nx, ny);
      const TMatView<double> dst(t.data() + k * plane, ny, nx);
      Zel_internal::Transpose(src.Block(x0, 0, bx, ny), dst.Block(0, x0, ny, bx));
    }
    tick.Count(bx * ny);
  }
  for (size_t x0 = 0; x0 < nx; x0 += kBand) {
    if (Zel_internal::AbortRequested()) break;
    tick.Count(std::min(kBand, nx - x0) * ny);
  }
  Mat.swap(t);
  std::swap(FNumX, FNumY);
  Changed();
  return true;
}

namespace {

// Global progress of a mirror: Count exchanged pairs times the two other
// dimensions counted, step Trunc(0.005 Volume) + 1, spread over the
// outermost loop of the work.
Zel_internal::GlobalProgress MirrorProgress(uint64_t Count, double Volume) {
  return Zel_internal::GlobalProgress(Count, static_cast<uint64_t>(std::trunc(Volume)) + 1);
}

}  // namespace

void TMat4D::MirrorColumns() {
  const auto nx = static_cast<size_t>(FNumX);
  auto progress =
      MirrorProgress(static_cast<uint64_t>(FNumX / 2) * static_cast<uint64_t>(FNumY) * static_cast<uint64_t>(FNumZ),
                     0.005 * FNumX * FNumY * FNumZ);
  const size_t rows = static_cast<size_t>(FNumY) * static_cast<size_t>(FNumZ);
  for (int32_t t = 0; t < FNumT; ++t) {
    double* p = Mat.data() + static_cast<size_t>(t) * rows * nx;
    for (size_t y = 0; y < rows; ++y, p += nx) std::reverse(p, p + nx);
    progress.Reach(static_cast<uint64_t>(t) + 1, static_cast<uint64_t>(FNumT));
  }
  Changed();
}

void TMat4D::MirrorRows() {
  const auto nx = static_cast<size_t>(FNumX), ny = static_cast<size_t>(FNumY);
  auto progress =
      MirrorProgress(static_cast<uint64_t>(FNumX) * static_cast<uint64_t>(FNumY / 2) * static_cast<uint64_t>(FNumZ),
                     0.005 * FNumX * FNumY * FNumZ);
  const size_t planes = static_cast<size_t>(FNumZ) * static_cast<size_t>(FNumT);
  for (size_t k = 0; k < planes; ++k) {
    double* p = Mat.data() + k * nx * ny;
    for (size_t y = 0; y < ny / 2; ++y) std::swap_ranges(p + y * nx, p + (y + 1) * nx, p + (ny - 1 - y) * nx);
    progress.Reach(k + 1, planes);
  }
  Changed();
}

void TMat4D::MirrorLayers() {
  const size_t plane = static_cast<size_t>(FNumX) * static_cast<size_t>(FNumY);
  const auto nz = static_cast<size_t>(FNumZ);
  auto progress =
      MirrorProgress(static_cast<uint64_t>(plane) * static_cast<uint64_t>(FNumZ / 2), 0.005 * FNumX * FNumY * FNumZ);
  for (int32_t t = 0; t < FNumT; ++t) {
    double* p = Mat.data() + static_cast<size_t>(t) * nz * plane;
    for (size_t z = 0; z < nz / 2; ++z) std::swap_ranges(p + z * plane, p + (z + 1) * plane, p + (nz - 1 - z) * plane);
    progress.Reach(static_cast<uint64_t>(t) + 1, static_cast<uint64_t>(FNumT));
  }
  Changed();
}

void TMat4D::MirrorTimeSlots() {
  const size_t volume = static_cast<size_t>(FNumX) * static_cast<size_t>(FNumY) * static_cast<size_t>(FNumZ);
  const auto nt = static_cast<size_t>(FNumT);
  auto progress =
      MirrorProgress(static_cast<uint64_t>(FNumX) * static_cast<uint64_t>(FNumY) * static_cast<uint64_t>(FNumT / 2),
                     0.005 * FNumX * FNumY * FNumT);
  for (size_t t = 0; t < nt / 2; ++t) {
    std::swap_ranges(Mat.data() + t * volume, Mat.data() + (t + 1) * volume, Mat.data() + (nt - 1 - t) * volume);
    progress.Reach(t + 1, nt / 2);
  }
  progress.Reach(1, 1);
  Changed();
}

}  // namespace Zel_matrix
