// TIntMatrix in the sparse form: 10^6 random insertions into a 10^4 x 10^4
// matrix and 10^6 random reads, beside std::map<std::pair<int, int>, int>
// doing the same in one run; and the dense integer product beside a plain
// triple loop.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "zelnumkit/zelnumkit.h"

namespace {

// Coordinates run from 1 to 10,000 on both axes, about 10^8 cells, of which 10^6 are touched.
constexpr int32_t kSide = 10000;
constexpr size_t kOps = 1000000;

// The struct holds a column c, a row r and a value v. Reads at random positions carry v = 0.
struct TPos {
  int32_t c, r, v;
};

// The same positions for every contender (about 1 % repeated).
const std::vector<TPos>& Positions() {
  // The function-local static is built once, on the first call, so every benchmark sees the same
  // insertion sequence from seed 12345.
  static const std::vector<TPos> p = [] {
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int32_t> pos(1, kSide), val(-1000, 1000);
    std::vector<TPos> out(kOps);
    // A braced initializer list evaluates left to right, so column, row and value are drawn in
    // that order on every compiler.
    for (auto& x : out) x = {pos(gen), pos(gen), val(gen)};
    return out;
  }();
  return p;
}

// Reads: half at stored positions, half at random ones.
const std::vector<TPos>& Reads() {
  static const std::vector<TPos> p = [] {
    std::mt19937 gen(678);
    std::uniform_int_distribution<int32_t> pos(1, kSide);
    std::uniform_int_distribution<size_t> pick(0, kOps - 1);
    std::vector<TPos> out(kOps);
    // Even-numbered reads copy a stored position, which is sure to hit. Odd-numbered reads pick a
    // fresh random position, which may or may not have been stored.
    for (size_t i = 0; i < kOps; ++i) out[i] = (i % 2 == 0) ? Positions()[pick(gen)] : TPos{pos(gen), pos(gen), 0};
    return out;
  }();
  return p;
}

void BM_SparseInsert_TIntMatrix(benchmark::State& st) {
  for (auto _ : st) {
    // A new sparse matrix is built in each iteration, so every iteration inserts into an empty
    // structure and the construction counts toward the time.
    zel::TIntMatrix m(nullptr, zel::CreateSparse, 4096);
    for (const auto& p : Positions()) m.SetVal(p.c, p.r, p.v);
    benchmark::DoNotOptimize(m.SparseNumElem());
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kOps));
}
// UseRealTime bases the iteration count and the reported time on wall-clock time rather than CPU
// time.
BENCHMARK(BM_SparseInsert_TIntMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SparseInsert_StdMap(benchmark::State& st) {
  for (auto _ : st) {
    std::map<std::pair<int, int>, int> m;
    // operator[] inserts a missing key or overwrites an existing one, so a repeated position keeps
    // its last value.
    for (const auto& p : Positions()) m[{p.c, p.r}] = p.v;
    benchmark::DoNotOptimize(m.size());
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kOps));
}
BENCHMARK(BM_SparseInsert_StdMap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SparseRead_TIntMatrix(benchmark::State& st) {
  zel::TIntMatrix m(nullptr, zel::CreateSparse, 4096);
  for (const auto& p : Positions()) m.SetVal(p.c, p.r, p.v);
  for (auto _ : st) {
    int64_t s = 0;
    // The int64_t sum of 10^6 values, each at most 1000 in magnitude, stays far from overflow.
    for (const auto& p : Reads()) s += m.GetVal(p.c, p.r);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kOps));
}
BENCHMARK(BM_SparseRead_TIntMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SparseRead_StdMap(benchmark::State& st) {
  std::map<std::pair<int, int>, int> m;
  for (const auto& p : Positions()) m[{p.c, p.r}] = p.v;
  for (auto _ : st) {
    int64_t s = 0;
    for (const auto& p : Reads()) {
      const auto it = m.find({p.c, p.r});
      // A miss adds 0, so only stored positions contribute to the map's sum.
      s += it == m.end() ? 0 : it->second;
    }
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * kOps));
}
BENCHMARK(BM_SparseRead_StdMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- dense product of 500 x 500 -----------------------------------------------------------

constexpr int32_t kP = 500;

// Every call reseeds with 9, so a and b end up with identical contents in the range −100 to 100,
// filled with the column as the outer loop.
void Fill(zel::TIntMatrix& m) {
  std::mt19937 gen(9);
  std::uniform_int_distribution<int32_t> v(-100, 100);
  m.Resize(kP, kP);
  for (int32_t c = 1; c <= kP; ++c)
    for (int32_t r = 1; r <= kP; ++r) m.SetVal(c, r, v(gen));
}

void BM_Multiply_TIntMatrix(benchmark::State& st) {
  zel::TIntMatrix a, b, c;
  Fill(a);
  Fill(b);
  for (auto _ : st) {
    // The product goes into c, which is reused across iterations.
    a.Multiply(&b, &c);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Multiply_TIntMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Multiply_PlainLoop(benchmark::State& st) {
  zel::TIntMatrix a, b;
  Fill(a);
  Fill(b);
  // Products and sums use uint32_t, so wraparound is defined. With entries of at most 100 in
  // magnitude, each sum is bounded by 500 × 10^4 = 5,000,000, which fits.
  std::vector<uint32_t> c(static_cast<size_t>(kP) * kP);
  // Both flat buffers come from Data(). The loop reads A as A[k·500 + i] and B as B[j·500 + k],
  // and writes result entry (i, j) to c[j·500 + i].
  const int32_t* A = a.Data();
  const int32_t* B = b.Data();
  for (auto _ : st) {
    for (size_t j = 0; j < kP; ++j)
      for (size_t i = 0; i < kP; ++i) {
        uint32_t s = 0;
        for (size_t k = 0; k < kP; ++k)
          s += static_cast<uint32_t>(A[k * kP + i]) * static_cast<uint32_t>(B[j * kP + k]);
        c[j * kP + i] = s;
      }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Multiply_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
