#include "zelnumkit/fourier/fastfourier.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

#include "fourier/fft_engine.h"
#include "internal/errors.h"
#include "internal/naming.h"
#include "internal/summation.h"
#include "zelnumkit/base/univconst.h"

namespace Zel_fourier {

namespace fft = Zel_internal::fft;

namespace {

constexpr int32_t kMaxSize = int32_t(1) << 23;

// Weight of the window at sample i (1-based) of n, for the windows with a
// closed form: with d = i - n/2 (n/2 as a real number) the arguments are
// (d c) / n, c = pi, 2 pi, 4 pi, 6 pi, so every window is centred on sample
// n/2. Coefficients: Hamming 0.543478261/0.456521739 (25/46, 21/46);
// Blackman, Blackman-Harris and Blackman-Nuttall as tabulated by Harris
// (1978) and Nuttall (1981), all terms added because the cosines are
// centred.
double WindowWeight(TFastFourierWgtWin w, int32_t i, int32_t n) {
  constexpr double pi = std::numbers::pi;
  const double dn = static_cast<double>(n);
  const double d = static_cast<double>(i) - dn / 2.0;
  const auto c = [&](double k) { return std::cos((d * k) / dn); };
  switch (w) {
    case fwCos2: {
      const double v = c(pi);
      return v * v;
    }
    case fwGauss: {
      const double g = ((d * 3.0) / dn) * 2.0;
      return std::exp(-0.5 * (g * g));
    }
    case fwHamming: return 0.543478261 + 0.456521739 * c(2 * pi);
    case fwBlackman: return 0.42659 + 0.49656 * c(2 * pi) + 0.076848 * c(4 * pi);
    case fwBlkmHarris: return 0.35875 + 0.48829 * c(2 * pi) + 0.14128 * c(4 * pi) + 0.01168 * c(6 * pi);
    case fwBlkmNuttall: return 0.3635819 + 0.4891775 * c(2 * pi) + 0.1365995 * c(4 * pi) + 0.0106411 * c(6 * pi);
    default: return 1.0;
  }
}

}  // namespace

// Tables of the current size, built on first use and dropped with the size.
struct TFastFourier::TCache {
  std::unique_ptr<fft::Plan> Plan;
  TFastFourierWgtWin WinKind = fwRectangle;
  std::vector<double> Win;  // weights of WinKind, or empty
};

TFastFourier::TFastFourier(TComponent* AOwner) : TComponent(AOwner) {
  Zel_internal::GuardAlloc<EZELFourierError>([&] { return NamePrefix() + ": not enough memory on heap"; },
                                             [&] {
                                               FData.FVec.assign(2 * size_t(FNumData), 0.0);
                                               FUserWgt.assign(size_t(FNumData), 1.0);
                                               FCache = std::make_unique<TCache>();
                                             });
}

TFastFourier::~TFastFourier() = default;

std::string TFastFourier::NamePrefix() const { return Zel_internal::ComponentPrefix(*this); }

void TFastFourier::SetNumData(int32_t a) {
  // One set bit within the 24 low-order bits and none above: 1 ... 2^23.
  if (a < 1 || a > kMaxSize || !std::has_single_bit(static_cast<uint32_t>(a))) {
    throw EZELFourierError(NamePrefix() + ": data length must be power of 2");
  }
  // Both arrays are allocated before anything changes.
  Zel_internal::GuardAlloc<EZELFourierError>([&] { return NamePrefix() + ": not enough memory on heap"; },
                                             [&] {
                                               std::vector<double> d(2 * size_t(a), 0.0);
                                               TDoubleArray w(size_t(a), 0.0);
                                               FData.FVec.swap(d);
                                               FUserWgt.swap(w);
                                             });
  FNumData = a;
  MaxValuesValid = false;
  FCache->Plan.reset();
  std::vector<double>().swap(FCache->Win);
}

// ---- samples ---------------------------------------------------------------------

double TFastFourier::GetRealVal(int32_t ix) const noexcept {
  return (ix >= 1 && ix <= FNumData) ? FData.FVec[2 * size_t(ix - 1)] : 0.0;
}

void TFastFourier::SetRealVal(int32_t ix, double Value) noexcept {
  if (ix < 1 || ix > FNumData) return;
  FData.FVec[2 * size_t(ix - 1)] = Value;
  MaxValuesValid = false;
}

double TFastFourier::GetImagVal(int32_t ix) const noexcept {
  return (ix >= 1 && ix <= FNumData) ? FData.FVec[2 * size_t(ix - 1) + 1] : 0.0;
}

void TFastFourier::SetImagVal(int32_t ix, double Value) noexcept {
  if (ix < 1 || ix > FNumData) return;
  FData.FVec[2 * size_t(ix - 1) + 1] = Value;
  MaxValuesValid = false;
}

double TFastFourier::GetWgtVal(int32_t ix) const noexcept {
  return (ix >= 1 && ix <= FNumData) ? FUserWgt[size_t(ix - 1)] : 0.0;
}

void TFastFourier::SetWgtVal(int32_t ix, double Value) noexcept {
  if (ix >= 1 && ix <= FNumData) FUserWgt[size_t(ix - 1)] = Value;
}

// ---- read-outs -----------------------------------------------------------------------

double TFastFourier::GetPowerSpec(int32_t ix) const noexcept {
  if (ix < 0 || ix > FNumData / 2) return 0.0;
  const double* x = FData.FVec.data();
  const size_t a = 2 * size_t(ix);
  double s = x[a] * x[a] + x[a + 1] * x[a + 1];
  if (ix > 0) {
    const size_t b = 2 * size_t(FNumData - ix);
    s += x[b] * x[b] + x[b + 1] * x[b + 1];
  }
  return s / FNumData;
}

double TFastFourier::GetMagnitude(int32_t ix) const noexcept {
  if (ix < 0 || ix > FNumData / 2) return 0.0;
  const double* x = FData.FVec.data();
  if (ix == 0) return std::hypot(x[0], x[1]) / FNumData;
  const size_t a = 2 * size_t(ix), b = 2 * size_t(FNumData - ix);
  return std::hypot(x[a] + x[b], x[a + 1] - x[b + 1]) / FNumData;
}

double TFastFourier::GetPhase(int32_t ix) const noexcept {
  if (ix < 1 || ix > FNumData / 2) return 0.0;
  const double re = FData.FVec[2 * size_t(ix)];
  const double im = FData.FVec[2 * size_t(ix) + 1];
  if (re != 0) return std::atan(im / re);
  return im > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
}

double TFastFourier::GetFSerSin(int32_t n) const noexcept {
  if (n < 1 || n > FNumData / 2) return 0.0;
  return (FData.FVec[2 * size_t(n) + 1] - FData.FVec[2 * size_t(FNumData - n) + 1]) / FNumData;
}

double TFastFourier::GetFSerCos(int32_t n) const noexcept {
  if (n < 0 || n > FNumData / 2) return 0.0;
  if (n == 0) return FData.FVec[0] / FNumData;
  return (FData.FVec[2 * size_t(n)] + FData.FVec[2 * size_t(FNumData - n)]) / FNumData;
}

double TFastFourier::FreqOfLine(int32_t ix, double SampleTime) const noexcept {
  if (ix < 1 || ix > FNumData / 2) return 0.0;
  return static_cast<double>(ix) / SampleTime / FNumData;
}

int32_t TFastFourier::LineOfFreq(double f, double SampleTime) const noexcept {
  const double l = std::nearbyint(f * FNumData * SampleTime);
  // The comparisons are false for NaN, so only lines 1 ... N/2 convert.
  if (l >= 1 && l <= FNumData / 2) return static_cast<int32_t>(l);
  return 0;
}

double TFastFourier::RMS(int32_t FirstIx, int32_t LastIx) const noexcept {
  const int32_t half = FNumData / 2;
  FirstIx = std::clamp(FirstIx, int32_t(0), half);
  LastIx = std::clamp(LastIx, int32_t(0), half);
  if (LastIx < FirstIx) std::swap(FirstIx, LastIx);
  // Lines FirstIx ... LastIx are the samples of the same numbers; their
  // mirrors (lines >= 1) the samples N - LastIx ... N - max(FirstIx, 1).
  const double* x = FData.FVec.data();
  const double* lines = x + 2 * size_t(FirstIx);
  const size_t nl = 2 * size_t(LastIx - FirstIx + 1);
  const int32_t firstMirror = std::max(FirstIx, int32_t(1));
  const double* mirrors = x + 2 * size_t(FNumData - LastIx);
  const size_t nm = LastIx >= firstMirror ? 2 * size_t(LastIx - firstMirror + 1) : 0;
  const double norm = Zel_internal::NormOf(nl + nm, [&](size_t i) { return i < nl ? lines[i] : mirrors[i - nl]; });
  return norm / FNumData;
}

// ---- extrema ---------------------------------------------------------------------------

void TFastFourier::CalcMaxValues() const noexcept {
  const double* x = FData.FVec.data();
  const size_t n = size_t(FNumData);
  double maxr = -Zel_univconst::uc_MaxDouble, maxi = -Zel_univconst::uc_MaxDouble;
  double minr = Zel_univconst::uc_MaxDouble, mini = Zel_univconst::uc_MaxDouble;
  for (size_t k = 0; k < n; ++k) {
    const double re = x[2 * k], im = x[2 * k + 1];
    if (re > maxr) maxr = re;
    if (re < minr) minr = re;
    if (im > maxi) maxi = im;
    if (im < mini) mini = im;
  }
  // Power over lines 1 ... N/2 - 1, magnitude over lines 1 ... N/2. The
  // magnitude is searched on its square; where that overflows or loses
  // digits to underflow the search is repeated with hypot.
  double mp = 0, ms = 0, mabs = 0;
  const size_t half = n / 2;
  for (size_t l = 1; l <= half; ++l) {
    const double* a = x + 2 * l;
    const double* b = x + 2 * (n - l);
    if (l < half) {
      const double p = a[0] * a[0] + a[1] * a[1] + b[0] * b[0] + b[1] * b[1];
      if (p > mp) mp = p;
    }
    const double c = a[0] + b[0], s = a[1] - b[1];
    const double m = c * c + s * s;
    if (m > ms) ms = m;
    mabs = std::fmax(mabs, std::fmax(std::fabs(c), std::fabs(s)));
  }
  double magni = 0;
  if (mabs > 0) {
    if (std::isfinite(ms) && ms >= 0x1p-900) {
      magni = std::sqrt(ms);
    } else {
      for (size_t l = 1; l <= half; ++l) {
        const double h = std::hypot(x[2 * l] + x[2 * (n - l)], x[2 * l + 1] - x[2 * (n - l) + 1]);
        if (h > magni) magni = h;
      }
    }
  }
  FMaxReal = maxr;
  FMaxImag = maxi;
  FMinReal = minr;
  FMinImag = mini;
  FMaxPower = mp / FNumData;
  FMaxMagni = magni / FNumData;
  MaxValuesValid = true;
}

double TFastFourier::Cached(const double& Field) const noexcept {
  if (!MaxValuesValid) CalcMaxValues();
  return Field;
}

double TFastFourier::GetMaxPower() const noexcept { return Cached(FMaxPower); }

double TFastFourier::GetMaxMagni() const noexcept { return Cached(FMaxMagni); }

double TFastFourier::GetMaxReal() const noexcept { return Cached(FMaxReal); }

double TFastFourier::GetMaxImag() const noexcept { return Cached(FMaxImag); }

double TFastFourier::GetMinReal() const noexcept { return Cached(FMinReal); }

double TFastFourier::GetMinImag() const noexcept { return Cached(FMinImag); }

// ---- operations ------------------------------------------------------------------------

void TFastFourier::Clear() noexcept {
  std::fill(FData.FVec.begin(), FData.FVec.end(), 0.0);
  MaxValuesValid = false;
}

void TFastFourier::ClearReal() noexcept {
  for (size_t k = 0; k < FData.FVec.size(); k += 2) FData.FVec[k] = 0.0;
  MaxValuesValid = false;
}

void TFastFourier::ClearImag() noexcept {
  for (size_t k = 1; k < FData.FVec.size(); k += 2) FData.FVec[k] = 0.0;
  MaxValuesValid = false;
}

// Window weights w(i), i = 1 ... N, multiply both parts of sample i.
// Triangle: samples i and N + 1 - i get 2i / N for i = 1 ... N/2 (integer
// N/2). The closed-form windows are computed once per size and window and
// kept; should that allocation fail they are computed sample by sample.
void TFastFourier::ApplyWindow() noexcept {
  double* x = FData.FVec.data();
  const int32_t n = FNumData;
  switch (FWgtWin) {
    case fwRectangle: return;
    case fwTriangle:
      for (int32_t i = 1; i <= n / 2; ++i) {
        const double w = 2.0 * i / n;
        double* a = x + 2 * size_t(i - 1);
        double* b = x + 2 * size_t(n - i);
        a[0] *= w;
        a[1] *= w;
        b[0] *= w;
        b[1] *= w;
      }
      return;
    case fwUserDef:
      for (size_t k = 0; k < size_t(n); ++k) {
        x[2 * k] *= FUserWgt[k];
        x[2 * k + 1] *= FUserWgt[k];
      }
      return;
    default: break;
  }
  TCache& c = *FCache;
  if (c.WinKind != FWgtWin || c.Win.size() != size_t(n)) {
    std::vector<double>().swap(c.Win);
    Zel_internal::TryAlloc([&] {
      c.Win.resize(size_t(n));
      for (int32_t i = 1; i <= n; ++i) c.Win[size_t(i - 1)] = WindowWeight(FWgtWin, i, n);
      c.WinKind = FWgtWin;
    });
  }
  const bool cached = c.WinKind == FWgtWin && c.Win.size() == size_t(n);
  for (int32_t i = 1; i <= n; ++i) {
    const double w = cached ? c.Win[size_t(i - 1)] : WindowWeight(FWgtWin, i, n);
    x[2 * size_t(i - 1)] *= w;
    x[2 * size_t(i - 1) + 1] *= w;
  }
}

void TFastFourier::Transform() noexcept {
  ApplyWindow();
  DoFFT(+1);
}

void TFastFourier::InverseTransform() noexcept { DoFFT(-1); }

void TFastFourier::DoFFT(int d) noexcept {
  const size_t n = size_t(FNumData);
  if (n > 1) {
    TCache& c = *FCache;
    if (!c.Plan) {
      const int log2n = std::countr_zero(n);
      Zel_internal::TryAlloc([&] { c.Plan = std::make_unique<fft::Plan>(log2n, fft::BestIsa()); });
    }
    double* x = FData.FVec.data();
    if (!c.Plan) {
      // Without room for the tables the textbook form still does the job.
      fft::RecurrenceTransform(x, n, d);
    } else if (d > 0) {
      c.Plan->Forward(x);
    } else {
      c.Plan->Inverse(x);
    }
  }
  MaxValuesValid = false;
}

}  // namespace Zel_fourier
