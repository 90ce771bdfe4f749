// TKohonen: one training step (10^4 objects of 16 components on a 20 x 20
// grid) and 10^5 ApplyIt calls, each beside a plain loop over a flat weight
// buffer written here. Before timing, both run the same steps and calls and
// must agree bit for bit (counter "identical" = 1).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

constexpr int32_t kObjects = 10000, kComp = 16, kGrid = 20, kSteps = 1000;
constexpr size_t kNodes = size_t{kGrid} * kGrid;

// A map on kObjects random objects whose OnFeedback stops training after
// every step, and its weights copied into a flat buffer (no standardisation,
// so the weights in data units are the stored ones).
struct Setup {
  std::unique_ptr<zel::TKohonen> map = std::make_unique<zel::TKohonen>();
  std::vector<double> data;  // object after object
  std::vector<double> flat;  // node after node, x outer
  Setup() {
    zel::RandSeed(11);
    zel::TMatrix d;
    d.Resize(kComp, kObjects);
    d.FillRandomUniform(-1, 1);
    map->SetDataMat(d);
    map->SetSizeX(kGrid);
    map->SetSizeY(kGrid);
    map->SetNrOfTrnSteps(kSteps);
    map->SetInitialNeighbors(3);
    map->SetWeigtsToRandom();
    zel::TKohonen* m = map.get();
    map->OnFeedback = [m](zel::TObject*, int32_t) { m->AbortTraining(); };
    for (int32_t r = 1; r <= kObjects; ++r)
      for (int32_t k = 1; k <= kComp; ++k) data.push_back(d.GetVal(k, r));
    for (int32_t x = 1; x <= kGrid; ++x)
      for (int32_t y = 1; y <= kGrid; ++y)
        for (int32_t k = 1; k <= kComp; ++k) flat.push_back(map->Weights(x, y, k));
  }
};

double Dist(const double* w, const double* v) {
  double s = 0;
  for (int k = 0; k < kComp; ++k) s += (w[k] - v[k]) * (w[k] - v[k]);
  return s;
}

// One step (number Step of kSteps) of the training rule, written plainly:
// winner by full search, clipped square window, pull alpha / (1 + sqrt(D - e)).
void PlainStep(std::vector<double>& W, const std::vector<double>& Data, int Step, int MaxNeighb) {
  const double a = static_cast<double>(kSteps - Step) / kSteps;
  const int radius = static_cast<int>(std::nearbyint((MaxNeighb - 1.0) * (a * a) + 1.0));
  const double alpha = 1.0 * (a * a);
  for (int r = 0; r < kObjects; ++r) {
    const double* v = Data.data() + static_cast<size_t>(r) * kComp;
    double e = zel::uc_MaxDouble;
    int cx = 0, cy = 0;
    for (int x = 0; x < kGrid; ++x)
      for (int y = 0; y < kGrid; ++y) {
        const double dd = Dist(&W[(static_cast<size_t>(x) * kGrid + y) * kComp], v);
        if (dd < e) e = dd, cx = x, cy = y;
      }
    for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, kGrid - 1); ++x)
      for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, kGrid - 1); ++y) {
        double* w = &W[(static_cast<size_t>(x) * kGrid + y) * kComp];
        const double f = alpha / (1.0 + std::sqrt(Dist(w, v) - e));
        for (int k = 0; k < kComp; ++k) w[k] = w[k] + f * (v[k] - w[k]);
      }
  }
}

bool SameWeights(const zel::TKohonen& K, const std::vector<double>& W) {
  size_t i = 0;
  for (int32_t x = 1; x <= kGrid; ++x)
    for (int32_t y = 1; y <= kGrid; ++y)
      for (int32_t k = 1; k <= kComp; ++k, ++i) {
        const double a = K.Weights(x, y, k);
        if (std::memcmp(&a, &W[i], sizeof a) != 0) return false;
      }
  return true;
}

void BM_Kohonen_TrainStep(benchmark::State& st) {
  Setup s;
  std::vector<double> w = s.flat;
  for (int step = 1; step <= 3; ++step) {
    s.map->ContinueTraining();
    PlainStep(w, s.data, step, 3);
  }
  st.counters["identical"] = SameWeights(*s.map, w) ? 1 : 0;
  for (auto _ : st) s.map->ContinueTraining();
}
BENCHMARK(BM_Kohonen_TrainStep)->Unit(benchmark::kMillisecond);

void BM_Kohonen_TrainStep_Baseline_PlainLoop(benchmark::State& st) {
  Setup s;
  int step = 1;
  for (auto _ : st) {
    PlainStep(s.flat, s.data, step, 3);
    if (++step >= kSteps) step = 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Kohonen_TrainStep_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

// ---- application: 10^5 inputs (1000 distinct ones, repeated) ---------------------------

constexpr int kInputs = 1000, kCalls = 100000;

struct ApplySetup : Setup {
  std::vector<std::unique_ptr<zel::TVector>> inputs;
  ApplySetup() {
    map->ContinueTraining();  // one step, so that the nodes differ from the start
    flat.clear();
    for (int32_t x = 1; x <= kGrid; ++x)
      for (int32_t y = 1; y <= kGrid; ++y)
        for (int32_t k = 1; k <= kComp; ++k) flat.push_back(map->Weights(x, y, k));
    for (int i = 0; i < kInputs; ++i) {
      inputs.push_back(std::make_unique<zel::TVector>());
      inputs.back()->SetVecSize(kComp);
      for (int32_t k = 1; k <= kComp; ++k) inputs.back()->SetVal(k, data[static_cast<size_t>(i) * kComp + k - 1] * 1.1);
    }
  }
};

// The plain search: standardisation (mean and deviation 0 here: the
// input as it is) and the first node of the smallest squared distance.
void PlainApply(const std::vector<double>& W, const double* v, int& Bx, int& By, double& D) {
  D = zel::uc_MaxDouble;
  for (int x = 0; x < kGrid; ++x)
    for (int y = 0; y < kGrid; ++y) {
      const double dd = Dist(&W[(static_cast<size_t>(x) * kGrid + y) * kComp], v);
      if (dd < D) D = dd, Bx = x + 1, By = y + 1;
    }
}

void BM_Kohonen_ApplyIt(benchmark::State& st) {
  ApplySetup s;
  bool same = true;
  for (int i = 0; i < kInputs; ++i) {
    int32_t bx = 0, by = 0, px = 0, py = 0;
    double d = 0, pd = 0;
    s.map->ApplyIt(*s.inputs[static_cast<size_t>(i)], bx, by, d);
    PlainApply(s.flat, s.inputs[static_cast<size_t>(i)]->Data(), px, py, pd);
    same = same && bx == px && by == py && std::memcmp(&d, &pd, sizeof d) == 0;
  }
  st.counters["identical"] = same ? 1 : 0;
  for (auto _ : st) {
    int32_t bx = 0, by = 0;
    double d = 0;
    for (int c = 0; c < kCalls; ++c) s.map->ApplyIt(*s.inputs[static_cast<size_t>(c % kInputs)], bx, by, d);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_Kohonen_ApplyIt)->Unit(benchmark::kMillisecond);

void BM_Kohonen_ApplyIt_Baseline_PlainLoop(benchmark::State& st) {
  ApplySetup s;
  std::vector<double> in(static_cast<size_t>(kInputs) * kComp);
  for (int i = 0; i < kInputs; ++i)
    std::memcpy(&in[static_cast<size_t>(i) * kComp], s.inputs[static_cast<size_t>(i)]->Data(), kComp * sizeof(double));
  for (auto _ : st) {
    int bx = 0, by = 0;
    double d = 0;
    for (int c = 0; c < kCalls; ++c) PlainApply(s.flat, &in[static_cast<size_t>(c % kInputs) * kComp], bx, by, d);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_Kohonen_ApplyIt_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
