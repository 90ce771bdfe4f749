// Jacobi plane rotation on contiguous lines.

#include "math2/jacobi_kernel.h"

namespace Zel_math2::jacobi {

void Rotate(double* __restrict x, double* __restrict y, size_t n, double s, double tau) noexcept {
  for (size_t r = 0; r < n; ++r) {
    const double g = x[r], h = y[r];
    x[r] = g - s * (h + g * tau);
    y[r] = h + s * (g - h * tau);
  }
}

}  // namespace Zel_math2::jacobi
