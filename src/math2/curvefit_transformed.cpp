// TCurveFit: the fits that are straight lines or planes in transformed
// variables, solved from the running sums.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "zelnumkit/math2/curvefit.h"

namespace Zel_math2 {

// Refuses a fit that needs more pairs than stored, or a transformation that
// was undefined for some pair (the error-indicator set in the current roles
// of x and y).
void TCurveFit::NeedTransforms(const char* Name, int32_t MinPairs, TCurveFitErrors Forbidden) const {
  const std::string name = Name;
  if (FNumData < MinPairs) throw EZELMath2Error(name + ": not enough data points");
  static constexpr struct {
    TCurveFitError e;
    const char* text;
  } kChecks[] = {{cfeXLE0, ": x must be positive"},
                 {cfeYLE0, ": y must be positive"},
                 {cfeXEQ0, ": x must not be zero"},
                 {cfeYEQ0, ": y must not be zero"}};
  for (const auto& c : kChecks)
    if (Forbidden.Contains(c.e) && FCurErr.Contains(c.e)) throw EZELMath2Error(name + c.text);
}

namespace {

TCurveFitErrors Needs(std::initializer_list<TCurveFitError> es) {
  TCurveFitErrors s;
  for (const TCurveFitError e : es) s.Include(e);
  return s;
}

[[noreturn]] void NotDetermined(const char* Name) {
  throw EZELMath2Error(std::string(Name) + ": the coefficients are not determined");
}

}  // namespace

// Least-squares line Y = a + b X from the sums of the shifted variables
// X - X0, Y - Y0: b = Sxy / Sxx, a = mean Y - b mean X, with the centred
// sums Sxx = S(XX) - S(X)^2 / n and so on; R^2 = Sxy^2 / (Sxx Syy), 1 for a
// constant Y.
void TCurveFit::TransformedLine(const char* Name, int sX, int sXX, int hXs, int sY, int sYY, int hYs, int sXY,
                                double& a, double& b, double& FitQual) const {
  Settle();
  const Extended n = FNumData;
  const Extended Sxx = CentredSS(sXX, sX);
  const Extended Syy = CentredSS(sYY, sY);
  const Extended Sxy = CentredSP(sXY, sX, sY);
  if (Sxx == 0) NotDetermined(Name);
  const Extended slope = Sxy / Sxx;
  const Extended mX = FShift[hXs] + FSums[sX] / n;
  const Extended mY = FShift[hYs] + FSums[sY] / n;
  b = static_cast<double>(slope);
  a = static_cast<double>(mY - slope * mX);
  FitQual = Syy != 0 ? static_cast<double>(slope * Sxy / Syy) : 1.0;
}

// Least-squares plane Y = a + b X1 + c X2 from the sums of the shifted
// variables (normal equations of the centred variables by Cramer's rule):
// det = S11 S22 - S12^2, b = (S1y S22 - S2y S12) / det,
// c = (S2y S11 - S1y S12) / det, a = mean Y - b mean X1 - c mean X2 in the
// shifted variables; R^2 = (b S1y + c S2y) / Syy. Predictors whose
// correlation is 1 to within rounding (det <= 64 eps S11 S22) do not
// determine the coefficients.
TCurveFit::TPlaneFit TCurveFit::TransformedPlane(const char* Name, int sX1, int sX1X1, int sX2, int sX2X2, int sX1X2,
                                                 int sY, int sYY, int sX1Y, int sX2Y) const {
  Settle();
  const Extended n = FNumData;
  const Extended S11 = CentredSS(sX1X1, sX1);
  const Extended S22 = CentredSS(sX2X2, sX2);
  const Extended S12 = CentredSP(sX1X2, sX1, sX2);
  const Extended S1y = CentredSP(sX1Y, sX1, sY);
  const Extended S2y = CentredSP(sX2Y, sX2, sY);
  const Extended Syy = CentredSS(sYY, sY);
  const Extended det = S11 * S22 - S12 * S12;
  if (!(det > 64 * std::numeric_limits<double>::epsilon() * S11 * S22)) NotDetermined(Name);
  const Extended b = (S1y * S22 - S2y * S12) / det;
  const Extended c = (S2y * S11 - S1y * S12) / det;
  TPlaneFit f;
  f.a = static_cast<double>((FSums[sY] - b * FSums[sX1] - c * FSums[sX2]) / n);
  f.b = static_cast<double>(b);
  f.c = static_cast<double>(c);
  f.FitQual = Syy != 0 ? static_cast<double>((b * S1y + c * S2y) / Syy) : 1.0;
  return f;
}

// ln y = a + b u + c u^2 with u = x - x0 (the parabola of Caruana,
// Searle, Heller and Shupack, "Fast algorithm for the resolution of
// spectra", Anal. Chem. 58, 1986); the vertex u* = -b / (2c) gives the
// centre k1 = x0 + u*, the curvature the width k2 = sqrt(-1 / (2c)) and the
// height k0 = exp(a - b^2 / (4c)).
void TCurveFit::CalcGaussFit(double& k0, double& k1, double& k2, double& FitQual) const {
  k0 = k1 = k2 = FitQual = 0;
  const char* name = "CalcGaussFit";
  NeedTransforms(name, 3, Needs({cfeYLE0}));
  const TPlaneFit f = TransformedPlane(name, sU, sUU, sUU, sU4, sU3, sLY, sLYLY, sULY, sUULY);
  if (!(f.c < 0)) throw EZELMath2Error("CalcGaussFit: the data have no maximum");
  const double a = static_cast<double>(FShift[hLY]) + f.a;
  const double ustar = -f.b / (2 * f.c);
  k0 = std::exp(a - f.b * f.b / (4 * f.c));
  k1 = static_cast<double>(FShift[hX]) + ustar;
  k2 = std::sqrt(-1 / (2 * f.c));
  FitQual = f.FitQual;
}

// ln y = ln k0 + x ln k1 + k2 ln x.
void TCurveFit::CalcHoerlFit(double& k0, double& k1, double& k2, double& FitQual) const {
  k0 = k1 = k2 = FitQual = 0;
  const char* name = "CalcHoerlFit";
  NeedTransforms(name, 3, Needs({cfeXLE0, cfeYLE0}));
  const TPlaneFit f = TransformedPlane(name, sU, sUU, sLX, sLXLX, sULX, sLY, sLYLY, sULY, sLXLY);
  const Extended a = FShift[hLY] + f.a - f.b * FShift[hX] - f.c * FShift[hLX];
  k0 = static_cast<double>(std::exp(a));
  k1 = std::exp(f.b);
  k2 = f.c;
  FitQual = f.FitQual;
}

// The two-coefficient fits: a line Y = a + b X in the transformed
// variables; k0 = exp(a) where Y = ln y, else k0 = a; k1 = b.
struct TCurveFit::TLineModel {
  const char* Name;
  std::initializer_list<TCurveFitError> Needs;
  int sX, sXX, hX, sY, sYY, hY, sXY;
  bool ExpK0;
};

void TCurveFit::LineFit(const TLineModel& m, double& k0, double& k1, double& FitQual) const {
  k0 = k1 = FitQual = 0;
  NeedTransforms(m.Name, 2, Needs(m.Needs));
  double a, b, q;
  TransformedLine(m.Name, m.sX, m.sXX, m.hX, m.sY, m.sYY, m.hY, m.sXY, a, b, q);
  k0 = m.ExpK0 ? std::exp(a) : a;
  k1 = b;
  FitQual = q;
}

// ln y = ln k0 + k1 x
void TCurveFit::CalcExponentialFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcExponentialFit", {cfeYLE0}, sU, sUU, hX, sLY, sLYLY, hLY, sULY, true}, k0, k1, FitQual);
}

// y = k0 + k1 ln x
void TCurveFit::CalcLogFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcLogFit", {cfeXLE0}, sLX, sLXLX, hLX, sV, sVV, hY, sVLX, false}, k0, k1, FitQual);
}

// ln y = ln k0 + k1 ln x
void TCurveFit::CalcPowerFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcPowerFit", {cfeXLE0, cfeYLE0}, sLX, sLXLX, hLX, sLY, sLYLY, hLY, sLXLY, true}, k0, k1, FitQual);
}

// 1/y = k0 + k1 x
void TCurveFit::CalcReciLinFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcReciLinFit", {cfeYEQ0}, sU, sUU, hX, sRY, sRYRY, hRY, sURY, false}, k0, k1, FitQual);
}

// 1/y = k0 + k1 ln x
void TCurveFit::CalcReciLogFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcReciLogFit", {cfeXLE0, cfeYEQ0}, sLX, sLXLX, hLX, sRY, sRYRY, hRY, sLXRY, false}, k0, k1, FitQual);
}

// y = k0 + k1 / x
void TCurveFit::CalcHyperbolFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcHyperbolFit", {cfeXEQ0}, sRX, sRXRX, hRX, sV, sVV, hY, sVRX, false}, k0, k1, FitQual);
}

// 1/y = k0 + k1 / x
void TCurveFit::CalcReciHyperbolFit(double& k0, double& k1, double& FitQual) const {
  LineFit({"CalcReciHyperbolFit", {cfeXEQ0, cfeYEQ0}, sRX, sRXRX, hRX, sRY, sRYRY, hRY, sRXRY, false}, k0, k1, FitQual);
}

}  // namespace Zel_math2
