// TDataTable ASC readers (file, stream, clipboard, placed blocks) on
// arbitrary text. A refused text leaves the table (and the stream position)
// as they were; an accepted table writes and reads back to the same content.

#include <cstdint>
#include <string>

#include "datatable_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = datatable_fuzz::ScratchPath("datatable_asc");
  datatable_fuzz::WriteBytes(path, data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);

  TDataTable a;
  datatable_fuzz::Prepare(a);
  if (a.ImportASC(path) != dtiOK) {
    datatable_fuzz::ExpectUnchanged(a);
  } else {
    TMemoryStream out;
    if (!a.ExportAsASC(&out, -1).empty()) __builtin_trap();
    out.SetPosition(0);
    TDataTable again;
    if (again.ImportASC(&out) != dtiOK) __builtin_trap();
    datatable_fuzz::ExpectSameContent(a, again, true);
  }

  TMemoryStream s;
  s.WriteBuffer("x", 1);
  s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  s.SetPosition(1);
  TDataTable b;
  datatable_fuzz::Prepare(b);
  if (b.ReadFromASC(&s, 2, 3, true) != dtiOK) {
    if (s.Position() != 1) __builtin_trap();
    datatable_fuzz::ExpectUnchanged(b);
  } else if (b.NrOfColumns() < 2 || b.NrOfRows() < 3 || b.Comment() != "kept") {
    __builtin_trap();
  }

  TClipboard clip;
  clip.SetAsText(text);
  TDataTable c;
  datatable_fuzz::Prepare(c);
  if (c.ImportASC(&clip) != dtiOK) datatable_fuzz::ExpectUnchanged(c);
  return 0;
}
