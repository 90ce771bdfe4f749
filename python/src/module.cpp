// The extension module zelnumkit._zelnumkit: library exceptions as Python
// exceptions, NumPy conversion helpers, and the topic binders.

#include <cstring>
#include <string>

#include "common.h"
#include "zelnumkit/complex/errors.h"
#include "zelnumkit/datatable/errors.h"
#include "zelnumkit/fourier/errors.h"
#include "zelnumkit/math1/errors.h"
#include "zelnumkit/math2/errors.h"
#include "zelnumkit/matrix/errors.h"
#include "zelnumkit/matrix/tmatrix.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/sline/errors.h"
#include "zelnumkit/statis/errors.h"
#include "zelnumkit/vector/errors.h"
#include "zelnumkit/version.h"
#include "zelnumkit/wavelet/errors.h"

namespace zelpy {

namespace {

// Python classes of the library's exceptions, created once at import and
// kept for the life of the process.
struct PyErrors {
  // Sets up the Python side of the library's error handling once at import: NewError creates each
  // exception class, BindErrors arranges them in a hierarchy rooted at zelnumkit.Error and stores
  // them in g_err, and the registered translator maps a thrown library exception to the matching
  // class with the library's message. Convert is the shared path from any Python object to a
  // float64 NumPy array, raising TypeError or ValueError with the caller's name, while FillMatrix
  // and MatrixToArray copy between TMatrix and Fortran-order arrays. The module initialiser runs
  // BindErrors before the topic binders.
  PyObject* Base = nullptr;
  PyObject* Math = nullptr;
  PyObject* Convert = nullptr;
  PyObject* InOut = nullptr;
  PyObject* Stream = nullptr;
  PyObject* SLine = nullptr;
  PyObject* ZEL = nullptr;
  PyObject* Vector = nullptr;
  PyObject* Matrix = nullptr;
  PyObject* Math1 = nullptr;
  PyObject* Math2 = nullptr;
  PyObject* Complex = nullptr;
  PyObject* Statis = nullptr;
  PyObject* Fourier = nullptr;
  PyObject* Wavelet = nullptr;
  PyObject* DataTable = nullptr;
} g_err;

// Extra, when given, becomes a second base class, so for example EInOutError is also caught by
// except OSError; the tuple of bases is released once the class exists, and the returned reference
// is kept in g_err.
PyObject* NewError(py::module_& m, const char* Name, PyObject* Base, PyObject* Extra, const char* Doc) {
  const std::string full = std::string("zelnumkit.") + Name;
  PyObject* bases = Extra ? PyTuple_Pack(2, Base, Extra) : PyTuple_Pack(1, Base);
  PyObject* cls = PyErr_NewExceptionWithDoc(full.c_str(), Doc, bases, nullptr);
  Py_DECREF(bases);
  if (cls == nullptr) throw py::error_already_set();
  // A borrowed handle is used, so the module attribute takes its own reference and the one
  // returned stays with the caller.
  m.attr(Name) = py::reinterpret_borrow<py::object>(cls);
  return cls;
}

}  // namespace

void BindErrors(py::module_& m) {
  auto& e = g_err;
  e.Base = NewError(m, "Error", PyExc_Exception, nullptr, "Base of every exception the library raises.");
  e.Math = NewError(m, "EMathError", e.Base, PyExc_ArithmeticError, "Argument outside a scalar function's domain.");
  e.Convert = NewError(m, "EConvertError", e.Base, nullptr, "An object cannot be assigned from another class.");
  e.InOut = NewError(m, "EInOutError", e.Base, PyExc_OSError, "A file or stream operation failed.");
  // Deriving from EInOutError makes EStreamError an OSError as well.
  e.Stream = NewError(m, "EStreamError", e.InOut, nullptr, "Fewer bytes than asked could be read or written.");
  e.SLine = NewError(m, "EZELSLineError", e.Base, nullptr, "Error of the straight-line component.");
  e.ZEL = NewError(m, "EZELError", e.Base, nullptr, "Base of the library modules' exceptions.");
  e.Vector = NewError(m, "EZELVectorError", e.ZEL, nullptr, "Error of the vector module.");
  e.Matrix = NewError(m, "EZELMatrixError", e.ZEL, nullptr, "Error of the matrix and array module.");
  e.Math1 = NewError(m, "EZELMath1Error", e.ZEL, nullptr, "Error of the math1 module.");
  e.Math2 = NewError(m, "EZELMath2Error", e.ZEL, nullptr, "Error of the math2 module.");
  e.Complex = NewError(m, "EZELComplexError", e.ZEL, nullptr, "Error of the complex-number module.");
  e.Statis = NewError(m, "EZELStatisError", e.ZEL, nullptr, "Error of the statistics module.");
  e.Fourier = NewError(m, "EZELFourierError", e.ZEL, nullptr, "Error of the Fourier transform.");
  e.Wavelet = NewError(m, "EZELWaveletError", e.ZEL, nullptr, "Error of the wavelet transform.");
  e.DataTable = NewError(m, "EZELDataTableError", e.ZEL, nullptr, "Error of the data table.");

  // The most derived classes are tried first; the message is the library's.
  py::register_exception_translator([](std::exception_ptr p) {
    // An exception that matches none of the catch clauses propagates out of this translator,
    // leaving pybind11's other translators to handle it.
    if (!p) return;
    try {
      std::rethrow_exception(p);
    } catch (const Zel_vector::EZELVectorError& x) {
      PyErr_SetString(g_err.Vector, x.what());
    } catch (const Zel_matrix::EZELMatrixError& x) {
      PyErr_SetString(g_err.Matrix, x.what());
    } catch (const Zel_math1::EZELMath1Error& x) {
      PyErr_SetString(g_err.Math1, x.what());
    } catch (const Zel_math2::EZELMath2Error& x) {
      PyErr_SetString(g_err.Math2, x.what());
    } catch (const Zel_complex::EZELComplexError& x) {
      PyErr_SetString(g_err.Complex, x.what());
    } catch (const Zel_statis::EZELStatisError& x) {
      PyErr_SetString(g_err.Statis, x.what());
    } catch (const Zel_fourier::EZELFourierError& x) {
      PyErr_SetString(g_err.Fourier, x.what());
    } catch (const Zel_wavelet::EZELWaveletError& x) {
      PyErr_SetString(g_err.Wavelet, x.what());
    } catch (const Zel_datatable::EZELDataTableError& x) {
      PyErr_SetString(g_err.DataTable, x.what());
    } catch (const Zel_zelbase::EZELError& x) {
      PyErr_SetString(g_err.ZEL, x.what());
    } catch (const Zel_sline::EZELSLineError& x) {
      PyErr_SetString(g_err.SLine, x.what());
    } catch (const Zel_platform::EStreamError& x) {
      PyErr_SetString(g_err.Stream, x.what());
    } catch (const Zel_platform::EInOutError& x) {
      PyErr_SetString(g_err.InOut, x.what());
    } catch (const Zel_platform::EConvertError& x) {
      PyErr_SetString(g_err.Convert, x.what());
    } catch (const Zel_platform::EMathError& x) {
      PyErr_SetString(g_err.Math, x.what());
    } catch (const Zel_platform::Exception& x) {
      PyErr_SetString(g_err.Base, x.what());
    }
  });
}

// ---- NumPy conversion -----------------------------------------------------------------

namespace {

template <class Arr>
Arr Convert(const py::handle& obj, int ndim, const char* Name) {
  // None is named in the message itself rather than being passed to ensure.
  if (obj.is_none()) throw py::type_error(std::string(Name) + ": expected an array of numbers, got None");
  Arr a = Arr::ensure(obj);
  if (!a) {
    // A failed ensure leaves a Python error set; it is cleared so that only the TypeError below is
    // raised.
    PyErr_Clear();
    throw py::type_error(std::string(Name) + ": expected an array of numbers, got " +
                         std::string(py::str(py::type::handle_of(obj).attr("__name__"))));
  }
  // ndim 0 accepts any number of dimensions, leaving the check to the caller.
  if (ndim > 0 && a.ndim() != ndim)
    throw py::value_error(std::string(Name) + ": expected a " + std::to_string(ndim) + "-D array, got " +
                          std::to_string(a.ndim()) + "-D");
  return a;
}

}  // namespace

CArray AsCArray(const py::handle& obj, int ndim, const char* Name) { return Convert<CArray>(obj, ndim, Name); }

FArray AsMatrixArray(const py::handle& obj, const char* Name) { return Convert<FArray>(obj, 2, Name); }

void FillMatrix(Zel_matrix::TMatrix& m, const py::handle& obj, const char* Name) {
  FArray a = AsMatrixArray(obj, Name);
  const py::ssize_t nr = a.shape(0), nc = a.shape(1);
  if (nr > INT32_MAX || nc > INT32_MAX) throw py::value_error(std::string(Name) + ": matrix too large");
  // Resize takes columns first; a (2, 3) array becomes a matrix of 3 columns of 2 rows.
  m.Resize(static_cast<int32_t>(nc), static_cast<int32_t>(nr));
  // A Fortran-order array stores column after column, the order this copy assumes for TMatrix; an
  // empty array skips the copy.
  if (nr * nc > 0) std::memcpy(const_cast<double*>(m.Data()), a.data(), static_cast<size_t>(nr * nc) * sizeof(double));
}

py::array_t<double> MatrixToArray(const Zel_matrix::TMatrix& m) {
  const py::ssize_t nr = m.NrOfRows(), nc = m.NrOfColumns();
  // The result is a new Fortran-order array filled column by column from the matrix data.
  py::array_t<double, py::array::f_style> out({nr, nc});
  if (nr * nc > 0) std::memcpy(out.mutable_data(), m.Data(), static_cast<size_t>(nr * nc) * sizeof(double));
  return out;
}

}  // namespace zelpy

PYBIND11_MODULE(_zelnumkit, m) {
  m.doc() = "zelnumkit numerics library: NumPy bindings.";
  m.attr("__version__") = ZEL_VERSION_STRING;
  // The exception classes are created first, before the topic binders.
  zelpy::BindErrors(m);
  zelpy::BindHooks(m);
  zelpy::BindContainers(m);
  zelpy::BindStatistics(m);
  zelpy::BindLinalg(m);
  zelpy::BindMat4D(m);
}
