/*
 * Masks a frame by handing the work to one of two dependent effects. A text description, when
 * there is one, takes precedence and goes to the storyboard; otherwise the regions and their
 * options are copied into settings for the shape mask, which renders straight into the output.
 * InitRenderer has to bind both effects before either path can run, and releaseRenderer gives them
 * up again. Where a program or settings object cannot be made, the input is copied to the output
 * so that the frame still has a picture.
 */
#include "engine/effects/geometry/EkMaskGenerator.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkMaskGeneratorContext.h"
#include "engine/effects/geometry/EkMaskRegionParams.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/effects/geometry/EkStoryboardParamIds.h"
#include "engine/render/api/XraContext.h"

#include <utility>

namespace {

using MaskParam = CEkMaskGeneratorDesc::Param;

// Draws the mask over the frame below it: rgb = mask.rgb x (1 - mask.a) +
// frame.rgb x mask.a, alpha = mask.a.
SEkGpuProgramDesc textMaskProgram()
{
    // With mask rgb 0.8, mask alpha 0.25 and frame rgb 0.4, the result is 0.8 x 0.75 + 0.4 x 0.25
    // = 0.7. The alpha factors one and zero replace the frame's alpha by the mask's, here 0.25.
    SEkGpuProgramDesc desc;
    desc.fragment = "CopyTexture2DCommon";
    desc.blend.enable = 1;
    desc.blend.srcColorFactor = XraBlendOneMinusSrcAlpha;
    desc.blend.dstColorFactor = XraBlendSrcAlpha;
    desc.blend.colorOperation = XraBlendAdd;
    desc.blend.srcAlphaFactor = XraBlendOne;
    desc.blend.dstAlphaFactor = XraBlendZero;
    desc.blend.alphaOperation = XraBlendAdd;
    return desc;
}

// Clearing the pointer makes a second call do nothing, so the destructor can follow
// releaseRenderer without releasing a reference twice.
void releaseEffect(IEkVideoEffect** effect)
{
    if (*effect)
        (*effect)->Release();
    *effect = nullptr;
}

} // namespace

// InitRenderer asks for its dependents by these same two names; a change to one list has to be
// made in the other.
CEkMaskGeneratorDesc::CEkMaskGeneratorDesc(const char* name)
    : CEkDependentEffectsDescriptor(name, {"storyboard", "shape mask"})
{
}

void CEkMaskGeneratorDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    EkCreateMaskRegionInfoFor(id, ParamRegionInfo, data);
}

// The concrete type matters: preloadResources and renderEffect cast the context back to
// CEkMaskGeneratorContext to reach the storyboard's context, and preloadResources does nothing
// when that cast gives null.
EkResult CEkMaskGeneratorDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkMaskGeneratorContext(this);
    return EkOk;
}

void CEkMaskGeneratorDesc::defineParameters()
{
    defineObjectParam(ParamRegionInfo, nullptr);
    defineFloatParam(ParamFeatherWidth, 0.0, 0.0, 1000.0);
    defineBooleanParam(ParamKeepRGB, false);
    defineBooleanParam(ParamInverseRegion, false);
    defineStringParam(ParamCoordinateSystem, EkFxStringOther, CEkString("ndc"));
    defineStringParam(ParamTextMaskDescription, EkFxStringText, CEkString());
    defineBooleanParam(ParamFeatherCompensation, true);
    defineBooleanParam(ParamIsCaption, false);
}

CEkMaskGenerator::CEkMaskGenerator() : m_textMaskProgram(textMaskProgram()) {}

CEkMaskGenerator::~CEkMaskGenerator()
{
    releaseDependents();
}

void CEkMaskGenerator::releaseDependents()
{
    releaseEffect(&m_storyboardEffect);
    releaseEffect(&m_shapeMaskEffect);
}

bool CEkMaskGenerator::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                  IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Either source of a mask is enough to render. The frame passes through only when no region
    // data is held and the text is empty as well.
    if (CEkMaskRegionInfoHold(settings, MaskParam::ParamRegionInfo).held() ||
        !settings->GetStringVal(MaskParam::ParamTextMaskDescription).isEmpty())
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkMaskGenerator::InitRenderer()
{
    if (EkFailed(CEkBaseGPUVideoEffect::InitRenderer()) || !CXraContext::GetCurrentContext())
        return EkErrUnexpected;
    m_sampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    // Dropping earlier references first keeps a repeated initialization from overwriting, and so
    // leaking, the ones still held.
    releaseDependents();
    GetDependentEffect(CEkByteArray("storyboard"), &m_storyboardEffect);
    GetDependentEffect(CEkByteArray("shape mask"), &m_shapeMaskEffect);
    // Both effects are required even if only one kind of mask will be used, which lets
    // renderRegions use its pointer unchecked. If both are missing, the message names the
    // storyboard.
    if (!m_storyboardEffect || !m_shapeMaskEffect) {
        ekCritical("Mask generator is missing its %s effect!",
                   m_storyboardEffect ? "shape mask" : "storyboard");
        // One of the two may have been found; it is released so that a failed initialization
        // leaves neither bound.
        releaseDependents();
        return EkErrUnexpected;
    }
    return EkOk;
}

void CEkMaskGenerator::releaseRenderer()
{
    m_sampler.Reset();
    m_textMaskProgram.release();
    releaseDependents();
}

// Translates the mask generator's settings into fresh storyboard settings: the description and the
// caption flag are carried over, and the background is always turned off.
IEkEffectSettings* CEkMaskGenerator::textMaskSettings(IEkEffectSettings* settings)
{
    IEkEffectSettings* values = nullptr;
    if (!m_storyboardEffect || EkFailed(m_storyboardEffect->CreateSettings(&values)) || !values)
        return nullptr;
    values->SetStringVal(EkStoryboardText,
                         settings->GetStringVal(MaskParam::ParamTextMaskDescription));
    values->SetBooleanVal(EkStoryboardNoBackground, true);
    values->SetBooleanVal(EkStoryboardIsCaption,
                          settings->GetBooleanVal(MaskParam::ParamIsCaption));
    return values;
}

void CEkMaskGenerator::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                        const SEkEffectOutputSpec* outputSpec, bool option)
{
    auto* own = dynamic_cast<CEkMaskGeneratorContext*>(context);
    if (!m_storyboardEffect || !own)
        return;
    // The context comes from the mask generator's own context, so what is preloaded here serves
    // every instance that shares it.
    IEkEffectContext* storyboardContext = own->ensureStoryboardContext(m_storyboardEffect);
    SEkCountedHolder<IEkEffectSettings> values;
    // textMaskSettings returns a reference owned by its caller, which the holder takes over; null
    // means there is nothing to preload.
    values.object = textMaskSettings(settings);
    if (values.object)
        m_storyboardEffect->PreloadResources(storyboardContext, values.object, outputSpec, option);
}

EkResult CEkMaskGenerator::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings* settings, IEkEffectContext* context,
                                        int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    if (settings->GetStringVal(MaskParam::ParamTextMaskDescription).isEmpty())
        return renderRegions(inputs[0], output, settings);
    // Only the text path draws with this program, so it is built here for the output's variant and
    // region masks never depend on it.
    if (!m_textMaskProgram.build(variant))
        return EkCopyInputAfterFailure("Failed to build the mask generator's text mask program!",
                                       info().name.constData(), inputs[0], output,
                                       resourceManager());
    return renderText(inputs[0], output, settings, dynamic_cast<CEkMaskGeneratorContext*>(context),
                      variant);
}

EkResult CEkMaskGenerator::renderRegions(IEkVideoFrame* input, IEkVideoFrame* output,
                                         IEkEffectSettings* settings)
{
    SEkCountedHolder<IEkEffectSettings> values;
    if (EkFailed(m_shapeMaskEffect->CreateSettings(&values.object)) || !values.object) {
        ekCritical("Mask generator gets no settings of its shape mask!");
        // A copied frame counts as success: the caller gets the unmasked picture and the log
        // carries the error.
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    using ShapeMask = CEkShapeMaskDesc::Param;
    // A named local keeps the region data held until Render has returned; a temporary would let go
    // of it at the end of its statement.
    const CEkMaskRegionInfoHold regions(settings, MaskParam::ParamRegionInfo);
    values.object->SetArbDataVal(ShapeMask::ParamRegionInfo, regions.data());
    // Each pair holds the mask generator's id first and the shape mask's id second. The two enums
    // are separate, so another shared switch needs a pair of its own here.
    for (const auto& [from, to] :
         {std::pair<int32_t, int32_t>{MaskParam::ParamKeepRGB, ShapeMask::ParamKeepRGB},
          {MaskParam::ParamInverseRegion, ShapeMask::ParamInverseRegion},
          {MaskParam::ParamFeatherCompensation, ShapeMask::ParamFeatherCompensation}})
        values.object->SetBooleanVal(to, settings->GetBooleanVal(from));
    values.object->SetStringVal(ShapeMask::ParamCoordinateSystem,
                                settings->GetStringVal(MaskParam::ParamCoordinateSystem));
    values.object->SetFloatVal(ShapeMask::ParamFeatherWidth,
                               settings->GetFloatVal(MaskParam::ParamFeatherWidth));
    // The shape mask gets one input and no context, and its result is returned unchanged.
    return m_shapeMaskEffect->Render(&input, 1, output, values.object, nullptr, 0);
}
