#pragma once
// Matrix product of doubles with packed panels and register-tiled
// micro-kernels chosen at run time for the processor: a portable kernel for
// baseline x86-64 (and any other target), AVX2 with FMA, and AVX-512. The
// library itself is compiled for the baseline; the wider kernels carry
// their own target attributes and run only where the processor has them.

#include <cstddef>

namespace Zel_internal {

/// C = alpha op(A) op(B) + beta C, BLAS dgemm semantics on column-major
/// storage: op(X) = X or X^T (TransA, TransB); C is m x n (leading
/// dimension ldc), op(A) m x k, op(B) k x n; element (i, j) of a matrix X
/// with leading dimension ld is X[i + j * ld]. C is not read when beta is 0
/// and must not overlap A or B. Each C(i, j) is formed as ((c + q_0) + q_1)
/// + ... with c = beta C(i, j) and q_l = (alpha op(A)(i, l)) op(B)(l, j) in
/// increasing l, so the result does not depend on the blocking (a kernel
/// with fused multiply-add rounds each step once). Throws std::bad_alloc
/// when its panels cannot be allocated.
void DGemm(bool TransA, bool TransB, size_t m, size_t n, size_t k, double alpha, const double* A, size_t lda,
           const double* B, size_t ldb, double beta, double* C, size_t ldc);

/// B(Start..n-1, 0..nrhs-1) = L^-1 B for the unit lower triangular n x n L
/// (its diagonal is not read), rows of B above Start being zero (and left
/// alone). Blocked: triangular solves of 64 rows, DGemm updates below.
void DTrsmLowerUnit(size_t n, size_t nrhs, const double* L, size_t ldl, double* B, size_t ldb, size_t Start = 0);
/// B = U^-1 B for the upper triangular n x n U (its diagonal included).
/// Blocked as DTrsmLowerUnit, from the bottom.
void DTrsmUpper(size_t n, size_t nrhs, const double* U, size_t ldu, double* B, size_t ldb);

/// A^T of an r x c column-major matrix A, packed once in the layout of the
/// active kernel, for the Gram products G = A^T A computed a block of
/// columns at a time (TMatrix::Square): both factors of every tile are read
/// from the one packed copy, so no block packs anything again.
class TGramPack {
public:
  /// Packs A (r rows, c columns, leading dimension lda). Throws
  /// std::bad_alloc when the copy cannot be allocated.
  TGramPack(const double* A, size_t lda, size_t r, size_t c);
  ~TGramPack();
  TGramPack(const TGramPack&) = delete;
  TGramPack& operator=(const TGramPack&) = delete;

  /// Column blocks of Columns start at multiples of this (the kernel's MR).
  size_t Align() const noexcept;
  /// Rows i = j0 .. c - 1 of the columns j = j0 .. j0 + w - 1 of G (c x c,
  /// leading dimension ldc): G(i, j) = sum_p A(p, i) A(p, j) with p
  /// ascending, the values DGemm(true, false, ...) gives. j0 must be a
  /// multiple of Align(). May run on several threads at once for disjoint
  /// column blocks.
  void Columns(size_t j0, size_t w, double* G, size_t ldc) const;

private:
  struct TImpl;
  TImpl* FImpl;
};

/// The micro-kernels.
enum class TGemmKernel {
  Generic = 0,  ///< baseline (SSE2 on x86-64, portable C++ elsewhere), 4 x 4
  Avx2 = 1,     ///< AVX2 + FMA, 12 x 4
  Avx512 = 2    ///< AVX-512F, 24 x 8
};

/// True when the processor can run the kernel.
bool GemmKernelSupported(TGemmKernel Kernel) noexcept;
/// The kernel DGemm uses: the widest supported one unless SelectGemmKernel
/// chose another.
TGemmKernel ActiveGemmKernel() noexcept;
/// Makes DGemm use Kernel (for tests and benchmarks; an unsupported kernel
/// is ignored). Not synchronised with running products.
void SelectGemmKernel(TGemmKernel Kernel) noexcept;

}  // namespace Zel_internal
