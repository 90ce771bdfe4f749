#pragma once
/// \file
/// Types of the data table: measurement scales, the fixed-capacity name and
/// identifier strings, the variable type of a column, cell-state bits, the
/// resize event and the XML vocabulary.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "zelnumkit/platform/object.h"

namespace Zel_datatable {

using Zel_platform::TObject;

/// Measurement scale of a column. The numeric order is the order of the
/// measurement levels (FindHighestMLevel, FindLowestMLevel).
enum TMScaleType : uint8_t {
  stUnknown = 0,   ///< scale not known
  stNominal = 1,   ///< categories without order; values are category numbers
  stOrdinal = 2,   ///< ordered categories; values are category numbers
  stInterval = 3,  ///< interval scale (the default of every new column)
  stRatio = 4      ///< ratio scale
};

/// Names of the scale types, indexed by TMScaleType. No operation of the
/// table uses them.
inline constexpr std::array<std::string_view, 5> MScaleTypeNames = {"Unknown", "Nominal", "Ordinal", "Interval",
                                                                    "Ratio"};

/// A single-byte string of at most N characters stored inline. Text
/// assigned to it is cut to N characters, never rejected. Converts to
/// std::string_view and std::string; compares with text byte by byte.
template <size_t N>
class TShortString {
  static_assert(N > 0 && N < 256, "the length is kept in one byte");

public:
  /// Most characters the string holds.
  static constexpr size_t Capacity = N;

  constexpr TShortString() noexcept = default;
  /// The first N characters of Text.
  TShortString(std::string_view Text) noexcept { Assign(Text); }  // NOLINT: implicit by design
  /// The first N characters of Text (null counts as empty).
  TShortString(const char* Text) noexcept { Assign(Text ? std::string_view(Text) : std::string_view()); }
  /// The first N characters of Text.
  TShortString(const std::string& Text) noexcept { Assign(Text); }

  /// Stores the first N characters of Text.
  TShortString& operator=(std::string_view Text) noexcept {
    Assign(Text);
    return *this;
  }
  /// Stores the first N characters of Text.
  TShortString& operator=(const char* Text) noexcept { return *this = std::string_view(Text ? Text : ""); }
  /// Stores the first N characters of Text.
  TShortString& operator=(const std::string& Text) noexcept { return *this = std::string_view(Text); }

  /// Number of characters (0 ... N).
  size_t size() const noexcept { return FLen; }
  /// Number of characters (0 ... N).
  size_t length() const noexcept { return FLen; }
  /// True when the string holds no character.
  bool empty() const noexcept { return FLen == 0; }
  /// The characters (not terminated).
  const char* data() const noexcept { return FData; }
  /// The characters as a view.
  std::string_view view() const noexcept { return {FData, FLen}; }
  /// The characters as a std::string.
  std::string str() const { return std::string(FData, FLen); }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit by design
  operator std::string() const { return str(); }                 // NOLINT: implicit by design

  friend bool operator==(const TShortString& A, const TShortString& B) noexcept { return A.view() == B.view(); }
  friend bool operator==(const TShortString& A, std::string_view B) noexcept { return A.view() == B; }
  friend bool operator==(const TShortString& A, const std::string& B) noexcept { return A.view() == B; }
  friend bool operator==(const TShortString& A, const char* B) noexcept {
    return A.view() == std::string_view(B ? B : "");
  }
  friend std::ostream& operator<<(std::ostream& Os, const TShortString& S) { return Os << S.view(); }

private:
  void Assign(std::string_view Text) noexcept {
    FLen = static_cast<uint8_t>(Text.size() < N ? Text.size() : N);
    if (FLen > 0) std::memmove(FData, Text.data(), FLen);
  }

  uint8_t FLen = 0;
  char FData[N] = {};
};

/// A category identifier: at most 10 characters.
using TNominalIDStr = TShortString<10>;
/// A row or column name: at most 50 characters.
using TDTNameStr = TShortString<50>;

/// Number of category identifier slots of a column (slots 1 ... 150).
inline constexpr int32_t MaxNominalIDs = 150;

/// The variable type of one column: its scale and its category identifiers.
/// The identifier in slot k (IDs[k - 1]) names the category whose value is
/// k; an empty identifier marks a free slot. One contiguous record, which
/// sorts move as a whole.
struct TVTypeSpec {
  TMScaleType MScaleType = stInterval;                ///< scale of the column
  std::array<TNominalIDStr, MaxNominalIDs> IDs = {};  ///< slots 1 ... 150 at indices 0 ... 149
};

/// Cell-state bits (one byte per cell).
enum TCellStateBits : uint8_t {
  csNoNumber = 1,   ///< bit 0: the cell holds no usable number
  csEmpty = 2,      ///< bit 1: the cell is empty
  csImputed = 32,   ///< bit 5: the value was imputed
  csMarking1 = 64,  ///< bit 6: first marking
  csMarking2 = 128  ///< bit 7: second marking
};

/// Fired after the dimensions of a table changed.
using TDataTableResizeEvent =
    std::function<void(TObject* Sender, int32_t OldColumns, int32_t OldRows, int32_t NewColumns, int32_t NewRows)>;

/// Items of the table's XML form (docs/FORMATS.md). The ordinals are part of
/// the interface.
enum TDTxmlTags {
  xmlDataTableId = 0,     ///< "datatable": start of a table
  xmlDataTableEndId = 1,  ///< "/datatable": end of a table
  xmlComment = 2,         ///< "comment": the comment
  xmlSize = 3,            ///< "size": numbers of columns and rows
  xmlColNames = 4,        ///< "colnames": the column names
  xmlRowNames = 5,        ///< "rownames": the row names
  xmlColAttrib = 6,       ///< "colattrib": the column attributes
  xmlRowAttrib = 7,       ///< "rowattrib": the row attributes
  xmlColId = 8,           ///< "col": one column entry
  xmlRowId = 9,           ///< "row": one row entry
  xmlDataCells = 10,      ///< "datacells": the cells
  xmlCellID = 11,         ///< "cell": one cell
  xmlVarType = 12,        ///< "vardef": the variable type of one column
  xmlVarIdentifier = 13,  ///< "idf": one category identifier
  xmlInvalid = 14         ///< "invalid": a tag outside the vocabulary
};

/// Tag text of each TDTxmlTags value, indexed by its ordinal.
inline constexpr std::array<std::string_view, 15> DTxmlTagTexts = {
    "datatable", "/datatable", "comment",   "size", "colnames", "rownames", "colattrib", "rowattrib",
    "col",       "row",        "datacells", "cell", "vardef",   "idf",      "invalid"};

/// The TDTxmlTags value whose text is Text, or xmlInvalid.
constexpr TDTxmlTags DTxmlTagFromText(std::string_view Text) noexcept {
  for (size_t i = 0; i + 1 < DTxmlTagTexts.size(); ++i)
    if (DTxmlTagTexts[i] == Text) return static_cast<TDTxmlTags>(i);
  return xmlInvalid;
}

}  // namespace Zel_datatable
