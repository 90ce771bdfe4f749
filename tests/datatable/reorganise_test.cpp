// TDataTable reorganisation: sorts, finding, clearing, copies, exchanges,
// mirrors, cell states in bulk and serialisation.

#include <gtest/gtest.h>

#include <cmath>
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

// Column 1 holds 3, 1, 2; column 2 the row number times 10. Row r has
// state r, attribute 100 r and the default name R-r.
struct SortTable : ::testing::Test {
  TDataTable t;
  void SetUp() override {
    // Resize takes the column count first, then the row count, so the fixture table has 2 columns
    // of 3 rows.
    t.Resize(2, 3);
    SetColumn(t, 1, {3, 1, 2});
    SetColumn(t, 2, {10, 20, 30});
    for (int32_t r = 1; r <= 3; ++r) {
      t.SetCellState(1, r, static_cast<uint8_t>(r));
      // Column 2 gets states r + 100, so after a sort each state shows both the column and the old
      // row a cell came from.
      t.SetCellState(2, r, static_cast<uint8_t>(r + 100));
      t.SetRowAttrib(r, 100 * r);
    }
  }
  // Reads one column top to bottom, so a whole column can be compared with a vector literal in a
  // single assertion.
  std::vector<double> Col(int32_t c) const {
    std::vector<double> v;
    for (int32_t r = 1; r <= t.NrOfRows(); ++r) v.push_back(t.Elem(c, r));
    return v;
  }
};

}  // namespace

TEST_F(SortTable, SortRowsMovesHeadersAndStates) {
  EventLog log(t);
  // Key column 1 holds 3, 1, 2, so ascending order takes old rows 2, 3, 1. Column 2 becomes 20,
  // 30, 10, and names, attributes and states travel with their rows; for example, row 3 now
  // carries old row 1's attribute 100 and its column 2 state 101.
  t.SortRows(1, true, 0, 0, 0, 0, true);
  EXPECT_EQ(Col(1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Col(2), (std::vector<double>{20, 30, 10}));
  EXPECT_EQ(t.RowName(1), "R-2");
  EXPECT_EQ(t.RowName(2), "R-3");
  EXPECT_EQ(t.RowName(3), "R-1");
  EXPECT_EQ(t.RowAttrib(3), 100);
  EXPECT_EQ(t.CellState(1, 1), 2);
  EXPECT_EQ(t.CellState(2, 3), 101);
  ASSERT_GE(log.Events.size(), 4u);
  // Every event except the final three must be a row exchange, reported with the prefix "sort 2 ".
  for (size_t i = 0; i + 3 < log.Events.size(); ++i) EXPECT_EQ(log.Events[i].substr(0, 7), "sort 2 ");
  EXPECT_NE(log.Events[0].find(" 1 2"), std::string::npos);  // span 1 ... NrOfColumns
  // After the exchanges the table reports once, in the order change, names, attrib.
  const std::vector<std::string> tail(log.Events.end() - 3, log.Events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"change", "names", "attrib"}));
}

TEST_F(SortTable, WithoutHeadersNamesStayAndTheChoiceIsRemembered) {
  // Descending with headers off leaves the rows in the order old 1, 3, 2. Names and attributes
  // stay where they were, while the state 2 of old row 2 now sits in row 3.
  t.SortRows(1, false, 0, 0, 0, 0, false);
  EXPECT_EQ(Col(1), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(t.RowName(1), "R-1");
  EXPECT_EQ(t.RowAttrib(3), 300);
  EXPECT_EQ(t.CellState(1, 3), 2);  // states always move
  // A sort started on the matrix moves headers as the last table sort did.
  t.NumericData()->SortRows(1, true, 0, 0, 0, 0);
  // The matrix reverses the rows. The last table sort moved no headers, so the names stay R-1,
  // R-2, R-3.
  EXPECT_EQ(Col(1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(t.RowName(1), "R-1");
  // Column 1 is now 1, 2, 3 and column 2 is 20, 30, 10 with the names in order. Sorting on column
  // 2 therefore brings old row 3 to the top and makes moving headers the remembered choice.
  t.SortRows(2, true, 0, 0, 0, 0, true);  // rows (3, 10), (1, 20), (2, 30): names
  EXPECT_EQ(t.RowName(1), "R-3");
  t.NumericData()->SortRows(1, false, 0, 0, 0, 0);  // now the names move
  // Column 1 now holds 3, 1, 2 against names R-3, R-1, R-2. Descending takes rows 1, 3, 2, so R-2
  // lands in row 2 and R-1 in row 3.
  EXPECT_EQ(Col(1), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(t.RowName(2), "R-2");
  EXPECT_EQ(t.RowName(3), "R-1");
}

TEST_F(SortTable, KeyColumnOutsideTheSpanKeepsItsStates) {
  // Only column 2 is moved, but the matrix moves the key cells of column 1
  // too: their states follow them.
  t.SortRows(1, true, 2, 0, 2, 0, false);
  EXPECT_EQ(Col(1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Col(2), (std::vector<double>{20, 30, 10}));
  EXPECT_EQ(t.CellState(1, 1), 2);
  // Row 1 of column 2 now holds old row 2, whose state was 102.
  EXPECT_EQ(t.CellState(2, 1), 102);
}

TEST_F(SortTable, SortColsMovesVariableTypes) {
  // The table becomes three columns of two rows. Key row 1 reads 3, 1, 2, so an ascending column
  // sort orders the columns old 2, 3, 1 and the named nominal column ends up third.
  t.Resize(3, 2);
  SetColumn(t, 1, {3, 1});
  SetColumn(t, 2, {1, 2});
  SetColumn(t, 3, {2, 2});
  t.SetMScaleType(1, stNominal);
  t.SetElemNominal(1, 2, "red");  // (1, 2) = slot 2, not 1
  // Cell (1, 2) holds 2 and identifier slot 2 is named "red", which is what ElemNominal(3, 2)
  // reads once the column has moved.
  t.SetElem(1, 2, 2);
  t.SetNominalID(1, 2, "red");
  t.SetColName(1, "colour");
  EventLog log(t);
  t.SortCols(1, true, 0, 0, 0, 0, true);
  EXPECT_EQ(t.Elem(1, 1), 1);
  EXPECT_EQ(t.Elem(3, 1), 3);
  EXPECT_EQ(t.ColName(3), "colour");
  EXPECT_EQ(t.MScaleType(3), stNominal);
  EXPECT_EQ(t.ElemNominal(3, 2), "red");
  // Column sorts report their exchanges with the prefix "sort 1 ", row sorts with "sort 2 ".
  EXPECT_EQ(log.Events.front().substr(0, 7), "sort 1 ");
}

TEST(DataTableSort, NamesAndAttributes) {
  TDataTable t;
  t.Resize(1, 4);
  const char* names[] = {"apple", "Banana", "abc", "ab"};
  for (int32_t r = 1; r <= 4; ++r) {
    t.SetRowName(r, names[r - 1]);
    t.SetElem(1, r, r);
  }
  // Names compare byte by byte here. The uppercase B puts "Banana" before every lowercase name,
  // and "ab" comes before its extension "abc".
  t.SortRowNames(true, 0, 0, 0, 0);  // bytes: uppercase first, a prefix first
  EXPECT_EQ(t.RowName(1), "Banana");
  EXPECT_EQ(t.RowName(2), "ab");
  EXPECT_EQ(t.RowName(3), "abc");
  EXPECT_EQ(t.RowName(4), "apple");
  EXPECT_EQ(t.Elem(1, 1), 2);  // values move with the names
  // With the second flag set, "Banana" sorts after "apple", giving the order ab, abc, apple,
  // Banana.
  t.SortRowNames(true, true, 0, 0, 0, 0);
  EXPECT_EQ(t.RowName(4), "Banana");
  // Descending with the same flag puts "Banana" first.
  t.SortRowNames(false, true, 0, 0, 0, 0);
  EXPECT_EQ(t.RowName(1), "Banana");

  // Two rows hold 5, a tie. The assertions check only the ends, -1 and 300.
  const int32_t att[] = {300, -1, 5, 5};
  for (int32_t r = 1; r <= 4; ++r) t.SetRowAttrib(r, att[r - 1]);
  t.SortRowAttributes(true, 0, 0, 0, 0);
  EXPECT_EQ(t.RowAttrib(1), -1);
  EXPECT_EQ(t.RowAttrib(4), 300);

  TDataTable c;
  // Three columns of one row. Column 3 keeps the default attribute 0, so ascending order by
  // attribute is columns 3, 2, 1, and the middle column keeps its place along with its ordinal
  // type.
  c.Resize(3, 1);
  c.SetColAttrib(1, 2);
  c.SetColAttrib(2, 1);
  c.SetMScaleType(2, stOrdinal);
  c.SetColName(3, "a");
  c.SortColAttributes(true, 0, 0, 0, 0);  // attributes 0, 1, 2: columns 3, 2, 1
  EXPECT_EQ(c.ColName(1), "a");
  EXPECT_EQ(c.MScaleType(2), stOrdinal);
  EXPECT_EQ(c.ColAttrib(3), 2);
  // The names are now "a", "C-2", "C-1". Byte order puts uppercase first, giving "C-1", "C-2",
  // "a".
  c.SortColNames(true, 0, 0, 0, 0);
  EXPECT_EQ(c.ColName(1), "C-1");
  EXPECT_EQ(c.ColName(3), "a");
}

TEST(DataTableSort, EventsOfNameSorts) {
  TDataTable t;
  t.Resize(2, 2);
  t.SetRowName(1, "b");
  t.SetRowName(2, "a");
  EventLog log(t);
  // Rows named "b" and "a" need exactly one exchange of rows 1 and 2 across both columns.
  t.SortRowNames(true, 0, 0, 0, 0);
  // One exchange: both values of each column written (two OnChange per
  // column), then the exchange event; at the end OnChange and names.
  EXPECT_EQ(log.Events,
            (std::vector<std::string>{"change", "change", "change", "change", "sort 2 1 2 1 2", "change", "names"}));
  log.Clear();
  t.SortRowNames(true, 0, 0, 0, 0);  // sorted already: no exchange
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change", "names"}));
  log.Clear();
  // Lower and upper row both 2 leave a single row, and the following column-name sort spans column
  // 1 alone. Neither call fires even the closing change event.
  t.SortRowAttributes(true, 0, 2, 0, 2);  // a single row: nothing
  t.SortColNames(true, 1, 0, 1, 0);
  EXPECT_TRUE(log.Events.empty());
}

TEST(DataTableFind, NamesIgnoreCaseAndBlanks) {
  TDataTable t;
  t.Resize(3, 2);
  t.SetColName(1, "x");
  t.SetColName(2, "TEMP");
  t.SetColName(3, " temp ");
  t.SetRowName(2, "   ");
  // Columns 2 and 3 both match once trimmed and compared without case. The lower index is
  // returned.
  EXPECT_EQ(t.FindColIndex("  temp "), 2);
  EXPECT_EQ(t.FindColIndex("Temp"), 2);
  // No match gives 0, which is not a valid column index.
  EXPECT_EQ(t.FindColIndex("y"), 0);
  EXPECT_EQ(t.FindRowIndex(""), 2);  // empty after trimming
  // The default name R-1 is found without regard to case.
  EXPECT_EQ(t.FindRowIndex("r-1"), 1);
}

// ---- clearing and copying -----------------------------------------------------------------

TEST_F(SortTable, ClearKeepsTheSize) {
  // Sets up one of each kind of content Clear must drop: a nominal identifier, a file comment and
  // a column name.
  t.SetMScaleType(1, stNominal);
  t.SetNominalID(1, 1, "x");
  t.SetFComment("note");
  t.SetColName(2, "named");
  EventLog log(t);
  t.Clear();
  EXPECT_EQ(t.NrOfColumns(), 2);
  EXPECT_EQ(t.NrOfRows(), 3);
  EXPECT_EQ(t.Elem(1, 1), 0);
  EXPECT_EQ(t.CellState(2, 3), 0);
  EXPECT_EQ(t.ColName(2), "C-2");
  EXPECT_EQ(t.RowAttrib(2), 0);
  EXPECT_EQ(t.MScaleType(1), stInterval);
  // Switching back to nominal shows the identifier was erased. A type change alone keeps
  // identifiers, as the copy test below relies on.
  t.SetMScaleType(1, stNominal);
  EXPECT_EQ(t.NominalID(1, 1), "");
  EXPECT_EQ(t.Comment(), "");
  // Clear fires change, names, attrib and states, then setup twice.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change", "names", "attrib", "states", "setup", "setup"}));
}

TEST_F(SortTable, CopyContentsFromKeepsStoredValuesAndWholeTypes) {
  t.SetMScaleType(1, stOrdinal);
  // The ordinal column keeps the raw 2.5; reads through Elem round it.
  t.SetElem(1, 1, 2.5);
  t.SetNominalID(1, 3, "three");
  t.SetMScaleType(2, stNominal);
  t.SetNominalID(2, 1, "hidden");
  t.SetMScaleType(2, stRatio);  // identifiers of a metric column stay
  t.SetFComment("c");
  TDataTable u;
  // A fresh table is 1 × 1, as the first resize event "1 1 2 3" shows.
  EventLog log(u);
  u.CopyContentsFrom(&t);
  // When the size differs, the resize is reported both before and after the contents arrive.
  EXPECT_EQ(log.Events, (std::vector<std::string>{"resize 1 1 2 3", "change", "states", "setup", "names", "attrib",
                                                  "resize 1 1 2 3"}));
  EXPECT_TRUE(Picture(u) == Picture(t));
  // The copy takes the stored 2.5, not the rounded value.
  EXPECT_EQ(u.NumericData()->GetVal(1, 1), 2.5);
  // Switching column 2 back to nominal shows its hidden identifier came along.
  u.SetMScaleType(2, stNominal);
  EXPECT_EQ(u.NominalID(2, 1), "hidden");
  log.Clear();
  u.CopyContentsFrom(&t);  // same size: OnResize once, at the end
  EXPECT_EQ(log.Events.back(), "resize 2 3 2 3");
  EXPECT_EQ(log.Count("resize 2 3 2 3"), 1u);
  log.Clear();
  // A null source and a copy onto itself both return without firing events.
  u.CopyContentsFrom(nullptr);
  u.CopyContentsFrom(&u);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(SortTable, CopyCellStates) {
  TDataTable u;
  u.Resize(3, 2);
  // Cell states copy only between tables of equal size, so 3 × 2 against 2 × 3 fails.
  EXPECT_FALSE(u.CopyCellStatesFrom(&t));
  EXPECT_FALSE(u.CopyCellStatesFrom(nullptr));
  u.Resize(2, 3);
  EventLog log(u);
  EXPECT_TRUE(u.CopyCellStatesFrom(&t));
  EXPECT_EQ(u.CellState(2, 2), 102);
  // Only a states event fires, no change event.
  EXPECT_EQ(log.Events, std::vector<std::string>{"states"});
}

TEST_F(SortTable, CopyFromBlocks) {
  TDataTable u;
  u.Resize(6, 6);
  EventLog log(u);
  // Source cell (1, 1) lands at (5, 5). Row 6 below stays 0, so exactly one cell was written.
  u.CopyFrom(&t, 0, 0, 0, 0, 5, 5);  // (0, 0) is not special: cell (1, 1)
  EXPECT_EQ(u.Elem(5, 5), 3);
  EXPECT_EQ(u.CellState(5, 5), 1);
  EXPECT_EQ(u.Elem(5, 6), 0);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change", "states"}));
  // The block is columns 1 and 2, rows 1 to 3, aimed at column 6. Column 2 would land at column 7,
  // past the edge, so only column 1 arrives; t(1, 3) = 2 lands at (6, 3).
  u.CopyFrom(&t, 1, 1, 2, 3, 6, 1);  // only the first column fits
  EXPECT_EQ(u.Elem(6, 3), 2);
  EXPECT_EQ(u.Elem(6, 1), 3);
  // 9 is clamped to the last column, 2, and -4 to row 1. Source cell (2, 1), value 10, goes to (1,
  // 1).
  u.CopyFrom(&t, 9, -4, 2, 1, 1, 1);  // bounds clamped and ordered: columns 2 ... 2, row 1
  EXPECT_EQ(u.Elem(1, 1), 10);
  // Categorical values arrive rounded.
  t.SetMScaleType(1, stOrdinal);
  t.SetElem(1, 1, 2.5);
  u.CopyFrom(&t, 1, 1, 1, 1, 1, 1);
  // The ordinal 2.5 is read rounded, so even the raw matrix of the target stores 2.
  EXPECT_EQ(u.NumericData()->GetVal(1, 1), 2);
  log.Clear();
  u.CopyFrom(nullptr, 1, 1, 1, 1, 1, 1);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(SortTable, CopyFromWithinTheTableReadsASnapshot) {
  // Rows 1 to 3 of column 2 land at rows 2 to 4, and the last value drops off. Reading a snapshot
  // gives 10, 10, 20; copying cell by cell in place would have spread 10 down as 10, 10, 10.
  t.CopyFrom(&t, 2, 1, 2, 3, 2, 2);  // column 2 moves one row down
  EXPECT_EQ(Col(2), (std::vector<double>{10, 10, 20}));
  // The states follow the values: row 3 now holds old row 2's 102.
  EXPECT_EQ(t.CellState(2, 3), 102);
  // Rows 1 and 2 of columns 1 and 2 shift right by one. Column 2 receives column 1's 3 and 1,
  // column 2's own values would land in column 3 and fall off, and row 3 keeps 20.
  t.CopyFrom(&t, 1, 1, 2, 2, 2, 1);  // columns 1 ... 2 one column right
  EXPECT_EQ(Col(2), (std::vector<double>{3, 1, 20}));
}

// ---- exchanges and mirrors ------------------------------------------------------------------

TEST_F(SortTable, ExchangeColumnsAndRows) {
  t.SetMScaleType(2, stNominal);
  t.SetNominalID(2, 1, "id");
  t.SetColAttrib(1, 7);
  EventLog log(t);
  // Values, attributes, names, nominal identifiers and states all change places.
  t.ExchangeColumns(1, 2);
  EXPECT_EQ(Col(1), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(t.ColAttrib(2), 7);
  EXPECT_EQ(t.ColName(1), "C-2");
  EXPECT_EQ(t.NominalID(1, 1), "id");
  EXPECT_EQ(t.CellState(1, 2), 102);
  // Each header is swapped one side at a time, six state events follow, and then the closing
  // change, states, attrib, names and setup.
  const std::vector<std::string> expect = {"attrib", "attrib", "names",  "names",  "states",
                                           "states", "states", "states", "states", "states",
                                           "change", "states", "attrib", "names",  "setup"};
  EXPECT_EQ(log.Events, expect);

  const Picture before(t);
  log.Clear();
  // Column 3 does not exist and row 0 lies below the range, so both calls return without events.
  t.ExchangeColumns(1, 3);  // outside: nothing at all
  t.ExchangeRows(0, 1);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_TRUE(Picture(t) == before);
  // Exchanging a column with itself leaves the contents as they were, but the exchange still runs
  // and fires its events.
  t.ExchangeColumns(2, 2);
  EXPECT_TRUE(Picture(t) == before);
  EXPECT_EQ(log.Events.size(), 4u + 5u);  // attributes and names set again, then the five

  // Column 2 now holds old column 1 (3, 1, 2) with states 1, 2, 3. Swapping rows 1 and 3 gives 2,
  // 1, 3 and puts state 3 in row 1.
  t.ExchangeRows(1, 3);
  EXPECT_EQ(t.RowName(1), "R-3");
  EXPECT_EQ(t.RowAttrib(1), 300);
  EXPECT_EQ(t.Elem(2, 1), 2);
  EXPECT_EQ(t.CellState(2, 1), 3);
}

TEST(DataTableMirror, RowsAndColumns) {
  TDataTable t;
  t.Resize(3, 5);
  for (int32_t r = 1; r <= 5; ++r) t.SetElem(1, r, r);
  // Five rows reverse, and the middle row 3 keeps both its place and its value.
  t.MirrorRows();
  EXPECT_EQ(t.Elem(1, 1), 5);
  EXPECT_EQ(t.Elem(1, 2), 4);
  EXPECT_EQ(t.Elem(1, 3), 3);
  EXPECT_EQ(t.RowName(1), "R-5");
  // Column 1 goes to column 3, and the middle column 2 keeps its default name.
  t.MirrorColumns();
  EXPECT_EQ(t.Elem(3, 1), 5);
  EXPECT_EQ(t.ColName(2), "C-2");
  TDataTable one;
  EventLog log(one);
  // Even a default 1 × 1 table, where mirroring moves nothing, fires the full set of events.
  one.MirrorRows();
  EXPECT_EQ(log.Events, (std::vector<std::string>{"change", "states", "attrib", "names", "setup"}));
}

// ---- cell states in bulk ----------------------------------------------------------------------

TEST(DataTableStates, BulkOperations) {
  TDataTable t;
  t.Resize(2, 2);
  EventLog log(t);
  // Unmarking keeps only the low six bits, so 0xFF becomes 0x3F.
  t.SetAllCellStates(0xFF);
  t.UnmarkAllCells();
  EXPECT_EQ(t.CellState(2, 2), 0x3F);
  t.SetCellState(1, 1, 0x40);
  t.SetCellState(1, 2, 0xC0);
  t.SetCellState(2, 1, 0x03);
  // Swaps the two top bits. 0x40 becomes 0x80, while 0xC0 (both bits set) and 0x03 (neither set)
  // stay as they are.
  t.ExchangeMarkings();
  EXPECT_EQ(t.CellState(1, 1), 0x80);
  EXPECT_EQ(t.CellState(1, 2), 0xC0);
  EXPECT_EQ(t.CellState(2, 1), 0x03);
  const std::string crc = t.CRCofCellStates();
  // Flips the bits of the mask: 0x80 with bit 0x02 flipped gives 0x82. A second call undoes it,
  // which the unchanged checksum confirms.
  t.InvertCellStates(2);
  EXPECT_EQ(t.CellState(1, 1), 0x82);
  t.InvertCellStates(2);
  EXPECT_EQ(t.CRCofCellStates(), crc);
  // The bulk set and unmark fire two states events, the three single cells three more, then the
  // exchange and two inversions one each.
  EXPECT_EQ(log.Count("states"), 2u + 3u + 3u);

  log.Clear();
  // Row 1 holds 0x80 and 0x03. A row matches when any of its cells shares a bit with the mask.
  EXPECT_TRUE(t.IfRowHasCellState(1, 0x01));  // (2, 1) holds 3
  EXPECT_FALSE(t.IfRowHasCellState(1, 0x40));
  EXPECT_TRUE(t.IfColHasCellState(1, 0x40));  // (1, 2) holds C0
  // Out-of-range indices and an empty mask give false.
  EXPECT_FALSE(t.IfRowHasCellState(0, 255));
  EXPECT_FALSE(t.IfColHasCellState(3, 255));
  EXPECT_FALSE(t.IfRowHasCellState(2, 0));
  EXPECT_TRUE(log.Events.empty());
}

// ---- serialisation ------------------------------------------------------------------------------

TEST(DataTableSerialize, Layout) {
  TDataTable t;
  t.Resize(2, 3);
  t.SetColName(1, "alpha");
  t.SetColName(2, "a much longer name");
  t.SetMScaleType(1, stOrdinal);
  // Cell (c, r) gets value 10c + r + 0.5 and state 16c + r, so both identify the cell after the
  // layout changes.
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t r = 1; r <= 3; ++r) {
      t.SetElem(c, r, 10 * c + r + 0.5);
      t.SetCellState(c, r, static_cast<uint8_t>(c * 16 + r));
    }
  for (int32_t r = 1; r <= 3; ++r) t.SetRowAttrib(r, -r);
  EventLog log(t);
  // Two columns of three rows become one row per cell, six in all, taken column by column. The
  // four columns hold the column identifier, the column index, the row index and the value.
  t.Serialize(true, true);
  ASSERT_EQ(t.NrOfColumns(), 4);
  ASSERT_EQ(t.NrOfRows(), 6);
  EXPECT_EQ(t.ColName(1), "(column)");
  EXPECT_EQ(t.ColName(2), "(col. index)");
  EXPECT_EQ(t.ColName(3), "(row index)");
  EXPECT_EQ(t.ColName(4), "(data)");
  EXPECT_EQ(t.MScaleType(1), stNominal);
  EXPECT_EQ(t.MScaleType(4), stInterval);  // the highest level of the table
  // Row 4 is prior cell (2, 1).
  EXPECT_EQ(t.Elem(1, 4), 2);
  EXPECT_EQ(t.Elem(2, 4), 2);
  EXPECT_EQ(t.Elem(3, 4), 1);
  EXPECT_EQ(t.Elem(4, 4), 21.5);
  // The identifier is the index, a colon and the name, cut to 10 characters.
  EXPECT_EQ(t.ElemNominal(1, 4), "2:a much l");
  EXPECT_EQ(t.ElemNominal(1, 1), "1:alpha");
  // The ordinal 11.5 read rounded gives 12.
  EXPECT_EQ(t.Elem(4, 1), 12);  // ordinal 11.5 arrives rounded
  // Row names and attributes come from the prior row: row 4 is prior row 1, and row 6 is prior row
  // 3 with attribute -3.
  EXPECT_EQ(t.RowName(4), "R-1");
  EXPECT_EQ(t.RowAttrib(6), -3);
  // State 33 = 2 · 16 + 1, the state of prior cell (2, 1).
  EXPECT_EQ(t.CellState(4, 4), 33);
  EXPECT_EQ(log.Count("change"), 1u);
  EXPECT_EQ(log.Events.back(), "change");
  EXPECT_EQ(log.Events.front(), "resize 2 3 4 6");

  TDataTable u;
  u.Resize(3, 2);
  // Without identifiers or indices only the data column remains, so 3 × 2 gives six rows.
  u.Serialize(false, false);
  EXPECT_EQ(u.NrOfColumns(), 1);
  EXPECT_EQ(u.NrOfRows(), 6);
  EXPECT_EQ(u.ColName(1), "(data)");
  EXPECT_EQ(u.MScaleType(1), stInterval);
}

TEST(DataTableSerialize, RefusesWhatCannotBeRepresented) {
  TDataTable t;
  t.SetName("Z");
  t.Resize(151, 1);
  const Picture before(t);
  EXPECT_TRUE(dt_test::Raises<EZELDataTableError>([&] { t.Serialize(true, false); },
                                                  "Component \"Z\": too many columns for column identifiers"));
  EXPECT_TRUE(Picture(t) == before);
  // With the first flag off and the second on, column 1 holds the column index and column 2 the
  // row index.
  t.Serialize(false, true);  // without identifiers 151 columns are fine
  EXPECT_EQ(t.NrOfRows(), 151);
  EXPECT_EQ(t.Elem(1, 151), 151);  // column index of prior cell (151, 1)
  EXPECT_EQ(t.Elem(2, 151), 1);
}

TEST(DataTableSort, WithoutListenersTheResultIsThatOfTheMatrixSort) {
  // A table sorts the keys alone when nobody listens to the exchanges; the
  // outcome must be the matrix sort's with ExchangeDuringSort, ties, NaNs
  // and signed zeros included, and so must the progress steps.
  const uint64_t seed = zel_test::TestSeed();
  RandSeed(seed);
  TDataTable quiet, heard;
  for (TDataTable* t : {&quiet, &heard}) t->Resize(5, 300);
  for (int32_t c = 1; c <= 5; ++c) {
    for (int32_t r = 1; r <= 300; ++r) {
      const double u = Random();
      // About 5% NaNs, 5% negative zeros and otherwise integers 0 to 19, so ties are common.
      const double x = u < 0.05 ? std::nan("") : (u < 0.1 ? -0.0 : std::floor(20 * Random()));
      for (TDataTable* t : {&quiet, &heard}) {
        t->SetElem(c, r, x);
        // Both tables get identical values and states r + c, so any difference in how cells move
        // shows up.
        t->SetCellState(c, r, static_cast<uint8_t>(r + c));
      }
    }
    for (TDataTable* t : {&quiet, &heard}) {
      t->SetColAttrib(c, -c);
      t->SetMScaleType(c, c == 2 ? stNominal : stInterval);
      // Identifier slot 1 labels each column, so column sorts can be followed through the
      // identifiers.
      t->SetNominalID(c, 1, std::string("c").append(std::to_string(c)));
    }
  }
  for (int32_t r = 1; r <= 300; ++r)
    for (TDataTable* t : {&quiet, &heard}) t->SetRowAttrib(r, r * 7);
  int exchanges = 0;
  // Only heard has an exchange listener, so it takes the path that reports each exchange while
  // quiet does not.
  heard.OnSortExchange = [&](TObject*, uint8_t, int32_t, int32_t, int32_t, int32_t) { ++exchanges; };
  struct Step {
    bool rows, ascending, headers;
    int32_t key, lc, lr, hc, hr;
  };
  // Each step sorts both tables the same way, so they stay equal from step to step. Spans are
  // given as lc, lr, hc, hr, with 0 standing for the table's edge.
  const Step steps[] = {{true, true, true, 1, 0, 0, 0, 0},     {true, false, false, 3, 0, 0, 0, 0},
                        {true, true, true, 5, 1, 20, 3, 250},  // key outside the span
                        {false, true, true, 7, 0, 0, 0, 0},    {false, false, true, 1, 2, 1, 5, 40},
                        {false, true, false, 299, 1, 2, 4, 9},  // key row outside the span
                        {true, true, true, 9, 0, 0, 0, 0}};     // a key outside the table: nothing
  for (const Step& k : steps) {
    int quietEvents = 0;
    quiet.OnChange = [&](TObject*) { ++quietEvents; };
    // ProcStat is read around each sort, and both tables must advance it by the same number of
    // steps.
    const double p0 = ProcStat.load();
    if (k.rows)
      quiet.SortRows(k.key, k.ascending, k.lc, k.lr, k.hc, k.hr, k.headers);
    else
      quiet.SortCols(k.key, k.ascending, k.lc, k.lr, k.hc, k.hr, k.headers);
    const double p1 = ProcStat.load();
    int heardEvents = 0;
    heard.OnChange = [&](TObject*) { ++heardEvents; };
    if (k.rows)
      heard.SortRows(k.key, k.ascending, k.lc, k.lr, k.hc, k.hr, k.headers);
    else
      heard.SortCols(k.key, k.ascending, k.lc, k.lr, k.hc, k.hr, k.headers);
    EXPECT_EQ(ProcStat.load() - p1, p1 - p0) << "seed " << seed;
    // Both must also fire the same number of change events.
    EXPECT_EQ(quietEvents, heardEvents);
    EXPECT_TRUE(Picture(quiet) == Picture(heard)) << "seed " << seed << " key " << k.key;
    for (int32_t c = 1; c <= 5; ++c) EXPECT_EQ(quiet.ColName(c), heard.ColName(c));
    for (int32_t r = 1; r <= 300; ++r) EXPECT_EQ(quiet.RowName(r), heard.RowName(r));
  }
  // The listener fired at least once, so heard really ran the path with exchanges.
  EXPECT_GT(exchanges, 0);
}
