// TMatrix::Square: the Gram matrix of the columns, optionally spread over
// worker threads, and its worker TMatSq1ColThread.

#include <algorithm>
#include <memory>

#include "internal/dense.h"
#include "internal/dispatch.h"
#include "internal/errors.h"
#include "internal/gemm.h"
#include "internal/progress.h"
#include "matrix/matrix_access.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/matrix/tmatsq1colthread.h"

namespace Zel_matrix {

using Zel_internal::MatrixAccess;

TMatSq1ColThread::TMatSq1ColThread() = default;

TMatSq1ColThread::~TMatSq1ColThread() { WaitFor(); }

namespace {

// Columns I = i0 .. i0 + w - 1 of the c x c result hold A^T A in their rows
// k >= i0: each entry is divided by Norm, and the block is mirrored into
// rows I of the columns to its right, in tiles.
void FinishColumns(double* res, size_t c, size_t i0, size_t w, double Norm) {
  for (size_t j = 0; j < w; ++j) {
    double* col = res + (i0 + j) * c;
    for (size_t k = i0; k < c; ++k) col[k] /= Norm;
  }
  Zel_internal::MirrorLower(Zel_internal::TMatView<double>(res, c, c), i0, i0 + w);
}

}  // namespace

// Columns I of the result: the block of rows k >= i0 is C = A(:, i0..)^T
// A(:, I), one packed product (each entry a sequential sum over the rows, so
// the value does not depend on how the columns are grouped; the entries
// above the diagonal inside the block are the same products in the other
// order, hence equal), then FinishColumns.
void TMatSq1ColThread::ComputeColumns() const {
  const auto c = static_cast<size_t>(SrcMat->NrOfColumns());
  const auto r = static_cast<size_t>(SrcMat->NrOfRows());
  const auto i0 = static_cast<size_t>(Column - 1);
  const size_t w = std::min(static_cast<size_t>(ColumnCount), c - i0);
  const double* a = MatrixAccess::Data(*SrcMat) + i0 * r;
  double* res = MatrixAccess::Data(*ResMat);
  Zel_internal::DGemm(true, false, c - i0, w, r, 1, a, r, a, r, 0, res + i0 * c + i0, c);
  FinishColumns(res, c, i0, w, Norm);
}

void TMatSq1ColThread::Execute() {
  ComputeColumns();
  Zel_internal::WorkerProgress(ColumnCount);
  Terminate();
  if (OnDone) OnDone();
}

namespace {

// Columns per work unit: a multiple of the kernel's row block, at most
// about 96, and small enough that every thread gets eight or more units when
// the matrix allows, so that the units handed out last (the narrowest parts
// of the triangle) even out the load.
int32_t UnitWidth(int32_t c, int32_t threads, int32_t align) {
  const int32_t per = (c + 8 * threads - 1) / (8 * threads);
  const int32_t rounded = (per + align - 1) / align * align;
  return std::clamp(rounded, align, std::max(align, 96 / align * align));
}

}  // namespace

bool TMatrix::Square(TMatrix* MatRes, double Norm) { return Square(MatRes, Norm, TThread::ProcessorCount()); }

// The columns are handed out in units of consecutive columns, widest part of
// the triangle first. With one thread the caller computes them, with the
// progress step (abort check first, then ProcStat and MathFeedBackProc)
// before each column. With more, the units go to the library's worker
// dispatcher (src/internal/dispatch.h): at most NThreads workers, each
// taking the next unit as soon as it has finished one, while this thread
// sleeps on a condition variable and wakes when a unit is done (at the
// latest after 50 ms) to call MathFeedBackProc and to check the abort flag.
// On abort no unit is handed out any more; the running ones finish and the
// workers are joined before the call returns false.
bool TMatrix::Square(TMatrix* MatRes, double Norm, int32_t NThreads) {
  if (MatRes == nullptr) return false;
  if (MatRes == this) {
    TMatrix tmp;
    if (!Square(&tmp, Norm, NThreads)) return false;
    Resize(tmp.FNCol, tmp.FNCol);
    Mat.swap(tmp.Mat);
    return true;
  }
  const int32_t c = FNCol;
  MatRes->Resize(c, c);
  if (c == 0) return true;
  if (Zel_internal::AbortRequested()) return false;
  const int32_t threads = std::max(1, NThreads);
  const auto r = static_cast<size_t>(FNRow);
  double* res = MatrixAccess::Data(*MatRes);
  std::unique_ptr<Zel_internal::TGramPack> pack;
  MatrixAccess::Guarded(
      *this, [&] { pack = std::make_unique<Zel_internal::TGramPack>(Mat.data(), r, r, static_cast<size_t>(c)); });
  const int32_t width = UnitWidth(c, threads, static_cast<int32_t>(pack->Align()));
  const int32_t units = (c + width - 1) / width;
  struct TUnit {
    size_t j0, w;
  };
  const auto unitOf = [&](int64_t i) {
    const auto j0 = static_cast<size_t>(i) * static_cast<size_t>(width);
    return TUnit{j0, std::min(static_cast<size_t>(width), static_cast<size_t>(c) - j0)};
  };
  const auto compute = [&](TUnit u) {
    pack->Columns(u.j0, u.w, res, static_cast<size_t>(c));
    FinishColumns(res, static_cast<size_t>(c), u.j0, u.w, Norm);
  };
  if (threads == 1) {
    for (int64_t i = 0; i < units; ++i) {
      const TUnit u = unitOf(i);
      for (size_t k = 0; k < u.w; ++k) {
        if (Zel_internal::AbortRequested()) return false;
        Zel_zelbase::ProcStatStep();
      }
      compute(u);
    }
    return true;
  }
  bool stopped = false;
  const bool all = Zel_internal::DispatchItems(
      units, threads,
      [&](int64_t i) {
        const TUnit u = unitOf(i);
        compute(u);
        Zel_internal::WorkerProgress(static_cast<double>(u.w));
      },
      [&] {
        if (!stopped && Zel_zelbase::MathFeedBackProc) Zel_zelbase::MathFeedBackProc(Zel_zelbase::ProcStat.load());
      },
      [&] { return stopped = stopped || Zel_internal::AbortRequested(); });
  return all && !stopped;
}

}  // namespace Zel_matrix
