// TDataTable XML readers (stream, string, open text file) on arbitrary
// text. A refused document leaves the table (the stream position, the
// string offset) as they were; an accepted table writes and reads back to
// the same model.

#include <cstdint>
#include <string>

#include "datatable_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = datatable_fuzz::ScratchPath("datatable_xml");
  datatable_fuzz::WriteBytes(path, data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* id : {"d", ""}) {
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    s.SetPosition(0);
    TDataTable t;
    datatable_fuzz::Prepare(t);
    if (!t.ReadFromXMLStream(&s, id)) {
      if (s.Position() != 0) __builtin_trap();
      datatable_fuzz::ExpectUnchanged(t);
    } else {
      TMemoryStream out;
      t.WriteToXMLStream(&out, true, -1, "x");
      out.SetPosition(0);
      TDataTable again;
      if (!again.ReadFromXMLStream(&out, "x")) __builtin_trap();
      datatable_fuzz::ExpectSameContent(t, again, true);
      if (again.CRCofNamesAndAttributes() != t.CRCofNamesAndAttributes()) __builtin_trap();
    }
    int32_t at = 0;
    TDataTable u;
    datatable_fuzz::Prepare(u);
    if (!u.ReadFromXMLString(text, at, id)) {
      if (at != 0) __builtin_trap();
      datatable_fuzz::ExpectUnchanged(u);
    }
    TTextReader r;
    TDataTable f;
    datatable_fuzz::Prepare(f);
    if (r.Open(path) && !f.ReadFromOpenXMLFile(r, id)) datatable_fuzz::ExpectUnchanged(f);
  }
  return 0;
}
