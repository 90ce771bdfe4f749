// Eigenvalues and eigenvectors of a symmetric matrix by the cyclic Jacobi
// method (CalcEigVec) and the module's eigen store.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "internal/dense.h"
#include "internal/errors.h"
#include "internal/progress.h"
#include "math2/jacobi_kernel.h"
#include "math2/multivariate_common.h"
#include "matrix/matrix_access.h"

namespace Zel_math2 {

namespace {

// The result of the last eigen-decomposition: size n, n eigenvalues and the
// n x n eigenvectors stored row by row (component k of eigenvector j at
// k * n + j, 0-based), so column j is eigenvector j. A static object: the
// library releases it at unload.
struct TEigenStore {
  int32_t Size = 0;
  std::vector<double> Values;
  std::vector<double> Vectors;
};

TEigenStore Store;

// Module start-up of Zel_math2: no abort request is pending.
struct TMath2Startup {
  TMath2Startup() { Zel_internal::ClearAbort(); }
} Math2Startup;

constexpr size_t kMaxJacobiSize = 10000;
constexpr int kMaxPasses = 100;

// State of one run: the work matrix S (n x n, column-major, leading
// dimension ld), the eigenvectors V (column j is eigenvector j), the
// diagonal d with the accumulators b and z of Rutishauser's variant.
//
// Storage scheme. A rotation of the pair (p, q) updates line p and line q
// of the symmetric matrix: the elements a(r, p) and a(r, q) of all r. In S
// the element (r, c), r < c, lives in column c at row r (the upper
// triangle, its "U copy") and may also live in column r at row c (the lower
// triangle, its "L copy"), so that a whole line c is the contiguous column
// c: rows < c from U copies, rows > c from L copies. A rotation then runs
// over two contiguous columns, as the rotation of the eigenvectors does.
//
// Between cycles (a cycle is the pairs (p, p+1), ..., (p, n-1) of one p)
// the U copies are authoritative. In cycle p:
// - column p is line p throughout: its L copies come from row p at the
//   start and go back to row p at the end;
// - the pairs are taken in blocks of 8 columns ending at multiples of 8.
//   At the start of a block its columns get their L copies from their
//   rows (8 x 8 tiles; the elements (q, x), x > q, do not change in the
//   cycle before the pair (p, q)). In a sweep where fewer than a quarter
//   of the pairs rotated, a column gathers its row only when it rotates;
// - before the pair (p, q) rotates, column q takes the U copies (r, q) of
//   the columns r rotated earlier in the block from their L copies; at the
//   end of a block the L copies of its rotated columns become the U copies
//   of the later columns, except those rotated since (8 x 8 tiles when the
//   whole block rotated).
// Each element thus goes through exactly the arithmetic of the textbook
// loops, in the same order: the results are bit for bit those of the
// element-wise method.
class TJacobi {
public:
  explicit TJacobi(mv::TJacobiMatrix& a) : S(a.Data()), n(a.Size()), ld(a.Ld()), Vm(a.Size()), V(Vm.Data()) {
    for (size_t j = 0; j < n; ++j) V[j * ld + j] = 1.0;
    d.resize(n);
    for (size_t j = 0; j < n; ++j) d[j] = S[j * ld + j];
    b = d;
    z.assign(n, 0.0);
  }

  // Cyclic Jacobi (Rutishauser 1966; Press et al., Numerical Recipes,
  // routine jacobi), passes j = 1, 2, ...:
  //   sm = sum_{p<q} |a_pq|; converged when sm = 0.
  //   sweep: tresh = 0.2 sm / n^2 for j <= 3, else 0; for every pair
  //   (p, q), row by row: g = 200 |a_pq|; from j = 5 on a_pq = 0 when
  //   |d_p| + g = |d_p| and |d_q| + g = |d_q|; otherwise, when
  //   |a_pq| > tresh, the rotation with t = tan(phi) (t = a_pq / h when
  //   |h| + g = |h|, h = d_q - d_p; else theta = h / (2 a_pq),
  //   t = sign(theta) / (|theta| + sqrt(1 + theta^2))), c = 1/sqrt(1 + t^2),
  //   s = t c, tau = s / (1 + c): d_p -= t a_pq, d_q += t a_pq, a_pq = 0,
  //   and every other pair (g, h) = (a_rp, a_rq) and (v_rp, v_rq) becomes
  //   (g - s (h + g tau), h + s (g - h tau)).
  //   After the sweep d = b += z, z = 0.
  // At most 100 passes.
  bool Run() {
    bool converged = false;
    int j = 1;
    while (!converged && !Zel_internal::AbortRequested()) {
      Zel_zelbase::ProcStatStep(1.0);
      const double sm = UpperAbsSum();
      if (sm == 0)
        converged = true;
      else
        Sweep(j, sm);
      ++j;
      if (j > kMaxPasses) return false;
    }
    return converged;
  }

  std::vector<double> TakeVectors() {
    Zel_internal::TransposeInPlace(Vm.View());
    return Vm.TakeDense();
  }
  std::vector<double> TakeValues() { return std::move(d); }

private:
  static constexpr size_t kBlock = 8;

  double* S;
  size_t n, ld;
  mv::TJacobiMatrix Vm;
  double* V;
  std::vector<double> d, b, z;
  // Whether the last sweep rotated at least a quarter of its pairs (the
  // trailing triangle is then transposed at the start of each cycle).
  bool dense = true;
  // Columns of the current block that were rotated, in increasing order.
  size_t blockRot[kBlock] = {};
  size_t nBlockRot = 0;

  // sum |a_pq|, p < q, row by row.
  double UpperAbsSum() const {
    double sm = 0;
    for (size_t p = 0; p + 1 < n; ++p)
      for (size_t q = p + 1; q < n; ++q) sm += std::fabs(S[q * ld + p]);
    return sm;
  }

  void Sweep(int j, double sm) {
    const double tresh = j <= 3 ? 0.2 * sm / (static_cast<double>(n) * static_cast<double>(n)) : 0.0;
    const bool feedback = static_cast<bool>(Zel_zelbase::MathFeedBackProc);
    size_t rotations = 0, pairs = 0;
    bool stop = false;
    for (size_t p = 0; p + 1 < n && !stop; ++p) {
      double* P = S + p * ld;
      jacobi::GatherStrided(P + p + 1, S + (p + 1) * ld + p, ld, n - p - 1);
      size_t cyclePairs = 0;
      // Blocks end at multiples of 8, so that all but the first are
      // aligned tiles.
      for (size_t q0 = p + 1, q1; q0 < n && !stop; q0 = q1) {
        q1 = std::min((q0 + kBlock) / kBlock * kBlock, n);
        if (dense) jacobi::TransposeUpperToLower(S, n, ld, q0, q1);
        nBlockRot = 0;
        for (size_t q = q0; q < q1; ++q) {
          if (Zel_internal::AbortRequested()) {
            stop = true;
            break;
          }
          if (Pair(j, tresh, p, q)) blockRot[nBlockRot++] = q;
          ++cyclePairs;
          if (feedback) Zel_zelbase::ProcStatStep(1.0);
        }
        rotations += nBlockRot;
        EndBlock(q0, q1);
      }
      if (!feedback) Zel_internal::WorkerProgress(static_cast<double>(cyclePairs));
      pairs += cyclePairs;
      for (size_t x = p + 1; x < n; ++x) S[x * ld + p] = P[x];
    }
    dense = 4 * rotations >= pairs;
    for (size_t i = 0; i < n; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0;
    }
  }

  // The pair (p, q); true when it was rotated.
  bool Pair(int j, double tresh, size_t p, size_t q) {
    double* P = S + p * ld;
    const double apq = P[q];
    const double g = 200.0 * std::fabs(apq);
    if (j >= 5 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
      P[q] = 0;
      return false;
    }
    if (!(std::fabs(apq) > tresh)) return false;
    double h = d[q] - d[p];
    double t;
    if (std::fabs(h) + g == std::fabs(h)) {
      t = apq / h;
    } else {
      const double theta = 0.5 * h / apq;
      t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
      if (theta < 0) t = -t;
    }
    const double c = 1.0 / std::sqrt(1 + t * t);
    const double s = t * c;
    const double tau = s / (1.0 + c);
    h = t * apq;
    z[p] -= h;
    z[q] += h;
    d[p] -= h;
    d[q] += h;
    double* Q = S + q * ld;
    for (size_t i = 0; i < nBlockRot; ++i) Q[blockRot[i]] = S[blockRot[i] * ld + q];
    if (!dense && q + 1 < n) jacobi::GatherStrided(Q + q + 1, S + (q + 1) * ld + q, ld, n - q - 1);
    // Both lines over all rows: rows p and q hold values nobody reads
    // (line p's own diagonal slot, and the copy of a_pq in line q, which
    // the end of the cycle rewrites; the diagonal of S is not used), so
    // the loop needs no gaps. a_pq itself becomes 0.
    jacobi::Rotate(P, Q, n, s, tau);
    P[q] = 0;
    jacobi::Rotate(V + p * ld, V + q * ld, n, s, tau);
    return true;
  }

  // The L copies of the block's rotated columns become the U copies of the
  // later columns: those of the block rotated before them are skipped
  // (their U copy is the newer one), and everything beyond the block.
  void EndBlock(size_t q0, size_t q1) {
    for (size_t i = 0; i < nBlockRot; ++i) {
      const size_t r = blockRot[i];
      const double* L = S + r * ld;
      size_t next = i + 1;
      for (size_t x = r + 1; x < q1; ++x) {
        if (next < nBlockRot && blockRot[next] == x) {
          ++next;
          continue;
        }
        S[x * ld + r] = L[x];
      }
    }
    if (nBlockRot == kBlock && q1 - q0 == kBlock) {
      jacobi::TransposeBlockRows(S, n, ld, q0);
    } else {
      for (size_t x = q1; x < n; ++x)
        for (size_t i = 0; i < nBlockRot; ++i) S[x * ld + blockRot[i]] = S[blockRot[i] * ld + x];
    }
  }
};

}  // namespace

namespace mv {

std::vector<double>& StoreValues() noexcept { return Store.Values; }
std::vector<double>& StoreVectors() noexcept { return Store.Vectors; }

TJacobiMatrix::TJacobiMatrix(size_t n) : FN(n), FLd((n + 7) / 8 * 8) {
  FBuf.assign(FLd * n + 8, 0.0);
  const auto addr = reinterpret_cast<uintptr_t>(FBuf.data());
  FOff = ((64 - addr % 64) % 64) / sizeof(double);
}

std::vector<double> TJacobiMatrix::TakeDense() noexcept {
  double* base = FBuf.data();
  for (size_t c = 0; c < FN; ++c) std::memmove(base + c * FN, Data() + c * FLd, FN * sizeof(double));
  FBuf.resize(FN * FN);
  FN = FLd = FOff = 0;
  return std::move(FBuf);
}

bool JacobiIntoStore(TJacobiMatrix& A) {
  std::vector<double> values, vectors;
  bool ok = false;
  Zel_internal::GuardAlloc<EZELMath2Error>("CalcEigVec: not enough memory", [&] {
    TJacobi jac(A);
    Zel_internal::ClearAbort();
    ok = jac.Run();
    values = jac.TakeValues();
    vectors = jac.TakeVectors();
  });
  Store.Size = static_cast<int32_t>(A.Size());
  Store.Values = std::move(values);
  Store.Vectors = std::move(vectors);
  return ok;
}

}  // namespace mv

bool CalcEigVec(TMatrix& Mat) {
  const int32_t nc = Mat.NrOfColumns();
  if (nc > static_cast<int32_t>(kMaxJacobiSize)) return false;
  const size_t n = static_cast<size_t>(nc);
  const size_t nr = static_cast<size_t>(Mat.NrOfRows());
  std::unique_ptr<mv::TJacobiMatrix> a;
  Zel_internal::GuardAlloc<EZELMath2Error>("CalcEigVec: not enough memory",
                                           [&] { a = std::make_unique<mv::TJacobiMatrix>(n); });
  const double* m = Mat.Data();
  const size_t ld = a->Ld();
  for (size_t c = 0; c < n; ++c) std::copy_n(m + c * nr, std::min(c + 1, nr), a->Data() + c * ld);
  const bool ok = mv::JacobiIntoStore(*a);
  auto& store = Zel_internal::MatrixAccess::Store(Mat);
  for (size_t c = 1; c < n; ++c) std::copy_n(a->Data() + c * ld, std::min(c, nr), store.data() + c * nr);
  Mat.Changed();
  return ok;
}

double GetEigenResult(int32_t EigVecNum, int32_t Component) noexcept {
  const size_t n = Store.Values.size();
  if (EigVecNum < 1 || static_cast<size_t>(EigVecNum) > n) return 0;
  const size_t j = static_cast<size_t>(EigVecNum) - 1;
  if (Component == 0) return Store.Values[j];
  if (Component < 1 || static_cast<size_t>(Component) > n || Store.Vectors.size() != n * n) return 0;
  return Store.Vectors[(static_cast<size_t>(Component) - 1) * n + j];
}

int32_t GetEigenSize() noexcept { return Store.Size; }

void RemoveEigenMatrix() noexcept {
  std::vector<double>().swap(Store.Values);
  std::vector<double>().swap(Store.Vectors);
}

}  // namespace Zel_math2
