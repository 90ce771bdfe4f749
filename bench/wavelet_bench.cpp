// TWavelet1D::Transform of 2^20 samples (full pyramid, wrap mode) beside a
// plain convolution loop that computes the same coefficients: every output
// sums its taps through the periodic index map, into a working array that
// is copied back after each level.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

constexpr int32_t kN = 1 << 20;

// Low-pass taps of the Daubechies filters, orders 1 to 3.
const std::vector<std::vector<double>> kTaps = {
    {0.7071067811865476, 0.7071067811865476},
    {0.48296291314453416, 0.8365163037378079, 0.2241438680420134, -0.12940952255126037},
    {0.33267055295008263, 0.8068915093110925, 0.45987750211849154, -0.13501102001025458, -0.08544127388202666,
     0.03522629188570953},
};

std::vector<double> Signal() {
  std::mt19937_64 g(5);
  std::normal_distribution<double> u;
  std::vector<double> x(kN);
  for (double& v : x) v = u(g);
  return x;
}

void BM_WaveletTransform(benchmark::State& st) {
  const int32_t order = int32_t(st.range(0));
  const std::vector<double> x = Signal();
  zel::TWavelet1D w;
  w.SetOrder(order);
  w.SetNumData(kN);
  for (int32_t i = 0; i < kN; ++i) w.SetDataVal(i + 1, x[size_t(i)]);
  w.Transform(20);  // allocates the working array once
  for (auto _ : st) {
    w.Transform(20);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kN);
}
BENCHMARK(BM_WaveletTransform)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_Baseline_PlainConvolution(benchmark::State& st) {
  const std::vector<double>& h = kTaps[size_t(st.range(0) - 1)];
  const int L = int(h.size());
  std::vector<double> g(h.size());
  for (int k = 0; k < L; ++k) g[size_t(k)] = (k % 2 == 0 ? 1 : -1) * h[size_t(L - 1 - k)];
  std::vector<double> x = Signal(), t(kN);
  for (auto _ : st) {
    for (size_t m = kN; m >= 2; m /= 2) {
      const size_t half = m / 2, mask = m - 1;
      for (size_t i = 0; i < half; ++i) {
        double a = 0, d = 0;
        for (int j = 0; j < L; ++j) {
          const double v = x[(2 * i + size_t(j) + 2 - size_t(L)) & mask];
          a += h[size_t(j)] * v;
          d += g[size_t(j)] * v;
        }
        t[i] = a;
        t[half + i] = d;
      }
      std::memcpy(x.data(), t.data(), m * sizeof(double));
    }
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kN);
}
BENCHMARK(BM_Baseline_PlainConvolution)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
