// TCurveFit: polynomial fits with coefficient significances.

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "internal/errors.h"
#include "internal/moments.h"
#include "internal/summation.h"
#include "internal/svd.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/math2/curvefit.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/statis/distrib.h"
#include "zelnumkit/vector/tvector.h"

namespace Zel_math2 {

using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;

// Least-squares polynomial of order p - 1 in t = (x - shift) / scale for
// the target y - ym: the design has the columns t, t^2, ..., t^(p-1), 1
// (successive products) and is solved by SvdSolve, which also gives the
// standard-error factors s_j = sqrt(((A^T A)^-1)_jj). With the residual sum
// SSres = sum (yhat + ym - y)^2 and df = n - p, s = sqrt(SSres / df), and
// the significance of coefficient j is 2 P(T_df > |c_j| / (s s_j)) (the
// usual t test of a regression coefficient, Draper and Smith, "Applied
// Regression Analysis", ch. 2); the upper tail is taken directly so small
// p-values keep their digits. The constant term is tested as the reported
// coefficient (c_p + ym), whose standard error is that of c_p. FitQual is
// the squared correlation of y - ym and yhat, formed from deviations about
// the means (two passes) so that data with a large mean do not cancel.
// The coefficients of the powers of (x - shift) are c_i / scale^i.
bool TCurveFit::PolyFit(int32_t nOrder, bool Centred, TDoubleArray& kArray, TDoubleArray& Alpha, double& XShift,
                        double& FitQual, bool& NearSingular) const {
  if (nOrder < 0 || nOrder >= FNumData) return false;
  Zel_zelbase::AbortMathProc = false;
  const auto n = static_cast<size_t>(FNumData);
  const auto p = static_cast<size_t>(nOrder) + 1;
  const double* x = XData();
  const double* y = YData();

  double shift = 0, scale = 1, ym = 0;
  if (Centred) {
    const Zel_internal::TMeanSxx mx = Zel_internal::MeanAndSxx(x, n);
    if (XShift == 0) XShift = mx.Mean;
    shift = XShift;
    scale = std::sqrt(Zel_internal::VarianceRule(n, mx.Sxx));
    if (scale == 0) scale = 1;
    ym = Zel_internal::MeanAndSxx(y, n).Mean;
  }

  std::vector<double> c, se, target, fitted;
  bool ok = false;
  Zel_internal::GuardAlloc<EZELMath2Error>(
      [this] { return MemoryMessage(); },
      [&] {
        c.resize(p);
        se.resize(p);
        target.resize(n);
        fitted.resize(n);
        Zel_matrix::TMatrix A;
        Zel_vector::TVector b, sol, err;
        try {
          A.Resize(static_cast<int32_t>(p), static_cast<int32_t>(n));
          b.Resize(static_cast<int32_t>(n));
          sol.Resize(static_cast<int32_t>(p));
          err.Resize(static_cast<int32_t>(p));
        } catch (const Zel_zelbase::EZELError&) {
          throw std::bad_alloc();  // the containers' own memory error: report it as ours
        }
        double* a = MatrixAccess::Data(A);
        for (size_t r = 0; r < n; ++r) {
          const double t = (x[r] - shift) / scale;
          double power = 1;
          for (size_t i = 0; i + 1 < p; ++i) {
            power *= t;
            a[i * n + r] = power;
          }
          a[(p - 1) * n + r] = 1;
          target[r] = y[r] - ym;
        }
        VectorAccess::Store(b, target.data(), n);
        ok = Zel_internal::SvdSolve(A, b, sol, &err, NearSingular);
        std::copy_n(VectorAccess::Vec(sol).data(), p, c.data());
        std::copy_n(VectorAccess::Vec(err).data(), p, se.data());
      });

  // Fitted values (Horner) and the residual sum of squares.
  const double c0 = c[p - 1];
  for (size_t r = 0; r < n; ++r) {
    const double t = (x[r] - shift) / scale;
    double f = 0;
    for (size_t i = p - 1; i > 0; --i) f = (f + c[i - 1]) * t;
    fitted[r] = f + c0;
  }
  const double SSres = Zel_internal::PairwiseSums2<1>(fitted.data(), target.data(), n, [](double f, double v) {
    const double d = f - v;
    return std::array<double, 1>{d * d};
  })[0];

  // r^2 of target and fitted values; 0 when either is all zeros or constant.
  const std::array<double, 2> raw =
      Zel_internal::PairwiseSums2<2>(target.data(), fitted.data(), n, [](double v, double f) {
        return std::array<double, 2>{v * v, f * f};
      });
  double r = 0;
  if (raw[0] > 0 && raw[1] > 0) {
    const Zel_internal::TMeanSxx mv = Zel_internal::MeanAndSxx(target.data(), n);
    const Zel_internal::TMeanSxx mf = Zel_internal::MeanAndSxx(fitted.data(), n);
    if (mv.Sxx != 0 && mf.Sxx != 0) {
      const double mvm = mv.Mean, mfm = mf.Mean;
      const double Svf = Zel_internal::PairwiseSums2<1>(
          target.data(), fitted.data(), n,
          [mvm, mfm](double v, double f) { return std::array<double, 1>{(v - mvm) * (f - mfm)}; })[0];
      r = Svf / std::sqrt(std::fabs(mv.Sxx * mf.Sxx));
    }
  }
  FitQual = r * r;

  const auto df = static_cast<int32_t>(n - p);
  const double s = df > 0 ? std::sqrt(SSres / df) : 0;
  Alpha.assign(p, 0.0);
  if (kArray.size() < p) kArray.resize(p);
  kArray[0] = c0 + ym;
  double power = 1;
  for (size_t i = 1; i < p; ++i) {
    power *= scale;
    kArray[i] = c[i - 1] / power;
  }
  for (size_t i = 0; i < p; ++i) {
    const size_t j = i == 0 ? p - 1 : i - 1;
    if (s == 0 || se[j] == 0) continue;
    const double coef = i == 0 ? kArray[0] : c[j];
    Alpha[i] = 2 * Zel_statis::tDistriIntegral(-std::fabs(coef / s / se[j]), df);
  }
  return ok;
}

bool TCurveFit::CalcPolyFit(int32_t nOrder, TDoubleArray& kArray, TDoubleArray& Alpha, double& FitQual,
                            bool& NearSingular) const {
  double shift = 0;
  return PolyFit(nOrder, false, kArray, Alpha, shift, FitQual, NearSingular);
}

bool TCurveFit::CalcPolyFit(int32_t nOrder, TDoubleArray& kArray, double& FitQual, bool& NearSingular) const {
  TDoubleArray alpha;
  double shift = 0;
  return PolyFit(nOrder, false, kArray, alpha, shift, FitQual, NearSingular);
}

bool TCurveFit::CalcCenteredPolyFit(int32_t nOrder, TDoubleArray& kArray, TDoubleArray& alpha, double& XShift,
                                    double& FitQual, bool& NearSingular) const {
  return PolyFit(nOrder, true, kArray, alpha, XShift, FitQual, NearSingular);
}

bool TCurveFit::CalcCenteredPolyFit(int32_t nOrder, TDoubleArray& kArray, double& XShift, double& FitQual,
                                    bool& NearSingular) const {
  TDoubleArray alpha;
  return PolyFit(nOrder, true, kArray, alpha, XShift, FitQual, NearSingular);
}

}  // namespace Zel_math2
