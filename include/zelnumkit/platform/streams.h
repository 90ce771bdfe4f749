#pragma once
/// \file
/// Binary streams: the abstract TStream, the in-memory TMemoryStream and the
/// file-backed TFileStream.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"

namespace Zel_platform {

/// Origin of TStream::Seek.
enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

/// A sequence of bytes with a current position.
class ZEL_EXPORT TStream : public TObject {
public:
  ~TStream() override;

  /// Reads up to Count bytes at the position into Buffer; returns the number
  /// read (0 at the end) and advances the position by it.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  /// Writes Count bytes at the position; returns the number written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  /// Moves the position; returns the new position. Raises EStreamError when
  /// the target is negative.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  /// Reads exactly Count bytes or raises EStreamError ("Stream read error").
  void ReadBuffer(void* Buffer, int64_t Count);
  /// Writes exactly Count bytes or raises EStreamError ("Stream write error").
  void WriteBuffer(const void* Buffer, int64_t Count);

  /// Current position in bytes from the start.
  int64_t Position() { return Seek(0, soCurrent); }
  /// Moves to an absolute position.
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  /// Size in bytes.
  virtual int64_t Size();
  /// Bytes between the position and the end (never negative).
  int64_t Remaining();
};

/// A stream held in memory; it grows as it is written.
class ZEL_EXPORT TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }

  /// Sets the size (new bytes are 0); the position is kept but not beyond
  /// the new end.
  void SetSize(int64_t NewSize);
  /// Empties the stream.
  void Clear();
  /// The bytes of the stream.
  const uint8_t* Memory() const noexcept { return FData.data(); }
  /// The bytes of the stream.
  uint8_t* Memory() noexcept { return FData.data(); }

  /// Writes the whole content to a file through a new version beside it
  /// (fmCreateAtomic): raises EInOutError naming the file and the reason
  /// when any write, the flush or the rename fails, or when FileName is not
  /// a regular file; the previous file is then left as it was.
  void SaveToFile(const std::string& FileName) const;
  /// Replaces the content with the bytes of a regular file and rewinds.
  /// Raises EInOutError naming the file when it cannot be opened, is not a
  /// regular file (a folder, a device), cannot be read completely or does
  /// not fit in memory; the stream is then unchanged.
  void LoadFromFile(const std::string& FileName);

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

/// Open modes of TFileStream.
enum TFileMode {
  fmCreate = 0,         ///< create or truncate, read and write
  fmOpenRead = 1,       ///< existing file, read only
  fmOpenWrite = 2,      ///< existing file, write only (not truncated)
  fmOpenReadWrite = 3,  ///< existing file, read and write
  /// a new version of the file, read and write, written beside it and put
  /// in place by Close() (the library's savers use it; docs/DESIGN.md)
  fmCreateAtomic = 4
};

/// A stream on a file, buffered by the C library.
///
/// fmCreate truncates the file in place. fmCreateAtomic instead writes a
/// temporary file in the same folder; Close() syncs it and renames it over
/// FileName, so the old content is lost only once the new one is complete.
/// A stream of that mode destroyed without Close() leaves the file as it
/// was (and removes its temporary file); a symbolic link stays and the file
/// it points to is replaced.
class ZEL_EXPORT TFileStream : public TStream {
public:
  /// Opens FileName; raises EInOutError ("Cannot open file \"name\"" or
  /// "Cannot create file \"name\"") when the system refuses. A folder is
  /// refused by every mode ("Cannot open file \"name\": is a directory");
  /// fmCreateAtomic also refuses any other file that is not a regular file
  /// and adds the reason to its message ("Cannot create file \"name\":
  /// not a regular file").
  TFileStream(const std::string& FileName, TFileMode Mode);
  /// Closes silently; with fmCreateAtomic and no successful Close() the file
  /// stays as it was.
  ~TFileStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;

  /// The name the stream was opened with.
  const std::string& FileName() const noexcept { return FFileName; }
  /// True while the stream is open on a regular file (not a pipe or a
  /// device), the only kind whose Size() is the number of bytes it holds.
  bool IsRegularFile() const;

  /// Flushes and closes the file, raising EInOutError ("Cannot write file
  /// \"name\"") when buffered data could not be written. With
  /// fmCreateAtomic it then puts the new version in place; a failure of any
  /// step raises EInOutError with the reason appended ("Cannot write file
  /// \"name\": No space left on device") and leaves the file as it was.
  /// Further reads and writes transfer nothing. The destructor closes
  /// silently.
  void Close();

private:
  struct AtomicTarget;

  std::FILE* FFile = nullptr;
  std::unique_ptr<AtomicTarget> FAtomic;
  std::string FFileName;
  int FWriteError = 0;  ///< system error of the first failed write
};

}  // namespace Zel_platform
