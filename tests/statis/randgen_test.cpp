// TRandGen: the table (resolution, weights, cell edges), rescaling, the
// shapes, the order of the generator calls, and Kolmogorov-Smirnov checks of
// the sampler against the distributions in tests/data/randgen_reference.txt.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "alloc_failure.h"
#include "expect_error.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using statis_test::ExpectStatisError;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Reads Probability at the 1-based indices 1..Resolution, so element i of the result holds cell i
// + 1; tests compare whole tables through it.
std::vector<double> Weights(const TRandGen& g) {
  std::vector<double> w;
  for (int32_t i = 1; i <= g.Resolution(); ++i) w.push_back(g.Probability(i));
  return w;
}

// The resolution is set first because SetResolution resets every weight to 1, so the weights
// written afterwards survive; resolutions below 10 are raised to 10, so a shorter vector would
// leave its trailing cells at 1.
void SetWeights(TRandGen& g, const std::vector<double>& w) {
  g.SetResolution(static_cast<int32_t>(w.size()));
  for (size_t i = 0; i < w.size(); ++i) g.SetProbability(static_cast<int32_t>(i + 1), w[i]);
}

}  // namespace

// A fresh generator has 500 cells of weight 1 and both borders at 0, so any candidate low + (j + a
// - 1) (high - low) / n collapses to 0 whatever deviates are drawn.
TEST(TRandGenTable, NewComponentIsUniformOverAnEmptyInterval) {
  TRandGen g;
  EXPECT_EQ(g.Resolution(), 500);
  EXPECT_EQ(g.LowBorder(), 0);
  EXPECT_EQ(g.HighBorder(), 0);
  EXPECT_EQ(Weights(g), std::vector<double>(500, 1.0));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(g.Random(), 0);
}

TEST(TRandGenTable, ResolutionIsClampedAndResetsTheWeights) {
  // Values below 10 become 10 and values above 4000 become 4000; cell 3 is set to 0.25 before each
  // resize so that the all-ones check proves a reset rather than an untouched table.
  const struct {
    int32_t set, expected;
  } cases[] = {{5, 10}, {-3, 10}, {10, 10}, {777, 777}, {4000, 4000}, {10000, 4000}};
  TRandGen g;
  for (const auto& c : cases) {
    g.SetProbability(3, 0.25);
    g.SetResolution(c.set);
    EXPECT_EQ(g.Resolution(), c.expected) << c.set;
    EXPECT_EQ(Weights(g), std::vector<double>(static_cast<size_t>(c.expected), 1.0)) << c.set;
  }
  g.SetProbability(3, 0.25);  // the same resolution again still resets
  g.SetResolution(4000);
  EXPECT_EQ(g.Probability(3), 1);
}

// Weights above 1 are clamped to 1, while negatives, NaN and -inf become 0 (1.7 to 1, -2 to 0, NaN
// to 0, 0.375 kept); indices outside 1..Resolution are ignored on writing and read back as 0.
TEST(TRandGenTable, ProbabilityIsClampedAndIgnoresOutsideIndices) {
  TRandGen g;
  g.SetResolution(10);
  g.SetProbability(3, 1.7);
  g.SetProbability(4, -2);
  g.SetProbability(5, kNaN);
  g.SetProbability(6, 0.375);
  g.SetProbability(7, -kInf);
  g.SetProbability(0, 0.5);
  g.SetProbability(11, 0.5);
  g.SetProbability(-1, 0.5);
  EXPECT_EQ(Weights(g), (std::vector<double>{1, 1, 1, 0, 0, 0.375, 0, 1, 1, 1}));
  EXPECT_EQ(g.Probability(0), 0);
  EXPECT_EQ(g.Probability(11), 0);
  EXPECT_EQ(g.Probability(std::numeric_limits<int32_t>::min()), 0);
}

// Borders 0..10 in 10 cells: the left edges are 0, 1, ..., 9.
TEST(TRandGenTable, CellEdgesAndTheCellOfAValue) {
  TRandGen g;
  g.SetResolution(10);
  g.SetLowBorder(0);
  g.SetHighBorder(10);
  const struct {
    int32_t ix;
    double lambda;
  } edges[] = {{1, 0}, {4, 3}, {10, 9}, {11, 10}, {0, 0}, {-5, 0}, {12, 10}};
  for (const auto& e : edges) EXPECT_EQ(g.Lambda(e.ix), e.lambda) << e.ix;

  const struct {
    double x;
    int32_t cell;
  } cells[] = {{-0.1, 0}, {0, 1},     {0.999, 1}, {1, 2},     {9.99, 10},
               {10, 11},  {10.5, 11}, {kNaN, 0},  {-kInf, 0}, {kInf, 11}};
  for (const auto& c : cells) EXPECT_EQ(g.IndexOfLambda(c.x), c.cell) << c.x;

  // Borders 0..0.1 in 50 cells: (x - 0) 50 / 0.1 rounds up to 50 for the
  // double just below 0.1, a point that still lies in the last cell.
  g.SetResolution(50);
  g.SetHighBorder(0.1);
  EXPECT_EQ(g.IndexOfLambda(std::nextafter(0.1, 0.0)), 50);
  // The high border itself lies outside the table, so it maps to Resolution + 1 like any larger
  // value.
  EXPECT_EQ(g.IndexOfLambda(0.1), 51);
}

// Normalize maps the weights linearly so that the smallest becomes 0 and the largest 1;
// Standardize only divides by the largest.
TEST(TRandGenTable, NormalizeAndStandardize) {
  TRandGen g;
  SetWeights(g, {0.2, 0.6, 0.4, 0.2, 1, 0.2, 0.3, 0.5, 0.2, 0.2});
  g.Normalize();  // (w - 0.2) / 0.8
  const std::vector<double> expected = {0, 0.5, 0.25, 0, 1, 0, 0.125, 0.375, 0, 0};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(Weights(g)[i], expected[i], 1e-15) << i;

  // With every weight equal the range is zero, and Normalize leaves the table unchanged.
  SetWeights(g, std::vector<double>(10, 0.3));
  g.Normalize();
  EXPECT_EQ(Weights(g), std::vector<double>(10, 0.3));

  // Standardize divides by the largest weight, 0.5, so 0.125 becomes 0.25, and reports success.
  SetWeights(g, {0, 0.5, 0.25, 0, 0, 0, 0, 0, 0, 0.125});
  EXPECT_TRUE(g.Standardize());
  EXPECT_EQ(Weights(g), (std::vector<double>{0, 1, 0.5, 0, 0, 0, 0, 0, 0, 0.25}));

  // An all-zero table has no positive maximum; Standardize returns false and leaves it unchanged.
  SetWeights(g, std::vector<double>(10, 0.0));
  EXPECT_FALSE(g.Standardize());
  EXPECT_EQ(Weights(g), std::vector<double>(10, 0.0));
}

// The default 500 cells over 0..10 have width 0.02, so cell 251 has left edge 250 times 0.02 = 5,
// the mean, and weight exp(0) = 1; the weights are unscaled Gaussian values, not a normalized
// density.
TEST(TRandGenShapes, NormalPeaksAtTheCellWhoseLeftEdgeIsTheMean) {
  TRandGen g;
  g.SetHighBorder(10);
  g.NormalDistri(5, 1);
  EXPECT_EQ(g.Lambda(251), 5);
  EXPECT_EQ(g.Probability(251), 1);
  // exp(-(lambda - 5)^2 / 2) at lambda = 0, 3 and 7.5 (cells 1, 151, 376).
  EXPECT_TRUE(zel_test::RelNear(g.Probability(1), std::exp(-12.5), 1e-14));
  EXPECT_TRUE(zel_test::RelNear(g.Probability(151), std::exp(-2.0), 1e-14));
  EXPECT_TRUE(zel_test::RelNear(g.Probability(376), std::exp(-3.125), 1e-14));
  g.NormalDistri(5, -1);  // only s^2 enters
  EXPECT_EQ(g.Probability(251), 1);
  EXPECT_TRUE(zel_test::RelNear(g.Probability(151), std::exp(-2.0), 1e-14));

  // Moving the borders keeps the weights.
  g.SetLowBorder(-100);
  EXPECT_TRUE(zel_test::RelNear(g.Probability(151), std::exp(-2.0), 1e-14));
}

// Densities at left cell edges; expected values from SciPy 1.10
// (stats.t.pdf, chi2.pdf, f.pdf, weibull_min.pdf(x, beta, scale=eta)).
TEST(TRandGenShapes, DensitiesAtTheLeftCellEdges) {
  TRandGen g;
  g.SetResolution(10);
  struct TCase {
    const char* name;
    int32_t cell;
    double expected;
  };
  // Compares each listed cell's weight to the expected density within a relative 1e-12 and names
  // the shape and cell on failure.
  auto check = [&](std::initializer_list<TCase> cases) {
    for (const auto& c : cases)
      EXPECT_TRUE(zel_test::RelNear(g.Probability(c.cell), c.expected, 1e-12)) << c.name << " " << c.cell;
  };
  g.SetLowBorder(-3);  // edges -3, -2.4, ..., 2.4
  g.SetHighBorder(3);
  g.tDistri(5);
  check({{"t5", 1, 0.017292578800222967}, {"t5", 6, 0.37960668982249446}, {"t5", 8, 0.1776586134649355}});

  // The edges -2, -1 and 0 of cells 1 to 3 lie where the chi-squared density with 4 degrees of
  // freedom is 0; cell 4 starts at 1.
  g.SetLowBorder(-2);  // edges -2, -1, ..., 7
  g.SetHighBorder(8);
  g.Chi2Distri(4);
  check({{"chi2", 1, 0},
         {"chi2", 2, 0},
         {"chi2", 3, 0},
         {"chi2", 4, 0.15163266492815836},
         {"chi2", 10, 0.052845420989057375}});

  // At the edge 0 of cell 1 both the F density with df1 = 3 and the Weibull density with shape 2
  // are 0.
  g.SetLowBorder(0);  // edges 0, 0.5, ..., 4.5
  g.SetHighBorder(5);
  g.FDistri(3, 7);
  check({{"F", 1, 0}, {"F", 2, 0.6123581302772119}, {"F", 5, 0.1463569502018979}, {"F", 10, 0.022513969134401676}});
  g.WeibullDistri(2, 1.5);
  check({{"Weibull", 1, 0},
         {"Weibull", 2, 0.3977063630286088},
         {"Weibull", 5, 0.3004681162774509},
         {"Weibull", 10, 0.0004936392163467182}});
  // UniformDistri sets every cell back to 1 without regard to the borders.
  g.UniformDistri();
  EXPECT_EQ(Weights(g), std::vector<double>(10, 1.0));
}

// Parameters outside a shape's domain leave no NaN in the table: the weights
// are 0 and Standardize refuses. The infinite chi-squared density of df = 1
// at the edge 0 becomes the largest double, so Standardize still works.
TEST(TRandGenShapes, ParametersOutsideTheDomainGiveZeros) {
  TRandGen g;
  g.SetResolution(10);
  g.SetLowBorder(-1);
  g.SetHighBorder(4);  // edges -1, -0.5, 0, ..., 3.5
  const struct {
    const char* name;
    void (*shape)(TRandGen&);
  } cases[] = {
      {"normal s=0", [](TRandGen& r) { r.NormalDistri(1, 0); }},
      {"normal s=NaN", [](TRandGen& r) { r.NormalDistri(1, kNaN); }},
      {"normal m=NaN", [](TRandGen& r) { r.NormalDistri(kNaN, 1); }},
      {"t df=0", [](TRandGen& r) { r.tDistri(0); }},
      {"chi2 df=-1", [](TRandGen& r) { r.Chi2Distri(-1); }},
      {"F df1=0", [](TRandGen& r) { r.FDistri(0, 5); }},
      {"F df2=0", [](TRandGen& r) { r.FDistri(5, 0); }},
      {"Weibull beta=0", [](TRandGen& r) { r.WeibullDistri(0, 1); }},
      {"Weibull eta<0", [](TRandGen& r) { r.WeibullDistri(2, -1); }},
  };
  for (const auto& c : cases) {
    // Each case starts from all ones, so a shape that left some cells untouched would fail the
    // all-zero check instead of passing on zeros left by the previous case.
    g.UniformDistri();
    c.shape(g);
    EXPECT_EQ(Weights(g), std::vector<double>(10, 0.0)) << c.name;
    EXPECT_FALSE(g.Standardize()) << c.name;
  }

  // Cell 3 has the edge 0 (edges -1, -0.5, 0), where the df = 1 density is infinite; after
  // dividing by that largest double cell 3 is 1 and the other cells are tiny but finite.
  g.Chi2Distri(1);
  EXPECT_EQ(g.Probability(3), std::numeric_limits<double>::max());
  EXPECT_TRUE(g.Standardize());
  EXPECT_EQ(g.Probability(3), 1);
  for (double w : Weights(g)) EXPECT_FALSE(std::isnan(w));
}

// The sampler's documented steps written out, on a table with weights of 1
// (accepted without a third deviate), fractions and zeros: the same seed
// must give the same numbers and leave the generator in the same state.
TEST(TRandGenDraw, FollowsTheDocumentedCallOrder) {
  // Eleven weights keep the resolution at 11, and the borders -2..9 give cells of width 1.
  const std::vector<double> table = {0, 1, 1, 0.5, 0, 0.25, 1, 0.75, 0.1, 1, 0.6};
  TRandGen g;
  SetWeights(g, table);
  g.SetLowBorder(-2);
  g.SetHighBorder(9);
  const int32_t n = static_cast<int32_t>(table.size());
  const uint64_t seed = zel_test::TestSeed(42);

  Zel_platform::RandSeed(seed);
  std::vector<double> expected;
  for (int k = 0; k < 2000; ++k) {
    int32_t j = 0;
    double a = 0;
    // One draw: a cell j in 1..n and a fraction a inside it; the acceptance weight b interpolates
    // linearly from weight j to weight j + 1, and in the last cell falls from its weight to 0 at
    // the high border. After 100001 rejected attempts the last candidate is kept.
    for (int attempt = 1; attempt <= 100001; ++attempt) {
      j = Zel_platform::Random(n) + 1;
      a = Zel_platform::Random();
      const double b = j < n ? table[j - 1] + a * (table[j] - table[j - 1]) : table[j - 1] * (1 - a);
      // A weight of at least 1 accepts without drawing the third deviate, which shifts every later
      // deviate, so the replica must skip it too.
      if (b >= 1) break;
      if (b > Zel_platform::Random()) break;
    }
    // The candidate is low + (j - 1 + a) width; for j = 3 and a = 0.5 this is -2 + 2.5 times 11 /
    // 11 = 0.5.
    expected.push_back(-2 + (j + a - 1) * 11 / n);
  }
  // The deviate that follows the 2000 draws; matching it afterwards proves that g.Random consumed
  // exactly as many deviates as the replica.
  const double next = Zel_platform::Random();

  Zel_platform::RandSeed(seed);
  for (int k = 0; k < 2000; ++k) ASSERT_EQ(g.Random(), expected[static_cast<size_t>(k)]) << k;
  EXPECT_EQ(Zel_platform::Random(), next);
}

// A table of zeros accepts nothing: each draw makes the first attempt and
// 100000 more (three deviates each) and returns the last candidate.
TEST(TRandGenDraw, AllZeroTableReturnsTheLastCandidate) {
  TRandGen g;
  g.SetResolution(10);
  for (int32_t i = 1; i <= 10; ++i) g.SetProbability(i, 0);
  g.SetHighBorder(5);
  const uint64_t seed = zel_test::TestSeed(7);

  Zel_platform::RandSeed(seed);
  int32_t j = 0;
  double a = 0;
  // Every weight is 0, so b >= 1 never holds and 0 > deviate never holds: each attempt draws three
  // deviates and none is accepted.
  for (int attempt = 0; attempt < 100001; ++attempt) {
    j = Zel_platform::Random(10) + 1;
    a = Zel_platform::Random();
    Zel_platform::Random();
  }
  // Borders 0..5 in 10 cells give a width of 0.5, applied to the candidate of the last attempt.
  const double expected = (j + a - 1) * 5 / 10;
  const double next = Zel_platform::Random();

  Zel_platform::RandSeed(seed);
  EXPECT_EQ(g.Random(), expected);
  EXPECT_EQ(Zel_platform::Random(), next);
}

// ---- Kolmogorov-Smirnov checks ---------------------------------------------

namespace {

// One table of tests/data/randgen_reference.txt: the weights at the knots
// and the piecewise-linear distribution they define (see the generator
// script for the formulas).
struct TRefTable {
  double low = 0, high = 0;
  int32_t n = 0;
  std::vector<double> weight, g, cdf;  // n + 1 knots

  // Integrates the linear density between knots k and k + 1 from cdf[k]: with w = 1, g values 0.2
  // and 0.4 and t = 0.5, it adds 0.1 + 0.025 = 0.125; capping k at n - 1 and clamping t keeps
  // rounding at the top edge inside the last cell.
  double Cdf(double x) const {
    if (x < low) return 0;
    if (x >= high) return 1;
    const double w = (high - low) / n;
    const int32_t k = std::min(static_cast<int32_t>(std::floor((x - low) / w)), n - 1);
    const double t = std::clamp((x - (low + k * w)) / w, 0.0, 1.0);
    return cdf[k] + w * (g[k] * t + (g[k + 1] - g[k]) * t * t / 2);
  }
};

struct TReference {
  int64_t draws = 0;
  double dcrit = 0;
  std::map<std::string, TRefTable> tables;
};

// Parses the reference once and caches it: the dcrit row carries the draw count in field 1 and the
// critical distance in field 3; a table row opens the named table with its low, high and n; every
// other row appends one knot (weight, g, cdf) to the open table, and rows before the first table
// are skipped.
const TReference& Reference() {
  static const TReference ref = [] {
    TReference r;
    TRefTable* cur = nullptr;
    for (const zel_test::RefRow& row : zel_test::ReadRefTable("randgen_reference.txt")) {
      const std::string& word = row.Fields[0];
      if (word == "dcrit") {
        r.draws = static_cast<int64_t>(row.Num(1));
        r.dcrit = row.Num(3);
      } else if (word == "table") {
        cur = &r.tables[row.Fields[1]];
        cur->low = row.Num(2);
        cur->high = row.Num(3);
        cur->n = static_cast<decltype(cur->n)>(row.Num(4));
      } else if (cur != nullptr) {
        cur->weight.push_back(row.Num(0));
        cur->g.push_back(row.Num(1));
        cur->cdf.push_back(row.Num(2));
      }
    }
    return r;
  }();
  return ref;
}

// The KS statistic sup |F_n(x) - F(x)| of the sorted sample.
double KsStatistic(std::vector<double>& x, const TRefTable& t) {
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  double d = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double f = t.Cdf(x[i]);
    d = std::max({d, (static_cast<double>(i) + 1) / n - f, f - static_cast<double>(i) / n});
  }
  return d;
}

// Writes the sample for tests/data/randgen_reference.py --kstest when
// ZEL_RANDGEN_SAMPLES names a folder.
void DumpSample(const std::string& name, const std::vector<double>& x) {
  const char* dir = std::getenv("ZEL_RANDGEN_SAMPLES");
  if (dir == nullptr) return;
  std::ofstream out(std::string(dir) + "/" + name + ".txt");
  char buf[32];
  for (double v : x) {
    std::snprintf(buf, sizeof buf, "%.17g\n", v);
    out << buf;
  }
}

// build shapes a table whose resolution and borders are already set; seed is the default handed to
// TestSeed.
struct TKsCase {
  const char* name;
  void (*build)(TRandGen&);
  uint64_t seed;
};

// Lets gtest show a parameter by its name instead of its bytes.
void PrintTo(const TKsCase& c, std::ostream* os) { *os << c.name; }

class TRandGenKs : public ::testing::TestWithParam<TKsCase> {};

}  // namespace

TEST_P(TRandGenKs, DrawsFollowThePiecewiseLinearDensity) {
  const TKsCase& c = GetParam();
  const TReference& ref = Reference();
  ASSERT_GT(ref.draws, 0) << "tests/data/randgen_reference.txt not read";
  // at() throws when the reference lacks a table of this case's name.
  const TRefTable& t = ref.tables.at(c.name);

  TRandGen g;
  // The resolution comes first because it resets the weights; the borders and the shape follow.
  g.SetResolution(t.n);
  g.SetLowBorder(t.low);
  g.SetHighBorder(t.high);
  c.build(g);
  // The table is the one the reference describes (SciPy's densities for
  // chi-squared).
  for (int32_t i = 1; i <= t.n; ++i) ASSERT_TRUE(zel_test::RelNear(g.Probability(i), t.weight[i - 1], 1e-12)) << i;

  // The seed is set immediately before sampling, so the sample depends only on the seed and the
  // table.
  Zel_platform::RandSeed(zel_test::TestSeed(c.seed));
  std::vector<double> x(static_cast<size_t>(ref.draws));
  for (double& v : x) v = g.Random();
  DumpSample(c.name, x);
  // Every draw must lie within the borders, the high border included.
  for (double v : x) ASSERT_TRUE(v >= t.low && v <= t.high) << v;
  const double d = KsStatistic(x, t);
  RecordProperty("ks_statistic", std::to_string(d));
  EXPECT_LT(d, ref.dcrit) << "KS statistic of " << ref.draws << " draws";
}

// The normal and chi-squared shapes are standardized so that their peak weight is 1; the lambda
// below names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Tables, TRandGenKs,
                         ::testing::Values(TKsCase{"normal",
                                                   [](TRandGen& g) {
                                                     g.NormalDistri(0, 1);
                                                     g.Standardize();
                                                   },
                                                   1001},
                                           TKsCase{"chi2",
                                                   [](TRandGen& g) {
                                                     g.Chi2Distri(3);
                                                     g.Standardize();
                                                   },
                                                   1002},
                                           TKsCase{"hand",
                                                   [](TRandGen& g) {
                                                     const double w[] = {0.2, 1, 0.5, 0,   0,   0.8,
                                                                         0.3, 1, 1,   0.1, 0.6, 0.9};
                                                     for (int32_t i = 1; i <= 12; ++i) g.SetProbability(i, w[i - 1]);
                                                   },
                                                   1003},
                                           TKsCase{"uniform", [](TRandGen& g) { g.UniformDistri(); }, 1004}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- memory ---------------------------------------------------------------

TEST(TRandGenMemory, AllocationFailuresRaiseTheModuleError) {
  ExpectStatisError(
      [] {
        // The threshold equals the size of the default table of 500 doubles; the error carries the
        // empty default name.
        zel_test::FailAllocationsFrom fail(500 * sizeof(double));
        TRandGen g;
      },
      "Component \"\": not enough memory on heap");

  TRandGen g;
  g.SetName("RG");
  g.SetResolution(20);
  g.SetProbability(2, 0.5);
  ExpectStatisError(
      [&] {
        // The resize to 4000 cells fails, and the 20-cell table and its weight of 0.5 are kept, as
        // checked below.
        zel_test::FailAllocationsFrom fail(4000 * sizeof(double));
        g.SetResolution(4000);
      },
      "Component \"RG\": not enough memory");
  EXPECT_EQ(g.Resolution(), 20);
  EXPECT_EQ(g.Probability(2), 0.5);
}
