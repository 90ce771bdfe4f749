// TCurveFit beside plain loops, in one run:
// - EnterStatValue of 10^7 pairs against a loop that accumulates the same
//   33 running sums (powers, reciprocals with the 1e-30 rule, logarithms and
//   their products) without storing the pairs;
// - Kendall's counts of 10^4 pairs (merge-sort counting, O(n log n))
//   against the pair-by-pair count of the definition (O(n^2)).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

constexpr int kPairs = 10'000'000;
constexpr int kKendallPairs = 10'000;

struct TData {
  std::vector<double> x, y;
  explicit TData(int n) {
    std::mt19937_64 gen(20261212);
    std::normal_distribution<double> nd(0, 1);
    for (int i = 0; i < n; ++i) {
      const double a = nd(gen);
      x.push_back(1e3 + 10 * a);
      y.push_back(5e2 + 4 * a + nd(gen));
    }
  }
};

const TData& Data(int n) {
  static const TData big(kPairs), small(kKendallPairs);
  return n == kPairs ? big : small;
}

void BM_EnterStatValue(benchmark::State& state) {
  const TData& d = Data(kPairs);
  zel::TCurveFit cf;
  for (auto _ : state) {
    cf.Init();
    for (int i = 0; i < kPairs; ++i) cf.EnterStatValue(d.x[i], d.y[i]);
    benchmark::DoNotOptimize(cf.NumData());
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

// The classic one-pass accumulation of the same sums.
void BM_PlainSums(benchmark::State& state) {
  const TData& d = Data(kPairs);
  constexpr double big = std::numeric_limits<double>::max();
  for (auto _ : state) {
    double s[33] = {};
    for (int i = 0; i < kPairs; ++i) {
      const double x = d.x[i], y = d.y[i];
      const double xx = x * x, yy = y * y, w = x - y;
      s[0] += x, s[1] += y, s[2] += xx, s[3] += yy, s[4] += w, s[5] += w * w, s[6] += x * y;
      s[7] += xx * y, s[8] += x * yy, s[9] += xx * x, s[10] += yy * y, s[11] += xx * xx, s[12] += yy * yy;
      const double rx = std::fabs(x) <= 1e-30 ? big : 1 / x;
      const double ry = std::fabs(y) <= 1e-30 ? big : 1 / y;
      s[13] += ry, s[14] += ry * ry, s[15] += rx * ry, s[16] += x * ry, s[17] += y * rx, s[18] += rx;
      s[19] += rx * rx;
      if (x > 0) {
        const double lx = std::log(x);
        s[20] += lx, s[21] += lx * lx, s[23] += y * lx, s[24] += x * lx, s[25] += yy * lx;
        if (y != 0) s[26] += lx / y;
        if (y > 0) s[22] += lx * std::log(y);
      }
      if (y > 0) {
        const double ly = std::log(y);
        s[27] += ly, s[28] += ly * ly, s[29] += y * ly, s[30] += x * ly, s[31] += xx * ly;
        if (x != 0) s[32] += ly / x;
      }
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_KendallsTau(benchmark::State& state) {
  const TData& d = Data(kKendallPairs);
  zel::TCurveFit cf;
  for (int i = 0; i < kKendallPairs; ++i) cf.EnterStatValue(d.x[i], std::nearbyint(d.y[i]));
  for (auto _ : state) {
    cf.RemoveStatValue(0);  // drops the cached counts, changes no data
    double p;
    benchmark::DoNotOptimize(cf.KendallsTau(p));
  }
}

// Every pair of pairs: q = dx dy > 0 concordant, < 0 discordant, ties in
// one variable counted apart.
void BM_KendallPairLoop(benchmark::State& state) {
  const TData& d = Data(kKendallPairs);
  std::vector<double> y(d.y.size());
  for (size_t i = 0; i < y.size(); ++i) y[i] = std::nearbyint(d.y[i]);
  const std::vector<double>& x = d.x;
  for (auto _ : state) {
    int64_t c = 0, dd = 0, t1 = 0, t2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
      for (size_t j = i + 1; j < x.size(); ++j) {
        const double dx = x[i] - x[j], dy = y[i] - y[j], q = dx * dy;
        if (q > 0) {
          ++c;
        } else if (q < 0) {
          ++dd;
        } else {
          if (dx != 0) ++t1;
          if (dy != 0) ++t2;
        }
      }
    const double den = std::sqrt(static_cast<double>(c + dd + t1) * static_cast<double>(c + dd + t2));
    benchmark::DoNotOptimize(den == 0 ? 0.0 : static_cast<double>(c - dd) / den);
  }
}

}  // namespace

BENCHMARK(BM_EnterStatValue)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainSums)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KendallsTau)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KendallPairLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
