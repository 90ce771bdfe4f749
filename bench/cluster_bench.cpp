// Clustering and neighbours: AgglomClustering of 4000 10-D points for each
// linkage rule, k-means cycles on 10^5 x 10 with k = 10, the 10 nearest of
// 10^6 x 10 rows beside a plain loop with std::nth_element, and
// FindCenters of 2000 rows to 20 centres beside the plain all-pairs scan.
// SciPy's timings of the same tasks come from bench/scipy_cluster_timing.py.
//
//   scripts/run-bench cluster_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "zelnumkit/zelnumkit.h"

using namespace zel;

namespace {

void Random(TMatrix& m, int32_t nc, int32_t nr, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> g;
  m.Resize(nc, nr);
  for (int32_t c = 1; c <= nc; ++c)
    for (int32_t r = 1; r <= nr; ++r) m.SetVal(c, r, g(rng) + (r % 7));
}

void BM_AgglomClustering(benchmark::State& state) {
  TMatrix x;
  Random(x, 10, 4000, 1);
  const auto method = static_cast<TClusterMethod>(state.range(0));
  TIntMatrix tree;
  TVector heights, positions;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        AgglomClustering(nullptr, x, dmEuclid, method, 0.625, tree, heights, positions, nullptr, nullptr));
  state.SetLabel(ClusterMethodID[static_cast<size_t>(method)]);
}
BENCHMARK(BM_AgglomClustering)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Twenty cycles (k-means stops earlier only on convergence, which random
// normal data with these start rows does not reach in 20 cycles).
void BM_KMeans20Cycles(benchmark::State& state) {
  TMatrix x, centers;
  Random(x, 10, 100000, 2);
  TIntVector assign, sizes;
  for (auto _ : state) {
    int cycles = 0;
    MathFeedBackProc = [&](double) {
      if (++cycles == 20) AbortMathProc = true;
    };
    benchmark::DoNotOptimize(kMeansClustering(x, 0, 0, 10, 0, centers, assign, sizes));
    AbortMathProc = false;
    MathFeedBackProc = nullptr;
  }
}
BENCHMARK(BM_KMeans20Cycles)->Unit(benchmark::kMillisecond);

void BM_FindNearestNeighbors(benchmark::State& state) {
  TMatrix x, res;
  Random(x, 10, 1000000, 3);
  res.Resize(2, 10);
  TVector q;
  q.Resize(10);
  q.Fill(3);
  for (auto _ : state) FindNearestNeighbors(10, x, 1, 1000000, q, res, nullptr);
}
BENCHMARK(BM_FindNearestNeighbors)->Unit(benchmark::kMillisecond);

void BM_NearestPlainNthElement(benchmark::State& state) {
  TMatrix x;
  Random(x, 10, 1000000, 3);
  const double* d = x.Data();
  const size_t n = 1000000;
  std::vector<std::pair<double, int32_t>> dist(n);
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      double s = 0;
      for (size_t j = 0; j < 10; ++j) s += (d[j * n + i] - 3) * (d[j * n + i] - 3);
      dist[i] = {std::sqrt(s), static_cast<int32_t>(i + 1)};
    }
    std::nth_element(dist.begin(), dist.begin() + 10, dist.end());
    std::sort(dist.begin(), dist.begin() + 10);
    benchmark::DoNotOptimize(dist.data());
  }
}
BENCHMARK(BM_NearestPlainNthElement)->Unit(benchmark::kMillisecond);

void BM_FindCenters(benchmark::State& state) {
  TMatrix x, centers;
  Random(x, 10, 2000, 4);
  centers.Resize(10, 20);
  double md = 0;
  for (auto _ : state) FindCenters(x, 1, 2000, 20, centers, md);
}
BENCHMARK(BM_FindCenters)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The definition's loop: every merge scans all pairs.
void BM_CentersPlainScan(benchmark::State& state) {
  TMatrix x;
  Random(x, 10, 2000, 4);
  const size_t n = 2000, p = 10;
  for (auto _ : state) {
    std::vector<double> r(n * p), w(n, 1.0);
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < p; ++j) r[i * p + j] = x.GetVal(static_cast<int32_t>(j + 1), static_cast<int32_t>(i + 1));
    size_t hi = n - 1;
    while (hi + 1 > 20) {
      double best = std::numeric_limits<double>::infinity();
      size_t bi = 0, bj = 1;
      for (size_t i = 0; i <= hi; ++i)
        for (size_t j = i + 1; j <= hi; ++j) {
          double s = 0;
          for (size_t c = 0; c < p; ++c) s += (r[i * p + c] - r[j * p + c]) * (r[i * p + c] - r[j * p + c]);
          if (s < best) best = s, bi = i, bj = j;
        }
      for (size_t c = 0; c < p; ++c) r[bi * p + c] = (r[bi * p + c] * w[bi] + r[bj * p + c] * w[bj]) / (w[bi] + w[bj]);
      w[bi] += w[bj];
      std::copy_n(&r[hi * p], p, &r[bj * p]);
      w[bj] = w[hi];
      --hi;
    }
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_CentersPlainScan)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
