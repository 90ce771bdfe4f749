// TCurveFit: the interpolating cubic spline, the penalised smoothing spline
// and PenalizedCubicSpline, its computational core.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "internal/errors.h"
#include "zelnumkit/math2/curvefit.h"

namespace Zel_math2 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The knots of a spline through the pairs: the distinct x in ascending
// order, the mean of the y of each and the number of pairs merged into it.
// False when a value is not finite.
bool MergeKnots(const double* x, const double* y, size_t n, std::vector<double>& X, std::vector<double>& Y,
                std::vector<double>& Count) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [x](size_t a, size_t b) { return x[a] < x[b]; });
  X.clear();
  Y.clear();
  Count.clear();
  for (size_t i = 0; i < n;) {
    size_t j = i;
    double sum = 0;
    while (j < n && x[order[j]] == x[order[i]]) sum += y[order[j++]];
    const double c = static_cast<double>(j - i);
    X.push_back(x[order[i]]);
    Y.push_back(sum / c);
    Count.push_back(c);
    i = j;
  }
  return true;
}

}  // namespace

// Horner form of the piece that holds t; straight lines with the end slopes
// beyond the knots (the last knot carries C = D = 0).
double TCurveFit::TSplineCache::Eval(double t) const noexcept {
  if (X.empty() || std::isnan(t)) return kNaN;
  if (t <= X.front()) return A.front() + B.front() * (t - X.front());
  const size_t i = static_cast<size_t>(std::upper_bound(X.begin(), X.end(), t) - X.begin()) - 1;
  const double h = t - X[i];
  return A[i] + h * (B[i] + h * (C[i] + h * D[i]));
}

// Cubic spline interpolation (de Boor, "A practical guide to splines",
// ch. IV): the second derivatives M at the knots solve the tridiagonal
// system h[i-1] M[i-1] + 2 (h[i-1] + h[i]) M[i] + h[i] M[i+1] =
// 6 (s[i] - s[i-1]) with the slopes s[i] = (Y[i+1] - Y[i]) / h[i]; a natural
// end sets M = 0, a prescribed end slope y' gives 2 h M[0] + h M[1] =
// 6 (s[0] - y') (and the mirror image at the other end). Solved by
// elimination without pivoting (the system is diagonally dominant).
void TCurveFit::BuildCubicSpline() const {
  FSpline = TSplineCache{};
  Zel_internal::GuardAlloc<EZELMath2Error>([this] { return MemoryMessage(); },
                                           [this] {
                                             std::vector<double> X, Y, cnt;
                                             const bool finite =
                                                 MergeKnots(XData(), YData(), static_cast<size_t>(FNumData), X, Y, cnt);
                                             if (finite && X.size() < 2)
                                               throw EZELMath2Error("CubicSpline: not enough data points");
                                             if (!finite) return;  // an empty cache evaluates to NaN
                                             const size_t m = X.size();
                                             std::vector<double> h(m - 1), s(m - 1), diag(m), upper(m), rhs(m), M(m);
                                             for (size_t i = 0; i + 1 < m; ++i) {
                                               h[i] = X[i + 1] - X[i];
                                               s[i] = (Y[i + 1] - Y[i]) / h[i];
                                             }
                                             // Row i: sub[i] M[i-1] + diag[i] M[i] + upper[i] M[i+1] = rhs[i]; sub[i] =
                                             // h[i-1].
                                             if (FNatural1) {
                                               diag[0] = 1;
                                               upper[0] = 0;
                                               rhs[0] = 0;
                                             } else {
                                               diag[0] = 2 * h[0];
                                               upper[0] = h[0];
                                               rhs[0] = 6 * (s[0] - FY1Dash);
                                             }
                                             for (size_t i = 1; i + 1 < m; ++i) {
                                               diag[i] = 2 * (h[i - 1] + h[i]);
                                               upper[i] = h[i];
                                               rhs[i] = 6 * (s[i] - s[i - 1]);
                                             }
                                             const size_t l = m - 1;
                                             double subl;
                                             if (FNaturalN) {
                                               subl = 0;
                                               diag[l] = 1;
                                               rhs[l] = 0;
                                             } else {
                                               subl = h[l - 1];
                                               diag[l] = 2 * h[l - 1];
                                               rhs[l] = 6 * (FYNDash - s[l - 1]);
                                             }
                                             upper[l] = 0;
                                             for (size_t i = 1; i < m; ++i) {
                                               const double sub = i == l ? subl : h[i - 1];
                                               const double f = sub / diag[i - 1];
                                               diag[i] -= f * upper[i - 1];
                                               rhs[i] -= f * rhs[i - 1];
                                             }
                                             M[l] = rhs[l] / diag[l];
                                             for (size_t i = l; i-- > 0;)
                                               M[i] = (rhs[i] - upper[i] * M[i + 1]) / diag[i];
                                             TSplineCache c;
                                             c.X = X;
                                             c.A = Y;
                                             c.B.resize(m);
                                             c.C.resize(m);
                                             c.D.resize(m);
                                             for (size_t i = 0; i + 1 < m; ++i) {
                                               c.B[i] = s[i] - h[i] * (2 * M[i] + M[i + 1]) / 6;
                                               c.C[i] = M[i] / 2;
                                               c.D[i] = (M[i + 1] - M[i]) / (6 * h[i]);
                                             }
                                             c.B[l] = s[l - 1] + h[l - 1] * (M[l - 1] + 2 * M[l]) / 6;
                                             FSpline = std::move(c);
                                           });
  FSplineValid = true;
}

double TCurveFit::CubicSpline(double x) const {
  if (!FSplineValid) BuildCubicSpline();
  return FSpline.Eval(x);
}

// The smoothing spline of the knots (ties merged, weighted by their count,
// which has the same minimiser) with Lambda = s / (1 - s) h^3 / 6.
void TCurveFit::BuildSmoothSpline() const {
  FPenSpline = TSplineCache{};
  FPenSplineOK = false;
  FPSplineFQ = 0;
  const double s = FPSplineSmooth;
  Zel_internal::GuardAlloc<EZELMath2Error>(
      [this] { return MemoryMessage(); },
      [&] {
        std::vector<double> X, Y, cnt;
        const size_t n = static_cast<size_t>(FNumData);
        if (std::isnan(s) || !MergeKnots(XData(), YData(), n, X, Y, cnt) || X.size() < 2) return;
        const size_t m = X.size();
        double lambda = 0;
        if (s >= 1) {
          lambda = std::numeric_limits<double>::infinity();
        } else if (s > 0) {
          const double h = (X[m - 1] - X[0]) / static_cast<double>(m - 1);
          lambda = s / (1 - s) * h * h * h / 6;
        }
        std::vector<double> dy(m);
        for (size_t i = 0; i < m; ++i) dy[i] = 1 / std::sqrt(cnt[i]);
        TSplineCache c;
        c.A.resize(m);
        c.B.resize(m);
        c.C.resize(m);
        c.D.resize(m);
        const int32_t hi = static_cast<int32_t>(m - 1);
        if (!PenalizedCubicSpline(0, hi, lambda, X, Y, dy, c.A, c.B, c.C, c.D)) return;
        c.X = std::move(X);
        const double* x = XData();
        const double* y = YData();
        double my = 0;
        for (size_t i = 0; i < n; ++i) my += y[i];
        my /= static_cast<double>(n);
        double sse = 0, sst = 0;
        for (size_t i = 0; i < n; ++i) {
          const double r = y[i] - c.Eval(x[i]);
          sse += r * r;
          sst += (y[i] - my) * (y[i] - my);
        }
        FPSplineFQ = sst > 0 ? 1 - sse / sst : 1.0;
        FPenSpline = std::move(c);
        FPenSplineOK = true;
      });
  FPenSplineValid = true;
}

double TCurveFit::SmoothedSpline(double x, double& FitQual, bool& valid) const {
  if (!FPenSplineValid) BuildSmoothSpline();
  valid = FPenSplineOK;
  FitQual = valid ? FPSplineFQ : 0.0;
  return valid ? FPenSpline.Eval(x) : 0.0;
}

// ---- PenalizedCubicSpline ---------------------------------------------------------------

// The natural cubic spline g minimising sum ((y - g) / dy)^2 + lambda
// integral g''^2 (Reinsch 1967; Green and Silverman 1994, sec. 2.3). With
// the knot spacings h, the tridiagonal n x (n - 2) matrix Q (column j:
// 1/h[j-1], -1/h[j-1] - 1/h[j], 1/h[j] at rows j - 1, j, j + 1) and the
// (n - 2) x (n - 2) matrix R (diagonal (h[j-1] + h[j]) / 3, off-diagonal
// h[j] / 6), the second derivatives gamma at the inner knots solve
// (R + lambda Q' D Q) gamma = Q' y with D = diag(dy^2), and
// g = y - lambda D Q gamma. For large lambda the system is scaled by
// 1/lambda and solved for lambda gamma, which also covers lambda = inf (the
// weighted least-squares line). The matrix is symmetric positive definite
// and five-banded: LDL' elimination, O(n).
bool PenalizedCubicSpline(int32_t LowIx, int32_t HighIx, double Lambda, std::span<const double> x,
                          std::span<const double> y, std::span<const double> dy, std::span<double> a,
                          std::span<double> b, std::span<double> c, std::span<double> d) {
  if (LowIx < 0 || HighIx <= LowIx || std::isnan(Lambda) || Lambda < 0) return false;
  const size_t lo = static_cast<size_t>(LowIx);
  const size_t hi = static_cast<size_t>(HighIx);
  for (const size_t len : {x.size(), y.size(), dy.size(), a.size(), b.size(), c.size(), d.size()})
    if (hi >= len) return false;
  for (size_t i = lo; i <= hi; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(dy[i]) || !(dy[i] > 0)) return false;
    if (i > lo && !(x[i] > x[i - 1])) return false;
  }
  return Zel_internal::GuardAlloc<EZELMath2Error>("PenalizedCubicSpline: not enough memory on heap", [&] {
    const size_t n = hi - lo + 1;
    const double* X = x.data() + lo;
    const double* Y = y.data() + lo;
    std::vector<double> h(n - 1), D(n), g(n), gam(n, 0.0);
    for (size_t i = 0; i + 1 < n; ++i) h[i] = X[i + 1] - X[i];
    for (size_t i = 0; i < n; ++i) D[i] = dy[lo + i] * dy[lo + i];
    const size_t m = n - 2;  // inner knots 1..n-2 are unknowns 0..m-1
    // Bands of R and P = Q' D Q for unknown j (knot k = j + 1).
    std::vector<double> r0(m), r1(m), p0(m), p1(m), p2(m), rhs(m);
    double traceR = 0, traceP = 0;
    for (size_t j = 0; j < m; ++j) {
      const size_t k = j + 1;
      const double il = 1 / h[k - 1], ir = 1 / h[k], ic = -il - ir;
      r0[j] = (h[k - 1] + h[k]) / 3;
      r1[j] = j + 1 < m ? h[k] / 6 : 0;
      p0[j] = D[k - 1] * il * il + D[k] * ic * ic + D[k + 1] * ir * ir;
      p1[j] = j + 1 < m ? ic * D[k] * ir + ir * D[k + 1] * (-ir - 1 / h[k + 1]) : 0;
      p2[j] = j + 2 < m ? ir * D[k + 1] / h[k + 1] : 0;
      rhs[j] = (Y[k + 1] - Y[k]) * ir - (Y[k] - Y[k - 1]) * il;
      traceR += r0[j];
      traceP += p0[j];
    }
    // Scaled form: (R / lambda + P) (lambda gamma) = Q' y.
    const bool scaled = Lambda * traceP > traceR;
    const double fr = scaled ? 1 / Lambda : 1.0;
    const double fp = scaled ? 1.0 : Lambda;
    std::vector<double> e0(m), l1(m, 0.0), l2(m, 0.0), z(m);
    for (size_t j = 0; j < m; ++j) {
      const double a0 = fr * r0[j] + fp * p0[j];
      const double a1 = fr * r1[j] + fp * p1[j];
      const double a2 = fp * p2[j];
      double dj = a0;
      if (j >= 1) dj -= l1[j - 1] * l1[j - 1] * e0[j - 1];
      if (j >= 2) dj -= l2[j - 2] * l2[j - 2] * e0[j - 2];
      e0[j] = dj;
      double off = a1;
      if (j >= 1) off -= l2[j - 1] * l1[j - 1] * e0[j - 1];
      l1[j] = off / dj;
      l2[j] = a2 / dj;
    }
    for (size_t j = 0; j < m; ++j) {
      double t = rhs[j];
      if (j >= 1) t -= l1[j - 1] * z[j - 1];
      if (j >= 2) t -= l2[j - 2] * z[j - 2];
      z[j] = t;
    }
    for (size_t j = m; j-- > 0;) {
      double t = z[j] / e0[j];
      if (j + 1 < m) t -= l1[j] * gam[j + 2];
      if (j + 2 < m) t -= l2[j] * gam[j + 3];
      gam[j + 1] = t;  // knot index
    }
    // g = y - mult D Q gamma' with gamma' = gam (lambda gamma when scaled).
    const double mult = scaled ? 1.0 : Lambda;
    for (size_t k = 0; k < n; ++k) {
      double qg = 0;
      if (k >= 1) qg += (gam[k - 1] - gam[k]) / h[k - 1];
      if (k + 1 < n) qg += (gam[k + 1] - gam[k]) / h[k];
      g[k] = mult == 0 ? Y[k] : Y[k] - mult * D[k] * qg;
    }
    if (scaled)
      for (double& v : gam) v = std::isinf(Lambda) ? 0.0 : v / Lambda;
    for (size_t i = 0; i + 1 < n; ++i) {
      a[lo + i] = g[i];
      b[lo + i] = (g[i + 1] - g[i]) / h[i] - h[i] * (2 * gam[i] + gam[i + 1]) / 6;
      c[lo + i] = gam[i] / 2;
      d[lo + i] = (gam[i + 1] - gam[i]) / (6 * h[i]);
    }
    const size_t l = n - 1;
    a[lo + l] = g[l];
    b[lo + l] = (g[l] - g[l - 1]) / h[l - 1] + h[l - 1] * (gam[l - 1] + 2 * gam[l]) / 6;
    c[lo + l] = 0;
    d[lo + l] = 0;
    return true;
  });
}

}  // namespace Zel_math2
