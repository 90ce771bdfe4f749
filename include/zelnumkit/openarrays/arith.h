#pragma once
/// \file
/// Element-wise arithmetic, discretisation and small array algebra (matrix,
/// outer, cross and dot products) on dynamic arrays. The shape, status and
/// output rules are those of zelnumkit/openarrays/common.h; integer
/// arithmetic wraps around modulo 2^32.

#include <cstdint>

#include "zelnumkit/export.h"
#include "zelnumkit/openarrays/common.h"

namespace Zel_openarrays {

// ---- AbsValArray ----------------------------------------------------------------

/// Replaces every element by its absolute value (the integer -2147483648,
/// which has no positive counterpart, is left unchanged). Checks: -1 empty;
/// -2 ragged.
ZEL_EXPORT int32_t AbsValArray(TDoubleArray& A);
ZEL_EXPORT int32_t AbsValArray(TDouble2DArray& A);
ZEL_EXPORT int32_t AbsValArray(TDouble3DArray& A);
ZEL_EXPORT int32_t AbsValArray(TDouble4DArray& A);
ZEL_EXPORT int32_t AbsValArray(TIntArray& A);
ZEL_EXPORT int32_t AbsValArray(TInt2DArray& A);
ZEL_EXPORT int32_t AbsValArray(TInt3DArray& A);
ZEL_EXPORT int32_t AbsValArray(TInt4DArray& A);

// ---- AddArrays, SubtractArrays, MultiplyArraysElemw -------------------------------

/// C = A + B element by element; C receives the shape of A. C may be A or
/// B. Checks: -1 when A or B has length 0 in a dimension; -2 when either is
/// ragged or their shapes differ.
ZEL_EXPORT int32_t AddArrays(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C);
ZEL_EXPORT int32_t AddArrays(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C);
ZEL_EXPORT int32_t AddArrays(const TDouble3DArray& A, const TDouble3DArray& B, TDouble3DArray& C);
ZEL_EXPORT int32_t AddArrays(const TDouble4DArray& A, const TDouble4DArray& B, TDouble4DArray& C);
ZEL_EXPORT int32_t AddArrays(const TIntArray& A, const TIntArray& B, TIntArray& C);
ZEL_EXPORT int32_t AddArrays(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C);
ZEL_EXPORT int32_t AddArrays(const TInt3DArray& A, const TInt3DArray& B, TInt3DArray& C);
ZEL_EXPORT int32_t AddArrays(const TInt4DArray& A, const TInt4DArray& B, TInt4DArray& C);

/// C = A - B element by element; as AddArrays.
ZEL_EXPORT int32_t SubtractArrays(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TDouble3DArray& A, const TDouble3DArray& B, TDouble3DArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TDouble4DArray& A, const TDouble4DArray& B, TDouble4DArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TIntArray& A, const TIntArray& B, TIntArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TInt3DArray& A, const TInt3DArray& B, TInt3DArray& C);
ZEL_EXPORT int32_t SubtractArrays(const TInt4DArray& A, const TInt4DArray& B, TInt4DArray& C);

/// C = A * B element by element (not the matrix product, see
/// MultiplyArrays); as AddArrays.
ZEL_EXPORT int32_t MultiplyArraysElemw(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C);
ZEL_EXPORT int32_t MultiplyArraysElemw(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C);
ZEL_EXPORT int32_t MultiplyArraysElemw(const TIntArray& A, const TIntArray& B, TIntArray& C);
ZEL_EXPORT int32_t MultiplyArraysElemw(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C);

// ---- scalar operations ------------------------------------------------------------

/// C = A + Scalar element by element; C receives the shape of A and may be
/// A. Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t AddScalarToArray(const TDoubleArray& A, double Scalar, TDoubleArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TDouble2DArray& A, double Scalar, TDouble2DArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TDouble3DArray& A, double Scalar, TDouble3DArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TDouble4DArray& A, double Scalar, TDouble4DArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TIntArray& A, int32_t Scalar, TIntArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TInt2DArray& A, int32_t Scalar, TInt2DArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TInt3DArray& A, int32_t Scalar, TInt3DArray& C);
ZEL_EXPORT int32_t AddScalarToArray(const TInt4DArray& A, int32_t Scalar, TInt4DArray& C);

/// A = A + Scalar in place. Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t IncArray(TDoubleArray& A, double Scalar);
ZEL_EXPORT int32_t IncArray(TDouble2DArray& A, double Scalar);
ZEL_EXPORT int32_t IncArray(TDouble3DArray& A, double Scalar);
ZEL_EXPORT int32_t IncArray(TDouble4DArray& A, double Scalar);
ZEL_EXPORT int32_t IncArray(TIntArray& A, int32_t Scalar);
ZEL_EXPORT int32_t IncArray(TInt2DArray& A, int32_t Scalar);
ZEL_EXPORT int32_t IncArray(TInt3DArray& A, int32_t Scalar);
ZEL_EXPORT int32_t IncArray(TInt4DArray& A, int32_t Scalar);

/// C = A * Scalar element by element; C receives the shape of A and may be
/// A. Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TDoubleArray& A, double Scalar, TDoubleArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TDouble2DArray& A, double Scalar, TDouble2DArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TDouble3DArray& A, double Scalar, TDouble3DArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TDouble4DArray& A, double Scalar, TDouble4DArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TIntArray& A, int32_t Scalar, TIntArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TInt2DArray& A, int32_t Scalar, TInt2DArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TInt3DArray& A, int32_t Scalar, TInt3DArray& C);
ZEL_EXPORT int32_t MultiplyArrayByScalar(const TInt4DArray& A, int32_t Scalar, TInt4DArray& C);

/// A = A * Scalar in place. Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t MultiplyArrayByScalar(TDoubleArray& A, double Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TDouble2DArray& A, double Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TDouble3DArray& A, double Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TDouble4DArray& A, double Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TIntArray& A, int32_t Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TInt2DArray& A, int32_t Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TInt3DArray& A, int32_t Scalar);
ZEL_EXPORT int32_t MultiplyArrayByScalar(TInt4DArray& A, int32_t Scalar);

// ---- AccumulateArray ----------------------------------------------------------------

/// Accu = Accu + Factor * Source element by element (Accu keeps its shape;
/// Source may be Accu). Checks: -1 when Accu or Source has length 0 in a
/// dimension; -2 when either is ragged or their shapes differ.
ZEL_EXPORT int32_t AccumulateArray(TDoubleArray& Accu, const TDoubleArray& Source, double Factor);
ZEL_EXPORT int32_t AccumulateArray(TDouble2DArray& Accu, const TDouble2DArray& Source, double Factor);
ZEL_EXPORT int32_t AccumulateArray(TDouble3DArray& Accu, const TDouble3DArray& Source, double Factor);
ZEL_EXPORT int32_t AccumulateArray(TDouble4DArray& Accu, const TDouble4DArray& Source, double Factor);
ZEL_EXPORT int32_t AccumulateArray(TIntArray& Accu, const TIntArray& Source, int32_t Factor);
ZEL_EXPORT int32_t AccumulateArray(TInt2DArray& Accu, const TInt2DArray& Source, int32_t Factor);
ZEL_EXPORT int32_t AccumulateArray(TInt3DArray& Accu, const TInt3DArray& Source, int32_t Factor);
ZEL_EXPORT int32_t AccumulateArray(TInt4DArray& Accu, const TInt4DArray& Source, int32_t Factor);

// ---- DiscretizeArray ----------------------------------------------------------------

/// Maps every element f of A onto NLevels equally spaced values: f <= Low
/// gives OutLow (level 0), f >= High gives OutHigh (level NLevels - 1), and
/// the open interval (Low, High) is cut into NLevels - 2 bins of equal width
/// w = (High - Low) / (NLevels - 2), bin h = floor((f - Low) / w) becoming
/// OutLow + (h + 1) * (OutHigh - OutLow) / (NLevels - 1). A NaN stays NaN.
/// Checks in this order: -2 when Low >= High (or a bound is NaN); -1 when
/// NLevels < 3; -1 empty; -2 ragged.
ZEL_EXPORT int32_t DiscretizeArray(TDouble2DArray& A, int32_t NLevels, double Low, double High, double OutLow,
                                   double OutHigh);

// ---- products ----------------------------------------------------------------------

/// Matrix product C = A * B of arrays addressed [column][row]:
/// C[j][i] = sum over k of A[k][i] * B[j][k]. A has length(A) columns of
/// length(A[0]) rows; B must have as many rows as A has columns; C receives
/// length(B) columns of length(A[0]) rows. C may be A or B. Checks: -1 when
/// A or B has length 0 in a dimension; -2 when either is ragged or
/// length(B[0]) != length(A).
ZEL_EXPORT int32_t MultiplyArrays(const TDouble2DArray& A, const TDouble2DArray& B, TDouble2DArray& C);
ZEL_EXPORT int32_t MultiplyArrays(const TInt2DArray& A, const TInt2DArray& B, TInt2DArray& C);

/// Outer product of the column A and the row B: C[j][i] = A[i] * B[j]; C
/// receives length(B) columns of length(A) rows (the matrix product of A as
/// a one-column and B as a one-row array). Checks: -1 when A or B is empty.
ZEL_EXPORT int32_t MultiplyArrays(const TDoubleArray& A, const TDoubleArray& B, TDouble2DArray& C);
ZEL_EXPORT int32_t MultiplyArrays(const TIntArray& A, const TIntArray& B, TInt2DArray& C);

/// Cross product of two 3-element vectors: C = (A[1]B[2] - A[2]B[1],
/// A[2]B[0] - A[0]B[2], A[0]B[1] - A[1]B[0]); C receives 3 elements and may
/// be A or B. Checks: -1 when A or B is empty; -2 unless both have 3
/// elements.
ZEL_EXPORT int32_t VectorCrossProduct(const TDoubleArray& A, const TDoubleArray& B, TDoubleArray& C);
ZEL_EXPORT int32_t VectorCrossProduct(const TIntArray& A, const TIntArray& B, TIntArray& C);

/// Dot product D = sum of A[i] * B[i]. Checks: -1 when A or B is empty; -2
/// when their lengths differ. D is unchanged on a non-zero status.
ZEL_EXPORT int32_t VectorDotProduct(const TDoubleArray& A, const TDoubleArray& B, double& D);
ZEL_EXPORT int32_t VectorDotProduct(const TIntArray& A, const TIntArray& B, int32_t& D);

}  // namespace Zel_openarrays
