// TMatrix.LoadBinary and ReadBinaryHeader on arbitrary files. A file that
// loads must be canonical: saving the matrix again gives the same bytes.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "matrix_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("matrix_bin");
  static const std::string back = path + "_back";
  matrix_fuzz::WriteBytes(path, data, size);

  TMatrix m;
  matrix_fuzz::Prepare(m);
  // Sentinels -1 and "unset" show whether ReadBinaryHeader wrote its outputs; a refused file must
  // leave nc and id untouched.
  int32_t nc = -1, nr = -1;
  std::string id = "unset";
  // The header is read before LoadBinary on the same path; both must give the same verdict for
  // every input.
  const bool header = m.ReadBinaryHeader(path, nc, nr, id);
  const bool loaded = m.LoadBinary(path);
  if (header != loaded) __builtin_trap();
  if (!loaded) {
    if (nc != -1 || id != "unset") __builtin_trap();
    matrix_fuzz::ExpectUnchanged(m);
    return 0;
  }
  // An accepted header reports exactly the shape and DataID that LoadBinary produced.
  if (nc != m.NrOfColumns() || nr != m.NrOfRows() || id != m.DataID()) __builtin_trap();
  m.SaveBinary(back);
  std::ifstream f(back, std::ios::binary);
  const std::string again{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  // A byte-for-byte match with the input means only canonical files may load.
  if (again != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
  return 0;
}
