#pragma once
// Reading a whole file into memory, for the text readers of outside data
// (they parse the bytes in memory and commit only a complete result).

#include <cstdio>
#include <string>

namespace Zel_internal::io {

/// Reads the whole file; false (Text unchanged) when it cannot be opened
/// or read.
inline bool ReadWholeFile(const std::string& FName, std::string& Text) {
  std::FILE* f = std::fopen(FName.c_str(), "rb");
  if (f == nullptr) return false;
  std::string t;
  // One allocation for a regular file; a file that grows while it is read
  // (or a pipe) is taken piece by piece.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0) t.reserve(static_cast<size_t>(size));
    std::rewind(f);
  }
  char buf[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) t.append(buf, n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  if (ok) Text.swap(t);
  return ok;
}

}  // namespace Zel_internal::io
