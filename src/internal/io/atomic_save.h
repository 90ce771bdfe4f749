#pragma once
// Saving without ever destroying the previous file.
//
// Every saver of the library writes through AtomicFile: the bytes go to a
// new temporary file in the target's folder, which is flushed, synced and
// closed, and only then renamed over the target. Any failure on the way
// removes the temporary file and leaves the target exactly as it was; the
// library never removes a path it did not create.
//
// The target may be a symbolic link: the link stays and the file it points
// to is replaced. A target that exists but is not a regular file (a folder,
// a device, a pipe) is refused without being touched. A new file gets the
// permissions a plain create would give it (0666 less the umask); a replaced
// file keeps its permission bits.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace Zel_internal::io {

class AtomicFile {
public:
  AtomicFile() = default;
  /// Discards the temporary file unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Prepares to replace Target: resolves symbolic links, checks the target
  /// and creates the temporary file. False (with Error()) when refused.
  bool Open(const std::string& Target);
  /// True between a successful Open and Commit/Discard.
  bool IsOpen() const noexcept { return FFile != nullptr; }
  /// The C stream of the temporary file, open for writing and reading (null
  /// when not open). Writes through it bypass Failed(): the caller checks.
  std::FILE* File() const noexcept { return FFile; }

  /// Writes Count bytes; false once any write has failed (remembered).
  bool Write(const void* Data, size_t Count);
  /// Writes the text; false once any write has failed.
  bool Write(std::string_view Text) { return Write(Text.data(), Text.size()); }
  /// True once a write failed.
  bool Failed() const noexcept { return FFailed; }

  /// Flushes, syncs and closes the temporary file and renames it over the
  /// target. False (with Error()) on any failure; the temporary file is then
  /// removed and the target is untouched.
  bool Commit();
  /// Removes the temporary file; the target is untouched.
  void Discard() noexcept;

  /// Why the last Open or Commit failed ("" when nothing failed).
  const std::string& Error() const noexcept { return FError; }
  /// The path that will be replaced (after resolving symbolic links).
  const std::string& TargetPath() const noexcept { return FTarget; }

private:
  bool Fail(const std::string& Why);

  std::FILE* FFile = nullptr;
  std::string FTarget;
  std::string FTemp;
  std::string FError;
  bool FFailed = false;
  bool FHasMode = false;
  unsigned FMode = 0;
};

/// Saves Target by calling Writer on an open AtomicFile and committing it
/// when Writer returns true. False on any failure (Writer returning false, a
/// failed write, a refused target); *Error then tells why. Exceptions from
/// Writer propagate after the temporary file is removed.
bool SaveAtomically(const std::string& Target, const std::function<bool(AtomicFile&)>& Writer,
                    std::string* Error = nullptr);

}  // namespace Zel_internal::io
