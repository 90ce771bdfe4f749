#pragma once
// Private pieces shared by the multivariate sources (src/math2/covar.cpp,
// eigen.cpp, pca.cpp, regression.cpp, pls.cpp, vca.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "internal/dense.h"
#include "internal/errors.h"
#include "zelnumkit/math2/multivariate.h"

namespace Zel_math2::mv {

/// "<Name>: not enough memory on heap" as EZELMath2Error when f() fails to
/// allocate.
template <class F>
decltype(auto) Guarded(const char* Name, F&& f) {
  return Zel_internal::GuardAlloc<EZELMath2Error>([Name] { return std::string(Name) + ": not enough memory on heap"; },
                                                  std::forward<F>(f));
}

/// A block of a data matrix: columns LowCol..HighCol, rows LowRow..HighRow
/// (0, 0 selecting all), P variables and M objects (either may be <= 0).
struct TDataBlock {
  int64_t LowCol = 0, HighCol = 0, LowRow = 0, HighRow = 0;
  int64_t P = 0, M = 0;
};

/// The block of InMat selected by the covariance bounds.
TDataBlock ResolveBlock(const TMatrix& InMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow);

/// CalcCovar after its abort flag was cleared and the destination checked:
/// the progress, the computation and the writes into the leading P x P
/// block of Dest (column-major). Returns true when anything was written
/// into Dest (for the change event); the caller tests AbortMathProc for its
/// result. Raises "<Name>: not enough memory on heap" (Dest unchanged).
bool CovarInto(const TMatrix& InMat, const TDataBlock& b, int32_t Mode, Zel_internal::TMatView<double> Dest,
               const char* Name);

/// An n x n work matrix of the Jacobi method: column-major, zero-filled,
/// its leading dimension a multiple of 8 and its columns starting on 64-byte
/// boundaries, so that blocks of 8 rows are whole cache lines.
class TJacobiMatrix {
public:
  /// Raises std::bad_alloc when the storage cannot be allocated.
  explicit TJacobiMatrix(size_t n);
  size_t Size() const noexcept { return FN; }
  size_t Ld() const noexcept { return FLd; }
  /// Element (r, c) (0-based) at Data()[c * Ld() + r].
  double* Data() noexcept { return FBuf.data() + FOff; }
  Zel_internal::TMatView<double> View() noexcept { return {Data(), FN, FN, FLd}; }
  /// The elements as a plain n x n column-major array (the storage is
  /// reused; the matrix is empty afterwards).
  std::vector<double> TakeDense() noexcept;

private:
  std::vector<double> FBuf;
  size_t FN = 0, FLd = 0, FOff = 0;
};

/// Runs the cyclic Jacobi method of CalcEigVec (from clearing
/// AbortMathProc on) on the symmetric matrix whose diagonal and upper
/// triangle (row < column) are in A, and replaces the eigen store with the
/// result. On return A's upper triangle holds the elements as the method
/// left them (0 on convergence); its diagonal and lower triangle were used
/// as work space. Returns the result of CalcEigVec. Raises EZELMath2Error
/// "CalcEigVec: not enough memory" before anything is changed when the
/// work storage cannot be allocated.
bool JacobiIntoStore(TJacobiMatrix& A);

/// Eigenvalues (n) and eigenvectors (n x n, row by row: component k of
/// eigenvector j at k * n + j, 0-based) of the store, for CalcPrincComp.
/// Either may be empty after RemoveEigenMatrix.
std::vector<double>& StoreValues() noexcept;
std::vector<double>& StoreVectors() noexcept;

}  // namespace Zel_math2::mv
