/*
 * Writes 32-bit integers and 8-byte doubles as their raw bytes and reads them back; Extended
 * values are narrowed to double on writing. A short read sets EndOfStream and returns 0.
 */
#include "zelnumkit/base/streams.h"

#include <bit>
#include <cstring>

namespace Zel_streams {

static_assert(std::endian::native == std::endian::little, "stream values are stored in little-endian byte order");

void WriteLongintToStream(TStream& Stream, int32_t Value) { Stream.WriteBuffer(&Value, 4); }

void WriteExtendedToStream(TStream& Stream, Extended Value) {
  const double d = static_cast<double>(Value);
  Stream.WriteBuffer(&d, 8);
}

int32_t ReadLongintFromStream(TStream& Stream, bool& EndOfStream) {
  int32_t v = 0;
  EndOfStream = Stream.Read(&v, 4) != 4;
  return EndOfStream ? 0 : v;
}

Extended ReadExtendedFromStream(TStream& Stream, bool& EndOfStream) {
  double d = 0;
  EndOfStream = Stream.Read(&d, 8) != 8;
  return EndOfStream ? 0 : d;
}

}  // namespace Zel_streams
