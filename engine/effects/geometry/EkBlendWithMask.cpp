/*
 * Draws one quad that mixes a background and a foreground texture by a mask. InitRenderer creates
 * the samplers and a 1 by 1 black texture; renderPasses then picks the sources, has writeFrameData
 * fill the vertex and uniform buffers, and runs a single pass into the output. Those buffers are
 * members rewritten for each frame, so one effect object holds the data of one draw at a time.
 */
#include "engine/effects/geometry/EkBlendWithMask.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// Four vertices of a position and three coordinate pairs.
constexpr int32_t kBlendWithMaskVertexBytes = 4 * 8 * int32_t(sizeof(float));
// One float, the inversion flag; the size has to match what writeFrameData writes.
constexpr int32_t kBlendWithMaskUniformBytes = 4;

SEkGpuProgramDesc blendProgram()
{
    return EkGpuProgram("BlendWithMask", "BlendWithMask", 4);
}

} // namespace

void CEkBlendWithMaskDesc::defineParameters()
{
    defineBooleanParam(ParamBlackBackground, false);
    defineBooleanParam(ParamInverseMask, false);
}

// The base receives the address of m_program before that member is constructed, so its constructor
// may keep the pointer but not use the program.
CEkBlendWithMask::CEkBlendWithMask()
    : CEkGpuPatternEffect({&m_program}), m_vertexBuffer(XraBufferVertex, XraBufferUpdateDynamic),
      m_uniformBuffer(XraBufferUniform, XraBufferUpdateDynamic), m_program(blendProgram())
{
}

EkResult CEkBlendWithMask::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    for (uint32_t slot = 0; slot < InputCount; ++slot)
        m_samplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    CXraContext* context = CXraContext::GetCurrentContext();
    m_blackTexture =
        CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, 0));
    const uint8_t opaqueBlack[4] = {0, 0, 0, 255};
    if (m_blackTexture)
        context->UploadTexture(m_blackTexture.Get(), opaqueBlack, 4, 0, 0, 1, 1, 0, 0);
    return m_blackTexture ? EkOk : EkErrGpuResource;
}

// The buffers are sized again by the next writeFrameData, but the samplers and the black texture
// come back only through InitRenderer.
void CEkBlendWithMask::releaseOwnObjects()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
    m_linearSampler.Reset();
    m_vertexBuffer.release();
    m_uniformBuffer.release();
    m_blackTexture.Reset();
}

bool CEkBlendWithMask::writeFrameData(CXraTexture* const (&sources)[InputCount], bool inverse)
{
    // The vertices take 4 times 8 floats, 128 bytes: per vertex, two for the position and two for
    // the coordinates in each of three textures.
    if (!m_vertexBuffer.ensureSize(kBlendWithMaskVertexBytes, true) ||
        !m_uniformBuffer.ensureSize(kBlendWithMaskUniformBytes, true))
        return false;
    // Each texture gets its own orientation flag, because a bottom-up input may be combined with a
    // top-down one.
    EkWriteMultiCoordinateQuad(m_vertexBuffer.buffer(),
                               {EkIsBottomUp(sources[Background]),
                                EkIsBottomUp(sources[Foreground]), EkIsBottomUp(sources[Mask])});
    // A refused mapping would leave the previous frame's flag in place.
    return EkWriteUniforms(m_uniformBuffer.buffer(), 0, kBlendWithMaskUniformBytes,
                           [&](CXraUniformBlockWriter& writer) {
                               writer.WriteFloat(inverse ? 1.0f : 0.0f);
                           }) != 0;
}

EkResult CEkBlendWithMask::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                        IEkEffectSettings* settings, int32_t variant)
{
    // The choice is made once, so the orientation flags and the bindings below refer to the same
    // texture. Input 0 is needed even with a black background, as it is what gets copied if the
    // buffers cannot be written.
    CXraTexture* const sources[InputCount] = {
        settings->GetBooleanVal(CEkBlendWithMaskDesc::ParamBlackBackground)
            ? m_blackTexture.Get()
            : inputs[Background]->GetTexture(),
        inputs[Foreground]->GetTexture(), inputs[Mask]->GetTexture()};
    if (!writeFrameData(sources, settings->GetBooleanVal(CEkBlendWithMaskDesc::ParamInverseMask)))
        return copyInputAfterFailure("Blend with mask cannot write its vertices or uniforms!",
                                     inputs[Background], output);
    SEkImagePosition rect, maskRect;
    output->GetImagePosition(&rect);
    inputs[Mask]->GetImagePosition(&maskRect);
    // A mask of the output's size is read texel for texel.
    const bool sameSize = maskRect.width == rect.width && maskRect.height == rect.height;
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    // Binding 0 holds the flag and bindings 1 to 3 the textures in the order of Input, an order
    // the shader has to share.
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit,
                                                                  m_uniformBuffer.buffer()),
                     SXraShaderResourceBinding::MakeTexture(
                         1, XraStageFragmentBit, sources[Background], m_samplers[Background].Get()),
                     SXraShaderResourceBinding::MakeTexture(
                         2, XraStageFragmentBit, sources[Foreground], m_samplers[Foreground].Get()),
                     SXraShaderResourceBinding::MakeTexture(3, XraStageFragmentBit, sources[Mask],
                                                            sameSize ? m_samplers[Mask].Get()
                                                                     : m_linearSampler.Get())};
    pass.vertices = m_vertexBuffer.buffer();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // Unlike a failed buffer write, a failed draw does not fall back to copying an input: it is
    // logged and its result returned.
    const EkResult drawn = EkRunGpuEffectPass(pass);
    if (EkFailed(drawn))
        ekCritical("Blend with mask could not draw! result=0x%x", uint32_t(drawn));
    return drawn;
}
