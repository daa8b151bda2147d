/*
 * Feeds the engine's shape effect from two sources: the parameter table and the input frame.
 * bindCall passes the frame and its time to bindShapeParams, which writes the table rows first and
 * then, given a frame, the scaling from the scene rectangle onto the frame's bounds. That scaling
 * is computed by EkStoryboardSceneScaling, a free function without state.
 */
#include "engine/storyboard/effects/filters/EkStoryboardShape.h"

#include "engine/core/geometry/EkTransform.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

#include <algorithm>

namespace {

// The binding list is empty because bindShapeParams writes the parameters itself from
// kShapeBindings.
const SEkStoryboardEngineFilterSpec kShapeSpec = {
    "shape",
    {},
    SEkStoryboardEngineFilterSpec::EffectTime::Unchanged,
    SEkStoryboardEngineFilterSpec::Context::RenderOnly};

int32_t shapeTypeIndex(const CEkString& value)
{
    // Case counts, and any other text, the empty one included, gives 0.
    if (value == CEkString("ellipse"))
        return 1;
    return value == CEkString("path") ? 2 : 0;
}

int32_t shapeFillModeIndex(const CEkString& value)
{
    // An exact match, unlike EkGradientFillModeIndex: "Gradient" gives 0 here and 1 there.
    return value == CEkString("gradient") ? 1 : 0;
}

using Kind = EEkStoryboardBindingKind;

// In the order the effect reads them.
const EkStoryboardParamBindings kShapeBindings = {
    {Kind::Menu, "type", 100, nullptr, shapeTypeIndex},
    {Kind::Float, "anchorX", 200},
    {Kind::Float, "anchorY", 300},
    {Kind::Float, "scaleX", 400},
    {Kind::Float, "scaleY", 500},
    {Kind::Float, "rotationZ", 600},
    {Kind::Float, "transX", 700},
    {Kind::Float, "transY", 800},
    {Kind::Float, "centerX", 900},
    {Kind::Float, "centerY", 1000},
    {Kind::Float, "width", 1100},
    {Kind::Float, "height", 1200},
    {Kind::Float, "borderRadius", 1300},
    {Kind::StringAtStart, "pathDesc", 1400},
    {Kind::Menu, "fillMode", 1500, nullptr, shapeFillModeIndex},
    {Kind::Color, "color", 1600},
    {Kind::StringAtStart, "gradientDesc", 1700},
    {Kind::Boolean, "antialiasing", 1800},
};

// Kept out of the table because its value is computed from the input frame and not read from a
// storyboard parameter.
constexpr int32_t kSceneScalingId = -100;

} // namespace

void EkStoryboardSceneScaling(const SEkRect& scene, const SEkRect& frame, float values[6])
{
    const float sceneWidth = scene.right - scene.left;
    // With y pointing up, top is the larger value, so the height is top minus bottom; the frame
    // height below is taken the same way round.
    const float sceneHeight = scene.top - scene.bottom;
    if (sceneWidth == 0.0f || sceneHeight == 0.0f) {
        // A wipe passes no scene rectangle; dividing by its size would fill
        // the effect's transform with infinities.
        const float identity[6] = {1, 0, 0, 0, 1, 0};
        std::copy(identity, identity + 6, values);
        return;
    }
    // The calls stand in the reverse of the order in which they act on a point: the scene's lower
    // left corner moves to the origin, the size is scaled, and the result moves to the frame's
    // lower left corner. For a scene x range of 0 to 200 and a frame range of -50 to 50 the factor
    // is 0.5, and x = 200 lands on 200 * 0.5 - 50 = 50.
    CEkTransform transform = CEkTransform::fromTranslate(frame.left, frame.bottom);
    transform.scale((frame.right - frame.left) / sceneWidth,
                    (frame.top - frame.bottom) / sceneHeight);
    transform.translate(-scene.left, -scene.bottom);
    const float matrix[6] = {transform.m11(), transform.m12(), transform.m13(),
                             transform.m21(), transform.m22(), transform.m23()};
    std::copy(matrix, matrix + 6, values);
}

CEkStoryboardShape::CEkStoryboardShape(const SEkStoryboardEffectDesc* effectType,
                                       IEkVideoEffectResourceManager* resourceManager)
    : CEkStoryboardEngineFilter(effectType, resourceManager, kShapeSpec)
{
}

void CEkStoryboardShape::bindCall(CEkStoryboardEffectInstanceContext* context,
                                  const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input,
                                  IEkEffectSettings* settings)
{
    bindShapeParams(context, input, info.time, settings);
}

void CEkStoryboardShape::bindShapeParams(CEkStoryboardEffectInstanceContext* context,
                                         IEkVideoFrame* input, double time,
                                         IEkEffectSettings* settings)
{
    // Comes before the null test, so a call without a frame still sets every table parameter.
    EkBindStoryboardParams(context, time, resourceFolder, settings, kShapeBindings);
    if (!input)
        return;
    SEkImagePosition rect;
    SEkRational pixelAspectRatio, proxyScale;
    input->GetImagePosition(&rect);
    input->GetPixelAspectRatio(&pixelAspectRatio);
    input->GetProxyScale(&proxyScale);
    const SEkRect scene = input->GetAttribute(EkFrameAttrSceneBounding).toRect();
    // The bounds take in the pixel aspect ratio and the proxy scale, so the scaling can differ
    // between frames that share one scene rectangle.
    const SEkRect frame = EkVideoFrameRectToScaledBounds(rect, pixelAspectRatio, proxyScale);
    float values[6];
    EkStoryboardSceneScaling(scene, frame, values);
    settings->SetFloatArray(kSceneScalingId, values, 6);
}
