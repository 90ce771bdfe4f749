#pragma once
// Shared helpers of the test suite.

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

namespace zel_test {

/// |actual - expected| <= tol * |expected| (or <= tol when expected is 0);
/// the failure message shows the relative error reached.
::testing::AssertionResult RelNear(double actual, double expected, double tol);

/// actual and expected are at most MaxUlps units in the last place apart.
::testing::AssertionResult UlpNear(double actual, double expected, int64_t MaxUlps);

/// Seed for randomised tests: ZEL_TEST_SEED from the environment, else
/// Default. Printed to the test log so a failure can be replayed.
uint64_t TestSeed(uint64_t Default = 20261212);

/// A path for a scratch file in the system's temporary folder, unique to this
/// process and name.
std::string TempPath(const std::string& Name);

/// Path of a file in tests/data.
std::string DataPath(const std::string& Name);

/// Success when f() raises E (or a class derived from it) whose message is
/// exactly Message; otherwise the failure says what happened instead (no
/// exception, another message, another exception).
template <class E, class F>
::testing::AssertionResult ThrowsWithMessage(F&& f, const std::string& Message) {
  try {
    try {
      f();
    } catch (const E& e) {
      if (Message == e.what()) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "message \"" << e.what() << "\", expected \"" << Message << "\"";
    }
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "another exception (" << typeid(e).name() << "): \"" << e.what()
                                         << "\", expected \"" << Message << "\"";
  }
  return ::testing::AssertionFailure() << "no exception, expected \"" << Message << "\"";
}

/// One line of a reference table: its fields (separated by blanks or tabs),
/// the whole line and its 1-based number in the file.
struct RefRow {
  std::vector<std::string> Fields;
  std::string Line;
  int LineNo = 0;
  /// Field i as a number (read without the locale); NaN when it is none.
  double Num(size_t i) const;
};

/// The rows of the reference table tests/data/<Name>, blank lines and lines
/// beginning with '#' left out. Empty when the file cannot be read.
std::vector<RefRow> ReadRefTable(const std::string& Name);

/// Text as a number without the locale (std::from_chars); false when the
/// whole text is not one.
bool ParseNumber(const std::string& Text, double& Value);

/// Switches LC_ALL to a locale whose decimal separator is a comma for the
/// lifetime of the object; restores the previous locale afterwards.
class CommaLocale {
public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  /// True when such a locale could be set.
  bool Active() const { return active_; }
  /// Skips the test (or fails it when ZEL_REQUIRE_COMMA_LOCALE=1) when no
  /// such locale exists.
  static bool Require(const CommaLocale& l);

private:
  std::string previous_;
  bool active_ = false;
};

/// The message of the exception of class E that F raises, "" when F
/// returns normally (an exception of another class passes on).
template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

}  // namespace zel_test

/// Expects that statement raises exception_class with exactly message.
#define ZEL_EXPECT_THROW_MSG(statement, exception_class, message) \
  EXPECT_TRUE(::zel_test::ThrowsWithMessage<exception_class>([&] { statement; }, message))

/// Skips (or fails, under ZEL_REQUIRE_COMMA_LOCALE=1) when the comma locale
/// is not installed.
#define ZEL_REQUIRE_COMMA_LOCALE(guard)                              \
  do {                                                               \
    if (!(guard).Active()) {                                         \
      if (::zel_test::CommaLocale::Require(guard)) {                 \
        FAIL() << "no locale with a decimal comma is installed";     \
      }                                                              \
      GTEST_SKIP() << "no locale with a decimal comma is installed"; \
    }                                                                \
  } while (0)

namespace zel_test {

/// Bytes of address space this process maps now (Linux, /proc/self/statm),
/// for tests that cap RLIMIT_AS a little above it to provoke allocation
/// failures.
uint64_t AddressSpaceInUse();

}  // namespace zel_test
