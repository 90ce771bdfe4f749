#pragma once
/// \file
/// Buffered text files: a reader of lines and whitespace-separated tokens and
/// a writer. Numbers are read and written with "." as the decimal point.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelnumkit/export.h"

namespace Zel_platform {

/// Reads a text file sequentially. Lines end with LF or CR LF. Input is
/// untrusted: a token is at most MaxTokenLength bytes (longer ones are read
/// through and reported as unreadable); nothing is allocated from file
/// content beyond the current line or token.
class ZEL_EXPORT TTextReader {
public:
  /// Longest token ReadToken stores.
  static constexpr size_t MaxTokenLength = 4096;

  TTextReader() = default;
  ~TTextReader();
  TTextReader(const TTextReader&) = delete;
  TTextReader& operator=(const TTextReader&) = delete;

  /// Opens FileName for reading; false when it cannot be opened or names a
  /// folder.
  bool Open(const std::string& FileName);
  /// Closes the file (also done by the destructor).
  void Close();
  /// True while a file is open.
  bool IsOpen() const noexcept { return FFile != nullptr; }
  /// True once reading failed for another reason than the end of the file
  /// (an input/output error); what was read until then looks like a file
  /// that ends there. Loaders check it before reporting success.
  bool Failed() const noexcept { return FFailed; }
  /// Goes back to the start of the file.
  void Rewind();

  /// True when no byte is left.
  bool Eof();
  /// Skips blanks, tabs and line ends; true when nothing else is left.
  bool SeekEof();

  /// Reads the rest of the current line (without its line end) and moves to
  /// the next line; false at the end of the file.
  bool ReadLine(std::string& Line);
  /// Skips the rest of the current line; false at the end of the file.
  bool SkipLine();
  /// Skips white space (line ends included) and reads the next run of
  /// non-blank characters. False at the end of the file. Sets Truncated when
  /// the token was longer than MaxTokenLength (Token then holds its start).
  bool ReadToken(std::string& Token, bool* Truncated = nullptr);
  /// Reads the next token and parses it as a double (TryStrToFloat). False
  /// at the end of the file or when the token is not a number (the token is
  /// consumed either way; Value is unchanged on false).
  bool ReadDouble(double& Value);
  /// Like ReadDouble for a 32-bit integer (TryStrToInt).
  bool ReadInt(int32_t& Value);
  /// Reads one character; false at the end of the file.
  bool ReadChar(char& C);
  /// The next character without consuming it; false at the end of the file.
  bool PeekChar(char& C);
  /// Reads on up to and including the next occurrence of Delimiter (which
  /// must not be empty) and, when Text is not null, appends what it read,
  /// the delimiter included, to *Text. True when the delimiter was found;
  /// false when the file ended first (everything to the end was consumed).
  /// Nothing is allocated beyond the text appended.
  bool ReadUntil(std::string_view Delimiter, std::string* Text = nullptr);

private:
  bool Fill();
  /// The next token when it lies wholly in the buffer (and is at most
  /// MaxTokenLength long): consumed, returned in place; else null, with
  /// only the white space before it consumed.
  const char* BufferedToken(size_t& Length);

  std::FILE* FFile = nullptr;
  std::vector<char> FBuf;
  size_t FPos = 0;
  size_t FLen = 0;
  bool FFailed = false;
};

/// Writes a text file sequentially through a buffer. Write errors are
/// remembered: Failed() tells, Close() returns false.
///
/// Two ways to open: Create truncates the file in place (what was written
/// stays, also when a later write fails); CreateAtomic writes a new version
/// beside the file and puts it in place only when Close() succeeds, so a
/// failed or abandoned save never loses the old content. The library's own
/// savers all use CreateAtomic (docs/DESIGN.md, "Saving files").
class ZEL_EXPORT TTextWriter {
public:
  /// A writer with no file open.
  TTextWriter();
  /// Closes the file (Close()); a writer opened with CreateAtomic discards
  /// its new version instead, so the old file stays.
  ~TTextWriter();
  TTextWriter(const TTextWriter&) = delete;
  TTextWriter& operator=(const TTextWriter&) = delete;

  /// Creates or truncates FileName; false when it cannot be created.
  bool Create(const std::string& FileName);
  /// Prepares to replace FileName without destroying it: the text goes to a
  /// new temporary file in the same folder, which Close() renames over
  /// FileName once everything was written. A symbolic link stays and the
  /// file it points to is replaced; a replaced file keeps its permissions.
  /// False (Error() tells why) when FileName exists but is not a regular
  /// file (a folder, a device) or the temporary file cannot be created.
  bool CreateAtomic(const std::string& FileName);
  /// Opens FileName for appending (creating it if needed); false on failure.
  bool Append(const std::string& FileName);
  /// Flushes and closes; false when any write failed. After CreateAtomic it
  /// also syncs the new version and renames it over the file; false, with
  /// the file as it was and no temporary file left, when any step failed.
  bool Close();
  /// After CreateAtomic: drops what was written; the file stays as it was.
  /// Otherwise the same as Close() without its result.
  void Discard();
  /// True while a file is open.
  bool IsOpen() const noexcept { return FFile != nullptr; }
  /// True once a write failed.
  bool Failed() const noexcept { return FFailed; }
  /// Why the last open, write or Close failed (the system's reason, or "not
  /// a regular file"); empty when nothing failed.
  const std::string& Error() const noexcept { return FError; }

  /// Writes the text.
  void Write(std::string_view Text);
  /// Writes the text and a line end (LF).
  void WriteLn(std::string_view Text = {});

private:
  struct AtomicTarget;
  void Flush();
  void Reset();

  std::FILE* FFile = nullptr;
  std::unique_ptr<AtomicTarget> FAtomic;
  std::string FBuf;
  std::string FError;
  bool FFailed = false;
};

}  // namespace Zel_platform
