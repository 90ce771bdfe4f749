#pragma once
/// \file
/// Hypothesis tests and density estimation of the module Zel_statis: outlier
/// tests (Dean-Dixon, Grubbs), Kolmogorov-Smirnov and Lilliefors normality
/// statistics with p-values and critical values, Shapiro-Wilk, critical
/// values of Wilcoxon's signed-rank statistic, two-sample t-tests, the
/// Mann-Whitney U test, one-way analysis of variance, the percentile of an
/// array segment, runs tests and an adaptive kernel density estimate.
///
/// Every function is pure apart from the documented in-place sorting,
/// standardising and reordering of its data; calls on distinct data may run
/// on several threads at once.

#include <cstdint>
#include <functional>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/statis/errors.h"

namespace Zel_platform {
class TObject;
}
namespace Zel_dstruct {
class TBitFld;
}
namespace Zel_vector {
class TVector;
class TIntVector;
}  // namespace Zel_vector

namespace Zel_statis {

/// Significance levels of the Kolmogorov-Smirnov tables: 0.20, 0.15, 0.10,
/// 0.05, 0.01.
enum TSignifLevel { Dot20, Dot15, Dot10, Dot05, Dot01 };

/// Significance levels of the Dean-Dixon table: 0.001 ... 0.5 (values in
/// NumericSigLevel).
enum TSignifLevelEx { Dot001, Dot002, Dot005, Dot010, Dot020, Dot050, Dot100, Dot200, Dot500 };

/// The value of each TSignifLevelEx, indexed by it.
inline constexpr double NumericSigLevel[9] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5};

/// Variants of the two-sample t-test: paired samples, equal variances
/// (pooled), unequal variances (Welch).
enum TtTestVersion { ttPaired, ttHomoScedastic, ttHeteroScedastic };

/// Progress procedure of EstimateProbDensity: (Sender, position, percent
/// done); called with a null Sender.
using TDensityProgressProc = std::function<void(Zel_platform::TObject* Sender, double Position, double Percent)>;

// ---- outlier tests -----------------------------------------------------------

/// Dean-Dixon critical value of the ratio for n values at the given level
/// (tabulated for n = 3..100); -1 for n outside 3..100 or an unknown level.
ZEL_EXPORT double DeanDixonCriticalValues(int32_t n, TSignifLevelEx Level);

/// Dean-Dixon outlier test. Sorts a copy (Data is not changed), forms the
/// ratios of the lowest and the highest value (r_10, r_11, r_21 or r_22
/// after n) and takes the larger one as suspect (the low one on a tie); r
/// receives its ratio (0 when a denominator is 0). Returns the 1-based
/// number of the first element of Data equal to the suspect when r exceeds
/// DeanDixonCriticalValues(n, Level), else 0. Throws EZELStatisError
/// "DeanDixonTest: number of data points is too low" (n < 3) and "...: number
/// of data points is too high" (n > 100).
ZEL_EXPORT int32_t DeanDixonTest(const Zel_vector::TVector& Data, TSignifLevelEx Level, double& r);

/// Grubbs critical value (n - 1)/sqrt(n) sqrt(t^2/(n - 2 + t^2)), t the upper
/// alpha/(k n) quantile of Student's t with n - 2 degrees of freedom
/// (k = 2 when TwoSided, else 1). -1 unless 0 < alpha < 1 and n > 2.
ZEL_EXPORT double GrubbsCriticalValues(int32_t n, double alpha, bool TwoSided);

/// Grubbs outlier test: G = max |x_i - mean| / s (mean and variance of
/// TVector::MeanVar). Returns the 1-based number of the first element
/// reaching the maximum when G > GrubbsCriticalValues(n, alpha, true), else 0
/// (also when s is 0, G then 0). Throws EZELStatisError "GrubbsTest: invalid
/// level of significance" unless 0 < alpha < 1 (checked first), and
/// "GrubbsTest: number of data points is too low" for n <= 3.
ZEL_EXPORT int32_t GrubbsTest(const Zel_vector::TVector& Data, double alpha, double& G);

// ---- Kolmogorov-Smirnov and Lilliefors ---------------------------------------

/// One-sample Kolmogorov-Smirnov statistic against the standard normal
/// distribution (nDistriIntegral; the data are not standardised):
/// D = max_i max(|i/n - Phi(x_i)|, |(i - 1)/n - Phi(x_i)|). Sorts Data
/// ascending in place (SortElems, with its events) unless AlreadySorted.
/// 0 for an empty vector.
ZEL_EXPORT double PerformKSNormalityTest(Zel_vector::TVector& Data, bool AlreadySorted);

/// Lilliefors statistic: as PerformKSNormalityTest after standardising Data
/// in place with TVector::Standardize (Data is left standardised and sorted).
ZEL_EXPORT double PerformLillieforsTest(Zel_vector::TVector& Data, bool AlreadySorted);

/// Approximate p-value of the Lilliefors statistic D of n values (Dallal and
/// Wilkinson's formula; for n > 100, D is scaled by (n/100)^0.49 and n set
/// to 100); at most 1. -1 for n <= 5. Meant for small p (below about 0.1);
/// larger values are rough.
ZEL_EXPORT double LillieforsPValue(int32_t n, double D);

/// Critical Lilliefors statistic of n values at level alpha:
/// 1/sqrt(P1(1 - alpha) n + P2(1 - alpha)) with two fitted polynomials of
/// degree 6. NaN where the radicand is negative.
ZEL_EXPORT double LillieforsQuantile(int32_t n, double alpha);

/// P(D_n > D) for the one-sample Kolmogorov-Smirnov statistic of n values.
/// Exact (Marsaglia, Tsang and Wang's matrix power, with a decimal exponent
/// carried beside the matrix) unless s = n D^2 > 7.24, or s > 3.76 and
/// n > 99, where 2 exp(-(2.000071 + 0.331/sqrt(n) + 1.409/n) s) is used. The
/// exact branch costs O(m^3 log n) with m = 2 trunc(n D) + 1 (m below
/// 2 sqrt(3.76 n) + 1 for n > 99). 1 for D <= 0, 0 for D >= 1; NaN for
/// n < 1 or NaN D. Throws EZELStatisError "KSPValue: not enough memory on
/// heap" when the matrices cannot be allocated.
ZEL_EXPORT double KSPValue(int32_t n, double D);

/// Critical D of the one-sample Kolmogorov-Smirnov test: starting from
/// KolmogSmir1SampleTestStat(n, Level), corrects b = b (1 + d) with
/// d = KSPValue(n, b) - level until |d| <= 1e-4, and returns b. Stops after
/// 100 corrections and returns the last b (then |d| may exceed 1e-4). -1 for
/// an unknown level or n < 1.
ZEL_EXPORT double KSQuantile(int32_t n, TSignifLevel Level);

/// Tabulated critical D of the one-sample Kolmogorov-Smirnov test for
/// n = 1..20; otherwise c/sqrt(n) with c = 1.073, 1.138, 1.224, 1.358, 1.628
/// for Dot20 ... Dot01. -1 for an unknown level (or n < 1).
ZEL_EXPORT double KolmogSmir1SampleTestStat(int32_t n, TSignifLevel Level);

// ---- Wilcoxon signed rank ----------------------------------------------------

/// Critical value of Wilcoxon's signed-rank statistic for n observations:
/// the largest T with P(W <= T) <= a/2 (a = alpha two-sided, 2 alpha
/// one-sided). For n = 8..100: a parabola in ln a fitted (TCurveFit) through
/// the exact critical values at the two-sided levels 0.10, 0.05, 0.02, 0.01,
/// 0.001 (the first 3 for n = 8, 4 for n = 9 and 10), rounded, at least 0.
/// For n > 100 the normal approximation n(n+1)/4 + z sqrt(n(n+1)(2n+1)/24),
/// rounded (z = nDistriQuantile of a/2 two-sided, alpha one-sided). -1 for
/// n < 8, n > 1000000, alpha < 0.000499999 or alpha > 0.20000001. The result
/// is 64 bits wide: above n = 92680 it exceeds 32 bits.
ZEL_EXPORT int64_t WilcoxonSRQuantile(int32_t n, double alpha, bool TwoSided);

/// The exact critical value of the signed-rank statistic for n = 8..100 at
/// the two-sided level 0.10, 0.05, 0.02, 0.01 or 0.001 (LevelIx 0..4): the
/// largest T with P(W <= T) <= level/2 under the exact null distribution, 0
/// when even T = 0 exceeds it. -1 outside these ranges.
ZEL_EXPORT int32_t WilcoxonSRCriticalValue(int32_t n, int32_t LevelIx);

// ---- analysis of variance and percentiles -------------------------------------

/// One-way analysis of variance. Element i of Data belongs to the group of
/// code Groups(i) (groups in the order of first appearance; a missing code
/// reads as 0). With k groups and N = NrOfElem values: SSwithin = sum of
/// squared deviations from the group means, SSbetween = sum n_g (mean_g -
/// mean)^2, SStotal = sum of squared deviations from the grand mean; df =
/// k - 1, N - k, N - 1; F = MSbetween/MSwithin. Returns the upper-tail p of F
/// with (k - 1, N - k) degrees of freedom. When MSwithin is 0: F = uc_MaxReal
/// and the result 0 if MSbetween is not 0, else F = 0 and the result -3.
/// -1 for k <= 1 and -2 for k >= N (outputs then 0). Throws EZELStatisError
/// "Anova1F: not enough memory on heap" when its work storage fails.
ZEL_EXPORT double Anova1F(const Zel_vector::TVector& Data, const Zel_vector::TIntVector& Groups, double& SSbetween,
                          double& SSwithin, double& SStotal, int32_t& dfBetween, int32_t& dfWithin, int32_t& dfTotal,
                          double& F);

/// Percentile Pct (in percent) of Data[LowIx..HighIx] (0-based): the value at
/// position k = round(Pct/100 (HighIx - LowIx + 1)) of the segment in
/// ascending order (QuickSelect; the segment is reordered), k at most
/// HighIx - LowIx. Returns 0, or -1 when an index lies outside the array,
/// -3 when HighIx < LowIx (replaces -1), -2 when Pct is outside 0..100 or
/// NaN (replaces both); Value is 0 then.
ZEL_EXPORT int32_t PercentileOfArray(Zel_zelbase::TDoubleArray& Data, double Pct, int32_t LowIx, int32_t HighIx,
                                     double& Value);

// ---- runs tests --------------------------------------------------------------

/// P(R <= Runs) for the number of runs R in a random arrangement of n1
/// objects of one kind and n2 of another, exact (integer counts for
/// n1 + n2 <= 128, ratios of log-binomials beyond), always in [0, 1]. When
/// one count is 0 the only arrangement has one run (result 1 for Runs >= 1).
/// NaN for a negative count.
ZEL_EXPORT double ExactRunsTest(int32_t n1, int32_t n2, int32_t Runs);

/// Runs test of the bits 0..Size()-1 of bits: R = 1 + number of changes,
/// n1 set and n0 clear bits. p = ExactRunsTest(n1, n0, R) when both counts
/// are at most 25; otherwise the normal approximation: the tail of
/// z = (R - mu)/sigma on its side, Phi(z) for z <= 0, 1 - Phi(z) (formed
/// directly) above; p = 0 when sigma = 0. Returns p < 0.05.
ZEL_EXPORT bool RunsTest(const Zel_dstruct::TBitFld& bits, double& p);

/// Runs test of a series about its median (Quartiles' Q2): bit i - 1 is set
/// when element i is above the median (n bits for n values); returns
/// RunsTest of those bits. p = -1 and false for an empty vector.
ZEL_EXPORT bool RunsTestSerial(const Zel_vector::TVector& Data, double& p);

// ---- density estimation ------------------------------------------------------

/// Adaptive Gaussian kernel density estimate on NumSteps + 1 points
/// t_s = Low + s (High - Low)/NumSteps (NumSteps clamped to 10..10000;
/// Scale <= 0 counts as 1). Data is sorted ascending in place (SortElems).
/// Each value x_i gets a width g_i = Scale b_i, where b_i is the mean gap
/// between neighbouring sorted values met in two walks from x_i that go on
/// while values lie within Radius of x_i (Radius/count when all those gaps
/// are 0, Radius when no gap was met); the walks stop at the ends of the
/// data. Density is resized to NumSteps + 1 and element s + 1 set to
/// (1/(n sqrt(2 pi))) sum_i exp(-((t_s - x_i)/g_i)^2/2)/g_i (one OnChange).
/// A width of 0 is replaced by Scale; a negative Radius meets no gap and
/// gives every value the width Scale |Radius|, so densities are never
/// negative. IxMax and IxMin receive the element
/// numbers of the first largest and first smallest density. Progress, if
/// given, is called with a null Sender after each value (position i) and
/// after each grid point (position n + s), with the position's percentage
/// of n + NumSteps. Throws EZELStatisError "EstimateProbDensity: not enough
/// memory on heap" (Data then unsorted, Density unchanged) when the work
/// storage cannot be allocated.
ZEL_EXPORT void EstimateProbDensity(Zel_vector::TVector& Data, Zel_vector::TVector& Density, double Low, double High,
                                    double Scale, double Radius, int32_t NumSteps, int32_t& IxMin, int32_t& IxMax,
                                    const TDensityProgressProc& Progress = nullptr);

// ---- two-sample tests and Shapiro-Wilk ---------------------------------------

/// Two-sample t-test of Data1 against Data2. ttPaired: the differences
/// x_i - y_i (equal sizes), df = n - 1; ttHomoScedastic: pooled variance,
/// df = n1 + n2 - 2; ttHeteroScedastic: Welch's standard error and
/// Welch-Satterthwaite df (not an integer). t = (mean difference)/StdErr.
/// Returns the p-value: two-sided when TwoSided, else for the alternative
/// that Data1 has the larger mean (P(T >= t)). Mean1, Mean2, Var1, Var2 are
/// the means and sample variances (n - 1 denominators) of the two vectors;
/// NumObs is the number of pairs (paired) or n1 + n2. Negative results:
/// -1 when a sample (or the pairs) has fewer than 2 values, -2 when paired
/// samples differ in size, -3 when the standard error is 0 (constant data);
/// the outputs that could be formed are set, the others 0. Throws
/// EZELStatisError "Perform2SampleTTest: not enough memory on heap" when the
/// differences of a paired test cannot be stored.
ZEL_EXPORT double Perform2SampleTTest(const Zel_vector::TVector& Data1, const Zel_vector::TVector& Data2,
                                      TtTestVersion Version, bool TwoSided, double& Mean1, double& Mean2, double& Var1,
                                      double& Var2, double& t, double& df, double& StdErr, int32_t& NumObs);

/// Short form of the two-sample t-test: the p-value (or negative code) only.
ZEL_EXPORT double Perform2SampleTTest(const Zel_vector::TVector& Data1, const Zel_vector::TVector& Data2,
                                      TtTestVersion Version, bool TwoSided);

/// Mann-Whitney U (Wilcoxon rank-sum) test of Data1 against Data2. U = sum of
/// the (mid-)ranks of Data1 in the pooled sample minus n1 (n1 + 1)/2, the
/// number of pairs with x > y (ties count 1/2). Exact (UDistriIntegral) when
/// both samples have fewer than 50 values and there are no ties; otherwise
/// the normal approximation with the tie correction of the variance and a
/// continuity correction of 1/2. Returns the p-value, two-sided when
/// TwoSided (twice the smaller tail, at most 1), else for the alternative
/// that Data1 tends to be larger. -1 (U = 0) when a sample is empty. Throws
/// EZELStatisError "PerformMannWhitneyUTest: not enough memory on heap" when
/// the pooled sample cannot be stored.
ZEL_EXPORT double PerformMannWhitneyUTest(const Zel_vector::TVector& Data1, const Zel_vector::TVector& Data2,
                                          bool TwoSided, double& U);

/// Shapiro-Wilk normality test of the first NumData elements of Data (all
/// elements when NumData <= 0), after Royston's algorithm AS R94 (1995):
/// W from the approximated normal-scores coefficients, p from the normalising
/// transformations (exact for n = 3). Data is not changed. Returns 0, or -1
/// for fewer than 3 values, -2 for more than 5000, -3 when all values are
/// equal, -4 when NumData exceeds NrOfElem (W and p are 0 then). Throws
/// EZELStatisError "ShapiroWilkTest: not enough memory on heap" when its
/// sorted copy cannot be allocated.
ZEL_EXPORT int32_t ShapiroWilkTest(const Zel_vector::TVector& Data, int32_t NumData, double& W, double& p);

/// Distribution of the Shapiro-Wilk statistic of n values (AS R94's
/// approximation; exact for n = 3): P(W_n <= W), the p-value of the test,
/// when UpperTail is 0, else P(W_n > W). -1 for n outside 3..5000 or W
/// outside [0, 1] or NaN.
ZEL_EXPORT double ShapiroWilkIntegral(double W, int32_t n, int32_t UpperTail);

}  // namespace Zel_statis
