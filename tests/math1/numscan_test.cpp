// Scanners and validators of number text: their grammars, failure without
// moving the position, and the round trip of every writer's output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

const std::string kDeg = "\xC2\xB0";

// Concatenation without operator+ chains (which trip a false -Wrestrict
// warning of GCC 12 at -O2).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (auto p : parts) s.append(p);
  return s;
}

// Pairs a scanner's return value with the position it left behind, so one table row states both.
struct IntScan {
  int32_t value;
  int32_t pos;
};

// pos is a by-value copy handed on by reference, so the scanner's advance shows in the returned
// pair while the table's start stays fixed.
template <typename F>
IntScan RunScan(F scan, const std::string& text, int32_t pos = 0) {
  const int32_t v = scan(text, pos);
  return {v, pos};
}

}  // namespace

// Each scanner skips blanks from pos, reads the longest run of digits it accepts and moves pos
// past it; on failure it returns 0 and leaves pos at its start. Values whose significant bits fit
// in 32 are read as two's complement, so eight F give -1 while nine significant hex digits fail.
TEST(IntegerScanners, GrammarAndRange) {
  struct Case {
    int32_t (*scan)(std::string_view, int32_t&);
    std::string text;
    int32_t start, value, end;  // end == start: no number
  } cases[] = {
      {ScanHex, "FF", 0, 255, 2},
      {ScanHex, "  1a2B rest", 0, 0x1A2B, 6},
      {ScanHex, "ab 7F", 2, 0x7F, 5},
      {ScanHex, "FFFFFFFF", 0, -1, 8},
      {ScanHex, "00000000FFFFFFFF", 0, -1, 16},  // leading zeros do not count
      {ScanHex, "100000000", 0, 0, 0},           // beyond 32 bits
      {ScanHex, "0x1F", 0, 0, 1},                // no prefixes: reads the 0
      {ScanHex, "xyz", 0, 0, 0},
      {ScanHex, "   ", 0, 0, 0},
      {ScanHex, "", 0, 0, 0},
      {ScanOctal, "777", 0, 511, 3},
      {ScanOctal, "37777777777", 0, -1, 11},
      {ScanOctal, "40000000000", 0, 0, 0},
      {ScanOctal, "0128", 0, 10, 3},
      {ScanOctal, "8", 0, 0, 0},
      {ScanBin, "101", 0, 5, 3},
      {ScanBin, std::string(32, '1'), 0, -1, 32},
      {ScanBin, std::string(33, '1'), 0, 0, 0},
      {ScanBin, Cat({std::string(40, '0'), "1"}), 0, 1, 41},
      {ScanBin, "2", 0, 0, 0},
      {ScanDecimal, "-00042", 0, -42, 6},
      {ScanDecimal, "+7", 0, 7, 2},
      {ScanDecimal, "12x", 0, 12, 2},
      {ScanDecimal, "2147483647", 0, 2147483647, 10},
      {ScanDecimal, "2147483648", 0, 0, 0},
      {ScanDecimal, "-2147483648", 0, std::numeric_limits<int32_t>::min(), 11},
      {ScanDecimal, "-2147483649", 0, 0, 0},
      {ScanDecimal, Cat({std::string(5000, '0'), "12"}), 0, 12, 5002},
      {ScanDecimal, std::string(5000, '9'), 0, 0, 0},
      {ScanDecimal, "- 5", 0, 0, 0},
      {ScanDecimal, "-", 0, 0, 0},
      {ScanDecimal, "5", -1, 0, -1},  // positions outside the text fail
      {ScanDecimal, "5", 2, 0, 2},
  };
  // In "0x1F" only the 0 is read and pos stops at the x, and "0128" stops before 8, giving octal
  // 12 = 10. The int32 limit depends on the sign, so -2147483648 fits and 2147483648 fails, and
  // leading zeros never count toward the length.
  for (const auto& c : cases) {
    const IntScan r = RunScan(c.scan, c.text, c.start);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.pos, c.end) << '"' << c.text << '"';
  }
}

// Only a single number with optional blanks around it passes: inner blanks, trailing characters or
// an empty string fail, as do the scanners' range limits such as nine significant hex digits.
TEST(IntegerValidators, WholeTextOnly) {
  EXPECT_TRUE(IsValidHex("  FF  "));
  EXPECT_TRUE(IsValidHex("deadBEEF"));
  EXPECT_FALSE(IsValidHex("F F"));
  EXPECT_FALSE(IsValidHex("FFG"));
  EXPECT_FALSE(IsValidHex(""));
  EXPECT_FALSE(IsValidHex("123456789"));
  EXPECT_TRUE(IsValidOct("0777"));
  EXPECT_FALSE(IsValidOct("8"));
  EXPECT_TRUE(IsValidBin("\t0101 "));
  EXPECT_FALSE(IsValidBin("012"));
  EXPECT_TRUE(IsValidDecInt("-00042"));
  EXPECT_TRUE(IsValidDecInt("+0"));
  EXPECT_FALSE(IsValidDecInt("12x"));
  EXPECT_FALSE(IsValidDecInt("99999999999"));
  EXPECT_FALSE(IsValidDecInt("1.0"));
}

TEST(IntegerScanners, ReadBackWhatTheDigitWritersWrite) {
  std::mt19937 rng(static_cast<uint32_t>(zel_test::TestSeed()));
  std::vector<int32_t> values = {0, 1, -1, 7, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  for (int k = 0; k < 5000; ++k) values.push_back(static_cast<int32_t>(rng()));
  for (const int32_t v : values) {
    const auto u = static_cast<uint32_t>(v);
    for (int d = 1; d <= 32; ++d) {
      struct W {
        std::string text;
        int32_t (*scan)(std::string_view, int32_t&);
        bool (*valid)(std::string_view);
        int bits, maxd;
      } writers[] = {{Hex(v, static_cast<uint8_t>(d)), ScanHex, IsValidHex, 4, 8},
                     {Octal(v, static_cast<uint8_t>(d)), ScanOctal, IsValidOct, 3, 11},
                     {Bin(v, static_cast<uint8_t>(d)), ScanBin, IsValidBin, 1, 32}};
      for (const auto& w : writers) {
        // Widths above a writer's digit maximum, 8 hex, 11 octal or 32 binary, are skipped for
        // that writer.
        if (d > w.maxd) continue;
        const int shown = w.bits * d;  // the writer keeps the low bits
        // The test on shown avoids shifting 1u by 32 or more, which is undefined; 11 octal digits
        // cover 33 bits and keep the whole value, while d = 3 in octal keeps 9 bits, mask 0x1FF.
        const uint32_t expected = shown >= 32 ? u : (u & ((1u << shown) - 1));
        int32_t pos = 0;
        ASSERT_EQ(static_cast<uint32_t>(w.scan(w.text, pos)), expected) << w.text;
        ASSERT_EQ(pos, static_cast<int32_t>(w.text.size()));
        ASSERT_TRUE(w.valid(w.text)) << w.text;
      }
    }
    // Decimal keeps the low d digits of the magnitude together with the sign: -12345 with d = 3
    // must read back as -345.
    for (int d = 1; d <= 10; ++d) {
      const std::string t = Decimal(v, static_cast<uint8_t>(d));
      int64_t mod = 1;
      for (int k = 0; k < d; ++k) mod *= 10;
      // The magnitude is taken in int64 because negating INT32_MIN overflows int32; mod reaches
      // 10^10, also beyond int32.
      const int64_t mag = v < 0 ? -static_cast<int64_t>(v) : v;
      const int64_t expected = (v < 0 ? -1 : 1) * (mag % mod);
      int32_t pos = 0;
      ASSERT_EQ(ScanDecimal(t, pos), expected) << t;
      ASSERT_EQ(pos, static_cast<int32_t>(t.size()));
      ASSERT_TRUE(IsValidDecInt(t)) << t;
    }
  }
}

// comma true admits ',' beside '.', and maxChars above 0 limits the number's own characters after
// the skipped blanks, so "  -1.25" with 4 reads -1.2 and ends at 2 + 4 = 6. Overflow fails and
// keeps pos, while underflow consumes the text and yields 0.
TEST(ScanFPNum, GrammarSeparatorsAndLimits) {
  struct Case {
    std::string text;
    bool comma;
    int32_t maxChars;
    double value;
    int32_t end;  // 0: no number
  } cases[] = {
      {"  -1.5e3x", false, 0, -1500, 8},
      {"1.5e", false, 0, 1.5, 3},  // an exponent needs digits
      {"1.5e+", false, 0, 1.5, 3},
      {"2E-2", false, 0, 0.02, 4},
      {".5", false, 0, 0.5, 2},
      {"5.", false, 0, 5, 2},
      {"+2", false, 0, 2, 2},
      {"3,25", false, 0, 3, 1},
      {"3,25", true, 0, 3.25, 4},
      {"3.25", true, 0, 3.25, 4},
      {"12345", false, 3, 123, 3},  // fixed-width field
      {"  -1.25", false, 4, -1.2, 6},
      {"1e400", false, 0, 0, 0},   // beyond the double range
      {"1e-400", false, 0, 0, 6},  // below it: 0
      {Cat({"0.", std::string(400, '0'), "1"}), false, 0, 0, 403},
      {Cat({"1", std::string(300, '0')}), false, 0, 1e300, 301},
      {Cat({"1", std::string(309, '0')}), false, 0, 0, 0},
      {".", false, 0, 0, 0},
      {"-", false, 0, 0, 0},
      {"e5", false, 0, 0, 0},
      {"*****", false, 0, 0, 0},
  };
  // One followed by 309 zeros is 1e309, above the largest double of about 1.8e308, so it fails
  // like 1e400; a 1 after 400 zeros lies below the smallest subnormal and reads as 0.
  for (const auto& c : cases) {
    int32_t pos = 0;
    const double v = ScanFPNum(c.text, c.comma, c.maxChars, pos);
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    EXPECT_EQ(pos, c.end) << '"' << c.text << '"';
  }
  int32_t pos = 0;
  // Special values match in upper and lower case, and pos counts the skipped blank: " NAN" ends at
  // 4.
  EXPECT_TRUE(std::isnan(ScanFPNum(" NAN", false, 0, pos)));
  EXPECT_EQ(pos, 4);
  pos = 0;
  EXPECT_EQ(ScanFPNum("-inf", false, 0, pos), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(pos, 4);
}

// The second argument of IsValidDouble admits INF and NAN, and the separator setting picks which
// of '.' and ',' is accepted; IsValidFPNum checks only the grammar, so 1e999 passes there and NAN
// does not.
TEST(FloatValidators, SeparatorSettingsAndSpecialValues) {
  EXPECT_TRUE(IsValidDouble(" 2.5 ", false, dpsPoint));
  EXPECT_FALSE(IsValidDouble("2.5 x", false, dpsPoint));
  EXPECT_FALSE(IsValidDouble("", false, dpsPoint));
  EXPECT_FALSE(IsValidDouble("1e", false, dpsPoint));
  EXPECT_TRUE(IsValidDouble("1,5", false, dpsComma));
  EXPECT_FALSE(IsValidDouble("1.5", false, dpsComma));
  EXPECT_TRUE(IsValidDouble("1.5", false, dpsBoth));
  EXPECT_TRUE(IsValidDouble("1,5", false, dpsBoth));
  EXPECT_FALSE(IsValidDouble("1e999", false, dpsPoint));  // overflows a double
  EXPECT_TRUE(IsValidFPNum("1e999", dpsPoint));           // but is a number
  EXPECT_TRUE(IsValidDouble("-INF", true, dpsPoint));
  EXPECT_FALSE(IsValidDouble("-INF", false, dpsPoint));
  EXPECT_FALSE(IsValidFPNum("NAN", dpsPoint));
  EXPECT_TRUE(IsValidFPNum("-.5E+3", dpsPoint));
  EXPECT_FALSE(IsValidFPNum("1.2.3", dpsPoint));
}

// FloatToStr must round trip bit-exactly, fixed text from strf within half a unit of its last
// decimal, exponential text within half a unit of its last significant digit.
TEST(ScanFPNum, ReadsBackStrfAndShortestText) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> mant(1, 10);
  std::uniform_int_distribution<int> expo(-30, 30);
  for (int k = 0; k < 4000; ++k) {
    const double x = (rng() & 1 ? -1 : 1) * mant(rng) * std::pow(10.0, expo(rng));
    // Shortest text: bit-exact.
    const std::string s = FloatToStr(x);
    int32_t pos = 0;
    ASSERT_EQ(ScanFPNum(s, false, 0, pos), x) << s;
    ASSERT_EQ(pos, static_cast<int32_t>(s.size()));
    // Fixed text: within half a unit of the last decimal.
    for (int d : {0, 3, 9}) {
      const std::string f = strf(x, 12, d);
      pos = 0;
      const double back = ScanFPNum(f, false, 0, pos);
      ASSERT_EQ(pos, static_cast<int32_t>(f.size())) << f;
      // For d = 3 the bound is 0.0005 with 1e-9 of relative slack, plus 1e-15 of |x| for the
      // binary rounding of the scanned value.
      ASSERT_LE(std::fabs(back - x), 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + std::fabs(x) * 1e-15) << f;
      ASSERT_TRUE(IsValidDouble(f, false, dpsPoint)) << f;
      ASSERT_TRUE(IsValidFPNum(f, dpsPoint)) << f;
    }
    // Exponential text with four and with two exponent digits: w - 8 and
    // w - 6 significant digits.
    for (int w : {10, 16}) {
      const std::string e4 = strf(x, w, -1);
      const std::string e2 = strf(x, w, -2);
      for (const auto& [text, sig] : {std::pair{e4, w - 8}, std::pair{e2, w - 6}}) {
        pos = 0;
        const double back = ScanFPNum(text, false, 0, pos);
        ASSERT_EQ(pos, static_cast<int32_t>(text.size())) << text;
        // The last of sig digits is worth 10^(1 - sig) of the leading one, so for w = 10 with four
        // exponent digits only 2 digits remain and the error may reach 5% of |x|.
        ASSERT_LE(std::fabs(back - x), 0.5 * std::pow(10.0, 1 - sig) * std::fabs(x) * 1.000001) << text;
        ASSERT_TRUE(IsValidDouble(text, false, dpsPoint)) << text;
      }
    }
  }
  // strf pads the special spellings to width 8, and the scan must consume the blanks too; NaN is
  // checked with isnan because it never equals itself.
  for (double special : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    const std::string t = strf(special, 8, 2);
    int32_t pos = 0;
    const double back = ScanFPNum(t, false, 0, pos);
    EXPECT_EQ(pos, 8);
    EXPECT_TRUE(back == special || (std::isnan(back) && std::isnan(special))) << t;
    EXPECT_TRUE(IsValidDouble(t, true, dpsPoint)) << t;
  }
}

// fmt gets the detected format, or -1 when no angle is read, and starts at 99 so an unset output
// shows. Without plain a degree sign is required, and a fractional part ends the angle; seconds of
// 60 pass while 61 fail, and a minus on the degrees applies to the whole angle, so -0 degrees 30
// minutes is -0.5.
TEST(ScanDegrees, NotationsAndFailures) {
  struct Case {
    std::string text;
    bool plain;
    double value;
    int32_t format;
    int32_t end;  // 0: no angle
  } cases[] = {
      {"-0" + kDeg + "  30'", false, -0.5, dfDegMin, 9},
      {"12" + kDeg + " 45'  0.0\"", false, 12.75, dfDegMinSec, 14},
      {"12.50" + kDeg, false, 12.5, dfDecDeg, 7},
      {"12\xB0", false, 12, dfDecDeg, 3},  // single-byte degree sign
      {"12.5", true, 12.5, dfDecDegPlain, 4},
      {"12.5", false, 0, -1, 0},                                         // plain numbers only on request
      {"12" + kDeg + " 30", false, 12, dfDecDeg, 4},                     // minutes without their mark
      {"12.5" + kDeg + " 30'", false, 12.5, dfDecDeg, 6},                // no minutes after decimal degrees
      {"12" + kDeg + "30.5' 10\"", false, 12 + 30.5 / 60, dfDegMin, 9},  // no seconds after decimal minutes
      {"12" + kDeg + " 75'", false, 0, -1, 0},                           // minutes out of range
      {"1" + kDeg + "2'61\"", false, 0, -1, 0},                          // seconds out of range
      {"+3" + kDeg + "0'60\"", false, 3 + 60.0 / 3600, dfDegMinSec, 9},
      {kDeg, false, 0, -1, 0},
  };
  // kDeg is two bytes long, so "12.50" + kDeg ends at 7 and "-0" + kDeg + "  30'" at 9.
  for (const auto& c : cases) {
    int32_t pos = 0, fmt = 99;
    const double v = ScanDegrees(c.text, pos, c.plain, fmt);
    EXPECT_NEAR(v, c.value, 1e-13) << c.text;
    EXPECT_EQ(fmt, c.format) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(ScanDegrees, ReadsBackDegreeToStr) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_real_distribution<double> angle(-400, 400);
  for (int k = 0; k < 3000; ++k) {
    const double v = k < 3 ? -0.25 * (k + 1) : angle(rng);
    for (int d = 0; d <= 8; ++d) {
      for (TDegreeFormat f : {dfDecDeg, dfDegMin, dfDegMinSec, dfDecDegPlain}) {
        const std::string s = DegreeToStr(v, f, d);
        int32_t pos = 0, fmt = -1;
        // plain is true so that the format without degree sign reads back as well.
        const double back = ScanDegrees(s, pos, true, fmt);
        const double unit = f == dfDegMin ? 60 : f == dfDegMinSec ? 3600 : 1;
        ASSERT_EQ(pos, static_cast<int32_t>(s.size())) << s;
        ASSERT_EQ(fmt, f) << s;
        ASSERT_LE(std::fabs(back - v), 0.5 * std::pow(10.0, -d) / unit + 1e-12) << s;
      }
    }
  }
}

// The result is a day count with the time as fraction: 1900-01-01 is day 2 and noon adds 0.5,
// giving 2.5. Month names follow the language and match in any case, leading blanks are skipped
// and text after the date is left; invalid dates, hour 24, a format without the day, unknown
// fields and literal mismatches fail with pos 0.
TEST(ScanDateTime, LayoutsNamesAndValidation) {
  // Day numbers from 1899-12-30 computed with Python's datetime.date.
  struct Case {
    std::string text, format;
    TLanguage lang;
    double value;
    int32_t end;  // 0: no date
  } cases[] = {
      {"2024-01-31", "yyyy-mm-dd", lgEnglish, 45322, 10},
      {"1900-01-01 12:00", "yyyy-mm-dd hh:nn", lgEnglish, 2.5, 16},
      {"20240131", "yyyymmdd", lgEnglish, 45322, 8},
      {"  2024-01-31T06:00 rest", "yyyy-mm-ddThh:nn", lgEnglish, 45322.25, 18},
      {"31. M\xC3\xA4rz 2024", "dd. mmmm yyyy", lgGerman, 45382, 14},
      {"31. M\xC3\x84RZ 2024", "dd. mmmm yyyy", lgGerman, 45382, 14},
      {"31. Mrz 2024", "dd. mmm yyyy", lgGerman, 45382, 12},
      {"31 march 2024", "d mmmm yyyy", lgEnglish, 45382, 13},
      {"Jan 5, 99", "mmm d, yy", lgEnglish, 36165, 9},
      {"29.02.2024", "dd.mm.yyyy", lgGerman, 45351, 10},
      {"12:30:15.5", "hh:nn:ss", lgEnglish, (12 * 3600 + 30 * 60 + 15.5) / 86400, 10},
      {"1899-12-29 06:00", "yyyy-mm-dd hh:nn", lgEnglish, -0.75, 16},  // linear day count
      {"2023-02-29", "yyyy-mm-dd", lgEnglish, 0, 0},                   // not a leap year
      {"2024-13-01", "yyyy-mm-dd", lgEnglish, 0, 0},
      {"24:00", "hh:nn", lgEnglish, 0, 0},
      {"2024-01", "yyyy-mm", lgEnglish, 0, 0},        // incomplete date
      {"2024-01-31", "yyy-mm-dd", lgEnglish, 0, 0},   // unknown field
      {"2024/01/31", "yyyy-mm-dd", lgEnglish, 0, 0},  // literal mismatch
      {"Mai 2024", "mmm yyyy", lgEnglish, 0, 0},      // German name in English text
  };
  // Before day 0 the fraction still adds: 1899-12-29 is day -1 and 06:00 adds 0.25, giving -0.75;
  // the two-digit year 99 lands on day 36165, in 1999.
  for (const auto& c : cases) {
    int32_t pos = 0;
    const double v = ScanDateTime(c.text, c.format, c.lang, pos);
    EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// Under a decimal-comma locale the scanners still read '.', dpsPoint still rejects ',', and strf
// still writes '.', here six significant digits in -1.23457E+03, which scans to the double nearest
// -1234.57.
TEST(NumberScanners, IgnoreADecimalCommaLocale) {
  zel_test::CommaLocale comma;
  ZEL_REQUIRE_COMMA_LOCALE(comma);
  int32_t pos = 0;
  EXPECT_EQ(ScanFPNum("3.25", false, 0, pos), 3.25);
  EXPECT_EQ(pos, 4);
  pos = 0;
  EXPECT_EQ(ScanFPNum("1.5e-400", false, 0, pos), 0);  // the underflow path too
  EXPECT_EQ(pos, 8);
  EXPECT_TRUE(IsValidDouble("3.25", false, dpsPoint));
  EXPECT_FALSE(IsValidDouble("3,25", false, dpsPoint));
  const std::string t = strf(-1234.5678, 12, -2);
  EXPECT_EQ(t, "-1.23457E+03");
  pos = 0;
  EXPECT_EQ(ScanFPNum(t, false, 0, pos), -1234.57);
  EXPECT_EQ(pos, 12);
  int32_t fmt = 0;
  pos = 0;
  // -12.5083 degrees is 12 degrees and 1829.88 seconds, exact at two decimals of seconds, so the
  // read-back stays within 1e-6.
  EXPECT_NEAR(ScanDegrees(DegreeToStr(-12.5083, dfDegMinSec, 2), pos, false, fmt), -12.5083, 1e-6);
  EXPECT_EQ(fmt, dfDegMinSec);
  pos = 0;
  EXPECT_NEAR(ScanDateTime("12:30:15.5", "hh:nn:ss", lgEnglish, pos), (12 * 3600 + 30 * 60 + 15.5) / 86400, 1e-12);
}
