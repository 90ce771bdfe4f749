// TCurveFit: Kendall's tau, the Goodman-Kruskal gamma and Spearman's rank
// correlation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;
using zel_test::RelNear;

namespace {

// The counts by their definition: every pair of pairs, classified by the
// signs of the differences; pairs with a NaN count nowhere.
struct Counts {
  double C = 0, D = 0, T1 = 0, T2 = 0;
};

Counts BruteCounts(const Pairs& p) {
  Counts c;
  const auto sgn = [](double a, double b) { return a < b ? -1 : a > b ? 1 : 0; };
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j) {
      const auto [xi, yi] = p[i];
      const auto [xj, yj] = p[j];
      if (std::isnan(xi) || std::isnan(yi) || std::isnan(xj) || std::isnan(yj)) continue;
      const int sx = sgn(xi, xj), sy = sgn(yi, yj);
      if (sx * sy > 0) c.C += 1;
      if (sx * sy < 0) c.D += 1;
      if (sx != 0 && sy == 0) c.T1 += 1;
      if (sx == 0 && sy != 0) c.T2 += 1;
    }
  return c;
}

TEST(CurveFitRanks, AgreeWithR) {
  const Reference& ref = Reference::Get();
  for (const std::string set : {"cars", "states", "trees"}) {
    SCOPED_TRACE(set);
    TCurveFit cf;
    Enter(cf, ref.Data(set));
    double p = -1;
    EXPECT_TRUE(RelNear(cf.KendallsTau(p), ref.Value(set, "tau"), 1e-14));
    // The normal approximation without tie correction equals R's
    // cor.test(exact = FALSE, continuity = FALSE) for data without ties;
    // ErfApprox is good to 1.2e-7.
    if (ref.Has(set, "taup")) {
      EXPECT_NEAR(p, ref.Value(set, "taup"), 3e-7);
    }
    EXPECT_TRUE(RelNear(cf.KruskalGamma(), ref.Value(set, "gamma"), 1e-14));
    EXPECT_TRUE(RelNear(cf.SpearmanRankCorr(), ref.Value(set, "spearman"), 1e-14));
  }
}

TEST(CurveFitRanks, KendallSmallCases) {
  TCurveFit up;
  Enter(up, {{1, 10}, {2, 20}, {3, 25}, {4, 40}});
  double p = -1;
  EXPECT_EQ(up.KendallsTau(p), 1);
  // tau / sigma with sigma = sqrt((4n + 10) / (9n(n - 1))) = sqrt(26/108):
  // p = erfc(2.0381 / sqrt 2) = 0.04154007 (normal tail).
  EXPECT_NEAR(p, 0.04154007, 2e-7);
  EXPECT_EQ(up.KruskalGamma(), 1);

  // (1,1), (2,1), (3,2): C = 2, D = 0, one pair tied in y only.
  TCurveFit ties;
  Enter(ties, {{1, 1}, {2, 1}, {3, 2}});
  EXPECT_TRUE(RelNear(ties.KendallsTau(p), 2 / std::sqrt(3.0 * 2.0), 1e-15));
  EXPECT_EQ(ties.KruskalGamma(), 1);
  ties.FlipXY();  // the tie moves to x; tau is symmetric
  EXPECT_TRUE(RelNear(ties.KendallsTau(p), 2 / std::sqrt(6.0), 1e-15));

  TCurveFit two;  // fewer than three pairs: no counts
  Enter(two, {{1, 1}, {2, 2}});
  EXPECT_EQ(two.KendallsTau(p), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(two.KruskalGamma(), 0);
}

// The pairs of pairs are classified by the order of their values. Values
// near 1e-170 have differences whose product underflows to 0; that must not
// turn concordant pairs into ties.
TEST(CurveFitRanks, TinyDifferencesAreOrderedNotTied) {
  TCurveFit cf;
  Enter(cf, {{1e-170, 1e-170}, {2e-170, 3e-170}, {3e-170, 2.5e-170}, {4e-170, 4e-170}});
  double p;
  EXPECT_TRUE(RelNear(cf.KendallsTau(p), 4.0 / 6.0, 1e-15));  // C = 5, D = 1
  EXPECT_TRUE(RelNear(cf.KruskalGamma(), 4.0 / 6.0, 1e-15));
}

// 70000 increasing pairs: 2449965000 concordant pairs, beyond 32 bits.
TEST(CurveFitRanks, CountsBeyond32Bits) {
  TCurveFit cf;
  for (int i = 0; i < 70000; ++i) cf.EnterStatValue(i, 0.5 * i);
  double p;
  EXPECT_EQ(cf.KendallsTau(p), 1);
  EXPECT_EQ(cf.KruskalGamma(), 1);
  cf.Init();  // the cached counts go with the data
  EXPECT_EQ(cf.KendallsTau(p), 0);
}

// Heavily tied data, NaNs and a cache that must follow removals: the counts
// against the definition.
TEST(CurveFitRanks, CountsMatchTheDefinitionWithTiesAndNaNs) {
  std::mt19937_64 gen(zel_test::TestSeed());
  TCurveFit cf;
  Pairs p;
  for (int i = 0; i < 400; ++i) {
    double x = static_cast<double>(gen() % 7), y = static_cast<double>(gen() % 5);
    if (i % 97 == 3) x = std::numeric_limits<double>::quiet_NaN();
    if (i % 89 == 5) y = std::numeric_limits<double>::infinity();
    p.emplace_back(x, y);
  }
  Enter(cf, p);
  for (int round = 0; round < 3; ++round) {
    const Counts c = BruteCounts(p);
    double pv;
    EXPECT_TRUE(RelNear(cf.KendallsTau(pv), (c.C - c.D) / std::sqrt((c.C + c.D + c.T1) * (c.C + c.D + c.T2)), 1e-14));
    EXPECT_TRUE(RelNear(cf.KruskalGamma(), (c.C - c.D) / (c.C + c.D), 1e-14));
    cf.RemoveStatValue(1 + round * 50);
    p.erase(p.begin() + round * 50);
  }
}

TEST(CurveFitRanks, SpearmanSmallCases) {
  TCurveFit cf;
  Enter(cf, {{1, 2}, {2, 1}, {3, 3}});
  EXPECT_DOUBLE_EQ(cf.SpearmanRankCorr(), 0.5);  // d = 2: 1 - 12/24

  // Tied x: ranks (1.5, 1.5, 3, 4) and (1, 3, 2, 4); Pearson's r of the
  // ranks = 3 / sqrt(4.5 * 5) (by hand).
  TCurveFit tied;
  Enter(tied, {{1, 10}, {1, 30}, {2, 20}, {3, 40}});
  EXPECT_TRUE(RelNear(tied.SpearmanRankCorr(), 3 / std::sqrt(4.5 * 5), 1e-15));

  TCurveFit allTied;
  Enter(allTied, {{5, 1}, {5, 2}, {5, 3}});
  EXPECT_EQ(allTied.SpearmanRankCorr(), 0);

  TCurveFit two;
  Enter(two, {{1, 2}, {2, 1}});
  EXPECT_EQ(two.SpearmanRankCorr(), 0);
}

}  // namespace
