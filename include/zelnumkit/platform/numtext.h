#pragma once
/// \file
/// Locale-independent conversion between numbers and text. "." is the
/// decimal point whatever the process locale; nothing here reads or changes
/// the locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "zelnumkit/export.h"

namespace Zel_platform {

/// Fixed form F(x, w, d): "-" for negative x, the integer digits and, when
/// d > 0, "." and exactly d digits; x rounded to d decimals (round half to
/// even on the exact binary value); right-aligned by blanks to at least w
/// characters, never cut. A negative d counts as 0. NaN and infinities are
/// written "NAN", "INF", "-INF" (right-aligned likewise).
ZEL_EXPORT std::string FormatF(double x, int w, int d);

/// Exponential form E(x, w): exactly w characters (w below 10 counts as 10):
/// a blank for x >= 0 or "-" (also for -0, so that the text reads back with
/// its sign), one digit, ".", w - 9 digits, "E", the exponent sign and four
/// exponent digits. The mantissa is x rounded to w - 8
/// significant digits, in [1, 10) except for 0 (all digits 0, "E+0000").
/// NaN and infinities are written "NAN", "INF", "-INF" right-aligned to w.
ZEL_EXPORT std::string FormatE(double x, int w);

/// Shortest text that reads back as exactly x ("0.1", "1e+300", "-0").
ZEL_EXPORT std::string FloatToStr(double x);

/// Decimal text of an integer.
ZEL_EXPORT std::string IntToStr(int64_t x);

/// Parses a floating-point number: optional blanks, an optional sign, digits
/// with an optional "." fraction and an optional exponent (e or E), or
/// "inf"/"nan" in any case, optional blanks; nothing else. Returns false and
/// leaves Value unchanged when Text is not such a number. Out-of-range
/// magnitudes give false.
ZEL_EXPORT bool TryStrToFloat(std::string_view Text, double& Value);

/// Parses a 32-bit integer: optional blanks, an optional sign, decimal digits
/// (or hexadecimal after "$", "0x" or "0X"), optional blanks; nothing else.
/// Returns false and leaves Value unchanged on anything else or on overflow.
ZEL_EXPORT bool TryStrToInt(std::string_view Text, int32_t& Value);

}  // namespace Zel_platform
