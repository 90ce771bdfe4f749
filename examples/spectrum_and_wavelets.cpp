// Spectrum of a sampled signal with TFastFourier and its wavelet
// coefficients with TWavelet1D.
//
//   spectrum_and_wavelets
//
// A 1 kHz sampling of 50 Hz and 120 Hz tones with a constant offset: the
// Hamming-weighted spectrum shows both lines, the Fourier-series read-outs of
// the unweighted block give their amplitudes, and a three-level Daubechies
// transform separates the slow part from the details.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "zelnumkit/zelnumkit.h"

int main() {
  using namespace zel;
  constexpr int32_t n = 1024;
  constexpr double dt = 0.001;  // sampling interval: 1 kHz
  const auto signal = [](double t) {
    return 0.5 + 2.0 * std::sin(2 * std::numbers::pi * 50 * t) + 0.8 * std::cos(2 * std::numbers::pi * 120 * t);
  };

  TFastFourier fft;
  fft.SetName("spectrum");
  fft.SetNumData(n);  // clears samples and user weights
  for (int32_t k = 0; k < n; ++k) fft.SetRealVal(k + 1, signal(k * dt));
  fft.SetWgtWin(fwHamming);
  fft.Transform();  // the weighting stays in the data

  // The five strongest lines of the weighted spectrum (lines 0 ... n/2).
  std::printf("strongest lines (Hamming window), resolution %.4f Hz:\n", fft.FreqOfLine(1, dt));
  bool taken[n / 2 + 1] = {};
  for (int rank = 0; rank < 5; ++rank) {
    int32_t best = 1;
    for (int32_t l = 1; l <= n / 2; ++l) {
      if (!taken[l] && fft.Magnitude(l) > fft.Magnitude(best)) best = l;
    }
    taken[best] = true;
    std::printf("  line %3d  %8.3f Hz  magnitude %.4f\n", best, fft.FreqOfLine(best, dt), fft.Magnitude(best));
  }

  // Amplitudes of the tones from the series coefficients of the unweighted
  // block; 50 Hz lies between lines 51 and 52, so its energy spreads, and
  // RMS over the neighbouring lines collects it (amplitude / sqrt 2).
  fft.SetNumData(n);
  for (int32_t k = 0; k < n; ++k) fft.SetRealVal(k + 1, signal(k * dt));
  fft.SetWgtWin(fwRectangle);
  fft.Transform();
  const int32_t l50 = fft.LineOfFreq(50, dt), l120 = fft.LineOfFreq(120, dt);
  std::printf("mean %.4f, RMS near 50 Hz %.4f (2/sqrt 2 = %.4f), line %d (%.2f Hz): a = %.4f, b = %.4f\n",
              fft.FourSerCosCoeff(0), fft.RMS(l50 - 8, l50 + 8), 2 / std::sqrt(2.0), l120, fft.FreqOfLine(l120, dt),
              fft.FourSerCosCoeff(l120), fft.FourSerSinCoeff(l120));

  // Three levels of the order-2 Daubechies transform: 128 approximations,
  // then the details of levels 3, 2 and 1.
  TWavelet1D wl;
  wl.SetNumData(n);
  wl.SetOrder(2);
  for (int32_t k = 0; k < n; ++k) wl.SetDataVal(k + 1, signal(k * dt));
  wl.Transform(3);
  double energy[4] = {};
  for (int32_t i = 1; i <= n; ++i) {
    const int band = i <= n / 8 ? 0 : i <= n / 4 ? 1 : i <= n / 2 ? 2 : 3;
    energy[band] += wl.Data(i) * wl.Data(i);
  }
  std::printf("wavelet energy: approximation %.1f, details level 3 %.1f, level 2 %.1f, level 1 %.1f\n", energy[0],
              energy[1], energy[2], energy[3]);
  // The inverse starts at the coarsest level, so it undoes a transform of
  // the full depth log2 n = 10.
  for (int32_t k = 0; k < n; ++k) wl.SetDataVal(k + 1, signal(k * dt));
  wl.Transform(10);
  wl.InverseTransform(10);
  std::printf("sample 100 after the full round trip: %.12f (signal %.12f)\n", wl.Data(100), signal(99 * dt));
  return 0;
}
