// Kernel set for AVX-512: four complex values per register in the radix-4
// stages (the stage of span 2 and the final stages use the AVX2 type).
// Compiled for that target function by function; used only when the
// processor reports AVX-512F, AVX2 and FMA.

#include "fourier/fft_engine.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

namespace Zel_internal::fft {

bool Avx512Usable() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && Avx2Usable();
}

}  // namespace Zel_internal::fft

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
// GCC 12's AVX-512 shuffles pass a self-initialised placeholder vector as
// their unused merge source, which -Wall reports once inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "fourier/fft_avx2_type.h"
#include "fourier/fft_kernels.h"

namespace Zel_internal::fft {
namespace {

struct VAvx512 {
  using reg = __m512d;
  using Half = VAvx2;
  using Tile = VAvx2;
  static constexpr size_t K = 4;
  static constexpr bool kTiles = true;

  static reg load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, reg a) { _mm512_storeu_pd(p, a); }
  static reg add(reg a, reg b) { return _mm512_add_pd(a, b); }
  static reg sub(reg a, reg b) { return _mm512_sub_pd(a, b); }
  static reg swap(reg a) { return _mm512_permute_pd(a, 0x55); }
  // a + i b and a - i b; the products with 1 are exact
  static reg addi(reg a, reg b) { return _mm512_fmaddsub_pd(a, _mm512_set1_pd(1.0), swap(b)); }
  static reg subi(reg a, reg b) { return _mm512_fmsubadd_pd(a, _mm512_set1_pd(1.0), swap(b)); }
  static reg mul(reg a, reg wr, reg wi) { return _mm512_fmaddsub_pd(a, wr, _mm512_mul_pd(swap(a), wi)); }
  static reg mulconj(reg a, reg wr, reg wi) { return _mm512_fmsubadd_pd(a, wr, _mm512_mul_pd(swap(a), wi)); }
  static void dup(const double* p, reg& wr, reg& wi) {
    wr = _mm512_set1_pd(p[0]);
    wi = _mm512_set1_pd(p[1]);
  }
  static reg dupre(reg a) { return _mm512_movedup_pd(a); }
  static reg dupim(reg a) { return _mm512_permute_pd(a, 0xFF); }
  template <int D>
  static void Last4(double* x, size_t groups) {
    VAvx2::Last4<D>(x, groups);
  }
  static void Last2(double* x, size_t pairs) { VAvx2::Last2(x, pairs); }
};

}  // namespace

void RunAvx512(const PlanData& P, double* x, bool Inverse) noexcept { Run<VAvx512>(P, x, Inverse); }

}  // namespace Zel_internal::fft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#else  // no x86-64 vector kernels in this build

namespace Zel_internal::fft {

bool Avx512Usable() noexcept { return false; }
void RunAvx512(const PlanData& P, double* x, bool Inverse) noexcept { RunGeneric(P, x, Inverse); }

}  // namespace Zel_internal::fft

#endif
