/*
 * Converts numbers to and from text without depending on the locale. FormatF and FormatE write
 * fixed and exponent notation right-aligned in a width, using std::to_chars for exact digits and
 * appending zeros beyond a precision cap; FloatToStr and IntToStr give the shortest round-trip
 * text. TryStrToFloat and TryStrToInt trim blanks, take one optional sign themselves and succeed
 * only when every remaining character is consumed, returning false instead of throwing.
 */
#include "zelnumkit/platform/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "internal/parse_double.h"

namespace Zel_platform {

namespace {

// Prepends spaces up to width w; text already as wide, or w ≤ 0, comes back unchanged and is never
// cut.
std::string PadLeft(std::string s, int w) {
  if (w > 0 && s.size() < static_cast<size_t>(w)) s.insert(0, static_cast<size_t>(w) - s.size(), ' ');
  return s;
}

std::string NonFinite(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string FormatF(double x, int w, int d) {
  // Non-finite values give NAN, INF or -INF, padded like numbers. Example: x = 3.14159, d = 2, w =
  // 6 gives "  3.14".
  if (!std::isfinite(x)) return PadLeft(NonFinite(x), w);
  if (d < 0) d = 0;
  // A double has at most 1074 significant fractional digits; further ones are 0.
  const int exact = std::min(d, 1100);
  if (x == 0) x = 0.0;  // no sign for negative zero
  // Room for up to 309 integer digits, a sign, a point and 1100 fraction digits.
  char buf[1500];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, exact);
  std::string s(buf, r.ptr);
  if (d > exact) s.append(static_cast<size_t>(d - exact), '0');
  return PadLeft(std::move(s), w);
}

std::string FormatE(double x, int w) {
  // The width needs a sign column, one digit and the point, at least one fraction digit and six
  // exponent columns. Example: 12.5 with w = 12 gives frac 3; to_chars yields 1.250e+01 and the
  // result is " 1.250E+0001", exactly 12 wide.
  if (w < 10) w = 10;
  if (!std::isfinite(x)) return PadLeft(NonFinite(x), w);
  const int frac = w - 9;
  const int exact = std::min(frac, 800);
  char buf[1000];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, exact);
  std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = t.find('e');
  std::string_view mant = t.substr(0, e);
  std::string_view expo = t.substr(e + 1);
  std::string out;
  out.reserve(static_cast<size_t>(w));
  if (!mant.empty() && mant.front() == '-') {
    out.push_back('-');
    mant.remove_prefix(1);
  } else {
    out.push_back(' ');
  }
  out.append(mant);
  if (frac > exact) out.append(static_cast<size_t>(frac - exact), '0');
  out.push_back('E');
  out.push_back(expo.front());  // '+' or '-'
  expo.remove_prefix(1);
  // The exponent is zero-padded to four digits; a double's decimal exponent has at most three.
  if (expo.size() < 4) out.append(4 - expo.size(), '0');
  out.append(expo);
  return out;
}

std::string FloatToStr(double x) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

std::string IntToStr(int64_t x) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

bool TryStrToFloat(std::string_view Text, double& Value) {
  std::string_view s = Trim(Text);
  if (s.empty()) return false;
  bool neg = false;
  // The sign is taken here because from_chars rejects a leading '+'; a second sign, as in "--1",
  // is refused below.
  if (s.front() == '+' || s.front() == '-') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // Trailing text such as "1.5x" fails the whole parse.
  if (r.ptr != s.data() + s.size()) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Tiny magnitudes round to zero; huge ones are rejected (locale-free).
    if (!Zel_internal::ParseDecimalDouble(s, v)) return false;
  } else if (r.ec != std::errc()) {
    return false;
  }
  Value = neg ? -v : v;
  return true;
}

bool TryStrToInt(std::string_view Text, int32_t& Value) {
  std::string_view s = Trim(Text);
  if (s.empty()) return false;
  bool neg = false;
  if (s.front() == '+' || s.front() == '-') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A '$' or 0x prefix selects hexadecimal; from_chars accepts no prefix itself.
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  uint64_t mag = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), mag, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  int64_t v = 0;
  if (base == 16) {
    // Hex accepts any 32-bit pattern and reinterprets it, so "$FFFFFFFF" yields -1.
    if (mag > 0xFFFFFFFFULL) return false;
    v = static_cast<int32_t>(static_cast<uint32_t>(mag));
  } else {
    // The decimal magnitude may reach 2147483648 only with a minus sign, giving the int32_t
    // minimum.
    if (mag > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + (neg ? 1u : 0u)) return false;
    v = static_cast<int64_t>(mag);
  }
  Value = static_cast<int32_t>(neg ? -v : v);
  return true;
}

}  // namespace Zel_platform
