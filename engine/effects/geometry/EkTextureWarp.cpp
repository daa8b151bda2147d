/*
 * Draws an image or a sequence frame over the video in one GPU pass, reading the image at a
 * position shifted by the video's luma. InitRenderer creates the overlay source, samplers and
 * uniform buffer that renderEffect uses for each frame, and releaseRenderer drops them. An empty
 * path makes the effect an identity. The overlay's orientation picks the quad, and a transform in
 * the uniforms corrects the video's coordinates when the two textures are stored differently.
 */
#include "engine/effects/geometry/EkTextureWarp.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkPathTextureSource.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// Sizes both the buffer and the write into it, so a change to the values renderEffect writes has
// to be matched here.
constexpr int32_t kTextureWarpUniformBytes = 64;
constexpr uint64_t kWarpImageCapacity = 2;
constexpr int32_t kSequenceCapacity = 16;

SEkGpuProgramDesc warpProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "TextureWarp";
    return desc;
}

} // namespace

void CEkTextureWarpDesc::defineParameters()
{
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    // With this default, a pixel of luma 0.5 moves the overlay coordinate by 0.025 horizontally
    // and one of luma 1 by 0.05.
    definePosition2DParam(ParamShiftVectorByLuma, 0.05f, 0.0f);
}

// The flip maps v = 0.25 to 1 - 0.25 = 0.75 and leaves u alone.
CEkTextureWarp::CEkTextureWarp()
    : m_flipTransform(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f)),
      m_program(warpProgram())
{
}

CEkTextureWarp::~CEkTextureWarp() = default;

bool CEkTextureWarp::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Only the path counts: with a zero shift the overlay is still dodged over the video, merely
    // undisplaced.
    if (!settings->GetStringVal(CEkTextureWarpDesc::ParamTexFilePath).isEmpty())
        return false;
    *inputIndex = 0;
    return true;
}

void CEkTextureWarp::buildPipelines()
{
    // Prepares variant 0 ahead of the first frame; renderEffect builds again for the variant its
    // output needs.
    m_program.build(0);
}

EkResult CEkTextureWarp::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    CXraContext* context = CXraContext::GetCurrentContext();
    if (EkFailed(base) || !context) {
        ekCritical("Current xra context is nullptr in texture warp effect!");
        return EkErrUnexpected;
    }
    m_overlays = std::make_unique<CEkPathTextureSource>(resourceManager(), kWarpImageCapacity,
                                                        kSequenceCapacity);
    // The overlay is read at displaced positions that fall between texels, so it is filtered; the
    // video is read at the pixel's own position. Clamping keeps a shift past the border on the
    // overlay's edge texels.
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_uniformBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kTextureWarpUniformBytes));
    return EkOk;
}

void CEkTextureWarp::releaseRenderer()
{
    m_overlays.reset();
    m_program.release();
    m_linearSampler.Reset();
    m_nearestSampler.Reset();
    m_uniformBuffer.Reset();
}

void CEkTextureWarp::releaseCachedResources()
{
    // Clears the contents but keeps the source, so later frames can load through it again. It is
    // null before InitRenderer and after releaseRenderer.
    if (m_overlays)
        m_overlays->clear();
}

EkResult CEkTextureWarp::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!programs)
        return EkErrUnexpected;
    const int32_t variant = EkGpuEffectVariant(output);
    // A program that can't be built still yields a picture, the copied input; the later failures
    // return an error without drawing.
    if (!m_program.build(variant))
        return EkCopyInputAfterFailure("Failed to build the texture warp's program!",
                                       info().name.constData(), inputs[0], output,
                                       resourceManager());
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    float shiftX = 0.0f, shiftY = 0.0f;
    settings->GetPosition2DVal(CEkTextureWarpDesc::ParamShiftVectorByLuma, &shiftX, &shiftY);
    const CEkString path = settings->GetStringVal(CEkTextureWarpDesc::ParamTexFilePath);

    // A missing source and a file that gives no texture end the same way. The reference is held
    // until the function returns, so the texture outlives the pass that samples it.
    const auto overlay =
        CXraRef<CXraTexture>::Adopt(m_overlays ? m_overlays->texture(path, timeUs, -1) : nullptr);
    if (!overlay) {
        ekCritical("Texture warp has no overlay from %s", path.toUtf8().constData());
        return EkErrUnexpected;
    }
    CXraTexture* video = inputs[0]->GetTexture();
    // The quad chosen below suits the overlay's orientation. If only the overlay is bottom-up, the
    // flipped quad is drawn and the video's v is turned back by m_flipTransform; if both agree,
    // one set of coordinates serves both.
    const bool sameWayUp = EkIsBottomUp(video) == EkIsBottomUp(overlay.Get());
    // A missing buffer counts as zero bytes written, so it takes the same error path as a failed
    // mapping.
    const int32_t written =
        m_uniformBuffer ? EkWriteUniforms(m_uniformBuffer.Get(), 0, kTextureWarpUniformBytes,
                                          [&](CXraUniformBlockWriter& writer) {
                                              writer.WriteVec2(shiftX, shiftY);
                                              writer.WriteTransform(sameWayUp ? CEkTransform()
                                                                              : m_flipTransform);
                                          })
                        : 0;
    if (!written) {
        ekCritical("Can't map ubo buffer for render texture warp effect.");
        return EkErrUnexpected;
    }
    const CEkCommonGpuPrograms::SIdentityDrawEntry& quads =
        programs->drawIdentityTexture2D(EkCommonProgramVariant(variant));
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniformBuffer.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, video,
                                               m_nearestSampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, overlay.Get(),
                                               m_linearSampler.Get())};
    pass.vertices = (EkIsBottomUp(overlay.Get()) ? quads.flippedQuad : quads.quad).Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
