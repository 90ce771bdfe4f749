#pragma once
/// \file
/// Reductions of dynamic arrays (counts, extremes with positions, mean,
/// variance, standard deviation, trace) and the transposition of 2-D arrays.
/// The shape, status and output rules are those of
/// zelnumkit/openarrays/common.h. Index blocks are inclusive; CountValues
/// takes its bounds in pairs per dimension (Lo1, Hi1, Lo2, Hi2, ...), all
/// other functions all low bounds first, then all high bounds (Lo1, Lo2,
/// ..., Hi1, Hi2, ...).

#include <cstdint>
#include <span>

#include "zelnumkit/export.h"
#include "zelnumkit/openarrays/common.h"

namespace Zel_openarrays {

// ---- counts -------------------------------------------------------------------------

/// The number of elements of the block Lo ... Hi (bounds in pairs per
/// dimension) with LowVal <= value <= HighVal, or a status: -1 when A has
/// length 0 in a dimension; -2 when A is ragged, a bound is negative or >=
/// the length of its dimension, a Hi < its Lo, or LowVal > HighVal. A count
/// beyond 2147483647 is reported as 2147483647.
ZEL_EXPORT int32_t CountValues(const TDoubleArray& A, int32_t Lo, int32_t Hi, double LowVal, double HighVal);
ZEL_EXPORT int32_t CountValues(const TDouble2DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2,
                               double LowVal, double HighVal);
ZEL_EXPORT int32_t CountValues(const TDouble3DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3,
                               int32_t Hi3, double LowVal, double HighVal);
ZEL_EXPORT int32_t CountValues(const TDouble4DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3,
                               int32_t Hi3, int32_t Lo4, int32_t Hi4, double LowVal, double HighVal);
ZEL_EXPORT int32_t CountValues(const TIntArray& A, int32_t Lo, int32_t Hi, int32_t LowVal, int32_t HighVal);
ZEL_EXPORT int32_t CountValues(const TInt2DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t LowVal,
                               int32_t HighVal);
ZEL_EXPORT int32_t CountValues(const TInt3DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3,
                               int32_t Hi3, int32_t LowVal, int32_t HighVal);
ZEL_EXPORT int32_t CountValues(const TInt4DArray& A, int32_t Lo1, int32_t Hi1, int32_t Lo2, int32_t Hi2, int32_t Lo3,
                               int32_t Hi3, int32_t Lo4, int32_t Hi4, int32_t LowVal, int32_t HighVal);

/// The number of true elements, or -1 when A has length 0 in a dimension,
/// -2 when A is ragged.
ZEL_EXPORT int32_t CountTrueCellsOfArray(const TBoolArray& A);
ZEL_EXPORT int32_t CountTrueCellsOfArray(const TBool2DArray& A);

// ---- extremes -----------------------------------------------------------------------

/// The largest element, comparing strictly from the first element on (a
/// NaN as first element is returned, later NaNs are passed over). An empty
/// or ragged array gives -uc_MaxDouble (double) or -2147483648 (integer).
ZEL_EXPORT double MaxArray(const TDoubleArray& A);
ZEL_EXPORT double MaxArray(const TDouble2DArray& A);
ZEL_EXPORT double MaxArray(const TDouble3DArray& A);
ZEL_EXPORT double MaxArray(const TDouble4DArray& A);
ZEL_EXPORT int32_t MaxArray(const TIntArray& A);
ZEL_EXPORT int32_t MaxArray(const TInt2DArray& A);

/// The largest element and the indices of its first occurrence (in index
/// order, the outer index running slowest). An empty or ragged array gives
/// -2147483648 and leaves the positions unchanged.
ZEL_EXPORT int32_t MaxArray(const TIntArray& A, int32_t& Ix);
ZEL_EXPORT int32_t MaxArray(const TInt2DArray& A, int32_t& Ix1, int32_t& Ix2);

/// The smallest element, comparing strictly from the first element on. An
/// empty or ragged array gives uc_MaxDouble (double) or 2147483647
/// (integer).
ZEL_EXPORT double MinArray(const TDoubleArray& A);
ZEL_EXPORT double MinArray(const TDouble2DArray& A);
ZEL_EXPORT double MinArray(const TDouble3DArray& A);
ZEL_EXPORT double MinArray(const TDouble4DArray& A);
ZEL_EXPORT int32_t MinArray(const TIntArray& A);
ZEL_EXPORT int32_t MinArray(const TInt2DArray& A);
ZEL_EXPORT int32_t MinArray(const TInt3DArray& A);
ZEL_EXPORT int32_t MinArray(const TInt4DArray& A);

/// Smallest and largest element in one pass. Min and Max are set first to
/// the sentinels (uc_MaxDouble and -uc_MaxDouble, or 2147483647 and
/// -2147483648), which they keep on a non-zero status; otherwise both start
/// at the first element and compare strictly. Checks: -1 empty; -2 ragged.
ZEL_EXPORT int32_t MinMaxArray(const TDoubleArray& A, double& Min, double& Max);
ZEL_EXPORT int32_t MinMaxArray(const TDouble2DArray& A, double& Min, double& Max);
ZEL_EXPORT int32_t MinMaxArray(const TDouble3DArray& A, double& Min, double& Max);
ZEL_EXPORT int32_t MinMaxArray(const TDouble4DArray& A, double& Min, double& Max);
ZEL_EXPORT int32_t MinMaxArray(const TIntArray& A, int32_t& Min, int32_t& Max);
ZEL_EXPORT int32_t MinMaxArray(const TInt2DArray& A, int32_t& Min, int32_t& Max);
ZEL_EXPORT int32_t MinMaxArray(const TInt3DArray& A, int32_t& Min, int32_t& Max);
ZEL_EXPORT int32_t MinMaxArray(const TInt4DArray& A, int32_t& Min, int32_t& Max);

/// MinMaxArray of a plain list of values (any contiguous sequence); -1 when
/// it is empty.
ZEL_EXPORT int32_t MinMaxArray(std::span<const double> Values, double& Min, double& Max);
ZEL_EXPORT int32_t MinMaxArray(std::span<const int32_t> Values, int32_t& Min, int32_t& Max);

/// Smallest and largest element of the block Lo ... Hi (2-D: columns Lo1 ...
/// Hi1 outer, rows Lo2 ... Hi2 inner) with the indices of their first
/// occurrences. Min, Max are set first to the sentinels (uc_MaxDouble and
/// -uc_MaxDouble, or 2147483647 and -2147483648) and all positions to 0.
/// Checks: -1 empty; -2 ragged, or a bound negative or beyond the last
/// index of its dimension. A reversed range (a Hi < its Lo) is no error:
/// status 0, nothing is scanned and the sentinels and zero positions stay.
/// Otherwise the first scanned element that is not a NaN becomes Min and
/// Max with its position, and later elements replace them when strictly
/// smaller or larger (NaNs are passed over; a block of NaNs only keeps the
/// sentinels).
ZEL_EXPORT int32_t MinMaxArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& Min, double& Max, int32_t& MinIx,
                               int32_t& MaxIx);
ZEL_EXPORT int32_t MinMaxArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Min,
                               double& Max, int32_t& MinIx1, int32_t& MinIx2, int32_t& MaxIx1, int32_t& MaxIx2);
ZEL_EXPORT int32_t MinMaxArray(const TIntArray& A, int32_t Lo, int32_t Hi, int32_t& Min, int32_t& Max, int32_t& MinIx,
                               int32_t& MaxIx);
ZEL_EXPORT int32_t MinMaxArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, int32_t& Min,
                               int32_t& Max, int32_t& MinIx1, int32_t& MinIx2, int32_t& MaxIx1, int32_t& MaxIx2);

// ---- mean, variance, standard deviation -------------------------------------------

/// Mean of the block Lo ... Hi (all low bounds first). Mean is set to 0
/// first. Checks: -1 empty; -2 ragged, or a bound negative or >= the
/// length of its dimension, or a Hi < its Lo.
ZEL_EXPORT int32_t MeanArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TDouble3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                             int32_t Hi3, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TDouble4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                             int32_t Hi2, int32_t Hi3, int32_t Hi4, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TIntArray& A, int32_t Lo, int32_t Hi, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TInt3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                             int32_t Hi3, double& Mean);
ZEL_EXPORT int32_t MeanArray(const TInt4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                             int32_t Hi2, int32_t Hi3, int32_t Hi4, double& Mean);

/// Sample standard deviation sqrt(sum (x - mean)^2 / (m - 1)) of the m
/// elements of the block Lo ... Hi (all low bounds first); 0 for a block of
/// one element. StdDev is set to 0 first. Checks as MeanArray.
ZEL_EXPORT int32_t StdDevArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2,
                               double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TDouble3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                               int32_t Hi3, double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TDouble4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                               int32_t Hi2, int32_t Hi3, int32_t Hi4, double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TIntArray& A, int32_t Lo, int32_t Hi, double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2,
                               double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TInt3DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Hi1, int32_t Hi2,
                               int32_t Hi3, double& StdDev);
ZEL_EXPORT int32_t StdDevArray(const TInt4DArray& A, int32_t Lo1, int32_t Lo2, int32_t Lo3, int32_t Lo4, int32_t Hi1,
                               int32_t Hi2, int32_t Hi3, int32_t Hi4, double& StdDev);

/// Mean and sample variance sum (x - mean)^2 / (m - 1) of the m elements
/// of the block (1-D: Lo ... Hi; 2-D: Lo1, Lo2, Hi1, Hi2, all low bounds
/// first); the variance of one element is 0. Mean and Variance are set to
/// 0 first. Checks as MeanArray.
ZEL_EXPORT int32_t MeanVarArray(const TDoubleArray& A, int32_t Lo, int32_t Hi, double& Mean, double& Variance);
ZEL_EXPORT int32_t MeanVarArray(const TDouble2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2,
                                double& Mean, double& Variance);
ZEL_EXPORT int32_t MeanVarArray(const TIntArray& A, int32_t Lo, int32_t Hi, double& Mean, double& Variance);
ZEL_EXPORT int32_t MeanVarArray(const TInt2DArray& A, int32_t Lo1, int32_t Lo2, int32_t Hi1, int32_t Hi2, double& Mean,
                                double& Variance);

// ---- trace and transposition -------------------------------------------------------

/// Trace = sum of A[i][i]; set to 0 first. Checks: -1 empty; -2 ragged, or
/// length of dimension 1 != length of dimension 2.
ZEL_EXPORT int32_t TraceOfArray(const TDouble2DArray& A, double& Trace);
ZEL_EXPORT int32_t TraceOfArray(const TInt2DArray& A, int32_t& Trace);

/// Replaces A by its transpose: A'[j][i] = A[i][j] (an n x m array becomes
/// m x n). Checks: -1 empty; -2 ragged; A is unchanged on a non-zero status.
ZEL_EXPORT int32_t TransposeArray(TDouble2DArray& A);
ZEL_EXPORT int32_t TransposeArray(TInt2DArray& A);
ZEL_EXPORT int32_t TransposeArray(TBool2DArray& A);

}  // namespace Zel_openarrays
