// TDataTable model: shape, insertion and removal, lent matrices, cells,
// category identifiers, names, attributes, events and fingerprints.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datatable/dt_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using dt_test::EventLog;
using dt_test::Picture;

namespace {

// A 2 x 2 table with distinct values, states, names and attributes.
struct SmallTable : ::testing::Test {
  TDataTable t;
  void SetUp() override {
    t.SetName("T");
    t.Resize(2, 2);
    for (int32_t c = 1; c <= 2; ++c)
      for (int32_t r = 1; r <= 2; ++r) {
        t.SetElem(c, r, 10 * c + r + 0.5);
        t.SetCellState(c, r, static_cast<uint8_t>(4 * c + r));
      }
    t.SetColName(1, "height");
    t.SetRowName(2, "second");
    t.SetColAttrib(2, -7);
    t.SetRowAttrib(1, 300);
  }
};

}  // namespace

TEST(DataTableModel, NewTable) {
  TDataTable t;
  EXPECT_EQ(t.NrOfColumns(), 1);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.Elem(1, 1), 0);
  EXPECT_EQ(t.CellState(1, 1), 0);
  EXPECT_EQ(t.ColName(1), "C-1");
  EXPECT_EQ(t.RowName(1), "R-1");
  EXPECT_EQ(t.MScaleType(1), stInterval);
  EXPECT_EQ(t.NominalID(1, 1), "");
  EXPECT_EQ(t.Comment(), "");
  EXPECT_FALSE(t.ExtMatAssigned());
  EXPECT_EQ(t.NumericData()->NrOfColumns(), 1);
  EXPECT_EQ(MScaleTypeNames[stOrdinal], "Ordinal");
  EXPECT_EQ(DTxmlTagTexts[xmlVarIdentifier], "idf");
  EXPECT_EQ(DTxmlTagFromText("/datatable"), xmlDataTableEndId);
  EXPECT_EQ(DTxmlTagFromText("foo"), Zel_datatable::xmlInvalid);
}

TEST(DataTableModel, ShortStringsAreCutOnAssignment) {
  TNominalIDStr id = "abcdefghijKLM";
  EXPECT_EQ(id, "abcdefghij");
  EXPECT_EQ(id.size(), 10u);
  TDTNameStr n(std::string(80, 'x'));
  EXPECT_EQ(n.size(), 50u);
  n = std::string("with\0nul", 8);
  EXPECT_EQ(n.view(), std::string_view("with\0nul", 8));
  const std::string s = n;
  EXPECT_EQ(s.size(), 8u);
}

TEST_F(SmallTable, GrowingKeepsContentAndNamesNewParts) {
  EventLog log(t);
  t.Resize(4, 3);
  EXPECT_EQ(log.Events, std::vector<std::string>{"resize 2 2 4 3"});
  EXPECT_EQ(t.Elem(2, 2), 22.5);
  EXPECT_EQ(t.CellState(2, 1), 9);
  EXPECT_EQ(t.ColName(1), "height");
  EXPECT_EQ(t.ColAttrib(2), -7);
  EXPECT_EQ(t.RowAttrib(1), 300);
  EXPECT_EQ(t.ColName(3), "C-3");
  EXPECT_EQ(t.ColName(4), "C-4");
  EXPECT_EQ(t.RowName(3), "R-3");
  EXPECT_EQ(t.MScaleType(4), stInterval);
  EXPECT_EQ(t.Elem(4, 3), 0);
  EXPECT_EQ(t.CellState(3, 2), 0);
  EXPECT_EQ(t.NumericData()->NrOfColumns(), 4);

  log.Clear();
  t.Resize(4, 3);  // unchanged: no event
  t.SetNrCols(2);
  t.SetColName(2, "kept?");
  t.SetColAttrib(2, 9);
  t.SetNrCols(3);
  EXPECT_EQ(t.ColName(3), "C-3");
  EXPECT_EQ(t.ColAttrib(3), 0);
  EXPECT_EQ(t.CellState(3, 1), 0);
  EXPECT_EQ(log.Events.front(), "resize 4 3 2 3");
  EXPECT_EQ(log.Count("change"), 0u);
}

TEST_F(SmallTable, NegativeSizesRaiseAndChangeNothing) {
  const Picture before(t);
  for (auto [c, r] : {std::pair{-1, 2}, std::pair{2, -5}}) {
    EXPECT_TRUE(dt_test::Raises<EZELDataTableError>([&] { t.Resize(c, r); },
                                                    "Component \"T\": negative number of columns or rows"));
  }
  EXPECT_THROW(t.SetNrRows(-1), EZELDataTableError);
  EXPECT_TRUE(Picture(t) == before);
  t.Resize(0, 3);  // an empty dimension is a valid size
  EXPECT_EQ(t.NrOfColumns(), 0);
  EXPECT_EQ(t.CountValidCells(0, 0, 0, 0), 0);
}

TEST_F(SmallTable, ElementAccessAndRounding) {
  t.SetElem(1, 1, 2.5);
  EXPECT_EQ(t.Elem(1, 1), 2.5);
  t.SetMScaleType(1, stOrdinal);
  EXPECT_EQ(t.Elem(1, 1), 2);  // halves to even
  EXPECT_EQ(t(1, 1), 2);
  EXPECT_EQ(t.NumericData()->GetVal(1, 1), 2.5);
  t.SetElem(1, 1, 3.5);
  EXPECT_EQ(t.Elem(1, 1), 4);
  // Outside the table: neutral reads, ignored writes without events.
  EventLog log(t);
  for (auto [c, r] : {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 3}}) {
    EXPECT_EQ(t.Elem(c, r), 0);
    EXPECT_FALSE(t.IsNumber(c, r));
    EXPECT_EQ(t.ElemNominal(c, r), "");
    t.SetElem(c, r, 1);
    t.SetCellState(c, r, 1);
    t.SetIsEmpty(c, r, true);
  }
  t.SetColName(3, "x");
  t.SetRowName(0, "x");
  t.SetRowAttrib(3, 5);
  t.SetColAttrib(-1, 5);
  t.SetMScaleType(0, stRatio);
  EXPECT_EQ(t.MScaleType(9), stUnknown);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(SmallTable, CellStateEvents) {
  EventLog log(t);
  t.SetCellState(1, 1, 5);  // already 5
  EXPECT_TRUE(log.Events.empty());
  t.SetCellState(1, 1, 6);
  EXPECT_EQ(log.Events, std::vector<std::string>{"states"});
  log.Clear();
  t.SetIsEmpty(1, 1, true);  // bit 1 already set: only OnChange
  EXPECT_EQ(log.Events, std::vector<std::string>{"change"});
  log.Clear();
  t.SetIsImputed(1, 1, true);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"states", "change"}));
  EXPECT_EQ(t.CellState(1, 1), 6 | 32);
  EXPECT_TRUE(t.IsImputed(1, 1));
  EXPECT_TRUE(t.IsEmpty(1, 1));
  EXPECT_FALSE(t.IsNumber(1, 1));
  t.SetCellState(1, 1, 1);
  EXPECT_FALSE(t.IsNumber(1, 1));
  t.SetCellState(1, 1, 0xFC);
  EXPECT_TRUE(t.IsNumber(1, 1));
}

TEST_F(SmallTable, NominalIdentifiers) {
  t.SetMScaleType(1, stNominal);
  t.SetElemNominal(1, 1, "Red");
  t.SetElemNominal(1, 2, "red");
  EXPECT_EQ(t.Elem(1, 1), 1);
  EXPECT_EQ(t.Elem(1, 2), 1);
  EXPECT_EQ(t.ElemNominal(1, 2), "Red");
  EXPECT_EQ(t.OrdinalOfNominalID(1, "RED", true), 1);
  EXPECT_EQ(t.OrdinalOfNominalID(1, "RED", false), 0);
  EXPECT_EQ(t.OrdinalOfNominalID(1, "", true), 0);
  // Values outside the slots read as their number.
  t.SetElem(1, 1, 0);
  EXPECT_EQ(t.ElemNominal(1, 1), "0");
  t.SetElem(1, 1, 151);
  EXPECT_EQ(t.ElemNominal(1, 1), "151");
  t.SetElem(1, 1, -12345678901.0);
  EXPECT_EQ(t.ElemNominal(1, 1), "-123456789");
  t.SetElem(1, 1, 2);  // a free slot reads empty
  EXPECT_EQ(t.ElemNominal(1, 1), "");
  EXPECT_EQ(t.ElemNominal(2, 1), "");  // metric column

  // 150 identifiers fill the column; the 151st raises and changes nothing.
  for (int k = 2; k <= MaxNominalIDs; ++k) t.SetElemNominal(1, 1, std::string("v").append(std::to_string(k)));
  EXPECT_EQ(t.Elem(1, 1), 150);
  const Picture before(t);
  EXPECT_TRUE(dt_test::Raises<EZELDataTableError>([&] { t.SetElemNominal(1, 2, "one more"); },
                                                  "Component \"T\": number of available nominal values exceeded"));
  EXPECT_THROW(t.AddNominalID(1, "one more"), EZELDataTableError);
  EXPECT_TRUE(Picture(t) == before);
  EXPECT_EQ(t.AddNominalID(1, "V7"), 7);  // found, nothing changes
}

TEST_F(SmallTable, AddAndSetNominalIDs) {
  EventLog log(t);
  // On a metric column AddNominalID always adds and makes it nominal.
  EXPECT_EQ(t.AddNominalID(2, "a"), 1);
  EXPECT_EQ(t.MScaleType(2), stNominal);
  t.SetMScaleType(2, stOrdinal);
  EXPECT_EQ(t.AddNominalID(2, "b"), 2);
  EXPECT_EQ(t.MScaleType(2), stNominal);
  // An empty identifier changes no slot but returns the lowest free one.
  EXPECT_EQ(t.AddNominalID(2, ""), 3);
  EXPECT_EQ(t.NominalID(2, 3), "");
  EXPECT_EQ(t.AddNominalID(0, "x"), 0);
  EXPECT_EQ(log.Count("setup"), 4u);  // three adds and the scale type

  // SetNominalID stores only in categorical columns, clears anywhere, and
  // fires for every valid slot.
  log.Clear();
  t.SetNominalID(1, 5, "x");
  EXPECT_EQ(t.NominalID(1, 5), "");
  t.SetNominalID(2, 150, "last");
  EXPECT_EQ(t.NominalID(2, 150), "last");
  t.SetNominalID(2, 151, "no");
  t.SetNominalID(2, 1, "");
  EXPECT_EQ(t.NominalID(2, 1), "");
  EXPECT_EQ(log.Count("setup"), 3u);
  // Identifiers of a column that becomes metric stay, hidden.
  t.SetMScaleType(2, stRatio);
  EXPECT_EQ(t.NominalID(2, 150), "");
  t.SetMScaleType(2, stNominal);
  EXPECT_EQ(t.NominalID(2, 150), "last");
  t.ClearNominalIDs(2);
  EXPECT_EQ(t.NominalID(2, 2), "");
  EXPECT_EQ(t.MScaleType(2), stNominal);
}

TEST_F(SmallTable, NamesAttributesAndComment) {
  EventLog log(t);
  t.SetColName(2, std::string(60, 'n'));
  EXPECT_EQ(t.ColName(2).size(), 50u);
  EXPECT_EQ(t.MaxColNameLength(), 50);
  EXPECT_EQ(t.MaxRowNameLength(), 6);
  t.SetRowAttrib(2, 3);
  t.SetRowAttributes(5, 4);  // (3 and not 4) or (5 and 4) = 7
  EXPECT_EQ(t.RowAttrib(2), 7);
  EXPECT_EQ(t.RowAttrib(1), 300 | 4);
  t.SetColAttributes(-1);
  EXPECT_EQ(t.ColAttrib(1), -1);
  t.SetColAttributes(0, 0x80000000u);
  EXPECT_EQ(t.ColAttrib(2), 0x7FFFFFFF);
  t.SetFComment("two\nlines\tand\x01 more");
  EXPECT_EQ(t.Comment(), "twolinesand more");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"names", "attrib", "attrib", "attrib", "attrib", "setup"}));
}

TEST(DataTableModel, PercentDoneForwards) {
  TDataTable t;
  EventLog log(t);
  t.PercDone(nullptr, 42);
  EXPECT_EQ(log.Events, std::vector<std::string>{"percent 42"});
}

TEST(DataTableModel, MakeValidRanges) {
  TDataTable t;
  t.Resize(5, 4);
  struct Case {
    int32_t lo, hi, elo, ehi;
  };
  for (const Case& k : {Case{0, 0, 1, 5}, Case{-3, 2, 1, 2}, Case{4, 9, 4, 5}, Case{5, 2, 2, 5}, Case{0, 3, 1, 3}}) {
    int32_t lo = k.lo, hi = k.hi;
    t.MakeValidColRange(lo, hi);
    EXPECT_EQ(lo, k.elo) << k.lo << " " << k.hi;
    EXPECT_EQ(hi, k.ehi) << k.lo << " " << k.hi;
  }
  int32_t lo = 0, hi = 0;
  t.MakeValidRowRange(lo, hi);
  EXPECT_EQ(hi, 4);
}

// ---- inserting and removing -------------------------------------------------------------

TEST_F(SmallTable, InsertRowMovesStoredValuesAndFiresPerSetter) {
  t.SetMScaleType(1, stOrdinal);  // 11.5 would read as 12
  EventLog log(t);
  t.InsertRow(1);
  ASSERT_EQ(t.NrOfRows(), 3);
  EXPECT_EQ(t.NumericData()->GetVal(1, 2), 11.5);
  EXPECT_EQ(t.NumericData()->GetVal(1, 3), 12.5);
  EXPECT_EQ(t.NumericData()->GetVal(2, 3), 22.5);
  EXPECT_EQ(t.RowAttrib(2), 300);
  EXPECT_EQ(t.RowName(3), "second");
  EXPECT_EQ(t.CellState(2, 3), 10);
  EXPECT_EQ(t.RowName(1), "");
  EXPECT_EQ(t.RowAttrib(1), 0);
  EXPECT_EQ(t.CellState(1, 1), 0);
  EXPECT_EQ(t.NumericData()->GetVal(2, 1), 0);
  // OnResize, then per moved row (3 <- 2, 2 <- 1) attribute, name and per
  // column value and changed state, the same for the cleared row, setup.
  const std::vector<std::string> expect = {
      "resize 2 2 2 3", "attrib", "names",  "change", "states", "change",
      "states",                                                            // row 3 (new state 0 -> 6, 0 -> 10)
      "attrib",         "names",  "change", "states", "change", "states",  // row 2 (6 -> 5, 10 -> 9)
      "attrib",         "names",  "change", "states", "change", "states",  // row 1 cleared (5 -> 0, 9 -> 0)
      "setup"};
  EXPECT_EQ(log.Events, expect);

  // Appending gives an empty name; indices outside do nothing.
  t.InsertRow(4);
  EXPECT_EQ(t.RowName(4), "");
  log.Clear();
  t.InsertRow(0);
  t.InsertRow(6);
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(SmallTable, InsertAndRemoveGiveTheSameTableWithOrWithoutHandlers) {
  // The bulk path (no handler) and the event path (handlers) agree.
  TDataTable u;
  u.CopyContentsFrom(&t);
  EventLog log(u);
  for (TDataTable* x : {&t, &u}) {
    x->SetMScaleType(2, stNominal);
    x->SetNominalID(2, 3, "three");
    x->InsertColumn(2);
    x->InsertRow(3);
    x->RemoveRow(1);
    x->InsertColumn(1);
    x->RemoveColumn(2);
  }
  EXPECT_TRUE(Picture(t) == Picture(u));
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 2);
  EXPECT_EQ(t.ColName(2), "");            // the column inserted at 2
  EXPECT_EQ(t.NominalID(3, 3), "three");  // the variable type moved as a whole
  EXPECT_EQ(t.NumericData()->GetVal(3, 1), 22.5);
}

TEST_F(SmallTable, ColumnsMoveWholeVariableTypes) {
  // A metric column with hidden identifiers keeps them when it moves.
  t.SetMScaleType(2, stNominal);
  t.SetNominalID(2, 4, "hidden");
  t.SetMScaleType(2, stInterval);
  EventLog log(t);
  t.InsertColumn(1);
  EXPECT_EQ(t.MScaleType(3), stInterval);
  t.SetMScaleType(3, stNominal);
  EXPECT_EQ(t.NominalID(3, 4), "hidden");
  EXPECT_EQ(t.MScaleType(1), stInterval);
  EXPECT_EQ(t.ColName(2), "height");
  EXPECT_EQ(log.Count("resize 2 2 3 2"), 1u);
  t.SetMScaleType(3, stRatio);
  t.RemoveColumn(1);
  t.SetMScaleType(2, stOrdinal);
  EXPECT_EQ(t.NominalID(2, 4), "hidden");
  EXPECT_EQ(t.ColAttrib(2), -7);
}

TEST_F(SmallTable, RemovalsNeedTwoRowsOrColumns) {
  t.RemoveRow(3);
  t.RemoveRow(0);
  EXPECT_EQ(t.NrOfRows(), 2);
  t.RemoveRow(1);
  EXPECT_EQ(t.RowName(1), "second");
  EXPECT_EQ(t.NumericData()->GetVal(2, 1), 22.5);
  EventLog log(t);
  t.RemoveRow(1);  // a single row stays
  t.RemoveColumn(1);
  t.RemoveColumn(1);
  EXPECT_EQ(t.NrOfRows(), 1);
  EXPECT_EQ(t.NrOfColumns(), 1);
  EXPECT_EQ(t.ColAttrib(1), -7);
  EXPECT_EQ(log.Events.back(), "setup");
  EXPECT_EQ(log.Count("resize 2 1 1 1"), 1u);
}

// ---- lent matrices ---------------------------------------------------------------------------

TEST_F(SmallTable, AssignAnotherDataMatrix) {
  // The lent matrices must outlive the table that uses them: u is made
  // after them and so destroyed first.
  TMatrix m, n;
  TDataTable u;
  u.CopyContentsFrom(&t);
  TDataTable& t = u;
  m.Resize(3, 2);
  m.Fill(4);
  t.SetMScaleType(1, stNominal);
  t.SetNominalID(1, 1, "kept");
  EventLog log(t);
  t.AssignAnotherDataMatrix(&m);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"resize 2 2 3 2", "resize 2 2 3 2", "change", "setup", "names",
                                                  "attrib", "states"}));
  EXPECT_TRUE(t.ExtMatAssigned());
  EXPECT_EQ(t.NumericData(), &m);
  EXPECT_EQ(t.Elem(3, 2), 4);
  EXPECT_EQ(t.MScaleType(1), stInterval);
  EXPECT_EQ(t.ColName(1), "height");
  EXPECT_EQ(t.CellState(2, 2), 10);
  t.SetMScaleType(1, stNominal);
  EXPECT_EQ(t.NominalID(1, 1), "kept");

  // Writes and resizes done on the matrix reach the table.
  log.Clear();
  m.SetVal(1, 1, 7);
  EXPECT_EQ(log.Events, std::vector<std::string>{"change"});
  EXPECT_EQ(t.Elem(1, 1), 7);
  m.Resize(4, 2);
  EXPECT_EQ(t.NrOfColumns(), 4);
  EXPECT_EQ(t.ColName(4), "C-4");

  // A second matrix: the first keeps its size and is unbound.
  n.Resize(1, 5);
  log.Clear();
  t.AssignAnotherDataMatrix(&n);
  EXPECT_EQ(m.NrOfColumns(), 4);
  EXPECT_EQ(m.NrOfRows(), 2);
  EXPECT_FALSE(m.OnChange);
  EXPECT_FALSE(m.OnSortExchange);
  m.SetVal(1, 1, 99);
  EXPECT_EQ(t.NrOfRows(), 5);
  EXPECT_EQ(log.Events.front(), "resize 4 2 1 5");

  // Null and the held matrix: nothing happens.
  log.Clear();
  t.AssignAnotherDataMatrix(nullptr);
  t.AssignAnotherDataMatrix(&n);
  EXPECT_TRUE(log.Events.empty());
}

TEST(DataTableModel, DestroyingUnbindsALentMatrix) {
  TMatrix m;
  m.Resize(2, 2);
  {
    TDataTable t;
    t.AssignAnotherDataMatrix(&m);
    t.Resize(3, 3);
    EXPECT_EQ(m.NrOfColumns(), 3);  // Resize resizes the lent matrix
    EXPECT_TRUE(m.OnChange);
  }
  EXPECT_FALSE(m.OnChange);
  EXPECT_FALSE(m.OnSortExchange);
  m.SetVal(1, 1, 1);  // no dangling handler

  // An owner frees the table with its own matrix.
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* t = new TDataTable(owner.get());
  t->Resize(2, 2);
  owner.reset();
}

TEST(DataTableModel, AMatrixResizedBehindTheTablesBackIsReported) {
  TMatrix m;
  m.Resize(2, 2);
  TDataTable t;
  t.SetName("T");
  t.AssignAnotherDataMatrix(&m);
  m.OnChange = nullptr;  // the caller unbinds the table, then resizes
  m.Resize(5, 5);
  int32_t n = 0;
  EXPECT_TRUE(dt_test::Raises<EZELDataTableError>([&] { t.SumOfNumCells(0, 0, 0, 0, n); },
                                                  "Component \"T\": numeric data no longer match the table"));
  EXPECT_EQ(t.GetElem(2, 2), 0);  // single reads stay safe
  t.DataHasChanged(&m);           // the table can be told
  EXPECT_EQ(t.NrOfRows(), 5);
  EXPECT_EQ(t.SumOfNumCells(0, 0, 0, 0, n), 0);
  EXPECT_EQ(n, 25);
}

// ---- fingerprints -------------------------------------------------------------------------

TEST(DataTableModel, FingerprintsFollowTheirDefinition) {
  // A new table: register 1 sees 'C', the column attribute byte 0, 'R', the
  // row attribute byte 0 and the scale byte 3; register 2 sees "--",
  // register 3 "11". Register values: zlib.crc32 of those byte strings
  // (Python), unused registers 0.
  TDataTable t;
  EXPECT_EQ(t.CRCofNamesAndAttributes(), "000000002F407EE0242C1465D65A157700000000000000000000000000000000");
  t.SetFComment("x");  // 'x' is byte 1 of the comment: register 1 first
  EXPECT_EQ(t.CRCofNamesAndAttributes().substr(8, 8), "BFD1A7F2");
  // States 5 and 7 of rows 1 and 2 go to registers 1 and 2.
  t.Resize(1, 2);
  t.SetCellState(1, 1, 5);
  t.SetCellState(1, 2, 7);
  EXPECT_EQ(t.CRCofCellStates(), "00000000A2681B024C667A2E0000000000000000000000000000000000000000");
}

TEST_F(SmallTable, FingerprintsSeparateStatesFromNames) {
  const std::string names = t.CRCofNamesAndAttributes(), states = t.CRCofCellStates();
  t.SetElem(1, 1, -1e300);
  EXPECT_EQ(t.CRCofNamesAndAttributes(), names);
  EXPECT_EQ(t.CRCofCellStates(), states);
  t.SetCellState(2, 2, 0);
  EXPECT_EQ(t.CRCofNamesAndAttributes(), names);
  EXPECT_NE(t.CRCofCellStates(), states);
  t.SetNominalID(1, 1, "");  // nothing changes
  EXPECT_EQ(t.CRCofNamesAndAttributes(), names);
  t.SetColAttrib(1, 256);  // only the low byte counts
  EXPECT_EQ(t.CRCofNamesAndAttributes(), names);
  t.SetColAttrib(1, 1);
  EXPECT_NE(t.CRCofNamesAndAttributes(), names);
}
