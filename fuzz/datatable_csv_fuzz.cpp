// TDataTable CSV reader on arbitrary text, with every delimiter and header
// choice. A refused text leaves the table as it was; an accepted table
// writes and reads back to the same content.

#include <cstdint>
#include <string>

#include "datatable_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = datatable_fuzz::ScratchPath("datatable_csv");
  static const std::string back = datatable_fuzz::ScratchPath("datatable_csv_back");
  // The first byte picks the delimiter and the headers; the rest is the text.
  const uint8_t pick = size > 0 ? data[0] : 0;
  datatable_fuzz::WriteBytes(path, size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
  const auto delim = static_cast<TCSVDelimiters>(pick & 3);
  const bool colHeaders = (pick & 4) != 0, rowHeaders = (pick & 8) != 0;
  TDataTable t;
  datatable_fuzz::Prepare(t);
  if (t.ImportFromCSV(path, delim, colHeaders, rowHeaders) != dtiOK) {
    datatable_fuzz::ExpectUnchanged(t);
    return 0;
  }
  // The comment line goes back as it came (the comment has no control
  // characters); row attributes only with column headers.
  if (!t.ExportAsCSV(back, -1, delim, true, true, true, true).empty()) __builtin_trap();
  TDataTable again;
  if (again.ImportFromCSV(back, delim, true, true) != dtiOK) __builtin_trap();
  datatable_fuzz::ExpectSameContent(t, again, false);
  return 0;
}
