// TKohonen XML readers on arbitrary text. A refused document leaves the map
// (and the stream position) as it was; an accepted one writes and reads
// back to the same weights, and the loaded map trains and applies.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "matrix_fuzz_support.h"

namespace {

std::vector<double> WeightsOf(const zel::TKohonen& K) {
  std::vector<double> w;
  for (int32_t x = 1; x <= K.SizeX(); ++x)
    for (int32_t y = 1; y <= K.SizeY(); ++y)
      for (int32_t k = 1; k <= K.NrOfInSens(); ++k) w.push_back(K.Weights(x, y, k));
  return w;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  static const std::string path = matrix_fuzz::ScratchPath("kohonen_xml");
  matrix_fuzz::WriteBytes(path, data, size);
  for (const char* id : {"k", ""}) {
    TMemoryStream s;
    s.WriteBuffer(data, static_cast<int64_t>(size));
    s.SetPosition(0);
    TKohonen a;
    a.SetSizeX(2);
    a.SetNumInsens(2);
    a.SetWeigtsToRandom();
    const std::vector<double> before = WeightsOf(a);
    if (!a.ReadFromXMLStream(&s, id)) {
      if (s.Position() != 0 || a.SizeX() != 2 || a.NrOfInSens() != 2 || !SameBits(WeightsOf(a), before))
        __builtin_trap();
      continue;
    }
    // Accepted: the same map comes back from its own text. Training and
    // application run on what was loaded (one step at most, on small maps).
    TMemoryStream out;
    a.WriteToXMLStream(&out, true, "x");
    out.SetPosition(0);
    TKohonen again;
    if (!again.ReadFromXMLStream(&out, "x") || !SameBits(WeightsOf(again), WeightsOf(a))) __builtin_trap();
    if (static_cast<int64_t>(a.SizeX()) * a.SizeY() * a.NrOfInSens() <= 4096) {
      a.OnFeedback = [&a](TObject*, int32_t) { a.AbortTraining(); };
      a.ContinueTraining();
      TVector v;
      int32_t bx = 0, by = 0;
      double d = 0;
      a.ApplyIt(v, bx, by, d);
    }
  }
  TKohonen b;
  TTextReader r;
  if (r.Open(path)) b.ReadFromOpenXMLFile(r, "k");
  return 0;
}
