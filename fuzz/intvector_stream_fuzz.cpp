// TIntVector.LoadFromStream on arbitrary bytes. The first byte chooses
// AdjustVectorSize and the starting size; the rest is the stream.

#include <cstdint>

#include "zelnumkit/zelnumkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size < 1) return 0;
  const bool adjust = data[0] & 1;
  const int32_t start = 1 + (data[0] >> 1);
  TMemoryStream ms;
  ms.WriteBuffer(data + 1, static_cast<int64_t>(size - 1));
  ms.SetPosition(0);

  TIntVector v;
  v.Resize(start);
  const bool ok = v.LoadFromStream(&ms, adjust);
  if (v.NrOfElem() < 1 || v.CRCofData().size() != 32) __builtin_trap();
  if (ok) {
    TMemoryStream* out = nullptr;
    v.SaveToStream(out, 0, 0);
    out->SetPosition(0);
    TIntVector w;
    if (!w.LoadFromStream(out, true) || w.CRCofData() != v.CRCofData()) __builtin_trap();
    delete out;
  }
  return 0;
}
