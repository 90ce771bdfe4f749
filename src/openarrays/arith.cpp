// Element-wise and scalar arithmetic, discretisation and the small array
// algebra (matrix, outer, cross and dot products) on dynamic arrays.

#include "zelnumkit/openarrays/arith.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "internal/dense.h"
#include "openarrays/nested.h"

namespace Zel_openarrays {

namespace {

using namespace nested;

// Takes absolute values in place across all ranks. Measure's status is returned unchanged when the
// array fails its check.
template <class V>
int32_t AbsImpl(V& a) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  ForRows(
      [](auto& r) {
        for (auto& x : r) {
          if constexpr (std::is_same_v<ElemOf<V>, int32_t>) {
            // The negation of the smallest int32_t cannot be represented, so that value is left as
            // it is.
            if (x < 0 && x != std::numeric_limits<int32_t>::min()) x = -x;
          } else {
            x = std::fabs(x);
          }
        }
      },
      a);
  return kOk;
}

// Both operands non-empty (-1), rectangular and of one shape (-2).
template <class V, class W>
int32_t MeasureOperands(const V& a, const W& b, Dims<RankOf<V>>& d) {
  // The shape of a is taken from the first element at each level, and HasShape then rejects ragged
  // arrays. The empty test comes first, so an empty operand yields kEmpty even when the shapes
  // differ.
  FirstDims(a, d);
  const auto db = ShapeOf(b);
  if (AnyZero(d) || AnyZero(db)) return kEmpty;
  if (d != db || !HasShape(a, d) || !HasShape(b, d)) return kBadSize;
  return kOk;
}

// C = op(A, B) element by element. The rows are walked through pointers so
// that the loop vectorises; C may be A or B (exact aliasing of one row).
template <class V, class Op>
int32_t BinaryImpl(const V& a, const V& b, V& c, Op op) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = MeasureOperands(a, b, d); st != kOk) return st;
  // c is readied for shape d before the walk. The loop below takes its row length from rc.size().
  PrepareOutput(c, d);
  ForRows(
      [op](const auto& ra, const auto& rb, auto& rc) {
        const auto* pa = ra.data();
        const auto* pb = rb.data();
        auto* pc = rc.data();
        // pa[i] and pb[i] are read before pc[i] is written, so an output row that is exactly an
        // input row is still handled element by element.
        for (size_t i = 0, n = rc.size(); i < n; ++i) pc[i] = op(pa[i], pb[i]);
      },
      a, b, c);
  return kOk;
}

template <class T>
struct AddOp {
  // Both the int32_t and the double instantiations go through the same Wrap helpers.
  T operator()(T x, T y) const { return WrapAdd(x, y); }
};
template <class T>
struct SubOp {
  T operator()(T x, T y) const { return WrapSub(x, y); }
};
template <class T>
struct MulOp {
  T operator()(T x, T y) const { return WrapMul(x, y); }
};

// Uses the same pattern as BinaryImpl with one operand. Only Measure checks a, and c is readied to
// the same shape.
template <class V, class Op>
int32_t ScalarImpl(const V& a, V& c, Op op) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  PrepareOutput(c, d);
  ForRows(
      [op](const auto& ra, auto& rc) {
        const auto* pa = ra.data();
        auto* pc = rc.data();
        for (size_t i = 0, n = rc.size(); i < n; ++i) pc[i] = op(pa[i]);
      },
      a, c);
  return kOk;
}

// Overwrites a itself, so there is no output preparation. An a that fails Measure is left
// untouched.
template <class V, class Op>
int32_t InPlaceImpl(V& a, Op op) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  ForRows(
      [op](auto& r) {
        for (auto& x : r) x = op(x);
      },
      a);
  return kOk;
}

template <class V, class T>
int32_t AddScalarImpl(const V& a, T s, V& c) {
  // For example, {1, 2} with s = 3 gives c = {4, 5}.
  return ScalarImpl(a, c, [s](T x) { return WrapAdd(x, s); });
}
template <class V, class T>
int32_t IncImpl(V& a, T s) {
  return InPlaceImpl(a, [s](T x) { return WrapAdd(x, s); });
}
template <class V, class T>
int32_t ScaleImpl(const V& a, T s, V& c) {
  return ScalarImpl(a, c, [s](T x) { return WrapMul(x, s); });
}
template <class V, class T>
int32_t ScaleInPlaceImpl(V& a, T s) {
  return InPlaceImpl(a, [s](T x) { return WrapMul(x, s); });
}

// Adds factor times each src row into the matching accu row with Axpy. The shape rules are those
// of the binary operations, and accu is never reshaped.
template <class V, class T>
int32_t AccumulateImpl(V& accu, const V& src, T factor) {
  Dims<RankOf<V>> d{};
  if (const int32_t st = MeasureOperands(accu, src, d); st != kOk) return st;
  ForRows([factor](auto& ra, const auto& rs) { Zel_internal::Axpy(ra.size(), factor, rs.data(), ra.data()); }, accu,
          src);
  return kOk;
}

// Level of f: 0 at or below Low, NLevels - 1 at or above High, else
// 1 + floor((f - Low) / w) with w = (High - Low) / (NLevels - 2). The bin
// index is capped at NLevels - 3 because the rounded quotient of a value
// just below High can reach NLevels - 2.
int32_t DiscretizeImpl(TDouble2DArray& a, int32_t nLevels, double low, double high, double outLow, double outHigh) {
  // A NaN bound also fails this test and returns kBadSize.
  if (!(low < high)) return kBadSize;
  // Fewer than three levels leave no inner bin, and kEmpty is reused as the status.
  if (nLevels < 3) return kEmpty;
  Dims<2> d{};
  if (const int32_t st = Measure(a, d); st != kOk) return st;
  // Worked example with nLevels 5, low 0 and high 3: width is 1 and step is (outHigh - outLow) /
  // 4. Then f = 0.5 gives outLow + step, f = 2.99 gives h = 2 and outLow + 3 step, and f = 3 gives
  // outHigh.
  const double width = (high - low) / (nLevels - 2.0);
  const double step = (outHigh - outLow) / (nLevels - 1.0);
  const double topBin = nLevels - 3.0;
  // Rows are rewritten directly in place. A NaN value fails both bound tests and every comparison,
  // so it stays NaN.
  for (auto& r : a) {
    for (double& f : r) {
      if (f <= low) {
        f = outLow;
      } else if (f >= high) {
        f = outHigh;
      } else {
        double h = std::floor((f - low) / width);
        if (h > topBin) h = topBin;
        f = outLow + (h + 1.0) * step;
      }
    }
  }
  return kOk;
}

// C[j][i] = sum_k A[k][i] * B[j][k] (arrays addressed [column][row]): the
// library's blocked product (src/internal/dense.h), every element summed in
// k order. The result is built aside, which lets C be A or B.
template <class V>
int32_t MatMulImpl(const V& a, const V& b, V& c) {
  using T = ElemOf<V>;
  // da[0] is the column count (outer size) and da[1] the row count of a.
  Dims<2> da{}, db{};
  FirstDims(a, da);
  FirstDims(b, db);
  if (AnyZero(da) || AnyZero(db)) return kEmpty;
  // The inner size must match. For example, A with 2 columns of 3 rows and B with 4 columns of 2
  // rows give rows 3, inner 2 and cols 4, so C has 4 columns of 3 rows.
  if (!HasShape(a, da) || !HasShape(b, db) || db[1] != da[0]) return kBadSize;
  const size_t rows = da[1], inner = da[0], cols = db[0];
  V t;
  Reshape(t, Dims<2>{cols, rows});
  Zel_internal::Gemm(false, false, T(1), TNestedColumns<const V>{&a, rows, inner},
                     TNestedColumns<const V>{&b, inner, cols}, T(0), TNestedColumns<V>{&t, rows, cols});
  // Swapping the finished result in only at the end keeps a and b readable throughout, even when c
  // aliases one of them.
  c.swap(t);
  return kOk;
}

// Builds t[j][i] = a[i] * b[j], so the result has b.size() columns of a.size() rows. For example,
// a = {1, 2} and b = {3, 4, 5} give the columns {3, 6}, {4, 8} and {5, 10}.
template <class R, class V>
int32_t OuterImpl(const R& a, const R& b, V& c) {
  using T = ElemOf<R>;
  if (a.empty() || b.empty()) return kEmpty;
  V t;
  Reshape(t, Dims<2>{b.size(), a.size()});
  for (size_t j = 0; j < b.size(); ++j) {
    const T f = b[j];
    T* pc = t[j].data();
    for (size_t i = 0; i < a.size(); ++i) pc[i] = WrapMul(a[i], f);
  }
  c.swap(t);
  return kOk;
}

// All three components are computed into locals before c is resized, so c may be a or b. For
// example, (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
template <class R>
int32_t CrossImpl(const R& a, const R& b, R& c) {
  if (a.empty() || b.empty()) return kEmpty;
  if (a.size() != 3 || b.size() != 3) return kBadSize;
  const auto c0 = WrapSub(WrapMul(a[1], b[2]), WrapMul(a[2], b[1]));
  const auto c1 = WrapSub(WrapMul(a[2], b[0]), WrapMul(a[0], b[2]));
  const auto c2 = WrapSub(WrapMul(a[0], b[1]), WrapMul(a[1], b[0]));
  c.resize(3);
  c[0] = c0;
  c[1] = c1;
  c[2] = c2;
  return kOk;
}

template <class R, class T>
int32_t DotImpl(const R& a, const R& b, T& d) {
  // The empty check comes before the size check, as in the other products. d is assigned only on
  // success.
  if (a.empty() || b.empty()) return kEmpty;
  if (a.size() != b.size()) return kBadSize;
  d = Zel_internal::Dot(a.data(), b.data(), a.size());
  return kOk;
}

}  // namespace

// ---- AbsValArray ------------------------------------------------------------------

int32_t AbsValArray(TDoubleArray& A) { return AbsImpl(A); }
// Each overload forwards to the one template, which serves every rank and element type.
int32_t AbsValArray(TDouble2DArray& A) { return AbsImpl(A); }
int32_t AbsValArray(TDouble3DArray& A) { return AbsImpl(A); }
int32_t AbsValArray(TDouble4DArray& A) { return AbsImpl(A); }
int32_t AbsValArray(TIntArray& A) { return AbsImpl(A); }
int32_t AbsValArray(TInt2DArray& A) { return AbsImpl(A); }
int32_t AbsValArray(TInt3DArray& A) { return AbsImpl(A); }
int32_t AbsValArray(TInt4DArray& A) { return AbsImpl(A); }

// ---- AddArrays, SubtractArrays, MultiplyArraysElemw --------------------------------

int32_t AddArrays(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C) {
  // Addition and subtraction exist for ranks one to four, while the element-wise product has only
  // rank one and two overloads.
  return BinaryImpl(A, B, C, AddOp<double>{});
}
int32_t AddArrays(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C) {
  return BinaryImpl(A, B, C, AddOp<double>{});
}
int32_t AddArrays(const TDouble3DArray& A, const TDouble3DArray& B, TDouble3DArray& C) {
  return BinaryImpl(A, B, C, AddOp<double>{});
}
int32_t AddArrays(const TDouble4DArray& A, const TDouble4DArray& B, TDouble4DArray& C) {
  return BinaryImpl(A, B, C, AddOp<double>{});
}
int32_t AddArrays(const TIntArray& A, const TIntArray& B, TIntArray& C) {
  return BinaryImpl(A, B, C, AddOp<int32_t>{});
}
int32_t AddArrays(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C) {
  return BinaryImpl(A, B, C, AddOp<int32_t>{});
}
int32_t AddArrays(const TInt3DArray& A, const TInt3DArray& B, TInt3DArray& C) {
  return BinaryImpl(A, B, C, AddOp<int32_t>{});
}
int32_t AddArrays(const TInt4DArray& A, const TInt4DArray& B, TInt4DArray& C) {
  return BinaryImpl(A, B, C, AddOp<int32_t>{});
}

int32_t SubtractArrays(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C) {
  return BinaryImpl(A, B, C, SubOp<double>{});
}
int32_t SubtractArrays(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C) {
  return BinaryImpl(A, B, C, SubOp<double>{});
}
int32_t SubtractArrays(const TDouble3DArray& A, const TDouble3DArray& B, TDouble3DArray& C) {
  return BinaryImpl(A, B, C, SubOp<double>{});
}
int32_t SubtractArrays(const TDouble4DArray& A, const TDouble4DArray& B, TDouble4DArray& C) {
  return BinaryImpl(A, B, C, SubOp<double>{});
}
int32_t SubtractArrays(const TIntArray& A, const TIntArray& B, TIntArray& C) {
  return BinaryImpl(A, B, C, SubOp<int32_t>{});
}
int32_t SubtractArrays(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C) {
  return BinaryImpl(A, B, C, SubOp<int32_t>{});
}
int32_t SubtractArrays(const TInt3DArray& A, const TInt3DArray& B, TInt3DArray& C) {
  return BinaryImpl(A, B, C, SubOp<int32_t>{});
}
int32_t SubtractArrays(const TInt4DArray& A, const TInt4DArray& B, TInt4DArray& C) {
  return BinaryImpl(A, B, C, SubOp<int32_t>{});
}

int32_t MultiplyArraysElemw(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C) {
  return BinaryImpl(A, B, C, MulOp<double>{});
}
int32_t MultiplyArraysElemw(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C) {
  return BinaryImpl(A, B, C, MulOp<double>{});
}
int32_t MultiplyArraysElemw(const TIntArray& A, const TIntArray& B, TIntArray& C) {
  return BinaryImpl(A, B, C, MulOp<int32_t>{});
}
int32_t MultiplyArraysElemw(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C) {
  return BinaryImpl(A, B, C, MulOp<int32_t>{});
}

// ---- scalar operations ----------------------------------------------------------------

int32_t AddScalarToArray(const TDoubleArray& A, double Scalar, TDoubleArray& C) { return AddScalarImpl(A, Scalar, C); }
// Scalar addition writes into a separate C that is readied to A's shape, and A itself is left
// untouched.
int32_t AddScalarToArray(const TDouble2DArray& A, double Scalar, TDouble2DArray& C) {
  return AddScalarImpl(A, Scalar, C);
}
int32_t AddScalarToArray(const TDouble3DArray& A, double Scalar, TDouble3DArray& C) {
  return AddScalarImpl(A, Scalar, C);
}
int32_t AddScalarToArray(const TDouble4DArray& A, double Scalar, TDouble4DArray& C) {
  return AddScalarImpl(A, Scalar, C);
}
int32_t AddScalarToArray(const TIntArray& A, int32_t Scalar, TIntArray& C) { return AddScalarImpl(A, Scalar, C); }
int32_t AddScalarToArray(const TInt2DArray& A, int32_t Scalar, TInt2DArray& C) { return AddScalarImpl(A, Scalar, C); }
int32_t AddScalarToArray(const TInt3DArray& A, int32_t Scalar, TInt3DArray& C) { return AddScalarImpl(A, Scalar, C); }
int32_t AddScalarToArray(const TInt4DArray& A, int32_t Scalar, TInt4DArray& C) { return AddScalarImpl(A, Scalar, C); }

// IncArray adds the scalar in place.
int32_t IncArray(TDoubleArray& A, double Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TDouble2DArray& A, double Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TDouble3DArray& A, double Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TDouble4DArray& A, double Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TIntArray& A, int32_t Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TInt2DArray& A, int32_t Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TInt3DArray& A, int32_t Scalar) { return IncImpl(A, Scalar); }
int32_t IncArray(TInt4DArray& A, int32_t Scalar) { return IncImpl(A, Scalar); }

int32_t MultiplyArrayByScalar(const TDoubleArray& A, double Scalar, TDoubleArray& C) { return ScaleImpl(A, Scalar, C); }
int32_t MultiplyArrayByScalar(const TDouble2DArray& A, double Scalar, TDouble2DArray& C) {
  return ScaleImpl(A, Scalar, C);
}
int32_t MultiplyArrayByScalar(const TDouble3DArray& A, double Scalar, TDouble3DArray& C) {
  return ScaleImpl(A, Scalar, C);
}
int32_t MultiplyArrayByScalar(const TDouble4DArray& A, double Scalar, TDouble4DArray& C) {
  return ScaleImpl(A, Scalar, C);
}
int32_t MultiplyArrayByScalar(const TIntArray& A, int32_t Scalar, TIntArray& C) { return ScaleImpl(A, Scalar, C); }
int32_t MultiplyArrayByScalar(const TInt2DArray& A, int32_t Scalar, TInt2DArray& C) { return ScaleImpl(A, Scalar, C); }
int32_t MultiplyArrayByScalar(const TInt3DArray& A, int32_t Scalar, TInt3DArray& C) { return ScaleImpl(A, Scalar, C); }
int32_t MultiplyArrayByScalar(const TInt4DArray& A, int32_t Scalar, TInt4DArray& C) { return ScaleImpl(A, Scalar, C); }

// These overloads scale A in place. They differ from the ones above only by having no C.
int32_t MultiplyArrayByScalar(TDoubleArray& A, double Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TDouble2DArray& A, double Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TDouble3DArray& A, double Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TDouble4DArray& A, double Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TIntArray& A, int32_t Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TInt2DArray& A, int32_t Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TInt3DArray& A, int32_t Scalar) { return ScaleInPlaceImpl(A, Scalar); }
int32_t MultiplyArrayByScalar(TInt4DArray& A, int32_t Scalar) { return ScaleInPlaceImpl(A, Scalar); }

// ---- AccumulateArray, DiscretizeArray ---------------------------------------------------

int32_t AccumulateArray(TDoubleArray& Accu, const TDoubleArray& Source, double Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TDouble2DArray& Accu, const TDouble2DArray& Source, double Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TDouble3DArray& Accu, const TDouble3DArray& Source, double Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TDouble4DArray& Accu, const TDouble4DArray& Source, double Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TIntArray& Accu, const TIntArray& Source, int32_t Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TInt2DArray& Accu, const TInt2DArray& Source, int32_t Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TInt3DArray& Accu, const TInt3DArray& Source, int32_t Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}
int32_t AccumulateArray(TInt4DArray& Accu, const TInt4DArray& Source, int32_t Factor) {
  return AccumulateImpl(Accu, Source, Factor);
}

// Only two-dimensional double arrays are discretised.
int32_t DiscretizeArray(TDouble2DArray& A, int32_t NLevels, double Low, double High, double OutLow, double OutHigh) {
  return DiscretizeImpl(A, NLevels, Low, High, OutLow, OutHigh);
}

// ---- products ---------------------------------------------------------------------------

int32_t MultiplyArrays(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C) {
  // Overloads are chosen by rank. Two 2D arrays give the matrix product, and two 1D arrays give
  // the outer product as a 2D array.
  return MatMulImpl(A, B, C);
}
int32_t MultiplyArrays(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C) { return MatMulImpl(A, B, C); }
int32_t MultiplyArrays(const TDoubleArray& A, const TDoubleArray& B, TDouble2DArray& C) { return OuterImpl(A, B, C); }
int32_t MultiplyArrays(const TIntArray& A, const TIntArray& B, TInt2DArray& C) { return OuterImpl(A, B, C); }

int32_t VectorCrossProduct(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C) { return CrossImpl(A, B, C); }
int32_t VectorCrossProduct(const TIntArray& A, const TIntArray& B, TIntArray& C) { return CrossImpl(A, B, C); }

int32_t VectorDotProduct(const TDoubleArray& A, const TDoubleArray& B, double& D) { return DotImpl(A, B, D); }
// The int32_t dot product returns its sum through an int32_t D.
int32_t VectorDotProduct(const TIntArray& A, const TIntArray& B, int32_t& D) { return DotImpl(A, B, D); }

}  // namespace Zel_openarrays
