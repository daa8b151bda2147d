/*
 * Adds gloss to the mouth of a projected face by drawing a band of triangles that compares the
 * picture with its blur. renderPasses projects the band first, since its half width sets the blur
 * radius, then blurs the input into a half-size frame, copies the input to the output and calls
 * drawBand. That copy must come before the draw, which keeps what the target already holds. When
 * the band cannot be projected or the blur fails, the output gets a copy of the input instead.
 */
#include "engine/effects/beauty/skin/EkLocalHighlightEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/skin/EkDependentRender.h"
#include "engine/effects/beauty/skin/EkLocalHighlightMesh.h"
#include "engine/effects/beauty/skin/EkSkinObjectParam.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// mat3 texCoordMatrix (three 16-byte columns) and float mixIntensity.
constexpr int32_t kLocalHighlightUniformBytes = 52;

SEkGpuProgramDesc bandProgram()
{
    SEkGpuProgramDesc desc = EkGpuProgram("LocalHighlight", "LocalHighlight");
    // Each vertex is two floats followed by one, so band.vertices must hold three floats per
    // vertex in that order.
    desc.attributeFloats = {2, 1};
    desc.topology = XraTriangleList;
    return desc;
}

} // namespace

void CEkLocalHighlightEffectDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    // A null data or another id leaves the caller's pointer untouched.
    if (data && id == ParamFace)
        *data = new CEkStoryboard3DFakeFaceLandmarks();
}

void CEkLocalHighlightEffectDesc::defineParameters()
{
    defineFloatParam(ParamStrength, 0.5, 0.0, 1.0);
    defineFloatParam(ParamFieldOfView, 20.4079, 1.0, 175.0);
    defineObjectParam(ParamFace, nullptr);
    defineBooleanParam(ParamUnused, false);
    defineFloatArrayParam(ParamModelMatrix);
}

// Bases are constructed before members, so CEkGpuPatternEffect receives the address of
// m_bandProgram before that program exists and must not use it inside its constructor.
CEkLocalHighlightEffect::CEkLocalHighlightEffect()
    : CEkGpuPatternEffect({&m_bandProgram}), m_bandProgram(bandProgram()),
      m_vertices(XraBufferVertex, XraBufferUpdateDynamic),
      m_indices(XraBufferIndex, XraBufferUpdateDynamic)
{
}

double CEkLocalHighlightEffect::blurRadius(float halfFaceWidth)
{
    // Grows with the square of the half width: 0.25 gives 4, 0.5 gives 16.
    return double(halfFaceWidth) * double(halfFaceWidth) * 64.0;
}

bool CEkLocalHighlightEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                         IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    CEkFxArbitraryData* face = nullptr;
    settings->GetArbDataVal(CEkLocalHighlightEffectDesc::ParamFace, &face);
    if (face) {
        // GetArbDataVal hands over a reference, which has to be given back even though just its
        // presence is tested.
        face->release();
        return false;
    }
    *inputIndex = 0;
    return true;
}

EkResult CEkLocalHighlightEffect::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // The vertex and index buffers are not sized here; drawBand does that when it first needs
    // them.
    m_uniforms = makeUniformBuffer(kLocalHighlightUniformBytes);
    m_nearestSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(1, XraFilterLinear, XraAddressClampToEdge);
    return m_uniforms && m_nearestSampler && m_linearSampler ? EkOk : EkErrUnexpected;
}

void CEkLocalHighlightEffect::releaseOwnObjects()
{
    m_uniforms.Reset();
    m_nearestSampler.Reset();
    m_linearSampler.Reset();
    m_vertices.release();
    m_indices.release();
}

EkResult CEkLocalHighlightEffect::renderPasses(IEkVideoFrame** inputs, uint32_t,
                                               IEkVideoFrame* output, IEkEffectSettings* settings,
                                               int32_t variant)
{
    using Desc = CEkLocalHighlightEffectDesc;
    IEkVideoFrame* input = inputs[0];
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const float strength = floatValue(settings, Desc::ParamStrength);
    const float fieldOfView = floatValue(settings, Desc::ParamFieldOfView);
    // Otherwise NaN or infinity would reach the projection or the uniforms.
    if (!std::isfinite(strength) || !std::isfinite(fieldOfView))
        return copyInputAfterFailure("Local highlight has a parameter that is not a number!", input,
                                     output);
    const CEkSkinObjectParam<CEkStoryboard3DFakeFaceLandmarks> face(settings, Desc::ParamFace);
    CXraContext* context = CXraContext::GetCurrentContext();
    SEkMouthBand band;
    // Without a whole, finite mouth there is nothing to gloss: the picture
    // stays as it is, as without a face.
    if (!face.get() || !context ||
        !EkProjectMouthBand(face.get()->values(0), fieldOfView, rect.width, rect.height,
                            EkModelMatrixParam(settings, Desc::ParamModelMatrix),
                            context->GetClipSpaceCorrectionMatrix(), &band)) {
        // Having no face is an ordinary case and goes unlogged.
        if (face.get())
            ekWarning("Local highlight needs %d finite face points; the input is kept.",
                      kEkMouthBandPointCount);
        return EkCopyGpuVideoFrame(input, output, resourceManager());
    }

    // A failing step leaves a copy of the input, never an unwritten output.
    const auto fail = [&](EkResult result) {
        // The failed step's own error is returned, whatever this copy gives.
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return result;
    };
    SEkCountedHolder<IEkVideoFrame> blurred;
    // Halves round down but never reach 0: 1081 gives 540, and 1 stays 1.
    const SEkImagePosition half = {std::max(1, rect.width / 2), std::max(1, rect.height / 2), 0, 0};
    // Eight bits whatever the output: only its difference from the picture
    // is looked at.
    EkResult result = EkAllocateWorkFrame(resourceManager(), output, EK_PIXFMT_TEXTURE_RGBA8, half,
                                          &blurred.object);
    if (EkFailed(result))
        return fail(result);
    const double radius = blurRadius(band.halfFaceWidth);
    result = EkRenderDependentEffect(
        *this, kGaussianBlurEffect, {input}, blurred.object,
        [&](IEkEffectSettings* v) { v->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, radius); });
    if (EkFailed(result))
        return fail(result);
    result = EkCopyGpuVideoFrame(input, output, resourceManager());
    // Going through fail would only repeat the copy that has just failed, so the error is returned
    // directly.
    if (EkFailed(result))
        return result;
    // The input is passed along with the output because the output is now the render target, and a
    // pass should not sample the texture it draws into.
    result = drawBand(input, blurred.object, output, band, strength, variant);
    if (EkFailed(result))
        return copyInputAfterFailure("Local highlight could not draw!", input, output);
    return EkOk;
}

EkResult CEkLocalHighlightEffect::drawBand(IEkVideoFrame* input, IEkVideoFrame* blurred,
                                           IEkVideoFrame* output, const SEkMouthBand& band,
                                           float strength, int32_t variant)
{
    // The two textures may store their rows in opposite directions. The flipped matrix, written
    // column by column, maps v to 1 - v, so 0.25 becomes 0.75 while u is unchanged.
    const bool flip = EkIsBottomUp(input->GetTexture()) != EkIsBottomUp(blurred->GetTexture());
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float flipped[9] = {1, 0, 0, 0, -1, 0, 0, 1, 1};
    if (!EkWriteUniforms(m_uniforms.Get(), 0, kLocalHighlightUniformBytes,
                         [&](CXraUniformBlockWriter& writer) {
                             writer.WriteMat3(flip ? flipped : identity);
                             writer.WriteFloat(strength);
                         }))
        return EkErrUnexpected;
    const int32_t vertexBytes = int32_t(band.vertices.size() * sizeof(float));
    const int32_t indexBytes = int32_t(sizeof(kEkMouthBandIndices));
    // Both sizes are ensured before buffer() is used, since growing can replace a buffer. The
    // indices are the same for each band but are uploaded with each draw, so a newly made buffer
    // is not drawn without them.
    if (!m_vertices.ensureSize(vertexBytes, false) || !m_indices.ensureSize(indexBytes, false) ||
        !m_vertices.buffer()->UploadData(0, band.vertices.data(), vertexBytes) ||
        !m_indices.buffer()->UploadData(0, kEkMouthBandIndices, indexBytes))
        return EkErrGpuResource;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_bandProgram.pipeline(variant);
    const uint32_t stages = XraStageVertexBit | XraStageFragmentBit;
    // The input is read with nearest sampling, whereas the half-size blur needs linear filtering
    // to stretch smoothly over the output.
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, stages, m_uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(
                         1, XraStageFragmentBit, input->GetTexture(), m_nearestSampler.Get()),
                     SXraShaderResourceBinding::MakeTexture(
                         2, XraStageFragmentBit, blurred->GetTexture(), m_linearSampler.Get())};
    pass.vertices = m_vertices.buffer();
    pass.indices = m_indices.buffer();
    pass.count = kEkMouthBandIndexCount;
    pass.target = output->GetTexture();
    // Clearing here would lose the copied picture outside the band.
    pass.loadAction = XraLoadKeep;
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
