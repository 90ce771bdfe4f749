/*
 * Implements byte streams. TStream adds all-or-nothing ReadBuffer and WriteBuffer and size helpers
 * over the virtual Read, Write and Seek; TMemoryStream keeps the bytes in a vector with a position
 * that may lie past the end; TFileStream wraps a C FILE, opened directly or taken from an
 * atomic-save target that writes a temporary file and replaces the destination only when Close
 * commits. TMemoryStream saves and loads whole files through TFileStream, turning failures into
 * EInOutError that names the file.
 */
#include "zelnumkit/platform/streams.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#include "internal/io/atomic_save.h"
#include "zelnumkit/platform/errors.h"

namespace Zel_platform {

TStream::~TStream() = default;

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  // Count ≤ 0 is a no-op; any short transfer raises EStreamError.
  if (Count > 0 && Read(Buffer, Count) != Count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EStreamError("Stream write error");
}

// Measures by seeking to the end and back, so the position is restored.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, soCurrent);
  const int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

int64_t TStream::Remaining() {
  const int64_t pos = Position();
  return std::max<int64_t>(0, Size() - pos);
}

// ---- TMemoryStream --------------------------------------------------------

TMemoryStream::~TMemoryStream() = default;

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  // avail is negative when the position lies past the end; such reads return 0.
  const int64_t avail = Size() - FPosition;
  if (Count <= 0 || avail <= 0) return 0;
  const int64_t n = std::min(Count, avail);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const int64_t end = FPosition + Count;
  // Growing the vector zero-fills any gap. Example: size 4, position 10, writing 2 bytes resizes
  // to 12 with bytes 4 to 9 zero.
  if (end > Size()) FData.resize(static_cast<size_t>(end));
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = 0;
  if (Origin == soCurrent) base = FPosition;
  if (Origin == soEnd) base = Size();
  const int64_t target = base + Offset;
  // Only a target before the start raises; one past the end is allowed.
  if (target < 0) throw EStreamError("Stream seek error");
  FPosition = target;  // may lie beyond the end; a write there zero-fills
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(static_cast<size_t>(NewSize));
  // Shrinking below the position pulls it back to the new end.
  FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  // Releases the capacity as well as the contents.
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  // Writes go to a temporary file that replaces FileName only on a successful Close; leaving early
  // drops it.
  TFileStream f(FileName, fmCreateAtomic);
  try {
    f.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
  } catch (const EStreamError&) {
    f.Close();  // raises with the file name and the reason
    throw;
  }
  f.Close();
}

// The size is checked before it sizes the buffer: only a regular file has a
// meaningful one (a folder reported 2^63 - 1), and it must fit in memory.
void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  auto fail = [&FileName](const std::string& Why) {
    throw EInOutError("Cannot read file \"" + FileName + "\": " + Why);
  };
  if (!f.IsRegularFile()) fail("not a regular file");
  // A failed size query shows as a negative n, rejected below.
  const int64_t n = f.Size();
  std::vector<uint8_t> data;
  if (n < 0 || static_cast<uint64_t>(n) > data.max_size()) fail("not enough memory");
  try {
    // Allocation failures become EInOutError instead of escaping as standard exceptions.
    data.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    fail("not enough memory");
  } catch (const std::length_error&) {
    fail("not enough memory");
  }
  if (f.Read(data.data(), n) != n) fail("read error");
  // Swapped in only after a full read, so on any failure the stream keeps its old contents and
  // position.
  FData.swap(data);
  FPosition = 0;
}

// ---- TFileStream ----------------------------------------------------------

struct TFileStream::AtomicTarget {
  Zel_internal::io::AtomicFile File;
};

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  if (Mode == fmCreateAtomic) {
    auto target = std::make_unique<AtomicTarget>();
    if (!target->File.Open(FileName))
      throw EInOutError("Cannot create file \"" + FileName + "\": " + target->File.Error());
    // In this mode the destructor leaves this FILE to the atomic target instead of closing it.
    FFile = target->File.File();
    FAtomic = std::move(target);
    return;
  }
  const char* mode = "rb";
  switch (Mode) {
    case fmCreate: mode = "w+b"; break;
    case fmOpenRead: mode = "rb"; break;
    // Both open an existing file for update without truncating; fmCreate creates or truncates.
    case fmOpenWrite:
    case fmOpenReadWrite: mode = "r+b"; break;
    case fmCreateAtomic: break;
  }
  FFile = std::fopen(FileName.c_str(), mode);
  if (FFile == nullptr) {
    if (Mode == fmCreate) throw EInOutError("Cannot create file \"" + FileName + "\"");
    throw EInOutError("Cannot open file \"" + FileName + "\"");
  }
  // A folder opens for reading on some systems; it is not a file stream.
  struct stat st {};
  // Only a directory is rejected here; other non-regular files stay open, and LoadFromFile checks
  // IsRegularFile separately.
  if (::fstat(::fileno(FFile), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(FFile);
    FFile = nullptr;
    throw EInOutError("Cannot open file \"" + FileName + "\": is a directory");
  }
}

TFileStream::~TFileStream() {
  if (FAtomic) return;  // its destructor drops the temporary file
  if (FFile != nullptr) std::fclose(FFile);
}

bool TFileStream::IsRegularFile() const {
  struct stat st {};
  // False when closed or when fstat fails.
  return FFile != nullptr && ::fstat(::fileno(FFile), &st) == 0 && S_ISREG(st.st_mode);
}

void TFileStream::Close() {
  if (FFile == nullptr) return;
  // The flush result and the stream's error flag decide together, so an earlier short write is
  // caught here.
  const bool ok = std::fflush(FFile) == 0 && !std::ferror(FFile);
  if (FAtomic) {
    const std::unique_ptr<AtomicTarget> target = std::move(FAtomic);
    // Prefers the errno saved by the first short Write, since later calls may overwrite errno.
    const int err = FWriteError != 0 ? FWriteError : (errno != 0 ? errno : EIO);
    // Nulled before any throw, so a later Close or the destructor does nothing; target is
    // destroyed on return or throw.
    FFile = nullptr;
    if (!ok) throw EInOutError("Cannot write file \"" + FFileName + "\": " + std::system_category().message(err));
    // Commit runs only after a clean flush.
    if (!target->File.Commit()) throw EInOutError("Cannot write file \"" + FFileName + "\": " + target->File.Error());
    return;
  }
  // fclose is attempted even after a failed flush, so the FILE is released either way.
  const bool closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (!ok || !closed) throw EInOutError("Cannot write file \"" + FFileName + "\"");
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FFile == nullptr) return 0;
  // A short count means end of file or an error; ReadBuffer turns it into EStreamError.
  return static_cast<int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || FFile == nullptr) return 0;
  const size_t n = std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile);
  // Only the first failure's errno is kept, for Close to report.
  if (n != static_cast<size_t>(Count) && FWriteError == 0) FWriteError = errno != 0 ? errno : EIO;
  return static_cast<int64_t>(n);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FFile == nullptr) throw EStreamError("Stream seek error");
  int whence = SEEK_SET;
  if (Origin == soCurrent) whence = SEEK_CUR;
  if (Origin == soEnd) whence = SEEK_END;
  // A seek is also what lets C streams switch between reading and writing.
  if (fseeko(FFile, static_cast<off_t>(Offset), whence) != 0) throw EStreamError("Stream seek error");
  // The new absolute byte position.
  return static_cast<int64_t>(ftello(FFile));
}

int64_t TFileStream::Size() {
  if (FFile == nullptr) return 0;
  const off_t pos = ftello(FFile);
  if (fseeko(FFile, 0, SEEK_END) != 0) throw EStreamError("Stream seek error");
  const off_t end = ftello(FFile);
  // Returns to the saved position after measuring.
  fseeko(FFile, pos, SEEK_SET);
  return static_cast<int64_t>(end);
}

}  // namespace Zel_platform
