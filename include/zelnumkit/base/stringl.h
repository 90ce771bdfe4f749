#pragma once
/// \file
/// Text helpers.

#include <cstddef>
#include <string>
#include <string_view>

#include "zelnumkit/export.h"

namespace Zel_stringl {

/// True when Text contains Pattern. The pattern "//dig" stands for any
/// decimal digit 0-9; every other pattern is matched literally (an empty
/// pattern is contained in every text).
ZEL_EXPORT bool StringContains(std::string_view Text, std::string_view Pattern);

/// Text without its control characters (codes 0-31 and 127).
ZEL_EXPORT std::string RemoveControlChars(std::string_view Text);

/// Text with every occurrence of OldChar replaced by NewChar.
ZEL_EXPORT std::string ReplaceCharInString(std::string_view Text, char OldChar, char NewChar);

/// Fixed-point text of Value with Decimals decimals, right-aligned to at
/// least Width characters, "." as decimal point (see Zel_platform::FormatF).
ZEL_EXPORT std::string strff(double Value, int Width, int Decimals);

/// State of ParseQuotedName; start (and restart) at qsIdle.
enum TQuotedStrState {
  qsIdle = 0,      ///< waiting for the start of a name
  qsInQuote = 1,   ///< inside the quotes
  qsEscape = 2,    ///< after a backslash inside the quotes
  qsComplete = 3,  ///< the name is complete
  qsBare = 4       ///< inside a name written without quotes
};

/// Longest name ParseQuotedName collects; further characters are dropped.
inline constexpr size_t MaxQuotedNameLength = 4096;

/// Feeds one character of a name, quoted or bare. Before the name, blanks,
/// tabs, CR and LF are skipped; QuoteChar opens a quoted name, any other
/// character starts a bare name. Inside quotes a backslash takes the next
/// character literally and QuoteChar closes the name. A bare name runs up
/// to the next blank, tab, CR or LF, which completes it (and is consumed).
/// Name collects the characters (it is not cleared here). Returns true once
/// the name is complete (State is then qsComplete and further characters
/// are ignored until State is reset). When the input ends in state qsBare,
/// the bare name collected so far is complete as it stands.
ZEL_EXPORT bool ParseQuotedName(char InChar, char QuoteChar, std::string& Name, TQuotedStrState& State);

/// Name enclosed in QuoteChar with QuoteChar and backslash escaped by a
/// backslash: the form ParseQuotedName reads.
ZEL_EXPORT std::string QuoteName(std::string_view Name, char QuoteChar);

}  // namespace Zel_stringl
