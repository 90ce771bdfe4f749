#pragma once
// Pieces shared by the text exchange forms of the data table: numbers as
// text, reading a whole input into memory, the three places a writer can
// write to, and the limits every reader checks before it allocates.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "internal/io/atomic_save.h"
#include "internal/io/read_file.h"
#include "zelnumkit/platform/numtext.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/textfile.h"

namespace Zel_internal::dtio {

/// Most columns a reader accepts: each column costs a variable-type record
/// of about 1.7 KB, so this bounds what outside text can make the table
/// allocate.
inline constexpr int64_t kMaxImportColumns = 1 << 20;
/// Most cells a reader accepts.
inline constexpr int64_t kMaxImportCells = 2147483647;

/// Appends x with Precision decimals (fixed point, as strff), or in the
/// shortest form that reads back exactly when Precision < 0.
inline void AppendValue(std::string& Out, double x, int32_t Precision) {
  if (Precision < 0)
    Out += Zel_platform::FloatToStr(x);
  else
    Out += Zel_platform::FormatF(x, 1, Precision);
}

using io::ReadWholeFile;

/// The bytes from the stream's position to its end (the position moves to
/// the end).
inline std::string ReadRest(Zel_platform::TStream& S) {
  std::string t(static_cast<size_t>(S.Remaining()), '\0');
  t.resize(static_cast<size_t>(S.Read(t.data(), static_cast<int64_t>(t.size()))));
  return t;
}

/// Where a writer's text goes, in pieces. Put returns false once a write
/// failed; Error tells why.
class TextSink {
public:
  virtual ~TextSink() = default;
  virtual bool Put(std::string_view Text) = 0;
  std::string Error;
};

/// A file replaced atomically (Finish commits).
class FileSink : public TextSink {
public:
  bool Open(const std::string& FName) {
    if (FFile.Open(FName)) return true;
    Error = FFile.Error();
    return false;
  }
  bool Put(std::string_view Text) override {
    if (FFile.Write(Text)) return true;
    Error = "Cannot write file";
    return false;
  }
  bool Finish() {
    if (FFile.Commit()) return true;
    Error = FFile.Error();
    return false;
  }

private:
  io::AtomicFile FFile;
};

/// A stream; a refused write is reported, not raised.
class StreamSink : public TextSink {
public:
  explicit StreamSink(Zel_platform::TStream& S) : FS(S) {}
  bool Put(std::string_view Text) override {
    if (FS.Write(Text.data(), static_cast<int64_t>(Text.size())) == static_cast<int64_t>(Text.size())) return true;
    Error = "Stream write error";
    return false;
  }

private:
  Zel_platform::TStream& FS;
};

/// A text file the caller has opened.
class WriterSink : public TextSink {
public:
  explicit WriterSink(Zel_platform::TTextWriter& W) : FW(W) {}
  bool Put(std::string_view Text) override {
    FW.Write(Text);
    if (!FW.Failed()) return true;
    Error = "Cannot write file";
    return false;
  }

private:
  Zel_platform::TTextWriter& FW;
};

/// Collects text and hands it to a sink in pieces of about 64 KiB.
class ChunkedOut {
public:
  explicit ChunkedOut(TextSink& S) : FS(S) { FBuf.reserve(kChunk + 4096); }
  std::string& Buf() noexcept { return FBuf; }
  /// Hands the text over once it is large; false after a failed write.
  bool Step() {
    if (FBuf.size() < kChunk) return FOk;
    return Flush();
  }
  bool Flush() {
    if (FOk && !FBuf.empty()) FOk = FS.Put(FBuf);
    FBuf.clear();
    return FOk;
  }
  bool Ok() const noexcept { return FOk; }

private:
  static constexpr size_t kChunk = 1 << 16;
  TextSink& FS;
  std::string FBuf;
  bool FOk = true;
};

/// Runs Write(sink) into FName through an atomic file. "" on success,
/// otherwise the reason.
inline std::string SaveText(const std::string& FName, const std::function<bool(TextSink&)>& Write) {
  FileSink f;
  if (!f.Open(FName)) return f.Error;
  if (!Write(f)) return f.Error.empty() ? std::string("Cannot write file") : f.Error;
  if (!f.Finish()) return f.Error;
  return {};
}

}  // namespace Zel_internal::dtio
