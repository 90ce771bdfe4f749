/*
 * Provides buffered line and token reading and buffered text writing over C FILE handles.
 * TTextReader keeps a 64 KiB window described by FPos and FLen; Fill reloads it only once it is
 * consumed, and every reading method consumes from it, so tokens, lines and delimiter matches may
 * span refills. Whitespace-separated numbers are parsed through the numtext parsers, straight from
 * the buffer when the token lies wholly inside it. TTextWriter gathers text in a string, writes it
 * out once it reaches 64 KiB or on Close, remembers the first failure's message, and can target a
 * new, appended or atomically replaced file.
 */
#include "zelnumkit/platform/textfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "internal/io/atomic_save.h"
#include "zelnumkit/platform/numtext.h"

namespace Zel_platform {

namespace {
// Both the reader's buffer size and the writer's flush threshold.
constexpr size_t kBufSize = 1 << 16;
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
}  // namespace

// ---- TTextReader ----------------------------------------------------------

TTextReader::~TTextReader() { Close(); }

bool TTextReader::Open(const std::string& FileName) {
  // Any open file is closed first, so a failed Open leaves the reader closed.
  Close();
  FFile = std::fopen(FileName.c_str(), "rb");
  if (FFile == nullptr) return false;
  // A folder opens on some systems and then reads as an empty file.
  struct stat st {};
  // A failed fstat rejects the file as well.
  if (::fstat(::fileno(FFile), &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return false;
  }
  FBuf.resize(kBufSize);
  FPos = FLen = 0;
  // A new file starts with no recorded read error.
  FFailed = false;
  return true;
}

void TTextReader::Close() {
  if (FFile != nullptr) std::fclose(FFile);
  FFile = nullptr;
  FPos = FLen = 0;
}

void TTextReader::Rewind() {
  if (FFile == nullptr) return;
  std::rewind(FFile);  // also clears the error indicator, not FFailed
  // Drops buffered bytes so the next read starts at the beginning of the file.
  FPos = FLen = 0;
}

bool TTextReader::Fill() {
  // Returns true without reading while unconsumed bytes remain.
  if (FPos < FLen) return true;
  if (FFile == nullptr) return false;
  FLen = std::fread(FBuf.data(), 1, FBuf.size(), FFile);
  FPos = 0;
  // A read error is kept in FFailed; end of file and error both return false.
  if (FLen == 0 && std::ferror(FFile)) FFailed = true;
  return FLen > 0;
}

// May read from the file to find out.
bool TTextReader::Eof() { return !Fill(); }

// Consumes whitespace across refills; true when nothing else was left.
bool TTextReader::SeekEof() {
  while (Fill()) {
    while (FPos < FLen && IsSpace(FBuf[FPos])) ++FPos;
    if (FPos < FLen) return false;
  }
  return true;
}

bool TTextReader::ReadLine(std::string& Line) {
  Line.clear();
  // False only when nothing is left; a last line without a newline is still returned.
  if (!Fill()) return false;
  while (Fill()) {
    const char* start = FBuf.data() + FPos;
    const char* end = FBuf.data() + FLen;
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    if (nl != nullptr) {
      Line.append(start, nl);
      // Consumes the newline but does not store it.
      FPos += static_cast<size_t>(nl - start) + 1;
      break;
    }
    Line.append(start, end);
    FPos = FLen;
  }
  // Drops the carriage return of CRLF endings. Example: "ab\r\n" gives "ab".
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

// Same consumption as ReadLine without storing; true even when the last line has no newline.
bool TTextReader::SkipLine() {
  if (!Fill()) return false;
  while (Fill()) {
    const char* start = FBuf.data() + FPos;
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', FLen - FPos));
    if (nl != nullptr) {
      FPos += static_cast<size_t>(nl - start) + 1;
      return true;
    }
    FPos = FLen;
  }
  return true;
}

bool TTextReader::ReadToken(std::string& Token, bool* Truncated) {
  Token.clear();
  if (Truncated) *Truncated = false;
  // Leading whitespace is skipped; false at end of file.
  if (SeekEof()) return false;
  // Runs of non-blank characters are taken from the buffer in one piece; a
  // token may span several fills.
  while (Fill()) {
    const char* start = FBuf.data() + FPos;
    const char* end = FBuf.data() + FLen;
    const char* p = start;
    while (p < end && !IsSpace(*p)) ++p;
    const auto run = static_cast<size_t>(p - start);
    // room is how many more characters fit under MaxTokenLength; characters past it are consumed
    // but dropped, and Truncated is set.
    const size_t room = MaxTokenLength - std::min(Token.size(), MaxTokenLength);
    Token.append(start, std::min(run, room));
    if (run > room && Truncated) *Truncated = true;
    FPos += run;
    // Stops once a blank ends the run inside the buffer; the blank stays unconsumed.
    if (p < end) break;
  }
  return true;
}

// Returns a pointer into FBuf, valid only until the next Fill. A token reaching the buffer end may
// continue after a refill, so nullptr is returned with FPos at the token start and callers fall
// back to ReadToken.
const char* TTextReader::BufferedToken(size_t& Length) {
  if (SeekEof()) return nullptr;
  const char* start = FBuf.data() + FPos;
  const char* end = FBuf.data() + FLen;
  const char* p = start;
  while (p < end && !IsSpace(*p)) ++p;
  // Only a token that ends inside the buffer and is not too long.
  if (p == end || static_cast<size_t>(p - start) > MaxTokenLength) return nullptr;
  Length = static_cast<size_t>(p - start);
  FPos += Length;
  return start;
}

bool TTextReader::ReadDouble(double& Value) {
  size_t len = 0;
  if (const char* tok = BufferedToken(len)) return TryStrToFloat(std::string_view(tok, len), Value);
  std::string tok;
  bool truncated = false;
  // A truncated token is rejected instead of parsed by its prefix.
  if (!ReadToken(tok, &truncated) || truncated) return false;
  return TryStrToFloat(tok, Value);
}

bool TTextReader::ReadInt(int32_t& Value) {
  size_t len = 0;
  if (const char* tok = BufferedToken(len)) return TryStrToInt(std::string_view(tok, len), Value);
  std::string tok;
  bool truncated = false;
  if (!ReadToken(tok, &truncated) || truncated) return false;
  return TryStrToInt(tok, Value);
}

bool TTextReader::ReadChar(char& C) {
  if (!Fill()) return false;
  // Returns raw bytes, whitespace and line ends included.
  C = FBuf[FPos++];
  return true;
}

bool TTextReader::PeekChar(char& C) {
  if (!Fill()) return false;
  // Leaves the byte unconsumed.
  C = FBuf[FPos];
  return true;
}

// Knuth-Morris-Pratt search across buffer refills: the state is the length
// of the longest delimiter prefix that ends at the current byte, so bytes are
// never re-read and the match may span two buffers.
bool TTextReader::ReadUntil(std::string_view Delimiter, std::string* Text) {
  const size_t m = Delimiter.size();
  // An empty delimiter matches at once without consuming anything.
  if (m == 0) return true;
  // fail[i] is the length of the longest proper prefix of Delimiter that ends at position i.
  // Example: "abab" gives 0, 0, 1, 2.
  std::vector<size_t> fail(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && Delimiter[i] != Delimiter[k]) k = fail[k - 1];
    if (Delimiter[i] == Delimiter[k]) ++k;
    fail[i] = k;
  }
  // Kept across refills, which is how a match spans two buffers.
  size_t matched = 0;
  while (Fill()) {
    const size_t start = FPos;
    bool found = false;
    while (FPos < FLen) {
      const char c = FBuf[FPos++];
      while (matched > 0 && c != Delimiter[matched]) matched = fail[matched - 1];
      if (c == Delimiter[matched]) ++matched;
      if (matched == m) {
        found = true;
        break;
      }
    }
    // Text gets each consumed piece, delimiter included; at end of file it holds the rest of the
    // file and false is returned.
    if (Text != nullptr) Text->append(FBuf.data() + start, FPos - start);
    if (found) return true;
  }
  return false;
}

// ---- TTextWriter ----------------------------------------------------------

struct TTextWriter::AtomicTarget {
  Zel_internal::io::AtomicFile File;
};

TTextWriter::TTextWriter() = default;

TTextWriter::~TTextWriter() {
  // An atomic target is discarded, not committed, when the writer is destroyed without Close.
  if (FAtomic)
    Discard();
  else
    Close();
}

void TTextWriter::Reset() {
  FBuf.clear();
  FError.clear();
  // Clears the first-error state so a new target starts clean.
  FFailed = false;
}

bool TTextWriter::Create(const std::string& FileName) {
  // Discard closes a plain previous file, writing out its pending text, but drops an atomic one
  // uncommitted.
  Discard();
  Reset();
  FFile = std::fopen(FileName.c_str(), "wb");
  if (FFile == nullptr) FError = std::system_category().message(errno);
  return FFile != nullptr;
}

bool TTextWriter::CreateAtomic(const std::string& FileName) {
  Discard();
  Reset();
  auto target = std::make_unique<AtomicTarget>();
  if (!target->File.Open(FileName)) {
    FError = target->File.Error();
    return false;
  }
  FFile = target->File.File();
  FAtomic = std::move(target);
  return true;
}

bool TTextWriter::Append(const std::string& FileName) {
  Discard();
  Reset();
  // Opens for appending, creating the file if absent.
  FFile = std::fopen(FileName.c_str(), "ab");
  if (FFile == nullptr) FError = std::system_category().message(errno);
  return FFile != nullptr;
}

void TTextWriter::Flush() {
  if (FFile == nullptr || FBuf.empty()) return;
  // Only the first failure's message is kept; the buffer is cleared even when the write failed.
  if (std::fwrite(FBuf.data(), 1, FBuf.size(), FFile) != FBuf.size() && !FFailed) {
    FFailed = true;
    FError = std::system_category().message(errno != 0 ? errno : EIO);
  }
  FBuf.clear();
}

bool TTextWriter::Close() {
  // With no file, reports whether an earlier Write ran without one.
  if (FFile == nullptr) return !FFailed;
  Flush();
  if (FAtomic) {
    const std::unique_ptr<AtomicTarget> target = std::move(FAtomic);
    FFile = nullptr;
    if (FFailed) return false;  // the target's destructor drops the temporary file
    // Commit runs only when every write succeeded.
    if (!target->File.Commit()) {
      FFailed = true;
      FError = target->File.Error();
    }
    return !FFailed;
  }
  // An fclose failure is recorded only if no earlier error was.
  if (std::fclose(FFile) != 0 && !FFailed) {
    FFailed = true;
    FError = std::system_category().message(errno);
  }
  FFile = nullptr;
  return !FFailed;
}

void TTextWriter::Discard() {
  if (FAtomic) {
    FAtomic.reset();
    // Pending buffered text is dropped, not written.
    FFile = nullptr;
    FBuf.clear();
    return;
  }
  Close();
}

void TTextWriter::Write(std::string_view Text) {
  if (FFile == nullptr) {
    // Writing with no open file is recorded as a failure for Close to return.
    FFailed = true;
    return;
  }
  FBuf.append(Text);
  // One Write may push the buffer past kBufSize before it is flushed.
  if (FBuf.size() >= kBufSize) Flush();
}

void TTextWriter::WriteLn(std::string_view Text) {
  Write(Text);
  Write("\n");
}

}  // namespace Zel_platform
