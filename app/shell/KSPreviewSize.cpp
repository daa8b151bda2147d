/*
 * Works out display sizes by arithmetic alone, keeping no state.
 */
#include "app/shell/KSPreviewSize.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {
constexpr int64_t kPreviewPixelLimit = 1280 * 720;
constexpr int kPreviewShortSide = 720;
} // namespace

int KSShownWidth(int width, const SEkRational& pixelAspectRatio)
{
    if (pixelAspectRatio.num <= 0 || pixelAspectRatio.den <= 0)
        return width;
    // For example, 720 stored pixels at 16:15 are shown 768 wide.
    return int(std::lround(double(width) * pixelAspectRatio.num / pixelAspectRatio.den));
}

QSize KSPreviewSize(int width, int height, int rotation)
{
    if (rotation == 1 || rotation == 3)
        std::swap(width, height);
    // The product is taken in 64 bits so large sizes cannot overflow, and zero heights leave
    // before the division.
    if (int64_t(width) * height <= kPreviewPixelLimit || width <= 0 || height <= 0)
        return {width, height};
    const float ratio = float(width) / float(height);
    if (ratio >= 1.0f)
        return {int(ratio * kPreviewShortSide), kPreviewShortSide};
    // 4000 x 2000 becomes 1440 x 720, and 2000 x 4000 becomes 720 x 1440.
    return {kPreviewShortSide, int(kPreviewShortSide / ratio)};
}
