// Accurate special functions: log-gamma, incomplete gamma and beta ratios,
// normal tails. See special_functions.h for the contracts and accuracy.

#include <algorithm>
#include <cmath>
#include <limits>

#include "internal/special_functions.h"
#include "internal/special_functions_coef.h"

namespace Zel_internal {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kTiny = 1e-300;  // guard of the Lentz recurrences
constexpr double kTwoPi = 6.28318530717958647693;
constexpr double kInvSqrt2 = 0.70710678118654752440;
constexpr double kInvSqrt2Lo = -4.8336466567264565e-17;  // 1/sqrt(2) - kInvSqrt2
constexpr double kTwoOverSqrtPi = 1.12837916709551257390;
constexpr double kInvSqrt2Pi = 0.39894228040143267794;

// ln Gamma(2 + z) for |z| <= 0.5 from its Taylor series
//   ln Gamma(2 + z) = (1 - gamma) z + sum_{k>=2} (-1)^k (zeta(k) - 1) z^k / k,
// which converges for |z| < 2 (Abramowitz and Stegun 6.1.33).
double LnGamma2(double z) noexcept {
  const int n = std::fabs(z) <= 0.25 ? 22 : 30;
  double s = 0;
  for (int i = n - 1; i >= 0; --i) s = s * z + kLnGamma2Taylor[i];
  return s * z;
}

// Stirling's series for ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi)/2),
// x >= 10: sum_{k=1..8} B_2k / (2k (2k - 1) x^(2k - 1)); the first omitted
// term is below 1e-18 there.
double StirlingSeries(double x) noexcept {
  constexpr double c[8] = {1.0 / 12,   -1.0 / 360,      1.0 / 1260, -1.0 / 1680,
                           1.0 / 1188, -691.0 / 360360, 1.0 / 156,  -3617.0 / 122400};
  const double r = 1 / x, r2 = r * r;
  double s = c[7];
  for (int i = 6; i >= 0; --i) s = s * r2 + c[i];
  return s * r;
}

// exp(e) * f, keeping the range when exp(e) alone would underflow.
double ScaledExp(double e, double f) noexcept {
  if (e > -700 || f <= 0) return f * std::exp(e);
  return std::exp(e + std::log(f));
}

// a * (ln(x / x0) - e) where e = x / x0 - 1: ln(1 + e) - e by Log1pmx when
// 1 + e is well represented by e, from x itself otherwise.
double PowerTerm(double a, double x, double e, double x0) noexcept {
  if (e >= -0.7) return a * Log1pmx(e);
  const double r = x < 1e-290 ? std::log(x) - std::log(x0) : std::log(x / x0);
  return a * (r - e);
}

// The continued fraction of I_x(a, b) (Abramowitz and Stegun 26.5.8)
//   I_x(a, b) = x^a y^b / (a B(a, b)) * 1 / (1 + d1 / (1 + d2 / (1 + ...))),
//   d_2m+1 = -(a + m)(a + b + m) x / ((a + 2m)(a + 2m + 1)),
//   d_2m = m (b - m) x / ((a + 2m - 1)(a + 2m)),
// evaluated by the modified Lentz method (W. J. Lentz, Appl. Optics 15
// (1976) 668; Thompson and Barnett, J. Comput. Phys. 64 (1986) 490); it
// converges fast for x < (a + 1)/(a + b + 2). Near that point, and for large
// a + b, 1 + d_2m+1 is nearly 0 and formed from x it would carry the rounding
// of x magnified by (a + b) x. So 1 + d_2m+1 is formed from y = 1 - x and the
// deviation ey = y (a + b)/b - 1 instead,
//   1 + d_2m+1 = (a (2m + 1) + m (3m + 2) + (a + m)(m y + b ey))
//                / ((a + 2m)(a + 2m + 1))
// (so (a + b) y - b = b ey, the quantity DiDonato and Morris single out in
// ACM TOMS 18 (1992) 360), and the odd Lentz steps are rearranged to add to
// it: 1 + d D = (1 + d) + d (D - 1) with D - 1 = -d' D' D from the step
// before, and likewise for C.
double BetaContinuedFraction(double a, double b, double x, double y, double ey) noexcept {
  const double apb = a + b, ap1 = a + 1, am1 = a - 1;
  double c = 1;
  double d = (1 + b * ey) / ap1;  // 1 + d1
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 20000; ++m) {
    const double m2 = 2.0 * m;
    const double ae = m * (b - m) * x / ((am1 + m2) * (a + m2));
    const double dPrev = d, cPrev = c;
    d = 1 + ae * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + ae / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    const double den = (a + m2) * (ap1 + m2);
    const double ao = -(a + m) * (apb + m) * x / den;
    const double w = (a * (m2 + 1) + m * (3.0 * m + 2) + (a + m) * (m * y + b * ey)) / den;
    d = w - ao * ae * dPrev * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = w - ao * ae / (cPrev * c);
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) <= kEps) break;
  }
  return h;
}

// P(a, x) by the series x^a e^-x / Gamma(a + 1) sum_n x^n / ((a+1)...(a+n))
// (Abramowitz and Stegun 6.5.29); used below the transition point.
TTails GammaSeries(double a, double x, double* xDensity) noexcept {
  double sum = 1, term = 1, ap = a;
  for (int n = 1; n < 20000; ++n) {
    ap += 1;
    term *= x / ap;
    sum += term;
    if (term <= sum * 1e-17) break;
  }
  const double g = GammaXDensity(a, x);
  if (xDensity) *xDensity = g;
  const double p = std::min(1.0, g / a * sum);
  return {p, 1 - p};
}

// Q(a, x) by Legendre's continued fraction
//   Gamma(a, x) = e^-x x^a / (x + 1 - a - 1 (1 - a) / (x + 3 - a - 2 (2 - a) / ...))
// (Abramowitz and Stegun 6.5.31) evaluated with the modified Lentz method;
// used above the transition point.
TTails GammaContinuedFraction(double a, double x, double* xDensity) noexcept {
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < 20000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) <= kEps) break;
  }
  const double g = GammaXDensity(a, x);
  if (xDensity) *xDensity = g;
  const double q = std::min(1.0, g * h);
  return {1 - q, q};
}

// Q(a, x) for integer and half-integer a below 20 by the finite sums
//   Q(n, x) = e^-x sum_{k<n} x^k / k!,
//   Q(n + 1/2, x) = erfc(sqrt x) + e^-x sum_{k<n} x^(k+1/2) / Gamma(k + 3/2)
// (Abramowitz and Stegun 6.5.13 and 6.5.20 with the recurrence 6.5.21),
// summed from the largest term x^(a-1) e^-x / Gamma(a) down: only positive
// terms. The rounding d of sqrt(x) is recovered exactly (fma) and applied to
// erfc to first order. Used above the transition point, where the continued
// fraction would need more steps.
TTails GammaFiniteSum(double a, double x, double* xDensity) noexcept {
  const double g = GammaXDensity(a, x);
  if (xDensity) *xDensity = g;
  const bool half = a != std::floor(a);
  const int n = static_cast<int>(a);  // number of terms
  double sum = 1;
  const double rx = 1 / x;
  for (int k = 1; k < n; ++k) sum = 1 + sum * (half ? k + 0.5 : k) * rx;
  double q = n > 0 ? g * rx * sum : 0;
  if (half) {
    const double w = std::sqrt(x);
    const double d = std::fma(-w, w, x) / (2 * w);
    q += std::erfc(w) - kTwoOverSqrtPi * std::exp(-x) * d;
  }
  q = std::min(1.0, q);
  return {1 - q, q};
}

// Temme's uniform asymptotic expansion for large a near x = a (coefficients
// and derivation in special_functions_coef.h / scripts/statis_coefficients.py):
//   Q = erfc(y) / 2 + R, P = erfc(-y) / 2 - R, y = eta sqrt(a / 2),
//   R = e^(-y^2) / (sqrt(2 pi a) Gamma*(a)) sum_k c_k(eta) a^-k.
TTails GammaTemme(double a, double x, double* xDensity) noexcept {
  const double t = (x - a) / a;
  const double lm = Log1pmx(t);  // -eta^2 / 2
  const double eta = std::copysign(std::sqrt(-2 * lm), t);
  const double y = std::copysign(std::sqrt(-a * lm), t);
  const double u = 1 / a;
  double sum = 0;
  for (int k = kTemmeGammaTerms - 1; k >= 0; --k) {
    double pk = 0;
    for (int j = kTemmeGammaRowDegree[k]; j >= 0; --j) pk = pk * eta + kTemmeGamma[k][j];
    sum = sum * u + pk;
  }
  const double e = std::exp(a * lm - StirlingCorr(a));
  if (xDensity) *xDensity = e * std::sqrt(a / kTwoPi);
  const double r = e / std::sqrt(kTwoPi * a) * sum;
  return {0.5 * std::erfc(-y) - r, 0.5 * std::erfc(y) + r};
}

}  // namespace

double Log1pmx(double x) noexcept {
  if (!(x > -1)) return x == -1 ? -kInf : kNaN;
  if (x < -0.7 || x > 1.5) return std::log1p(x) - x;
  // With y = x / (2 + x): ln(1 + x) = 2 atanh(y), x y = 2 y^2 / (1 - y), so
  // ln(1 + x) - x = -x y + 2 y^3 (1/3 + y^2/5 + y^4/7 + ...).
  const double y = x / (2 + x), y2 = y * y;
  double sum = 1.0 / 3, term = 1;
  for (int k = 1; k < 60; ++k) {
    term *= y2;
    const double add = term / (2 * k + 3);
    sum += add;
    if (add <= sum * 1e-17) break;
  }
  return 2 * y * y2 * sum - x * y;
}

double LogGamma(double x) noexcept {
  if (std::isnan(x) || x < 0) return kNaN;
  if (x == 0) return kInf;
  if (x <= 10) {  // the half-integer shapes of the distributions from a table
    const double k = 2 * x;
    if (k == std::floor(k)) return kLnGammaHalf[static_cast<int>(k) - 1];
  }
  if (x < 0.5) return LnGamma2(x) - std::log(x) - std::log1p(x);
  if (x < 1.5) return LnGamma2(x - 1) - std::log1p(x - 1);
  if (x < 2.5) return LnGamma2(x - 2);
  if (x < 10) {
    double z = x, prod = 1;
    while (z >= 2.5) {
      z -= 1;
      prod *= z;
    }
    return LnGamma2(z - 2) + std::log(prod);
  }
  if (std::isinf(x)) return kInf;
  return (x - 0.5) * std::log(x) - x + kHalfLn2Pi + StirlingSeries(x);
}

double StirlingCorr(double x) noexcept {
  if (std::isnan(x) || x <= 0) return kNaN;
  if (x >= 10) return StirlingSeries(x);
  return LogGamma(x) - ((x - 0.5) * std::log(x) - x + kHalfLn2Pi);
}

double LogBeta(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b) || a <= 0 || b <= 0) return kNaN;
  if (a < b) std::swap(a, b);
  if (a < 10) return LogGamma(a) + LogGamma(b) - LogGamma(a + b);
  // ln Gamma(a) - ln Gamma(a + b) by Stirling's formula with its corrections:
  // -(a - 1/2) ln(1 + b/a) - b ln(a + b) + b + corr(a) - corr(a + b).
  return LogGamma(b) + b - (a - 0.5) * std::log1p(b / a) - b * std::log(a + b) + StirlingCorr(a) - StirlingCorr(a + b);
}

// x^a e^-x / Gamma(a) = f exp(e). For a >= 1 with Gamma(a) = sqrt(2 pi)
// a^(a - 1/2) e^-a e^corr(a): f = sqrt(a / (2 pi)),
// e = a (ln(x/a) + 1 - x/a) - corr(a), the first term from ln(1 + t) - t,
// t = (x - a)/a (DiDonato and Morris, ACM TOMS 12 (1986) 377).
// Requires a >= 1 and 0 < x < inf.
void GammaPowerParts(double a, double x, double& e, double& f) noexcept {
  const double t = (x - a) / a;
  if (t >= -0.7) {
    e = a * Log1pmx(t);
  } else {
    const double r = x / a < 1e-290 ? std::log(x) - std::log(a) : std::log(x / a);
    e = a * r + (a - x);
  }
  e -= StirlingCorr(a);
  f = std::sqrt(a / kTwoPi);
}

double GammaXDensity(double a, double x) noexcept {
  if (std::isnan(a) || std::isnan(x) || !(a > 0)) return kNaN;
  if (x <= 0 || std::isinf(x) || std::isinf(a)) return 0;
  // Small shapes: no cancellation to fear in the plain exponent.
  if (a < 10) return std::exp(a * std::log(x) - x - LogGamma(a));
  double e, f;
  GammaPowerParts(a, x, e, f);
  return ScaledExp(e, f);
}

double GammaDensity(double a, double x) noexcept {
  if (std::isnan(a) || std::isnan(x) || !(a > 0)) return kNaN;
  if (std::isinf(x) || std::isinf(a)) return 0;
  if (x <= 0) return x < 0 ? 0 : a < 1 ? kInf : a == 1 ? 1 : 0;
  if (a < 10) return std::exp((a - 1) * std::log(x) - x - LogGamma(a));
  double e, f;
  GammaPowerParts(a, x, e, f);
  return ScaledExp(e, f / x);
}

TTails GammaPQ(double a, double x, double* xDensity) noexcept {
  if (xDensity) *xDensity = 0;
  if (std::isnan(a) || std::isnan(x) || !(a > 0)) {
    if (xDensity) *xDensity = kNaN;
    return {kNaN, kNaN};
  }
  if (x <= 0) return {0, 1};
  if (std::isinf(x)) return {1, 0};
  if (std::isinf(a)) return {0, 1};
  if (a >= 20) {
    if (x < 0.6 * a) return GammaSeries(a, x, xDensity);
    if (x > 1.5 * a) return GammaContinuedFraction(a, x, xDensity);
    return GammaTemme(a, x, xDensity);
  }
  if (x < a + 1) return GammaSeries(a, x, xDensity);
  if (2 * a == std::floor(2 * a)) return GammaFiniteSum(a, x, xDensity);
  return GammaContinuedFraction(a, x, xDensity);
}

TBetaPoint BetaPointFromX(double a, double b, double x) noexcept {
  const double y = 1 - x;
  const double ex = std::fma(x, a + b, -a) / a;
  return {x, y, ex, -a * ex / b};
}

// x^a y^b / B(a, b) = sqrt(a b / (2 pi (a + b))) (x/x0)^a (y/y0)^b
//   e^(corr(a + b) - corr(a) - corr(b)),
// with a ln(x/x0) + b ln(y/y0) = a (ln(1 + ex) - ex) + b (ln(1 + ey) - ey)
// since a ex + b ey = 0: two non-positive terms, no cancellation (DiDonato and
// Morris, ACM TOMS 18 (1992) 360).
double BetaPowerFactor(double a, double b, const TBetaPoint& pt, double divisor) noexcept {
  const double s = a + b;
  const double e = PowerTerm(a, pt.x, pt.ex, a / s) + PowerTerm(b, pt.y, pt.ey, b / s);
  const double corr = StirlingCorr(a) + StirlingCorr(b) - StirlingCorr(s);
  return ScaledExp(e - corr, std::sqrt(a / kTwoPi) * std::sqrt(b / s) / divisor);
}

TTails BetaPQ(double a, double b, const TBetaPoint& pt, double* powerFactor) noexcept {
  if (powerFactor) *powerFactor = 0;
  if (std::isnan(a) || std::isnan(b) || std::isnan(pt.x) || std::isnan(pt.y) || !(a > 0) || !(b > 0) || std::isinf(a) ||
      std::isinf(b)) {
    if (powerFactor) *powerFactor = kNaN;
    return {kNaN, kNaN};
  }
  if (pt.x <= 0) return {0, 1};
  if (pt.y <= 0) return {1, 0};
  const double fac = BetaPowerFactor(a, b, pt);
  if (powerFactor) *powerFactor = fac;
  // The tail below the transition point directly (the continued fraction
  // converges fast there), the other as its complement.
  const bool lower = pt.x < (a + 1) / (a + b + 2);
  const double A = lower ? a : b, B = lower ? b : a;
  const double X = lower ? pt.x : pt.y, Y = lower ? pt.y : pt.x;
  const double EY = lower ? pt.ey : pt.ex;
  const double r = std::min(1.0, fac * BetaContinuedFraction(A, B, X, Y, EY) / A);
  return lower ? TTails{r, 1 - r} : TTails{1 - r, r};
}

// Phi(z) = erfc(-z / sqrt 2) / 2. The rounding error d of w = -z / sqrt 2 is
// recovered exactly (fma) and applied to first order,
// erfc(w + d) = erfc(w) - 2/sqrt(pi) e^(-w^2) d, so that the far tails keep
// full relative precision.
TTails NormalPQ(double z) noexcept {
  if (std::isnan(z)) return {kNaN, kNaN};
  const double w = -z * kInvSqrt2;
  double p = 0.5 * std::erfc(w), q = 0.5 * std::erfc(-w);
  if (std::fabs(w) > 1 && std::isfinite(w)) {
    const double d = std::fma(-z, kInvSqrt2, -w) - z * kInvSqrt2Lo;
    const double g = 0.5 * kTwoOverSqrtPi * std::exp(-w * w) * d;
    p -= g;
    q += g;
  }
  return {p, q};
}

double NormalTailQuantileApprox(double r) noexcept {
  const double t = std::sqrt(-2 * std::log(r));
  return t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
}

// Halley's iteration on the smaller tail from the rough start above;
// converges cubically, three steps reach full precision.
double NormalQuantile(double p, double q) noexcept {
  if (std::isnan(p) || std::isnan(q)) return kNaN;
  const bool lower = p <= q;
  const double r = lower ? p : q;
  if (r <= 0) return lower ? -kInf : kInf;
  if (r >= 0.5) return 0;
  double z = NormalTailQuantileApprox(r);
  for (int i = 0; i < 6; ++i) {
    const double f = NormalPQ(z).q - r;  // upper tail, decreasing in z
    const double phi = kInvSqrt2Pi * std::exp(-0.5 * z * z);
    if (!(phi > 0)) break;
    const double u = -f / phi;                 // Newton correction f / f'
    const double dz = -u / (1 + 0.5 * z * u);  // Halley
    z += dz;
    if (std::fabs(dz) <= 1e-15 * std::fabs(z)) break;
  }
  return lower ? -z : z;
}

}  // namespace Zel_internal
