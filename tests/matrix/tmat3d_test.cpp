// TMat3D: sizes, access, fills and their events, search, extremes,
// percentiles, the fingerprint, the layer exchange with TMatrix (both
// directions, and TMatrix::CopyFrom from a layer) and the XML form.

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

double Code(int32_t x, int32_t y, int32_t z) { return x + 10.0 * y + 100.0 * z; }

// An array whose element (x, y, z) holds x + 10 y + 100 z.
void Numbered(TMat3D& m, int32_t nx, int32_t ny, int32_t nz) {
  m.Resize(nx, ny, nz);
  for (int32_t x = 1; x <= nx; ++x)
    for (int32_t y = 1; y <= ny; ++y)
      for (int32_t z = 1; z <= nz; ++z) m.SetVal(x, y, z, Code(x, y, z));
}

struct Mat3D : ::testing::Test {
  TMat3D m;
  int changes = 0;
  void SetUp() override {
    m.SetName("C");
    m.OnChange = [this](TObject* s) {
      EXPECT_EQ(s, &m);
      ++changes;
    };
  }
};

}  // namespace

TEST_F(Mat3D, SizesAccessAndEvents) {
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m(1, 1, 1), 0);
  Numbered(m, 2, 3, 4);
  EXPECT_EQ(changes, 1);  // the resize; SetVal fires nothing
  EXPECT_TRUE(m.Resize(2, 3, 5));
  EXPECT_EQ(changes, 2);
  for (int32_t x = 1; x <= 2; ++x)
    for (int32_t y = 1; y <= 3; ++y) {
      for (int32_t z = 1; z <= 4; ++z) ASSERT_EQ(m(x, y, z), Code(x, y, z));
      EXPECT_EQ(m(x, y, 5), 0);
    }
  EXPECT_TRUE(m.Resize(2, 0, 5));  // ignored
  m.SetNRows(0);                   // raised to 1
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(m(2, 1, 3), Code(2, 1, 3));
  m.Resize(3, 1, 2);  // shrink layers, add a column
  EXPECT_EQ(m(2, 1, 2), Code(2, 1, 2));
  EXPECT_EQ(m(3, 1, 1), 0);
  EXPECT_EQ(changes, 4);

  m.SetVal(4, 1, 1, 9);  // outside: ignored
  EXPECT_EQ(m(0, 1, 1), 0);
  EXPECT_EQ(m(4, 1, 1), 0);
  EXPECT_EQ(changes, 4);

  m.Fill(7);  // no event
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(m(3, 1, 2), 7);
  m.Resize(2, 3, 4);
  m.Fill(0);
  changes = 0;
  m.FillDiag(7);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m(1, 1, 1), 7);
  EXPECT_EQ(m(2, 2, 2), 7);
  EXPECT_EQ(m(2, 2, 3), 0);
  EXPECT_EQ(m(1, 1, 2), 0);

  TMat3D copy;
  copy.SetDataID("mine");
  copy.Clone(&m);
  EXPECT_EQ(copy.NrOfLayers(), 4);
  EXPECT_EQ(copy(2, 2, 2), 7);
  EXPECT_EQ(copy.DataID(), "mine");
  copy.Clone(nullptr);
  EXPECT_THROW(copy.Assign(&m), EConvertError);  // no assignment of its own

  int32_t lo = 7, hi = 3;
  m.MakeValidLayerRange(lo, hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 4);
}

// The random fills draw with the column outermost and the layer innermost.
TEST_F(Mat3D, RandomFillsDrawInColumnRowLayerOrder) {
  m.Resize(2, 2, 3);
  Zel_platform::RandSeed(99);
  std::vector<double> u(12);
  for (double& v : u) v = Zel_platform::Random();
  Zel_platform::RandSeed(99);
  changes = 0;
  m.FillRandomUniform(-1, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m(1, 1, 2), -1 + 4 * u[1]);
  EXPECT_EQ(m(1, 2, 1), -1 + 4 * u[3]);
  EXPECT_EQ(m(2, 1, 1), -1 + 4 * u[6]);

  Zel_platform::RandSeed(5);
  const double g0 = Zel_math1::GRandom(), g1 = Zel_math1::GRandom();
  Zel_platform::RandSeed(5);
  m.FillRandomGauss(10, 2);
  EXPECT_EQ(m(1, 1, 1), 10 + 2 * g0);
  EXPECT_EQ(m(1, 1, 2), 10 + 2 * g1);
}

TEST_F(Mat3D, FindAndMinMax) {
  Numbered(m, 3, 2, 2);
  int32_t x = -1, y = -1, z = -1;
  m.Find(0, 0, 0, 0, 0, 0, 121.3, x, y, z);  // 121 at (1, 2, 1) is nearest
  EXPECT_EQ((std::vector<int32_t>{x, y, z}), (std::vector<int32_t>{1, 2, 1}));
  m.SetVal(3, 1, 1, 122);  // now 122 also at (3, 1, 1), after (2, 2, 1) in column order
  m.Find(0, 0, 0, 0, 0, 0, 122, x, y, z);
  EXPECT_EQ((std::vector<int32_t>{x, y, z}), (std::vector<int32_t>{2, 2, 1}));  // first in column order
  m.Find(3, 3, 1, 1, 1, 1, std::numeric_limits<double>::infinity(), x, y, z);
  EXPECT_EQ((std::vector<int32_t>{x, y, z}), (std::vector<int32_t>{0, 0, 0}));

  double lo = 0, hi = 0;
  const double stat0 = Zel_zelbase::ProcStat.load();
  m.MinMax(2, 3, 0, 0, 2, 2, lo, hi);
  EXPECT_EQ(lo, Code(2, 1, 2));
  EXPECT_EQ(hi, Code(3, 2, 2));
  EXPECT_EQ(Zel_zelbase::ProcStat.load() - stat0, 4);  // 4 column-row pairs, step 1
  const double inf = std::numeric_limits<double>::infinity();
  m.Fill(-inf);
  m.SetVal(1, 1, 1, std::nan(""));
  m.MinMax(0, 0, 0, 0, 0, 0, lo, hi);
  EXPECT_EQ(lo, -inf);  // the true extremes, NaN skipped
  EXPECT_EQ(hi, -inf);
  m.MinMax(1, 1, 1, 1, 1, 1, lo, hi);  // only NaN
  EXPECT_EQ(lo, std::numeric_limits<double>::max());
  EXPECT_EQ(hi, -std::numeric_limits<double>::max());
}

TEST_F(Mat3D, PercentileByPosition) {
  for (const auto& [n, expect] : {std::pair{9, 5.0}, std::pair{10, 6.0}}) {
    m.Resize(n, 1, 1);
    for (int32_t i = 1; i <= n; ++i) m.SetVal(n + 1 - i, 1, 1, i);  // descending in storage
    EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0), expect) << n;
    EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0, 0), expect) << n;   // sample size 0: exact
    EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0, n), expect) << n;   // not below n: exact
    EXPECT_EQ(m.Percentile(50, 0, 0, 0, 0, 0, 0, -3), expect) << n;  // negative: exact
    EXPECT_EQ(m.Percentile(100, 0, 0, 0, 0, 0, 0), n);
    EXPECT_EQ(m.Percentile(-5, 0, 0, 0, 0, 0, 0), 1);
  }
  Numbered(m, 3, 3, 3);
  EXPECT_EQ(m.Percentile(0, 2, 3, 2, 3, 2, 3), Code(2, 2, 2));  // a block inside
  m.Fill(4.5);
  EXPECT_EQ(m.Percentile(30, 0, 0, 0, 0, 0, 0, 5), 4.5);  // sampled
}

TEST_F(Mat3D, FingerprintInColumnRowLayerOrder) {
  Numbered(m, 2, 2, 2);
  // zlib.crc32 of each byte lane of 111, 211, 121, 221, 112, 212, 122, 222
  // (column outer, layer inner), computed with Python.
  EXPECT_EQ(m.CRCofData(), "6522DF696522DF696522DF696522DF696522DF69AA9F003AA00D3A6F3234E1B0");
  TMatrix one;  // a single layer is taken in the matrix's own order
  m.Resize(2, 2, 1);
  m.CopyLayerToMatrix(one, 0, 0, 0, 0, 1);
  EXPECT_EQ(m.CRCofData(), one.CRCofData());
}

TEST_F(Mat3D, LayerExchangeWithMatrices) {
  Numbered(m, 3, 2, 2);
  TMatrix a;
  int matrixChanges = 0;
  a.OnChange = [&](TObject*) { ++matrixChanges; };
  m.CopyLayerToMatrix(a, 2, 3, 0, 0, 2);
  EXPECT_EQ(a.NrOfColumns(), 2);
  EXPECT_EQ(a.NrOfRows(), 2);
  EXPECT_EQ(a(1, 1), Code(2, 1, 2));
  EXPECT_EQ(a(2, 2), Code(3, 2, 2));
  EXPECT_EQ(matrixChanges, 1);  // its resize
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyLayerToMatrix(a, 0, 0, 0, 0, 3); }),
            "Component \"C\": specified layer beyond data range");

  TMatrix s;
  s.Resize(2, 2);
  s.Fill(5);
  m.Resize(2, 2, 1);
  m.Fill(0);
  changes = 0;
  m.CopyMatrixToLayer(s, 3, 1, 1, 2, 1, 1, 1);  // a reversed range copies nothing
  EXPECT_EQ(m(1, 1, 1), 0);
  s.SetVal(1, 1, 9);
  m.CopyMatrixToLayer(s, 1, 2, 1, 2, 1, 2, 2);  // only (1, 1) lands inside, on (2, 2)
  EXPECT_EQ(m(2, 2, 1), 9);
  EXPECT_EQ(m(1, 1, 1) + m(2, 1, 1) + m(1, 2, 1), 0);
  m.SetVal(2, 1, 1, 8);
  m.CopyMatrixToLayer(s, 2, 3, 2, 3, 1, 1, 1);  // matrix positions outside read 0
  EXPECT_EQ(m(1, 1, 1), 5);
  EXPECT_EQ(m(2, 1, 1), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(MessageOf<EZELMatrixError>([&] { m.CopyMatrixToLayer(s, 1, 1, 1, 1, 0, 1, 1); }),
            "Component \"C\": specified layer beyond data range");
}

// TMatrix::CopyFrom with a layer of a 3-D array: bounds clamped, (0, 0) not
// special, the layer clamped, each element through SetVal and one more
// event at the end.
TEST_F(Mat3D, MatrixCopiesFromALayer) {
  Numbered(m, 3, 3, 2);
  TMatrix a;
  a.Resize(4, 4);
  int matrixChanges = 0;
  a.OnChange = [&](TObject*) { ++matrixChanges; };
  a.CopyFrom(&m, 2, 0, 9, 2, 5, 3, 1);  // columns 2..3, rows 1..2, layer 2
  EXPECT_EQ(a(3, 1), Code(2, 1, 2));
  EXPECT_EQ(a(4, 2), Code(3, 2, 2));
  EXPECT_EQ(a(2, 1), 0);
  EXPECT_EQ(matrixChanges, 5);
  a.CopyFrom(&m, 0, 0, 0, 0, -1, 1, 1);  // (0, 0) is element 1, layer 1
  EXPECT_EQ(a(1, 1), Code(1, 1, 1));
  a.CopyFrom(static_cast<const TMat3D*>(nullptr), 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(matrixChanges, 7);
}

TEST_F(Mat3D, XmlRoundTrip) {
  Numbered(m, 2, 3, 2);
  m.SetVal(2, 3, 2, -0.0);
  m.SetVal(1, 1, 2, 0.1);
  const std::string path = zel_test::TempPath("a3.xml");
  m.SaveAsXMLFile(path, "w&<\"");
  TMat3D back;
  int events = 0;
  back.OnChange = [&](TObject*) { ++events; };
  ASSERT_TRUE(back.LoadFromXMLFile(path, "w&<\""));
  EXPECT_EQ(back.CRCofData(), m.CRCofData());
  EXPECT_EQ(back.DataID(), "w&<\"");
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(back.LoadFromXMLFile(path, "other"));

  // Two arrays on one stream, picked by DataID; the position follows.
  TMemoryStream s;
  m.WriteToXMLStream(&s, true, "first");
  back.Resize(1, 1, 1);
  back.WriteToXMLStream(&s, false, "second");
  s.SetPosition(0);
  TMat3D x;
  ASSERT_TRUE(x.ReadFromXMLStream(&s, "second"));
  EXPECT_EQ(x.NrOfColumns(), 1);
  EXPECT_EQ(s.Position(), s.Size() - 1);  // just after </matrix>
  s.SetPosition(0);
  EXPECT_FALSE(x.ReadFromXMLStream(&s, "third"));
  EXPECT_EQ(s.Position(), 0);

  // A matrix is a 3-D array of one layer, and a 3-D array of one layer a
  // matrix; more layers or a time slot count other than 1 are refused.
  TMatrix a;
  a.Resize(2, 1);
  a.SetVal(2, 1, 4);
  a.SaveAsXMLFile(path, "mat");
  ASSERT_TRUE(x.LoadFromXMLFile(path, "mat"));
  EXPECT_EQ(x.NrOfLayers(), 1);
  EXPECT_EQ(x(2, 1, 1), 4);
  x.SaveAsXMLFile(path, "one");
  EXPECT_TRUE(a.LoadFromXMLFile(path, "one"));
  m.SaveAsXMLFile(path, "two");
  EXPECT_FALSE(a.LoadFromXMLFile(path, "two"));
  const char* bad[] = {
      "<matrix dataid=\"\"><numcols>1</numcols><numrows>1</numrows><numplanes>0</numplanes></matrix>",
      "<matrix dataid=\"\"><numcols>1</numcols><numrows>1</numrows><numtimeslots>2</numtimeslots></matrix>",
      "<matrix dataid=\"\"><numcols>1</numcols><numrows>1</numrows><numplanes>2</numplanes>"
      "<cell col=\"1\" row=\"1\" plane=\"1\">1</cell><cell col=\"1\" row=\"1\">2</cell></matrix>",
      "<matrix dataid=\"\"><numcols>1</numcols><numrows>1</numrows><cell col=\"1\" row=\"1\" plane=\"2\">1</cell>"
      "</matrix>",
  };
  for (const char* text : bad) {
    TMemoryStream t;
    t.WriteBuffer(text, static_cast<int64_t>(std::strlen(text)));
    t.SetPosition(0);
    EXPECT_FALSE(x.ReadFromXMLStream(&t, "")) << text;
  }
  EXPECT_EQ(x(2, 1, 1), 4);
  std::remove(path.c_str());
}
