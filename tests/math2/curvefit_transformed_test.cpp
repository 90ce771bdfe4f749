// TCurveFit: the fits in transformed variables.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;
using zel_test::RelNear;

namespace {

using Fit2 = void (TCurveFit::*)(double&, double&, double&) const;
using Fit3 = void (TCurveFit::*)(double&, double&, double&, double&) const;

// lm on the transformed data in R (tests/data/curvefit/make_reference.R).
TEST(CurveFitTransformed, AgreeWithLinearModelsOfTheTransformedData) {
  // Reference::Get reads both reference files once, on first use, and shares the table with every
  // later call; a missing value key adds a test failure and makes Value return 0.
  const Reference& ref = Reference::Get();
  struct Case2 {
    const char* set;
    const char* key;
    Fit2 fit;
  };
  // Each case names a data set and a key prefix, and the expected numbers are looked up as prefix
  // plus "_k0", "_k1" or "_r2" under that set. For example, the pressure set with the exp prefix
  // reads "pressure exp_k0".
  const Case2 two[] = {{"pressure", "exp", &TCurveFit::CalcExponentialFit},
                       {"cars", "log", &TCurveFit::CalcLogFit},
                       {"trees", "power", &TCurveFit::CalcPowerFit},
                       {"women", "recilin", &TCurveFit::CalcReciLinFit},
                       {"cars", "recilog", &TCurveFit::CalcReciLogFit},
                       {"cars", "hyperbol", &TCurveFit::CalcHyperbolFit},
                       {"puromycin", "recihyperbol", &TCurveFit::CalcReciHyperbolFit}};
  for (const Case2& c : two) {
    // The loop runs all models in one test body, so the trace marks which model a failure belongs
    // to.
    SCOPED_TRACE(c.key);
    // A fresh TCurveFit for each case keeps pairs entered for an earlier model out of this fit.
    TCurveFit cf;
    Enter(cf, ref.Data(c.set));
    double k0, k1, q;
    (cf.*c.fit)(k0, k1, q);
    const std::string key = c.key;
    // Two-coefficient fits must match R to a relative error of 1e-12.
    EXPECT_TRUE(RelNear(k0, ref.Value(c.set, key + "_k0"), 1e-12));
    EXPECT_TRUE(RelNear(k1, ref.Value(c.set, key + "_k1"), 1e-12));
    EXPECT_TRUE(RelNear(q, ref.Value(c.set, key + "_r2"), 1e-12));
  }
  struct Case3 {
    const char* set;
    const char* key;
    Fit3 fit;
  };
  const Case3 three[] = {{"temphist", "gauss", &TCurveFit::CalcGaussFit},
                         {"pressure", "hoerl", &TCurveFit::CalcHoerlFit}};
  for (const Case3& c : three) {
    SCOPED_TRACE(c.key);
    TCurveFit cf;
    Enter(cf, ref.Data(c.set));
    double k0, k1, k2, q;
    (cf.*c.fit)(k0, k1, k2, q);
    const std::string key = c.key;
    // The three-coefficient fits allow 1e-11 on their coefficients, but fit quality is still held
    // to 1e-12.
    EXPECT_TRUE(RelNear(k0, ref.Value(c.set, key + "_k0"), 1e-11));
    EXPECT_TRUE(RelNear(k1, ref.Value(c.set, key + "_k1"), 1e-11));
    EXPECT_TRUE(RelNear(k2, ref.Value(c.set, key + "_k2"), 1e-11));
    EXPECT_TRUE(RelNear(q, ref.Value(c.set, key + "_r2"), 1e-12));
  }
}

// Data that follow a model exactly give its coefficients and FitQual 1.
TEST(CurveFitTransformed, ExactModelsAreReproduced) {
  // check2 enters six exact samples with x between 0.5 and 11. All of them are positive and
  // nonzero, so the log, power and reciprocal fits accept them.
  const auto check2 = [](Fit2 fit, const std::function<double(double)>& f, double e0, double e1, const char* what) {
    TCurveFit cf;
    for (double x : {0.5, 1.0, 2.0, 3.5, 7.0, 11.0}) cf.EnterStatValue(x, f(x));
    double k0, k1, q;
    (cf.*fit)(k0, k1, q);
    EXPECT_TRUE(RelNear(k0, e0, 1e-13)) << what;
    EXPECT_TRUE(RelNear(k1, e1, 1e-13)) << what;
    EXPECT_TRUE(RelNear(q, 1, 1e-13)) << what;
  };
  check2(
      &TCurveFit::CalcExponentialFit, [](double x) { return 3 * std::exp(-0.25 * x); }, 3, -0.25, "exp");
  check2(
      &TCurveFit::CalcLogFit, [](double x) { return 2 - 5 * std::log(x); }, 2, -5, "log");
  check2(
      &TCurveFit::CalcPowerFit, [](double x) { return 2 * std::pow(x, 1.5); }, 2, 1.5, "power");
  // y = 1/(0.5 + 2x) makes 1/y linear in x with intercept 0.5 and slope 2.
  check2(
      &TCurveFit::CalcReciLinFit, [](double x) { return 1 / (0.5 + 2 * x); }, 0.5, 2, "recilin");
  check2(
      &TCurveFit::CalcReciLogFit, [](double x) { return 1 / (4 + std::log(x)); }, 4, 1, "recilog");
  check2(
      &TCurveFit::CalcHyperbolFit, [](double x) { return 7 - 3 / x; }, 7, -3, "hyperbol");
  // The reciprocal of x/(2x + 5) is 2 + 5/x, so the expected coefficients are k0 = 2 and k1 = 5.
  check2(
      &TCurveFit::CalcReciHyperbolFit, [](double x) { return x / (2 * x + 5); }, 2, 5, "recihyperbol");

  TCurveFit gauss;  // 4 exp(-(x - 1e6 - 3)^2 / (2 * 1.5^2)), far from the origin
  for (int i = -4; i <= 10; ++i) {
    const double x = 1e6 + i;
    // The samples run from 1e6 - 4 to 1e6 + 10, and the bell peaks at offset 3, which is the
    // sample x = 1e6 + 3.
    gauss.EnterStatValue(x, 4 * std::exp(-(i - 3.0) * (i - 3.0) / (2 * 1.5 * 1.5)));
  }
  double k0, k1, k2, q;
  gauss.CalcGaussFit(k0, k1, k2, q);
  EXPECT_TRUE(RelNear(k0, 4, 1e-10));
  // A relative tolerance of 1e-15 on 1e6 + 3 still allows about 1e-9 absolute error in the centre.
  EXPECT_TRUE(RelNear(k1, 1e6 + 3, 1e-15));
  EXPECT_TRUE(RelNear(k2, 1.5, 1e-10));
  EXPECT_TRUE(RelNear(q, 1, 1e-12));

  TCurveFit hoerl;  // 2 * 1.1^x * x^-0.5
  // ln y = ln 2 + x ln 1.1 - 0.5 ln x is linear in x and ln x, so the fit should return 2, 1.1 and
  // -0.5.
  for (double x : {0.5, 1.0, 2.0, 3.5, 7.0, 11.0}) hoerl.EnterStatValue(x, 2 * std::pow(1.1, x) / std::sqrt(x));
  hoerl.CalcHoerlFit(k0, k1, k2, q);
  EXPECT_TRUE(RelNear(k0, 2, 1e-12));
  EXPECT_TRUE(RelNear(k1, 1.1, 1e-13));
  EXPECT_TRUE(RelNear(k2, -0.5, 1e-12));
}

TEST(CurveFitTransformed, RefusalsNameTheFitAndTheReason) {
  // The outputs start at 1, so the checks after the refusals show that a refused fit leaves k0 and
  // q at 0.
  double k0 = 1, k1 = 1, k2 = 1, q = 1;
  TCurveFit zeroX;  // x = 0: no ln x, no 1/x
  Enter(zeroX, {{0, 1}, {1, 2}, {2, 5}});
  ZEL_EXPECT_THROW_MSG(zeroX.CalcLogFit(k0, k1, q), EZELMath2Error, "CalcLogFit: x must be positive");
  ZEL_EXPECT_THROW_MSG(zeroX.CalcHyperbolFit(k0, k1, q), EZELMath2Error, "CalcHyperbolFit: x must not be zero");
  ZEL_EXPECT_THROW_MSG(zeroX.CalcHoerlFit(k0, k1, k2, q), EZELMath2Error, "CalcHoerlFit: x must be positive");
  EXPECT_EQ(k0, 0);
  EXPECT_EQ(q, 0);
  // The exponential and reciprocal-linear fits use x itself, not ln x or 1/x, so x = 0 is
  // accepted.
  EXPECT_NO_THROW(zeroX.CalcExponentialFit(k0, k1, q));
  EXPECT_NO_THROW(zeroX.CalcReciLinFit(k0, k1, q));

  TCurveFit negY;
  // y = -2 has no logarithm, which blocks the power and Gauss fits, while the reciprocal-log and
  // reciprocal-hyperbolic fits only take 1/y.
  Enter(negY, {{1, 1}, {2, -2}, {3, 5}});
  ZEL_EXPECT_THROW_MSG(negY.CalcPowerFit(k0, k1, q), EZELMath2Error, "CalcPowerFit: y must be positive");
  ZEL_EXPECT_THROW_MSG(negY.CalcGaussFit(k0, k1, k2, q), EZELMath2Error, "CalcGaussFit: y must be positive");
  EXPECT_NO_THROW(negY.CalcReciLogFit(k0, k1, q));
  EXPECT_NO_THROW(negY.CalcReciHyperbolFit(k0, k1, q));

  TCurveFit zeroY;
  Enter(zeroY, {{1, 1}, {2, 0}, {3, 5}});
  ZEL_EXPECT_THROW_MSG(zeroY.CalcReciHyperbolFit(k0, k1, q), EZELMath2Error, "CalcReciHyperbolFit: y must not be zero");
  zeroY.RemoveStatValue(2);  // the indicators cover every pair entered since Init
  ZEL_EXPECT_THROW_MSG(zeroY.CalcReciLinFit(k0, k1, q), EZELMath2Error, "CalcReciLinFit: y must not be zero");

  TCurveFit one;
  one.EnterStatValue(1, 1);
  // A single pair cannot determine two coefficients.
  ZEL_EXPECT_THROW_MSG(one.CalcExponentialFit(k0, k1, q), EZELMath2Error, "CalcExponentialFit: not enough data points");
  TCurveFit two;
  Enter(two, {{1, 1}, {2, 3}});
  // Two pairs are too few for the three coefficients of the Hoerl fit.
  ZEL_EXPECT_THROW_MSG(two.CalcHoerlFit(k0, k1, k2, q), EZELMath2Error, "CalcHoerlFit: not enough data points");

  TCurveFit constX;
  // Every x is 2, so ln x is constant and its slope has no solution.
  Enter(constX, {{2, 1}, {2, 3}, {2, 4}});
  ZEL_EXPECT_THROW_MSG(constX.CalcPowerFit(k0, k1, q), EZELMath2Error,
                       "CalcPowerFit: the coefficients are not determined");
  TCurveFit twoX;  // x and x^2 are affine in each other on two points
  Enter(twoX, {{1, 1}, {3, 2}, {1, 3}, {3, 4}});
  ZEL_EXPECT_THROW_MSG(twoX.CalcGaussFit(k0, k1, k2, q), EZELMath2Error,
                       "CalcGaussFit: the coefficients are not determined");

  TCurveFit valley;  // ln y convex: no bell
  // Here ln y equals x squared exactly, so the fitted x^2 term is +1 and opens upward instead of
  // forming a peak.
  for (double x : {-2.0, -1.0, 0.0, 1.0, 2.0}) valley.EnterStatValue(x, std::exp(x * x));
  ZEL_EXPECT_THROW_MSG(valley.CalcGaussFit(k0, k1, k2, q), EZELMath2Error, "CalcGaussFit: the data have no maximum");
}

}  // namespace
