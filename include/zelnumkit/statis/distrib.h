#pragma once
/// \file
/// Distributions and special functions of the module Zel_statis.
///
/// Two families live here:
///
/// - The classic routines (LnGamma ... CalcFishQ) follow fixed algorithms with
///   a relative tolerance of 1e-8 and limited accuracy: a six-term Lanczos
///   log-gamma (error about 2e-10), the incomplete gamma and beta functions by
///   series and continued fractions stopped at 1e-8, the normal quantile by
///   bisection. Their results are part of the library's behaviour; use them
///   where those exact values are expected.
/// - The t, chi-squared, F and Mann-Whitney U functions are built on accurate
///   internal routines (log-gamma good to a few ulps; incomplete gamma by
///   series, finite sums, continued fraction and Temme's uniform expansion;
///   incomplete beta by continued fraction with the tail swap, its
///   cancellation-prone steps and its power prefactor formed from the
///   deviations of the point from the mean). Cumulative functions and
///   densities are accurate to a few 1e-13 relative at worst, 1e-15 typical
///   (checked at 1e-12 against 45-digit values for degrees of freedom 1 ...
///   1e5 wherever the value is at least 1e-300; the limit is the rounding of
///   the exponent in the far tails); quantiles invert them by safeguarded
///   Halley steps to about 1e-14 relative (checked at 1e-10 for p in
///   [1e-12, 1 - 1e-12]).
///
/// "Integral" always means the lower tail P(X <= x). Degrees of freedom are
/// 32-bit integers. Every function is pure and may run on any number of
/// threads at once. Only HyperGeoDistriDensity and FisherTransform throw;
/// every other function answers arguments outside its domain with the value
/// documented on it (NaN arguments give NaN unless stated otherwise) and
/// always terminates.

#include <cstdint>

#include "zelnumkit/export.h"
#include "zelnumkit/statis/errors.h"

namespace Zel_statis {

// ---- classic special functions ---------------------------------------------

/// ln Gamma(x) by the six-coefficient Lanczos series:
/// (x - 0.5) ln(x + 4.5) - x + ln(2.5066282746310007 s) - 4.5 with
/// s = 1 + sum c_i / (x + i - 1). Relative error about 2e-10 for x > 0;
/// 0 for x <= 0; NaN for NaN; +inf at +inf.
ZEL_EXPORT double LnGamma(double x) noexcept;

/// Regularised lower incomplete gamma P(a, x) (note: the upper limit x comes
/// first, the shape a second). Series when x < a + 1 (stopped when a term
/// falls below 1e-8 of the sum), otherwise the continued fraction (stopped at
/// a relative change below 1e-8, at most 99 steps; the last value is used).
/// 0 when x <= 0 or a <= 0; 1 for x = +inf (a finite); 0 for a = +inf
/// (x finite); NaN for NaN. The series is capped at 1,000,000 terms, which
/// only very large shapes (above about 1e10) reach.
ZEL_EXPORT double IncompleteGamma(double x, double a) noexcept;

/// Error function erf(x) = sign(x) IncompleteGamma(x^2, 0.5); odd exactly,
/// accurate to about 1e-8 relative. +-1 at +-inf.
ZEL_EXPORT double Erf(double x) noexcept;

/// Error function by the closed-form Chebyshev fit of erfc
/// t exp(-z^2 - 1.26551223 + t (1.00002368 + ...)), t = 1/(1 + z/2), z = |x|;
/// absolute error below 1.2e-7, no iteration.
ZEL_EXPORT double ErfApprox(double x) noexcept;

/// Standard normal density 0.3989422804014327 exp(-x^2/2).
ZEL_EXPORT double nDistriDensity(double x) noexcept;

/// Standard normal cumulative probability P(Z <= x) from IncompleteGamma
/// (about 1e-8 relative near the centre; the lower tail is formed as
/// (1 - P)/2 and loses relative precision below about 1e-8). 0 at -inf,
/// 1 at +inf.
ZEL_EXPORT double nDistriIntegral(double x) noexcept;

/// Standard normal quantile: z with nDistriIntegral(z) = p, by bisection in
/// [z0 - w, z0 + w] around a rational starting value z0 (w = 0.1 max(|z0|,
/// 0.1)) until |nDistriIntegral(mid) - p| / p < 1e-8. Where that tolerance
/// cannot be met (p below about 1e-9) the bisection ends when the bracket no
/// longer shrinks and returns the last midpoint. 0 when p is not strictly
/// between 0 and 1 (also for NaN).
ZEL_EXPORT double nDistriQuantile(double p) noexcept;

/// ln B(a, b) = LnGamma(a) + LnGamma(b) - LnGamma(a + b); 0 when a < 0 or
/// b < 0.
ZEL_EXPORT double LnBeta(double a, double b) noexcept;

/// Regularised incomplete beta I_x(a, b) by the continued fraction (at most
/// 100 steps, relative tolerance 1e-8) with the symmetry
/// I_x(a, b) = 1 - I_(1-x)(b, a) above x = (a + 1)/(a + b + 2).
/// 0 for x < 0, 1 for x > 1 (checked first); NaN for NaN arguments and for
/// a or b <= 0 or infinite.
ZEL_EXPORT double IncompleteBeta(double x, double a, double b) noexcept;

/// Binomial coefficient C(n, k) = exp(LnGamma(n + 1) - LnGamma(k + 1) -
/// LnGamma(n - k + 1)) rounded to the nearest integer (halves to even); 0 when
/// n < 0, k < 0 or n < k. The log-gamma error (about 2e-10 relative) can make
/// large coefficients (above about 1e8) miss by a unit; coefficients beyond
/// 2147483647 give 2147483647 (use LnBinomCoeff for those).
ZEL_EXPORT int32_t BinomCoeff(int32_t n, int32_t k) noexcept;

/// ln C(n, k) from LnGamma; -1 when n < 0, k < 0 or n < k.
ZEL_EXPORT double LnBinomCoeff(int32_t n, int32_t k) noexcept;

/// Weibull density beta x^(beta-1) / eta^beta exp(-(x/eta)^beta), each power
/// formed as exp(exponent ln base). 0 when x <= 0, eta <= 0 or beta <= 0
/// (not a distribution), and 0 at x = +inf or eta = +inf.
ZEL_EXPORT double WeibullDensity(double x, double beta, double eta) noexcept;

/// Hypergeometric probability of exactly x successes in a sample of nsample
/// drawn without replacement from npop objects of which M = p npop (rounded
/// to the nearest, halves to even) are successes:
/// C(M, x) C(npop - M, nsample - x) / C(npop, nsample), from LnGamma.
/// 0 when x < 0, x > M, x > nsample or x < nsample - (npop - M).
/// Throws EZELStatisError, checked in this order:
/// "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0" (also
/// for NaN), "HyperGeoDistriDensity: npop must be greater than 0",
/// "HyperGeoDistriDensity: nsample must not be greater than npop",
/// "HyperGeoDistriDensity: nsample must not be less than 1".
ZEL_EXPORT double HyperGeoDistriDensity(double p, int32_t npop, int32_t nsample, int32_t x);

/// Fisher's z = 0.5 ln((1 + r)/(1 - r)). Throws EZELStatisError
/// "FisherTransform: argument out of range" when r <= -1 or r >= 1; NaN for
/// NaN.
ZEL_EXPORT double FisherTransform(double r);

/// Inverse of Fisher's z: (e^(2z) - 1)/(e^(2z) + 1); 1 once e^(2z) overflows
/// (z above about 354.9), -1 at -inf.
ZEL_EXPORT double FisherTransformInv(double z) noexcept;

/// Half-width of the two-sided normal confidence interval of a mean:
/// nDistriQuantile(1 - alpha/2) sigma / sqrt(n). IEEE results for n <= 0
/// (+-inf or NaN; 0 when the quantile is 0, i.e. alpha outside (0, 2)).
ZEL_EXPORT double ConfidenceInterval(double alpha, double sigma, int32_t n) noexcept;

/// Fisher's separation quotient of two classes: (mean1 - mean2)^2 / s with
/// s = sdev1^2 + sdev2^2, raised to 1e-6 when smaller (CalcFishQ(1, 0, 0, 0)
/// is 1e6). The same function exists as Zel_math2::CalcFishQ.
ZEL_EXPORT double CalcFishQ(double mean1, double mean2, double sdev1, double sdev2) noexcept;

// ---- Student's t -----------------------------------------------------------
// Domain edges of the t, chi-squared and F functions: df <= 0 or a NaN
// argument gives NaN. Quantiles: p = 0 and p = 1 give the ends of the support
// (-inf or 0, and +inf); p < 0, p > 1 or NaN give NaN.

/// P(T <= t) for Student's t with df degrees of freedom, from
/// I_x(df/2, 1/2), x = df/(df + t^2), with the point's deviations formed
/// from t directly; both tails carry full relative precision (about 1e-13;
/// 1e-14 typical). 0 at -inf, 0.5 at 0, 1 at +inf.
ZEL_EXPORT double tDistriIntegral(double t, int32_t df) noexcept;

/// Density of Student's t:
/// (1 + t^2/df)^(-(df+1)/2) / (sqrt(df) B(df/2, 1/2)), computed in logs with
/// log1p and a cancellation-free ln B; about 1e-14 relative. 0 at +-inf.
ZEL_EXPORT double tDistriDensity(double t, int32_t df) noexcept;

/// Lower-tail quantile of Student's t: t with P(T <= t) = p. Closed forms for
/// df = 1 and 2; otherwise Halley steps in ln|t| on the accurate upper tail
/// (or on P(0 < T <= t) for 0.25 <= p <= 0.75), bracketed, from a
/// Cornish-Fisher or tail start (two or three evaluations). Relative error
/// about 1e-14. -inf at p = 0, 0 at p = 0.5, +inf at p = 1.
ZEL_EXPORT double tDistriQuantile(double p, int32_t df) noexcept;

// ---- chi-squared -----------------------------------------------------------

/// P(X <= x) for chi-squared with df degrees of freedom: the regularised
/// incomplete gamma P(df/2, x/2) by its series below the mean, finite sums
/// (df < 40) or Legendre's continued fraction above it, and for df >= 40 near
/// the mean Temme's uniform asymptotic expansion; about 1e-14 relative in
/// both tails. 0 for x <= 0, 1 at +inf.
ZEL_EXPORT double chi2DistriIntegral(double x, int32_t df) noexcept;

/// Density of chi-squared, x^(df/2-1) e^(-x/2) / (2^(df/2) Gamma(df/2)), with
/// the power formed relative to the mode-scale (ln(1 + t) - t and Stirling's
/// correction) so that large df lose nothing; about 1e-14 relative. 0 for
/// x < 0; at x = 0: +inf for df = 1, 0.5 for df = 2, 0 above.
ZEL_EXPORT double Chi2DistriDensity(double x, int32_t df) noexcept;

/// Lower-tail quantile of chi-squared: x with P(X <= x) = p, by Halley steps
/// in ln x on the accurate lower tail (p <= 0.5) or upper tail, bracketed,
/// from a Wilson-Hilferty or small-x series start. Relative error about
/// 1e-14. 0 at p = 0, +inf at p = 1; a quantile below the smallest double
/// (df = 1 near p = 1e-300) comes out as the smallest subnormal.
ZEL_EXPORT double chi2DistriQuantile(double p, int32_t df) noexcept;

// ---- Fisher's F ------------------------------------------------------------

/// P(F <= f) for Fisher's F with df1 and df2 degrees of freedom: I_x(df1/2,
/// df2/2), x = df1 f/(df1 f + df2), with x, 1 - x and their deviations formed
/// from f without cancellation; about 1e-13 relative. 0 for f <= 0, 1 at
/// +inf.
ZEL_EXPORT double FDistriIntegral(double f, int32_t df1, int32_t df2) noexcept;

/// Density of F, x^a (1-x)^b / (B(a, b) f) with a = df1/2, b = df2/2, from the
/// cancellation-free beta power prefactor; about 1e-13 relative. 0 for f < 0
/// and at +inf; at f = 0: +inf for df1 = 1, 1 for df1 = 2, 0 above.
ZEL_EXPORT double FDistriDensity(double f, int32_t df1, int32_t df2) noexcept;

/// Lower-tail quantile of F: f with P(F <= f) = p, by Halley steps in ln f on
/// the accurate lower or upper tail, bracketed, from Paulson's normal
/// approximation or a tail start. Relative error about 1e-14. 0 at p = 0,
/// +inf at p = 1; below the smallest double (df1 = 1 near p = 1e-300) the
/// smallest subnormal.
ZEL_EXPORT double FDistriQuantile(double p, int32_t df1, int32_t df2) noexcept;

// ---- Mann-Whitney U --------------------------------------------------------
// U counts the pairs (x_i, y_j) of two samples of sizes m and n, without
// ties, in which x_i > y_j; under the null hypothesis it takes the values
// 0 ... m n with a distribution symmetric about m n / 2 and the same for
// (m, n) and (n, m).
//
// Exact when min(m, n) m n <= 4e6 and m n <= 2e6 (for example 100 x 400 or
// 20 x 10000):
// the probabilities are the coefficients of the Gaussian binomial
// [m + n choose m]_q / C(m + n, m), built factor by factor as
// prod_i (i/(n+i)) (1 - q^(n+i)) / (1 - q^i) over the lower half of the range
// (the upper half by symmetry); relative error about 1e-14 for sizes up to
// 100 x 100, work O(min(m, n) m n). Larger samples use the normal
// approximation with continuity correction and the Edgeworth kurtosis term,
// absolute error of order 1e-6 or better there (the relative error of far
// tails is not controlled).
// Sizes below 0 give NaN (density, integral) or -1 (quantile); a size of 0
// makes U = 0 with probability 1.

/// P(U = u); 0 for u outside 0 ... m n.
ZEL_EXPORT double UDistriDensity(int32_t m, int32_t n, int32_t u) noexcept;

/// P(U <= u); 0 for u < 0, 1 for u >= m n.
ZEL_EXPORT double UDistriIntegral(int32_t m, int32_t n, int32_t u) noexcept;

/// Lower-tail quantile of U: the smallest u with P(U <= u) >= p (compared
/// with a slack of a relative 1e-12 and one rounding unit of 1, so that p
/// taken from UDistriIntegral maps back to its u). 0 for p = 0, m n for p = 1; -1 for p < 0, p > 1, NaN or negative
/// sizes. The result saturates at 2147483647 for m n beyond that.
ZEL_EXPORT int32_t UDistriQuantile(int32_t m, int32_t n, double p) noexcept;

}  // namespace Zel_statis
