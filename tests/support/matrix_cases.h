#pragma once
// Test matrices for the decompositions and products: random, Hilbert,
// rank-deficient and widely scaled, held column-major beside TMatrix, and
// the 1-norm residual measures of the LAPACK test suite.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace zel_test {

/// Resets ProcStat and AbortMathProc around each test and counts the calls
/// of MathFeedBackProc in feedbacks.
struct ProgressFixture : ::testing::Test {
  int feedbacks = 0;
  void SetUp() override {
    Zel_zelbase::ProcStat = 0;
    Zel_zelbase::AbortMathProc = false;
    Zel_zelbase::MathFeedBackProc = [this](double) { ++feedbacks; };
  }
  void TearDown() override {
    Zel_zelbase::MathFeedBackProc = nullptr;
    Zel_zelbase::AbortMathProc = false;
  }
};

/// A column-major nc x nr matrix (nc columns, nr rows), as TMatrix stores it.
struct Dense {
  size_t nc = 0, nr = 0;
  std::vector<double> a;
  Dense() = default;
  Dense(size_t Nc, size_t Nr) : nc(Nc), nr(Nr), a(Nc * Nr, 0.0) {}
  double& at(size_t c, size_t r) { return a[c * nr + r]; }  // 0-based
  double at(size_t c, size_t r) const { return a[c * nr + r]; }
};

inline void Load(Zel_matrix::TMatrix& m, const Dense& d) {
  m.Resize(static_cast<int32_t>(d.nc), static_cast<int32_t>(d.nr));
  for (size_t c = 0; c < d.nc; ++c)
    for (size_t r = 0; r < d.nr; ++r) m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), d.at(c, r));
}

inline Dense Read(const Zel_matrix::TMatrix& m) {
  Dense d(static_cast<size_t>(m.NrOfColumns()), static_cast<size_t>(m.NrOfRows()));
  for (size_t c = 0; c < d.nc; ++c)
    for (size_t r = 0; r < d.nr; ++r) d.at(c, r) = m(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1));
  return d;
}

/// Kinds of test matrix.
enum class Kind { Random, Hilbert, RankDeficient, WidelyScaled, Huge, Tiny };

inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::Random: return "random";
    case Kind::Hilbert: return "Hilbert";
    case Kind::RankDeficient: return "rank-deficient";
    case Kind::WidelyScaled: return "widely scaled";
    case Kind::Huge: return "random * 2^600";
    case Kind::Tiny: return "random * 2^-600";
  }
  return "?";
}

/// An nc x nr matrix of the kind: uniform entries in [-1, 1); Hilbert
/// 1 / (r + c + 1); a product of random factors of rank min(nc, nr) / 2;
/// uniform entries with rows and columns scaled by 10^k, k uniform in
/// [-8, 8]; uniform entries times 2^600 or 2^-600.
inline Dense Make(Kind k, size_t nc, size_t nr, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1, 1), ex(-8, 8);
  Dense d(nc, nr);
  switch (k) {
    case Kind::Hilbert:
      for (size_t c = 0; c < nc; ++c)
        for (size_t r = 0; r < nr; ++r) d.at(c, r) = 1.0 / static_cast<double>(r + c + 1);
      return d;
    case Kind::RankDeficient: {
      const size_t rank = std::min(nc, nr) / 2;
      Dense f(rank, nr), g(nc, rank);
      for (double& x : f.a) x = u(rng);
      for (double& x : g.a) x = u(rng);
      for (size_t c = 0; c < nc; ++c)
        for (size_t r = 0; r < nr; ++r) {
          double s = 0;
          for (size_t i = 0; i < rank; ++i) s += f.at(i, r) * g.at(c, i);
          d.at(c, r) = s;
        }
      return d;
    }
    case Kind::WidelyScaled: {
      std::vector<double> rs(nr), cs(nc);
      for (double& x : rs) x = std::pow(10.0, ex(rng));
      for (double& x : cs) x = std::pow(10.0, ex(rng));
      for (size_t c = 0; c < nc; ++c)
        for (size_t r = 0; r < nr; ++r) d.at(c, r) = u(rng) * rs[r] * cs[c];
      return d;
    }
    default: {
      const int e = k == Kind::Huge ? 600 : k == Kind::Tiny ? -600 : 0;
      for (double& x : d.a) x = std::ldexp(u(rng), e);
      return d;
    }
  }
}

/// 1-norm (largest column sum of absolute values), in long double.
inline long double Norm1(const Dense& d) {
  long double best = 0;
  for (size_t c = 0; c < d.nc; ++c) {
    long double s = 0;
    for (size_t r = 0; r < d.nr; ++r) s += std::fabs(static_cast<long double>(d.at(c, r)));
    best = std::max(best, s);
  }
  return best;
}

/// Relative machine precision as the LAPACK tests use it (2^-53).
inline constexpr long double kEps = 0x1p-53L;

/// max over (i, k) of |sum_r Q(i, r) Q(k, r) - delta(i, k)|: how far the
/// columns of Q are from orthonormal, in units of (number of rows) eps.
inline double OrthogonalityRatio(const Dense& q) {
  long double worst = 0;
  for (size_t i = 0; i < q.nc; ++i)
    for (size_t k = 0; k < q.nc; ++k) {
      long double s = i == k ? -1.0L : 0.0L;
      for (size_t r = 0; r < q.nr; ++r) s += static_cast<long double>(q.at(i, r)) * q.at(k, r);
      worst = std::max(worst, std::fabs(s));
    }
  const double n = static_cast<double>(std::max<size_t>(q.nr, 1));
  return static_cast<double>(worst / (n * kEps));
}

}  // namespace zel_test
