#pragma once
/// \file
/// TCurveFit: a bivariate accumulator with descriptive statistics, rank
/// correlations, regressions and splines.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math2/errors.h"
#include "zelnumkit/platform/object.h"
#include "zelnumkit/platform/types.h"

namespace Zel_math2 {

using Zel_platform::Extended;
using Zel_zelbase::TDoubleArray;

/// Transformations that were undefined for an entered pair.
enum TCurveFitError {
  cfeXLE0 = 0,  ///< an x <= 0 was entered (ln x undefined)
  cfeYLE0 = 1,  ///< a y <= 0 was entered (ln y undefined)
  cfeXEQ0 = 2,  ///< an x with |x| <= 1e-30 was entered (1/x undefined)
  cfeYEQ0 = 3   ///< a y with |y| <= 1e-30 was entered (1/y undefined)
};

/// A set of TCurveFitError values.
class TCurveFitErrors {
public:
  /// The empty set.
  constexpr TCurveFitErrors() noexcept = default;
  /// True when e is in the set.
  constexpr bool Contains(TCurveFitError e) const noexcept { return (FBits & Bit(e)) != 0; }
  /// Adds e.
  constexpr void Include(TCurveFitError e) noexcept { FBits = static_cast<uint8_t>(FBits | Bit(e)); }
  /// Adds every element of Other.
  constexpr void Include(TCurveFitErrors Other) noexcept { FBits = static_cast<uint8_t>(FBits | Other.FBits); }
  /// Removes e.
  constexpr void Exclude(TCurveFitError e) noexcept { FBits = static_cast<uint8_t>(FBits & ~Bit(e)); }
  /// True when the set is empty.
  constexpr bool Empty() const noexcept { return FBits == 0; }
  /// Removes every element.
  constexpr void Clear() noexcept { FBits = 0; }
  /// The set with the x and y members exchanged (cfeXLE0 <-> cfeYLE0,
  /// cfeXEQ0 <-> cfeYEQ0).
  constexpr TCurveFitErrors Flipped() const noexcept {
    TCurveFitErrors r;
    r.FBits = static_cast<uint8_t>(((FBits & 0x5) << 1) | ((FBits & 0xA) >> 1));
    return r;
  }
  /// Same elements.
  friend constexpr bool operator==(TCurveFitErrors a, TCurveFitErrors b) noexcept = default;

private:
  static constexpr uint8_t Bit(TCurveFitError e) noexcept { return static_cast<uint8_t>(1u << e); }
  uint8_t FBits = 0;
};

/// Result codes of TCurveFit::ImportASC; the codes of the header reader
/// (Zel_filesys::TASCHeaderCode, -1 to -4) come back as they are.
enum TCurveFitASCCode : int32_t {
  cfaOK = 0,                 ///< the pairs were read
  cfaBadRowAttribute = -5,   ///< a row attribute is not a number
  cfaBadValue = -6,          ///< a value is missing or not a number
  cfaUnsupportedHeader = -7  ///< line 4 does not hold the three layout words
};

/// Collects pairs (x, y) one at a time and answers statistics and fits.
///
/// The pairs are stored in the order entered (pair 1 is the first); running
/// sums of powers, reciprocals, logarithms and their products are kept so
/// that the means, standard deviations, the correlation, the circle fit,
/// the analysis of variance and the nine transformed fits need no further
/// pass over the data. Entering and removing a pair cost O(1) for the sums;
/// removing a pair from the middle moves the shorter side of the store.
///
/// Accuracy: the sums are kept about a shift (the first pair entered into
/// an empty accumulator; each transformed variable about its value at that
/// pair), so data with a large mean do not cancel. When the shift has
/// drifted far from the data (by more than about four standard deviations)
/// or more pairs were removed since the sums were last formed than remain,
/// the next statistic rebuilds the sums from the stored pairs (O(n), once).
/// Results may therefore differ in the last bits from those of the same
/// data entered in another order.
///
/// Order-based statistics (quartiles, skewness, kurtosis, mean angles, rank
/// correlations, the polynomial fits and the splines) read the stored pairs.
/// Kendall's counts and the splines are cached until the data or the spline
/// settings change.
///
/// Out-of-range pair indices read as 0 or are ignored; statistics that need
/// more pairs than present return 0 unless documented otherwise. Failures
/// raise EZELMath2Error; allocation failures raise it with the message
/// `Component "Name": not enough memory on heap`, the object unchanged. A
/// component is used by one thread at a time (its const statistics update
/// caches).
class ZEL_EXPORT TCurveFit : public Zel_platform::TComponent {
public:
  /// An empty accumulator: no pairs, MinX = MinY = 1.7976931348623157e308,
  /// MaxX = MaxY = its negative, natural spline ends, end slopes 0,
  /// smoothing factor 0.5.
  explicit TCurveFit(Zel_platform::TComponent* AOwner = nullptr);
  ~TCurveFit() override;

  // ---- the accumulator --------------------------------------------------------

  /// Empties the accumulator: no pairs, every sum 0, the extremes at their
  /// start values, ErrIndic empty, the fit quality of the smoothing spline
  /// 0. The spline settings stay; cached results are dropped.
  void Init();
  /// Adds the pair (x, y) as pair NumData + 1 and updates the sums, the
  /// extremes and ErrIndic; returns the new NumData. Non-finite values are
  /// stored and propagate into the statistics as IEEE arithmetic does.
  int32_t EnterStatValue(double x, double y);
  /// Removes pair ix (1-based); later pairs move up by one. The extremes
  /// and ErrIndic keep the removed pair's influence (they cover every pair
  /// entered since Init). An ix outside 1..NumData changes no data. Cached
  /// results are dropped in every case.
  void RemoveStatValue(int32_t ix);
  /// Exchanges the roles of x and y in every pair, the sums and the
  /// extremes. ErrIndic is left as it was (it still names the variables as
  /// they were entered); the transformed fits consult it with x and y
  /// exchanged accordingly.
  void FlipXY();

  /// Number of stored pairs.
  int32_t NumData() const noexcept { return FNumData; }
  /// Smallest x entered since Init (1.7976931348623157e308 before any).
  double MinX() const noexcept { return FMinX; }
  /// Largest x entered since Init (-1.7976931348623157e308 before any).
  double MaxX() const noexcept { return FMaxX; }
  /// Smallest y entered since Init.
  double MinY() const noexcept { return FMinY; }
  /// Largest y entered since Init.
  double MaxY() const noexcept { return FMaxY; }
  /// x of pair ix (1-based); 0 outside 1..NumData.
  double GetDataX(int32_t ix) const noexcept;
  /// x of pair ix (GetDataX).
  double DataX(int32_t ix) const noexcept { return GetDataX(ix); }
  /// y of pair ix (1-based); 0 outside 1..NumData.
  double GetDataY(int32_t ix) const noexcept;
  /// y of pair ix (GetDataY).
  double DataY(int32_t ix) const noexcept { return GetDataY(ix); }
  /// The transformations that were undefined for some pair entered since
  /// Init (not revised by RemoveStatValue or FlipXY).
  TCurveFitErrors ErrIndic() const noexcept { return FErrIndic; }

  // ---- descriptive statistics -------------------------------------------------

  /// Mean of x; 0 without pairs.
  double GetMeanX() const;
  /// Mean of x (GetMeanX).
  double MeanX() const { return GetMeanX(); }
  /// Mean of y; 0 without pairs.
  double GetMeanY() const;
  /// Mean of y (GetMeanY).
  double MeanY() const { return GetMeanY(); }
  /// Mean of x - y; 0 without pairs.
  double GetMeanDiff() const;
  /// Mean of x - y (GetMeanDiff).
  double MeanDiff() const { return GetMeanDiff(); }
  /// Standard deviation of x (denominator n - 1); 0 for fewer than 3 pairs.
  double GetStdDevX() const;
  /// Standard deviation of x (GetStdDevX).
  double StdDevX() const { return GetStdDevX(); }
  /// Standard deviation of y; 0 for fewer than 3 pairs.
  double GetStdDevY() const;
  /// Standard deviation of y (GetStdDevY).
  double StdDevY() const { return GetStdDevY(); }
  /// Standard deviation of x - y; 0 for fewer than 3 pairs.
  double GetStdDevDiff() const;
  /// Standard deviation of x - y (GetStdDevDiff).
  double StdDevDiff() const { return GetStdDevDiff(); }
  /// Pearson's correlation of x and y; 0 for fewer than 3 pairs, when all x
  /// or all y are 0, or when either variable is constant.
  double GetRxy() const;
  /// Pearson's correlation (GetRxy).
  double CorrCoeff() const { return GetRxy(); }
  /// All basic statistics at once: NumData always; the means when there
  /// are pairs; the standard deviations and rxy from 3 pairs on; every
  /// other output 0.
  void CalcStatistics(int32_t& NumData, double& MeanX, double& MeanY, double& StdevX, double& StdevY, double& MeanDiff,
                      double& StdevDiff, double& rxy) const;

  /// Quartiles of x by the position rule (n + 1) p of the vectors (linear
  /// interpolation; x(1) below, x(n) above). True; without pairs all three
  /// are 0.
  bool QuartilesX(double& q1, double& q2, double& q3) const;
  /// Quartiles of y (as QuartilesX).
  bool QuartilesY(double& q1, double& q2, double& q3) const;
  /// Sample skewness of x, n^2 / ((n - 1)(n - 2)) times the population
  /// value S3 / n / s^3 (s with denominator n - 1); 0 for fewer than 4
  /// pairs. For constant data it is the raw sum of cubed deviations (0).
  double GetSkewnessX() const;
  /// Sample skewness of x (GetSkewnessX).
  double SkewnessX() const { return GetSkewnessX(); }
  /// Sample skewness of y.
  double GetSkewnessY() const;
  /// Sample skewness of y (GetSkewnessY).
  double SkewnessY() const { return GetSkewnessY(); }
  /// Sample excess kurtosis of x: (k + 3) n^2 (n + 1) / ((n - 1)(n - 2)(n - 3))
  /// - 3 (n - 1)^2 / ((n - 2)(n - 3)) with the population value
  /// k = S4 / n / s^4 - 3; 0 for fewer than 4 pairs.
  double GetKurtosisX() const;
  /// Sample excess kurtosis of x (GetKurtosisX).
  double KurtosisX() const { return GetKurtosisX(); }
  /// Sample excess kurtosis of y.
  double GetKurtosisY() const;
  /// Sample excess kurtosis of y (GetKurtosisY).
  double KurtosisY() const { return GetKurtosisY(); }

  /// Mean direction of the x values read as angles in degrees: the angle
  /// of (sum cos, sum sin), in [0, 360). 0 without pairs or when both sums
  /// are 0.
  double GetMeanXDegrees() const;
  /// Mean angle of x (GetMeanXDegrees).
  double MeanAngleX() const { return GetMeanXDegrees(); }
  /// Mean direction of the y values in degrees (as GetMeanXDegrees).
  double GetMeanYDegrees() const;
  /// Mean angle of y (GetMeanYDegrees).
  double MeanAngleY() const { return GetMeanYDegrees(); }

  // ---- rank correlations ------------------------------------------------------

  /// Kendall's tau-b, (C - D) / sqrt((C + D + T1)(C + D + T2)), from the
  /// counts of concordant (C) and discordant (D) pairs of pairs and of those
  /// tied in y only (T1) or in x only (T2); pairs of pairs tied in both
  /// count nowhere, and so does every pair of pairs involving a NaN. p
  /// receives the two-sided significance of the normal approximation
  /// without tie correction, 1 - ErfApprox(|tau| / sigma / sqrt 2) with
  /// sigma = sqrt((4n + 10) / (9n(n - 1))). Both 0 when the denominator is
  /// 0 or there are fewer than 3 pairs. The counts take O(n log n) and are
  /// cached until the data change.
  double KendallsTau(double& p) const;
  /// Goodman-Kruskal gamma (C - D) / (C + D) from the counts of
  /// KendallsTau; 0 when C + D = 0.
  double GetKruskalGamma() const;
  /// Goodman-Kruskal gamma (GetKruskalGamma).
  double KruskalGamma() const { return GetKruskalGamma(); }
  /// Spearman's rank correlation with average ranks for ties (equal to
  /// Pearson's correlation of the ranks); 0 for fewer than 3 pairs and when
  /// all x or all y are tied.
  double GetSpearman() const;
  /// Spearman's rank correlation (GetSpearman).
  double SpearmanRankCorr() const { return GetSpearman(); }

  // ---- spline settings ----------------------------------------------------------

  /// Smoothing factor s of SmoothedSpline (0.5 after construction).
  double SplineSmoothingFactor() const noexcept { return FPSplineSmooth; }
  /// Sets the smoothing factor; drops the cached smoothing spline.
  void SetSplineSmoothing(double Value) noexcept;
  /// Prescribed slope of CubicSpline at the smallest x (0 after
  /// construction); used when SplineNatural1 is false.
  double SplineDerivY1() const noexcept { return FY1Dash; }
  /// Sets the slope at the smallest x; drops the cached cubic spline.
  void SetY1Dash(double Value) noexcept;
  /// Prescribed slope of CubicSpline at the largest x (0 after
  /// construction); used when SplineNaturalN is false.
  double SplineDerivYN() const noexcept { return FYNDash; }
  /// Sets the slope at the largest x; drops the cached cubic spline.
  void SetYNDash(double Value) noexcept;
  /// True: CubicSpline has zero curvature at the smallest x (a natural
  /// end); false: it has the slope SplineDerivY1 there.
  bool SplineNatural1() const noexcept { return FNatural1; }
  /// Sets the kind of the lower end; drops the cached cubic spline.
  void SetNatural1(bool Value) noexcept;
  /// True: natural end at the largest x; false: slope SplineDerivYN.
  bool SplineNaturalN() const noexcept { return FNaturalN; }
  /// Sets the kind of the upper end; drops the cached cubic spline.
  void SetNaturalN(bool Value) noexcept;

  // ---- regressions ------------------------------------------------------------

  /// Straight line y = k x + d by least squares (about the means);
  /// FitQual = coefficient of determination. Raises EZELMath2Error
  /// "CalcLinFit: not enough data points" for fewer than 2 pairs and
  /// "CalcLinFit: slope is infinite" when all x are equal (outputs 0).
  void CalcLinFit(double& k, double& d, double& FitQual) const;
  /// Parabola y = k0 + k1 x + k2 x^2 by least squares (about the means);
  /// FitQual = coefficient of determination. Raises EZELMath2Error
  /// "CalcParabolFit: not enough data points" for fewer than 3 pairs.
  /// Degenerate data give 0 for the coefficients that cannot be formed.
  void CalcParabolFit(double& k0, double& k1, double& k2, double& FitQual) const;
  /// Analysis of variance of a regression whose pairs are (observed,
  /// fitted): dfreg = NumVars; dftotal = n - 1 with IncludeConst (m = mean
  /// of the observed values), else n (m = 0); dfres = dftotal - dfreg;
  /// SSE = sum (x - y)^2, SSR = sum (y - m)^2, SST = sum (x - m)^2,
  /// MSE = SSE / dfres, MSR = SSR / dfreg; F = 0 when MSR = 0, 1e10 when
  /// MSE = 0, else MSR / MSE. Nothing is checked: a zero dfres or dfreg
  /// gives infinite or NaN mean squares as IEEE division does.
  void CalcAnovaReg(int32_t NumVars, bool IncludeConst, int32_t& dfreg, int32_t& dfres, int32_t& dftotal, double& SSE,
                    double& SSR, double& SST, double& MSE, double& MSR, double& F) const;
  /// Circle through the pairs by the algebraic least-squares fit
  /// (minimising sum (x^2 + y^2 + a x + b y + c)^2): centre (dx, dy),
  /// radius r. Raises EZELMath2Error "CalcCircleFit: not enough data
  /// points" for fewer than 3 pairs and "CalcCircleFit: radius is
  /// infinite" when the points are collinear (outputs 0).
  void CalcCircleFit(double& r, double& dx, double& dy) const;

  /// Polynomial y = sum_{i=0..nOrder} kArray[i] x^i by least squares: the
  /// design columns x, x^2, ..., x^nOrder, 1 are solved by the singular
  /// value decomposition with equilibrated columns (singular values below
  /// 1e-14 of the largest set to 0; NearSingular tells whether any was).
  /// FitQual = r^2, the squared correlation of y and the fitted values (0
  /// when all y or all fitted values are 0 or either is constant). Alpha is
  /// resized to nOrder + 1; Alpha[i] is the two-sided significance of
  /// kArray[i], 2 P(T > |k_i / se_i|) with n - nOrder - 1 degrees of
  /// freedom (0 when there are none left, as for an interpolating fit, or
  /// a standard error is 0). kArray should hold nOrder + 1 elements; a
  /// shorter one is grown to that size, a longer one keeps its further
  /// elements. Returns false, writing nothing, when nOrder is negative or
  /// not below NumData. Clears AbortMathProc first; the decomposition adds
  /// 4 (nOrder + 1) to ProcStat (with MathFeedBackProc) and stops when
  /// AbortMathProc is set. When it stops or fails (non-finite data) the
  /// result is false and the outputs are formed from zero coefficients.
  /// Allocation failures raise EZELMath2Error
  /// `Component "Name": not enough memory on heap`.
  bool CalcPolyFit(int32_t nOrder, TDoubleArray& kArray, TDoubleArray& Alpha, double& FitQual,
                   bool& NearSingular) const;
  /// CalcPolyFit without the significances.
  bool CalcPolyFit(int32_t nOrder, TDoubleArray& kArray, double& FitQual, bool& NearSingular) const;
  /// Polynomial in the centred variable, y = sum_{i=0..nOrder} kArray[i]
  /// (x - XShift)^i. XShift is in-out: 0 on entry means the mean of x (and
  /// receives it); any other value is used as given. The fit is solved in
  /// the scaled variable (x - XShift) / sx (sx the standard deviation of x,
  /// 1 for fewer than 3 pairs or constant x) for y - mean y, which keeps
  /// high orders and data far from the origin well conditioned; the
  /// coefficients are scaled back. Alpha[i] is the significance of
  /// kArray[i] (Alpha[0] that of the value at XShift). Otherwise as
  /// CalcPolyFit.
  bool CalcCenteredPolyFit(int32_t nOrder, TDoubleArray& kArray, TDoubleArray& alpha, double& XShift, double& FitQual,
                           bool& NearSingular) const;
  /// CalcCenteredPolyFit without the significances.
  bool CalcCenteredPolyFit(int32_t nOrder, TDoubleArray& kArray, double& XShift, double& FitQual,
                           bool& NearSingular) const;

  // ---- ASC exchange text ------------------------------------------------------

  /// Writes the pairs as ASC text (docs/FORMATS.md, "Curve fit ASC"): line
  /// 1 the comment with each line feed made a blank, or, when Comment is
  /// empty, "Exported by ZEL TCurveFit component: " and FName; then the
  /// column count 2, the number of pairs, "FALSE TRUE FALSE", the names
  /// line "x   y" and one line "x<TAB>y" per pair, in fixed point with
  /// Precision decimals (a negative Precision counts as 0; halves to even).
  /// The file is replaced only once it is complete. Returns "" on success
  /// or, when the file cannot be created, the reason (nothing is written).
  /// A write failure after that raises Zel_platform::EInOutError; the old
  /// file is then kept.
  std::string ExportAsASC(const std::string& FName, const std::string& Comment, int32_t Precision) const;
  /// Reads pairs from an ASC text: after the four header lines the column
  /// names (when the second layout word is TRUE: two names, quoted or
  /// bare), then per row an optional number (row attribute, discarded), an
  /// optional name and the two values x and y; numbers may be separated by
  /// blanks, tabs or line ends, and the rest of a row's line is skipped.
  /// Returns 0 (cfaOK) when every announced row was read: the pairs,
  /// NumData, the sums, the extremes and ErrIndic are then those of the
  /// imported pairs alone (as after Init and entering them); the spline
  /// settings stay. Otherwise a negative code (Zel_filesys::TASCHeaderCode
  /// or TCurveFitASCCode) with the object unchanged. Raises EZELMath2Error
  /// "TCurveFit.ImportASC: number of columns must be 2 (is actually <n>)."
  /// for another column count. Memory follows the text, not the row count
  /// of the header. Cached results are dropped in every case.
  int32_t ImportASC(const std::string& FName);

  // ---- transformed fits -------------------------------------------------------
  // Each is a least-squares straight line (or plane) in transformed
  // variables, solved from the running sums; FitQual is the coefficient of
  // determination in the transformed variables (what a linear regression of
  // the transformed data reports). Each raises EZELMath2Error
  // "<Name>: not enough data points" for fewer pairs than coefficients,
  // "<Name>: x must be positive" / "y must be positive" / "x must not be
  // zero" / "y must not be zero" when ErrIndic shows that a needed
  // transformation was undefined for a pair entered since Init, and
  // "<Name>: the coefficients are not determined" when the transformed
  // predictors are constant or collinear. Outputs are 0 when it raises.

  /// Gaussian y = k0 exp(-(x - k1)^2 / (2 k2^2)) from ln y = a + b x + c x^2
  /// (Caruana's method): k1 = -b / (2c), k2 = sqrt(-1 / (2c)) > 0,
  /// k0 = exp(a - b^2 / (4c)). Needs y > 0 and at least 3 pairs. Raises
  /// "CalcGaussFit: the data have no maximum" when c >= 0.
  void CalcGaussFit(double& k0, double& k1, double& k2, double& FitQual) const;
  /// Hoerl function y = k0 k1^x x^k2 from ln y = ln k0 + x ln k1 + k2 ln x.
  /// Needs x > 0, y > 0 and at least 3 pairs.
  void CalcHoerlFit(double& k0, double& k1, double& k2, double& FitQual) const;
  /// y = k0 exp(k1 x) from ln y = ln k0 + k1 x. Needs y > 0.
  void CalcExponentialFit(double& k0, double& k1, double& FitQual) const;
  /// y = k0 + k1 ln x. Needs x > 0.
  void CalcLogFit(double& k0, double& k1, double& FitQual) const;
  /// y = k0 x^k1 from ln y = ln k0 + k1 ln x. Needs x > 0 and y > 0.
  void CalcPowerFit(double& k0, double& k1, double& FitQual) const;
  /// y = 1 / (k0 + k1 x) from 1/y = k0 + k1 x. Needs y != 0.
  void CalcReciLinFit(double& k0, double& k1, double& FitQual) const;
  /// y = 1 / (k0 + k1 ln x) from 1/y = k0 + k1 ln x. Needs x > 0, y != 0.
  void CalcReciLogFit(double& k0, double& k1, double& FitQual) const;
  /// y = k0 + k1 / x. Needs x != 0.
  void CalcHyperbolFit(double& k0, double& k1, double& FitQual) const;
  /// y = x / (k0 x + k1) from 1/y = k0 + k1 / x (the double reciprocal
  /// form of y = a x / (b + x)). Needs x != 0 and y != 0.
  void CalcReciHyperbolFit(double& k0, double& k1, double& FitQual) const;

  // ---- splines ------------------------------------------------------------------

  /// Cubic spline through the pairs, evaluated at x. Pairs with equal x are
  /// merged into one knot at the mean of their y. Ends: natural (zero
  /// curvature) or with the prescribed slope (SplineNatural1,
  /// SplineDerivY1, SplineNaturalN, SplineDerivYN). Outside the knots the
  /// spline continues as the straight line with the end value and end
  /// slope. Raises EZELMath2Error "CubicSpline: not enough data points"
  /// when fewer than 2 distinct x values are stored. The spline is cached
  /// until the data or the settings change. Non-finite pairs make the
  /// result NaN.
  double CubicSpline(double x) const;
  /// Penalised cubic smoothing spline evaluated at x: the function g that
  /// minimises (1 - s) sum (y - g(x))^2 + s h^3 / 6 integral g''^2, with
  /// s = SplineSmoothingFactor and h the mean spacing of the distinct x
  /// values (so s is free of the units of x and y; s = 0.5 is the common
  /// default p = 1 / (1 + h^3 / 6) of the smoothing parameter). s <= 0
  /// gives the interpolating natural spline, s >= 1 the least-squares
  /// straight line. Pairs with equal x enter as one knot at their mean y
  /// with their count as weight (the same minimiser). FitQual = 1 -
  /// sum (y - g(x))^2 / sum (y - mean y)^2 over the stored pairs (1 when y
  /// is constant). valid is false (result 0, FitQual 0) with fewer than 2
  /// distinct x values, a NaN factor or non-finite pairs. Outside the knots
  /// g continues as a straight line. Cached until the data or s change.
  double SmoothedSpline(double x, double& FitQual, bool& valid) const;

private:
  // Running sums, kept about shifts: u = x - x0, v = y - y0,
  // w = (x - y) - d0, lx = ln x - lx0, ly = ln y - ly0, rx = 1/x - rx0,
  // ry = 1/y - ry0. Each corresponds to one sum of the classic layout
  // (named in the comment); the reciprocal and logarithmic sums run over
  // the pairs for which the transformation is defined, with substitutes
  // (uc_MaxReal) for reciprocals of zero.
  enum TSumIx : int {
    sU,     // sumx
    sV,     // sumy
    sUU,    // sumxq
    sVV,    // sumyq
    sW,     // sumDiff
    sWW,    // SumDiffq
    sUV,    // sumxy
    sUUV,   // sumx2y
    sUVV,   // sumxy2
    sU3,    // sumx3
    sV3,    // sumy3
    sU4,    // sumx4
    sV4,    // sumy4
    sRY,    // sum1byy
    sRYRY,  // sum1byyq
    sRXRY,  // sum1byxy
    sURY,   // sumxbyy
    sVRX,   // sumybyx
    sRX,    // sum1byx
    sRXRX,  // sum1byxq
    sLX,    // sumlnx
    sLXLX,  // sumlnxq
    sLXLY,  // sumlnxlny
    sVLX,   // sumylnx
    sULX,   // sumxlnx
    sVVLX,  // sumyqlnx
    sLXRY,  // sumlnxbyy
    sLY,    // sumlny
    sLYLY,  // sumlnyq
    sVLY,   // sumylny
    sULY,   // sumxlny
    sUULY,  // sumxqlny
    sLYRX,  // sumlnybyx
    kNumSums
  };
  enum TShiftIx : int { hX, hY, hW, hLX, hLY, hRX, hRY, kNumShifts };

  struct TKendallCounts {
    int64_t Concord = 0, Discord = 0, Ties1 = 0, Ties2 = 0;
  };
  // A piecewise cubic on the knots X: on [X[i], X[i+1]] the value is
  // A[i] + B[i] h + C[i] h^2 + D[i] h^3 with h = t - X[i].
  struct TSplineCache {
    std::vector<double> X, A, B, C, D;
    double Eval(double t) const noexcept;
  };

  template <int Sign>
  TCurveFitErrors AdjustSums(double x, double y) const noexcept;
  void ResetSums() const noexcept;
  void SetShifts(double x, double y) const noexcept;
  void Settle() const;
  void RebuildSums() const;
  void InvalidateCaches() noexcept;
  void GrowStore();
  void AddToSums(double x, double y) noexcept;
  void AdoptPairs(std::vector<double>& x, std::vector<double>& y);
  void BasicRankCounts() const;
  double CalcMeanDegrees(int column) const;
  const double* XData() const noexcept { return FX.data() + FStart; }
  const double* YData() const noexcept { return FY.data() + FStart; }
  double Mean(int s, int h) const noexcept;
  double CentredSS(int s2, int s1) const noexcept;
  double CentredSP(int s12, int s1, int s2) const noexcept;
  double SumSqAbout(int s2, int s1, int h, double c) const noexcept;
  std::string MemoryMessage() const;
  void NeedTransforms(const char* Name, int32_t MinPairs, TCurveFitErrors Forbidden) const;
  void TransformedLine(const char* Name, int sX, int sXX, int hXs, int sY, int sYY, int hYs, int sXY, double& a,
                       double& b, double& FitQual) const;
  struct TLineModel;
  void LineFit(const TLineModel& m, double& k0, double& k1, double& FitQual) const;
  struct TPlaneFit {
    double a = 0, b = 0, c = 0, FitQual = 0;
  };
  TPlaneFit TransformedPlane(const char* Name, int sX1, int sX1X1, int sX2, int sX2X2, int sX1X2, int sY, int sYY,
                             int sX1Y, int sX2Y) const;
  bool PolyFit(int32_t nOrder, bool Centred, TDoubleArray& kArray, TDoubleArray& Alpha, double& XShift, double& FitQual,
               bool& NearSingular) const;
  void BuildCubicSpline() const;
  void BuildSmoothSpline() const;

  // The pairs: x in FX, y in FY, pair i (1-based) at index FStart + i - 1.
  std::vector<double> FX, FY;
  size_t FStart = 0;
  int32_t FNumData = 0;

  mutable Extended FSums[kNumSums] = {};
  mutable Extended FShift[kNumShifts] = {};
  mutable int64_t FRemovedSinceBuild = 0;
  mutable bool FSumsDirty = false;

  double FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0;
  TCurveFitErrors FErrIndic;  // as entered (not exchanged by FlipXY)
  TCurveFitErrors FCurErr;    // in the current roles of x and y

  bool FNatural1 = true, FNaturalN = true;
  double FY1Dash = 0, FYNDash = 0;
  double FPSplineSmooth = 0.5;
  mutable double FPSplineFQ = 0;
  mutable bool FSplineValid = false, FPenSplineValid = false;
  mutable bool FPenSplineOK = false;
  mutable TSplineCache FSpline, FPenSpline;

  mutable bool FKendallValid = false;
  mutable TKendallCounts FKendall;
};

/// Penalised cubic smoothing spline on the points LowIx..HighIx (0-based,
/// inclusive) of x (strictly increasing), y and dy (standard deviations,
/// > 0): the natural cubic spline g minimising
/// sum ((y_i - g(x_i)) / dy_i)^2 + Lambda integral g''(t)^2 dt (Reinsch,
/// "Smoothing by spline functions", Numer. Math. 10, 1967; solved as the
/// banded system of Green and Silverman, "Nonparametric regression and
/// generalized linear models", 1994, ch. 2). Lambda = 0 interpolates;
/// Lambda = +inf gives the weighted least-squares straight line. On
/// [x_i, x_i+1] g(t) = a_i + b_i h + c_i h^2 + d_i h^3 with h = t - x_i, so
/// a_i = g(x_i), b_i = g'(x_i), c_i = g''(x_i) / 2; at HighIx c = d = 0 and
/// b is the end slope. Writes a, b, c, d at LowIx..HighIx only on success.
/// False, with nothing written, when fewer than 2 points are given, an
/// index lies outside an array, x is not strictly increasing, a value is
/// not finite, a dy is not positive, or Lambda is negative or NaN.
ZEL_EXPORT bool PenalizedCubicSpline(int32_t LowIx, int32_t HighIx, double Lambda, std::span<const double> x,
                                     std::span<const double> y, std::span<const double> dy, std::span<double> a,
                                     std::span<double> b, std::span<double> c, std::span<double> d);

}  // namespace Zel_math2
