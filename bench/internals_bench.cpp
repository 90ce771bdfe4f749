// The shared routines of src/internal seen through their public callers,
// each beside its baseline in one run: the vector comb sort (with and
// without an exchange handler) against std::sort, DotProduct and
// PearsonCorrCoeff against plain loops, and MultiplyArrays (the blocked
// product) against the column-by-column loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_data.h"
#include "zelnumkit/zelnumkit.h"

namespace {

using zel_bench::Fill;
using zel_bench::RandomData;

// ---- comb sort of 10^6 elements ------------------------------------------------

constexpr size_t kSortN = 1000000;

// Both registered variants sort the same 10^6 values with seed 4, which the std::sort baseline
// also uses. With WithHandler set, each exchange reported through OnSortExchange increments a
// counter. The gap between the two variants therefore shows the handler's cost. The counter is
// declared before v, so it outlives the handler that v stores.
void SortElems(benchmark::State& st, bool WithHandler) {
  const auto data = RandomData(kSortN, 4);
  zel::TVector v;
  int64_t exchanges = 0;
  if (WithHandler)
    v.OnSortExchange = [&exchanges](zel::TObject*, uint8_t, int32_t, int32_t, int32_t, int32_t) { ++exchanges; };
  for (auto _ : st) {
    st.PauseTiming();
    // Fill runs with timing paused and restores the unsorted values before each in-place sort.
    Fill(v, data);
    st.ResumeTiming();
    v.SortElems(true, 0, 0);
  }
  // DoNotOptimize on the count keeps the handler's increments from being treated as dead work.
  benchmark::DoNotOptimize(exchanges);
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}

void BM_SortElems_TVector(benchmark::State& st) { SortElems(st, false); }
BENCHMARK(BM_SortElems_TVector)->Unit(benchmark::kMillisecond);

void BM_SortElems_TVector_WithHandler(benchmark::State& st) { SortElems(st, true); }
BENCHMARK(BM_SortElems_TVector_WithHandler)->Unit(benchmark::kMillisecond);

void BM_SortElems_TIntVector(benchmark::State& st) {
  const auto data = RandomData(kSortN, 5);
  zel::TIntArray ints(kSortN);
  // Each value d becomes d * 2e9 - 1e9; for example, 0.25 becomes -500,000,000. Any d in [0, 1)
  // lands inside the int32 range.
  for (size_t i = 0; i < kSortN; ++i) ints[i] = static_cast<int32_t>(data[i] * 2e9 - 1e9);
  zel::TIntVector v;
  for (auto _ : st) {
    st.PauseTiming();
    // Resizing and copying both happen with timing paused, so each iteration sorts a fresh copy of
    // the same integers.
    v.Resize(static_cast<int32_t>(kSortN));
    v.CopyFromArray(ints, 1);
    st.ResumeTiming();
    v.SortElems(true, 0, 0);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}
BENCHMARK(BM_SortElems_TIntVector)->Unit(benchmark::kMillisecond);

// The baseline uses seed 4, the same as the TVector sort, so both sides sort identical input.
void BM_SortElems_Baseline_StdSort(benchmark::State& st) {
  const auto data = RandomData(kSortN, 4);
  std::vector<double> work;
  for (auto _ : st) {
    st.PauseTiming();
    work = data;
    st.ResumeTiming();
    std::sort(work.begin(), work.end());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}
BENCHMARK(BM_SortElems_Baseline_StdSort)->Unit(benchmark::kMillisecond);

// ---- dot product and correlation of 10^7 elements -------------------------------

constexpr size_t kDotN = 10000000;

// Both vectors are filled once, before timing. Seeds 6 and 7 match the plain-loop baselines, so
// every contender reads the same 10^7 pairs.
void BM_DotProduct_TVector(benchmark::State& st) {
  zel::TVector x, y;
  Fill(x, RandomData(kDotN, 6));
  Fill(y, RandomData(kDotN, 7));
  for (auto _ : st) benchmark::DoNotOptimize(x.DotProduct(&y));
  st.SetItemsProcessed(st.iterations() * int64_t{kDotN});
}
BENCHMARK(BM_DotProduct_TVector)->Unit(benchmark::kMillisecond);

void BM_DotProduct_Baseline_PlainLoop(benchmark::State& st) {
  const auto x = RandomData(kDotN, 6), y = RandomData(kDotN, 7);
  for (auto _ : st) {
    double s = 0;
    // The plain loop sums with a single accumulator in index order.
    for (size_t i = 0; i < kDotN; ++i) s += x[i] * y[i];
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kDotN});
}
BENCHMARK(BM_DotProduct_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_PearsonCorrCoeff_TVector(benchmark::State& st) {
  zel::TVector x, y;
  Fill(x, RandomData(kDotN, 6));
  Fill(y, RandomData(kDotN, 7));
  for (auto _ : st) benchmark::DoNotOptimize(x.PearsonCorrCoeff(y));
  st.SetItemsProcessed(st.iterations() * int64_t{kDotN});
}
BENCHMARK(BM_PearsonCorrCoeff_TVector)->Unit(benchmark::kMillisecond);

// The one-pass textbook formula from the five sums.
void BM_PearsonCorrCoeff_Baseline_PlainLoop(benchmark::State& st) {
  const auto x = RandomData(kDotN, 6), y = RandomData(kDotN, 7);
  for (auto _ : st) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < kDotN; ++i) {
      sx += x[i];
      sy += y[i];
      sxx += x[i] * x[i];
      syy += y[i] * y[i];
      sxy += x[i] * y[i];
    }
    const double n = static_cast<double>(kDotN);
    // The formula is r = (Sxy − Sx·Sy/n) / sqrt((Sxx − Sx²/n)(Syy − Sy²/n)). For example, x = {0,
    // 1} and y = {0, 2} give a numerator of 2 − 1 = 1 and a denominator of sqrt(0.5 × 2) = 1, so r
    // = 1.
    benchmark::DoNotOptimize((sxy - sx * sy / n) / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n)));
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kDotN});
}
BENCHMARK(BM_PearsonCorrCoeff_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

// ---- product of two 600 x 600 arrays ---------------------------------------------

constexpr size_t kMulN = 600;

// a[j] takes elements j·600 through j·600 + 599 of the flat random data. The column-loop baseline
// treats each a[j] as a column.
zel::TDouble2DArray RandomSquare(uint64_t seed) {
  const auto d = RandomData(kMulN * kMulN, seed);
  zel::TDouble2DArray a(kMulN);
  for (size_t j = 0; j < kMulN; ++j) a[j].assign(d.begin() + j * kMulN, d.begin() + (j + 1) * kMulN);
  return a;
}

void BM_MultiplyArrays(benchmark::State& st) {
  const auto a = RandomSquare(8), b = RandomSquare(9);
  zel::TDouble2DArray c;
  for (auto _ : st) {
    // The output array c is reused across iterations, and the returned value is kept by
    // DoNotOptimize.
    benchmark::DoNotOptimize(zel::MultiplyArrays(a, b, c));
    benchmark::ClobberMemory();
  }
  // Each product counts 2 × 600³ = 432,000,000 operations, one multiply and one add per term. The
  // rate counter multiplies this by the iterations and divides by elapsed time, using decimal
  // (1000-based) prefixes.
  st.counters["GFlop/s"] = benchmark::Counter(
      2.0 * kMulN * kMulN * kMulN, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_MultiplyArrays)->Unit(benchmark::kMillisecond);

// C[j] += B[j][k] A[k], column by column (the loop the array functions
// used before the shared product).
void BM_MultiplyArrays_Baseline_ColumnLoop(benchmark::State& st) {
  const auto a = RandomSquare(8), b = RandomSquare(9);
  for (auto _ : st) {
    // c is rebuilt zero-filled inside the timed loop because the loop below only adds into it. Its
    // allocation is therefore part of the baseline's time.
    zel::TDouble2DArray c(kMulN, zel::TDoubleArray(kMulN));
    for (size_t j = 0; j < kMulN; ++j) {
      double* pc = c[j].data();
      for (size_t k = 0; k < kMulN; ++k) {
        const double f = b[j][k];
        const double* pa = a[k].data();
        // The innermost loop walks a[k] and c[j] contiguously, accumulating c[j][i] += b[j][k] ·
        // a[k][i].
        for (size_t i = 0; i < kMulN; ++i) pc[i] += f * pa[i];
      }
    }
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
  }
  st.counters["GFlop/s"] = benchmark::Counter(
      2.0 * kMulN * kMulN * kMulN, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_MultiplyArrays_Baseline_ColumnLoop)->Unit(benchmark::kMillisecond);

}  // namespace
