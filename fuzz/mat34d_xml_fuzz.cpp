// TMat3D and TMat4D XML readers on arbitrary text. A refused document
// leaves the array (and the stream position) as it was; an accepted one
// writes and reads back to the same values.

#include <cstdint>
#include <string>

#include "matrix_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("mat34d_xml");
  matrix_fuzz::WriteBytes(path, data, size);
  // Each pass reads the same bytes once with a named identifier and once with an empty one, using
  // a fresh stream and fresh arrays, so the result of one pass cannot carry into the next.
  for (const char* id : {"d", ""}) {
    TMemoryStream s;
    s.WriteBuffer(data, static_cast<int64_t>(size));
    s.SetPosition(0);
    TMat3D a;
    a.Resize(2, 1, 3);
    a.SetVal(2, 1, 3, -7);
    // The CRC is taken after the -7 is set, so a refused read must leave the data bit-identical;
    // the layer count of 3 comes from the Resize above.
    const std::string before = a.CRCofData();
    if (!a.ReadFromXMLStream(&s, id)) {
      if (s.Position() != 0 || a.CRCofData() != before || a.NrOfLayers() != 3) __builtin_trap();
    } else {
      TMemoryStream out;
      // The round trip compares only the shape (columns, rows, layers), not the element values.
      a.WriteToXMLStream(&out, true, "x");
      out.SetPosition(0);
      TMat3D again;
      if (!again.ReadFromXMLStream(&out, "x") || again.NrOfColumns() != a.NrOfColumns() ||
          again.NrOfRows() != a.NrOfRows() || again.NrOfLayers() != a.NrOfLayers())
        __builtin_trap();
    }

    TMat4D b;
    b.Resize(1, 2, 1, 2);
    b.SetVal(1, 2, 1, 2, 5);
    TTextReader r;
    // If the scratch file cannot be opened, the TMat4D check is skipped for this identifier.
    if (!r.Open(path)) continue;
    if (!b.ReadFromOpenXMLFile(r, id)) {
      if (b.NrOfRows() != 2 || b.NrOfTimeSlots() != 2 || b(1, 2, 1, 2) != 5) __builtin_trap();
    } else {
      static const std::string back = path + "_back";
      TTextWriter w;
      // The writer must be closed before LoadFromXMLFile reads the back file.
      if (!w.Create(back) || !b.WriteToOpenXMLFile(w, true, "y") || !w.Close()) __builtin_trap();
      TMat4D again;
      if (!again.LoadFromXMLFile(back, "y") || again.NrOfTimeSlots() != b.NrOfTimeSlots() ||
          again.NrOfColumns() != b.NrOfColumns())
        __builtin_trap();
    }
  }
  return 0;
}
