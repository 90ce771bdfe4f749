#pragma once
// Shared pieces of the Python module: array conversion, the long-call guard
// (GIL release, progress callback, Ctrl-C) and the binders of each topic.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Zel_matrix {
class TMatrix;
}

namespace zelpy {

namespace py = pybind11;

/// A float64 array in C order; other dtypes and layouts are converted once.
using CArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
/// A float64 array in Fortran order (a matrix's column-major storage).
using FArray = py::array_t<double, py::array::f_style | py::array::forcecast>;

/// Converts obj to a C-ordered float64 array of ndim dimensions (ndim 0:
/// any). Copies only when the dtype or the layout differ. Raises TypeError
/// for objects NumPy cannot turn into numbers and ValueError for the wrong
/// number of dimensions; Name names the argument in the message.
CArray AsCArray(const py::handle& obj, int ndim, const char* Name);
/// As AsCArray, Fortran order, two dimensions.
FArray AsMatrixArray(const py::handle& obj, const char* Name);

/// A new TMatrix holding the 2-D array a (rows = objects, columns =
/// variables): one copy into the matrix's column-major storage.
void FillMatrix(Zel_matrix::TMatrix& m, const py::handle& a, const char* Name);
/// A new NumPy array (rows, columns) holding a copy of the matrix.
py::array_t<double> MatrixToArray(const Zel_matrix::TMatrix& m);

/// A matrix argument: a TMatrix passed from Python is used as it is (no
/// copy); any other array-like is copied once into a matrix of its own.
class MatrixArg {
public:
  MatrixArg(const py::handle& obj, const char* Name);
  ~MatrixArg();
  MatrixArg(const MatrixArg&) = delete;
  MatrixArg& operator=(const MatrixArg&) = delete;
  Zel_matrix::TMatrix& operator*() const noexcept { return *FMat; }
  Zel_matrix::TMatrix* operator->() const noexcept { return FMat; }

private:
  Zel_matrix::TMatrix* FMat = nullptr;
  bool FOwned = false;
};

/// Guard of a long library call. Constructed with the GIL held: installs
/// the library's progress callback, which forwards ProcStat to the Python
/// callback set with set_progress and turns Ctrl-C (or an exception in
/// that callback) into the library's abort flag; then releases the GIL.
/// Finish() takes the GIL back, restores the previous callback and raises
/// KeyboardInterrupt or the callback's exception when one occurred (the
/// abort flag is cleared again then). The destructor does the same
/// without raising.
class LongCall {
public:
  LongCall();
  ~LongCall();
  LongCall(const LongCall&) = delete;
  LongCall& operator=(const LongCall&) = delete;
  void Finish();

private:
  void Restore();
  struct State;
  State* FState;
  std::optional<py::gil_scoped_release> FRelease;
};

void BindHooks(py::module_& m);
void BindErrors(py::module_& m);
void BindContainers(py::module_& m);
void BindStatistics(py::module_& m);
void BindLinalg(py::module_& m);
void BindMat4D(py::module_& m);

}  // namespace zelpy
