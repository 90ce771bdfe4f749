// Vector statistics and files, each beside its baseline in one run:
// MeanVar against a plain loop, Quartiles and Percentile against copying
// and std::sort, Histogram against a plain binning loop, StoreOnFile +
// LoadFromFile against std::to_chars / std::from_chars text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

namespace {

// Values are lo + (hi − lo) × Random() after reseeding, so equal seeds give a benchmark and its
// baseline the same data.
std::vector<double> RandomData(size_t n, uint64_t seed, double lo = 0, double hi = 1) {
  zel::RandSeed(seed);
  std::vector<double> v(n);
  for (auto& x : v) x = lo + (hi - lo) * zel::Random();
  return v;
}

void Fill(zel::TVector& v, const std::vector<double>& x) {
  // The vector is resized to the input's length before copying; the size is cast to int32_t, which
  // holds every size used here (at most 10^7).
  v.Resize(static_cast<int32_t>(x.size()));
  v.CopyFromArray(x, 1);
}

// ---- MeanVar over 10^7 elements ----------------------------------------------

constexpr size_t kMeanN = 10000000;

void BM_MeanVar(benchmark::State& st) {
  zel::TVector v;
  // Values between 100 and 101 put the mean far above the spread, the case where the
  // sum-of-squares formula below loses digits.
  Fill(v, RandomData(kMeanN, 1, 100, 101));
  for (auto _ : st) {
    double mean = 0, var = 0;
    v.MeanVar(0, 0, mean, var);
    benchmark::DoNotOptimize(mean);
    benchmark::DoNotOptimize(var);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kMeanN});
}
BENCHMARK(BM_MeanVar)->Unit(benchmark::kMillisecond);

// The textbook one-pass loop (sum and sum of squares), which is what the
// stable evaluation replaces.
void BM_MeanVar_Baseline_PlainLoop(benchmark::State& st) {
  const auto x = RandomData(kMeanN, 1, 100, 101);
  for (auto _ : st) {
    double s = 0, q = 0;
    for (double e : x) {
      s += e;
      q += e * e;
    }
    const double n = static_cast<double>(x.size());
    // Sample variance, with divisor n − 1. With 10^7 values near 100, q and s²/n are each about
    // 10^11, while their difference is only about 10^6, so most of a double's digits cancel.
    double mean = s / n, var = (q - s * s / n) / (n - 1);
    benchmark::DoNotOptimize(mean);
    benchmark::DoNotOptimize(var);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kMeanN});
}
BENCHMARK(BM_MeanVar_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

// ---- Quartiles and Percentile over 10^6 values ------------------------------

constexpr size_t kOrderN = 1000000;

void BM_Quartiles(benchmark::State& st) {
  zel::TVector v;
  // Seed 2 is shared with Percentile and the copy-sort baseline, so all three work on the same
  // values.
  Fill(v, RandomData(kOrderN, 2));
  for (auto _ : st) {
    double q1 = 0, q2 = 0, q3 = 0;
    v.Quartiles(0, 0, q1, q2, q3);
    benchmark::DoNotOptimize(q2);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kOrderN});
}
BENCHMARK(BM_Quartiles)->Unit(benchmark::kMillisecond);

void BM_Percentile(benchmark::State& st) {
  zel::TVector v;
  Fill(v, RandomData(kOrderN, 2));
  for (auto _ : st) benchmark::DoNotOptimize(v.Percentile(90, 0, 0));
  st.SetItemsProcessed(st.iterations() * int64_t{kOrderN});
}
BENCHMARK(BM_Percentile)->Unit(benchmark::kMillisecond);

void BM_OrderStats_Baseline_CopySort(benchmark::State& st) {
  const auto x = RandomData(kOrderN, 2);
  for (auto _ : st) {
    // The copy is made inside the loop so each sort starts from unsorted data; sorting in place
    // would hand std::sort sorted input after the first pass.
    std::vector<double> c(x);
    std::sort(c.begin(), c.end());
    // For 10^6 values this is index 500,000, the upper of the two middle elements.
    benchmark::DoNotOptimize(c[c.size() / 2]);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kOrderN});
}
BENCHMARK(BM_OrderStats_Baseline_CopySort)->Unit(benchmark::kMillisecond);

// ---- Histogram of 10^7 values --------------------------------------------------

constexpr size_t kHistN = 10000000;

void BM_Histogram(benchmark::State& st) {
  zel::TVector v;
  // Data from −0.5 to 100.5 puts some values below 0 and some at or above 100, so the under and
  // over counts are exercised.
  Fill(v, RandomData(kHistN, 3, -0.5, 100.5));
  zel::TIntVector histo;
  for (auto _ : st) {
    int32_t under = 0, over = 0, maxCnt = 0;
    v.Histogram(1, static_cast<int32_t>(kHistN), 0, 99, 1, histo, under, over, maxCnt);
    benchmark::DoNotOptimize(maxCnt);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kHistN});
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);

void BM_Histogram_Baseline_PlainLoop(benchmark::State& st) {
  const auto x = RandomData(kHistN, 3, -0.5, 100.5);
  // First edge 0, width 1 and top 100 give the 100 bins of the vector below.
  const double first = 0, width = 1, top = 100;
  std::vector<int32_t> bins(100);
  for (auto _ : st) {
    // The bins are zeroed on each iteration because the counts accumulate.
    std::fill(bins.begin(), bins.end(), 0);
    int32_t under = 0, over = 0;
    for (double e : x) {
      if (e < first)
        ++under;
      else if (e >= top)
        ++over;
      else
        ++bins[static_cast<size_t>(std::floor((e - first) / width))];
    }
    benchmark::DoNotOptimize(*std::max_element(bins.begin(), bins.end()));
    // The sum keeps both counters live.
    benchmark::DoNotOptimize(under + over);
  }
  st.SetItemsProcessed(st.iterations() * int64_t{kHistN});
}
BENCHMARK(BM_Histogram_Baseline_PlainLoop)->Unit(benchmark::kMillisecond);

// ---- StoreOnFile + LoadFromFile of 10^6 values -------------------------------------
// Argument: the precision (6 decimals in fixed notation, or -2 for 17
// significant digits in scientific notation).

constexpr size_t kFileN = 1000000;

// The process id keeps concurrent runs from sharing a file, giving names such as
// /tmp/zel_bench_1234_zel.txt.
std::string BenchPath(const char* name) { return "/tmp/zel_bench_" + std::to_string(::getpid()) + "_" + name + ".txt"; }

void BM_StoreLoadFile(benchmark::State& st) {
  // The precision comes from the registered Arg: 6 or −2.
  const auto precision = static_cast<int32_t>(st.range(0));
  zel::TVector v, back;
  Fill(v, RandomData(kFileN, 4, -1000, 1000));
  const std::string path = BenchPath("zel");
  for (auto _ : st) {
    // A failed store or load is reported to the benchmark library with a message.
    if (!v.StoreOnFile(1, static_cast<int32_t>(kFileN), precision, path)) st.SkipWithError("store");
    if (!back.LoadFromFile(path, true)) st.SkipWithError("load");
    benchmark::DoNotOptimize(back.GetVal(7));
  }
  // The file is removed once, after all iterations.
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kFileN});
}
BENCHMARK(BM_StoreLoadFile)->Arg(6)->Arg(-2)->Unit(benchmark::kMillisecond);

// The same text written with to_chars into a buffer and fwrite, read with
// fread and parsed with from_chars.
void BM_StoreLoadFile_Baseline_CharConv(benchmark::State& st) {
  const auto precision = static_cast<int>(st.range(0));
  const auto x = RandomData(kFileN, 4, -1000, 1000);
  std::vector<double> back;
  const std::string path = BenchPath("charconv");
  for (auto _ : st) {
    {
      // The header line holds the first and last index, "1 1000000", which the parser below reads
      // back to size the result.
      std::string text = "1 " + std::to_string(kFileN) + "\n";
      char buf[64];
      for (double e : x) {
        // A precision of 0 or more writes fixed notation with that many decimals; a negative one
        // writes scientific notation with 17 digits after the point. The longest such text, for
        // example -1.00000000000000000e+03, fits in 64 bytes.
        const auto r = precision >= 0 ? std::to_chars(buf, buf + sizeof buf, e, std::chars_format::fixed, precision)
                                      : std::to_chars(buf, buf + sizeof buf, e, std::chars_format::scientific, 17);
        text.append(buf, r.ptr);
        text.push_back('\n');
      }
      FILE* f = std::fopen(path.c_str(), "wb");
      // The whole text is written with a single fwrite.
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    {
      FILE* f = std::fopen(path.c_str(), "rb");
      std::string text;
      char buf[1 << 16];
      size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
      const char* p = text.data();
      const char* end = p + text.size();
      long first = 0, last = 0;
      // The + 1 steps over the single space between the two header numbers.
      p = std::from_chars(p, end, first).ptr + 1;
      p = std::from_chars(p, end, last).ptr;
      // last − first + 1 gives 1,000,000 slots.
      back.assign(static_cast<size_t>(last - first + 1), 0.0);
      for (size_t i = 0; i < back.size(); ++i) {
        while (p < end && (*p == ' ' || *p == '\n')) ++p;
        p = std::from_chars(p, end, back[i]).ptr;
      }
    }
    // Reading one element keeps the parse from being removed.
    benchmark::DoNotOptimize(back[7]);
  }
  std::remove(path.c_str());
  st.SetItemsProcessed(st.iterations() * int64_t{kFileN});
}
BENCHMARK(BM_StoreLoadFile_Baseline_CharConv)->Arg(6)->Arg(-2)->Unit(benchmark::kMillisecond);

}  // namespace
