// TMatrix core: construction, size, access, ranges, fingerprint, copies,
// fills, reordering, sorts, searches, events and messages.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/event_log.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

using Grid = std::vector<std::vector<double>>;  // Grid[c - 1][r - 1]

// A matrix with counters on its events.
struct MatrixCore : ::testing::Test, zel_test::EventLog {
  TMatrix m;
  void SetUp() override {
    m.SetName("M1");
    Watch(m);
  }
  // Loads columns of values; resets the counters.
  void Load(const Grid& cols) {
    Load(m, cols);
    changes = 0;
    exchanges.clear();
  }
  static void Load(TMatrix& x, const Grid& cols) {
    x.Resize(static_cast<int32_t>(cols.size()), cols.empty() ? 0 : static_cast<int32_t>(cols[0].size()));
    for (size_t c = 0; c < cols.size(); ++c)
      for (size_t r = 0; r < cols[c].size(); ++r)
        x.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), cols[c][r]);
  }
  static Grid Cols(const TMatrix& x) {
    Grid g(static_cast<size_t>(x.NrOfColumns()));
    for (int32_t c = 1; c <= x.NrOfColumns(); ++c)
      for (int32_t r = 1; r <= x.NrOfRows(); ++r) g[static_cast<size_t>(c - 1)].push_back(x(c, r));
    return g;
  }
  Grid Cols() const { return Cols(m); }
};

}  // namespace

TEST_F(MatrixCore, NewMatrixAndEmptyDimensions) {
  TMatrix fresh;
  EXPECT_EQ(fresh.NrOfColumns(), 1);
  EXPECT_EQ(fresh.NrOfRows(), 1);
  EXPECT_EQ(fresh(1, 1), 0);
  EXPECT_EQ(fresh.DataID(), "");
  EXPECT_EQ(fresh.Precision(1), 15);
  EXPECT_EQ(fresh.Precision(2), -1);

  m.SetVal(1, 1, 5);
  changes = 0;
  m.SetNCols(0);
  EXPECT_EQ(m.NrOfColumns(), 0);
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m.GetVal(1, 1), 0);
  m.Fill(3);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(m.GetVal(1, 1), 0);
  EXPECT_EQ(m.CRCofData(), std::string(64, '0'));
  m.SetNCols(-4);  // counts as 0: the current size, no event
  EXPECT_EQ(changes, 2);

  // The storage keeps one column: its contents survive a trip through 0
  // columns, as the overlap of old and new storage always does.
  m.Resize(1, 1);
  EXPECT_EQ(m(1, 1), 5);
}

TEST_F(MatrixCore, ResizeKeepsOverlapAndFiresOnce) {
  Load({{1, 2, 3}, {4, 5, 6}});  // 2 columns x 3 rows
  EXPECT_TRUE(m.Resize(3, 2));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Cols(), (Grid{{1, 2}, {4, 5}, {0, 0}}));
  EXPECT_TRUE(m.Resize(3, 2));
  EXPECT_EQ(changes, 1);
  m.SetNRows(4);
  EXPECT_EQ(Cols(), (Grid{{1, 2, 0, 0}, {4, 5, 0, 0}, {0, 0, 0, 0}}));
  m.Resize(-1, -7);
  EXPECT_EQ(m.NrOfColumns(), 0);
  EXPECT_EQ(m.NrOfRows(), 0);
  m.ResizeAndClear(2, 2);
  EXPECT_EQ(Cols(), (Grid{{0, 0}, {0, 0}}));
  EXPECT_EQ(changes, 5);
}

TEST_F(MatrixCore, MemoryErrorsKeepTheMatrix) {
  Load({{1, 2}});
  const int32_t big = std::numeric_limits<int32_t>::max();
  ZEL_EXPECT_THROW_MSG(m.Resize(big, big), EZELMatrixError, "Component \"M1\": not enough memory on heap");
  EXPECT_EQ(Cols(), (Grid{{1, 2}}));
  EXPECT_EQ(changes, 0);
}

TEST(TMatrixMemory, TransposeBeyondMemoryRaisesAndKeepsTheMatrix) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
#else
  // 2 x 20e6 doubles take 320 MB; in 512 MiB of address space the
  // transposed copy cannot be allocated.
  auto child = [] {
    rlimit lim{1L << 29, 1L << 29};
    setrlimit(RLIMIT_AS, &lim);
    TMatrix x;
    x.SetName("T");
    x.Resize(2, 20000000);
    x.SetVal(2, 7, 3.5);
    try {
      x.Transpose();
    } catch (const EZELMatrixError& e) {
      const bool ok = std::string(e.what()) == "Component \"T\": not enough memory on heap" && x.NrOfColumns() == 2 &&
                      x.NrOfRows() == 20000000 && x(2, 7) == 3.5;
      std::exit(ok ? 0 : 2);
    }
    std::exit(1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(MatrixCore, AccessOutsideIsSilentAndSetValFires) {
  Load({{1, 2}, {3, 4}});
  for (auto [c, r] : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {3, 1}, {1, 3}, {-1, -1}}) {
    EXPECT_EQ(m.GetVal(c, r), 0) << c << "," << r;
    m.SetVal(c, r, 9);
  }
  EXPECT_EQ(changes, 0);
  m.SetVal(2, 1, 9);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sender, &m);
  EXPECT_EQ(m.Elem(2, 1), 9);
  EXPECT_EQ(m.Data()[2], 9);  // column-major: (2, 1) is the third cell
}

TEST_F(MatrixCore, RangeRules) {
  m.Resize(10, 4);
  struct Case {
    int32_t lo, hi, elo, ehi;
  };
  for (const Case& k : std::vector<Case>{{0, 0, 1, 10}, {0, 5, 1, 5}, {7, 3, 3, 7}, {20, 30, 10, 10}, {-4, 0, 1, 1}}) {
    int32_t lo = k.lo, hi = k.hi;
    m.MakeValidColRange(lo, hi);
    EXPECT_EQ(lo, k.elo) << k.lo << "," << k.hi;
    EXPECT_EQ(hi, k.ehi) << k.lo << "," << k.hi;
  }
  int32_t lo = 0, hi = 0;
  m.MakeValidRowRange(lo, hi);
  EXPECT_EQ(hi, 4);
  m.SetNRows(0);
  lo = 2, hi = 3;
  m.MakeValidRowRange(lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 0);
}

TEST_F(MatrixCore, PrecisionIsClamped) {
  struct Case {
    int32_t ix, value, first, second;
  };
  for (const Case& k : std::vector<Case>{{0, 7, 7, -1}, {1, 30, 25, -1}, {2, -5, 15, -1}, {9, 3, 15, 3}}) {
    TMatrix x;
    x.SetFPrecis(k.ix, k.value);
    EXPECT_EQ(x.Precision(1), k.first) << k.ix << "," << k.value;
    EXPECT_EQ(x.GetFPrecis(2), k.second) << k.ix << "," << k.value;
  }
}

TEST_F(MatrixCore, AssignCopiesEverythingWithoutEvents) {
  TMatrix src;
  Load(src, {{1, 2, 3}, {4, 5, 6}});
  src.SetDataID("abc");
  src.SetFPrecis(1, 3);
  src.SetFPrecis(2, 9);
  int srcEvents = 0;
  src.OnChange = [&](TObject*) { ++srcEvents; };
  src.OnCalcDistance = [](TObject*, int32_t, int32_t, double& d) { d = 42; };
  m.Assign(&src);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Cols(m), Cols(src));
  EXPECT_EQ(m.DataID(), "abc");
  EXPECT_EQ(m.Precision(1), 3);
  EXPECT_EQ(m.Precision(2), 9);
  m.SetVal(1, 1, 0);  // the handler came with the assignment
  EXPECT_EQ(srcEvents, 1);
  double d = 0;
  m.OnCalcDistance(&m, 1, 2, d);
  EXPECT_EQ(d, 42);
  ASSERT_FALSE(m.OnSortExchange);

  TMatrix dst;
  src.AssignTo(&dst);
  EXPECT_EQ(Cols(dst), Cols(src));
  TVector v;
  EXPECT_THROW(m.Assign(&v), EConvertError);
  EXPECT_THROW(m.AssignTo(&v), EConvertError);
}

TEST_F(MatrixCore, FingerprintFollowsStorageOrder) {
  // By definition the lanes see the elements column by column, so the
  // matrix fingerprint equals that of a vector holding them in that order.
  Load({{1.5, -2}, {0.1, 1e300}, {-0.0, 7}});
  TVector v;
  v.Resize(6);
  const double seq[] = {1.5, -2, 0.1, 1e300, -0.0, 7};
  for (int32_t i = 0; i < 6; ++i) v.SetVal(i + 1, seq[i]);
  EXPECT_EQ(m.CRCofData(), v.CRCofData());
  m.ExchangeColumns(1, 2);
  EXPECT_NE(m.CRCofData(), v.CRCofData());
}

TEST_F(MatrixCore, CloneGoesThroughSetVal) {
  TMatrix src;
  Load(src, {{1, 2, 3}, {4, 5, 6}});
  src.SetDataID("src");
  m.Clone(&src);
  EXPECT_EQ(Cols(), Cols(src));
  EXPECT_EQ(changes, 1 + 6 + 1);  // Resize, one per element, the final one
  EXPECT_EQ(m.DataID(), "");
  m.Clone(nullptr);
  EXPECT_EQ(changes, 8);

  // Without a handler the bulk path must give the same.
  TMatrix quiet;
  quiet.Clone(&src);
  EXPECT_EQ(Cols(quiet), Cols(src));
}

TEST_F(MatrixCore, CopyFromBlocks) {
  TMatrix src;
  Load(src, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  struct Case {
    int32_t cl, rl, ch, rh, dc, dr;
    Grid expect;
    int events;
  };
  const std::vector<Case> cases = {
      // (0, 0) bounds are not special: only element (1, 1).
      {0, 0, 0, 0, 1, 1, {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 2},
      // A reversed pair and a high bound beyond the source.
      {3, 2, 2, 99, 2, 2, {{0, 0, 0}, {0, 5, 6}, {0, 8, 9}}, 5},
      // Targets left of and above the matrix are dropped.
      {1, 1, 3, 3, -1, 0, {{8, 9, 0}, {0, 0, 0}, {0, 0, 0}}, 3},
      {1, 1, 2, 2, 3, 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, 2},
  };
  for (const Case& k : cases) {
    for (bool quiet : {false, true}) {
      TMatrix dst;
      int events = 0;
      dst.Resize(3, 3);
      if (!quiet) dst.OnChange = [&](TObject*) { ++events; };
      dst.CopyFrom(&src, k.cl, k.rl, k.ch, k.rh, k.dc, k.dr);
      EXPECT_EQ(Cols(dst), k.expect) << k.cl << "," << k.rl << "," << k.ch << "," << k.rh << " quiet " << quiet;
      if (!quiet) {
        EXPECT_EQ(events, k.events) << k.cl << "," << k.rl;
      }
    }
  }
}

TEST_F(MatrixCore, CopyFromItselfMovesOverlappingBlocksIntact) {
  for (bool quiet : {false, true}) {
    TMatrix x;
    Load(x, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    if (!quiet) x.OnChange = [](TObject*) {};
    x.CopyFrom(&x, 1, 1, 2, 2, 2, 2);  // shift the top-left 2 x 2 block by (1, 1)
    EXPECT_EQ(Cols(x), (Grid{{1, 2, 3}, {4, 1, 2}, {7, 4, 5}})) << quiet;
  }
}

TEST_F(MatrixCore, RowAndColumnToVector) {
  Load({{1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 10}});  // 5 columns x 2 rows
  TVector shortVec, longVec;
  shortVec.Resize(2);
  longVec.Resize(10);
  longVec.Fill(-1);
  int vecEvents = 0;
  longVec.OnChange = [&](TObject*) { ++vecEvents; };
  m.CopyRowToVec(&shortVec, 2, 2, 5);
  EXPECT_EQ(shortVec(1), 7);
  EXPECT_EQ(shortVec(2), 8);
  m.CopyRowToVec(&longVec, 9, 4, 2);  // row clamped to 2, columns 2..4
  const double expect[] = {7, 8, 9, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(longVec(i), expect[i - 1]) << i;
  EXPECT_EQ(vecEvents, 1 + 3);  // its Fill, then one SetVal per element
  m.CopyColToVec(&shortVec, 5, 0, 0);
  EXPECT_EQ(shortVec(1), 5);
  EXPECT_EQ(shortVec(2), 10);
  m.CopyRowToVec(nullptr, 1, 0, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(MatrixCore, VectorIntoMatrix) {
  TVector v;
  v.Resize(4);
  for (int32_t i = 1; i <= 4; ++i) v.SetVal(i, i * 10);
  m.Resize(3, 3);
  changes = 0;
  m.CopyFromVec(dimColumns, &v, 2, 4, 2, 3);  // elements 2..4 along row 3 from column 2
  EXPECT_EQ(Cols(), (Grid{{0, 0, 0}, {0, 0, 20}, {0, 0, 30}}));
  EXPECT_EQ(changes, 2 + 1);
  m.CopyFromVec(&v, 0, 0, 1, 0);  // all four down column 1 from row 0: rows 1..3 get 20..40
  EXPECT_EQ(Cols(), (Grid{{20, 30, 40}, {0, 0, 20}, {0, 0, 30}}));
  m.CopyFromVec(nullptr, 0, 0, 1, 1);
  EXPECT_EQ(changes, 3 + 4);
}

TEST_F(MatrixCore, ArraysBothWays) {
  Load({{1, 2, 3}, {4, 5, 6}});
  TDouble2DArray a;
  m.CopyToArray(a, 2, 1, 3, 2);  // columns 1..2, rows 2..3
  EXPECT_EQ(a, (TDouble2DArray{{2, 3}, {5, 6}}));
  m.CopyToArray(a, 0, 0, 0, 0);
  EXPECT_EQ(a, (TDouble2DArray{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(changes, 0);

  // Ragged: the short inner array gives what it has; 9 falls below the matrix.
  m.CopyFromArray({{7, 8, 9}, {10}}, 1, 2);
  EXPECT_EQ(Cols(), (Grid{{1, 7, 8}, {4, 10, 6}}));
  EXPECT_EQ(changes, 3);  // SetVal only, no final event
  m.CopyFromArray({{1, 1}, {1, 1}}, -5, -5);
  EXPECT_EQ(changes, 3);
}

TEST_F(MatrixCore, Fills) {
  Load({{1, 2, 3}, {4, 5, 6}});
  m.FillDiag(9);
  EXPECT_EQ(Cols(), (Grid{{9, 2, 3}, {4, 9, 6}}));
  m.Fill(-1);
  EXPECT_EQ(Cols(), (Grid{{-1, -1, -1}, {-1, -1, -1}}));
  EXPECT_EQ(changes, 2);

  TMatrix big, again;
  big.Resize(40, 50);
  again.Resize(40, 50);
  RandSeed(zel_test::TestSeed());
  big.FillRandomUniform(2, 5);
  double lo = 0, hi = 0;
  big.MinMax(0, 0, 0, 0, lo, hi);
  EXPECT_GE(lo, 2);
  EXPECT_LT(hi, 5);
  RandSeed(zel_test::TestSeed());
  again.FillRandomUniform(2, 5);
  EXPECT_EQ(big.CRCofData(), again.CRCofData());
  big.FillRandomGauss(100, 0.5);
  big.MinMax(0, 0, 0, 0, lo, hi);
  // 2000 normal deviates stay within 6 standard deviations of the mean.
  EXPECT_GT(lo, 97);
  EXPECT_LT(hi, 103);
}

TEST_F(MatrixCore, TransposeSmallAndAcrossTiles) {
  Load({{1, 2, 3}, {4, 5, 6}});  // 2 columns x 3 rows
  EXPECT_TRUE(m.Transpose());
  EXPECT_EQ(Cols(), (Grid{{1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(changes, 1);

  for (auto [nc, nr] : std::vector<std::pair<int32_t, int32_t>>{{70, 70}, {45, 70}, {1, 33}, {0, 3}}) {
    TMatrix x;
    x.Resize(nc, nr);
    for (int32_t c = 1; c <= nc; ++c)
      for (int32_t r = 1; r <= nr; ++r) x.SetVal(c, r, c * 1000 + r);
    x.Transpose();
    ASSERT_EQ(x.NrOfColumns(), nr);
    ASSERT_EQ(x.NrOfRows(), nc);
    int bad = 0;
    for (int32_t c = 1; c <= nr; ++c)
      for (int32_t r = 1; r <= nc; ++r) bad += x(c, r) != r * 1000 + c;
    EXPECT_EQ(bad, 0) << nc << " x " << nr;
  }
}

TEST_F(MatrixCore, ExchangeAndMirror) {
  Load({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  m.ExchangeColumns(1, 3);
  EXPECT_EQ(Cols(), (Grid{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}));
  m.ExchangeRows(1, 2);
  EXPECT_EQ(Cols(), (Grid{{8, 7, 9}, {5, 4, 6}, {2, 1, 3}}));
  EXPECT_EQ(changes, 2);
  m.ExchangeColumns(0, 1);
  m.ExchangeRows(2, 4);
  EXPECT_EQ(changes, 2);
  m.MirrorColumns();
  EXPECT_EQ(Cols(), (Grid{{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}));
  m.MirrorRows();
  EXPECT_EQ(Cols(), (Grid{{3, 1, 2}, {6, 4, 5}, {9, 7, 8}}));
  EXPECT_EQ(changes, 4);
}

TEST_F(MatrixCore, SortRowsByKeyOutsideTheSpan) {
  // Three columns; the key column 1 lies outside the span 2..3 and moves too.
  Load({{3, 1, 2}, {30, 10, 20}, {300, 100, 200}});
  const double before = ProcStat;
  m.SortRows(1, true, 2, 0, 3, 0);
  EXPECT_EQ(Cols(), (Grid{{1, 2, 3}, {10, 20, 30}, {100, 200, 300}}));
  // Hand trace: gap 2 -> 1: rows 1/2 and 2/3 exchanged; a second pass with
  // gap 1 exchanges nothing.
  EXPECT_EQ(exchanges, (std::vector<std::vector<int32_t>>{{2, 1, 2, 2, 3}, {2, 2, 3, 2, 3}}));
  EXPECT_EQ(ProcStat - before, 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(MatrixCore, SortRowsOrderTiesAndNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Load({{2, 5, 2, 1}, {1, 2, 3, 4}});
  m.SortRows(1, false, 0, 0, 0, 0);
  EXPECT_EQ(Cols(), (Grid{{5, 2, 2, 1}, {2, 1, 3, 4}}));  // equal keys keep their order
  // Only rows 2..3 and columns 2..2 take part: key column 1 moves as well.
  Load({{9, 4, 3, 0}, {1, 2, 3, 4}});
  m.SortRows(1, true, 2, 2, 2, 3);
  EXPECT_EQ(Cols(), (Grid{{9, 3, 4, 0}, {1, 3, 2, 4}}));
  // A NaN key is never out of order, so the sort ends.
  Load({{nan, 2, 1}});
  m.SortRows(1, true, 0, 0, 0, 0);
  EXPECT_TRUE(std::isnan(m(1, 1)));
  // A single row, or a key column outside the matrix: nothing at all.
  changes = 0;
  exchanges.clear();
  m.SortRows(1, true, 0, 2, 0, 2);
  m.SortRows(5, true, 0, 0, 0, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(exchanges.empty());
}

// A handler that resizes the matrix ends the sort; OnChange still reports
// the sort's changes.
TEST_F(MatrixCore, AHandlerThatResizesEndsTheSort) {
  Load({{5, 4, 3, 2, 1}});
  m.OnSortExchange = [this](TObject*, uint8_t, int32_t a, int32_t b, int32_t, int32_t) {
    exchanges.push_back({a, b});
    m.Resize(2, 5);  // same rows, one more column
  };
  m.SortRows(1, true, 0, 0, 0, 0);
  // Gap 4 -> 3: the first exchange (1, 4) is made and reported, then the end.
  EXPECT_EQ(exchanges, (std::vector<std::vector<int32_t>>{{1, 4}}));
  EXPECT_EQ(Cols(), (Grid{{2, 4, 3, 5, 1}, {0, 0, 0, 0, 0}}));
  EXPECT_EQ(changes, 2);  // the resize's and the sort's

  Load({{3, 1, 2}, {1, 2, 3}});
  m.OnSortExchange = [this](TObject*, uint8_t, int32_t a, int32_t b, int32_t, int32_t) {
    exchanges.push_back({a, b});
    m.Resize(2, 2);
  };
  m.SortCols(1, true, 0, 0, 0, 0);  // keys 3, 1: one exchange, then the end
  EXPECT_EQ(exchanges, (std::vector<std::vector<int32_t>>{{1, 2}}));
  EXPECT_EQ(Cols(), (Grid{{1, 2}, {3, 1}}));
  EXPECT_EQ(changes, 2);
}

TEST_F(MatrixCore, SortRowsKeepsRowsTogether) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::uniform_int_distribution<int> d(0, 50);
  const int32_t nr = 500;
  m.OnSortExchange = nullptr;
  m.Resize(4, nr);
  for (int32_t r = 1; r <= nr; ++r) {
    const double key = d(gen);
    m.SetVal(2, r, key);
    m.SetVal(1, r, key * 3 + 1);  // every column is a function of the key
    m.SetVal(3, r, -key);
    m.SetVal(4, r, r);  // and column 4 records the original row
  }
  m.SortRows(2, true, 0, 0, 0, 0);
  for (int32_t r = 1; r <= nr; ++r) {
    ASSERT_EQ(m(1, r), m(2, r) * 3 + 1) << r;
    ASSERT_EQ(m(3, r), -m(2, r)) << r;
    if (r > 1) {
      ASSERT_LE(m(2, r - 1), m(2, r)) << r;
    }
  }
  std::vector<double> ids;
  for (int32_t r = 1; r <= nr; ++r) ids.push_back(m(4, r));
  std::sort(ids.begin(), ids.end());
  for (int32_t r = 1; r <= nr; ++r) ASSERT_EQ(ids[static_cast<size_t>(r - 1)], r);
}

TEST_F(MatrixCore, SortColsByKeyRow) {
  // Columns keyed by row 1; only rows 2..3 are the span, so row 1 moves too.
  Load({{3, 30, 300}, {1, 10, 100}, {2, 20, 200}});
  m.SortCols(1, true, 0, 2, 0, 3);
  EXPECT_EQ(Cols(), (Grid{{1, 10, 100}, {2, 20, 200}, {3, 30, 300}}));
  EXPECT_EQ(exchanges, (std::vector<std::vector<int32_t>>{{1, 1, 2, 2, 3}, {1, 2, 3, 2, 3}}));
  EXPECT_EQ(changes, 1);
  m.SortCols(2, false, 0, 0, 0, 0);
  EXPECT_EQ(Cols(), (Grid{{3, 30, 300}, {2, 20, 200}, {1, 10, 100}}));
}

TEST_F(MatrixCore, MinMaxFindCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Load({{4, nan, 1}, {8, 3, 5}, {2, 7, 6}});
  double lo = 0, hi = 0;
  m.MinMax(2, 1, 3, 2, lo, hi);  // bounds: column, row, column, row
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 8);
  m.MinMax(1, 2, 1, 2, lo, hi);  // a block holding only NaN
  EXPECT_EQ(lo, uc_MaxReal);
  EXPECT_EQ(hi, -uc_MaxReal);

  int32_t c = -1, r = -1;
  m.Find(0, 0, 0, 0, 4.5, c, r);  // 4 at (1, 1) and 5 at (2, 3) tie: the lower column wins
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 1);
  m.Find(2, 3, 1, 3, 6.5, c, r);  // bounds: column, column, row, row; 7 and 6 tie in column 3
  EXPECT_EQ(c, 3);
  EXPECT_EQ(r, 2);
  m.Find(1, 1, 2, 2, 0, c, r);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 0);

  EXPECT_EQ(m.CountValues(0, 0, 0, 0, 3, 6), 4);  // 4, 3, 5, 6: both bounds count, NaN does not
  EXPECT_EQ(m.CountValues(2, 2, 1, 3, 3, 8), 3);
  m.SetNCols(0);
  m.MinMax(0, 0, 0, 0, lo, hi);
  EXPECT_EQ(lo, uc_MaxReal);
  m.Find(0, 0, 0, 0, 1, c, r);
  EXPECT_EQ(c, 0);
}

TEST_F(MatrixCore, FindInSortedColumn) {
  Load({{1, 3, 5, 7}, {7, 5, 3, 1}});
  struct Case {
    int32_t col;
    bool asc;
    double value;
    int32_t expect;
  };
  const std::vector<Case> cases = {
      {1, true, 3, 2},  {1, true, 4, 3},  {1, true, 100, 4}, {1, true, -5, 1}, {2, false, 3, 3},
      {2, false, 6, 2}, {2, false, 0, 4}, {0, true, 3, 0},   {3, true, 3, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(m.FindInSortedColumn(k.col, k.asc, k.value), k.expect) << k.col << " " << k.value;
}

// ---- values at the edges --------------------------------------------------------------

TEST(MatrixEdges, MinMaxReportsInfinities) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> column;
    double lo, hi;
  } cases[] = {
      {{-inf, -inf}, -inf, -inf},
      {{inf}, inf, inf},
      {{nan, -inf, 2}, -inf, 2},
      {{nan, nan}, uc_MaxReal, -uc_MaxReal},  // no number: the start values
  };
  for (const auto& c : cases) {
    TMatrix m;
    m.Resize(1, static_cast<int32_t>(c.column.size()));
    for (size_t r = 0; r < c.column.size(); ++r) m.SetVal(1, static_cast<int32_t>(r + 1), c.column[r]);
    double lo = 0, hi = 0;
    m.MinMax(0, 0, 0, 0, lo, hi);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
}

// Uniform fills over the whole double range: Low + (High - Low) r would
// overflow; every value must be finite, inside [Low, High), and both signs
// must occur (0.5 each, so 4000 values all of one sign has chance 2^-3999).
TEST(MatrixEdges, UniformFillsOverTheWholeDoubleRange) {
  constexpr double big = std::numeric_limits<double>::max();
  const auto check = [](const double* d, size_t n, const char* what) {
    size_t neg = 0;
    for (size_t i = 0; i < n; ++i) {
      ASSERT_TRUE(std::isfinite(d[i]) && d[i] >= -big && d[i] < big) << what << " " << d[i];
      neg += d[i] < 0 ? 1 : 0;
    }
    EXPECT_GT(neg, 0u) << what;
    EXPECT_LT(neg, n) << what;
  };
  TMatrix m;
  m.Resize(40, 100);
  m.FillRandomUniform(-big, big);
  check(m.Data(), 4000, "TMatrix");
  TMat3D m3;
  m3.Resize(10, 20, 20);
  m3.FillRandomUniform(-big, big);
  check(m3.Data(), 4000, "TMat3D");
  TMat4D m4;
  m4.Resize(10, 10, 10, 4);
  m4.FillRandomUniform(-big, big);
  check(m4.Data(), 4000, "TMat4D");
  // A narrow range right below a large High stays below it.
  const double hi = 1e300, lo = std::nextafter(hi, 0.0);
  m.FillRandomUniform(lo, hi);
  for (size_t i = 0; i < 4000; ++i) ASSERT_EQ(m.Data()[i], lo);
}

// Moments of data whose sums overflow: {1e308, 1e308, -1e308} has mean
// 1e308 / 3 and a variance beyond the double range.
TEST(MatrixEdges, MeanVarOfHugeValues) {
  TMatrix m;
  m.Resize(1, 3);
  m.SetVal(1, 1, 1e308);
  m.SetVal(1, 2, 1e308);
  m.SetVal(1, 3, -1e308);
  double mean = 0, var = 0;
  m.MeanVar(0, 0, 0, 0, mean, var);
  EXPECT_TRUE(zel_test::RelNear(mean, 1e308 / 3, 1e-15));
  EXPECT_EQ(var, std::numeric_limits<double>::infinity());
}
