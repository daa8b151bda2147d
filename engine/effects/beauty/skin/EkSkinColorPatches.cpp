/*
 * Turns face landmarks into two cheek squares and prepares the geometry for averaging their colour
 * on the GPU. A patch from EkSkinColorPatches becomes four vertices, and EkSkinColorTexelMap turns
 * those into a linear mapping from target texels to texture coordinates. The two steps share one
 * layout, x, y, u, v for each corner, and one corner order, so they must change together. The
 * reduction sides are worked out separately, from the square's side alone.
 */
#include "engine/effects/beauty/skin/EkSkinColorPatches.h"

#include "engine/render/api/XraContext.h"

#include <algorithm>
#include <cmath>

namespace {

SEkSkinColorPatch patchBetween(const SEkLandmark2D& a, const SEkLandmark2D& b, int32_t width,
                               int32_t height)
{
    // Points (100, 200) and (160, 280) are 100 apart, giving centre (130, 240) and side 85. In a
    // 1000 x 1000 output that is left -0.825, right -0.655, top 0.605 and bottom 0.435.
    const double centreX = std::floor((double(a.x) + double(b.x)) / 2.0);
    const double centreY = std::floor((double(a.y) + double(b.y)) / 2.0);
    const double side =
        std::floor(std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y)) * 0.85);
    const double w = std::max(1, width), h = std::max(1, height);
    SEkSkinColorPatch patch;
    patch.left = float((centreX - side / 2.0) / w * 2.0 - 1.0);
    patch.right = float((centreX + side / 2.0) / w * 2.0 - 1.0);
    patch.top = float(1.0 - (centreY - side / 2.0) / h * 2.0);
    patch.bottom = float(1.0 - (centreY + side / 2.0) / h * 2.0);
    // The weight is the area in pixels, 7225 for a side of 85, so the larger cheek counts more.
    patch.weight = side * side;
    return patch;
}

} // namespace

std::array<SEkSkinColorPatch, 2> EkSkinColorPatches(const std::vector<SEkLandmark2D>& points,
                                                    int32_t width, int32_t height)
{
    // Any other number of points yields two patches of weight 0, and the fixed indices below stay
    // in range.
    if (points.size() != kEkSkinColorLandmarkCount)
        return {};
    return {patchBetween(points[6], points[82], width, height),
            patchBetween(points[83], points[26], width, height)};
}

std::array<float, 16> EkSkinColorPatchVertices(const SEkSkinColorPatch& patch, bool bottomUp)
{
    static const float kCorners[4][2] = {
        {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    CXraContext* context = CXraContext::GetCurrentContext();
    std::array<float, 16> vertices{};
    for (int32_t corner = 0; corner < 4; ++corner) {
        const float* position = context ? context->GetScreenQuadCorner(corner) : kCorners[corner];
        // Corners 0 and 1 take the left edge, 2 and 3 the right; 0 and 2 the top.
        const float x = corner >= 2 ? patch.right : patch.left;
        const float y = corner & 1 ? patch.bottom : patch.top;
        const float v = (y + 1.0f) / 2.0f;
        float* vertex = vertices.data() + 4 * corner;
        vertex[0] = position[0];
        vertex[1] = position[1];
        // Device coordinates -1 to 1 become 0 to 1. A top edge at 0.605 gives v = 0.8025 in a
        // bottom-up texture and 0.1975 in a top-down one.
        vertex[2] = (x + 1.0f) / 2.0f;
        vertex[3] = bottomUp ? v : 1.0f - v;
    }
    return vertices;
}

SEkSkinColorTexelMap EkSkinColorTexelMap(const std::array<float, 16>& vertices, int32_t side)
{
    // Each vertex is x, y, u, v: u varies from corner 0 to corner 2 (floats
    // 0 and 8), v from corner 0 to corner 1 (floats 1 and 5). A texel's
    // centre lies at (index + 0.5) / side x 2 - 1 in device coordinates.
    const double scale = 2.0 / std::max(1, side);
    // With side 4, x running from -1 to 1 and u from 0.25 to 0.75, the origin is 0.3125 and the
    // step 0.125. Flipped corners only change the sign of the span, and a span of 0 gives a
    // constant coordinate instead of a division by zero.
    const auto axis = [&](size_t from, size_t to, float* origin, float* step) {
        const double span = double(vertices[to]) - double(vertices[from]);
        const double perUnit =
            span != 0.0 ? (double(vertices[to + 2]) - double(vertices[from + 2])) / span : 0.0;
        *origin = float(double(vertices[from + 2]) +
                        (0.5 * scale - 1.0 - double(vertices[from])) * perUnit);
        *step = float(scale * perUnit);
    };
    SEkSkinColorTexelMap map;
    axis(0, 8, &map.uOrigin, &map.uStep);
    axis(1, 5, &map.vOrigin, &map.vStep);
    return map;
}

std::vector<int32_t> EkSkinColorReductionSides(int32_t side)
{
    int32_t power = 0;
    while (power < 31 && (int64_t(1) << power) < int64_t(side))
        ++power;
    // The starting power of two is not listed itself: side 5 rounds up to 8 and gives 4, 2, 1. A
    // side of 1 or less gives an empty list.
    std::vector<int32_t> sides;
    int32_t current = int32_t(int64_t(1) << power);
    for (int32_t step = 0; step < power; ++step) {
        current = std::max(1, current / 2);
        sides.push_back(current);
    }
    return sides;
}
