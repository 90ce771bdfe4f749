#pragma once
// Data fingerprints of the containers (CRCofData): table-driven reflected
// CRC-32 (polynomial EDB88320), one register per byte lane of the elements.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Zel_internal {

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[n] = c;
  }
  return t;
}

inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

inline uint32_t Crc32Step(uint8_t b, uint32_t crc) { return kCrc32Table[(crc ^ b) & 0xFFu] ^ (crc >> 8); }

/// Lane fingerprint of NElem elements of ElemSize bytes (4 or 8) stored
/// contiguously: one CRC-32 register per byte lane, each started at all ones
/// and inverted at the end, written as ElemSize groups of 8 upper-case hex
/// digits. Lane j sees byte j (least significant first) of every element.
std::string LaneFingerprint(const void* Data, size_t NElem, size_t ElemSize);

/// Lane fingerprint of elements that are not contiguous: Next(i) returns the
/// 8-byte image of element i, i = 0..NElem-1.
template <class Fn>
std::string LaneFingerprint8(size_t NElem, Fn Next);

std::string FormatLaneRegisters(const uint32_t* Reg, size_t NReg);

template <class Fn>
std::string LaneFingerprint8(size_t NElem, Fn Next) {
  uint32_t r[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  for (size_t i = 0; i < NElem; ++i) {
    const uint64_t v = Next(i);
    for (int j = 0; j < 8; ++j) r[j] = Crc32Step(static_cast<uint8_t>(v >> (8 * j)), r[j]);
  }
  for (auto& x : r) x = ~x;
  return FormatLaneRegisters(r, 8);
}

}  // namespace Zel_internal
