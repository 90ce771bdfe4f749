#include "zelnumkit/statis/randgen.h"

#include <algorithm>
#include <cmath>

#include "internal/errors.h"
#include "internal/naming.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/math1/numtext.h"
#include "zelnumkit/platform/random.h"
#include "zelnumkit/statis/distrib.h"

namespace Zel_statis {

namespace {

constexpr int32_t kMinResolution = 10;
constexpr int32_t kMaxResolution = 4000;
constexpr int32_t kDefaultResolution = 500;
// Attempts after a failed first one before the last candidate is returned.
constexpr int32_t kMaxRepetitions = 100000;

// A density value as a table weight: NaN becomes 0 and +inf the largest
// double, so that the table stays finite and Normalize, Standardize and the
// sampler never meet NaN or inf - inf.
inline double FiniteWeight(double w) noexcept {
  if (std::isnan(w)) return 0.0;
  return std::min(w, Zel_univconst::uc_MaxReal);
}

}  // namespace

TRandGen::TRandGen(Zel_platform::TComponent* AOwner) : TComponent(AOwner) {
  Zel_internal::GuardAlloc<EZELStatisError>(
      [&] { return Zel_internal::ComponentPrefix(*this) + ": not enough memory on heap"; },
      [&] { FDistVec.assign(kDefaultResolution, 1.0); });
}

TRandGen::~TRandGen() = default;

void TRandGen::SetResolution(int32_t n) {
  n = std::clamp(n, kMinResolution, kMaxResolution);
  // std::vector::resize leaves the table unchanged when it throws, so
  // FResolution is stored only after a successful resize.
  Zel_internal::GuardAlloc<EZELStatisError>(
      [&] { return Zel_internal::ComponentPrefix(*this) + ": not enough memory"; },
      [&] { FDistVec.resize(static_cast<size_t>(n)); });
  FResolution = n;
  std::fill(FDistVec.begin(), FDistVec.end(), 1.0);
}

double TRandGen::GetProbability(int32_t Idx) const noexcept {
  const uint32_t ix = static_cast<uint32_t>(Idx) - 1u;
  return ix < FDistVec.size() ? FDistVec[ix] : 0.0;
}

void TRandGen::SetProbability(int32_t Idx, double Value) noexcept {
  const uint32_t ix = static_cast<uint32_t>(Idx) - 1u;
  if (ix >= FDistVec.size()) return;
  FDistVec[ix] = std::isnan(Value) ? 0.0 : std::clamp(Value, 0.0, 1.0);
}

double TRandGen::GetLambda(int32_t ix) const noexcept {
  if (ix < 1) return FLowBorder;
  if (ix > FResolution) return FHighBorder;
  return FLowBorder + (ix - 1) * ((FHighBorder - FLowBorder) / FResolution);
}

// Cell number floor((x - low) n / (high - low)) + 1; the explicit upper
// check makes the border itself n + 1 whatever the rounding, and the clamp
// keeps a point below the border inside the table when the quotient rounds
// up to n.
int32_t TRandGen::IndexOfLambda(double Lambda) const noexcept {
  if (std::isnan(Lambda) || Lambda < FLowBorder) return 0;
  if (Lambda >= FHighBorder) return FResolution + 1;
  const int32_t k = Zel_math1::IntNeg((Lambda - FLowBorder) * FResolution / (FHighBorder - FLowBorder)) + 1;
  return std::min(k, FResolution);
}

// Min-max scaling onto 0..1; the extremes start from -uc_MaxReal and
// uc_MaxReal.
void TRandGen::Normalize() noexcept {
  double lo = Zel_univconst::uc_MaxReal;
  double hi = -Zel_univconst::uc_MaxReal;
  for (double w : FDistVec) {
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  }
  if (hi == lo) return;
  const double range = hi - lo;
  for (double& w : FDistVec) w = (w - lo) / range;
}

bool TRandGen::Standardize() noexcept {
  double hi = -Zel_univconst::uc_MaxReal;
  for (double w : FDistVec) hi = std::max(hi, w);
  if (hi == 0) return false;
  for (double& w : FDistVec) w /= hi;
  return true;
}

// ---- shapes -----------------------------------------------------------------

template <class Density>
void TRandGen::FillShape(Density density) noexcept {
  const double w = (FHighBorder - FLowBorder) / FResolution;
  for (int32_t i = 0; i < FResolution; ++i) {
    FDistVec[static_cast<size_t>(i)] = FiniteWeight(density(FLowBorder + i * w));
  }
}

void TRandGen::UniformDistri() noexcept { std::fill(FDistVec.begin(), FDistVec.end(), 1.0); }

// Gaussian bell with its peak scaled to 1: exp(-(x - m)^2 / (2 s^2)).
void TRandGen::NormalDistri(double m, double s) noexcept {
  const double twoVar = 2 * s * s;
  FillShape([&](double x) {
    const double d = x - m;
    return std::exp(-d * d / twoVar);
  });
}

void TRandGen::tDistri(int32_t df) noexcept {
  FillShape([&](double x) { return tDistriDensity(x, df); });
}

void TRandGen::Chi2Distri(int32_t df) noexcept {
  FillShape([&](double x) { return x < 0 ? 0.0 : Chi2DistriDensity(x, df); });
}

void TRandGen::FDistri(int32_t df1, int32_t df2) noexcept {
  FillShape([&](double x) { return x <= 0 ? 0.0 : FDistriDensity(x, df1, df2); });
}

void TRandGen::WeibullDistri(double beta, double eta) noexcept {
  FillShape([&](double x) { return WeibullDensity(x, beta, eta); });
}

// ---- drawing ----------------------------------------------------------------

// Rejection sampling from the piecewise-linear density through the table's
// weights D(1..n) at the left cell edges and 0 at the upper border: a
// candidate (cell j, fraction a) is uniform over the interval and is kept
// with probability min(1, b), b the interpolated weight (von Neumann's
// acceptance-rejection method). The calls to the platform generator per
// attempt are Random(n), Random() and, only when b < 1, Random() again.
double TRandGen::GetRandNum() {
  const int32_t n = FResolution;
  const double* d = FDistVec.data();
  int32_t j = 0;
  double a = 0;
  for (int32_t attempt = 1;; ++attempt) {
    j = Zel_platform::Random(n) + 1;
    a = Zel_platform::Random();
    const double dj = d[j - 1];
    const double b = j < n ? dj + a * (d[j] - dj) : dj * (1 - a);
    if (b >= 1 || b > Zel_platform::Random() || attempt > kMaxRepetitions) break;
  }
  return FLowBorder + (j + a - 1) * (FHighBorder - FLowBorder) / n;
}

}  // namespace Zel_statis
