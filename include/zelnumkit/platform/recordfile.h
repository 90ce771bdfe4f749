#pragma once
/// \file
/// Untyped files of fixed-size records: a file seen as a sequence of
/// records of RecordSize bytes, read and written a block of whole records
/// at a time at a record position.

#include <cstdint>
#include <string>

#include "zelnumkit/export.h"

namespace Zel_platform {

/// Open modes of TRecordFile.
enum TRecordFileMode {
  rfOpenRead = 0,       ///< existing file, read only
  rfOpenReadWrite = 1,  ///< existing file, read and write (not truncated)
  rfCreate = 2          ///< create or truncate, read and write
};

/// An untyped file of records of RecordSize bytes with a current record
/// position. Reads and writes go straight to the operating system (no
/// buffering besides the caller's blocks), so a block may be of any number
/// of records. Every failure of the operating system raises EInOutError
/// whose message names the operation, the file and the reason, for example
/// `Cannot read file "a.dat": read beyond end of file`. Not synchronised;
/// not copyable. rfCreate truncates in place: the library's savers write
/// new files through a temporary file instead (docs/DESIGN.md).
class ZEL_EXPORT TRecordFile {
public:
  /// A closed file with the given record size (at least 1 byte).
  explicit TRecordFile(uint32_t RecordSize = 128);
  /// Closes the file silently.
  ~TRecordFile();
  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;

  /// Opens FileName at record 0 (closing a file opened before). Raises
  /// EInOutError ("Cannot open file ..." or "Cannot create file ...") when
  /// the system refuses, or when the path names something other than a
  /// regular file (a folder, a device).
  void Open(const std::string& FileName, TRecordFileMode Mode);
  /// Closes the file; raises EInOutError when the system reports an error.
  /// Nothing when no file is open.
  void Close();
  /// True while a file is open.
  bool IsOpen() const noexcept { return FFd >= 0; }
  /// The record size in bytes.
  uint32_t RecordSize() const noexcept { return FRecordSize; }
  /// The name the file was opened with.
  const std::string& FileName() const noexcept { return FFileName; }

  /// Size of the file in bytes.
  int64_t ByteSize() const;
  /// Number of whole records in the file (a shorter tail is not counted).
  int64_t FileSize() const { return ByteSize() / FRecordSize; }
  /// The current record position.
  int64_t FilePos() const noexcept { return FPos; }
  /// Moves to record Record (0 or more; it may lie beyond the end, where a
  /// write extends the file). Raises EInOutError for a negative record or a
  /// byte offset beyond the 64-bit range.
  void Seek(int64_t Record);

  /// Reads Count whole records at the position into Buffer and advances the
  /// position by Count. Raises EInOutError ("read beyond end of file") when
  /// the file ends first; Buffer may then be partly written.
  void BlockRead(void* Buffer, int64_t Count);
  /// Writes Count records from Buffer at the position and advances it.
  /// Raises EInOutError when not every byte could be written.
  void BlockWrite(const void* Buffer, int64_t Count);
  /// Cuts the file at the current record position.
  void Truncate();
  /// Cuts the file at ByteCount bytes (not necessarily a record boundary).
  void TruncateBytes(int64_t ByteCount);
  /// Forces written records onto the storage device (fsync).
  void Flush();

private:
  [[noreturn]] void Fail(const char* What, int Err) const;
  int64_t Offset(int64_t Count) const;
  template <class Buf, class Op>
  void Transfer(const char* What, Buf* Buffer, int64_t Count, Op&& Io);

  int FFd = -1;
  uint32_t FRecordSize;
  int64_t FPos = 0;
  std::string FFileName;
};

}  // namespace Zel_platform
