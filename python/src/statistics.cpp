// Descriptive statistics of 1-D NumPy arrays (the vector statistics, on the
// array's own buffer), the distribution and special functions vectorised
// over arrays, and the array functions' reductions.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common.h"
#include "internal/moments.h"
#include "internal/order_stats.h"
#include "internal/summation.h"
#include "zelnumkit/openarrays/reduce.h"
#include "zelnumkit/statis/distrib.h"

namespace zelpy {

namespace {

namespace zi = Zel_internal;

// A 1-D float64 view of x: no copy for a contiguous float64 array (a TVector
// included), one conversion otherwise. An empty array raises ValueError: the
// vector statistics are defined for at least one value.
struct Vec1 {
  // Binds three groups of statistics. Vec1 turns a Python object into a 1-D float64 array with a
  // raw pointer, the order statistics work on a copy made by CopyOf, and each computation runs
  // with the GIL released. Elementwise wraps a noexcept scalar library function so it takes Python
  // numbers or NumPy arrays, with a plain loop split over threads where the shapes allow and
  // pybind11's vectorize otherwise. For the reductions, Nested copies an array of one to four
  // dimensions into nested dynamic arrays and CheckStatus turns a negative library status into
  // ValueError.
  CArray a;
  // Points into a's buffer, so it stays valid only while this Vec1, which holds a, is alive.
  const double* p;
  size_t n;
  Vec1(const py::handle& x, const char* Name)
      : a(AsCArray(x, 1, Name)), p(a.data()), n(static_cast<size_t>(a.shape(0))) {
    // Refused after the conversion, so a wrong type or a wrong number of dimensions is reported
    // first.
    if (n == 0) throw py::value_error(std::string(Name) + ": empty array");
  }
};

// A private copy for the order statistics, which reorder their input.
std::vector<double> CopyOf(const Vec1& v) {
  // The copy reads only raw memory, so it can run without the GIL.
  py::gil_scoped_release r;
  return std::vector<double>(v.p, v.p + v.n);
}

void BindVectorStatistics(py::module_& m) {
  m.def(
      "Sum",
      [](const py::handle& x) {
        Vec1 v(x, "Sum");
        // The GIL is released only after Vec1 is built, since building it creates Python objects.
        py::gil_scoped_release r;
        return zi::SumOf(v.p, v.n);
      },
      py::arg("x"), "Sum of the 1-D array x (pairwise summation, as TVector.Sum).");
  m.def(
      "MeanVar",
      [](const py::handle& x) {
        Vec1 v(x, "MeanVar");
        zi::TMeanSxx ms;
        {
          py::gil_scoped_release r;
          ms = zi::MeanAndSxx(v.p, v.n);
        }
        // The variance rule is applied to the sum of squared deviations after the GIL is back.
        return py::make_tuple(ms.Mean, zi::VarianceRule(v.n, ms.Sxx));
      },
      py::arg("x"),
      "(mean, sample variance) of the 1-D array x, as TVector.MeanVar: the\n"
      "variance of fewer than three values is 1. No copy of a float64 array.");
  m.def(
      "Quartiles",
      [](const py::handle& x) {
        Vec1 v(x, "Quartiles");
        auto b = CopyOf(v);
        double q1 = 0, q2 = 0, q3 = 0;
        {
          py::gil_scoped_release r;
          // Works on the copy b, because the quartile computation reorders its input.
          zi::QuartilesOfCopy(b.data(), b.size(), q1, q2, q3);
        }
        return py::make_tuple(q1, q2, q3);
      },
      py::arg("x"), "(Q1, Q2, Q3) at positions (n + 1) p of the sorted values, as TVector.Quartiles.");
  m.def(
      "Percentile",
      [](const py::handle& x, double prob) {
        Vec1 v(x, "Percentile");
        auto b = CopyOf(v);
        py::gil_scoped_release r;
        return zi::PercentileOfCopy(b.data(), b.size(), prob);
      },
      py::arg("x"), py::arg("prob"),
      "Percentile prob (in percent, clamped into 0..100) at 0-based position\n"
      "(n - 1) prob / 100 of the sorted values, interpolated (TVector.Percentile).");
  m.def(
      "Mode",
      [](const py::handle& x) {
        Vec1 v(x, "Mode");
        auto b = CopyOf(v);
        py::gil_scoped_release r;
        return zi::ModeOfCopy(b.data(), b.size());
      },
      py::arg("x"), "The most frequent value; the smallest of equally frequent ones (TVector.Mode).");
  m.def(
      "SkewKurt",
      [](const py::handle& x, bool sample) {
        Vec1 v(x, "SkewKurt");
        double s = 0, k = 0;
        {
          py::gil_scoped_release r;
          zi::SkewKurtOf(v.p, v.n, s, k);
        }
        // The sample correction rewrites s and k in place from the population values and the
        // count.
        if (sample) zi::SampleSkewKurt(v.n, s, k);
        return py::make_tuple(s, k);
      },
      py::arg("x"), py::arg("sample") = false,
      "(skewness, excess kurtosis) as TVector.SkewKurt, or with sample=True the\n"
      "small-sample corrected values of TVector.SkewKurtSample.");
  m.def(
      "GeometricMean",
      [](const py::handle& x) {
        Vec1 v(x, "GeometricMean");
        double res = 0;
        bool ok = false;
        {
          py::gil_scoped_release r;
          ok = zi::GeometricMeanOf(v.p, v.n, res);
        }
        // A false return is the only failure; it is raised once the GIL is held again.
        if (!ok) throw py::value_error("GeometricMean: negative argument passed to GeometricMean");
        return res;
      },
      py::arg("x"), "exp of the mean logarithm; 0 when a value is 0; ValueError for a negative value.");
  m.def(
      "HarmonicMean",
      [](const py::handle& x) {
        Vec1 v(x, "HarmonicMean");
        double res = 0;
        bool ok = false;
        {
          py::gil_scoped_release r;
          ok = zi::HarmonicMeanOf(v.p, v.n, res);
        }
        if (!ok) throw py::value_error("HarmonicMean: negative or zero argument passed to HarmonicMean");
        return res;
      },
      py::arg("x"), "n / sum(1 / x); ValueError for a value <= 0.");
  m.def(
      "MinMax",
      [](const py::handle& x) {
        Vec1 v(x, "MinMax");
        // The scan of TVector.MinMax: strict comparisons from +-1.7e308, so
        // NaNs are passed over and the first of equal extremes wins.
        double mn = 1.7e308, mx = -1.7e308;
        {
          py::gil_scoped_release r;
          for (size_t i = 0; i < v.n; ++i) {
            const double e = v.p[i];
            if (e < mn) mn = e;
            if (e > mx) mx = e;
          }
        }
        return py::make_tuple(mn, mx);
      },
      py::arg("x"), "(minimum, maximum), NaNs passed over (TVector.MinMax).");
}

// ---- distributions and special functions ------------------------------------------------

// Element-wise call of a scalar library function over NumPy arguments.
// Python numbers call it directly. Arrays that all have the same shape, or
// size 1, run in a plain loop without the GIL, split over the processors
// for large arrays (the distribution functions keep no state). Other
// broadcasting patterns go through pybind11's general vectorize.
// Integer parameters are 32-bit: a value outside that range (or a float
// beyond it) is refused instead of wrapping around.
template <class A>
void CheckRange(const py::object& o, const char* Name) {
  // Checks only integer parameters; floating ones pass through unchecked.
  if constexpr (std::is_integral_v<A>) {
    auto refuse = [Name] { throw py::value_error(std::string(Name) + ": integer argument outside the 32-bit range"); };
    if (PyLong_Check(o.ptr())) {
      int overflow = 0;
      // Values that do not fit a long long set overflow instead of raising, so huge ints are
      // refused with the same message.
      const long long v = PyLong_AsLongLongAndOverflow(o.ptr(), &overflow);
      if (overflow != 0 || v < INT32_MIN || v > INT32_MAX) refuse();
      return;
    }
    // Anything that does not convert to float64 is left for the conversion step of the
    // element-wise call, which then reports it.
    auto w = py::array_t<double, py::array::forcecast>::ensure(o);
    if (!w) {
      PyErr_Clear();
      return;
    }
    const double* p = w.data();
    for (py::ssize_t i = 0; i < w.size(); ++i)
      if (!(p[i] > INT32_MIN - 1.0 && p[i] < INT32_MAX + 1.0)) refuse();
  }
}

template <class R, class... A>
struct Elementwise {
  // Only noexcept functions fit this pointer type, which matters because the loop runs on worker
  // threads without the GIL.
  R (*F)(A...) noexcept;
  const char* Name;

  template <size_t... I>
  py::object Call(std::index_sequence<I...>, const std::array<py::object, sizeof...(A)>& in) const {
    (CheckRange<A>(in[I], Name), ...);
    // Python numbers of the parameter's kind (an int for an integer one)
    // call the function directly.
    const bool plain =
        ((PyLong_Check(in[I].ptr()) || (std::is_floating_point_v<A> && PyFloat_Check(in[I].ptr()))) && ...);
    // A float counts as plain only for a floating parameter; a float given for an integer
    // parameter takes the array route.
    if (plain) return py::cast(F(in[I].template cast<A>()...));

    // Each argument becomes a C-contiguous array of its own parameter type, converted if needed.
    std::tuple<py::array_t<A, py::array::c_style | py::array::forcecast>...> arr{
        py::array_t<A, py::array::c_style | py::array::forcecast>::ensure(in[I])...};
    bool ok = ((std::get<I>(arr) ? true : false) && ...);
    // Clears the error from a failed ensure so vectorize starts from a clean state.
    if (!ok) PyErr_Clear();
    py::ssize_t n = 1;
    std::vector<py::ssize_t> shape;
    if (ok) {
      auto widest = [&](const py::array& a) {
        // The widest argument sets the output shape, with more dimensions breaking a tie in size;
        // for arguments of shapes (3,) and (1, 3) the shape becomes (1, 3), and then (3,) fails
        // fits, so the call falls back to vectorize.
        if (a.size() > n || (a.size() == n && a.ndim() > static_cast<py::ssize_t>(shape.size()))) {
          n = a.size();
          shape.assign(a.shape(), a.shape() + a.ndim());
        }
      };
      (widest(std::get<I>(arr)), ...);
      auto fits = [&](const py::array& a) {
        // A size-1 argument fits any shape and is read as a scalar.
        return a.size() == 1 || (a.ndim() == static_cast<py::ssize_t>(shape.size()) &&
                                 std::equal(shape.begin(), shape.end(), a.shape()));
      };
      ok = (fits(std::get<I>(arr)) && ...);
    }
    // Any other shape pattern gets NumPy broadcasting from pybind11's vectorize.
    if (!ok) return py::vectorize(F)(in[I]...);
    py::array_t<R> out(shape);
    R* o = out.mutable_data();
    const std::tuple<const A*...> p{std::get<I>(arr).data()...};
    // Marks size-1 arguments so the loop reads their element 0 at every index.
    const std::array<bool, sizeof...(A)> one{(std::get<I>(arr).size() == 1)...};
    auto run = [&](py::ssize_t lo, py::ssize_t hi) {
      for (py::ssize_t k = lo; k < hi; ++k) o[k] = F(std::get<I>(p)[one[I] ? 0 : k]...);
    };
    {
      py::gil_scoped_release rel;
      const py::ssize_t kMinPerThread = 16384;
      // One thread per 16384 elements, capped at the processor count: n = 100000 on 8 processors
      // gives min(8, 6) = 6 threads, and fewer than 32768 elements run in this thread alone.
      const py::ssize_t nt = std::min<py::ssize_t>(std::max(1u, std::thread::hardware_concurrency()),
                                                   std::max<py::ssize_t>(1, n / kMinPerThread));
      if (nt <= 1) {
        run(0, n);
      } else {
        std::vector<std::thread> workers;
        // Worker t covers n*t/nt up to n*(t+1)/nt and this thread covers 0 up to n/nt, so the
        // ranges join without gaps or overlap.
        for (py::ssize_t t = 1; t < nt; ++t) workers.emplace_back(run, n * t / nt, n * (t + 1) / nt);
        run(0, n / nt);
        // All workers are joined before the GIL is reacquired and the output returned.
        for (auto& w : workers) w.join();
      }
    }
    return out;
  }

  template <class... O>
  py::object operator()(O... in) const {
    // The Python arguments are gathered in parameter order, matching the index sequence used in
    // Call.
    return Call(std::index_sequence_for<A...>{}, std::array<py::object, sizeof...(A)>{std::move(in)...});
  }
};

template <class R, class... A>
void DefElementwise(py::module_& m, const char* Name, R (*F)(A...) noexcept, const char* Doc, auto... Names) {
  auto e = Elementwise<R, A...>{F, Name};
  m.def(
      Name, [e](std::conditional_t<true, py::object, A>... in) { return e(std::move(in)...); }, Names..., Doc);
}

void BindDistributions(py::module_& m) {
  namespace st = Zel_statis;
  // Each is element-wise over NumPy arrays (broadcasting as NumPy does);
  // Python numbers give a Python number.
#define ZELPY_VEC(name, doc, ...) DefElementwise(m, #name, &st::name, doc, __VA_ARGS__)
  // The macro uses the same name for the Python function and the library function it wraps.
  ZELPY_VEC(LnGamma, "ln |Gamma(x)|.", py::arg("x"));
  ZELPY_VEC(IncompleteGamma, "Regularised lower incomplete gamma P(a, x).", py::arg("x"), py::arg("a"));
  ZELPY_VEC(Erf, "Error function.", py::arg("x"));
  ZELPY_VEC(nDistriDensity, "Standard normal density.", py::arg("x"));
  ZELPY_VEC(nDistriIntegral, "Standard normal distribution function P(X <= x).", py::arg("x"));
  ZELPY_VEC(nDistriQuantile, "Standard normal quantile.", py::arg("p"));
  ZELPY_VEC(LnBeta, "ln B(a, b).", py::arg("a"), py::arg("b"));
  ZELPY_VEC(IncompleteBeta, "Regularised incomplete beta I_x(a, b).", py::arg("x"), py::arg("a"), py::arg("b"));
  ZELPY_VEC(tDistriIntegral, "P(T <= t), Student's t with df degrees of freedom.", py::arg("t"), py::arg("df"));
  ZELPY_VEC(tDistriDensity, "Density of Student's t.", py::arg("t"), py::arg("df"));
  ZELPY_VEC(tDistriQuantile, "Lower-tail quantile of Student's t.", py::arg("p"), py::arg("df"));
  ZELPY_VEC(chi2DistriIntegral, "P(X <= x), chi-squared with df degrees of freedom.", py::arg("x"), py::arg("df"));
  ZELPY_VEC(Chi2DistriDensity, "Density of chi-squared.", py::arg("x"), py::arg("df"));
  ZELPY_VEC(chi2DistriQuantile, "Lower-tail quantile of chi-squared.", py::arg("p"), py::arg("df"));
  ZELPY_VEC(FDistriIntegral, "P(F <= f), Fisher's F with df1, df2 degrees of freedom.", py::arg("f"), py::arg("df1"),
            py::arg("df2"));
  ZELPY_VEC(FDistriDensity, "Density of Fisher's F.", py::arg("f"), py::arg("df1"), py::arg("df2"));
  ZELPY_VEC(FDistriQuantile, "Lower-tail quantile of Fisher's F.", py::arg("p"), py::arg("df1"), py::arg("df2"));
  ZELPY_VEC(UDistriDensity, "P(U = u), Mann-Whitney U of samples of sizes m and n.", py::arg("m"), py::arg("n"),
            py::arg("u"));
  ZELPY_VEC(UDistriIntegral, "P(U <= u), Mann-Whitney U.", py::arg("m"), py::arg("n"), py::arg("u"));
  ZELPY_VEC(UDistriQuantile, "Smallest u with P(U <= u) >= p; -1 for invalid arguments.", py::arg("m"), py::arg("n"),
            py::arg("p"));
#undef ZELPY_VEC
}

// ---- array functions' reductions ----------------------------------------------------------
// The array functions work on nested dynamic arrays; a NumPy array of one to
// four dimensions is copied once into that form. They cover the whole array;
// a negative status becomes ValueError.

using Zel_zelbase::TDouble2DArray;
using Zel_zelbase::TDouble3DArray;
using Zel_zelbase::TDouble4DArray;
using Zel_zelbase::TDoubleArray;

// Only the member matching nd is filled; len holds the sizes in C order.
struct Nested {
  int nd = 0;
  std::array<size_t, 4> len{};
  TDoubleArray a1;
  TDouble2DArray a2;
  TDouble3DArray a3;
  TDouble4DArray a4;
};

Nested ToNested(const py::handle& x, const char* Name) {
  // Any number of dimensions is accepted here and checked just below.
  CArray a = AsCArray(x, 0, Name);
  Nested r;
  r.nd = static_cast<int>(a.ndim());
  if (r.nd < 1 || r.nd > 4)
    throw py::value_error(std::string(Name) + ": expected an array of 1 to 4 dimensions, got " + std::to_string(r.nd) +
                          "-D");
  for (int d = 0; d < r.nd; ++d) r.len[static_cast<size_t>(d)] = static_cast<size_t>(a.shape(d));
  const double* p = a.data();
  // The GIL is released only after a and p are taken and is declared after a, so it is reacquired
  // before a is destroyed.
  py::gil_scoped_release rel;
  const auto& L = r.len;
  // Each call consumes n values and advances p, so the nested loops read the C-order buffer in
  // sequence: for shape (2, 3), a2[0] takes p[0..2] and a2[1] takes p[3..5].
  auto row = [&p](size_t n) {
    TDoubleArray v(p, p + n);
    p += n;
    return v;
  };
  switch (r.nd) {
    case 1: r.a1 = row(L[0]); break;
    case 2:
      r.a2.resize(L[0]);
      for (auto& v : r.a2) v = row(L[1]);
      break;
    case 3:
      r.a3.resize(L[0]);
      for (auto& w : r.a3) {
        w.resize(L[1]);
        for (auto& v : w) v = row(L[2]);
      }
      break;
    default:
      r.a4.resize(L[0]);
      for (auto& u : r.a4) {
        u.resize(L[1]);
        for (auto& w : u) {
          w.resize(L[2]);
          for (auto& v : w) v = row(L[3]);
        }
      }
  }
  return r;
}

// The last index of dimension d; a zero-length dimension gives -1.
int32_t Hi(const Nested& n, int d) { return static_cast<int32_t>(n.len[static_cast<size_t>(d)]) - 1; }

void CheckStatus(int32_t Status, const char* Name) {
  // Status -1 gets its own message; any other negative status is reported with its number.
  if (Status == -1) throw py::value_error(std::string(Name) + ": empty array (status -1)");
  if (Status < 0) throw py::value_error(std::string(Name) + ": invalid array (status " + std::to_string(Status) + ")");
}

void BindReductions(py::module_& m) {
  namespace oa = Zel_openarrays;
  m.def(
      "MaxArray",
      [](const py::handle& x) {
        Nested n = ToNested(x, "MaxArray");
        switch (n.nd) {
          case 1: return oa::MaxArray(n.a1);
          case 2: return oa::MaxArray(n.a2);
          case 3: return oa::MaxArray(n.a3);
          default: return oa::MaxArray(n.a4);
        }
      },
      py::arg("a"), "Largest element of a 1-D to 4-D array (-1.7e308 for an empty one).");
  m.def(
      "MinArray",
      [](const py::handle& x) {
        Nested n = ToNested(x, "MinArray");
        switch (n.nd) {
          case 1: return oa::MinArray(n.a1);
          case 2: return oa::MinArray(n.a2);
          case 3: return oa::MinArray(n.a3);
          default: return oa::MinArray(n.a4);
        }
      },
      py::arg("a"), "Smallest element of a 1-D to 4-D array (1.7e308 for an empty one).");
  m.def(
      "MeanArray",
      [](const py::handle& x) {
        Nested n = ToNested(x, "MeanArray");
        double mean = 0;
        int32_t st = 0;
        switch (n.nd) {
          case 1: st = oa::MeanArray(n.a1, 0, Hi(n, 0), mean); break;
          case 2: st = oa::MeanArray(n.a2, 0, 0, Hi(n, 0), Hi(n, 1), mean); break;
          case 3: st = oa::MeanArray(n.a3, 0, 0, 0, Hi(n, 0), Hi(n, 1), Hi(n, 2), mean); break;
          default: st = oa::MeanArray(n.a4, 0, 0, 0, 0, Hi(n, 0), Hi(n, 1), Hi(n, 2), Hi(n, 3), mean);
        }
        CheckStatus(st, "MeanArray");
        return mean;
      },
      py::arg("a"), "Mean of a 1-D to 4-D array; ValueError when it is empty.");
  m.def(
      "StdDevArray",
      [](const py::handle& x) {
        Nested n = ToNested(x, "StdDevArray");
        double sd = 0;
        int32_t st = 0;
        switch (n.nd) {
          case 1: st = oa::StdDevArray(n.a1, 0, Hi(n, 0), sd); break;
          case 2: st = oa::StdDevArray(n.a2, 0, 0, Hi(n, 0), Hi(n, 1), sd); break;
          case 3: st = oa::StdDevArray(n.a3, 0, 0, 0, Hi(n, 0), Hi(n, 1), Hi(n, 2), sd); break;
          default: st = oa::StdDevArray(n.a4, 0, 0, 0, 0, Hi(n, 0), Hi(n, 1), Hi(n, 2), Hi(n, 3), sd);
        }
        CheckStatus(st, "StdDevArray");
        return sd;
      },
      py::arg("a"), "Sample standard deviation (divisor m - 1; 0 for one element) of a 1-D to 4-D array.");
  m.def(
      "CountValues",
      [](const py::handle& x, double lo, double hi) {
        Nested n = ToNested(x, "CountValues");
        int32_t c = 0;
        switch (n.nd) {
          case 1: c = oa::CountValues(n.a1, 0, Hi(n, 0), lo, hi); break;
          case 2: c = oa::CountValues(n.a2, 0, Hi(n, 0), 0, Hi(n, 1), lo, hi); break;
          case 3: c = oa::CountValues(n.a3, 0, Hi(n, 0), 0, Hi(n, 1), 0, Hi(n, 2), lo, hi); break;
          default: c = oa::CountValues(n.a4, 0, Hi(n, 0), 0, Hi(n, 1), 0, Hi(n, 2), 0, Hi(n, 3), lo, hi);
        }
        // The library's return value is both the count and the status, so a negative count raises
        // instead of being returned.
        CheckStatus(c, "CountValues");
        return c;
      },
      py::arg("a"), py::arg("low"), py::arg("high"),
      "Number of elements with low <= value <= high; ValueError when the array is\n"
      "empty or low > high.");
  m.def(
      "MinMaxArray",
      [](const py::handle& x) {
        // A regular array is one contiguous list of values: no copy.
        CArray a = AsCArray(x, 0, "MinMaxArray");
        double mn = 0, mx = 0;
        int32_t st = 0;
        {
          py::gil_scoped_release r;
          // The whole buffer is passed as one span, so any shape works, including a 0-d array of
          // one value.
          st = oa::MinMaxArray(std::span<const double>(a.data(), static_cast<size_t>(a.size())), mn, mx);
        }
        CheckStatus(st, "MinMaxArray");
        return py::make_tuple(mn, mx);
      },
      py::arg("a"),
      "(minimum, maximum) of an array of any shape in one pass (strict comparisons\n"
      "from the first element); ValueError when it is empty.");
  m.def(
      "MeanVarArray",
      [](const py::handle& x) {
        Nested n = ToNested(x, "MeanVarArray");
        double mean = 0, var = 0;
        int32_t st = 0;
        if (n.nd == 1)
          st = oa::MeanVarArray(n.a1, 0, Hi(n, 0), mean, var);
        else if (n.nd == 2)
          st = oa::MeanVarArray(n.a2, 0, 0, Hi(n, 0), Hi(n, 1), mean, var);
        else
          throw py::value_error("MeanVarArray: expected a 1-D or 2-D array, got " + std::to_string(n.nd) + "-D");
        CheckStatus(st, "MeanVarArray");
        return py::make_tuple(mean, var);
      },
      py::arg("a"), "(mean, sample variance with divisor m - 1; 0 for one element) of a 1-D or 2-D array.");
  m.def(
      "TraceOfArray",
      [](const py::handle& x) {
        // The 2-D check comes first, so ToNested always fills a2 here.
        CArray a = AsCArray(x, 2, "TraceOfArray");
        Nested n = ToNested(a, "TraceOfArray");
        double t = 0;
        CheckStatus(oa::TraceOfArray(n.a2, t), "TraceOfArray");
        return t;
      },
      py::arg("a"), "Sum of the diagonal of a square 2-D array.");
}

}  // namespace

void BindStatistics(py::module_& m) {
  // The three groups are registered in turn under the same module.
  BindVectorStatistics(m);
  BindDistributions(m);
  BindReductions(m);
}

}  // namespace zelpy
