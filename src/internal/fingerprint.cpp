/*
 * Computes lane fingerprints: one CRC-32 register per byte lane, each started at all ones, fed
 * byte j of every element and inverted at the end, then printed as one 8-digit hex group per lane.
 */
#include "internal/fingerprint.h"

#include <bit>
#include <cstdint>
#include <string>

namespace Zel_internal {

// Lane j must see the element's least significant byte first, which holds only when memory order
// is little-endian.
static_assert(std::endian::native == std::endian::little,
              "fingerprints read element bytes in little-endian memory order");

std::string FormatLaneRegisters(const uint32_t* Reg, size_t NReg) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s(NReg * 8, '0');
  for (size_t k = 0; k < NReg; ++k)
    for (int d = 0; d < 8; ++d) s[k * 8 + static_cast<size_t>(d)] = kHex[(Reg[k] >> (28 - 4 * d)) & 0xFu];
  return s;
}

// Each byte lane is an independent CRC chain, so the eight (or four) table
// look-ups per element overlap in the pipeline.
std::string LaneFingerprint(const void* Data, size_t NElem, size_t ElemSize) {
  const auto* p = static_cast<const uint8_t*>(Data);
  if (ElemSize == 8) {
    uint32_t r0 = ~0u, r1 = ~0u, r2 = ~0u, r3 = ~0u, r4 = ~0u, r5 = ~0u, r6 = ~0u, r7 = ~0u;
    for (size_t i = 0; i < NElem; ++i, p += 8) {
      r0 = Crc32Step(p[0], r0);
      r1 = Crc32Step(p[1], r1);
      r2 = Crc32Step(p[2], r2);
      r3 = Crc32Step(p[3], r3);
      r4 = Crc32Step(p[4], r4);
      r5 = Crc32Step(p[5], r5);
      r6 = Crc32Step(p[6], r6);
      r7 = Crc32Step(p[7], r7);
    }
    const uint32_t r[8] = {~r0, ~r1, ~r2, ~r3, ~r4, ~r5, ~r6, ~r7};
    return FormatLaneRegisters(r, 8);
  }
  // When NElem is 0 each lane ends as ~~0u = 0 and prints "00000000".
  uint32_t r[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  for (size_t i = 0; i < NElem; ++i, p += ElemSize)
    for (size_t j = 0; j < ElemSize && j < 8; ++j) r[j] = Crc32Step(p[j], r[j]);
  for (size_t j = 0; j < ElemSize && j < 8; ++j) r[j] = ~r[j];
  // Only the first 8 bytes of larger elements are hashed, so there are at most 8 groups.
  return FormatLaneRegisters(r, ElemSize < 8 ? ElemSize : 8);
}

}  // namespace Zel_internal
