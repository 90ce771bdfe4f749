#pragma once
// The plane rotation of the Jacobi eigenvalue method on two contiguous
// lines.

#include <cstddef>

namespace Zel_math2::jacobi {

/// For r = 0..n-1: (g, h) = (x[r], y[r]) becomes
/// (g - s (h + g tau), h + s (g - h tau)), each operation rounded on its own
/// (no fused multiply-add), so every element gets exactly the value of the
/// element-wise formula whatever the vector width. x and y must not
/// overlap.
void Rotate(double* x, double* y, size_t n, double s, double tau) noexcept;

/// dst[i] = src[i * stride], i = 0..count-1 (the elements of a matrix row
/// into a contiguous line). dst and src must not overlap.
void GatherStrided(double* dst, const double* src, size_t stride, size_t count) noexcept;

/// In the n x n column-major matrix S (leading dimension ld): S[c ld + x]
/// = S[x ld + c] for From <= c < To and c < x < n (rows c of the upper
/// triangle copied to the columns c of the lower one), in 8 x 8 tiles.
void TransposeUpperToLower(double* S, size_t n, size_t ld, size_t From, size_t To) noexcept;

/// In the n x n column-major matrix S (leading dimension ld): S[x ld + r]
/// = S[r ld + x] for q0 <= r < q0 + 8 and q0 + 8 <= x < n (the rows x of
/// the eight columns r copied to rows r of the columns x), in 8 x 8 tiles.
void TransposeBlockRows(double* S, size_t n, size_t ld, size_t q0) noexcept;

/// The vector forms of the kernels.
enum class TKernel { Base, Avx2, Avx512 };

/// True when the processor runs the form.
bool KernelSupported(TKernel Kernel) noexcept;

/// Makes the kernels use the form (for tests; the widest supported one is
/// used otherwise). An unsupported form is ignored. Not synchronised with
/// running kernels.
void SelectKernel(TKernel Kernel) noexcept;

}  // namespace Zel_math2::jacobi
