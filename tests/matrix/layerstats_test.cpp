// TMat4D layer statistics: the four statistics per pixel, the block and the
// result matrix, results independent of the number of threads, progress on
// both channels and events on the calling thread only.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

using Method = void (TMat4D::*)(TMatrix&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t) const;

struct Stat {
  const char* name;
  Method method;
};

const Stat kStats[] = {{"mean", &TMat4D::MeanOfLayersToMatrix},
                       {"maximum", &TMat4D::MaximumOfLayersToMatrix},
                       {"minimum", &TMat4D::MinimumOfLayersToMatrix},
                       {"standard deviation", &TMat4D::StdDevOfLayersToMatrix}};

// Runs a statistic over the whole array.
TMatrix& RunStat(const TMat4D& m, const Stat& s, TMatrix& out, int32_t threads) {
  (m.*s.method)(out, 0, 0, 0, 0, 0, 0, 0, 0, threads);
  return out;
}

}  // namespace

// One pixel holding 1, 2, 3, 4 in its layers (one time slot) and one
// holding -5 once: mean, largest, smallest, population standard deviation.
TEST(LayerStats, FourStatisticsOfAPixel) {
  TMat4D m;
  m.Resize(2, 1, 4, 1);
  for (int32_t z = 1; z <= 4; ++z) m.SetVal(1, 1, z, 1, z);
  m.SetVal(2, 1, 3, 1, -5);
  const double want[4][2] = {{2.5, -1.25}, {4, 0}, {1, -5}, {std::sqrt(1.25), std::sqrt(75.0 / 16)}};
  for (int s = 0; s < 4; ++s)
    for (int32_t threads : {1, 2}) {
      TMatrix out;
      RunStat(m, kStats[s], out, threads);
      ASSERT_EQ(out.NrOfColumns(), 2);
      ASSERT_EQ(out.NrOfRows(), 1);
      EXPECT_DOUBLE_EQ(out(1, 1), want[s][0]) << kStats[s].name << ", " << threads << " threads";
      EXPECT_DOUBLE_EQ(out(2, 1), want[s][1]) << kStats[s].name << ", " << threads << " threads";
    }

  // A block of one layer and one time slot: the values themselves, spread 0.
  TMatrix out;
  m.MeanOfLayersToMatrix(out, 0, 0, 0, 0, 3, 3, 1, 1, 1);
  EXPECT_EQ(out(2, 1), -5);
  m.StdDevOfLayersToMatrix(out, 0, 0, 0, 0, 3, 3, 1, 1, 2);
  EXPECT_EQ(out(1, 1), 0);
}

// Element (x, y, z, t) = x + 10 y + z t on 3 x 2 x 4 x 5: over the 20
// layer-time-slot pairs the mean of z t is (1+2+3+4)(1+..+5) / 20 = 7.5,
// the largest 20, the smallest 1.
TEST(LayerStats, BlockAndResultMatrix) {
  TMat4D m;
  m.Resize(3, 2, 4, 5);
  for (int32_t t = 1; t <= 5; ++t)
    for (int32_t z = 1; z <= 4; ++z)
      for (int32_t y = 1; y <= 2; ++y)
        for (int32_t x = 1; x <= 3; ++x) m.SetVal(x, y, z, t, x + 10 * y + z * t);
  TMatrix out;
  m.MeanOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(out.NrOfColumns(), 3);
  EXPECT_EQ(out.NrOfRows(), 2);
  EXPECT_EQ(out(3, 2), 23 + 7.5);
  m.MaximumOfLayersToMatrix(out, 2, 3, 2, 2, 2, 3, 4, 5, 2);  // z t over 2..3 x 4..5
  EXPECT_EQ(out.NrOfColumns(), 2);
  EXPECT_EQ(out.NrOfRows(), 1);
  EXPECT_EQ(out(1, 1), 22 + 15);
  m.MinimumOfLayersToMatrix(out, 3, 2, 0, 0, 2, 3, 4, 5, 2);
  EXPECT_EQ(out(2, 2), 23 + 8);
}

// The literal one-pass form sqrt(sum v^2 / N - mean^2) loses every digit
// for values near 1e9; the deviations about the pixel's mean keep them.
TEST(LayerStats, StandardDeviationOfLargeValues) {
  TMat4D m;
  m.Resize(1, 1, 2, 2);
  const double v[] = {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4};
  for (int i = 0; i < 4; ++i) m.SetVal(1, 1, i / 2 + 1, i % 2 + 1, v[i]);
  TMatrix out;
  m.StdDevOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_DOUBLE_EQ(out(1, 1), std::sqrt(1.25));
}

TEST(LayerStats, NonFiniteValues) {
  TMat4D m;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  m.Resize(3, 1, 2, 1);
  m.SetVal(1, 1, 1, 1, -inf);
  m.SetVal(1, 1, 2, 1, nan);
  m.SetVal(2, 1, 1, 1, nan);
  m.SetVal(2, 1, 2, 1, nan);
  m.SetVal(3, 1, 1, 1, inf);
  TMatrix out;
  m.MaximumOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(out(1, 1), -inf);                                 // NaN skipped, the true maximum
  EXPECT_EQ(out(2, 1), -std::numeric_limits<double>::max());  // nothing but NaN
  EXPECT_EQ(out(3, 1), inf);
  m.MinimumOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 2);
  EXPECT_EQ(out(1, 1), -inf);
  EXPECT_EQ(out(3, 1), 0);
  m.MeanOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 2);
  EXPECT_TRUE(std::isnan(out(1, 1)));
}

TEST(LayerStats, SameResultsForEveryThreadCount) {
  TMat4D m;
  m.Resize(37, 23, 6, 3);
  Zel_platform::RandSeed(zel_test::TestSeed());
  m.FillRandomGauss(1e6, 3);
  for (const Stat& s : kStats) {
    TMatrix one, other;
    RunStat(m, s, one, 1);
    for (int32_t threads : {2, 3, 8, 64}) {
      (m.*s.method)(other, 3, 35, 0, 0, 2, 5, 0, 0, threads);
      TMatrix sub;
      (m.*s.method)(sub, 3, 35, 0, 0, 2, 5, 0, 0, 1);
      EXPECT_EQ(other.CRCofData(), sub.CRCofData()) << s.name << ", " << threads << " threads";
      RunStat(m, s, other, threads);
      EXPECT_EQ(other.CRCofData(), one.CRCofData()) << s.name << ", " << threads << " threads";
    }
  }
}

// One thread: one ProcStat step per Trunc(P / 100) + 1 pixels, with
// MathFeedBackProc. Threads: each column adds 100 / columns; the feedback
// runs on the calling thread only, as do the result matrix's events.
TEST(LayerStats, ProgressAndEventsOnTheCallingThread) {
  TMat4D m;
  m.Resize(30, 20, 3, 2);
  m.FillRandomUniform(0, 1);
  const std::thread::id caller = std::this_thread::get_id();
  int calls = 0;
  bool foreign = false;
  Zel_zelbase::MathFeedBackProc = [&](double) {
    ++calls;
    foreign = foreign || std::this_thread::get_id() != caller;
  };
  TMatrix out;
  int changes = 0;
  out.OnChange = [&](TObject*) {
    ++changes;
    foreign = foreign || std::this_thread::get_id() != caller;
  };
  double before = Zel_zelbase::ProcStat.load();
  m.MeanOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Zel_zelbase::ProcStat.load() - before, 85);  // 600 pixels, step 7
  EXPECT_EQ(calls, 85);
  EXPECT_EQ(changes, 2 + 600);  // resize, fill, one per result

  before = Zel_zelbase::ProcStat.load();
  calls = 0;
  m.StdDevOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 4);
  EXPECT_NEAR(Zel_zelbase::ProcStat.load() - before, 100, 1e-9);
  EXPECT_GE(calls, 1);
  EXPECT_FALSE(foreign);
  Zel_zelbase::MathFeedBackProc = nullptr;

  m.MinimumOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, 0);  // below 1 counts as 1
  EXPECT_EQ(out.NrOfColumns(), 30);
}
