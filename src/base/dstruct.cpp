/*
 * Keeps a bit field of FSize bits in 64-bit words, with bit Ix in word Ix/64 at position Ix%64.
 * The operations that can set bits past FSize (SetSize, Invert and CombineWith) end with MaskTail,
 * which zeroes the unused high bits of the last word. Because of that, CountTrueBits can sum whole
 * words, and Clone or Assign can copy the words and the size as they are.
 */
#include "zelnumkit/base/dstruct.h"

#include <bit>

namespace Zel_dstruct {

TBitFld::TBitFld(Zel_platform::TComponent* AOwner) : TComponent(AOwner) {}
TBitFld::~TBitFld() = default;

void TBitFld::MaskTail() noexcept {
  const int32_t rem = FSize % 64;
  // With FSize 70, rem is 6 and the last word keeps bits 0 to 5 (mask 0x3F); a size that is a
  // multiple of 64 leaves nothing to clear.
  if (rem != 0 && !FBits.empty()) FBits.back() &= (uint64_t{1} << rem) - 1;
}

void TBitFld::SetSize(int32_t NumBits) {
  if (NumBits < 0) NumBits = 0;
  FBits.resize((static_cast<size_t>(NumBits) + 63) / 64, 0);
  FSize = NumBits;
  MaskTail();
}

void TBitFld::Clear() {
  for (auto& w : FBits) w = 0;
}

bool TBitFld::GetBit(int32_t Ix) const noexcept {
  // Indices outside 0..FSize-1 read as false, and SetBit ignores them.
  if (Ix < 0 || Ix >= FSize) return false;
  return (FBits[static_cast<size_t>(Ix) / 64] >> (Ix % 64)) & 1u;
}

void TBitFld::SetBit(int32_t Ix, bool Value) noexcept {
  if (Ix < 0 || Ix >= FSize) return;
  const uint64_t m = uint64_t{1} << (Ix % 64);
  uint64_t& w = FBits[static_cast<size_t>(Ix) / 64];
  w = Value ? (w | m) : (w & ~m);
}

int32_t TBitFld::CountTrueBits() const noexcept {
  int32_t n = 0;
  for (auto w : FBits) n += std::popcount(w);
  return n;
}

void TBitFld::Invert() {
  for (auto& w : FBits) w = ~w;
  MaskTail();
}

void TBitFld::Clone(const TBitFld* Source) {
  if (Source == nullptr || Source == this) return;
  FBits = Source->FBits;
  FSize = Source->FSize;
}

void TBitFld::CombineWith(const TBitFld* Other, TLogicOp Op) {
  if (Other == nullptr) return;
  for (size_t k = 0; k < FBits.size(); ++k) {
    const uint64_t a = FBits[k];
    // Words past the end of Other count as zero, and the result keeps this field's size.
    const uint64_t b = k < Other->FBits.size() ? Other->FBits[k] : 0;
    uint64_t r = a;
    switch (Op) {
      case loAND: r = a & b; break;
      case loOR: r = a | b; break;
      case loXOR: r = a ^ b; break;
      case loANDNOT: r = a & ~b; break;
      case loNAND: r = ~(a & b); break;
      case loNOR: r = ~(a | b); break;
      case loXNOR: r = ~(a ^ b); break;
    }
    FBits[k] = r;
  }
  MaskTail();
}

void TBitFld::Assign(const Zel_platform::TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TBitFld*>(Source)) {
    Clone(src);
    return;
  }
  TComponent::Assign(Source);
}

}  // namespace Zel_dstruct
