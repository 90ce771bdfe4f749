// Kernel set in plain C++ (any processor).

#include "fourier/fft_engine.h"
#include "fourier/fft_kernels.h"

namespace Zel_internal::fft {

void RunGeneric(const PlanData& P, double* x, bool Inverse) noexcept { Run<VScalar>(P, x, Inverse); }

}  // namespace Zel_internal::fft
