// TCrossValidator::Execute beside a plain loop that forms the same test and
// training lists from the same generator calls and makes the same handler
// calls, in one run: 10^5 objects, 10 predictors, one response, test sets of
// 100 (1000 passes), handlers that do nothing but report success.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

constexpr int32_t kObjects = 100000;
constexpr int32_t kPredictors = 10;
constexpr int32_t kTestSize = 100;
constexpr uint64_t kSeed = 20261212;

struct TData {
  zel::TMatrix x, y;
  TData() {
    Zel_platform::RandSeed(1);
    x.Resize(kPredictors, kObjects);
    x.FillRandomUniform(0, 1);
    y.Resize(1, kObjects);
    y.FillRandomUniform(0, 1);
  }
};

TData& Data() {
  static TData d;
  return d;
}

const zel::TOnModelCreateRequestEvent kCreate = [](zel::TObject*, int32_t, const zel::TIntArray&, bool& ok) {
  ok = true;
};
const zel::TOnModelApplyRequestEvent kApply = [](zel::TObject*, int32_t, const zel::TDoubleArray&, zel::TDoubleArray&) {
};

void BM_Execute(benchmark::State& state) {
  zel::TCrossValidator cv;
  cv.SetXMat(&Data().x);
  cv.SetYMat(&Data().y);
  cv.OnModelCreateRequest = kCreate;
  cv.OnModelApplyRequest = kApply;
  for (auto _ : state) {
    cv.SetTestSize(kTestSize);
    Zel_platform::RandSeed(kSeed);
    benchmark::DoNotOptimize(cv.Execute());
  }
  state.counters["RMSEP"] = cv.RMSEP(1);
}

// The same work written out with flag arrays: draws with wrap-around, the
// sorted test list, the training list by a sweep over the objects, the
// handler calls with their percentages, and the error sums and class counts.
void BM_PlainLoop(benchmark::State& state) {
  const int32_t N = kObjects;
  const double* x = Data().x.Data();
  const double* y = Data().y.Data();
  double press = 0;
  for (auto _ : state) {
    Zel_platform::RandSeed(kSeed);
    std::vector<uint8_t> used(N + 1, 0), inTest(N + 1, 0);
    std::vector<int32_t> testList, trainList;
    std::vector<double> predictors(kPredictors), response(1);
    double tp = 0, fp = 0, tn = 0, fn = 0;
    press = 0;
    int32_t placed = 0, done = 0;
    while (placed < N) {
      testList.clear();
      if (N - placed > kTestSize) {
        for (int32_t k = 0; k < kTestSize; ++k) {
          int32_t j = Zel_platform::Random(N) + 1;
          while (used[j]) j = j == N ? 1 : j + 1;
          used[j] = 1;
          testList.push_back(j);
        }
        std::sort(testList.begin(), testList.end());
      } else {
        for (int32_t j = 1; j <= N; ++j) {
          if (!used[j]) {
            used[j] = 1;
            testList.push_back(j);
          }
        }
      }
      placed += static_cast<int32_t>(testList.size());
      for (int32_t j : testList) inTest[j] = 1;
      trainList.clear();
      for (int32_t j = 1; j <= N; ++j) {
        if (!inTest[j]) trainList.push_back(j);
      }
      for (int32_t j : testList) inTest[j] = 0;
      bool ok = false;
      kCreate(nullptr, static_cast<int32_t>(std::nearbyint(100.0 * done / N)), trainList, ok);
      for (int32_t obj : testList) {
        ++done;
        for (int32_t c = 0; c < kPredictors; ++c) predictors[c] = x[static_cast<size_t>(c) * N + obj - 1];
        kApply(nullptr, static_cast<int32_t>(std::nearbyint(100.0 * done / N)), predictors, response);
        const double d = response[0] - y[obj - 1];
        press += d * d;
        const bool hit = std::fabs(d) < 0.001;
        if (y[obj - 1] == 1) {
          (hit ? tp : fn) += 1;
        } else {
          (hit ? tn : fp) += 1;
        }
      }
    }
    benchmark::DoNotOptimize(tp + fp + tn + fn);
  }
  state.counters["RMSEP"] = std::sqrt(press / N);
}

}  // namespace

BENCHMARK(BM_Execute)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
