// TVector and TMatrix as Python classes whose element storage NumPy sees
// without a copy (buffer protocol and the .array view).

#include <cstring>
#include <memory>
#include <string>

#include "common.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/vector/tvector.h"

namespace zelpy {

using Zel_matrix::TMatrix;
using Zel_vector::TVector;

// A Python TMatrix is borrowed as it is and never owned; any other array-like goes into a new
// matrix held by the unique_ptr until FillMatrix has succeeded, so a TypeError or ValueError from
// the conversion frees it, and only then are the pointer and FOwned handed over.
MatrixArg::MatrixArg(const py::handle& obj, const char* Name) {
  if (py::isinstance<TMatrix>(obj)) {
    // FOwned stays false, so the destructor leaves this matrix alone; the Python object passed in
    // must outlive the MatrixArg, which holds within a bound call.
    FMat = obj.cast<TMatrix*>();
    return;
  }
  auto m = std::make_unique<TMatrix>();
  FillMatrix(*m, obj, Name);
  FMat = m.release();
  FOwned = true;
}

// Only a matrix built by the constructor is deleted; a borrowed TMatrix belongs to its Python
// object.
MatrixArg::~MatrixArg() {
  if (FOwned) delete FMat;
}

namespace {

// Data() gives a const pointer; these casts give the writable storage that the buffer, the views
// and the copies use.
double* VecData(TVector& v) { return const_cast<double*>(v.Data()); }
double* MatData(TMatrix& m) { return const_cast<double*>(m.Data()); }

// The element count must fit the int32 size of TVector, and an empty array is refused. The memcpy
// is valid because AsCArray yields a contiguous float64 array of one dimension.
std::unique_ptr<TVector> VectorFrom(const py::handle& obj) {
  CArray a = AsCArray(obj, 1, "TVector");
  if (a.shape(0) < 1) throw py::value_error("TVector: a vector holds at least one element");
  if (a.shape(0) > INT32_MAX) throw py::value_error("TVector: too many elements");
  auto v = std::make_unique<TVector>();
  v->Resize(static_cast<int32_t>(a.shape(0)));
  std::memcpy(VecData(*v), a.data(), static_cast<size_t>(a.shape(0)) * sizeof(double));
  // The empty flag is cleared after the copy, so the vector counts as holding data.
  v->SetIsEmpty(false);
  return v;
}

// Passing self as the base makes the NumPy array keep a reference to the Python wrapper, so the
// vector's storage lives as long as the view does.
py::array VectorView(py::object self) {
  TVector& v = self.cast<TVector&>();
  return py::array_t<double>({static_cast<py::ssize_t>(v.NrOfElem())}, {static_cast<py::ssize_t>(sizeof(double))},
                             VecData(v), self);
}

// Column-major storage puts row r, column c at r + c * nr, hence the strides (d, d * nr): with 3
// rows and 2 columns the strides are (8, 24), and array[1, 1] lies at byte 32, element 4 = 1 + 1 *
// 3. With 0 rows the column stride becomes d instead of 0; the array holds no elements then.
py::array MatrixView(py::object self) {
  TMatrix& m = self.cast<TMatrix&>();
  const py::ssize_t nr = m.NrOfRows(), nc = m.NrOfColumns();
  const py::ssize_t d = sizeof(double);
  return py::array_t<double>({nr, nc}, {d, d * (nr > 0 ? nr : 1)}, MatData(m), self);
}

}  // namespace

void BindContainers(py::module_& m) {
  // Passed to methods that touch no Python object during the call, so the GIL is released while
  // the library computes.
  const auto rel = py::call_guard<py::gil_scoped_release>();

  py::class_<TVector>(m, "TVector", py::buffer_protocol(), R"(
A 1-D vector of float64 (the library's TVector). Its storage is shared with
NumPy without a copy: numpy.asarray(v) and v.array are views that keep the
vector alive. The size is fixed from Python, so a view never dangles; writes
through a view fire no change event. Methods with ranges take the library's
1-based bounds, (0, 0) meaning the whole vector.)")
      .def(py::init(&VectorFrom), py::arg("data"), "A vector holding a copy of the 1-D array data.")
      .def_static(
          "zeros",
          [](int32_t n) {
            // The vector from zeros keeps whatever Resize leaves, which the docstring gives as
            // zeros.
            if (n < 1) throw py::value_error("TVector.zeros: a vector holds at least one element");
            auto v = std::make_unique<TVector>();
            v->Resize(n);
            return v;
          },
          py::arg("n"), "A vector of n zeros (n >= 1).")
      .def_buffer([](TVector& v) {
        // The same pointer, shape and stride as VectorView, so numpy.asarray(v) and v.array share
        // one storage.
        return py::buffer_info(VecData(v), sizeof(double), py::format_descriptor<double>::format(), 1,
                               {static_cast<py::ssize_t>(v.NrOfElem())}, {static_cast<py::ssize_t>(sizeof(double))});
      })
      .def_property_readonly("array", &VectorView, "The elements as a NumPy view (no copy).")
      .def("__len__", &TVector::NrOfElem)
      .def_property_readonly("NrOfElem", &TVector::NrOfElem)
      .def_property("Name", &TVector::Name, &TVector::SetName, "Component name (used in error messages).")
      .def("Sum", &TVector::Sum, py::arg("low") = 0, py::arg("high") = 0, rel)
      .def(
          "MeanVar",
          [](const TVector& v, int32_t lo, int32_t hi) {
            // The out-parameters are packed into a tuple, which needs the GIL, so this method is
            // bound without rel.
            double mean = 0, var = 0;
            v.MeanVar(lo, hi, mean, var);
            return py::make_tuple(mean, var);
          },
          py::arg("low") = 0, py::arg("high") = 0, "(mean, variance); the variance is 1 for fewer than 3 values.")
      .def(
          "Quartiles",
          [](const TVector& v, int32_t lo, int32_t hi) {
            double q1 = 0, q2 = 0, q3 = 0;
            {
              // The GIL is released only inside this block; it is back before make_tuple builds
              // the Python tuple.
              py::gil_scoped_release r;
              v.Quartiles(lo, hi, q1, q2, q3);
            }
            return py::make_tuple(q1, q2, q3);
          },
          py::arg("low") = 0, py::arg("high") = 0)
      .def("Percentile", &TVector::Percentile, py::arg("prob"), py::arg("low") = 0, py::arg("high") = 0, rel)
      .def("Mode", &TVector::Mode, py::arg("low") = 0, py::arg("high") = 0, rel)
      .def(
          "SkewKurt",
          [](const TVector& v, int32_t lo, int32_t hi) {
            double s = 0, k = 0;
            v.SkewKurt(lo, hi, s, k);
            return py::make_tuple(s, k);
          },
          py::arg("low") = 0, py::arg("high") = 0)
      .def(
          "SkewKurtSample",
          [](const TVector& v, int32_t lo, int32_t hi) {
            double s = 0, k = 0;
            v.SkewKurtSample(lo, hi, s, k);
            return py::make_tuple(s, k);
          },
          py::arg("low") = 0, py::arg("high") = 0)
      .def("GeometricMean", &TVector::GeometricMean, py::arg("low") = 0, py::arg("high") = 0)
      .def("HarmonicMean", &TVector::HarmonicMean, py::arg("low") = 0, py::arg("high") = 0)
      .def(
          "MinMax",
          [](const TVector& v, int32_t lo, int32_t hi) {
            double mn = 0, mx = 0;
            v.MinMax(lo, hi, mn, mx);
            return py::make_tuple(mn, mx);
          },
          py::arg("low") = 0, py::arg("high") = 0)
      .def("CRCofData", &TVector::CRCofData);

  py::class_<TMatrix>(m, "TMatrix", py::buffer_protocol(), R"(
A dense matrix of float64 (the library's TMatrix), seen from NumPy as an
array of shape (rows, columns) in Fortran order: row r, column c of the
array is the library's element (c + 1, r + 1). Rows are objects, columns
variables. numpy.asarray(m) and m.array are views without a copy; the shape
is fixed from Python, so a view never dangles. Functions of this module that
take a matrix use a TMatrix as it is and copy any other array once.)")
      .def(py::init([](const py::handle& data) {
             auto mat = std::make_unique<TMatrix>();
             FillMatrix(*mat, data, "TMatrix");
             return mat;
           }),
           py::arg("data"), "A matrix holding a copy of the 2-D array data.")
      .def_static(
          "zeros",
          [](int32_t nrows, int32_t ncols) {
            // ResizeAndClear takes the column count first and then the row count, so ncols is
            // passed before nrows.
            if (nrows < 0 || ncols < 0) throw py::value_error("TMatrix.zeros: negative size");
            auto mat = std::make_unique<TMatrix>();
            mat->ResizeAndClear(ncols, nrows);
            return mat;
          },
          py::arg("nrows"), py::arg("ncols"), "A matrix of zeros with nrows rows and ncols columns.")
      .def_buffer([](TMatrix& mat) {
        // Same layout as MatrixView, so the buffer protocol and .array give identical views.
        const py::ssize_t nr = mat.NrOfRows(), nc = mat.NrOfColumns(), d = sizeof(double);
        return py::buffer_info(MatData(mat), d, py::format_descriptor<double>::format(), 2, {nr, nc},
                               {d, d * (nr > 0 ? nr : 1)});
      })
      .def_property_readonly("array", &MatrixView, "The elements as a NumPy view (no copy), shape (rows, columns).")
      .def_property_readonly("shape",
                             [](const TMatrix& mat) { return py::make_tuple(mat.NrOfRows(), mat.NrOfColumns()); })
      .def_property_readonly("NrOfColumns", &TMatrix::NrOfColumns)
      .def_property_readonly("NrOfRows", &TMatrix::NrOfRows)
      .def_property("Name", &TMatrix::Name, &TMatrix::SetName, "Component name (used in error messages).")
      .def(
          "MeanVar",
          [](const TMatrix& mat) {
            double mean = 0, var = 0;
            // All four bounds are 0, which selects every element, as the docstring states.
            mat.MeanVar(0, 0, 0, 0, mean, var);
            return py::make_tuple(mean, var);
          },
          "(mean, variance) of all elements; the variance is 1 for fewer than 3 values.")
      .def("CRCofData", &TMatrix::CRCofData);
}

}  // namespace zelpy
