#pragma once
/// \file
/// Multivariate building blocks: the covariance family of a block of a data
/// matrix, eigenvalues and eigenvectors of a symmetric matrix by the cyclic
/// Jacobi method with a module-level result store, principal components,
/// the Moore-Penrose pseudo-inverse and the Mahalanobis distance.
///
/// Data matrices hold one object per row and one variable per column; all
/// indices are 1-based and a matrix element is addressed (column, row).
///
/// The eigen store and the hooks ProcStat, MathFeedBackProc and
/// AbortMathProc are process-wide and unsynchronised: eigen-decompositions,
/// principal components and reads of the store must not run on several
/// threads at once. CalcCovar, CalcEigVec and CalcPrincComp clear
/// AbortMathProc when they start, so a pending abort request of another
/// computation is lost.

#include <cstdint>

#include "zelnumkit/export.h"
#include "zelnumkit/math2/errors.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_math2 {

using Zel_matrix::TMatrix;
using Zel_vector::TVector;

/// The covariance family of the block of InMat made of columns
/// LowCol..HighCol (the p variables) and rows LowRow..HighRow (the m
/// objects); LowCol = HighCol = 0 selects all columns and LowRow = HighRow
/// = 0 all rows. Other bounds are taken as given: block cells outside InMat
/// count as 0. Element (i, k) of the result, with means mean_i and
/// standard deviations s_i = sqrt(sum (x_i - mean_i)^2 / (m - 1)):
///
/// | Mode  | element (i, k)                                              |
/// |-------|-------------------------------------------------------------|
/// | 0     | sum x_i x_k / (m - 1) (raw cross products)                  |
/// | 1     | sum (x_i - mean_i)(x_k - mean_k) / (m - 1) (covariance)     |
/// | 2     | the mode-1 sum / (s_i s_k) / (m - 1) (correlation); 1 on the diagonal |
/// | 3     | the square of the mode-2 value, diagonal included           |
/// | 4     | sum (x_i - x_k)^2 / (m - 1)                                 |
/// | other | 0                                                           |
///
/// When s_i s_k is 0 it is replaced by 1e-38. An empty row range (m < 1)
/// gives zeros; a single row divides by 0 (infinities or NaN).
///
/// CovMat is never resized: the result fills its leading p x p block (cell
/// (k, i) and its mirror (i, k)) and the rest is kept; OnChange fires once
/// when cells were written. InMat and CovMat may be the same matrix (the
/// whole result is computed before anything is written).
///
/// Clears AbortMathProc first. With Mode > 0 ProcStat grows by 1 per
/// object of the block (the pass that finds the means); then, for every
/// variable i (stopping before i when AbortMathProc is set) and k = 1..i,
/// by m per element pair. MathFeedBackProc(ProcStat) is called after each
/// of these steps when set; without it the steps are added in batches of
/// the same total.
///
/// Returns false, writing nothing, when CovMat has fewer than p columns or
/// rows; false when AbortMathProc is set at the end (the elements of the
/// rows i reached are then written); true otherwise. Raises EZELMath2Error
/// "CalcCovar: not enough memory on heap" when work storage cannot be
/// allocated (CovMat unchanged).
ZEL_EXPORT bool CalcCovar(const TMatrix& InMat, TMatrix& CovMat, int32_t LowCol, int32_t HighCol, int32_t LowRow,
                          int32_t HighRow, int32_t Mode);

/// Eigenvalues and eigenvectors of the symmetric matrix Mat (n =
/// NrOfColumns columns) by the cyclic Jacobi method, into the eigen store
/// (GetEigenResult). Only the diagonal and the elements above it (row <
/// column) are read; elements outside Mat count as 0. The elements above
/// the diagonal are overwritten (driven to 0); the diagonal and the lower
/// triangle are left as they were. OnChange of Mat fires once.
///
/// Sweeps visit the pairs (p, q), p < q, row by row. In sweeps 1 to 3 only
/// elements above 0.2 sum|a_pq| / n^2 are rotated; from sweep 5 on an
/// element negligible beside both diagonal elements (|d| + 200|a_pq| = |d|
/// exactly) is set to 0 without a rotation. Converged when the sum of
/// |a_pq| above the diagonal is exactly 0 at the start of a pass. The
/// eigenvalues keep the order of the diagonal: no sorting (CalcPrincComp
/// sorts).
///
/// Progress: ProcStat + 1 per pass and + 1 per pair of a sweep, each
/// followed by MathFeedBackProc(ProcStat) when set (batched, same totals,
/// when it is not set). Clears AbortMathProc at the start and stops at the
/// next pair when it becomes set.
///
/// Returns true on convergence. False when n > 10000 (nothing done, the
/// store untouched, AbortMathProc not cleared), on abort, and when the pass
/// counter passes 100 (also if that last pass found convergence); the
/// store then holds the state reached. The store is replaced once the
/// computation ends (a feedback handler reading the store during the
/// computation sees the previous result). Raises EZELMath2Error
/// "CalcEigVec: not enough memory" when the work storage cannot be
/// allocated; the store and Mat are then unchanged.
ZEL_EXPORT bool CalcEigVec(TMatrix& Mat);

/// From the eigen store: eigenvalue j when Component is 0, component
/// Component (1..n) of eigenvector j otherwise (j = 1..n). 0 outside these
/// ranges, when nothing was stored, and after RemoveEigenMatrix. Never
/// raises.
ZEL_EXPORT double GetEigenResult(int32_t EigVecNum, int32_t Component) noexcept;

/// The size n of the last stored eigen-decomposition (0 before the first).
/// RemoveEigenMatrix does not reset it.
ZEL_EXPORT int32_t GetEigenSize() noexcept;

/// Releases the eigenvalues and eigenvectors of the eigen store; the stored
/// size is kept (GetEigenSize). The library releases them at unload.
ZEL_EXPORT void RemoveEigenMatrix() noexcept;

/// Principal components of the block of InMat (bounds as CalcCovar):
/// CalcCovar(InMat, temp, LowCol, HighCol, LowRow, HighRow, Mode) into a
/// temporary p x p matrix, then, if that succeeded, CalcEigVec of it (with
/// their progress and abort rules). On success: when Normalize is true the
/// eigenvalues are divided by the sum of their absolute values (unless that
/// sum is 0), so they become shares; then eigenvalues and eigenvectors are
/// sorted largest first by selection: for i = 1..n the first largest
/// eigenvalue above 0 among i..n swaps places with eigenvalue i, and their
/// eigenvectors swap along. Eigenvalues <= 0 are never selected: they end
/// behind the positive ones where the swaps leave them. Read the result
/// with GetEigenResult. Returns false on abort or when
/// CalcEigVec fails (the store then holds the unsorted state reached).
/// Raises EZELMath2Error "CalcPrincComp: not enough memory on heap" when
/// the temporary cannot be allocated, and CalcEigVec's error.
ZEL_EXPORT bool CalcPrincComp(const TMatrix& InMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                              int32_t Mode, bool Normalize);

/// CalcPrincComp with Normalize = true.
ZEL_EXPORT bool CalcPrincComp(const TMatrix& InMat, int32_t LowCol, int32_t HighCol, int32_t LowRow, int32_t HighRow,
                              int32_t Mode);

/// Moore-Penrose pseudo-inverse of InMat (c columns, r rows) by singular
/// value decomposition A = U diag(w) V^T of a copy: PInv is resized to r
/// columns x c rows and receives V diag(1/w) U^T, where 1/w_j is taken as 0
/// for |w_j| <= Thresh. Thresh = 0 selects max(c, r) max_j w_j 1.2e-16.
/// The product is written through PInv's setter, as TMatrix::Multiply
/// does. Returns the success of the decomposition (false on abort or
/// non-convergence; ProcStat and AbortMathProc as in SingValDecomp); PInv
/// receives the product also then, but its values are meaningless. Raises
/// EZELMath2Error "PseudoInverse: not enough memory on heap" when work
/// storage cannot be allocated.
ZEL_EXPORT bool PseudoInverse(const TMatrix& InMat, TMatrix& PInv, double Thresh);

/// sqrt(D) with D = sum_r (sum_e (x_e - y_e) M(e, r)) (x_r - y_r), the
/// Mahalanobis distance of x and y for the inverse covariance matrix M
/// (element M(e, r) in column e, row r). Raises EZELVectorError
/// "MahalanobisDistance: dimensions of vectors do not match" for vectors of
/// different lengths, "MahalanobisDistance: inverse covariance matrix is
/// not quadratric" for a matrix that is not square, "MahalanobisDistance:
/// dimension of vectors and inverse covariance matrix do not match" when
/// the length differs from its size, and "MahalanobisDistance: the inverse
/// covariance matrix must be symmetric and positive definite" when D < 0.
/// NaN elements give NaN.
ZEL_EXPORT double MahalanobisDistance(const TVector& x, const TVector& y, const TMatrix& InvCovMat);

}  // namespace Zel_math2
