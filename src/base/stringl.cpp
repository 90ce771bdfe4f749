/*
 * Text helpers for the exchange formats; QuoteName writes names that ParseQuotedName, a
 * per-character state machine, reads back.
 */
#include "zelnumkit/base/stringl.h"

#include <algorithm>

#include "zelnumkit/platform/numtext.h"

namespace Zel_stringl {

bool StringContains(std::string_view Text, std::string_view Pattern) {
  // The pattern "//dig" is special: it matches any text that holds an ASCII digit.
  if (Pattern == "//dig") return std::any_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return Text.find(Pattern) != std::string_view::npos;
}

std::string RemoveControlChars(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    // Drops bytes below 32 and DEL (127); bytes from 128 up are kept.
    if (u >= 32 && u != 127) out.push_back(c);
  }
  return out;
}

std::string ReplaceCharInString(std::string_view Text, char OldChar, char NewChar) {
  std::string out(Text);
  std::replace(out.begin(), out.end(), OldChar, NewChar);
  return out;
}

std::string strff(double Value, int Width, int Decimals) { return Zel_platform::FormatF(Value, Width, Decimals); }

// Takes one character per call, with State starting at qsIdle, and returns true once the name is
// complete. Leading blanks are skipped; a bare name ends at the blank that follows it, and a
// quoted name ends at its closing quote. Characters beyond MaxQuotedNameLength are dropped.
bool ParseQuotedName(char InChar, char QuoteChar, std::string& Name, TQuotedStrState& State) {
  auto add = [&Name](char c) {
    if (Name.size() < MaxQuotedNameLength) Name.push_back(c);
  };
  const bool blank = InChar == ' ' || InChar == '\t' || InChar == '\r' || InChar == '\n';
  switch (State) {
    case qsIdle:
      if (InChar == QuoteChar) {
        State = qsInQuote;
      } else if (!blank) {
        add(InChar);
        State = qsBare;
      }
      return false;
    case qsInQuote:
      if (InChar == QuoteChar) {
        State = qsComplete;
        return true;
      }
      if (InChar == '\\')
        State = qsEscape;
      else
        add(InChar);
      return false;
    case qsEscape:
      // The character after a backslash goes in literally, which matches the escapes QuoteName
      // writes for the quote and the backslash.
      add(InChar);
      State = qsInQuote;
      return false;
    case qsBare:
      if (blank) {
        State = qsComplete;
        return true;
      }
      add(InChar);
      return false;
    case qsComplete: return true;
  }
  return false;
}

std::string QuoteName(std::string_view Name, char QuoteChar) {
  std::string out;
  out.reserve(Name.size() + 2);
  out.push_back(QuoteChar);
  for (char c : Name) {
    if (c == QuoteChar || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back(QuoteChar);
  return out;
}

}  // namespace Zel_stringl
