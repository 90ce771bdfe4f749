// TIntMatrix exchange: binary records, text tables, the sparse file and the
// XML form. Each round-trips exactly and rejects damaged input with the
// matrix left as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}
void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void Put(Bytes& b, int64_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}

// A 3 x 2 matrix with the extremes of the type.
void Sample(TIntMatrix& m) {
  m.Resize(3, 2);
  const int32_t v[3][2] = {{kMin, -1}, {0, 7}, {kMax, 123456789}};
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t r = 1; r <= 2; ++r) m.SetVal(c, r, v[c - 1][r - 1]);
  m.SetDataID("counts <&>");
}

bool SameElements(const TIntMatrix& a, const TIntMatrix& b) {
  if (a.NrOfColumns() != b.NrOfColumns() || a.NrOfRows() != b.NrOfRows()) return false;
  for (int32_t c = 1; c <= a.NrOfColumns(); ++c)
    for (int32_t r = 1; r <= a.NrOfRows(); ++r)
      if (a.GetVal(c, r) != b.GetVal(c, r)) return false;
  return true;
}

// A sparse file by hand: size, no DataID, growth step, box (low column, low
// row, high column, high row), then the entries.
Bytes SparseFile(int32_t nc, int32_t nr, int32_t step, std::vector<int32_t> box,
                 const std::vector<std::vector<int32_t>>& entries, int64_t count = -1) {
  Bytes b = {'Z', 'S', 'P', 'I'};
  for (int64_t v : {int64_t{1}, int64_t{nc}, int64_t{nr}, int64_t{0}, int64_t{step}}) Put(b, v);
  for (int32_t v : box) Put(b, v);
  Put(b, count < 0 ? static_cast<int64_t>(entries.size()) : count);
  for (const auto& e : entries)
    for (int32_t v : e) Put(b, v);
  return b;
}

}  // namespace

TEST(IntMatrixIO, BinaryFileRoundTripAndLayout) {
  const std::string path = zel_test::TempPath("intmat.bin");
  TIntMatrix a, b;
  Sample(a);
  a.SaveBinary(path);
  const std::string bytes = ReadFile(path);
  // 20 header bytes, the DataID, then 6 little-endian integers column by column.
  ASSERT_EQ(bytes.size(), 20u + 10u + 24u);
  EXPECT_EQ(bytes.substr(0, 4), "ZIMT");
  EXPECT_EQ(bytes.substr(30, 4), std::string("\x00\x00\x00\x80", 4));  // -2^31
  int32_t nc = 0, nr = 0;
  std::string id;
  EXPECT_TRUE(b.ReadBinaryHeader(path, nc, nr, id));
  EXPECT_EQ(nc, 3);
  EXPECT_EQ(nr, 2);
  EXPECT_EQ(id, "counts <&>");
  EXPECT_TRUE(b.LoadBinary(path));
  EXPECT_TRUE(SameElements(a, b));
  EXPECT_EQ(b.DataID(), "counts <&>");
  // A double matrix's record is not an integer one, nor a cut file.
  TMatrix d;
  d.SaveBinary(path);
  EXPECT_FALSE(b.LoadBinary(path));
  WriteFile(path, bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(b.LoadBinary(path));
  EXPECT_FALSE(b.ReadBinaryHeader(path, nc, nr, id));
  EXPECT_TRUE(SameElements(a, b));
  std::remove(path.c_str());
}

TEST(IntMatrixIO, StreamBlocksAndRejectedRecords) {
  TIntMatrix a, b;
  Sample(a);
  TMemoryStream* s = nullptr;
  a.SaveToStream(s, 2, 1, 3, 2);  // columns 2..3
  std::unique_ptr<TMemoryStream> own(s);
  s->SetPosition(0);
  EXPECT_TRUE(b.LoadFromStream(s, true));
  EXPECT_EQ(b.NrOfColumns(), 2);
  EXPECT_EQ(b.GetVal(2, 1), kMax);
  EXPECT_EQ(b.GetVal(1, 2), 7);
  EXPECT_EQ(s->Position(), s->Size());
  // Without adjusting, the block must fit: 2 x 2 into 1 x 1 does not.
  TIntMatrix small;
  s->SetPosition(0);
  EXPECT_FALSE(small.LoadFromStream(s, false));
  EXPECT_EQ(s->Position(), 0);
  // A record cut short leaves matrix and position alone.
  s->SetSize(s->Size() - 2);
  s->SetPosition(0);
  EXPECT_FALSE(b.LoadFromStream(s, true));
  EXPECT_EQ(s->Position(), 0);
  EXPECT_EQ(b.GetVal(2, 1), kMax);
}

TEST(IntMatrixIO, TextTable) {
  const std::string path = zel_test::TempPath("intmat.txt");
  TIntMatrix a, b;
  Sample(a);
  ASSERT_TRUE(a.StoreOnFile(0, 0, 0, 0, path));
  EXPECT_EQ(ReadFile(path), "ZELINTMATRIX 1 3 2\n-2147483648 0 2147483647\n-1 7 123456789\n");
  EXPECT_TRUE(b.LoadFromFile(path, true));
  EXPECT_TRUE(SameElements(a, b));
  // Not integers, out of range, too few or too many values: refused.
  for (const char* bad : {"ZELINTMATRIX 1 2 1\n1 2.5\n", "ZELINTMATRIX 1 2 1\n1 2147483648\n",
                          "ZELINTMATRIX 1 2 1\n1\n", "ZELINTMATRIX 1 2 1\n1 2 3\n", "ZELMATRIX 1 2 1\n1 2\n"}) {
    WriteFile(path, std::string(bad));
    EXPECT_FALSE(b.LoadFromFile(path, true)) << bad;
    EXPECT_TRUE(SameElements(a, b)) << bad;
  }
  std::remove(path.c_str());
}

TEST(IntMatrixIO, SparseFileRoundTrip) {
  const std::string path = zel_test::TempPath("intmat.spm");
  TIntMatrix a(nullptr, CreateSparse, 3), b(nullptr, CreateSparse, 1);
  a.SetVal(5, 2, -9);
  a.SetVal(1, 4, kMin);
  a.SetVal(3, 3, 0);
  a.Resize(6, 6);  // size beyond the box
  a.SetDataID("labels");
  ASSERT_TRUE(a.StoreSparseMat(path));
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  EXPECT_TRUE(b.LoadSparseMat(path));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.NrOfColumns(), 6);
  EXPECT_EQ(b.NrOfRows(), 6);
  EXPECT_EQ(b.DataID(), "labels");
  EXPECT_EQ(b.AllocBy(), 3);
  EXPECT_EQ(b.NumAllocated(), 3);
  const auto ea = a.SparseEntries(), eb = b.SparseEntries();
  ASSERT_EQ(eb.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(eb[i].colidx, ea[i].colidx);
    EXPECT_EQ(eb[i].rowidx, ea[i].rowidx);
    EXPECT_EQ(eb[i].value, ea[i].value);
  }
  // The box came back too: the dense form is sized by its high corner.
  b.SparseToArray();
  EXPECT_EQ(b.NrOfColumns(), 5);
  EXPECT_EQ(b.NrOfRows(), 4);
  std::remove(path.c_str());
}

TEST(IntMatrixIO, SparseLoaderRejectsDamagedFiles) {
  const std::string path = zel_test::TempPath("intmat_bad.spm");
  const std::vector<int32_t> box = {1, 1, 3, 3};
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"entries out of order", SparseFile(3, 3, 1, box, {{2, 1, 1}, {1, 3, 1}})},
      {"a position twice", SparseFile(3, 3, 1, box, {{1, 1, 1}, {1, 1, 2}})},
      {"an entry beyond the size", SparseFile(2, 3, 1, {1, 1, 2, 3}, {{3, 1, 1}})},
      {"an entry outside the box", SparseFile(3, 3, 1, {1, 1, 2, 2}, {{3, 3, 1}})},
      {"a position below 1", SparseFile(3, 3, 1, {0, 0, 3, 3}, {{0, 1, 1}})},
      {"a count the file does not hold", SparseFile(3, 3, 1, box, {{1, 1, 1}}, 1000000000)},
      {"a growth step of 0", SparseFile(3, 3, 0, box, {})},
      {"a box beyond the size", SparseFile(3, 3, 1, {1, 1, 4, 3}, {})},
      {"a negative size", SparseFile(-3, 3, 1, box, {})},
      {"bytes after the entries",
       [&] {
         Bytes b = SparseFile(3, 3, 1, box, {{1, 1, 1}});
         b.push_back(0);
         return b;
       }()},
  };
  TIntMatrix m(nullptr, CreateSparse, 2);
  m.SetVal(2, 2, 5);
  for (const auto& [what, bytes] : cases) {
    WriteFile(path, bytes);
    EXPECT_FALSE(m.LoadSparseMat(path)) << what;
    EXPECT_EQ(m.SparseNumElem(), 1) << what;
    EXPECT_EQ(m.GetVal(2, 2), 5) << what;
    EXPECT_EQ(m.AllocBy(), 2) << what;
  }
  // The well-formed twin of the first case loads.
  WriteFile(path, SparseFile(3, 3, 1, box, {{1, 3, 1}, {2, 1, 1}}));
  EXPECT_TRUE(m.LoadSparseMat(path));
  EXPECT_EQ(m.GetVal(1, 3), 1);
  EXPECT_FALSE(m.LoadSparseMat(zel_test::TempPath("no such file")));
  std::remove(path.c_str());
}

TEST(IntMatrixIO, XmlRoundTripBySelectedDataID) {
  TIntMatrix a, b, c;
  Sample(a);
  c.Resize(1, 1);
  c.SetVal(1, 1, 42);
  TMemoryStream s;
  c.WriteToXMLStream(&s, true, "first");
  a.WriteToXMLStream(&s, false, "second");
  s.SetPosition(0);
  EXPECT_TRUE(b.ReadFromXMLStream(&s, "second"));
  EXPECT_TRUE(SameElements(a, b));
  EXPECT_EQ(b.DataID(), "second");
  EXPECT_EQ(s.Position(), s.Size() - 1);  // just after "</matrix>"
  // A double in a cell is refused.
  const std::string path = zel_test::TempPath("intmat.xml");
  WriteFile(path, std::string("<matrix dataid=\"x\"><numcols>1</numcols><numrows>1</numrows>"
                              "<cell col=\"1\" row=\"1\">1.5</cell></matrix>"));
  EXPECT_FALSE(b.LoadFromXMLFile(path, "x"));
  EXPECT_TRUE(SameElements(a, b));
  a.SaveAsXMLFile(path, "kept");
  EXPECT_TRUE(b.LoadFromXMLFile(path, "kept"));
  EXPECT_TRUE(SameElements(a, b));
  std::remove(path.c_str());
}

TEST(IntMatrixIO, FailedSavesKeepTheOldFile) {
  const std::string dir = zel_test::TempPath("intmat_dir");
  const std::string path = dir + "/no/such/folder/x.bin";
  std::filesystem::create_directory(dir);
  TIntMatrix a;
  Sample(a);
  EXPECT_THROW(a.SaveBinary(path), EInOutError);
  EXPECT_FALSE(a.StoreOnFile(0, 0, 0, 0, path));
  // A target that is a folder is refused and stays a folder.
  EXPECT_THROW(a.SaveAsXMLFile(dir, "x"), EInOutError);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  // A failed save leaves an existing file as it was.
  const std::string file = dir + "/m.bin";
  a.SaveBinary(file);
  const std::string before = ReadFile(file);
  TIntMatrix s(nullptr, CreateSparse, 1);
  EXPECT_THROW(s.SaveBinary(file), EZELMatrixError);  // a sparse matrix has no dense record
  EXPECT_EQ(ReadFile(file), before);
  std::filesystem::remove_all(dir);
}
