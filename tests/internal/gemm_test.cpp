// The packed matrix product: every kernel the processor supports gives the
// sequential sum of its definition, whatever the blocking.

#include "internal/gemm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/zel_test.h"

using Zel_internal::DGemm;
using Zel_internal::TGemmKernel;

namespace {

struct KernelGuard {
  TGemmKernel saved = Zel_internal::ActiveGemmKernel();
  ~KernelGuard() { Zel_internal::SelectGemmKernel(saved); }
};

const char* Name(TGemmKernel k) {
  return k == TGemmKernel::Generic ? "generic" : k == TGemmKernel::Avx2 ? "AVX2" : "AVX-512";
}

}  // namespace

// C = alpha op(A) op(B) + beta C must equal, bit for bit, the sum formed
// in the documented order: c = beta C(i, j), then c += (alpha a) b for
// l = 0, 1, ...; the wider kernels round each step once (fused
// multiply-add), the baseline kernel twice. Sizes cross every block and
// register-tile edge of every kernel.
TEST(Gemm, EveryKernelGivesTheSequentialSum) {
  KernelGuard guard;
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  struct Shape {
    size_t m, n, k;
  };
  const Shape shapes[] = {{1, 1, 1}, {3, 5, 2}, {25, 9, 7}, {31, 33, 300}, {200, 17, 513}, {50, 70, 40}};
  for (const TGemmKernel kern : {TGemmKernel::Generic, TGemmKernel::Avx2, TGemmKernel::Avx512}) {
    if (!Zel_internal::GemmKernelSupported(kern)) continue;
    Zel_internal::SelectGemmKernel(kern);
    const bool fused = kern != TGemmKernel::Generic;
    for (const Shape& s : shapes)
      for (int trans = 0; trans < 4; ++trans)
        for (const double alpha : {1.0, -0.5})
          for (const double beta : {0.0, 1.0, 2.0}) {
            const bool ta = trans & 1, tb = trans & 2;
            const size_t lda = (ta ? s.k : s.m) + 3, ldb = (tb ? s.n : s.k) + 1, ldc = s.m + 2;
            std::vector<double> A(lda * (ta ? s.m : s.k)), B(ldb * (tb ? s.k : s.n)), C(ldc * s.n);
            for (double& x : A) x = u(rng);
            for (double& x : B) x = u(rng);
            for (double& x : C) x = u(rng);
            std::vector<double> expect = C;
            for (size_t j = 0; j < s.n; ++j)
              for (size_t i = 0; i < s.m; ++i) {
                double c = beta == 0 ? 0.0 : beta * C[i + j * ldc];
                for (size_t l = 0; l < s.k; ++l) {
                  const double a = alpha * (ta ? A[l + i * lda] : A[i + l * lda]);
                  const double b = tb ? B[j + l * ldb] : B[l + j * ldb];
                  c = fused ? std::fma(a, b, c) : c + a * b;
                }
                expect[i + j * ldc] = c;
              }
            DGemm(ta, tb, s.m, s.n, s.k, alpha, A.data(), lda, B.data(), ldb, beta, C.data(), ldc);
            for (size_t j = 0; j < s.n; ++j)
              for (size_t i = 0; i < s.m; ++i)
                ASSERT_EQ(C[i + j * ldc], expect[i + j * ldc]) << Name(kern) << " " << s.m << "x" << s.n << "x" << s.k
                                                               << " trans " << trans << " (" << i << ", " << j << ")";
          }
  }
}

// The kernels agree with each other to rounding on a product whose terms
// cancel: |C_kernel - C_generic| <= 2 k eps sum |a| |b|.
TEST(Gemm, KernelsAgreeToRounding) {
  KernelGuard guard;
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> u(-1, 1);
  const size_t m = 97, n = 83, k = 611;
  std::vector<double> A(m * k), B(k * n), ref(m * n), got(m * n);
  for (double& x : A) x = u(rng);
  for (double& x : B) x = u(rng);
  Zel_internal::SelectGemmKernel(TGemmKernel::Generic);
  DGemm(false, false, m, n, k, 1, A.data(), m, B.data(), k, 0, ref.data(), m);
  for (const TGemmKernel kern : {TGemmKernel::Avx2, TGemmKernel::Avx512}) {
    if (!Zel_internal::GemmKernelSupported(kern)) continue;
    Zel_internal::SelectGemmKernel(kern);
    DGemm(false, false, m, n, k, 1, A.data(), m, B.data(), k, 0, got.data(), m);
    for (size_t j = 0; j < n; ++j)
      for (size_t i = 0; i < m; ++i) {
        double bound = 0;
        for (size_t l = 0; l < k; ++l) bound += std::fabs(A[i + l * m] * B[l + j * k]);
        ASSERT_LE(std::fabs(got[i + j * m] - ref[i + j * m]), 2 * k * 0x1p-53 * bound) << Name(kern);
      }
  }
}
