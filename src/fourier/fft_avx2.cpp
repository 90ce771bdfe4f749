// Kernel set for AVX2 with FMA: two complex values per register. Compiled
// for that target function by function (the rest of the library keeps the
// baseline instruction set); used only when the processor reports both.

#include "fourier/fft_engine.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

namespace Zel_internal::fft {

// __builtin_cpu_init makes the query safe also from static initialisers
// that run before the runtime has read the processor's features.
bool Avx2Usable() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

}  // namespace Zel_internal::fft

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "fourier/fft_avx2_type.h"
#include "fourier/fft_kernels.h"

namespace Zel_internal::fft {

void RunAvx2(const PlanData& P, double* x, bool Inverse) noexcept { Run<VAvx2>(P, x, Inverse); }

}  // namespace Zel_internal::fft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else  // no x86-64 vector kernels in this build

namespace Zel_internal::fft {

bool Avx2Usable() noexcept { return false; }
void RunAvx2(const PlanData& P, double* x, bool Inverse) noexcept { RunGeneric(P, x, Inverse); }

}  // namespace Zel_internal::fft

#endif
