#pragma once
// Singular value decomposition and least squares: one implementation for
// the matrix module (spectral norm) and Zel_math2 (SingValDecomp,
// SingValEquSolve, the fits, the pseudo-inverse, nearest neighbours).
//
// Conventions as in the matrices: A has n = NrOfColumns columns and
// m = NrOfRows rows; a(r, c) below is the element in row r and column c.
// Progress: one ProcStat step (with MathFeedBackProc) before each of the n
// steps of the four phases (4n in all); AbortMathProc is checked after each
// step. None of the routines raises for bad input; std::bad_alloc of a
// work buffer propagates (the callers turn it into their module's error).

#include <cstddef>

namespace Zel_matrix {
class TMatrix;
}
namespace Zel_vector {
class TVector;
}

namespace Zel_internal {

/// Outcome of the decomposition on buffers.
enum class TSvdStatus {
  Ok,             ///< converged
  NoConvergence,  ///< a value needed more than 30 QR sweeps, or the input held
                  ///< NaN or infinity; the results are not usable
  Aborted         ///< AbortMathProc was set; the buffers hold partial results
};

/// Golub-Reinsch on column-major buffers: a is m x n with leading dimension
/// lda >= m and is overwritten with U (m x n); v (n x n, leading dimension
/// n) receives V; w (n) the singular values, all >= 0, unsorted. Rows of A
/// beyond m (when m < n) count as zero rows; the result is the one a
/// zero-padded max(m, n) x n matrix gives, restricted to the m rows.
TSvdStatus SvdOnBuffers(double* a, size_t lda, size_t m, size_t n, double* v, double* w);

/// Decomposes A into U (written over A), V and w. V must be n x n and w of
/// n elements (the caller sizes them; elements that do not fit are
/// dropped, missing ones are not produced). True on success; false on
/// abort or non-convergence (contents then meaningless). Each of A, V and w
/// fires OnChange once when written (w also clears IsEmpty).
bool SvdDecompose(Zel_matrix::TMatrix& A, Zel_matrix::TMatrix& V, Zel_vector::TVector& w);

/// Least-squares solution x = V diag(1/w) U^T b from a decomposition, with
/// 1/w(k) taken as 0 where w(k) = 0; dx (may be null) receives
/// sqrt(sum_k V(j, k)^2 / w(k)^2), the standard-error factors. n is U's
/// column count and m its row count; elements of V, w, b outside their
/// objects read as 0; x and dx are not resized (elements beyond their size
/// are dropped) and fire OnChange once. Returns true.
bool SvdBackSubstitute(const Zel_matrix::TMatrix& U, const Zel_matrix::TMatrix& V, const Zel_vector::TVector& w,
                       const Zel_vector::TVector& b, Zel_vector::TVector& x, Zel_vector::TVector* dx);

/// Least squares min |A x - b|: scales the columns of A by powers of two to
/// lengths in [1/2, 1) (exact), decomposes the scaled A (A is overwritten
/// with its U), sets every singular value below 1e-14 times the largest to
/// 0 (NearSingular true when any was), back-substitutes b and, for an
/// overdetermined system with no value zeroed, refines the solution on the
/// augmented system with residuals in double-double. x and dx are scaled
/// back. Returns the success of the decomposition; x and dx are written
/// only on success.
bool SvdSolve(Zel_matrix::TMatrix& A, const Zel_vector::TVector& b, Zel_vector::TVector& x, Zel_vector::TVector* dx,
              bool& NearSingular);

/// sqrt(p^2 + q^2) without overflow or underflow of the squares.
double Hypot(double p, double q) noexcept;

}  // namespace Zel_internal
