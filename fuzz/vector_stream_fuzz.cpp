// TVector.LoadFromStream on arbitrary bytes, from a memory stream and from a
// file stream. The first byte chooses AdjustVectorSize and the starting
// size; the rest is the stream.

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

namespace {

void Check(const zel::TVector& v) {
  if (v.NrOfElem() < 1 || v.CRCofData().size() != 64) __builtin_trap();
  volatile double last = v.GetVal(v.NrOfElem());
  (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size < 1) return 0;
  const bool adjust = data[0] & 1;
  const int32_t start = 1 + (data[0] >> 1);
  TMemoryStream ms;
  ms.WriteBuffer(data + 1, static_cast<int64_t>(size - 1));
  ms.SetPosition(0);

  TVector v;
  v.Resize(start);
  int events = 0;
  v.OnChange = [&events](TObject*) { ++events; };
  const bool ok = v.LoadFromStream(&ms, adjust);
  Check(v);
  if (ok) {
    // What loaded writes out and loads back to the same elements.
    TMemoryStream* out = nullptr;
    v.SaveToStream(out, 0, 0);
    out->SetPosition(0);
    TVector w;
    if (!w.LoadFromStream(out, true) || w.CRCofData() != v.CRCofData()) __builtin_trap();
    delete out;
  }

  static const std::string path = "/tmp/zel_fuzz_vstream_" + std::to_string(::getpid()) + ".bin";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    TFileStream fs(path, fmOpenRead);
    TVector u;
    u.Resize(start);
    u.LoadFromStream(&fs, adjust);
    Check(u);
  }
  return 0;
}
