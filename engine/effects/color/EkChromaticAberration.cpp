#include "engine/effects/color/EkChromaticAberration.h"

#include "engine/core/text/EkString.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

void CEkChromaticAberrationDesc::defineParameters()
{
    definePosition2DParam(ParamRShiftVector, 0.0f, 0.0f);
    definePosition2DParam(ParamGShiftVector, 0.0f, 0.0f);
    definePosition2DParam(ParamBShiftVector, 0.0f, 0.0f);
    defineStringParam(ParamBlendingMode, EkFxStringOther, CEkString());
    defineStringParam(ParamVariationMode, EkFxStringOther, CEkString());
    defineStringParam(ParamWrapMode, EkFxStringOther, CEkString("clamp"));
    defineFloatParam(ParamBlurRadius, 0.0, 0.0, 100.0);
    defineBooleanParam(ParamGrayscale, false);
}

namespace {

using AberrationDesc = CEkChromaticAberrationDesc;

constexpr int32_t kChromaticAberrationUniformBytes = 64;
constexpr int32_t kShiftBytes = 24;
constexpr int32_t kVertexFloats = 7; // position, texture coordinate, three strengths
constexpr int32_t kMeshBufferBytes = 5 * kVertexFloats * 4;
constexpr int32_t kQuadBytes = 4 * kVertexFloats * 4;
// The four triangles about the centre (vertex 4), read as a strip.
constexpr uint16_t kDiffuseIndices[12] = {4, 0, 1, 4, 0, 2, 4, 2, 3, 4, 3, 1};
constexpr int32_t kShiftIds[3] = {AberrationDesc::ParamRShiftVector,
                                  AberrationDesc::ParamGShiftVector,
                                  AberrationDesc::ParamBShiftVector};

// 1 + the index of the name `text` matches, 0 when it matches none.
int32_t matchedName(const CEkString& text, std::initializer_list<const char*> names,
                    CaseSensitivity sensitivity)
{
    int32_t index = 1;
    for (const char* name : names) {
        if (text.compare(CEkLatin1String(name), sensitivity) == 0)
            return index;
        ++index;
    }
    return 0;
}

// A shift that is not a number moves nothing.
std::array<float, 2> shiftOf(IEkEffectSettings* settings, int32_t id)
{
    float x = 0.0f, y = 0.0f;
    settings->GetPosition2DVal(id, &x, &y);
    return {std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f};
}

// The fringe pass's mesh: the four screen corners with the texture
// coordinates that show the input upright and each channel's strength, and
// the centre, where no channel is shifted.
struct SMesh {
    float vertices[5 * kVertexFloats];
};

void writeMesh(CXraContext* context, const std::array<std::array<float, 2>, 3>& shifts,
               int32_t mode, bool bottomUp, SMesh* mesh)
{
    std::array<std::array<float, 2>, 4> corners;
    for (int32_t i = 0; i < 4; ++i)
        corners[size_t(i)] = {context->GetScreenQuadCorner(i)[0],
                              context->GetScreenQuadCorner(i)[1]};
    std::array<std::array<float, 4>, 3> strengths;
    for (size_t channel = 0; channel < 3; ++channel)
        strengths[channel] = CEkChromaticAberration::cornerStrengths(corners, shifts[channel][0],
                                                                     shifts[channel][1], mode);
    // Corners top-left, bottom-left, top-right, bottom-right; v runs up a
    // bottom-up texture and down a top-down one.
    const float top = bottomUp ? 1.0f : 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        float* vertex = mesh->vertices + i * kVertexFloats;
        vertex[0] = corners[i][0];
        vertex[1] = corners[i][1];
        vertex[2] = i >= 2 ? 1.0f : 0.0f;
        vertex[3] = i % 2 ? 1.0f - top : top;
        for (size_t channel = 0; channel < 3; ++channel)
            vertex[4 + channel] = strengths[channel][i];
    }
    float* centre = mesh->vertices + 4 * kVertexFloats;
    centre[0] = (corners[0][0] + corners[3][0]) * 0.5f;
    centre[1] = (corners[0][1] + corners[3][1]) * 0.5f;
    centre[2] = centre[3] = 0.5f;
    centre[4] = centre[5] = centre[6] = 0.0f;
}

} // namespace

int32_t CEkChromaticAberration::variationMode(const CEkString& text)
{
    return matchedName(text, {"increment", "decrement", "diffuse"}, CaseInsensitive);
}

int32_t CEkChromaticAberration::wrapKind(const CEkString& text)
{
    const int32_t kind = matchedName(text, {"clamp", "repeat", "mirror"}, CaseInsensitive);
    return kind ? kind : SamplerLinear;
}

std::array<float, 2> CEkChromaticAberration::blendingSwitches(const CEkString& text)
{
    const int32_t mode = matchedName(text, {"lighten", "darken"}, CaseSensitive);
    return {mode == 1 ? 1.0f : 0.0f, mode == 2 ? 1.0f : 0.0f};
}

std::array<float, 4>
CEkChromaticAberration::cornerStrengths(const std::array<std::array<float, 2>, 4>& corners,
                                        float shiftX, float shiftY, int32_t mode)
{
    std::array<float, 4> strengths = {1.0f, 1.0f, 1.0f, 1.0f};
    if (mode != VariationIncrement && mode != VariationDecrement)
        return strengths;
    const float sign = mode == VariationDecrement ? -1.0f : 1.0f;
    const float x = shiftX * sign, y = shiftY * sign;
    const float length = std::sqrt(x * x + y * y);
    const float dx = length <= 1e-5f ? 1.0f : x / length;
    const float dy = length <= 1e-5f ? 0.0f : y / length;
    std::array<float, 4> projections;
    for (size_t i = 0; i < 4; ++i)
        projections[i] = corners[i][0] * dx + corners[i][1] * dy;
    const auto [least, largest] = std::minmax_element(projections.begin(), projections.end());
    // The corners lie about the origin, so the largest projection is positive.
    for (size_t i = 0; i < 4; ++i)
        strengths[i] = (projections[i] - *least) / *largest;
    return strengths;
}

CEkChromaticAberration::CEkChromaticAberration()
    : CEkGpuPatternEffect({&m_fringeProgram, &m_blendProgram}),
      m_flipTransform(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f)), m_fringeProgram([] {
          SEkGpuProgramDesc desc = EkGpuProgram("ChromaticAberration", "ChromaticAberration");
          desc.attributeFloats = {2, 2, 3};
          return desc;
      }()),
      m_blendProgram(EkGpuProgram("DrawIdentityTexture2DCommon", "ChromaticAberrationBlend")),
      m_meshVertices(XraBufferVertex, XraBufferUpdateDynamic),
      m_meshIndices(XraBufferIndex, XraBufferUpdateDynamic)
{
}

bool CEkChromaticAberration::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                        IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    for (int32_t id : kShiftIds) {
        float x = 0.0f, y = 0.0f;
        settings->GetPosition2DVal(id, &x, &y);
        if (std::fabs(x) > 1e-5f || std::fabs(y) > 1e-5f)
            return false;
    }
    *inputIndex = 0;
    return true;
}

EkResult CEkChromaticAberration::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_uniforms = makeUniformBuffer(kChromaticAberrationUniformBytes);
    const bool samplers =
        sampler(0, SamplerNearest) && sampler(0, SamplerLinear) && sampler(1, SamplerNearest);
    return samplers && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkChromaticAberration::releaseOwnObjects()
{
    for (auto& slot : m_samplers)
        for (auto& kind : slot)
            kind.Reset();
    m_uniforms.Reset();
    m_meshVertices.release();
    m_meshIndices.release();
}

CXraSampler* CEkChromaticAberration::sampler(uint32_t slot, int32_t kind)
{
    CXraRef<CXraSampler>& held = m_samplers[slot][kind];
    if (!held) {
        static constexpr int32_t kWraps[4] = {XraAddressClampToEdge, XraAddressClampToEdge,
                                              XraAddressRepeat, XraAddressMirroredRepeat};
        held = EkEffectSampler(slot, kind == SamplerNearest ? XraFilterNearest : XraFilterLinear,
                               kWraps[kind]);
    }
    return held.Get();
}

EkResult CEkChromaticAberration::renderPasses(IEkVideoFrame** inputs, uint32_t,
                                              IEkVideoFrame* output, IEkEffectSettings* settings,
                                              int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    SEkCountedHolder<IEkVideoFrame> fringe, blurred;
    if (EkFailed(EkAllocateWorkFrameLike(resourceManager(), output, &fringe.object)) ||
        !fringe.object)
        return copyInputAfterFailure("Chromatic aberration has no frame for its fringes!", input,
                                     output);
    if (EkFailed(drawFringe(input, fringe.object, settings, variant)))
        return copyInputAfterFailure("Chromatic aberration could not draw its fringes!", input,
                                     output);
    const float radius = floatValue(settings, AberrationDesc::ParamBlurRadius);
    if (std::fabs(radius) > 1e-12f && EkFailed(blurFringe(fringe.object, radius, &blurred.object)))
        return copyInputAfterFailure("Chromatic aberration could not blur its fringes!", input,
                                     output);
    if (EkFailed(drawBlend(input, blurred.object ? blurred.object : fringe.object, output, settings,
                           variant)))
        return copyInputAfterFailure("Chromatic aberration could not draw!", input, output);
    return EkOk;
}

EkResult CEkChromaticAberration::drawFringe(IEkVideoFrame* input, IEkVideoFrame* fringe,
                                            IEkEffectSettings* settings, int32_t variant)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    CXraTexture* texture = input->GetTexture();
    const bool bottomUp = EkIsBottomUp(texture);
    const int32_t mode = variationMode(settings->GetStringVal(AberrationDesc::ParamVariationMode));
    const bool diffuse = mode == VariationDiffuse;
    std::array<std::array<float, 2>, 3> shifts;
    for (size_t channel = 0; channel < 3; ++channel)
        shifts[channel] = shiftOf(settings, kShiftIds[channel]);
    // The shifts are upward for a positive y in either orientation: a
    // top-down texture's v runs down the picture.
    EkWriteUniforms(m_uniforms.Get(), 0, kShiftBytes, [&](CXraUniformBlockWriter& writer) {
        for (const auto& shift : shifts)
            writer.WriteVec2(shift[0], bottomUp ? shift[1] : -shift[1]);
    });

    SMesh mesh;
    writeMesh(context, shifts, mode, bottomUp, &mesh);
    if (!m_meshVertices.ensureSize(kMeshBufferBytes, true) ||
        (diffuse && !m_meshIndices.ensureSize(kMeshBufferBytes, true)))
        return EkErrGpuResource;
    m_meshVertices.buffer()->UploadData(0, mesh.vertices, diffuse ? kMeshBufferBytes : kQuadBytes);
    if (diffuse)
        m_meshIndices.buffer()->UploadData(0, kDiffuseIndices, int32_t(sizeof(kDiffuseIndices)));

    SEkImagePosition rect;
    fringe->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_fringeProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBufferRange(0, XraStageFragmentBit, m_uniforms.Get(),
                                                          0, kShiftBytes),
        SXraShaderResourceBinding::MakeTexture(
            1, XraStageFragmentBit, texture,
            sampler(0, wrapKind(settings->GetStringVal(AberrationDesc::ParamWrapMode))))};
    pass.vertices = m_meshVertices.buffer();
    pass.indices = diffuse ? m_meshIndices.buffer() : nullptr;
    pass.count = diffuse ? 12 : 4;
    pass.target = fringe->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkChromaticAberration::blurFringe(IEkVideoFrame* fringe, float radius,
                                            IEkVideoFrame** blurred)
{
    SEkCountedHolder<IEkVideoEffect> blur;
    GetDependentEffect(CEkByteArray("gaussian blur"), &blur.object);
    SEkCountedHolder<IEkEffectSettings> values;
    if (!blur.object || EkFailed(blur.object->CreateSettings(&values.object)) || !values.object)
        return EkErrNullPointer;
    const EkResult made = EkAllocateWorkFrameLike(resourceManager(), fringe, blurred);
    if (EkFailed(made) || !*blurred)
        return EkFailed(made) ? made : EkErrGpuResource;
    values.object->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, radius);
    return blur.object->Render(&fringe, 1, *blurred, values.object, nullptr, 0);
}

EkResult CEkChromaticAberration::drawBlend(IEkVideoFrame* input, IEkVideoFrame* fringe,
                                           IEkVideoFrame* output, IEkEffectSettings* settings,
                                           int32_t variant)
{
    CXraTexture* fringeTexture = fringe->GetTexture();
    const bool sameWayUp = EkIsBottomUp(input->GetTexture()) == EkIsBottomUp(fringeTexture);
    const auto blending =
        blendingSwitches(settings->GetStringVal(AberrationDesc::ParamBlendingMode));
    EkWriteUniforms(m_uniforms.Get(), 0, kChromaticAberrationUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec2(blending[0], blending[1]);
                        writer.WriteFloat(
                            settings->GetBooleanVal(AberrationDesc::ParamGrayscale) ? 1.0f : 0.0f);
                        writer.WriteTransform(sameWayUp ? CEkTransform() : m_flipTransform);
                    });
    // The fringe is drawn upright; the input follows it through the matrix.
    SEkGpuEffectPass pass =
        EkFullFramePass(commonPrograms(), variant, m_blendProgram.pipeline(variant),
                        m_uniforms.Get(), XraStageFragmentBit, fringe, sampler(1, 0), output);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, input->GetTexture(),
                                               sampler(0, SamplerNearest)),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, fringeTexture,
                                               sampler(1, SamplerNearest))};
    return EkRunGpuEffectPass(pass);
}
