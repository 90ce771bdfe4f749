// Numeric utilities: primes, fractions, factorials, interpolation,
// polynomials, logarithms, hyperbolic and trigonometric functions, bits,
// byte order, bounds, histogram bins, tolerant parsing and the parenthesis
// check.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// Primality by trial division with every d >= 2 (independent of the table).
bool NaivePrime(int64_t n) {
  if (n < 2) return false;
  for (int64_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

}  // namespace

// ListOfPrimes is indexed from 1, and index 4792 holds 46337, the largest prime not above 46340
// (46340^2 = 2147395600 still fits in int32, while 46341^2 does not). Index 0, negative indices
// and indices past 4792 all give 0.
TEST(Primes, TableHoldsExactlyThePrimesBelowTheSquareRootOf2To31) {
  EXPECT_EQ(ListOfPrimes(1), 2);
  EXPECT_EQ(ListOfPrimes(26), 101);
  EXPECT_EQ(ListOfPrimes(4792), 46337);
  EXPECT_EQ(ListOfPrimes(4793), 0);
  EXPECT_EQ(ListOfPrimes(0), 0);
  EXPECT_EQ(ListOfPrimes(-1), 0);
  int32_t index = 0;
  // Counting the primes up to 46340 with NaivePrime and checking each index in turn shows the
  // table has no gaps and no extra entries, which the final count of 4792 confirms.
  for (int32_t n = 2; n <= 46340; ++n) {
    if (!NaivePrime(n)) continue;
    ++index;
    ASSERT_EQ(ListOfPrimes(index), n) << index;
  }
  EXPECT_EQ(index, 4792);
}

// IsPrime returns true for 0, 1 and -1 and judges a negative number by its magnitude, so -9 fails
// like 9. INT32_MIN fails because its magnitude 2^31 is even.
TEST(Primes, IsPrimeFollowsTrialDivision) {
  EXPECT_TRUE(IsPrime(0));
  EXPECT_TRUE(IsPrime(1));
  EXPECT_TRUE(IsPrime(-1));
  EXPECT_TRUE(IsPrime(-7));
  EXPECT_FALSE(IsPrime(9));
  EXPECT_FALSE(IsPrime(-9));
  EXPECT_TRUE(IsPrime(2147483647));
  EXPECT_TRUE(IsPrime(-2147483647));
  EXPECT_FALSE(IsPrime(std::numeric_limits<int32_t>::min()));
  // Squares of the largest candidate divisors catch a loop that stops one divisor short, for
  // example d * d < n instead of d * d <= n.
  EXPECT_FALSE(IsPrime(2147395600));  // 46340^2
  EXPECT_FALSE(IsPrime(2147117569));  // 46337^2
  // The comparison starts at 2 because IsPrime and NaivePrime disagree on 0 and 1.
  for (int32_t n = 2; n < 20000; ++n) ASSERT_EQ(IsPrime(n), NaivePrime(n)) << n;
}

// Factors come back in ascending order, with repeats. Any n of 1 or less yields an empty list.
TEST(Primes, FindPrimeFactors) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(FindPrimeFactors(360), (V{2, 2, 2, 3, 3, 5}));
  EXPECT_EQ(FindPrimeFactors(97), (V{97}));
  EXPECT_TRUE(FindPrimeFactors(1).empty());
  EXPECT_TRUE(FindPrimeFactors(0).empty());
  EXPECT_TRUE(FindPrimeFactors(-12).empty());
  EXPECT_EQ(FindPrimeFactors(2147483647), (V{2147483647}));
  EXPECT_EQ(FindPrimeFactors(2147483646), (V{2, 3, 3, 7, 11, 31, 151, 331}));  // Python trial division
  EXPECT_EQ(FindPrimeFactors(2147483629), (V{2147483629}));                    // a prime above 46338^2
  // A repeated prime at the top of the table must appear twice, so both trial divisions by 46337
  // are needed.
  EXPECT_EQ(FindPrimeFactors(2147117569), (V{46337, 46337}));
  EXPECT_EQ(FindPrimeFactors(1 << 30), V(30, 2));
  // Random values: ascending primes whose product is n.
  std::mt19937 rng(static_cast<uint32_t>(zel_test::TestSeed()));
  for (int k = 0; k < 300; ++k) {
    // Shifting the 32-bit output right by one keeps n in 0..2^31-1. The values 0 and 1 give empty
    // lists, which is why the product check is guarded by n > 1.
    const auto n = static_cast<int32_t>(rng() >> 1);
    const V f = FindPrimeFactors(n);
    // The partial products never exceed n, so int64 has ample room.
    int64_t product = 1;
    for (size_t i = 0; i < f.size(); ++i) {
      ASSERT_TRUE(NaivePrime(f[i])) << n;
      if (i > 0) {
        ASSERT_LE(f[i - 1], f[i]);
      }
      product *= f[i];
    }
    if (n > 1) {
      ASSERT_EQ(product, n);
    }
  }
}

// CancelFraction divides both parts by their common divisor in place and leaves each sign where it
// was. For example, 12/-18 becomes 2/-3 rather than -2/3, and -4/-6 stays negative in both parts.
// A zero in either part leaves the pair unchanged, so 0/5 does not become 0/1. INT32_MIN/INT32_MIN
// reduces to -1/-1 even though the divisor 2^31 does not fit in int32.
TEST(Fractions, CancelFraction) {
  struct Case {
    int32_t num, den, enum_, eden;
  } cases[] = {
      {12, -18, 2, -3},
      {0, 5, 0, 5},
      {5, 0, 5, 0},
      {-4, -6, -2, -3},
      {7, 13, 7, 13},
      {100, 10, 10, 1},
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), -1, -1},
      {std::numeric_limits<int32_t>::min(), 2, -1073741824, 1},
  };
  for (const auto& c : cases) {
    int32_t n = c.num, d = c.den;
    CancelFraction(n, d);
    EXPECT_EQ(n, c.enum_) << c.num << "/" << c.den;
    EXPECT_EQ(d, c.eden) << c.num << "/" << c.den;
  }
}

// 20! = 2432902008176640000 has the odd part 20!/2^18 = 9280784638125, which is below 2^53, so the
// double comparison is exact. 170! is the last factorial that is finite in double, so 171!
// overflows to infinity unless ZEL_EXTENDED80 is set. In that case 1000! is expected to be finite.
// Arguments above 1000 throw in both builds.
TEST(Factorial, ValuesAndErrors) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(1), 1);
  EXPECT_EQ(Factorial(5), 120);
  EXPECT_EQ(Factorial(20), 2432902008176640000.0);
  EXPECT_TRUE(std::isfinite(static_cast<double>(Factorial(170))));
#if !ZEL_EXTENDED80
  EXPECT_TRUE(std::isinf(Factorial(171)));
#else
  EXPECT_TRUE(std::isfinite(Factorial(1000)));
#endif
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>([] { Factorial(-1); }, "Factorial: negative argument"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>([] { Factorial(1001); }, "Factorial: argument too big"));
}

// Row 1 holds the x pivots and row 2 the y values. A query between two pivots is interpolated
// linearly, so 2.5 gives 20 + 0.5 * 10 = 25. Points outside the table extend the first or last
// segment, so 4 gives 40.
TEST(Interpolation, XYTable) {
  const TDouble2DArray t = {{1, 2, 3}, {10, 20, 30}};
  EXPECT_DOUBLE_EQ(InterpolXYTable(2.5, t), 25);
  EXPECT_DOUBLE_EQ(InterpolXYTable(0, t), 0);  // first segment extended
  EXPECT_DOUBLE_EQ(InterpolXYTable(1, t), 10);
  EXPECT_DOUBLE_EQ(InterpolXYTable(3, t), 30);
  EXPECT_DOUBLE_EQ(InterpolXYTable(4, t), 40);  // last segment extended
  // For a table that is not a straight line, x = 2 lies halfway between pivots 1 and 3, whose y
  // values are 10 and 0, so the result is 5.
  const TDouble2DArray bent = {{0, 1, 3}, {0, 10, 0}};
  EXPECT_DOUBLE_EQ(InterpolXYTable(2, bent), 5);
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>(
      [] {
        // Two rows that each hold a single point get the same message as an empty table.
        InterpolXYTable(1, {{1}, {2}});
      },
      "InterpolXYTable: pivot array must contain at least 2 rows"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>([] { InterpolXYTable(1, {}); },
                                                          "InterpolXYTable: pivot array must contain at least 2 rows"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>([] { InterpolXYTable(1, {{1}}); },  // rows are tested first
                                                          "InterpolXYTable: pivot array must contain at least 2 rows"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>(
      [] {
        // A table with three rows fails with the column message, not the row message.
        InterpolXYTable(1, {{1, 2}, {1, 2}, {1, 2}});
      },
      "InterpolXYTable: pivot array must contain 2 columns"));
}

// The values are spread evenly over [lo, hi]. With lo = 0, hi = 10 and three values the pivots lie
// at 0, 5 and 10. So 7.5 gives halfway between 10 and 40, which is 25, and 15 extends the last
// slope of 30 per 5 to give 40 + 30 = 70. Swapping lo and hi mirrors the table: with lo = 10 and
// hi = 0, x = 0 maps to the last value, 40.
TEST(Interpolation, EquidistantTable) {
  const std::vector<double> v = {0, 10, 40};
  const std::vector<int32_t> vi = {0, 10, 40};
  struct Case {
    double x, lo, hi, expected;
  } cases[] = {
      {5, 0, 10, 10},  {15, 0, 10, 70},  {5, 10, 0, 10},   {10, 0, 10, 40},
      {2.5, 0, 10, 5}, {-5, 0, 10, -10}, {7.5, 0, 10, 25}, {0, 10, 0, 40},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(InterpolTable(c.x, c.lo, c.hi, std::span<const double>(v)), c.expected) << c.x;
    // The int32 span overload must give the same doubles as the double span overload.
    EXPECT_DOUBLE_EQ(InterpolTable(c.x, c.lo, c.hi, std::span<const int32_t>(vi)), c.expected) << c.x;
  }
  // NaN passes through instead of selecting a segment.
  EXPECT_TRUE(std::isnan(InterpolTable(std::nan(""), 0, 10, std::span<const double>(v))));
  const std::vector<double> one = {1};
  EXPECT_TRUE(
      zel_test::ThrowsWithMessage<EZELMath1Error>([&] { InterpolTable(1, 0, 10, std::span<const double>(one)); },
                                                  "InterpolTable: pivot array must contain at least 2 values"));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>([&] { InterpolTable(1, 3, 3, std::span<const double>(v)); },
                                                          "InterpolTable: specified range of pivot array is zero"));
  // The four corner values are 0, 1, 2 and 3, followed by fractions along each axis. The centre
  // gives their mean, 1.5, and each corner fraction returns one corner: (1,0) gives 2, (0,1) gives
  // 1 and (1,1) gives 3.
  EXPECT_DOUBLE_EQ(InterpolZofXYRect(0, 1, 2, 3, 0.5, 0.5), 1.5);
  EXPECT_DOUBLE_EQ(InterpolZofXYRect(0, 1, 2, 3, 1, 0), 2);
  EXPECT_DOUBLE_EQ(InterpolZofXYRect(0, 1, 2, 3, 0, 1), 1);
  EXPECT_DOUBLE_EQ(InterpolZofXYRect(0, 1, 2, 3, 1, 1), 3);
}

TEST(Polynomials, ValuesAndOrderErrors) {
  const std::vector<double> c = {1, 2, 3};
  // The coefficients run from the constant term upwards, so at x = 2 the value is 1 + 2*2 + 3*4 =
  // 17. An order below 2 uses only the first terms: order 1 gives 1 + 4 = 5.
  EXPECT_EQ(Polynomial(c, 2, 2), 17);
  EXPECT_EQ(Polynomial(c, 1, 2), 5);
  EXPECT_EQ(Polynomial(c, 0, 2), 1);
  EXPECT_EQ(CenteredPolynomial(c, 2, 1, 3), 17);
  const std::vector<double> two = {1, 2};
  const std::vector<double> none;
  // Each lambda breaks the order rule in a different way: an order above the number of
  // coefficients minus one, a negative order, or no coefficients at all. The centred variant
  // reports the same message.
  for (auto f :
       std::vector<std::function<void()>>{[&] { Polynomial(two, 2, 1); }, [&] { Polynomial(c, -1, 1); },
                                          [&] { Polynomial(none, 0, 1); }, [&] { CenteredPolynomial(two, 2, 0, 1); }})
    EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>(f, "Polynomial: invalid order of polynomial"));
}

TEST(ElementaryFunctions, LogarithmsHyperbolicTrigonometric) {
  EXPECT_TRUE(zel_test::RelNear(lg(1000), 3, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(ld(8), 3, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(lg(0.01), -2, 1e-15));
  // Zero and negative arguments throw EMathError rather than returning NaN or infinity.
  for (double bad : {0.0, -1.0}) {
    EXPECT_TRUE(zel_test::ThrowsWithMessage<EMathError>([&] { lg(bad); }, "logarithm: invalid argument"));
    EXPECT_TRUE(zel_test::ThrowsWithMessage<EMathError>([&] { ld(bad); }, "logarithm: invalid argument"));
  }
  // Reference values from Python's math module.
  EXPECT_TRUE(zel_test::RelNear(Zel_math1::sinh(1), 1.1752011936438014, 2e-16));
  EXPECT_TRUE(zel_test::RelNear(Zel_math1::cosh(1), 1.5430806348152437, 2e-16));
  EXPECT_TRUE(zel_test::RelNear(Zel_math1::cosh(-2), 3.7621956910836314, 2e-16));
  EXPECT_TRUE(zel_test::RelNear(tgh(0.5), 0.46211715726000974, 2e-16));
  // exp(710) is about 2.23e308, which is above the double maximum, yet sinh(710) is half that and
  // still finite. The result must therefore not pass through exp(710) itself.
  EXPECT_TRUE(zel_test::RelNear(Zel_math1::sinh(710), 1.1169973830808557e308, 1e-15));
  // Near 0 the results keep their precision (sinh x = x + x^3/6 + ...).
  EXPECT_EQ(Zel_math1::sinh(1e-17), 1e-17);
  EXPECT_EQ(tgh(-1e-17), -1e-17);
  // Large arguments saturate at exactly plus or minus 1 instead of producing NaN from infinity
  // divided by infinity.
  EXPECT_EQ(tgh(1000), 1);
  EXPECT_EQ(tgh(-1000), -1);
  EXPECT_EQ(tg(0), 0);
  EXPECT_TRUE(zel_test::RelNear(tg(std::numbers::pi / 4), 1, 1e-15));
  EXPECT_TRUE(zel_test::RelNear(cot(std::numbers::pi / 4), 1, 1e-15));
  // The argument 0 throws rather than returning infinity.
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EMathError>([] { cot(0); }, "cotangens overflow"));
}

TEST(Bits, CodingCountingReversal) {
  // DecodeBit covers only the eight bits of a byte, so shifts outside 0..7 give 0.
  EXPECT_EQ(DecodeBit(0), 1);
  EXPECT_EQ(DecodeBit(7), 128);
  EXPECT_EQ(DecodeBit(8), 0);
  EXPECT_EQ(DecodeBit(-1), 0);
  EXPECT_EQ(DecodeLong(5), 32);
  // Bit 31 of an int32 is the sign bit, which is why DecodeLong(31) gives INT32_MIN.
  EXPECT_EQ(DecodeLong(31), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(DecodeLong(32), 0);
  // EncodeLong returns the index of the lowest set bit: -2 is ...1110, so it gives 1. Zero gives
  // 31, the same result as INT32_MIN.
  EXPECT_EQ(EncodeLong(8), 3);
  EXPECT_EQ(EncodeLong(1), 0);
  EXPECT_EQ(EncodeLong(-2), 1);
  EXPECT_EQ(EncodeLong(0), 31);
  EXPECT_EQ(EncodeLong(std::numeric_limits<int32_t>::min()), 31);
  EXPECT_EQ(CountBits(255), 8);
  EXPECT_EQ(CountBits(0), 0);
  EXPECT_EQ(CountBits(0xA5), 4);
  // BitReversal mirrors the 8 bits of a byte, so 00000110 (6) becomes 01100000 (96).
  EXPECT_EQ(BitReversal(1), 128);
  EXPECT_EQ(BitReversal(0xF0), 0x0F);
  EXPECT_EQ(BitReversal(6), 96);
  // Zero counts as a power of two here. 0x80000000u checks bit 31 of the unsigned argument.
  EXPECT_TRUE(CheckPowerOfTwo(0));
  EXPECT_TRUE(CheckPowerOfTwo(64));
  EXPECT_TRUE(CheckPowerOfTwo(0x80000000u));
  EXPECT_FALSE(CheckPowerOfTwo(96));
  EXPECT_FALSE(CheckPowerOfTwo(3));
}

// The bytes of the value are reversed in memory. The double 1.0 has the bits 0x3FF0000000000000,
// and reversing its eight bytes gives 0x000000000000F03F. For the float 1.0, 0x3F800000 becomes
// 0x0000803F.
TEST(Bits, ConvertEndianReversesTheMemoryImage) {
  EXPECT_EQ(ConvertEndian(int32_t{0x04030201}), 0x01020304);
  EXPECT_EQ(ConvertEndian(uint16_t{0x1234}), 0x3412);
  EXPECT_EQ(std::bit_cast<uint64_t>(ConvertEndian(1.0)), 0x000000000000F03FULL);
  EXPECT_EQ(std::bit_cast<uint32_t>(ConvertEndian(1.0f)), 0x0000803Fu);
  // Converting twice must restore the value exactly, including its sign and fraction bits.
  EXPECT_EQ(ConvertEndian(ConvertEndian(-2.75)), -2.75);
  EXPECT_EQ(ConvertEndian(ConvertEndian(-2.75f)), -2.75f);
}

TEST(Bounds, SignumWithinBoundsConfineValue) {
  // Signum gives -1 only for a negative argument. Zero and NaN both give 1.
  EXPECT_EQ(Signum(-0.5), -1);
  EXPECT_EQ(Signum(0), 1);
  EXPECT_EQ(Signum(2), 1);
  EXPECT_EQ(Signum(std::nan("")), 1);
  // The bounds may be given in either order and are inclusive. The optional fourth argument widens
  // both ends, so 10.5 passes with a margin of 0.5, while -0.6 misses the widened lower end of
  // -0.5.
  EXPECT_TRUE(WithinBounds(5, 10, 0));
  EXPECT_TRUE(WithinBounds(10, 0, 10));
  EXPECT_FALSE(WithinBounds(10.5, 10, 0));
  EXPECT_TRUE(WithinBounds(10.5, 10, 0, 0.5));
  EXPECT_FALSE(WithinBounds(-0.6, 0, 10, 0.5));
  // ConfineValue clamps into the range however the bounds are ordered. It has float and int32
  // overloads as well as the double one.
  EXPECT_EQ(ConfineValue(15.0, 10.0, 0.0), 10);
  EXPECT_EQ(ConfineValue(-1.0, 10.0, 0.0), 0);
  EXPECT_EQ(ConfineValue(5.0, 0.0, 10.0), 5);
  EXPECT_EQ(ConfineValue(15.0f, 10.0f, 0.0f), 10.0f);
  EXPECT_EQ(ConfineValue(int32_t{-7}, int32_t{3}, int32_t{-2}), -2);
}

// HistoBinRef returns floor((x - origin) / width) and writes the distance from the bin's left edge
// into the offset. For 7.5 with width 2, the bin is 3 and the offset is 7.5 - 6 = 1.5. For -0.5,
// the bin is floor(-0.25) = -1 and the offset is -0.5 + 2 = 1.5.
TEST(HistogramAndParsing, HistoBinRefStrToIntDefaultParentheses) {
  struct Case {
    double x, origin, width;
    int32_t bin;
    double offset;
  } cases[] = {{7.5, 0, 2, 3, 1.5}, {-0.5, 0, 2, -1, 1.5}, {4, 1, 1.5, 2, 0}, {0, 0, 2, 0, 0}};
  for (const auto& c : cases) {
    double off = -99;
    EXPECT_EQ(HistoBinRef(c.x, c.origin, c.width, off), c.bin) << c.x;
    EXPECT_DOUBLE_EQ(off, c.offset) << c.x;
  }
  double off = 0;
  // A quotient near 1e600 is far beyond int32, so the bin saturates at INT32_MAX. A NaN argument
  // gives bin 0.
  EXPECT_EQ(HistoBinRef(1e300, 0, 1e-300, off), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(HistoBinRef(std::nan(""), 0, 1, off), 0);

  // Trailing junk, empty text and values outside int32 all return the default. Surrounding spaces
  // are accepted, and $ marks a hexadecimal number.
  EXPECT_EQ(StrToIntDefault("12x", 7), 7);
  EXPECT_EQ(StrToIntDefault("", 7), 7);
  EXPECT_EQ(StrToIntDefault(" 42 ", 7), 42);
  EXPECT_EQ(StrToIntDefault("$FF", 0), 255);
  EXPECT_EQ(StrToIntDefault("-2147483648", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(StrToIntDefault("2147483648", 7), 7);

  // A stray closing parenthesis yields minus its 1-based position, so the ')' at position 6 gives
  // -6 and a leading ')' gives -1. An opening parenthesis left unclosed yields a positive result,
  // and balanced or empty text yields 0.
  EXPECT_EQ(CheckParanthInExp("(a+b))"), -6);
  EXPECT_EQ(CheckParanthInExp("((a)"), 1);
  EXPECT_EQ(CheckParanthInExp(")("), -1);
  EXPECT_EQ(CheckParanthInExp(""), 0);
  EXPECT_EQ(CheckParanthInExp("(a)(b)"), 0);
}
