// Matrix products, inversion, determinant, singular value decomposition,
// least squares and distance matrices on NumPy arrays.

#include <algorithm>
#include <cstring>
#include <string>

#include "common.h"
#include "zelnumkit/math2/svd.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/vector/tvector.h"

namespace zelpy {

namespace {

using Zel_matrix::TDistMode;
using Zel_matrix::TMatrix;
using Zel_vector::TVector;

// The text is "(rows, columns)", the order of a NumPy shape, for error messages.
std::string Shape(const TMatrix& m) {
  return "(" + std::to_string(m.NrOfRows()) + ", " + std::to_string(m.NrOfColumns()) + ")";
}

// The result is a fresh NumPy array with its own copy; it does not share the vector's storage.
py::array_t<double> VectorToArray(const TVector& v) {
  py::array_t<double> out(v.NrOfElem());
  std::memcpy(out.mutable_data(), v.Data(), static_cast<size_t>(v.NrOfElem()) * sizeof(double));
  return out;
}

// One of the three products. Which: 0 a b, 1 a b^T, 2 a^T b.
py::array_t<double> Product(const py::handle& a, const py::handle& b, int Which, const char* Name) {
  // A TMatrix operand is used without a copy; any other array-like is copied once and freed when
  // the MatrixArg goes out of scope.
  MatrixArg A(a, Name), B(b, Name);
  TMatrix res;
  bool ok = false;
  {
    // The GIL is released and progress and Ctrl-C are routed to the abort flag only for the
    // product itself.
    LongCall call;
    ok = Which == 0   ? A->Multiply(&*B, &res)
         : Which == 1 ? A->MultiplyTransposed(&*B, &res)
                      : A->TransposeAndMultiply(&*B, &res);
    // Finish raises KeyboardInterrupt or the callback's exception before ok is tested; the
    // destructor alone would restore the hooks without raising.
    call.Finish();
  }
  // The message is built after the block, with the GIL held again.
  if (!ok) throw py::value_error(std::string(Name) + ": shapes " + Shape(*A) + " and " + Shape(*B) + " do not match");
  return MatrixToArray(res);
}

void CheckSquare(const TMatrix& m, const char* Name) {
  if (m.NrOfRows() != m.NrOfColumns())
    throw py::value_error(std::string(Name) + ": expected a square matrix, got shape " + Shape(m));
}

// Any value outside the ordinals dmJaccard ... dmDice is refused before any array is converted or
// copied.
TDistMode CheckedMode(TDistMode Mode, const char* Name) {
  if (Mode < Zel_matrix::dmJaccard || Mode > Zel_matrix::dmDice)
    throw py::value_error(std::string(Name) + ": unknown or unsupported distance mode " +
                          std::to_string(static_cast<int>(Mode)));
  return Mode;
}

}  // namespace

void BindLinalg(py::module_& m) {
  // export_values also puts the names at module level, next to TDistMode.dmEuclid.
  py::enum_<TDistMode>(m, "TDistMode", "Distance and similarity measures of rows (objects).")
      .value("dmJaccard", Zel_matrix::dmJaccard)
      .value("dmManhattan", Zel_matrix::dmManhattan)
      .value("dmEuclid", Zel_matrix::dmEuclid)
      .value("dmEuclidSqr", Zel_matrix::dmEuclidSqr)
      .value("dmDice", Zel_matrix::dmDice)
      .export_values();

  m.def(
      "Multiply", [](const py::handle& a, const py::handle& b) { return Product(a, b, 0, "Multiply"); }, py::arg("a"),
      py::arg("b"), "The matrix product a b; ValueError when the shapes do not match.");
  m.def(
      "MultiplyTransposed",
      [](const py::handle& a, const py::handle& b) { return Product(a, b, 1, "MultiplyTransposed"); }, py::arg("a"),
      py::arg("b"), "a b^T; ValueError when the column counts differ.");
  m.def(
      "TransposeAndMultiply",
      [](const py::handle& a, const py::handle& b) { return Product(a, b, 2, "TransposeAndMultiply"); }, py::arg("a"),
      py::arg("b"), "a^T b; ValueError when the row counts differ.");

  m.def(
      "Invert",
      [](const py::handle& a) {
        // The matrix is always copied, even a TMatrix, because Invert works on work in place and
        // the argument must stay unchanged.
        TMatrix work;
        FillMatrix(work, a, "Invert");
        // The shape is checked before the long call, so a non-square input fails without taking a
        // turn at the progress hooks.
        CheckSquare(work, "Invert");
        bool ok = false;
        {
          LongCall call;
          ok = work.Invert();
          call.Finish();
        }
        // A false result also follows an abort that raised no exception, for instance from
        // request_abort, so the message includes that case.
        if (!ok)
          throw py::value_error(
              "Invert: the matrix is singular or holds NaN or infinite values (or the "
              "computation was aborted)");
        return MatrixToArray(work);
      },
      py::arg("a"),
      "The inverse of the square matrix a (Crout LU with partial pivoting; a is\n"
      "not changed). ValueError for a singular or non-finite matrix. Reports\n"
      "progress; Ctrl-C aborts.");
  m.def(
      "Determinant",
      [](const py::handle& a) {
        // No LongCall here: the GIL is released for the determinant, but there is no progress
        // report and no Ctrl-C abort.
        MatrixArg A(a, "Determinant");
        CheckSquare(*A, "Determinant");
        py::gil_scoped_release r;
        return A->Determinant();
      },
      py::arg("a"), "Determinant of the square matrix a from its LU decomposition (0 when that fails).");

  m.def(
      "SingValDecomp",
      [](const py::handle& a) {
        // U starts as a copy of a and is overwritten by SingValDecomp with the left singular
        // vectors, which are returned as U (m x n).
        TMatrix U, V;
        TVector w;
        FillMatrix(U, a, "SingValDecomp");
        const int32_t n = U.NrOfColumns();
        if (n < 1 || U.NrOfRows() < n)
          throw py::value_error("SingValDecomp: expected at least as many rows as columns (and one column), got " +
                                Shape(U));
        // V (n x n) and w (n) are sized before the call, which fills them.
        V.ResizeAndClear(n, n);
        w.Resize(n);
        bool ok = false;
        {
          LongCall call;
          ok = Zel_math2::SingValDecomp(U, V, w);
          call.Finish();
        }
        if (!ok)
          throw py::value_error(
              "SingValDecomp: no convergence, NaN or infinite values, or the computation was aborted");
        return py::make_tuple(MatrixToArray(U), VectorToArray(w), MatrixToArray(V));
      },
      py::arg("a"),
      "Singular value decomposition a = U diag(w) V^T of an m x n array (m >= n)\n"
      "by the Golub-Reinsch algorithm: returns (U, w, V) with U m x n, w the n\n"
      "singular values (>= 0, not sorted) and V n x n. Reports progress; Ctrl-C\n"
      "aborts.");
  m.def(
      "LeastSquares",
      [](const py::handle& a, const py::handle& b, double rcond) {
        TMatrix U, V;
        TVector w, bv, x, dx;
        FillMatrix(U, a, "LeastSquares");
        const int32_t n = U.NrOfColumns(), mr = U.NrOfRows();
        if (n < 1 || mr < n)
          throw py::value_error("LeastSquares: expected at least as many rows as columns (and one column), got " +
                                Shape(U));
        // b must be one-dimensional with exactly one element per row of a; for example, a of shape
        // (5, 2) needs b of length 5.
        CArray bb = AsCArray(b, 1, "LeastSquares");
        if (bb.shape(0) != mr)
          throw py::value_error("LeastSquares: b has " + std::to_string(bb.shape(0)) + " elements, a has " +
                                std::to_string(mr) + " rows");
        bv.Resize(mr);
        std::memcpy(const_cast<double*>(bv.Data()), bb.data(), static_cast<size_t>(mr) * sizeof(double));
        V.ResizeAndClear(n, n);
        w.Resize(n);
        x.Resize(n);
        dx.Resize(n);
        bool ok = false;
        {
          LongCall call;
          ok = Zel_math2::SingValDecomp(U, V, w);
          if (ok) {
            // Singular values below rcond times the largest count as 0: their
            // directions are dropped instead of amplifying noise.
            double* wp = const_cast<double*>(w.Data());
            // For example, with rcond 1e-12 and w = (5, 1e-13, 2), the threshold is 5e-12 and only
            // the middle value becomes 0. If every w is 0, the threshold is 0 and nothing changes.
            const double wmax = *std::max_element(wp, wp + n);
            for (int32_t k = 0; k < n; ++k)
              if (wp[k] < rcond * wmax) wp[k] = 0;
            // The solve runs inside the same LongCall as the decomposition, so one turn of the
            // hooks covers both.
            Zel_math2::SingValEquSolve(U, V, w, bv, x, &dx);
          }
          call.Finish();
        }
        if (!ok)
          throw py::value_error("LeastSquares: no convergence, NaN or infinite values, or the computation was aborted");
        return py::make_tuple(VectorToArray(x), VectorToArray(dx));
      },
      py::arg("a"), py::arg("b"), py::arg("rcond") = 1e-12,
      "Least-squares solution x of a x = b by singular value decomposition,\n"
      "singular values below rcond times the largest set to 0. Returns (x, dx):\n"
      "dx are the standard-error factors, which times the residual standard\n"
      "deviation give the standard errors of x.");

  m.def(
      "CalcDistMat",
      [](const py::handle& x, TDistMode mode) {
        // The mode is checked first, so an unsupported mode fails before x is converted.
        CheckedMode(mode, "CalcDistMat");
        MatrixArg X(x, "CalcDistMat");
        TMatrix D;
        // D is sized rows x rows of x before the long call fills it.
        D.ResizeAndClear(X->NrOfRows(), X->NrOfRows());
        {
          LongCall call;
          X->CalcDistMat(mode, D);
          call.Finish();
        }
        return MatrixToArray(D);
      },
      py::arg("x"), py::arg("mode") = Zel_matrix::dmEuclid,
      "The square matrix of distances (or similarities) between all pairs of\n"
      "rows of x (rows = objects, columns = variables), 0 on the diagonal.");
  m.def(
      "CrossDistMat",
      [](const py::handle& a, const py::handle& b, TDistMode mode) {
        CheckedMode(mode, "CrossDistMat");
        // Fortran order makes each column of a and b contiguous, which is what the
        // column-by-column copy below relies on.
        FArray A = AsMatrixArray(a, "CrossDistMat"), B = AsMatrixArray(b, "CrossDistMat");
        if (A.shape(1) != B.shape(1))
          throw py::value_error("CrossDistMat: a has " + std::to_string(A.shape(1)) + " columns, b has " +
                                std::to_string(B.shape(1)));
        const py::ssize_t na = A.shape(0), nb = B.shape(0), nf = A.shape(1);
        // Both blocks as the rows of one matrix, so that every pair goes
        // through DistanceOfObjects, the measure CalcDistMat uses.
        TMatrix S;
        // S has nf columns and na + nb rows: rows 0 ... na-1 come from a and the rows after them
        // from b.
        S.ResizeAndClear(static_cast<int32_t>(nf), static_cast<int32_t>(na + nb));
        double* s = const_cast<double*>(S.Data());
        for (py::ssize_t f = 0; f < nf; ++f) {
          // Column f of S starts at f * (na + nb). For example, with a 2 x 3 and b 4 x 3, column 1
          // of a (at offset 2) goes to S offsets 6 and 7, and column 1 of b (at offset 4) goes to
          // offsets 8 ... 11.
          std::memcpy(s + f * (na + nb), A.data() + f * na, static_cast<size_t>(na) * sizeof(double));
          std::memcpy(s + f * (na + nb) + na, B.data() + f * nb, static_cast<size_t>(nb) * sizeof(double));
        }
        // The output is C-ordered, so pair (i, j) is at i * nb + j.
        py::array_t<double> out({na, nb});
        double* o = out.mutable_data();
        {
          // The loop reads only S and writes only out's buffer, so it runs without the GIL; there
          // is no LongCall, so no progress report and no Ctrl-C abort.
          py::gil_scoped_release r;
          for (py::ssize_t i = 0; i < na; ++i)
            for (py::ssize_t j = 0; j < nb; ++j)
              o[i * nb + j] = S.DistanceOfObjects(mode, static_cast<int32_t>(i + 1), static_cast<int32_t>(na + j + 1));
        }
        return out;
      },
      py::arg("a"), py::arg("b"), py::arg("mode") = Zel_matrix::dmEuclid,
      "Distances between every row of a and every row of b (same columns): the\n"
      "off-diagonal block of CalcDistMat of the stacked rows. Shape (rows of a,\n"
      "rows of b).");
}

}  // namespace zelpy
