// In-memory bitmap with pixel access.

#include "zelnumkit/platform/bitmap.h"

#include <algorithm>
#include <cstddef>

namespace Zel_platform {

namespace {
// Widens each factor to size_t before multiplying, so 50000 × 50000 cannot overflow int32_t; also
// used for the row offset y × width.
size_t Cells(int32_t w, int32_t h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }
}  // namespace

TBitmap::TBitmap(int32_t Width, int32_t Height) { SetSize(Width, Height); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  // Negative sizes clamp to 0, and an unchanged size returns early with the pixels untouched.
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight) return;
  std::vector<TColor> px(Cells(Width, Height), 0);
  // Only the overlapping top-left region is copied, row by row; new cells are 0. Example: 4×3
  // resized to 6×2 keeps 4×2 pixels, row y landing at offset y × 6.
  const int32_t w = std::min(Width, FWidth), h = std::min(Height, FHeight);
  for (int32_t y = 0; y < h; ++y) std::copy_n(FPixels.data() + Cells(y, FWidth), w, px.data() + Cells(y, Width));
  FPixels.swap(px);
  FWidth = Width;
  FHeight = Height;
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const {
  // Pixels are stored row-major, so (x, y) sits at y × FWidth + x.
  if (!Contains(x, y)) throw Exception("bitmap pixel outside the image");
  return FPixels[Cells(y, FWidth) + static_cast<size_t>(x)];
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor Color) {
  if (!Contains(x, y)) throw Exception("bitmap pixel outside the image");
  FPixels[Cells(y, FWidth) + static_cast<size_t>(x)] = Color;
}

void TBitmap::Assign(const TPersistent* Source) {
  if (const auto* b = dynamic_cast<const TBitmap*>(Source)) {
    if (b == this) return;
    // The copy is built before the swap, so a failed allocation leaves this bitmap unchanged;
    // self-assignment returns early above.
    std::vector<TColor> px(b->FPixels);
    FPixels.swap(px);
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    return;
  }
  // Any other source goes to the base, which asks the source's AssignTo or raises EConvertError.
  TPersistent::Assign(Source);
}

}  // namespace Zel_platform
