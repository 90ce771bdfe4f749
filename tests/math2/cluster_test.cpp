// k-means, centre finding, neighbours, Gaussian kernels and image
// correlation. Expected values are worked out by hand from the definitions
// (comments show the arithmetic); the R comparisons are in
// cluster_reference_test.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/math2/cluster.h"

using namespace Zel_math2;
using Zel_platform::TBitmap;
using Zel_platform::TRect;

namespace {

// A matrix of rows (one object per row).
void SetRows(TMatrix& m, const std::vector<std::vector<double>>& rows) {
  m.Resize(static_cast<int32_t>(rows.empty() ? 0 : rows[0].size()), static_cast<int32_t>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), rows[r][c]);
}

std::unique_ptr<TVector> Vec(const std::vector<double>& v) {
  auto x = std::make_unique<TVector>();
  x->Resize(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) x->SetVal(static_cast<int32_t>(i + 1), v[i]);
  return x;
}

}  // namespace

// Rows 1, 3, 5 near (0, 0) and rows 2, 4, 6, 7, 8 near (10, 10): from the
// start rows 1 and 2 the groups are found in one step; the larger group is
// renumbered 1.
TEST(KMeans, TwoGroupsRenumberedBySize) {
  TMatrix x, centers;
  SetRows(x, {{0, 0}, {10, 10}, {1, 0}, {11, 10}, {0, 1}, {10, 11}, {9, 10}, {10, 9}});
  TIntVector assign, sizes;
  const double total = kMeansClustering(x, 0, 0, 2, 0, centers, assign, sizes);
  const std::vector<int32_t> expect = {2, 1, 2, 1, 2, 1, 1, 1};
  for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(assign.GetVal(i), expect[static_cast<size_t>(i - 1)]) << i;
  EXPECT_EQ(sizes.GetVal(1), 5);
  EXPECT_EQ(sizes.GetVal(2), 3);
  ASSERT_EQ(centers.NrOfColumns(), 2);
  ASSERT_EQ(centers.NrOfRows(), 2);
  // Centre 1 = mean of (10,10),(11,10),(10,11),(9,10),(10,9) = (10, 10);
  // centre 2 = mean of (0,0),(1,0),(0,1) = (1/3, 1/3).
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 1), 10);
  EXPECT_DOUBLE_EQ(centers.GetVal(2, 1), 10);
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 2), 1.0 / 3);
  // Group 1: 0 + 1 + 1 + 1 + 1 = 4; group 2: 2/9 + (4/9 + 1/9) * 2 = 12/9.
  EXPECT_NEAR(total, 4 + 12.0 / 9, 1e-14);
}

TEST(KMeans, SizesAndErrors) {
  TMatrix x, centers;
  SetRows(x, {{1, 2}, {3, 5}, {-1, 4}});
  TIntVector assign;
  EXPECT_EQ(kMeansClustering(x, 7, 9, 3, centers, assign), 0.0);  // every object its own cluster
  ZEL_EXPECT_THROW_MSG(kMeansClustering(x, 0, 0, 4, centers, assign), EZELMath2Error,
                       "kMeansClustering: number of clusters is greater than number of objects");
  ZEL_EXPECT_THROW_MSG(kMeansClustering(x, 0, 0, 0, centers, assign), EZELMath2Error,
                       "kMeansClustering: number of clusters must be at least 1");
}

// An assignment left in ClustAssign that equals the first assignment must
// not stop the method at the start rows: the centres are the group means.
TEST(KMeans, StaleAssignmentStillComputesCentres) {
  TMatrix x, centers;
  SetRows(x, {{0}, {10}, {1}, {11}, {2}});
  TIntVector assign;
  assign.Resize(5);
  const int32_t first[] = {1, 2, 1, 2, 1};  // nearest start row of each object
  for (int32_t i = 1; i <= 5; ++i) assign.SetVal(i, first[i - 1]);
  const double total = kMeansClustering(x, 0, 0, 2, centers, assign);
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 1), 1);     // (0 + 1 + 2) / 3, the larger group first
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 2), 10.5);  // (10 + 11) / 2
  EXPECT_DOUBLE_EQ(total, 2 + 0.5);              // 1 + 0 + 1 and 0.25 + 0.25
}

TEST(KMeans, SeedGivesReproducibleStartAndAbortReturnsMinusOne) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::normal_distribution<double> g;
  TMatrix x;
  x.Resize(3, 200);
  for (int32_t r = 1; r <= 200; ++r)
    for (int32_t c = 1; c <= 3; ++c) x.SetVal(c, r, g(rng) + (r % 4) * 3);
  TMatrix c1, c2;
  TIntVector a1, a2, s1, s2;
  const double t1 = kMeansClustering(x, 0, 0, 4, 17, c1, a1, s1);
  const double t2 = kMeansClustering(x, 0, 0, 4, 17, c2, a2, s2);
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(a1.CRCofData(), a2.CRCofData());

  Zel_zelbase::AbortMathProc = true;
  const double t3 = kMeansClustering(x, 0, 0, 4, 17, c2, a2, s2);
  Zel_zelbase::AbortMathProc = false;
  EXPECT_EQ(t3, -1.0);
}

TEST(KMeans, EstimatedSteps) {
  EXPECT_EQ(kMeansEstimatedSteps(10, 2, 2), 20);  // the lower bound
  // 0.18232 * 1000 - 9.2427 - 17.557 + 0.38775 * sqrt(1e5) - 108 = 170.14
  EXPECT_EQ(kMeansEstimatedSteps(10000, 100, 10), 170);
}

// Plain reduction: the all-pairs scan for every merge, as the definition
// states it (ties keep the first pair in row-major order).
std::vector<std::vector<double>> ReduceByScan(std::vector<std::vector<double>> x, size_t k) {
  std::vector<double> w(x.size(), 1.0);
  size_t hi = x.size() - 1;
  while (hi + 1 > k) {
    double best = std::numeric_limits<double>::infinity();
    size_t bi = 0, bj = 1;
    for (size_t i = 0; i <= hi; ++i)
      for (size_t j = i + 1; j <= hi; ++j) {
        double d = 0;
        for (size_t c = 0; c < x[i].size(); ++c) d += (x[i][c] - x[j][c]) * (x[i][c] - x[j][c]);
        if (d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    for (size_t c = 0; c < x[bi].size(); ++c) x[bi][c] = (x[bi][c] * w[bi] + x[bj][c] * w[bj]) / (w[bi] + w[bj]);
    w[bi] += w[bj];
    x[bj] = x[hi];
    w[bj] = w[hi];
    --hi;
  }
  x.resize(k);
  return x;
}

TEST(FindCenters, MergesClosestPairsByWeightedMeans) {
  // 0, 1, 10, 12: (0, 1) -> 0.5 (weight 2), 12 moves to place 2; then
  // (12, 10) -> 11. Centres 0.5 and 11, each 10.5 from the other.
  TMatrix x, centers;
  SetRows(x, {{0}, {1}, {10}, {12}});
  const std::string before = x.CRCofData();
  centers.Resize(1, 2);
  double md = 0;
  FindCenters(x, 1, 4, 2, centers, md);
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 1), 0.5);
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 2), 11);
  EXPECT_DOUBLE_EQ(md, 10.5);
  EXPECT_EQ(x.CRCofData(), before);

  // k = number of rows: the rows themselves.
  centers.Resize(1, 4);
  FindCenters(x, 1, 4, 4, centers, md);
  for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(centers.GetVal(1, r), x.GetVal(1, r));

  // Objects 1e5 apart (squared distance 1e10) are still merged, and no
  // scratch file appears in the working directory.
  SetRows(x, {{0}, {1e5}, {3e5}});
  centers.Resize(1, 2);
  FindCenters(x, 1, 3, 2, centers, md);
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 1), 5e4);
  EXPECT_DOUBLE_EQ(centers.GetVal(1, 2), 3e5);
  EXPECT_DOUBLE_EQ(md, 2.5e5);
  EXPECT_FALSE(std::filesystem::exists("MAT.$$$"));

  ZEL_EXPECT_THROW_MSG(FindCenters(x, 0, 3, 2, centers, md), EZELMath2Error,
                       "FindCenters: row range outside the data matrix");
  ZEL_EXPECT_THROW_MSG(FindCenters(x, 1, 3, 0, centers, md), EZELMath2Error,
                       "FindCenters: number of centres must be at least 1");
}

// The cached search merges exactly what the all-pairs scan merges, also on
// integer grid data full of equal distances.
TEST(FindCenters, SameCentresAsThePlainScan) {
  std::mt19937_64 rng(zel_test::TestSeed());
  std::uniform_int_distribution<int> cell(0, 6);
  for (int trial = 0; trial < 20; ++trial) {
    const size_t n = 30 + static_cast<size_t>(trial), k = 1 + static_cast<size_t>(trial % 7);
    std::vector<std::vector<double>> rows(n, std::vector<double>(2));
    for (auto& r : rows)
      for (double& v : r) v = cell(rng);
    TMatrix x, centers;
    SetRows(x, rows);
    centers.Resize(2, static_cast<int32_t>(k));
    double md = 0;
    FindCenters(x, 1, static_cast<int32_t>(n), static_cast<int32_t>(k), centers, md);
    const auto expect = ReduceByScan(rows, k);
    for (size_t c = 0; c < k; ++c)
      for (size_t j = 0; j < 2; ++j)
        ASSERT_EQ(centers.GetVal(static_cast<int32_t>(j + 1), static_cast<int32_t>(c + 1)), expect[c][j])
            << "trial " << trial << " centre " << c;
  }
}

TEST(Neighbours, MeanDistanceKNN) {
  TMatrix x;
  SetRows(x, {{0}, {1}, {3}});
  auto mdp = Vec({9, 9, 9, 9});
  TVector& md = *mdp;
  MeanDistanceKNN(x, 2, 0, 99, md);     // rows clamped to 1..3
  EXPECT_DOUBLE_EQ(md.GetVal(1), 0.5);  // distances 0, 1
  EXPECT_DOUBLE_EQ(md.GetVal(2), 0.5);  // 0, 1
  EXPECT_DOUBLE_EQ(md.GetVal(3), 1.0);  // 0, 2
  EXPECT_EQ(md.GetVal(4), 9);           // not resized, not touched
  MeanDistanceKNN(x, 1, 1, 3, md);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(md.GetVal(i), 0);  // the object itself

  // K = 60 acts as 50.
  TMatrix y;
  y.Resize(1, 60);
  for (int32_t r = 1; r <= 60; ++r) y.SetVal(1, r, r * r);
  TVector a, b;
  a.Resize(60);
  b.Resize(60);
  MeanDistanceKNN(y, 60, 1, 60, a);
  MeanDistanceKNN(y, 50, 1, 60, b);
  EXPECT_EQ(a.CRCofData(), b.CRCofData());
}

TEST(Neighbours, FindNearestNeighbors) {
  TMatrix x, res;
  x.Resize(1, 200);
  for (int32_t r = 1; r <= 200; ++r) x.SetVal(1, r, r);
  res.Resize(2, 150);
  res.Fill(7);
  const auto qp = Vec({50.25});
  const TVector& q = *qp;
  FindNearestNeighbors(150, x, 1, 200, q, res, nullptr);
  EXPECT_EQ(res.GetVal(1, 1), 50);
  EXPECT_DOUBLE_EQ(res.GetVal(2, 1), 0.25);
  EXPECT_EQ(res.GetVal(1, 2), 51);
  EXPECT_EQ(res.GetVal(1, 100), 100);  // 50 +- 49.75 ... the 100th is row 100 (49.75)
  EXPECT_EQ(res.GetVal(1, 101), 7);    // at most 100 neighbours: row 101 on untouched

  // Equal distances: the later row first; rows beyond the matrix never appear.
  SetRows(x, {{1}, {3}, {5}});
  res.Resize(2, 3);
  FindNearestNeighbors(3, x, 1, 10, *Vec({2}), res, nullptr);
  EXPECT_EQ(res.GetVal(1, 1), 2);
  EXPECT_EQ(res.GetVal(1, 2), 1);
  EXPECT_EQ(res.GetVal(1, 3), 3);
  // Fewer objects in the range than K: the rows left over say so.
  FindNearestNeighbors(3, x, 2, 3, *Vec({2}), res, nullptr);
  EXPECT_EQ(res.GetVal(1, 3), 0);
  EXPECT_TRUE(std::isinf(res.GetVal(2, 3)));

  // A distance function replaces the Euclidean distance.
  FindNearestNeighbors(2, x, 1, 3, q, res, [](int32_t r) { return -static_cast<double>(r); });
  EXPECT_EQ(res.GetVal(1, 1), 3);
  EXPECT_EQ(res.GetVal(2, 1), -3);
}

TEST(Neighbours, EstimateByKNN) {
  TMatrix x;
  SetRows(x, {{0}, {1}, {2}, {4}, {8}});
  const auto yp = Vec({10, 20, 30, 40, 50});
  const TVector& y = *yp;
  double est = 0, md = 0;
  // Query 1.2: neighbours 1 (0.2), 2 (0.8), 0 (1.2).
  EstimateByKNN(x, y, 3, kwmAverage, 1, *Vec({1.2}), est, md);
  EXPECT_DOUBLE_EQ(est, 20);  // (20 + 30 + 10) / 3
  EXPECT_DOUBLE_EQ(md, 2.2 / 3);
  EstimateByKNN(x, y, 3, kwmMedian, 1, *Vec({1.2}), est, md);
  EXPECT_DOUBLE_EQ(est, 20);
  // Linear, kappa = 1.5: a = 2.2/3, w = 1 - d / 1.1 = 9/11, 3/11, -1/11.
  EstimateByKNN(x, y, 3, kwmLinear, 1.5, *Vec({1.2}), est, md);
  EXPECT_NEAR(est, (9 * 20 + 3 * 30) / 12.0, 1e-13);
  // Gauss, kappa = 1: w = exp(-(d / a)^2).
  EstimateByKNN(x, y, 3, kwmGauss, 1, *Vec({1.2}), est, md);
  const double a = 2.2 / 3, w1 = std::exp(-std::pow(0.2 / a, 2)), w2 = std::exp(-std::pow(0.8 / a, 2)),
               w3 = std::exp(-std::pow(1.2 / a, 2));
  EXPECT_NEAR(est, (w1 * 20 + w2 * 30 + w3 * 10) / (w1 + w2 + w3), 1e-13);

  // All neighbours at distance 0: mean distance 0 reported.
  SetRows(x, {{3}, {3}, {3}});
  EstimateByKNN(x, *Vec({1, 2, 6}), 3, kwmGauss, 1, *Vec({3}), est, md);
  EXPECT_EQ(md, 0);
  EXPECT_DOUBLE_EQ(est, 3);
}

// The local quadratic reproduces an exact quadratic in two variables.
TEST(Neighbours, BiQuadReproducesAQuadratic) {
  auto f = [](double u, double v) { return 1 + 2 * u - v + 0.5 * u * u + 3 * v * v - 1.5 * u * v; };
  TMatrix x;
  TVector y;
  x.Resize(2, 25);
  y.Resize(25);
  int32_t r = 1;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j, ++r) {
      x.SetVal(1, r, i * 0.7);
      x.SetVal(2, r, j * 1.3 - i * 0.2);
      y.SetVal(r, f(x.GetVal(1, r), x.GetVal(2, r)));
    }
  double est = 0, md = 0;
  EstimateByKNN(x, y, 12, kwmBiQuad, 1, *Vec({1.1, 2.0}), est, md);
  EXPECT_NEAR(est, f(1.1, 2.0), 1e-10);
}

TEST(GaussKernel, IdenticalAndDistant) {
  const auto ap = Vec({1, 2, 3}), bp = Vec({1, 2, 3}), farp = Vec({100, 2, 3});
  const TVector &a = *ap, &b = *bp, &far = *farp;
  EXPECT_EQ(CalcGaussKernel(a, b, 0.5), 1.0);
  EXPECT_EQ(CalcGaussKernel(a, far, 0.5), std::exp(-20.0));
  // (1 - 2)^2 / 4 = 0.25.
  EXPECT_DOUBLE_EQ(CalcGaussKernel(*Vec({1, 2}), *Vec({2, 2}), 2), std::exp(-0.25));
  TMatrix m;
  SetRows(m, {{0, 0}, {2, 2}});
  EXPECT_DOUBLE_EQ(CalcGaussKernelMat(*Vec({1, 2}), m, 2, 2), std::exp(-0.25));
}

TEST(ImageCorrelation, ChannelsSizesAndBounds) {
  TBitmap a(4, 3), b(5, 5);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) a.SetPixel(x, y, Zel_platform::RGB(10 * x + y, 7, 3 * y));
  const TRect r{0, 0, 3, 2};
  for (int mode = icmRed; mode <= icmGrayValues; ++mode) {
    const double c = CalcImgCorrelation(a, a, r, r, static_cast<TImgCompareMode>(mode));
    if (mode == icmGreen)
      EXPECT_EQ(c, 0) << "constant component";
    else
      EXPECT_NEAR(c, 1, 1e-12) << mode;
  }
  // Red of a at (x, y) against red of b = (10x + y)^2 / 8 at an offset of
  // (1, 2): Pearson's r of the twelve pairs by its definition.
  std::vector<double> u, v;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const uint32_t red = static_cast<uint32_t>((10 * x + y) * (10 * x + y) / 8);
      b.SetPixel(x + 1, y + 2, Zel_platform::RGB(red, 0, 0));
      u.push_back(10 * x + y);
      v.push_back(red);
    }
  double mu = 0, mv = 0, suv = 0, suu = 0, svv = 0;
  for (size_t i = 0; i < u.size(); ++i) mu += u[i] / 12, mv += v[i] / 12;
  for (size_t i = 0; i < u.size(); ++i)
    suv += (u[i] - mu) * (v[i] - mv), suu += (u[i] - mu) * (u[i] - mu), svv += (v[i] - mv) * (v[i] - mv);
  EXPECT_NEAR(CalcImgCorrelation(a, b, r, TRect{1, 2, 4, 4}, icmRed), suv / std::sqrt(suu * svv), 1e-13);
  ZEL_EXPECT_THROW_MSG(CalcImgCorrelation(a, b, r, TRect{1, 2, 5, 4}, icmRed), EZELMath2Error,
                       "image ranges to compare are not of equal size");
  ZEL_EXPECT_THROW_MSG(CalcImgCorrelation(a, b, r, TRect{2, 2, 5, 4}, icmRed), EZELMath2Error,
                       "image range outside the bitmap");
}
