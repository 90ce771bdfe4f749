// Number writers: strf, bit images, engineering notation, normalised
// exponential text, angle text and conversions, Roman numerals, Gray code,
// axis scaling, the 1-2-5 series and integer rounding. Expected texts are
// worked out by hand from the definitions.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

const std::string kDeg = "\xC2\xB0";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(Strf, FixedExponentialAndOverflow) {
  struct Case {
    double x;
    int w, d;
    std::string expected;
  } cases[] = {
      {3.14159, 8, 2, "    3.14"},
      {-2, 1, 0, "-2"},
      {2.5, 0, 3, "2.500"},
      {123.5, 10, -2, " 1.235E+02"},  // E(x, 12) = " 1.235E+0002", two exponent digits dropped
      {-0.00125, 10, -2, "-1.250E-03"},
      {0, 10, -2, " 0.000E+00"},
      {1.5, 5, -2, " 1.5E+00"},       // widths below 8 count as 8
      {1e150, 10, -2, "**********"},  // exponent 150 needs three digits
      {1e-150, 12, -2, "************"},
      {2.5, 12, -1, " 2.500E+0000"},  // other negative decimals: E(x, w)
      {-2.5, 5, -7, "-2.5E+0000"},    // E with w below 10 counts as 10
      {kNaN, 5, -2, "  NAN"},
      {-kInf, 5, 1, " -INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(strf(c.x, c.w, c.d), c.expected) << c.x << " " << c.w << " " << c.d;
}

TEST(BitImages, KnownImagesAndErrors) {
  EXPECT_EQ(FPNumToHex(1.0), "3FF0000000000000");
  EXPECT_EQ(FPNumToHex(-2.0), "C000000000000000");
  EXPECT_EQ(FPNumToHex(-0.0), "8000000000000000");
  EXPECT_EQ(FPNumToHex(kInf), "7FF0000000000000");
  EXPECT_EQ(FPNumToHex(1.0f), "3F800000");
  EXPECT_EQ(FPNumToHex(-2.0f), "C0000000");
  EXPECT_EQ(HexToDouble("C000000000000000"), -2.0);
  EXPECT_EQ(HexToDouble("3ff0000000000000"), 1.0);  // lower case accepted
  EXPECT_EQ(HexToSingle("3f800000"), 1.0f);
  EXPECT_EQ(FPNumToHex(HexToDouble("7FF8000000000001")), "7FF8000000000001");  // NaN payload kept
  EXPECT_EQ(FPNumToHex(HexToSingle("7F800001")), "7F800001");

  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELError>([] { HexToDouble("3FF000000000000"); },
                                                     "HexToDouble: invalid hex string \"3FF000000000000\""));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELError>([] { HexToDouble("3FF000000000000G"); },
                                                     "HexToDouble: invalid hex string \"3FF000000000000G\""));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELError>([] { HexToDouble(" 3FF0000000000000"); },
                                                     "HexToDouble: invalid hex string \" 3FF0000000000000\""));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELError>([] { HexToSingle("3F80000"); },
                                                     "HexToSingle: invalid hex string \"3F80000\""));
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELError>([] { HexToSingle("3F80000x"); },
                                                     "HexToSingle: invalid hex string \"3F80000x\""));
  // The parsers raise the base class itself, not the module's class.
  try {
    HexToDouble("");
    ADD_FAILURE();
  } catch (const EZELError& e) {
    EXPECT_EQ(dynamic_cast<const EZELMath1Error*>(&e), nullptr);
  }
}

TEST(BitImages, RoundTripOfRandomBitPatterns) {
  std::mt19937_64 rng(zel_test::TestSeed());
  for (int k = 0; k < 20000; ++k) {
    const uint64_t bits = rng();
    const double x = std::bit_cast<double>(bits);
    const std::string s = FPNumToHex(x);
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(std::bit_cast<uint64_t>(HexToDouble(s)), bits) << s;
    const auto bits32 = static_cast<uint32_t>(bits >> 17);
    const std::string s32 = FPNumToHex(std::bit_cast<float>(bits32));
    EXPECT_EQ(std::bit_cast<uint32_t>(HexToSingle(s32)), bits32) << s32;
  }
}

#if ZEL_EXTENDED80
TEST(BitImages, ExtendedImageOfTheEightyBitBuild) {
  EXPECT_EQ(FPNumToHex(1.0L), "3FFF8000000000000000");
  EXPECT_EQ(FPNumToHex(-2.0L), "C0008000000000000000");
  EXPECT_EQ(HexToExtended("3fff8000000000000000"), 1.0L);
  EXPECT_EQ(HexToExtended("4000C000000000000000"), 3.0L);
  EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELError>([] { HexToExtended("3FFF800000000000000"); },
                                                     "HexToExtended: invalid hex string \"3FFF800000000000000\""));
  std::mt19937_64 rng(zel_test::TestSeed());
  for (int k = 0; k < 2000; ++k) {
    // Normal numbers of random sign, exponent and significand (integer bit set).
    const uint64_t mant = rng() | (1ULL << 63);
    const auto se = static_cast<uint16_t>(1 + rng() % 0x7FFE) | static_cast<uint16_t>((rng() & 1) << 15);
    char buf[21];
    std::snprintf(buf, sizeof buf, "%04X%016llX", se, static_cast<unsigned long long>(mant));
    EXPECT_EQ(FPNumToHex(HexToExtended(buf)), buf);
  }
}
#endif

TEST(EEngStr, PrefixesDigitsAndStyles) {
  struct Case {
    double x;
    int digits;
    std::string expected;
  } cases[] = {
      {12345, 3, "12.3k"},
      {12345, -3, "12k3"},
      {-4700, 2, "-4.7k"},
      {123, 3, "123"},
      {999.9, 3, "1000"},  // no decimals for e = 0; rounding carries into a fourth digit
      {0, 3, "0.00"},
      {0, 1, "0"},
      {1e15, 3, "1000T"},  // beyond the largest prefix
      {0.0047, 2, "4.7m"},
      {0.0047, -2, "4m7"},
      {1e-20, 3, "0.0100a"},        // below the smallest prefix
      {4.7e6, -1, "5M"},            // one digit: no decimals, the letter appended
      {2.2e-7, 12, "220.000000n"},  // digits clamped to 9: 9 significant digits
      {kNaN, 3, "NAN"},
      {-kInf, 3, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(EEngStr(c.x, c.digits), c.expected) << c.x << " " << c.digits;
}

TEST(MakeEFormat, NormalisedMantissaAndClamping) {
  struct Case {
    double x;
    int w, d;
    std::string expected;
  } cases[] = {
      {0, 8, 3, " 0.000E+00"},          {-0.05, 8, 2, "-0.50E-01"},
      {1, 8, 2, " 0.10E+01"},                                    // nine characters, wider than asked
      {123.456, 12, 4, "  0.1235E+03"}, {1, 8, 1, " 0.10E+01"},  // digits clamped to 2
      {1, 2, 2, " 0.10E+01"},                                    // width clamped to 8
      {1e-99, 8, 2, " 0.10E-98"},       {1e-100, 8, 2, " 0.10E-99"},
      {1e200, 8, 3, " 0.100E+201"},  // three exponent digits written in full
      {kInf, 9, 3, "      INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeEFormat(c.x, c.w, c.d), c.expected) << c.x;
  EXPECT_EQ(MakeEFormat(1, 50, 2), std::string(31, ' ') + " 0.10E+01");  // width above 40 counts as 40
  EXPECT_EQ(MakeEFormat(1, 8, 20).size(), 22u);                          // 15 digits at most
}

TEST(DegreeToStr, AllFormats) {
  struct Case {
    double v;
    TDegreeFormat f;
    int d;
    std::string expected;
  } cases[] = {
      {12.5, dfDecDeg, 2, "12.50" + kDeg},
      {12.5, dfDecDegPlain, 1, "12.5"},
      {1.5, dfDecDegPlain, 12, "1.50000000"},  // decimals clamped to 8
      {12.25, dfDegMin, 1, "12" + kDeg + " 15.0'"},
      {-0.5, dfDegMin, 0, "-0" + kDeg + "  30'"},
      {-0.25, dfDegMin, 0, "-0" + kDeg + "  15'"},        // the sign of angles between -1 and 0 stays
      {12.9999999, dfDegMin, 1, "13" + kDeg + "  0.0'"},  // rounding carries into the degrees
      {12.75, dfDegMinSec, 1, "12" + kDeg + " 45'  0.0\""},
      {-12.5083333333, dfDegMinSec, 0, "-12" + kDeg + " 30'  30\""},
      {0.0001, dfDegMinSec, 2, "0" + kDeg + "  0'  0.36\""},
      {kNaN, dfDegMin, 1, "NAN" + kDeg},
  };
  for (const auto& c : cases) EXPECT_EQ(DegreeToStr(c.v, c.f, c.d), c.expected) << c.v;
  EXPECT_EQ(DegreeToStr(1, static_cast<TDegreeFormat>(7), 1), "");
}

TEST(ConvertDegrees, ConversionTable) {
  struct Case {
    double deg, min, sec;
    TDegreeFormat from, to;
    double edeg, emin, esec;
  } cases[] = {
      {12.5, 0, 0, dfDecDeg, dfDegMinSec, 12, 30, 0},
      {12, 30.5, 0, dfDegMin, dfDegMinSec, 12, 30, 30},
      {12.75, 5, 5, dfDecDeg, dfDegMin, 12, 45, 0},
      {12, 30, 36, dfDegMinSec, dfDecDeg, 12.51, 0, 0},
      {12, 30, 36, dfDegMinSec, dfDegMin, 12, 30.6, 0},
      {12.7, 30, 36, dfDegMinSec, dfDegMinSec, 12.7, 30, 36},
      {12, 30.5, 7, dfDegMin, dfDegMin, 12, 30.5, 0},
      {12.5, 10, 10, dfDecDeg, dfDecDeg, 12.5, 0, 0},
      {-12, 30, 0, dfDegMin, dfDecDeg, -11.5, 0, 0},  // the sign stays on the degrees
      {-12.5, 0, 0, dfDecDeg, dfDegMin, -12, 30, 0},
      {12, 30, 36, dfDecDegPlain, dfDecDeg, 12, 30, 36},  // other formats change nothing
      {12, 30, 36, dfDecDeg, dfDecDegPlain, 12, 30, 36},
  };
  for (const auto& c : cases) {
    double d = c.deg, m = c.min, s = c.sec;
    ConvertDegrees(d, m, s, c.from, c.to);
    EXPECT_TRUE(zel_test::RelNear(d, c.edeg, 1e-14)) << c.deg << " " << c.from << "->" << c.to;
    EXPECT_TRUE(zel_test::RelNear(m, c.emin, 1e-13)) << c.deg << " " << c.from << "->" << c.to;
    EXPECT_TRUE(zel_test::RelNear(s, c.esec, 1e-12)) << c.deg << " " << c.from << "->" << c.to;
  }
}

TEST(ConvertDegrees, RangeErrorsLeaveArgumentsUnchanged) {
  double d = 1, m = 60, s = 60;
  ConvertDegrees(d, m, s, dfDegMinSec, dfDegMinSec);  // 60 is allowed
  struct Case {
    double min, sec;
    const char* msg;
  } cases[] = {
      {60.5, 0, "ConvertDegrees: invalid range of minutes"},
      {-0.1, 0, "ConvertDegrees: invalid range of minutes"},
      {kNaN, 0, "ConvertDegrees: invalid range of minutes"},
      {70, -1, "ConvertDegrees: invalid range of minutes"},  // minutes are checked first
      {10, -1, "ConvertDegrees: invalid range of seconds"},
      {10, 61, "ConvertDegrees: invalid range of seconds"},
  };
  for (const auto& c : cases) {
    double deg = 5.5, min = c.min, sec = c.sec;
    EXPECT_TRUE(zel_test::ThrowsWithMessage<EZELMath1Error>(
        [&] { ConvertDegrees(deg, min, sec, dfDecDegPlain, dfDecDeg); }, c.msg));
    EXPECT_EQ(deg, 5.5);
    EXPECT_EQ(sec, c.sec);
  }
}

TEST(RoundDegrees, NiceSteps) {
  struct Case {
    int d, m, s;
    bool up;
    int ed, em, es;
  } cases[] = {
      {0, 40, 0, true, 1, 0, 0},     {0, 40, 0, false, 0, 30, 0}, {400, 0, 0, true, 360, 0, 0},
      {400, 0, 0, false, 360, 0, 0}, {4, 0, 0, true, 5, 0, 0},    {4, 0, 0, false, 3, 0, 0},
      {2, 30, 0, true, 3, 0, 0},     {2, 30, 0, false, 2, 0, 0},  {0, 12, 0, true, 0, 15, 0},
      {0, 30, 0, true, 0, 30, 0},    {0, 70, 0, false, 0, 30, 0}, {0, 12, 40, true, 0, 15, 0},
      {0, 0, 40, true, 0, 1, 0},     {0, 0, 40, false, 0, 0, 30}, {0, 0, 7, true, 0, 0, 10},
      {0, 0, 1, false, 0, 0, 1},     {-1, 5, 5, true, 0, 0, 0},   {3, -5, 0, false, 0, 0, 0},
      {0, 0, 0, true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t d = c.d, m = c.m, s = c.s;
    RoundDegrees(d, m, s, c.up);
    EXPECT_EQ(d, c.ed) << c.d << " " << c.m << " " << c.s << " " << c.up;
    EXPECT_EQ(m, c.em) << c.d << " " << c.m << " " << c.s << " " << c.up;
    EXPECT_EQ(s, c.es) << c.d << " " << c.m << " " << c.s << " " << c.up;
  }
}

TEST(RomanAndGray, Values) {
  EXPECT_EQ(Roman(1994), "MCMXCIV");
  EXPECT_EQ(Roman(4), "IV");
  EXPECT_EQ(Roman(3888), "MMMDCCCLXXXVIII");
  EXPECT_EQ(Roman(29999), std::string(29, 'M') + "CMXCIX");
  EXPECT_EQ(Roman(0), "");
  EXPECT_EQ(Roman(-5), "");
  EXPECT_EQ(Roman(30000), "");
  EXPECT_EQ(GrayCode(2), 3);
  EXPECT_EQ(GrayCode(5), 7);
  EXPECT_EQ(GrayCode(0), 0);
  EXPECT_EQ(GrayCode(65535), 32768);
}

TEST(CalcScalePars, StepsFirstTickAndSubticks) {
  struct Case {
    int n;
    double a, b;
    double efirst, edist;
    int esub;
  } cases[] = {
      {5, 0, 10, 0, 1, 5},       // raw step exactly 2 gives the next smaller step 1
      {4, 0, 10, 0, 2, 4},       // raw step 2.5 gives 2
      {5, 10, 0, 10, -1, 5},     // descending axis
      {-5, 0, 10, 0, 1, 5},      // negative n counts as |n|
      {3, 0, 1, 0, 0.2, 4},      // raw step 0.333
      {2, 0.3, 10, 2, 2, 4},     // raw step 4.85 gives 2; first multiple of 2 beyond 0.3
      {10, 7, 107, 10, 10, 5},   // raw step 10: first multiple of 10 at or beyond 7
      {0, 0.5, 20, 1, 1, 1},     // n = 0: integers, one subtick for long axes
      {0, 3, 1, 2, 1, 5},        // n = 0, descending: int(a) - 1
      {7, 2.5, 2.5, 2.5, 0, 1},  // a = b
  };
  for (const auto& c : cases) {
    double first = -99, dist = -99;
    uint16_t sub = 99;
    CalcScalePars(c.n, c.a, c.b, first, dist, sub);
    EXPECT_NEAR(first, c.efirst, 1e-12) << c.n << " " << c.a << " " << c.b;
    EXPECT_TRUE(zel_test::RelNear(dist, c.edist, 1e-14)) << c.n << " " << c.a << " " << c.b;
    EXPECT_EQ(sub, c.esub) << c.n << " " << c.a << " " << c.b;
  }
}

TEST(CalcScalePars, TerminatesWhenTheStepIsBelowTheResolution) {
  // Steps far below the spacing of doubles near a: adding the step to the
  // first tick no longer changes it, while the tick is still below a (found
  // by a search in Python; the stepping loop never ended for them).
  struct Case {
    double a, b;
    int n;
  } cases[] = {{6.958328667684466e+16, 6.958328667684468e+16, 100},
               {3.4570041470875904e+16, 3.4570041470875972e+16, 1000000},
               {8.375779756625744e+16, 8.37577975662575e+16, 10},
               {1e20, std::nextafter(1e20, kInf), 1000000}};
  for (const auto& c : cases) {
    double first = 0, dist = 0;
    uint16_t sub = 0;
    CalcScalePars(c.n, c.a, c.b, first, dist, sub);
    EXPECT_GT(dist, 0);
    EXPECT_LE(std::fabs(first - c.a), 1e-14 * c.a) << c.a;
  }
  double first = 0, dist = 0;
  uint16_t sub = 0;
  CalcScalePars(0, 9007199254740993.0 * 2, 1e300, first, dist, sub);  // integers beyond 2^53
  EXPECT_TRUE(std::isfinite(first));
  CalcScalePars(5, kNaN, 1, first, dist, sub);
  CalcScalePars(5, 0, kInf, first, dist, sub);
}

TEST(Series125, NearestUpwardDownward) {
  struct Case {
    double x, round, pos, neg;
  } cases[] = {
      {2.9, 2, 5, 2},
      {7.9, 5, 10, 5},
      {9, 10, 10, 5},
      {1.49, 1, 2, 1},
      {2.1, 2, 5, 2},
      {-2.1, -2, -2, -5},
      {-0.04, -0.05, -0.02, -0.05},
      {0.7, 0.5, 1, 0.5},
      {1000, 1000, 1000, 1000},
      {3.1e-7, 5e-7, 5e-7, 2e-7},
  };
  for (const auto& c : cases) {
    // The series values are the doubles nearest to q 10^k, exactly.
    EXPECT_EQ(Round125(c.x), c.round) << c.x;
    EXPECT_EQ(RoundPos125(c.x), c.pos) << c.x;
    EXPECT_EQ(RoundNeg125(c.x), c.neg) << c.x;
  }
  EXPECT_EQ(Round125(4e30), 5e30);
  EXPECT_EQ(Round125(0), 0);
  EXPECT_EQ(RoundPos125(0), 0);
  EXPECT_EQ(RoundNeg125(0), 0);
}

// Every value +-{1, 2, 5} 10^k, k = -300..300, taken as the double nearest
// to it (strtod), maps to itself under all three roundings; one step past
// a value of 2 or 5 moves to the neighbouring series value, and Round125
// changes at the doubles nearest to 1.5, 3 and 8 times 10^k. Powers of ten
// count as such within a relative 2.3e-14, so their neighbours are tested
// at a relative 1e-13.
TEST(Series125, EverySeriesValueAndThresholdInEveryDecade) {
  const auto dec = [](int q, int k) {
    return std::strtod((std::to_string(q) + "e" + std::to_string(k)).c_str(), nullptr);
  };
  std::vector<double> series;  // ascending, 1e-301 .. 1e301
  for (int k = -301; k <= 300; ++k)
    for (int q : {1, 2, 5}) series.push_back(dec(q, k));
  series.push_back(dec(1, 301));
  int wrong = 0;
  const auto check = [&](const char* f, double x, double got, double want) {
    if (got == want) return;
    if (++wrong <= 10) ADD_FAILURE() << f << "(" << x << ") = " << got << ", want " << want;
  };
  for (size_t i = 3; i + 3 < series.size(); ++i) {
    const double v = series[i], prev = series[i - 1], next = series[i + 1];
    const bool power = i % 3 == 0;
    for (const double s : {1.0, -1.0}) {
      check("Round125", s * v, Round125(s * v), s * v);
      check("RoundPos125", s * v, RoundPos125(s * v), s * v);
      check("RoundNeg125", s * v, RoundNeg125(s * v), s * v);
      const double up = power ? v * (1 + 1e-13) : std::nextafter(v, kInf);
      const double down = power ? v * (1 - 1e-13) : std::nextafter(v, 0.0);
      check("RoundPos125", s * up, s > 0 ? RoundPos125(up) : -RoundNeg125(-up), next);
      check("RoundNeg125", s * up, s > 0 ? RoundNeg125(up) : -RoundPos125(-up), v);
      check("RoundNeg125", s * down, s > 0 ? RoundNeg125(down) : -RoundPos125(-down), prev);
      check("RoundPos125", s * down, s > 0 ? RoundPos125(down) : -RoundNeg125(-down), v);
    }
  }
  for (int k = -300; k <= 300; ++k) {
    const struct {
      double at, below, above;
    } steps[] = {{dec(15, k - 1), dec(1, k), dec(2, k)},
                 {dec(3, k), dec(2, k), dec(5, k)},
                 {dec(8, k), dec(5, k), dec(1, k + 1)}};
    for (const auto& t : steps)
      for (const double s : {1.0, -1.0}) {
        check("Round125", s * t.at, Round125(s * t.at), s * t.above);
        check("Round125", s * t.at, Round125(s * std::nextafter(t.at, 0.0)), s * t.below);
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Round125(kInf), kInf);
  EXPECT_EQ(RoundNeg125(-kInf), -kInf);
  EXPECT_TRUE(std::isnan(RoundPos125(kNaN)));
  EXPECT_EQ(RoundPos125(std::numeric_limits<double>::max()), kInf);  // 2e308 is beyond the range
  EXPECT_EQ(RoundNeg125(std::numeric_limits<double>::max()), 1e308);
}

TEST(IntegerRounding, RoundLimitIntPosIntNeg) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(RoundLimit(2.5, 0, 10), 2);  // halves to even
  EXPECT_EQ(RoundLimit(3.5, 0, 10), 4);
  EXPECT_EQ(RoundLimit(-7, 0, 10), 0);
  EXPECT_EQ(RoundLimit(20, 0, 10), 10);
  EXPECT_EQ(RoundLimit(5, 10, 0), 0);  // hi wins when lo > hi
  EXPECT_EQ(RoundLimit(kNaN, 1, 5), 1);
  EXPECT_EQ(RoundLimit(1e30, kMin, kMax), kMax);
  EXPECT_EQ(RoundLimit(-1e30, kMin, kMax), kMin);
  EXPECT_EQ(RoundLimit(9007199254740992.0, 9007199254740993LL, kMax), 9007199254740993LL);  // exact bounds

  EXPECT_EQ(IntPos(-1.5), -1);
  EXPECT_EQ(IntNeg(-1.5), -2);
  EXPECT_EQ(IntPos(2), 2);
  EXPECT_EQ(IntNeg(2), 2);
  EXPECT_EQ(IntPos(2.0000001), 3);
  EXPECT_EQ(IntPos(1e20), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(IntNeg(-1e20), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(IntPos(kNaN), 0);
}

TEST(NumberText, WritersIgnoreADecimalCommaLocale) {
  zel_test::CommaLocale comma;
  ZEL_REQUIRE_COMMA_LOCALE(comma);
  EXPECT_EQ(strf(1.5, 0, 2), "1.50");
  EXPECT_EQ(strf(-0.0025, 10, -2), "-2.500E-03");
  EXPECT_EQ(EEngStr(12345, 3), "12.3k");
  EXPECT_EQ(MakeEFormat(-0.05, 8, 2), "-0.50E-01");
  EXPECT_EQ(DegreeToStr(12.25, dfDegMin, 1), "12" + kDeg + " 15.0'");
  EXPECT_EQ(DegreeToStr(12.5, dfDecDeg, 2), "12.50" + kDeg);
}
