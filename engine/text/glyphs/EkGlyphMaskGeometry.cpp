#include "engine/text/glyphs/EkGlyphMaskGeometry.h"

#include <algorithm>
#include <cmath>

void EkComputeGlyphMaskGeometry(const SEkRectF& rect, float scale, int32_t maxSize,
                                int32_t padding, int32_t size[2], SEkRectF& covered)
{
    const int32_t margin = 4 * padding;
    const int32_t contentWidth = std::max(1, int32_t(std::ceil(scale * rect.width)));
    const int32_t contentHeight = std::max(1, int32_t(std::ceil(scale * rect.height)));
    int32_t width = contentWidth + margin;
    int32_t height = contentHeight + margin;
    if (width > maxSize || height > maxSize) {
        // Room left for the content once the margins are taken; never less
        // than one pixel so that a tiny maximum still gives a texture.
        const double room = std::max(1, maxSize - margin);
        double k;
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
}

SEkRectF EkAlignRectToPixelGrid(const SEkRectF& rect, float scale, float penX, float penY)
{
    if (!(scale > 0.0f) || !rect.hasArea())
        return rect;
    const double k = scale;
    const auto down = [k](double edge, double pen) {
        return pen + std::floor((edge - pen) * k) / k;
    };
    const auto up = [k](double edge, double pen) { return pen + std::ceil((edge - pen) * k) / k; };
    const double left = down(rect.x, penX), top = down(rect.y, penY);
    return {float(left), float(top), float(up(rect.right(), penX) - left),
            float(up(rect.bottom(), penY) - top)};
}
