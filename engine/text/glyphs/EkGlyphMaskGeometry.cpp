#include "engine/text/glyphs/EkGlyphMaskGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A length or edge meant to be whole pixels comes out of float arithmetic a
// hair off (40.000004 or 39.999996 pixels for a rectangle put on the pixel
// grid); rounded outwards as it stands, it would cost a row or column of
// transparent texels in every mask, layer and shadow.
constexpr double kWholePixelTolerance = 1.0 / 1024.0;

double snappedToWhole(double pixels)
{
    const double whole = std::round(pixels);
    return std::fabs(pixels - whole) < kWholePixelTolerance ? whole : pixels;
}

int32_t pixelsCovering(float scale, float length)
{
    return std::max(1, int32_t(std::ceil(snappedToWhole(double(scale) * double(length)))));
}

} // namespace

float EkComputeGlyphMaskGeometry(const SEkRectF& rect, float scale, int32_t maxSize,
                                 int32_t padding, int32_t size[2], SEkRectF& covered)
{
    double k = 1.0;
    const int32_t margin = 4 * padding;
    const int32_t contentWidth = pixelsCovering(scale, rect.width);
    const int32_t contentHeight = pixelsCovering(scale, rect.height);
    int32_t width = contentWidth + margin;
    int32_t height = contentHeight + margin;
    if (width > maxSize || height > maxSize) {
        // Room left for the content once the margins are taken; never less
        // than one pixel so that a tiny maximum still gives a texture.
        const double room = std::max(1, maxSize - margin);
        if (width > maxSize) {
            k = room / contentWidth;
            if (height > maxSize)
                k = std::min(k, room / contentHeight);
        }
        else
            k = std::min(1.0, room / contentHeight);
        scale = float(scale * k);
        width = int32_t(contentWidth * k + 0.5) + margin;
        height = int32_t(contentHeight * k + 0.5) + margin;
    }
    size[0] = width;
    size[1] = height;
    const float inset = 2.0f * float(padding) / scale;
    covered = {rect.x - inset, rect.y - inset, float(width) / scale, float(height) / scale};
    return float(k);
}

SEkRectF EkAlignRectToPixelGrid(const SEkRectF& rect, float scale, float penX, float penY)
{
    if (!(scale > 0.0f) || !rect.hasArea())
        return rect;
    const double k = scale;
    const auto down = [k](double edge, double pen) {
        return pen + std::floor(snappedToWhole((edge - pen) * k)) / k;
    };
    const auto up = [k](double edge, double pen) {
        return pen + std::ceil(snappedToWhole((edge - pen) * k)) / k;
    };
    const double left = down(rect.x, penX), top = down(rect.y, penY);
    return {float(left), float(top), float(up(rect.right(), penX) - left),
            float(up(rect.bottom(), penY) - top)};
}

SEkRectF EkMoveRectOntoPixelGrid(const SEkRectF& rect, float scale, float penX, float penY)
{
    if (!(scale > 0.0f))
        return rect;
    const double k = scale;
    const auto nearest = [k](double edge, double pen) {
        return float(pen + std::round((edge - pen) * k) / k);
    };
    return {nearest(rect.x, penX), nearest(rect.y, penY), rect.width, rect.height};
}
