// Array functions on 4000 x 4000 arrays of doubles, each beside a
// hand-written loop over the same std::vector<std::vector<double>> in one
// run: AddArrays, MeanArray and MinMaxArray against plain loops,
// TransposeArray against a cache-blocked loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

// Each array holds 4000 × 4000 = 16,000,000 doubles, or 128,000,000 bytes, so one pass over three
// arrays moves 384,000,000 bytes.
constexpr size_t kN = 4000;
// kLast is 3999, passed with 0, 0 to MeanArray as the far row and column bound of a kN-wide array.
constexpr int32_t kLast = static_cast<int32_t>(kN) - 1;

// The library generator is reseeded on every call, so the same seed gives the same array to a
// benchmark and its baseline.
zel::TDouble2DArray RandomArray(uint64_t seed) {
  zel::RandSeed(seed);
  zel::TDouble2DArray a(kN, zel::TDoubleArray(kN));
  for (auto& r : a)
    for (double& x : r) x = zel::Random() - 0.5;
  return a;
}

// Bytes counted per run are iterations × kN² × 8 × arraysTouched; for AddArrays (3 arrays) that is
// 384,000,000 bytes per iteration.
void SetCounters(benchmark::State& st, size_t arraysTouched) {
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * kN * kN * sizeof(double) * arraysTouched));
}

void BM_AddArrays(benchmark::State& st) {
  // The inputs and the output are built before the timed loop, so only the addition is measured.
  const auto a = RandomArray(1), b = RandomArray(2);
  zel::TDouble2DArray c(kN, zel::TDoubleArray(kN));
  for (auto _ : st) {
    benchmark::DoNotOptimize(zel::AddArrays(a, b, c));
    // ClobberMemory keeps the writes into c from being dropped as unused.
    benchmark::ClobberMemory();
  }
  // Three arrays: two read and one written.
  SetCounters(st, 3);
}
BENCHMARK(BM_AddArrays)->Unit(benchmark::kMillisecond);

void BM_AddArrays_Baseline_Loop(benchmark::State& st) {
  const auto a = RandomArray(1), b = RandomArray(2);
  zel::TDouble2DArray c(kN, zel::TDoubleArray(kN));
  for (auto _ : st) {
    for (size_t i = 0; i < kN; ++i)
      for (size_t j = 0; j < kN; ++j) c[i][j] = a[i][j] + b[i][j];
    benchmark::ClobberMemory();
  }
  SetCounters(st, 3);
}
BENCHMARK(BM_AddArrays_Baseline_Loop)->Unit(benchmark::kMillisecond);

void BM_MeanArray(benchmark::State& st) {
  const auto a = RandomArray(3);
  for (auto _ : st) {
    double mean = 0;
    // The mean comes back through the reference; keeping both it and the return value live stops
    // the call from being removed.
    benchmark::DoNotOptimize(zel::MeanArray(a, 0, 0, kLast, kLast, mean));
    benchmark::DoNotOptimize(mean);
  }
  SetCounters(st, 1);
}
BENCHMARK(BM_MeanArray)->Unit(benchmark::kMillisecond);

void BM_MeanArray_Baseline_Loop(benchmark::State& st) {
  const auto a = RandomArray(3);
  for (auto _ : st) {
    double sum = 0;
    for (size_t i = 0; i < kN; ++i)
      for (size_t j = 0; j < kN; ++j) sum += a[i][j];
    // The divisor is kN² = 16,000,000.
    double mean = sum / static_cast<double>(kN * kN);
    benchmark::DoNotOptimize(mean);
  }
  SetCounters(st, 1);
}
BENCHMARK(BM_MeanArray_Baseline_Loop)->Unit(benchmark::kMillisecond);

void BM_MinMaxArray(benchmark::State& st) {
  const auto a = RandomArray(4);
  for (auto _ : st) {
    double mn = 0, mx = 0;
    benchmark::DoNotOptimize(zel::MinMaxArray(a, mn, mx));
    benchmark::DoNotOptimize(mn);
    benchmark::DoNotOptimize(mx);
  }
  SetCounters(st, 1);
}
BENCHMARK(BM_MinMaxArray)->Unit(benchmark::kMillisecond);

void BM_MinMaxArray_Baseline_Loop(benchmark::State& st) {
  const auto a = RandomArray(4);
  for (auto _ : st) {
    // Starting from the first element works for any range of values, including all-negative ones.
    double mn = a[0][0], mx = a[0][0];
    for (size_t i = 0; i < kN; ++i)
      for (size_t j = 0; j < kN; ++j) {
        if (a[i][j] < mn) mn = a[i][j];
        if (a[i][j] > mx) mx = a[i][j];
      }
    benchmark::DoNotOptimize(mn);
    benchmark::DoNotOptimize(mx);
  }
  SetCounters(st, 1);
}
BENCHMARK(BM_MinMaxArray_Baseline_Loop)->Unit(benchmark::kMillisecond);

void BM_TransposeArray(benchmark::State& st) {
  auto a = RandomArray(5);
  for (auto _ : st) {
    benchmark::DoNotOptimize(zel::TransposeArray(a));
    benchmark::ClobberMemory();
  }
  // Two arrays: one read and one written.
  SetCounters(st, 2);
}
BENCHMARK(BM_TransposeArray)->Unit(benchmark::kMillisecond);

// The baseline builds the transposed array in a new std::vector of vectors
// with 64 x 64 tiles and swaps it in, as an in-place transposition of
// nested vectors must.
void BM_TransposeArray_Baseline_BlockedLoop(benchmark::State& st) {
  auto a = RandomArray(5);
  // A 64-element tile row is 512 bytes of doubles.
  constexpr size_t B = 64;
  for (auto _ : st) {
    // The sizes are read again on every iteration because the swap below replaces a; for the
    // square kN array both stay 4000.
    const size_t n = a.size(), m = a[0].size();
    // The target is allocated inside the timed loop, so its allocation is counted along with the
    // copying.
    zel::TDouble2DArray t(m, zel::TDoubleArray(n));
    // The std::min bounds handle a short last tile: 4000 = 62 × 64 + 32, so the last tile in each
    // direction is 32 wide.
    for (size_t i0 = 0; i0 < n; i0 += B)
      for (size_t j0 = 0; j0 < m; j0 += B)
        for (size_t i = i0; i < std::min(n, i0 + B); ++i)
          for (size_t j = j0; j < std::min(m, j0 + B); ++j) t[j][i] = a[i][j];
    // swap exchanges the buffers in constant time; t then holds the old array, which is freed when
    // t goes out of scope at the end of the iteration.
    a.swap(t);
    benchmark::ClobberMemory();
  }
  SetCounters(st, 2);
}
BENCHMARK(BM_TransposeArray_Baseline_BlockedLoop)->Unit(benchmark::kMillisecond);

}  // namespace
