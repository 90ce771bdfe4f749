// TMatrix exchange: binary records on files and streams, text tables and the
// XML form. Each round-trips exactly and rejects damaged input with the
// matrix left as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

using Bytes = std::vector<uint8_t>;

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

void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF64(Bytes& b, double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// A binary record as docs/FORMATS.md describes it, built field by field.
Bytes Record(const char* magic, uint32_t version, uint32_t nc, uint32_t nr, const std::string& id,
             const std::vector<double>& cells, int64_t idLen = -1) {
  Bytes b(magic, magic + 4);
  PutU32(b, version);
  PutU32(b, nc);
  PutU32(b, nr);
  PutU32(b, idLen < 0 ? static_cast<uint32_t>(id.size()) : static_cast<uint32_t>(idLen));
  b.insert(b.end(), id.begin(), id.end());
  for (double x : cells) PutF64(b, x);
  return b;
}

double Bits(uint64_t u) {
  double x;
  std::memcpy(&x, &u, 8);
  return x;
}

// Everything a failed load must leave alone.
struct State {
  int32_t nc, nr;
  std::string id, crc;
  explicit State(const TMatrix& m) : nc(m.NrOfColumns()), nr(m.NrOfRows()), id(m.DataID()), crc(m.CRCofData()) {}
  bool operator==(const State&) const = default;
};

// A 3 x 2 matrix with awkward values, DataID "orig" and an event counter.
struct MatrixIO : ::testing::Test, zel_test::EventLog {
  TMatrix m;
  void SetUp() override {
    m.Resize(3, 2);
    const double v[] = {0.1, -0.0, 1.0 / 3, 5e-324, 1.7976931348623157e308, -2.5e-300};
    for (int32_t i = 0; i < 6; ++i) m.SetVal(i / 2 + 1, i % 2 + 1, v[i]);
    m.SetDataID("orig");
    WatchChanges(m);
  }
  static bool SameBits(const TMatrix& a, const TMatrix& b) {
    return a.NrOfColumns() == b.NrOfColumns() && a.NrOfRows() == b.NrOfRows() &&
           std::memcmp(a.Data(), b.Data(),
                       sizeof(double) * static_cast<size_t>(a.NrOfColumns()) * static_cast<size_t>(a.NrOfRows())) == 0;
  }
};

}  // namespace

// ---- binary files ------------------------------------------------------------------

TEST_F(MatrixIO, BinaryFileLayout) {
  TMatrix x;
  x.Resize(2, 1);
  x.SetVal(1, 1, 1.0);
  x.SetVal(2, 1, -2.0);
  x.SetDataID("ab");
  const std::string path = zel_test::TempPath("layout.zmat");
  x.SaveBinary(path);
  // "ZMAT", version 1, 2 columns, 1 row, DataID length 2, "ab", then 1.0
  // (3FF0000000000000) and -2.0 (C000000000000000), least significant byte first.
  const std::string expect(
      "ZMAT\x01\0\0\0\x02\0\0\0\x01\0\0\0\x02\0\0\0ab"
      "\0\0\0\0\0\0\xF0\x3F\0\0\0\0\0\0\0\xC0",
      38);
  EXPECT_EQ(ReadFile(path), expect);
  std::remove(path.c_str());
}

TEST_F(MatrixIO, BinaryRoundTripIsBitExact) {
  m.SetVal(2, 2, Bits(0x7FF8000000000123ull));  // a NaN with a payload
  m.SetVal(3, 1, -std::numeric_limits<double>::infinity());
  m.SetDataID(std::string("id\0\n\xFF", 5));
  const std::string path = zel_test::TempPath("exact.zmat");
  m.SaveBinary(path);
  TMatrix back;
  int32_t nc = 0, nr = 0;
  std::string id;
  ASSERT_TRUE(back.ReadBinaryHeader(path, nc, nr, id));
  EXPECT_EQ(nc, 3);
  EXPECT_EQ(nr, 2);
  EXPECT_EQ(id, m.DataID());
  int events = 0;
  back.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(back.LoadBinary(path));
  EXPECT_TRUE(SameBits(back, m));
  EXPECT_EQ(back.DataID(), m.DataID());
  EXPECT_EQ(events, 1);

  // An empty dimension round-trips too.
  TMatrix empty;
  empty.Resize(0, 4);
  empty.SaveBinary(path);
  ASSERT_TRUE(back.LoadBinary(path));
  EXPECT_EQ(back.NrOfColumns(), 0);
  EXPECT_EQ(back.NrOfRows(), 4);
  std::remove(path.c_str());
}

TEST_F(MatrixIO, BinaryLoadersRejectDamagedFiles) {
  const Bytes good = Record("ZMAT", 1, 2, 1, "id", {1.5, 2.5});
  const uint32_t big = 0x7FFFFFFF;
  std::vector<std::pair<std::string, Bytes>> bad = {
      {"magic", Record("ZMAX", 1, 2, 1, "id", {1.5, 2.5})},
      {"version", Record("ZMAT", 2, 2, 1, "id", {1.5, 2.5})},
      {"negative columns", Record("ZMAT", 1, 0xFFFFFFFF, 1, "id", {1.5, 2.5})},
      {"negative rows", Record("ZMAT", 1, 1, 0x80000000, "", {})},
      {"sizes beyond the file", Record("ZMAT", 1, big, big, "id", {1.5, 2.5})},
      {"DataID beyond the file", Record("ZMAT", 1, 2, 1, "id", {1.5, 2.5}, 0xFFFFFFFF)},
      {"trailing byte",
       [&] {
         Bytes b = good;
         b.push_back(0);
         return b;
       }()},
  };
  for (size_t n = 0; n < good.size(); ++n)
    bad.emplace_back("prefix of " + std::to_string(n) + " bytes",
                     Bytes(good.begin(), good.begin() + static_cast<long>(n)));

  const std::string path = zel_test::TempPath("bad.zmat");
  const State before(m);
  for (const auto& [what, bytes] : bad) {
    WriteFile(path, bytes);
    int32_t nc = -1, nr = -1;
    std::string id = "keep";
    EXPECT_FALSE(m.LoadBinary(path)) << what;
    EXPECT_FALSE(m.ReadBinaryHeader(path, nc, nr, id)) << what;
    EXPECT_EQ(nc, -1) << what;
    EXPECT_EQ(id, "keep") << what;
  }
  EXPECT_TRUE(State(m) == before);
  EXPECT_EQ(changes, 0);
  std::remove(path.c_str());
  EXPECT_FALSE(m.LoadBinary(path));  // missing file
  EXPECT_THROW(m.SaveBinary(zel_test::TempPath("no_such_dir/x.zmat")), EInOutError);

  WriteFile(path, good);
  ASSERT_TRUE(m.LoadBinary(path));
  EXPECT_EQ(m.NrOfColumns(), 2);
  EXPECT_EQ(m(2, 1), 2.5);
  EXPECT_EQ(m.DataID(), "id");
  std::remove(path.c_str());
}

TEST_F(MatrixIO, EmptyMatricesWithHugeSizesCostNoMemory) {
  // 0 x (2^31 - 1) holds no element, but its hidden storage column would
  // take 16 GiB: no loader may allocate it from the size field.
  const int32_t huge = std::numeric_limits<int32_t>::max();
  const std::string bin = zel_test::TempPath("huge.zmat"), txt = zel_test::TempPath("huge.txt");
  WriteFile(bin, Record("ZMAT", 1, 0, static_cast<uint32_t>(huge), "", {}));
  WriteFile(txt, "ZELMATRIX 1 " + std::to_string(huge) + " 0\n");
  const std::string xml =
      "<matrix dataid=\"\"><numcols>0</numcols><numrows>" + std::to_string(huge) + "</numrows></matrix>";
  TMemoryStream s;
  s.WriteBuffer(xml.data(), static_cast<int64_t>(xml.size()));
  s.SetPosition(0);
  TMatrix a, b, c;
  ASSERT_TRUE(a.LoadBinary(bin));
  ASSERT_TRUE(b.LoadFromFile(txt, true));
  ASSERT_TRUE(c.ReadFromXMLStream(&s, ""));
  EXPECT_EQ(a.NrOfRows(), huge);
  EXPECT_EQ(b.NrOfColumns(), huge);
  EXPECT_EQ(b.NrOfRows(), 0);
  EXPECT_EQ(c.NrOfRows(), huge);
  // The hidden storage is still there as far as Resize can tell: the old
  // (1, 1) cell comes back, and nothing else.
  m.Resize(1, 1);
  m.SetVal(1, 1, 5);
  ASSERT_TRUE(m.LoadBinary(bin));
  m.Resize(2, 2);
  EXPECT_EQ(m(1, 1), 5);
  EXPECT_EQ(m(1, 2), 0);
  std::remove(bin.c_str());
  std::remove(txt.c_str());
}

// Every saver writes a new version beside the file: on a full disk the old
// file stays (and no temporary file), a link stays, a folder is refused.
TEST_F(MatrixIO, AFailedSaveKeepsTheOldFile) {
  zel_test::SmallDisk disk("zel_matrix_save");
  const std::string path = disk.Path("m.dat"), link = disk.Path("link.dat");
  std::filesystem::create_symlink("m.dat", link);
  TMatrix big;
  big.Resize(100, 100);  // 80 KB in binary, more as text or XML
  big.Fill(1.0 / 3);
  // Each saver as "" for success, else what it reported.
  auto report = [](auto&& save) -> std::string {
    try {
      return save() ? "" : "false";
    } catch (const EInOutError& e) {
      return e.what();
    }
  };
  const std::pair<const char*, std::function<std::string(const TMatrix&, const std::string&)>> savers[] = {
      {"StoreOnFile",
       [&](const TMatrix& x, const std::string& p) { return report([&] { return x.StoreOnFile(0, 0, 0, 0, p); }); }},
      {"SaveBinary",
       [&](const TMatrix& x, const std::string& p) { return report([&] { return x.SaveBinary(p), true; }); }},
      {"SaveAsXMLFile",
       [&](const TMatrix& x, const std::string& p) { return report([&] { return x.SaveAsXMLFile(p, "id"), true; }); }},
  };
  for (const auto& [name, save] : savers) {
    SCOPED_TRACE(name);
    WriteFile(path, std::string("old"));
    {
      zel_test::SmallDisk::Limit limit(disk);
      const std::string failure = save(big, path);
      // False, or an exception naming the file and the reason.
      EXPECT_TRUE(failure == "false" || failure.find("\"" + path + "\": ") != std::string::npos) << failure;
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(disk.Entries(), 2u);
    EXPECT_EQ(save(m, link), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile(path), "old");
    EXPECT_NE(save(m, disk.Dir().string()), "");
    EXPECT_NE(save(m, "/dev/null"), "");
  }
  EXPECT_TRUE(std::filesystem::exists("/dev/null"));
}

// ---- streams -------------------------------------------------------------------------

TEST_F(MatrixIO, StreamBlocksAndAdjust) {
  TMemoryStream* s = nullptr;
  m.SaveToStream(s, 3, 0, 2, 0);  // columns 2..3, all rows
  std::unique_ptr<TMemoryStream> own(s);
  ASSERT_NE(s, nullptr);
  m.SaveToStream(s, 1, 2, 1, 2);  // a second record: element (1, 2) alone
  s->SetPosition(0);

  TMatrix x;
  x.SetDataID("mine");
  ASSERT_TRUE(x.LoadFromStream(s, true));
  EXPECT_EQ(x.NrOfColumns(), 2);
  EXPECT_EQ(x.NrOfRows(), 2);
  EXPECT_EQ(x.DataID(), "mine");  // the stream form leaves DataID alone
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t r = 1; r <= 2; ++r) EXPECT_EQ(x(c, r), m(c + 1, r)) << c << "," << r;

  // Without adjusting, the record goes to (1, 1) and the rest stays.
  x.Fill(7);
  ASSERT_TRUE(x.LoadFromStream(s, false));
  EXPECT_EQ(x(1, 1), m(1, 2));
  EXPECT_EQ(x(2, 2), 7);
  EXPECT_EQ(s->Position(), s->Size());

  // A record larger than the matrix does not fit: nothing moves.
  TMatrix small;
  s->SetPosition(0);
  EXPECT_FALSE(small.LoadFromStream(s, false));
  EXPECT_EQ(s->Position(), 0);
  EXPECT_EQ(small.NrOfColumns(), 1);
  EXPECT_FALSE(small.LoadFromStream(static_cast<TMemoryStream*>(nullptr), true));
}

TEST_F(MatrixIO, FileStreamRoundTrip) {
  const std::string path = zel_test::TempPath("stream.bin");
  {
    TFileStream f(path, fmCreate);
    m.SaveToStream(&f, 0, 0, 0, 0);
    m.SaveToStream(static_cast<TFileStream*>(nullptr), 0, 0, 0, 0);
  }
  TFileStream f(path, fmOpenRead);
  TMatrix x;
  ASSERT_TRUE(x.LoadFromStream(&f, true));
  EXPECT_TRUE(SameBits(x, m));
  // The whole-matrix record is the SaveBinary file.
  const std::string bin = zel_test::TempPath("stream.zmat");
  m.SaveBinary(bin);
  EXPECT_EQ(ReadFile(bin), ReadFile(path));
  std::remove(path.c_str());
  std::remove(bin.c_str());
}

TEST_F(MatrixIO, StreamLoaderRejectsTruncatedRecords) {
  TMemoryStream* s = nullptr;
  m.SaveToStream(s, 0, 0, 0, 0);
  std::unique_ptr<TMemoryStream> own(s);
  const Bytes whole(s->Memory(), s->Memory() + s->Size());
  const State before(m);
  for (size_t n = 0; n < whole.size(); ++n) {
    TMemoryStream t;
    t.WriteBuffer("xy", 2);  // the record starts at position 2
    t.WriteBuffer(whole.data(), static_cast<int64_t>(n));
    t.SetPosition(2);
    EXPECT_FALSE(m.LoadFromStream(&t, true)) << n;
    EXPECT_EQ(t.Position(), 2) << n;
  }
  EXPECT_TRUE(State(m) == before);
  EXPECT_EQ(changes, 0);
}

// ---- text tables -------------------------------------------------------------------------

TEST_F(MatrixIO, TextTableLayout) {
  TMatrix x;
  x.Resize(3, 3);
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t r = 1; r <= 3; ++r) x.SetVal(c, r, c * 10 + r + 0.5);
  x.SetVal(2, 3, 1e300);
  x.SetVal(3, 2, -0.0);
  const std::string path = zel_test::TempPath("layout.txt");
  // Bounds: column 3 down to 2, rows 2 to 3 (range rule swaps the pair).
  ASSERT_TRUE(x.StoreOnFile(3, 2, 2, 3, path));
  EXPECT_EQ(ReadFile(path), "ZELMATRIX 1 2 2\n22.5 -0\n1e+300 33.5\n");
  EXPECT_FALSE(x.StoreOnFile(0, 0, 0, 0, zel_test::TempPath("no_such_dir/x.txt")));
  std::remove(path.c_str());
}

TEST_F(MatrixIO, TextRoundTripIsExactInAnyLocale) {
  zel_test::CommaLocale comma;
  ZEL_REQUIRE_COMMA_LOCALE(comma);
  m.SetVal(2, 1, std::numeric_limits<double>::infinity());
  const std::string path = zel_test::TempPath("exact.txt");
  ASSERT_TRUE(m.StoreOnFile(0, 0, 0, 0, path));
  TMatrix x;
  int events = 0;
  x.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(x.LoadFromFile(path, true));
  EXPECT_TRUE(SameBits(x, m));
  EXPECT_EQ(events, 1);

  // Without adjusting: into a larger matrix at (1, 1); a smaller one refuses.
  TMatrix big;
  big.Resize(4, 4);
  big.Fill(9);
  ASSERT_TRUE(big.LoadFromFile(path, false, true));  // auto-detect sees the header
  EXPECT_EQ(big(3, 2), m(3, 2));
  EXPECT_EQ(big(4, 4), 9);
  TMatrix small;
  EXPECT_FALSE(small.LoadFromFile(path, false));
  EXPECT_EQ(small.NrOfColumns(), 1);
  std::remove(path.c_str());
}

TEST_F(MatrixIO, TextLoaderRejectsDamagedFiles) {
  const std::vector<std::string> bad = {
      "",
      "1 1\n5\n",                                // no magic word
      "ZELMATRIX 2 1 1\n5\n",                    // unknown version
      "ZELMATRIX 1 -1 1\n",                      // negative size
      "ZELMATRIX 1 2 1\n1\n",                    // too few numbers
      "ZELMATRIX 1 1 1\n1 2\n",                  // too many
      "ZELMATRIX 1 2 1\n1 abc\n",                // not a number
      "ZELMATRIX 1 2147483647 2147483647\n1\n",  // a header that promises what the file lacks
  };
  const std::string path = zel_test::TempPath("bad.txt");
  const State before(m);
  for (const std::string& text : bad) {
    WriteFile(path, text);
    EXPECT_FALSE(m.LoadFromFile(path, true)) << text;
    EXPECT_FALSE(m.LoadFromFile(path, false)) << text;
  }
  std::remove(path.c_str());
  EXPECT_FALSE(m.LoadFromFile(path, true));
  EXPECT_FALSE(m.LoadFromFile(path, true, true));
  EXPECT_TRUE(State(m) == before);
  EXPECT_EQ(changes, 0);
}

TEST_F(MatrixIO, PlainTables) {
  const std::string path = zel_test::TempPath("plain.txt");
  // Lines without a digit are not rows; commas, semicolons and blanks
  // separate fields; a trailing separator adds none; an empty field counts.
  WriteFile(path, "1.5, 2;3\r\n\nname value\n4 5 6,\n1e2;;-7\nx 8\n");
  TMatrix x;
  x.Resize(3, 4);
  x.Fill(-1);
  ASSERT_TRUE(x.LoadFromFile(path, true, true));
  ASSERT_EQ(x.NrOfColumns(), 3);
  ASSERT_EQ(x.NrOfRows(), 4);
  const double expect[4][3] = {{1.5, 2, 3}, {4, 5, 6}, {100, -1, -7}, {-1, 8, -1}};
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(x(c, r), expect[r - 1][c - 1]) << c << "," << r;

  // Without adjusting, fields outside the matrix are dropped.
  TMatrix two;
  two.Resize(2, 2);
  ASSERT_TRUE(two.LoadFromFile(path, false, true));
  EXPECT_EQ(two(2, 2), 5);

  // A ragged file whose resize would dwarf it is refused.
  std::string ragged(3000, ',');
  ragged += "1\n";
  for (int i = 0; i < 3000; ++i) ragged += "1\n";
  WriteFile(path, ragged);
  EXPECT_FALSE(x.LoadFromFile(path, true, true));
  EXPECT_EQ(x.NrOfColumns(), 3);
  std::remove(path.c_str());
}

// ---- XML ------------------------------------------------------------------------------------

TEST_F(MatrixIO, XmlLayout) {
  TMatrix x;
  x.Resize(2, 1);
  x.SetVal(1, 1, 0.5);
  x.SetVal(2, 1, -3);
  const std::string path = zel_test::TempPath("layout.xml");
  x.SaveAsXMLFile(path, "a\"<&\n");
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<matrix dataid=\"a&quot;&lt;&amp;&#x0A;\">\n"
            "  <numcols>2</numcols>\n"
            "  <numrows>1</numrows>\n"
            "  <cell col=\"1\" row=\"1\">0.5</cell>\n"
            "  <cell col=\"2\" row=\"1\">-3</cell>\n"
            "</matrix>\n");
  TMatrix back;
  ASSERT_TRUE(back.LoadFromXMLFile(path, "a\"<&\n"));
  EXPECT_EQ(back(2, 1), -3);
  EXPECT_EQ(back.DataID(), "a\"<&\n");
  EXPECT_THROW(x.SaveAsXMLFile(zel_test::TempPath("no_such_dir/x.xml"), "a"), EInOutError);
  std::remove(path.c_str());
}

TEST_F(MatrixIO, SeveralMatricesInOneXmlFile) {
  TMatrix second, empty;
  second.Resize(1, 3);
  second.FillDiag(4);
  empty.Resize(2, 0);
  const std::string path = zel_test::TempPath("several.xml");
  {
    TTextWriter w;
    ASSERT_TRUE(w.Create(path));
    EXPECT_TRUE(m.WriteToOpenXMLFile(w, true, "first"));
    EXPECT_TRUE(second.WriteToOpenXMLFile(w, false, "second"));
    EXPECT_TRUE(empty.WriteToOpenXMLFile(w, false, "third"));
    ASSERT_TRUE(w.Close());
  }
  TMatrix x;
  ASSERT_TRUE(x.LoadFromXMLFile(path, "third"));
  EXPECT_EQ(x.NrOfColumns(), 2);
  EXPECT_EQ(x.NrOfRows(), 0);
  ASSERT_TRUE(x.LoadFromXMLFile(path, "first"));
  EXPECT_TRUE(SameBits(x, m));
  EXPECT_EQ(x.DataID(), "first");

  // From an open file the matrices are read in order: after "second" the
  // reader has passed "first".
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  ASSERT_TRUE(x.ReadFromOpenXMLFile(r, "second"));
  EXPECT_EQ(x.CRCofData(), second.CRCofData());
  const State after(x);
  EXPECT_FALSE(x.ReadFromOpenXMLFile(r, "first"));
  EXPECT_TRUE(State(x) == after);
  EXPECT_FALSE(x.LoadFromXMLFile(path, "fourth"));
  EXPECT_FALSE(x.LoadFromXMLFile(zel_test::TempPath("missing.xml"), "first"));
  std::remove(path.c_str());
}

TEST_F(MatrixIO, XmlStreamPosition) {
  TMemoryStream s;
  m.WriteToXMLStream(&s, true, "a");
  TMatrix other;
  other.Resize(2, 2);
  other.Fill(1);
  other.WriteToXMLStream(&s, false, "b");
  s.WriteBuffer("tail", 4);
  m.WriteToXMLStream(nullptr, false, "x");

  s.SetPosition(0);
  TMatrix x;
  ASSERT_TRUE(x.ReadFromXMLStream(&s, "b"));
  EXPECT_EQ(x.CRCofData(), other.CRCofData());
  EXPECT_EQ(s.Position(), s.Size() - 4 - 1);  // just after </matrix>, before its line end
  const int64_t pos = s.Position();
  EXPECT_FALSE(x.ReadFromXMLStream(&s, "a"));
  EXPECT_EQ(s.Position(), pos);
  EXPECT_FALSE(x.ReadFromXMLStream(nullptr, "a"));
}

TEST_F(MatrixIO, XmlLoaderRejectsDamagedDocuments) {
  auto doc = [](const std::string& body) { return "<matrix dataid=\"d\">" + body + "</matrix>"; };
  const std::string counts = "<numcols>2</numcols><numrows>1</numrows>";
  const std::string c1 = "<cell col=\"1\" row=\"1\">1</cell>", c2 = "<cell col=\"2\" row=\"1\">2</cell>";
  const std::vector<std::string> bad = {
      "<matrix dataid=\"d\">" + counts + c1 + c2,                   // truncated
      doc(counts + "<cell col=\"1\" row=\"1\">1</cel>" + c2),       // malformed
      doc("<numcols>2</numcols>" + c1 + c2),                        // no numrows
      doc(counts + c1),                                             // a cell missing
      doc(counts + c1 + c1),                                        // a cell twice
      doc(counts + c1 + "<cell col=\"3\" row=\"1\">2</cell>"),      // outside the size
      doc(counts + c1 + "<cell col=\"2\">2</cell>"),                // no row
      doc(counts + c1 + "<cell col=\"2\" row=\"1\">two</cell>"),    // not a number
      doc(counts + "<numplanes>2</numplanes>" + c1 + c2),           // a 3-D array
      doc("<numcols>-2</numcols><numrows>-1</numrows>" + c1 + c2),  // negative sizes
      doc("<numcols>2147483647</numcols><numrows>2147483647</numrows>" + c1),
      "<matrix dataid=\"other\">" + counts + c1 + c2 + "</matrix>",  // another DataID
  };
  const State before(m);
  for (const std::string& text : bad) {
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    s.SetPosition(0);
    EXPECT_FALSE(m.ReadFromXMLStream(&s, "d")) << text;
    EXPECT_EQ(s.Position(), 0) << text;
  }
  EXPECT_TRUE(State(m) == before);
  EXPECT_EQ(changes, 0);

  // The good document the cases were cut from loads, with a 1 x 1 array
  // dimension allowed.
  const std::string good = doc(counts + "<numplanes>1</numplanes>" + c2 + c1);
  TMemoryStream s;
  s.WriteBuffer(good.data(), static_cast<int64_t>(good.size()));
  s.SetPosition(0);
  ASSERT_TRUE(m.ReadFromXMLStream(&s, "d"));
  EXPECT_EQ(m(2, 1), 2);
}
