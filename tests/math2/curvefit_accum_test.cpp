// TCurveFit: the pair store, the running sums and the descriptive statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "curvefit_support.h"
#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;
using namespace curvefit_test;
using zel_test::RelNear;

namespace {

constexpr double kMax = 1.7976931348623157e308;

// Statistics of a list of pairs by their definitions (two passes in long
// double): the model the accumulator is compared with.
struct ModelStats {
  double meanx = 0, meany = 0, meand = 0, sdx = 0, sdy = 0, sdd = 0, r = 0;
};

ModelStats Model(const Pairs& p) {
  ModelStats m;
  const long double n = static_cast<long double>(p.size());
  if (p.empty()) return m;
  long double sx = 0, sy = 0;
  for (const auto& [x, y] : p) sx += x, sy += y;
  const long double mx = sx / n, my = sy / n;
  long double sxx = 0, syy = 0, sxy = 0, sdd = 0;
  for (const auto& [x, y] : p) {
    const long double u = x - mx, v = y - my;
    sxx += u * u, syy += v * v, sxy += u * v, sdd += (u - v) * (u - v);
  }
  m.meanx = static_cast<double>(mx);
  m.meany = static_cast<double>(my);
  m.meand = static_cast<double>(mx - my);
  if (p.size() >= 3) {
    m.sdx = static_cast<double>(std::sqrt(sxx / (n - 1)));
    m.sdy = static_cast<double>(std::sqrt(syy / (n - 1)));
    m.sdd = static_cast<double>(std::sqrt(sdd / (n - 1)));
    if (sxx != 0 && syy != 0) m.r = static_cast<double>(sxy / std::sqrt(sxx * syy));
  }
  return m;
}

void ExpectMatchesModel(const TCurveFit& cf, const Pairs& p, double tol, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(cf.NumData(), static_cast<int32_t>(p.size()));
  for (size_t i = 0; i < p.size(); ++i) {
    ASSERT_EQ(cf.DataX(static_cast<int32_t>(i + 1)), p[i].first) << "pair " << i + 1;
    ASSERT_EQ(cf.DataY(static_cast<int32_t>(i + 1)), p[i].second) << "pair " << i + 1;
  }
  const ModelStats m = Model(p);
  EXPECT_TRUE(RelNear(cf.MeanX(), m.meanx, tol));
  EXPECT_TRUE(RelNear(cf.MeanY(), m.meany, tol));
  EXPECT_TRUE(RelNear(cf.MeanDiff(), m.meand, tol));
  EXPECT_TRUE(RelNear(cf.StdDevX(), m.sdx, tol));
  EXPECT_TRUE(RelNear(cf.StdDevY(), m.sdy, tol));
  EXPECT_TRUE(RelNear(cf.StdDevDiff(), m.sdd, tol));
  EXPECT_TRUE(RelNear(cf.CorrCoeff(), m.r, tol));
}

TEST(CurveFitAccumulator, StartsEmptyWithDocumentedSettings) {
  TCurveFit cf;
  EXPECT_EQ(cf.NumData(), 0);
  EXPECT_EQ(cf.MinX(), kMax);
  EXPECT_EQ(cf.MaxX(), -kMax);
  EXPECT_EQ(cf.MinY(), kMax);
  EXPECT_EQ(cf.MaxY(), -kMax);
  EXPECT_EQ(cf.MeanX(), 0);
  EXPECT_EQ(cf.StdDevX(), 0);
  EXPECT_EQ(cf.CorrCoeff(), 0);
  EXPECT_EQ(cf.SpearmanRankCorr(), 0);
  EXPECT_EQ(cf.DataX(1), 0);
  EXPECT_TRUE(cf.ErrIndic().Empty());
  EXPECT_EQ(cf.SplineSmoothingFactor(), 0.5);
  EXPECT_TRUE(cf.SplineNatural1());
  EXPECT_TRUE(cf.SplineNaturalN());
  EXPECT_EQ(cf.SplineDerivY1(), 0);
  EXPECT_EQ(cf.SplineDerivYN(), 0);
  double q1 = -1, q2 = -1, q3 = -1;
  EXPECT_TRUE(cf.QuartilesX(q1, q2, q3));
  EXPECT_EQ(q1, 0);
  EXPECT_EQ(q2, 0);
  EXPECT_EQ(q3, 0);
}

TEST(CurveFitAccumulator, StoreGrowsPastItsFirstThousandRowsAndKeepsThePairs) {
  TCurveFit cf;
  for (int i = 1; i <= 2500; ++i) EXPECT_EQ(cf.EnterStatValue(i, -2.0 * i), i);
  EXPECT_EQ(cf.DataX(1), 1);
  EXPECT_EQ(cf.DataX(1000), 1000);
  EXPECT_EQ(cf.DataX(1001), 1001);
  EXPECT_EQ(cf.DataY(2500), -5000);
  EXPECT_EQ(cf.DataX(2501), 0);
  EXPECT_EQ(cf.DataY(0), 0);
  EXPECT_EQ(cf.DataY(-7), 0);
}

TEST(CurveFitAccumulator, RemovingPairOneOf2000KeepsOrderSumsButNotExtremes) {
  TCurveFit cf;
  for (int i = 1; i <= 2000; ++i) cf.EnterStatValue(i, 3.0 * i);
  cf.RemoveStatValue(1);
  EXPECT_EQ(cf.NumData(), 1999);
  EXPECT_EQ(cf.DataX(1), 2);
  EXPECT_EQ(cf.DataX(1999), 2000);
  EXPECT_EQ(cf.DataX(2000), 0);
  EXPECT_EQ(cf.MeanX(), 1001);
  // 1999 consecutive integers: sample variance n (n + 1) / 12.
  EXPECT_TRUE(RelNear(cf.StdDevX(), std::sqrt(1999.0 * 2000.0 / 12), 1e-14));
  EXPECT_EQ(cf.MinX(), 1);
  EXPECT_EQ(cf.MinY(), 3);

  const Pairs before = [&] {
    Pairs p;
    for (int i = 1; i <= cf.NumData(); ++i) p.emplace_back(cf.DataX(i), cf.DataY(i));
    return p;
  }();
  cf.RemoveStatValue(0);
  cf.RemoveStatValue(cf.NumData() + 1);
  ExpectMatchesModel(cf, before, 1e-14, "out-of-range removals");
}

// Random entering and removing (at the front, the back and inside), with
// data that drift far from the first pairs: the store must follow a plain
// list and the statistics its two-pass values.
TEST(CurveFitAccumulator, FollowsAModelThroughEnteringRemovingAndDrift) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::normal_distribution<double> noise(0, 1);
  TCurveFit cf;
  Pairs model;
  double level = 0;
  for (int step = 0; step < 6000; ++step) {
    const bool remove = !model.empty() && gen() % 5 < 2;
    if (remove) {
      const int kind = static_cast<int>(gen() % 3);
      const size_t k = kind == 0 ? 0 : kind == 1 ? model.size() - 1 : gen() % model.size();
      cf.RemoveStatValue(static_cast<int32_t>(k + 1));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      level += 5e3;  // ends near 2e7 with unit noise
      const double x = level + noise(gen);
      const double y = -0.5 * level + 3 * noise(gen);
      cf.EnterStatValue(x, y);
      model.emplace_back(x, y);
    }
    if (step % 500 == 499) ExpectMatchesModel(cf, model, 1e-13, "step " + std::to_string(step));
  }
  while (!model.empty()) {
    cf.RemoveStatValue(1);
    model.erase(model.begin());
  }
  EXPECT_EQ(cf.NumData(), 0);
  EXPECT_EQ(cf.MeanX(), 0);
}

// A sliding window (enter one, remove the oldest) whose data jump from
// around 0 to around 1e8 with a spread of 1: the sums were started about
// the first pair, 1e8 away from the data they finally describe.
TEST(CurveFitAccumulator, SlidingWindowFarFromTheFirstPairs) {
  std::mt19937_64 gen(zel_test::TestSeed());
  std::normal_distribution<double> noise(0, 1);
  TCurveFit cf;
  Pairs model;
  for (int step = 0; step < 3000; ++step) {
    const double level = step < 1000 ? 0.0 : step < 2000 ? 1e8 : -3e7;
    const double x = level + noise(gen), y = 2 * level + noise(gen);
    cf.EnterStatValue(x, y);
    model.emplace_back(x, y);
    if (model.size() > 200) {
      cf.RemoveStatValue(1);
      model.erase(model.begin());
    }
    if (step % 250 == 249) ExpectMatchesModel(cf, model, 1e-13, "step " + std::to_string(step));
  }
}

// Sums kept about a shift: data with a mean of 1e6 and a spread of 1 give
// the statistics to near machine precision (plain power sums lose about
// 12 digits here).
TEST(CurveFitAccumulator, LargeMeanDoesNotCancel) {
  TCurveFit cf;
  Pairs p;
  for (int i = 0; i < 1000; ++i) {
    const double x = 1e6 + (i % 17) / 8.0;  // exact binary fractions
    const double y = 2e6 - 3 * x + (i % 5) / 16.0;
    p.emplace_back(x, y);
  }
  Enter(cf, p);
  ExpectMatchesModel(cf, p, 2e-14, "offset 1e6");

  // NIST NumAcc4: 1001 values 1e7 + 0.1 k; certified mean 10000000.2 and
  // standard deviation 0.1, exact for the decimal data. The doubles nearest
  // to the data have the standard deviation 0.10000000055879354 (rational
  // arithmetic, Python fractions), 8.25 digits from the certified value.
  TCurveFit acc;
  for (const auto& [v, unused] : NistData("NumAcc4", 0, 0)) acc.EnterStatValue(v, v);
  ASSERT_EQ(acc.NumData(), 1001);
  EXPECT_GE(Digits(acc.MeanX(), 10000000.2), 15);
  EXPECT_TRUE(RelNear(acc.StdDevX(), 0.10000000055879354, 1e-14));
  EXPECT_EQ(acc.StdDevDiff(), 0);
  EXPECT_TRUE(RelNear(acc.CorrCoeff(), 1, 1e-12));
}

TEST(CurveFitAccumulator, RemovingANonFinitePairRestoresTheStatistics) {
  TCurveFit cf;
  cf.EnterStatValue(1, 1);
  cf.EnterStatValue(2, 4);
  cf.EnterStatValue(std::numeric_limits<double>::quiet_NaN(), 3);
  cf.EnterStatValue(0, 0);  // reciprocals of zero
  cf.EnterStatValue(4, 2);
  EXPECT_TRUE(std::isnan(cf.MeanX()));
  cf.RemoveStatValue(3);
  cf.RemoveStatValue(3);
  ExpectMatchesModel(cf, {{1, 1}, {2, 4}, {4, 2}}, 1e-15, "after removing (NaN, 3) and (0, 0)");
}

TEST(CurveFitAccumulator, SmallSamples) {
  TCurveFit cf;
  cf.EnterStatValue(1, 1);
  cf.EnterStatValue(2, 2);
  EXPECT_EQ(cf.StdDevX(), 0);  // fewer than three pairs
  EXPECT_EQ(cf.StdDevDiff(), 0);
  EXPECT_EQ(cf.CorrCoeff(), 0);
  cf.EnterStatValue(3, 3);
  EXPECT_EQ(cf.StdDevX(), 1);
  EXPECT_EQ(cf.CorrCoeff(), 1);

  int32_t n = -1;
  double mx, my, sx, sy, md, sd, r;
  cf.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(mx, 2);
  EXPECT_EQ(my, 2);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
  EXPECT_EQ(md, 0);
  EXPECT_EQ(sd, 0);
  EXPECT_EQ(r, 1);

  TCurveFit two;
  two.EnterStatValue(5, 1);
  two.EnterStatValue(7, 2);
  two.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(mx, 6);
  EXPECT_EQ(md, 4.5);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(r, 0);

  TCurveFit huge;  // Sxx Syy = 1e400 would overflow; r = 8 sqrt(3) / 14 (by hand)
  Enter(huge, {{1e100, 2e100}, {2e100, 3e100}, {4e100, 7e100}});
  EXPECT_TRUE(RelNear(huge.CorrCoeff(), 8 * std::sqrt(3.0) / 14, 1e-14));

  TCurveFit emptied;  // without pairs the quartiles are 0, not a removed value
  emptied.EnterStatValue(5, 7);
  emptied.RemoveStatValue(1);
  double q1 = -1, q2 = -1, q3 = -1;
  EXPECT_TRUE(emptied.QuartilesX(q1, q2, q3));
  EXPECT_EQ(q1, 0);
  EXPECT_EQ(q2, 0);
  EXPECT_EQ(q3, 0);

  TCurveFit constant;  // a constant variable has no correlation
  for (double y : {1.0, 5.0, 2.0}) constant.EnterStatValue(7, y);
  EXPECT_EQ(constant.CorrCoeff(), 0);
  EXPECT_EQ(constant.StdDevX(), 0);
}

TEST(CurveFitAccumulator, ErrorIndicatorsNameTheUndefinedTransformations) {
  struct Case {
    double x, y;
    std::vector<TCurveFitError> set;
  };
  const Case cases[] = {
      {0, 1, {cfeXLE0, cfeXEQ0}},
      {1, -2, {cfeYLE0}},
      {-3, 4, {cfeXLE0}},
      {2, 0, {cfeYLE0, cfeYEQ0}},
      {1e-31, 5, {cfeXEQ0}},
      {5, -1e-31, {cfeYLE0, cfeYEQ0}},
      {0, 0, {cfeXLE0, cfeYLE0, cfeXEQ0, cfeYEQ0}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    TCurveFit cf;
    cf.EnterStatValue(c.x, c.y);
    TCurveFitErrors expected;
    for (const TCurveFitError e : c.set) expected.Include(e);
    EXPECT_TRUE(cf.ErrIndic() == expected) << "(" << c.x << ", " << c.y << ")";
  }
  TCurveFit cf;
  cf.EnterStatValue(0, 1);
  cf.EnterStatValue(2, 3);
  cf.RemoveStatValue(1);  // the set covers every pair entered since Init
  EXPECT_TRUE(cf.ErrIndic().Contains(cfeXEQ0));
  cf.Init();
  EXPECT_TRUE(cf.ErrIndic().Empty());
  EXPECT_EQ(cf.NumData(), 0);
  EXPECT_EQ(cf.MinX(), kMax);
}

TEST(CurveFitAccumulator, FlipXYExchangesTheVariablesAndTwiceRestores) {
  TCurveFit cf;
  const Pairs p = {{1, -2}, {2, 3}, {4, 5}, {8, 13}};
  Enter(cf, p);
  const TCurveFitErrors err = cf.ErrIndic();
  cf.FlipXY();
  Pairs flipped;
  for (const auto& [x, y] : p) flipped.emplace_back(y, x);
  ExpectMatchesModel(cf, flipped, 1e-15, "flipped");
  EXPECT_EQ(cf.MinX(), -2);
  EXPECT_EQ(cf.MaxY(), 8);
  EXPECT_TRUE(cf.ErrIndic() == err);  // as entered
  // The fits consult the indicators in the new roles: x now holds the -2.
  double k0, k1, q;
  ZEL_EXPECT_THROW_MSG(cf.CalcLogFit(k0, k1, q), EZELMath2Error, "CalcLogFit: x must be positive");
  EXPECT_NO_THROW(cf.CalcExponentialFit(k0, k1, q));
  cf.FlipXY();
  ExpectMatchesModel(cf, p, 1e-15, "flipped back");
  EXPECT_EQ(cf.MinX(), 1);
  EXPECT_EQ(cf.MaxY(), 13);
  ZEL_EXPECT_THROW_MSG(cf.CalcExponentialFit(k0, k1, q), EZELMath2Error, "CalcExponentialFit: y must be positive");
}

// The statistics of R (tests/data/curvefit/make_reference.R): quantile
// type 6 for the quartiles, the sample skewness and excess kurtosis.
TEST(CurveFitAccumulator, DescriptiveStatisticsAgreeWithR) {
  const Reference& ref = Reference::Get();
  for (const std::string set : {"cars", "states", "trees"}) {
    SCOPED_TRACE(set);
    TCurveFit cf;
    Enter(cf, ref.Data(set));
    const auto v = [&](const char* key) { return ref.Value(set, key); };
    EXPECT_TRUE(RelNear(cf.MeanX(), v("meanx"), 1e-15));
    EXPECT_TRUE(RelNear(cf.MeanY(), v("meany"), 1e-15));
    EXPECT_TRUE(RelNear(cf.MeanDiff(), v("meandiff"), 1e-14));
    EXPECT_TRUE(RelNear(cf.StdDevX(), v("sdx"), 1e-14));
    EXPECT_TRUE(RelNear(cf.StdDevY(), v("sdy"), 1e-14));
    EXPECT_TRUE(RelNear(cf.StdDevDiff(), v("sddiff"), 1e-14));
    EXPECT_TRUE(RelNear(cf.CorrCoeff(), v("r"), 1e-14));
    double q1, q2, q3;
    EXPECT_TRUE(cf.QuartilesX(q1, q2, q3));
    EXPECT_TRUE(RelNear(q1, v("q1x"), 1e-15));
    EXPECT_TRUE(RelNear(q2, v("q2x"), 1e-15));
    EXPECT_TRUE(RelNear(q3, v("q3x"), 1e-15));
    EXPECT_TRUE(cf.QuartilesY(q1, q2, q3));
    EXPECT_TRUE(RelNear(q1, v("q1y"), 1e-15));
    EXPECT_TRUE(RelNear(q2, v("q2y"), 1e-15));
    EXPECT_TRUE(RelNear(q3, v("q3y"), 1e-15));
    EXPECT_TRUE(RelNear(cf.SkewnessX(), v("skewx"), 1e-13));
    EXPECT_TRUE(RelNear(cf.KurtosisX(), v("kurtx"), 1e-13));
    EXPECT_TRUE(RelNear(cf.SkewnessY(), v("skewy"), 1e-13));
    EXPECT_TRUE(RelNear(cf.KurtosisY(), v("kurty"), 1e-13));
  }
  TCurveFit three;  // skewness and kurtosis need four pairs
  Enter(three, {{1, 1}, {2, 5}, {9, 2}});
  EXPECT_EQ(three.SkewnessX(), 0);
  EXPECT_EQ(three.KurtosisY(), 0);
}

TEST(CurveFitAccumulator, MeanAnglesLieInTheQuadrantOfTheMeanDirection) {
  struct Case {
    std::vector<double> deg;
    double mean;
  };
  const Case cases[] = {{{30, 60}, 45}, {{90, 180}, 135},  {{170, 190}, 180}, {{270, 360}, 315},
                        {{350, 20}, 5}, {{200, 250}, 225}, {{}, 0},           {{-1e-14}, 0}};
  for (const Case& c : cases) {
    TCurveFit cf;
    for (double d : c.deg) cf.EnterStatValue(d, 720 + d);
    const double mx = cf.MeanAngleX(), my = cf.MeanAngleY();
    EXPECT_NEAR(mx, c.mean, 1e-12) << c.deg.size() << " angles";
    EXPECT_NEAR(my, c.mean, 1e-10);
    EXPECT_GE(mx, 0);
    EXPECT_LT(mx, 360);
  }
}

}  // namespace
