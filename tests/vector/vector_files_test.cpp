// Stream and text-file exchange of TVector and TIntVector: byte layout,
// round trips, the size and event rules of the loaders, the precision rule
// of StoreOnFile, header-less reading, and untrusted input (truncated,
// garbage, absurd indices and sizes).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/event_log.h"
#include "support/small_disk.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string ReadAll(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

void WriteAll(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

template <class V>
auto ValuesOf(const V& v) {
  std::vector<decltype(v.GetVal(1))> r;
  for (int32_t i = 1; i <= v.NrOfElem(); ++i) r.push_back(v(i));
  return r;
}

void Set(TVector& v, std::initializer_list<double> values) {
  v.Resize(static_cast<int32_t>(values.size()));
  v.CopyFromArray(TDoubleArray(values), 1);
}

void Set(TIntVector& v, std::initializer_list<int32_t> values) {
  v.Resize(static_cast<int32_t>(values.size()));
  v.CopyFromArray(TIntArray(values), 1);
}

// The stream form of a TVector range, built by hand: two indices and the
// values, all as little-endian doubles.
std::unique_ptr<TMemoryStream> DoubleStream(std::vector<double> fields) {
  auto s = std::make_unique<TMemoryStream>();
  for (double x : fields) s->WriteBuffer(&x, 8);
  s->SetPosition(0);
  return s;
}

std::unique_ptr<TMemoryStream> IntStream(std::vector<int32_t> fields) {
  auto s = std::make_unique<TMemoryStream>();
  for (int32_t x : fields) s->WriteBuffer(&x, 4);
  s->SetPosition(0);
  return s;
}

}  // namespace

TEST(VectorStream, LayoutIsTwoIndicesThenTheValues) {
  TVector v;
  Set(v, {1.5, -2, 3.25, 4, 5});
  TMemoryStream* s = nullptr;
  v.SaveToStream(s, 4, 2);  // range rule: 2..4
  ASSERT_NE(s, nullptr);
  std::unique_ptr<TMemoryStream> owned(s);  // the caller owns the new stream
  const double expected[] = {2, 4, -2, 3.25, 4};
  ASSERT_EQ(s->Size(), 40);
  EXPECT_EQ(std::memcmp(s->Memory(), expected, 40), 0);

  // Written at the position of an existing stream, which is kept.
  TMemoryStream* same = s;
  v.SaveToStream(same, 0, 0);
  EXPECT_EQ(same, s);
  EXPECT_EQ(s->Size(), 40 + 56);

  TIntVector iv;
  Set(iv, {7, -8, 9});
  TMemoryStream* is = nullptr;
  iv.SaveToStream(is, 0, 0);
  std::unique_ptr<TMemoryStream> iowned(is);
  const int32_t iexpected[] = {1, 3, 7, -8, 9};
  ASSERT_EQ(is->Size(), 20);
  EXPECT_EQ(std::memcmp(is->Memory(), iexpected, 20), 0);
}

TEST(VectorStream, LoadingAPartialRangeSizesToTheLastIndex) {
  TVector src;
  Set(src, {1, 2, 3, 4, 5});
  TMemoryStream* s = nullptr;
  src.SaveToStream(s, 2, 4);
  std::unique_ptr<TMemoryStream> owned(s);

  s->SetPosition(0);
  TVector fresh;
  zel_test::EventLog c;
  c.WatchChanges(fresh);
  EXPECT_TRUE(fresh.LoadFromStream(s, true));
  EXPECT_EQ(ValuesOf(fresh), (std::vector<double>{0, 2, 3, 4}));
  EXPECT_EQ(c.changes, 1 + 3 + 1);  // resize, one per value, the end
  EXPECT_FALSE(fresh.IsEmpty());

  // Without AdjustVectorSize a vector of 3 elements is too small for index 4.
  s->SetPosition(0);
  TVector small;
  Set(small, {9, 9, 9});
  zel_test::EventLog c2;
  c2.WatchChanges(small);
  EXPECT_FALSE(small.LoadFromStream(s, false));
  EXPECT_EQ(c2.changes, 1);
  EXPECT_EQ(ValuesOf(small), (std::vector<double>{9, 9, 9}));

  // Large enough: only the stored range changes.
  s->SetPosition(0);
  TVector big;
  Set(big, {9, 9, 9, 9, 9, 9});
  EXPECT_TRUE(big.LoadFromStream(s, false));
  EXPECT_EQ(ValuesOf(big), (std::vector<double>{9, 2, 3, 4, 9, 9}));
}

TEST(VectorStream, FileStreamRoundTripForBothClasses) {
  const std::string path = zel_test::TempPath("vector_stream.bin");
  TVector v;
  Set(v, {0.1, -1e300, std::numeric_limits<double>::denorm_min()});
  TIntVector iv;
  Set(iv, {std::numeric_limits<int32_t>::min(), 0, kMax});
  {
    TFileStream out(path, fmCreate);
    v.SaveToStream(&out, 0, 0);
    iv.SaveToStream(&out, 0, 0);
  }
  TFileStream in(path, fmOpenRead);
  TVector v2;
  TIntVector iv2;
  EXPECT_TRUE(v2.LoadFromStream(&in, true));
  EXPECT_TRUE(iv2.LoadFromStream(&in, true));
  EXPECT_EQ(v2.CRCofData(), v.CRCofData());
  EXPECT_EQ(ValuesOf(iv2), ValuesOf(iv));
  EXPECT_FALSE(v2.LoadFromStream(&in, true));  // at the end: no indices
  std::remove(path.c_str());

  EXPECT_FALSE(v2.LoadFromStream(static_cast<TMemoryStream*>(nullptr), true));
  EXPECT_FALSE(iv2.LoadFromStream(static_cast<TFileStream*>(nullptr), true));
  v.SaveToStream(static_cast<TFileStream*>(nullptr), 0, 0);  // nothing
}

TEST(VectorStream, ATruncatedStreamKeepsWhatWasRead) {
  // Indices 1..4 but only two values and three stray bytes.
  auto s = DoubleStream({1, 4, 10, 20});
  s->Seek(0, soEnd);
  s->WriteBuffer("abc", 3);
  s->SetPosition(0);
  TVector v;
  Set(v, {0, 0, 0, 0, 7});
  zel_test::EventLog c;
  c.WatchChanges(v);
  EXPECT_FALSE(v.LoadFromStream(s.get(), false));
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{10, 20, 0, 0, 7}));
  EXPECT_EQ(c.changes, 2 + 1);

  // With AdjustVectorSize the stream must hold every value before the
  // vector is resized: otherwise nothing changes (one event).
  s->SetPosition(0);
  TVector w;
  Set(w, {5, 6});
  zel_test::EventLog cw;
  cw.WatchChanges(w);
  EXPECT_FALSE(w.LoadFromStream(s.get(), true));
  EXPECT_EQ(ValuesOf(w), (std::vector<double>{5, 6}));
  EXPECT_EQ(cw.changes, 1);
}

TEST(VectorStream, UntrustedIndicesNeverCrashOrAllocate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> fields;  // the stream: indices, then values
    bool adjust, result;
    std::vector<double> after;  // the vector, which starts as (1, 2, 3)
  } cases[] = {
      {{}, true, false, {1, 2, 3}},                              // empty stream
      {{1}, true, false, {1, 2, 3}},                             // one index only
      {{nan, 2, 5, 6}, true, false, {1, 2, 3}},                  // NaN index
      {{1, 1e300, 5}, true, false, {1, 2, 3}},                   // beyond 32 bits
      {{1, 2147483647, 5, 6}, true, false, {1, 2, 3}},           // 2^31 - 1 values announced, 2 held
      {{1, 2147483647, 5, 6}, false, false, {1, 2, 3}},          // vector too small: nothing read
      {{2147483646, 2147483647, 5, 6}, true, false, {1, 2, 3}},  // 2^31 - 3 zeros of padding
      {{-2147483648.0, 2, 5, 6}, true, false, {1, 2, 3}},        // 2^31 + 3 values announced
      {{-2147483648.0, 2, 5, 6}, false, false, {1, 2, 3}},       // read until the end, all dropped
      {{3, 1, 5}, true, true, {1}},                              // reversed: Resize(1), nothing read
      {{0.4, 2.5, 7, 8, 9}, false, true, {8, 9, 3}},             // rounded to 0..2 (halves to even)
      {{2, 3, 7, 8}, true, true, {1, 7, 8}},
  };
  int k = 0;
  for (const auto& c : cases) {
    auto s = DoubleStream(c.fields);
    TVector v;
    Set(v, {1, 2, 3});
    EXPECT_EQ(v.LoadFromStream(s.get(), c.adjust), c.result) << "case " << k;
    EXPECT_EQ(ValuesOf(v), c.after) << "case " << k;
    ++k;
  }
}

TEST(VectorStream, PaddingBeforeTheFirstIndexIsBounded) {
  // One value at index 2^20 + 1: 2^20 zeros of padding are accepted, one
  // more is refused (the data would not justify the allocation).
  auto ok = IntStream({(1 << 20) + 1, (1 << 20) + 1, 42});
  TIntVector v;
  EXPECT_TRUE(v.LoadFromStream(ok.get(), true));
  EXPECT_EQ(v.NrOfElem(), (1 << 20) + 1);
  EXPECT_EQ(v((1 << 20) + 1), 42);
  auto refused = IntStream({(1 << 20) + 2, (1 << 20) + 2, 42});
  TIntVector w;
  EXPECT_FALSE(w.LoadFromStream(refused.get(), true));
  EXPECT_EQ(w.NrOfElem(), 1);
  // Sized by the caller, the same stream loads without AdjustVectorSize.
  refused->SetPosition(0);
  w.Resize((1 << 20) + 2);
  EXPECT_TRUE(w.LoadFromStream(refused.get(), false));
  EXPECT_EQ(w((1 << 20) + 2), 42);
}

TEST(VectorStream, IntegerIndicesAndTruncation) {
  // Index 2^31 - 1 announced with AdjustVectorSize: refused, nothing allocated.
  auto s = IntStream({1, kMax, 5, 6});
  TIntVector v;
  Set(v, {1, 2, 3});
  EXPECT_FALSE(v.LoadFromStream(s.get(), true));
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{1, 2, 3}));
  // Negative first index: values for indices below 1 are read and dropped.
  s = IntStream({-1, 2, 5, 6, 7, 8});
  EXPECT_TRUE(v.LoadFromStream(s.get(), false));
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{7, 8, 3}));
  // Truncated inside the fourth byte group.
  s = IntStream({1, 3, 4});
  s->Seek(0, soEnd);
  s->WriteBuffer("\x01\x02", 2);
  s->SetPosition(0);
  EXPECT_FALSE(v.LoadFromStream(s.get(), false));
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{4, 8, 3}));
}

TEST(VectorTextFile, StoreOnFileBoundsAndPrecision) {
  const std::string path = zel_test::TempPath("store.txt");
  TVector v;
  Set(v, {1.234, 2, 3.5});
  struct Case {
    int32_t first, last, precision;
    std::string text;
  } cases[] = {
      {3, 1, 2, "1 3\n1.23\n2.00\n3.50\n"},
      {0, 0, 2, "1 0\n"},
      {-5, 2, 0, "1 2\n1\n2\n"},
      {2, 99, -7, "2 3\n2.00\n3.50\n"},             // below -2: two decimals
      {3, 3, 25, "3 3\n3.50000000000000000000\n"},  // above 20: twenty
      {1, 1, -1, "1 1\n 1.2340E+0000\n"},
      {3, 3, -2, "3 3\n 3.50000000000000000E+0000\n"},
  };
  zel_test::CommaLocale comma;  // the text keeps "." whatever the locale
  for (const auto& c : cases) {
    ASSERT_TRUE(v.StoreOnFile(c.first, c.last, c.precision, path));
    EXPECT_EQ(ReadAll(path), c.text) << c.first << " " << c.last << " " << c.precision;
  }
  TIntVector iv;
  Set(iv, {-7, 0, 12});
  ASSERT_TRUE(iv.StoreOnFile(0, 5, path));
  EXPECT_EQ(ReadAll(path), "1 3\n-7\n0\n12\n");
  std::remove(path.c_str());
}

TEST(VectorTextFile, AFailedSaveKeepsTheOldFile) {
  zel_test::SmallDisk disk("zel_vector_save");
  const std::string path = disk.Path("v.txt");
  // About 100 KB of text each, more than the disk holds.
  TVector v;
  v.Resize(20000);
  v.Fill(1.25);
  TIntVector iv;
  iv.Resize(20000);
  iv.Fill(123456);
  WriteAll(path, "1 1\n7\n");
  {
    zel_test::SmallDisk::Limit limit(disk);
    EXPECT_FALSE(v.StoreOnFile(1, 20000, 2, path));
    EXPECT_FALSE(iv.StoreOnFile(1, 20000, path));
  }
  EXPECT_EQ(ReadAll(path), "1 1\n7\n");
  EXPECT_EQ(disk.Entries(), 1u);
  // A link stays and its file is replaced; what is not a regular file is
  // refused and left alone.
  const std::string link = disk.Path("link.txt");
  std::filesystem::create_symlink("v.txt", link);
  Set(v, {2.5});
  EXPECT_TRUE(v.StoreOnFile(1, 1, 1, link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(path), "1 1\n2.5\n");
  EXPECT_FALSE(v.StoreOnFile(0, 0, 2, disk.Dir().string()));
  EXPECT_FALSE(iv.StoreOnFile(0, 0, "/dev/null"));
  EXPECT_TRUE(std::filesystem::exists("/dev/null"));
  EXPECT_FALSE(v.StoreOnFile(0, 0, 2, "/nonexistent-folder/x.txt"));
}

TEST(VectorTextFile, RoundTripsAndTheHeaderRules) {
  const std::string path = zel_test::TempPath("roundtrip.txt");
  TVector v;
  Set(v, {0.1, -1.0 / 3, 6.02214076e23, -1e-300, 5e-324});
  ASSERT_TRUE(v.StoreOnFile(1, 5, -2, path));  // 17 digits read back exactly
  TVector back;
  zel_test::EventLog c;
  c.WatchChanges(back);
  EXPECT_TRUE(back.LoadFromFile(path, true));
  EXPECT_EQ(back.CRCofData(), v.CRCofData());
  EXPECT_EQ(c.changes, 1 + 5 + 1);

  // A range from the middle: the size becomes the last index.
  ASSERT_TRUE(v.StoreOnFile(2, 3, 6, path));
  TVector part;
  EXPECT_TRUE(part.LoadFromFile(path, true));
  EXPECT_EQ(ValuesOf(part), (std::vector<double>{0, -0.333333, 6.02214076e23}));
  // Without AdjustVectorSize a smaller vector gives false and one event.
  TVector small;
  Set(small, {4, 4});
  zel_test::EventLog cs;
  cs.WatchChanges(small);
  EXPECT_FALSE(small.LoadFromFile(path, false));
  EXPECT_EQ(ValuesOf(small), (std::vector<double>{4, 4}));
  EXPECT_EQ(cs.changes, 1);
  std::remove(path.c_str());
}

// -0 keeps its sign in every precision, so it reads back as -0.
TEST(VectorTextFile, NegativeZeroKeepsItsSign) {
  const std::string path = zel_test::TempPath("negzero.txt");
  TVector v;
  Set(v, {-0.0, 0.0});
  struct Case {
    int32_t precision;
    std::string text;
  } cases[] = {
      {0, "1 2\n-0\n0\n"},
      {3, "1 2\n-0.000\n0.000\n"},
      {-1, "1 2\n-0.0000E+0000\n 0.0000E+0000\n"},
      {-2, "1 2\n-0.00000000000000000E+0000\n 0.00000000000000000E+0000\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(v.StoreOnFile(1, 2, c.precision, path));
    EXPECT_EQ(ReadAll(path), c.text) << c.precision;
    TVector back;
    ASSERT_TRUE(back.LoadFromFile(path, true));
    EXPECT_TRUE(std::signbit(back(1))) << c.precision;
    EXPECT_FALSE(std::signbit(back(2))) << c.precision;
  }
  std::remove(path.c_str());
}

TEST(VectorTextFile, UnreadableNumbersAndBrokenFiles) {
  const std::string path = zel_test::TempPath("broken.txt");
  TVector v;
  Set(v, {9, 9, 9, 9});
  struct Case {
    std::string text;
    bool adjust, result;
    std::vector<double> after;
  } cases[] = {
      {"1 4\n1\nx\n3.5e0\n", true, true, {1, 9, 3.5, 9}},            // unreadable and missing: unchanged
      {"1 2 5 6 7", false, true, {5, 6, 9, 9}},                      // line structure does not matter
      {"", true, false, {9, 9, 9, 9}},                               // no header
      {"1.5 3\n1\n2\n3\n", true, false, {9, 9, 9, 9}},               // header not integers
      {"1 2147483647\n1\n2\n", true, false, {9, 9, 9, 9}},           // absurd size: refused
      {"2147483646 2147483647\n1\n2\n", true, false, {9, 9, 9, 9}},  // absurd padding: refused
      {"-2147483648 2\n1\n2\n", false, true, {9, 9, 9, 9}},          // indices far below 1, then the end
      {"3 2\n", true, true, {9, 9}},                                 // reversed: Resize(2), nothing read
      {"1 3\n1e999\nnan\n-inf\n", false, true, {9, std::nan(""), -INFINITY, 9}},
  };
  int k = 0;
  for (const auto& c : cases) {
    WriteAll(path, c.text);
    Set(v, {9, 9, 9, 9});
    EXPECT_EQ(v.LoadFromFile(path, c.adjust), c.result) << "case " << k;
    const auto got = ValuesOf(v);
    ASSERT_EQ(got.size(), c.after.size()) << "case " << k;
    for (size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(c.after[i]))
        EXPECT_TRUE(std::isnan(got[i])) << "case " << k;
      else
        EXPECT_EQ(got[i], c.after[i]) << "case " << k << " element " << i + 1;
    }
    ++k;
  }
  // A missing file: false, no event.
  zel_test::EventLog c;
  c.WatchChanges(v);
  EXPECT_FALSE(v.LoadFromFile(zel_test::TempPath("missing.txt"), true));
  EXPECT_FALSE(v.LoadFromFile(zel_test::TempPath("missing.txt"), true, true));
  EXPECT_EQ(c.changes, 0);
  std::remove(path.c_str());
}

TEST(VectorTextFile, IntegerLoaderRoundsHalvesToEven) {
  const std::string path = zel_test::TempPath("ints.txt");
  WriteAll(path, "1 6\n2.5\n3.5\n-2.5\n7\n1e10\n$10\n");
  TIntVector v;
  Set(v, {0, 0, 0, 0, 9, 9});
  EXPECT_TRUE(v.LoadFromFile(path, true));
  // 1e10 does not fit 32 bits and "$10" is no decimal number: unchanged.
  EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{2, 4, -2, 7, 9, 9}));
  std::remove(path.c_str());
}

TEST(VectorTextFile, AutoDetectCountsLinesWithDigits) {
  const std::string path = zel_test::TempPath("auto.txt");
  // 1.5, an empty line, 25 in scientific notation, a line of letters only.
  WriteAll(path, "1.5\n\n2.5E+0001\nno digits here\n");
  TVector v;
  zel_test::EventLog c;
  c.WatchChanges(v);
  EXPECT_TRUE(v.LoadFromFile(path, true, true));
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{1.5, 25}));
  EXPECT_EQ(c.changes, 1 + 2 + 1);
  // Without AdjustVectorSize the vector keeps its size; the letters are
  // read as unreadable numbers and leave their elements.
  Set(v, {7, 7, 7, 7, 7});
  EXPECT_TRUE(v.LoadFromFile(path, false, true));
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{1.5, 25, 7, 7, 7}));
  // No digit at all: the size stays.
  WriteAll(path, "abc\r\n\r\n");
  EXPECT_TRUE(v.LoadFromFile(path, true, true));
  EXPECT_EQ(v.NrOfElem(), 5);
  // AutoDetect false is the header form.
  WriteAll(path, "1 2\n3\n4\n");
  EXPECT_TRUE(v.LoadFromFile(path, true, false));
  EXPECT_EQ(ValuesOf(v), (std::vector<double>{3, 4}));
  std::remove(path.c_str());
}
