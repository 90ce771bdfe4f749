// Number parsers and the text-file reader on arbitrary bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

#include "zelnumkit/zelnumkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double d = 0;
  if (TryStrToFloat(text, d)) {
    // Because NaN differs from itself, two NaNs count as equal through the back != back and d != d
    // tests.
    double back = 0;
    // Whatever parses must write and read back to the same value.
    if (!TryStrToFloat(FloatToStr(d), back) || !(back == d || (back != back && d != d))) __builtin_trap();
  }
  int32_t i = 0;
  if (TryStrToInt(text, i)) {
    int32_t back = 0;
    if (!TryStrToInt(IntToStr(i), back) || back != i) __builtin_trap();
  }

  // The process id keeps parallel fuzzing processes on separate files; the static path is built
  // only once.
  static const std::string path = "/tmp/zel_fuzz_numtext_" + std::to_string(::getpid()) + ".txt";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TTextReader r;
  if (r.Open(path)) {
    std::string line;
    // The loop below keeps going while a number is read or text remains before end of file.
    int tokens = 0;
    while (r.ReadDouble(d) || !r.SeekEof()) ++tokens;
    // Rewind so that the line reader starts again from the beginning of the same file.
    r.Rewind();
    // The empty body only exercises ReadLine over the whole file.
    while (r.ReadLine(line)) {
    }
  }
  return 0;
}
