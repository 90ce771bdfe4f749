// Nearest neighbours: mean neighbour distances, the K nearest objects of a
// query, estimates from the neighbours, and Gaussian kernels.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "internal/svd.h"
#include "math2/cluster_common.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"

namespace Zel_math2 {

namespace {

using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;

// Upper bound on K in MeanDistanceKNN, and the length of the neighbour list there, so at most 50
// distances are averaged per row.
constexpr int32_t kMaxMeanKnn = 50;
// Upper bound on K in FindNearestNeighbors and EstimateByKNN; FindNearestNeighbors always collects
// this many candidates and then reports only the first K.
constexpr int32_t kMaxKnn = 100;
// Rows per chunk in OfferEuclidean, which is also the size of its stack buffer of partial sums.
constexpr size_t kChunk = 256;

// The fixed-length ascending list of the nearest objects: a new distance
// goes in front of the first entry it does not exceed (so among equal
// distances the later object comes first) and the last entry drops out
// when the list is full. NaN never enters.
class TNearestList {
public:
  explicit TNearestList(size_t Cap) : FCap(Cap) {
    FD.reserve(Cap);
    FRow.reserve(Cap);
  }
  void Offer(double d, int32_t Row) {
    if (std::isnan(d)) return;
    // A full list takes a new distance only if it does not exceed the last one. An equal distance
    // still enters and pushes the older entry out.
    if (FD.size() == FCap && !(d <= FD.back())) return;
    // lower_bound gives the first entry >= d, so d goes in front of entries equal to it. Example:
    // with [1, 2, 2] and capacity 3, offering 2 gives index 1; the back drops out and the result
    // is [1, 2(new), 2].
    const size_t i = static_cast<size_t>(std::lower_bound(FD.begin(), FD.end(), d) - FD.begin());
    if (FD.size() == FCap) {
      FD.pop_back();
      FRow.pop_back();
    }
    FD.insert(FD.begin() + static_cast<ptrdiff_t>(i), d);
    FRow.insert(FRow.begin() + static_cast<ptrdiff_t>(i), Row);
  }
  size_t Size() const noexcept { return FD.size(); }
  double Dist(size_t i) const noexcept { return FD[i]; }
  int32_t Row(size_t i) const noexcept { return FRow[i]; }

private:
  size_t FCap;
  std::vector<double> FD;
  std::vector<int32_t> FRow;
};

// Euclidean distances of the rows Lo..Hi (0-based) of the column-major
// matrix X (nr rows, p columns) to the point q, offered to the list in row
// order. Rows go in chunks so the chunk's columns stay in the cache; each
// sum runs over the columns in order.
void OfferEuclidean(const double* X, size_t nr, size_t p, const double* q, size_t Lo, size_t Hi, TNearestList& List) {
  double acc[kChunk];
  for (size_t i0 = Lo; i0 <= Hi; i0 += kChunk) {
    // Chunk length, with only the last chunk shorter. Example: Lo = 0, Hi = 599 gives chunks of
    // 256, 256 and 88 rows.
    const size_t m = std::min(kChunk, Hi - i0 + 1);
    std::fill_n(acc, m, 0.0);
    for (size_t j = 0; j < p; ++j) {
      // Column j of the column-major matrix starts at j * nr, so x[i] is row i0 + i of column j.
      const double* x = X + j * nr + i0;
      const double qj = q[j];
      for (size_t i = 0; i < m; ++i) {
        const double t = x[i] - qj;
        acc[i] += t * t;
      }
    }
    // Rows are reported 1-based, so the list holds matrix row numbers.
    for (size_t i = 0; i < m; ++i) List.Offer(std::sqrt(acc[i]), static_cast<int32_t>(i0 + i + 1));
  }
}

std::vector<double> QueryPoint(const TVector& Query, size_t p) {
  std::vector<double> q(p);
  // The first p elements of Query are read with 1-based GetVal; Query must have at least p of
  // them.
  for (size_t j = 0; j < p; ++j) q[j] = Query.GetVal(static_cast<int32_t>(j + 1));
  return q;
}

// The nearest neighbours of a query over rows Lo..Hi (1-based, valid).
TNearestList Nearest(const TMatrix& DataMat, int32_t Lo, int32_t Hi, size_t Cap, const TVector& Query,
                     const TCalcDistFunc* DistFunc) {
  TNearestList list(Cap);
  // A non-empty distance callback replaces the Euclidean distance. It is called with each 1-based
  // row number, and Query is not read.
  if (DistFunc && *DistFunc) {
    for (int32_t r = Lo; r <= Hi; ++r) list.Offer((*DistFunc)(r), r);
    return list;
  }
  const auto p = static_cast<size_t>(DataMat.NrOfColumns());
  const std::vector<double> q = QueryPoint(Query, p);
  // Lo and Hi are converted to the 0-based rows OfferEuclidean expects.
  OfferEuclidean(MatrixAccess::Data(DataMat), static_cast<size_t>(DataMat.NrOfRows()), p, q.data(),
                 static_cast<size_t>(Lo - 1), static_cast<size_t>(Hi - 1), list);
  return list;
}

}  // namespace

void MeanDistanceKNN(const TMatrix& DataMat, int32_t K, int32_t LowRow, int32_t HighRow, TVector& MeanDist) {
  const int32_t nr = DataMat.NrOfRows();
  if (nr < 1) return;
  // Out-of-range bounds are pulled into 1..nr, and a reversed range is swapped, so the loop below
  // always runs over a valid range.
  LowRow = std::clamp(LowRow, 1, nr);
  HighRow = std::clamp(HighRow, 1, nr);
  if (LowRow > HighRow) std::swap(LowRow, HighRow);
  // Example: K = 80, nr = 1000 and a range of 30 rows give K = min(50, 1000, 30) = 30.
  K = std::min({std::clamp(K, 1, kMaxMeanKnn), nr, HighRow - LowRow + 1});
  const auto p = static_cast<size_t>(DataMat.NrOfColumns());
  const auto n = static_cast<size_t>(nr);
  const double* X = MatrixAccess::Data(DataMat);
  std::vector<double> row(p), out;
  // Starts from the current contents of MeanDist, so elements outside the row range keep their
  // values when the vector is stored back.
  cl::Guarded("MeanDistanceKNN", [&] {
    out.assign(VectorAccess::Vec(MeanDist).begin(), VectorAccess::Vec(MeanDist).begin() + MeanDist.NrOfElem());
  });
  for (int32_t i = LowRow; i <= HighRow; ++i) {
    // Rows past the end of MeanDist end the loop, because out has only NrOfElem entries.
    if (i > MeanDist.NrOfElem()) break;
    for (size_t j = 0; j < p; ++j) row[j] = X[j * n + static_cast<size_t>(i - 1)];
    TNearestList list(kMaxMeanKnn);
    // Row i itself lies in the searched range, so unless its distance is NaN a zero distance is
    // among those averaged.
    OfferEuclidean(X, n, p, row.data(), static_cast<size_t>(LowRow - 1), static_cast<size_t>(HighRow - 1), list);
    // kk can be below K when NaN distances were kept out of the list.
    const size_t kk = std::min(static_cast<size_t>(K), list.Size());
    double s = 0;
    for (size_t t = 0; t < kk; ++t) s += list.Dist(t);
    out[static_cast<size_t>(i - 1)] = kk > 0 ? s / static_cast<double>(kk) : 0.0;
  }
  VectorAccess::Store(MeanDist, out.data(), out.size());
}

void FindNearestNeighbors(int32_t K, const TMatrix& DataMat, int32_t LowRow, int32_t HighRow, const TVector& Query,
                          TMatrix& Result, const TCalcDistFunc& DistFunc) {
  const int32_t nr = DataMat.NrOfRows();
  // K is capped by kMaxKnn and the row count. When K < 1, Result is left untouched.
  K = std::min({K, kMaxKnn, nr});
  if (K < 1) return;
  LowRow = std::max(LowRow, 1);
  HighRow = std::min(HighRow, nr);
  // An empty or reversed row range gives an empty list, so every reported row gets the placeholder
  // values below.
  TNearestList list = LowRow <= HighRow
                          ? Nearest(DataMat, LowRow, HighRow, static_cast<size_t>(kMaxKnn), Query, &DistFunc)
                          : TNearestList(0);
  const auto rc = static_cast<size_t>(Result.NrOfColumns()), rr = static_cast<size_t>(Result.NrOfRows());
  double* d = MatrixAccess::Data(Result);
  // Result is column-major with rr as the column stride. Only its first min(K, rr) rows are
  // written.
  const size_t rows = std::min(static_cast<size_t>(K), rr);
  for (size_t j = 0; j < rows; ++j) {
    const bool filled = j < list.Size();
    // Column 1 gets the row number (0 when there is no neighbour), and column 2 gets the distance
    // (infinity when there is none).
    if (rc >= 1) d[j] = filled ? list.Row(j) : 0;
    if (rc >= 2) d[rr + j] = filled ? list.Dist(j) : std::numeric_limits<double>::infinity();
  }
  if (rows > 0 && rc > 0) Result.Changed();
}

void EstimateByKNN(const TMatrix& DataMat, const TVector& TargetValues, int32_t K, TKnnWMode Mode, double KernelPar,
                   const TVector& Query, double& Estimate, double& MeanDist) {
  Estimate = 0;
  MeanDist = 0;
  const int32_t nr = DataMat.NrOfRows();
  // With an empty matrix K becomes 0, and Estimate and MeanDist stay 0.
  K = std::min(std::clamp(K, 1, kMaxKnn), nr);
  if (K < 1) return;
  const TNearestList list = Nearest(DataMat, 1, nr, static_cast<size_t>(K), Query, nullptr);
  const size_t kk = list.Size();
  if (kk == 0) return;
  std::vector<double> y(kk);
  double sd = 0;
  for (size_t j = 0; j < kk; ++j) {
    // TargetValues is indexed by the 1-based matrix row of each neighbour.
    y[j] = TargetValues.GetVal(list.Row(j));
    sd += list.Dist(j);
  }
  MeanDist = sd / static_cast<double>(kk);
  // When every neighbour coincides with the query, the scale 0.001 stands in for a zero mean
  // distance so the divisions below stay finite.
  const double a = MeanDist == 0 ? 0.001 : MeanDist;
  switch (Mode) {
    case kwmGauss: {
      double sw = 0, swy = 0;
      for (size_t j = 0; j < kk; ++j) {
        // Example: KernelPar = 1 and a neighbour at the mean distance give t = 1 and weight
        // exp(-1) ≈ 0.368.
        const double t = KernelPar * list.Dist(j) / a;
        const double w = std::exp(-t * t);
        sw += w;
        swy += w * y[j];
      }
      Estimate = swy / sw;
      break;
    }
    case kwmAverage: {
      double s = 0;
      for (double v : y) s += v;
      Estimate = s / static_cast<double>(kk);
      break;
    }
    case kwmMedian: {
      TVector v;
      v.Resize(static_cast<int32_t>(kk));
      VectorAccess::Store(v, y.data(), kk);
      double q1 = 0, q2 = 0, q3 = 0;
      // The median of the neighbours' targets is the middle quartile.
      v.Quartiles(0, 0, q1, q2, q3);
      Estimate = q2;
      break;
    }
    case kwmLinear: {
      double sw = 0, swy = 0;
      for (size_t j = 0; j < kk; ++j) {
        // Example: a = 1 and KernelPar = 2 give weight 0.5 at distance 1. Neighbours at distance 2
        // or more get no positive weight and are skipped.
        const double w = 1 - list.Dist(j) / (a * KernelPar);
        if (w > 0) {
          sw += w;
          swy += w * y[j];
        }
      }
      // When no neighbour has a positive weight, the estimate is 0.
      Estimate = sw > 0 ? swy / sw : 0.0;
      break;
    }
    case kwmBiQuad: {
      // Terms 1, x_1..x_p, x_1^2..x_p^2, x_i x_l (i < l; i outer).
      const auto p = static_cast<size_t>(DataMat.NrOfColumns());
      // Number of terms: 1 + 2p + p(p - 1)/2. Example: p = 2 gives 1 + 4 + 1 = 6 terms (1, x1, x2,
      // x1², x2², x1 x2).
      const size_t nt = 1 + 2 * p + p * (p - (p > 0 ? 1 : 0)) / 2;
      auto terms = [p](const double* x, double* t) {
        size_t c = 0;
        t[c++] = 1;
        for (size_t i = 0; i < p; ++i) t[c++] = x[i];
        for (size_t i = 0; i < p; ++i) t[c++] = x[i] * x[i];
        for (size_t i = 0; i < p; ++i)
          for (size_t l = i + 1; l < p; ++l) t[c++] = x[i] * x[l];
      };
      TMatrix A;
      TVector b, coef;
      bool ok = false;
      cl::Guarded("EstimateByKNN", [&] {
        // A gets one row per neighbour and one column per term; term c of neighbour j sits at c *
        // kk + j.
        A.Resize(static_cast<int32_t>(nt), static_cast<int32_t>(kk));
        b.Resize(static_cast<int32_t>(kk));
        coef.Resize(static_cast<int32_t>(nt));
        const double* X = MatrixAccess::Data(DataMat);
        double* ad = MatrixAccess::Data(A);
        std::vector<double> x(p), t(nt);
        for (size_t j = 0; j < kk; ++j) {
          for (size_t i = 0; i < p; ++i) x[i] = X[i * static_cast<size_t>(nr) + static_cast<size_t>(list.Row(j) - 1)];
          terms(x.data(), t.data());
          for (size_t c = 0; c < nt; ++c) ad[c * kk + j] = t[c];
        }
        VectorAccess::Store(b, y.data(), kk);
        bool nearSingular = false;
        // The coefficients come from the neighbours' terms and targets. When SvdSolve reports
        // failure, Estimate stays 0.
        ok = Zel_internal::SvdSolve(A, b, coef, nullptr, nearSingular);
        if (ok) {
          const std::vector<double> q = QueryPoint(Query, p);
          // The query's own terms are weighted by the coefficients to give the estimate.
          terms(q.data(), t.data());
          double e = 0;
          for (size_t c = 0; c < nt; ++c) e += coef.GetVal(static_cast<int32_t>(c + 1)) * t[c];
          Estimate = e;
        }
      });
      break;
    }
  }
}

double CalcGaussKernel(const TVector& x, const TVector& y, double Sigma) {
  double s = 0;
  // The loop runs over the elements of y; x must have at least as many.
  for (int32_t e = 1; e <= y.NrOfElem(); ++e) {
    const double t = x.GetVal(e) - y.GetVal(e);
    s += t * t;
  }
  // exp(-|x - y|² / Sigma²), with the exponent capped at 20 so the result never falls below
  // exp(-20). Example: squared distance 4 and Sigma = 2 give exp(-1).
  return std::exp(-std::min(s / (Sigma * Sigma), 20.0));
}

double CalcGaussKernelMat(const TVector& x, const TMatrix& M, int32_t r, double Sigma) {
  double s = 0;
  // Compares x with row r of M, one element per column of M, using the same capped kernel.
  for (int32_t e = 1; e <= M.NrOfColumns(); ++e) {
    const double t = x.GetVal(e) - M.GetVal(e, r);
    s += t * t;
  }
  return std::exp(-std::min(s / (Sigma * Sigma), 20.0));
}

}  // namespace Zel_math2
