/*
 * Reads and writes a file as an array of fixed-size records through a POSIX descriptor. Positions
 * count records; Offset turns a record count into bytes with an overflow check, and each transfer
 * uses pread or pwrite at that explicit byte offset, advancing FPos by the records moved only once
 * all bytes are through. Open accepts only regular files, and every failure raises EInOutError
 * built by Fail from the file name and an errno text or one of the negative codes below.
 */
#include "zelnumkit/platform/recordfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <type_traits>

#include "zelnumkit/platform/errors.h"

namespace Zel_platform {

namespace {

// A reason of our own for failures the system does not report with errno.
constexpr int kPastEnd = -1;
// Negative, so they never collide with errno values, which are positive.
constexpr int kNotRegular = -2;
constexpr int kBadPosition = -3;

std::string Reason(int Err) {
  switch (Err) {
    case kPastEnd: return "read beyond end of file";
    case kNotRegular: return "not a regular file";
    case kBadPosition: return "invalid record position";
    default: return std::system_category().message(Err);
  }
}

}  // namespace

// A size of 0 becomes 1, so Offset never divides by zero.
TRecordFile::TRecordFile(uint32_t RecordSize) : FRecordSize(RecordSize == 0 ? 1 : RecordSize) {}

TRecordFile::~TRecordFile() {
  if (FFd >= 0) ::close(FFd);
}

void TRecordFile::Fail(const char* What, int Err) const {
  throw EInOutError(std::string(What) + " file \"" + FFileName + "\": " + Reason(Err));
}

void TRecordFile::Open(const std::string& FileName, TRecordFileMode Mode) {
  // A previous descriptor is closed without reporting a close error.
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  // Set first so that a failing open names this file.
  FFileName = FileName;
  FPos = 0;
  const char* what = Mode == rfCreate ? "Cannot create" : "Cannot open";
  int flags = O_CLOEXEC;
  switch (Mode) {
    case rfOpenRead: flags |= O_RDONLY; break;
    case rfOpenReadWrite: flags |= O_RDWR; break;
    // rfCreate adds O_CREAT but not O_TRUNC; truncation waits until the file is known to be
    // regular.
    case rfCreate: flags |= O_RDWR | O_CREAT; break;
  }
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; it is
  // cleared again for the regular file that is all we accept.
  const int fd = ::open(FileName.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) Fail(what, errno);
  struct stat st {};
  int err = 0;
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (!S_ISREG(st.st_mode))
    err = kNotRegular;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    err = errno;
  // On any failed check the new descriptor is closed and FFd stays -1.
  if (err != 0) {
    ::close(fd);
    Fail(what, err);
  }
  if (Mode == rfCreate && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    Fail(what, err);
  }
  FFd = fd;
}

void TRecordFile::Close() {
  if (FFd < 0) return;
  const int fd = FFd;
  // Cleared before close, so a failing close is not repeated by the destructor.
  FFd = -1;
  if (::close(fd) != 0) Fail("Cannot close", errno);
}

int64_t TRecordFile::ByteSize() const {
  if (FFd < 0) Fail("Cannot read", EBADF);
  struct stat st {};
  if (::fstat(FFd, &st) != 0) Fail("Cannot read", errno);
  return static_cast<int64_t>(st.st_size);
}

int64_t TRecordFile::Offset(int64_t Count) const {
  // Example: with 8-byte records, any Count above INT64_MAX / 8 is rejected as kBadPosition
  // instead of wrapping.
  if (Count < 0 || Count > std::numeric_limits<int64_t>::max() / FRecordSize) Fail("Cannot seek in", kBadPosition);
  return Count * FRecordSize;
}

void TRecordFile::Seek(int64_t Record) {
  if (FFd < 0) Fail("Cannot seek in", EBADF);
  // Only checks that the byte offset is representable; a position past the end is accepted and
  // fails on the next read.
  Offset(Record);
  FPos = Record;
}

// Moves Count records at the position in pieces of at most 1 GiB, as the
// system may transfer less than asked; an empty read is the end of file.
template <class Buf, class Op>
void TRecordFile::Transfer(const char* What, Buf* Buffer, int64_t Count, Op&& Io) {
  if (FFd < 0) Fail(What, EBADF);
  int64_t left = Offset(Count);
  int64_t at = Offset(FPos);
  // The end offset at + left must fit in int64_t as well.
  if (left > std::numeric_limits<int64_t>::max() - at) Fail(What, kBadPosition);
  auto* p = static_cast<std::conditional_t<std::is_const_v<Buf>, const char, char>*>(Buffer);
  while (left > 0) {
    const ssize_t n = Io(FFd, p, static_cast<size_t>(std::min<int64_t>(left, 1 << 30)), static_cast<off_t>(at));
    if (n < 0) {
      // An interrupted call is retried with the same arguments.
      if (errno == EINTR) continue;
      Fail(What, errno);
    }
    // Zero bytes means end of file on a read (kPastEnd); on a write it is reported as EIO.
    if (n == 0) Fail(What, std::is_const_v<Buf> ? EIO : kPastEnd);
    p += n;
    at += n;
    left -= n;
  }
  // A failure above leaves FPos unchanged, even though some bytes may already have moved.
  FPos += Count;
}

void TRecordFile::BlockRead(void* Buffer, int64_t Count) { Transfer("Cannot read", Buffer, Count, ::pread); }

void TRecordFile::BlockWrite(const void* Buffer, int64_t Count) { Transfer("Cannot write", Buffer, Count, ::pwrite); }

// Cuts the file at the current record position.
void TRecordFile::Truncate() { TruncateBytes(Offset(FPos)); }

void TRecordFile::TruncateBytes(int64_t ByteCount) {
  if (FFd < 0) Fail("Cannot write", EBADF);
  if (ByteCount < 0) Fail("Cannot write", kBadPosition);
  // Retried while interrupted; any other error raises.
  while (::ftruncate(FFd, static_cast<off_t>(ByteCount)) != 0)
    if (errno != EINTR) Fail("Cannot write", errno);
}

void TRecordFile::Flush() {
  if (FFd < 0) Fail("Cannot write", EBADF);
  // EINVAL and EROFS, where the file cannot be synced, are not treated as failures.
  if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS) Fail("Cannot write", errno);
}

}  // namespace Zel_platform
