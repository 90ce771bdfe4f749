// Scanners and validators of number text on arbitrary bytes: no crash, the
// position only moves forward within the text, every validator agrees with
// its scanner, and scanned values read back from their own writers.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "zelnumkit/zelnumkit.h"

namespace {

using namespace zel;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool OnlyBlanksFrom(std::string_view t, int32_t p) {
  for (size_t i = static_cast<size_t>(p); i < t.size(); ++i)
    if (t[i] != ' ' && t[i] != '\t') return false;
  return true;
}

// Runs an integer scanner at Start; checks the position rules and returns
// whether it read a number.
template <typename Scan>
bool ScanAt(std::string_view t, int32_t Start, Scan scan, int32_t& Value, int32_t& End) {
  End = Start;
  Value = scan(t, End);
  if (End == Start) {
    Check(Value == 0);
    return false;
  }
  Check(End > Start && static_cast<size_t>(End) <= t.size());
  return true;
}

template <typename Scan, typename Valid, typename Write>
void IntegerFamily(std::string_view t, int32_t start, Scan scan, Valid valid, Write write) {
  int32_t v = 0, end = 0;
  const bool at0 = ScanAt(t, 0, scan, v, end);
  Check(valid(t) == (at0 && OnlyBlanksFrom(t, end)));
  if (at0) {
    const std::string back = write(v);
    int32_t v2 = 0, end2 = 0;
    Check(ScanAt(back, 0, scan, v2, end2) && v2 == v && static_cast<size_t>(end2) == back.size());
    Check(valid(back));
  }
  ScanAt(t, start, scan, v, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view t(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto start = static_cast<int32_t>(t.empty() ? 0 : (control * 7u) % (t.size() + 2)) - 1;  // may be outside

  IntegerFamily(t, start, ScanHex, IsValidHex, [](int32_t v) { return Hex(v, 8); });
  IntegerFamily(t, start, ScanOctal, IsValidOct, [](int32_t v) { return Octal(v, 11); });
  IntegerFamily(t, start, ScanBin, IsValidBin, [](int32_t v) { return Bin(v, 32); });
  IntegerFamily(t, start, ScanDecimal, IsValidDecInt, [](int32_t v) { return Decimal(v, 10); });

  // Floating-point numbers.
  for (const bool comma : {false, true}) {
    int32_t pos = 0;
    const double v = ScanFPNum(t, comma, 0, pos);
    const bool ok = pos != 0;
    Check(IsValidDouble(t, true, comma ? dpsBoth : dpsPoint) == (ok && OnlyBlanksFrom(t, pos)));
    if (ok && std::isfinite(v)) {
      const std::string back = FloatToStr(v);
      int32_t p2 = 0;
      const double v2 = ScanFPNum(back, false, 0, p2);
      Check(std::memcmp(&v2, &v, sizeof v) == 0 || (v == 0 && v2 == 0));
      Check(static_cast<size_t>(p2) == back.size());
    }
    const int32_t maxChars = static_cast<int32_t>(control % 8);
    pos = start;
    ScanFPNum(t, comma, maxChars, pos);
    Check(pos == start || (pos > start && static_cast<size_t>(pos) <= t.size()));
  }
  for (const TDecPSep sep : {dpsPoint, dpsComma, dpsBoth}) {
    if (IsValidDouble(t, false, sep)) Check(IsValidFPNum(t, sep));
  }

  // Angles.
  int32_t pos = start, fmt = 0;
  const double deg = ScanDegrees(t, pos, (control & 1) != 0, fmt);
  if (pos != start) {
    Check(fmt >= dfDecDeg && fmt <= dfDecDegPlain && std::isfinite(deg));
    Check(pos > start && static_cast<size_t>(pos) <= t.size());
  } else {
    Check(fmt == -1 && deg == 0);
  }

  // Dates: the bytes up to the first newline are the layout.
  const size_t nl = t.find('\n');
  if (nl != std::string_view::npos) {
    pos = 0;
    const double day = ScanDateTime(t.substr(nl + 1), t.substr(0, nl), (control & 2) ? lgGerman : lgEnglish, pos);
    Check(std::isfinite(day) && pos >= 0 && static_cast<size_t>(pos) <= t.size() - nl - 1);
  }

  // Bit images: exactly the 16 or 8 hex digits are accepted, and read back.
  const auto upper = [](std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
  };
  const auto allHex = [](std::string_view s) {
    for (char c : s)
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  try {
    const double d = HexToDouble(t);
    Check(FPNumToHex(d) == upper(t));
  } catch (const EZELError&) {
    Check(t.size() != 16 || !allHex(t));
  }
  try {
    const float f = HexToSingle(t);
    Check(FPNumToHex(f) == upper(t));
  } catch (const EZELError&) {
    Check(t.size() != 8 || !allHex(t));
  }
  return 0;
}
