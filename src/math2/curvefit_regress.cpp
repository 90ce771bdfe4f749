// TCurveFit: straight line, parabola, analysis of variance and circle.

#include <array>
#include <cmath>

#include "internal/moments.h"
#include "internal/summation.h"
#include "zelnumkit/math2/curvefit.h"

namespace Zel_math2 {

namespace {

// Sums of the deviations u = x - mx, v = y - my of the stored pairs from
// their means (a second pass, so the fits do not cancel for a large mean),
// summed pairwise.
struct TCentredSums {
  Extended n = 0, Su = 0, Sv = 0, Suu = 0, Svv = 0, Suv = 0, Su2v = 0, Su3 = 0, Su4 = 0;
  double mx = 0, my = 0;
};

TCentredSums CentredSums(const double* x, const double* y, int32_t count) {
  TCentredSums s;
  const size_t n = static_cast<size_t>(count);
  s.n = count;
  s.mx = Zel_internal::MeanAndSxx(x, n).Mean;
  s.my = Zel_internal::MeanAndSxx(y, n).Mean;
  const double mx = s.mx, my = s.my;
  const std::array<double, 8> t = Zel_internal::PairwiseSums2<8>(x, y, n, [mx, my](double xi, double yi) {
    const double u = xi - mx, v = yi - my, uu = u * u;
    return std::array<double, 8>{u, v, uu, v * v, u * v, uu * v, uu * u, uu * uu};
  });
  s.Su = t[0];
  s.Sv = t[1];
  s.Suu = t[2];
  s.Svv = t[3];
  s.Suv = t[4];
  s.Su2v = t[5];
  s.Su3 = t[6];
  s.Su4 = t[7];
  return s;
}

}  // namespace

// Least-squares line in the deviations from the means: with
// den = n Suu - Su^2, slope k = (n Suv - Su Sv) / den and intercept
// d' = (Suu Sv - Su Suv) / den about the means, d = d' - k mx + my.
// R^2 = (d' Sv + k Suv - Sv^2 / n) / (Svv - Sv^2 / n), the regression sum
// of squares over the total one (1 for constant y).
void TCurveFit::CalcLinFit(double& k, double& d, double& FitQual) const {
  k = d = FitQual = 0;
  if (FNumData <= 1) throw EZELMath2Error("CalcLinFit: not enough data points");
  const TCentredSums s = CentredSums(XData(), YData(), FNumData);
  const Extended den = s.Suu * s.n - s.Su * s.Su;
  if (den == 0) throw EZELMath2Error("CalcLinFit: slope is infinite");
  const Extended kk = (s.Suv * s.n - s.Su * s.Sv) / den;
  const Extended dc = (s.Suu * s.Sv - s.Su * s.Suv) / den;
  k = static_cast<double>(kk);
  d = static_cast<double>(dc - kk * s.mx + s.my);
  const Extended q = s.Sv * s.Sv / s.n;
  FitQual = s.Svv - q != 0 ? static_cast<double>((dc * s.Sv + kk * s.Suv - q) / (s.Svv - q)) : 1.0;
}

// Least-squares parabola in the deviations u, v (normal equations solved
// by elimination): e = n Suu - Su^2, f = e (n Su4 - Suu^2),
// g = n Su3 - Su Suu, h = n Suv - Su Sv;
// c2 = (e (n Su2v - Suu Sv) - g h) / (f - g^2), c1 = (h - g c2) / e,
// c0 = (Sv - c1 Su - c2 Suu) / n; then back to x:
// k2 = c2, k1 = c1 - 2 c2 mx, k0 = c0 + c2 mx^2 - c1 mx + my.
void TCurveFit::CalcParabolFit(double& k0, double& k1, double& k2, double& FitQual) const {
  k0 = k1 = k2 = FitQual = 0;
  if (FNumData < 3) throw EZELMath2Error("CalcParabolFit: not enough data points");
  const TCentredSums s = CentredSums(XData(), YData(), FNumData);
  const Extended n = s.n;
  const Extended e = s.Suu * n - s.Su * s.Su;
  const Extended f = e * (n * s.Su4 - s.Suu * s.Suu);
  const Extended g = n * s.Su3 - s.Su * s.Suu;
  const Extended h = s.Suv * n - s.Su * s.Sv;
  const Extended c2 = f != g * g ? (e * (n * s.Su2v - s.Suu * s.Sv) - g * h) / (f - g * g) : 0;
  const Extended c1 = e != 0 ? (h - g * c2) / e : 0;
  const Extended c0 = (s.Sv - c1 * s.Su - c2 * s.Suu) / n;
  const Extended mx = s.mx;
  k2 = static_cast<double>(c2);
  k1 = static_cast<double>(c1 - 2 * c2 * mx);
  k0 = static_cast<double>(c0 + c2 * mx * mx - c1 * mx + s.my);
  const Extended q = s.Sv * s.Sv / n;
  FitQual = s.Svv - q != 0 ? static_cast<double>((c0 * s.Sv + c1 * s.Suv + c2 * s.Su2v - q) / (s.Svv - q)) : 1.0;
}

void TCurveFit::CalcAnovaReg(int32_t NumVars, bool IncludeConst, int32_t& dfreg, int32_t& dfres, int32_t& dftotal,
                             double& SSE, double& SSR, double& SST, double& MSE, double& MSR, double& F) const {
  Settle();
  const int32_t n = FNumData;
  dfreg = NumVars;
  double m = 0;
  if (IncludeConst) {
    dftotal = n - 1;
    if (n > 0) m = Mean(sU, hX);
  } else {
    dftotal = n;
  }
  dfres = dftotal - dfreg;
  SSE = SumSqAbout(sWW, sW, hW, 0);
  SSR = SumSqAbout(sVV, sV, hY, m);
  SST = SumSqAbout(sUU, sU, hX, m);
  MSE = SSE / dfres;
  MSR = SSR / dfreg;
  if (MSR == 0) {
    F = 0;
  } else if (MSE == 0) {
    F = 1e10;
  } else {
    F = MSR / MSE;
  }
}

// Algebraic circle fit (Kasa, "A circle fitting procedure and its error
// analysis", IEEE Trans. Instrum. Meas. 25(1), 1976): minimise
// sum (x^2 + y^2 + a x + b y + c)^2 with the normal equations written in
// the power sums. It commutes with translation, so it is solved in the
// shifted variables u, v of the running sums and the centre is moved back.
void TCurveFit::CalcCircleFit(double& r, double& dx, double& dy) const {
  r = dx = dy = 0;
  if (FNumData < 3) throw EZELMath2Error("CalcCircleFit: not enough data points");
  Settle();
  const Extended n = FNumData;
  const Extended* S = FSums;
  const Extended Sx = S[sU], Sy = S[sV], Sxx = S[sUU], Syy = S[sVV];
  const Extended b = n * S[sUV] - Sx * Sy;
  const Extended a1 = Sy * Sy - n * Syy;
  const Extended a2 = Sx * Sx - n * Sxx;
  const Extended e = a1 * a2 - b * b;
  if (e == 0) throw EZELMath2Error("CalcCircleFit: radius is infinite");
  const Extended c1 = (Sxx + Syy) * Sy - (S[sUUV] + S[sV3]) * n;
  const Extended c2 = (Sxx + Syy) * Sx - (S[sUVV] + S[sU3]) * n;
  const Extended du = (b * c1 + a1 * c2) / 2 / e;
  const Extended dv = (b * c2 + c1 * a2) / 2 / e;
  r = static_cast<double>(std::sqrt((Sxx + Syy - 2 * (du * Sx + dv * Sy) + (du * du + dv * dv) * n) / n));
  dx = static_cast<double>(FShift[hX] + du);
  dy = static_cast<double>(FShift[hY] + dv);
}

}  // namespace Zel_math2
