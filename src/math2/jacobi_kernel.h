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

}  // namespace Zel_math2::jacobi
