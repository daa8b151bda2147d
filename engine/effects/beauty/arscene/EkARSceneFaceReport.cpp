/*
 * Converts detected faces from frame pixels to normalised coordinates and delivers them in two
 * calls, first the whole faces and then ids with matching rectangles. The conversion works on a
 * copy, so the frame state stays in pixels.
 */
#include "engine/effects/beauty/arscene/EkARSceneFaceReport.h"

#include "engine/effects/beauty/arscene/EkARSceneContextInterface.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>
#include <cmath>

namespace {

// From frame pixels to -1..1 over the scaled bounds; rounded first when asked,
// half up also below zero, so that a border pixel lands exactly on the edge.
struct SNormaliser {
    const SEkARSceneFrameState& state;
    float scaleX = 1.0f, scaleY = 1.0f;

    explicit SNormaliser(const SEkARSceneFrameState& state) : state(state)
    {
        const SEkRect scaled =
            EkVideoFrameRectToScaledBounds(state.frameRect, state.pixelAspectRatio, state.proxyScale);
        // The factors stay 1 for an empty frame, which avoids dividing by zero. A frame 1920 wide
        // with scaled bounds 960 wide gives 0.5.
        if (state.width() > 0 && state.height() > 0) {
            scaleX = (scaled.right - scaled.left) / float(state.width());
            scaleY = (scaled.top - scaled.bottom) / float(state.height());
        }
    }
    float x(float pixel, bool round) const
    {
        float canvas = EkPixelXToCanvasX(pixel, state.frameRect);
        // For -2.5 this gives -2, where std::round would give -3.
        if (round)
            canvas = std::floor(canvas + 0.5f);
        return EkBoundsToNdcX(canvas * scaleX, state.scaledBounds);
    }
    float y(float pixel, bool round) const
    {
        float canvas = EkPixelYToCanvasY(pixel, state.frameRect);
        if (round)
            canvas = std::floor(canvas + 0.5f);
        return EkBoundsToNdcY(canvas * scaleY, state.scaledBounds);
    }
};

} // namespace

std::vector<SEkDetectedFace> EkARSceneNormalisedFaces(const SEkARSceneFrameState& state)
{
    const SNormaliser to(state);
    std::vector<SEkDetectedFace> faces = state.detection.faces;
    for (SEkDetectedFace& face : faces) {
        face.rect[0] = to.x(face.rect[0], true);
        face.rect[1] = to.y(face.rect[1], true);
        face.rect[2] = to.x(face.rect[2], true);
        face.rect[3] = to.y(face.rect[3], true);
        // Points are x, y pairs; the bound leaves an odd last value unconverted instead of reading
        // past the end.
        for (size_t i = 0; i + 1 < face.landmarks.size(); i += 2) {
            face.landmarks[i] = to.x(face.landmarks[i], false);
            face.landmarks[i + 1] = to.y(face.landmarks[i + 1], false);
        }
    }
    return faces;
}

void EkARSceneReportFaces(IEkARSceneFaceInfoReceiver* receiver, const SEkARSceneFrameState& state)
{
    if (!receiver)
        return;
    const std::vector<SEkDetectedFace> faces = EkARSceneNormalisedFaces(state);
    receiver->OnFaces(faces);
    // Both lists are filled in step, so an id and its rectangle share an index.
    std::vector<uint32_t> ids;
    std::vector<std::array<float, 4>> rects;
    for (const SEkDetectedFace& face : faces) {
        ids.push_back(face.id);
        // Each side is limited only towards its own frame edge: a left side at -1.2 is reported as
        // -1. The faces sent just before keep their unclamped rectangles.
        rects.push_back({std::max(-1.0f, face.rect[0]), std::min(1.0f, face.rect[1]),
                         std::min(1.0f, face.rect[2]), std::max(-1.0f, face.rect[3])});
    }
    receiver->OnFaceRects(ids, rects);
}
