// Element access, fill, fingerprint, comb sort and selection, each beside
// its baseline in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#ifdef ZEL_BENCH_HAVE_ZLIB
#include <zlib.h>
#endif

#include "bench_data.h"
#include "zelnumkit/zelnumkit.h"

namespace {

using zel_bench::RandomData;

// Each element benchmark touches 2^20 = 1,048,576 values. The TVector loop passes SetVal indices 1
// through kN, and the std::vector baseline shifts that same range down by one.
constexpr int32_t kN = 1 << 20;

// The vector is sized once, before timing starts, so each iteration times only kN SetVal calls
// that write i * 0.5.
void BM_SetVal_NoHandler(benchmark::State& st) {
  zel::TVector v;
  v.Resize(kN);
  for (auto _ : st) {
    for (int32_t i = 1; i <= kN; ++i) v.SetVal(i, i * 0.5);
    // ClobberMemory acts as a compiler memory barrier, so the stores count as observable and are
    // not removed as dead writes between iterations.
    benchmark::ClobberMemory();
  }
  // Items are counted as iterations times kN, so the report gives writes per second on the same
  // scale as the baseline.
  st.SetItemsProcessed(st.iterations() * kN);
}
BENCHMARK(BM_SetVal_NoHandler);

void BM_SetVal_Baseline_StdVector(benchmark::State& st) {
  std::vector<double> v(kN);
  for (auto _ : st) {
    // The index i - 1 and the value i * 0.5 make this loop write exactly what the TVector loop
    // writes. For i = 1 it stores 0.5 in slot 0.
    for (int32_t i = 1; i <= kN; ++i) v[static_cast<size_t>(i - 1)] = i * 0.5;
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kN);
}
BENCHMARK(BM_SetVal_Baseline_StdVector);

void BM_Fill(benchmark::State& st) {
  zel::TVector v;
  v.Resize(kN);
  for (auto _ : st) {
    v.Fill(1.5);
    benchmark::ClobberMemory();
  }
  // Bytes are counted as 8 per double, so one iteration reports 1,048,576 × 8 = 8,388,608 bytes.
  st.SetBytesProcessed(st.iterations() * kN * 8);
}
BENCHMARK(BM_Fill);

void BM_Fill_Baseline_StdFill(benchmark::State& st) {
  std::vector<double> v(kN);
  for (auto _ : st) {
    std::fill(v.begin(), v.end(), 1.5);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * kN * 8);
}
BENCHMARK(BM_Fill_Baseline_StdFill);

// The checksum runs over 10^7 doubles, which is 80,000,000 bytes per call.
constexpr int32_t kCrcN = 10000000;

void BM_CRCofData(benchmark::State& st) {
  zel::TVector v;
  v.Resize(kCrcN);
  v.FillRandomUniform(0, 1);
  // DoNotOptimize keeps the returned checksum alive, so the call cannot be dropped as unused.
  for (auto _ : st) benchmark::DoNotOptimize(v.CRCofData());
  st.SetBytesProcessed(st.iterations() * int64_t{kCrcN} * 8);
}
BENCHMARK(BM_CRCofData)->Unit(benchmark::kMillisecond);

#ifdef ZEL_BENCH_HAVE_ZLIB
void BM_CRCofData_Baseline_Zlib(benchmark::State& st) {
  const auto data = RandomData(kCrcN, 1);
  for (auto _ : st) {
    // crc32 with a null buffer and zero length returns zlib's starting CRC value. crc32_z then
    // covers the whole buffer as data.size() * 8 bytes, passed as a size_t length in one call.
    uLong c = crc32(0L, Z_NULL, 0);
    c = crc32_z(c, reinterpret_cast<const Bytef*>(data.data()), data.size() * 8);
    benchmark::DoNotOptimize(c);
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kCrcN} * 8);
}
BENCHMARK(BM_CRCofData_Baseline_Zlib)->Unit(benchmark::kMillisecond);
#endif

// The sort and selection benchmarks work on 10^6 values.
constexpr size_t kSortN = 1000000;

void BM_SortArray(benchmark::State& st) {
  const auto data = RandomData(kSortN, 2);
  std::vector<double> work;
  for (auto _ : st) {
    // Timing pauses while the unsorted copy is restored. Sorting works in place, so without the
    // copy every later iteration would time input that is already sorted.
    st.PauseTiming();
    work = data;
    st.ResumeTiming();
    // This benchmark and the std::sort baseline call RandomData with the same arguments (kSortN,
    // 2).
    zel::SortArray(work, true);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}
BENCHMARK(BM_SortArray)->Unit(benchmark::kMillisecond);

void BM_SortArray_Baseline_StdSort(benchmark::State& st) {
  const auto data = RandomData(kSortN, 2);
  std::vector<double> work;
  for (auto _ : st) {
    st.PauseTiming();
    work = data;
    st.ResumeTiming();
    std::sort(work.begin(), work.end());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}
BENCHMARK(BM_SortArray_Baseline_StdSort)->Unit(benchmark::kMillisecond);

void BM_QuickSelect(benchmark::State& st) {
  const auto data = RandomData(kSortN, 3);
  std::vector<double> work;
  for (auto _ : st) {
    st.PauseTiming();
    work = data;
    st.ResumeTiming();
    // The call selects k = kSortN / 2 = 500,000 over the whole index range 0 to 999,999. This is
    // the same position the baseline passes to nth_element.
    benchmark::DoNotOptimize(zel::QuickSelect(work, kSortN / 2, 0, kSortN - 1));
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}
BENCHMARK(BM_QuickSelect)->Unit(benchmark::kMillisecond);

void BM_QuickSelect_Baseline_NthElement(benchmark::State& st) {
  const auto data = RandomData(kSortN, 3);
  std::vector<double> work;
  for (auto _ : st) {
    st.PauseTiming();
    work = data;
    st.ResumeTiming();
    std::nth_element(work.begin(), work.begin() + kSortN / 2, work.end());
    // nth_element returns nothing, so the selected element is passed to DoNotOptimize to keep the
    // work observable.
    benchmark::DoNotOptimize(work[kSortN / 2]);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kSortN});
}
BENCHMARK(BM_QuickSelect_Baseline_NthElement)->Unit(benchmark::kMillisecond);

}  // namespace
