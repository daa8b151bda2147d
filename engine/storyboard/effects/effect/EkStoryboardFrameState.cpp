/*
 * Computes the placement and timing values a storyboard render works with, in free functions that
 * keep no state between calls. Output bounds are converted to scene units centred on zero, and
 * effect times in microseconds to scene time in milliseconds. Sticker and caption settings become
 * transforms, which can then be multiplied into a list of evaluated tracks. Two smaller helpers
 * place the soft edge of a progress pattern and fill in a rectangle's missing side. The y axis
 * points up throughout, so a rectangle's top is its larger value.
 */
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"

#include <algorithm>
#include <climits>
#include <cmath>

SEkRect EkStoryboardSceneViewport(const SEkRect& outputBounds, double sceneWidth,
                                  double sceneHeight, int32_t fitMode)
{
    const float w = float(sceneWidth), h = float(sceneHeight);
    SEkRect scene;
    if (fitMode == 2)
        scene = SEkRect{-w / 2.0f, h / 2.0f, w / 2.0f, -h / 2.0f};
    else
        outputBounds.panAndScan(w, h, 0.0f, fitMode == 1 ? 0.0f : 1.0f, &scene);
    // Takes x as a fraction of the scene's placed width, then rescales it to scene units about
    // zero. With the scene placed at -960 to 960 and w = 1280, x = 480 gives 1440 / 1920 * 1280 -
    // 640 = 320. The placed rectangle needs an extent on both axes, since both are divisors.
    const auto toSceneX = [&](float x) {
        return (x - scene.left) / (scene.right - scene.left) * w - w / 2.0f;
    };
    const auto toSceneY = [&](float y) {
        return (y - scene.bottom) / (scene.top - scene.bottom) * h - h / 2.0f;
    };
    return SEkRect{toSceneX(outputBounds.left), toSceneY(outputBounds.top),
                   toSceneX(outputBounds.right), toSceneY(outputBounds.bottom)};
}

bool EkMapStoryboardTime(int64_t current, int64_t start, int64_t end, double duration,
                         bool stretchToClip, SEkStoryboardTimeMapping* mapping)
{
    // INT64_MIN marks an unset time and would overflow the subtraction below. The mapping is left
    // untouched in this case.
    if (current == INT64_MIN || start == INT64_MIN)
        return false;
    mapping->sceneTime = double(current - start) * 0.001;
    mapping->timeScale = 1.0;
    // A clip of no length would make the scale infinite and stretch every
    // track to nothing: such a clip plays at the description's own pace.
    if (end == INT64_MIN || end <= start)
        return true;
    // Both lengths are in milliseconds here. A description of 2000 over a clip of 4 s gives 0.5,
    // so a stretched scene is at 500 after one second.
    const double ratio = duration / (double(end - start) * 0.001);
    // The scale is reported whether or not the clip is stretched; only the scene time depends on
    // the flag.
    mapping->timeScale = ratio < 0.0001 ? 1.0 : ratio;
    if (stretchToClip)
        mapping->sceneTime *= ratio;
    return true;
}

CEkTransform EkStoryboardStickerTransform(IEkEffectSettings* settings,
                                          const SEkStoryboardDescription& description)
{
    using Desc = CEkStoryboardDesc;
    const float scale = float(settings->GetFloatVal(Desc::ParamStickerScale));
    // Mirroring is a negative scale on one axis. At scale 1 it yields -1, which is far enough from
    // 1 to pass the threshold further down, so a flip alone is still applied.
    const float scaleX = settings->GetBooleanVal(Desc::ParamStickerFlipHoz) ? -scale : scale;
    const float scaleY = settings->GetBooleanVal(Desc::ParamStickerFlipVer) ? -scale : scale;
    const float rotation = float(settings->GetFloatVal(Desc::ParamStickerRotZ));
    CEkTransform transform = CEkTransform::fromTranslate(
        float(settings->GetFloatVal(Desc::ParamStickerOffsetX) +
              settings->GetFloatVal(Desc::ParamStickerTransX) + description.stickerCenterX),
        float(settings->GetFloatVal(Desc::ParamStickerOffsetY) +
              settings->GetFloatVal(Desc::ParamStickerTransY) + description.stickerCenterY));
    if (std::fabs(rotation) > 0.001f)
        transform.rotate(rotation);
    if (std::fabs(scaleX - 1.0f) > 0.001f || std::fabs(scaleY - 1.0f) > 0.001f)
        transform.scale(scaleX, scaleY);
    return transform;
}

bool EkStoryboardCaptionTransform(IEkEffectSettings* settings, CEkTransform* transform)
{
    using Desc = CEkStoryboardDesc;
    *transform = CEkTransform();
    const float anchorX = float(settings->GetFloatVal(Desc::ParamCaptionAnchorX));
    const float anchorY = float(settings->GetFloatVal(Desc::ParamCaptionAnchorY));
    const float scaleX = float(settings->GetFloatVal(Desc::ParamCaptionScaleX));
    const float scaleY = float(settings->GetFloatVal(Desc::ParamCaptionScaleY));
    const float rotation = float(settings->GetFloatVal(Desc::ParamCaptionRotZ));
    const float transX = float(settings->GetFloatVal(Desc::ParamCaptionTransX));
    const float transY = float(settings->GetFloatVal(Desc::ParamCaptionTransY));
    // Tiny deviations count as no change, so that settings left at their neutral values report
    // false and the caller can skip the transform.
    const bool scaled = std::fabs(scaleX - 1.0f) >= 0.001f || std::fabs(scaleY - 1.0f) >= 0.001f;
    const bool rotated = std::fabs(rotation) >= 0.01f;
    const bool moved = std::fabs(transX) >= 0.01f || std::fabs(transY) >= 0.01f;
    if (!scaled && !rotated && !moved)
        return false;
    CEkTransform placement;
    if (scaled || rotated) {
        // The opposite translations around rotation and scale make the anchor the pivot: with
        // anchor 100 and scale 2, the point 100 maps to 100 + 2 * (100 - 100) = 100.
        placement = CEkTransform::fromTranslate(anchorX, anchorY);
        placement.rotate(rotation);
        placement.scale(scaleX, scaleY);
        placement.translate(-anchorX, -anchorY);
    }
    *transform = moved ? placement * CEkTransform::fromTranslate(transX, transY) : placement;
    return true;
}

// Recurses into groups and changes the tracks in place. The product accumulates, so calling this
// twice on the same list applies the transform twice. Entries with neither a group nor a track are
// passed over.
void EkApplyTransformToTracks(SEkStoryboardInstanceList& items, const CEkTransform& transform)
{
    for (SEkStoryboardInstanceEntry& entry : items) {
        if (entry.isGroup())
            EkApplyTransformToTracks(entry.group->children, transform);
        else if (entry.track)
            entry.track->transform *= transform;
    }
}

void EkComputeProgressEdge(float progress, float softness, float* low, float* high)
{
    // The band of width s slides from just below 0 to just above 1. With s = 0.5, progress 0 gives
    // -0.5 to 0, progress 0.5 gives 0.25 to 0.75 and progress 1 gives 1 to 1.5. The minimum keeps
    // the two edges apart when the softness is zero.
    const float s = std::max(softness, 0.001f);
    *low = progress * (1.0f + s) - s;
    *high = *low + s;
}

void EkCompleteStoryboardRect(SEkRect& rect, float aspect)
{
    // Written as a negation so that a NaN aspect is refused along with zero and negative ones; the
    // rectangle then stays as it was.
    if (!(aspect > 0.0f))
        return;
    if (rect.left >= rect.right) {
        // With top 540, bottom -540 and an aspect of 16/9 the width is 1920; left and right both
        // at 100 become -860 and 1060.
        const float width = (rect.top - rect.bottom) * aspect;
        const float centre = (rect.left + rect.right) / 2.0f;
        rect.left = centre - width / 2.0f;
        rect.right = centre + width / 2.0f;
    }
    else {
        // This branch replaces the height even when there already is one, so callers should pass
        // only rectangles that lack a side.
        const float height = (rect.right - rect.left) / aspect;
        const float centre = (rect.top + rect.bottom) / 2.0f;
        rect.top = centre + height / 2.0f;
        rect.bottom = centre - height / 2.0f;
    }
}
