// Number writers: fixed and exponential text, bit images, engineering
// notation, angle text and conversions, Roman numerals, Gray code, axis
// scaling and the 1-2-5 series.

#include "zelnumkit/math1/numtext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "zelnumkit/base/stringl.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_math1 {

using Zel_platform::FormatE;
using Zel_platform::FormatF;
using Zel_stringl::strff;
using Zel_zelbase::dfDecDeg;
using Zel_zelbase::dfDecDegPlain;
using Zel_zelbase::dfDegMin;
using Zel_zelbase::dfDegMinSec;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string PadLeft(std::string s, int32_t w) {
  if (w > 0 && s.size() < static_cast<size_t>(w)) s.insert(0, static_cast<size_t>(w) - s.size(), ' ');
  return s;
}

// 10^k for 0 <= k <= 8, exact.
double Pow10Small(int k) {
  static constexpr double kPow[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  return kPow[k];
}

// 10^g as the axis and series functions define it: exp(g * ln 10).
double ExpPow10(double g) { return std::exp(g * std::numbers::ln10); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bytes of the text s (2 hex digits each, most significant first) into
// Bytes[N-1] .. Bytes[0]; false on a wrong length or character.
template <size_t N>
bool HexToBytes(std::string_view s, uint8_t (&Bytes)[N]) {
  if (s.size() != 2 * N) return false;
  for (size_t k = 0; k < N; ++k) {
    const int hi = HexValue(s[2 * k]);
    const int lo = HexValue(s[2 * k + 1]);
    if (hi < 0 || lo < 0) return false;
    Bytes[N - 1 - k] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

template <typename U>
std::string BitsToHex(U bits) {
  constexpr int kDigits = 2 * sizeof(U);
  std::string s(kDigits, '0');
  for (int k = kDigits - 1; k >= 0; --k) {
    s[static_cast<size_t>(k)] = kHexDigits[bits & 0xF];
    bits = static_cast<U>(bits >> 4);
  }
  return s;
}

[[noreturn]] void InvalidHex(const char* Func, std::string_view s) {
  std::string msg(Func);
  msg += ": invalid hex string \"";
  msg.append(s);
  msg += '"';
  throw Zel_zelbase::EZELError(std::move(msg));
}

// Snaps x to the nearest whole number when it lies within 3e-12 of it.
double SnapWhole(double x) {
  const double r = std::round(x);
  return std::fabs(x - r) < 3e-12 ? r : x;
}

int32_t SaturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

// ---- strf -----------------------------------------------------------------------

std::string strf(double x, int32_t Width, int32_t Decimals) {
  if (Decimals >= 0) return FormatF(x, Width, Decimals);
  if (Decimals != -2) return FormatE(x, Width);
  if (!std::isfinite(x)) return FormatF(x, Width, 0);
  // E(x, w + 2) has a four-digit exponent; drop its two leading digits.
  const int32_t w = std::clamp(Width, 8, std::numeric_limits<int32_t>::max() - 2);
  std::string s = FormatE(x, w + 2);
  const size_t n = s.size();
  const bool fits = s[n - 4] == '0' && s[n - 3] == '0';
  s.erase(n - 4, 2);
  if (!fits) s.assign(s.size(), '*');
  return s;
}

// ---- bit images -------------------------------------------------------------------

std::string FPNumToHex(double x) { return BitsToHex(std::bit_cast<uint64_t>(x)); }
std::string FPNumToHex(float x) { return BitsToHex(std::bit_cast<uint32_t>(x)); }

double HexToDouble(std::string_view s) {
  uint8_t b[8];
  if (!HexToBytes(s, b)) InvalidHex("HexToDouble", s);
  uint64_t bits = 0;
  for (int k = 7; k >= 0; --k) bits = (bits << 8) | b[k];
  return std::bit_cast<double>(bits);
}

float HexToSingle(std::string_view s) {
  uint8_t b[4];
  if (!HexToBytes(s, b)) InvalidHex("HexToSingle", s);
  uint32_t bits = 0;
  for (int k = 3; k >= 0; --k) bits = (bits << 8) | b[k];
  return std::bit_cast<float>(bits);
}

#if ZEL_EXTENDED80
// The x87 80-bit format: on the supported targets long double holds it in
// its first 10 bytes (little-endian), the rest is padding.
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the 80-bit build needs long double in the x87 extended format");

std::string FPNumToHex(long double x) {
  uint8_t b[sizeof(long double)];
  std::memcpy(b, &x, sizeof b);
  std::string s(20, '0');
  for (int k = 0; k < 10; ++k) {
    const uint8_t v = b[9 - k];
    s[static_cast<size_t>(2 * k)] = kHexDigits[v >> 4];
    s[static_cast<size_t>(2 * k + 1)] = kHexDigits[v & 0xF];
  }
  return s;
}

long double HexToExtended(std::string_view s) {
  uint8_t b10[10];
  if (!HexToBytes(s, b10)) InvalidHex("HexToExtended", s);
  uint8_t b[sizeof(long double)] = {};
  std::memcpy(b, b10, 10);
  long double x;
  std::memcpy(&x, b, sizeof x);
  return x;
}
#endif

// ---- engineering notation -------------------------------------------------------------
// With d = floor(lg|x|) and e = floor(lg|x| / 3) (clamped to the prefixes),
// |x| / 10^(3e) is written with c - (d - 3e) decimals, c = significant
// digits - 1, so that the text shows c + 1 significant digits.

std::string EEngStr(double x, int32_t Digits) {
  Digits = std::clamp(Digits, -9, 9);
  const int ad = std::abs(Digits);
  const int c = ad >= 2 ? ad - 1 : 0;
  if (x == 0) return strff(0, 1, c);
  if (!std::isfinite(x)) return FormatF(x, 1, 0);
  const bool neg = x < 0;
  const double ax = std::fabs(x);
  const double lgx = std::log10(ax);
  const int d = static_cast<int>(std::floor(lgx));
  const int e = std::clamp(static_cast<int>(std::floor(lgx / 3)), -6, 4);
  const int f = std::max(0, c - (d - 3 * e));
  std::string t = strff(ax / ExpPow10(3.0 * e), 1, f);
  if (e != 0) {
    static constexpr char kPrefix[] = {'a', 'f', 'p', 'n', 'u', 'm', '?', 'k', 'M', 'G', 'T'};
    const char letter = kPrefix[e + 6];
    const size_t dot = t.find('.');
    if (Digits <= -2 && dot != std::string::npos)
      t[dot] = letter;
    else
      t.push_back(letter);
  }
  if (neg) t.insert(t.begin(), '-');
  return t;
}

// ---- normalised exponential text ------------------------------------------------------

std::string MakeEFormat(double x, int32_t Width, int32_t Digits) {
  Digits = std::clamp(Digits, 2, 15);
  Width = std::clamp(Width, 8, 40);
  if (!std::isfinite(x)) return FormatF(x, Width, 0);
  // s = sign, digit, ".", Digits - 1 digits, "E", sign, four digits.
  const std::string s = FormatE(x, Digits + 8);
  std::string t;
  t.reserve(static_cast<size_t>(Digits) + 8);
  t.push_back(s[0]);
  t += "0.";
  t.push_back(s[1]);
  t.append(s, 3, static_cast<size_t>(Digits - 1));
  t.push_back('E');
  const size_t epos = s.find('E');
  int b = 0;
  for (size_t k = epos + 2; k < s.size(); ++k) b = b * 10 + (s[k] - '0');
  if (s[epos + 1] == '-') b = -b;
  if (x != 0) ++b;  // the mantissa moves one place to the right
  t.push_back(b < 0 ? '-' : '+');
  const int ab = std::abs(b);
  if (ab < 10) t.push_back('0');
  t += std::to_string(ab);
  return PadLeft(std::move(t), Width);
}

// ---- angles ------------------------------------------------------------------------

std::string DegreeToStr(double Value, TDegreeFormat Format, int32_t Decimals) {
  Decimals = std::clamp(Decimals, 0, 8);
  if (Format == dfDecDegPlain) return FormatF(Value, 1, Decimals);
  if (Format == dfDecDeg || ((Format == dfDegMin || Format == dfDegMinSec) && !std::isfinite(Value))) {
    std::string s = FormatF(Value, 1, Decimals);
    s.append(DegreeSign);
    return s;
  }
  if (Format != dfDegMin && Format != dfDegMinSec) return std::string();

  // Round the angle to Decimals decimals of its last unit, halves away from
  // zero (beyond 2^52 the product is already a whole number).
  const double unit = Format == dfDegMin ? 60.0 : 3600.0;
  const double p = Pow10Small(Decimals);
  double r = Value * unit * p;
  if (std::fabs(r) < 4503599627370496.0) r = std::round(r);
  const double v = SnapWhole(r / p / unit);

  const double whole = std::trunc(v);
  std::string s = (whole == 0 && v < 0) ? std::string("-0") : FormatF(whole, 1, 0);
  s.append(DegreeSign);
  s.push_back(' ');
  const double av = std::fabs(v);
  const double frac = av - std::trunc(av);
  if (Format == dfDegMin) {
    s += FormatF(frac * 60, Decimals + 3, Decimals);
    s.push_back('\'');
  } else {
    const double t = SnapWhole(frac * 60);
    const double tw = std::trunc(t);
    s += FormatF(tw, 2, 0);
    s += "' ";
    s += FormatF((t - tw) * 60, Decimals + 3, Decimals);
    s.push_back('"');
  }
  return s;
}

void ConvertDegrees(double& deg, double& min, double& sec, TDegreeFormat Source, TDegreeFormat Target) {
  if (!(min >= 0 && min <= 60)) throw EZELMath1Error("ConvertDegrees: invalid range of minutes");
  if (!(sec >= 0 && sec <= 60)) throw EZELMath1Error("ConvertDegrees: invalid range of seconds");
  const auto I = [](double v) { return std::trunc(v); };
  const auto F = [](double v) { return v - std::trunc(v); };
  if (Source > dfDegMinSec || Target > dfDegMinSec || Source < dfDecDeg || Target < dfDecDeg) return;
  switch (Target) {
    case dfDecDeg:
      if (Source == dfDegMin) deg = I(deg) + min / 60;
      if (Source == dfDegMinSec) deg = I(deg) + I(min) / 60 + sec / 3600;
      min = 0;
      sec = 0;
      break;
    case dfDegMin:
      if (Source == dfDecDeg) {
        min = F(std::fabs(deg)) * 60;
        deg = I(deg);
      } else if (Source == dfDegMinSec) {
        min = min + sec / 60;
      }
      sec = 0;
      break;
    case dfDegMinSec:
      if (Source == dfDecDeg) {
        const double t = F(std::fabs(deg)) * 60;
        deg = I(deg);
        min = I(t);
        sec = F(std::fabs(t)) * 60;
      } else if (Source == dfDegMin) {
        const double m = min;
        min = I(m);
        sec = F(std::fabs(m)) * 60;
      }
      break;
    default: break;
  }
}

void RoundDegrees(int32_t& deg, int32_t& min, int32_t& sec, bool Up) {
  static constexpr int32_t T[13] = {0, 1, 2, 3, 5, 10, 15, 20, 30, 60, 90, 180, 360};  // T[1..12]
  if (deg < 0 || min < 0 || sec < 0) {
    deg = min = sec = 0;
    return;
  }
  min = std::min(min, 59);
  sec = std::min(sec, 59);
  const double x = deg + min / 60.0 + sec / 3600.0;
  if (deg > 0) {
    min = sec = 0;
    if (Up) {
      int i = 1;
      while (i < 12 && !(x <= T[i])) ++i;
      deg = T[i];
    } else {
      int i = 12;
      while (i > 1 && !(T[i] <= x)) --i;
      deg = T[i];
    }
  } else if (min > 0) {
    sec = 0;
    if (Up) {
      int i = 1;
      while (i < 9 && !(x <= T[i] / 60.0)) ++i;
      if (i == 9) {
        deg = 1;
        min = 0;
      } else {
        min = T[i];
      }
    } else {
      int i = 9;
      while (i > 1 && !(T[i] / 60.0 <= x)) --i;
      min = T[i];
    }
  } else if (sec > 0) {
    if (Up) {
      int i = 1;
      while (i < 9 && !(x <= T[i] / 3600.0)) ++i;
      if (i == 9) {
        min = 1;
        sec = 0;
      } else {
        sec = T[i];
      }
    } else {
      int i = 9;
      while (i > 1 && !(T[i] <= x * 3600)) --i;
      sec = T[i];
    }
  }
}

// ---- Roman numerals and Gray code ------------------------------------------------------

std::string Roman(int32_t n) {
  if (n <= 0 || n >= 30000) return std::string();
  static constexpr int32_t kValue[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
  static constexpr const char* kSymbol[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
  std::string s;
  for (int k = 0; k < 13; ++k) {
    while (n >= kValue[k]) {
      s += kSymbol[k];
      n -= kValue[k];
    }
  }
  return s;
}

uint16_t GrayCode(uint16_t w) { return static_cast<uint16_t>(w ^ (w >> 1)); }

// ---- axis scaling --------------------------------------------------------------------
// The step is 10^g with g = lg(|b - a| / n) moved down to the nearest of
// k, k + lg 2, k + lg 5 (k integer); a raw step exactly on such a value is
// moved to the next smaller one (the 1e-10 guard).

namespace {

// Moves first in steps of dist until it lies at or beyond a (in direction s)
// within a thousandth of a step. Stops when a step no longer changes first
// (dist below the resolution of first) and after 1000 steps at most.
void AdvanceToStart(double a, double s, double dist, double& first) {
  const double tol = 0.001 * std::fabs(dist);
  for (int k = 0; k < 1000 && s * (a - first) > tol; ++k) {
    const double next = first + dist;
    if (next == first) break;
    first = next;
  }
}

}  // namespace

void CalcScalePars(int32_t n, double a, double b, double& first, double& dist, uint16_t& subticks) {
  if (a == b) {
    first = a;
    dist = 0;
    subticks = 1;
    return;
  }
  const double s = b > a ? 1.0 : -1.0;
  if (n == 0) {
    dist = 1;
    first = std::trunc(a) - 1;
    AdvanceToStart(a, s, dist, first);
    subticks = std::fabs(b - a) > 10 ? 1 : 5;
    return;
  }
  const double nn = std::fabs(static_cast<double>(n));
  double g = std::log10(std::fabs(b - a) / nn);
  double h = g - std::trunc(g);
  if (std::fabs(h) < 1e-10 || std::fabs(h) > 0.9999999999) {
    g = std::nearbyint(g);
    h = 0;
  }
  if (g < 0 && h != 0) g = g - 1;
  if (h < 0) h = h + 1;
  const double L2 = std::log10(2.0);
  const double L5 = std::log10(5.0);
  if (h < L2 + 1e-10) {
    g = std::trunc(g);
    subticks = 5;
  } else if (h < L5 + 1e-10) {
    g = std::trunc(g) + L2;
    subticks = 4;
  } else {
    g = std::trunc(g) + L5;
    subticks = 5;
  }
  dist = s * ExpPow10(g);
  first = (std::trunc(a / dist) - 1) * dist;
  AdvanceToStart(a, s, dist, first);
}

// ---- 1-2-5 series ----------------------------------------------------------------------

namespace {

// The 1-2-5 series. c = log10 |x|, snapped to the nearest whole number when
// within 1e-14 of it (x then counts as that power of ten, mantissa 1);
// otherwise k = floor(c) and the mantissa m = |x| / 10^k in (1, 10) is not
// computed but compared exactly: m >= q is |x| >= q 10^k, with q 10^k the
// double nearest to it. So every series value maps to itself and the result
// is always the double nearest to q 10^k (the mantissa exp((c - k) ln 10)
// was 5.000000000000001 for x = 5, and 10^k as a power carried the rounding
// of pow into the result).

// The double nearest to q 10^j for a small whole number q. Powers of ten up
// to 10^22 are exact doubles, so one product or quotient rounds once;
// elsewhere the decimal text "qej" is converted (correct rounding, 0 or
// infinity beyond the range).
double Pow10Times(int q, int j) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (j >= 0 && j <= 22) return q * kPow10[j];
  if (j < 0 && j >= -22) return q / kPow10[-j];
  const std::string text = std::to_string(q) + 'e' + std::to_string(j);
  double v = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc())
    v = j > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return v;
}

// |x| = m 10^k: the decade k, and whether x counts as 10^k exactly.
struct Decade {
  int k;
  bool power;
};

Decade SplitDecade(double a) {
  const double c = std::log10(a);
  const double rc = std::nearbyint(c);
  if (std::fabs(c - rc) < 1e-14) return {static_cast<int>(rc), true};
  int k = static_cast<int>(std::floor(c));
  // log10 is faithful, so this only guards against a decade off by one.
  if (a < Pow10Times(1, k)) --k;
  if (a >= Pow10Times(1, k + 1)) ++k;
  return {k, false};
}

// Smallest of 1, 2, 5, 10 (times 10^k) that is >= a, and largest <= a.
double Above(double a, int k) {
  for (int q : {1, 2, 5})
    if (const double v = Pow10Times(q, k); v >= a) return v;
  return Pow10Times(1, k + 1);
}
double Below(double a, int k) {
  for (int q : {5, 2})
    if (const double v = Pow10Times(q, k); v <= a) return v;
  return Pow10Times(1, k);
}

}  // namespace

double Round125(double x) {
  if (x == 0) return 0;
  if (!std::isfinite(x)) return x;
  const double a = std::fabs(x);
  const Decade d = SplitDecade(a);
  double r;
  if (d.power)
    r = Pow10Times(1, d.k);
  else if (a < Pow10Times(15, d.k - 1))
    r = Pow10Times(1, d.k);
  else if (a < Pow10Times(3, d.k))
    r = Pow10Times(2, d.k);
  else if (a < Pow10Times(8, d.k))
    r = Pow10Times(5, d.k);
  else
    r = Pow10Times(1, d.k + 1);
  return x < 0 ? -r : r;
}

double RoundPos125(double x) {
  if (x == 0) return 0;
  if (!std::isfinite(x)) return x;
  const double a = std::fabs(x);
  const Decade d = SplitDecade(a);
  if (d.power) return std::copysign(Pow10Times(1, d.k), x);
  return x > 0 ? Above(a, d.k) : -Below(a, d.k);
}

double RoundNeg125(double x) {
  if (x == 0) return 0;
  if (!std::isfinite(x)) return x;
  const double a = std::fabs(x);
  const Decade d = SplitDecade(a);
  if (d.power) return std::copysign(Pow10Times(1, d.k), x);
  return x > 0 ? Below(a, d.k) : -Above(a, d.k);
}

// ---- integer rounding ------------------------------------------------------------------

int64_t RoundLimit(double x, int64_t lo, int64_t hi) {
  const double r = std::nearbyint(x);
  int64_t v;
  if (std::isnan(r))
    v = lo;
  else if (r >= 9223372036854775808.0)
    v = std::numeric_limits<int64_t>::max();
  else if (r < -9223372036854775808.0)
    v = std::numeric_limits<int64_t>::min();
  else
    v = static_cast<int64_t>(r);
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

int32_t IntPos(double x) { return SaturateToInt32(std::ceil(x)); }
int32_t IntNeg(double x) { return SaturateToInt32(std::floor(x)); }

}  // namespace Zel_math1
