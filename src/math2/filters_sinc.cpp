// Windowed-sinc kernels and their convolution with a signal.
//
// Low-pass kernel of length L and cut-off f (Smith, "The Scientist and
// Engineer's Guide to Digital Signal Processing", ch. 16): the ideal impulse
// response sin(2 pi f d) / d (2 pi f at d = 0) about the centre c = L div 2
// + 1, multiplied by a Hamming or Blackman window over k = 1..L with
// phi = 2 pi k / (L + 1), and divided by its sum for unit gain at zero
// frequency. High-pass: spectral inversion (delta at the centre minus the
// low-pass kernel). Band-stop: low-pass of the lower edge plus high-pass of
// the upper edge; band-pass: its spectral inversion.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "math2/filters_common.h"
#include "vector/vector_access.h"
#include "zelnumkit/math2/filters.h"

namespace Zel_math2 {

using filters::ForEachBlock;
using filters::kBlock;

namespace {

using TKernel = std::vector<double>;

constexpr double kTwoPi = 2 * std::numbers::pi;

TKernel LowPass(int32_t L, double f, int32_t WindowType) {
  if (f < 0) f = 0;
  if (f > 0.5) f = 0.5;
  TKernel h(static_cast<size_t>(L));
  const int32_t c = L / 2 + 1;
  for (int32_t k = 1; k <= L; ++k) {
    const double d = k - c;
    h[static_cast<size_t>(k - 1)] = (k == c) ? kTwoPi * f : std::sin(kTwoPi * f * d) / d;
  }
  if (WindowType == 1 || WindowType == 2) {
    for (int32_t k = 1; k <= L; ++k) {
      const double phi = kTwoPi * k / (static_cast<double>(L) + 1);
      const double w =
          (WindowType == 1) ? 0.54 - 0.46 * std::cos(phi) : 0.42 - 0.5 * std::cos(phi) + 0.08 * std::cos(2 * phi);
      h[static_cast<size_t>(k - 1)] *= w;
    }
  }
  double sum = 0;
  for (double v : h) sum += v;
  if (sum != 0)
    for (double& v : h) v /= sum;
  return h;
}

// Negates every element and adds 1 at the centre.
void Invert(TKernel& h) {
  for (double& v : h) v = -v;
  if (!h.empty()) h[h.size() / 2] += 1;
}

TKernel HighPass(int32_t L, double f, int32_t WindowType) {
  TKernel h = LowPass(L, f, WindowType);
  Invert(h);
  return h;
}

TKernel BandStop(int32_t L, double f1, double f2, int32_t WindowType) {
  TKernel h = LowPass(L, std::min(f1, f2), WindowType);
  const TKernel hp = HighPass(L, std::max(f1, f2), WindowType);
  for (size_t k = 0; k < h.size(); ++k) h[k] += hp[k];
  return h;
}

TKernel BandPass(int32_t L, double f1, double f2, int32_t WindowType) {
  TKernel h = BandStop(L, f1, f2, WindowType);
  Invert(h);
  return h;
}

// Builds the kernel with Make() under the memory guard of Name and stores
// it: a TVector is resized to it (nothing for L <= 0), a TDoubleArray set
// to it (empty for L <= 0).
template <class F>
TKernel Build(const char* Name, int32_t L, F&& Make) {
  if (L <= 0) return {};
  return filters::Guarded(Name, std::forward<F>(Make));
}

template <class F>
void Emit(const char* Name, int32_t L, TVector& Kernel, F&& Make) {
  const TKernel h = Build(Name, L, std::forward<F>(Make));
  if (h.empty()) return;
  Kernel.Resize(static_cast<int32_t>(h.size()));
  filters::StoreResult(Kernel, h);
}

template <class F>
void Emit(const char* Name, int32_t L, TDoubleArray& Kernel, F&& Make) {
  Kernel = Build(Name, L, std::forward<F>(Make));
}

}  // namespace

void CalcSincLPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TVector& Kernel) {
  Emit("CalcSincLPKernel", KernelLength, Kernel, [&] { return LowPass(KernelLength, CutOff, WindowType); });
}

void CalcSincLPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TDoubleArray& Kernel) {
  Emit("CalcSincLPKernel", KernelLength, Kernel, [&] { return LowPass(KernelLength, CutOff, WindowType); });
}

void CalcSincHPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TVector& Kernel) {
  Emit("CalcSincHPKernel", KernelLength, Kernel, [&] { return HighPass(KernelLength, CutOff, WindowType); });
}

void CalcSincHPKernel(int32_t KernelLength, double CutOff, int32_t WindowType, TDoubleArray& Kernel) {
  Emit("CalcSincHPKernel", KernelLength, Kernel, [&] { return HighPass(KernelLength, CutOff, WindowType); });
}

void CalcSincBPKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType, TVector& Kernel) {
  Emit("CalcSincBPKernel", KernelLength, Kernel, [&] { return BandPass(KernelLength, Freq1, Freq2, WindowType); });
}

void CalcSincBPKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType, TDoubleArray& Kernel) {
  Emit("CalcSincBPKernel", KernelLength, Kernel, [&] { return BandPass(KernelLength, Freq1, Freq2, WindowType); });
}

void CalcSincBSKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType, TVector& Kernel) {
  Emit("CalcSincBSKernel", KernelLength, Kernel, [&] { return BandStop(KernelLength, Freq1, Freq2, WindowType); });
}

void CalcSincBSKernel(int32_t KernelLength, double Freq1, double Freq2, int32_t WindowType, TDoubleArray& Kernel) {
  Emit("CalcSincBSKernel", KernelLength, Kernel, [&] { return BandStop(KernelLength, Freq1, Freq2, WindowType); });
}

// Convolution with clamped edges: the range is copied once with K div 2
// repetitions of its first sample in front and enough of its last sample
// behind, so every output is a plain dot product of K consecutive copies
// with the kernel, summed in kernel order.
void MovingKernelFilter(const TVector* SourceVec, int32_t FirstElem, int32_t LastElem, TVector* DestVec,
                        const TVector* FilterKernel) {
  constexpr const char* kName = "MovingKernelfilter";
  if (SourceVec == nullptr || DestVec == nullptr || FilterKernel == nullptr)
    throw EZELMath2Error(std::string(kName) + ": SourceVec, DestVec and/or FilterKernel is undefined");
  filters::ClampRange(*SourceVec, FirstElem, LastElem);
  const int32_t K = FilterKernel->NrOfElem();
  if (LastElem - FirstElem < K)
    throw EZELMath2Error(std::string(kName) +
                         ": specified range for smoothing is smaller than the length of the kernel");

  const auto n = static_cast<size_t>(LastElem - FirstElem) + 1;
  const auto taps = static_cast<size_t>(K);
  const std::vector<double> out = filters::Guarded(kName, [&] {
    const double* x = SourceVec->Data() + (FirstElem - 1);
    const double* k = FilterKernel->Data();
    const size_t h = taps / 2;
    std::vector<double> p(n + taps - 1);
    std::fill_n(p.begin(), h, x[0]);
    std::copy_n(x, n, p.begin() + static_cast<ptrdiff_t>(h));
    std::fill(p.begin() + static_cast<ptrdiff_t>(h + n), p.end(), x[n - 1]);
    std::vector<double> r(n);
    ForEachBlock(n, [&](size_t b, size_t len) {
      double acc[kBlock];
      for (size_t j = 0; j < len; ++j) acc[j] = 0;
      for (size_t t = 0; t < taps; ++t) {
        const double kt = k[t];
        const double* q = p.data() + b + t;
        for (size_t j = 0; j < len; ++j) acc[j] += q[j] * kt;
      }
      std::copy_n(acc, len, r.begin() + static_cast<ptrdiff_t>(b));
    });
    return r;
  });
  DestVec->Resize(SourceVec->NrOfElem());
  filters::StoreResult(*DestVec, out);
}

}  // namespace Zel_math2
