#pragma once
// Helpers of the multivariate tests: matrices from column lists, the
// reference records written by R, a literal transcription of the Jacobi
// method, and checks of the module's exceptions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/zel_test.h"
#include "zelnumkit/zelnumkit.h"

namespace mv_test {

using zel::TMatrix;
using zel::TVector;

/// A matrix of the given columns (all of the same length).
inline void SetColumns(TMatrix& m, const std::vector<std::vector<double>>& cols) {
  const auto nc = static_cast<int32_t>(cols.size());
  const auto nr = static_cast<int32_t>(cols.empty() ? 0 : cols[0].size());
  m.Resize(nc, nr);
  for (int32_t c = 0; c < nc; ++c)
    for (int32_t r = 0; r < nr; ++r) m.SetVal(c + 1, r + 1, cols[static_cast<size_t>(c)][static_cast<size_t>(r)]);
}

inline void SetVector(TVector& v, const std::vector<double>& x) {
  v.Resize(static_cast<int32_t>(x.size()));
  v.CopyFromArray(x, 1);
}

/// A record of tests/data/multivariate_reference.txt: an R matrix with
/// Rows rows and Cols columns, values column by column.
struct TRef {
  size_t Rows = 0, Cols = 0;
  std::vector<double> V;
  double operator()(size_t r, size_t c) const { return V.at(c * Rows + r); }  // 0-based
  /// As a TMatrix (R's columns become columns).
  void To(TMatrix& m) const {
    m.Resize(static_cast<int32_t>(Cols), static_cast<int32_t>(Rows));
    for (size_t c = 0; c < Cols; ++c)
      for (size_t r = 0; r < Rows; ++r)
        m.SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), (*this)(r, c));
  }
};

/// The record Name of the reference file File in tests/data (fails the
/// test when it is missing).
inline const TRef& Ref(const std::string& File, const std::string& Name);

/// Saves and restores the progress hooks; counts the calls of
/// MathFeedBackProc. ProcStat starts at 0.
struct THooks {
  int Calls = 0;
  /// When > 0, the call that makes ProcStat reach this value sets
  /// AbortMathProc.
  double AbortAt = 0;
  explicit THooks(bool Feedback = true);
  ~THooks();
  THooks(const THooks&) = delete;
  THooks& operator=(const THooks&) = delete;
};

/// The state after a literal run of the cyclic Jacobi method on a full
/// symmetric matrix (element (r, c) at a[r * n + c]), the textbook loops
/// element by element, with the progress of CalcEigVec counted in Steps and
/// an abort after AbortAfter steps (0: none).
struct TJacobiResult {
  bool Ok = false;
  std::vector<double> Values;   // n
  std::vector<double> Vectors;  // v[r * n + j]: component r of eigenvector j
  std::vector<double> Upper;    // the matrix afterwards, a[r * n + c]
  double Steps = 0;
};
inline TJacobiResult LiteralJacobi(std::vector<double> a, size_t n, double AbortAfter = 0);

inline const TRef& Ref(const std::string& File, const std::string& Name) {
  static std::map<std::string, std::map<std::string, TRef>> files;
  auto& recs = files[File];
  if (recs.empty()) {
    zel::TTextReader in;
    if (in.Open(zel_test::DataPath(File))) {
      std::string line;
      while (in.ReadLine(line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, w;
        TRef r;
        words >> name >> r.Rows >> r.Cols;
        while (words >> w) {
          double x = 0;
          EXPECT_TRUE(zel::TryStrToFloat(w, x)) << Name << ": " << w;
          r.V.push_back(x);
        }
        EXPECT_EQ(r.V.size(), r.Rows * r.Cols) << name;
        recs[name] = std::move(r);
      }
    }
  }
  static const TRef none;
  const auto it = recs.find(Name);
  if (it == recs.end()) {
    ADD_FAILURE() << "no record " << Name << " in " << File;
    return none;
  }
  return it->second;
}

inline THooks::THooks(bool Feedback) {
  zel::ProcStat = 0;
  zel::AbortMathProc = false;
  if (Feedback)
    zel::MathFeedBackProc = [this](double p) {
      ++Calls;
      if (AbortAt > 0 && p >= AbortAt) zel::AbortMathProc = true;
    };
  else
    zel::MathFeedBackProc = nullptr;
}

inline THooks::~THooks() {
  zel::MathFeedBackProc = nullptr;
  zel::AbortMathProc = false;
}

// Rutishauser's cyclic Jacobi as the textbook writes it, on the full
// matrix: sm over the upper triangle row by row; thresholds 0.2 sm / n^2 for
// sweeps 1-3; from sweep 5 the negligible elements (|d| + 200 |a| = |d|)
// are zeroed; rotations of the three parts of the upper triangle and of
// the eigenvectors; at most 100 passes.
inline TJacobiResult LiteralJacobi(std::vector<double> a, size_t n, double AbortAfter) {
  TJacobiResult res;
  std::vector<double> v(n * n, 0.0), d(n), b(n), z(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    v[i * n + i] = 1;
    d[i] = b[i] = a[i * n + i];
  }
  auto A = [&](size_t r, size_t c) -> double& { return a[r * n + c]; };
  auto step = [&] { return ++res.Steps, AbortAfter > 0 && res.Steps >= AbortAfter; };
  auto rotate = [](double& g0, double& h0, double s, double tau) {
    const double g = g0, h = h0;
    g0 = g - s * (h + g * tau);
    h0 = h + s * (g - h * tau);
  };
  bool aborted = false, converged = false;
  int j = 1;
  while (!converged && !aborted) {
    aborted = step();
    double sm = 0;
    for (size_t p = 0; p + 1 < n; ++p)
      for (size_t q = p + 1; q < n; ++q) sm += std::fabs(A(p, q));
    if (sm == 0) {
      converged = true;
    } else {
      const double tresh = j <= 3 ? 0.2 * sm / (static_cast<double>(n) * static_cast<double>(n)) : 0.0;
      for (size_t p = 0; p + 1 < n && !aborted; ++p)
        for (size_t q = p + 1; q < n && !aborted; ++q) {
          const double g = 200.0 * std::fabs(A(p, q));
          if (j >= 5 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
            A(p, q) = 0;
          } else if (std::fabs(A(p, q)) > tresh) {
            double h = d[q] - d[p], t;
            if (std::fabs(h) + g == std::fabs(h)) {
              t = A(p, q) / h;
            } else {
              const double theta = 0.5 * h / A(p, q);
              t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
              if (theta < 0) t = -t;
            }
            const double c = 1.0 / std::sqrt(1 + t * t), s = t * c, tau = s / (1.0 + c);
            h = t * A(p, q);
            z[p] -= h;
            z[q] += h;
            d[p] -= h;
            d[q] += h;
            A(p, q) = 0;
            for (size_t r = 0; r < p; ++r) rotate(A(r, p), A(r, q), s, tau);
            for (size_t r = p + 1; r < q; ++r) rotate(A(p, r), A(r, q), s, tau);
            for (size_t r = q + 1; r < n; ++r) rotate(A(p, r), A(q, r), s, tau);
            for (size_t r = 0; r < n; ++r) rotate(v[r * n + p], v[r * n + q], s, tau);
          }
          aborted = step();
        }
      for (size_t i = 0; i < n; ++i) {
        b[i] += z[i];
        d[i] = b[i];
        z[i] = 0;
      }
    }
    if (++j > 100) break;
  }
  res.Ok = converged && j <= 100;
  res.Values = d;
  res.Vectors = v;
  res.Upper = a;
  return res;
}

/// fn() must raise E with exactly the message.
template <class E, class Fn>
void ExpectError(Fn fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

}  // namespace mv_test
