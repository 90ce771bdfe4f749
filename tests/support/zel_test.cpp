/*
 * Helpers shared by the tests: comparisons of doubles by relative error or by distance in
 * representable values, seeds that an environment variable can override and that are recorded as
 * test properties, scratch and data paths, a reader that splits reference tables on whitespace and
 * parses their numbers strictly, a guard that switches the C locale to one with a comma as decimal
 * point, and the process's address space size.
 */
#include "support/zel_test.h"

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace zel_test {

::testing::AssertionResult RelNear(double actual, double expected, double tol) {
  // Two NaNs count as a match; the equality test also accepts equal infinities, whose difference
  // would be NaN.
  if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  if (actual == expected) return ::testing::AssertionSuccess();
  const double diff = std::fabs(actual - expected);
  // When the expected value is 0 the absolute difference is used: expected 0 and actual 1e-13 pass
  // a tolerance of 1e-12.
  const double rel = expected == 0 ? diff : diff / std::fabs(expected);
  if (rel <= tol) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << "actual " << actual << ", expected " << expected << ", relative error " << rel << " > " << tol;
  return ::testing::AssertionFailure() << os.str();
}

namespace {
// Maps a double's bit pattern to an integer that grows with its value: positive patterns stay as
// they are and negative ones are reflected by min - i, so -0.0 and +0.0 both give 0 and
// neighbouring doubles differ by 1.
int64_t Ordered(double x) {
  int64_t i;
  std::memcpy(&i, &x, sizeof i);
  return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
}
}  // namespace

::testing::AssertionResult UlpNear(double actual, double expected, int64_t MaxUlps) {
  if (actual == expected) return ::testing::AssertionSuccess();
  if (std::isnan(actual) || std::isnan(expected))
    return ::testing::AssertionFailure() << "NaN: actual " << actual << ", expected " << expected;
  const int64_t a = Ordered(actual), e = Ordered(expected);
  // The distance is taken in unsigned arithmetic so that values of opposite sign far apart cannot
  // overflow; 1.0 and the next double above it are 1 ulp apart.
  const uint64_t d =
      a > e ? static_cast<uint64_t>(a) - static_cast<uint64_t>(e) : static_cast<uint64_t>(e) - static_cast<uint64_t>(a);
  if (d <= static_cast<uint64_t>(MaxUlps)) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << "actual " << actual << ", expected " << expected << ", " << d << " ulps apart > " << MaxUlps;
  return ::testing::AssertionFailure() << os.str();
}

uint64_t TestSeed(uint64_t Default) {
  uint64_t seed = Default;
  // ZEL_TEST_SEED overrides the default, and strtoull gives 0 for text that is not a number; the
  // recorded property lets a failing run be repeated.
  if (const char* s = std::getenv("ZEL_TEST_SEED")) seed = std::strtoull(s, nullptr, 10);
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

std::string TempPath(const std::string& Name) {
  const auto dir = std::filesystem::temp_directory_path();
  // The process id in the name keeps concurrently running test processes apart.
  return (dir / ("zelnumkit_" + std::to_string(::getpid()) + "_" + Name)).string();
}

std::string DataPath(const std::string& Name) { return std::string(ZEL_TEST_DATA_DIR) + "/" + Name; }

bool ParseNumber(const std::string& Text, double& Value) {
  const char* b = Text.data();
  const char* e = b + Text.size();
  // from_chars does not accept a leading '+', so one is skipped; the whole text must be consumed,
  // so "1.5x" is rejected.
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, Value);
  return r.ec == std::errc() && r.ptr == e;
}

double RefRow::Num(size_t i) const {
  double v = std::numeric_limits<double>::quiet_NaN();
  // A missing or unparsable field reads as NaN.
  if (i < Fields.size() && !ParseNumber(Fields[i], v)) v = std::numeric_limits<double>::quiet_NaN();
  return v;
}

std::vector<RefRow> ReadRefTable(const std::string& Name) {
  std::vector<RefRow> rows;
  std::ifstream in(DataPath(Name), std::ios::binary);
  std::string line;
  for (int no = 1; std::getline(in, line); ++no) {
    // Drops the carriage return of CRLF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RefRow row;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      const size_t b = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > b) row.Fields.push_back(line.substr(b, i - b));
    }
    // Blank lines and lines whose first field starts with '#' are dropped; a file that cannot be
    // opened yields no rows.
    if (row.Fields.empty() || row.Fields[0][0] == '#') continue;
    row.Line = line;
    row.LineNo = no;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Remembers the current locale and keeps the first candidate whose decimal point is a comma; if
// none exists the previous locale is restored and the guard stays inactive.
CommaLocale::CommaLocale() {
  if (const char* cur = std::setlocale(LC_ALL, nullptr)) previous_ = cur;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      const std::lconv* lc = std::localeconv();
      if (lc != nullptr && std::strcmp(lc->decimal_point, ",") == 0) {
        active_ = true;
        return;
      }
    }
  }
  std::setlocale(LC_ALL, previous_.c_str());
}

CommaLocale::~CommaLocale() {
  // Only restores the locale when the constructor changed it.
  if (active_) std::setlocale(LC_ALL, previous_.c_str());
}

bool CommaLocale::Require(const CommaLocale&) {
  // The argument is not used; the result is true only when the variable is exactly "1".
  const char* s = std::getenv("ZEL_REQUIRE_COMMA_LOCALE");
  return s != nullptr && std::strcmp(s, "1") == 0;
}

}  // namespace zel_test

namespace zel_test {

// The first field of /proc/self/statm is the total program size in pages, multiplied by the page
// size; if the file cannot be read the result is 0.
uint64_t AddressSpaceInUse() {
  std::ifstream s("/proc/self/statm");
  uint64_t pages = 0;
  s >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace zel_test
