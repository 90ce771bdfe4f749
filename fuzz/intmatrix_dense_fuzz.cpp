// The dense loaders of TIntMatrix on arbitrary input; the first byte picks
// the form (binary file, memory stream, text table, XML). What loads must
// survive a save and a second load unchanged; what does not load leaves
// the matrix as it was.

#include <cstdint>
#include <string>

#include "matrix_fuzz_support.h"

namespace {

void Prepare(zel::TIntMatrix& M) {
  M.Resize(2, 3);
  M.Fill(4);
  M.SetVal(2, 3, -7);
  M.SetDataID("before");
}

void ExpectUnchanged(const zel::TIntMatrix& M) {
  if (M.NrOfColumns() != 2 || M.NrOfRows() != 3 || M.DataID() != "before" || M(1, 1) != 4 || M(2, 3) != -7)
    __builtin_trap();
}

void ExpectSame(const zel::TIntMatrix& A, const zel::TIntMatrix& B) {
  if (A.NrOfColumns() != B.NrOfColumns() || A.NrOfRows() != B.NrOfRows()) __builtin_trap();
  for (int32_t c = 1; c <= A.NrOfColumns(); ++c)
    for (int32_t r = 1; r <= A.NrOfRows(); ++r)
      if (A(c, r) != B(c, r)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size == 0) return 0;
  static const std::string path = matrix_fuzz::ScratchPath("intmatrix_dense");
  static const std::string back = path + "_back";
  const int form = data[0] % 4;
  matrix_fuzz::WriteBytes(path, data + 1, size - 1);

  TIntMatrix m, again;
  Prepare(m);
  bool loaded = false;
  switch (form) {
    case 0: loaded = m.LoadBinary(path); break;
    case 1: {
      TMemoryStream s;
      s.WriteBuffer(data + 1, static_cast<int64_t>(size - 1));
      s.SetPosition(0);
      loaded = m.LoadFromStream(&s, data[0] & 4);
      if (!loaded && s.Position() != 0) __builtin_trap();
      break;
    }
    case 2: loaded = m.LoadFromFile(path, data[0] & 4); break;
    default: loaded = m.LoadFromXMLFile(path, "x"); break;
  }
  if (!loaded) {
    ExpectUnchanged(m);
    return 0;
  }
  if (static_cast<int64_t>(m.NrOfColumns()) * m.NrOfRows() > (1 << 16)) return 0;
  switch (form) {
    case 0:
    case 1:
      m.SaveBinary(back);
      if (!again.LoadBinary(back)) __builtin_trap();
      break;
    case 2:
      if (!m.StoreOnFile(0, 0, 0, 0, back) || !again.LoadFromFile(back, true)) __builtin_trap();
      break;
    default:
      m.SaveAsXMLFile(back, "x");
      if (!again.LoadFromXMLFile(back, "x")) __builtin_trap();
      break;
  }
  ExpectSame(m, again);
  return 0;
}
