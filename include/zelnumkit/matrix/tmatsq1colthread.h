#pragma once
/// \file
/// TMatSq1ColThread: the worker thread of TMatrix::Square.

#include <cstdint>
#include <functional>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/thread.h"

namespace Zel_matrix {

class TMatrix;

/// A unit of work of TMatrix::Square as a thread: computes the result
/// columns Column .. Column + ColumnCount - 1 of the Gram matrix SrcMat^T
/// SrcMat / Norm into ResMat (already sized NrOfColumns x NrOfColumns of
/// SrcMat): for each such column i the entries (i, k) and (k, i), k >= i,
/// and nothing else. Execute then adds ColumnCount to ProcStat, sets its
/// Terminated flag and calls OnDone (from the worker thread). Created
/// suspended (TThread); it never frees itself. Square computes its units
/// with ComputeColumns on the library's worker threads, which take the next
/// unit as soon as they finish one. Workers only read SrcMat; the units of
/// one Gram matrix write disjoint entries.
class ZEL_EXPORT TMatSq1ColThread : public Zel_platform::TThread {
public:
  TMatSq1ColThread();
  /// Waits for Execute to return.
  ~TMatSq1ColThread() override;

  /// First result column (1-based).
  int32_t Column = 1;
  /// The divisor.
  double Norm = 1;
  /// The matrix being squared.
  const TMatrix* SrcMat = nullptr;
  /// The result.
  TMatrix* ResMat = nullptr;
  /// Number of consecutive columns from Column (at least 1).
  int32_t ColumnCount = 1;
  /// Called by the worker when it is done (may be empty).
  std::function<void()> OnDone;

  /// The work of Execute on the calling thread, without the progress step,
  /// flag and OnDone. Throws std::bad_alloc when work storage fails.
  void ComputeColumns() const;

protected:
  void Execute() override;
};

}  // namespace Zel_matrix
