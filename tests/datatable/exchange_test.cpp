// TDataTable exchange: ASC, CSV and XML text. Each writer's text reads back
// to the same table; damaged input gives the documented code (or false)
// and leaves the table as it was.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "datatable/dt_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using dt_test::EventLog;
using dt_test::Picture;
using dt_test::SetColumn;

namespace {

// Binary mode writes the text byte for byte, with no newline translation, so the CR LF cases below
// reach the reader exactly as written.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}
// Reads the whole file as raw bytes. The tests compare the result with exporter output or
// reference files, so line ends must not be translated.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
// Copies the stream's bytes from offset 0 up to Size, whatever the current Position. The result is
// everything written so far.
std::string StreamText(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}
// Clear drops any earlier contents so no old bytes trail the new text. Rewinding to 0 makes the
// next import start at the first character.
void PutText(TMemoryStream& s, const std::string& text) {
  s.Clear();
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  s.SetPosition(0);
}

// Awkward doubles: each must come back bit for bit at full precision.
const std::vector<double> kValues = {
    0.1, -0.0, 1.0 / 3, 5e-324, 1.7976931348623157e308, -2.5e-300, 123456789.123456789, 1e-5, 9007199254740993.0, -1.5};

// A 3 x 4 table using everything the model holds.
struct Rich : ::testing::Test {
  // Resize takes columns first: SetElem(c, r) below runs c over 1..3 and r over 1..4.
  TDataTable t;
  std::string path;
  void SetUp() override {
    t.SetName("X");
    t.Resize(3, 4);
    // Values are placed by index (c - 1) * 4 + r - 1, which runs 0..11, wrapped modulo the ten
    // values. For example, column 3 row 3 gives 10 % 10 = 0, so 0.1, and column 3 row 4 gives
    // -0.0.
    for (int32_t c = 1; c <= 3; ++c)
      for (int32_t r = 1; r <= 4; ++r)
        t.SetElem(c, r, kValues[static_cast<size_t>((c - 1) * 4 + r - 1) % kValues.size()]);
    t.SetColName(1, "plain");
    // The names hold quotes, a comma, a semicolon, a backslash, spaces only, an empty string, a
    // tab and the XML special characters. Each writer's quoting or escaping must carry them all
    // unchanged.
    t.SetColName(2, "with \"quotes\", comma; and\\back");
    t.SetColName(3, "   ");
    t.SetRowName(1, "r 1");
    t.SetRowName(2, "");
    t.SetRowName(3, "tab\there");
    t.SetRowName(4, "<&>'\"");
    // The smallest int32_t, spelled as a sum because the literal 2147483648 does not fit in 32
    // bits.
    t.SetRowAttrib(2, -2147483647 - 1);
    t.SetRowAttrib(4, 77);
    t.SetFComment("a comment, with \"quotes\"");
    // A fresh temporary file for each test, removed again in TearDown.
    path = zel_test::TempPath("dt_exchange");
  }
  void TearDown() override { std::remove(path.c_str()); }
  // The model parts ASC carries: size, comment, names, row attributes, values.
  void ExpectAscCopy(const TDataTable& u) const {
    // ASSERT stops the helper on a size mismatch, so the loops below never index cells that the
    // copy lacks.
    ASSERT_EQ(u.NrOfColumns(), t.NrOfColumns());
    ASSERT_EQ(u.NrOfRows(), t.NrOfRows());
    EXPECT_EQ(u.Comment(), t.Comment());
    for (int32_t c = 1; c <= t.NrOfColumns(); ++c) {
      EXPECT_EQ(u.ColName(c), t.ColName(c));
      for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
        const double a = t.NumericData()->GetVal(c, r), b = u.NumericData()->GetVal(c, r);
        // Bitwise comparison distinguishes -0.0 from 0.0 and catches a last-bit difference, both
        // of which EXPECT_EQ on doubles would let through.
        EXPECT_EQ(std::memcmp(&a, &b, 8), 0) << c << " " << r << ": " << a << " vs " << b;
      }
    }
    for (int32_t r = 1; r <= t.NrOfRows(); ++r) {
      EXPECT_EQ(u.RowName(r), t.RowName(r));
      EXPECT_EQ(u.RowAttrib(r), t.RowAttrib(r));
    }
  }
};

}  // namespace

// ---- ASC ---------------------------------------------------------------------------------------

TEST(DataTableAsc, Layout) {
  TDataTable t;
  // The table is 2 columns by 2 rows. The precision argument 2 gives two decimals, and an empty
  // return string means success.
  t.Resize(2, 2);
  SetColumn(t, 1, {1.5, -2.25});
  SetColumn(t, 2, {3, 0.125});
  t.SetColName(1, "a \"q\"");
  t.SetColName(2, "b\\c");
  t.SetRowName(1, "r1");
  t.SetRowName(2, "r2");
  t.SetRowAttrib(1, 5);
  t.SetRowAttrib(2, -1);
  t.SetFComment("note");
  TMemoryStream s;
  EXPECT_EQ(t.ExportAsASC(&s, 2), "");
  EXPECT_EQ(StreamText(s),
            "note\n2\t;nr. of columns\n2\t;nr. of rows\nTRUE TRUE TRUE\t;row attributes, column names, row names\n"
            "\"a \\\"q\\\"\"\t\"b\\\\c\"\n"
            "5\t\"r1\"\t1.50\t3.00\n"
            "-1\t\"r2\"\t-2.25\t0.12\n");  // 0.125 rounds half to even
}

TEST_F(Rich, AscRoundTripAtFullPrecision) {
  // The round trip must hold while a locale with a comma decimal separator is active.
  zel_test::CommaLocale comma;
  t.SetMScaleType(2, stNominal);  // not carried: the copy is stInterval
  // Cell states are not part of ASC, so the copy's state reads 0 below.
  t.SetCellState(1, 1, csImputed);
  // Precision -1 writes every value so that it reads back bit for bit.
  ASSERT_EQ(t.ExportAsASC(path, -1), "");
  TDataTable u;
  EventLog log(u);
  ASSERT_EQ(u.ImportASC(path), dtiOK);
  ExpectAscCopy(u);
  EXPECT_EQ(u.MScaleType(2), stInterval);
  EXPECT_EQ(u.CellState(1, 1), 0);
  // A single resize from the new table's 1 x 1 to 3 x 4 is followed by one event per changed part
  // of the model.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"resize 1 1 3 4", "change", "setup", "names", "attrib", "states"}));

  // The same through a stream and the clipboard; a second table follows in
  // the stream.
  TMemoryStream s;
  ASSERT_EQ(t.ExportAsASC(&s, -1), "");
  // The first table ends here. After the first import the stream must stand exactly at this
  // offset, so the second import reads the small table.
  const int64_t first = s.Size();
  TDataTable small;
  ASSERT_EQ(small.ExportAsASC(&s, -1), "");
  s.SetPosition(0);
  TDataTable v;
  ASSERT_EQ(v.ImportASC(&s), dtiOK);
  ExpectAscCopy(v);
  EXPECT_EQ(s.Position(), first);
  ASSERT_EQ(v.ImportASC(&s), dtiOK);
  // The small table was never resized, so it carries a new table's single column.
  EXPECT_EQ(v.NrOfColumns(), 1);
  TClipboard clip;
  clip.SetAsText(ReadFile(path));
  TDataTable w;
  ASSERT_EQ(w.ImportASC(&clip), dtiOK);
  ExpectAscCopy(w);
  // Clearing the clipboard keeps its text from leaking into other tests.
  clip.Clear();
}

TEST(DataTableAsc, ReadsTheCurveFitLayout) {
  TDataTable t;
  TMemoryStream s;
  // The header line FALSE TRUE FALSE means no row attributes, column names present, and no row
  // names. The names are unquoted and separated by spaces. Lines end in CR LF, and one value uses
  // an exponent.
  PutText(s,
          "Exported by ZEL TCurveFit component: fit.asc\r\n2\t;nr. of columns\r\n3\t;nr. of rows\r\n"
          "FALSE TRUE FALSE\t;row attributes, column names, row names\r\nx   y\r\n"
          "1.000\t2.000\r\n-1.5\t4.25\r\n3\t1e3\r\n");
  ASSERT_EQ(t.ImportASC(&s), dtiOK);
  EXPECT_EQ(t.Comment(), "Exported by ZEL TCurveFit component: fit.asc");
  EXPECT_EQ(t.ColName(1), "x");
  EXPECT_EQ(t.ColName(2), "y");
  // With no row names in the text, rows take the default "R-n" form.
  EXPECT_EQ(t.RowName(3), "R-3");
  EXPECT_EQ(t.Elem(2, 3), 1000);
  EXPECT_EQ(t.Elem(1, 2), -1.5);
}

TEST_F(Rich, AscDamagedTextIsRefused) {
  // This shared head declares 2 columns and 2 rows with all three header flags set. The cases that
  // append to it damage only the data rows.
  const std::string head = "c\n2\t;cols\n2\t;rows\nTRUE TRUE TRUE\n\"a\" \"b\"\n";
  struct Case {
    std::string text;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {"", dtiIncomplete},
      {"c\n2\n", dtiIncomplete},
      {"c\nx\n1\nTRUE TRUE TRUE\n", dtiBadColumnCount},
      {"c\n1\n-1\nTRUE TRUE TRUE\n", dtiBadRowCount},
      {"c\n1\n1\nTRUE TRUE\n\"a\"\n1 \"r\" 2\n", dtiUnsupported},
      {head + "x \"r\" 1 2\n1 \"s\" 3 4\n", dtiBadAttribute},
      {head + "1 \"r\" 1 two\n1 \"s\" 3 4\n", dtiBadNumber},
      {head + "1 \"r\" 1\n1 \"s\" 3 4\n", dtiBadNumber},  // a short row
      {head + "1 \"r\" 1 2\n1 \"s\" 3 4 5\n", dtiRagged},
      {head + "1 \"r\" 1 2\n1 \"s\" 3\n4\n", dtiBadNumber},  // values never span lines
      {head + "1 \"r 1 2\n1 \"s\" 3 4\n", dtiBadNumber},     // the quote runs on and eats the rest
      {head + "1 \"r\" 1 2\n1 \"s", dtiBadName},
      {"c\n2\n0\nTRUE TRUE TRUE\n\"a\"\n", dtiBadName},
      {"c\n2\n0\nTRUE TRUE TRUE\n\"a\" \"b\" \"c\"\n", dtiRagged},
      {"c\n3\n2147483647\nFALSE FALSE FALSE\n1 2 3\n", dtiTooLarge},
      {"c\n2147483647\n2\nFALSE FALSE FALSE\n1\n", dtiTooLarge},
      {"c\n1048577\n0\nFALSE TRUE FALSE\n" + std::string(3000000, ' '), dtiTooLarge},
      {"c\n1000\n0\nFALSE FALSE FALSE\n", dtiTooLarge},  // columns nothing in the text justifies
  };
  // Picture and EventLog are taken once before the loop. No refused case, in any of the four
  // readers, may change the table or fire an event.
  const Picture before(t);
  EventLog log(t);
  TClipboard clip;
  for (const Case& k : cases) {
    WriteFile(path, k.text);
    EXPECT_EQ(t.ImportASC(path), k.code) << k.text.substr(0, 60);
    // ReadFromASC at cell (1, 1), with names taken, must refuse with the same code as ImportASC.
    EXPECT_EQ(t.ReadFromASC(path, 1, 1, true), k.code) << k.text.substr(0, 60);
    TMemoryStream s;
    // Two junk bytes come before the text and reading starts at offset 2. This checks that a
    // stream import starts at the current position and rewinds to it on failure.
    PutText(s, "xx" + k.text);
    s.SetPosition(2);
    EXPECT_EQ(t.ImportASC(&s), k.code);
    EXPECT_EQ(s.Position(), 2);
    clip.SetAsText(k.text);
    EXPECT_EQ(t.ImportASC(&clip), k.code);
  }
  clip.Clear();
  std::remove(path.c_str());
  // The file was removed, so reading it fails. Null stream and clipboard pointers fail the same
  // way.
  EXPECT_EQ(t.ImportASC(path), dtiCannotRead);
  EXPECT_EQ(t.ImportASC(static_cast<TStream*>(nullptr)), dtiCannotRead);
  EXPECT_EQ(t.ImportASC(static_cast<TClipboard*>(nullptr)), dtiCannotRead);
  EXPECT_EQ(t.ReadFromASC(static_cast<TStream*>(nullptr), 1, 1, false), dtiCannotRead);
  EXPECT_TRUE(Picture(t) == before);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(Rich, ReadFromAscPlacesABlock) {
  TDataTable b;
  b.Resize(2, 2);
  SetColumn(b, 1, {1, 2});
  SetColumn(b, 2, {3, 4});
  b.SetColName(2, "second");
  b.SetRowAttrib(2, 9);
  TMemoryStream s;
  // b is exported at full precision as a 2 x 2 block whose column 2 and row 2 carry a name and an
  // attribute.
  ASSERT_EQ(b.ExportAsASC(&s, -1), "");
  t.SetCellState(3, 4, 0xFF);
  t.SetMScaleType(3, stRatio);
  const std::string comment = t.Comment();
  s.SetPosition(0);
  EventLog log(t);
  // Placed at column 3, row 4, the block needs columns 3..4 and rows 4..5. So 3 x 4 grows to 4 x
  // 5, b's (1,1) lands at (3,4) and b's (2,2) at (4,5).
  EXPECT_EQ(t.ReadFromASC(&s, 3, 4, false), dtiOK);  // grows to 4 x 5
  EXPECT_EQ(t.NrOfColumns(), 4);
  EXPECT_EQ(t.NrOfRows(), 5);
  EXPECT_EQ(t.Elem(3, 4), 1);
  EXPECT_EQ(t.Elem(4, 5), 4);
  // The placed cell's state 0xFF is reset to 0, although with false the column names, scale type
  // and comment outside the values are left alone.
  EXPECT_EQ(t.CellState(3, 4), 0);
  EXPECT_EQ(t.ColName(3), "   ");  // names kept
  EXPECT_EQ(t.MScaleType(3), stRatio);
  EXPECT_EQ(t.Comment(), comment);
  EXPECT_EQ(t.Elem(1, 1), 0.1);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"resize 3 4 4 5", "change", "states"}));
  s.SetPosition(0);
  log.Clear();
  // At (1, 1) the 2 x 2 block fits inside 4 x 5, so no resize fires. With true, b's names and
  // attributes overwrite columns 1..2 and rows 1..2 only. Column 3 keeps "   ", and row 1 takes
  // b's default "R-1".
  EXPECT_EQ(t.ReadFromASC(&s, 1, 1, true), dtiOK);  // fits: no resize
  EXPECT_EQ(t.ColName(2), "second");
  EXPECT_EQ(t.ColName(3), "   ");
  EXPECT_EQ(t.RowAttrib(2), 9);
  EXPECT_EQ(t.RowName(1), "R-1");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change", "states", "names", "attrib"}));
  s.SetPosition(0);
  const Picture before(t);
  // Column 0 lies outside the table. The refusal leaves both the stream position and the table as
  // they were.
  EXPECT_EQ(t.ReadFromASC(&s, 0, 1, true), dtiBadPosition);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_TRUE(Picture(t) == before);
}

// ---- CSV ---------------------------------------------------------------------------------------------

TEST(DataTableCsv, Layout) {
  TDataTable t;
  t.Resize(2, 2);
  SetColumn(t, 1, {1.5, 7});
  SetColumn(t, 2, {3, 8});
  t.SetCellState(1, 2, csNoNumber);
  t.SetCellState(2, 2, csEmpty);
  t.SetColName(1, "a \"q\"");
  t.SetColName(2, "b,c");
  t.SetRowName(1, "r1");
  t.SetRowName(2, "r2");
  t.SetRowAttrib(1, 5);
  t.SetRowAttrib(2, -1);
  t.SetFComment("note");
  const std::string path = zel_test::TempPath("layout.csv");
  // The four flags add the comment line prefixed with '#', a header row starting with an empty
  // row-name field and "(attributes)", row names, and row attributes. Embedded quotes are doubled.
  EXPECT_EQ(t.ExportAsCSV(path, -1, csvComma, true, true, true, true), "");
  // A csNoNumber cell is written as NA and a csEmpty cell as an empty field, whatever the stored
  // value.
  EXPECT_EQ(ReadFile(path), "#note\n\"\",(attributes),\"a \"\"q\"\"\",\"b,c\"\n\"r1\",5,1.5,3\n\"r2\",-1,NA,\n");
  // Precision 1 writes 3 as "3.0" and the semicolon separates fields. With the header flags false,
  // only the value rows remain.
  EXPECT_EQ(t.ExportAsCSV(path, 1, csvSemicolon, false, false), "");
  EXPECT_EQ(ReadFile(path), "1.5;3.0\nNA;\n");
  std::remove(path.c_str());
}

TEST_F(Rich, CsvRoundTrips) {
  zel_test::CommaLocale comma;
  t.SetCellState(2, 2, csEmpty);
  t.SetCellState(3, 1, csNoNumber | csImputed);
  // The space delimiter is included although names such as "r 1" and "   " contain spaces, so the
  // quoting must protect them too.
  for (TCSVDelimiters d : {csvComma, csvSemicolon, csvTab, csvSpace}) {
    ASSERT_EQ(t.ExportAsCSV(path, -1, d, true, true, true, true), "") << d;
    TDataTable u;
    ASSERT_EQ(u.ImportFromCSV(path, d, true, true), dtiOK) << d;
    ASSERT_EQ(u.NrOfColumns(), 3);
    ASSERT_EQ(u.NrOfRows(), 4);
    EXPECT_EQ(u.Comment(), t.Comment());
    for (int32_t c = 1; c <= 3; ++c) {
      EXPECT_EQ(u.ColName(c), t.ColName(c)) << d;
      for (int32_t r = 1; r <= 4; ++r) {
        // Only the empty and no-number bits travel in CSV. A cell with csEmpty set reads back as
        // csEmpty alone. For example, cell (3,1) with csNoNumber | csImputed expects csNoNumber,
        // and cell (2,2) expects csEmpty.
        const uint8_t want = static_cast<uint8_t>(t.CellState(c, r) & (csEmpty | csNoNumber));
        EXPECT_EQ(u.CellState(c, r), (want & csEmpty) ? uint8_t{csEmpty} : want) << d << " " << c << " " << r;
        // A cell flagged empty or not-a-number has no value to compare.
        if (want != 0) continue;
        const double a = t.NumericData()->GetVal(c, r), b = u.NumericData()->GetVal(c, r);
        EXPECT_EQ(std::memcmp(&a, &b, 8), 0) << d << ": " << a << " vs " << b;
      }
    }
    for (int32_t r = 1; r <= 4; ++r) {
      EXPECT_EQ(u.RowName(r), t.RowName(r)) << d;
      EXPECT_EQ(u.RowAttrib(r), t.RowAttrib(r)) << d;
    }
  }
  // Without headers the values alone come back.
  ASSERT_EQ(t.ExportAsCSV(path, -1, csvComma, false, false), "");
  TDataTable v;
  ASSERT_EQ(v.ImportFromCSV(path, csvComma, false, false), dtiOK);
  EXPECT_EQ(v.NrOfColumns(), 3);
  // Without a header row, the columns take default names.
  EXPECT_EQ(v.ColName(3), "C-3");
  EXPECT_EQ(v.Elem(1, 3), t.Elem(1, 3));
}

TEST(DataTableCsv, ReadsForeignText) {
  const std::string path = zel_test::TempPath("foreign.csv");
  // Quoted fields with delimiters, doubled quotes and a line break; CR LF;
  // a quoted number; a field that is not a number; an empty field.
  WriteFile(path, "name,\"x, y\",z\r\n\"multi\nline\",\"1.5\",abc\r\nplain,,-2e3\r\n");
  TDataTable t;
  ASSERT_EQ(t.ImportFromCSV(path, csvComma, true, true), dtiOK);
  // With row headers on, the first field of each record is the row name. The three header fields
  // therefore give only two data columns.
  ASSERT_EQ(t.NrOfColumns(), 2);
  ASSERT_EQ(t.NrOfRows(), 2);
  EXPECT_EQ(t.ColName(1), "x, y");
  EXPECT_EQ(t.RowName(1), "multi\nline");
  EXPECT_EQ(t.Elem(1, 1), 1.5);
  EXPECT_EQ(t.CellState(2, 1), csNoNumber);
  EXPECT_EQ(t.CellState(1, 2), csEmpty);
  EXPECT_EQ(t.Elem(2, 2), -2000);
  WriteFile(path, "a;b\n");  // a header alone: no rows
  // With the last flag false, both header fields become columns, and the file has no data rows.
  ASSERT_EQ(t.ImportFromCSV(path, csvSemicolon, true, false), dtiOK);
  EXPECT_EQ(t.NrOfColumns(), 2);
  EXPECT_EQ(t.NrOfRows(), 0);
  WriteFile(path, std::string(80, 'n') + "\n1\n");  // over-long names are cut
  ASSERT_EQ(t.ImportFromCSV(path, csvComma, true, false), dtiOK);
  // The 80-character header is cut to the 50-character name limit.
  EXPECT_EQ(t.ColName(1).size(), 50u);
  std::remove(path.c_str());
}

TEST(DataTableCsv, DamagedTextIsRefused) {
  const std::string path = zel_test::TempPath("bad.csv");
  struct Case {
    std::string text;
    bool colHeaders;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {"", false, dtiIncomplete},
      {"#only a comment\n", true, dtiIncomplete},
      {"1,2\n3\n", false, dtiRagged},
      {"a,b\n1,2,3\n", true, dtiRagged},
      {"1,\"2\n", false, dtiBadName},
      {"1,\"2\"x\n", false, dtiBadName},
      {"\"\",(attributes),a\n\"r\",five,1\n", true, dtiBadAttribute},
      {std::string(1100000, ',') + "\n", false, dtiTooLarge},
  };
  // The table is changed from the default before the loop, so a failed import that wipes or resets
  // it would be seen in the Picture comparison.
  TDataTable t;
  t.Resize(2, 2);
  t.SetElem(1, 1, 5);
  const Picture before(t);
  for (const Case& k : cases) {
    WriteFile(path, k.text);
    // The same flag is passed for column and row headers. The attribute case therefore reads
    // "(attributes)" as a header and "five" in the attribute column.
    EXPECT_EQ(t.ImportFromCSV(path, csvComma, k.colHeaders, k.colHeaders), k.code) << k.text.substr(0, 40);
  }
  EXPECT_TRUE(Picture(t) == before);
  std::remove(path.c_str());
  EXPECT_EQ(t.ImportFromCSV(path, csvComma, false, false), dtiCannotRead);
  // Exporting into a directory that does not exist returns a non-empty message instead of the
  // empty success string.
  EXPECT_NE(t.ExportAsCSV(zel_test::TempPath("no_such_dir/x.csv"), -1, csvComma, true, true), "");
}

// R reads our CSV to the same values. tests/data/datatable/r_read.csv was
// written by the exporter from the table below; r_read_values.txt holds
// what R's read.csv makes of it, as hexadecimal doubles
// (tests/data/datatable/r_read.R).
TEST(DataTableCsv, RReadsTheSameValues) {
  TDataTable t;
  t.Resize(2, 5);
  // Value k goes to column k / 5 + 1, row k % 5 + 1. For example, k = 7 lands in column 2, row 3.
  for (int32_t k = 0; k < 10; ++k) t.SetElem(k / 5 + 1, k % 5 + 1, kValues[static_cast<size_t>(k)]);
  t.SetColName(1, "first col");
  t.SetColName(2, "second \"one\"");
  for (int32_t r = 1; r <= 5; ++r) t.SetRowName(r, "row " + std::to_string(r));
  const std::string path = zel_test::TempPath("r_read.csv");
  ASSERT_EQ(t.ExportAsCSV(path, -1, csvComma, true, true), "");
  // The exporter must reproduce the stored reference file byte for byte, so the R results below
  // apply to today's output.
  EXPECT_EQ(ReadFile(path), ReadFile(zel_test::DataPath("datatable/r_read.csv")));
  std::remove(path.c_str());

  std::istringstream in(ReadFile(zel_test::DataPath("datatable/r_read_values.txt")));
  std::string line;
  int32_t k = 0;
  while (std::getline(in, line)) {
    // Blank lines and lines starting with '#' in the values file are skipped. Every other line
    // holds one value, in the same k order as the table was filled.
    if (line.empty() || line[0] == '#') continue;
    const double x = std::strtod(line.c_str(), nullptr);  // hexadecimal floating point
    const double want = t.NumericData()->GetVal(k / 5 + 1, k % 5 + 1);
    EXPECT_EQ(std::memcmp(&x, &want, 8), 0) << k << ": R read " << line;
    ++k;
  }
  // Exactly ten values must be read, so a short or padded reference file fails.
  EXPECT_EQ(k, 10);
}

// ---- XML -----------------------------------------------------------------------------------------------

TEST(DataTableXml, Layout) {
  TDataTable t;
  t.SetElem(1, 1, 2.5);
  // The cell's state 2 and the column attribute 3 appear below as the cell's state attribute and
  // the colattrib entry.
  t.SetCellState(1, 1, 2);
  t.SetColAttrib(1, 3);
  t.SetMScaleType(1, stNominal);
  t.SetNominalID(1, 2, "b&");
  t.SetFComment("c");
  TMemoryStream s;
  // With true, the output begins with the XML declaration line. Precision -1 writes the shortest
  // text that reads back exactly, here "2.5".
  t.WriteToXMLStream(&s, true, -1, "id");
  EXPECT_EQ(StreamText(s),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<datatable dataid=\"id\">\n"
            "  <size col=\"1\" row=\"1\"/>\n"
            "  <comment>c</comment>\n"
            "  <colnames>\n    <col ix=\"1\">C-1</col>\n  </colnames>\n"
            "  <rownames>\n    <row ix=\"1\">R-1</row>\n  </rownames>\n"
            "  <colattrib>\n    <col ix=\"1\">3</col>\n  </colattrib>\n"
            "  <rowattrib>\n  </rowattrib>\n"
            "  <vardef col=\"1\" scale=\"1\">\n    <idf ix=\"2\">b&amp;</idf>\n  </vardef>\n"
            "  <datacells>\n    <cell col=\"1\" row=\"1\" state=\"2\">2.5</cell>\n  </datacells>\n"
            "</datatable>\n");
}

TEST_F(Rich, XmlRoundTripsTheWholeModel) {
  zel_test::CommaLocale comma;
  // Column 1 is ordinal, with an identifier in slot 150, the last one a column can hold.
  t.SetMScaleType(1, stOrdinal);
  t.SetNominalID(1, 150, "last slot");
  t.SetMScaleType(2, stNominal);
  t.SetNominalID(2, 1, "hidden");
  // Column 2's identifier is hidden once its scale type leaves the categorical ones. It must still
  // survive the file, as the whole-table Picture comparison checks.
  t.SetMScaleType(2, stUnknown);  // identifiers of a non-categorical column
  t.SetColAttrib(3, -5);
  // Row 2 gets the states 85, 170 and 255 in columns 1 to 3, spreading the bits over the whole
  // byte.
  for (int32_t c = 1; c <= 3; ++c) t.SetCellState(c, 2, static_cast<uint8_t>(c * 85));
  t.SaveAsXMLFile(path, -1, "my table");
  TDataTable u;
  EventLog log(u);
  ASSERT_TRUE(u.LoadFromXMLFile(path, "my table"));
  EXPECT_TRUE(Picture(u) == Picture(t));
  EXPECT_EQ(u.RowName(4), t.RowName(4));
  EXPECT_EQ(u.ColName(3), "   ");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"resize 1 1 3 4", "change", "setup", "names", "attrib", "states"}));
  // A file holding only the DataID "my table" yields nothing for "other". A missing file also
  // gives false instead of an exception.
  EXPECT_FALSE(u.LoadFromXMLFile(path, "other"));
  EXPECT_FALSE(u.LoadFromXMLFile(zel_test::TempPath("missing.xml"), "my table"));

  // Precision 3: three decimals.
  TMemoryStream s;
  t.WriteToXMLStream(&s, false, 3, "p");
  // With precision 3, 0.1 is written with three decimals and a point, even under the comma locale.
  EXPECT_NE(StreamText(s).find(">0.100</cell>"), std::string::npos);
}

TEST_F(Rich, XmlTablesAreFoundByDataID) {
  TDataTable other;
  other.Resize(1, 2);
  TMemoryStream s;
  // Junk before the first table must be skipped while searching for a matching DataID.
  s.WriteBuffer("junk ", 5);
  other.WriteToXMLStream(&s, true, -1, "a");
  t.WriteToXMLStream(&s, false, -1, "b");
  // Each table ends with "</datatable>" and one line-end byte. A successful read must stop just
  // before that byte.
  const int64_t afterB = s.Size() - 1;  // just after "</datatable>", before its line end
  other.WriteToXMLStream(&s, false, -1, "b");
  s.SetPosition(0);
  TDataTable u;
  ASSERT_TRUE(u.ReadFromXMLStream(&s, "b"));
  EXPECT_EQ(s.Position(), afterB);
  EXPECT_TRUE(Picture(u) == Picture(t));
  // The search continues from where the last read stopped, so the second "b" is the 1 x 2 other
  // table.
  ASSERT_TRUE(u.ReadFromXMLStream(&s, "b"));  // the next one
  EXPECT_EQ(u.NrOfRows(), 2);
  const int64_t end = s.Position();
  EXPECT_FALSE(u.ReadFromXMLStream(&s, "b"));
  // When no further "b" exists, the read fails and the stream position stays where it was.
  EXPECT_EQ(s.Position(), end);
  EXPECT_FALSE(u.ReadFromXMLStream(nullptr, "b"));

  const std::string text = StreamText(s);
  int32_t at = 0;
  // The string reader moves the index like the stream position, stopping just before each table's
  // final line end.
  ASSERT_TRUE(u.ReadFromXMLString(text, at, "b"));
  EXPECT_EQ(at, afterB);
  ASSERT_TRUE(u.ReadFromXMLString(text, at, "b"));
  EXPECT_EQ(at, static_cast<int32_t>(text.size()) - 1);
  int32_t past = static_cast<int32_t>(text.size()) + 1, neg = -1;
  // A start past the end or below zero is refused, and the index is left unchanged.
  EXPECT_FALSE(u.ReadFromXMLString(text, past, "b"));
  EXPECT_FALSE(u.ReadFromXMLString(text, neg, "b"));
  EXPECT_EQ(past, static_cast<int32_t>(text.size()) + 1);
  EXPECT_FALSE(u.ReadFromXMLString(text, at, "b"));  // only the line end is left

  // An open text file, read on from its position.
  WriteFile(path, text);
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  // The reader keeps its place between calls, so after table "a" the next "b" found is t, not the
  // later one.
  ASSERT_TRUE(u.ReadFromOpenXMLFile(r, "a"));
  ASSERT_TRUE(u.ReadFromOpenXMLFile(r, "b"));
  EXPECT_TRUE(Picture(u) == Picture(t));
}

TEST_F(Rich, XmlDamagedInputIsRefused) {
  // Each bad document is built from these valid pieces with one part removed, repeated, out of
  // range or broken.
  const std::string open = "<datatable dataid=\"d\">";
  const std::string size = "<size col=\"1\" row=\"1\"/>";
  const std::string cell = "<datacells><cell col=\"1\" row=\"1\">1</cell></datacells>";
  const std::string close = "</datatable>";
  const std::vector<std::string> bad = {
      open + cell + close,                        // no size
      open + "<size col=\"1\"/>" + cell + close,  // no row count
      open + "<size col=\"-1\" row=\"1\"/>" + cell + close,
      open + size + close,  // cells missing
      open + size + "<datacells><cell col=\"1\" row=\"1\">1</cell><cell col=\"1\" row=\"1\">1</cell></datacells>" +
          close,
      open +
          "<size col=\"2\" row=\"1\"/><datacells><cell col=\"1\" row=\"1\">1</cell><cell col=\"1\" "
          "row=\"1\">2</cell></datacells>" +
          close,  // a cell twice
      open + size + "<datacells><cell col=\"2\" row=\"1\">1</cell></datacells>" + close,
      open + size + "<datacells><other col=\"1\" row=\"1\">1</other></datacells>" + close,  // no cell at all
      open + size + "<datacells><cell col=\"1\" row=\"1\">one</cell></datacells>" + close,
      open + size + "<datacells><cell col=\"1\" row=\"1\" state=\"256\">1</cell></datacells>" + close,
      open + size + "<colnames><col ix=\"1\">a</col><col ix=\"1\">b</col></colnames>" + cell + close,
      open + size + "<rowattrib><row ix=\"1\">x</row></rowattrib>" + cell + close,
      open + size + "<vardef col=\"1\" scale=\"9\"/>" + cell + close,
      open + size + "<vardef col=\"1\" scale=\"1\"><idf ix=\"151\">a</idf></vardef>" + cell + close,
      open + size + "<vardef col=\"1\" scale=\"1\"/><vardef col=\"1\" scale=\"2\"/>" + cell + close,
      open + size + cell,  // not closed
      open + size + "<comment>broken</commentx>" + cell + close,
      open + "<size col=\"2147483647\" row=\"0\"/>" + close,  // columns without names
      open + "<size col=\"0\" row=\"2000000000\"/>" + close,
      "<datatable>" + size + cell + close,  // no DataID ("" is not "d")
      open + std::string(20000, '<').append("a>") + close,
  };
  std::string deep = open + size;
  // The 100,000 nested unknown elements are well-formed and must be skipped. The table around them
  // still reads in full.
  for (int i = 0; i < 100000; ++i) deep += "<n>";
  for (int i = 0; i < 100000; ++i) deep += "</n>";
  deep += cell + close;
  const Picture before(t);
  EventLog log(t);
  for (const std::string& x : bad) {
    TMemoryStream s;
    PutText(s, x);
    EXPECT_FALSE(t.ReadFromXMLStream(&s, "d")) << x.substr(0, 120);
    // Every refusal leaves the stream at 0, where the read began.
    EXPECT_EQ(s.Position(), 0);
  }
  // Deep nesting is well-formed, and the table inside is complete.
  TDataTable u;
  int32_t at = 0;
  EXPECT_TRUE(u.ReadFromXMLString(deep, at, "d"));
  EXPECT_EQ(u.Elem(1, 1), 1);
  // Only u was read from the deep document, so t must match its picture from before the loop, and
  // its log must hold no event from any refusal.
  EXPECT_TRUE(Picture(t) == before);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(Rich, XmlSaveNeverDestroysTheOldFile) {
  t.SaveAsXMLFile(path, -1, "x");
  const std::string old = ReadFile(path);
  // The save fails with EInOutError for a path in a missing directory, and the file written before
  // must keep its bytes.
  EXPECT_THROW(t.SaveAsXMLFile(zel_test::TempPath("no_such_dir/x.xml"), -1, "x"), EInOutError);
  EXPECT_EQ(ReadFile(path), old);
  TTextWriter w;
  ASSERT_TRUE(w.Create(path));
  // Writing through an open writer with true produces exactly the bytes SaveAsXMLFile wrote, so
  // the file compares equal to the old text.
  EXPECT_TRUE(t.WriteToOpenXMLFile(w, true, -1, "x"));
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(ReadFile(path), old);
}

TEST(DataTableXml, ProcessXmlTagAppliesOneItem) {
  TDataTable t;
  // The two attributes are the column and row counts, so the table becomes 2 x 3.
  EXPECT_TRUE(t.ProcessXmlTag(xmlSize, "2", "3", "", 0));
  EXPECT_EQ(t.NrOfRows(), 3);
  // For a cell, the attributes give column and row, the content gives the value, and the last
  // argument gives the state.
  EXPECT_TRUE(t.ProcessXmlTag(xmlCellID, "2", "3", "1.25", 6));
  EXPECT_EQ(t.Elem(2, 3), 1.25);
  EXPECT_EQ(t.CellState(2, 3), 6);
  // The identifier goes into slot 7 of the column given by the last argument. It is stored while
  // the column is still metric and only becomes readable once the column is nominal.
  EXPECT_TRUE(t.ProcessXmlTag(xmlVarIdentifier, "7", "", "seven", 1));
  t.SetMScaleType(1, stNominal);
  EXPECT_EQ(t.NominalID(1, 7), "seven");
  EXPECT_TRUE(t.ProcessXmlTag(xmlRowNames, "", "", "third", 3));
  EXPECT_EQ(t.RowName(3), "third");
  // Each item must be refused: a negative size, a cell in column 3 of a two-column table,
  // non-numeric content, an attribute for column 3, scale code 5, and a bare datacells tag.
  for (auto [tag, a1, a2, content, ix] :
       {std::tuple{xmlSize, "-1", "1", "", 0}, std::tuple{xmlCellID, "3", "1", "1", 0},
        std::tuple{xmlCellID, "1", "1", "x", 0}, std::tuple{xmlColAttrib, "", "", "1", 3},
        std::tuple{xmlVarType, "5", "", "", 1}, std::tuple{xmlDataCells, "", "", "", 0}})
    EXPECT_FALSE(t.ProcessXmlTag(tag, a1, a2, content, ix)) << tag;
  // None of the refused items changed the table's width.
  EXPECT_EQ(t.NrOfColumns(), 2);
}
