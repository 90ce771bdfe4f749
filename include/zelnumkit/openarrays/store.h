#pragma once
/// \file
/// Writing dynamic arrays to text files. The format (docs/FORMATS.md,
/// "Array text files") is:
///
///     ZELARRAY <type> <N> <L1> ... <LN>
///     # <Text>
///     <data lines>
///
/// <type> is "double" or "int32", N the number of dimensions and Lk the
/// length of dimension k. Every innermost array A[i]...[j][*] is one data
/// line of LN values separated by one blank, in index order (the outer
/// index slowest). In 3-D and 4-D files an empty line separates the 2-D
/// blocks A[i] (3-D) or A[i][j] (4-D); with BlockLabels each block is
/// preceded by a line "# [i]" or "# [i][j]". Doubles are written in the
/// shortest form that reads back bit-exactly ("0.1", "-2.5e-08", "inf",
/// "nan"), with "." as the decimal point whatever the locale; lines end in
/// LF. Line ends inside Text are written as blanks.

#include <cstdint>
#include <string>

#include "zelnumkit/export.h"
#include "zelnumkit/openarrays/common.h"

namespace Zel_openarrays {

/// Creates or replaces FileName with A and Text as its comment line. The
/// array is written to a temporary file beside FileName that replaces it
/// only when every write succeeded. Checks: -1 when A has length 0 in a
/// dimension; -2 when A is ragged; -3 when FileName is not a regular file
/// (a folder, a device) or the file cannot be written. FileName is never
/// touched on a failure: the old file (or none) stays.
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TDoubleArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TDouble2DArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TDouble3DArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TDouble4DArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TIntArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TInt2DArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TInt3DArray& A, const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TInt4DArray& A, const std::string& Text);

/// As StoreArray above; BlockLabels true writes a label line "# [i]" (3-D)
/// or "# [i][j]" (4-D) before each 2-D block (the forms without the flag
/// write none).
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TDouble3DArray& A, bool BlockLabels,
                              const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TDouble4DArray& A, bool BlockLabels,
                              const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TInt3DArray& A, bool BlockLabels,
                              const std::string& Text);
ZEL_EXPORT int32_t StoreArray(const std::string& FileName, const TInt4DArray& A, bool BlockLabels,
                              const std::string& Text);

}  // namespace Zel_openarrays
