// Complex numbers: arithmetic, division and its error, tolerance
// comparisons and polar form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr Extended pi = std::numbers::pi_v<Extended>;

void ExpectDivisionError(const TComplex& a, const TComplex& b) {
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELComplexError>([&] { CpxDiv(a, b); }, "CpxDiv: division by zero"));
}

// Restores the module tolerance after a test changes it.
class ComplexTolerance : public ::testing::Test {
protected:
  void TearDown() override { CpxNearZero = saved_; }
  Extended saved_ = CpxNearZero;
};

}  // namespace

TEST(Complex, Arithmetic) {
  const TComplex a = Cpx(1, 2), b = Cpx(3, 4);
  EXPECT_TRUE(CpxIsEqual(CpxMult(a, b), Cpx(-5, 10)));
  EXPECT_TRUE(CpxIsEqual(CpxDiv(Cpx(-5, 10), b), a));
  EXPECT_TRUE(CpxIsEqual(CpxAdd(a, b), Cpx(4, 6)));
  EXPECT_TRUE(CpxIsEqual(CpxSub(a, b), Cpx(-2, -2)));
  EXPECT_TRUE(CpxIsEqual(CpxNeg(a), Cpx(-1, -2)));
  EXPECT_TRUE(CpxIsEqual(CpxConj(a), Cpx(1, -2)));
  EXPECT_EQ(CpxAbs(b), 5);
  EXPECT_EQ(CpxAbsSqr(b), 25);
  EXPECT_TRUE(zel_test::RelNear(static_cast<double>(CpxAbs(Cpx(3e200, 4e200))), 5e200, 1e-15));  // no overflow
  EXPECT_TRUE(zel_test::RelNear(static_cast<double>(CpxAbs(Cpx(3e-200, 4e-200))), 5e-200, 1e-15));
}

TEST(Complex, DivisionByZeroAndOutOfRange) {
  ExpectDivisionError(Cpx(1, 2), Cpx(0, 0));
  ExpectDivisionError(Cpx(0, 0), Cpx(-0.0, 0));
  ExpectDivisionError(Cpx(1, std::numeric_limits<Extended>::quiet_NaN()), Cpx(1, 1));
  ExpectDivisionError(Cpx(1, 1), Cpx(std::numeric_limits<Extended>::infinity(), 1));
  const Extended big = std::numeric_limits<Extended>::max() / 2, small = std::numeric_limits<Extended>::min();
  ExpectDivisionError(Cpx(big, 0), Cpx(small, 0));  // the quotient overflows
  // Quotients inside the range are returned even where |b|^2 or a product
  // of the textbook formula leaves it.
  const Extended t = std::sqrt(std::numeric_limits<Extended>::min());  // t^2 is the smallest normal
  TComplex q = CpxDiv(Cpx(1, 0), Cpx(t / 1024, 0));
  EXPECT_TRUE(zel_test::RelNear(static_cast<double>(q.re * t / 1024), 1, 1e-15));
  EXPECT_EQ(q.im, 0);
  const Extended h = std::sqrt(std::numeric_limits<Extended>::max());
  q = CpxDiv(Cpx(1, 1), Cpx(4 * h, 4 * h));  // |b|^2 overflows
  EXPECT_TRUE(zel_test::RelNear(static_cast<double>(q.re * 4 * h), 1, 1e-15));
  EXPECT_EQ(q.im, 0);
  q = CpxDiv(Cpx(big, big), Cpx(1, 1));  // the numerator overflows
  EXPECT_TRUE(zel_test::RelNear(static_cast<double>(q.re / big), 1, 1e-15));
  EXPECT_EQ(q.im, 0);
}

TEST_F(ComplexTolerance, NearEqualityAndZero) {
  EXPECT_EQ(CpxNearZero, static_cast<Extended>(1e-15));
  EXPECT_TRUE(CpxIsNearEqual(Cpx(0, 0), Cpx(5e-16, 0)));
  EXPECT_FALSE(CpxIsEqual(Cpx(0, 0), Cpx(5e-16, 0)));
  EXPECT_FALSE(CpxIsNearEqual(Cpx(0, 0), Cpx(static_cast<Extended>(1e-15), 0)));  // strict
  EXPECT_FALSE(CpxIsNearEqual(Cpx(0, 0), Cpx(0, 2e-15)));
  EXPECT_TRUE(CpxIsZero(Cpx(1e-16, -1e-16)));
  EXPECT_FALSE(CpxIsZero(Cpx(1e-16, 1)));
  CpxNearZero = 0;
  EXPECT_FALSE(CpxIsZero(Cpx(1e-16, -1e-16)));
  EXPECT_TRUE(CpxIsZero(Cpx(0, -0.0)));
}

TEST(Complex, PolarForm) {
  struct Case {
    TComplex z;
    Extended r, phi;
  } cases[] = {
      {{-1, 0}, 1, pi},       {{0, -2}, 2, -pi / 2}, {{1, 1}, std::sqrt(Extended{2}), pi / 4},
      {{-1, -0.0}, 1, pi},    // the interval is (-pi, pi]
      {{0, 0}, 0, 0},         {{-0.0, 0}, 0, 0},      {{-0.0, -0.0}, 0, 0},
  };
  for (const auto& c : cases) {
    const TComplexPolar p = ConvertRectToPolar(c.z);
    EXPECT_NEAR(static_cast<double>(p.r), static_cast<double>(c.r), 1e-15);
    EXPECT_NEAR(static_cast<double>(p.phi), static_cast<double>(c.phi), 1e-15);
    const TComplex back = ConvertPolarToRect(p);
    EXPECT_NEAR(static_cast<double>(back.re), static_cast<double>(c.z.re), 1e-15);
    EXPECT_NEAR(static_cast<double>(back.im), static_cast<double>(c.z.im), 1e-15);
  }
}
