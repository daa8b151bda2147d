/*
 * Turns a list of single-quad draws into fewer draws by baking each quad's transform into its
 * vertices and chaining the vertices into triangle strips. One pass over the draws keeps at most
 * one strip open: a quad the atlas holds joins it or starts a new one, and any other draw passes
 * through unchanged and closes it. Draw order is therefore kept. Draws and sources are read by the
 * same index, so there must be a source for every draw.
 */
#include "engine/storyboard/effects/text/EkGlyphQuadBatching.h"

#include "engine/storyboard/effects/text/EkGlyphAtlas.h"

namespace {

// Compared exactly, because a strip has a single colour for all its quads.
bool sameColor(const SEkColor& a, const SEkColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The quad's corners (top-left, bottom-left, top-right, bottom-right) under
// `model`, sampling the atlas place, joined to the strip's earlier quads by
// two repeated vertices (degenerate triangles).
void appendQuad(std::vector<float>& strip, const CEkTransform& model, const SEkRect& quad,
                const CEkGlyphAtlas::SPlace& place)
{
    const float corners[4][4] = {{quad.left, quad.top, place.left, place.top},
                                 {quad.left, quad.bottom, place.left, place.bottom},
                                 {quad.right, quad.top, place.right, place.top},
                                 {quad.right, quad.bottom, place.right, place.bottom}};
    const auto vertex = [&](const float* corner) {
        const CEkPointF p = model.map(CEkPointF(corner[0], corner[1]));
        strip.insert(strip.end(), {p.x, p.y, corner[2], corner[3]});
    };
    if (!strip.empty()) {
        // Copied first: inserting from the vector itself may reallocate it.
        const size_t last = strip.size() - 4;
        // The previous quad's last vertex and the new quad's first are repeated, which makes six
        // vertices per added quad. The new quad so starts at an even position and keeps its
        // winding.
        const float repeated[4] = {strip[last], strip[last + 1], strip[last + 2], strip[last + 3]};
        strip.insert(strip.end(), repeated, repeated + 4);
        vertex(corners[0]);
    }
    for (const auto& corner : corners)
        vertex(corner);
}

} // namespace

std::vector<SEkShapeDraw> EkBatchGlyphQuads(std::vector<SEkShapeDraw>& draws,
                                            const std::vector<SEkGlyphQuadSource>& sources,
                                            const CEkGlyphAtlas& atlas,
                                            const CEkMatrix4x4& projection, int32_t stripBytes)
{
    // The limit is counted in floats: 256 bytes give 64, which hold a first quad of 16 floats and
    // two more of 24 each.
    const size_t stripLimit = size_t(stripBytes) / sizeof(float);
    constexpr size_t kQuadFloats = 6 * 4;
    std::vector<SEkShapeDraw> out;
    // At most one draw is pushed per input, so this reserve keeps `out` from reallocating, which
    // would leave `open` dangling.
    out.reserve(draws.size());
    SEkShapeDraw* open = nullptr;
    int32_t openLayer = -1;
    for (size_t i = 0; i < draws.size(); ++i) {
        SEkShapeDraw& draw = draws[i];
        const SEkGlyphQuadSource& quad = sources[i];
        // Copied before the draw may be moved from, as appendQuad needs it afterwards.
        const SEkRect rect = draw.quad;
        // Strip vertices hold only x and y, with no w for perspective, so projective models are
        // left out.
        const CEkGlyphAtlas::SPlace* place = draw.program == CEkStoryboardPipelines::Shape &&
                                                     quad.model.type() < CEkTransform::TypeProject
                                                 ? atlas.find(quad.key, quad.layer, draw.texture)
                                                 : nullptr;
        if (!place) {
            out.push_back(std::move(draw));
            open = nullptr;
            continue;
        }
        const bool joins = open && openLayer == quad.layer && open->blendIndex == draw.blendIndex &&
                           open->useShapeColor == draw.useShapeColor &&
                           open->rgbGain == draw.rgbGain &&
                           sameColor(open->shapeColor, draw.shapeColor) &&
                           open->strip.size() + kQuadFloats <= stripLimit;
        if (!joins) {
            out.push_back(std::move(draw));
            open = &out.back();
            open->texture = atlas.texture(quad.layer);
            // The model is already applied to the vertices, so only the projection is left for the
            // shader.
            open->mvp = projection;
            openLayer = quad.layer;
        }
        appendQuad(open->strip, quad.model, rect, *place);
    }
    return out;
}
