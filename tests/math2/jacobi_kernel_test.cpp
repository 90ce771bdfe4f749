// The kernels of the Jacobi method in every vector form this processor
// runs (src/math2/jacobi_kernel.cpp is compiled into this test): rotations
// bit for bit equal to the element-wise formula for every length (vector
// bodies and tails), tile transpositions equal to their definitions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "math2/jacobi_kernel.h"
#include "support/zel_test.h"

namespace {

using namespace Zel_math2::jacobi;

const TKernel kKernels[] = {TKernel::Base, TKernel::Avx2, TKernel::Avx512};

struct KernelGuard {
  ~KernelGuard() {
    for (TKernel k : kKernels) SelectKernel(k);  // back to the widest
  }
};

// g - s (h + g tau) and h + s (g - h tau), each product rounded on its own
// (volatile keeps a compiler from fusing them).
void Reference(double& g0, double& h0, double s, double tau) {
  const double g = g0, h = h0;
  volatile double a = g * tau;
  volatile double b = s * (h + a);
  volatile double c = h * tau;
  volatile double e = s * (g - c);
  g0 = g - b;
  h0 = h + e;
}

TEST(JacobiKernels, RotationsAreBitForBitTheFormula) {
  KernelGuard guard;
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  for (TKernel k : kKernels) {
    if (!KernelSupported(k)) continue;
    SelectKernel(k);
    for (size_t n = 0; n <= 37; ++n) {
      std::vector<double> x(n + 2), y(n + 2);
      for (double& v : x) v = u(rng) * 1e3;
      for (double& v : y) v = u(rng) * 1e-3;
      std::vector<double> wx = x, wy = y;
      const double s = u(rng), tau = s / (1 + std::sqrt(1 - s * s));
      Rotate(x.data() + 1, y.data() + 1, n, s, tau);
      for (size_t r = 1; r <= n; ++r) Reference(wx[r], wy[r], s, tau);
      EXPECT_EQ(std::memcmp(x.data(), wx.data(), x.size() * sizeof(double)), 0) << static_cast<int>(k) << " n " << n;
      EXPECT_EQ(std::memcmp(y.data(), wy.data(), y.size() * sizeof(double)), 0) << static_cast<int>(k) << " n " << n;
    }
  }
}

TEST(JacobiKernels, TileTranspositions) {
  KernelGuard guard;
  for (TKernel k : kKernels) {
    if (!KernelSupported(k)) continue;
    SelectKernel(k);
    for (const size_t n : {5u, 21u, 32u}) {
      const size_t ld = (n + 7) / 8 * 8;
      std::vector<double> S(ld * n);
      for (size_t i = 0; i < S.size(); ++i) S[i] = static_cast<double>(i);
      // rows 3.. of the upper triangle to the lower one, columns 3..min(11, n)
      std::vector<double> want = S;
      const size_t to = std::min<size_t>(11, n);
      for (size_t c = 3; c < to; ++c)
        for (size_t x = c + 1; x < n; ++x) want[c * ld + x] = want[x * ld + c];
      std::vector<double> got = S;
      TransposeUpperToLower(got.data(), n, ld, 3, to);
      EXPECT_EQ(got, want) << static_cast<int>(k) << " n " << n;
      if (n < 8) continue;
      // rows of columns 0..7 to the rows 0..7 of the later columns
      want = S;
      for (size_t r = 0; r < 8; ++r)
        for (size_t x = 8; x < n; ++x) want[x * ld + r] = want[r * ld + x];
      got = S;
      TransposeBlockRows(got.data(), n, ld, 0);
      EXPECT_EQ(got, want) << static_cast<int>(k) << " n " << n;
    }
  }
}

}  // namespace
