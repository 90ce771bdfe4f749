// TIntVector.LoadFromFile on arbitrary text. The first byte chooses
// AdjustVectorSize and the starting size; the rest is the file.

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size < 1) return 0;
  const bool adjust = data[0] & 1;
  const int32_t start = 1 + (data[0] >> 1);
  static const std::string path = "/tmp/zel_fuzz_itext_" + std::to_string(::getpid()) + ".txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  TIntVector v;
  v.Resize(start);
  const bool ok = v.LoadFromFile(path, adjust);
  if (v.NrOfElem() < 1 || v.CRCofData().size() != 32) __builtin_trap();
  if (ok) {
    // What loaded stores and loads back to the same elements.
    static const std::string again = path + ".2";
    if (!v.StoreOnFile(1, v.NrOfElem(), again)) __builtin_trap();
    TIntVector w;
    if (!w.LoadFromFile(again, true) || w.CRCofData() != v.CRCofData()) __builtin_trap();
  }
  return 0;
}
