// TFastFourier::Transform beside FFTW (estimate and measure plans, plan
// time excluded) and NumPy's FFT, for N = 2^10, 2^16, 2^20, in one run.
//
// All three compute an unscaled complex transform in double precision:
// Transform and FFTW's backward plans the positive exponent in place,
// numpy.fft.fft the negative one into a new array. NumPy's row reports,
// through manual timing, the median processor time per call measured by
// bench/numpy_fft_timing.py (/usr/bin/python3): compare it with the CPU
// column of the other rows, which on a busy machine is the meaningful one.
// The transforms are repeated on their own output; the values grow alike in
// all of them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#if defined(ZEL_BENCH_HAVE_FFTW)
#include <fftw3.h>
#endif

#include "zelnumkit/zelnumkit.h"

namespace {

std::vector<double> Samples(size_t n) {
  std::mt19937_64 g(17);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> x(2 * n);
  for (double& v : x) v = u(g);
  return x;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int p : {10, 16, 20}) b->Arg(int64_t(1) << p);
  b->Unit(benchmark::kMicrosecond);
}

void BM_Transform(benchmark::State& st) {
  const size_t n = size_t(st.range(0));
  zel::TFastFourier f;
  f.SetNumData(int32_t(n));
  const std::vector<double> x = Samples(n);
  std::copy(x.begin(), x.end(), f.FData.begin());
  f.Transform();  // builds the tables once, as a plan would
  for (auto _ : st) {
    f.Transform();
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * int64_t(n));
}
BENCHMARK(BM_Transform)->Apply(Sizes);

#if defined(ZEL_BENCH_HAVE_FFTW)
void RunFftw(benchmark::State& st, unsigned flags) {
  const size_t n = size_t(st.range(0));
  auto* a = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
  const fftw_plan plan = fftw_plan_dft_1d(int(n), a, a, FFTW_BACKWARD, flags);
  const std::vector<double> x = Samples(n);
  for (size_t k = 0; k < n; ++k) {
    a[k][0] = x[2 * k];
    a[k][1] = x[2 * k + 1];
  }
  for (auto _ : st) {
    fftw_execute(plan);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * int64_t(n));
  fftw_destroy_plan(plan);
  fftw_free(a);
}

void BM_Baseline_FftwEstimate(benchmark::State& st) { RunFftw(st, FFTW_ESTIMATE); }
BENCHMARK(BM_Baseline_FftwEstimate)->Apply(Sizes);

void BM_Baseline_FftwMeasure(benchmark::State& st) { RunFftw(st, FFTW_MEASURE); }
BENCHMARK(BM_Baseline_FftwMeasure)->Apply(Sizes);
#endif

#if defined(ZEL_BENCH_SOURCE_DIR)
// Median seconds per numpy.fft.fft call of length n, or a negative value
// when Python with NumPy is not available.
double NumPyTime(size_t n) {
  const std::string cmd = "/usr/bin/python3 " ZEL_BENCH_SOURCE_DIR "/numpy_fft_timing.py " + std::to_string(n);
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  double t = -1;
  if (std::fscanf(p, "%lf", &t) != 1) t = -1;
  return pclose(p) == 0 ? t : -1;
}

void BM_Baseline_NumPy(benchmark::State& st) {
  const double t = NumPyTime(size_t(st.range(0)));
  if (t <= 0) {
    st.SkipWithError("/usr/bin/python3 with numpy is not available");
    return;
  }
  for (auto _ : st) st.SetIterationTime(t);
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_Baseline_NumPy)->Apply(Sizes)->UseManualTime()->Iterations(1);
#endif

}  // namespace
