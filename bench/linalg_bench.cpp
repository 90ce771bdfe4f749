// TMatrix linear algebra beside the peers in one run: products of 1024 x
// 1024 against OpenBLAS dgemm (one thread) and Eigen (built with this
// project's flags, no -march), Square against OpenBLAS dsyrk on two
// threads and against itself on one thread, Invert against LAPACK
// dgetrf + dgetri and the singular value decomposition against LAPACK
// dgesvd (one thread), CalcDistMat against a plain loop and SciPy's pdist.
// The peers are linked into this program only (bench/CMakeLists.txt); the
// comparisons are skipped when a peer is missing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "zelnumkit/zelnumkit.h"

#ifdef ZEL_BENCH_HAVE_LAPACK
#include <cblas.h>
#include <lapacke.h>
extern "C" void openblas_set_num_threads(int);
#endif
#ifdef ZEL_BENCH_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

void FillRandom(zel::TMatrix& m, int32_t nc, int32_t nr, uint64_t seed) {
  zel::RandSeed(seed);
  m.Resize(nc, nr);
  m.FillRandomUniform(-1, 1);
}

std::vector<double> Storage(const zel::TMatrix& m) {
  return {m.Data(), m.Data() + static_cast<size_t>(m.NrOfColumns()) * static_cast<size_t>(m.NrOfRows())};
}

void Flops(benchmark::State& st, double perIteration) {
  st.counters["GFlops"] =
      benchmark::Counter(perIteration * 1e-9 * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

// ---- products of 1024 x 1024 ----------------------------------------------------------

constexpr int32_t kP = 1024;

// Argument 0: Multiply (A B), 1: MultiplyTransposed (A B^T), 2:
// TransposeAndMultiply (A^T B).
void BM_Products_TMatrix(benchmark::State& st) {
  zel::TMatrix a, b, c;
  FillRandom(a, kP, kP, 1);
  FillRandom(b, kP, kP, 2);
  for (auto _ : st) {
    switch (st.range(0)) {
      case 0: a.Multiply(&b, &c); break;
      case 1: a.MultiplyTransposed(&b, &c); break;
      default: a.TransposeAndMultiply(&b, &c); break;
    }
    benchmark::ClobberMemory();
  }
  Flops(st, 2.0 * kP * kP * kP);
}
BENCHMARK(BM_Products_TMatrix)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ZEL_BENCH_HAVE_LAPACK
void BM_Multiply_OpenBLAS_dgemm_1thread(benchmark::State& st) {
  openblas_set_num_threads(1);
  zel::TMatrix a, b;
  FillRandom(a, kP, kP, 1);
  FillRandom(b, kP, kP, 2);
  std::vector<double> c(size_t{kP} * kP);
  for (auto _ : st) {
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, kP, kP, kP, 1, a.Data(), kP, b.Data(), kP, 0, c.data(), kP);
    benchmark::ClobberMemory();
  }
  Flops(st, 2.0 * kP * kP * kP);
}
BENCHMARK(BM_Multiply_OpenBLAS_dgemm_1thread)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

#ifdef ZEL_BENCH_HAVE_EIGEN
void BM_Multiply_Eigen(benchmark::State& st) {
  zel::TMatrix a, b;
  FillRandom(a, kP, kP, 1);
  FillRandom(b, kP, kP, 2);
  const Eigen::Map<const Eigen::MatrixXd> A(a.Data(), kP, kP), B(b.Data(), kP, kP);
  Eigen::MatrixXd C(kP, kP);
  for (auto _ : st) {
    C.noalias() = A * B;
    benchmark::ClobberMemory();
  }
  Flops(st, 2.0 * kP * kP * kP);
}
BENCHMARK(BM_Multiply_Eigen)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// ---- Square (Gram matrix) -------------------------------------------------------------------
// Arguments: rows, columns (the Gram matrix is columns x columns), threads.

void BM_Square_TMatrix(benchmark::State& st) {
  const auto nr = static_cast<int32_t>(st.range(0)), nc = static_cast<int32_t>(st.range(1));
  const auto threads = static_cast<int32_t>(st.range(2));
  zel::TMatrix a, g;
  FillRandom(a, nc, nr, 3);
  for (auto _ : st) {
    a.Square(&g, 1, threads);
    benchmark::ClobberMemory();
  }
  Flops(st, 1.0 * nc * nc * nr);
}
BENCHMARK(BM_Square_TMatrix)
    ->Args({10000, 100, 2})
    ->Args({2000, 1000, 2})
    ->Args({100, 10000, 2})
    ->Args({1000, 2000, 2})
    ->Args({4000, 1000, 1})
    ->Args({4000, 1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef ZEL_BENCH_HAVE_LAPACK
// dsyrk forms the lower triangle; the mirrored upper triangle is the same
// copy Square makes, so it is added to the peer's time.
void BM_Square_OpenBLAS_dsyrk(benchmark::State& st) {
  const auto nr = static_cast<int>(st.range(0)), nc = static_cast<int>(st.range(1));
  openblas_set_num_threads(static_cast<int>(st.range(2)));
  zel::TMatrix a;
  FillRandom(a, nc, nr, 3);
  std::vector<double> g(static_cast<size_t>(nc) * static_cast<size_t>(nc));
  for (auto _ : st) {
    cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, nc, nr, 1, a.Data(), nr, 0, g.data(), nc);
    for (size_t j = 1; j < static_cast<size_t>(nc); ++j)
      for (size_t i = 0; i < j; ++i) g[j * nc + i] = g[i * nc + j];
    benchmark::ClobberMemory();
  }
  openblas_set_num_threads(1);
  Flops(st, 1.0 * nc * nc * nr);
}
BENCHMARK(BM_Square_OpenBLAS_dsyrk)
    ->Args({10000, 100, 2})
    ->Args({2000, 1000, 2})
    ->Args({100, 10000, 2})
    ->Args({1000, 2000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

// ---- Invert and SVD of 500 x 500 --------------------------------------------------------------

constexpr int32_t kI = 500;

void BM_Invert_TMatrix(benchmark::State& st) {
  zel::TMatrix orig, a;
  FillRandom(orig, kI, kI, 4);
  for (auto _ : st) {
    st.PauseTiming();
    a.Assign(&orig);
    st.ResumeTiming();
    if (!a.Invert()) st.SkipWithError("singular");
    benchmark::ClobberMemory();
  }
  Flops(st, 2.0 * kI * kI * kI);
}
BENCHMARK(BM_Invert_TMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SingValDecomp_TMatrix(benchmark::State& st) {
  zel::TMatrix orig, a, v;
  zel::TVector w;
  FillRandom(orig, kI, kI, 5);
  v.Resize(kI, kI);
  w.Resize(kI);
  for (auto _ : st) {
    st.PauseTiming();
    a.Assign(&orig);
    st.ResumeTiming();
    if (!zel::SingValDecomp(a, v, w)) st.SkipWithError("no convergence");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SingValDecomp_TMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ZEL_BENCH_HAVE_LAPACK
void BM_Invert_LAPACK_dgetrf_dgetri(benchmark::State& st) {
  openblas_set_num_threads(1);
  zel::TMatrix orig;
  FillRandom(orig, kI, kI, 4);
  const std::vector<double> a0 = Storage(orig);
  std::vector<double> a;
  std::vector<lapack_int> ipiv(kI);
  for (auto _ : st) {
    st.PauseTiming();
    a = a0;
    st.ResumeTiming();
    LAPACKE_dgetrf(LAPACK_COL_MAJOR, kI, kI, a.data(), kI, ipiv.data());
    LAPACKE_dgetri(LAPACK_COL_MAJOR, kI, a.data(), kI, ipiv.data());
    benchmark::ClobberMemory();
  }
  Flops(st, 2.0 * kI * kI * kI);
}
BENCHMARK(BM_Invert_LAPACK_dgetrf_dgetri)->Unit(benchmark::kMillisecond)->UseRealTime();

// U (m x n, over a copy of A as SingValDecomp does) and all of V^T.
void BM_SingValDecomp_LAPACK_dgesvd(benchmark::State& st) {
  openblas_set_num_threads(1);
  zel::TMatrix orig;
  FillRandom(orig, kI, kI, 5);
  const std::vector<double> a0 = Storage(orig);
  std::vector<double> a, s(kI), u(size_t{kI} * kI), vt(size_t{kI} * kI), superb(kI);
  for (auto _ : st) {
    st.PauseTiming();
    a = a0;
    st.ResumeTiming();
    LAPACKE_dgesvd(LAPACK_COL_MAJOR, 'S', 'A', kI, kI, a.data(), kI, s.data(), u.data(), kI, vt.data(), kI,
                   superb.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SingValDecomp_LAPACK_dgesvd)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// ---- distance matrix of 2000 objects x 50 features ---------------------------------------------

constexpr int32_t kObjects = 2000, kFeatures = 50;

void BM_CalcDistMat_TMatrix(benchmark::State& st) {
  zel::TMatrix x, d;
  FillRandom(x, kFeatures, kObjects, 6);
  d.Resize(kObjects, kObjects);
  for (auto _ : st) {
    x.CalcDistMat(zel::dmEuclid, d);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcDistMat_TMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop: every pair through DistanceOfObjects, both halves set.
void BM_CalcDistMat_Baseline_PlainLoop(benchmark::State& st) {
  zel::TMatrix x;
  FillRandom(x, kFeatures, kObjects, 6);
  std::vector<double> d(size_t{kObjects} * kObjects);
  for (auto _ : st) {
    for (int32_t i = 1; i <= kObjects; ++i) {
      d[static_cast<size_t>(i - 1) * (kObjects + 1)] = 0;
      for (int32_t j = i + 1; j <= kObjects; ++j) {
        const double v = x.DistanceOfObjects(zel::dmEuclid, i, j);
        d[static_cast<size_t>(i - 1) * kObjects + static_cast<size_t>(j - 1)] = v;
        d[static_cast<size_t>(j - 1) * kObjects + static_cast<size_t>(i - 1)] = v;
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalcDistMat_Baseline_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// SciPy's pdist (condensed form) and squareform (the full matrix) on the
// same shape, timed by Python itself: the median of seven calls.
void BM_CalcDistMat_SciPy_pdist_squareform(benchmark::State& st) {
  const char* cmd =
      "/usr/bin/python3 -c \"import numpy as np, timeit\n"
      "from scipy.spatial.distance import pdist, squareform\n"
      "x = np.random.default_rng(6).uniform(-1, 1, (2000, 50))\n"
      "t = sorted(timeit.repeat(lambda: squareform(pdist(x)), number=1, repeat=7))\n"
      "print(t[3])\" 2>/dev/null";
  double seconds = -1;
  if (FILE* p = popen(cmd, "r")) {
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
  }
  if (seconds < 0) {
    st.SkipWithError("python3 with numpy and scipy not available");
    return;
  }
  for (auto _ : st) st.SetIterationTime(seconds);
}
BENCHMARK(BM_CalcDistMat_SciPy_pdist_squareform)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
