// TMatrix XML readers (stream and open text file) on arbitrary text. A
// refused document leaves the matrix (and the stream position) as they
// were; an accepted matrix writes and reads back to the same values.

#include <cstdint>
#include <string>

#include "matrix_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("matrix_xml");
  matrix_fuzz::WriteBytes(path, data, size);
  for (const char* id : {"d", "", "a b"}) {
    TMemoryStream s;
    s.WriteBuffer(data, static_cast<int64_t>(size));
    s.SetPosition(0);
    TMatrix m;
    matrix_fuzz::Prepare(m);
    if (!m.ReadFromXMLStream(&s, id)) {
      if (s.Position() != 0) __builtin_trap();
      matrix_fuzz::ExpectUnchanged(m);
    } else {
      if (m.DataID() != id || s.Position() <= 0) __builtin_trap();
      TMemoryStream out;
      m.WriteToXMLStream(&out, true, "x");
      out.SetPosition(0);
      TMatrix again;
      if (!again.ReadFromXMLStream(&out, "x")) __builtin_trap();
      matrix_fuzz::ExpectSameValues(m, again);
    }
    TMatrix f;
    matrix_fuzz::Prepare(f);
    TTextReader r;
    if (r.Open(path) && !f.ReadFromOpenXMLFile(r, id)) matrix_fuzz::ExpectUnchanged(f);
  }
  return 0;
}
