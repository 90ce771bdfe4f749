// Hypothesis tests against R (tests/data/hyptest_reference.R) and against
// exact fractions and SciPy (tests/data/hyptest_reference.py).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/statis/hyptest.h"
#include "zelnumkit/vector/tintvector.h"
#include "zelnumkit/vector/tvector.h"

namespace {

using namespace Zel_statis;
using zel_test::RefRow;
using zel_test::RelNear;
using Zel_vector::TIntVector;
using Zel_vector::TVector;

// The records of a reference file by kind, and its samples by name.
struct TRefData {
  // Records grouped by their first field (the kind, such as "tt" or "sw"). Within a kind they stay
  // in reading order: hyptest_reference.txt first, then hyptest_exact.txt. Rows("sw").front()
  // depends on that order.
  std::map<std::string, std::vector<RefRow>> Rows;
  // Samples keyed by Fields[1] of each "data" record. If a name appears twice, the second record's
  // values are appended to the first.
  std::map<std::string, std::vector<double>> Samples;
};

// Both files are read once, on the first call, into a function-local static. Every later call
// returns that same object, so the tests share one parsed copy.
const TRefData& Ref() {
  static const TRefData data = [] {
    TRefData d;
    for (const char* file : {"hyptest_reference.txt", "hyptest_exact.txt"}) {
      for (const RefRow& r : zel_test::ReadRefTable(file)) {
        if (r.Fields[0] == "data") {
          std::vector<double>& s = d.Samples[r.Fields[1]];
          // Fields 0 to 2 are the tag, the name and one more field, so the values start at index
          // 3.
          for (size_t i = 3; i < r.Fields.size(); ++i) s.push_back(r.Num(i));
        } else {
          d.Rows[r.Fields[0]].push_back(r);
        }
      }
    }
    return d;
  }();
  return data;
}

// An unknown kind records a non-fatal failure and returns a static empty vector. The calling loop
// then runs zero times instead of dereferencing end().
const std::vector<RefRow>& Rows(const std::string& kind) {
  const auto it = Ref().Rows.find(kind);
  static const std::vector<RefRow> none;
  EXPECT_TRUE(it != Ref().Rows.end()) << "no records " << kind;
  return it == Ref().Rows.end() ? none : it->second;
}

// TVector indices are 1-based, so x[i] goes to element i + 1. Resizing first also drops any
// earlier contents; an empty x gives a vector of size 0.
void Load(TVector& v, const std::vector<double>& x) {
  v.SetVecSize(static_cast<int32_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) v.SetVal(static_cast<int32_t>(i + 1), x[i]);
}

void LoadSample(TVector& v, const std::string& name) {
  // The ASSERT returns only from this helper. The calling test carries on with the vector
  // unfilled, and the later checks report the mismatch.
  ASSERT_EQ(Ref().Samples.count(name), 1u) << name;
  Load(v, Ref().Samples.at(name));
}

TEST(HypTestReference, TwoSampleTTestMatchesR) {
  for (const RefRow& r : Rows("tt")) {
    TVector a, b;
    LoadSample(a, r.Fields[1]);
    LoadSample(b, r.Fields[2]);
    double m1, m2, v1, v2, t, df, se;
    int32_t n;
    const double p =
        Perform2SampleTTest(a, b, static_cast<TtTestVersion>(r.Num(3)), r.Num(4) != 0, m1, m2, v1, v2, t, df, se, n);
    EXPECT_TRUE(RelNear(t, r.Num(5), 1e-12)) << r.Line;
    EXPECT_TRUE(RelNear(df, r.Num(6), 1e-12)) << r.Line;
    EXPECT_TRUE(RelNear(p, r.Num(7), 1e-12)) << r.Line;
    EXPECT_EQ(p, Perform2SampleTTest(a, b, static_cast<TtTestVersion>(r.Num(3)), r.Num(4) != 0));
  }
}

// Paired samples of different sizes give -2, and a one-element sample gives -1. Samples with zero
// spread give -3. The long form still fills in the means and n before reporting that code.
TEST(HypTestReference, TTestCodes) {
  TVector a, b;
  Load(a, {1, 2, 3});
  Load(b, {1, 2});
  EXPECT_EQ(Perform2SampleTTest(a, b, ttPaired, true), -2);
  Load(b, {4});
  EXPECT_EQ(Perform2SampleTTest(a, b, ttHomoScedastic, true), -1);
  Load(a, {4});
  EXPECT_EQ(Perform2SampleTTest(a, b, ttPaired, true), -1);
  Load(a, {2, 2, 2});
  Load(b, {5, 5, 5});
  EXPECT_EQ(Perform2SampleTTest(a, b, ttHeteroScedastic, true), -3);
  double m1, m2, v1, v2, t, df, se;
  int32_t n;
  EXPECT_EQ(Perform2SampleTTest(a, b, ttPaired, true, m1, m2, v1, v2, t, df, se, n), -3);  // d = -3 always
  EXPECT_EQ(m1, 2);
  EXPECT_EQ(m2, 5);
  EXPECT_EQ(n, 3);
}

// U is compared exactly, p to within 1e-12 relative. Record fields: names, flag, U, p.
TEST(HypTestReference, MannWhitneyMatchesR) {
  for (const RefRow& r : Rows("mw")) {
    TVector a, b;
    LoadSample(a, r.Fields[1]);
    LoadSample(b, r.Fields[2]);
    double U = 0;
    const double p = PerformMannWhitneyUTest(a, b, r.Num(3) != 0, U);
    EXPECT_EQ(U, r.Num(4)) << r.Line;
    EXPECT_TRUE(RelNear(p, r.Num(5), 1e-12)) << r.Line;
  }
}

// The last argument of ShapiroWilkIntegral selects the tail: 0 must give p and 1 must give 1 - p.
// The tolerance is looser here because the integral is checked against the test's own p.
TEST(HypTestReference, ShapiroWilkMatchesR) {
  for (const RefRow& r : Rows("sw")) {
    TVector v;
    LoadSample(v, r.Fields[1]);
    double W = 0, p = 0;
    ASSERT_EQ(ShapiroWilkTest(v, 0, W, p), 0) << r.Line;
    EXPECT_TRUE(RelNear(W, r.Num(2), 1e-12)) << r.Line;
    EXPECT_TRUE(RelNear(p, r.Num(3), 1e-12)) << r.Line;
    EXPECT_TRUE(RelNear(ShapiroWilkIntegral(W, v.NrOfElem(), 0), p, 1e-9)) << r.Line;
    EXPECT_TRUE(RelNear(ShapiroWilkIntegral(W, v.NrOfElem(), 1), 1 - p, 1e-9)) << r.Line;
  }
  for (const RefRow& r : Rows("swformula")) {
    const int32_t n = static_cast<int32_t>(r.Num(1));
    TVector v;
    v.SetVecSize(n);
    // Each value depends only on i: a fraction in [0, 1) plus an integer from 0 to 16. A
    // "swformula" record therefore needs only n and the expected W and p.
    for (int32_t i = 1; i <= n; ++i) v.SetVal(i, ((7919 * i) % 10007) / 10007.0 + ((31 * i) % 17));
    double W = 0, p = 0;
    ASSERT_EQ(ShapiroWilkTest(v, 0, W, p), 0) << r.Line;
    EXPECT_TRUE(RelNear(W, r.Num(2), 1e-12)) << r.Line;
    EXPECT_TRUE(RelNear(p, r.Num(3), 1e-12)) << r.Line;
  }
}

// Each code in turn: 2 values give -1 and set W to 0. Constant data gives -3. NumData 5 on 4
// elements gives -4. A size of 5001 gives -2.
TEST(HypTestReference, ShapiroWilkCodesAndRange) {
  TVector v;
  double W = 1, p = 1;
  Load(v, {1, 2});
  EXPECT_EQ(ShapiroWilkTest(v, 0, W, p), -1);
  EXPECT_EQ(W, 0);
  Load(v, {3, 3, 3, 3});
  EXPECT_EQ(ShapiroWilkTest(v, 0, W, p), -3);
  EXPECT_EQ(ShapiroWilkTest(v, 5, W, p), -4);
  v.SetVecSize(5001);
  EXPECT_EQ(ShapiroWilkTest(v, 0, W, p), -2);
  // The first NumData elements: E3 followed by more values.
  std::vector<double> x = Ref().Samples.at("E3");
  x.insert(x.end(), {40, -7});
  Load(v, x);
  // NumData 3 limits the test to the leading E3 values, so the appended 40 and -7 must not change
  // p.
  ASSERT_EQ(ShapiroWilkTest(v, 3, W, p), 0);
  const RefRow& e3 = Rows("sw").front();
  ASSERT_EQ(e3.Fields[1], "E3");
  EXPECT_TRUE(RelNear(p, e3.Num(3), 1e-10));
  // A W outside [0, 1] (NaN included) gives -1, and so does an n outside the table's range,
  // checked at 2 and 5001.
  for (double w : {-0.1, 1.1, std::nan("")}) EXPECT_EQ(ShapiroWilkIntegral(w, 10, 0), -1);
  EXPECT_EQ(ShapiroWilkIntegral(0.9, 2, 0), -1);
  EXPECT_EQ(ShapiroWilkIntegral(0.9, 5001, 0), -1);
}

TEST(HypTestReference, KSPValueExactBranchMatchesR) {
  for (const RefRow& r : Rows("ks")) {
    const double p = KSPValue(static_cast<int32_t>(r.Num(1)), r.Num(2));
    // An absolute tolerance, since the expected p can be tiny. Record fields: n, D, p.
    EXPECT_NEAR(p, r.Num(3), 1e-12) << r.Line;
  }
  // Beyond the exact branch the asymptotic form (R exact:
  // 9.8635633438703962e-08 at n = 50, D = 0.4 and 2.1541912449107858e-04 at
  // n = 200, D = 0.15); its relative error grows into the far tail.
  EXPECT_NEAR(KSPValue(50, 0.4) / 9.8635633438703962e-08, 1, 0.3);
  // The asymptotic form is checked only to a ratio: within 2% at n = 200, but within 30% further
  // into the tail at n = 50.
  EXPECT_NEAR(KSPValue(200, 0.15) / 2.1541912449107858e-04, 1, 0.02);
}

TEST(HypTestReference, LillieforsMatchesNortest) {
  // nortest's formula carries 0.974598 / sqrt(n) where ours carries
  // 0.97498 / sqrt(n): the two differ by a factor exp(0.000382 / sqrt(n)),
  // at most 1.2e-4 here.
  for (const RefRow& r : Rows("lillie")) {
    TVector v;
    LoadSample(v, r.Fields[1]);
    const int32_t n = static_cast<int32_t>(r.Num(2));
    const double D = PerformLillieforsTest(v, false);
    EXPECT_NEAR(D, r.Num(3), 1e-7) << r.Line;  // Phi is the classic nDistriIntegral (1e-8)
    // The p-value is formed from the reference D, not from the computed one. A D off by up to 1e-7
    // therefore does not move this check.
    EXPECT_TRUE(RelNear(LillieforsPValue(n, r.Num(3)), r.Num(4), 1.3e-4)) << r.Line;
  }
}

TEST(HypTestReference, AnovaMatchesR) {
  for (const RefRow& r : Rows("anova")) {
    TVector x;
    LoadSample(x, r.Fields[1]);
    const std::vector<double>& g = Ref().Samples.at(r.Fields[2]);
    TIntVector groups;
    groups.Resize(static_cast<int32_t>(g.size()));
    // Group labels are read as a sample of doubles and cast to int codes for the TIntVector.
    for (size_t i = 0; i < g.size(); ++i) groups.SetVal(static_cast<int32_t>(i + 1), static_cast<int32_t>(g[i]));
    double ssb, ssw, sst, F;
    int32_t dfb, dfw, dft;
    const double p = Anova1F(x, groups, ssb, ssw, sst, dfb, dfw, dft, F);
    // A2 is A1 + 1e9: raw sums of squares (1e19) would leave no digit of
    // SSwithin (17); the sums about the group means keep them all.
    const double tol = 1e-12;
    EXPECT_TRUE(RelNear(F, r.Num(3), tol)) << r.Line;
    EXPECT_EQ(dfb, r.Num(4));
    EXPECT_EQ(dfw, r.Num(5));
    EXPECT_EQ(dft, dfb + dfw);
    EXPECT_TRUE(RelNear(p, r.Num(6), tol)) << r.Line;
    EXPECT_TRUE(RelNear(ssb, r.Num(7), tol)) << r.Line;
    EXPECT_TRUE(RelNear(ssw, r.Num(8), tol)) << r.Line;
    EXPECT_TRUE(RelNear(sst, r.Num(9), tol)) << r.Line;
  }
}

TEST(HypTestReference, WilcoxonTableIsTheExactDistribution) {
  const std::vector<RefRow>& rows = Rows("wsr");
  // Each "wsr" record holds n and five critical values, one for each level index 0 to 4.
  ASSERT_EQ(rows.size(), 93u);
  for (const RefRow& r : rows) {
    const int32_t n = static_cast<int32_t>(r.Num(1));
    for (int32_t l = 0; l < 5; ++l)
      EXPECT_EQ(WilcoxonSRCriticalValue(n, l), r.Num(2 + static_cast<size_t>(l))) << r.Line;
  }
}

TEST(HypTestReference, ExactRunsTestMatchesExactFractions) {
  for (const RefRow& r : Rows("runs")) {
    const int32_t n1 = static_cast<int32_t>(r.Num(1)), n2 = static_cast<int32_t>(r.Num(2));
    const double p = ExactRunsTest(n1, n2, static_cast<int32_t>(r.Num(3)));
    // Integer counts up to n1 + n2 = 128 (one rounding), log-binomial terms beyond.
    const double tol = n1 + n2 <= 128 ? 4e-16 : 1e-12;
    EXPECT_TRUE(RelNear(p, r.Num(4), tol)) << r.Line;
  }
}

TEST(HypTestReference, DensityOfEquallySpacedDataIsTheGaussianSum) {
  // Values 101..120 with unit gaps: every width is the mean gap 1 (the walks
  // stop at the ends), times Scale 0.8: the plain Gaussian sum of SciPy.
  // Shifting data and grid by -100 changes nothing.
  const std::vector<RefRow>& rows = Rows("kde");
  // NumSteps 31 gives 32 grid points from 95 to 126 in steps of 1. Each record's third field is
  // the density at one point.
  ASSERT_EQ(rows.size(), 32u);
  // The large shift of 1e4 checks that widths and density depend only on differences, not on the
  // magnitude of the data.
  for (double shift : {0.0, -100.0, 1e4}) {
    TVector data, dens;
    data.SetVecSize(20);
    for (int32_t i = 1; i <= 20; ++i) data.SetVal(i, 121 - i + shift);  // descending: sorted in place
    int32_t ixMin = 0, ixMax = 0;
    EstimateProbDensity(data, dens, 95 + shift, 126 + shift, 0.8, 2.5, 31, ixMin, ixMax);
    ASSERT_EQ(dens.NrOfElem(), 32);
    for (size_t s = 0; s < rows.size(); ++s)
      EXPECT_TRUE(RelNear(dens(static_cast<int32_t>(s) + 1), rows[s].Num(2), 1e-12)) << shift << " " << rows[s].Line;
    // The data are left sorted ascending in the caller's vector, so element 1 now holds the
    // smallest value.
    EXPECT_EQ(data(1), 101 + shift);
  }
}

}  // namespace
