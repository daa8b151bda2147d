/*
 * Draws one filled vector figure over a copy of the input frame and defines the settings it reads.
 * A render copies the input, asks the context to bring its cached path up to date, and hands path,
 * placement and fill to the path renderer. The path lives in the context and the renderer in the
 * effect, so either can be dropped without the other. InitRenderer has to succeed before a figure
 * is drawn; without a renderer the result is the copied input alone.
 */
#include "engine/face/effects/EkShape.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/face/effects/EkFiniteColorParam.h"
#include "engine/face/effects/EkShapeContext.h"
#include "engine/face/effects/EkShapeDescriptions.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathRenderer.h"

namespace {

// Normal blending over the copied input.
constexpr int32_t kBlendNormal = 1;

// Mode 1 parses the gradient text and does not read the colour; any other value gives a solid
// colour. A gradient text that does not parse still yields a gradient fill, not the solid colour.
SEkPathFill fillOf(IEkEffectSettings* settings)
{
    SEkPathFill fill;
    if (settings->GetMenuVal(CEkShapeDesc::ParamFillMode) == 1) {
        EkParseShapeGradient(settings->GetStringVal(CEkShapeDesc::ParamGradientDesc), &fill);
        return fill;
    }
    const SEkColor color = EkFiniteColorParam(settings, CEkShapeDesc::ParamColor);
    fill.red = color.red;
    fill.green = color.green;
    fill.blue = color.blue;
    fill.alpha = color.alpha;
    return fill;
}

} // namespace

// renderEffect casts its context back to CEkShapeContext and draws nothing over the input when the
// cast fails, so this type and that cast have to change together.
EkResult CEkShapeDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkShapeContext(this);
    return EkOk;
}

void CEkShapeDesc::defineParameters()
{
    // The defaults leave the input unchanged, because type 0 with width and height 0 counts as
    // identity.
    defineMenuParam(ParamType, 0, 3);
    defineFloatArrayParam(ParamBaseMatrix);
    defineFloatParam(ParamAnchorX, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamAnchorY, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    // 3600000 degrees is 10000 full turns, so an angle may run far past 360 without being wrapped
    // first.
    defineFloatParam(ParamRotZ, 0.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamTransX, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamTransY, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamCenterX, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamCenterY, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamWidth, 0.0, 0.0, 100000.0);
    defineFloatParam(ParamHeight, 0.0, 0.0, 100000.0);
    defineFloatParam(ParamBorderRadius, 0.0, 0.0, 100000.0);
    defineStringParam(ParamPathDesc, EkFxStringOther, CEkString());
    defineMenuParam(ParamFillMode, 0, 2);
    defineColorParam(ParamColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
    defineStringParam(ParamGradientDesc, EkFxStringOther, CEkString());
    defineBooleanParam(ParamAntialiasing, true);
}

CEkShape::CEkShape() = default;
// Defined here because unique_ptr needs the complete CEkPathRenderer to destroy it, and the header
// only declares that class.
CEkShape::~CEkShape() = default;

// For type 2 only an empty text counts as identity. A text whose parts are all malformed passes
// this test, and renderEffect catches it later by its empty path. inputIndex is written only for
// an identity.
bool CEkShape::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings, IEkEffectContext*,
                          int32_t, uint32_t* inputIndex)
{
    const uint32_t type = settings->GetMenuVal(CEkShapeDesc::ParamType);
    bool identity = false;
    if (type == 0 || type == 1) {
        // Written so that a size that is not a number draws nothing either.
        identity = !(settings->GetFloatVal(CEkShapeDesc::ParamWidth) > 0.0) ||
                   !(settings->GetFloatVal(CEkShapeDesc::ParamHeight) > 0.0);
    }
    else if (type == 2) {
        identity = settings->GetStringVal(CEkShapeDesc::ParamPathDesc).isEmpty();
    }
    if (identity)
        *inputIndex = 0;
    return identity;
}

void CEkShape::buildPipelines()
{
    if (m_pathRenderer)
        m_pathRenderer->preparePipelines();
}

EkResult CEkShape::InitRenderer()
{
    // The base goes first; when it fails, no renderer is made here.
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    m_pathRenderer = std::make_unique<CEkPathRenderer>();
    return EkOk;
}

void CEkShape::releaseRenderer()
{
    m_pathRenderer.reset();
}

// Unlike releaseRenderer, this keeps the renderer object itself. The cached path belongs to the
// context and is not touched.
void CEkShape::releaseCachedResources()
{
    if (m_pathRenderer)
        m_pathRenderer->releaseResources();
}

EkResult CEkShape::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                IEkEffectSettings* settings, IEkEffectContext* context, int32_t)
{
    // The copy comes first because the later early returns count on the output already holding the
    // input.
    const EkResult copied = EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
    if (EkFailed(copied))
        return copied;
    // A caller that skipped the identity test still gets the input alone,
    // not a figure of negative size.
    uint32_t identityInput = 0;
    auto* shapeContext = dynamic_cast<CEkShapeContext*>(context);
    if (!shapeContext || !m_pathRenderer ||
        isIdentity(inputs, 1, settings, context, 0, &identityInput))
        return EkOk;
    // Has to run before path() is read: a rebuild releases the old path, and a pointer taken
    // earlier could be left dangling.
    shapeContext->updatePath(settings);
    const CEkGraphicsPath* path = shapeContext->path();
    CXraContext* renderContext = CXraContext::GetCurrentContext();
    if (!path || path->isEmpty() || !renderContext)
        return EkOk;

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The projection spans the scaled bounds while the target rectangle below uses the image
    // position's size, so path coordinates follow the bounds and not the pixel size.
    const SEkRect bounds = EkVideoFrameScaledBounds(output);
    CEkMatrix4x4 projection;
    projection.ortho(bounds.left, bounds.right, bounds.bottom, bounds.top, -1.0f, 1.0f);
    const bool antialias = settings->GetBooleanVal(CEkShapeDesc::ParamAntialiasing);
    m_pathRenderer->drawPath(output->GetTexture(), {0, 0, rect.width, rect.height},
                             renderContext->GetClipSpaceCorrectionMatrix() * projection,
                             kBlendNormal, antialias ? EkPathDrawMultisample : 0, path,
                             EkApplyShapeTransform(settings), fillOf(settings));
    return EkOk;
}
