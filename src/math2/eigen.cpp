// Eigenvalues and eigenvectors of a symmetric matrix by the cyclic Jacobi
// method (CalcEigVec) and the module's eigen store.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

// State of one run: the work matrix S (n x n, column-major), the
// eigenvectors V (column j is eigenvector j), the diagonal d with the
// accumulators b and z of Rutishauser's variant, and per-cycle flags.
//
// Storage scheme. Every rotation of the pair (p, q) updates line p and
// line q of the symmetric matrix: the elements a(r, p) and a(r, q) of all
// r. In S the element (r, c), r < c, lives in column c at row r (the upper
// triangle, "U copy") and may also live in column r at row c (the lower
// triangle, "L copy"), so a whole line, say line c, is the contiguous
// column c: rows < c from the U copies, rows > c from the L copies. A
// rotation then runs over two contiguous columns, like the rotation of the
// eigenvectors.
//
// Between cycles (a cycle is the pairs (p, p+1), ..., (p, n-1) of one p)
// the U copies are authoritative. In cycle p, column p is the line p
// throughout (its L copies are gathered from row p first and its rows > p
// are scattered back to row p at the end). Before the pair (p, q) is
// rotated, column q gets its L copies (rows > q) from row q and, for rows
// r in (p, q) whose column r was rotated earlier in this cycle, the U copy
// from column r's L copy, which that rotation left authoritative. At the
// end of the cycle the L copies of rotated columns are copied back to the
// U copies of columns that were not rotated after them. Each element thus
// goes through exactly the arithmetic of the textbook loops, in the same
// order, and the results are bit for bit those of the element-wise method.
class TJacobi {
public:
  explicit TJacobi(double* a, size_t n) : S(a), n(n) {
    V.assign(n * n, 0.0);
    for (size_t j = 0; j < n; ++j) V[j * n + j] = 1.0;
    d.resize(n);
    for (size_t j = 0; j < n; ++j) d[j] = S[j * n + j];
    b = d;
    z.assign(n, 0.0);
    rotated.assign(n, 0);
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
    Zel_internal::TransposeInPlace(Zel_internal::TMatView<double>(V.data(), n, n));
    return std::move(V);
  }
  std::vector<double> TakeValues() { return std::move(d); }

private:
  double* S;
  size_t n;
  std::vector<double> V, d, b, z;
  std::vector<unsigned char> rotated;

  double& U(size_t r, size_t c) { return S[c * n + r]; }

  // sum |a_pq|, p < q, row by row.
  double UpperAbsSum() const {
    double sm = 0;
    for (size_t p = 0; p + 1 < n; ++p)
      for (size_t q = p + 1; q < n; ++q) sm += std::fabs(S[q * n + p]);
    return sm;
  }

  void Sweep(int j, double sm) {
    const double tresh = j <= 3 ? 0.2 * sm / (static_cast<double>(n) * static_cast<double>(n)) : 0.0;
    const bool feedback = static_cast<bool>(Zel_zelbase::MathFeedBackProc);
    bool stop = false;
    for (size_t p = 0; p + 1 < n && !stop; ++p) {
      double* P = S + p * n;
      for (size_t r = p + 1; r < n; ++r) P[r] = U(p, r);
      size_t pairs = 0;
      for (size_t q = p + 1; q < n; ++q) {
        if (Zel_internal::AbortRequested()) {
          stop = true;
          break;
        }
        Pair(j, tresh, p, q);
        ++pairs;
        if (feedback) Zel_zelbase::ProcStatStep(1.0);
      }
      if (!feedback) Zel_internal::WorkerProgress(static_cast<double>(pairs));
      EndCycle(p);
    }
    for (size_t i = 0; i < n; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0;
    }
  }

  void Pair(int j, double tresh, size_t p, size_t q) {
    double* P = S + p * n;
    const double apq = P[q];
    const double g = 200.0 * std::fabs(apq);
    if (j >= 5 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
      P[q] = 0;
      return;
    }
    if (!(std::fabs(apq) > tresh)) return;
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
    // Line q: U copies of rows (p, q) from columns rotated in this cycle,
    // L copies of rows > q from row q.
    double* Q = S + q * n;
    for (size_t r = p + 1; r < q; ++r)
      if (rotated[r]) Q[r] = S[r * n + q];
    for (size_t r = q + 1; r < n; ++r) Q[r] = S[r * n + q];
    rotated[q] = 1;
    // Both lines over all rows: rows p and q hold values nobody reads
    // (line p's own diagonal slot and the copy of a_pq in line q, which
    // the end of the cycle rewrites; S's diagonal is not used), so the
    // loop needs no gaps. a_pq itself becomes 0.
    jacobi::Rotate(P, Q, n, s, tau);
    P[q] = 0;
    jacobi::Rotate(V.data() + p * n, V.data() + q * n, n, s, tau);
  }

  // Restores the invariant after cycle p: row p from line p, and the U
  // copies of pairs whose lower column was rotated after the upper one.
  void EndCycle(size_t p) {
    const double* P = S + p * n;
    for (size_t r = p + 1; r < n; ++r) U(p, r) = P[r];
    for (size_t r = p + 1; r < n; ++r) {
      if (!rotated[r]) continue;
      const double* L = S + r * n;
      for (size_t c = r + 1; c < n; ++c)
        if (!rotated[c]) U(r, c) = L[c];
    }
    std::fill(rotated.begin(), rotated.end(), 0);
  }
};

}  // namespace

namespace mv {

std::vector<double>& StoreValues() noexcept { return Store.Values; }
std::vector<double>& StoreVectors() noexcept { return Store.Vectors; }

bool JacobiIntoStore(double* A, size_t n) {
  std::vector<double> values, vectors;
  bool ok = false;
  Zel_internal::GuardAlloc<EZELMath2Error>("CalcEigVec: not enough memory", [&] {
    TJacobi jac(A, n);
    Zel_internal::ClearAbort();
    ok = jac.Run();
    values = jac.TakeValues();
    vectors = jac.TakeVectors();
  });
  Store.Size = static_cast<int32_t>(n);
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
  std::vector<double> a;
  Zel_internal::GuardAlloc<EZELMath2Error>("CalcEigVec: not enough memory", [&] { a.assign(n * n, 0.0); });
  const double* m = Mat.Data();
  for (size_t c = 0; c < n; ++c) std::copy_n(m + c * nr, std::min(c + 1, nr), a.data() + c * n);
  const bool ok = mv::JacobiIntoStore(a.data(), n);
  auto& store = Zel_internal::MatrixAccess::Store(Mat);
  for (size_t c = 1; c < n; ++c) std::copy_n(a.data() + c * n, std::min(c, nr), store.data() + c * nr);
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
