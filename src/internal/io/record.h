#pragma once
// The binary record of the 2-D containers (TMatrix now, TIntMatrix next):
// a header with a magic number, the layout version, the size and the
// DataID, followed by the elements (docs/FORMATS.md, "Matrix binary
// record"). Readers treat the header as untrusted.

#include <cstddef>
#include <cstdint>
#include <string>

#include "zelnumkit/platform/streams.h"

namespace Zel_internal {

/// Magic number of a TMatrix record ("ZMAT").
inline constexpr char kMatRecordMagic[4] = {'Z', 'M', 'A', 'T'};
/// Version of the record layout written now.
inline constexpr uint32_t kMatRecordVersion = 1;
/// Bytes before the DataID: magic, version, columns, rows, DataID length.
inline constexpr int64_t kMatRecordFixedBytes = 20;

/// What a record header holds, checked against the bytes that follow it.
struct MatRecordHeader {
  int32_t NCols = 0;
  int32_t NRows = 0;
  std::string DataID;
  uint64_t NumCells = 0;  ///< NCols * NRows
};

/// Writes a record header: Magic, version, NCols, NRows, DataID length and
/// DataID (little-endian). Raises EStreamError when the stream refuses.
void WriteRecordHeader(Zel_platform::TStream& S, const char (&Magic)[4], int32_t NCols, int32_t NRows,
                       const std::string& DataID);

/// Reads a record header at the stream's position and checks it: the magic,
/// the version, sizes of 0 or more, and a DataID and NumCells elements of
/// ElemSize bytes that the stream still holds. Allocates only the DataID,
/// after its length was checked. False on any mismatch (the position is
/// then undefined); on success the position lies at the first element.
bool ReadRecordHeader(Zel_platform::TStream& S, const char (&Magic)[4], size_t ElemSize, MatRecordHeader& H);

}  // namespace Zel_internal
