// Hooks, CRC-32, bit sets, stream and text helpers, colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

TEST(Crc32, StandardCheckValue) {
  // The CRC-32 check value of "123456789" is CBF43926 (the catalogue value of
  // the reflected IEEE polynomial).
  uint32_t crc = 0xFFFFFFFFu;
  // Each byte is folded into a running CRC that starts at all ones, and the final register is
  // complemented before the comparison.
  for (char c : std::string("123456789")) crc = CalcNextCRC32(static_cast<uint8_t>(c), crc);
  EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST(Hooks, ProcStatStepAddsAndCallsBack) {
  std::vector<double> seen;
  // The hook is a global and the lambda captures seen by reference, so it is reset to nullptr
  // before seen goes out of scope.
  MathFeedBackProc = [&seen](double p) { seen.push_back(p); };
  const double before = ProcStat;
  ProcStatStep();
  ProcStatStep(2.5);
  MathFeedBackProc = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  // ProcStat is global and may already be nonzero, so the expected values are offsets from before:
  // the default step adds 1, then 2.5 more gives before + 3.5.
  EXPECT_EQ(seen[0], before + 1);
  EXPECT_EQ(seen[1], before + 3.5);
}

TEST(Hooks, WorkerThreadsAddToProcStatWithoutLosingSteps) {
  const double before = ProcStat;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([] {
      // The exact total of 4 x 100000 = 400000 holds only if no concurrent += is lost; integer
      // sums of this size are exact in a double.
      for (int i = 0; i < 100000; ++i) ProcStat += 1.0;
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(ProcStat - before, 400000.0);
}

TEST(BitFld, SizeBitsCountAndInvert) {
  TBitFld b;
  EXPECT_EQ(b.Size(), 0);
  b.SetSize(70);
  b.SetBit(0, true);
  b.SetBit(69, true);
  b.SetBit(70, true);  // outside: ignored
  b.SetBit(-1, true);
  EXPECT_TRUE(b.GetBit(69));
  EXPECT_FALSE(b.GetBit(70));
  EXPECT_FALSE(b.GetBit(-1));
  EXPECT_EQ(b.CountTrueBits(), 2);
  b.Invert();
  // Inverting 70 bits with 2 set leaves 68 set, namely bits 1 to 68.
  EXPECT_EQ(b.CountTrueBits(), 68);
  b.SetSize(65);  // shrinking drops bits 65..69, growing brings back zeros
  // Of the set bits 1 to 68, only bits 1 to 64 survive the cut to 65 bits.
  EXPECT_EQ(b.CountTrueBits(), 64);
  b.SetSize(70);
  EXPECT_EQ(b.CountTrueBits(), 64);
  EXPECT_FALSE(b.GetBit(69));
  TBitFld c;
  c.Clone(&b);
  EXPECT_EQ(c.Size(), 70);
  EXPECT_EQ(c.CountTrueBits(), 64);
  // Clearing b while c keeps 64 set bits shows that Clone gives c its own copy of the bits.
  b.Clear();
  EXPECT_EQ(b.CountTrueBits(), 0);
  EXPECT_EQ(c.CountTrueBits(), 64);
}

TEST(BitFld, CombineWithEveryOperation) {
  // Bits 0..3 of a = 1100, of b = 1010 (bit 0 first).
  struct Case {
    TLogicOp op;
    const char* result;
  } cases[] = {{loAND, "1000"},  {loOR, "1110"},  {loXOR, "0110"}, {loANDNOT, "0100"},
               {loNAND, "0111"}, {loNOR, "0001"}, {loXNOR, "1001"}};
  for (const auto& c : cases) {
    TBitFld a, b;
    a.SetSize(4);
    b.SetSize(4);
    a.SetBit(0, true);
    a.SetBit(1, true);
    b.SetBit(0, true);
    b.SetBit(2, true);
    // a and b are rebuilt for every case because CombineWith writes the result into a.
    a.CombineWith(&b, c.op);
    std::string bits;
    for (int i = 0; i < 4; ++i) bits += a.GetBit(i) ? '1' : '0';
    EXPECT_EQ(bits, c.result) << "op " << c.op;
    EXPECT_EQ(a.CountTrueBits(), static_cast<int>(std::count(bits.begin(), bits.end(), '1')));
  }
}

TEST(StreamHelpers, LittleEndianBytesAndEndFlag) {
  TMemoryStream ms;
  WriteLongintToStream(ms, 0x01020304);
  WriteExtendedToStream(ms, 1.0);
  ASSERT_EQ(ms.Size(), 12);
  // The 4-byte integer is followed by the 8-byte double, each least significant byte first.
  const uint8_t expected[12] = {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(std::memcmp(ms.Memory(), expected, 12), 0);
  WriteLongintToStream(ms, 7);
  // The second integer occupied bytes 12 to 15, so only 2 of its 4 bytes remain and the third read
  // hits the end.
  ms.SetSize(14);  // cut the last value in half
  ms.SetPosition(0);
  bool eos = true;
  EXPECT_EQ(ReadLongintFromStream(ms, eos), 0x01020304);
  EXPECT_FALSE(eos);
  EXPECT_EQ(ReadExtendedFromStream(ms, eos), 1.0);
  EXPECT_FALSE(eos);
  EXPECT_EQ(ReadLongintFromStream(ms, eos), 0);
  EXPECT_TRUE(eos);
  EXPECT_EQ(ReadExtendedFromStream(ms, eos), 0.0);
  EXPECT_TRUE(eos);
}

TEST(StringHelpers, ContainsRemoveReplaceAndFixed) {
  // The pattern "//dig" matches any decimal digit, while other patterns such as "ell" are plain
  // substrings.
  EXPECT_TRUE(StringContains("abc1", "//dig"));
  EXPECT_TRUE(StringContains("2.5E+0001", "//dig"));
  EXPECT_FALSE(StringContains("only letters", "//dig"));
  EXPECT_FALSE(StringContains("", "//dig"));
  EXPECT_TRUE(StringContains("hello", "ell"));
  EXPECT_FALSE(StringContains("hello", "elo"));
  // The literal is split so that the hex escape \x01 does not absorb the following c; tab, 0x01,
  // 0x7F, CR and LF are all dropped.
  EXPECT_EQ(RemoveControlChars(std::string("a\tb\x01"
                                           "c\x7f\r\n")),
            "abc");
  EXPECT_EQ(ReplaceCharInString("a,b,,c", ',', ';'), "a;b;;c");
  EXPECT_EQ(strff(-2.345, 8, 2), "   -2.35");  // -2.345 is stored as -2.34500000000000019...
  EXPECT_EQ(strff(1e-3, 1, 0), "0");
}

TEST(StringHelpers, QuotedNamesRoundTrip) {
  // The cases cover an empty name, an embedded quote, a backslash and a tab, all of which must
  // survive quoting and parsing.
  for (std::string name : {"plain", "", "with \"quotes\"", "back\\slash", "tab\there"}) {
    const std::string text = "  " + QuoteName(name, '"') + "\t9.5";
    std::string parsed;
    TQuotedStrState st = qsIdle;
    size_t used = 0;
    bool done = false;
    while (used < text.size() && !done) done = ParseQuotedName(text[used++], '"', parsed, st);
    EXPECT_TRUE(done) << name;
    EXPECT_EQ(st, qsComplete);
    EXPECT_EQ(parsed, name);
    EXPECT_EQ(text.substr(used), "\t9.5");  // the parser stops right after the closing quote
  }
}

TEST(StringHelpers, UnterminatedQuotedNameStaysBounded) {
  std::string name;
  TQuotedStrState st = qsIdle;
  ParseQuotedName('"', '"', name, st);
  // After an opening quote, no run of plain characters completes the name, and the name stops
  // growing at the limit.
  for (int i = 0; i < 10000; ++i) EXPECT_FALSE(ParseQuotedName('x', '"', name, st));
  EXPECT_EQ(name.size(), MaxQuotedNameLength);
}

TEST(Colors, GrayAndHSI) {
  EXPECT_TRUE(zel_test::RelNear(RGBtoGray(255, 255, 255), 255, 1e-15));
  EXPECT_EQ(RGBtoGray(0, 0, 0), 0);
  // White mapping to 255 means the weights sum to 1, and pure red 100 giving 29.9 means its weight
  // is 0.299.
  EXPECT_TRUE(zel_test::RelNear(RGBtoGray(100, 0, 0), 29.9, 1e-15));
  struct Case {
    int r, g, b;
    double h, s, i;
  } cases[] = {
      {255, 0, 0, 0, 1, 85},      {0, 255, 0, 120, 1, 85}, {0, 0, 255, 240, 1, 85},
      {100, 100, 100, 0, 0, 100}, {0, 0, 0, 0, 0, 0},      {255, 255, 0, 60, 1, 170},
  };
  for (const auto& c : cases) {
    double h = -1, s = -1, i = -1;
    RGBtoHSI(c.r, c.g, c.b, h, s, i);
    EXPECT_NEAR(h, c.h, 1e-12) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(s, c.s, 1e-12);
    EXPECT_NEAR(i, c.i, 1e-12);
  }
}

TEST(Constants, Values) {
  EXPECT_EQ(uc_MaxDouble, std::numeric_limits<double>::max());
  EXPECT_EQ(uc_MaxReal, std::numeric_limits<double>::max());
  EXPECT_EQ(uc_sqrt2 * uc_sqrt2, 2.0000000000000004);  // sqrt(2) rounded, squared
  EXPECT_TRUE(zel_test::RelNear(uc_sqrt2pitom1, 1.0 / std::sqrt(2.0 * 3.14159265358979323846), 2e-16));
}
