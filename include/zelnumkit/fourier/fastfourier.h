#pragma once
/// \file
/// TFastFourier: a block of complex samples, weighting windows and the fast
/// Fourier transform with the read-outs of a spectrum.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/fourier/errors.h"
#include "zelnumkit/platform/object.h"

namespace Zel_fourier {

using Zel_platform::TComponent;
using Zel_zelbase::TDoubleArray;

/// Weighting windows applied by TFastFourier::Transform (one byte; the
/// ordinals are part of the interface).
enum TFastFourierWgtWin : uint8_t {
  fwRectangle = 0,    ///< no weighting
  fwTriangle = 1,     ///< rises linearly to the middle and falls again
  fwCos2 = 2,         ///< cos^2
  fwGauss = 3,        ///< Gaussian, standard deviation N/6 samples
  fwHamming = 4,      ///< Hamming
  fwBlackman = 5,     ///< Blackman
  fwBlkmHarris = 6,   ///< Blackman-Harris, four terms
  fwBlkmNuttall = 7,  ///< Blackman-Nuttall, four terms
  fwUserDef = 8       ///< the weights of WgtFunction
};

class TFastFourier;

/// The samples of a TFastFourier, interleaved: [2k] is the real and [2k + 1]
/// the imaginary part of sample k (k = 0 ... N - 1, 0-based). Elements may
/// be read and written freely (writes do not invalidate the cached
/// extrema); the length, 2 * SpectrumSize, changes only with SpectrumSize.
class TInterleavedSamples {
public:
  TInterleavedSamples(const TInterleavedSamples&) = delete;
  TInterleavedSamples& operator=(const TInterleavedSamples&) = delete;

  /// Element i (0 <= i < size(); unchecked).
  double& operator[](size_t i) noexcept { return FVec[i]; }
  /// Element i (0 <= i < size(); unchecked).
  const double& operator[](size_t i) const noexcept { return FVec[i]; }
  /// Number of doubles: twice the number of samples.
  size_t size() const noexcept { return FVec.size(); }
  /// The contiguous storage.
  double* data() noexcept { return FVec.data(); }
  /// The contiguous storage.
  const double* data() const noexcept { return FVec.data(); }
  double* begin() noexcept { return FVec.data(); }
  double* end() noexcept { return FVec.data() + FVec.size(); }
  const double* begin() const noexcept { return FVec.data(); }
  const double* end() const noexcept { return FVec.data() + FVec.size(); }

private:
  friend class TFastFourier;
  TInterleavedSamples() = default;
  std::vector<double> FVec;
};

/// One block of N complex samples (N a power of two, 1 ... 2^23) that is
/// weighted and transformed in place, with the read-outs of the spectrum of
/// a real signal.
///
/// Conventions: sample indices of RealSpec, ImagSpec and WgtFunction run
/// 1 ... N (1-based; RealSpec(ix) is FData[2 (ix - 1)]); spectral line
/// indices of PowerSpec, Magnitude, Phase, FourSerSinCoeff, FourSerCosCoeff,
/// FreqOfLine, LineOfFreq and RMS run 0 ... N/2 (0-based; line L is sample
/// L, its mirror sample N - L). Reads outside a range give 0, writes outside
/// are ignored, without error. The forward transform uses the positive
/// exponent and no scaling, the inverse the negative exponent and 1/N.
/// Nothing records whether the data are a signal or a spectrum. Not
/// synchronised: one thread at a time, also for the extremum getters (they
/// fill a cache).
class ZEL_EXPORT TFastFourier : public TComponent {
public:
  /// N = 256, all samples 0, WeightingWindow fwRectangle, all 256 user
  /// weights 1.0. Raises EZELFourierError ": not enough memory on heap"
  /// when the arrays cannot be allocated.
  explicit TFastFourier(TComponent* AOwner = nullptr);
  ~TFastFourier() override;

  /// The samples, interleaved (public like a field: see TInterleavedSamples).
  TInterleavedSamples FData;

  // ---- settings --------------------------------------------------------------

  /// N, the number of complex samples.
  int32_t SpectrumSize() const noexcept { return FNumData; }
  /// Setter of SpectrumSize: a must be a power of two in 1 ... 2^23. Always
  /// resizes and clears, also for the current size: all samples 0 and all
  /// user weights 0.0 (not 1.0 as after construction); clears the cached
  /// extrema. Raises EZELFourierError ": data length must be power of 2" for
  /// any other a, and ": not enough memory on heap" when the arrays cannot
  /// be allocated; in both cases size, samples and weights are unchanged.
  void SetNumData(int32_t a);
  /// The window Transform applies.
  TFastFourierWgtWin WeightingWindow() const noexcept { return FWgtWin; }
  /// Setter of WeightingWindow; nothing else changes.
  void SetWgtWin(TFastFourierWgtWin Value) noexcept { FWgtWin = Value; }

  // ---- samples (1-based) -----------------------------------------------------

  /// Real part of sample ix (1 ... N), else 0.
  double GetRealVal(int32_t ix) const noexcept;
  /// Sets the real part of sample ix (1 ... N) and clears the cached extrema;
  /// ignored outside.
  void SetRealVal(int32_t ix, double Value) noexcept;
  /// Imaginary part of sample ix (1 ... N), else 0.
  double GetImagVal(int32_t ix) const noexcept;
  /// Sets the imaginary part of sample ix (1 ... N) and clears the cached
  /// extrema; ignored outside.
  void SetImagVal(int32_t ix, double Value) noexcept;
  /// Weight ix (1 ... N) of the user-defined window, else 0.
  double GetWgtVal(int32_t ix) const noexcept;
  /// Sets weight ix (1 ... N) of the user-defined window; ignored outside.
  /// The cached extrema stay valid.
  void SetWgtVal(int32_t ix, double Value) noexcept;
  /// RealSpec[ix] (GetRealVal).
  double RealSpec(int32_t ix) const noexcept { return GetRealVal(ix); }
  /// ImagSpec[ix] (GetImagVal).
  double ImagSpec(int32_t ix) const noexcept { return GetImagVal(ix); }
  /// WgtFunction[ix] (GetWgtVal).
  double WgtFunction(int32_t ix) const noexcept { return GetWgtVal(ix); }

  // ---- spectral read-outs (0-based lines) -------------------------------------
  // With Re[k], Im[k] the parts of sample k (0-based), line L in 1 ... N/2:

  /// (Re[L]^2 + Im[L]^2 + Re[N-L]^2 + Im[N-L]^2) / N; line 0:
  /// (Re[0]^2 + Im[0]^2) / N. Line N/2 is its own mirror and counts twice.
  /// 0 outside 0 ... N/2.
  double GetPowerSpec(int32_t ix) const noexcept;
  /// |(Re[L] + Re[N-L], Im[L] - Im[N-L])| / N; line 0: |(Re[0], Im[0])| / N.
  /// For a real signal the amplitude of the line's sinusoid. 0 outside
  /// 0 ... N/2.
  double GetMagnitude(int32_t ix) const noexcept;
  /// arctan(Im[L] / Re[L]) in -pi/2 ... pi/2 (line L alone, not its mirror);
  /// when Re[L] = 0: pi/2 if Im[L] > 0, else -pi/2. 0 for line 0 and
  /// outside 1 ... N/2.
  double GetPhase(int32_t ix) const noexcept;
  /// (Im[L] - Im[N-L]) / N: the sine coefficient b_L of the Fourier series
  /// of a real signal. 0 for line 0 and outside 1 ... N/2.
  double GetFSerSin(int32_t n) const noexcept;
  /// (Re[L] + Re[N-L]) / N: the cosine coefficient a_L; line 0: Re[0] / N
  /// (the mean). 0 outside 0 ... N/2.
  double GetFSerCos(int32_t n) const noexcept;
  /// PowerSpec[ix] (GetPowerSpec).
  double PowerSpec(int32_t ix) const noexcept { return GetPowerSpec(ix); }
  /// Magnitude[ix] (GetMagnitude).
  double Magnitude(int32_t ix) const noexcept { return GetMagnitude(ix); }
  /// Phase[ix] (GetPhase).
  double Phase(int32_t ix) const noexcept { return GetPhase(ix); }
  /// FourSerSinCoeff[n] (GetFSerSin).
  double FourSerSinCoeff(int32_t n) const noexcept { return GetFSerSin(n); }
  /// FourSerCosCoeff[n] (GetFSerCos).
  double FourSerCosCoeff(int32_t n) const noexcept { return GetFSerCos(n); }

  // ---- extrema (computed on first use, cached until the data change) ----------

  /// Largest power over the lines 1 ... N/2 - 1 (lines 0 and N/2 are not
  /// searched); 0 when there are none.
  double GetMaxPower() const noexcept;
  /// Largest magnitude over the lines 1 ... N/2 (line N/2 is searched,
  /// line 0 is not); 0 when there are none.
  double GetMaxMagni() const noexcept;
  /// Largest real part of all samples (-uc_MaxDouble when all are NaN).
  double GetMaxReal() const noexcept;
  /// Largest imaginary part of all samples.
  double GetMaxImag() const noexcept;
  /// Smallest real part of all samples (uc_MaxDouble when all are NaN).
  double GetMinReal() const noexcept;
  /// Smallest imaginary part of all samples.
  double GetMinImag() const noexcept;
  /// PowerMax (GetMaxPower).
  double PowerMax() const noexcept { return GetMaxPower(); }
  /// MagniMax (GetMaxMagni).
  double MagniMax() const noexcept { return GetMaxMagni(); }
  /// RealMax (GetMaxReal).
  double RealMax() const noexcept { return GetMaxReal(); }
  /// ImagMax (GetMaxImag).
  double ImagMax() const noexcept { return GetMaxImag(); }
  /// RealMin (GetMinReal).
  double RealMin() const noexcept { return GetMinReal(); }
  /// ImagMin (GetMinImag).
  double ImagMin() const noexcept { return GetMinImag(); }

  // ---- operations -------------------------------------------------------------

  /// All real and imaginary parts 0; clears the cached extrema.
  void Clear() noexcept;
  /// All real parts 0; clears the cached extrema.
  void ClearReal() noexcept;
  /// All imaginary parts 0; clears the cached extrema.
  void ClearImag() noexcept;
  /// Multiplies every sample (both parts) by the weight of WeightingWindow,
  /// in place, then runs the forward transform
  /// X[n] = sum_k x[k] e^(+2 pi i n k / N) (no scaling). The weighting stays
  /// in the data: a following InverseTransform returns the weighted signal.
  /// Never throws.
  void Transform() noexcept;
  /// The inverse transform x[k] = (1/N) sum_n X[n] e^(-2 pi i n k / N),
  /// without window. Never throws.
  void InverseTransform() noexcept;
  /// Frequency of line ix: ix / SampleTime / N for 1 <= ix <= N/2, else 0
  /// (line 0 too). SampleTime is the sampling interval; 0 gives the IEEE
  /// quotient (infinity).
  double FreqOfLine(int32_t ix, double SampleTime) const noexcept;
  /// The line nearest to frequency f: f N SampleTime rounded to the nearest
  /// integer, halves to even, when that lies in 1 ... N/2; else 0 (also for
  /// NaN, infinite or negative products, and for SampleTime = 0).
  int32_t LineOfFreq(double f, double SampleTime) const noexcept;
  /// Root mean square of the lines FirstIx ... LastIx: both clamped into
  /// 0 ... N/2 and exchanged when reversed; sqrt(sum) / N where line 0
  /// adds Re[0]^2 + Im[0]^2 and line L > 0 adds Re[L]^2 + Im[L]^2 +
  /// Re[N-L]^2 + Im[N-L]^2. A sinusoid of amplitude A on one line n
  /// (0 < n < N/2) gives A / sqrt(2). The sum is scaled where plain squares
  /// would overflow or underflow.
  double RMS(int32_t FirstIx, int32_t LastIx) const noexcept;

protected:
  /// The transform proper, in place: d > 0 forward, otherwise inverse with
  /// the 1/N scaling. Clears the cached extrema.
  void DoFFT(int d) noexcept;
  /// Fills the cached extrema (see the getters for the line ranges).
  void CalcMaxValues() const noexcept;

private:
  struct TCache;

  std::string NamePrefix() const;
  void ApplyWindow() noexcept;
  // Field after filling the cache when it is stale.
  double Cached(const double& Field) const noexcept;

  int32_t FNumData = 256;
  TFastFourierWgtWin FWgtWin = fwRectangle;
  mutable bool MaxValuesValid = false;
  mutable double FMaxReal = 0, FMaxImag = 0, FMinReal = 0, FMinImag = 0;
  mutable double FMaxPower = 0;
  mutable double FMaxMagni = 0;
  TDoubleArray FUserWgt;
  // Transform tables and window weights of the current size, built on
  // first use.
  std::unique_ptr<TCache> FCache;
};

}  // namespace Zel_fourier
