#pragma once
// Progress counted item by item with a fixed step: of P items, each time
// the running count reaches a multiple of the step one report is due, so
// there are P div step reports, report j standing for the count j step.
//
// Loops add their items in runs (a row, a buffer of values) with Count, and
// report at their natural granularity while making exactly the reports of
// counting one by one. Loops that visit the items in another order than the
// one they are counted in (storage order against column-row pairs) use
// Reach, which spreads the same reports evenly over the work done.

#include <cmath>
#include <cstdint>

#include "internal/progress.h"

namespace Zel_internal {

class ProgressPlan {
public:
  /// P items, a report every Step of them (Step 0 counts as 1).
  ProgressPlan(uint64_t P, uint64_t Step) noexcept : FStep(Step == 0 ? 1 : Step), FReports(P / FStep) {}

  /// N more items counted: Report(count) for every multiple of the step
  /// reached, in increasing order.
  template <class F>
  void Count(uint64_t N, F&& Report) {
    FCount += N;
    while (FMade < FReports && (FMade + 1) * FStep <= FCount) Report(++FMade * FStep);
  }
  /// Done of Total units of work finished: the reports up to
  /// floor(Reports Done / Total) are made. Reach(Total, Total) makes all.
  template <class F>
  void Reach(uint64_t Done, uint64_t Total, F&& Report) {
    // At most about 200 reports, so Reports * Done stays far below 2^64
    // for any amount of work a machine can hold.
    const uint64_t due = Done >= Total ? FReports : FReports * Done / Total;
    while (FMade < due) Report(++FMade * FStep);
  }

  /// The step of the global channel for P items: Trunc(P / 100) + 1.
  static uint64_t GlobalStep(uint64_t P) noexcept { return P / 100 + 1; }
  /// The step of the percent events: max(1, P div 100).
  static uint64_t PercentStep(uint64_t P) noexcept { return P / 100 == 0 ? 1 : P / 100; }
  /// round(Count 100 / P), halves to even.
  static int32_t Percent(uint64_t Count, uint64_t P) noexcept {
    return P == 0 ? 0
                  : static_cast<int32_t>(std::nearbyint(static_cast<double>(Count) * 100.0 / static_cast<double>(P)));
  }

private:
  uint64_t FStep;
  uint64_t FReports;
  uint64_t FMade = 0;
  uint64_t FCount = 0;
};

/// Reports of the global channel (ProcStat + 1 and MathFeedBackProc each)
/// for P items with the step Trunc(P / 100) + 1 (or the given step).
class GlobalProgress {
public:
  explicit GlobalProgress(uint64_t P) noexcept : FPlan(P, ProgressPlan::GlobalStep(P)) {}
  GlobalProgress(uint64_t P, uint64_t Step) noexcept : FPlan(P, Step) {}
  void Count(uint64_t N) {
    FPlan.Count(N, [](uint64_t) { ProgressStep(); });
  }
  void Reach(uint64_t Done, uint64_t Total) {
    FPlan.Reach(Done, Total, [](uint64_t) { ProgressStep(); });
  }

private:
  ProgressPlan FPlan;
};

}  // namespace Zel_internal
