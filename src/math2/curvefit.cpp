// TCurveFit: the pair store, the running sums and the descriptive statistics.

#include "zelnumkit/math2/curvefit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "internal/errors.h"
#include "internal/moments.h"
#include "internal/naming.h"
#include "internal/order_stats.h"
#include "zelnumkit/base/univconst.h"

namespace Zel_math2 {

using Zel_univconst::uc_MaxDouble;
using Zel_univconst::uc_MaxReal;

namespace {

constexpr size_t kFirstRows = 1000;
// |v| <= kZero counts as zero for the reciprocals.
constexpr double kZero = 1e-30;
// Pairs whose magnitudes lie in [kZero, kSafe] add only finite terms to the
// sums (fourth powers, products of three factors, reciprocals), so removing
// them leaves the sums clean; others mark the sums for a rebuild.
constexpr double kSafe = 1e75;

double Recip(double v) noexcept { return std::fabs(v) <= kZero ? uc_MaxReal : 1 / v; }

}  // namespace

TCurveFit::TCurveFit(Zel_platform::TComponent* AOwner) : TComponent(AOwner) {
  Zel_internal::GuardAlloc<EZELMath2Error>([this] { return MemoryMessage(); },
                                           [this] {
                                             FX.resize(kFirstRows);
                                             FY.resize(kFirstRows);
                                           });
  Init();
}

TCurveFit::~TCurveFit() = default;

std::string TCurveFit::MemoryMessage() const {
  return Zel_internal::ComponentPrefix(*this) + ": not enough memory on heap";
}

void TCurveFit::InvalidateCaches() noexcept {
  FSplineValid = false;
  FPenSplineValid = false;
  FKendallValid = false;
}

void TCurveFit::ResetSums() const noexcept {
  std::fill(std::begin(FSums), std::end(FSums), Extended(0));
  std::fill(std::begin(FShift), std::end(FShift), Extended(0));
  FRemovedSinceBuild = 0;
  FSumsDirty = false;
}

void TCurveFit::Init() {
  ResetSums();
  FNumData = 0;
  FStart = 0;
  FPSplineFQ = 0;
  FMinX = uc_MaxDouble;
  FMinY = uc_MaxDouble;
  FMaxX = -uc_MaxDouble;
  FMaxY = -uc_MaxDouble;
  FErrIndic.Clear();
  FCurErr.Clear();
  InvalidateCaches();
}

// Each variable is summed about its value at a reference pair (the shift),
// so that the centred sums S2 - S1^2 / n do not cancel for data with a large
// mean (Chan, Golub and LeVeque, "Algorithms for computing the sample
// variance", Amer. Statist. 37(3), 1983). Transformations that are
// undefined at the reference pair are shifted by 0.
void TCurveFit::SetShifts(double x, double y) const noexcept {
  FShift[hX] = x;
  FShift[hY] = y;
  FShift[hW] = Extended(x) - Extended(y);
  FShift[hLX] = x > 0 ? std::log(Extended(x)) : 0;
  FShift[hLY] = y > 0 ? std::log(Extended(y)) : 0;
  FShift[hRX] = std::fabs(x) <= kZero ? 0 : 1 / Extended(x);
  FShift[hRY] = std::fabs(y) <= kZero ? 0 : 1 / Extended(y);
}

// Adds (Sign = +1) or removes (Sign = -1) the terms of one pair. The
// reciprocal sums take uc_MaxReal for the reciprocal of a value with
// |v| <= 1e-30; the logarithmic sums skip pairs where the logarithm is
// undefined, and the mixed terms (ln x)/y, (ln y)/x skip an exactly zero
// divisor. Returns the transformations that were undefined for the pair.
template <int Sign>
TCurveFitErrors TCurveFit::AdjustSums(double x, double y) const noexcept {
  constexpr Extended s = Sign;
  TCurveFitErrors err;
  Extended* S = FSums;
  const Extended* H = FShift;
  const Extended u = Extended(x) - H[hX];
  const Extended v = Extended(y) - H[hY];
  const Extended w = (Extended(x) - Extended(y)) - H[hW];
  const Extended uu = u * u;
  const Extended vv = v * v;
  S[sU] += s * u;
  S[sV] += s * v;
  S[sUU] += s * uu;
  S[sVV] += s * vv;
  S[sW] += s * w;
  S[sWW] += s * (w * w);
  S[sUV] += s * (u * v);
  S[sUUV] += s * (uu * v);
  S[sUVV] += s * (u * vv);
  S[sU3] += s * (uu * u);
  S[sV3] += s * (vv * v);
  S[sU4] += s * (uu * uu);
  S[sV4] += s * (vv * vv);

  const bool xzero = std::fabs(x) <= kZero;
  const bool yzero = std::fabs(y) <= kZero;
  if (xzero) err.Include(cfeXEQ0);
  if (yzero) err.Include(cfeYEQ0);
  const Extended ry = Extended(Recip(y)) - H[hRY];
  const Extended rx = Extended(Recip(x)) - H[hRX];
  S[sRY] += s * ry;
  S[sRYRY] += s * (ry * ry);
  S[sURY] += s * (u * ry);
  S[sRXRY] += s * (rx * ry);
  S[sRX] += s * rx;
  S[sRXRX] += s * (rx * rx);
  S[sVRX] += s * (v * rx);

  Extended ly = 0;
  if (y > 0) ly = std::log(Extended(y)) - H[hLY];
  if (x > 0) {
    const Extended lx = std::log(Extended(x)) - H[hLX];
    S[sLX] += s * lx;
    S[sLXLX] += s * (lx * lx);
    S[sVLX] += s * (v * lx);
    S[sULX] += s * (u * lx);
    S[sVVLX] += s * (vv * lx);
    if (y != 0) {
      S[sLXRY] += s * (lx * (1 / Extended(y) - H[hRY]));
    } else {
      err.Include(cfeYEQ0);
    }
    if (y > 0) {
      S[sLXLY] += s * (lx * ly);
    } else {
      err.Include(cfeYLE0);
    }
  } else {
    err.Include(cfeXLE0);
  }
  if (y > 0) {
    S[sLY] += s * ly;
    S[sVLY] += s * (v * ly);
    S[sLYLY] += s * (ly * ly);
    S[sULY] += s * (u * ly);
    S[sUULY] += s * (uu * ly);
    if (x != 0) {
      S[sLYRX] += s * (ly * (1 / Extended(x) - H[hRX]));
    } else {
      err.Include(cfeXEQ0);
    }
  } else {
    err.Include(cfeYLE0);
  }
  return err;
}

// The store grows geometrically (amortised O(1) per pair); when the free
// room lies in front of the pairs (removals at the start), they are moved
// to the front instead.
void TCurveFit::GrowStore() {
  const size_t n = static_cast<size_t>(FNumData);
  if (FStart > 0 && FStart >= FX.size() / 2) {
    std::memmove(FX.data(), FX.data() + FStart, n * sizeof(double));
    std::memmove(FY.data(), FY.data() + FStart, n * sizeof(double));
    FStart = 0;
    return;
  }
  Zel_internal::GuardAlloc<EZELMath2Error>([this] { return MemoryMessage(); },
                                           [&] {
                                             const size_t size = std::max(kFirstRows, 2 * FX.size());
                                             std::vector<double> nx(size), ny(size);
                                             std::copy_n(XData(), n, nx.data());
                                             std::copy_n(YData(), n, ny.data());
                                             FX.swap(nx);
                                             FY.swap(ny);
                                             FStart = 0;
                                           });
}

int32_t TCurveFit::EnterStatValue(double x, double y) {
  if (FNumData == std::numeric_limits<int32_t>::max()) throw EZELMath2Error(MemoryMessage());
  if (FStart + static_cast<size_t>(FNumData) == FX.size()) GrowStore();
  if (FNumData == 0) {
    ResetSums();
    SetShifts(x, y);
  }
  AddToSums(x, y);
  const size_t at = FStart + static_cast<size_t>(FNumData);
  FX[at] = x;
  FY[at] = y;
  ++FNumData;
  InvalidateCaches();
  return FNumData;
}

// The extremes, the running sums and the error sets of a new pair.
void TCurveFit::AddToSums(double x, double y) noexcept {
  if (x < FMinX) FMinX = x;
  if (y < FMinY) FMinY = y;
  if (x > FMaxX) FMaxX = x;
  if (y > FMaxY) FMaxY = y;
  const TCurveFitErrors err = AdjustSums<1>(x, y);
  FCurErr.Include(err);
  FErrIndic.Include(err);
}

// Replaces the pairs by x and y (taken over, same length): the state after
// Init and entering them in order.
void TCurveFit::AdoptPairs(std::vector<double>& x, std::vector<double>& y) {
  Init();
  FX.swap(x);
  FY.swap(y);
  FNumData = static_cast<int32_t>(FX.size());
  if (FNumData > 0) SetShifts(FX[0], FY[0]);
  for (size_t i = 0; i < FX.size(); ++i) AddToSums(FX[i], FY[i]);
}

void TCurveFit::RemoveStatValue(int32_t ix) {
  InvalidateCaches();
  if (ix < 1 || ix > FNumData) return;
  const size_t n = static_cast<size_t>(FNumData);
  const size_t k = static_cast<size_t>(ix - 1);
  double* px = FX.data() + FStart;
  double* py = FY.data() + FStart;
  const double x = px[k];
  const double y = py[k];
  AdjustSums<-1>(x, y);
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (!(ax >= kZero && ax <= kSafe && ay >= kZero && ay <= kSafe)) FSumsDirty = true;
  if (k < n - 1 - k) {
    std::memmove(px + 1, px, k * sizeof(double));
    std::memmove(py + 1, py, k * sizeof(double));
    ++FStart;
  } else {
    std::memmove(px + k, px + k + 1, (n - 1 - k) * sizeof(double));
    std::memmove(py + k, py + k + 1, (n - 1 - k) * sizeof(double));
  }
  --FNumData;
  ++FRemovedSinceBuild;
  if (FNumData == 0) {
    ResetSums();
    FStart = 0;
  }
}

void TCurveFit::FlipXY() {
  using std::swap;
  swap(FMinX, FMinY);
  swap(FMaxX, FMaxY);
  static constexpr std::pair<TSumIx, TSumIx> kSwaps[] = {
      {sU, sV},     {sUU, sVV}, {sUUV, sUVV},   {sU3, sV3},   {sU4, sV4},   {sRY, sRX},     {sRYRY, sRXRX},
      {sURY, sVRX}, {sLX, sLY}, {sLXLX, sLYLY}, {sVLX, sULY}, {sULX, sVLY}, {sLXRY, sLYRX}, {sUULY, sVVLX}};
  for (const auto& [a, b] : kSwaps) swap(FSums[a], FSums[b]);
  FSums[sW] = -FSums[sW];
  swap(FShift[hX], FShift[hY]);
  swap(FShift[hLX], FShift[hLY]);
  swap(FShift[hRX], FShift[hRY]);
  FShift[hW] = -FShift[hW];
  FX.swap(FY);
  FCurErr = FCurErr.Flipped();
  // The splines describe y as a function of x: they no longer hold. Kendall's
  // counts keep their concordance; the two kinds of ties exchange.
  FSplineValid = false;
  FPenSplineValid = false;
  swap(FKendall.Ties1, FKendall.Ties2);
}

double TCurveFit::GetDataX(int32_t ix) const noexcept { return ix >= 1 && ix <= FNumData ? XData()[ix - 1] : 0.0; }

double TCurveFit::GetDataY(int32_t ix) const noexcept { return ix >= 1 && ix <= FNumData ? YData()[ix - 1] : 0.0; }

// ---- keeping the sums accurate -------------------------------------------------

// The centred sum S2 - S1^2 / n about a shift loses about log2(S2 / (S2 -
// S1^2/n)) bits. The sums are rebuilt about a stored pair near the mean
// when that loss would exceed 4 bits for a variable the fits may use
// (|mean - shift| beyond about four standard deviations), when a removed
// pair left non-finite terms behind, or when more pairs were removed since
// the last build than remain (the rounding of every removal stays in the
// sums). The rebuild costs one pass; it is rare, so the amortised cost of
// entering and removing stays O(1).
void TCurveFit::Settle() const {
  if (FNumData == 0) return;
  bool rebuild = FSumsDirty || FRemovedSinceBuild > FNumData;
  const Extended n = FNumData;
  const auto drifted = [&](int s1, int s2) {
    const Extended a = FSums[s1], b = FSums[s2];
    return a * a > Extended(15) / 16 * n * b;
  };
  if (!rebuild) rebuild = drifted(sU, sUU) || drifted(sV, sVV) || drifted(sW, sWW);
  if (!rebuild && !FCurErr.Contains(cfeXLE0)) rebuild = drifted(sLX, sLXLX);
  if (!rebuild && !FCurErr.Contains(cfeYLE0)) rebuild = drifted(sLY, sLYLY);
  if (!rebuild && !FCurErr.Contains(cfeXEQ0)) rebuild = drifted(sRX, sRXRX);
  if (!rebuild && !FCurErr.Contains(cfeYEQ0)) rebuild = drifted(sRY, sRYRY);
  if (rebuild) RebuildSums();
}

void TCurveFit::RebuildSums() const {
  const size_t n = static_cast<size_t>(FNumData);
  const double* x = XData();
  const double* y = YData();
  const double mx = Zel_internal::MeanAndSxx(x, n).Mean;
  const double my = Zel_internal::MeanAndSxx(y, n).Mean;
  const double mw = mx - my;
  size_t ix = 0, iy = 0, iw = 0;
  for (size_t i = 1; i < n; ++i) {
    if (std::fabs(x[i] - mx) < std::fabs(x[ix] - mx)) ix = i;
    if (std::fabs(y[i] - my) < std::fabs(y[iy] - my)) iy = i;
    if (std::fabs((x[i] - y[i]) - mw) < std::fabs((x[iw] - y[iw]) - mw)) iw = i;
  }
  ResetSums();
  SetShifts(x[ix], y[iy]);
  FShift[hW] = Extended(x[iw]) - Extended(y[iw]);
  for (size_t i = 0; i < n; ++i) AdjustSums<1>(x[i], y[i]);
}

// ---- means, deviations, correlation ---------------------------------------------

double TCurveFit::Mean(int s, int h) const noexcept {
  return static_cast<double>(FShift[h] + FSums[s] / Extended(FNumData));
}

double TCurveFit::CentredSS(int s2, int s1) const noexcept {
  return static_cast<double>(FSums[s2] - FSums[s1] * FSums[s1] / Extended(FNumData));
}

double TCurveFit::CentredSP(int s12, int s1, int s2) const noexcept {
  return static_cast<double>(FSums[s12] - FSums[s1] * FSums[s2] / Extended(FNumData));
}

// sum (t - c)^2 over all pairs from the sums of t - t0:
// S2 + 2 (t0 - c) S1 + n (t0 - c)^2.
double TCurveFit::SumSqAbout(int s2, int s1, int h, double c) const noexcept {
  const Extended t0 = FShift[h] - c;
  return static_cast<double>(FSums[s2] + 2 * t0 * FSums[s1] + Extended(FNumData) * t0 * t0);
}

double TCurveFit::GetMeanX() const {
  if (FNumData <= 0) return 0;
  Settle();
  return Mean(sU, hX);
}

double TCurveFit::GetMeanY() const {
  if (FNumData <= 0) return 0;
  Settle();
  return Mean(sV, hY);
}

double TCurveFit::GetMeanDiff() const {
  if (FNumData <= 0) return 0;
  Settle();
  return Mean(sW, hW);
}

namespace {

// sqrt(|Sxx / (n - 1)|), the standard deviation of the running sums.
double StdDevOf(double Sxx, int32_t n) { return std::sqrt(std::fabs(Sxx / (n - 1))); }

}  // namespace

double TCurveFit::GetStdDevX() const {
  if (FNumData < 3) return 0;
  Settle();
  return StdDevOf(CentredSS(sUU, sU), FNumData);
}

double TCurveFit::GetStdDevY() const {
  if (FNumData < 3) return 0;
  Settle();
  return StdDevOf(CentredSS(sVV, sV), FNumData);
}

double TCurveFit::GetStdDevDiff() const {
  if (FNumData < 3) return 0;
  Settle();
  return StdDevOf(CentredSS(sWW, sW), FNumData);
}

// r = Sxy / sqrt(|Sxx Syy|) with the centred sums; 0 when all x or all y
// are 0 or when either variable is constant. Where the product would leave
// the range of doubles the root is taken of each factor.
double TCurveFit::GetRxy() const {
  if (FNumData < 3) return 0;
  Settle();
  if (!(SumSqAbout(sUU, sU, hX, 0) > 0) || !(SumSqAbout(sVV, sV, hY, 0) > 0)) return 0;
  const double sxx = CentredSS(sUU, sU);
  const double syy = CentredSS(sVV, sV);
  if (sxx == 0 || syy == 0) return 0;
  const double prod = std::fabs(sxx * syy);
  const double den = std::isnormal(prod) ? std::sqrt(prod) : std::sqrt(std::fabs(sxx)) * std::sqrt(std::fabs(syy));
  return CentredSP(sUV, sU, sV) / den;
}

void TCurveFit::CalcStatistics(int32_t& NumData, double& MeanX, double& MeanY, double& StdevX, double& StdevY,
                               double& MeanDiff, double& StdevDiff, double& rxy) const {
  MeanX = MeanY = StdevX = StdevY = MeanDiff = StdevDiff = rxy = 0;
  NumData = FNumData;
  if (FNumData <= 0) return;
  MeanX = GetMeanX();
  MeanY = GetMeanY();
  MeanDiff = GetMeanDiff();
  if (FNumData < 3) return;
  StdevX = GetStdDevX();
  StdevY = GetStdDevY();
  StdevDiff = GetStdDevDiff();
  rxy = GetRxy();
}

// ---- order statistics and moments of one variable -----------------------------------

namespace {

bool QuartilesOf(const TCurveFit& cf, const double* d, int32_t n, double& q1, double& q2, double& q3) {
  q1 = q2 = q3 = 0;
  if (n <= 0) return true;
  Zel_internal::GuardAlloc<EZELMath2Error>(
      [&] { return Zel_internal::ComponentPrefix(cf) + ": not enough memory on heap"; },
      [&] {
        std::vector<double> copy(d, d + n);
        Zel_internal::QuartilesOfCopy(copy.data(), copy.size(), q1, q2, q3);
      });
  return true;
}

void SampleSkewKurtOf(const double* d, int32_t n, double& Skewness, double& Kurtosis) {
  const size_t m = n > 0 ? static_cast<size_t>(n) : 0;
  Zel_internal::SkewKurtOf(d, m, Skewness, Kurtosis);
  Zel_internal::SampleSkewKurt(m, Skewness, Kurtosis);
}

}  // namespace

bool TCurveFit::QuartilesX(double& q1, double& q2, double& q3) const {
  return QuartilesOf(*this, XData(), FNumData, q1, q2, q3);
}

bool TCurveFit::QuartilesY(double& q1, double& q2, double& q3) const {
  return QuartilesOf(*this, YData(), FNumData, q1, q2, q3);
}

double TCurveFit::GetSkewnessX() const {
  double s, k;
  SampleSkewKurtOf(XData(), FNumData, s, k);
  return s;
}

double TCurveFit::GetSkewnessY() const {
  double s, k;
  SampleSkewKurtOf(YData(), FNumData, s, k);
  return s;
}

double TCurveFit::GetKurtosisX() const {
  double s, k;
  SampleSkewKurtOf(XData(), FNumData, s, k);
  return k;
}

double TCurveFit::GetKurtosisY() const {
  double s, k;
  SampleSkewKurtOf(YData(), FNumData, s, k);
  return k;
}

// Mean direction of angles in degrees: S = sum sin, C = sum cos; the angle
// arctan(S / C) is moved into the quadrant of (C, S) and into [0, 360).
double TCurveFit::CalcMeanDegrees(int column) const {
  constexpr double pi = 3.141592653589793;
  const double* d = column == 1 ? XData() : YData();
  double S = 0, C = 0;
  for (int32_t i = 0; i < FNumData; ++i) {
    const double r = d[i] * pi / 180;
    S += std::sin(r);
    C += std::cos(r);
  }
  if (S == 0 && C == 0) return 0;
  double a = std::atan(S / C) * 180 / pi;
  if (S < 0) {
    a += C < 0 ? 180 : 360;
  } else if (C < 0) {
    a += 180;
  }
  return a >= 360 ? a - 360 : a;
}

double TCurveFit::GetMeanXDegrees() const { return CalcMeanDegrees(1); }

double TCurveFit::GetMeanYDegrees() const { return CalcMeanDegrees(2); }

// ---- spline settings -----------------------------------------------------------

void TCurveFit::SetSplineSmoothing(double Value) noexcept {
  FPSplineSmooth = Value;
  FPenSplineValid = false;
}

void TCurveFit::SetY1Dash(double Value) noexcept {
  FY1Dash = Value;
  FSplineValid = false;
}

void TCurveFit::SetYNDash(double Value) noexcept {
  FYNDash = Value;
  FSplineValid = false;
}

void TCurveFit::SetNatural1(bool Value) noexcept {
  FNatural1 = Value;
  FSplineValid = false;
}

void TCurveFit::SetNaturalN(bool Value) noexcept {
  FNaturalN = Value;
  FSplineValid = false;
}

}  // namespace Zel_math2
