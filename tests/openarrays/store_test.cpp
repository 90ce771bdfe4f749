// StoreArray: the text file is read back by a reader written from the
// documented format (docs/FORMATS.md, "Array text files").

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "oa_support.h"
#include "support/small_disk.h"
#include "support/zel_test.h"

using namespace zel;
using namespace oa_test;

namespace {

// Reads in binary mode, so the bytes are compared exactly, with no newline translation.
std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Splits on any whitespace, so runs of spaces make no empty tokens.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> t;
  std::istringstream s(line);
  for (std::string w; s >> w;) t.push_back(w);
  return t;
}

// What a reader of the format sees in a file.
struct ArrayFile {
  std::vector<std::string> header;  // ZELARRAY, type, N, lengths
  std::string comment;              // the second line
  std::vector<std::string> labels;  // "# ..." lines after the second
  // The tokens of each data line, in file order.
  std::vector<std::vector<std::string>> rows;
  // Blank lines separate the planes of arrays of rank 3 and above.
  int blankLines = 0;
};

// Sorts the lines after the first two by form: empty, "#" label, or data. The second line is
// always taken as the comment.
ArrayFile ReadArrayFile(const std::string& path) {
  ArrayFile f;
  TTextReader r;
  EXPECT_TRUE(r.Open(path));
  std::string line;
  EXPECT_TRUE(r.ReadLine(line));
  f.header = Tokens(line);
  EXPECT_TRUE(r.ReadLine(f.comment));
  while (r.ReadLine(line)) {
    if (line.empty()) {
      ++f.blankLines;
    } else if (line[0] == '#') {
      f.labels.push_back(line);
    } else {
      f.rows.push_back(Tokens(line));
    }
  }
  return f;
}

}  // namespace

TYPED_TEST_SUITE(NumArray, NumericRanks, ArrayNames);

TYPED_TEST(NumArray, StoreArrayWritesAFileThatReadsBackExactly) {
  using V = TypeParam;
  using T = Elem<V>;
  constexpr size_t N = Rank<V>;
  const Shape<V> s = StdShape<V>();
  // Values that need every digit to read back, and the extremes.
  size_t n = 0;
  // n counts the elements in row-major order, so the values depend only on the visiting position.
  // Every third int element is int32's minimum.
  const V a = Make<V>(s, [&](const Ix<V>&) {
    ++n;
    if constexpr (std::is_same_v<T, double>) {
      const double special[] = {0.1, -1.0 / 3, 1e-300, -2.5e+300, std::numeric_limits<double>::denorm_min()};
      return n % 7 < 5 ? special[n % 7] : n * 1.0000001;
    } else {
      return n % 3 == 0 ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(n * 1000003);
    }
  });
  const std::string path = zel_test::TempPath("store_" + std::to_string(N) + ".txt");
  zel_test::CommaLocale comma;  // the file must not depend on the locale
  // The newline in the comment must come out as a space, as the check of f.comment shows.
  ASSERT_EQ(StoreArray(path, a, "two\nlines"), 0);
  const ArrayFile f = ReadArrayFile(path);
  std::vector<std::string> header = {"ZELARRAY", std::is_same_v<T, double> ? "double" : "int32", std::to_string(N)};
  for (size_t x : s) header.push_back(std::to_string(x));
  EXPECT_EQ(f.header, header);
  EXPECT_EQ(f.comment, "# two lines");
  EXPECT_TRUE(f.labels.empty());
  // Each data line holds the last dimension. For {3, 4, 2}: 3 * 4 = 12 lines in 3 planes, joined
  // by 2 blank lines. For rank 1 and 2 both products are empty or single, so there are no blank
  // lines.
  size_t planes = 1, lines = 1;
  for (size_t k = 0; k + 1 < N; ++k) lines *= s[k];
  for (size_t k = 0; k + 2 < N; ++k) planes *= s[k];
  EXPECT_EQ(f.blankLines, static_cast<int>(planes) - 1);
  ASSERT_EQ(f.rows.size(), lines);
  // row and col walk the file tokens in step with ForEachIndex's row-major order.
  size_t row = 0, col = 0;
  ForEachIndex(s, [&](const Ix<V>& ix) {
    ASSERT_LT(col, f.rows[row].size());
    const std::string& tok = f.rows[row][col];
    // Under the comma locale the decimal separator must still be a point.
    EXPECT_EQ(tok.find(','), std::string::npos) << tok;
    if constexpr (std::is_same_v<T, double>) {
      double v = 0;
      ASSERT_TRUE(TryStrToFloat(tok, v)) << tok;
      // Compares the bits, so the subnormal number and the signed values must read back with no
      // rounding.
      EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(Get(a, ix))) << tok;  // bit-exact
    } else {
      int32_t v = 0;
      ASSERT_TRUE(TryStrToInt(tok, v)) << tok;
      EXPECT_EQ(v, Get(a, ix));
    }
    if (++col == s[N - 1]) {
      EXPECT_EQ(f.rows[row].size(), col);
      col = 0;
      ++row;
    }
  });
  std::remove(path.c_str());
}

TYPED_TEST(NumArray, StoreArrayLeavesTheFileAloneOnBadInput) {
  using V = TypeParam;
  const std::string path = zel_test::TempPath("store_keep.txt");
  {
    std::ofstream f(path);
    f << "keep me\n";
  }
  // Each failing call must return its status and leave the earlier file byte for byte unchanged.
  for (const auto& c : InputCases<V>()) {
    if (c.status == 0) continue;
    EXPECT_EQ(StoreArray(path, c.input, "x"), c.status) << c.what;
    EXPECT_EQ(FileText(path), "keep me\n") << c.what;
  }
  std::remove(path.c_str());
  // A path inside a missing folder fails with -3.
  EXPECT_EQ(StoreArray(zel_test::TempPath("no_such_folder") + "/a.txt", Sample<V>(), ""), -3);
}

TEST(StoreArray, ExactBytesWithBlockLabels) {
  const std::string path = zel_test::TempPath("store_labels.txt");
  const TInt3DArray a = {{{1, -2}}, {{3, 4}}};
  ASSERT_EQ(StoreArray(path, a, true, "title"), 0);
  // With the flag set, each plane gets a "# [i]" label line before it.
  EXPECT_EQ(FileText(path), "ZELARRAY int32 3 2 1 2\n# title\n# [0]\n1 -2\n\n# [1]\n3 4\n");
  ASSERT_EQ(StoreArray(path, a, "title"), 0);  // the form without the flag: no labels
  EXPECT_EQ(FileText(path), "ZELARRAY int32 3 2 1 2\n# title\n1 -2\n\n3 4\n");
  const TDouble4DArray b = {{{{0.5}}, {{-1e-7}}}};
  ASSERT_EQ(StoreArray(path, b, true, ""), 0);
  // An empty title still writes a bare "#" line, and the labels for rank 4 carry two indices.
  EXPECT_EQ(FileText(path), "ZELARRAY double 4 1 2 1 1\n#\n# [0][0]\n0.5\n\n# [0][1]\n-1e-07\n");
  const TDouble2DArray c = {{INFINITY, -0.0}, {1, 2}};
  ASSERT_EQ(StoreArray(path, c, "m"), 0);
  // Infinity is written as "inf" and negative zero keeps its sign as "-0".
  EXPECT_EQ(FileText(path), "ZELARRAY double 2 2 2\n# m\ninf -0\n1 2\n");
  std::remove(path.c_str());
}

// A failed save never removes a path: not the old file (disk full), not a
// link, not a device or pipe given as the file.
TEST(StoreArray, AFailedSaveRemovesNothing) {
  namespace fs = std::filesystem;
  zel_test::SmallDisk disk("zel_store_array");
  const std::string path = disk.Path("a.txt");
  const std::string link = disk.Path("link.txt");
  {
    std::ofstream f(path);
    f << "keep me\n";
  }
  fs::create_symlink("a.txt", link);
  const TDoubleArray big(20000, 0.125);  // about 120 KB of text
  {
    zel_test::SmallDisk::Limit limit(disk);
    // About 120 KB must not fit while the limit is in place: both the direct save and the save
    // through the link fail with -3.
    EXPECT_EQ(StoreArray(path, big, "x"), -3);
    EXPECT_EQ(StoreArray(link, big, "x"), -3);
  }
  EXPECT_EQ(FileText(path), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(link));
  // Exactly the file and the link are expected to remain, with no other entry left behind.
  EXPECT_EQ(disk.Entries(), 2u);
  const std::string fifo = disk.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A pipe given as the target fails with -3 and must still be a pipe afterwards.
  EXPECT_EQ(StoreArray(fifo, TIntArray{1}, ""), -3);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(StoreArray("/dev/null", TIntArray{1}, ""), -3);
  EXPECT_TRUE(fs::exists("/dev/null"));
  // Through the link: the link stays, its file is replaced.
  ASSERT_EQ(StoreArray(link, TIntArray{7}, ""), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileText(path), "ZELARRAY int32 1 1\n#\n7\n");
}
