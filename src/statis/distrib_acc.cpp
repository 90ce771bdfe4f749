// Student's t, chi-squared and Fisher's F: cumulative functions, densities
// and quantiles on the accurate incomplete gamma and beta ratios of
// src/internal/special_functions.cpp.

#include <cmath>
#include <cstdint>
#include <limits>

#include "internal/special_functions.h"
#include "statis/hyptest_internal.h"
#include "zelnumkit/statis/distrib.h"

namespace Zel_statis {

using Zel_internal::TBetaPoint;
using Zel_internal::TTails;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// ---- Student's t ------------------------------------------------------------

// Beyond this |t|, t^2 may overflow and x = df / (df + t^2) is below 1e-290:
// the tail is its leading term.
constexpr double kTHuge = 1e145;

// The beta point of |t| for a = df/2, b = 1/2: x = df/(df + t^2),
// y = t^2/(df + t^2), ex = (1 - t^2)/(df + t^2), ey = df (t^2 - 1)/(df + t^2),
// with t^2 - 1 from one fused multiply-add.
TBetaPoint TPoint(double t, double df) noexcept {
  const double t2 = t * t;
  const double den = df + t2;
  const double t2m1 = std::fma(t, t, -1.0);
  return {df / den, t2 / den, -t2m1 / den, df * (t2m1 / den)};
}

// Upper tail U = P(T > v) and centre C = P(0 < T <= v) of |t| = v > 0, with
// v f(v) (f the density) in *vDensity when asked:
// U = I_x(df/2, 1/2) / 2, C = (1 - I_x(df/2, 1/2)) / 2 (Abramowitz and Stegun
// 26.7.1 with 26.5.27).
TTails TTailAndCentre(double v, double df, double* vDensity) noexcept {
  const double a = 0.5 * df;
  if (v > kTHuge) {
    // I_x(a, 1/2) = x^a (1 - x)^(1/2) / (a B(a, 1/2)) (1 + O(x)), x < 1e-290.
    const double u = 0.5 * std::exp(a * (std::log(df) - 2 * std::log(v)) - Zel_internal::LogBeta(a, 0.5)) / a;
    if (vDensity) *vDensity = 2 * a * u;
    return {u, 0.5 - u};
  }
  const TTails r = Zel_internal::BetaPQ(a, 0.5, TPoint(v, df), vDensity);
  return {0.5 * r.p, 0.5 * r.q};
}

// Cornish-Fisher expansion of the t quantile in the normal quantile z
// (Abramowitz and Stegun 26.7.5).
double TCornishFisher(double z, double df) noexcept {
  const double z2 = z * z;
  const double g1 = z * (z2 + 1) / 4;
  const double g2 = z * ((5 * z2 + 16) * z2 + 3) / 96;
  const double g3 = z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / 384;
  const double g4 = z * ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) / 92160;
  return z + (g1 + (g2 + (g3 + g4 / df) / df) / df) / df;
}

// ---- Fisher's F -------------------------------------------------------------

// The beta point of f for a = df1/2, b = df2/2 with r = df2/df1:
// x = f/(f + r), y = r/(f + r), ex = r (f - 1)/(f + r), ey = (1 - f)/(f + r).
TBetaPoint FPoint(double f, double df1, double df2) noexcept {
  const double r = df2 / df1;
  const double den = f + r;
  const double fm1 = (f - 1) / den;
  return {f / den, r / den, r * fm1, -fm1};
}

}  // namespace

// ---- Student's t ------------------------------------------------------------

double tDistriIntegral(double t, int32_t df) noexcept {
  if (std::isnan(t) || df <= 0) return kNaN;
  if (t == 0) return 0.5;
  if (std::isinf(t)) return t > 0 ? 1 : 0;
  const TTails r = TTailAndCentre(std::fabs(t), df, nullptr);
  return t < 0 ? r.p : 0.5 + r.q;
}

double tDistriDensity(double t, int32_t df) noexcept {
  if (std::isnan(t) || df <= 0) return kNaN;
  if (std::isinf(t)) return 0;
  const double nu = df;
  const double r = t * t / nu;
  const double l = r > 1e300 ? 2 * std::log(std::fabs(t)) - std::log(nu) : std::log1p(r);
  return std::exp(-0.5 * (nu + 1) * l - Zel_internal::LogBeta(0.5 * nu, 0.5)) / std::sqrt(nu);
}

double tDistriQuantile(double p, int32_t df) noexcept {
  if (std::isnan(p) || df <= 0 || p < 0 || p > 1) return kNaN;
  if (p == 0) return -kInf;
  if (p == 1) return kInf;
  if (p == 0.5) return 0;
  if (df == 1) {  // Cauchy: tan(pi (p - 1/2)), written so that no digits are lost
    if (p < 0.25) return -1 / std::tan(kPi * p);
    if (p > 0.75) return 1 / std::tan(kPi * (1 - p));
    return std::tan(kPi * (p - 0.5));
  }
  if (df == 2) return (2 * p - 1) / std::sqrt(2 * p * (1 - p));
  const double nu = df;
  const bool neg = p < 0.5;
  const double pp = neg ? p : 1 - p;  // exact for p >= 0.5
  const bool tail = pp < 0.25;
  const double target = tail ? pp : 0.5 - pp;  // exact
  // Start: the Cornish-Fisher value, or in the far tail (t^2 well above df)
  // the leading term of U(t) = df^(df/2 - 1) t^-df / B(df/2, 1/2) when that
  // lies further out.
  const double z = Zel_internal::NormalTailQuantileApprox(pp);
  double t0 = TCornishFisher(z, nu);
  if (tail) {
    const double tt =
        std::exp(((0.5 * nu - 1) * std::log(nu) - std::log(pp) - Zel_internal::LogBeta(0.5 * nu, 0.5)) / nu);
    if (tt * tt > 4 * nu && !(tt <= t0)) t0 = tt;
  }
  if (!(t0 > 0)) t0 = 1e-3;
  const auto lnH = [&](double s, double& d, double& curv) {
    double vf = 0;
    const double v = std::exp(s);
    const TTails r = TTailAndCentre(v, nu, &vf);
    const double h = tail ? r.p : r.q;
    d = (tail ? -vf : vf) / h;
    curv = -(nu + 1) * v * v / (nu + v * v);
    return std::log(h);
  };
  const double v = Zel_internal::SolveLogMonotone(lnH, std::log(target), std::log(t0), !tail);
  return neg ? -v : v;
}

// ---- chi-squared ------------------------------------------------------------

double chi2DistriIntegral(double x, int32_t df) noexcept {
  if (std::isnan(x) || df <= 0) return kNaN;
  if (x <= 0) return 0;
  return Zel_internal::GammaPQ(0.5 * df, 0.5 * x).p;
}

double Chi2DistriDensity(double x, int32_t df) noexcept {
  if (std::isnan(x) || df <= 0) return kNaN;
  if (x < 0 || std::isinf(x)) return 0;
  return 0.5 * Zel_internal::GammaDensity(0.5 * df, 0.5 * x);
}

double chi2DistriQuantile(double p, int32_t df) noexcept {
  if (std::isnan(p) || df <= 0 || p < 0 || p > 1) return kNaN;
  if (p == 0) return 0;
  if (p == 1) return kInf;
  const double a = 0.5 * df;
  const bool lower = p <= 0.5;
  const double target = lower ? p : 1 - p;
  // Start: Wilson-Hilferty, x = a (1 - 1/(9a) + z/(3 sqrt a))^3; in the lower
  // tail at least the series' leading term (p Gamma(a + 1))^(1/a), which
  // never exceeds the quantile.
  const double z = Zel_internal::NormalTailQuantileApprox(target) * (lower ? -1 : 1);
  const double c = 1 / (9 * a);
  const double w = 1 - c + z * std::sqrt(c);
  double x0 = w > 0 ? a * w * w * w : 0;
  if (lower) {
    const double xs = std::exp((std::log(p) + Zel_internal::LogGamma(a + 1)) / a);
    if (xs > x0) x0 = xs;
  }
  if (!(x0 > 0)) x0 = a;
  const auto lnH = [&](double s, double& d, double& curv) {
    double g = 0;
    const double x = std::exp(s);
    const TTails r = Zel_internal::GammaPQ(a, x, &g);
    const double h = lower ? r.p : r.q;
    d = (lower ? g : -g) / h;
    curv = (a - 1) - x;
    return std::log(h);
  };
  return 2 * Zel_internal::SolveLogMonotone(lnH, std::log(target), std::log(x0), lower);
}

// ---- Fisher's F -------------------------------------------------------------

// Upper tails for real degrees of freedom (Welch's t-test, analysis of
// variance): the same beta points as the integer forms, the tail taken from
// the complementary ratio directly.
double TUpperTail(double t, double df) noexcept {
  if (std::isnan(t) || !(df > 0)) return kNaN;
  if (t == 0) return 0.5;
  if (std::isinf(t)) return t > 0 ? 0 : 1;
  const TTails r = TTailAndCentre(std::fabs(t), df, nullptr);
  return t > 0 ? r.p : 0.5 + r.q;
}

double FUpperTail(double f, double df1, double df2) noexcept {
  if (std::isnan(f) || !(df1 > 0) || !(df2 > 0)) return kNaN;
  if (f <= 0) return 1;
  if (std::isinf(f)) return 0;
  return Zel_internal::BetaPQ(0.5 * df1, 0.5 * df2, FPoint(f, df1, df2)).q;
}

double FDistriIntegral(double f, int32_t df1, int32_t df2) noexcept {
  if (std::isnan(f) || df1 <= 0 || df2 <= 0) return kNaN;
  if (f <= 0) return 0;
  if (std::isinf(f)) return 1;
  return Zel_internal::BetaPQ(0.5 * df1, 0.5 * df2, FPoint(f, df1, df2)).p;
}

double FDistriDensity(double f, int32_t df1, int32_t df2) noexcept {
  if (std::isnan(f) || df1 <= 0 || df2 <= 0) return kNaN;
  if (f < 0 || std::isinf(f)) return 0;
  if (f == 0) return df1 == 1 ? kInf : df1 == 2 ? 1 : 0;
  return Zel_internal::BetaPowerFactor(0.5 * df1, 0.5 * df2, FPoint(f, df1, df2), f);
}

double FDistriQuantile(double p, int32_t df1, int32_t df2) noexcept {
  if (std::isnan(p) || df1 <= 0 || df2 <= 0 || p < 0 || p > 1) return kNaN;
  if (p == 0) return 0;
  if (p == 1) return kInf;
  const double d1 = df1, d2 = df2, a = 0.5 * d1, b = 0.5 * d2;
  const bool lower = p <= 0.5;
  const double target = lower ? p : 1 - p;
  // Start: Paulson's approximation, ((1 - 2/(9 d2)) u - (1 - 2/(9 d1))) /
  // sqrt(2/(9 d1) + 2 u^2/(9 d2)) ~ N(0, 1) with u = f^(1/3), solved for u;
  // in the tails the leading terms x^a / (a B) or y^b / (b B).
  const double z = Zel_internal::NormalTailQuantileApprox(target) * (lower ? -1 : 1);
  const double c1 = 2 / (9 * d1), c2 = 2 / (9 * d2), A = 1 - c2, B = 1 - c1;
  const double qa = A * A - z * z * c2;
  const double disc = z * z * (A * A * c1 + B * B * c2 - z * z * c1 * c2);
  double f0 = 0;
  if (qa > 0 && disc >= 0) {
    const double u = (A * B + (z < 0 ? -1 : 1) * std::sqrt(disc)) / qa;
    if (u > 0) f0 = u * u * u;
  }
  // The tail terms hold while the neglected factor, about
  // 1 + x (a + b)/(a + 1) (or the same in y), stays near 1.
  const double lb = Zel_internal::LogBeta(a, b);
  if (lower) {
    const double xt = std::exp((std::log(target) + std::log(a) + lb) / a);
    if (xt * (a + b) < 0.1 * (a + 1) || !(f0 > 0)) f0 = d2 / d1 * xt / (1 - xt);
  } else {
    const double yt = std::exp((std::log(target) + std::log(b) + lb) / b);
    if (yt * (a + b) < 0.1 * (b + 1) || !(f0 > 0)) f0 = d2 / d1 * (1 - yt) / yt;
  }
  if (!(f0 > 0) || std::isinf(f0)) f0 = 1;
  const auto lnH = [&](double s, double& d, double& curv) {
    double fac = 0;
    const TBetaPoint pt = FPoint(std::exp(s), d1, d2);
    const TTails r = Zel_internal::BetaPQ(a, b, pt, &fac);
    const double h = lower ? r.p : r.q;
    d = (lower ? fac : -fac) / h;
    curv = (a - 1) - (a + b) * pt.x;
    return std::log(h);
  };
  return Zel_internal::SolveLogMonotone(lnH, std::log(target), std::log(f0), lower);
}

}  // namespace Zel_statis
