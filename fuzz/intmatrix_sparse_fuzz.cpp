// TIntMatrix.LoadSparseMat on arbitrary files. A file that loads must be
// canonical (storing the matrix again gives the same bytes) and give an
// ordered entry list inside the size; one that does not leaves the matrix
// as it was.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "matrix_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("intmatrix_sparse");
  static const std::string back = path + "_back";
  matrix_fuzz::WriteBytes(path, data, size);

  TIntMatrix m(nullptr, CreateSparse, 2);
  m.SetVal(2, 3, 5);
  m.SetDataID("before");
  if (!m.LoadSparseMat(path)) {
    if (m.SparseNumElem() != 1 || m.GetVal(2, 3) != 5 || m.DataID() != "before" || m.AllocBy() != 2) __builtin_trap();
    return 0;
  }
  const auto e = m.SparseEntries();
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].colidx < 1 || e[i].rowidx < 1 || e[i].colidx > m.NrOfColumns() || e[i].rowidx > m.NrOfRows())
      __builtin_trap();
    if (m.GetVal(e[i].colidx, e[i].rowidx) != e[i].value) __builtin_trap();
    if (i > 0 && !(e[i - 1].colidx < e[i].colidx || (e[i - 1].colidx == e[i].colidx && e[i - 1].rowidx < e[i].rowidx)))
      __builtin_trap();
  }
  if (!m.StoreSparseMat(back)) __builtin_trap();
  std::ifstream f(back, std::ios::binary);
  const std::string again{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (again != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
  // The dense form of what loaded is bounded by the stored size.
  if (static_cast<int64_t>(m.NrOfColumns()) * m.NrOfRows() <= (1 << 20)) m.SparseToArray();
  return 0;
}
