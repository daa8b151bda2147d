/*
 * Draws one quad that samples both inputs and mixes them in the fragment program. InitRenderer
 * makes the samplers and the uniform buffer that renderPasses needs; each render rewrites the
 * uniforms and the quad's coordinates before it runs the pass. When a buffer is absent or the pass
 * fails, the first input is handed to copyInputAfterFailure as the fallback picture.
 */
#include "engine/effects/color/EkVideoFade.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// Four values of four bytes: progress, the premultiply flag and one gain per input.
constexpr int32_t kVideoFadeUniformBytes = 16;

SEkGpuProgramDesc fadeProgram()
{
    SEkGpuProgramDesc desc;
    desc.vertex = "SetAlphaCommon";
    desc.fragment = "VideoFade";
    desc.attributeCount = 3;
    return desc;
}

} // namespace

void CEkVideoFadeDesc::defineParameters()
{
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
    defineBooleanParam(ParamPreMultiply, false);
}

// The base is constructed before m_program, so the pointer it receives refers to a program that
// does not exist yet; the base constructor may store it but not use it.
CEkVideoFade::CEkVideoFade() : CEkGpuPatternEffect({&m_program}), m_program(fadeProgram()) {}

EkResult CEkVideoFade::InitRenderer()
{
    const EkResult base = CEkGpuPatternEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    for (uint32_t slot = 0; slot < 2; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context || !m_samplers[0] || !m_samplers[1])
        return EkErrUnexpected;
    m_uniformBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kVideoFadeUniformBytes));
    return m_uniformBuffer ? EkOk : EkErrGpuResource;
}

void CEkVideoFade::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_uniformBuffer.Reset();
}

EkResult CEkVideoFade::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                    IEkEffectSettings* settings, int32_t variant)
{
    // Both entries are read without looking at the count; the descriptor fixes it at two.
    IEkVideoFrame* from = inputs[0];
    IEkVideoFrame* to = inputs[1];
    CEkCommonGpuPrograms* programs = commonPrograms();
    CXraBuffer* vertices =
        programs ? programs->setAlpha(EkCommonProgramVariant(variant)).vertices.Get() : nullptr;
    if (!vertices || !m_uniformBuffer)
        return copyInputAfterFailure("Video fade has no vertex or uniform buffer!", from, output);

    // SDR inputs are brought to the half-float output's brightness.
    const float hdrGain = settings->GetSdrToHdrGain();
    // Only an input that is not half-float, drawn in variant 1, gets the gain. Half-float inputs,
    // and both inputs in other variants, keep 1.
    const auto gainOf = [&](IEkVideoFrame* input) {
        return variant == 1 && !EkIsHalfFloatFrame(input) ? hdrGain : 1.0f;
    };
    {
        // The braces end the mapping before the pass is run. The order of the writes is the layout
        // of the block.
        CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, kVideoFadeUniformBytes);
        if (mapped.Data()) {
            CXraUniformBlockWriter writer(mapped.Data());
            writer.WriteFloat(float(settings->GetFloatVal(CEkVideoFadeDesc::ParamProgress)));
            writer.WriteInt(settings->GetBooleanVal(CEkVideoFadeDesc::ParamPreMultiply) ? 1 : 0);
            writer.WriteFloat(gainOf(from));
            writer.WriteFloat(gainOf(to));
        }
    }
    CXraTexture* fromTexture = from->GetTexture();
    CXraTexture* toTexture = to->GetTexture();
    // Each input has its own coordinate set because one texture can be bottom-up while the other
    // is not; a single set would show one of them upside down.
    EkWriteTwoCoordinateQuad(vertices, EkIsBottomUp(fromTexture), EkIsBottomUp(toTexture));

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniformBuffer.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, fromTexture,
                                               m_samplers[0].Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, toTexture,
                                               m_samplers[1].Get())};
    pass.vertices = vertices;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Video fade could not draw!", from, output);
    return EkOk;
}
