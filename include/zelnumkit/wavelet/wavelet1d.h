#pragma once
/// \file
/// TWavelet1D: the discrete wavelet transform of the Daubechies family
/// (orders 1 to 3) on a signal of power-of-two length, in place.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/wavelet/errors.h"

namespace Zel_wavelet {

using Zel_platform::TComponent;
using Zel_zelbase::TDoubleArray;

/// How a step reads samples left of the segment (one byte; the ordinals are
/// part of the interface).
enum TWLSigExtMode : uint8_t {
  wseWrap = 0,      ///< periodic: index l reads l mod m
  wseZeroPad = 1,   ///< samples left of the segment are 0
  wseSymmetric = 2  ///< mirrored about the left edge, edge sample repeated
};

/// Wavelet families (one byte). The transform does not consult it.
enum TWaveletFamily : uint8_t {
  wlfDaubechies = 0  ///< Daubechies, orders 1 to 3 (2, 4 or 6 taps)
};

/// A signal of n samples (n a power of two, 1 ... 2^23) and its discrete
/// wavelet transform, in place, over one or several levels of the pyramid.
///
/// One step on a segment of m samples with L = 2 * Order taps h (low pass)
/// and g (high pass, g_k = (-1)^k h_(L-1-k)) writes m/2 approximations
/// a_i = sum_j h_j s[2i + j + 2 - L] followed by m/2 details
/// d_i = sum_j g_j s[2i + j + 2 - L] (i, j 0-based): the filter window of
/// output i covers the samples 2i + 2 - L ... 2i + 1, reaching to the left
/// of its pair; indices left of the segment follow SignalExtMode. After
/// Transform(k) the data read: approximations of level k (n / 2^k values),
/// then the details of levels k, k - 1, ... 1.
///
/// Data indices are 1-based; reads outside 1 ... n give 0, writes outside
/// are ignored. Nothing records whether the data are a signal or
/// coefficients. Not synchronised: one thread at a time.
class ZEL_EXPORT TWavelet1D : public TComponent {
public:
  /// n = 256, all samples 0, WaveletFamily wlfDaubechies, Order 2,
  /// SignalExtMode wseWrap. Raises EZELWaveletError ": not enough memory on
  /// heap" when the samples cannot be allocated.
  explicit TWavelet1D(TComponent* AOwner = nullptr);
  ~TWavelet1D() override;

  // ---- settings --------------------------------------------------------------

  /// The wavelet family (stored only).
  TWaveletFamily WaveletFamily() const noexcept { return FWaveletFam; }
  /// Setter of WaveletFamily: stores the value.
  void SetWaveletFam(TWaveletFamily Value) noexcept { FWaveletFam = Value; }
  /// Order of the Daubechies filter, 1 ... 3 (2, 4 or 6 taps).
  int32_t Order() const noexcept { return FOrder; }
  /// Setter of Order: selects the filters; the data are kept. Raises
  /// EZELWaveletError ": invalid order of Daubechies wavelet family" outside
  /// 1 ... 3 (filters and data unchanged).
  void SetOrder(int32_t order);
  /// n, the number of samples.
  int32_t Size() const noexcept { return FNumData; }
  /// Setter of Size: n must be a power of two in 1 ... 2^23. Always resizes
  /// and sets every sample to 0, also for the current size. Raises
  /// EZELWaveletError ": data length must be power of 2" for any other n and
  /// ": not enough memory on heap" when the samples cannot be allocated; in
  /// both cases size and data are unchanged.
  void SetNumData(int32_t n);
  /// Edge treatment of the steps.
  TWLSigExtMode SignalExtMode() const noexcept { return FWLSigExtMode; }
  /// Setter of SignalExtMode: stores the value.
  void SetSigExtMode(TWLSigExtMode Value) noexcept { FWLSigExtMode = Value; }

  // ---- data (1-based) --------------------------------------------------------

  /// Sample ix (1 ... n), else 0.
  double GetDataVal(int32_t ix) const noexcept {
    return (ix >= 1 && ix <= FNumData) ? FData[static_cast<size_t>(ix - 1)] : 0.0;
  }
  /// Sets sample ix (1 ... n); ignored outside.
  void SetDataVal(int32_t ix, double Value) noexcept {
    if (ix >= 1 && ix <= FNumData) FData[static_cast<size_t>(ix - 1)] = Value;
  }
  /// Data[ix] (GetDataVal).
  double Data(int32_t ix) const noexcept { return GetDataVal(ix); }

  // ---- operations --------------------------------------------------------------

  /// Sets every sample to 0.
  void Clear() noexcept;
  /// Forward transform over Level levels (below 1 counts as 1): steps on
  /// the whole signal, then on its first half, first quarter, ..., Level
  /// steps in all or until the segment would be shorter than 2. Nothing for
  /// n = 1. Raises EZELWaveletError ": not enough memory on heap" (data
  /// unchanged) when the working array cannot be allocated.
  void Transform(int32_t Level);
  /// Inverse steps on the segments of length 2, 4, 8, ... from the start of
  /// the data, Level steps in all (below 1 counts as 1) or until the
  /// segment would exceed n. It always begins with the coarsest segment of
  /// length 2, so it undoes Transform(k) only for k = log2 n (and, with
  /// order 2 or 3, only with wseWrap). Memory error as Transform.
  void InverseTransform(int32_t Level);
  /// One forward (inverse false) or inverse (inverse true) step on the
  /// whole signal; SingleStep(true) undoes SingleStep(false) with wseWrap,
  /// and with any mode for order 1. Memory error as Transform.
  void SingleStep(bool inverse);

protected:
  /// One step on the m samples starting at the 0-based index start (m a
  /// power of two); nothing for m <= 1 or a segment not inside the data.
  /// The inverse step expects the layout of the forward step (m/2
  /// approximations, then m/2 details) and adds
  /// h_j a_i + g_j d_i to output 2i + j + 2 - L (mapped by the mode).
  void PartialWLT(int32_t m, int32_t start, bool inverse);
  /// The level loop of Transform (inverse false) and InverseTransform.
  void DoWLT(int32_t Level, bool inverse);

private:
  std::string NamePrefix() const;
  void Step(double* s, size_t m, bool inverse) noexcept;
  void PrepareWork();

  int32_t FNumData = 256;
  TDoubleArray FData;
  int32_t FOrder = 2;
  std::array<double, 6> FCoeffsLP{};
  std::array<double, 6> FCoeffsHP{};
  TWLSigExtMode FWLSigExtMode = wseWrap;
  TWaveletFamily FWaveletFam = wlfDaubechies;
  // Working array of n values, kept between transforms.
  std::vector<double> FWork;
};

}  // namespace Zel_wavelet
