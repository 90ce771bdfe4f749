// TRandGen::GetRandNum beside a plain loop of the same rejection steps on
// the same platform generator, in one run. Both draw 10^7 numbers from a
// standardised normal table of 4000 cells over -4..4 (about 3.2 attempts per
// number) from the same seed, so they make the same generator calls.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

constexpr int kDraws = 10'000'000;
constexpr uint64_t kSeed = 20261212;

struct TTable {
  zel::TRandGen gen;
  std::vector<double> weights;
  TTable() {
    gen.SetResolution(4000);
    gen.SetLowBorder(-4);
    gen.SetHighBorder(4);
    gen.NormalDistri(0, 1);
    gen.Standardize();
    for (int32_t i = 1; i <= gen.Resolution(); ++i) weights.push_back(gen.Probability(i));
  }
};

TTable& Table() {
  static TTable t;
  return t;
}

void BM_GetRandNum(benchmark::State& state) {
  zel::TRandGen& g = Table().gen;
  for (auto _ : state) {
    Zel_platform::RandSeed(kSeed);
    double sum = 0;
    for (int k = 0; k < kDraws; ++k) sum += g.GetRandNum();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

// The same steps written out: cell j and fraction a, the interpolated weight
// b (falling to 0 in the last cell), acceptance when b >= 1 or b > u.
void BM_PlainRejectionLoop(benchmark::State& state) {
  const std::vector<double>& d = Table().weights;
  const int32_t n = static_cast<int32_t>(d.size());
  const double low = -4, high = 4;
  for (auto _ : state) {
    Zel_platform::RandSeed(kSeed);
    double sum = 0;
    for (int k = 0; k < kDraws; ++k) {
      int32_t j;
      double a;
      for (int attempt = 1;; ++attempt) {
        j = Zel_platform::Random(n) + 1;
        a = Zel_platform::Random();
        const double b = j < n ? d[j - 1] + a * (d[j] - d[j - 1]) : d[j - 1] * (1 - a);
        if (b >= 1 || b > Zel_platform::Random() || attempt > 100000) break;
      }
      sum += low + (j + a - 1) * (high - low) / n;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}

}  // namespace

BENCHMARK(BM_GetRandNum)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainRejectionLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
