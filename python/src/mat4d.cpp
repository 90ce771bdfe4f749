// TMat3D and TMat4D as Python classes (NumPy views of shape (rows, columns,
// layers) and (time slots, layers, rows, columns)), the 4-D binary file and
// the per-pixel statistics over layers.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "common.h"
#include "zelnumkit/matrix/tmat3d.h"
#include "zelnumkit/matrix/tmat4d.h"
#include "zelnumkit/matrix/tmatrix.h"

namespace zelpy {

namespace {

using Zel_matrix::TMat3D;
using Zel_matrix::TMat4D;
using Zel_matrix::TMatrix;

// Exposes the library's TMat4D and TMat3D to Python as classes whose buffer protocol and array
// property point NumPy straight at the object's own storage, while the constructors copy a NumPy
// array in. Shape4 and Strides4 describe TMat4D storage as a C-order array of (time slots, layers,
// rows, columns); Strides3 gives TMat3D the (rows, columns, layers) index order with the layer
// stride smallest. OfLayers runs one of four per-pixel statistic member functions over a range of
// layers and time slots and copies the resulting TMatrix out. The binary-file methods release the
// GIL around the library's file I/O. ReadBinaryHeader and the module-level ReadLayer read a file
// through a throwaway TMat4D.
double* Data4(TMat4D& a) { return const_cast<double*>(a.Data()); }

// The order here is the NumPy index order and must stay in step with Strides4; the library's
// Resize takes the same four sizes the other way round, columns first.
std::array<py::ssize_t, 4> Shape4(const TMat4D& a) {
  return {a.NrOfTimeSlots(), a.NrOfLayers(), a.NrOfRows(), a.NrOfColumns()};
}

std::array<py::ssize_t, 4> Strides4(const TMat4D& a) {
  const py::ssize_t d = sizeof(double);
  // Strides are in bytes with the column fastest, so each stride is the previous one times the
  // next inner size; for 2 time slots, 3 layers, 4 rows and 5 columns this gives sr = 40, sl = 160
  // and st = 480.
  const py::ssize_t sr = d * a.NrOfColumns(), sl = sr * a.NrOfRows(), st = sl * a.NrOfLayers();
  return {st, sl, sr, d};
}

// Every size passes through here before Resize, which takes int32_t; 0 is refused, so no empty
// array can be built from Python. Name only labels the error message.
int32_t Dim(py::ssize_t n, const char* Name) {
  if (n < 1 || n > INT32_MAX)
    throw py::value_error(std::string(Name) + ": every size must be between 1 and 2147483647");
  return static_cast<int32_t>(n);
}

// Takes the sizes in NumPy order and hands them to Resize reversed (columns, rows, layers, time
// slots), checking each one first so a bad size raises before anything is allocated.
std::unique_ptr<TMat4D> Sized(py::ssize_t nt, py::ssize_t nl, py::ssize_t nr, py::ssize_t nc, const char* Name) {
  auto a = std::make_unique<TMat4D>();
  a->Resize(Dim(nc, Name), Dim(nr, Name), Dim(nl, Name), Dim(nt, Name));
  return a;
}

// Per-pixel statistic over layers and time slots into a new (rows, columns)
// array. NThreads 0: one worker per processor.
using LayerStat = void (TMat4D::*)(TMatrix&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                   int32_t) const;

// f is called through the member pointer with four leading zeros and the caller's range; nthreads
// below 0 is refused before any work starts.
py::array_t<double> OfLayers(const TMat4D& a, LayerStat f, int32_t lz, int32_t hz, int32_t lt, int32_t ht,
                             int32_t nthreads) {
  if (nthreads < 0) throw py::value_error("nthreads must be >= 0 (0: one worker per processor)");
  TMatrix dest;
  // hardware_concurrency may report 0, so the max keeps at least one worker; on a machine
  // reporting 8 processors, nthreads 0 becomes n = 8.
  const int32_t n = nthreads == 0 ? static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())) : nthreads;
  {
    // Finish runs only after the statistic returns; an exception from it leaves this scope without
    // Finish and is translated as it propagates.
    LongCall call;
    (a.*f)(dest, 0, 0, 0, 0, lz, hz, lt, ht, n);
    call.Finish();
  }
  // The result goes out as a new Fortran-order (rows, columns) copy, so the Python array does not
  // depend on dest.
  return MatrixToArray(dest);
}

// TMat3D keeps the layer fastest and the column slowest; NumPy sees it as
// (rows, columns, layers), so a[r, c, :] are the layers of one pixel.
std::array<py::ssize_t, 3> Strides3(const TMat3D& a) {
  const py::ssize_t d = sizeof(double);
  // With 4 rows, 5 columns and 3 layers the byte strides are (24, 96, 8), so a[r, c, l] sits at
  // element offset 3r + 12c + l.
  return {d * a.NrOfLayers(), d * a.NrOfLayers() * a.NrOfRows(), d};
}

// self is passed as the view's base, so the Python object and with it the TMat3D storage stay
// alive as long as the view does; writes through the view change the TMat3D.
py::array View3(py::object self) {
  TMat3D& a = self.cast<TMat3D&>();
  const std::array<py::ssize_t, 3> sh{a.NrOfRows(), a.NrOfColumns(), a.NrOfLayers()};
  return py::array_t<double>(sh, Strides3(a), const_cast<double*>(a.Data()), self);
}

void BindMat3D(py::module_& m) {
  py::class_<TMat3D>(m, "TMat3D", py::buffer_protocol(), R"(
A 3-D array of float64 (the library's TMat3D), seen from NumPy as an array of
shape (rows, columns, layers): a[r, c, l] is the library's element
(c + 1, r + 1, l + 1) and a[r, c, :], one pixel's layers, is contiguous.
numpy.asarray and .array are views without a copy; the shape is fixed from
Python.)")
      .def(py::init([](const py::handle& data) {
             // Rejects anything that is not a 3-D array of numbers before any size is read.
             CArray a = AsCArray(data, 3, "TMat3D");
             // Storage order: column, then row, then layer fastest.
             CArray s = AsCArray(a.attr("transpose")(1, 0, 2), 3, "TMat3D");
             auto r = std::make_unique<TMat3D>();
             // Resize takes columns first, so shape(1) (columns) leads and shape(0) (rows)
             // follows.
             r->Resize(Dim(a.shape(1), "TMat3D"), Dim(a.shape(0), "TMat3D"), Dim(a.shape(2), "TMat3D"));
             // The transposed copy has shape (columns, rows, layers) and is laid out contiguously,
             // so a[r, c, l] lands at offset c*nr*nl + r*nl + l, which is exactly where Strides3
             // looks for it.
             std::memcpy(const_cast<double*>(r->Data()), s.data(), static_cast<size_t>(s.size()) * sizeof(double));
             return r;
           }),
           py::arg("data"), "An array holding a copy of the 3-D array data (rows, columns, layers).")
      .def_static(
          "zeros",
          [](py::ssize_t nr, py::ssize_t nc, py::ssize_t nl) {
            auto r = std::make_unique<TMat3D>();
            // Same column-first argument order as the constructor, with each size checked by Dim.
            r->Resize(Dim(nc, "TMat3D.zeros"), Dim(nr, "TMat3D.zeros"), Dim(nl, "TMat3D.zeros"));
            return r;
          },
          py::arg("nrows"), py::arg("ncols"), py::arg("nlayers"), "An array of zeros.")
      .def_buffer([](TMat3D& a) {
        // Uses the same strides as View3, so numpy.asarray and .array describe the storage
        // identically.
        const auto st = Strides3(a);
        return py::buffer_info(const_cast<double*>(a.Data()), sizeof(double), py::format_descriptor<double>::format(),
                               3, {a.NrOfRows(), a.NrOfColumns(), a.NrOfLayers()}, {st[0], st[1], st[2]});
      })
      .def_property_readonly("array", &View3, "The elements as a NumPy view (no copy), shape (rows, columns, layers).")
      .def_property_readonly(
          "shape", [](const TMat3D& a) { return py::make_tuple(a.NrOfRows(), a.NrOfColumns(), a.NrOfLayers()); })
      .def_property("Name", &TMat3D::Name, &TMat3D::SetName, "Component name (used in error messages).")
      .def(
          "MinMax",
          [](const TMat3D& a) {
            // The leading zeros are passed to MinMax as they stand; mn and mx start at 0 and are
            // replaced by what MinMax writes.
            double mn = 0, mx = 0;
            {
              LongCall call;
              a.MinMax(0, 0, 0, 0, 0, 0, mn, mx);
              call.Finish();
            }
            return py::make_tuple(mn, mx);
          },
          "(minimum, maximum) of all elements, NaNs skipped.")
      .def(
          "Percentile",
          [](const TMat3D& a, double prob) {
            // The GIL stays released for the whole call, since the lambda reads only the TMat3D
            // and returns a plain double.
            py::gil_scoped_release r;
            return a.Percentile(prob, 0, 0, 0, 0, 0, 0);
          },
          py::arg("prob"), "The prob percentile of all elements by position (no interpolation).")
      .def("CRCofData", &TMat3D::CRCofData);
}

}  // namespace

void BindMat4D(py::module_& m) {
  // TMat3D is registered here as well, so the module initialiser needs only this one call for both
  // classes.
  BindMat3D(m);
  auto cls = py::class_<TMat4D>(m, "TMat4D", py::buffer_protocol(), R"(
A 4-D array of float64 (the library's TMat4D), seen from NumPy as an array of
shape (time slots, layers, rows, columns) in C order, which is the library's
storage (the column fastest) and the order of its binary file. numpy.asarray
and .array are views without a copy; the shape is fixed from Python.)");
  cls.def(py::init([](const py::handle& data) {
            CArray a = AsCArray(data, 4, "TMat4D");
            // Sized checks all four sizes first, so an empty or oversized input raises before any
            // copy.
            auto r = Sized(a.shape(0), a.shape(1), a.shape(2), a.shape(3), "TMat4D");
            // A C-order array of (time slots, layers, rows, columns) already has the library's
            // storage order, so one memcpy of a.size() doubles fills the whole array.
            std::memcpy(Data4(*r), a.data(), static_cast<size_t>(a.size()) * sizeof(double));
            return r;
          }),
          py::arg("data"), "An array holding a copy of the 4-D array data (time slots, layers, rows, columns).")
      .def_static(
          "zeros",
          [](py::ssize_t nt, py::ssize_t nl, py::ssize_t nr, py::ssize_t nc) {
            return Sized(nt, nl, nr, nc, "TMat4D.zeros");
          },
          py::arg("ntslots"), py::arg("nlayers"), py::arg("nrows"), py::arg("ncols"), "An array of zeros.")
      .def_static(
          "LoadBinary",
          [](const std::string& fname, int32_t t0, int32_t t1) {
            // The array is created before the GIL is released; if LoadBinary throws, the release
            // guard reacquires the GIL while unwinding and the exception translator turns the
            // error into a Python exception.
            auto r = std::make_unique<TMat4D>();
            py::gil_scoped_release rel;
            r->LoadBinary(fname, t0, t1);
            return r;
          },
          py::arg("fname"), py::arg("tslot_start") = 0, py::arg("tslot_end") = 0,
          "A new array holding time slots tslot_start..tslot_end (1-based; a bound\n"
          "below 1 selects all) and the DataID of the binary file fname.")
      .def_buffer([](TMat4D& a) {
        // Shape and strides come from the same helpers as the array property, so both views agree.
        const auto sh = Shape4(a);
        const auto st = Strides4(a);
        return py::buffer_info(Data4(a), sizeof(double), py::format_descriptor<double>::format(), 4,
                               {sh[0], sh[1], sh[2], sh[3]}, {st[0], st[1], st[2], st[3]});
      })
      .def_property_readonly(
          "array",
          [](py::object self) {
            TMat4D& a = self.cast<TMat4D&>();
            // self as the base keeps the TMat4D alive while the view exists; the view has no copy,
            // so writes reach the object.
            return py::array_t<double>(Shape4(a), Strides4(a), Data4(a), self);
          },
          "The elements as a NumPy view (no copy), shape (time slots, layers, rows, columns).")
      .def_property_readonly("shape",
                             [](const TMat4D& a) {
                               const auto s = Shape4(a);
                               return py::make_tuple(s[0], s[1], s[2], s[3]);
                             })
      .def_property("DataID", &TMat4D::DataID, &TMat4D::SetDataID, "Free identifier stored in the files.")
      .def_property("Name", &TMat4D::Name, &TMat4D::SetName, "Component name (used in error messages).")
      .def("CRCofData", py::overload_cast<>(&TMat4D::CRCofData, py::const_))
      .def(
          "SaveBinary",
          [](const TMat4D& a, const std::string& fname, int32_t t0, int32_t t1) {
            // The library call runs without the GIL; the Python caller holds a reference to the
            // array for the duration of the call.
            py::gil_scoped_release rel;
            a.SaveBinary(fname, t0, t1);
          },
          py::arg("fname"), py::arg("tslot_start") = 0, py::arg("tslot_end") = 0,
          "Creates or replaces the binary file fname with time slots\n"
          "tslot_start..tslot_end (a bound below 1 selects all). A failed save\n"
          "leaves an old file as it was.")
      .def(
          "AppendToBinaryFile",
          [](const TMat4D& a, const std::string& fname, int32_t t0, int32_t t1) {
            py::gil_scoped_release rel;
            a.AppendToBinaryFile(fname, t0, t1);
          },
          py::arg("fname"), py::arg("tslot_start") = 0, py::arg("tslot_end") = 0,
          "Appends time slots to the binary file fname, whose columns, rows and\n"
          "layers must equal this array's.")
      .def(
          "ReadLayer",
          [](TMat4D& a, const std::string& fname, int32_t layer, int32_t tslot) {
            // The file is read into this array in place with the GIL released.
            py::gil_scoped_release rel;
            a.ReadLayer(fname, layer, tslot);
          },
          py::arg("fname"), py::arg("layer"), py::arg("tslot"),
          "Reads layer `layer` of time slot `tslot` (1-based) of the file into the\n"
          "same layer and time slot of this array.");

  // One docstring shared by the four statistic methods below.
  const char* statDoc =
      "Per-pixel statistic over layers low_layer..high_layer and time slots\n"
      "low_tslot..high_tslot (1-based, (0, 0) = all) as a (rows, columns) array,\n"
      "on nthreads worker threads (0: one per processor). Reports progress.";
  // The same five keyword defaults serve all four methods, so every statistic takes the same
  // arguments in the same order.
  const auto a0 = py::arg("low_layer") = 0, a1 = py::arg("high_layer") = 0, a2 = py::arg("low_tslot") = 0,
             a3 = py::arg("high_tslot") = 0, a4 = py::arg("nthreads") = 0;
  cls.def(
         "MeanOfLayersToMatrix",
         [](const TMat4D& a, int32_t lz, int32_t hz, int32_t lt, int32_t ht, int32_t n) {
           // The lambda exists only to bind a member pointer into OfLayers; the other three differ
           // only in that pointer.
           return OfLayers(a, &TMat4D::MeanOfLayersToMatrix, lz, hz, lt, ht, n);
         },
         a0, a1, a2, a3, a4, statDoc)
      .def(
          "MinimumOfLayersToMatrix",
          [](const TMat4D& a, int32_t lz, int32_t hz, int32_t lt, int32_t ht, int32_t n) {
            return OfLayers(a, &TMat4D::MinimumOfLayersToMatrix, lz, hz, lt, ht, n);
          },
          a0, a1, a2, a3, a4, statDoc)
      .def(
          "MaximumOfLayersToMatrix",
          [](const TMat4D& a, int32_t lz, int32_t hz, int32_t lt, int32_t ht, int32_t n) {
            return OfLayers(a, &TMat4D::MaximumOfLayersToMatrix, lz, hz, lt, ht, n);
          },
          a0, a1, a2, a3, a4, statDoc)
      .def(
          "StdDevOfLayersToMatrix",
          [](const TMat4D& a, int32_t lz, int32_t hz, int32_t lt, int32_t ht, int32_t n) {
            return OfLayers(a, &TMat4D::StdDevOfLayersToMatrix, lz, hz, lt, ht, n);
          },
          a0, a1, a2, a3, a4, statDoc);

  m.def(
      "ReadBinaryHeader",
      [](const std::string& fname) {
        // The probe array is used only to call ReadBinaryHeader and is never filled.
        TMat4D probe;
        int32_t nc = 0, nr = 0, nl = 0, nt = 0;
        std::string id;
        const bool ok = probe.ReadBinaryHeader(fname, nc, nr, nl, nt, id);
        // A false return means the header was read but its values are inconsistent; failures to
        // open or read raise inside the call instead.
        if (!ok)
          throw py::value_error("ReadBinaryHeader: " + fname +
                                " is damaged (sizes below 1, too many values, or fewer records than announced)");
        py::dict d;
        d["ntslots"] = nt;
        d["nlayers"] = nl;
        d["nrows"] = nr;
        d["ncols"] = nc;
        // DataID is returned as bytes, so it is never decoded as UTF-8 and any byte content comes
        // through unchanged.
        d["DataID"] = py::bytes(id);
        return d;
      },
      py::arg("fname"),
      "The sizes and DataID (bytes) in the header of a 4-D binary file, as a dict\n"
      "with keys ntslots, nlayers, nrows, ncols, DataID. EInOutError when the file\n"
      "cannot be opened or holds no whole header; ValueError for a damaged one.");
  m.def(
      "ReadLayer",
      [](const std::string& fname, int32_t layer, int32_t tslot) {
        TMat4D probe;
        Zel_zelbase::TDouble2DArray data;
        {
          py::gil_scoped_release rel;
          probe.ReadLayer(fname, layer, tslot, data);
        }
        const py::ssize_t nc = static_cast<py::ssize_t>(data.size());
        // data holds one inner vector per column; the guard keeps data[0] from being read when the
        // layer has no columns, which yields a (0, 0) array.
        const py::ssize_t nr = nc > 0 ? static_cast<py::ssize_t>(data[0].size()) : 0;
        // Fortran order: each of the file's columns is one contiguous copy.
        py::array_t<double, py::array::f_style> out({nr, nc});
        double* o = out.mutable_data();
        for (py::ssize_t c = 0; c < nc; ++c)
          std::memcpy(o + c * nr, data[static_cast<size_t>(c)].data(), static_cast<size_t>(nr) * sizeof(double));
        return out;
      },
      py::arg("fname"), py::arg("layer"), py::arg("tslot"),
      "Layer `layer` of time slot `tslot` (1-based) of a 4-D binary file as a new\n"
      "(rows, columns) array in Fortran order, read straight from its place in\n"
      "the file.");
}

}  // namespace zelpy
