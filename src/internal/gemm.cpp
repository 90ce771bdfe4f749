#include "internal/gemm.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ZEL_GEMM_X86 1
#include <immintrin.h>
#endif

namespace Zel_internal {

// Goto and van de Geijn, "Anatomy of high-performance matrix
// multiplication", ACM TOMS 34(3) 2008; the loop structure of BLIS (Van
// Zee and van de Geijn, ACM TOMS 41(3) 2015): for blocks of NC columns of C,
// blocks of KC of the inner dimension (a KC x NC panel of op(B) packed in
// micro-panels of NR columns), blocks of MC rows (an MC x KC block of op(A)
// packed in micro-panels of MR rows, which stays in L2), the micro-kernel
// updates an MR x NR tile of C held in registers over KC products. Every
// tile starts from C and adds its products in increasing order, so each
// element is a sequential sum whatever the blocks.

namespace {

using KernelFn = void (*)(size_t kc, const double* a, const double* b, size_t bs, double* c, size_t ldc);

struct TKernelInfo {
  KernelFn Fn;
  size_t MR, NR, MC, KC, NC;
};

// ---- micro-kernels: C(0..MR-1, 0..NR-1) += sum_p a(., p) b(p, .) --------------------
// a holds MR values per p; b holds the NR values of p at b + p bs (bs = NR
// for a packed B panel, MR when B is read from packed A panels); c has
// leading dimension ldc.

#if defined(ZEL_GEMM_X86) && defined(__SSE2__)

// SSE2 is part of every x86-64 processor: two doubles per register.
void KernelGeneric(size_t kc, const double* a, const double* b, size_t bs, double* c, size_t ldc) {
  constexpr size_t MR = 4, NR = 4;
  __m128d acc[NR][2];
  for (size_t j = 0; j < NR; ++j) {
    acc[j][0] = _mm_loadu_pd(c + j * ldc);
    acc[j][1] = _mm_loadu_pd(c + j * ldc + 2);
  }
  for (size_t p = 0; p < kc; ++p, a += MR, b += bs) {
    const __m128d a0 = _mm_loadu_pd(a), a1 = _mm_loadu_pd(a + 2);
    for (size_t j = 0; j < NR; ++j) {
      const __m128d bj = _mm_set1_pd(b[j]);
      acc[j][0] = _mm_add_pd(acc[j][0], _mm_mul_pd(a0, bj));
      acc[j][1] = _mm_add_pd(acc[j][1], _mm_mul_pd(a1, bj));
    }
  }
  for (size_t j = 0; j < NR; ++j) {
    _mm_storeu_pd(c + j * ldc, acc[j][0]);
    _mm_storeu_pd(c + j * ldc + 2, acc[j][1]);
  }
}

#else

void KernelGeneric(size_t kc, const double* a, const double* b, size_t bs, double* c, size_t ldc) {
  constexpr size_t MR = 4, NR = 4;
  double acc[NR][MR];
  for (size_t j = 0; j < NR; ++j)
    for (size_t i = 0; i < MR; ++i) acc[j][i] = c[i + j * ldc];
  for (size_t p = 0; p < kc; ++p, a += MR, b += bs)
    for (size_t j = 0; j < NR; ++j)
      for (size_t i = 0; i < MR; ++i) acc[j][i] += a[i] * b[j];
  for (size_t j = 0; j < NR; ++j)
    for (size_t i = 0; i < MR; ++i) c[i + j * ldc] = acc[j][i];
}

#endif

#ifdef ZEL_GEMM_X86

__attribute__((target("avx2,fma"))) void KernelAvx2(size_t kc, const double* a, const double* b, size_t bs, double* c,
                                                    size_t ldc) {
  constexpr size_t MR = 12, NR = 4;
  __m256d acc[NR][3];
#pragma GCC unroll 4
  for (size_t j = 0; j < NR; ++j) {
    acc[j][0] = _mm256_loadu_pd(c + j * ldc);
    acc[j][1] = _mm256_loadu_pd(c + j * ldc + 4);
    acc[j][2] = _mm256_loadu_pd(c + j * ldc + 8);
  }
  for (size_t p = 0; p < kc; ++p, a += MR, b += bs) {
    const __m256d a0 = _mm256_loadu_pd(a), a1 = _mm256_loadu_pd(a + 4), a2 = _mm256_loadu_pd(a + 8);
#pragma GCC unroll 4
    for (size_t j = 0; j < NR; ++j) {
      const __m256d bj = _mm256_broadcast_sd(b + j);
      acc[j][0] = _mm256_fmadd_pd(a0, bj, acc[j][0]);
      acc[j][1] = _mm256_fmadd_pd(a1, bj, acc[j][1]);
      acc[j][2] = _mm256_fmadd_pd(a2, bj, acc[j][2]);
    }
  }
#pragma GCC unroll 4
  for (size_t j = 0; j < NR; ++j) {
    _mm256_storeu_pd(c + j * ldc, acc[j][0]);
    _mm256_storeu_pd(c + j * ldc + 4, acc[j][1]);
    _mm256_storeu_pd(c + j * ldc + 8, acc[j][2]);
  }
}

__attribute__((target("avx512f"))) void KernelAvx512(size_t kc, const double* a, const double* b, size_t bs, double* c,
                                                     size_t ldc) {
  constexpr size_t MR = 24, NR = 8;
  __m512d acc[NR][3];
#pragma GCC unroll 8
  for (size_t j = 0; j < NR; ++j) {
    acc[j][0] = _mm512_loadu_pd(c + j * ldc);
    acc[j][1] = _mm512_loadu_pd(c + j * ldc + 8);
    acc[j][2] = _mm512_loadu_pd(c + j * ldc + 16);
  }
  for (size_t p = 0; p < kc; ++p, a += MR, b += bs) {
    const __m512d a0 = _mm512_loadu_pd(a), a1 = _mm512_loadu_pd(a + 8), a2 = _mm512_loadu_pd(a + 16);
#pragma GCC unroll 8
    for (size_t j = 0; j < NR; ++j) {
      const __m512d bj = _mm512_set1_pd(b[j]);
      acc[j][0] = _mm512_fmadd_pd(a0, bj, acc[j][0]);
      acc[j][1] = _mm512_fmadd_pd(a1, bj, acc[j][1]);
      acc[j][2] = _mm512_fmadd_pd(a2, bj, acc[j][2]);
    }
  }
#pragma GCC unroll 8
  for (size_t j = 0; j < NR; ++j) {
    _mm512_storeu_pd(c + j * ldc, acc[j][0]);
    _mm512_storeu_pd(c + j * ldc + 8, acc[j][1]);
    _mm512_storeu_pd(c + j * ldc + 16, acc[j][2]);
  }
}

#endif

const TKernelInfo& Info(TGemmKernel k) noexcept {
  static const TKernelInfo generic{KernelGeneric, 4, 4, 128, 256, 2048};
#ifdef ZEL_GEMM_X86
  static const TKernelInfo avx2{KernelAvx2, 12, 4, 96, 256, 4096};
  static const TKernelInfo avx512{KernelAvx512, 24, 8, 192, 256, 4096};
  if (k == TGemmKernel::Avx512) return avx512;
  if (k == TGemmKernel::Avx2) return avx2;
#endif
  (void)k;
  return generic;
}

TGemmKernel WidestSupported() noexcept {
#ifdef ZEL_GEMM_X86
  __builtin_cpu_init();
#endif
  if (GemmKernelSupported(TGemmKernel::Avx512)) return TGemmKernel::Avx512;
  if (GemmKernelSupported(TGemmKernel::Avx2)) return TGemmKernel::Avx2;
  return TGemmKernel::Generic;
}

TGemmKernel& Active() noexcept {
  static TGemmKernel k = WidestSupported();
  return k;
}

// A buffer of doubles aligned to a cache line.
struct TAlignedFree {
  void operator()(double* p) const noexcept { ::operator delete[](p, std::align_val_t{64}); }
};
using TPanel = std::unique_ptr<double[], TAlignedFree>;

TPanel NewPanel(size_t n) {
  return TPanel(static_cast<double*>(::operator new[](n * sizeof(double), std::align_val_t{64})));
}

// Packs op(A)(i0 .. i0 + mc - 1, p0 .. p0 + kc - 1) times alpha into
// micro-panels of MR rows: panel q holds, for p = 0..kc-1, the MR values of
// rows q MR.., zero beyond mc.
void PackA(bool Trans, const double* A, size_t lda, size_t i0, size_t mc, size_t p0, size_t kc, double alpha, size_t MR,
           double* buf) {
  for (size_t ir = 0; ir < mc; ir += MR, buf += MR * kc) {
    const size_t mr = std::min(MR, mc - ir);
    if (!Trans) {
      for (size_t p = 0; p < kc; ++p) {
        const double* x = A + (i0 + ir) + (p0 + p) * lda;
        double* d = buf + p * MR;
        if (alpha == 1)
          std::memcpy(d, x, mr * sizeof(double));
        else
          for (size_t i = 0; i < mr; ++i) d[i] = alpha * x[i];
        for (size_t i = mr; i < MR; ++i) d[i] = 0;
      }
    } else {
      for (size_t i = 0; i < MR; ++i) {
        if (i < mr) {
          const double* x = A + p0 + (i0 + ir + i) * lda;
          for (size_t p = 0; p < kc; ++p) buf[p * MR + i] = alpha == 1 ? x[p] : alpha * x[p];
        } else {
          for (size_t p = 0; p < kc; ++p) buf[p * MR + i] = 0;
        }
      }
    }
  }
}

// Packs op(B)(p0 .. p0 + kc - 1, j0 .. j0 + nc - 1) into micro-panels of NR
// columns: panel q holds, for p = 0..kc-1, the NR values of columns q NR..,
// zero beyond nc.
void PackB(bool Trans, const double* B, size_t ldb, size_t p0, size_t kc, size_t j0, size_t nc, size_t NR,
           double* buf) {
  for (size_t jr = 0; jr < nc; jr += NR, buf += NR * kc) {
    const size_t nr = std::min(NR, nc - jr);
    if (Trans) {
      for (size_t p = 0; p < kc; ++p) {
        const double* x = B + (j0 + jr) + (p0 + p) * ldb;
        double* d = buf + p * NR;
        std::memcpy(d, x, nr * sizeof(double));
        for (size_t j = nr; j < NR; ++j) d[j] = 0;
      }
    } else {
      for (size_t j = 0; j < NR; ++j) {
        if (j < nr) {
          const double* x = B + p0 + (j0 + jr + j) * ldb;
          for (size_t p = 0; p < kc; ++p) buf[p * NR + j] = x[p];
        } else {
          for (size_t p = 0; p < kc; ++p) buf[p * NR + j] = 0;
        }
      }
    }
  }
}

// Small products without packing: C(:, j) += (alpha op(A)(:, l)) op(B)(l, j),
// l ascending, rounded as the kernels round (Fused: one rounding per step).
template <bool Fused>
inline void SmallGemmBody(bool TransA, bool TransB, size_t m, size_t n, size_t k, double alpha, const double* A,
                          size_t lda, const double* B, size_t ldb, double* C, size_t ldc) {
  for (size_t j = 0; j < n; ++j) {
    double* c = C + j * ldc;
    for (size_t l = 0; l < k; ++l) {
      const double b = TransB ? B[j + l * ldb] : B[l + j * ldb];
      for (size_t i = 0; i < m; ++i) {
        const double a = alpha * (TransA ? A[l + i * lda] : A[i + l * lda]);
        if constexpr (Fused)
          c[i] = __builtin_fma(a, b, c[i]);
        else
          c[i] += a * b;
      }
    }
  }
}

void SmallGemm(bool TransA, bool TransB, size_t m, size_t n, size_t k, double alpha, const double* A, size_t lda,
               const double* B, size_t ldb, double* C, size_t ldc) {
  SmallGemmBody<false>(TransA, TransB, m, n, k, alpha, A, lda, B, ldb, C, ldc);
}

#ifdef ZEL_GEMM_X86
__attribute__((target("fma"))) void SmallGemmFma(bool TransA, bool TransB, size_t m, size_t n, size_t k, double alpha,
                                                 const double* A, size_t lda, const double* B, size_t ldb, double* C,
                                                 size_t ldc) {
  SmallGemmBody<true>(TransA, TransB, m, n, k, alpha, A, lda, B, ldb, C, ldc);
}
#endif

}  // namespace

bool GemmKernelSupported(TGemmKernel Kernel) noexcept {
  switch (Kernel) {
    case TGemmKernel::Generic: return true;
#ifdef ZEL_GEMM_X86
    case TGemmKernel::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case TGemmKernel::Avx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
#endif
    default: return false;
  }
}

TGemmKernel ActiveGemmKernel() noexcept { return Active(); }

void SelectGemmKernel(TGemmKernel Kernel) noexcept {
  if (GemmKernelSupported(Kernel)) Active() = Kernel;
}

void DGemm(bool TransA, bool TransB, size_t m, size_t n, size_t k, double alpha, const double* A, size_t lda,
           const double* B, size_t ldb, double beta, double* C, size_t ldc) {
  if (m == 0 || n == 0) return;
  for (size_t j = 0; j < n; ++j) {
    double* c = C + j * ldc;
    if (beta == 0)
      std::fill_n(c, m, 0.0);
    else if (beta != 1)
      for (size_t i = 0; i < m; ++i) c[i] *= beta;
  }
  if (k == 0 || alpha == 0) return;
  if (m * n * k <= 24 * 24 * 24) {
#ifdef ZEL_GEMM_X86
    if (Active() != TGemmKernel::Generic) {
      SmallGemmFma(TransA, TransB, m, n, k, alpha, A, lda, B, ldb, C, ldc);
      return;
    }
#endif
    SmallGemm(TransA, TransB, m, n, k, alpha, A, lda, B, ldb, C, ldc);
    return;
  }
  const TKernelInfo& K = Info(Active());
  const size_t MR = K.MR, NR = K.NR;
  const size_t kcMax = std::min(k, K.KC);
  const size_t mcMax = std::min((m + MR - 1) / MR * MR, K.MC);
  const size_t ncMax = std::min((n + NR - 1) / NR * NR, K.NC);
  const TPanel pa = NewPanel(mcMax * kcMax);
  const TPanel pb = NewPanel(ncMax * kcMax);
  double tile[24 * 8];
  for (size_t jc = 0; jc < n; jc += K.NC) {
    const size_t nc = std::min(K.NC, n - jc);
    for (size_t pc = 0; pc < k; pc += K.KC) {
      const size_t kc = std::min(K.KC, k - pc);
      PackB(TransB, B, ldb, pc, kc, jc, nc, NR, pb.get());
      for (size_t ic = 0; ic < m; ic += K.MC) {
        const size_t mc = std::min(K.MC, m - ic);
        PackA(TransA, A, lda, ic, mc, pc, kc, alpha, MR, pa.get());
        for (size_t jr = 0; jr < nc; jr += NR) {
          const size_t nr = std::min(NR, nc - jr);
          const double* bp = pb.get() + jr * kc;
          for (size_t ir = 0; ir < mc; ir += MR) {
            const size_t mr = std::min(MR, mc - ir);
            const double* ap = pa.get() + ir * kc;
            double* c = C + (ic + ir) + (jc + jr) * ldc;
            if (mr == MR && nr == NR) {
              K.Fn(kc, ap, bp, NR, c, ldc);
              continue;
            }
            // An edge tile: through a full-size tile in memory.
            for (size_t j = 0; j < NR; ++j)
              for (size_t i = 0; i < MR; ++i) tile[i + j * MR] = (i < mr && j < nr) ? c[i + j * ldc] : 0.0;
            K.Fn(kc, ap, bp, NR, tile, MR);
            for (size_t j = 0; j < nr; ++j)
              for (size_t i = 0; i < mr; ++i) c[i + j * ldc] = tile[i + j * MR];
          }
        }
      }
    }
  }
}

// ---- packed Gram products -----------------------------------------------------------------
// A^T is packed once in KC blocks of A's rows: block b holds, for every
// micro-panel q of MR columns of A, the kc x MR values (p, q MR + i) at
// [q kc MR + p MR + i]. The A side of a tile is a micro-panel of rows of
// G; the B side, NR columns of G, is read from the same panels with stride
// MR (NR divides MR), so nothing is packed twice.

struct TGramPack::TImpl {
  const TKernelInfo* K;
  size_t r, c, nq;
  TPanel data;
};

TGramPack::TGramPack(const double* A, size_t lda, size_t r, size_t c) : FImpl(new TImpl) {
  std::unique_ptr<TImpl> impl(FImpl);
  const TKernelInfo& K = Info(Active());
  const size_t MR = K.MR;
  impl->K = &K;
  impl->r = r;
  impl->c = c;
  impl->nq = (c + MR - 1) / MR;
  impl->data = NewPanel(std::max<size_t>(1, impl->nq * MR * r));
  double* d = impl->data.get();
  for (size_t pc = 0; pc < r; pc += K.KC) {
    const size_t kc = std::min(K.KC, r - pc);
    for (size_t q = 0; q < impl->nq; ++q) {
      double* panel = d + q * kc * MR;
      for (size_t i = 0; i < MR; ++i) {
        const size_t col = q * MR + i;
        if (col < c) {
          const double* x = A + pc + col * lda;
          for (size_t p = 0; p < kc; ++p) panel[p * MR + i] = x[p];
        } else {
          for (size_t p = 0; p < kc; ++p) panel[p * MR + i] = 0;
        }
      }
    }
    d += impl->nq * kc * MR;
  }
  impl.release();
}

TGramPack::~TGramPack() { delete FImpl; }

size_t TGramPack::Align() const noexcept { return FImpl->K->MR; }

void TGramPack::Columns(size_t j0, size_t w, double* G, size_t ldc) const {
  const TKernelInfo& K = *FImpl->K;
  const size_t MR = K.MR, NR = K.NR, r = FImpl->r, c = FImpl->c, nq = FImpl->nq;
  const size_t j1 = std::min(c, j0 + w);
  for (size_t j = j0; j < j1; ++j) std::fill(G + j0 + j * ldc, G + c + j * ldc, 0.0);
  double tile[24 * 8];
  const double* blk = FImpl->data.get();
  for (size_t pc = 0; pc < r; pc += K.KC) {
    const size_t kc = std::min(K.KC, r - pc);
    for (size_t ic = j0; ic < c; ic += K.MC) {
      const size_t ie = std::min(c, ic + K.MC);
      for (size_t jr = j0; jr < j1; jr += NR) {
        const size_t nr = std::min(NR, j1 - jr);
        const double* bp = blk + (jr / MR) * kc * MR + jr % MR;
        for (size_t ir = ic; ir < ie; ir += MR) {
          const size_t mr = std::min(MR, c - ir);
          const double* ap = blk + (ir / MR) * kc * MR;
          double* g = G + ir + jr * ldc;
          if (mr == MR && nr == NR) {
            K.Fn(kc, ap, bp, MR, g, ldc);
            continue;
          }
          for (size_t j = 0; j < NR; ++j)
            for (size_t i = 0; i < MR; ++i) tile[i + j * MR] = (i < mr && j < nr) ? g[i + j * ldc] : 0.0;
          K.Fn(kc, ap, bp, MR, tile, MR);
          for (size_t j = 0; j < nr; ++j)
            for (size_t i = 0; i < mr; ++i) g[i + j * ldc] = tile[i + j * MR];
        }
      }
    }
    blk += nq * kc * MR;
  }
}

// ---- triangular solves ----------------------------------------------------------------
// Column-oriented substitution inside a diagonal block of kTrsmBlock rows
// (x(i) final, then its multiple removed from the rows below / above), the
// rows outside the block updated with one DGemm per block.

namespace {
constexpr size_t kTrsmBlock = 64;
}

void DTrsmLowerUnit(size_t n, size_t nrhs, const double* L, size_t ldl, double* B, size_t ldb, size_t Start) {
  for (size_t r0 = Start; r0 < n; r0 += kTrsmBlock) {
    const size_t r1 = std::min(n, r0 + kTrsmBlock);
    for (size_t j = 0; j < nrhs; ++j) {
      double* b = B + j * ldb;
      for (size_t k = r0; k < r1; ++k) {
        const double x = b[k];
        if (x == 0) continue;
        const double* l = L + k * ldl;
        for (size_t i = k + 1; i < r1; ++i) b[i] -= x * l[i];
      }
    }
    if (r1 < n) DGemm(false, false, n - r1, nrhs, r1 - r0, -1, L + r1 + r0 * ldl, ldl, B + r0, ldb, 1, B + r1, ldb);
  }
}

void DTrsmUpper(size_t n, size_t nrhs, const double* U, size_t ldu, double* B, size_t ldb) {
  for (size_t r1 = n; r1 > 0;) {
    const size_t r0 = r1 > kTrsmBlock ? r1 - kTrsmBlock : 0;
    for (size_t j = 0; j < nrhs; ++j) {
      double* b = B + j * ldb;
      for (size_t k = r1; k-- > r0;) {
        const double* u = U + k * ldu;
        const double x = b[k] / u[k];
        b[k] = x;
        if (x == 0) continue;
        for (size_t i = r0; i < k; ++i) b[i] -= x * u[i];
      }
    }
    if (r0 > 0) DGemm(false, false, r0, nrhs, r1 - r0, -1, U + r0 * ldu, ldu, B + r0, ldb, 1, B, ldb);
    r1 = r0;
  }
}

}  // namespace Zel_internal
