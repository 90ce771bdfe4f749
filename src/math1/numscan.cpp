// Scanners and validators of number text. Every scanner is a recogniser of
// the grammar documented in numtext.h followed by a conversion of the
// recognised characters; the validators run the same recogniser over the
// whole text. Nothing here reads the locale.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "internal/parse_double.h"
#include "zelnumkit/math1/numtext.h"

namespace Zel_math1 {

using Zel_zelbase::dfDecDeg;
using Zel_zelbase::dfDecDegPlain;
using Zel_zelbase::dfDegMin;
using Zel_zelbase::dfDegMinSec;
using Zel_zelbase::dpsComma;
using Zel_zelbase::dpsPoint;
using Zel_zelbase::lgGerman;

namespace {

// Only space and tab count as blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

size_t SkipBlanks(std::string_view t, size_t i) {
  while (i < t.size() && IsBlank(t[i])) ++i;
  return i;
}

// Non-digits keep the value 99, which is at least every base used, so they give -1 just like
// digits too large for the base.
int DigitValue(char c, int base) {
  int d = 99;
  if (c >= '0' && c <= '9')
    d = c - '0';
  else if (c >= 'A' && c <= 'F')
    d = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    d = c - 'a' + 10;
  return d < base ? d : -1;
}

// ---- recognisers: read at index i, give the end index and the value -------------

// Digits of base 2^Bits as a 32-bit image.
bool ReadPow2(std::string_view t, size_t i, int Bits, size_t& end, int32_t& value) {
  // base is 2, 8 or 16.
  const int base = 1 << Bits;
  uint64_t v = 0;
  bool over = false;
  size_t j = i;
  for (; j < t.size(); ++j) {
    const int d = DigitValue(t[j], base);
    if (d < 0) break;
    // After an overflow, remaining digits are still consumed but not accumulated; the read then
    // fails.
    if (!over) {
      v = (v << Bits) | static_cast<uint64_t>(d);
      over = v > 0xFFFFFFFFULL;
    }
  }
  // "FFFFFFFF" gives -1 (the 32-bit image), while "100000000" in hex fails. On failure, end is
  // left unchanged.
  if (j == i || over) return false;
  end = j;
  value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

bool ReadHex(std::string_view t, size_t i, size_t& end, int32_t& v) { return ReadPow2(t, i, 4, end, v); }
bool ReadOct(std::string_view t, size_t i, size_t& end, int32_t& v) { return ReadPow2(t, i, 3, end, v); }
bool ReadBin(std::string_view t, size_t i, size_t& end, int32_t& v) { return ReadPow2(t, i, 1, end, v); }

bool ReadDec(std::string_view t, size_t i, size_t& end, int32_t& value) {
  size_t j = i;
  bool neg = false;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) neg = t[j++] == '-';
  const size_t d0 = j;
  uint64_t v = 0;
  bool over = false;
  for (; j < t.size() && IsDigit(t[j]); ++j) {
    if (!over) {
      v = v * 10 + static_cast<uint64_t>(t[j] - '0');
      // The limit 2147483648 admits INT32_MIN's magnitude; the next test rejects it when the value
      // is positive.
      over = v > 2147483648ULL;
    }
  }
  if (j == d0 || over || (!neg && v > 2147483647ULL)) return false;
  end = j;
  // Negating in int64 lets "-2147483648" become INT32_MIN.
  value = static_cast<int32_t>(neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
  return true;
}

// Runs a recogniser after blanks at Position; moves Position on success.
template <typename R>
int32_t ScanWith(std::string_view Text, int32_t& Position, R read) {
  // Position is a 0-based index and may equal the text length. On failure it returns 0 and leaves
  // Position unchanged. Success always moves Position past the digits, so callers can tell a
  // scanned 0 from a failure.
  if (Position < 0 || static_cast<size_t>(Position) > Text.size()) return 0;
  size_t end = 0;
  int32_t v = 0;
  if (!read(Text, SkipBlanks(Text, static_cast<size_t>(Position)), end, v)) return 0;
  if (end > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  Position = static_cast<int32_t>(end);
  return v;
}

// Accepts blanks on either side of the number but nothing else.
template <typename R>
bool ValidWith(std::string_view Text, R read) {
  size_t end = 0;
  int32_t v = 0;
  if (!read(Text, SkipBlanks(Text, 0), end, v)) return false;
  return SkipBlanks(Text, end) == Text.size();
}

// ---- floating-point numbers ------------------------------------------------------------

struct FPSyntax {
  bool dot;      // "." is a decimal separator
  bool comma;    // "," is a decimal separator
  bool special;  // NAN and INF are numbers
};

enum FPKind { fpNumber, fpNaN, fpInf };

// w must be in lower case; the text is compared case-insensitively up to lim.
bool MatchWordCI(std::string_view t, size_t i, size_t lim, const char* w) {
  for (size_t k = 0; w[k] != 0; ++k, ++i) {
    if (i >= lim || Lower(t[i]) != w[k]) return false;
  }
  return true;
}

// The longest fpnum in t[i, lim).
bool MatchFP(std::string_view t, size_t i, size_t lim, FPSyntax syn, size_t& end, FPKind& kind) {
  // Grammar: an optional sign, then NAN or INF when allowed, else digits with an optional
  // separator and fraction, then an optional exponent. Only three letters are taken for a word, so
  // "infinity" ends after "inf". "5." and ".5" are numbers, while a lone "." or sign is not. An
  // exponent counts only when digits follow, so "1e" ends after "1".
  size_t j = i;
  if (j < lim && (t[j] == '+' || t[j] == '-')) ++j;
  if (syn.special) {
    if (MatchWordCI(t, j, lim, "nan")) {
      end = j + 3;
      kind = fpNaN;
      return true;
    }
    if (MatchWordCI(t, j, lim, "inf")) {
      end = j + 3;
      kind = fpInf;
      return true;
    }
  }
  size_t k = j;
  while (k < lim && IsDigit(t[k])) ++k;
  const size_t intDigits = k - j;
  // Both separators may be enabled at once, but at most one is consumed.
  if (k < lim && ((t[k] == '.' && syn.dot) || (t[k] == ',' && syn.comma))) {
    size_t m = k + 1;
    while (m < lim && IsDigit(t[m])) ++m;
    if (intDigits > 0 || m > k + 1) k = m;
  }
  if (k == j) return false;
  if (k < lim && (t[k] == 'e' || t[k] == 'E')) {
    size_t m = k + 1;
    if (m < lim && (t[m] == '+' || t[m] == '-')) ++m;
    const size_t m0 = m;
    while (m < lim && IsDigit(t[m])) ++m;
    if (m > m0) k = m;
  }
  end = k;
  kind = fpNumber;
  return true;
}

// Value of a recognised fpnum; false when its magnitude exceeds the double range.
bool FPValue(std::string_view num, FPKind kind, double& v) {
  // The sign is used for infinity; NaN ignores it.
  const bool neg = !num.empty() && num[0] == '-';
  if (kind == fpNaN) {
    v = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (kind == fpInf) {
    v = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (!num.empty() && num[0] == '+') num.remove_prefix(1);
  // Commas are replaced by points in a copy, so the converter only ever sees '.'.
  if (num.find(',') == std::string_view::npos) return Zel_internal::ParseDecimalDouble(num, v);
  std::string buf(num);
  std::replace(buf.begin(), buf.end(), ',', '.');
  return Zel_internal::ParseDecimalDouble(buf, v);
}

// dpsComma allows only the comma, dpsPoint only the point, and any other setting allows both.
FPSyntax SyntaxOf(TDecPSep DecPSep, bool special) { return {DecPSep != dpsComma, DecPSep != dpsPoint, special}; }

// ---- angles ------------------------------------------------------------------------------

// Unsigned decimal: digits [. digits] or . digits; Whole when there is no ".".
bool MatchUnsignedDec(std::string_view t, size_t i, size_t& end, bool& Whole) {
  // "5" is whole, "5." and ".5" are not whole, and "." alone fails.
  size_t k = i;
  while (k < t.size() && IsDigit(t[k])) ++k;
  Whole = true;
  if (k < t.size() && t[k] == '.') {
    size_t m = k + 1;
    while (m < t.size() && IsDigit(t[m])) ++m;
    if (k > i || m > k + 1) {
      k = m;
      Whole = false;
    }
  }
  if (k == i) return false;
  end = k;
  return true;
}

// Length of a degree sign at i (UTF-8 C2 B0 or Latin-1 B0), or 0.
size_t DegreeSignAt(std::string_view t, size_t i) {
  // The two-byte UTF-8 form is tested first so that its lead byte is never left behind.
  if (i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0xC2 && static_cast<unsigned char>(t[i + 1]) == 0xB0)
    return 2;
  if (i < t.size() && static_cast<unsigned char>(t[i]) == 0xB0) return 1;
  return 0;
}

// Reads "number Mark" (blanks before the number) at i; the value must lie in
// 0..60. Returns 1 on success, 0 when the part is absent or incomplete, -1
// when it is present but out of range.
int ReadSexagesimalPart(std::string_view t, size_t i, char Mark, size_t& end, double& value, bool& Whole) {
  // Blanks may precede the number, but the mark must follow it directly.
  const size_t s = SkipBlanks(t, i);
  size_t e = 0;
  if (!MatchUnsignedDec(t, s, e, Whole) || e >= t.size() || t[e] != Mark) return 0;
  double v = 0;
  // !(v <= 60) also rejects NaN; exactly 60 is accepted.
  if (!Zel_internal::ParseDecimalDouble(t.substr(s, e - s), v) || !(v <= 60)) return -1;
  value = v;
  end = e + 1;
  return 1;
}

// ---- dates -------------------------------------------------------------------------------

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant,
// "chrono-compatible low-level date algorithms").
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March so that the leap day falls at the end of the counted year. 1970-01-01
  // gives 0, and 1899-12-30 gives -25569.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule; m must be 1..12.
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

// 1 to MaxDigits decimal digits at i.
bool ReadUInt(std::string_view t, size_t i, int MaxDigits, size_t& end, int& value) {
  int v = 0;
  size_t k = i;
  while (k < t.size() && IsDigit(t[k]) && static_cast<int>(k - i) < MaxDigits) v = v * 10 + (t[k++] - '0');
  if (k == i) return false;
  end = k;
  value = v;
  return true;
}

// Length of Name matched at i, letter case ignored (ASCII letters and the
// German umlaut a, written in lower case in Name), or 0.
size_t MatchName(std::string_view t, size_t i, std::string_view Name) {
  size_t k = i;
  for (size_t n = 0; n < Name.size(); ++n, ++k) {
    if (k >= t.size()) return 0;
    const auto nc = static_cast<unsigned char>(Name[n]);
    const auto tc = static_cast<unsigned char>(t[k]);
    // UTF-8 a-umlaut is C3 A4 in lower case and C3 84 in upper case. The C3 lead byte passes the
    // ASCII comparison unchanged, so only the second byte needs both cases.
    if (nc == 0xA4 && n > 0 && static_cast<unsigned char>(Name[n - 1]) == 0xC3) {
      if (tc != 0xA4 && tc != 0x84) return 0;  // a-umlaut in either case
    } else if (Lower(static_cast<char>(tc)) != static_cast<char>(nc)) {
      return 0;
    }
  }
  return k - i;
}

// Month 1..12 of the longest month name at i.
bool ReadMonthName(std::string_view t, size_t i, TLanguage Language, size_t& end, int& month) {
  // The longest matching variant wins, so "march" beats "mar". On equal length, the earlier month
  // is kept.
  static constexpr std::string_view kEnglish[12][2] = {{"january", "jan"}, {"february", "feb"}, {"march", "mar"},
                                                       {"april", "apr"},   {"may", "may"},      {"june", "jun"},
                                                       {"july", "jul"},    {"august", "aug"},   {"september", "sep"},
                                                       {"october", "oct"}, {"november", "nov"}, {"december", "dec"}};
  static constexpr std::string_view kGerman[12][4] = {
      {"januar", "jan", "", ""},  {"februar", "feb", "", ""},  {"m\xC3\xA4rz", "m\xC3\xA4r", "maerz", "mrz"},
      {"april", "apr", "", ""},   {"mai", "mai", "", ""},      {"juni", "jun", "", ""},
      {"juli", "jul", "", ""},    {"august", "aug", "", ""},   {"september", "sep", "", ""},
      {"oktober", "okt", "", ""}, {"november", "nov", "", ""}, {"dezember", "dez", "", ""}};
  size_t best = 0;
  for (int m = 0; m < 12; ++m) {
    // German offers four spellings per month; empty slots are skipped.
    const int variants = Language == lgGerman ? 4 : 2;
    for (int v = 0; v < variants; ++v) {
      const std::string_view name = Language == lgGerman ? kGerman[m][v] : kEnglish[m][v];
      if (name.empty()) continue;
      const size_t len = MatchName(t, i, name);
      if (len > best) {
        best = len;
        month = m + 1;
      }
    }
  }
  if (best == 0) return false;
  end = i + best;
  return true;
}

bool IsCodeLetter(char c) {
  const char l = Lower(c);
  // Case-insensitive; n stands for minutes and m for months.
  return l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 'n' || l == 's';
}

}  // namespace

// ---- integer scanners and validators --------------------------------------------------

int32_t ScanHex(std::string_view Text, int32_t& Position) { return ScanWith(Text, Position, ReadHex); }
int32_t ScanOctal(std::string_view Text, int32_t& Position) { return ScanWith(Text, Position, ReadOct); }
int32_t ScanBin(std::string_view Text, int32_t& Position) { return ScanWith(Text, Position, ReadBin); }
int32_t ScanDecimal(std::string_view Text, int32_t& Position) { return ScanWith(Text, Position, ReadDec); }

// Each validator takes the same grammar as its scanner, with only blanks allowed around the
// number.
bool IsValidHex(std::string_view Text) { return ValidWith(Text, ReadHex); }
bool IsValidOct(std::string_view Text) { return ValidWith(Text, ReadOct); }
bool IsValidBin(std::string_view Text) { return ValidWith(Text, ReadBin); }
bool IsValidDecInt(std::string_view Text) { return ValidWith(Text, ReadDec); }

// ---- floating-point scanner and validators ------------------------------------------------

double ScanFPNum(std::string_view Text, bool AllowComma, int32_t MaxChars, int32_t& Position) {
  if (Position < 0 || static_cast<size_t>(Position) > Text.size()) return 0;
  const size_t i = SkipBlanks(Text, static_cast<size_t>(Position));
  // MaxChars > 0 limits how many characters after the blanks may form the number; 0 or less means
  // no limit.
  const size_t lim = MaxChars > 0 ? std::min(Text.size(), i + static_cast<size_t>(MaxChars)) : Text.size();
  size_t end = 0;
  FPKind kind = fpNumber;
  double v = 0;
  // The point is always a separator, the comma only with AllowComma, and NaN and Inf are accepted.
  // Text that matches but is beyond the double range also returns 0 and leaves Position unchanged.
  if (!MatchFP(Text, i, lim, {true, AllowComma, true}, end, kind)) return 0;
  if (!FPValue(Text.substr(i, end - i), kind, v)) return 0;
  if (end > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  Position = static_cast<int32_t>(end);
  return v;
}

bool IsValidDouble(std::string_view Text, bool AllowSpecial, TDecPSep DecPSep) {
  const size_t i = SkipBlanks(Text, 0);
  size_t end = 0;
  FPKind kind = fpNumber;
  // Unlike IsValidFPNum, this also requires that the value converts, so "1e999" is rejected here.
  if (!MatchFP(Text, i, Text.size(), SyntaxOf(DecPSep, AllowSpecial), end, kind)) return false;
  if (SkipBlanks(Text, end) != Text.size()) return false;
  double v = 0;
  return FPValue(Text.substr(i, end - i), kind, v);
}

bool IsValidFPNum(std::string_view Text, TDecPSep DecPSep) {
  const size_t i = SkipBlanks(Text, 0);
  size_t end = 0;
  FPKind kind = fpNumber;
  // This checks syntax only, with no NaN or Inf and no range check.
  if (!MatchFP(Text, i, Text.size(), SyntaxOf(DecPSep, false), end, kind)) return false;
  return SkipBlanks(Text, end) == Text.size();
}

// ---- angles ---------------------------------------------------------------------------------

double ScanDegrees(std::string_view Text, int32_t& Position, bool AllowPlain, int32_t& Format) {
  // Format stays -1 whenever the scan fails.
  Format = -1;
  if (Position < 0 || static_cast<size_t>(Position) > Text.size()) return 0;
  size_t j = SkipBlanks(Text, static_cast<size_t>(Position));
  bool neg = false;
  // The sign applies to the whole angle at the end, so "-10°30'" gives -10.5.
  if (j < Text.size() && (Text[j] == '+' || Text[j] == '-')) neg = Text[j++] == '-';
  size_t e = 0;
  bool whole = true;
  // The degree sign must follow the number directly, with no blanks between.
  if (!MatchUnsignedDec(Text, j, e, whole)) return 0;
  double value = 0;
  if (!Zel_internal::ParseDecimalDouble(Text.substr(j, e - j), value)) return 0;
  size_t end = e;
  int32_t fmt = dfDecDegPlain;
  if (const size_t sign = DegreeSignAt(Text, e); sign > 0) {
    end = e + sign;
    fmt = dfDecDeg;
    double part = 0;
    size_t pe = 0;
    bool partWhole = true;
    // Minutes are read only after whole degrees, and seconds only after whole minutes. "12°30'15""
    // gives 12.50416... with dfDegMinSec. "12.5°30'" stops after the degree sign with dfDecDeg.
    int r = whole ? ReadSexagesimalPart(Text, end, '\'', pe, part, partWhole) : 0;
    // A part above 60 fails the whole scan, while an absent or incomplete part simply ends the
    // angle.
    if (r < 0) return 0;
    if (r > 0) {
      value += part / 60;
      end = pe;
      fmt = dfDegMin;
      r = partWhole ? ReadSexagesimalPart(Text, end, '"', pe, part, partWhole) : 0;
      if (r < 0) return 0;
      if (r > 0) {
        value += part / 3600;
        end = pe;
        fmt = dfDegMinSec;
      }
    }
  } else if (!AllowPlain) {
    return 0;
  }
  if (end > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  Position = static_cast<int32_t>(end);
  Format = fmt;
  return neg ? -value : value;
}

// ---- dates ----------------------------------------------------------------------------------

double ScanDateTime(std::string_view Text, std::string_view Format, TLanguage Language, int32_t& Position) {
  // Walks Format once. A run of one code letter reads one field, a blank skips any number of
  // blanks (including none), and any other character must appear literally. The result counts days
  // from 1899-12-30 plus the fraction of the day.
  if (Position < 0 || static_cast<size_t>(Position) > Text.size()) return 0;
  size_t i = SkipBlanks(Text, static_cast<size_t>(Position));
  int year = -1, month = -1, day = -1, hour = 0, minute = 0;
  double second = 0;
  size_t f = 0;
  while (f < Format.size()) {
    const char c = Format[f];
    if (IsCodeLetter(c)) {
      const char code = Lower(c);
      size_t run = 1;
      while (f + run < Format.size() && Lower(Format[f + run]) == code) ++run;
      f += run;
      size_t end = 0;
      int v = 0;
      switch (code) {
        case 'y':
          // yyyy takes 1 to 4 digits and must be at least 1. yy maps 00-49 to 2000-2049 and 50-99
          // to 1950-1999, so "07" gives 2007 and "72" gives 1972. Other run lengths fail.
          if (run == 4) {
            if (!ReadUInt(Text, i, 4, end, v) || v < 1) return 0;
            year = v;
          } else if (run == 2) {
            if (!ReadUInt(Text, i, 2, end, v)) return 0;
            year = v < 50 ? 2000 + v : 1900 + v;
          } else {
            return 0;
          }
          break;
        case 'm':
          // m or mm reads a number; mmm or mmmm reads a month name in the chosen language.
          if (run <= 2) {
            if (!ReadUInt(Text, i, 2, end, v) || v < 1 || v > 12) return 0;
            month = v;
          } else if (run <= 4) {
            if (!ReadMonthName(Text, i, Language, end, month)) return 0;
          } else {
            return 0;
          }
          break;
        case 'd':
          if (run > 2 || !ReadUInt(Text, i, 2, end, v) || v < 1 || v > 31) return 0;
          day = v;
          break;
        case 'h':
          if (run > 2 || !ReadUInt(Text, i, 2, end, v) || v > 23) return 0;
          hour = v;
          break;
        case 'n':
          if (run > 2 || !ReadUInt(Text, i, 2, end, v) || v > 59) return 0;
          minute = v;
          break;
        default: {  // 's'
          if (run > 2 || !ReadUInt(Text, i, 2, end, v) || v > 59) return 0;
          second = v;
          // A fraction is taken only when a digit follows the point, so "30." leaves the point
          // unread.
          if (end + 1 < Text.size() && Text[end] == '.' && IsDigit(Text[end + 1])) {
            size_t k = end + 1;
            while (k < Text.size() && IsDigit(Text[k])) ++k;
            double frac = 0;
            if (!Zel_internal::ParseDecimalDouble(Text.substr(end, k - end), frac)) return 0;
            second += frac;
            end = k;
          }
          break;
        }
      }
      i = end;
    } else if (IsBlank(c)) {
      i = SkipBlanks(Text, i);
      ++f;
    } else {
      if (i >= Text.size() || Text[i] != c) return 0;
      ++i;
      ++f;
    }
  }
  // The date must be given completely or not at all. A time alone gives only the day fraction, so
  // "12:00" with "hh:nn" gives 0.5.
  const int parts = (year >= 0) + (month >= 0) + (day >= 0);
  if (parts != 0 && parts != 3) return 0;
  double days = 0;
  if (parts == 3) {
    // The day is checked against the real month length, so 29 February needs a leap year.
    if (day > DaysInMonth(year, month)) return 0;
    // Subtracting the -25569 of 1899-12-30 makes 1970-01-01 come out as 25569.
    days = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
  }
  if (i > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  Position = static_cast<int32_t>(i);
  return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

}  // namespace Zel_math1
