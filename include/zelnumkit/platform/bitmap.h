#pragma once
/// \file
/// A device-independent bitmap in memory with pixel access: 32-bit colours,
/// red in bits 0-7, green in bits 8-15, blue in bits 16-23 (bits 24-31 are
/// kept as given and not interpreted).

#include <cstdint>
#include <vector>

#include "zelnumkit/export.h"
#include "zelnumkit/platform/errors.h"
#include "zelnumkit/platform/object.h"

namespace Zel_platform {

/// A colour: red | green << 8 | blue << 16.
using TColor = uint32_t;

/// The colour of the three components (each taken modulo 256).
constexpr TColor RGB(uint32_t Red, uint32_t Green, uint32_t Blue) noexcept {
  return (Red & 0xFFu) | (Green & 0xFFu) << 8 | (Blue & 0xFFu) << 16;
}
/// Red component of a colour.
constexpr int GetRValue(TColor c) noexcept { return static_cast<int>(c & 0xFFu); }
/// Green component of a colour.
constexpr int GetGValue(TColor c) noexcept { return static_cast<int>(c >> 8 & 0xFFu); }
/// Blue component of a colour.
constexpr int GetBValue(TColor c) noexcept { return static_cast<int>(c >> 16 & 0xFFu); }

/// Width x Height pixels, addressed (x, y) with x = 0..Width - 1 from the
/// left and y = 0..Height - 1 from the top; row-major storage. A new
/// bitmap, and every pixel added by SetSize, is black (0). Not
/// synchronised: one thread writes at a time.
class ZEL_EXPORT TBitmap : public TPersistent {
public:
  /// A bitmap of Width x Height black pixels (negative sizes count as 0).
  explicit TBitmap(int32_t Width = 0, int32_t Height = 0);
  ~TBitmap() override;

  int32_t Width() const noexcept { return FWidth; }
  int32_t Height() const noexcept { return FHeight; }
  /// Changes the size, keeping the pixels of the overlap; new pixels are
  /// black. Negative sizes count as 0. A failed allocation raises
  /// std::bad_alloc with the bitmap unchanged.
  void SetSize(int32_t Width, int32_t Height);
  /// True when (x, y) lies on the bitmap.
  bool Contains(int32_t x, int32_t y) const noexcept { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
  /// The pixel at (x, y). Raises Exception "bitmap pixel outside the
  /// image" for a place off the bitmap.
  TColor Pixel(int32_t x, int32_t y) const;
  /// Sets the pixel at (x, y); raises as Pixel for a place off the bitmap.
  void SetPixel(int32_t x, int32_t y, TColor Color);
  /// Row y (Width pixels) for fast access; y must lie on the bitmap.
  const TColor* ScanLine(int32_t y) const noexcept {
    return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth);
  }
  TColor* ScanLine(int32_t y) noexcept { return FPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  /// Copies the size and pixels of another TBitmap; else as TPersistent.
  void Assign(const TPersistent* Source) override;

private:
  int32_t FWidth = 0, FHeight = 0;
  std::vector<TColor> FPixels;
};

}  // namespace Zel_platform
