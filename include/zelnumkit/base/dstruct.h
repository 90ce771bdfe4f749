#pragma once
/// \file
/// The bit set component TBitFld.

#include <cstdint>
#include <vector>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/object.h"

namespace Zel_dstruct {

/// Logic operations of TBitFld::CombineWith; "this" is the left operand.
enum TLogicOp {
  loAND = 0,     ///< this AND other
  loOR = 1,      ///< this OR other
  loXOR = 2,     ///< this XOR other
  loANDNOT = 3,  ///< this AND NOT other: clears the bits set in other
  loNAND = 4,    ///< NOT (this AND other)
  loNOR = 5,     ///< NOT (this OR other)
  loXNOR = 6     ///< NOT (this XOR other)
};

/// A resizable set of bits with 0-based indices. Reads outside the set are
/// false and writes outside it are ignored.
class ZEL_EXPORT TBitFld : public Zel_platform::TComponent {
public:
  /// An empty set (size 0).
  explicit TBitFld(Zel_platform::TComponent* AOwner = nullptr);
  ~TBitFld() override;

  /// Number of bits.
  int32_t Size() const noexcept { return FSize; }
  /// Sets the number of bits to NumBits (negative counts as 0); kept bits
  /// retain their values, new bits are false.
  void SetSize(int32_t NumBits);
  /// Sets every bit to false.
  void Clear();
  /// Bit Ix (0-based); false outside 0..Size-1.
  bool GetBit(int32_t Ix) const noexcept;
  /// Sets bit Ix to Value; ignored outside 0..Size-1.
  void SetBit(int32_t Ix, bool Value) noexcept;
  /// Number of bits that are true.
  int32_t CountTrueBits() const noexcept;
  /// Inverts every bit.
  void Invert();
  /// Makes this set a copy (size and bits) of Source; nothing when null.
  void Clone(const TBitFld* Source);
  /// Combines this set bit by bit with Other through Op. Bits beyond Other's
  /// size take Other's bits as false; this set keeps its size. Nothing when
  /// Other is null.
  void CombineWith(const TBitFld* Other, TLogicOp Op);

  /// Copies Source when it is a TBitFld; otherwise the conversion error.
  void Assign(const Zel_platform::TPersistent* Source) override;

private:
  void MaskTail() noexcept;

  int32_t FSize = 0;
  std::vector<uint64_t> FBits;
};

}  // namespace Zel_dstruct
