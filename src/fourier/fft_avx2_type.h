#pragma once
// The AVX2 vector type of the transform kernels (see fft_kernels.h): two
// complex values per register, interleaved as in memory. Include only
// inside a region compiled for avx2 and fma.

#include <immintrin.h>

#include <cstddef>

namespace Zel_internal::fft {
namespace {

struct VAvx2 {
  using reg = __m256d;
  using Half = VAvx2;
  using Tile = VAvx2;
  static constexpr size_t K = 2;
  static constexpr bool kTiles = true;

  static reg load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, reg a) { _mm256_storeu_pd(p, a); }
  static reg set1(double v) { return _mm256_set1_pd(v); }
  static reg mulr(reg a, reg b) { return _mm256_mul_pd(a, b); }
  // (a.lo, b.lo) and (a.hi, b.hi): the first and the second complex values
  static reg perm20(reg a, reg b) { return _mm256_permute2f128_pd(a, b, 0x20); }
  static reg perm31(reg a, reg b) { return _mm256_permute2f128_pd(a, b, 0x31); }
  static reg add(reg a, reg b) { return _mm256_add_pd(a, b); }
  static reg sub(reg a, reg b) { return _mm256_sub_pd(a, b); }
  // (re, im) -> (im, re) in every complex value
  static reg swap(reg a) { return _mm256_permute_pd(a, 0x5); }
  // a + i b = (ar - bi, ai + br)
  static reg addi(reg a, reg b) { return _mm256_addsub_pd(a, swap(b)); }
  // a - i b = (ar + bi, ai - br); the product with 1 is exact
  static reg subi(reg a, reg b) { return _mm256_fmsubadd_pd(a, _mm256_set1_pd(1.0), swap(b)); }
  static reg mul(reg a, reg wr, reg wi) { return _mm256_fmaddsub_pd(a, wr, _mm256_mul_pd(swap(a), wi)); }
  static reg mulconj(reg a, reg wr, reg wi) { return _mm256_fmsubadd_pd(a, wr, _mm256_mul_pd(swap(a), wi)); }
  static void dup(const double* p, reg& wr, reg& wi) {
    wr = _mm256_broadcast_sd(p);
    wi = _mm256_broadcast_sd(p + 1);
  }
  static reg dupre(reg a) { return _mm256_movedup_pd(a); }
  static reg dupim(reg a) { return _mm256_permute_pd(a, 0xF); }
  // Four-point transforms, two groups at a time (groups even): the groups
  // are transposed so that each register holds one position of both.
  template <int D>
  static void Last4(double* x, size_t groups) {
    for (size_t g = 0; g < groups; g += 2, x += 16) {
      const reg r0 = load(x), r1 = load(x + 4), r2 = load(x + 8), r3 = load(x + 12);
      const reg a0 = _mm256_permute2f128_pd(r0, r2, 0x20), a1 = _mm256_permute2f128_pd(r0, r2, 0x31);
      const reg a2 = _mm256_permute2f128_pd(r1, r3, 0x20), a3 = _mm256_permute2f128_pd(r1, r3, 0x31);
      const reg t0 = add(a0, a2), t1 = sub(a0, a2), t2 = add(a1, a3), t3 = sub(a1, a3);
      const reg y0 = add(t0, t2), y1 = sub(t0, t2);
      const reg y2 = D > 0 ? addi(t1, t3) : subi(t1, t3);
      const reg y3 = D > 0 ? subi(t1, t3) : addi(t1, t3);
      store(x, _mm256_permute2f128_pd(y0, y1, 0x20));
      store(x + 4, _mm256_permute2f128_pd(y2, y3, 0x20));
      store(x + 8, _mm256_permute2f128_pd(y0, y1, 0x31));
      store(x + 12, _mm256_permute2f128_pd(y2, y3, 0x31));
    }
  }
  // Two-point transforms, two pairs at a time (pairs even).
  static void Last2(double* x, size_t pairs) {
    for (size_t g = 0; g < pairs; g += 2, x += 8) {
      const reg r0 = load(x), r1 = load(x + 4);
      const reg u = _mm256_permute2f128_pd(r0, r1, 0x20), v = _mm256_permute2f128_pd(r0, r1, 0x31);
      const reg s = add(u, v), d = sub(u, v);
      store(x, _mm256_permute2f128_pd(s, d, 0x20));
      store(x + 4, _mm256_permute2f128_pd(s, d, 0x31));
    }
  }
};

}  // namespace
}  // namespace Zel_internal::fft
