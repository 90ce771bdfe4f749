#pragma once
/// \file
/// Singular value decomposition and least-squares back substitution.

#include "zelnumkit/export.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_math2 {

using Zel_matrix::TMatrix;
using Zel_vector::TVector;

/// Singular value decomposition A = U diag(w) V^T by the Golub-Reinsch
/// algorithm. A (n columns, m rows) is overwritten with U (column k is the
/// left singular vector of w(k)); V must be n x n and w must have n
/// elements (the caller sizes them: elements that do not fit are dropped).
/// The singular values are >= 0 and not sorted. Adds 4n to ProcStat (one
/// step with MathFeedBackProc before each of n steps in four phases) and
/// stops when AbortMathProc is set. Returns false on abort, when a value
/// did not converge within 30 QR sweeps, or for NaN or infinite elements;
/// the contents of A, V and w are then meaningless. A, V and w fire
/// OnChange once each (w's IsEmpty becomes false). Raises EZELMath2Error
/// "SingValDecomp: not enough memory on heap" when work storage cannot be
/// allocated.
ZEL_EXPORT bool SingValDecomp(TMatrix& A, TMatrix& V, TVector& w);

/// Least-squares solution of A x = b from SingValDecomp's U, V and w:
/// x = V diag(1/w) U^T b, with 1/w(k) = 0 where w(k) = 0 (zero the small
/// singular values first to drop near-singular directions). When dx is not
/// null it receives the standard-error factors sqrt(sum_k V(j, k)^2 /
/// w(k)^2), which times the residual standard deviation give the standard
/// errors of x. n is U's column count and m its row count; elements of V,
/// w and b outside their objects count as 0; x and dx are not resized
/// (elements beyond their size are dropped) and fire OnChange once.
/// Returns true. Raises EZELMath2Error "SingValEquSolve: not enough memory
/// on heap" when work storage cannot be allocated.
ZEL_EXPORT bool SingValEquSolve(const TMatrix& U, const TMatrix& V, const TVector& w, const TVector& b, TVector& x,
                                TVector* dx);

}  // namespace Zel_math2
