#include "engine/effects/geometry/EkSetAlpha.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/render/frames/EkVideoFrame.h"

void CEkSetAlphaDesc::defineParameters()
{
    defineStringParam(ParamAlphaFile, EkFxStringFile, CEkString());
    defineBooleanParam(ParamClipTrimUsed, false);
}

EkResult CEkSetAlpha::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    m_stretchedMatteSampler = EkEffectSampler(kMatte, XraFilterLinear, XraAddressClampToEdge);
    return m_samplers[0] && m_samplers[1] && m_stretchedMatteSampler ? EkOk : EkErrGpuResource;
}

void CEkSetAlpha::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_stretchedMatteSampler.Reset();
}

EkResult CEkSetAlpha::renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                   IEkEffectSettings*, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (count <= kMatte || !inputs[kMatte])
        return copyInputAfterFailure("Set alpha has no matte!", input, output);
    CEkCommonGpuPrograms* programs = commonPrograms();
    if (!programs)
        return copyInputAfterFailure("Set alpha has no common programs!", input, output);
    const CEkCommonGpuPrograms::SSetAlphaEntry& entry =
        programs->setAlpha(EkCommonProgramVariant(variant));
    CXraTexture* color = input->GetTexture();
    CXraTexture* matte = inputs[kMatte]->GetTexture();
    EkWriteTwoCoordinateQuad(entry.vertices.Get(), EkIsBottomUp(color), EkIsBottomUp(matte));
    SEkImagePosition rect, matteRect;
    output->GetImagePosition(&rect);
    inputs[kMatte]->GetImagePosition(&matteRect);
    // A matte of the frame's size is read texel for texel.
    const bool sameSize = matteRect.width == rect.width && matteRect.height == rect.height;
    CXraSampler* matteSampler = sameSize ? m_samplers[kMatte].Get() : m_stretchedMatteSampler.Get();
    SEkGpuEffectPass pass;
    pass.pipeline = entry.pipeline.Get();
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, color, m_samplers[0].Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, matte, matteSampler)};
    pass.vertices = entry.vertices.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Set alpha could not draw!", input, output);
    return EkOk;
}
