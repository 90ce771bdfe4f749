// Multivariate analysis: the Jacobi eigen-decomposition (CalcEigVec) beside
// LAPACK dsyevd, the covariance matrix (CalcCovar mode 1) beside OpenBLAS
// dsyrk on the centred data, both peers on one thread. Peers are linked when
// scripts/deps.sh bench installed them (ZEL_BENCH_HAVE_LAPACK).
//
//   scripts/run-bench multivariate_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "zelnumkit/zelnumkit.h"

#if defined(ZEL_BENCH_HAVE_LAPACK)
#include <cblas.h>
#include <lapacke.h>
#endif

using namespace zel;

namespace {

// A covariance matrix of n variables: (1 / 2n) Z^T Z of 2n x n normal
// deviates, column-major.
std::vector<double> Covariance(size_t n) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> g;
  const size_t m = 2 * n;
  std::vector<double> z(m * n), s(n * n, 0.0);
  for (double& x : z) x = g(rng);
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k <= i; ++k) {
      double t = 0;
      for (size_t r = 0; r < m; ++r) t += z[i * m + r] * z[k * m + r];
      s[i * n + k] = s[k * n + i] = t / static_cast<double>(m);
    }
  return s;
}

void Load(TMatrix& m, const std::vector<double>& a, size_t nc, size_t nr) {
  m.Resize(static_cast<int32_t>(nc), static_cast<int32_t>(nr));
  for (size_t c = 0; c < nc; ++c)
    for (size_t r = 0; r < nr; ++r) m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), a[c * nr + r]);
}

void BM_CalcEigVec(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<double> s = Covariance(n);
  TMatrix m;
  for (auto _ : state) {
    state.PauseTiming();
    Load(m, s, n, n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CalcEigVec(m));
  }
}
BENCHMARK(BM_CalcEigVec)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// Data of 10^5 objects x 100 variables with means far from 0.
std::vector<double> Data(size_t m, size_t p) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> g;
  std::vector<double> x(m * p);
  for (size_t j = 0; j < p; ++j)
    for (size_t r = 0; r < m; ++r) x[j * m + r] = 100.0 * static_cast<double>(j) + g(rng);
  return x;
}

constexpr size_t kObjects = 100000, kVariables = 100;

void BM_CalcCovar(benchmark::State& state) {
  TMatrix in, cov;
  Load(in, Data(kObjects, kVariables), kVariables, kObjects);
  cov.Resize(kVariables, kVariables);
  for (auto _ : state) benchmark::DoNotOptimize(CalcCovar(in, cov, 0, 0, 0, 0, static_cast<int32_t>(state.range(0))));
}
BENCHMARK(BM_CalcCovar)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

#if defined(ZEL_BENCH_HAVE_LAPACK)

void BM_LapackDsyevd(benchmark::State& state) {
  openblas_set_num_threads(1);
  const auto n = static_cast<lapack_int>(state.range(0));
  const std::vector<double> s = Covariance(static_cast<size_t>(n));
  std::vector<double> a(s.size()), w(static_cast<size_t>(n));
  for (auto _ : state) {
    std::copy(s.begin(), s.end(), a.begin());
    benchmark::DoNotOptimize(LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'U', n, a.data(), n, w.data()));
  }
}
BENCHMARK(BM_LapackDsyevd)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The upper triangle of X^T X / (m - 1) of the centred data.
void BM_OpenBlasDsyrk(benchmark::State& state) {
  openblas_set_num_threads(1);
  std::vector<double> x = Data(kObjects, kVariables);
  for (size_t j = 0; j < kVariables; ++j) {
    double mean = 0;
    for (size_t r = 0; r < kObjects; ++r) mean += x[j * kObjects + r];
    mean /= static_cast<double>(kObjects);
    for (size_t r = 0; r < kObjects; ++r) x[j * kObjects + r] -= mean;
  }
  std::vector<double> c(kVariables * kVariables);
  for (auto _ : state) {
    cblas_dsyrk(CblasColMajor, CblasUpper, CblasTrans, kVariables, kObjects, 1.0 / (kObjects - 1), x.data(), kObjects,
                0.0, c.data(), kVariables);
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_OpenBlasDsyrk)->Unit(benchmark::kMillisecond);

#endif

}  // namespace
