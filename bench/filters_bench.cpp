// Filters, each beside a plain version written here, in one run:
// MovingMedianSmooth (W = 25, 10^6 samples) against the median of a copy of
// every window (nth_element) and against a sorted window kept by insertion;
// MovingKernelFilter (101 taps, 10^6 samples) against a plain convolution
// loop; ChebychevFilter (8 poles, 10^6 samples) against a plain forward and
// backward recursion.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench_data.h"
#include "zelnumkit/zelnumkit.h"

namespace {

using zel_bench::Fill;
using zel_bench::RandomData;

constexpr size_t kN = 1000000;

// ---- moving median, W = 25 ----------------------------------------------------

constexpr int32_t kMedianW = 25;

void BM_MovingMedianSmooth(benchmark::State& st) {
  zel::TVector src, dst;
  Fill(src, RandomData(kN, 1));
  dst.Resize(static_cast<int32_t>(kN));
  for (auto _ : st) {
    zel::MovingMedianSmooth(&src, 1, static_cast<int32_t>(kN), &dst, kMedianW);
    benchmark::DoNotOptimize(dst.Data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_MovingMedianSmooth)->Unit(benchmark::kMillisecond);

// The definition: the middle of a copy of every window.
void BM_MovingMedian_Baseline_CopyNthElement(benchmark::State& st) {
  const auto x = RandomData(kN, 1);
  std::vector<double> y(kN), w(kMedianW);
  const size_t m = kMedianW / 2;
  for (auto _ : st) {
    for (size_t e = m; e + m < kN; ++e) {
      std::copy_n(x.begin() + static_cast<ptrdiff_t>(e - m), kMedianW, w.begin());
      std::nth_element(w.begin(), w.begin() + static_cast<ptrdiff_t>(m), w.end());
      y[e] = w[m];
    }
    benchmark::DoNotOptimize(y.data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_MovingMedian_Baseline_CopyNthElement)->Unit(benchmark::kMillisecond);

// A sorted window of doubles: erase the leaving value, insert the entering
// one (binary searches, vector moves).
void BM_MovingMedian_Baseline_SortedInsertion(benchmark::State& st) {
  const auto x = RandomData(kN, 1);
  std::vector<double> y(kN);
  const size_t m = kMedianW / 2;
  for (auto _ : st) {
    std::vector<double> w(x.begin(), x.begin() + kMedianW);
    std::sort(w.begin(), w.end());
    y[m] = w[m];
    for (size_t e = m + 1; e + m < kN; ++e) {
      w.erase(std::lower_bound(w.begin(), w.end(), x[e - m - 1]));
      const double in = x[e + m];
      w.insert(std::upper_bound(w.begin(), w.end(), in), in);
      y[e] = w[m];
    }
    benchmark::DoNotOptimize(y.data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_MovingMedian_Baseline_SortedInsertion)->Unit(benchmark::kMillisecond);

// ---- convolution with 101 taps --------------------------------------------------

constexpr size_t kTaps = 101;

void BM_MovingKernelFilter(benchmark::State& st) {
  zel::TVector src, dst, kern;
  Fill(src, RandomData(kN, 2));
  zel::CalcSincLPKernel(static_cast<int32_t>(kTaps), 0.1, 2, kern);
  for (auto _ : st) {
    zel::MovingKernelFilter(&src, 1, static_cast<int32_t>(kN), &dst, &kern);
    benchmark::DoNotOptimize(dst.Data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_MovingKernelFilter)->Unit(benchmark::kMillisecond);

// The plain loop: the signal with its end samples repeated, then one dot
// product per output.
void BM_MovingKernelFilter_Baseline_PlainLoop(benchmark::State& st) {
  const auto x = RandomData(kN, 2);
  std::vector<double> k;
  zel::CalcSincLPKernel(static_cast<int32_t>(kTaps), 0.1, 2, k);
  std::vector<double> y(kN);
  for (auto _ : st) {
    const size_t h = kTaps / 2;
    std::vector<double> p(kN + kTaps - 1);
    for (size_t t = 0; t < p.size(); ++t) p[t] = x[std::min(t < h ? 0 : t - h, kN - 1)];
    for (size_t e = 0; e < kN; ++e) {
      double s = 0;
      for (size_t j = 0; j < kTaps; ++j) s += p[e + j] * k[j];
      y[e] = s;
    }
    benchmark::DoNotOptimize(y.data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_MovingKernelFilter_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

// ---- Chebyshev, 8 poles, forward and backward ---------------------------------------

constexpr int32_t kPoles = 8;

void BM_ChebychevFilter(benchmark::State& st) {
  zel::TVector src, dst;
  Fill(src, RandomData(kN, 3));
  dst.Resize(static_cast<int32_t>(kN));
  zel::TMatrix c;
  double a0 = 0;
  zel::CalcChebFilterCoeffs(kPoles, false, 0.1, 0.5, a0, c);
  for (auto _ : st) {
    zel::ChebychevFilter(src, 1, static_cast<int32_t>(kN), dst, a0, c);
    benchmark::DoNotOptimize(dst.Data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_ChebychevFilter)->Unit(benchmark::kMillisecond);

// The plain recursion: zero-padded arrays, y_n = a0 x_n + sum (a_k x_{n-k} +
// b_k y_{n-k}) forward, then the same backward.
void BM_ChebychevFilter_Baseline_PlainRecursion(benchmark::State& st) {
  const auto x = RandomData(kN, 3);
  zel::TMatrix c;
  double a0 = 0;
  zel::CalcChebFilterCoeffs(kPoles, false, 0.1, 0.5, a0, c);
  std::vector<double> a(kPoles + 1), b(kPoles + 1);
  for (int32_t k = 1; k <= kPoles; ++k) {
    a[static_cast<size_t>(k)] = c(1, k);
    b[static_cast<size_t>(k)] = c(2, k);
  }
  const size_t P = kPoles, q = P + 1, len = kN + 2 * q;
  std::vector<double> y(kN);
  for (auto _ : st) {
    std::vector<double> s(P + len, 0.0), u(P + len + P, 0.0), v(len + P, 0.0);
    std::copy(x.begin(), x.end(), s.begin() + static_cast<ptrdiff_t>(P + q));
    for (size_t t = P; t < P + len; ++t) {
      double acc = a0 * s[t];
      for (size_t k = 1; k <= P; ++k) acc += a[k] * s[t - k] + b[k] * u[t - k];
      u[t] = acc;
    }
    for (size_t n = len; n >= 1; --n) {
      double acc = a0 * u[P - 1 + n];
      for (size_t k = 1; k <= P; ++k) acc += a[k] * u[P - 1 + n + k] + b[k] * v[n - 1 + k];
      v[n - 1] = acc;
    }
    std::copy_n(v.begin() + static_cast<ptrdiff_t>(q), kN, y.begin());
    benchmark::DoNotOptimize(y.data());
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kN});
}
BENCHMARK(BM_ChebychevFilter_Baseline_PlainRecursion)->Unit(benchmark::kMillisecond);

}  // namespace
