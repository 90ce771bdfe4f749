// TVector.LoadFromFile on arbitrary text, with a header and header-less
// (AutoDetect). The first byte chooses AdjustVectorSize and the starting
// size; the rest is the file.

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
  static const std::string path = "/tmp/zel_fuzz_vtext_" + std::to_string(::getpid()) + ".txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  for (bool autoDetect : {false, true}) {
    TVector v;
    v.Resize(start);
    v.LoadFromFile(path, adjust, autoDetect);
    if (v.NrOfElem() < 1 || v.CRCofData().size() != 64) __builtin_trap();
    // Header-less reading never grows beyond one element per input byte.
    if (autoDetect && v.NrOfElem() > start && static_cast<size_t>(v.NrOfElem()) > size) __builtin_trap();
  }
  return 0;
}
