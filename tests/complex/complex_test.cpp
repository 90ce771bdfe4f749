// Complex numbers: arithmetic, division and its error, tolerance
// comparisons and polar form.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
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

// Quotients of parts with magnitudes 1e-300 .. 1e300 against the quotient
// of std::complex<long double> (64-bit mantissa, exponent range far beyond
// the products): normwise within 4 ulps where it is a normal double,
// within the subnormal resolution below that, EZELComplexError above the
// double range.
TEST(Complex, DivisionAcrossTheWholeRange) {
  using LC = std::complex<long double>;
  const auto check = [](double ar, double ai, double br, double bi) -> ::testing::AssertionResult {
    const LC ref = LC(ar, ai) / LC(br, bi);
    const long double norm = std::abs(ref);
    if (norm > std::numeric_limits<Extended>::max()) {  // the range of the parts (long double in the 80-bit build)
      try {
        CpxDiv(Cpx(ar, ai), Cpx(br, bi));
      } catch (const EZELComplexError&) {
        return ::testing::AssertionSuccess();
      }
      return ::testing::AssertionFailure() << "no error for a quotient of modulus " << static_cast<double>(norm);
    }
    const TComplex q = CpxDiv(Cpx(ar, ai), Cpx(br, bi));
    const long double err = std::abs(LC(q.re, q.im) - ref);
    const long double tol =
        4 * std::numeric_limits<double>::epsilon() * norm + 2 * std::numeric_limits<double>::denorm_min();
    if (err <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << ar << ", " << ai << ") / (" << br << ", " << bi << "): error "
                                         << static_cast<double>(err / norm) << " of the modulus";
  };
  // a conj(b) underflows although the quotient is an ordinary number.
  EXPECT_TRUE(zel_test::RelNear(static_cast<double>(CpxDiv(Cpx(1e-300, 0), Cpx(1e-100, 0)).re), 1e-200, 4.5e-16));
  EXPECT_TRUE(check(4.90e-167, -7.57e-168, -9.64e-149, 2.96e-149));
  EXPECT_TRUE(check(1e-300, 1e-300, 1e-300, -1e-300));
  EXPECT_TRUE(check(1e300, 0, 1e-10, 1e-10));  // overflows
  EXPECT_TRUE(check(1e-300, 0, 1e100, 0));     // subnormal quotient

  std::mt19937_64 gen(zel_test::TestSeed());
  std::uniform_real_distribution<double> mant(1, 10), expo(-300, 300);
  const auto part = [&] {
    if (gen() % 8 == 0) return 0.0;
    return (gen() % 2 ? -1 : 1) * mant(gen) * std::pow(10.0, std::floor(expo(gen)));
  };
  int failures = 0;
  for (int i = 0; i < 20000 && failures < 10; ++i) {
    double br = part(), bi = part();
    if (br == 0 && bi == 0) br = 1;
    const auto r = check(part(), part(), br, bi);
    if (!r) {
      ++failures;
      ADD_FAILURE() << r.message();
    }
  }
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
      {{-1, 0}, 1, pi},    {{0, -2}, 2, -pi / 2}, {{1, 1}, std::sqrt(Extended{2}), pi / 4},
      {{-1, -0.0}, 1, pi},  // the interval is (-pi, pi]
      {{0, 0}, 0, 0},      {{-0.0, 0}, 0, 0},     {{-0.0, -0.0}, 0, 0},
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
