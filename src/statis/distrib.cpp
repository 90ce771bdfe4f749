// The classic special functions and distributions: fixed algorithms with a
// relative tolerance of 1e-8 (their values are part of the library's
// behaviour, limited accuracy included).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "zelnumkit/statis/distrib.h"

namespace Zel_statis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTol = 1e-8;

// 1 / sqrt(2 pi), the normal density factor.
constexpr double kInvSqrt2Pi = 0.3989422804014327;

// The six coefficients of the log-gamma series, the square root of 2 pi and
// the shift (Lanczos, SIAM J. Numer. Anal. B1 (1964) 86, with gamma = 5).
constexpr double kLanczos[6] = {76.18009173, -86.50532033, 24.01409822, -1.231739516, 0.00120858003, -5.36382e-06};
constexpr double kLanczosSqrt2Pi = 2.5066282746310007;
constexpr double kLanczosShift = 4.5;

// The continued fraction of the incomplete beta function by the two-term
// recurrence of its even and odd convergents (Press et al., Numerical Recipes,
// 1st ed., section 6.3), at most 100 steps, relative tolerance 1e-8.
double BetaFraction(double x, double a, double b) noexcept {
  double am = 1, bm = 1, az = 1;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double bz = 1 - qab * x / qap;
  for (int m = 1; m <= 100; ++m) {
    const double em = m, tem = em + em;
    double d = em * (b - em) * x / ((qam + tem) * (a + tem));
    const double ap = az + d * am;
    const double bp = bz + d * bm;
    d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
    const double app = ap + d * az;
    const double bpp = bp + d * bz;
    const double aold = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1;
    if (std::fabs(az - aold) < kTol * std::fabs(az)) break;
  }
  return az;
}

}  // namespace

// ln Gamma(x) = (x - 1/2) ln(x + 4.5) - x + ln(sqrt(2 pi) s) - 4.5,
// s = 1 + sum_i c_i / (x + i - 1).
double LnGamma(double x) noexcept {
  if (x <= 0) return 0;
  if (std::isinf(x)) return x;
  double s = 1;
  for (int i = 0; i < 6; ++i) s += kLanczos[i] / (x + i);
  return (x - 0.5) * std::log(x + kLanczosShift) - x + std::log(kLanczosSqrt2Pi * s) - kLanczosShift;
}

// P(a, x): the series sum x^n / (a (a+1) ... (a+n)) below x = a + 1, else
// Legendre's continued fraction by its two-term recurrence, both scaled by
// e^(-x) x^a / Gamma(a) (Numerical Recipes, 1st ed., section 6.2).
double IncompleteGamma(double x, double a) noexcept {
  if (std::isnan(x) || std::isnan(a)) return kNaN;
  if (x <= 0 || a <= 0) return 0;
  if (std::isinf(x)) return std::isinf(a) ? kNaN : 1;
  if (std::isinf(a)) return 0;
  const double e = std::exp(-x + a * std::log(x) - LnGamma(a));
  if (x < a + 1) {
    double ap = a, term = 1 / a, sum = term;
    for (int i = 0; i < 1000000; ++i) {
      ap += 1;
      term = term * x / ap;
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * kTol || !std::isfinite(sum)) break;
    }
    return e * sum;
  }
  double a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1, g = 0, gold = 0;
  for (int n = 1; n < 100; ++n) {
    const double an = n;
    const double ana = an - a;
    a0 = (a1 + a0 * ana) * fac;
    a1 = x * a0 + an * fac * a1;
    b0 = (b1 + b0 * ana) * fac;
    b1 = x * b0 + an * fac * b1;
    if (a1 != 0) {
      fac = 1 / a1;
      g = b1 * fac;
      if (std::fabs((g - gold) / g) < kTol) break;
      gold = g;
    }
  }
  return 1 - e * g;
}

double Erf(double x) noexcept {
  const double p = IncompleteGamma(x * x, 0.5);
  return x < 0 ? -p : p;
}

// erfc(z) ~ t exp(-z^2 - 1.26551223 + t (1.00002368 + ...)), t = 1/(1 + z/2):
// the Chebyshev fit of Numerical Recipes (1st ed., section 6.2), |error| < 1.2e-7.
double ErfApprox(double x) noexcept {
  const double z = std::fabs(x);
  const double t = 1 / (1 + 0.5 * z);
  double y =
      t *
      std::exp(-z * z - 1.26551223 +
               t * (1.00002368 +
                    t * (0.37409196 +
                         t * (0.09678418 +
                              t * (-0.18628806 +
                                   t * (0.27886807 +
                                        t * (-1.13520398 + t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
  if (x < 0) y = 2 - y;
  return 1 - y;
}

double nDistriDensity(double x) noexcept { return kInvSqrt2Pi * std::exp(-0.5 * x * x); }

double nDistriIntegral(double x) noexcept {
  const double p = IncompleteGamma(0.5 * x * x, 0.5);
  return x > 0 ? (1 + p) * 0.5 : (1 - p) * 0.5;
}

// Start z0 from the rational approximation of Abramowitz and Stegun 26.2.23
// (error below 4.5e-4), then bisection in [z0 - w, z0 + w].
double nDistriQuantile(double p) noexcept {
  if (!(p > 0 && p < 1)) return 0;
  const bool lower = p < 0.5;
  const double q = lower ? p : 1 - p;
  const double t = std::sqrt(-2 * std::log(q));
  const double z0 = (lower ? -1 : 1) * (t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                                                (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t));
  const double w = 0.1 * std::max(std::fabs(z0), 0.1);
  double lo = z0 - w, hi = z0 + w;
  double mid = z0;
  // Each step halves the bracket, so it stops shrinking after about 60 steps;
  // that ends the search where the tolerance cannot be met.
  for (int i = 0; i < 200; ++i) {
    mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    const double v = nDistriIntegral(mid);
    if (v > p) {
      hi = mid;
    } else {
      lo = mid;
    }
    if (std::fabs(v - p) / p < kTol) break;
  }
  return mid;
}

double LnBeta(double a, double b) noexcept {
  if (a < 0 || b < 0) return 0;
  return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
}

double IncompleteBeta(double x, double a, double b) noexcept {
  if (x < 0) return 0;
  if (x > 1) return 1;
  if (std::isnan(x) || std::isnan(a) || std::isnan(b) || !(a > 0) || !(b > 0) || std::isinf(a) || std::isinf(b))
    return kNaN;
  const double bt = (x == 0 || x == 1)
                        ? 0
                        : std::exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * std::log(x) + b * std::log(1 - x));
  if (x < (a + 1) / (a + b + 2)) return bt * BetaFraction(x, a, b) / a;
  return 1 - bt * BetaFraction(1 - x, b, a) / b;
}

int32_t BinomCoeff(int32_t n, int32_t k) noexcept {
  if (n < 0 || k < 0 || n < k) return 0;
  const double v =
      std::nearbyint(std::exp(LnGamma(n + 1.0) - LnGamma(k + 1.0) - LnGamma(static_cast<double>(n) - k + 1.0)));
  if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

double LnBinomCoeff(int32_t n, int32_t k) noexcept {
  if (n < 0 || k < 0 || n < k) return -1;
  return LnGamma(n + 1.0) - LnGamma(k + 1.0) - LnGamma(static_cast<double>(n) - k + 1.0);
}

double WeibullDensity(double x, double beta, double eta) noexcept {
  if (std::isnan(x) || std::isnan(beta) || std::isnan(eta) || std::isinf(beta)) return kNaN;
  if (x <= 0 || eta <= 0 || beta <= 0 || std::isinf(x) || std::isinf(eta)) return 0;
  const double xb1 = std::exp((beta - 1) * std::log(x));
  const double eb = std::exp(beta * std::log(eta));
  const double xeb = std::exp(beta * std::log(x / eta));
  return beta * xb1 / eb * std::exp(-xeb);
}

double HyperGeoDistriDensity(double p, int32_t npop, int32_t nsample, int32_t x) {
  if (!(p >= 0 && p <= 1)) throw EZELStatisError("HyperGeoDistriDensity: probability p must be between 0.0 and 1.0");
  const int64_t m = static_cast<int64_t>(std::nearbyint(p * npop));
  if (npop < 1) throw EZELStatisError("HyperGeoDistriDensity: npop must be greater than 0");
  if (nsample > npop) throw EZELStatisError("HyperGeoDistriDensity: nsample must not be greater than npop");
  if (nsample < 1) throw EZELStatisError("HyperGeoDistriDensity: nsample must not be less than 1");
  const int64_t np = npop, ns = nsample, k = x;
  if (k < 0 || k > m || k > ns || k < ns - (np - m)) return 0;
  const auto lg = [](int64_t v) { return LnGamma(static_cast<double>(v) + 1); };
  return std::exp(lg(m) - lg(k) - lg(m - k) + lg(np - m) - lg(ns - k) - lg(np - m - ns + k) - lg(np) + lg(ns) +
                  lg(np - ns));
}

double FisherTransform(double r) {
  if (r <= -1 || r >= 1) throw EZELStatisError("FisherTransform: argument out of range");
  return 0.5 * std::log((r + 1) / (1 - r));
}

double FisherTransformInv(double z) noexcept {
  const double e = std::exp(2 * z);
  if (std::isinf(e)) return 1;
  return (e - 1) / (e + 1);
}

double ConfidenceInterval(double alpha, double sigma, int32_t n) noexcept {
  return nDistriQuantile(1 - 0.5 * alpha) * sigma / std::sqrt(static_cast<double>(n));
}

double CalcFishQ(double mean1, double mean2, double sdev1, double sdev2) noexcept {
  double s = sdev1 * sdev1 + sdev2 * sdev2;
  if (s < 1e-6) s = 1e-6;
  const double d = mean1 - mean2;
  return d * d / s;
}

}  // namespace Zel_statis
