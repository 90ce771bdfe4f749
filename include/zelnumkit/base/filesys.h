#pragma once
/// \file
/// File helpers: the header of the ASC exchange text (docs/FORMATS.md,
/// "ASC exchange text").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zelnumkit/export.h"

namespace Zel_filesys {

/// Result codes of ReadHeaderOfASC.
enum TASCHeaderCode : int32_t {
  ascOK = 0,               ///< the header was read
  ascCannotOpen = -1,      ///< the file cannot be opened
  ascIncomplete = -2,      ///< the text ends before the fourth line
  ascBadColumnCount = -3,  ///< line 2 does not begin with a count of 0 or more
  ascBadRowCount = -4      ///< line 3 does not begin with a count of 0 or more
};

/// Reads the four header lines of the ASC text in FName: line 1 is the
/// comment, lines 2 and 3 begin with the numbers of columns and rows
/// (decimal, 0 or more; what follows a blank, tab or ";" is ignored), line
/// 4 begins with three words TRUE or FALSE (any case, separated by blanks)
/// that tell whether data lines begin with a row attribute, whether a line
/// of column names follows the header and whether data lines carry a row
/// name. Returns an ascOK or a negative TASCHeaderCode; the outputs are set
/// only with ascOK. Unsupported is true when line 4 does not hold the three
/// words (the three flags are then false): a header this library cannot
/// take. Lines end with LF or CR LF.
ZEL_EXPORT int32_t ReadHeaderOfASC(const std::string& FName, std::string& Comment, int32_t& NrOfColumns,
                                   int32_t& NrOfRows, bool& RowAttributes, bool& ColumnNames, bool& RowNames,
                                   bool& Unsupported);

/// ReadHeaderOfASC on text in memory, starting at byte offset Pos. With
/// ascOK, Pos moves to the first byte after the fourth line; otherwise it
/// stays. A Pos past the end gives ascIncomplete.
ZEL_EXPORT int32_t ReadHeaderOfASC(std::string_view Text, size_t& Pos, std::string& Comment, int32_t& NrOfColumns,
                                   int32_t& NrOfRows, bool& RowAttributes, bool& ColumnNames, bool& RowNames,
                                   bool& Unsupported);

}  // namespace Zel_filesys
