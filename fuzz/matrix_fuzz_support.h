#pragma once
// Shared checks of the matrix fuzz targets.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

namespace matrix_fuzz {

/// A scratch file name unique to this process.
inline std::string ScratchPath(const char* Tag) {
  return "/tmp/zel_fuzz_" + std::string(Tag) + "_" + std::to_string(::getpid());
}

inline void WriteBytes(const std::string& Path, const uint8_t* Data, size_t Size) {
  if (FILE* f = std::fopen(Path.c_str(), "wb")) {
    if (Size > 0) std::fwrite(Data, 1, Size, f);
    std::fclose(f);
  }
}

/// A 2 x 3 matrix with known content and DataID.
inline void Prepare(zel::TMatrix& M) {
  M.Resize(2, 3);
  M.Fill(1.25);
  M.SetVal(2, 3, -7);
  M.SetDataID("before");
}

/// Traps unless M is still what Prepare made.
inline void ExpectUnchanged(const zel::TMatrix& M) {
  if (M.NrOfColumns() != 2 || M.NrOfRows() != 3 || M.DataID() != "before" || M(1, 1) != 1.25 || M(2, 3) != -7)
    __builtin_trap();
}

/// Traps unless A and B have the same size and equal elements (NaN equal
/// to NaN: the text forms keep values, not NaN payloads).
inline void ExpectSameValues(const zel::TMatrix& A, const zel::TMatrix& B) {
  if (A.NrOfColumns() != B.NrOfColumns() || A.NrOfRows() != B.NrOfRows()) __builtin_trap();
  for (int32_t c = 1; c <= A.NrOfColumns(); ++c)
    for (int32_t r = 1; r <= A.NrOfRows(); ++r) {
      const double a = A(c, r), b = B(c, r);
      if (!(a == b || (std::isnan(a) && std::isnan(b)))) __builtin_trap();
    }
}

}  // namespace matrix_fuzz
