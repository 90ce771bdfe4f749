// TCurveFit: polynomial fits and their significances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;
using zel_test::RelNear;

namespace {

struct ProgressGuard {
  ~ProgressGuard() {
    Zel_zelbase::MathFeedBackProc = nullptr;
    Zel_zelbase::AbortMathProc = false;
  }
};

TEST(CurveFitPoly, OrderLimitsAndInterpolation) {
  TCurveFit cf;
  Enter(cf, {{0, 1}, {1, 2}, {2, 5}, {3, 10}});  // y = 1 + x^2
  const TDoubleArray untouched = {7, 7, 7, 7, 7};
  for (const int32_t order : {4, 5, -1}) {
    SCOPED_TRACE(order);
    TDoubleArray k = untouched, alpha = {9};
    double q = 3, shift = 0;
    bool near = true;
    EXPECT_FALSE(cf.CalcPolyFit(order, k, alpha, q, near));
    EXPECT_FALSE(cf.CalcCenteredPolyFit(order, k, alpha, shift, q, near));
    EXPECT_EQ(k, untouched);
    EXPECT_EQ(alpha, TDoubleArray{9});
    EXPECT_EQ(q, 3);
    EXPECT_TRUE(near);
    EXPECT_EQ(shift, 0);
  }
  // Order n - 1 interpolates: no degrees of freedom left, every
  // significance 0. The cubic through the four points is 1 + x^2.
  TDoubleArray k(4), alpha;
  double q = 0;
  bool near = true;
  ASSERT_TRUE(cf.CalcPolyFit(3, k, alpha, q, near));
  EXPECT_FALSE(near);
  const double expected[] = {1, 0, 1, 0};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(k[i], expected[i], 1e-14) << i;
  EXPECT_EQ(alpha, TDoubleArray(4, 0.0));
  EXPECT_TRUE(RelNear(q, 1, 1e-15));
}

TEST(CurveFitPoly, CoefficientArraySizes) {
  TCurveFit cf;
  Enter(cf, {{0, 1}, {1, 3}, {2, 5}, {4, 9}});  // y = 1 + 2x
  TDoubleArray shorter;                         // grown to nOrder + 1 rather than written past
  double q;
  bool near;
  ASSERT_TRUE(cf.CalcPolyFit(1, shorter, q, near));
  ASSERT_EQ(shorter.size(), 2u);
  EXPECT_TRUE(RelNear(shorter[0], 1, 1e-14));
  EXPECT_TRUE(RelNear(shorter[1], 2, 1e-14));
  TDoubleArray longer = {0, 0, 0, 42};  // elements beyond nOrder stay
  TDoubleArray alpha = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(cf.CalcPolyFit(2, longer, alpha, q, near));
  EXPECT_EQ(longer[3], 42);
  EXPECT_NEAR(longer[2], 0, 1e-14);
  EXPECT_EQ(alpha.size(), 3u);  // resized to nOrder + 1
}

// lm(y ~ x + I(x^2) + I(x^3)) and lm(y ~ u + I(u^2) + I(u^3)), u = x - mean
// x, in R (tests/data/curvefit/make_reference.R): coefficients, p-values of
// the t tests and R^2. The centred intercept's p-value tests the reported
// coefficient (the value at the mean of x), not its distance from mean y.
TEST(CurveFitPoly, CubicAndCentredCubicAgreeWithR) {
  const Reference& ref = Reference::Get();
  for (const std::string set : {"cars", "women"}) {
    SCOPED_TRACE(set);
    TCurveFit cf;
    Enter(cf, ref.Data(set));
    TDoubleArray k(4), alpha;
    double q = 0;
    bool near = true;
    ASSERT_TRUE(cf.CalcPolyFit(3, k, alpha, q, near));
    EXPECT_FALSE(near);
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_TRUE(RelNear(k[i], ref.Value(set, "poly3_k" + n), 1e-9)) << i;
      EXPECT_TRUE(RelNear(alpha[i], ref.Value(set, "poly3_p" + n), 1e-9)) << i;
    }
    EXPECT_TRUE(RelNear(q, ref.Value(set, "poly3_r2"), 1e-13));

    double shift = 0;
    TDoubleArray kc(4), alphac;
    ASSERT_TRUE(cf.CalcCenteredPolyFit(3, kc, alphac, shift, q, near));
    EXPECT_TRUE(RelNear(shift, ref.Value(set, "cpoly3_shift"), 1e-15));
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_TRUE(RelNear(kc[i], ref.Value(set, "cpoly3_k" + n), 1e-12)) << i;
      EXPECT_TRUE(RelNear(alphac[i], ref.Value(set, "cpoly3_p" + n), 1e-9)) << i;
    }
    EXPECT_TRUE(RelNear(q, ref.Value(set, "poly3_r2"), 1e-13));
    // The returned shift, passed back in, gives the same fit.
    TDoubleArray again(4);
    double shift2 = shift;
    ASSERT_TRUE(cf.CalcCenteredPolyFit(3, again, shift2, q, near));
    EXPECT_EQ(shift2, shift);
    EXPECT_EQ(again, kc);
  }
}

// NIST StRD polynomial sets: certified coefficients and R^2. The digits
// are the log relative errors of the StRD reports; Filip (degree 10) is
// limited by its data (the powers of x rounded to doubles perturb the
// problem at about 1e-8).
TEST(CurveFitPoly, NistPolynomialSets) {
  struct Set {
    const char* Name;
    int32_t Order;
    double Digits;    // coefficients
    double R2Digits;  // certified R^2 (1 for Wampler1 and 2: exact data)
  };
  const Set sets[] = {{"Norris", 1, 12, 12},   {"Pontius", 2, 12, 12},  {"Wampler1", 5, 12, 15},
                      {"Wampler2", 5, 12, 15}, {"Wampler3", 5, 12, 12}, {"Wampler4", 5, 12, 12},
                      {"Wampler5", 5, 12, 12}, {"Filip", 10, 7, 8}};
  for (const Set& s : sets) {
    SCOPED_TRACE(s.Name);
    const NistCertified cert = NistValues(s.Name);
    ASSERT_EQ(cert.B.size(), static_cast<size_t>(s.Order) + 1);
    const Pairs data = NistData(s.Name, 0, 1);
    TCurveFit cf;
    Enter(cf, data);
    TDoubleArray k(cert.B.size()), alpha;
    double q = 0;
    bool near = true;
    ASSERT_TRUE(cf.CalcPolyFit(s.Order, k, alpha, q, near));
    EXPECT_FALSE(near);
    double digits = 15.9;
    for (size_t i = 0; i < k.size(); ++i) digits = std::min(digits, Digits(k[i], cert.B[i]));
    EXPECT_GE(digits, s.Digits);
    EXPECT_GE(Digits(q, cert.R2), s.R2Digits) << q;

    // The centred fit, checked through its values at the data against the
    // certified polynomial (both evaluated in long double), relative to the
    // largest value: the powers of x - mean cancel where y is small.
    TDoubleArray kc(cert.B.size());
    double shift = 0, qc = 0;
    ASSERT_TRUE(cf.CalcCenteredPolyFit(s.Order, kc, shift, qc, near));
    EXPECT_FALSE(near);
    EXPECT_GE(Digits(qc, cert.R2), s.R2Digits) << qc;
    long double largest = 0, worst = 0;
    for (const auto& [x, y] : data) {
      long double want = 0, got = 0;
      for (size_t i = k.size(); i-- > 0;) {
        want = want * x + cert.B[i];
        got = got * (static_cast<long double>(x) - shift) + kc[i];
      }
      largest = std::max(largest, std::fabs(want));
      worst = std::max(worst, std::fabs(got - want));
    }
    const double centred = std::min(15.9, -std::log10(static_cast<double>(worst / largest)));
    EXPECT_GE(centred, s.Digits);
    std::cout << s.Name << ": coefficients " << digits << " digits, R^2 " << Digits(q, cert.R2) << ", centred fit "
              << centred << "\n";
  }
}

// Far from the origin: the centred fit keeps its digits, and so does r^2
// of the plain fit when only y has a large mean (the sums of y^2 minus
// (sum y)^2 / n lose about 7 digits for Norris moved by 1e6).
TEST(CurveFitPoly, LargeMeans) {
  TCurveFit par;
  for (int i = -5; i <= 5; ++i) par.EnterStatValue(1e6 + i, 3 + 2 * i + 0.5 * i * i);
  TDoubleArray k(3), alpha;
  double shift = 1e6, q = 0;
  bool near = true;
  ASSERT_TRUE(par.CalcCenteredPolyFit(2, k, alpha, shift, q, near));
  EXPECT_TRUE(RelNear(k[0], 3, 1e-13));
  EXPECT_TRUE(RelNear(k[1], 2, 1e-13));
  EXPECT_TRUE(RelNear(k[2], 0.5, 1e-13));
  EXPECT_TRUE(RelNear(q, 1, 1e-15));

  constexpr double kNorrisB0 = -0.262323073774029, kNorrisB1 = 1.00211681802045, kNorrisR2 = 0.999993745883712;
  TCurveFit norris;
  for (const auto& [x, y] : NistData("Norris", 0, 1)) norris.EnterStatValue(x, y + 1e6);
  TDoubleArray kn(2);
  ASSERT_TRUE(norris.CalcPolyFit(1, kn, q, near));
  EXPECT_GE(Digits(q, kNorrisR2), 13) << q;
  EXPECT_GE(Digits(kn[1], kNorrisB1), 12) << kn[1];
  EXPECT_GE(Digits(kn[0], kNorrisB0 + 1e6), 14) << kn[0];
}

TEST(CurveFitPoly, ConstantDataAndAbort) {
  ProgressGuard guard;
  TCurveFit flat;  // constant y: the correlation is undefined, r^2 = 0
  Enter(flat, {{1, 4}, {2, 4}, {3, 4}, {5, 4}});
  TDoubleArray k(2), alpha;
  double q = 1;
  bool near;
  ASSERT_TRUE(flat.CalcPolyFit(1, k, alpha, q, near));
  EXPECT_NEAR(k[0], 4, 1e-14);
  EXPECT_NEAR(k[1], 0, 1e-14);
  EXPECT_EQ(q, 0);

  // A set abort flag is cleared on entry; one raised during the
  // decomposition stops it: false, coefficients 0.
  TCurveFit cf;
  Enter(cf, {{0, 1}, {1, 2}, {2, 5}, {3, 10}, {4, 17}});
  Zel_zelbase::AbortMathProc = true;
  ASSERT_TRUE(cf.CalcPolyFit(2, k, q, near));
  EXPECT_TRUE(RelNear(k[0], 1, 1e-14));
  const double before = Zel_zelbase::ProcStat;
  int calls = 0;
  Zel_zelbase::MathFeedBackProc = [&calls](double) {
    if (++calls == 2) Zel_zelbase::AbortMathProc = true;
  };
  EXPECT_FALSE(cf.CalcPolyFit(2, k, q, near));
  EXPECT_EQ(k, TDoubleArray(3, 0.0));
  EXPECT_EQ(Zel_zelbase::ProcStat.load() - before, 2);

  TCurveFit bad;  // non-finite data: the decomposition fails
  Enter(bad, {{0, 1}, {NAN, 2}, {2, 5}});
  EXPECT_FALSE(bad.CalcPolyFit(1, k, q, near));
}

}  // namespace
