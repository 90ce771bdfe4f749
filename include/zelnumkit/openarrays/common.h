#pragma once
/// \file
/// Rules shared by every function of the module Zel_openarrays, which works on
/// the dynamic arrays of one to four dimensions (TDoubleArray ...
/// TDouble4DArray, TIntArray ... TInt4DArray, TBoolArray, TBool2DArray).
///
/// - Indices are 0-based. Dimension 1 is the outermost index and dimension N
///   the innermost; in a 2-D array the outer index is the column and the
///   inner one the row (A[column][row]), as in TMatrix.
/// - Shape: the length of dimension k is the length of the first element
///   along the way (A, A[0], A[0][0], A[0][0][0]).
/// - Ragged arrays: every inner array must be as long as the first one of its
///   level. An array that is not rectangular is a size error (status -2, or
///   the empty-array result of a function without status); it is detected
///   before anything is read or written, so no function reads or writes
///   beyond the end of a shorter inner array.
/// - Status results are 32-bit: 0 success; -1 an input array (for the copy
///   family also the destination) has length 0 in one of its dimensions;
///   -2 a size, index, range or parameter does not fit (operands of
///   different shapes, a ragged array, a bad dimension number, a bound that
///   is reversed or outside its dimension); -3 where a function documents it.
///   Checks run in the order the function lists them; the first failing
///   check gives the status.
/// - On a non-zero status no element of an output is changed and no output
///   array is reallocated; only scalar outputs that a function documents as
///   "set first" are written before the checks.
/// - An output array passed by reference receives the shape of the result;
///   it is reallocated only when its shape differs.
/// - Integer arithmetic wraps around modulo 2^32 instead of overflowing.
/// - Nothing is raised except std::bad_alloc when an output array or a
///   temporary cannot be allocated; the output array is then unchanged.
/// - Only the random fills touch process-wide state (the platform generator);
///   every other function may run concurrently on distinct arrays.

#include <cstdint>

#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/export.h"

namespace Zel_openarrays {

using Zel_zelbase::TBool2DArray;
using Zel_zelbase::TBoolArray;
using Zel_zelbase::TDouble2DArray;
using Zel_zelbase::TDouble3DArray;
using Zel_zelbase::TDouble4DArray;
using Zel_zelbase::TDoubleArray;
using Zel_zelbase::TInt2DArray;
using Zel_zelbase::TInt3DArray;
using Zel_zelbase::TInt4DArray;
using Zel_zelbase::TIntArray;

}  // namespace Zel_openarrays
