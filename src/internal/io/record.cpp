/*
 * Writes and reads the fixed header of a binary 2-D record. The header holds four magic bytes,
 * then the layout version, the column count, the row count and the DataID length as little-endian
 * 32-bit words, followed by the DataID bytes. The reader checks every field against the bytes the
 * stream still holds before it allocates anything, so the elements can be read directly after it.
 */
#include "internal/io/record.h"

#include <bit>
#include <cstring>
#include <limits>

#include "zelnumkit/platform/errors.h"

namespace Zel_internal {

static_assert(std::endian::native == std::endian::little, "records are stored in little-endian byte order");

namespace {

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void WriteRecordHeader(Zel_platform::TStream& S, const char (&Magic)[4], int32_t NCols, int32_t NRows,
                       const std::string& DataID) {
  // The DataID length must fit the 32-bit length field; a longer one raises the same error as a
  // refused write.
  if (DataID.size() > std::numeric_limits<uint32_t>::max()) throw Zel_platform::EStreamError("Stream write error");
  uint8_t h[kMatRecordFixedBytes];
  std::memcpy(h, Magic, 4);
  PutU32(h + 4, kMatRecordVersion);
  // Negative counts are stored as their two's-complement bit pattern, which ReadRecordHeader then
  // rejects.
  PutU32(h + 8, static_cast<uint32_t>(NCols));
  PutU32(h + 12, static_cast<uint32_t>(NRows));
  PutU32(h + 16, static_cast<uint32_t>(DataID.size()));
  S.WriteBuffer(h, kMatRecordFixedBytes);
  S.WriteBuffer(DataID.data(), static_cast<int64_t>(DataID.size()));
}

bool ReadRecordHeader(Zel_platform::TStream& S, const char (&Magic)[4], size_t ElemSize, MatRecordHeader& H) {
  int64_t avail = S.Remaining();
  if (avail < kMatRecordFixedBytes) return false;
  uint8_t h[kMatRecordFixedBytes];
  if (S.Read(h, kMatRecordFixedBytes) != kMatRecordFixedBytes) return false;
  avail -= kMatRecordFixedBytes;
  if (std::memcmp(h, Magic, 4) != 0 || GetU32(h + 4) != kMatRecordVersion) return false;
  const auto nc = static_cast<int32_t>(GetU32(h + 8));
  const auto nr = static_cast<int32_t>(GetU32(h + 12));
  const uint32_t idLen = GetU32(h + 16);
  // Stored counts above 2^31-1 become negative after the cast and are rejected here.
  if (nc < 0 || nr < 0 || static_cast<int64_t>(idLen) > avail) return false;
  avail -= idLen;
  const uint64_t cells = static_cast<uint64_t>(nc) * static_cast<uint64_t>(nr);
  // Dividing avail, rather than multiplying cells by ElemSize, cannot overflow: with 80 bytes left
  // and ElemSize 8, at most 10 cells pass, so 2 x 5 is accepted and 3 x 4 is refused.
  if (cells > static_cast<uint64_t>(avail) / ElemSize) return false;
  std::string id(idLen, '\0');
  if (idLen > 0 && S.Read(id.data(), idLen) != static_cast<int64_t>(idLen)) return false;
  // H is written only after every check has passed, so a failed read leaves it unchanged.
  H.NCols = nc;
  H.NRows = nr;
  H.DataID.swap(id);
  H.NumCells = cells;
  return true;
}

}  // namespace Zel_internal
