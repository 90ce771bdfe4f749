#include "zelnumkit/wavelet/wavelet1d.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "internal/errors.h"
#include "internal/naming.h"

namespace Zel_wavelet {

namespace {

constexpr int32_t kMaxSize = int32_t(1) << 23;

// Low-pass (scaling) filters of the Daubechies wavelets with 1, 2 and 3
// vanishing moments, h_0 first (Daubechies, Ten Lectures on Wavelets, 1992,
// table 6.1, normalised to sum sqrt(2)).
constexpr double kDaubechies[3][6] = {
    {0.7071067811865476, 0.7071067811865476},
    {0.48296291314453416, 0.8365163037378079, 0.2241438680420134, -0.12940952255126037},
    {0.33267055295008263, 0.8068915093110925, 0.45987750211849154, -0.13501102001025458, -0.08544127388202666,
     0.03522629188570953},
};

// Index l (possibly negative, never beyond m - 1) of a segment of m samples
// under the edge mode; -1 when the sample counts as 0. Segment lengths are
// powers of two, so the periodic map is an AND with m - 1 (which also maps
// negative l periodically).
inline ptrdiff_t MapIndex(ptrdiff_t l, size_t mask, TWLSigExtMode mode) {
  if (l < 0) {
    if (mode == wseZeroPad) return -1;
    if (mode == wseSymmetric) l = -l - 1;
  }
  return static_cast<ptrdiff_t>(static_cast<size_t>(l) & mask);
}

// One forward step with L taps on the segment s of m samples into t:
//   t[i] = sum_j h_j s[2i + j + 2 - L],  t[m/2 + i] = sum_j g_j s[...]
// (i = 0 ... m/2 - 1, j = 0 ... L - 1, each sum in the order of j). Outputs
// i < L/2 - 1 reach left of the segment and go through the edge map; the
// others read their L samples directly.
template <int L>
void ForwardStep(const double* s, double* t, size_t m, const double* h, const double* g, TWLSigExtMode mode) {
  const size_t half = m / 2, mask = m - 1;
  const size_t edge = std::min<size_t>(L / 2 - 1, half);
  for (size_t i = 0; i < edge; ++i) {
    double a = 0, d = 0;
    for (int j = 0; j < L; ++j) {
      const ptrdiff_t l = MapIndex(static_cast<ptrdiff_t>(2 * i) + j + 2 - L, mask, mode);
      if (l < 0) continue;
      a += h[j] * s[l];
      d += g[j] * s[l];
    }
    t[i] = a;
    t[half + i] = d;
  }
  for (size_t i = edge; i < half; ++i) {
    const double* x = s + 2 * i + 2 - L;
    double a = h[0] * x[0], d = g[0] * x[0];
    for (int j = 1; j < L; ++j) {
      a += h[j] * x[j];
      d += g[j] * x[j];
    }
    t[i] = a;
    t[half + i] = d;
  }
}

// One inverse step: t zeroed, then for i = 0 ... m/2 - 1 in order and
// j = 0 ... L - 1: t[map(2i + j + 2 - L)] += h_j a_i + g_j d_i with a_i =
// s[i], d_i = s[m/2 + i]. With wseWrap and the orthonormal filters this is
// the transpose of the forward step, hence its inverse.
template <int L>
void InverseStep(const double* s, double* t, size_t m, const double* h, const double* g, TWLSigExtMode mode) {
  const size_t half = m / 2, mask = m - 1;
  const size_t edge = std::min<size_t>(L / 2 - 1, half);
  std::fill(t, t + m, 0.0);
  for (size_t i = 0; i < edge; ++i) {
    const double a = s[i], d = s[half + i];
    for (int j = 0; j < L; ++j) {
      const ptrdiff_t l = MapIndex(static_cast<ptrdiff_t>(2 * i) + j + 2 - L, mask, mode);
      if (l >= 0) t[l] += h[j] * a + g[j] * d;
    }
  }
  for (size_t i = edge; i < half; ++i) {
    const double a = s[i], d = s[half + i];
    double* y = t + 2 * i + 2 - L;
    for (int j = 0; j < L; ++j) y[j] += h[j] * a + g[j] * d;
  }
}

}  // namespace

TWavelet1D::TWavelet1D(TComponent* AOwner) : TComponent(AOwner) {
  Zel_internal::GuardAlloc<EZELWaveletError>([&] { return NamePrefix() + ": not enough memory on heap"; },
                                             [&] { FData.assign(size_t(FNumData), 0.0); });
  SetOrder(2);
}

TWavelet1D::~TWavelet1D() = default;

std::string TWavelet1D::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

// The high-pass filter is the quadrature mirror of the low-pass one:
// g_(L-1-k) = s h_k, s = -1, +1, -1, ... (so g_k = (-1)^k h_(L-1-k)).
void TWavelet1D::SetOrder(int32_t order) {
  if (order < 1 || order > 3) {
    throw EZELWaveletError(NamePrefix() + ": invalid order of Daubechies wavelet family");
  }
  FOrder = order;
  const int L = 2 * order;
  FCoeffsLP.fill(0.0);
  FCoeffsHP.fill(0.0);
  double sign = -1;
  for (int k = 0; k < L; ++k) {
    FCoeffsLP[size_t(k)] = kDaubechies[order - 1][k];
    FCoeffsHP[size_t(L - 1 - k)] = sign * kDaubechies[order - 1][k];
    sign = -sign;
  }
}

void TWavelet1D::SetNumData(int32_t n) {
  // One set bit within the 24 low-order bits and none above: 1 ... 2^23.
  if (n < 1 || n > kMaxSize || !std::has_single_bit(static_cast<uint32_t>(n))) {
    throw EZELWaveletError(NamePrefix() + ": data length must be power of 2");
  }
  Zel_internal::GuardAlloc<EZELWaveletError>([&] { return NamePrefix() + ": not enough memory on heap"; },
                                             [&] {
                                               TDoubleArray d(size_t(n), 0.0);
                                               FData.swap(d);
                                             });
  FNumData = n;
  std::vector<double>().swap(FWork);
}

void TWavelet1D::Clear() noexcept { std::fill(FData.begin(), FData.end(), 0.0); }

void TWavelet1D::PrepareWork() {
  if (FWork.size() >= FData.size()) return;
  Zel_internal::GuardAlloc<EZELWaveletError>([&] { return NamePrefix() + ": not enough memory on heap"; },
                                             [&] { FWork.resize(FData.size()); });
}

void TWavelet1D::Step(double* s, size_t m, bool inverse) noexcept {
  double* t = FWork.data();
  const double* h = FCoeffsLP.data();
  const double* g = FCoeffsHP.data();
  const TWLSigExtMode mode = FWLSigExtMode;
  switch (FOrder) {
    case 1: inverse ? InverseStep<2>(s, t, m, h, g, mode) : ForwardStep<2>(s, t, m, h, g, mode); break;
    case 2: inverse ? InverseStep<4>(s, t, m, h, g, mode) : ForwardStep<4>(s, t, m, h, g, mode); break;
    default: inverse ? InverseStep<6>(s, t, m, h, g, mode) : ForwardStep<6>(s, t, m, h, g, mode); break;
  }
  std::memcpy(s, t, m * sizeof(double));
}

void TWavelet1D::PartialWLT(int32_t m, int32_t start, bool inverse) {
  if (m <= 1 || !std::has_single_bit(static_cast<uint32_t>(m)) || start < 0 || int64_t(start) + m > FNumData) {
    return;
  }
  PrepareWork();
  Step(FData.data() + start, size_t(m), inverse);
}

void TWavelet1D::DoWLT(int32_t Level, bool inverse) {
  const int32_t levels = std::max(Level, int32_t(1));
  if (FNumData <= 1) return;
  PrepareWork();
  const size_t n = size_t(FNumData);
  if (!inverse) {
    size_t m = n;
    for (int32_t k = 0; k < levels && m >= 2; ++k, m /= 2) Step(FData.data(), m, false);
  } else {
    size_t m = 2;
    for (int32_t k = 0; k < levels && m <= n; ++k, m *= 2) Step(FData.data(), m, true);
  }
}

void TWavelet1D::Transform(int32_t Level) { DoWLT(Level, false); }

void TWavelet1D::InverseTransform(int32_t Level) { DoWLT(Level, true); }

void TWavelet1D::SingleStep(bool inverse) { PartialWLT(FNumData, 0, inverse); }

}  // namespace Zel_wavelet
