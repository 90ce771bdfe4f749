// Agglomerative hierarchical clustering with six linkage rules and the
// dendrogram layout.
//
// The textbook searches the whole distance matrix for the closest active
// pair before every merge, O(n^2) per merge and O(n^3) in all. Here every
// active group P keeps its nearest active partner Q > P (the first such Q
// on equal distances) and that distance; the closest pair is the first
// group with the smallest cached distance, which is the pair the row-major
// scan finds (ties to the first pair). A merge changes the distances of
// one group only, so only the groups whose partner changed or left are
// scanned again. The distances compared are the very values the textbook
// compares, so the merges, their order and their distances are the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "internal/progress.h"
#include "math2/cluster_common.h"
#include "matrix/matrix_access.h"
#include "vector/vector_access.h"
#include "zelnumkit/base/univconst.h"

namespace Zel_math2::cl {

namespace {

// The symmetric distance matrix, column-major n x n; both triangles are
// kept current so that row and column j are the same values.
class TLinkage {
public:
  TLinkage(std::vector<double>&& D, size_t n, TClusterMethod Method, double Beta)
      : FD(std::move(D)),
        FN(n),
        FMethod(Method),
        FBeta(Beta),
        FSize(n, 1),
        FId(n),
        FNn(n, n),
        FDn(n, std::numeric_limits<double>::infinity()) {
    for (size_t i = 0; i < n; ++i) FId[i] = static_cast<int32_t>(i + 1);
    for (size_t i = 0; i + 1 < n; ++i) Rescan(i);
  }

  // The closest active pair (P < Q); when no distance is below the
  // largest double, the first active pair.
  std::pair<size_t, size_t> Closest() const {
    double best = Zel_univconst::uc_MaxReal;
    size_t bp = FN;
    for (size_t i = 0; i < FN; ++i)
      if (FId[i] != 0 && FNn[i] < FN && FDn[i] < best) {
        best = FDn[i];
        bp = i;
      }
    if (bp < FN) return {bp, FNn[bp]};
    size_t p = 0;
    while (FId[p] == 0) ++p;
    size_t q = p + 1;
    while (FId[q] == 0) ++q;
    return {p, q};
  }

  double D(size_t i, size_t j) const noexcept { return FD[j * FN + i]; }

  // Joins Q and P into Q (identifier NewId); P becomes inactive.
  void Merge(size_t P, size_t Q, int32_t NewId) {
    const double dpq = D(P, Q);
    const double np = FSize[P], nq = FSize[Q];
    double* colQ = &FD[Q * FN];
    const double* colP = &FD[P * FN];  // the matrix is kept symmetric: columns are rows
    for (size_t i = 0; i < FN; ++i) {
      if (i == P || i == Q || FId[i] == 0) continue;
      const double dp = colP[i], dq = colQ[i], ni = FSize[i];
      double u = 0;
      switch (FMethod) {
        case cmSingleLink: u = dp < dq ? dp : dq; break;
        case cmCompleteLink: u = dp > dq ? dp : dq; break;
        case cmWard: u = ((np + ni) * dp + (nq + ni) * dq - ni * dpq) / (np + nq + ni); break;
        case cmAvgLink: u = (dp + dq) / 2; break;
        case cmFlexLink: u = FBeta * (dp + dq) + (1 - 2 * FBeta) * dpq; break;
        case cmUpgma: u = (np * dp + nq * dq) / (np + nq); break;
      }
      colQ[i] = u;
      FD[i * FN + Q] = u;
    }
    FSize[Q] = np + nq;
    FSize[P] = 0;
    FId[Q] = NewId;
    FId[P] = 0;
    // Caches. Q is scanned again. A group i < Q whose partner was P or Q
    // keeps the new distance d to Q as its minimum when d is not larger
    // than its old minimum (every other distance is unchanged and not
    // smaller); on equal distances the first group wins, which is Q unless
    // the partner was P and a group between P and Q is as close. A larger
    // d needs a full scan. Other groups i < Q compare d with theirs.
    for (size_t i = 0; i < Q; ++i) {
      if (FId[i] == 0) continue;
      const double d = colQ[i];
      const size_t nn = FNn[i];
      if (nn == P || nn == Q) {
        if (d < FDn[i] || (d == FDn[i] && nn == Q)) {
          FDn[i] = d;
          FNn[i] = Q;
        } else if (d == FDn[i]) {
          FNn[i] = FirstAt(i, std::max(i, P) + 1, Q, d);
        } else {
          Rescan(i);
        }
      } else if (nn >= FN) {
        Rescan(i);
      } else if (d < FDn[i] || (d == FDn[i] && Q < nn)) {
        FDn[i] = d;
        FNn[i] = Q;
      }
    }
    Rescan(Q);  // groups after Q do not see P or Q among their partners
  }

  int32_t Id(size_t i) const noexcept { return FId[i]; }

private:
  // The first active group j in From..To - 1 at distance d from i, else To.
  size_t FirstAt(size_t i, size_t From, size_t To, double d) const {
    const double* col = &FD[i * FN];
    for (size_t j = From; j < To; ++j)
      if (FId[j] != 0 && col[j] == d) return j;
    return To;
  }
  // Nearest active partner j > i, strictly smaller distances winning.
  void Rescan(size_t i) {
    double best = std::numeric_limits<double>::infinity();
    size_t bj = FN;
    const double* col = &FD[i * FN];
    for (size_t j = i + 1; j < FN; ++j)
      if (FId[j] != 0 && col[j] < best) {
        best = col[j];
        bj = j;
      }
    FNn[i] = bj;
    FDn[i] = best;
  }

  std::vector<double> FD;
  size_t FN;
  TClusterMethod FMethod;
  double FBeta;
  std::vector<double> FSize;
  std::vector<int32_t> FId;
  std::vector<size_t> FNn;
  std::vector<double> FDn;
};

}  // namespace

int32_t AgglomOnDistances(std::vector<double>&& D, size_t n, TClusterMethod Method, double Beta,
                          const std::function<void(size_t Merge)>& OnMerge, std::vector<int32_t>& Tree,
                          std::vector<double>& Heights, std::vector<double>& Positions) {
  Tree.assign(3 * (n - 1), 0);
  Heights.assign(n - 1, 0.0);
  Positions.assign(2 * n - 1, 0.0);
  TLinkage link(std::move(D), n, Method, Beta);
  Zel_internal::ClearAbort();
  for (size_t j = 1; j < n; ++j) {
    if (Zel_internal::AbortRequested()) {
      std::fill(Tree.begin(), Tree.end(), 0);
      std::fill(Heights.begin(), Heights.end(), 0.0);
      std::fill(Positions.begin(), Positions.end(), 0.0);
      return -1;
    }
    OnMerge(j);
    const auto [P, Q] = link.Closest();
    const auto row = 3 * (j - 1);
    Tree[row] = link.Id(P);
    Tree[row + 1] = link.Id(Q);
    Tree[row + 2] = static_cast<int32_t>(n + j);
    Heights[j - 1] = link.D(P, Q);
    link.Merge(P, Q, static_cast<int32_t>(n + j));
  }

  // Layout: the last merge's members in their order; below it every group
  // is replaced by its second member followed by its first. One traversal
  // with a stack gives the order the repeated passes give.
  std::vector<int32_t> leaves;
  leaves.reserve(n);
  std::vector<int32_t> stack;
  const auto top = 3 * (n - 2);
  stack.push_back(Tree[top + 1]);
  stack.push_back(Tree[top]);
  while (!stack.empty()) {
    const int32_t m = stack.back();
    stack.pop_back();
    if (static_cast<size_t>(m) <= n) {
      leaves.push_back(m);
      continue;
    }
    const auto r = 3 * (static_cast<size_t>(m) - n - 1);
    stack.push_back(Tree[r]);      // first member, second in the order
    stack.push_back(Tree[r + 1]);  // second member, first in the order
  }
  for (size_t t = 0; t < leaves.size(); ++t) Positions[static_cast<size_t>(leaves[t] - 1)] = static_cast<double>(t + 1);
  for (size_t k = 1; k < n; ++k) {
    const auto r = 3 * (k - 1);
    Positions[n + k - 1] =
        (Positions[static_cast<size_t>(Tree[r] - 1)] + Positions[static_cast<size_t>(Tree[r + 1] - 1)]) / 2;
  }
  return 0;
}

}  // namespace Zel_math2::cl

namespace Zel_math2 {

int32_t AgglomClustering(Zel_platform::TObject* Sender, TMatrix& DataMat, Zel_matrix::TDistMode DistMode,
                         TClusterMethod Method, double FlexPar, TIntMatrix& Dendrogram, TVector& MergeDist,
                         TVector& NodePos, const TAgglomProgress& Progress,
                         const Zel_matrix::TOnCalcDistanceEvent& DistEvent) {
  const int32_t nr = DataMat.NrOfRows();
  if (nr < 2) throw EZELMath2Error("AgglomClustering: at least two objects are needed");
  if (Progress) Progress(Sender, Zel_zelbase::ProcStat.load(), 0);
  const double beta = std::clamp(FlexPar, 0.5, 1.0);
  const auto n = static_cast<size_t>(nr);

  // The distance matrix, with the caller's distance handler installed for
  // the duration (put back also when an exception passes).
  std::vector<double> D;
  {
    struct TRestore {
      TMatrix& M;
      Zel_matrix::TOnCalcDistanceEvent Saved;
      ~TRestore() { M.OnCalcDistance = std::move(Saved); }
    } restore{DataMat, DataMat.OnCalcDistance};
    DataMat.OnCalcDistance = DistEvent;
    TMatrix dm;
    cl::Guarded("AgglomClustering", [&] { dm.Resize(nr, nr); });
    DataMat.CalcDistMat(DistMode, dm);
    D.swap(Zel_internal::MatrixAccess::Store(dm));
    D.resize(n * n);
  }

  std::vector<int32_t> tree;
  std::vector<double> heights, positions;
  int32_t result = 0;
  cl::Guarded("AgglomClustering", [&] {
    if (MergeDist.NrOfElem() != nr - 1) MergeDist.Resize(nr - 1);
    if (NodePos.NrOfElem() != 2 * nr - 1) NodePos.Resize(2 * nr - 1);
    if (Dendrogram.NrOfColumns() != 3 || Dendrogram.NrOfRows() != nr - 1) Dendrogram.Resize(3, nr - 1);
    result = cl::AgglomOnDistances(
        std::move(D), n, Method, beta,
        [&](size_t j) {
          Zel_internal::WorkerProgress(1);
          if (Progress)
            Progress(Sender, Zel_zelbase::ProcStat.load(), 100.0 * static_cast<double>(j) / static_cast<double>(n));
        },
        tree, heights, positions);
  });
  Zel_internal::VectorAccess::Store(MergeDist, heights.data(), heights.size());
  Zel_internal::VectorAccess::Store(NodePos, positions.data(), positions.size());
  if (Dendrogram.IsSparse()) {
    for (int32_t r = 1; r < nr; ++r)
      for (int32_t c = 1; c <= 3; ++c) Dendrogram.SetVal(c, r, tree[static_cast<size_t>(3 * (r - 1) + c - 1)]);
  } else {
    // Column-major storage: column c holds element c of every merge.
    int32_t* d = Zel_internal::MatrixAccess::Store(Dendrogram).data();
    const auto m = n - 1;
    for (size_t r = 0; r < m; ++r)
      for (size_t c = 0; c < 3; ++c) d[c * m + r] = tree[3 * r + c];
    Dendrogram.Changed();
  }
  return result;
}

}  // namespace Zel_math2
