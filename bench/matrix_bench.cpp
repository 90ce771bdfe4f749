// TMatrix: transpose, row sort, binary save and load, and element access,
// each beside its baseline in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

namespace {

// The process id in the name keeps two runs at the same time from writing to the same scratch file
// in /tmp.
std::string ScratchPath(const char* Name) { return "/tmp/zel_matrix_bench_" + std::to_string(::getpid()) + "_" + Name; }

void FillRandom(zel::TMatrix& M, int32_t Nc, int32_t Nr, uint64_t Seed) {
  // The generator is seeded right before the fill, so the contents depend only on Seed and not on
  // what ran earlier; Resize takes columns first, then rows.
  zel::RandSeed(Seed);
  M.Resize(Nc, Nr);
  M.FillRandomUniform(0, 1);
}

// ---- transpose of 4000 x 4000 --------------------------------------------------------

constexpr int32_t kT = 4000;

void BM_Transpose_TMatrix(benchmark::State& st) {
  zel::TMatrix m;
  FillRandom(m, kT, kT, 1);
  for (auto _ : st) {
    // The matrix is square, so each in-place transpose keeps its shape and does the same amount of
    // work, flipping the data back and forth between the two orientations.
    m.Transpose();
    benchmark::ClobberMemory();
  }
  // Each element is counted once at 8 bytes, not once for the read and once for the write: 4000 *
  // 4000 * 8 = 128,000,000 bytes per iteration.
  st.SetBytesProcessed(st.iterations() * int64_t{kT} * kT * 8);
}
BENCHMARK(BM_Transpose_TMatrix)->Unit(benchmark::kMillisecond);

// A plain out-of-place transpose in 32 x 32 tiles into a second buffer.
void BM_Transpose_Baseline_Blocked(benchmark::State& st) {
  const size_t n = kT;
  std::vector<double> a(n * n), b(n * n);
  std::iota(a.begin(), a.end(), 0.0);
  constexpr size_t B = 32;
  for (auto _ : st) {
    // Element (r, c) sits at c * n + r in column-major a and goes to r * n + c in b. With n = 4000
    // and 32-wide tiles there are 125 tiles per side, and the min bounds only matter when n is not
    // a multiple of B.
    for (size_t cb = 0; cb < n; cb += B)
      for (size_t rb = 0; rb < n; rb += B)
        for (size_t c = cb; c < std::min(cb + B, n); ++c)
          for (size_t r = rb; r < std::min(rb + B, n); ++r) b[r * n + c] = a[c * n + r];
    // The swap makes the next iteration transpose the result back, which mirrors the in-place
    // TMatrix version.
    std::swap(a, b);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kT} * kT * 8);
}
BENCHMARK(BM_Transpose_Baseline_Blocked)->Unit(benchmark::kMillisecond);

void BM_Transpose_Baseline_Naive(benchmark::State& st) {
  const size_t n = kT;
  std::vector<double> a(n * n), b(n * n);
  std::iota(a.begin(), a.end(), 0.0);
  for (auto _ : st) {
    for (size_t c = 0; c < n; ++c)
      for (size_t r = 0; r < n; ++r) b[r * n + c] = a[c * n + r];
    std::swap(a, b);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kT} * kT * 8);
}
BENCHMARK(BM_Transpose_Baseline_Naive)->Unit(benchmark::kMillisecond);

// ---- sort of 1e5 rows x 8 columns by one key ---------------------------------------------

constexpr int32_t kSortRows = 100000;
constexpr int32_t kSortCols = 8;

void BM_SortRows_TMatrix(benchmark::State& st) {
  zel::TMatrix orig, m;
  FillRandom(orig, kSortCols, kSortRows, 2);
  for (auto _ : st) {
    // The copy is left out of the timing so every iteration sorts the same unsorted rows, not rows
    // a previous iteration already sorted.
    st.PauseTiming();
    m.Assign(&orig);
    st.ResumeTiming();
    m.SortRows(3, true, 0, 0, 0, 0);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kSortRows);
}
BENCHMARK(BM_SortRows_TMatrix)->Unit(benchmark::kMillisecond);

// std::sort of a row permutation by the key, then every column permuted.
void BM_SortRows_Baseline_StdSortPermutation(benchmark::State& st) {
  zel::TMatrix orig;
  FillRandom(orig, kSortCols, kSortRows, 2);
  const size_t nr = kSortRows;
  std::vector<double> a(orig.Data(), orig.Data() + nr * kSortCols);
  std::vector<double> data, tmp(nr);
  std::vector<uint32_t> perm(nr);
  for (auto _ : st) {
    st.PauseTiming();
    data = a;
    st.ResumeTiming();
    // Columns are stored one after another, nr values each, so offset 2 * nr is the start of the
    // third column. That is column 3 in the 1-based numbering passed to SortRows.
    const double* key = data.data() + 2 * nr;
    std::iota(perm.begin(), perm.end(), 0u);
    std::sort(perm.begin(), perm.end(), [key](uint32_t x, uint32_t y) { return key[x] < key[y]; });
    for (size_t c = 0; c < kSortCols; ++c) {
      double* col = data.data() + c * nr;
      // The column is gathered into tmp through perm and then copied back, because permuting in
      // place would overwrite values that are still to be read.
      for (size_t r = 0; r < nr; ++r) tmp[r] = col[perm[r]];
      std::copy(tmp.begin(), tmp.end(), col);
    }
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kSortRows);
}
BENCHMARK(BM_SortRows_Baseline_StdSortPermutation)->Unit(benchmark::kMillisecond);

// ---- binary save and load of 2000 x 2000 ------------------------------------------------------

constexpr int32_t kB = 2000;

void BM_SaveLoadBinary_TMatrix(benchmark::State& st) {
  zel::TMatrix m, back;
  FillRandom(m, kB, kB, 3);
  const std::string path = ScratchPath("tmatrix.zmat");
  for (auto _ : st) {
    m.SaveBinary(path);
    if (!back.LoadBinary(path)) st.SkipWithError("load failed");
    benchmark::ClobberMemory();
  }
  std::remove(path.c_str());
  // The factor 2 counts both the save and the load: 2000 * 2000 * 8 * 2 = 64,000,000 bytes per
  // iteration.
  st.SetBytesProcessed(st.iterations() * int64_t{kB} * kB * 8 * 2);
}
BENCHMARK(BM_SaveLoadBinary_TMatrix)->Unit(benchmark::kMillisecond);

void BM_SaveLoadBinary_Baseline_FwriteFread(benchmark::State& st) {
  const size_t n = size_t{kB} * kB;
  std::vector<double> a(n), b(n);
  std::iota(a.begin(), a.end(), 0.0);
  const std::string path = ScratchPath("raw.bin");
  for (auto _ : st) {
    // Only the raw doubles are written, with no header, no fsync and no rename.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(a.data(), sizeof(double), n, f);
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    if (std::fread(b.data(), sizeof(double), n, f) != n) st.SkipWithError("read failed");
    std::fclose(f);
    benchmark::ClobberMemory();
  }
  std::remove(path.c_str());
  st.SetBytesProcessed(st.iterations() * int64_t{kB} * kB * 8 * 2);
}
BENCHMARK(BM_SaveLoadBinary_Baseline_FwriteFread)->Unit(benchmark::kMillisecond);

// ---- element access in a column loop ----------------------------------------------------------

constexpr int32_t kA = 1000;

void BM_GetVal_ColumnLoop(benchmark::State& st) {
  zel::TMatrix m;
  FillRandom(m, kA, kA, 4);
  for (auto _ : st) {
    double s = 0;
    // The row index runs innermost, following the column-major storage, so successive GetVal calls
    // read neighbouring doubles; GetVal takes 1-based (column, row).
    for (int32_t c = 1; c <= kA; ++c)
      for (int32_t r = 1; r <= kA; ++r) s += m.GetVal(c, r);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kA} * kA);
}
BENCHMARK(BM_GetVal_ColumnLoop);

void BM_GetVal_Baseline_RawIndexing(benchmark::State& st) {
  zel::TMatrix m;
  FillRandom(m, kA, kA, 4);
  const double* d = m.Data();
  for (auto _ : st) {
    double s = 0;
    for (int32_t c = 1; c <= kA; ++c)
      for (int32_t r = 1; r <= kA; ++r) s += d[static_cast<size_t>(c - 1) * kA + static_cast<size_t>(r - 1)];
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kA} * kA);
}
BENCHMARK(BM_GetVal_Baseline_RawIndexing);

}  // namespace
