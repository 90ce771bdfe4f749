// The t, chi-squared and F distribution functions and quantiles, each beside
// the same function of Boost.Math (header-only; used here only) in one run.
// Every benchmark walks a fixed table of arguments and reports the time per
// call. Argument 0 uses small degrees of freedom (1 ... 30), argument 1 large
// ones (100 ... 1e5); the table spans the lower tail, the centre and the
// upper tail. Boost runs with its default policy (which evaluates in long
// double) and with double promotion switched off.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "zelnumkit/zelnumkit.h"

#if __has_include(<boost/math/distributions/students_t.hpp>)
// Set only when Boost's t distribution header is found; the Boost benchmarks and ZEL_PAIR exist
// only under it.
#define ZEL_BENCH_HAVE_BOOST 1
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#endif

namespace {

// Ten probabilities per df give the table sizes: t and chi-squared use 6 x 10 = 60 arguments
// (small) or 3 x 10 = 30 (large), and F uses 6 x 6 x 10 = 360 or 3 x 3 x 10 = 90.
const std::vector<double> kProbs = {1e-10, 1e-4, 0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99, 0.9999};
const std::vector<int32_t> kSmallDf = {1, 2, 3, 5, 10, 30};
const std::vector<int32_t> kLargeDf = {100, 1000, 100000};

// 0 picks the small degrees of freedom, and any other value picks the large ones.
const std::vector<int32_t>& Dfs(int64_t which) { return which == 0 ? kSmallDf : kLargeDf; }

struct TArg1 {
  double x;
  int32_t df;
};
struct TArg2 {
  double x;
  int32_t df1, df2;
};

// Arguments of the cumulative functions: the quantiles of kProbs.
std::vector<TArg1> TArgs(int64_t which, bool quantile) {
  std::vector<TArg1> v;
  for (int32_t df : Dfs(which))
    for (double p : kProbs) v.push_back({quantile ? p : zel::tDistriQuantile(p, df), df});
  return v;
}
std::vector<TArg1> Chi2Args(int64_t which, bool quantile) {
  std::vector<TArg1> v;
  for (int32_t df : Dfs(which))
    for (double p : kProbs) v.push_back({quantile ? p : zel::chi2DistriQuantile(p, df), df});
  return v;
}
std::vector<TArg2> FArgs(int64_t which, bool quantile) {
  std::vector<TArg2> v;
  // F pairs every numerator df with every denominator df from the same list.
  for (int32_t d1 : Dfs(which))
    for (int32_t d2 : Dfs(which))
      for (double p : kProbs) v.push_back({quantile ? p : zel::FDistriQuantile(p, d1, d2), d1, d2});
  return v;
}

// Boost reports some extreme arguments as evaluation errors; they count as 0
// here.
template <class Fn>
double Guard(Fn fn) {
  // Errors that Boost raises as exceptions are caught and counted as 0, so one extreme argument
  // does not end the run.
  try {
    return fn();
  } catch (const std::exception&) {
    return 0;
  }
}

template <class Args, class Fn>
void Run(benchmark::State& st, const Args& args, Fn fn) {
  // Every result is added to sink, and DoNotOptimize after each pass keeps the compiler from
  // dropping the calls.
  double sink = 0;
  for (auto _ : st) {
    for (const auto& a : args) sink += fn(a);
    benchmark::DoNotOptimize(sink);
  }
  // Items per iteration equal the table length, so the reported rate is per call, not per pass
  // over the table.
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(args.size()));
}

// ---- ours ------------------------------------------------------------------

void BM_tDistriIntegral(benchmark::State& st) {
  // The argument table is built when Run is called, before the timed loop, so computing the
  // quantiles for it is not timed.
  Run(st, TArgs(st.range(0), false), [](const TArg1& a) { return zel::tDistriIntegral(a.x, a.df); });
}
void BM_tDistriQuantile(benchmark::State& st) {
  Run(st, TArgs(st.range(0), true), [](const TArg1& a) { return zel::tDistriQuantile(a.x, a.df); });
}
void BM_chi2DistriIntegral(benchmark::State& st) {
  Run(st, Chi2Args(st.range(0), false), [](const TArg1& a) { return zel::chi2DistriIntegral(a.x, a.df); });
}
void BM_chi2DistriQuantile(benchmark::State& st) {
  Run(st, Chi2Args(st.range(0), true), [](const TArg1& a) { return zel::chi2DistriQuantile(a.x, a.df); });
}
void BM_FDistriIntegral(benchmark::State& st) {
  Run(st, FArgs(st.range(0), false), [](const TArg2& a) { return zel::FDistriIntegral(a.x, a.df1, a.df2); });
}
void BM_FDistriQuantile(benchmark::State& st) {
  Run(st, FArgs(st.range(0), true), [](const TArg2& a) { return zel::FDistriQuantile(a.x, a.df1, a.df2); });
}

#ifdef ZEL_BENCH_HAVE_BOOST

// ---- Boost.Math ------------------------------------------------------------

using boost::math::cdf;
using boost::math::quantile;
using NoPromote = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

// Policy is either Boost's default policy<> or NoPromote, chosen when ZEL_PAIR registers the
// template.
template <class Policy>
void BM_Boost_tCdf(benchmark::State& st) {
  Run(st, TArgs(st.range(0), false), [](const TArg1& a) {
    // The distribution object is constructed inside every call, so its construction is part of the
    // measured time.
    return Guard([&] { return cdf(boost::math::students_t_distribution<double, Policy>(a.df), a.x); });
  });
}
template <class Policy>
void BM_Boost_tQuantile(benchmark::State& st) {
  Run(st, TArgs(st.range(0), true), [](const TArg1& a) {
    return Guard([&] { return quantile(boost::math::students_t_distribution<double, Policy>(a.df), a.x); });
  });
}
template <class Policy>
void BM_Boost_chi2Cdf(benchmark::State& st) {
  Run(st, Chi2Args(st.range(0), false), [](const TArg1& a) {
    return Guard([&] { return cdf(boost::math::chi_squared_distribution<double, Policy>(a.df), a.x); });
  });
}
template <class Policy>
void BM_Boost_chi2Quantile(benchmark::State& st) {
  Run(st, Chi2Args(st.range(0), true), [](const TArg1& a) {
    return Guard([&] { return quantile(boost::math::chi_squared_distribution<double, Policy>(a.df), a.x); });
  });
}
template <class Policy>
void BM_Boost_FCdf(benchmark::State& st) {
  Run(st, FArgs(st.range(0), false), [](const TArg2& a) {
    return Guard([&] { return cdf(boost::math::fisher_f_distribution<double, Policy>(a.df1, a.df2), a.x); });
  });
}
template <class Policy>
void BM_Boost_FQuantile(benchmark::State& st) {
  Run(st, FArgs(st.range(0), true), [](const TArg2& a) {
    return Guard([&] { return quantile(boost::math::fisher_f_distribution<double, Policy>(a.df1, a.df2), a.x); });
  });
}

// Registers this library's function and both Boost policy variants, each for argument 0 and 1, so
// the three appear next to each other in the output.
#define ZEL_PAIR(ours, boostfn)                                                 \
  BENCHMARK(ours)->Arg(0)->Arg(1);                                              \
  BENCHMARK_TEMPLATE(boostfn, boost::math::policies::policy<>)->Arg(0)->Arg(1); \
  BENCHMARK_TEMPLATE(boostfn, NoPromote)->Arg(0)->Arg(1);

ZEL_PAIR(BM_tDistriIntegral, BM_Boost_tCdf)
ZEL_PAIR(BM_tDistriQuantile, BM_Boost_tQuantile)
ZEL_PAIR(BM_chi2DistriIntegral, BM_Boost_chi2Cdf)
ZEL_PAIR(BM_chi2DistriQuantile, BM_Boost_chi2Quantile)
ZEL_PAIR(BM_FDistriIntegral, BM_Boost_FCdf)
ZEL_PAIR(BM_FDistriQuantile, BM_Boost_FQuantile)

#else

BENCHMARK(BM_tDistriIntegral)->Arg(0)->Arg(1);
// Without Boost, only this library's six functions are registered, with the same two argument
// sets.
BENCHMARK(BM_tDistriQuantile)->Arg(0)->Arg(1);
BENCHMARK(BM_chi2DistriIntegral)->Arg(0)->Arg(1);
BENCHMARK(BM_chi2DistriQuantile)->Arg(0)->Arg(1);
BENCHMARK(BM_FDistriIntegral)->Arg(0)->Arg(1);
BENCHMARK(BM_FDistriQuantile)->Arg(0)->Arg(1);

#endif

}  // namespace
