#pragma once
/// \file
/// The XML vocabulary of the matrix and array components.

#include <array>
#include <string_view>

namespace Zel_matrix {

/// Items of the matrix XML form (docs/FORMATS.md). The ordinals are part of
/// the interface.
enum TMatXmlTag {
  xmlMatNumCols = 0,       ///< "numcols": number of columns
  xmlMatNumRows = 1,       ///< "numrows": number of rows
  xmlMatNumLayers = 2,     ///< "numplanes": number of layers (3-D and 4-D arrays)
  xmlMatNumTimeSlots = 3,  ///< "numtimeslots": number of time slots (4-D arrays)
  xmlMatCell = 4,          ///< "cell": one element
  xmlMatBegin = 5,         ///< "matrix": start of a matrix
  xmlMatEnd = 6,           ///< "/matrix": end of a matrix
  xmlInvalid = 7           ///< "invalidtag": a tag outside the vocabulary
};

/// Tag text of each TMatXmlTag, indexed by its ordinal.
inline constexpr std::array<std::string_view, 8> MatXmlTagTexts = {"numcols", "numrows", "numplanes", "numtimeslots",
                                                                   "cell",    "matrix",  "/matrix",   "invalidtag"};

/// The value of TMatXmlTag whose text is Text, or xmlInvalid.
constexpr TMatXmlTag MatXmlTagFromText(std::string_view Text) noexcept {
  for (size_t i = 0; i < MatXmlTagTexts.size(); ++i)
    if (MatXmlTagTexts[i] == Text) return static_cast<TMatXmlTag>(i);
  return xmlInvalid;
}

}  // namespace Zel_matrix
