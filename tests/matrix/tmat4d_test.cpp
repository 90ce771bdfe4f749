// TMat4D core: sizes, access, ranges, copies of whole arrays, fills, block
// statistics, percentiles, the fingerprint, the transformations, the copy
// family with its range errors, addresses and the XML form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using zel_test::MessageOf;

namespace {

double Code(int32_t x, int32_t y, int32_t z, int32_t t) { return x + 10.0 * y + 100.0 * z + 1000.0 * t; }

// An array whose element (x, y, z, t) holds x + 10 y + 100 z + 1000 t.
void Numbered(TMat4D& m, int32_t nx, int32_t ny, int32_t nz, int32_t nt) {
  m.Resize(nx, ny, nz, nt);
  for (int32_t t = 1; t <= nt; ++t)
    for (int32_t z = 1; z <= nz; ++z)
      for (int32_t y = 1; y <= ny; ++y)
        for (int32_t x = 1; x <= nx; ++x) m.SetVal(x, y, z, t, Code(x, y, z, t));
}

// Counts the global progress steps (ProcStat and MathFeedBackProc).
struct GlobalSteps {
  double start = Zel_zelbase::ProcStat.load();
  int calls = 0;
  GlobalSteps() {
    Zel_zelbase::MathFeedBackProc = [this](double) { ++calls; };
  }
  ~GlobalSteps() { Zel_zelbase::MathFeedBackProc = nullptr; }
  double Added() const { return Zel_zelbase::ProcStat.load() - start; }
};

struct Mat4D : ::testing::Test {
  TMat4D m;
  int changes = 0;
  std::vector<int32_t> percents;
  void SetUp() override {
    m.SetName("D");
    m.OnChange = [this](TObject* s) {
      EXPECT_EQ(s, &m);
      ++changes;
    };
    m.OnPercentDone = [this](TObject* s, int32_t p) {
      EXPECT_EQ(s, &m);
      percents.push_back(p);
    };
  }
  void Reset() {
    changes = 0;
    percents.clear();
  }
};

}  // namespace

TEST_F(Mat4D, SizesAndAccess) {
  EXPECT_EQ(m.NrOfTimeSlots(), 1);
  EXPECT_EQ(m(1, 1, 1, 1), 0);
  EXPECT_EQ(m.DataID(), "");
  Numbered(m, 2, 2, 2, 2);
  Reset();
  EXPECT_TRUE(m.Resize(3, 0, 2, 2));  // ignored
  EXPECT_EQ(changes, 0);
  m.SetNLayers(0);  // raised to 1
  EXPECT_EQ(m.NrOfLayers(), 1);
  EXPECT_EQ(changes, 1);
  Numbered(m, 2, 2, 2, 2);
  Reset();
  struct Step {
    int32_t nx, ny, nz, nt;
  };
  // Each reshape keeps the overlap and zero-fills the rest.
  for (const Step& s : {Step{3, 2, 2, 2}, Step{3, 1, 3, 2}, Step{3, 1, 3, 3}, Step{1, 2, 1, 1}}) {
    TMat4D old;
    old.Assign(&m);
    old.OnChange = nullptr;
    m.Resize(s.nx, s.ny, s.nz, s.nt);
    for (int32_t t = 1; t <= s.nt; ++t)
      for (int32_t z = 1; z <= s.nz; ++z)
        for (int32_t y = 1; y <= s.ny; ++y)
          for (int32_t x = 1; x <= s.nx; ++x)
            ASSERT_EQ(m(x, y, z, t), old(x, y, z, t))  // old reads 0 outside its sizes
                << s.nx << s.ny << s.nz << s.nt << " at " << x << y << z << t;
  }
  EXPECT_EQ(changes, 4);
  m.SetVal(2, 1, 1, 1, 5);  // outside: ignored, and no event either way
  m.SetVal(1, 2, 1, 1, 5);
  EXPECT_EQ(m(1, 2, 1, 1), 5);
  EXPECT_EQ(m(1, 2, 1, 2), 0);
  EXPECT_EQ(m(0, 1, 1, 1), 0);
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(m.ResizeAndClear(1, 2, 1, 1));  // same size: only the fill's event
  EXPECT_EQ(m(1, 2, 1, 1), 0);
  EXPECT_EQ(changes, 5);

  m.Resize(2, 3, 4, 5);
  EXPECT_EQ(m.MemoryConsumed(), 120.0 * 8 / 1048576);
  struct Range {
    int32_t lo, hi, wantLo, wantHi;
  };
  for (const Range& r : {Range{0, 0, 1, 5}, Range{4, 2, 2, 4}, Range{7, 9, 5, 5}, Range{-4, 0, 1, 1}}) {
    int32_t lo = r.lo, hi = r.hi;
    m.MakeValidTSlotRange(lo, hi);
    EXPECT_EQ(lo, r.wantLo);
    EXPECT_EQ(hi, r.wantHi);
  }
  int32_t lo = 0, hi = 0;
  m.MakeValidLayerRange(lo, hi);
  EXPECT_EQ(hi, 4);
}

TEST_F(Mat4D, AssignAndClone) {
  Numbered(m, 2, 1, 3, 2);
  m.SetDataID("src");
  TMat4D a;
  a.Assign(&m);  // sizes, DataID, elements and the three handlers; no event
  EXPECT_EQ(a.NrOfLayers(), 3);
  EXPECT_EQ(a(2, 1, 3, 2), Code(2, 1, 3, 2));
  EXPECT_EQ(a.DataID(), "src");
  EXPECT_TRUE(a.OnChange && a.OnPercentDone);
  EXPECT_EQ(changes, 1);
  TMat4D b;
  m.AssignTo(&b);
  EXPECT_EQ(std::memcmp(b.Data(), m.Data(), 12 * sizeof(double)), 0);
  TMatrix mat;
  EXPECT_THROW(b.Assign(&mat), EConvertError);
  EXPECT_THROW(b.AssignTo(&mat), EConvertError);

  TMat4D c;
  int cchanges = 0;
  c.OnChange = [&](TObject*) { ++cchanges; };
  GlobalSteps steps;
  c.Clone(&m);
  EXPECT_EQ(cchanges, 2);  // resize and clone
  EXPECT_EQ(c.CRCofData(), m.CRCofData());
  EXPECT_EQ(c.DataID(), "");
  EXPECT_EQ(steps.Added(), 2);  // two column-row pairs, step 1
  EXPECT_EQ(steps.calls, 2);
  c.Clone(nullptr);
  EXPECT_EQ(cchanges, 2);
}

TEST_F(Mat4D, Fills) {
  m.Resize(2, 3, 4, 5);
  Reset();
  m.Fill(7);
  EXPECT_EQ(changes, 1);
  m.Fill(0);
  m.FillDiag(7);
  EXPECT_EQ(m(1, 1, 1, 1), 7);
  EXPECT_EQ(m(2, 2, 2, 2), 7);
  EXPECT_EQ(m(2, 2, 2, 3), 0);
  m.FillLayer(3, -1);  // every time slot, no event
  m.FillLayer(5, 9);   // outside: ignored
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(m(2, 3, 3, 5), -1);
  EXPECT_EQ(m(2, 3, 2, 5), 0);

  // Random fills draw with the column outermost and the time slot innermost.
  Zel_platform::RandSeed(7);
  std::vector<double> u(121);
  for (double& v : u) v = Zel_platform::Random();
  Zel_platform::RandSeed(7);
  m.FillRandomUniform(2, 4);
  EXPECT_EQ(m(1, 1, 1, 2), 2 + 2 * u[1]);
  EXPECT_EQ(m(1, 1, 2, 1), 2 + 2 * u[5]);
  EXPECT_EQ(m(1, 2, 1, 1), 2 + 2 * u[20]);
  EXPECT_EQ(m(2, 1, 1, 1), 2 + 2 * u[60]);
  Zel_platform::RandSeed(3);
  const double g0 = Zel_math1::GRandom(), g1 = Zel_math1::GRandom();
  Zel_platform::RandSeed(3);
  m.FillRandomGauss(1, 3);
  EXPECT_EQ(m(1, 1, 1, 1), 1 + 3 * g0);
  EXPECT_EQ(m(1, 1, 1, 2), 1 + 3 * g1);
  EXPECT_EQ(changes, 5);
}

TEST_F(Mat4D, FindMinMaxAndCounts) {
  m.Resize(3, 1, 1, 1);
  m.SetVal(1, 1, 1, 1, 1);
  m.SetVal(2, 1, 1, 1, 3);
  m.SetVal(3, 1, 1, 1, 1);
  int32_t x = -1, y = -1, z = -1, t = -1;
  m.Find(0, 0, 0, 0, 0, 0, 0, 0, 2, x, y, z, t);
  EXPECT_EQ((std::vector<int32_t>{x, y, z, t}), (std::vector<int32_t>{1, 1, 1, 1}));
  // Of two equal elements the first in the order column, row, layer, time
  // slot wins: (1, 1, 1, 2) comes before (2, 1, 1, 1).
  m.Resize(2, 1, 1, 2);
  m.Fill(0);
  m.SetVal(2, 1, 1, 1, 5);
  m.SetVal(1, 1, 1, 2, 5);
  m.Find(0, 0, 0, 0, 0, 0, 0, 0, 5, x, y, z, t);
  EXPECT_EQ((std::vector<int32_t>{x, y, z, t}), (std::vector<int32_t>{1, 1, 1, 2}));
  m.Find(0, 0, 0, 0, 0, 0, 0, 0, std::nan(""), x, y, z, t);
  EXPECT_EQ(x + y + z + t, 0);

  Numbered(m, 4, 3, 2, 2);
  double lo = 0, hi = 0;
  {
    GlobalSteps steps;
    m.MinMax(2, 3, 0, 0, 2, 2, 0, 0, lo, hi);
    EXPECT_EQ(steps.Added(), 6);  // 2 x 3 column-row pairs
  }
  EXPECT_EQ(lo, Code(2, 1, 2, 1));
  EXPECT_EQ(hi, Code(3, 3, 2, 2));
  const double inf = std::numeric_limits<double>::infinity();
  m.Fill(-inf);
  m.SetVal(1, 1, 1, 1, std::nan(""));
  m.MinMax(0, 0, 0, 0, 0, 0, 0, 0, lo, hi);
  EXPECT_EQ(lo, -inf);
  EXPECT_EQ(hi, -inf);  // the true maximum
  m.MinMax(1, 1, 1, 1, 1, 1, 1, 1, lo, hi);
  EXPECT_EQ(hi, -std::numeric_limits<double>::max());  // nothing but NaN

  Numbered(m, 4, 3, 2, 2);
  EXPECT_EQ(m.CountValues(0, 0, 0, 0, 0, 0, 0, 0, 1200, 2199), 24);  // layer 2 of slot 1, layer 1 of slot 2
  EXPECT_EQ(m.CountValues(2, 3, 2, 2, 1, 1, 2, 2, 0, 1e9), 2);
}

TEST_F(Mat4D, SumsMeanAndVariance) {
  Numbered(m, 3, 2, 2, 2);
  // Block columns 2..3, row 2, layers 1..2, slot 2: 2122 2123 2222 2223.
  EXPECT_EQ(m.Sum(2, 3, 2, 2, 0, 0, 2, 2), 8690);
  EXPECT_EQ(m.SquaredSum(2, 3, 2, 2, 0, 0, 2, 2), 2122.0 * 2122 + 2123.0 * 2123 + 2222.0 * 2222 + 2223.0 * 2223);
  double mean = 0, var = 0;
  m.MeanVar(2, 3, 2, 2, 0, 0, 2, 2, mean, var);
  EXPECT_EQ(mean, 2172.5);
  EXPECT_DOUBLE_EQ(var, 10001.0 / 3);  // (50.5^2 2 + 49.5^2 2) / 3
  m.MeanVar(1, 2, 1, 1, 1, 1, 1, 1, mean, var);
  EXPECT_EQ(var, 1);  // two values
  m.Fill(1e9);
  m.SetVal(1, 1, 1, 1, 1e9 + 1);
  m.SetVal(2, 1, 1, 1, 1e9 + 2);
  m.SetVal(3, 1, 1, 1, 1e9 + 3);
  m.MeanVar(0, 0, 1, 1, 1, 1, 1, 1, mean, var);
  EXPECT_EQ(mean, 1e9 + 2);
  EXPECT_EQ(var, 1);  // deviations from a large mean do not cancel
  GlobalSteps steps;
  m.Sum(0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(steps.Added(), 6);
}

TEST_F(Mat4D, PercentileByPosition) {
  m.Resize(5, 2, 1, 1);
  for (int32_t i = 0; i < 10; ++i) m.SetVal(i % 5 + 1, i / 5 + 1, 1, 1, 10 - i);
  EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0, 0, 0), 6);  // position 5 of 1..10
  EXPECT_EQ(m.Percentile(50, 0, 0, 1, 1, 0, 0, 0, 0), 8);  // 10..6: position round(2.5) = 2
  EXPECT_EQ(m.Percentile(100, 0, 0, 0, 0, 0, 0, 0, 0), 10);
  EXPECT_EQ(m.Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 1);   // sample size 0: exact
  EXPECT_EQ(m.Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0, -4), 1);  // negative: exact

  // 80 % zeros: the dominant value is the answer; the other 20 % are the
  // time slot holding 11 .. 110.
  m.Resize(10, 10, 1, 5);
  m.Fill(0);
  for (int32_t y = 1; y <= 10; ++y)
    for (int32_t x = 1; x <= 10; ++x) m.SetVal(x, y, 1, 5, x + 10 * y);
  EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(m.Percentile(90, 0, 0, 0, 0, 0, 0, 0, 0), 61);  // position 450: the 51st positive

  // A value that fills most of the block is the answer only where it sits
  // in the order: 29 fives and a one, 0 % is the one.
  m.Resize(30, 1, 1, 1);
  m.Fill(5);
  m.SetVal(17, 1, 1, 1, 1);
  EXPECT_EQ(m.Percentile(0, 0, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0, 0, 0), 5);
  m.SetVal(3, 1, 1, 1, std::nan(""));                      // NaNs sort last
  EXPECT_EQ(m.Percentile(93, 0, 0, 0, 0, 0, 0, 0, 0), 5);  // position 28
  EXPECT_TRUE(std::isnan(m.Percentile(100, 0, 0, 0, 0, 0, 0, 0, 0)));
  m.Fill(2.5);
  EXPECT_EQ(m.Percentile(10, 0, 0, 0, 0, 0, 0, 0, 0, 7), 2.5);  // sampled
}

TEST_F(Mat4D, FingerprintOrderAndSampling) {
  Numbered(m, 2, 1, 2, 2);
  // zlib.crc32 of each byte lane of the values in the order column, row,
  // layer, time slot (innermost): 1111, 2111, 1211, 2211, 1112, ...
  // computed with Python.
  EXPECT_EQ(m.CRCofData(), "6522DF696522DF696522DF696522DF696522DF69DB61201AE26819413234E1B0");
  EXPECT_EQ(m.CRCofData(0), m.CRCofData());
  EXPECT_EQ(m.CRCofData(5), m.CRCofData());  // 2 layers: the step is at most 1

  Numbered(m, 2, 1, 4, 1);
  Reset();
  // Every second layer: 1211, 1411, 1212, 1412 (Python, as above).
  EXPECT_EQ(m.CRCofData(2), "2144DF1C2144DF1C2144DF1C2144DF1C2144DF1CBDFC29219588EC984C6F0474");
  EXPECT_EQ(percents, (std::vector<int32_t>{50, 100}));  // per column-row pair
}

TEST_F(Mat4D, CutKeepsTheBlock) {
  Numbered(m, 4, 3, 5, 3);
  Reset();
  m.Cut(2, 3, 3, 2, 2, 4, 3, 3);
  EXPECT_EQ((std::vector<int32_t>{m.NrOfColumns(), m.NrOfRows(), m.NrOfLayers(), m.NrOfTimeSlots()}),
            (std::vector<int32_t>{2, 2, 3, 1}));
  EXPECT_EQ(m(1, 1, 1, 1), Code(2, 2, 2, 3));
  EXPECT_EQ(m(2, 2, 3, 1), Code(3, 3, 4, 3));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(percents, (std::vector<int32_t>{17, 33, 50, 67, 83, 100}));  // 2 x 3 layer-slot pairs
}

TEST_F(Mat4D, Resample) {
  m.Resize(5, 1, 1, 1);
  struct Case {
    int32_t div, off;
    bool average;
    std::vector<double> want;
  };
  for (const Case& c : {Case{2, 0, true, {1.5, 3.5, 2.5}},                           // 5 / the full block size 2
                        Case{2, 0, false, {1, 3, 5}}, Case{2, 3, true, {2.5, 4.5}},  // offset 3 mod 2 = 1
                        Case{2, -1, false, {2, 4}},                                  // -1 mod 2 = 1
                        Case{10, 7, true, {0}},  // the block starts beyond the array
                        Case{0, 0, false, {1, 2, 3, 4, 5}}}) {
    m.Resize(5, 1, 1, 1);
    for (int32_t x = 1; x <= 5; ++x) m.SetVal(x, 1, 1, 1, x);
    m.Resample(c.div, c.off, 1, 0, 1, 0, 1, 0, c.average);
    std::vector<double> got;
    for (int32_t x = 1; x <= m.NrOfColumns(); ++x) got.push_back(m(x, 1, 1, 1));
    EXPECT_EQ(got, c.want) << "div " << c.div << " offset " << c.off << " average " << c.average;
  }
  Numbered(m, 3, 2, 2, 4);
  Reset();
  m.Resample(2, 1, 2, 0, 2, 0, 2, 1, true);
  // New (1,1,1,1): columns 2..3, rows 1..2, layers 1..2, slots 2..3; new
  // (1,1,1,2): slot 4 only (slot 5 lies outside), still divided by 16.
  EXPECT_EQ((std::vector<int32_t>{m.NrOfColumns(), m.NrOfRows(), m.NrOfLayers(), m.NrOfTimeSlots()}),
            (std::vector<int32_t>{1, 1, 1, 2}));
  EXPECT_EQ(m(1, 1, 1, 1), 2.5 + 15 + 150 + 2500);
  EXPECT_EQ(m(1, 1, 1, 2), (2.5 + 15 + 150 + 4000) / 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(percents, (std::vector<int32_t>{50, 100}));
}

TEST_F(Mat4D, TransposeAndMirrors) {
  Numbered(m, 3, 2, 2, 2);
  Reset();
  EXPECT_TRUE(m.Transpose());
  EXPECT_EQ(m.NrOfColumns(), 2);
  EXPECT_EQ(m.NrOfRows(), 3);
  for (int32_t t = 1; t <= 2; ++t)
    for (int32_t z = 1; z <= 2; ++z)
      for (int32_t y = 1; y <= 3; ++y)
        for (int32_t x = 1; x <= 2; ++x) ASSERT_EQ(m(x, y, z, t), Code(y, x, z, t));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(percents.size(), 12u);  // 2 passes over 6 column-row pairs
  EXPECT_EQ(percents.back(), 100);

  Zel_zelbase::AbortMathProc = true;  // nothing is moved, the sizes are exchanged
  EXPECT_TRUE(m.Transpose());
  Zel_zelbase::AbortMathProc = false;
  EXPECT_EQ(m.NrOfColumns(), 3);
  EXPECT_EQ(m.NrOfRows(), 2);

  Numbered(m, 3, 2, 3, 4);
  m.MirrorColumns();
  EXPECT_EQ(m(1, 2, 3, 4), Code(3, 2, 3, 4));
  m.MirrorRows();
  EXPECT_EQ(m(1, 1, 3, 4), Code(3, 2, 3, 4));
  m.MirrorLayers();
  EXPECT_EQ(m(1, 1, 1, 4), Code(3, 2, 3, 4));
  EXPECT_EQ(m(2, 1, 2, 4), Code(2, 2, 2, 4));  // the middle layer stays
  m.MirrorTimeSlots();
  EXPECT_EQ(m(1, 1, 1, 1), Code(3, 2, 3, 4));
  EXPECT_EQ(m(1, 1, 1, 3), Code(3, 2, 3, 2));

  // Progress: exchanged pairs times the two dimensions named first, step
  // Trunc(0.005 NX NY NZ) + 1 (NX NY NT for the time slots).
  m.Resize(20, 20, 20, 3);
  struct Case {
    void (TMat4D::*mirror)();
    double steps;
  };
  for (const Case& c : {Case{&TMat4D::MirrorColumns, 97},  // 10 20 20 = 4000 over step 41
                        Case{&TMat4D::MirrorRows, 97}, Case{&TMat4D::MirrorLayers, 97},
                        Case{&TMat4D::MirrorTimeSlots, 57}}) {  // 20 20 1 = 400 over step 7
    GlobalSteps steps;
    (m.*c.mirror)();
    EXPECT_EQ(steps.Added(), c.steps);
  }
}

TEST_F(Mat4D, LinearAddresses) {
  m.Resize(3, 4, 5, 2);
  EXPECT_EQ(m.Lin3DAddr(1, 1, 1), 0);
  EXPECT_EQ(m.Lin3DAddr(2, 1, 1), 5);   // the layer fastest, then the column
  EXPECT_EQ(m.Lin3DAddr(1, 2, 3), 17);  // ((2 - 1) 3 + 0) 5 + 2
  EXPECT_EQ(m.Lin3DAddr(4, 1, 1), -1);
  EXPECT_EQ(m.Lin3DAddr(1, 1, 0), -1);
  for (int32_t a = 0; a < 60; ++a) {
    int32_t x = 0, y = 0, z = 0;
    ASSERT_TRUE(m.ConvertLinTo3DAddr(a, x, y, z));
    ASSERT_EQ(m.Lin3DAddr(x, y, z), a);
  }
  int32_t x = -7, y = -7, z = -7;
  EXPECT_FALSE(m.ConvertLinTo3DAddr(60, x, y, z));
  EXPECT_FALSE(m.ConvertLinTo3DAddr(-1, x, y, z));
  EXPECT_EQ(x + y + z, -21);
}

TEST_F(Mat4D, CopyFromAnotherArray) {
  TMat4D src;
  Numbered(src, 3, 3, 2, 2);
  m.Resize(3, 3, 2, 2);
  Reset();
  GlobalSteps steps;
  m.CopyFrom(&src, 2, 3, 0, 0, 2, 2, 2, 9, 3, 1, 1, 2);  // column 3 would land on 4: clipped
  EXPECT_EQ(m(3, 1, 1, 2), Code(2, 1, 2, 2));
  EXPECT_EQ(m(3, 3, 1, 2), Code(2, 3, 2, 2));
  EXPECT_EQ(m(2, 1, 1, 2), 0);
  EXPECT_EQ(m(3, 1, 1, 1), 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(steps.Added(), 6);  // 2 x 3 column-row pairs of the block
  m.CopyFrom(nullptr, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(changes, 1);

  // Within the array, overlapping blocks move intact.
  Numbered(m, 3, 1, 1, 4);
  m.CopyFrom(&m, 0, 0, 0, 0, 0, 0, 1, 3, 1, 1, 1, 2);
  for (int32_t t = 2; t <= 4; ++t) EXPECT_EQ(m(3, 1, 1, t), Code(3, 1, 1, t - 1));
}

TEST_F(Mat4D, CopiesOutOfTheArray) {
  Numbered(m, 3, 2, 3, 2);
  TDouble3DArray a3;
  m.CopyTimeSlotToArray(a3, 2, 3, 0, 0, 3, 2, 2);
  ASSERT_EQ(a3.size(), 2u);
  ASSERT_EQ(a3[0].size(), 2u);
  ASSERT_EQ(a3[0][0].size(), 2u);
  EXPECT_EQ(a3[1][1][0], Code(3, 2, 2, 2));  // [column][row][layer]
  TMat3D m3;
  m.CopyTimeSlotToMat3D(m3, 0, 0, 2, 2, 3, 3, 1);
  EXPECT_EQ(m3.NrOfColumns(), 3);
  EXPECT_EQ(m3(3, 1, 1), Code(3, 2, 3, 1));
  TMatrix mat;
  int matChanges = 0;
  mat.OnChange = [&](TObject*) { ++matChanges; };
  m.CopyLayerToMatrix(mat, 0, 0, 0, 0, 2, 2);
  EXPECT_EQ(mat(3, 2), Code(3, 2, 2, 2));
  EXPECT_EQ(matChanges, 1);  // its resize, nothing per element
  TDouble2DArray a2;
  m.CopyLayerToArray(a2, 3, 1, 2, 2, 1, 1);
  ASSERT_EQ(a2.size(), 3u);
  EXPECT_EQ(a2[2][0], Code(3, 2, 1, 1));

  // Range errors come in the listed order, before anything is copied.
  const auto msg = [](const char* what) {
    return std::string("Component \"D\": specified ") + what + " beyond data range";
  };
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyLayerToMatrix(mat, 0, 0, 0, 0, 0, 9); }), msg("layer"));
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyLayerToMatrix(mat, 0, 0, 0, 0, 1, 3); }), msg("time slot"));
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyLayerToArray(a2, 0, 0, 0, 0, 4, 1); }), msg("layer"));
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyTimeSlotToArray(a3, 0, 0, 0, 0, 0, 0, 0); }), msg("time slot"));
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyTimeSlotToMat3D(m3, 0, 0, 0, 0, 0, 0, 3); }), msg("time slot"));
  EXPECT_EQ(mat(3, 2), Code(3, 2, 2, 2));
  EXPECT_EQ(a2.size(), 3u);
}

TEST_F(Mat4D, CopiesIntoTheArray) {
  m.Resize(3, 3, 3, 2);
  Reset();
  const auto msg = [](const char* what) {
    return std::string("Component \"D\": specified ") + what + " beyond data range";
  };

  // A ragged array: each inner array contributes what it has.
  m.CopyArrayToLayer({{1, 2, 3}, {4}, {5, 6}, {7, 8}}, 2, 2, 3, 2);
  EXPECT_EQ(m(2, 2, 3, 2), 1);
  EXPECT_EQ(m(2, 3, 3, 2), 2);
  EXPECT_EQ(m(3, 2, 3, 2), 4);
  EXPECT_EQ(m(3, 3, 3, 2), 0);
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyArrayToLayer({{1}}, 1, 1, 4, 3); }), msg("layer"));

  const double v[] = {7, 8, 9};
  m.Copy1DArrayToPixel(v, 1, 3, 2, 1);  // two layers left: the third value is dropped
  EXPECT_EQ(m(1, 3, 2, 1), 7);
  EXPECT_EQ(m(1, 3, 3, 1), 8);
  EXPECT_EQ(m(1, 3, 1, 1), 0);
  struct Bad {
    int32_t col, row, layer, slot;
    const char* what;
  };
  for (const Bad& b :
       {Bad{0, 9, 9, 9, "column"}, Bad{1, 4, 0, 9, "row"}, Bad{1, 1, 4, 9, "layer"}, Bad{3, 3, 3, 3, "time slot"}})
    EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.Copy1DArrayToPixel(v, b.col, b.row, b.layer, b.slot); }), msg(b.what));

  TMatrix a;
  a.Resize(2, 2);
  a.Fill(6);
  m.Fill(1);
  // Ranges against this array: (0, 0) is all three columns; column 3 lies
  // outside the matrix and reads 0.
  m.CopyMatrixToLayer(a, 0, 0, 2, 2, 1, 1, 1, 2);
  EXPECT_EQ(m(1, 2, 1, 1), 6);
  EXPECT_EQ(m(3, 2, 1, 1), 0);
  EXPECT_EQ(m(1, 1, 1, 1), 1);
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyMatrixToLayer(a, 0, 0, 0, 0, 0, 0, 1, 1); }), msg("layer"));

  TMat3D b3;
  b3.Resize(2, 2, 2);
  b3.Fill(4);
  m.CopyMat3DToTimeSlot(b3, 0, 0, 0, 0, 2, 2, 2, 3, 3, 3);  // only (3, 3, 3) lies inside
  EXPECT_EQ(m(3, 3, 3, 2), 4);
  EXPECT_EQ(m(2, 3, 3, 2), 1);
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyMat3DToTimeSlot(b3, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1); }),
            msg("time slot"));

  const TDouble3DArray a3 = {{{5, 5}, {5}}, {{5, 5}}};  // misses entries: they read 0
  m.CopyArrayToTimeSlot(a3, 1, 2, 1, 2, 1, 2, 1, 1, 1, 1);
  EXPECT_EQ(m(1, 1, 2, 1), 5);
  EXPECT_EQ(m(1, 2, 2, 1), 0);
  EXPECT_EQ(m(2, 2, 1, 1), 0);
  EXPECT_EQ(m(3, 3, 3, 1), 1);
  EXPECT_EQ(changes, 1);  // only the Fill
}

TEST(Mat4DFree, ArrayCopies) {
  const TDouble3DArray a3 = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}, {{9, 10}}};
  TMatrix m;
  CopyArr3DLayerToMatrix(a3, m, 1, 2, 0, 1, 1);
  EXPECT_EQ(m.NrOfColumns(), 2);
  EXPECT_EQ(m(1, 1), 6);
  EXPECT_EQ(m(1, 2), 8);
  EXPECT_EQ(m(2, 1), 10);
  EXPECT_EQ(m(2, 2), 0);  // a3[2][1] does not exist
  TDouble2DArray a2;
  CopyMatrixToArray(m, a2, 2, 3, 1, 2);
  EXPECT_EQ(a2, (TDouble2DArray{{10, 0}, {0, 0}}));
  CopyArr3DLayerToArr2D(a3, a2, 0, 1, 1, 1, 0);
  EXPECT_EQ(a2, (TDouble2DArray{{3}, {7}}));
  CopyMatrixToArray(m, a2, 2, 1, 1, 1);
  EXPECT_TRUE(a2.empty());
}

TEST_F(Mat4D, XmlRoundTrip) {
  Numbered(m, 3, 2, 2, 2);
  m.SetVal(1, 1, 1, 1, -0.0);
  m.SetVal(2, 1, 1, 1, 1.0 / 3);
  const std::string path = zel_test::TempPath("a4.xml");
  m.SaveAsXMLFile(path, "four");
  TMat4D back;
  ASSERT_TRUE(back.LoadFromXMLFile(path, "four"));
  EXPECT_EQ(back.CRCofData(), m.CRCofData());
  EXPECT_EQ(back.DataID(), "four");
  EXPECT_FALSE(back.LoadFromXMLFile(path, "five"));
  EXPECT_EQ(back.NrOfTimeSlots(), 2);

  TTextWriter w;
  ASSERT_TRUE(w.Create(path));
  m.Resize(1, 1, 1, 1);
  m.SetVal(1, 1, 1, 1, 8);
  EXPECT_TRUE(m.WriteToOpenXMLFile(w, true, "a"));
  back.Resize(2, 1, 1, 1);
  EXPECT_TRUE(back.WriteToOpenXMLFile(w, false, "b"));
  ASSERT_TRUE(w.Close());
  TTextReader r;
  ASSERT_TRUE(r.Open(path));
  TMat4D x;
  ASSERT_TRUE(x.ReadFromOpenXMLFile(r, "b"));
  EXPECT_EQ(x.NrOfColumns(), 2);
  TMatrix a;  // a 4-D array of one layer and one time slot is a matrix
  EXPECT_TRUE(a.LoadFromXMLFile(path, "a"));
  EXPECT_EQ(a(1, 1), 8);
  std::remove(path.c_str());
}
