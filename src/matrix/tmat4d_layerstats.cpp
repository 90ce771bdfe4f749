// TMat4D: per-pixel statistics over layers and time slots, computed column
// by column on worker threads.
//
// A column of the block is one work item. Each pixel's values are gathered
// into a small buffer, so they are contiguous for the statistic: mean
// (pairwise sum / N), maximum and minimum (NaNs skipped), standard
// deviation sqrt(Sxx / N)
// with Sxx the sum of squared deviations about the pixel's mean (computed
// about a shift, Chan, Golub and LeVeque 1983, so that large means do not
// cancel the result). The values of a pixel are taken layer outer, time slot
// inner. Every pixel is computed the same way on whatever thread, so the
// results do not depend on the number of threads.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "internal/dispatch.h"
#include "internal/errors.h"
#include "internal/moments.h"
#include "internal/naming.h"
#include "internal/progress.h"
#include "internal/step_progress.h"
#include "internal/summation.h"
#include "matrix/matrix_access.h"
#include "matrix/tmat4d_impl.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/matrix/tmat4d.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/thread.h"

namespace Zel_matrix {

namespace {

enum class LayerStat { Mean, Maximum, Minimum, StdDev };

double PixelStat(LayerStat S, const double* v, size_t n) {
  switch (S) {
    case LayerStat::Mean: return Zel_internal::SumOf(v, n) / static_cast<double>(n);
    case LayerStat::StdDev: {
      const double sxx = Zel_internal::MeanAndSxx(v, n).Sxx;
      return sxx > 0 ? std::sqrt(sxx / static_cast<double>(n)) : 0.0;
    }
    case LayerStat::Maximum:
    case LayerStat::Minimum: {
      const bool max = S == LayerStat::Maximum;
      bool seen = false;
      double best = max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
      for (size_t i = 0; i < n; ++i) {
        if (std::isnan(v[i])) continue;
        seen = true;
        best = max ? std::max(best, v[i]) : std::min(best, v[i]);
      }
      if (!seen) return max ? -Zel_univconst::uc_MaxReal : Zel_univconst::uc_MaxReal;
      return best;
    }
  }
  return 0;
}

// One call: the array's storage and sizes, the block, the statistic and
// the offsets of the block's layer-time-slot planes (layer outer, time slot
// inner).
struct LayerJob {
  const double* Mat;
  size_t NX;
  mat4d::Range4 B;
  LayerStat Stat;
  std::vector<size_t> Planes;

  LayerJob(const TMat4D& M, const mat4d::Range4& Block, LayerStat S)
      : Mat(M.Data()), NX(static_cast<size_t>(M.NrOfColumns())), B(Block), Stat(S) {
    const size_t plane = NX * static_cast<size_t>(M.NrOfRows());
    for (int32_t z = B.Lo[2]; z <= B.Hi[2]; ++z)
      for (int32_t t = B.Lo[3]; t <= B.Hi[3]; ++t)
        Planes.push_back(
            (static_cast<size_t>(t - 1) * static_cast<size_t>(M.NrOfLayers()) + static_cast<size_t>(z - 1)) * plane);
  }
  size_t Rows() const { return static_cast<size_t>(B.Extent(1)); }

  // The statistics of the pixels of block column Col (0-based within the
  // block) into Out[0 .. Rows - 1]: each pixel's values are gathered into
  // one small buffer, walking down the column (consecutive pixels touch
  // the same pages of every plane).
  void Column(size_t Col, double* Out) const {
    const size_t n = Planes.size();
    TDoubleArray g(n);
    const double* base = Mat + static_cast<size_t>(B.Lo[1] - 1) * NX + static_cast<size_t>(B.Lo[0] - 1) + Col;
    for (size_t y = 0, rows = Rows(); y < rows; ++y, base += NX) {
      for (size_t k = 0; k < n; ++k) g[k] = base[Planes[k]];
      Out[y] = PixelStat(Stat, g.data(), n);
    }
  }
};

// Per call: the block's columns go to the dispatcher (at most NThreads
// workers, each taking the next column as soon as it is done, the calling
// thread asleep until a column is finished), or with one thread are
// computed on the calling thread. Results reach DestMat on the calling
// thread only.
void LayerStatistics(const TMat4D& M, LayerStat S, TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                     int32_t HighRow, int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                     int32_t NThreads) {
  using Zel_internal::MatrixAccess;
  const LayerJob job = MatrixAccess::Guarded(M, [&] {
    return LayerJob(
        M, mat4d::ValidBlock(M, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot), S);
  });
  const auto nc = static_cast<int32_t>(job.B.Extent(0)), nr = static_cast<int32_t>(job.B.Extent(1));
  DestMat.Resize(nc, nr);
  DestMat.Fill(0);
  auto store = [&](int32_t c, const double* v) {
    for (int32_t r = 0; r < nr; ++r) DestMat.SetVal(c + 1, r + 1, v[r]);
  };
  if (NThreads <= 1) {
    Zel_internal::GlobalProgress progress(static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr));
    TDoubleArray col = MatrixAccess::Guarded(M, [&] { return TDoubleArray(job.Rows()); });
    for (int32_t c = 0; c < nc; ++c) {
      MatrixAccess::Guarded(M, [&] { job.Column(static_cast<size_t>(c), col.data()); });
      progress.Count(static_cast<uint64_t>(nr));
      store(c, col.data());
    }
    return;
  }
  TDoubleArray results =
      MatrixAccess::Guarded(M, [&] { return TDoubleArray(static_cast<size_t>(nc) * static_cast<size_t>(nr)); });
  const double share = 100.0 / nc;
  MatrixAccess::Guarded(M, [&] {
    Zel_internal::DispatchItems(
        nc, NThreads,
        [&](int64_t c) {
          job.Column(static_cast<size_t>(c), results.data() + static_cast<size_t>(c) * static_cast<size_t>(nr));
          Zel_internal::WorkerProgress(share);
        },
        [] {
          if (Zel_zelbase::MathFeedBackProc) Zel_zelbase::MathFeedBackProc(Zel_zelbase::ProcStat.load());
        });
  });
  for (int32_t c = 0; c < nc; ++c) store(c, results.data() + static_cast<size_t>(c) * static_cast<size_t>(nr));
}

int32_t Processors() { return Zel_platform::TThread::ProcessorCount(); }

}  // namespace

void TMat4D::MeanOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                  int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                                  int32_t NThreads) const {
  LayerStatistics(*this, LayerStat::Mean, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot,
                  HighTimeSlot, NThreads);
}

void TMat4D::MeanOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                  int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot,
                                  int32_t HighTimeSlot) const {
  MeanOfLayersToMatrix(DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot,
                       Processors());
}

void TMat4D::MaximumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                     int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                                     int32_t NThreads) const {
  LayerStatistics(*this, LayerStat::Maximum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                  LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MaximumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                     int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot,
                                     int32_t HighTimeSlot) const {
  MaximumOfLayersToMatrix(DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot,
                          Processors());
}

void TMat4D::MinimumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                     int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                                     int32_t NThreads) const {
  LayerStatistics(*this, LayerStat::Minimum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
                  LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MinimumOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                     int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot,
                                     int32_t HighTimeSlot) const {
  MinimumOfLayersToMatrix(DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot,
                          Processors());
}

void TMat4D::StdDevOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                    int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot, int32_t HighTimeSlot,
                                    int32_t NThreads) const {
  LayerStatistics(*this, LayerStat::StdDev, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot,
                  HighTimeSlot, NThreads);
}

void TMat4D::StdDevOfLayersToMatrix(TMatrix& DestMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                                    int32_t LowLayer, int32_t HighLayer, int32_t LowTimeSlot,
                                    int32_t HighTimeSlot) const {
  StdDevOfLayersToMatrix(DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot,
                         Processors());
}

}  // namespace Zel_matrix
