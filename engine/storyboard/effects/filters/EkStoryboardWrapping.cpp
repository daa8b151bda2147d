/*
 * Draws the input on a fixed screen quad and applies the move, scale and turn to the texture
 * coordinates instead, so the sampler's address mode decides what shows where they leave 0..1.
 * initRenderer makes the vertex buffer and samplers that render depends on; once releaseRenderer
 * has dropped them, render returns false until they are made again. The pipeline and its uniform
 * buffer are fetched from the shared programs on each draw. Numeric parameters are read at the
 * frame's time, the wrap mode at time 0.
 */
#include "engine/storyboard/effects/filters/EkStoryboardWrapping.h"

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Four vertices of four 4-byte floats: 4 * 4 * 4 = 64, the size of the vertices array that render
// uploads.
constexpr int32_t kVertexBytes = 64; // four vertices: clip x, y, texture u, v
constexpr float kIdentityTolerance = 0.001f;

CXraRef<CXraSampler> linearSampler(CXraContext* context, int32_t wrap)
{
    return CXraRef<CXraSampler>::Adopt(context->GetSampler(
        0, XraFilterLinear, XraFilterLinear, XraMipmapNone, wrap, wrap, XraAddressClampToEdge, 0));
}

} // namespace

CEkStoryboardWrapping::~CEkStoryboardWrapping() = default;

bool CEkStoryboardWrapping::initRenderer(IEkVideoEffect*)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return false;
    vertexBuffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kVertexBytes));
    clampSampler = linearSampler(context, XraAddressClampToEdge);
    // Without this feature the two wrapping samplers stay null and samplerFor falls back to
    // clamping; initialisation still succeeds.
    if (context->IsFeatureSupported(XraFeatureNpotMipmaps)) {
        repeatSampler = linearSampler(context, XraAddressRepeat);
        mirroredRepeatSampler = linearSampler(context, XraAddressMirroredRepeat);
    }
    return true;
}

void CEkStoryboardWrapping::releaseRenderer()
{
    vertexBuffer.Reset();
    clampSampler.Reset();
    repeatSampler.Reset();
    mirroredRepeatSampler.Reset();
}

void CEkStoryboardWrapping::buildPipelines()
{
    // Requests variant 0 ahead of the first frame; variant 2, for RGBA16F output, is first
    // requested in render.
    if (CEkCommonGpuPrograms* programs = resourceManager->GetCommonGpuPrograms())
        programs->drawIdentityTexture2D(0);
}

bool CEkStoryboardWrapping::isIdentity(CEkStoryboardEffectInstanceContext* context,
                                       const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame*)
{
    // The comparison is absolute and strict: a scale of 1.0005 counts as 1, while 1.002 does not.
    // A rotation of 360 is not near 0, so it is drawn. As values are taken at info.time, an
    // animated effect can be an identity on one frame and not on the next.
    const auto near = [&](const char* name, double target) {
        return std::fabs(context->getFloatParam(CEkString(name), info.time) - target) <
               kIdentityTolerance;
    };
    return near("scaleX", 1.0) && near("scaleY", 1.0) && near("rotationZ", 0.0) &&
           near("transX", 0.0) && near("transY", 0.0);
}

// Unknown or empty mode names clamp, as do the two wrapping modes when their sampler is null. The
// result is non-null as long as clampSampler is, which render checks before calling.
CXraSampler* CEkStoryboardWrapping::samplerFor(const CEkString& wrapMode) const
{
    if (wrapMode == CEkString("repeat") && repeatSampler)
        return repeatSampler.Get();
    if (wrapMode == CEkString("mirroredRepeat") && mirroredRepeatSampler)
        return mirroredRepeatSampler.Get();
    return clampSampler.Get();
}

bool CEkStoryboardWrapping::render(CEkStoryboardEffectInstanceContext* context,
                                   IEkVideoFrame* input, const SEkStoryboardFilterRenderInfo& info,
                                   IEkVideoFrame* output)
{
    CEkCommonGpuPrograms* programs = resourceManager->GetCommonGpuPrograms();
    CXraContext* renderContext = CXraContext::GetCurrentContext();
    CXraTexture* texture = input->GetTexture();
    if (!programs || !renderContext || !texture || !vertexBuffer || !clampSampler)
        return false;
    // The pipeline variant has to suit the format of the target: 2 for half-float RGBA output, 0
    // for everything else.
    const int32_t variant = output->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F ? 2 : 0;
    const CEkCommonGpuPrograms::SIdentityDrawEntry& entry =
        programs->drawIdentityTexture2D(variant);
    if (!entry.pipeline || !entry.uniforms)
        return false;
    // The uniform block is one 4-byte float. It belongs to the shared program entry, not to this
    // filter, so full opacity is written before each draw rather than once.
    if (void* opacity = renderContext->MapBuffer(entry.uniforms.Get(), 0, 4)) {
        *static_cast<float*>(opacity) = 1.0f;
        renderContext->UnmapBuffer(opacity);
    }

    const auto value = [&](const char* name) {
        return float(context->getFloatParam(CEkString(name), info.time));
    };
    const float anchorX = value("anchorX"), anchorY = value("anchorY");
    const float scaleX = value("scaleX"), scaleY = value("scaleY");
    const float rotation = value("rotationZ");
    const float transX = value("transX"), transY = value("transY");
    const SEkImagePosition& rect = info.frameRect;
    // Display aspect of the frame: 720x576 with 16:15 pixels gives 1.0667 * 1.25 = 1.333.
    // Converting to float first avoids integer division, and a zero denominator or height falls
    // back to 1.
    const float aspect = info.pixelAspectRatio.den && rect.height
                             ? float(info.pixelAspectRatio.num) / float(info.pixelAspectRatio.den) *
                                   float(rect.width) / float(rect.height)
                             : 1.0f;
    const CEkNormalizedTransform transform(aspect, anchorX, anchorY, scaleX, scaleY, rotation,
                                           transX, transY,
                                           texture->GetOrientation() == XraOrientationBottomUp);
    // Texture coordinates in the same corner order as GetScreenQuadCorner(i); changing one order
    // without the other would twist or flip the picture. mapQuad rewrites them in place.
    CEkPointF corners[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    transform.mapQuad(corners[0], corners[1], corners[2], corners[3]);
    float vertices[16];
    for (int32_t i = 0; i < 4; ++i) {
        const float* screen = renderContext->GetScreenQuadCorner(i);
        // Interleaves position and texture coordinate; corner 2, for example, fills vertices[8] to
        // vertices[11].
        const float vertex[4] = {screen[0], screen[1], corners[i].x, corners[i].y};
        std::copy(vertex, vertex + 4, vertices + 4 * i);
    }
    vertexBuffer->UploadData(0, vertices, kVertexBytes);

    SEkGpuEffectPass pass;
    pass.pipeline = entry.pipeline.Get();
    // Binding 0 is the uniform block and binding 1 the picture, and both must match what the
    // identity program expects.
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, entry.uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(
            1, XraStageFragmentBit, texture,
            samplerFor(context->getStringParam(CEkString("wrapMode"))))};
    pass.vertices = vertexBuffer.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass) >= 0;
}
