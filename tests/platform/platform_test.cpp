// Component model, exceptions, random generator, streams, text files and
// locale-independent number text of the framework layer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

// Counts its own destruction through a shared counter, so a test can see which components an
// owner's teardown reached.
struct Probe : TComponent {
  explicit Probe(TComponent* owner, int* counter) : TComponent(owner), deaths(counter) {}
  ~Probe() override { ++*deaths; }
  int* deaths;
};

}  // namespace

TEST(Component, OwnerDestroysWhatItOwnsAndChildLeavesOwner) {
  int deaths = 0;
  // The owner has no owner of its own, so only the explicit Free at the end releases it.
  auto* owner = new Probe(nullptr, &deaths);
  auto* a = new Probe(owner, &deaths);
  // This child is held only by the owner's list; it shows up in the count only when the owner
  // goes.
  new Probe(owner, &deaths);
  auto* grandchild = new Probe(a, &deaths);
  grandchild->SetName("g");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(a->FindComponent("g"), grandchild);

  delete a;  // takes its own child along and leaves the owner's list
  // Two deaths: a itself and the grandchild it owned.
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(owner->ComponentCount(), 1);

  owner->Free();
  // Two more on top of the earlier two: the owner and its remaining unnamed child.
  EXPECT_EQ(deaths, 4);
}

TEST(Component, InsertComponentMovesOwnership) {
  TComponent a, b;
  auto* c = new TComponent(&a);
  b.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &b);
  EXPECT_EQ(a.ComponentCount(), 0);
  EXPECT_EQ(b.Components(0), c);
  // An index past the last component yields nullptr rather than throwing.
  EXPECT_EQ(b.Components(1), nullptr);
}

TEST(Persistent, UnsupportedAssignRaisesConversionError) {
  TBitFld bits;
  TVector vec;
  ZEL_EXPECT_THROW_MSG(bits.Assign(&vec), EConvertError, "Cannot assign a TVector to a TBitFld");
  // A null source is named "nil" in the message.
  ZEL_EXPECT_THROW_MSG(vec.Assign(nullptr), EConvertError, "Cannot assign a nil to a TVector");
}

TEST(Exceptions, HierarchyAndMessage) {
  EXPECT_THROW(throw EMathError("m"), Exception);
  EXPECT_THROW(throw EStreamError("s"), EInOutError);
  // EZELError is caught as std::exception, and its what() text is the message it was built with.
  ZEL_EXPECT_THROW_MSG(throw EZELError("Factorial: negative argument"), std::exception, "Factorial: negative argument");
}

TEST(Random, SeedReproducesSequenceAndValuesStayInRange) {
  // RandSeed with an argument sets the seed; without one it reads the seed back.
  RandSeed(42);
  EXPECT_EQ(RandSeed(), 42u);
  std::vector<double> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random());
  RandSeed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(), first[static_cast<size_t>(i)]);

  // The checks below allow about five standard deviations: 5 × 0.00091 ≈ 0.0046 for the mean and 5
  // × 94.9 ≈ 475 for each count, where 94.9 = sqrt(100000 × 0.1 × 0.9).
  double sum = 0;
  const int n = 100000;
  std::vector<int> hits(10, 0);
  for (int i = 0; i < n; ++i) {
    const double u = Random();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    sum += u;
    const int32_t k = Random(10);
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 9);
    ++hits[static_cast<size_t>(k)];
  }
  // Mean of n uniforms has standard deviation 0.2887 / sqrt(n) = 0.00091.
  EXPECT_NEAR(sum / n, 0.5, 0.0046);
  // Each count is binomial(n, 0.1): standard deviation 94.9.
  for (int h : hits) EXPECT_NEAR(h, n / 10, 475);
  // A bound of 0, a negative bound or 1 all give 0, never an error.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
}

TEST(Random, RandomizeGivesDifferentSequences) {
  // Two Randomize calls in quick succession must still give different seeds and different first
  // draws.
  Randomize();
  const uint64_t s1 = RandSeed();
  const double a = Random();
  Randomize();
  EXPECT_NE(RandSeed(), s1);
  EXPECT_NE(Random(), a);
}

TEST(NumText, FixedForm) {
  // w is the least width, padded on the left; d is the number of digits after the point, with a
  // negative d treated like 0.
  struct Case {
    double x;
    int w, d;
    const char* text;
  } cases[] = {
      {1.234, 0, 2, "1.23"},
      {2, 0, 2, "2.00"},
      {3.5, 1, 2, "3.50"},
      {-1.5, 6, 1, "  -1.5"},
      {123456, 3, 0, "123456"},
      {0.5, 0, 0, "0"},
      {1.5, 0, 0, "2"},
      {2.5, 0, 0, "2"},
      {-0.0, 0, 1, "0.0"},
      {-0.001, 0, 2, "-0.00"},
      {1e20, 0, 0, "100000000000000000000"},
      {0.1, 0, 20, "0.10000000000000000555"},
      {7, 0, -3, "7"},
      {std::nan(""), 5, 2, "  NAN"},
      {-HUGE_VAL, 0, 2, "-INF"},
  };
  // Ties go to even: 0.5 gives "0", 1.5 and 2.5 give "2". Negative zero prints "0.0" without a
  // sign, while -0.001 keeps "-0.00". With 20 digits, 0.1 shows its exact binary value.
  for (const auto& c : cases) EXPECT_EQ(FormatF(c.x, c.w, c.d), c.text) << c.x << " " << c.w << " " << c.d;
}

TEST(NumText, ExponentialForm) {
  // The width sets the mantissa digits as w - 9, with a least width of 10. For example, 12 gives a
  // sign slot, one digit, the point, 3 digits, "E", the exponent sign and 4 exponent digits. So
  // 9.99996 rounds to 10.000 and renormalises to 1.000E+0001.
  struct Case {
    double x;
    int w;
    const char* text;
  } cases[] = {
      {123.5, 12, " 1.235E+0002"},  {0, 10, " 0.0E+0000"},         {-1.5e-10, 13, "-1.5000E-0010"},
      {1, 5, " 1.0E+0000"},         {9.99996, 12, " 1.000E+0001"}, {-0.0, 10, "-0.0E+0000"},
      {1e300, 13, " 1.0000E+0300"}, {5e-324, 13, " 4.9407E-0324"}, {0.1, 26, " 1.00000000000000006E-0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatE(c.x, c.w), c.text) << c.x;
    EXPECT_EQ(FormatE(c.x, c.w).size(), static_cast<size_t>(std::max(c.w, 10)));
  }
}

TEST(NumText, ParsersAcceptNumbersAndRejectEverythingElse) {
  struct FCase {
    const char* text;
    bool ok;
    double value;
  } fcases[] = {
      {"1.5", true, 1.5},   {" -2e3 ", true, -2000},
      {"+.5", true, 0.5},   {"1.", true, 1.0},
      {"1E-2", true, 0.01}, {"1e-400", true, 0.0},
      {"1,5", false, 0},    {"", false, 0},
      {"  ", false, 0},     {"abc", false, 0},
      {"1e400", false, 0},  {"+-1", false, 0},
      {"1.5x", false, 0},   {"0x10", false, 0},
      {"--1", false, 0},    {"4.9406564584124654e-324", true, 4.9406564584124654e-324},
  };
  for (const auto& c : fcases) {
    // The sentinel -99 shows that a refused text leaves the output untouched.
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    // Underflow reads as 0 ("1e-400" is accepted), but overflow ("1e400") is refused. Hex, commas,
    // doubled signs and trailing letters are all refused for floats.
    EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
  }
  double v = 0;
  // Infinity and NaN are read in either case, with a sign.
  EXPECT_TRUE(TryStrToFloat("nan", v));
  EXPECT_TRUE(std::isnan(v));
  EXPECT_TRUE(TryStrToFloat("-INF", v));
  EXPECT_EQ(v, -HUGE_VAL);

  struct ICase {
    const char* text;
    bool ok;
    int32_t value;
  } icases[] = {
      {"42", true, 42},
      {" -7 ", true, -7},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"$FF", true, 255},
      {"0x7fffffff", true, INT32_MAX},
      {"$FFFFFFFF", true, -1},
      {"7a", false, 0},
      {"", false, 0},
      {"1.0", false, 0},
      {"99999999999999999999", false, 0},
  };
  // Integers accept "$" and "0x" hex. "$FFFFFFFF" takes the 32-bit pattern as -1, while decimal
  // 2147483648 is out of range and refused.
  for (const auto& c : icases) {
    int32_t i = -99;
    EXPECT_EQ(TryStrToInt(c.text, i), c.ok) << c.text;
    EXPECT_EQ(i, c.ok ? c.value : -99) << c.text;
  }
}

TEST(NumText, ShortestFormRoundTrips) {
  RandSeed(zel_test::TestSeed());
  for (int i = 0; i < 10000; ++i) {
    // The exponent Random(600) - 300 runs from -300 to 299, and the factor lies in [-0.5, 0.5), so
    // both signs and nearly the whole double range are covered.
    const double x = (Random() - 0.5) * std::pow(10.0, Random(600) - 300);
    double y = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(x), y)) << FloatToStr(x);
    // Exact equality: the shortest text must read back to the very same double.
    ASSERT_EQ(x, y);
  }
  // The smallest subnormal, the smallest normal, the largest finite value and -0.0. The sign is
  // checked on its own, since -0.0 == 0.0.
  for (double x : {5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::max(), -0.0}) {
    double y = 1;
    ASSERT_TRUE(TryStrToFloat(FloatToStr(x), y));
    EXPECT_EQ(std::signbit(x), std::signbit(y));
    EXPECT_EQ(x, y);
  }
}

TEST(NumText, IndependentOfTheProcessLocale) {
  zel_test::CommaLocale comma;
  ZEL_REQUIRE_COMMA_LOCALE(comma);
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // The probe shows that the C library's formatting follows the comma locale, so the passes below
  // show the library's number text does not.
  ASSERT_STREQ(probe, "1,5") << "the locale should use a decimal comma";
  EXPECT_EQ(FormatF(1.5, 0, 2), "1.50");
  EXPECT_EQ(FormatE(-2.5, 12), "-2.500E+0000");
  // 3.25 is exact in binary and ties to even at one digit, giving 3.2 padded to width 6.
  EXPECT_EQ(strff(3.25, 6, 1), "   3.2");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  double v = 0;
  EXPECT_TRUE(TryStrToFloat("2.75", v));
  EXPECT_EQ(v, 2.75);
  EXPECT_FALSE(TryStrToFloat("2,75", v));
  // Magnitudes below the double range read as 0 also under this locale.
  EXPECT_TRUE(TryStrToFloat("1.5e-400", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(TryStrToFloat("1.5e400", v));
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream ms;
  const int32_t a[3] = {1, -2, 3};
  ms.WriteBuffer(a, sizeof a);
  // Three int32 values give 12 bytes, and the position is left at the end.
  EXPECT_EQ(ms.Size(), 12);
  EXPECT_EQ(ms.Position(), 12);
  ms.SetPosition(4);
  int32_t b = 0;
  ms.ReadBuffer(&b, 4);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(ms.Remaining(), 4);
  int32_t c[2] = {0, 0};
  // Read returns the bytes it actually got, 4 of the 8 asked for; it does not throw.
  EXPECT_EQ(ms.Read(c, 8), 4);  // short read at the end
  EXPECT_EQ(c[0], 3);
  // ReadBuffer must fill the whole request, so even one byte at the end throws.
  EXPECT_THROW(ms.ReadBuffer(c, 1), EStreamError);
  EXPECT_THROW(ms.Seek(-1, soBeginning), EStreamError);
  ms.Seek(16, soBeginning);  // writing past the end zero-fills the gap
  ms.WriteBuffer(&b, 4);
  // Bytes 12 to 15 are the zero-filled gap, and bytes 16 to 19 hold b.
  EXPECT_EQ(ms.Size(), 20);
  EXPECT_EQ(ms.Memory()[12], 0);
}

TEST(Streams, FileStreamRoundTripAndOpenErrors) {
  const std::string path = zel_test::TempPath("fs.bin");
  {
    TFileStream f(path, fmCreate);
    const double x = 2.5;
    f.WriteBuffer(&x, 8);
    EXPECT_EQ(f.Size(), 8);
  }
  {
    TFileStream f(path, fmOpenRead);
    double y = 0;
    f.ReadBuffer(&y, 8);
    EXPECT_EQ(y, 2.5);
    // Read at the end of a file returns 0 rather than throwing.
    EXPECT_EQ(f.Read(&y, 8), 0);
  }
  TMemoryStream ms;
  ms.LoadFromFile(path);
  EXPECT_EQ(ms.Size(), 8);
  std::remove(path.c_str());
  ZEL_EXPECT_THROW_MSG(TFileStream f(path, fmOpenRead), EInOutError, "Cannot open file \"" + path + "\"");
  EXPECT_THROW(TFileStream("/nonexistent-dir/x", fmCreate), EInOutError);
  // The /dev/full part runs only where that device opens.
  if (FILE* full = std::fopen("/dev/full", "wb")) {
    std::fclose(full);
    TFileStream f("/dev/full", fmCreate);
    const char byte = 1;
    f.WriteBuffer(&byte, 1);  // buffered: the error shows when flushing
    EXPECT_THROW(f.Close(), EInOutError);
    // After the failed Close, further writes report 0 bytes.
    EXPECT_EQ(f.Write(&byte, 1), 0);
  }
}

TEST(TextFile, TokensLinesAndUnreadableNumbers) {
  const std::string path = zel_test::TempPath("text.txt");
  {
    std::ofstream out(path, std::ios::binary);
    // Tokens, in order: 1.5, 2, x, 3e2, a 5000-digit run, -4. The lines are "1.5 2", "", "  x
    // 3e2", the digits with " -4", and "last line", which has no newline.
    out << "1.5 2\n\n  x 3e2\r\n" << std::string(5000, '7') << " -4\r\nlast line";
  }
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  double v = 0;
  EXPECT_TRUE(r.ReadDouble(v));
  EXPECT_EQ(v, 1.5);
  int32_t i = 0;
  EXPECT_TRUE(r.ReadInt(i));
  EXPECT_EQ(i, 2);
  EXPECT_FALSE(r.ReadDouble(v));  // "x" is consumed and refused
  EXPECT_TRUE(r.ReadDouble(v));
  EXPECT_EQ(v, 300);
  EXPECT_FALSE(r.ReadDouble(v));  // a token longer than the limit is refused
  EXPECT_TRUE(r.ReadDouble(v));
  EXPECT_EQ(v, -4);
  std::string line;
  // The CR of the CRLF ending is not part of the line, so the rest is empty.
  EXPECT_TRUE(r.ReadLine(line));  // the rest of the "-4" line
  EXPECT_EQ(line, "");
  EXPECT_TRUE(r.ReadLine(line));
  EXPECT_EQ(line, "last line");
  EXPECT_FALSE(r.ReadLine(line));
  EXPECT_TRUE(r.Eof());

  r.Rewind();
  int lines = 0;
  while (r.ReadLine(line)) ++lines;
  // The five lines listed above; the final line counts even without a terminating newline.
  EXPECT_EQ(lines, 5);
  r.Close();
  std::remove(path.c_str());
  // Opening a removed file reports false, not an exception.
  EXPECT_FALSE(r.Open(path));
}

TEST(TextFile, ReadUntilFindsDelimitersAcrossBufferRefills) {
  // The reader fills 64 KiB at a time; the second "</m>" straddles the
  // first refill, and "<</m" before it is a partial match that must restart.
  const std::string path = zel_test::TempPath("until.txt");
  const std::string first = "ab</m>";
  // first is 6 bytes and the x run is 65525, so "<</m" sits at 65531 to 65534 and "</m>" at 65535
  // to 65538, across the 65536-byte boundary.
  const std::string second = std::string(65536 - first.size() - 5, 'x') + "<</m" + "</m>tail";
  {
    std::ofstream out(path, std::ios::binary);
    out << first << second;
  }
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  std::string text;
  EXPECT_TRUE(r.ReadUntil("</m>", &text));
  // The returned text includes the delimiter itself.
  EXPECT_EQ(text, first);
  text.clear();
  EXPECT_TRUE(r.ReadUntil("</m>", &text));
  EXPECT_EQ(text, second.substr(0, second.size() - 4));
  // A null target discards the text; with no delimiter found, it returns false after reading to
  // the end.
  EXPECT_FALSE(r.ReadUntil("</m>", nullptr));  // "tail" is consumed
  EXPECT_TRUE(r.Eof());
  std::remove(path.c_str());
}

TEST(TextFile, TokensAcrossBufferFills) {
  // 20000 numbers of 9 characters: tokens straddle the 64 KiB fills.
  const std::string path = zel_test::TempPath("fills.txt");
  {
    std::ofstream out(path, std::ios::binary);
    // The entries alternate "98765.5\n" (even k) and "-1234.25 " (odd k). The 70000 letters that
    // follow are longer than any buffer fill.
    for (int k = 0; k < 20000; ++k) out << (k % 2 ? "-1234.25 " : "98765.5\n");
    out << std::string(70000, 'z') << " 7";
  }
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  int good = 0;
  double v = 0;
  // Each bool adds 1 only when the read succeeded and the value matched.
  for (int k = 0; k < 20000; ++k) good += r.ReadDouble(v) && v == (k % 2 ? -1234.25 : 98765.5);
  EXPECT_EQ(good, 20000);
  std::string tok;
  bool truncated = false;
  // ReadToken keeps the first MaxTokenLength characters and still returns true, flagging the cut,
  // where ReadDouble refuses an overlong token.
  EXPECT_TRUE(r.ReadToken(tok, &truncated));  // 70000 letters: the first 4096 kept
  EXPECT_TRUE(truncated);
  EXPECT_EQ(tok, std::string(TTextReader::MaxTokenLength, 'z'));
  int32_t i = 0;
  EXPECT_TRUE(r.ReadInt(i));
  EXPECT_EQ(i, 7);
  // After "7" only the end of the file remains.
  EXPECT_FALSE(r.ReadInt(i));
  std::remove(path.c_str());
}

TEST(TextFile, WriterReportsSuccessAndFailure) {
  const std::string path = zel_test::TempPath("w.txt");
  TTextWriter w;
  ASSERT_TRUE(w.Create(path));
  w.WriteLn("a");
  w.Write("b");
  // Close returns true when every write and the final flush succeeded.
  EXPECT_TRUE(w.Close());
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  std::string line;
  r.ReadLine(line);
  EXPECT_EQ(line, "a");
  r.ReadLine(line);
  EXPECT_EQ(line, "b");
  std::remove(path.c_str());
  // Create reports a missing folder as false, not an exception.
  EXPECT_FALSE(w.Create("/nonexistent-dir/w.txt"));
  if (FILE* full = std::fopen("/dev/full", "wb")) {
    std::fclose(full);
    ASSERT_TRUE(w.Create("/dev/full"));
    w.WriteLn("x");
    // Create on /dev/full succeeds; the failure appears only when Close flushes.
    EXPECT_FALSE(w.Close());
  }
}
