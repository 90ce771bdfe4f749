// TMatrix.LoadFromStream on arbitrary bytes: records are read one after the
// other; a refused record leaves the matrix and the stream position as they
// were, an accepted one moves the position forward.

#include <cstdint>

#include "matrix_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size == 0) return 0;
  const bool adjust = (data[0] & 1) != 0;
  TMemoryStream s;
  s.WriteBuffer(data + 1, static_cast<int64_t>(size - 1));
  s.SetPosition(0);
  TMatrix m;
  matrix_fuzz::Prepare(m);
  for (;;) {
    const int64_t pos = s.Position();
    const std::string crc = m.CRCofData();
    const int32_t nc = m.NrOfColumns(), nr = m.NrOfRows();
    if (!m.LoadFromStream(&s, adjust)) {
      if (s.Position() != pos || m.CRCofData() != crc || m.NrOfColumns() != nc || m.NrOfRows() != nr) __builtin_trap();
      break;
    }
    if (s.Position() <= pos || m.DataID() != "before") __builtin_trap();
    if (!adjust && (m.NrOfColumns() != 2 || m.NrOfRows() != 3)) __builtin_trap();
  }
  return 0;
}
