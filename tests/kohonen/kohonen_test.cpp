// TKohonen: dimensioning, the training schedule and window, hand-worked
// training cases, abort, application and the weights in data units.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "kohonen/kohonen_fixture.h"
#include "support/zel_test.h"
#include "zelnumkit/base/univconst.h"
#include "zelnumkit/platform/random.h"
#include "zelnumkit/vector.h"

namespace {

using namespace kohonen_test;
using Zel_platform::TObject;
using Zel_vector::TVector;

std::unique_ptr<TVector> Input(const std::vector<double>& v) {
  auto t = std::make_unique<TVector>();
  t->SetVecSize(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) t->SetVal(static_cast<int32_t>(i + 1), v[i]);
  return t;
}

TEST(Kohonen, NewMapHasItsDefaultsAndOneRandomWeight) {
  TKohonen k;
  EXPECT_EQ(k.SizeX(), 1);
  EXPECT_EQ(k.SizeY(), 1);
  EXPECT_EQ(k.NrOfInSens(), 1);
  EXPECT_EQ(k.InitialNeighbors(), 2);
  EXPECT_EQ(k.NrOfTrnSteps(), 200);
  EXPECT_EQ(k.InitialAlpha(), 1.0);
  EXPECT_FALSE(k.Cyclic());
  EXPECT_EQ(k.TrainData().NrOfColumns(), 1);
  EXPECT_EQ(k.TrainData().NrOfRows(), 1);
  const double w = k.Weights(1, 1, 1);  // mean and deviation are 0: the stored weight
  EXPECT_GE(w, -0.1);
  EXPECT_LT(w, 0.1);
  EXPECT_EQ(k.Weights(2, 1, 1), 0.0);
}

TEST(Kohonen, RedimensioningZeroesTheWeightsAndIgnoresSizesBelowOne) {
  TKohonen k;
  TMatrix d;
  FillObjects(d, 3, {1, 2, 3, 4, 5, 6});  // 2 objects of 3 components
  k.SetDataMat(d);
  d.SetVal(1, 1, 99);  // the map holds a copy
  EXPECT_EQ(k.NrOfInSens(), 3);
  EXPECT_EQ(k.TrainData().NrOfRows(), 2);
  EXPECT_EQ(k.TrainData().GetVal(1, 1), 1.0);
  EXPECT_EQ(k.MeanVec().NrOfElem(), 3);

  k.SetSizeX(3);
  k.SetSizeY(2);
  k.Trainit();
  k.SetSizeX(0);
  k.SetSizeY(-1);
  EXPECT_EQ(k.SizeX(), 3);
  EXPECT_NE(AllWeights(k), std::vector<double>(18, 0.0));  // trained, untouched
  k.SetSizeY(4);
  EXPECT_EQ(AllWeights(k), std::vector<double>(36, 0.0));

  k.SetNumInsens(0);
  EXPECT_EQ(k.NrOfInSens(), 3);
  k.SetNumInsens(2);  // drops the data: 2 components x 2 objects of zeros
  EXPECT_EQ(k.TrainData().NrOfColumns(), 2);
  EXPECT_EQ(k.TrainData().NrOfRows(), 2);
  EXPECT_EQ(k.TrainData().GetVal(1, 1), 0.0);
  EXPECT_EQ(k.StdDevVec().NrOfElem(), 2);
  EXPECT_EQ(AllWeights(k), std::vector<double>(24, 0.0));
}

TEST(Kohonen, TrainitStartsFromTheGeneratorsWeights) {
  // NrOfTrnSteps 1 runs one step with a = 0: rate 0, the random weights stay.
  // Below 1 it trains the same way (no division by zero).
  for (const int32_t steps : {1, 0, -3}) {
    TKohonen k, r;
    k.SetSizeX(3);
    k.SetSizeY(2);
    r.SetSizeX(3);
    r.SetSizeY(2);
    k.SetNrOfTrnSteps(steps);
    std::vector<int32_t> percents;
    k.OnFeedback = [&](TObject* s, int32_t p) {
      EXPECT_EQ(s, &k);
      percents.push_back(p);
    };
    Zel_platform::RandSeed(zel_test::TestSeed());
    k.Trainit();
    Zel_platform::RandSeed(zel_test::TestSeed());
    r.SetWeigtsToRandom();
    EXPECT_EQ(percents, std::vector<int32_t>{100}) << steps;
    EXPECT_EQ(k.CurrentStep(), 2);
    EXPECT_EQ(k.CurrentAlpha(), 0.0);
    EXPECT_EQ(AllWeights(k), AllWeights(r)) << steps;
    for (double w : AllWeights(k)) {
      EXPECT_GE(w, -0.1);
      EXPECT_LT(w, 0.1);
    }
  }
}

// Radius round((N - 1) a^2 + 1) and rate alpha a^2, a = (200 - s) / 200, for
// N = 2: radius 2 while a^2 >= 0.5 (s <= 58), then 1; percent round(s / 2)
// with halves to even.
TEST(Kohonen, ScheduleShrinksQuadraticallyOverTheSteps) {
  TKohonen k;
  struct Step {
    int32_t s, radius, percent;
    double alpha;
  };
  std::vector<Step> seen;
  k.OnFeedback = [&](TObject*, int32_t p) {
    seen.push_back({k.CurrentStep(), k.CurrentNeighbors(), p, k.CurrentAlpha()});
  };
  k.Trainit();
  ASSERT_EQ(seen.size(), 199u);
  EXPECT_EQ(k.CurrentStep(), 200);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].s, static_cast<int32_t>(i + 1));
    EXPECT_EQ(seen[i].radius, seen[i].s <= 58 ? 2 : 1) << seen[i].s;
  }
  EXPECT_DOUBLE_EQ(seen[0].alpha, 0.990025);    // (199/200)^2
  EXPECT_DOUBLE_EQ(seen[198].alpha, 0.000025);  // (1/200)^2
  EXPECT_EQ(seen[0].percent, 0);                // round(0.5)
  EXPECT_EQ(seen[2].percent, 2);                // round(1.5)
  EXPECT_EQ(seen[4].percent, 2);                // round(2.5)
  EXPECT_EQ(seen[198].percent, 100);            // round(99.5)

  // A further call runs one step with the current number and stops.
  seen.clear();
  k.ContinueTraining();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].s, 200);
  EXPECT_EQ(seen[0].alpha, 0.0);
  EXPECT_EQ(k.CurrentStep(), 201);
}

// One object equal to node (1, 1) of an N x N map whose other weights are 0,
// one step at radius 2: the nodes of the window move (D - e = 1, f = alpha /
// 2), all others stay 0. Torus radius: N div 2 - 1 when 2 >= N div 2.
TEST(Kohonen, WindowIsASquareClippedOrWrappedAroundTheWinner) {
  struct Case {
    int32_t n;
    bool cyclic;
    std::vector<int32_t> axis;  // columns (and rows) of the window
  } cases[] = {
      {4, false, {1, 2, 3}},      {4, true, {4, 1, 2}},  {5, true, {5, 1, 2}},
      {6, true, {5, 6, 1, 2, 3}}, {6, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    TKohonen k;
    TMatrix d;
    FillObjects(d, 1, {1.0});
    k.SetDataMat(d);
    MapParts p;
    p.SizeX = p.SizeY = c.n;
    p.Cyclic = c.cyclic;
    p.MaxSteps = 1000000;  // radius round(a^2 + 1) = 2, rate about 1
    p.Weights.assign(static_cast<size_t>(c.n * c.n), 0.0);
    p.Weights[0] = 1.0;
    ASSERT_TRUE(LoadParts(k, p));
    k.OnFeedback = [&](TObject*, int32_t) { k.AbortTraining(); };
    k.ContinueTraining();
    ASSERT_EQ(k.CurrentNeighbors(), 2);
    const double f = k.CurrentAlpha() / 2;
    for (int32_t x = 1; x <= c.n; ++x)
      for (int32_t y = 1; y <= c.n; ++y) {
        const bool in = std::count(c.axis.begin(), c.axis.end(), x) && std::count(c.axis.begin(), c.axis.end(), y);
        const double expected = (x == 1 && y == 1) ? 1.0 : in ? f : 0.0;
        EXPECT_EQ(k.Weights(x, y, 1), expected) << "n " << c.n << " cyclic " << c.cyclic << " at " << x << "," << y;
      }
  }
}

// Small maps worked through the training rule outside the library
// (tests/data/kohonen_reference.py): 3 x 1 and 4 x 4 grids, two objects,
// one and two steps, clipped and wrapped, and repeated calls.
TEST(Kohonen, TrainingMatchesHandWorkedCases) {
  const auto rows = zel_test::ReadRefTable("kohonen_reference.txt");
  ASSERT_EQ(rows.size(), 28u);
  for (size_t i = 0; i < rows.size(); i += 4) {
    const auto& h = rows[i];
    ASSERT_EQ(h.Fields[0], "case");
    MapParts p;
    p.SizeX = static_cast<int32_t>(h.Num(2));
    p.SizeY = static_cast<int32_t>(h.Num(3));
    p.NrInSens = static_cast<int32_t>(h.Num(4));
    p.Cyclic = h.Num(5) != 0;
    p.MaxNeighb = static_cast<int32_t>(h.Num(6));
    p.MaxSteps = static_cast<int32_t>(h.Num(7));
    p.MaxAlpha = h.Num(8);
    p.CurStep = static_cast<int32_t>(h.Num(9));
    const int calls = static_cast<int>(h.Num(10));
    std::vector<double> data, expect;
    for (size_t j = 1; j < rows[i + 1].Fields.size(); ++j) data.push_back(rows[i + 1].Num(j));
    for (size_t j = 1; j < rows[i + 2].Fields.size(); ++j) p.Weights.push_back(rows[i + 2].Num(j));
    for (size_t j = 1; j < rows[i + 3].Fields.size(); ++j) expect.push_back(rows[i + 3].Num(j));

    TKohonen k;
    TMatrix d;
    FillObjects(d, p.NrInSens, data);
    k.SetDataMat(d);
    ASSERT_TRUE(LoadParts(k, p));
    for (int c = 0; c < calls; ++c) k.ContinueTraining();
    const std::vector<double> w = AllWeights(k);
    ASSERT_EQ(w.size(), expect.size());
    for (size_t j = 0; j < w.size(); ++j) EXPECT_DOUBLE_EQ(w[j], expect[j]) << h.Fields[1] << " weight " << j;
  }
}

TEST(Kohonen, AbortFromFeedbackEndsAfterTheStep) {
  TKohonen k;
  int calls = 0;
  k.OnFeedback = [&](TObject*, int32_t) {
    if (++calls == 1) k.AbortTraining();
  };
  k.Trainit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(k.CurrentStep(), 2);
  k.ContinueTraining();  // the flag was cleared: runs to the end
  EXPECT_EQ(calls, 199);
  EXPECT_EQ(k.CurrentStep(), 200);
  k.AbortTraining();  // an abort before the call is cleared on entry
  k.SetNrOfTrnSteps(210);
  k.ContinueTraining();
  EXPECT_EQ(k.CurrentStep(), 210);
}

// A handler may redimension the map or replace its data between steps; the
// next step trains the new shape.
TEST(Kohonen, FeedbackMayRedimensionBetweenSteps) {
  TKohonen k;
  TMatrix d;
  FillObjects(d, 2, {1, 2, 3, 4, 5, 6});
  k.SetDataMat(d);
  k.SetNrOfTrnSteps(4);
  k.OnFeedback = [&](TObject*, int32_t) {
    if (k.CurrentStep() == 1) {
      k.SetSizeX(5);
      k.SetNumInsens(3);
    } else if (k.CurrentStep() == 2) {
      TMatrix e;
      FillObjects(e, 1, {0.5});
      k.SetDataMat(e);
    }
  };
  k.Trainit();
  EXPECT_EQ(k.CurrentStep(), 4);
  EXPECT_EQ(k.SizeX(), 5);
  EXPECT_EQ(k.NrOfInSens(), 1);
  // Step 3 (a = 1/4: rate 1/16, radius 1) on zeros: winner (1, 1), window
  // x = 1..2, both pulled by 1/16 towards 0.5.
  EXPECT_EQ(AllWeights(k), (std::vector<double>{0.03125, 0.03125, 0, 0, 0}));
}

TEST(Kohonen, AbortFromAnotherThread) {
  TKohonen k;
  k.SetNrOfTrnSteps(1000000);
  std::atomic<bool> started{false}, aborted{false};
  std::thread other([&] {
    while (!started.load()) std::this_thread::yield();
    k.AbortTraining();
    aborted.store(true);
  });
  k.OnFeedback = [&](TObject*, int32_t) {
    started.store(true);
    while (!aborted.load()) std::this_thread::yield();
  };
  k.Trainit();
  other.join();
  EXPECT_EQ(k.CurrentStep(), 2);
}

// After StandardizeData, the weights read in data units are inputs that
// ApplyIt maps back to their own node at distance 0 (up to rounding), also
// for a constant component (standard deviation 0).
TEST(Kohonen, ApplyItFindsTheNodeOfItsOwnWeights) {
  TKohonen k;
  TMatrix d;
  FillObjects(d, 3, {1, 10, 5, 2, 30, 5, 4, 20, 5, 8, 50, 5, 3, 40, 5});
  k.SetDataMat(d);
  k.SetSizeX(3);
  k.SetSizeY(2);
  k.StandardizeData();
  EXPECT_DOUBLE_EQ(k.MeanVec().GetVal(1), 3.6);
  EXPECT_EQ(k.StdDevVec().GetVal(3), 0.0);
  EXPECT_EQ(k.TrainData().GetVal(3, 1), 0.0);  // constant component centred
  Zel_platform::RandSeed(zel_test::TestSeed());
  k.SetNrOfTrnSteps(20);
  k.Trainit();
  for (int32_t x = 1; x <= 3; ++x)
    for (int32_t y = 1; y <= 2; ++y) {
      EXPECT_NEAR(k.Weights(x, y, 3), 5.0, 0.1);
      int32_t bx = 0, by = 0;
      double dist = -1;
      k.ApplyIt(*Input({k.Weights(x, y, 1), k.Weights(x, y, 2), k.Weights(x, y, 3)}), bx, by, dist);
      EXPECT_EQ(bx, x);
      EXPECT_EQ(by, y);
      EXPECT_LT(dist, 1e-24);
    }
}

TEST(Kohonen, ApplyItReadsMissingComponentsAsZeroAndKeepsTheFirstOfTies) {
  TKohonen k;
  MapParts p;
  p.SizeX = 3;
  p.NrInSens = 2;
  p.Weights = {1, 0, 1, 1, 1, 0};  // node 3 repeats node 1
  p.Means = {0.5, 0};
  p.StdDevs = {2, 0};
  ASSERT_TRUE(LoadParts(k, p));
  EXPECT_EQ(k.Weights(2, 1, 1), 2.5);  // 1 * 2 + 0.5
  EXPECT_EQ(k.Weights(2, 1, 2), 1.0);  // 1 + 0

  int32_t bx = -7, by = -7;
  double dist = -1;
  k.ApplyIt(*Input({2.5}), bx, by, dist);  // z = (1, 0)
  EXPECT_EQ(bx, 1);
  EXPECT_EQ(by, 1);
  EXPECT_EQ(dist, 0.0);
  k.ApplyIt(*Input({0.5, 1}), bx, by, dist);  // z = (0, 1): node 2 at 1
  EXPECT_EQ(bx, 2);
  EXPECT_EQ(dist, 1.0);

  bx = by = -7;
  k.ApplyIt(*Input({std::nan(""), 0}), bx, by, dist);  // no node wins
  EXPECT_EQ(bx, -7);
  EXPECT_EQ(by, -7);
  EXPECT_EQ(dist, Zel_univconst::uc_MaxDouble);
}

}  // namespace
