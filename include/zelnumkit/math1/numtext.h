#pragma once
/// \file
/// Numbers as text and back: fixed and exponential text, engineering
/// notation, IEEE bit images as hexadecimal text, angles in degrees, minutes
/// and seconds, Roman numerals, Gray code, axis scaling and the 1-2-5
/// series; and the scanners and validators of number text.
///
/// Everything here is independent of the process locale: "." is the decimal
/// point of every writer, and the scanners read "." (and "," only where a
/// parameter asks for it). Text is UTF-8; the degree sign is U+00B0, written
/// as the two bytes C2 B0.

#include <cstdint>
#include <string>
#include <string_view>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/config.h"
#include "zelnumkit/export.h"
#include "zelnumkit/math1/helpers.h"

namespace Zel_math1 {

using Zel_zelbase::TDecPSep;
using Zel_zelbase::TDegreeFormat;
using Zel_zelbase::TLanguage;

/// The degree sign U+00B0 in UTF-8, as DegreeToStr writes it.
inline constexpr std::string_view DegreeSign = "\xC2\xB0";

// ---- number text ---------------------------------------------------------------

/// Number text of x:
/// - Decimals >= 0: the fixed form F(x, Width, Decimals) (Zel_platform::FormatF):
///   x rounded to Decimals decimals, right-aligned to at least Width characters.
/// - Decimals = -2: exactly Width characters of exponential text with a
///   two-digit exponent: strf(123.5, 10, -2) = " 1.235E+02" (a blank or "-",
///   one digit, ".", Width - 7 digits, "E", sign, two digits). When the
///   exponent needs three or more digits the result is Width asterisks.
///   Widths below 8 count as 8.
/// - Other negative Decimals: the exponential form E(x, Width) with a
///   four-digit exponent (Zel_platform::FormatE; widths below 10 count as 10).
/// NaN and infinities are written "NAN", "INF", "-INF", right-aligned to Width.
ZEL_EXPORT std::string strf(double x, int32_t Width, int32_t Decimals);

/// IEEE 754 bit image of x: the 8 bytes from the most significant to the
/// least, each as two upper-case hexadecimal digits ("3FF0000000000000" for 1.0).
ZEL_EXPORT std::string FPNumToHex(double x);
/// IEEE 754 bit image of a single: 8 upper-case hexadecimal digits
/// ("3F800000" for 1.0f).
ZEL_EXPORT std::string FPNumToHex(float x);
/// Inverse of FPNumToHex(double): s must be exactly 16 hexadecimal digits
/// (either case), most significant byte first; every bit pattern, including
/// infinities and NaNs, is accepted. Raises Zel_zelbase::EZELError
/// "HexToDouble: invalid hex string "s"" (s in double quotation marks) on a
/// wrong length or any other character.
ZEL_EXPORT double HexToDouble(std::string_view s);
/// Inverse of FPNumToHex(float): exactly 8 hexadecimal digits; raises
/// Zel_zelbase::EZELError "HexToSingle: invalid hex string "s"" otherwise.
ZEL_EXPORT float HexToSingle(std::string_view s);
#if ZEL_EXTENDED80
/// Image of the 80-bit extended format: the 10 bytes (sign and exponent,
/// then the 64-bit significand with its explicit integer bit) as 20
/// upper-case hexadecimal digits ("3FFF8000000000000000" for 1.0).
ZEL_EXPORT std::string FPNumToHex(long double x);
/// Inverse of FPNumToHex(long double): exactly 20 hexadecimal digits;
/// raises Zel_zelbase::EZELError "HexToExtended: invalid hex string "s""
/// otherwise. Every bit pattern is accepted.
ZEL_EXPORT long double HexToExtended(std::string_view s);
#endif

/// Engineering notation with an SI prefix letter. |Digits| (clamped to 9) is
/// the number of significant digits; a negative Digits puts the prefix
/// letter in place of the decimal point: EEngStr(12345, 3) = "12.3k",
/// EEngStr(12345, -3) = "12k3", EEngStr(-4700, 2) = "-4.7k",
/// EEngStr(123, 3) = "123". Prefixes a f p n u m (none) k M G T cover
/// 1e-18 .. 1e12; larger and smaller values keep the outermost prefix and
/// get more integer digits or decimals. Rounding may carry into one more
/// digit (EEngStr(999.9, 3) = "1000"). 0 gives "0" with |Digits| - 1
/// decimals; NaN and infinities give "NAN", "INF", "-INF".
ZEL_EXPORT std::string EEngStr(double x, int32_t Digits);

/// Normalised exponential text " 0.dddE+xx": a blank or "-", "0.", Digits
/// significant digits (clamped to 2..15), "E", the exponent sign and at
/// least two exponent digits, left-padded with blanks to Width (clamped to
/// 8..40) when shorter: MakeEFormat(1, 8, 2) = " 0.10E+01",
/// MakeEFormat(-0.05, 8, 2) = "-0.50E-01", MakeEFormat(0, 8, 3) = " 0.000E+00".
/// Exponents of three or more digits are written in full. NaN and
/// infinities give "NAN", "INF", "-INF" padded to Width.
ZEL_EXPORT std::string MakeEFormat(double x, int32_t Width, int32_t Digits);

/// Angle text of Value (degrees); Decimals is clamped to 0..8:
/// - dfDecDeg: F(Value, 1, Decimals) and the degree sign ("12.50°").
/// - dfDecDegPlain: F(Value, 1, Decimals) alone.
/// - dfDegMin: whole degrees, "° ", the minutes F(m, Decimals + 3, Decimals)
///   and "'": DegreeToStr(12.25, dfDegMin, 1) = "12° 15.0'". The angle is
///   first rounded to Decimals decimals of a minute (halves away from zero).
/// - dfDegMinSec: whole degrees, "° ", whole minutes F(m, 2, 0), "' ", the
///   seconds F(s, Decimals + 3, Decimals) and the double quotation mark:
///   DegreeToStr(12.75, dfDegMinSec, 1) = "12° 45'  0.0\"".
/// In both sexagesimal forms the sign belongs to the whole angle and is
/// written on the degrees, also when they are 0 ("-0°  30'" for -0.5 with
/// 0 decimals); minutes and seconds are the unsigned parts of |Value|.
/// Any other format value gives "". NaN and infinities are written as by
/// dfDecDeg.
ZEL_EXPORT std::string DegreeToStr(double Value, TDegreeFormat Format, int32_t Decimals);

/// Converts an angle between the numeric forms dfDecDeg (deg holds the
/// angle), dfDegMin (deg, decimal min) and dfDegMinSec (deg, whole min,
/// decimal sec); the fields not used by Target become 0 (except for
/// dfDegMin -> dfDegMin and dfDegMinSec -> dfDegMinSec, which keep them).
/// int = truncation toward zero, frac(x) = x - int(x):
/// - to dfDecDeg: int(deg) + min/60 (from dfDegMin), int(deg) + int(min)/60
///   + sec/3600 (from dfDegMinSec);
/// - to dfDegMin: deg = int(deg), min = frac(|deg|)*60 (from dfDecDeg);
///   min + sec/60 (from dfDegMinSec);
/// - to dfDegMinSec: deg = int(deg), min = int(t), sec = frac(t)*60 with
///   t = frac(|deg|)*60 (from dfDecDeg); min = int(min), sec = frac(min)*60
///   (from dfDegMin).
/// Surprise: minutes and seconds are always added to int(deg), so the sign
/// stays on the degrees only: -12° 30' converts to -11.5 degrees, and
/// -12.5 degrees to -12° 30'. A format of dfDecDegPlain or above on either
/// side changes nothing. Raises EZELMath1Error "ConvertDegrees: invalid range
/// of minutes" unless 0 <= min <= 60, then "ConvertDegrees: invalid range of
/// seconds" unless 0 <= sec <= 60 (both checked for every pair of formats;
/// the arguments are then unchanged).
ZEL_EXPORT void ConvertDegrees(double& deg, double& min, double& sec, TDegreeFormat Source, TDegreeFormat Target);

/// Rounds an angle step (deg, min, sec) to a nice step of the series 1, 2,
/// 3, 5, 10, 15, 20, 30, 60, 90, 180, 360: upward with Up, else downward.
/// A step of whole degrees (deg > 0) becomes degrees of the series (at most
/// 360, at least 1) with min = sec = 0; a step of minutes (deg = 0) becomes
/// minutes of the series up to 30 (upward beyond 30 minutes: 1 degree); a
/// step of seconds likewise up to 30 seconds (upward beyond: 1 minute). min
/// and sec above 59 count as 59. Any negative part sets all three to 0; all
/// zero stays zero. RoundDegrees(0, 40, 0, true) gives (1, 0, 0),
/// RoundDegrees(0, 40, 0, false) gives (0, 30, 0).
ZEL_EXPORT void RoundDegrees(int32_t& deg, int32_t& min, int32_t& sec, bool Up);

/// Roman numeral of n (greedy with M CM D CD C XC L XL X IX V IV I):
/// Roman(1994) = "MCMXCIV"; 4000 and more repeat "M". "" for n <= 0 or
/// n >= 30000.
ZEL_EXPORT std::string Roman(int32_t n);

/// Binary-reflected Gray code: w XOR (w >> 1).
ZEL_EXPORT uint16_t GrayCode(uint16_t w);

/// Tick marks for an axis running from a toward b with about n intervals:
/// dist = the step (1, 2 or 5 times a power of ten, negative when b < a),
/// first = the first multiple of dist at or beyond a in the direction of b
/// (tolerance a thousandth of a step), subticks = 5 for steps 1 and 5, 4 for
/// step 2. A raw step (b - a)/n of exactly 2 or 5 times a power of ten
/// gives the next smaller step. n = 0 gives dist = 1 (also when b < a) and
/// first = the first integer at or above a - 0.001 when b > a, int(a) - 1
/// (int truncates toward zero) when b < a; subticks 1 when |b - a| > 10
/// else 5. a = b gives first = a, dist = 0, subticks = 1. A
/// negative n counts as |n|. Powers of ten are computed as exp(g * ln 10),
/// so dist may differ from the round value in the last bits.
ZEL_EXPORT void CalcScalePars(int32_t n, double a, double b, double& first, double& dist, uint16_t& subticks);

/// The value of the series ..., 0.1, 0.2, 0.5, 1, 2, 5, 10, ... nearest to
/// x on a logarithmic scale (mantissa m: 1 below 1.5, 2 below 3, 5 below 8,
/// else 10), with the sign of x: Round125(2.9) = 2, Round125(-0.04) = -0.05.
/// 0 for x = 0, x itself for infinities and NaN. A value within a
/// relative 2.3e-14 of a power of ten (log10 |x| within 1e-14 of a whole
/// number) counts as that power. The series values are the doubles nearest
/// to q 10^k, and x is compared with them (and with the thresholds 1.5, 3
/// and 8 times 10^k) exactly: Round125(1000) is exactly 1000,
/// Round125(5e-298) is the double nearest to 5e-298.
ZEL_EXPORT double Round125(double x);
/// The smallest value of the signed 1-2-5 series that is >= x (toward +inf):
/// RoundPos125(2.1) = 5, RoundPos125(-2.1) = -2; a series value is returned
/// unchanged (RoundPos125(5) = 5). 0 for x = 0; powers of ten and
/// non-finite x as for Round125.
ZEL_EXPORT double RoundPos125(double x);
/// The largest value of the signed 1-2-5 series that is <= x (toward -inf):
/// RoundNeg125(2.1) = 2, RoundNeg125(-2.1) = -5; a series value is returned
/// unchanged (RoundNeg125(0.5) = 0.5). 0 for x = 0; powers of ten and
/// non-finite x as for Round125.
ZEL_EXPORT double RoundNeg125(double x);

/// x rounded to the nearest integer (halves to even), then raised to lo if
/// below and lowered to hi if above (hi wins when lo > hi). NaN counts as
/// below lo.
ZEL_EXPORT int64_t RoundLimit(double x, int64_t lo, int64_t hi);

/// The smallest integer >= x (ceiling); results outside the 32-bit range
/// saturate, NaN gives 0.
ZEL_EXPORT int32_t IntPos(double x);
/// The largest integer <= x (floor); results outside the 32-bit range
/// saturate, NaN gives 0.
ZEL_EXPORT int32_t IntNeg(double x);

// ---- scanners and validators ------------------------------------------------------
//
// Scanners read one number from Text starting at the 0-based index Position.
// They first skip blanks (space and tab), then read the longest text that
// forms a number of their grammar. On success Position moves to the first
// character after the number and the value is returned. When there is no
// number at Position (or its value is out of range) the result is 0 and
// Position is left unchanged, so a caller tells success by the moved
// Position. A Position outside 0..Text.size() is a failure.
//
// Validators return true exactly when the whole Text, apart from leading
// and trailing blanks, is one number of the matching scanner's grammar with
// its value in range: IsValidX(t) is "ScanX(t, p = 0) succeeds and only
// blanks follow". Digit strings of any length are handled (leading zeros
// do not count toward the range); nothing overflows.
//
// Grammars (digit = 0-9, hexdigit = 0-9 A-F a-f, [..] optional, {..} repeated):
//   hex      = hexdigit {hexdigit}            value <= FFFFFFFF
//   octal    = 0-7 {0-7}                      value <= 37777777777
//   binary   = 0-1 {0-1}                      at most 32 significant bits
//   decimal  = [+|-] digit {digit}            -2147483648 .. 2147483647
//   fpnum    = [+|-] mantissa [exponent] | [+|-] special
//   mantissa = digit {digit} [sep {digit}] | sep digit {digit}
//   exponent = (E|e) [+|-] digit {digit}      (a trailing "E" without digits
//                                             is not part of the number)
//   special  = NAN | INF                      (any letter case)
//   sep      = "." (and "," where the separator setting allows it)
// hex, octal and binary values are 32-bit images: ScanHex("FFFFFFFF") = -1.

/// Reads hexadecimal digits (no prefix) as written by Hex: the 32-bit image
/// of up to 8 significant digits.
ZEL_EXPORT int32_t ScanHex(std::string_view Text, int32_t& Position);
/// Reads octal digits as written by Octal: the 32-bit image (at most
/// 37777777777).
ZEL_EXPORT int32_t ScanOctal(std::string_view Text, int32_t& Position);
/// Reads binary digits as written by Bin: the 32-bit image (at most 32
/// significant digits).
ZEL_EXPORT int32_t ScanBin(std::string_view Text, int32_t& Position);
/// Reads a signed decimal integer as written by Decimal ("-00042" gives
/// -42); the value must fit 32 bits.
ZEL_EXPORT int32_t ScanDecimal(std::string_view Text, int32_t& Position);

/// Reads a floating-point number (grammar fpnum) as written by strf,
/// Zel_platform::FormatF/FormatE and FloatToStr: the decimal separator is
/// "." or, with AllowComma, also ",". MaxChars > 0 limits the number (sign
/// included, skipped blanks excluded) to that many characters, for
/// fixed-width columns; MaxChars <= 0 sets no limit. The value is the
/// correctly rounded double; a magnitude beyond the double range is a
/// failure (tiny magnitudes round to 0 or a subnormal). "NAN" and "INF"
/// give NaN and the signed infinity. strf's asterisks are not a number.
ZEL_EXPORT double ScanFPNum(std::string_view Text, bool AllowComma, int32_t MaxChars, int32_t& Position);

/// Reads an angle as written by DegreeToStr and returns it in decimal
/// degrees. Grammar (blanks may stand between the parts):
///   angle = [+|-] deg [DEG [min "'" [sec QUOTE]]]
///   deg   = digit {digit} ["." {digit}] | "." digit {digit}; min, sec likewise
///   DEG   = the degree sign (UTF-8 C2 B0, or the single byte B0)
///   QUOTE = the double quotation mark
/// Minutes are read only after whole degrees (no "." in them), seconds only
/// after whole minutes; minutes and seconds must lie in 0..60. The sign
/// belongs to the whole angle: "-12° 30'" gives -12.5. Format receives the
/// notation found (dfDecDegPlain when there is no degree sign, dfDecDeg,
/// dfDegMin, dfDegMinSec), or -1 on failure. A number without a degree sign
/// is accepted only with AllowPlain. A minutes or seconds part without its
/// closing mark is not part of the angle. Non-finite angles ("NAN°") are
/// not read.
ZEL_EXPORT double ScanDegrees(std::string_view Text, int32_t& Position, bool AllowPlain, int32_t& Format);

/// Reads a date and time laid out as Format describes and returns the day
/// number counted from 1899-12-30 (day 0) with the time of day as the
/// fraction: 1900-01-01 12:00 gives 2.5. The count is linear, so dates
/// before 1899-12-30 give negative numbers and their time still adds.
/// Format codes (letters in either case; a run of one letter is one field):
///   yyyy  year 1..9999 (1 to 4 digits)   yy  year of 1 or 2 digits: 0..49
///                                            is 2000..2049, 50..99 is 1950..1999
///   m mm  month 1..12 (1 or 2 digits)    mmm mmmm  month name: the full name
///                                            or its three-letter abbreviation
///                                            in Language, any letter case
///                                            (German also "Maerz", "Mrz")
///   d dd  day of month (1 or 2 digits)   h hh  hour 0..23
///   n nn  minute 0..59                   s ss  second 0..59 with an optional
///                                            "." fraction
///   blank any run of blanks in Text (also none)
///   other characters must appear in Text as they are.
/// Year, month and day must all appear or all be absent (a time alone gives
/// a number in 0..1). The day must exist in its month (Gregorian leap
/// years). Another run length of a code letter (such as "yyy") makes every
/// text fail. Language lgEnglish or lgGerman selects the month names.
ZEL_EXPORT double ScanDateTime(std::string_view Text, std::string_view Format, TLanguage Language, int32_t& Position);

/// True when Text (blanks around allowed) is a number of the fpnum grammar
/// without special values whose value is a finite double, or, with
/// AllowSpecial, also NAN or INF with an optional sign. DecPSep selects the
/// decimal separator: dpsPoint ".", dpsComma ",", dpsBoth either.
ZEL_EXPORT bool IsValidDouble(std::string_view Text, bool AllowSpecial, TDecPSep DecPSep);
/// True when Text (blanks around allowed) matches the fpnum grammar without
/// special values, whatever its magnitude ("1e999" is valid here, not for
/// IsValidDouble). DecPSep as for IsValidDouble.
ZEL_EXPORT bool IsValidFPNum(std::string_view Text, TDecPSep DecPSep);
/// True when Text (blanks around allowed) is a hex number of ScanHex.
ZEL_EXPORT bool IsValidHex(std::string_view Text);
/// True when Text (blanks around allowed) is an octal number of ScanOctal.
ZEL_EXPORT bool IsValidOct(std::string_view Text);
/// True when Text (blanks around allowed) is a binary number of ScanBin.
ZEL_EXPORT bool IsValidBin(std::string_view Text);
/// True when Text (blanks around allowed) is a decimal integer of ScanDecimal.
ZEL_EXPORT bool IsValidDecInt(std::string_view Text);

}  // namespace Zel_math1
