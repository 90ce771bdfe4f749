#pragma once
// The XML form of the 3-D and 4-D arrays (docs/FORMATS.md, "3-D and 4-D
// array XML"): a <matrix> element as for TMatrix, with the counts numplanes
// and numtimeslots and the cell attributes plane and timeslot besides.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "internal/io/xml.h"
#include "zelnumkit/base/zelbase.h"
#include "zelnumkit/platform/streams.h"

namespace Zel_internal {

/// Column, row, plane (layer) and time slot counts of an array.
using XmlArraySizes = std::array<int32_t, 4>;

/// How a container stores its elements: the 3-D array with the column
/// slowest (and the plane fastest), the 4-D array with the column fastest.
enum class XmlArrayLayout { ColumnSlowest, ColumnFastest };

/// Storage index of the 0-based position (c, r, p, t) in an array of the
/// given sizes and layout.
size_t XmlArrayIndex(const XmlArraySizes& N, XmlArrayLayout L, const std::array<size_t, 4>& At) noexcept;

/// Writes the XML form of an array of Rank 3 or 4 through Out(string_view)
/// in pieces of about 64 KiB: the declaration when CreateHeader is true,
/// then the <matrix> element with its counts and one cell per element in
/// the order column, row, plane, time slot (the last fastest), taken from
/// Data in the storage order of layout L.
void WriteXmlArray(int Rank, const XmlArraySizes& N, XmlArrayLayout L, bool CreateHeader, const std::string& DataID,
                   const double* Data, const std::function<void(std::string_view)>& Out);

/// The sizes and elements (in storage order of layout L) of a <matrix>
/// element, checked: numcols and numrows present, numplanes and (for Rank
/// 4) numtimeslots present or taken as 1, a Rank 3 element with no
/// numtimeslots other than 1, every count at least 1, one cell per position
/// (absent plane or timeslot attributes count as 1) and nothing outside,
/// numbers that parse. Storage is allocated only after the cells were
/// counted. False on any mismatch (outputs unchanged).
bool ParseXmlArray(const pugi::xml_node& E, int Rank, XmlArrayLayout L, XmlArraySizes& N,
                   Zel_zelbase::TDoubleArray& Cells);

/// Reads on from the reader's position to the first <matrix> element with
/// the given DataID and parses it (ParseXmlArray).
bool ReadXmlArray(Zel_platform::TTextReader& In, const std::string& DataID, int Rank, XmlArrayLayout L,
                  XmlArraySizes& N, Zel_zelbase::TDoubleArray& Cells);
/// The same from a stream's position; on success the position lies just
/// after the element, on failure it is restored. False for a null stream.
bool ReadXmlArray(Zel_platform::TStream* In, const std::string& DataID, int Rank, XmlArrayLayout L, XmlArraySizes& N,
                  Zel_zelbase::TDoubleArray& Cells);
/// Creates or replaces FName with the declaration and the array (through a
/// temporary file renamed over the target). Raises EInOutError naming the
/// file and the reason when it cannot be written.
void SaveXmlArrayFile(const std::string& FName, int Rank, const XmlArraySizes& N, XmlArrayLayout L,
                      const std::string& DataID, const double* Data);

}  // namespace Zel_internal
