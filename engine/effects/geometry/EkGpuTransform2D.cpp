/*
 * Draws one GPU frame into another as a textured quad that can be scaled, turned, tilted, wrapped,
 * faded and clipped. Each render reads the settings afresh: placement yields the vertex matrix,
 * textureTransform the texture coordinates, and scissorOf the clip rectangle, and one pass then
 * draws over the cleared background. The uniform and vertex buffers come from the entry that the
 * common GPU programs return, and are rewritten before the draw. The only state kept here is the
 * sampler table, which InitRenderer must fill before renderEffect picks from it and which
 * releaseRenderer empties.
 */
#include "engine/effects/geometry/EkGpuTransform2D.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>
#include <cmath>

namespace {

// The matrix takes 64 bytes, the pixel size and the two floats after it 16, which leaves 48 for
// the texture transform. Any change to the writes in renderEffect has to keep to this total.
constexpr int32_t kGpuTransform2DUniformBytes = 128;

using TransformParam = CEkGpuTransform2DDesc::Param;

float floatOf(IEkEffectSettings* settings, int32_t id)
{
    return float(settings->GetFloatVal(id));
}

// The tolerance lets values that are neutral but for rounding skip their matrix step: a scale of
// 1.0005 counts as 1, one of 1.002 does not.
bool differs(float value, float neutral)
{
    return std::fabs(value - neutral) > 0.001f;
}

// The twelve vertices of the skirted quad (pos, posOffset, texCoord).
void writeMesh(CXraBuffer* vertices, const SEkRect& in)
{
    const float x0 = in.left, y0 = in.top, x1 = in.right, y1 = in.bottom;
    // The first four vertices are the picture itself with no offset. The other eight repeat each
    // corner twice, once pushed outward along x and once along y, and keep the corner's texture
    // coordinate, so the skirt repeats the edge's coordinates. Offsets are unit steps; the uniform
    // block carries the size of one output pixel to go with them. The order must match the shared
    // index buffer.
    const float mesh[12][6] = {
        {x0, y0, 0, 0, 0, 1}, {x0, y1, 0, 0, 0, 0},  {x1, y0, 0, 0, 1, 1},  {x1, y1, 0, 0, 1, 0},
        {x0, y0, 0, 1, 0, 1}, {x0, y0, -1, 0, 0, 1}, {x0, y1, -1, 0, 0, 0}, {x0, y1, 0, -1, 0, 0},
        {x1, y0, 0, 1, 1, 1}, {x1, y0, 1, 0, 1, 1},  {x1, y1, 1, 0, 1, 0},  {x1, y1, 0, -1, 1, 0},
    };
    vertices->UploadData(0, mesh, int32_t(sizeof(mesh)));
}

// The clip region in pixels, rows from the top; at least one pixel each way.
SXraScissorRect scissorOf(IEkEffectSettings* settings, int32_t width, int32_t height)
{
    const float left = floatOf(settings, TransformParam::ParamClipLeft);
    const float top = floatOf(settings, TransformParam::ParamClipTop);
    const float right = floatOf(settings, TransformParam::ParamClipRight);
    const float bottom = floatOf(settings, TransformParam::ParamClipBottom);
    // Takes edges measured from 0 to 2 across the frame. Rounding the first down and the last up
    // keeps partly covered pixels. For a width of 1920, clip edges -0.5 and 0.5 arrive as 0.5 and
    // 1.5 and give first 480, end 1440, width 960. The size must be at least 1, as clamp needs an
    // upper bound no lower than 0.
    const auto span = [](float low, float high, int32_t size, int32_t* first) {
        *first = std::clamp(int32_t(std::floor(low * float(size) / 2.0f)), 0, size - 1);
        const int32_t end = int32_t(std::ceil(high * float(size) / 2.0f));
        // Equal or reversed edges end here with one pixel rather than an empty or negative extent.
        return end <= *first ? 1 : std::min(end, size) - *first;
    };
    SXraScissorRect rect;
    rect.width = span(left + 1.0f, right + 1.0f, width, &rect.x);
    // Clip coordinates grow upward and scissor rows downward, hence the subtraction: a top of 1
    // becomes row 0.
    rect.height = span(1.0f - top, 1.0f - bottom, height, &rect.y);
    return rect;
}

// True as soon as one edge leaves its default, so an untouched region costs no scissor and uses
// the pipeline without one. The neutral values here must stay equal to the defaults in
// defineParameters.
bool hasClipRegion(IEkEffectSettings* settings)
{
    const struct {
        int32_t id;
        float neutral;
    } edges[] = {{TransformParam::ParamClipLeft, -1.0f},
                 {TransformParam::ParamClipTop, 1.0f},
                 {TransformParam::ParamClipRight, 1.0f},
                 {TransformParam::ParamClipBottom, -1.0f}};
    return std::any_of(std::begin(edges), std::end(edges), [&](const auto& edge) {
        return std::fabs(settings->GetFloatVal(edge.id) - edge.neutral) > 1e-7;
    });
}

} // namespace

void CEkGpuTransform2DDesc::defineParameters()
{
    // Negative scales are allowed and mirror the picture about the anchor.
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    for (const int32_t id : {ParamRotation, ParamTiltX, ParamTiltY})
        defineFloatParam(id, 0.0, -3600000.0, 3600000.0);
    for (const int32_t id : {ParamAnchorX, ParamAnchorY, ParamTranslationX, ParamTranslationY})
        defineFloatParam(id, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamOpacity, 1.0, 0.0, 1.0);
    // Three entries starting at 0; renderEffect uses the index as a row of its sampler table, so a
    // new entry needs a new row there.
    defineMenuParam(ParamWrap, 0, 3);
    defineFloatParam(ParamTextureAnchorS, 0.0, -100.0, 100.0);
    defineFloatParam(ParamTextureAnchorT, 0.0, -100.0, 100.0);
    defineFloatParam(ParamTextureScaleS, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamTextureScaleT, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamTextureRotation, 0.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamTextureTranslationS, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamTextureTranslationT, 0.0, -100000.0, 100000.0);
    // All four channels at zero make renderEffect choose the pipeline index without a background.
    defineColorParam(ParamBackground, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineFloatParam(ParamClipLeft, -1.0, -1.0, 1.0);
    defineFloatParam(ParamClipTop, 1.0, -1.0, 1.0);
    defineFloatParam(ParamClipRight, 1.0, -1.0, 1.0);
    defineFloatParam(ParamClipBottom, -1.0, -1.0, 1.0);
    defineBooleanParam(ParamMipmap, false);
    defineBooleanParam(ParamNormalisedUnits, false);
}

// Built from the outside in: the last call acts first on a vertex. A point is moved so that the
// anchor is the origin, scaled, rotated, moved back with the translation added, and then
// projected. With anchor 10, scale 2 and translation 5, x = 12 goes to 2, then 4, then 19.
// Swapping calls changes the picture, not just the code.
CEkMatrix4x4 CEkGpuTransform2D::placement(IEkEffectSettings* settings, const SEkRect& in,
                                          const SEkRect& out, float inputPixelAspectRatio,
                                          const CEkMatrix4x4& clipSpaceCorrection)
{
    CEkMatrix4x4 projection;
    projection.ortho(out.left, out.right, out.bottom, out.top, -1.0f, 1.0f);
    // The correction stands leftmost so that it adjusts finished clip coordinates to what the
    // graphics backend expects.
    CEkMatrix4x4 m = clipSpaceCorrection * projection;
    const float sx = floatOf(settings, TransformParam::ParamScaleX);
    const float sy = floatOf(settings, TransformParam::ParamScaleY);
    const float rz = floatOf(settings, TransformParam::ParamRotation);
    const float rx = floatOf(settings, TransformParam::ParamTiltX);
    const float ry = floatOf(settings, TransformParam::ParamTiltY);
    float ax = floatOf(settings, TransformParam::ParamAnchorX),
          ay = floatOf(settings, TransformParam::ParamAnchorY);
    float tx = floatOf(settings, TransformParam::ParamTranslationX);
    float ty = floatOf(settings, TransformParam::ParamTranslationY);
    if (settings->GetBooleanVal(TransformParam::ParamNormalisedUnits)) {
        // The pixel aspect ratio is divided out of the width, so a horizontal unit is half the
        // source's width before that ratio is applied: bounds 1920 wide at 4:3 give 720, not 960.
        // The ratio must not be zero. The height needs no such step.
        const float halfWidth = (in.right - in.left) / inputPixelAspectRatio / 2.0f;
        const float halfHeight = (in.top - in.bottom) / 2.0f;
        ax *= halfWidth;
        tx *= halfWidth;
        ay *= halfHeight;
        ty *= halfHeight;
    }
    m.translate(ax + tx, ay + ty);
    if (std::fabs(rz) > 0.001f)
        m.rotate(rz, 0.0f, 0.0f, 1.0f);
    if (differs(sx, 1.0f) || differs(sy, 1.0f))
        m.scale(sx, sy);
    m.translate(-ax, -ay);
    // Without a tilt the matrix keeps its own depth row; only the tilted path below replaces it.
    if (std::fabs(rx) <= 0.001f && std::fabs(ry) <= 0.001f)
        return m;
    // The tilt is multiplied on the left, so it acts after the projection, in clip space. It
    // therefore turns about the centre of the output and not about the anchor, and the tilt about
    // y acts before the one about x.
    CEkMatrix4x4 tilt;
    tilt.rotate(rx, 1.0f, 0.0f, 0.0f);
    tilt.rotate(ry, 0.0f, 1.0f, 0.0f);
    const CEkMatrix4x4 tilted = tilt * m;
    // The tilt foreshortens the picture; the depth it gives is dropped so
    // that no part of a zoomed picture is clipped away by the depth range.
    return CEkMatrix4x4(tilted(0, 0), tilted(0, 1), tilted(0, 2), tilted(0, 3), tilted(1, 0),
                        tilted(1, 1), tilted(1, 2), tilted(1, 3), 0.0f, 0.0f, 0.0f, 0.0f,
                        tilted(3, 0), tilted(3, 1), tilted(3, 2), tilted(3, 3));
}

// Coordinates outside 0 to 1 are left as they are, for the sampler's address mode to resolve. A
// scale of 2 spans twice the range, so with repeat the picture appears twice along that axis.
CEkTransform CEkGpuTransform2D::textureTransform(IEkEffectSettings* settings, const SEkRect& in,
                                                 bool bottomUp)
{
    // Each operation acts before the ones called earlier. The row order of a
    // top-down texture is undone last, so the texture parameters mean the
    // same picture positions (t up from the bottom edge) in either storage.
    const float anchorS = floatOf(settings, TransformParam::ParamTextureAnchorS);
    const float anchorT = floatOf(settings, TransformParam::ParamTextureAnchorT);
    const float scaleS = floatOf(settings, TransformParam::ParamTextureScaleS);
    const float scaleT = floatOf(settings, TransformParam::ParamTextureScaleT);
    const float rotation = floatOf(settings, TransformParam::ParamTextureRotation);
    CEkTransform transform;
    // Turns t into 1 - t: with neutral parameters 0.25 is negated to -0.25 and then moved to 0.75.
    if (!bottomUp) {
        transform.translate(0.0f, 1.0f);
        transform.scale(1.0f, -1.0f);
    }
    transform.translate(floatOf(settings, TransformParam::ParamTextureTranslationS) + anchorS,
                        floatOf(settings, TransformParam::ParamTextureTranslationT) + anchorT);
    if (std::fabs(rotation) > 0.001f) {
        // Turned in the source's own shape, not in the unit square.
        const float aspect = (in.right - in.left) / (in.top - in.bottom);
        // Read from the bottom up: s is stretched by the aspect ratio so that both axes have equal
        // units, the turn is made, and s is shrunk back. For a 1920 x 1080 source the factor is
        // about 1.78. Without the pair a turn would shear the picture.
        transform.scale(1.0f / aspect, 1.0f);
        transform.rotate(rotation);
        transform.scale(aspect, 1.0f);
    }
    if (differs(scaleS, 1.0f) || differs(scaleT, 1.0f))
        transform.scale(scaleS, scaleT);
    // Brings the anchor to the origin, making it the fixed point of scale and rotation. The
    // default anchor of 0, 0 is the picture's bottom left corner.
    transform.translate(-anchorS, -anchorT);
    return transform;
}

// Needs a current render context, because the samplers are created on it. Each wrap gets two
// samplers, with and without mipmap filtering, and a wrap that is unsupported shares the clamped
// sampler instead of leaving its slot empty.
EkResult CEkGpuTransform2D::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrUnexpected;
    // Without full support of sizes other than powers of two every wrap
    // samples clamped.
    const bool wraps = context->IsFeatureSupported(XraFeatureNpotMipmaps);
    m_samplers[LinearClamp] = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_samplers[MipmapClamp] =
        EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge, XraMipmapLinear);
    m_samplers[LinearRepeat] =
        wraps ? EkEffectSampler(0, XraFilterLinear, XraAddressRepeat) : m_samplers[LinearClamp];
    m_samplers[MipmapRepeat] =
        wraps ? EkEffectSampler(0, XraFilterLinear, XraAddressRepeat, XraMipmapLinear)
              : m_samplers[MipmapClamp];
    m_samplers[LinearMirror] = wraps ? EkEffectSampler(0, XraFilterLinear, XraAddressMirroredRepeat)
                                     : m_samplers[LinearClamp];
    m_samplers[MipmapMirror] =
        wraps ? EkEffectSampler(0, XraFilterLinear, XraAddressMirroredRepeat, XraMipmapLinear)
              : m_samplers[MipmapClamp];
    // Covers the whole table, so a sampler kind added to the enum but not created above makes
    // initialisation fail here rather than at the draw.
    for (const auto& sampler : m_samplers)
        if (!sampler)
            return EkErrGpuResource;
    return EkOk;
}

// Asks early for the two unclipped entries whose index differs by the 1 that renderEffect adds for
// a background. Other combinations are first requested while rendering.
void CEkGpuTransform2D::buildPipelines()
{
    if (CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms())
        for (int32_t variant : {0, 1})
            programs->drawSmoothTexture2D(variant, false);
}

// Only the samplers are held by this class; the pipelines and buffers stay with the common
// programs.
void CEkGpuTransform2D::releaseRenderer()
{
    for (auto& sampler : m_samplers)
        sampler.Reset();
}

// Uses only the first input. Failures are logged and returned as errors, and no fallback picture
// is drawn.
EkResult CEkGpuTransform2D::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                         IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    IEkVideoFrame* source = inputs[0];
    CXraContext* context = CXraContext::GetCurrentContext();
    CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms();
    if (!context || !programs) {
        ekCritical("No render context or common programs! video effect=%s",
                   info().name.constData());
        return EkErrUnexpected;
    }
    SEkImagePosition inRect, outRect;
    SEkRational inRatio, inScale, outRatio, outScale;
    source->GetImagePosition(&inRect);
    source->GetPixelAspectRatio(&inRatio);
    source->GetProxyScale(&inScale);
    output->GetImagePosition(&outRect);
    output->GetPixelAspectRatio(&outRatio);
    output->GetProxyScale(&outScale);
    // Both frames are converted with their own aspect ratio and proxy scale, so placement works on
    // bounds and not on raw pixels. The pixel rectangle of the output is still used below for the
    // viewport, the skirt and the scissor.
    const SEkRect in = EkVideoFrameRectToScaledBounds(inRect, inRatio, inScale);
    const SEkRect out = EkVideoFrameRectToScaledBounds(outRect, outRatio, outScale);
    SEkColor background;
    settings->GetColorVal(TransformParam::ParamBackground, &background);
    const bool blend = background.red != 0.0f || background.green != 0.0f ||
                       background.blue != 0.0f || background.alpha != 0.0f;

    // A mipmapped copy of the source when asked for; it lives for this render.
    CXraTexture* texture = source->GetTexture();
    CXraRef<CXraTexture> mipmapped;
    const int32_t variant = EkGpuEffectVariant(output);
    const bool mipmap = settings->GetBooleanVal(TransformParam::ParamMipmap);
    if (mipmap) {
        const SXraSize size = texture->GetSize();
        mipmapped = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
            texture->GetFormat(), size, 1, XraTextureRenderTarget | XraTextureMipmapped));
        // The copy keeps the source's format, so its pipeline follows the source's variant, while
        // the main draw follows the output's.
        const CEkCommonGpuPrograms::SCopyEntry& copy =
            programs->copyTexture2D(EkCommonProgramVariant(EkGpuEffectVariant(source)));
        SEkGpuEffectPass copyPass;
        copyPass.pipeline = copy.pipeline.Get();
        copyPass.bindings = {SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture,
                                                                    copy.sampler.Get())};
        copyPass.vertices = EkStandardQuad(programs, EkGpuEffectVariant(source), texture);
        copyPass.target = mipmapped.Get();
        copyPass.width = size.width;
        copyPass.height = size.height;
        // The texture is tested first, so the pass never runs with a null target.
        if (!mipmapped || EkFailed(EkRunGpuEffectPass(copyPass))) {
            ekCritical("Failed to make the mipmapped copy! video effect=%s",
                       info().name.constData());
            return EkErrGpuResource;
        }
        // From here on sampling and the row order test use the copy. The pointer stays valid
        // because the reference above lives until the function returns.
        texture = mipmapped.Get();
    }

    const bool region = hasClipRegion(settings);
    // The pipeline follows the output: a pipeline draws only into its own format.
    const CEkCommonGpuPrograms::SSmoothDrawEntry& entry =
        programs->drawSmoothTexture2D(EkCommonProgramVariant(variant) + (blend ? 1 : 0), region);
    if (!entry.pipeline || !entry.uniforms || !entry.vertices || !entry.indices) {
        ekCritical("Failed to build the transform's pipeline! video effect=%s",
                   info().name.constData());
        return EkErrUnexpected;
    }
    {
        // The inner scope ends the mapping before the pass uses the buffer. The writes must keep
        // the order of the shader's uniform block.
        CXraMappedBuffer mapped(entry.uniforms.Get(), 0, kGpuTransform2DUniformBytes);
        if (mapped.Data()) {
            CXraUniformBlockWriter writer(mapped.Data());
            writer.WriteMat4(placement(settings, in, out, float(inRatio.num) / float(inRatio.den),
                                       context->GetClipSpaceCorrectionMatrix()));
            // One output pixel in clip units, since clip space is 2 wide: 2 / 1920 is about
            // 0.00104.
            writer.WriteVec2(2.0f / float(outRect.width), 2.0f / float(outRect.height));
            writer.WriteFloat(0.5f);
            writer.WriteFloat(floatOf(settings, TransformParam::ParamOpacity));
            writer.WriteTransform(textureTransform(settings, in, EkIsBottomUp(texture)));
        }
    }
    writeMesh(entry.vertices.Get(), in);

    // Keeps the index inside the three rows below. Those follow the menu's order, with mirror
    // before repeat, which is not the order of the enum.
    const uint32_t wrap = std::min(settings->GetMenuVal(TransformParam::ParamWrap), 2u);
    const ESampler samplers[3][2] = {
        {LinearClamp, MipmapClamp}, {LinearMirror, MipmapMirror}, {LinearRepeat, MipmapRepeat}};
    const float gain = variant == 1 ? settings->GetSdrToHdrGain() : 1.0f;
    const SXraScissorRect scissor = scissorOf(settings, outRect.width, outRect.height);
    SEkGpuEffectPass pass;
    pass.pipeline = entry.pipeline.Get();
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit | XraStageFragmentBit,
                                                     entry.uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_samplers[samplers[wrap][mipmap ? 1 : 0]].Get())};
    pass.vertices = entry.vertices.Get();
    pass.indices = entry.indices.Get();
    pass.count = CEkCommonGpuPrograms::kSmoothDrawIndexCount;
    pass.target = output->GetTexture();
    pass.width = outRect.width;
    pass.height = outRect.height;
    pass.loadAction = XraLoadClear;
    // The parameter holds straight alpha, and the clear colour is premultiplied: red 1 at alpha
    // 0.5 and gain 1 clears to 0.5. The gain scales the colour channels only, never alpha.
    pass.clearColor[0] = background.red * gain * background.alpha;
    pass.clearColor[1] = background.green * gain * background.alpha;
    pass.clearColor[2] = background.blue * gain * background.alpha;
    pass.clearColor[3] = background.alpha;
    // Points at a local, which outlives the pass run below.
    pass.scissor = region ? &scissor : nullptr;
    pass.mipmapped = mipmap ? texture : nullptr;
    if (EkFailed(EkRunGpuEffectPass(pass))) {
        ekCritical("The transform could not draw! video effect=%s", info().name.constData());
        return EkErrUnexpected;
    }
    return EkOk;
}
