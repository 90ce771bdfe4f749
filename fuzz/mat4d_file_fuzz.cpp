// TMat4D binary file readers on arbitrary files. ReadBinaryHeader says
// whether a file is readable; every reader then agrees with it: a readable
// file loads, streams and reads by layer, all to the same values; any
// other file raises the documented error and leaves the array as it was.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "matrix_fuzz_support.h"

namespace {

void Prepare(zel::TMat4D& M) {
  M.Resize(2, 1, 1, 2);
  M.Fill(1.25);
  M.SetVal(2, 1, 1, 2, -7);
  M.SetDataID("before");
}

void ExpectUnchanged(const zel::TMat4D& M) {
  if (M.NrOfColumns() != 2 || M.NrOfRows() != 1 || M.NrOfLayers() != 1 || M.NrOfTimeSlots() != 2 ||
      M.DataID() != "before" || M(1, 1, 1, 1) != 1.25 || M(2, 1, 1, 2) != -7)
    __builtin_trap();
}

// True when F raises one of the library's exceptions (and nothing else).
template <class F>
bool Raises(F&& f) {
  try {
    f();
  } catch (const Zel_platform::Exception&) {
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("mat4d_bin");
  matrix_fuzz::WriteBytes(path, data, size);

  TMat4D m;
  Prepare(m);
  int32_t nx = 0, ny = 0, nz = 0, nt = 0;
  std::string id;
  bool readable = false;
  if (Raises([&] { readable = m.ReadBinaryHeader(path, nx, ny, nz, nt, id); })) readable = false;
  std::vector<double> values;  // a file of at most 64 KiB holds at most 8192
  m.OnReadElement = [&](TObject*, int32_t x, int32_t y, int32_t z, int32_t t, double v) {
    if (x < 1 || x > nx || y < 1 || y > ny || z < 1 || z > nz || t < 1 || t > nt) __builtin_trap();
    values.push_back(v);
  };
  TDouble2DArray layer;
  const bool streamed = !Raises([&] { m.ReadBinary(path, 0, 0); });
  const bool layered = !Raises([&] { m.ReadLayer(path, nz, nt, layer); });
  ExpectUnchanged(m);
  if (!readable) {
    if (streamed || layered || !Raises([&] { m.LoadBinary(path, 0, 0); })) __builtin_trap();
    ExpectUnchanged(m);
    return 0;
  }
  const size_t n =
      static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz) * static_cast<size_t>(nt);
  if (!streamed || !layered || values.size() != n) __builtin_trap();
  if (layer.size() != static_cast<size_t>(nx) || layer[0].size() != static_cast<size_t>(ny)) __builtin_trap();
  m.LoadBinary(path, 0, 0);
  if (m.NrOfColumns() != nx || m.NrOfRows() != ny || m.NrOfLayers() != nz || m.NrOfTimeSlots() != nt ||
      m.DataID() != id || std::memcmp(m.Data(), values.data(), n * sizeof(double)) != 0)
    __builtin_trap();
  for (int32_t x = 1; x <= nx; ++x)  // the last layer of the last slot, bit for bit
    for (int32_t y = 1; y <= ny; ++y) {
      const double a = layer[static_cast<size_t>(x - 1)][static_cast<size_t>(y - 1)], b = m(x, y, nz, nt);
      if (std::memcmp(&a, &b, sizeof a) != 0) __builtin_trap();
    }
  return 0;
}
