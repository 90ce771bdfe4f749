// TMat4D: binary save and load, transpose, resample, cut, percentile and the
// layer statistics, each beside its baseline in one run.
//
// The layer statistics run on 2000 x 2000 x 20 x 5 (3.2 GB); set
// ZEL_BENCH_LAYER_COLUMNS to use fewer columns on a smaller machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

namespace {

std::string ScratchPath(const char* Name) { return "/tmp/zel_mat4d_bench_" + std::to_string(::getpid()) + "_" + Name; }

void FillRandom(zel::TMat4D& M, int32_t Nx, int32_t Ny, int32_t Nz, int32_t Nt, uint64_t Seed) {
  zel::RandSeed(Seed);
  M.Resize(Nx, Ny, Nz, Nt);
  M.FillRandomUniform(0, 1);
}

// ---- binary file: 512 x 512 x 16 x 8 (256 MiB) -------------------------------------------

constexpr int32_t kFx = 512, kFy = 512, kFz = 16, kFt = 8;
constexpr size_t kFn = size_t{kFx} * kFy * kFz * kFt;

void BM_SaveBinary_TMat4D(benchmark::State& st) {
  zel::TMat4D m;
  FillRandom(m, kFx, kFy, kFz, kFt, 1);
  const std::string path = ScratchPath("save.z4d");
  for (auto _ : st) m.SaveBinary(path, 0, 0);
  std::remove(path.c_str());
  st.SetBytesProcessed(st.iterations() * int64_t{kFn} * 8);
}
BENCHMARK(BM_SaveBinary_TMat4D)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes with fwrite; the second baseline also makes them durable
// the way every saver of the library does (a temporary file, fsync, rename).
void SaveBaseline(benchmark::State& st, bool Durable) {
  std::vector<double> a(kFn, 0.5);
  std::vector<char> header(4096, 0);
  const std::string path = ScratchPath("save_base.z4d"), tmp = path + ".tmp";
  for (auto _ : st) {
    FILE* f = std::fopen(Durable ? tmp.c_str() : path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::fwrite(a.data(), sizeof(double), kFn, f);
    if (Durable) {
      std::fflush(f);
      ::fsync(::fileno(f));
    }
    std::fclose(f);
    if (Durable) std::rename(tmp.c_str(), path.c_str());
  }
  std::remove(path.c_str());
  st.SetBytesProcessed(st.iterations() * int64_t{kFn} * 8);
}
void BM_SaveBinary_Baseline_Fwrite(benchmark::State& st) { SaveBaseline(st, false); }
void BM_SaveBinary_Baseline_FwriteFsyncRename(benchmark::State& st) { SaveBaseline(st, true); }
BENCHMARK(BM_SaveBinary_Baseline_Fwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveBinary_Baseline_FwriteFsyncRename)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBinary_TMat4D(benchmark::State& st) {
  zel::TMat4D m;
  FillRandom(m, kFx, kFy, kFz, kFt, 2);
  const std::string path = ScratchPath("load.z4d");
  m.SaveBinary(path, 0, 0);
  zel::TMat4D back;
  for (auto _ : st) {
    back.LoadBinary(path, 0, 0);
    benchmark::ClobberMemory();
  }
  std::remove(path.c_str());
  st.SetBytesProcessed(st.iterations() * int64_t{kFn} * 8);
}
BENCHMARK(BM_LoadBinary_TMat4D)->Unit(benchmark::kMillisecond)->UseRealTime();

// fread of the same file into a new buffer, as a load must produce one.
void BM_LoadBinary_Baseline_Fread(benchmark::State& st) {
  zel::TMat4D m;
  FillRandom(m, kFx, kFy, kFz, kFt, 2);
  const std::string path = ScratchPath("load_base.z4d");
  m.SaveBinary(path, 0, 0);
  for (auto _ : st) {
    std::vector<double> b(kFn);
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 4096, SEEK_SET);
    if (std::fread(b.data(), sizeof(double), kFn, f) != kFn) st.SkipWithError("read failed");
    std::fclose(f);
    benchmark::DoNotOptimize(b.data());
  }
  std::remove(path.c_str());
  st.SetBytesProcessed(st.iterations() * int64_t{kFn} * 8);
}
BENCHMARK(BM_LoadBinary_Baseline_Fread)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- transformations on 1000 x 1000 x 8 x 4 (256 MiB) --------------------------------------

constexpr int32_t kTx = 1000, kTy = 1000, kTz = 8, kTt = 4;
constexpr size_t kTn = size_t{kTx} * kTy * kTz * kTt;

void BM_Transpose_TMat4D(benchmark::State& st) {
  zel::TMat4D m;
  FillRandom(m, kTx, kTy, kTz, kTt, 3);
  for (auto _ : st) {
    m.Transpose();
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kTn} * 8);
}
BENCHMARK(BM_Transpose_TMat4D)->Unit(benchmark::kMillisecond);

// Each plane transposed with two straightforward loops into a new buffer.
void BM_Transpose_Baseline_Loops(benchmark::State& st) {
  std::vector<double> a(kTn, 0.25);
  const size_t nx = kTx, ny = kTy, plane = nx * ny;
  for (auto _ : st) {
    std::vector<double> b(kTn);
    for (size_t k = 0; k < kTn / plane; ++k)
      for (size_t y = 0; y < ny; ++y)
        for (size_t x = 0; x < nx; ++x) b[k * plane + x * ny + y] = a[k * plane + y * nx + x];
    a.swap(b);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kTn} * 8);
}
BENCHMARK(BM_Transpose_Baseline_Loops)->Unit(benchmark::kMillisecond);

// Averages of 2 x 2 x 2 x 1 blocks.
void BM_Resample_TMat4D(benchmark::State& st) {
  zel::TMat4D m;
  for (auto _ : st) {
    st.PauseTiming();
    FillRandom(m, kTx, kTy, kTz, kTt, 4);
    st.ResumeTiming();
    m.Resample(2, 0, 2, 0, 2, 0, 1, 0, true);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kTn} * 8);
}
BENCHMARK(BM_Resample_TMat4D)->Unit(benchmark::kMillisecond);

// The same sums into a new buffer, which then replaces the old one.
void BM_Resample_Baseline_Loops(benchmark::State& st) {
  std::vector<double> a;
  const size_t nx = kTx, ny = kTy, nz = kTz, nt = kTt;
  for (auto _ : st) {
    st.PauseTiming();
    a.assign(kTn, 0.25);
    st.ResumeTiming();
    std::vector<double> b(kTn / 8, 0.0);
    for (size_t t = 0; t < nt; ++t)
      for (size_t z = 0; z < nz; ++z)
        for (size_t y = 0; y < ny; ++y)
          for (size_t x = 0; x < nx; ++x)
            b[((t * (nz / 2) + z / 2) * (ny / 2) + y / 2) * (nx / 2) + x / 2] += a[((t * nz + z) * ny + y) * nx + x];
    for (double& v : b) v /= 8;
    a.swap(b);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kTn} * 8);
}
BENCHMARK(BM_Resample_Baseline_Loops)->Unit(benchmark::kMillisecond);

// The inner half of every dimension but the time slots.
void BM_Cut_TMat4D(benchmark::State& st) {
  zel::TMat4D m;
  for (auto _ : st) {
    st.PauseTiming();
    FillRandom(m, kTx, kTy, kTz, kTt, 5);
    st.ResumeTiming();
    m.Cut(251, 750, 251, 750, 3, 6, 0, 0);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kTn} / 8 * 8);
}
BENCHMARK(BM_Cut_TMat4D)->Unit(benchmark::kMillisecond);

// The block copied into a new buffer, which then replaces the old one.
void BM_Cut_Baseline_Loops(benchmark::State& st) {
  std::vector<double> a;
  const size_t nx = kTx, ny = kTy, nz = kTz, nt = kTt;
  for (auto _ : st) {
    st.PauseTiming();
    a.assign(kTn, 0.25);
    st.ResumeTiming();
    std::vector<double> b(kTn / 8);
    double* out = b.data();
    for (size_t t = 0; t < nt; ++t)
      for (size_t z = 2; z < 6; ++z)
        for (size_t y = 250; y < 750; ++y)
          for (size_t x = 250; x < 750; ++x) *out++ = a[((t * nz + z) * ny + y) * nx + x];
    a.swap(b);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * int64_t{kTn} / 8 * 8);
}
BENCHMARK(BM_Cut_Baseline_Loops)->Unit(benchmark::kMillisecond);

// ---- percentile of 10^7 elements ------------------------------------------------------------

void BM_Percentile_TMat4D(benchmark::State& st) {
  zel::TMat4D m;
  FillRandom(m, 1000, 1000, 5, 2, 6);
  double r = 0;
  for (auto _ : st) r += m.Percentile(37, 0, 0, 0, 0, 0, 0, 0, 0);
  benchmark::DoNotOptimize(r);
  st.SetItemsProcessed(st.iterations() * 10000000);
}
BENCHMARK(BM_Percentile_TMat4D)->Unit(benchmark::kMillisecond);

void BM_Percentile_Baseline_NthElement(benchmark::State& st) {
  zel::TMat4D m;
  FillRandom(m, 1000, 1000, 5, 2, 6);
  const size_t n = 10000000, k = 3700000;
  double r = 0;
  for (auto _ : st) {
    std::vector<double> c(m.Data(), m.Data() + n);
    std::nth_element(c.begin(), c.begin() + static_cast<long>(k), c.end());
    r += c[k];
  }
  benchmark::DoNotOptimize(r);
  st.SetItemsProcessed(st.iterations() * 10000000);
}
BENCHMARK(BM_Percentile_Baseline_NthElement)->Unit(benchmark::kMillisecond);

// ---- layer statistics on 2000 x 2000 x 20 x 5 ------------------------------------------------

int32_t LayerColumns() {
  const char* s = std::getenv("ZEL_BENCH_LAYER_COLUMNS");
  return s != nullptr ? std::max(1, std::atoi(s)) : 2000;
}

void BM_MeanOfLayers_Threads(benchmark::State& st) {
  static zel::TMat4D m;
  if (m.NrOfColumns() == 1) {  // the values do not matter: layers of constants
    m.Resize(LayerColumns(), 2000, 20, 5);
    for (int32_t z = 1; z <= 20; ++z) m.FillLayer(z, 0.25 * z);
  }
  zel::TMatrix out;
  for (auto _ : st) m.MeanOfLayersToMatrix(out, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<int32_t>(st.range(0)));
  st.SetItemsProcessed(st.iterations() * int64_t{m.NrOfColumns()} * 2000 * 100);
}
BENCHMARK(BM_MeanOfLayers_Threads)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
