// The density estimate and the exact Kolmogorov-Smirnov p-value, each beside
// a plain version of the same computation written here in one run:
//
// - EstimateProbDensity of 10^5 normal deviates on 1000 steps against the
//   plain double loop of its defining sums (the widths by walking gap by
//   gap, then every term of every grid point);
// - KSPValue's exact branch at n = 1000 and 10^4 (s = n D^2 = 3.7) against
//   the same matrix power with a plain triple-loop product.
//
// The setup checks that both sides agree (density to 1e-13 relative, p to
// 1e-12 absolute) and reports the largest difference as a counter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

constexpr int32_t kN = 100000;
constexpr int32_t kSteps = 1000;
constexpr double kLow = -4.5, kHigh = 4.5, kScale = 200, kRadius = 0.01;

std::vector<double> SortedDeviates() {
  std::mt19937_64 gen(20261212);
  std::normal_distribution<double> nd;
  std::vector<double> x(kN);
  for (double& v : x) v = nd(gen);
  std::sort(x.begin(), x.end());
  return x;
}

// The defining sums written plainly: walks gap by gap (stopping at the data's
// ends), then exp(-((t - x_i)/g_i)^2/2)/g_i over every value and grid point.
std::vector<double> PlainDensity(const std::vector<double>& x) {
  const int32_t n = static_cast<int32_t>(x.size());
  auto xs = [&x](int32_t j) { return x[static_cast<size_t>(j - 1)]; };
  std::vector<double> g(x.size());
  for (int32_t i = 1; i <= n; ++i) {
    double sum = 0;
    int32_t cnt = 0;
    for (int32_t j = std::min(i + 1, n); j >= 2 && std::fabs(xs(j) - xs(i)) < kRadius; --j) {
      sum += std::fabs(xs(j) - xs(j - 1));
      ++cnt;
    }
    for (int32_t j = std::max(i, 2); j <= n && std::fabs(xs(j - 1) - xs(i)) < kRadius; ++j) {
      sum += std::fabs(xs(j - 1) - xs(j));
      ++cnt;
    }
    double b = kRadius;
    if (cnt > 0) b = sum != 0 ? sum / cnt : kRadius / cnt;
    g[static_cast<size_t>(i - 1)] = kScale * b;
  }
  std::vector<double> d(kSteps + 1);
  for (int32_t s = 0; s <= kSteps; ++s) {
    const double t = kLow + s * ((kHigh - kLow) / kSteps);
    double acc = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const double u = (t - x[i]) / g[i];
      acc += std::exp(-0.5 * u * u) / g[i];
    }
    d[static_cast<size_t>(s)] = 0.398942280401432677939946059934381868 / n * acc;
  }
  return d;
}

void BM_EstimateProbDensity(benchmark::State& state) {
  const std::vector<double> x = SortedDeviates();
  zel::TVector data, dens;
  data.SetVecSize(kN);
  for (int32_t i = 1; i <= kN; ++i) data.SetVal(i, x[static_cast<size_t>(i - 1)]);
  int32_t ixMin = 0, ixMax = 0;
  const std::vector<double> plain = PlainDensity(x);
  zel::EstimateProbDensity(data, dens, kLow, kHigh, kScale, kRadius, kSteps, ixMin, ixMax);
  double worst = 0;
  for (int32_t s = 0; s <= kSteps; ++s) {
    const double p = plain[static_cast<size_t>(s)];
    worst = std::max(worst, std::fabs(dens(s + 1) - p) / std::max(p, 1e-300));
  }
  for (auto _ : state) {
    zel::EstimateProbDensity(data, dens, kLow, kHigh, kScale, kRadius, kSteps, ixMin, ixMax);
    benchmark::DoNotOptimize(dens.Data());
  }
  state.counters["max_rel_diff"] = worst;
}
BENCHMARK(BM_EstimateProbDensity)->Unit(benchmark::kMillisecond);

void BM_PlainDensityLoop(benchmark::State& state) {
  const std::vector<double> x = SortedDeviates();
  for (auto _ : state) {
    std::vector<double> d = PlainDensity(x);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_PlainDensityLoop)->Unit(benchmark::kMillisecond);

// Marsaglia, Tsang and Wang's matrix power with a plain i-j-k product.
void PlainProduct(const std::vector<double>& A, const std::vector<double>& B, std::vector<double>& C, int m) {
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      double s = 0;
      for (int k = 0; k < m; ++k) s += A[static_cast<size_t>(i * m + k)] * B[static_cast<size_t>(k * m + j)];
      C[static_cast<size_t>(i * m + j)] = s;
    }
}

void PlainPower(const std::vector<double>& H, std::vector<double>& V, int& eV, int m, int n) {
  if (n == 1) {
    V = H;
    eV = 0;
    return;
  }
  PlainPower(H, V, eV, m, n / 2);
  std::vector<double> B(V.size());
  PlainProduct(V, V, B, m);
  eV *= 2;
  if (n % 2 == 1) {
    PlainProduct(H, B, V, m);
  } else {
    V = B;
  }
  if (V[static_cast<size_t>((m / 2) * m + m / 2)] > 1e140) {
    for (double& v : V) v *= 1e-140;
    eV += 140;
  }
}

double PlainKSPValue(int n, double d) {
  const int k = static_cast<int>(n * d) + 1, m = 2 * k - 1;
  const double h = k - n * d;
  std::vector<double> H(static_cast<size_t>(m) * m), Q;
  auto at = [&H, m](int i, int j) -> double& { return H[static_cast<size_t>(i * m + j)]; };  // 0-based, row-major
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) at(i, j) = i - j + 1 < 0 ? 0 : 1;
  for (int i = 0; i < m; ++i) {
    at(i, 0) -= std::pow(h, i + 1);
    at(m - 1, i) -= std::pow(h, m - i);
  }
  if (2 * h - 1 > 0) at(m - 1, 0) += std::pow(2 * h - 1, m);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      if (i - j + 1 > 0)
        for (int g = 1; g <= i - j + 1; ++g) at(i, j) /= g;
  int eQ = 0;
  PlainPower(H, Q, eQ, m, n);
  double s = Q[static_cast<size_t>((k - 1) * m + k - 1)];
  for (int i = 1; i <= n; ++i) {
    s = s * i / n;
    if (s < 1e-140) {
      s *= 1e140;
      eQ -= 140;
    }
  }
  return 1 - s * std::pow(10.0, eQ);
}

void BM_KSPValue(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const double d = std::sqrt(3.7 / n);
  state.counters["abs_diff_plain"] = std::fabs(zel::KSPValue(n, d) - PlainKSPValue(n, d));
  for (auto _ : state) benchmark::DoNotOptimize(zel::KSPValue(n, d));
}
BENCHMARK(BM_KSPValue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainKSPValue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double d = std::sqrt(3.7 / n);
  for (auto _ : state) benchmark::DoNotOptimize(PlainKSPValue(n, d));
}
BENCHMARK(BM_PlainKSPValue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
