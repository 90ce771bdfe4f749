// k-means clustering, its step estimate, and the reduction of a set of
// objects to k centres by merging the closest pairs.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "internal/combsort.h"
#include "internal/progress.h"
#include "math2/cluster_common.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/platform/random.h"

namespace Zel_math2 {

namespace cl {

void RowMajorCopy(const double* ColMajor, size_t n, size_t p, double* Out) noexcept {
  for (size_t j = 0; j < p; ++j)
    for (size_t i = 0; i < n; ++i) Out[i * p + j] = ColMajor[j * n + i];
}

}  // namespace cl

namespace {

using Zel_internal::MatrixAccess;
using Zel_internal::VectorAccess;

constexpr int32_t kMaxCycles = 1000;
constexpr size_t kChunk = 256;

// One assignment pass of Lloyd's method over the column-major data X (n x
// p) and the centres C (k rows of p, row-major): every object goes to the
// centre of the smallest squared distance, the lower centre on ties (the
// first centre's distance is the start, later ones replace it only when
// strictly smaller). Rows are taken in chunks so that the chunk's columns
// stay in the cache while every centre is compared; each distance is
// summed over the columns in order, as the textbook loop does. Returns
// true when an assignment changed.
bool AssignObjects(const double* X, size_t n, size_t p, const double* C, size_t k, int32_t* Assign) {
  double acc[kChunk], best[kChunk];
  int32_t bestc[kChunk];
  bool changed = false;
  for (size_t i0 = 0; i0 < n; i0 += kChunk) {
    const size_t m = std::min(kChunk, n - i0);
    for (size_t c = 0; c < k; ++c) {
      std::fill_n(acc, m, 0.0);
      for (size_t j = 0; j < p; ++j) {
        const double cj = C[c * p + j];
        const double* x = X + j * n + i0;
        for (size_t i = 0; i < m; ++i) {
          const double t = x[i] - cj;
          acc[i] += t * t;
        }
      }
      if (c == 0) {
        std::copy_n(acc, m, best);
        std::fill_n(bestc, m, 1);
      } else {
        for (size_t i = 0; i < m; ++i)
          if (acc[i] < best[i]) {
            best[i] = acc[i];
            bestc[i] = static_cast<int32_t>(c + 1);
          }
      }
    }
    for (size_t i = 0; i < m; ++i)
      if (Assign[i0 + i] != bestc[i]) {
        Assign[i0 + i] = bestc[i];
        changed = true;
      }
  }
  return changed;
}

// Centres as the means of their objects (summed in object order); an empty
// cluster keeps a zero centre.
void UpdateCenters(const double* X, size_t n, size_t p, const int32_t* Assign, size_t k, double* C, int32_t* Size) {
  std::fill_n(C, k * p, 0.0);
  std::fill_n(Size, k, 0);
  for (size_t i = 0; i < n; ++i) ++Size[Assign[i] - 1];
  for (size_t j = 0; j < p; ++j) {
    const double* x = X + j * n;
    for (size_t i = 0; i < n; ++i) C[static_cast<size_t>(Assign[i] - 1) * p + j] += x[i];
  }
  for (size_t c = 0; c < k; ++c)
    if (Size[c] != 0)
      for (size_t j = 0; j < p; ++j) C[c * p + j] /= Size[c];
}

double TotalWithinSS(const double* X, size_t n, size_t p, const int32_t* Assign, const double* C) {
  double total = 0;
  for (size_t i = 0; i < n; ++i) {
    const double* c = C + static_cast<size_t>(Assign[i] - 1) * p;
    double d = 0;
    for (size_t j = 0; j < p; ++j) {
      const double t = X[j * n + i] - c[j];
      d += t * t;
    }
    total += d;
  }
  return total;
}

// Writes the centres (k rows of p, row-major) into the p x k matrix
// Centers in the order Order (row t + 1 = centre Order[t]).
void StoreCenters(TMatrix& Centers, const double* C, size_t k, size_t p, const uint32_t* Order) {
  double* d = MatrixAccess::Data(Centers);
  for (size_t t = 0; t < k; ++t) {
    const double* c = C + static_cast<size_t>(Order ? Order[t] : t) * p;
    for (size_t j = 0; j < p; ++j) d[j * k + t] = c[j];
  }
  Centers.Changed();
}

}  // namespace

double kMeansClustering(const TMatrix& DataMat, int32_t Unused1, int32_t Unused2, int32_t k, TMatrix& Centers,
                        TIntVector& ClustAssign) {
  TIntVector sizes;
  return kMeansClustering(DataMat, Unused1, Unused2, k, 0, Centers, ClustAssign, sizes);
}

double kMeansClustering(const TMatrix& DataMat, int32_t, int32_t, int32_t k, int32_t RandSeed, TMatrix& Centers,
                        TIntVector& ClustAssign, TIntVector& ClustSize) {
  const int32_t nr = DataMat.NrOfRows();
  if (k > nr) throw EZELMath2Error("kMeansClustering: number of clusters is greater than number of objects");
  if (k < 1) throw EZELMath2Error("kMeansClustering: number of clusters must be at least 1");
  const auto n = static_cast<size_t>(nr);
  const auto p = static_cast<size_t>(DataMat.NrOfColumns());
  const auto kk = static_cast<size_t>(k);
  const double* X = MatrixAccess::Data(DataMat);

  std::vector<double> C;
  std::vector<int32_t> assign, size;
  cl::Guarded("kMeansClustering", [&] {
    C.assign(kk * p, 0.0);
    size.assign(kk, 0);
    if (Centers.NrOfColumns() != DataMat.NrOfColumns() || Centers.NrOfRows() != k)
      Centers.Resize(DataMat.NrOfColumns(), k);
    if (ClustAssign.NrOfElem() != nr) ClustAssign.Resize(nr);
    if (ClustSize.NrOfElem() != k) ClustSize.Resize(k);
    assign.assign(VectorAccess::Vec(ClustAssign).data(), VectorAccess::Vec(ClustAssign).data() + n);
  });

  // Start centres: rows drawn with the seed, or rows 1..k.
  if (RandSeed > 0) Zel_platform::RandSeed(static_cast<uint64_t>(RandSeed));
  for (size_t c = 0; c < kk; ++c) {
    const size_t row = RandSeed > 0 ? static_cast<size_t>(Zel_platform::Random(nr)) : c;
    for (size_t j = 0; j < p; ++j) C[c * p + j] = X[j * n + row];
  }

  int32_t cycle = 0;
  for (;;) {
    ++cycle;
    Zel_internal::ProgressStep();
    // The first cycle always computes the centres of its assignment: an
    // assignment left in ClustAssign by an earlier call that happens to
    // equal the first one must not stop the method at the start rows.
    const bool changed = AssignObjects(X, n, p, C.data(), kk, assign.data()) || cycle == 1;
    if (changed) UpdateCenters(X, n, p, assign.data(), kk, C.data(), size.data());
    if (Zel_internal::AbortRequested()) {
      StoreCenters(Centers, C.data(), kk, p, nullptr);
      VectorAccess::Store(ClustAssign, assign.data(), n);
      VectorAccess::Store(ClustSize, size.data(), kk);
      return -1;
    }
    if (!changed || cycle > kMaxCycles) break;
  }

  const double total = TotalWithinSS(X, n, p, assign.data(), C.data());

  // Renumber by decreasing size: the row sort of (number, size) pairs.
  std::vector<uint32_t> order(kk);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<int32_t> sorted(size);
  Zel_internal::CombSortOrder(sorted.data(), order.data(), kk, false, true);
  std::vector<int32_t> newNumber(kk);
  for (size_t t = 0; t < kk; ++t) newNumber[order[t]] = static_cast<int32_t>(t + 1);
  for (int32_t& a : assign) a = newNumber[static_cast<size_t>(a - 1)];
  VectorAccess::Store(ClustSize, size.data(), kk);
  ClustSize.SortElems(false, 1, k);
  VectorAccess::Store(ClustAssign, assign.data(), n);
  StoreCenters(Centers, C.data(), kk, p, order.data());

  if (cycle > kMaxCycles) throw EZELMath2Error("kMeansClustering: max. number of iterations exceeded");
  return total;
}

int32_t kMeansEstimatedSteps(int32_t a, int32_t b, int32_t c) {
  const double A = a, B = b, Cc = c;
  const double v =
      0.18232 * std::sqrt(A * B) - 0.00092427 * A - 0.00017557 * A * Cc + 0.38775 * std::sqrt(A * Cc) - 108;
  const double r = std::nearbyint(v);
  if (!(r > 20)) return 20;  // also for NaN (a negative product under a root)
  return r >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(r);
}

// ---- FindCenters --------------------------------------------------------
//
// The textbook merges the closest pair by a scan over all pairs for every
// merge (O(m^3 p) for m rows). The same merges are found with a cache per
// row i of its nearest row j > i (the first j on ties) and that distance:
// the closest pair is then the first row with the smallest cached
// distance, which is the pair the row-major scan finds first. After a
// merge only rows whose cached partner changed or moved are scanned again;
// the distances compared are the same values the scan compares.

namespace {

struct TCenterSearch {
  std::vector<double> X;  // rows of the range, row-major, p per row
  std::vector<double> W;  // weights
  std::vector<size_t> Nn;
  std::vector<double> Dn;
  size_t p = 0;

  double D(size_t a, size_t b) const noexcept { return cl::SquaredDistance(&X[a * p], &X[b * p], p); }

  // Nearest partner j of i among i + 1..hi (strictly closer wins).
  void Rescan(size_t i, size_t hi) {
    double best = std::numeric_limits<double>::infinity();
    size_t bj = hi + 1;
    for (size_t j = i + 1; j <= hi; ++j) {
      const double d = D(i, j);
      if (d < best) {
        best = d;
        bj = j;
      }
    }
    Nn[i] = bj;
    Dn[i] = best;
  }
  // Row i (< t) learns of a new or changed row t.
  void Offer(size_t i, size_t t) {
    const double d = D(i, t);
    if (d < Dn[i] || (d == Dn[i] && t < Nn[i])) {
      Dn[i] = d;
      Nn[i] = t;
    }
  }
};

}  // namespace

void FindCenters(const TMatrix& DataMat, int32_t LowRow, int32_t HighRow, int32_t k, TMatrix& Centers,
                 double& MeanDist) {
  if (LowRow < 1 || HighRow > DataMat.NrOfRows() || LowRow > HighRow)
    throw EZELMath2Error("FindCenters: row range outside the data matrix");
  if (k < 1) throw EZELMath2Error("FindCenters: number of centres must be at least 1");
  const auto nr = static_cast<size_t>(DataMat.NrOfRows());
  const auto p = static_cast<size_t>(DataMat.NrOfColumns());
  const auto lo = static_cast<size_t>(LowRow - 1);
  const auto m = static_cast<size_t>(HighRow - LowRow + 1);
  // The work covers the range and, for the centres, the rows after it.
  const size_t rows = std::min(nr - lo, std::max(m, static_cast<size_t>(k)));

  TCenterSearch s;
  s.p = p;
  cl::Guarded("FindCenters", [&] {
    s.X.resize(rows * p);
    s.W.assign(m, 1.0);
    s.Nn.resize(m);
    s.Dn.resize(m);
  });
  const double* src = MatrixAccess::Data(DataMat);
  for (size_t j = 0; j < p; ++j)
    for (size_t i = 0; i < rows; ++i) s.X[i * p + j] = src[j * nr + lo + i];

  // Positions 0..hi of the work rows are the remaining objects.
  size_t hi = m - 1;
  const auto kk = static_cast<size_t>(k);
  if (m > kk) {
    for (size_t i = 0; i < hi; ++i) s.Rescan(i, hi);
  }
  while (hi + 1 > kk) {
    Zel_internal::ProgressStep();
    // The closest pair: the first row with the smallest cached distance.
    size_t bi = 0;
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (size_t i = 0; i < hi; ++i)
      if (s.Dn[i] < best) {
        best = s.Dn[i];
        bi = i;
        found = true;
      }
    // With NaN or infinite distances only, the first pair is merged.
    const size_t i = bi, j = found ? s.Nn[bi] : 1;
    double* xi = &s.X[i * p];
    const double* xj = &s.X[j * p];
    const double wi = s.W[i], wj = s.W[j];
    for (size_t c = 0; c < p; ++c) xi[c] = (xi[c] * wi + xj[c] * wj) / (wi + wj);
    s.W[i] = wi + wj;
    const size_t last = hi;
    if (j != last) {
      std::copy_n(&s.X[last * p], p, &s.X[j * p]);
      s.W[j] = s.W[last];
    }
    --hi;
    // Refresh the caches of the rows that saw i, j or the moved last row.
    for (size_t r = 0; r < hi; ++r) {
      if (r == i || r == j) {
        s.Rescan(r, hi);
        continue;
      }
      // A row whose partner changed, moved or left is scanned again; any
      // other keeps its partner and compares the two changed rows.
      const size_t nn = s.Nn[r];
      if (nn == i || nn == j || nn >= last) {
        s.Rescan(r, hi);
        continue;
      }
      if (r < i) s.Offer(r, i);
      if (r < j && j <= hi) s.Offer(r, j);
    }
  }

  // Centres: the first k work rows (rows after the range as they are).
  auto coord = [&](size_t c, size_t j) { return c < rows ? s.X[c * p + j] : 0.0; };
  double* cd = MatrixAccess::Data(Centers);
  const auto cc = static_cast<size_t>(Centers.NrOfColumns()), cr = static_cast<size_t>(Centers.NrOfRows());
  const size_t kc = std::min(kk, cr);
  for (size_t c = 0; c < kc; ++c)
    for (size_t j = 0; j < cc; ++j) cd[j * cr + c] = j < p ? coord(c, j) : 0.0;
  if (kc > 0 && cc > 0) Centers.Changed();

  // Mean distance of each centre to its nearest other centre (centres
  // beyond the matrix are zero rows).
  double sum = 0;
  for (size_t c = 0; c < kk && kk > 1; ++c) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t e = 0; e < kk; ++e) {
      if (e == c) continue;
      double d = 0;
      for (size_t j = 0; j < p; ++j) {
        const double t = coord(c, j) - coord(e, j);
        d += t * t;
      }
      best = std::min(best, d);
    }
    sum += std::sqrt(best);
  }
  MeanDist = sum / static_cast<double>(kk);
}

}  // namespace Zel_math2
