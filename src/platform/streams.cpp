#include "zelnumkit/platform/streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "zelnumkit/platform/errors.h"

namespace Zel_platform {

TStream::~TStream() = default;

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count > 0 && Read(Buffer, Count) != Count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EStreamError("Stream write error");
}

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
  if (target < 0) throw EStreamError("Stream seek error");
  FPosition = target;  // may lie beyond the end; a write there zero-fills
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(static_cast<size_t>(NewSize));
  FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream f(FileName, fmCreate);
  f.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  const int64_t n = f.Size();
  std::vector<uint8_t> data(static_cast<size_t>(n));
  f.ReadBuffer(data.data(), n);
  FData.swap(data);
  FPosition = 0;
}

// ---- TFileStream ----------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  const char* mode = "rb";
  switch (Mode) {
    case fmCreate: mode = "w+b"; break;
    case fmOpenRead: mode = "rb"; break;
    case fmOpenWrite:
    case fmOpenReadWrite: mode = "r+b"; break;
  }
  FFile = std::fopen(FileName.c_str(), mode);
  if (FFile == nullptr) {
    if (Mode == fmCreate) throw EInOutError("Cannot create file \"" + FileName + "\"");
    throw EInOutError("Cannot open file \"" + FileName + "\"");
  }
}

TFileStream::~TFileStream() {
  if (FFile != nullptr) std::fclose(FFile);
}

void TFileStream::Close() {
  if (FFile == nullptr) return;
  const bool ok = std::fflush(FFile) == 0 && !std::ferror(FFile);
  const bool closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  if (!ok || !closed) throw EInOutError("Cannot write file \"" + FFileName + "\"");
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FFile == nullptr) return 0;
  return static_cast<int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || FFile == nullptr) return 0;
  return static_cast<int64_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (FFile == nullptr) throw EStreamError("Stream seek error");
  int whence = SEEK_SET;
  if (Origin == soCurrent) whence = SEEK_CUR;
  if (Origin == soEnd) whence = SEEK_END;
  // A seek is also what lets C streams switch between reading and writing.
  if (fseeko(FFile, static_cast<off_t>(Offset), whence) != 0) throw EStreamError("Stream seek error");
  return static_cast<int64_t>(ftello(FFile));
}

int64_t TFileStream::Size() {
  if (FFile == nullptr) return 0;
  const off_t pos = ftello(FFile);
  if (fseeko(FFile, 0, SEEK_END) != 0) throw EStreamError("Stream seek error");
  const off_t end = ftello(FFile);
  fseeko(FFile, pos, SEEK_SET);
  return static_cast<int64_t>(end);
}

}  // namespace Zel_platform
