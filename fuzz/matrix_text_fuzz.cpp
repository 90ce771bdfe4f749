// TMatrix.LoadFromFile (header form and plain tables) on arbitrary files. A
// refused file leaves the matrix as it was; an accepted one stores and
// reloads to the same values.

#include <cstdint>
#include <string>

#include "matrix_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("matrix_text");
  static const std::string back = path + "_back";
  matrix_fuzz::WriteBytes(path, data, size);
  for (int mode = 0; mode < 4; ++mode) {
    const bool adjust = (mode & 1) != 0, autoDetect = (mode & 2) != 0;
    TMatrix m;
    matrix_fuzz::Prepare(m);
    if (!m.LoadFromFile(path, adjust, autoDetect)) {
      matrix_fuzz::ExpectUnchanged(m);
      continue;
    }
    if (!m.StoreOnFile(0, 0, 0, 0, back)) __builtin_trap();
    TMatrix again;
    if (!again.LoadFromFile(back, true)) __builtin_trap();
    if (m.NrOfColumns() > 0 && m.NrOfRows() > 0) matrix_fuzz::ExpectSameValues(m, again);
  }
  return 0;
}
