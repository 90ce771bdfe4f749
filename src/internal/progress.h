#pragma once
// Progress and abort of long computations through the base package's hooks:
// ProcStat (atomic counter), MathFeedBackProc (optional callback, called by
// the thread that started the work) and AbortMathProc (atomic flag).

#include <atomic>

#include "zelnumkit/base/zelbase.h"

namespace Zel_internal {

/// True once AbortMathProc is set.
inline bool AbortRequested() noexcept { return Zel_zelbase::AbortMathProc.load(std::memory_order_relaxed); }

/// Clears AbortMathProc (operations documented to clear it when they start).
inline void ClearAbort() noexcept { Zel_zelbase::AbortMathProc.store(false, std::memory_order_relaxed); }

/// One step: ProcStat += Step, then MathFeedBackProc(ProcStat) when set.
/// Returns true when the caller should stop (AbortMathProc is set).
inline bool ProgressStep(double Step = 1.0) {
  Zel_zelbase::ProcStatStep(Step);
  return AbortRequested();
}

/// Adds to ProcStat from a worker thread: no callback (only the thread that
/// started the work calls MathFeedBackProc).
inline void WorkerProgress(double Step = 1.0) noexcept {
  Zel_zelbase::ProcStat.fetch_add(Step, std::memory_order_relaxed);
}

}  // namespace Zel_internal
