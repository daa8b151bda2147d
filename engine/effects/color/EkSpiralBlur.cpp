/*
 * Blurs along arcs around a centre in two stages. The picture is first turned into a work frame,
 * with its surroundings filled by the sampler's addressing, and a full-frame pass then sweeps that
 * frame along the arc. The sweep has a plain form and one that reads a mipmapped copy, chosen by
 * the setting and by what the context supports. Both forms share one uniform block, written just
 * before the draw. The turning stage borrows the common 2D draw's pipeline and buffers, so it
 * depends on the common programs being there.
 */
#include "engine/effects/color/EkSpiralBlur.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <cmath>

void CEkSpiralBlurDesc::defineParameters()
{
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    defineFloatParam(ParamRadius, 2000.0, 0.0, 10000.0);
    defineFloatParam(ParamAngle, 10.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamRotationAngle, 0.0, -3600000.0, 3600000.0);
    defineBooleanParam(ParamFullScreen, true);
    defineBooleanParam(ParamMipmap, false);
}

namespace {

// Three two-float vectors take 24 bytes, and the sample count, width, height, radius and
// full-screen flag take 20 more.
constexpr int32_t kArcUniformBytes = 44;
// A 4 x 4 matrix of 64 bytes and one float.
constexpr int32_t kRotationUniformBytes = 68;
// The rotation quad reaches this many frames across, so that the turned
// picture's surroundings are covered by its reflections.
constexpr float kRotationQuadScale = 5.0f;

// Where the render thread's rotation program lives: the common 2D draw.
const CEkCommonGpuPrograms::SDrawEntry* rotationEntry(CEkCommonGpuPrograms* programs,
                                                      int32_t variant)
{
    if (!programs)
        return nullptr;
    const CEkCommonGpuPrograms::SDrawEntry& entry =
        programs->drawTexture2D(EkCommonProgramVariant(variant));
    // An entry counts only when its pipeline, uniforms and vertices all exist, so callers need a
    // single null test before using the three.
    return entry.pipeline && entry.uniforms && entry.vertices ? &entry : nullptr;
}

} // namespace

CEkSpiralBlur::SArc CEkSpiralBlur::arcFor(float angleDegrees)
{
    // The angle is split into fifteen steps, and the first position lies seven and a half steps
    // back, so the arc is centred on the pixel's own place. For 30 degrees a step is 2 and the
    // sweep starts at -15, reaching 15 after fifteen steps. Sine and cosine are worked out here
    // once per render, each pair stored sine first.
    const float alpha = angleDegrees / 15.0f * kEkRadiansPerDegree;
    return {{std::sin(alpha), std::cos(alpha)}, {std::sin(-7.5f * alpha), std::cos(-7.5f * alpha)}};
}

CEkMatrix4x4 CEkSpiralBlur::rotationMatrix(const SEkRect& bounds, float centerX, float centerY,
                                           float rotationDegrees, const CEkMatrix4x4& correction)
{
    CEkMatrix4x4 matrix;
    matrix.ortho(bounds.left, bounds.right, bounds.bottom, bounds.top, -1.0f, 1.0f);
    // The turn happens in picture units, before the projection squeezes them into clip space, so a
    // frame that is not square is not skewed. Angles of practically zero leave the plain
    // projection.
    if (std::fabs(rotationDegrees) > 1e-5f) {
        // The centre runs from -1 to 1 across the frame, so it is scaled by half the size: 0.5 on
        // a width of 1000 puts the pivot 250 from the origin.
        const float tx = (bounds.right - bounds.left) * centerX * 0.5f;
        const float ty = (bounds.top - bounds.bottom) * centerY * 0.5f;
        matrix.translate(tx, ty);
        matrix.rotate(rotationDegrees, 0.0f, 0.0f, 1.0f);
        matrix.translate(-tx, -ty);
    }
    // The context's correction is multiplied on the left so that it acts on the projected result,
    // after the turn.
    return correction.isIdentity() ? matrix : correction * matrix;
}

// Only the plain program is handed to the base class. The mipmap program is optional, so
// buildPipelines, renderEffect and releaseOwnObjects each have to look after it themselves.
CEkSpiralBlur::CEkSpiralBlur()
    : CEkGpuPatternEffect({&m_plainProgram}),
      m_plainProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "SpiralBlur")),
      m_mipmapProgram(EkGpuProgram("SpiralBlurMipmap", "SpiralBlurMipmap"))
{
}

bool CEkSpiralBlur::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                               IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // Either one at 0 leaves the picture as it is, whatever the rotation.
    return identityWhenZero(settings, {CEkSpiralBlurDesc::ParamAngle}, inputIndex) ||
           identityWhenZero(settings, {CEkSpiralBlurDesc::ParamRadius}, inputIndex);
}

EkResult CEkSpiralBlur::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    // This flag decides for the renderer's whole life whether the mipmap program is built and its
    // sampler made; later code tests it before using either.
    m_mipmapSupported = context->IsFeatureSupported(kFeatureExplicitLod);
    const bool mirrored = context->IsFeatureSupported(XraFeatureNpotMipmaps);
    m_arcSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    // Mirrored addressing is what turns the area around the picture into reflections. Where the
    // feature is not supported, the edge pixels are stretched outwards instead.
    m_rotationSampler = EkEffectSampler(
        0, XraFilterLinear, mirrored ? XraAddressMirroredRepeat : XraAddressClampToEdge);
    if (m_mipmapSupported)
        m_mipmapSampler =
            EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge, XraMipmapLinear);
    m_arcUniforms = makeUniformBuffer(kArcUniformBytes);
    // A missing mipmap sampler is an error only when the context supports that path; otherwise it
    // is expected to be empty.
    return m_arcSampler && m_rotationSampler && (m_mipmapSampler || !m_mipmapSupported) &&
                   m_arcUniforms
               ? EkOk
               : EkErrGpuResource;
}

void CEkSpiralBlur::buildPipelines()
{
    // The result is not used: this only asks for the common draw ahead of rendering, and
    // renderEffect tests the entry again for the output's own variant.
    rotationEntry(commonPrograms(), 0);
    CEkGpuPatternEffect::buildPipelines();
    if (m_mipmapSupported)
        m_mipmapProgram.build(0);
}

void CEkSpiralBlur::releaseOwnObjects()
{
    m_arcSampler.Reset();
    m_rotationSampler.Reset();
    m_mipmapSampler.Reset();
    m_arcUniforms.Reset();
    m_mipmapProgram.release();
}

EkResult CEkSpiralBlur::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, IEkEffectContext* context,
                                     int32_t renderMode)
{
    const int32_t variant = EkGpuEffectVariant(output);
    // Both things the base class does not know about are checked before it takes over: the common
    // draw, and the mipmap program where supported, even if the setting is off. A failure copies
    // the input to the output.
    if (!rotationEntry(commonPrograms(), variant) ||
        (m_mipmapSupported && !m_mipmapProgram.build(variant)))
        return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    return CEkGpuPatternEffect::renderEffect(inputs, count, output, settings, context, renderMode);
}

EkResult CEkSpiralBlur::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> intermediate;
    const EkResult allocated =
        EkAllocateWorkFrameLike(resourceManager(), output, &intermediate.object);
    if (EkFailed(allocated))
        return allocated;
    // The sweep reads the work frame, so it can start only after the turn has filled it. The turn
    // runs even at a rotation of 0, since it also brings in the picture's surroundings.
    if (EkFailed(rotate(input, intermediate.object, settings, variant)))
        return copyInputAfterFailure("Spiral blur could not turn the picture!", input, output);
    EkResult swept = EkOk;
    // Asking for mipmaps on a context that lacks support quietly takes the plain sweep.
    if (m_mipmapSupported && settings->GetBooleanVal(CEkSpiralBlurDesc::ParamMipmap))
        swept = sweepMipmapped(settings, intermediate.object, output, variant);
    else {
        // The block has to be written before the pass runs; the work frame gives both the size and
        // the row orientation here.
        writeArcBlock(settings, intermediate.object, intermediate.object->GetTexture());
        swept = EkRunGpuEffectPass(EkFullFramePass(
            commonPrograms(), variant, m_plainProgram.pipeline(variant), m_arcUniforms.Get(),
            XraStageFragmentBit, intermediate.object, m_arcSampler.Get(), output));
    }
    if (EkFailed(swept))
        return copyInputAfterFailure("Spiral blur could not draw!", input, output);
    return EkOk;
}

EkResult CEkSpiralBlur::rotate(IEkVideoFrame* input, IEkVideoFrame* intermediate,
                               IEkEffectSettings* settings, int32_t variant)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    const CEkCommonGpuPrograms::SDrawEntry* entry = rotationEntry(commonPrograms(), variant);
    if (!context || !entry)
        return EkErrNullPointer;
    SEkImagePosition rect;
    SEkRational pixelAspectRatio, proxyScale;
    input->GetImagePosition(&rect);
    input->GetPixelAspectRatio(&pixelAspectRatio);
    input->GetProxyScale(&proxyScale);
    // The bounds take in the pixel aspect ratio and proxy scale, so the turn works on the picture
    // as it is shown, not on its stored pixels.
    const SEkRect bounds = EkVideoFrameRectToScaledBounds(rect, pixelAspectRatio, proxyScale);
    CXraTexture* texture = input->GetTexture();
    // The frame's own area carries 0 to 1; the rest repeats it mirrored.
    const bool bottomUp = EkIsBottomUp(texture);
    // The coordinates run from -2 to 3, five frames, to match the quad's scale of 5. With bounds
    // centred on the origin, the middle fifth gets exactly 0 to 1. Changing the scale means
    // changing these limits too. Top and bottom swap with the texture's storage order.
    const float top = bottomUp ? 3.0f : -2.0f, bottom = bottomUp ? -2.0f : 3.0f;
    const float s = kRotationQuadScale;
    // Each row is a corner's position and texture coordinate, in the order left top, left bottom,
    // right top, right bottom.
    const float vertices[16] = {s * bounds.left,  s * bounds.top,    -2.0f, top,
                                s * bounds.left,  s * bounds.bottom, -2.0f, bottom,
                                s * bounds.right, s * bounds.top,    3.0f,  top,
                                s * bounds.right, s * bounds.bottom, 3.0f,  bottom};
    // The buffers belong to the shared common entry, so vertices and uniforms are written for each
    // draw rather than expected to keep earlier values.
    entry->vertices->UploadData(0, vertices, int32_t(sizeof(vertices)));
    const CEkMatrix4x4 mvp =
        rotationMatrix(bounds, floatValue(settings, CEkSpiralBlurDesc::ParamCenterX),
                       floatValue(settings, CEkSpiralBlurDesc::ParamCenterY),
                       floatValue(settings, CEkSpiralBlurDesc::ParamRotationAngle),
                       context->GetClipSpaceCorrectionMatrix());
    EkWriteUniforms(entry->uniforms.Get(), 0, kRotationUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteMat4(mvp);
                        writer.WriteFloat(1.0f);
                    });
    // The pass covers the work frame's size, which follows the output and may differ from the
    // input's.
    SEkImagePosition target;
    intermediate->GetImagePosition(&target);
    SEkGpuEffectPass pass;
    pass.pipeline = entry->pipeline.Get();
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, entry->uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_rotationSampler.Get())};
    pass.vertices = entry->vertices.Get();
    pass.target = intermediate->GetTexture();
    pass.width = target.width;
    pass.height = target.height;
    return EkRunGpuEffectPass(pass);
}

void CEkSpiralBlur::writeArcBlock(IEkEffectSettings* settings, IEkVideoFrame* intermediate,
                                  CXraTexture* sampled)
{
    // The size comes from the work frame, but the orientation comes from the texture actually
    // sampled, which in the mipmapped sweep is a copy that may be stored the other way up.
    SEkImagePosition rect;
    intermediate->GetImagePosition(&rect);
    const float cx = floatValue(settings, CEkSpiralBlurDesc::ParamCenterX);
    const float cy = floatValue(settings, CEkSpiralBlurDesc::ParamCenterY);
    const bool bottomUp = EkIsBottomUp(sampled);
    const SArc arc = arcFor(floatValue(settings, CEkSpiralBlurDesc::ParamAngle));
    EkWriteUniforms(m_arcUniforms.Get(), 0, kArcUniformBytes, [&](CXraUniformBlockWriter& writer) {
        // Maps the centre from -1..1 to texture coordinates 0..1. A vertical centre of 0.5 becomes
        // 0.75 in a bottom-up texture and 0.25 otherwise, the same place in the picture. The
        // writes after it have to keep the block's order, as both sweep programs read this one
        // layout.
        writer.WriteVec2((cx + 1.0f) * 0.5f, bottomUp ? (cy + 1.0f) * 0.5f : (1.0f - cy) * 0.5f);
        writer.WriteVec2(arc.step[0], arc.step[1]);
        writer.WriteVec2(arc.first[0], arc.first[1]);
        writer.WriteInt(kSamples);
        writer.WriteFloat(float(rect.width));
        writer.WriteFloat(float(rect.height));
        writer.WriteFloat(floatValue(settings, CEkSpiralBlurDesc::ParamRadius));
        writer.WriteInt(settings->GetBooleanVal(CEkSpiralBlurDesc::ParamFullScreen) ? 1 : 0);
    });
}

EkResult CEkSpiralBlur::sweepMipmapped(IEkEffectSettings* settings, IEkVideoFrame* intermediate,
                                       IEkVideoFrame* output, int32_t variant)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    CXraTexture* source = intermediate->GetTexture();
    if (!context || !source)
        return EkErrNullPointer;
    // The copy has the work frame's format and size, plus room for mip levels. Adopt takes over
    // the reference from creation, so the texture is released on every return.
    auto mipmapped = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
        source->GetFormat(), source->GetSize(), 1, XraTextureRenderTarget | XraTextureMipmapped));
    if (!mipmapped)
        return EkErrGpuResource;
    SEkRational pixelAspectRatio;
    intermediate->GetPixelAspectRatio(&pixelAspectRatio);
    SEkCountedHolder<IEkVideoFrame> wrapper;
    // The wrapper makes the bare texture usable as a frame, which both the copy and the full-frame
    // pass expect. It is declared after the texture reference, so it is released first.
    wrapper.object = new CEkXraTextureVideoFrameWrapper(
        mipmapped.Get(), intermediate->GetPixelFormat(), pixelAspectRatio, {1, 1}, 0);
    // The copy has to come before the block is written, since it settles the orientation that
    // writeArcBlock reads.
    const EkResult copied = EkCopyGpuVideoFrame(intermediate, wrapper.object, resourceManager());
    if (EkFailed(copied))
        return copied;
    // The centre's row follows the orientation the copy gave the texture.
    writeArcBlock(settings, intermediate, mipmapped.Get());
    SEkGpuEffectPass pass = EkFullFramePass(
        commonPrograms(), variant, m_mipmapProgram.pipeline(variant), m_arcUniforms.Get(),
        XraStageFragmentBit, wrapper.object, m_mipmapSampler.Get(), output);
    pass.mipmapped = mipmapped.Get();
    return EkRunGpuEffectPass(pass);
}
