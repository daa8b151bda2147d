/*
 * Displaces a picture by a curve that is looked up from a texture while one quad is drawn.
 * InitRenderer makes the samplers and buffers that later frames share; renderPasses then fetches
 * the curve texture from the cache, rewrites the vertices and the uniform block, and runs the pass
 * with them. The vertices carry a progress value that runs along the curve, while the uniforms
 * carry the edge mode, the shift direction and the intensity. Without a curve texture, or when the
 * draw fails, the input is copied to the output instead.
 */
#include "engine/effects/geometry/EkDistortion.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// One period of a wave from the top edge to the bottom edge; the missing
// comma before "(1,0)" is skipped by the curve reader.
const char kDefaultCurve[] = "(0,0),(0,0),(0.118,0.118),(0.5,0),(0.382,0.118),(0.618,-0.118)(1,0),"
                             "(0.882,-0.118),(1,0)";

// A vec4 of edge flags (16 bytes), a vec2 direction (8) and a float intensity (4), in the order
// renderPasses writes them.
constexpr int32_t kDistortionUniformBytes = 28;
constexpr int32_t kVertexFloats = 5;
// Four corners of five 4-byte floats make 80 bytes, the size of both the buffer and each upload.
constexpr int32_t kDistortionVertexBytes = 4 * kVertexFloats * int32_t(sizeof(float));

SEkGpuProgramDesc distortionProgram()
{
    SEkGpuProgramDesc desc;
    desc.vertex = "Distortion";
    desc.fragment = "Distortion";
    // These counts add up to kVertexFloats, and their order is the order in which writeVertices
    // fills a vertex; a new attribute has to change all three places.
    desc.attributeFloats = {2, 2, 1}; // pos, texCoord, lineProgress
    return desc;
}

// Unknown shares the clamp sampler with Clamp but stays a separate value: it leaves all three edge
// flags at 0 and triggers the warning in renderPasses.
enum class EdgeMode { Repeat, Mirror, Clamp, Unknown };

EdgeMode edgeModeOf(const CEkString& text)
{
    if (text.compare(CEkLatin1String("repeat"), CaseInsensitive) == 0)
        return EdgeMode::Repeat;
    if (text.compare(CEkLatin1String("mirror"), CaseInsensitive) == 0)
        return EdgeMode::Mirror;
    if (text.compare(CEkLatin1String("clamp"), CaseInsensitive) == 0)
        return EdgeMode::Clamp;
    return EdgeMode::Unknown;
}

// The sampler of a wrapping edge mode: it wraps only where the device wraps
// any texture size; the shader folds mirror and clamp coordinates itself.
CXraRef<CXraSampler> wrappingSampler(CXraContext* context, int32_t wrap)
{
    // Without the feature both axes fall back to clamp-to-edge, so the repeat and mirror samplers
    // then address alike; the edge flags in the uniform block still tell the shader which mode was
    // asked for.
    const int32_t across = context->IsFeatureSupported(XraFeatureNpotMipmaps)
                               ? wrap
                               : XraAddressClampToEdge;
    return CXraRef<CXraSampler>::Adopt(context->GetSampler(0, XraFilterLinear, XraFilterLinear,
                                                           XraMipmapNone, across, across,
                                                           XraAddressClampToEdge, 0));
}

} // namespace

void CEkDistortionDesc::defineParameters()
{
    defineStringParam(ParamCurve, EkFxStringOther, CEkString(kDefaultCurve));
    defineBooleanParam(ParamIsVertical, false);
    defineFloatParam(ParamIntensity, 1.0, -100.0, 100.0);
    defineStringParam(ParamWarpMode, EkFxStringOther, CEkString("repeat"));
}

CEkDistortion::CEkDistortion() : CEkGpuPatternEffect({&m_program}), m_program(distortionProgram())
{
}

bool CEkDistortion::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                               IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // At zero intensity the curve has nothing to scale, so the frame can pass through before any
    // curve is sampled or uploaded.
    return identityWhenZero(settings, {CEkDistortionDesc::ParamIntensity}, inputIndex);
}

EkResult CEkDistortion::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    // Nearest, because a curve entry keeps magnitude and sign in separate channels. Filtering
    // between +0.1 and -0.1 would give magnitude 0.1 with a half-set sign instead of 0, so entries
    // have to be unpacked before they are blended.
    m_curveSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_clampSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_repeatSampler = wrappingSampler(context, XraAddressRepeat);
    m_mirrorSampler = wrappingSampler(context, XraAddressMirroredRepeat);
    m_vertices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateRare, kDistortionVertexBytes));
    m_uniforms = makeUniformBuffer(kDistortionUniformBytes);
    // The objects are checked together at the end, so a single missing one fails the whole setup
    // with EkErrGpuResource.
    return m_curveSampler && m_clampSampler && m_repeatSampler && m_mirrorSampler && m_vertices &&
                   m_uniforms
               ? EkOk
               : EkErrGpuResource;
}

void CEkDistortion::releaseOwnObjects()
{
    m_curveSampler.Reset();
    m_clampSampler.Reset();
    m_repeatSampler.Reset();
    m_mirrorSampler.Reset();
    m_vertices.Reset();
    m_uniforms.Reset();
}

void CEkDistortion::releaseCachedResources()
{
    // Curve textures are dropped through this hook, not through releaseOwnObjects; a later frame
    // samples and uploads its curve again.
    m_curves.clear();
}

void CEkDistortion::writeVertices(bool inputBottomUp, bool vertical)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    float data[4 * kVertexFloats];
    // Corners top-left, bottom-left, top-right, bottom-right. The progress runs
    // down the output (across it when vertical) whatever the input's rows.
    for (int32_t corner = 0; corner < 4; ++corner) {
        const float* position = context->GetScreenQuadCorner(corner);
        // Bit 1 of the corner number selects the right side and bit 0 the bottom: corner 2 is
        // top-right, corner 3 bottom-right.
        const bool right = corner >= 2;
        const bool bottom = (corner & 1) != 0;
        float* vertex = data + corner * kVertexFloats;
        vertex[0] = position[0];
        vertex[1] = position[1];
        vertex[2] = right ? 1.0f : 0.0f;
        // Flips v for bottom-up inputs so the picture stays upright: the bottom corners get v = 1
        // for a top-down input and v = 0 for a bottom-up one.
        vertex[3] = bottom != inputBottomUp ? 1.0f : 0.0f;
        vertex[4] = (vertical ? right : bottom) ? 1.0f : 0.0f;
    }
    m_vertices->UploadData(0, data, kDistortionVertexBytes);
}

EkResult CEkDistortion::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    // The cache owns this texture and may evict it on a later lookup, so the pointer is used
    // within this call and not stored.
    CXraTexture* curve = m_curves.texture(settings->GetStringVal(CEkDistortionDesc::ParamCurve));
    if (!curve)
        return copyInputAfterFailure("Distortion could not make its curve texture!", input, output);
    CXraTexture* texture = input->GetTexture();
    const bool bottomUp = EkIsBottomUp(texture);
    const bool vertical = settings->GetBooleanVal(CEkDistortionDesc::ParamIsVertical);
    // The buffer is rewritten for each drawn frame because both the input's row order and the
    // vertical setting can differ from the frame before.
    writeVertices(bottomUp, vertical);

    const CEkString modeText = settings->GetStringVal(CEkDistortionDesc::ParamWarpMode);
    const EdgeMode mode = edgeModeOf(modeText);
    CXraSampler* sampler = mode == EdgeMode::Repeat   ? m_repeatSampler.Get()
                           : mode == EdgeMode::Mirror ? m_mirrorSampler.Get()
                                                      : m_clampSampler.Get();
    // Once per text, not on every frame of playback.
    if (mode == EdgeMode::Unknown && modeText != m_warnedMode) {
        ekWarning("Unknown distortion warp mode %s: the edges are clamped.",
                  modeText.toUtf8().constData());
        // A single text is remembered, so two unknown modes that take turns warn again at each
        // change.
        m_warnedMode = modeText;
    }
    EkWriteUniforms(
        m_uniforms.Get(), 0, kDistortionUniformBytes, [&](CXraUniformBlockWriter& writer) {
            // At most one flag is 1. The writes here follow the block layout: flags at byte 0,
            // direction at 16, intensity at 24.
            writer.WriteVec4(mode == EdgeMode::Repeat ? 1.0f : 0.0f,
                             mode == EdgeMode::Mirror ? 1.0f : 0.0f,
                             mode == EdgeMode::Clamp ? 1.0f : 0.0f, 0.0f);
            // Down the texture's v is up the picture for a top-down input.
            writer.WriteVec2(vertical ? 0.0f : 1.0f, vertical ? (bottomUp ? 1.0f : -1.0f) : 0.0f);
            writer.WriteFloat(floatValue(settings, CEkDistortionDesc::ParamIntensity));
        });

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, sampler),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, curve,
                                               m_curveSampler.Get())};
    pass.vertices = m_vertices.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Distortion could not draw!", input, output);
    return EkOk;
}
