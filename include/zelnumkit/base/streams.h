#pragma once
/// \file
/// Numbers on binary streams. Byte form: a 32-bit integer is 4 bytes, an
/// extended value an 8-byte IEEE double, both least significant byte first,
/// no padding (the same in both builds; in the 80-bit build an extended value
/// is rounded to double on writing).

#include <cstdint>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/streams.h"
#include "zelnumkit/platform/types.h"

namespace Zel_streams {

using Zel_platform::Extended;
using Zel_platform::TStream;

/// Writes Value as 4 little-endian bytes at the stream's position. A failed
/// write raises EStreamError.
ZEL_EXPORT void WriteLongintToStream(TStream& Stream, int32_t Value);

/// Writes Value as an 8-byte little-endian IEEE double. A failed write raises
/// EStreamError.
ZEL_EXPORT void WriteExtendedToStream(TStream& Stream, Extended Value);

/// Reads a value written by WriteLongintToStream. EndOfStream becomes true
/// (and the result 0) when fewer than 4 bytes were left, false otherwise.
ZEL_EXPORT int32_t ReadLongintFromStream(TStream& Stream, bool& EndOfStream);

/// Reads a value written by WriteExtendedToStream. EndOfStream becomes true
/// (and the result 0) when fewer than 8 bytes were left, false otherwise.
ZEL_EXPORT Extended ReadExtendedFromStream(TStream& Stream, bool& EndOfStream);

}  // namespace Zel_streams
