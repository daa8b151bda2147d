/*
 * Builds the geometry for drawing one track: texture coordinates for the four corners of a
 * rectangle, and the vertex data that carries them. The two corner functions answer coordinates in
 * one shared order, top-left, bottom-left, top-right, bottom-right, and the quad writer looks up
 * positions and coordinates by that same corner index. Changing the order in one place would
 * therefore twist the picture against its rectangle.
 */
#include "engine/storyboard/effects/effect/EkStoryboardTrackQuad.h"

#include "engine/core/geometry/EkTransform.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include <cmath>

namespace {

// A zero offset marks a vertex on the rectangle itself; the fringe entries repeat a corner's index
// and differ from it by their offset alone.
struct SQuadVertex {
    int32_t corner;
    float offsetX;
    float offsetY;
};

// Vertex order of the fixed index data.
constexpr SQuadVertex kQuadVertices[kEkStoryboardQuadVertexCount] = {
    {0, 0, 0},  {1, 0, 0},  {2, 0, 0}, {3, 0, 0}, {0, 0, 1}, {0, -1, 0},
    {1, -1, 0}, {1, 0, -1}, {2, 0, 1}, {2, 1, 0}, {3, 1, 0}, {3, 0, -1},
};

} // namespace

SEkStoryboardCorners EkStoryboardTextureCorners(bool bottomUp)
{
    // Bottom-up gives top 1 and bottom 0; top-down gives top 0 and bottom 1.
    const float top = bottomUp ? 1.0f : 0.0f;
    const float bottom = 1.0f - top;
    return {CEkPointF(0.0f, top), CEkPointF(0.0f, bottom), CEkPointF(1.0f, top),
            CEkPointF(1.0f, bottom)};
}

SEkStoryboardCorners EkAlphaPatternCorners(SEkStoryboardEffectInfo* pattern, double time,
                                           const CEkExpressionVarCtx* vars, float aspect,
                                           bool bottomUp)
{
    SEkStoryboardCorners corners = {CEkPointF(0.0f, 1.0f), CEkPointF(0.0f, 0.0f),
                                    CEkPointF(1.0f, 1.0f), CEkPointF(1.0f, 0.0f)};
    const auto value = [&](const char* name) {
        return float(pattern->getFloatParam(CEkString(name), time, vars));
    };
    const float anchorX = value("anchorX"), anchorY = value("anchorY");
    const float scaleX = value("scaleX"), scaleY = value("scaleY");
    const float rotation = value("rotationZ");
    const float transX = value("transX"), transY = value("transY");
    if (pattern->getBooleanParam(CEkString("intuitiveTransform"))) {
        // `aspect` matters in this branch alone; the plain placement below ignores it.
        const CEkNormalizedTransform placement(aspect, anchorX, anchorY, scaleX, scaleY, rotation,
                                               transX, transY, bottomUp ? 1 : 0);
        placement.mapQuad(corners[0], corners[1], corners[2], corners[3]);
        return corners;
    }
    // Together with the closing translate by the negative anchor, this makes rotation and scale
    // pivot about the anchor.
    CEkTransform placement =
        CEkTransform::fromTranslate(transX + anchorX, (bottomUp ? -transY : transY) + anchorY);
    // Angles within 0.001 of zero are skipped. The sign follows the texture's orientation, as it
    // does for transY.
    if (std::fabs(rotation) > 0.001f)
        placement.rotate(bottomUp ? -rotation : rotation);
    placement.scale(scaleX, scaleY);
    placement.translate(-anchorX, -anchorY);
    // A pattern stored top row first is sampled upside down.
    if (!bottomUp) {
        placement.translate(0.0f, 1.0f);
        placement.scale(1.0f, -1.0f);
    }
    for (CEkPointF& corner : corners)
        corner = placement.map(corner);
    return corners;
}

int32_t EkWriteStoryboardQuad(float* out, const SEkRect& rect,
                              const SEkStoryboardCorners* const* coordinates, int32_t count)
{
    // Indexed by `corner`, so this order must match that of the coordinate sets.
    const CEkPointF positions[4] = {CEkPointF(rect.left, rect.top),
                                    CEkPointF(rect.left, rect.bottom),
                                    CEkPointF(rect.right, rect.top),
                                    CEkPointF(rect.right, rect.bottom)};
    float* cursor = out;
    for (const SQuadVertex& vertex : kQuadVertices) {
        *cursor++ = positions[vertex.corner].x;
        *cursor++ = positions[vertex.corner].y;
        *cursor++ = vertex.offsetX;
        *cursor++ = vertex.offsetY;
        for (int32_t set = 0; set < count; ++set) {
            *cursor++ = (*coordinates[set])[size_t(vertex.corner)].x;
            *cursor++ = (*coordinates[set])[size_t(vertex.corner)].y;
        }
    }
    // One coordinate set gives 12 x 6 floats, 288 bytes; three give 12 x 10, 480 bytes. `out` must
    // have room for that.
    return int32_t((cursor - out) * sizeof(float));
}
