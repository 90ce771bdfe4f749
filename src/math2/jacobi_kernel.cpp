// Kernels of the Jacobi eigenvalue method: the plane rotation of two
// contiguous lines and the 8 x 8 tile transpositions of the work matrix, in
// the widest vector form the processor runs (AVX-512, AVX2, or the
// baseline). Every form of the rotation computes each element with the
// same sequence of separately rounded multiplications and additions; this
// file is compiled with -ffp-contract=off (src/CMakeLists.txt) so that none
// is fused.

#include "math2/jacobi_kernel.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Zel_math2::jacobi {

namespace {

// x' = g - s (h + g tau), y' = h + s (g - h tau) for one element.
inline void RotateOne(double* x, double* y, double s, double tau) noexcept {
  // Both old values are read before either store, so y' is computed from the original g even
  // though x has already been updated.
  const double g = *x, h = *y;
  *x = g - s * (h + g * tau);
  *y = h + s * (g - h * tau);
}

// The scalar form. __restrict promises the compiler that x and y do not overlap, which the header
// requires.
void RotateBase(double* __restrict x, double* __restrict y, size_t n, double s, double tau) noexcept {
  for (size_t r = 0; r < n; ++r) RotateOne(x + r, y + r, s, tau);
}

// dst[i * ldd + j] = src[j * lds + i], i, j = 0..7.
void Transpose8Base(const double* src, size_t lds, double* dst, size_t ldd) noexcept {
  // Element by element; the AVX-512 form must give exactly these stores.
  for (size_t j = 0; j < 8; ++j)
    for (size_t i = 0; i < 8; ++i) dst[i * ldd + j] = src[j * lds + i];
}

#if defined(__x86_64__)

// Four elements per step, then a scalar tail of at most three elements.
__attribute__((target("avx2"))) void RotateAvx2(double* x, double* y, size_t n, double s, double tau) noexcept {
  const __m256d vs = _mm256_set1_pd(s), vt = _mm256_set1_pd(tau);
  size_t r = 0;
  for (; r + 4 <= n; r += 4) {
    const __m256d g = _mm256_loadu_pd(x + r), h = _mm256_loadu_pd(y + r);
    // The operations run in RotateOne's order: g tau, plus h, times s, subtracted from g. With
    // contraction off, every lane equals the scalar result.
    const __m256d gx = _mm256_sub_pd(g, _mm256_mul_pd(vs, _mm256_add_pd(h, _mm256_mul_pd(g, vt))));
    const __m256d hy = _mm256_add_pd(h, _mm256_mul_pd(vs, _mm256_sub_pd(g, _mm256_mul_pd(h, vt))));
    _mm256_storeu_pd(x + r, gx);
    _mm256_storeu_pd(y + r, hy);
  }
  // The scalar tail uses the same operation sequence, so its elements match the vector lanes bit
  // for bit.
  for (; r < n; ++r) RotateOne(x + r, y + r, s, tau);
}

__attribute__((target("avx512f"))) void RotateAvx512(double* x, double* y, size_t n, double s, double tau) noexcept {
  const __m512d vs = _mm512_set1_pd(s), vt = _mm512_set1_pd(tau);
  size_t r = 0;
  for (; r + 8 <= n; r += 8) {
    const __m512d g = _mm512_loadu_pd(x + r), h = _mm512_loadu_pd(y + r);
    const __m512d gx = _mm512_sub_pd(g, _mm512_mul_pd(vs, _mm512_add_pd(h, _mm512_mul_pd(g, vt))));
    const __m512d hy = _mm512_add_pd(h, _mm512_mul_pd(vs, _mm512_sub_pd(g, _mm512_mul_pd(h, vt))));
    _mm512_storeu_pd(x + r, gx);
    _mm512_storeu_pd(y + r, hy);
  }
  // A remainder of 1 to 7 elements is handled with masked loads and stores instead of a scalar
  // loop.
  if (r < n) {
    // For n - r = 3 the mask is 0b111, so lanes 0 to 2 are active. Inactive lanes load zero and
    // are never stored, so nothing past x[n-1] or y[n-1] is written.
    const __mmask8 k = static_cast<__mmask8>((1u << (n - r)) - 1u);
    const __m512d g = _mm512_maskz_loadu_pd(k, x + r), h = _mm512_maskz_loadu_pd(k, y + r);
    const __m512d gx = _mm512_sub_pd(g, _mm512_mul_pd(vs, _mm512_add_pd(h, _mm512_mul_pd(g, vt))));
    const __m512d hy = _mm512_add_pd(h, _mm512_mul_pd(vs, _mm512_sub_pd(g, _mm512_mul_pd(h, vt))));
    _mm512_mask_storeu_pd(x + r, k, gx);
    _mm512_mask_storeu_pd(y + r, k, hy);
  }
}

// The 8 x 8 transposition in registers: pairs of rows interleaved, then
// 128-bit lanes regrouped twice (two-source permutes).
__attribute__((target("avx512f"))) void Transpose8Avx512(const double* src, size_t lds, double* dst,
                                                         size_t ldd) noexcept {
  // _mm512_set_epi64 lists lanes from 7 down to 0. Indices 0 to 7 pick from the first source and 8
  // to 15 from the second. lo interleaves the even elements of two rows, hi the odd ones.
  const __m512i lo = _mm512_set_epi64(14, 6, 12, 4, 10, 2, 8, 0);
  const __m512i hi = _mm512_set_epi64(15, 7, 13, 5, 11, 3, 9, 1);
  // even yields 128-bit lanes 0 and 2 of the first source, then lanes 0 and 2 of the second. odd
  // does the same with lanes 1 and 3.
  const __m512i even = _mm512_set_epi64(13, 12, 9, 8, 5, 4, 1, 0);
  const __m512i odd = _mm512_set_epi64(15, 14, 11, 10, 7, 6, 3, 2);
  __m512d r[8], t[8], u[8];
  for (size_t j = 0; j < 8; ++j) r[j] = _mm512_loadu_pd(src + j * lds);
  for (size_t j = 0; j < 8; j += 2) {
    t[j] = _mm512_permutex2var_pd(r[j], lo, r[j + 1]);
    t[j + 1] = _mm512_permutex2var_pd(r[j], hi, r[j + 1]);
  }
  for (size_t h = 0; h < 8; h += 4) {
    u[h] = _mm512_permutex2var_pd(t[h], even, t[h + 2]);
    u[h + 1] = _mm512_permutex2var_pd(t[h + 1], even, t[h + 3]);
    u[h + 2] = _mm512_permutex2var_pd(t[h], odd, t[h + 2]);
    u[h + 3] = _mm512_permutex2var_pd(t[h + 1], odd, t[h + 3]);
  }
  for (size_t i = 0; i < 4; ++i) {
    _mm512_storeu_pd(dst + i * ldd, _mm512_permutex2var_pd(u[i], even, u[i + 4]));
    _mm512_storeu_pd(dst + (i + 4) * ldd, _mm512_permutex2var_pd(u[i], odd, u[i + 4]));
  }
}

using TRotateFn = void (*)(double*, double*, size_t, double, double) noexcept;
using TTransposeFn = void (*)(const double*, size_t, double*, size_t) noexcept;

// __builtin_cpu_init first: these run as static initialisers, possibly
// before the runtime's own.
const bool kAvx512 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") != 0;
}();
const bool kAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// kAvx512 and kAvx2 are defined earlier in this file, so they are set before this line runs.
// Rotate has three forms, but the transposition has only AVX-512 and the baseline.
TRotateFn ActiveRotate = kAvx512 ? RotateAvx512 : kAvx2 ? RotateAvx2 : RotateBase;
TTransposeFn ActiveTranspose8 = kAvx512 ? Transpose8Avx512 : Transpose8Base;

#endif

void Transpose8(const double* src, size_t lds, double* dst, size_t ldd) noexcept {
#if defined(__x86_64__)
  ActiveTranspose8(src, lds, dst, ldd);
#else
  Transpose8Base(src, lds, dst, ldd);
#endif
}

}  // namespace

void Rotate(double* x, double* y, size_t n, double s, double tau) noexcept {
#if defined(__x86_64__)
  ActiveRotate(x, y, n, s, tau);
#else
  RotateBase(x, y, n, s, tau);
#endif
}

bool KernelSupported(TKernel Kernel) noexcept {
#if defined(__x86_64__)
  // On other processors only the baseline is reported as supported.
  return Kernel == TKernel::Base || (Kernel == TKernel::Avx2 && kAvx2) || (Kernel == TKernel::Avx512 && kAvx512);
#else
  return Kernel == TKernel::Base;
#endif
}

void SelectKernel(TKernel Kernel) noexcept {
  // Rotation and transposition are switched together. For Avx2 the transposition falls back to the
  // baseline.
  if (!KernelSupported(Kernel)) return;
#if defined(__x86_64__)
  ActiveRotate = Kernel == TKernel::Avx512 ? RotateAvx512 : Kernel == TKernel::Avx2 ? RotateAvx2 : RotateBase;
  ActiveTranspose8 = Kernel == TKernel::Avx512 ? Transpose8Avx512 : Transpose8Base;
#endif
}

void GatherStrided(double* dst, const double* src, size_t stride, size_t count) noexcept {
  for (size_t i = 0; i < count; ++i) dst[i] = src[i * stride];
}

void TransposeUpperToLower(double* S, size_t n, size_t ld, size_t From, size_t To) noexcept {
  // Columns run in strips of 8 from From. Reads come only from the upper triangle and writes go
  // only into the lower one, so the order of tiles does not matter.
  for (size_t c0 = From; c0 < To; c0 += 8) {
    const size_t c1 = std::min(c0 + 8, To);
    for (size_t c = c0; c < c1; ++c)
      for (size_t x = c + 1; x < c1; ++x) S[c * ld + x] = S[x * ld + c];
    // This handles the rows of the diagonal tile below c1 when To cuts the strip short.
    for (size_t x = c1; x < std::min(c0 + 8, n); ++x)
      for (size_t c = c0; c < c1; ++c) S[c * ld + x] = S[x * ld + c];
    for (size_t x0 = c0 + 8; x0 < n; x0 += 8) {
      // A full 8 x 8 tile goes to Transpose8. For example, with n = 20 and c0 = 0, rows 8..15 form
      // one tile and rows 16..19 are copied element by element.
      if (c1 - c0 == 8 && x0 + 8 <= n) {
        Transpose8(S + x0 * ld + c0, ld, S + c0 * ld + x0, ld);
        continue;
      }
      for (size_t c = c0; c < c1; ++c)
        for (size_t x = x0; x < std::min(x0 + 8, n); ++x) S[c * ld + x] = S[x * ld + c];
    }
  }
}

void TransposeBlockRows(double* S, size_t n, size_t ld, size_t q0) noexcept {
  // The tiles start below the diagonal block q0..q0+7, so source and destination never overlap.
  // For example, with n = 30 and q0 = 8, rows 16..23 are one tile and rows 24..29 are copied one
  // by one.
  size_t x0 = q0 + 8;
  for (; x0 + 8 <= n; x0 += 8) Transpose8(S + q0 * ld + x0, ld, S + x0 * ld + q0, ld);
  for (size_t x = x0; x < n; ++x)
    for (size_t r = q0; r < q0 + 8; ++r) S[x * ld + r] = S[r * ld + x];
}

}  // namespace Zel_math2::jacobi
