#pragma once
// Pieces shared by the sources of TMat4D.

#include <array>
#include <cstdint>
#include <string>

#include "internal/block_runs.h"
#include "internal/step_progress.h"
#include "zelnumkit/matrix/tmat4d.h"

namespace Zel_internal {

struct Mat4DAccess {
  /// Replaces sizes, storage and DataID (a loader's commit); fires OnChange
  /// when the sizes change.
  static void Install(Zel_matrix::TMat4D& m, Zel_zelbase::TDoubleArray&& Storage, int32_t Nx, int32_t Ny, int32_t Nz,
                      int32_t Nt, std::string&& DataID) {
    const bool resized = Nx != m.FNumX || Ny != m.FNumY || Nz != m.FNumZ || Nt != m.FNumT;
    m.Mat.swap(Storage);
    m.FDataID.swap(DataID);
    m.FNumX = Nx;
    m.FNumY = Ny;
    m.FNumZ = Nz;
    m.FNumT = Nt;
    if (resized) m.Changed();
  }
};

}  // namespace Zel_internal

namespace Zel_matrix::mat4d {

/// OnPercentDone over P items with the step max(1, P div 100), each report
/// carrying round(count 100 / P). Nothing is counted without a handler.
class PercentTicker {
public:
  PercentTicker(const TMat4D& M, uint64_t P) : FM(M), FP(P), FPlan(P, Zel_internal::ProgressPlan::PercentStep(P)) {}
  /// N more items (in counting order).
  void Count(uint64_t N) {
    if (FM.OnPercentDone) FPlan.Count(N, [this](uint64_t c) { Fire(c); });
  }
  /// Done of Total units of work (any order).
  void Reach(uint64_t Done, uint64_t Total) {
    if (FM.OnPercentDone) FPlan.Reach(Done, Total, [this](uint64_t c) { Fire(c); });
  }

private:
  void Fire(uint64_t c) { FM.PercDone(nullptr, Zel_internal::ProgressPlan::Percent(c, FP)); }

  const TMat4D& FM;
  uint64_t FP;
  Zel_internal::ProgressPlan FPlan;
};

/// A block of a 4-D array given by the eight range bounds after the range
/// rules (1-based, inclusive).
struct Range4 {
  std::array<int32_t, 4> Lo;  ///< column, row, layer, time slot
  std::array<int32_t, 4> Hi;

  int64_t Extent(int k) const noexcept { return static_cast<int64_t>(Hi[k]) - Lo[k] + 1; }
  /// The block as runs of the storage (the column fastest).
  Zel_internal::BlockRuns<4> Runs(const TMat4D& M) const noexcept {
    return Zel_internal::BlockRuns<4>::FromRanges({M.NrOfColumns(), M.NrOfRows(), M.NrOfLayers(), M.NrOfTimeSlots()},
                                                  Lo, Hi);
  }
};

/// Applies the four range rules of M.
inline Range4 ValidBlock(const TMat4D& M, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                         int32_t LowLayer, int32_t HighLayer, int32_t LowTSlot, int32_t HighTSlot) noexcept {
  M.MakeValidColRange(LowCol, HighCol);
  M.MakeValidRowRange(LowRow, HighRow);
  M.MakeValidLayerRange(LowLayer, HighLayer);
  M.MakeValidTSlotRange(LowTSlot, HighTSlot);
  return {{LowCol, LowRow, LowLayer, LowTSlot}, {HighCol, HighRow, HighLayer, HighTSlot}};
}

}  // namespace Zel_matrix::mat4d
