#pragma once
// Locale-free conversion of decimal text to double with a clear answer for
// magnitudes outside the double range.

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace Zel_internal {

/// Converts s, which must be exactly "[-] digits [. digits] [(e|E) [+|-]
/// digits]" (at least one mantissa digit; std::from_chars' general
/// grammar), to the correctly rounded double. Magnitudes too small for a
/// double give a signed 0; too large ones give false (Value unchanged), as
/// does text that is not entirely such a number. Never reads the locale.
inline bool ParseDecimalDouble(std::string_view s, double& Value) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ptr != s.data() + s.size()) return false;
  if (r.ec == std::errc()) {
    Value = v;
    return true;
  }
  if (r.ec != std::errc::result_out_of_range) return false;
  // Out of range: decide between underflow and overflow from the decimal
  // exponent of the first significant digit.
  size_t i = 0;
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) ++i;
  int64_t lead = 0;  // decimal exponent of the first nonzero digit, before the exponent part
  bool seen = false, afterPoint = false;
  int64_t intDigits = 0, fracZeros = 0;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    const char c = s[i];
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (!seen && c != '0') seen = true;
    if (!afterPoint) {
      if (seen) ++intDigits;
    } else if (!seen) {
      ++fracZeros;
    }
  }
  lead = intDigits > 0 ? intDigits - 1 : -(fracZeros + 1);
  int64_t expo = 0;
  if (i < s.size()) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    for (; i < s.size(); ++i) {
      if (expo < 100000000) expo = expo * 10 + (s[i] - '0');
    }
    if (eneg) expo = -expo;
  }
  if (lead + expo > 0) return false;  // overflow
  Value = neg ? -0.0 : 0.0;
  return true;
}

}  // namespace Zel_internal
