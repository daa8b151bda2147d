/*
 * Prepares and starts the render of a mask made of vector regions: it declares the settings, holds
 * the GPU programs, samplers and buffers, and gathers one frame's settings into a parameter block.
 * renderEffect builds the programs for the frame's variant, has EkBuildShapeMaskMeshes turn the
 * regions into meshes on the host, and hands them to draw. InitRenderer has to run first, because
 * the max blending flag it stores decides which programs are built here and used for drawing. When
 * the programs or the timeline scale can't be used, the input is copied to the output instead.
 */
#include "engine/effects/geometry/EkShapeMask.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkMaskRegionParams.h"
#include "engine/effects/geometry/EkShapeMaskRenderParams.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/render/api/XraContext.h"

namespace {

SEkGpuProgramDesc copyProgram(const SXraBlendState& blend)
{
    SEkGpuProgramDesc desc;
    desc.fragment = "CopyTexture2DCommon";
    desc.blend = blend;
    return desc;
}

SEkGpuProgramDesc maskProgram(bool maxBlending)
{
    SEkGpuProgramDesc desc;
    desc.vertex = "MaskGenerator";
    desc.fragment = "MaskGenerator";
    // Two floats of position, then one of intensity, in the order the tessellation writes each
    // vertex; the two must change together.
    desc.attributeFloats = {2, 1};
    desc.topology = XraTriangleList;
    // Where regions overlap the larger intensity stays: 0.4 and 0.7 leave 0.7, whichever is drawn
    // first.
    if (maxBlending)
        desc.blend = EkBlendState(XraBlendOne, XraBlendOne, XraBlendMax);
    return desc;
}

SEkGpuProgramDesc maskBlendProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "MaskGeneratorBlend";
    return desc;
}

} // namespace

CEkShapeMaskDesc::CEkShapeMaskDesc(const char* name)
    : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
{
}

void CEkShapeMaskDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    EkCreateMaskRegionInfoFor(id, ParamRegionInfo, data);
}

void CEkShapeMaskDesc::defineParameters()
{
    defineObjectParam(ParamRegionInfo, nullptr);
    defineFloatParam(ParamFeatherWidth, 0.0, 0.0, 1000.0);
    defineFloatParam(ParamInnerIntensity, 1.0, 0.0, 1.0);
    defineBooleanParam(ParamKeepRGB, false);
    defineBooleanParam(ParamInverseRegion, false);
    defineStringParam(ParamCoordinateSystem, EkFxStringOther, CEkString("ndc"));
    defineBooleanParam(ParamFeatherCompensation, true);
}

// CopyApply's blend gives the source times the alpha already in the target, so the mask must be
// there before the copy. CopyInvert's gives target minus source, which is 1 minus the mask once
// the target is cleared to 1.
CEkShapeMask::CEkShapeMask()
    : m_copyPrograms{CEkGpuEffectProgram(
                         copyProgram(EkBlendState(XraBlendDstAlpha, XraBlendZero, XraBlendAdd))),
                     CEkGpuEffectProgram(copyProgram(
                         EkBlendState(XraBlendOne, XraBlendOne, XraBlendReverseSubtract)))},
      m_maskBlendProgram(maskBlendProgram()), m_indexBuffer(XraBufferIndex, XraBufferUpdateDynamic),
      m_vertexBuffer(XraBufferVertex, XraBufferUpdateDynamic),
      m_maskPrograms{CEkGpuEffectProgram(maskProgram(false)),
                     CEkGpuEffectProgram(maskProgram(true))}
{
}

// Only a missing region object makes the effect pass input 0 through. An object that holds no
// regions is still rendered, and draw then clears the output.
bool CEkShapeMask::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                              IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (CEkMaskRegionInfoHold(settings, CEkShapeMaskDesc::ParamRegionInfo).held())
        return false;
    *inputIndex = 0;
    return true;
}

// Builds just the set the context can use: with max blending its own mask program, without it the
// plain one and the one that merges two frames. Both copy programs are built either way, so a
// change of settings needs no further program.
bool CEkShapeMask::ensurePrograms(int32_t variant)
{
    bool built =
        m_copyPrograms[CopyApply].build(variant) && m_copyPrograms[CopyInvert].build(variant);
    if (m_blendMinMax)
        return built && m_maskPrograms[1].build(variant);
    return built && m_maskBlendProgram.build(variant) && m_maskPrograms[0].build(variant);
}

void CEkShapeMask::buildPipelines()
{
    ensurePrograms(0);
}

EkResult CEkShapeMask::InitRenderer()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (EkFailed(CEkBaseGPUVideoEffect::InitRenderer()) || !context)
        return EkErrUnexpected;
    m_blendMinMax = context->IsFeatureSupported(XraFeatureBlendMinMax);
    // Both slots are needed when combine reads two frames at once; copy binds only the first.
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    return EkOk;
}

void CEkShapeMask::releaseRenderer()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    for (auto* program : {&m_copyPrograms[0], &m_copyPrograms[1], &m_maskBlendProgram,
                          &m_maskPrograms[0], &m_maskPrograms[1]})
        program->release();
    m_indexBuffer.release();
    m_vertexBuffer.release();
}

EkResult CEkShapeMask::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    if (!ensurePrograms(variant))
        return EkCopyInputAfterFailure("Failed to build the shape mask's programs!",
                                       info().name.constData(), inputs[0], output,
                                       resourceManager());
    SEkShapeMaskRenderParams params;
    output->GetImagePosition(&params.rect);
    output->GetPixelAspectRatio(&params.pixelAspectRatio);
    output->GetProxyScale(&params.proxyScale);
    params.featherWidth = float(settings->GetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth));
    params.innerIntensity = float(settings->GetFloatVal(CEkShapeMaskDesc::ParamInnerIntensity));
    params.keepRGB = settings->GetBooleanVal(CEkShapeMaskDesc::ParamKeepRGB);
    params.inverse = settings->GetBooleanVal(CEkShapeMaskDesc::ParamInverseRegion);
    params.featherCompensation =
        settings->GetBooleanVal(CEkShapeMaskDesc::ParamFeatherCompensation);
    // params keeps a bare pointer to the regions, so this holder must live until the meshes are
    // built.
    const CEkMaskRegionInfoHold regions(settings, CEkShapeMaskDesc::ParamRegionInfo);
    params.regionInfo = regions.regions();
    params.timelineCoordinates = settings->GetStringVal(CEkShapeMaskDesc::ParamCoordinateSystem)
                                             .compare(CEkString("timeline"), CaseInsensitive) == 0
                                     ? 1
                                     : 0;
    // Has to come before the meshes are built, since their conversion divides by num/den. Unlike
    // the program failure above, this one answers with an error even though the input was copied.
    if (params.timelineCoordinates && !EkShapeMaskScaleUsable(params)) {
        ekCritical("Shape mask: timeline coordinates need a positive proxy scale, not %d/%d",
                   params.proxyScale.num, params.proxyScale.den);
        EkCopyInputAfterFailure("Shape mask cannot place its regions!", info().name.constData(),
                                inputs[0], output, resourceManager());
        return EkErrInvalidArg;
    }
    EkBuildShapeMaskMeshes(&params);
    return draw(inputs[0], output, params, variant);
}
