#pragma once
// Accurate special functions shared inside the library: log-gamma, the
// regularised incomplete gamma and beta ratios and their inverses, and the
// normal quantile. They serve the t, chi-squared and F distributions of the
// statistics module and may be used by any module (include this header from
// src/). Unlike the fixed-tolerance public routines (LnGamma, IncompleteGamma,
// IncompleteBeta), these aim at full double precision:
//
// - LogGamma: a few ulps over (0, inf) (a table at the half-integers below
//   10, Taylor series about 1 and 2 below 10, Stirling's series with eight
//   correction terms above).
// - GammaPQ: both tails with relative error about 1e-14 for a >= 0.5 (series,
//   finite sums for integer and half-integer shapes below 20, Legendre's
//   continued fraction, Temme's uniform expansion for a >= 20 near the
//   transition). For a < 0.5 the upper tail below x = a + 1 is formed as
//   1 - P and is good to about 1e-16 absolute.
// - BetaPQ: both tails with relative error about 1e-14 when the point is given
//   with its exact deviations (TBetaPoint), from the continued fraction with
//   the tail swap, its near-zero odd steps formed from y and the deviation;
//   the power prefactor uses Stirling corrections and ln(1 + t) - t so that
//   large parameters lose nothing to cancellation.
//
// All functions are pure and thread-safe. Arguments outside the domain give
// NaN; none of them throws.

#include <cstdint>

namespace Zel_internal {

/// 0.5 * ln(2 pi).
inline constexpr double kHalfLn2Pi = 0.91893853320467274178;

/// ln(1 + x) - x with full relative precision (x > -1); -inf at x = -1,
/// NaN below.
double Log1pmx(double x) noexcept;

/// ln Gamma(x) for x > 0 (a few ulps); +inf at 0, NaN for x < 0 or NaN.
double LogGamma(double x) noexcept;

/// ln B(a, b) for a, b > 0, without cancellation when one or both are large.
double LogBeta(double a, double b) noexcept;

/// Stirling's correction ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi)/2),
/// x > 0.
double StirlingCorr(double x) noexcept;

/// A pair of complementary probabilities: lower tail p and upper tail q, each
/// with its own relative precision (p + q = 1 up to rounding).
struct TTails {
  double p;
  double q;
};

/// x^a e^-x / Gamma(a) (= x times the gamma density), accurate for large a.
double GammaXDensity(double a, double x) noexcept;

/// The gamma density x^(a-1) e^-x / Gamma(a), accurate for large a and over
/// the whole range of x (+inf at x = 0 for a < 1).
double GammaDensity(double a, double x) noexcept;

/// Regularised incomplete gamma ratios P(a, x) and Q(a, x) for a > 0.
/// x <= 0 gives (0, 1), x = +inf (1, 0); NaN or a <= 0 gives NaN. When
/// xDensity is given it receives GammaXDensity(a, x) (0 at the ends).
TTails GammaPQ(double a, double x, double* xDensity = nullptr) noexcept;

/// A point of the beta distribution: x and y = 1 - x, each with its own
/// relative precision, and the relative deviations ex = x/x0 - 1 and
/// ey = y/y0 - 1 from the mean x0 = a/(a+b), y0 = b/(a+b), which satisfy
/// a ex + b ey = 0. Callers that know x through another variable (an F or t
/// value) compute all four without cancellation; BetaPointFromX serves the
/// plain case.
struct TBetaPoint {
  double x;
  double y;
  double ex;
  double ey;
};

/// The point x (0 <= x <= 1) of the beta distribution with parameters a, b.
TBetaPoint BetaPointFromX(double a, double b, double x) noexcept;

/// x^a y^b / (B(a, b) divisor) at the point, without cancellation for large a
/// and b; the divisor is applied before the exponential so that the range of
/// the quotient is kept (densities at tiny arguments).
double BetaPowerFactor(double a, double b, const TBetaPoint& pt, double divisor = 1) noexcept;

/// Regularised incomplete beta ratios I_x(a, b) and 1 - I_x(a, b) at the
/// point, a > 0 and b > 0. NaN for NaN, infinite or non-positive parameters.
/// When powerFactor is given it receives BetaPowerFactor(a, b, pt) (0 at the
/// ends).
TTails BetaPQ(double a, double b, const TBetaPoint& pt, double* powerFactor = nullptr) noexcept;

/// Standard normal lower tail Phi(z) with full relative precision in both
/// tails.
TTails NormalPQ(double z) noexcept;

/// Rough standard normal quantile of a tail probability 0 < r <= 0.5
/// (Abramowitz and Stegun 26.2.23, absolute error below 4.5e-4): the z > 0
/// with 1 - Phi(z) = r. A starting value for the quantile iterations.
double NormalTailQuantileApprox(double r) noexcept;

/// Standard normal quantile: z with Phi(z) = p when p <= 0.5, or with
/// 1 - Phi(z) = q when q < 0.5 (pass both; the smaller one is used). Full
/// precision; -inf/+inf at p = 0/q = 0.
double NormalQuantile(double p, double q) noexcept;

/// Solves H(v) = target for v > 0, where lnH(s, d, curv) returns ln H(e^s)
/// and stores its derivative in s in d and v pdf'(v) / pdf(v) (pdf = |H'|) in
/// curv; H is monotone (increasing or not) and positive. Halley steps in
/// s = ln v inside a bracket that shrinks at every evaluation, with bisection
/// (or doubling towards an open side) when a step leaves it; s0 is the start.
/// Ends when a step is below 1e-7 (its error is then of the order of 1e-21;
/// the step is applied as the factor e^step, so v keeps full precision even
/// where s is large) or when the bracket collapses, after at most 200
/// evaluations. Returns v (NaN when lnH returns NaN). Used by the quantiles.
template <class F>
double SolveLogMonotone(F&& lnH, double lnTarget, double s0, bool increasing) noexcept;

}  // namespace Zel_internal

#include "internal/special_functions_solve.h"
