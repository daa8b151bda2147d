/*
 * Finds the edges of a frame and draws them in a colour, alone or over the picture, or uses them
 * to light the picture. After its programs and buffers are ready, a frame takes one of two routes:
 * one edge stage into the output, or an edge stage into a work frame followed by a shining stage
 * that blurs picture and edges. Both stages first copy the picture into their target and then
 * blend with that copy, so the copy must precede the draw and the draw must load the target.
 */
#include "engine/effects/color/EkEdge.h"

#include "engine/core/geometry/EkColor.h"
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkEffectWorkFrame.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/color/EkSobelStep.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

void CEkEdgeDesc::defineParameters()
{
    defineStringParam(ParamType, EkFxStringOther, CEkString());
    defineFloatParam(ParamStrength, 0.5, 0.0, 1.0);
    defineFloatParam(ParamThreshold, 0.0, 0.0, 1.0);
    defineFloatParam(ParamWidth, 1.0, 0.0, 10.0);
    defineColorParam(ParamColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
    defineBooleanParam(ParamKeepRGB, false);
    defineFloatParam(ParamSharpIntensity, 0.5, 0.0, 1.0);
    defineBooleanParam(ParamSmoothEdge, false);
    defineBooleanParam(ParamEdgeShining, false);
}

namespace {

// Colour 12 bytes, strength 4, step 8, threshold 4 and smoothing flag 4, in the order edgeStage
// writes them.
constexpr int32_t kEdgeEffectUniformBytes = 32;
// Four corners of a position and three texture coordinates.
constexpr int32_t kShiningVertexBytes = 4 * 4 * 2 * int32_t(sizeof(float));

// Keep 0 draws the edges alone, weighted by the picture's alpha; keep 1 lays
// them over the picture. Either way the picture's alpha stays.
SXraBlendState edgeBlend(int32_t keep)
{
    // The factors zero and one are the starting point; only the colour factors are replaced below,
    // so the alpha already in the target survives the draw.
    SXraBlendState blend = EkBlendState(XraBlendZero, XraBlendOne, XraBlendAdd);
    // With keep 0, an edge of 0.8 over a target alpha of 0.5 gives 0.4, and the old colour is
    // dropped. With keep 1, an edge of 0.3 with alpha 0.3 over a colour of 0.5 gives 0.3 + 0.5 *
    // 0.7 = 0.65.
    blend.srcColorFactor = keep ? XraBlendOne : XraBlendDstAlpha;
    blend.dstColorFactor = keep ? XraBlendOneMinusSrcAlpha : XraBlendZero;
    return blend;
}

SEkGpuProgramDesc edgeProgram(const char* vertex, const char* fragment, int32_t attributes,
                              int32_t keep)
{
    SEkGpuProgramDesc desc = EkGpuProgram(vertex, fragment, attributes);
    desc.blend = edgeBlend(keep);
    return desc;
}

SEkGpuProgramDesc operatorProgram(const char* fragment, int32_t keep)
{
    return edgeProgram("DrawIdentityTexture2DCommon", fragment, 2, keep);
}

SEkGpuProgramDesc shiningProgram(int32_t keep)
{
    // The four attributes are a position and one texture coordinate for each of the three textures
    // shiningStage binds.
    return edgeProgram("BlendWithMask", "EdgeShining", 4, keep);
}

} // namespace

// The whole string has to match apart from case: "SOBEL" is accepted, but "sobel edge" gives
// OperatorNone.
CEkEdge::EOperator CEkEdge::operatorOf(const CEkString& type)
{
    if (type.compare(CEkLatin1String("sobel"), CaseInsensitive) == 0)
        return OperatorSobel;
    if (type.compare(CEkLatin1String("roberts"), CaseInsensitive) == 0)
        return OperatorRoberts;
    return OperatorNone;
}

// Each pair shares its shaders and differs only in the blend state, which belongs to the program;
// this is why Keep RGB selects a program instead of setting a uniform. The index into each pair is
// the keep flag.
CEkEdge::CEkEdge()
    : CEkGpuPatternEffect({&m_sobelPrograms[0], &m_sobelPrograms[1], &m_robertsPrograms[0],
                           &m_robertsPrograms[1], &m_shiningPrograms[0], &m_shiningPrograms[1]}),
      m_sobelPrograms{CEkGpuEffectProgram(operatorProgram("SobelEdge", 0)),
                      CEkGpuEffectProgram(operatorProgram("SobelEdge", 1))},
      m_robertsPrograms{CEkGpuEffectProgram(operatorProgram("RobertsEdge", 0)),
                        CEkGpuEffectProgram(operatorProgram("RobertsEdge", 1))},
      m_shiningPrograms{CEkGpuEffectProgram(shiningProgram(0)),
                        CEkGpuEffectProgram(shiningProgram(1))}
{
}

bool CEkEdge::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings, IEkEffectContext*,
                         int32_t, uint32_t* inputIndex)
{
    // The shining setting is not consulted here: a type that names no operator is an identity even
    // though the shining route draws Roberts edges whatever the type says.
    if (operatorOf(settings->GetStringVal(CEkEdgeDesc::ParamType)) == OperatorNone) {
        *inputIndex = 0;
        return true;
    }
    return identityWhenZero(settings, {CEkEdgeDesc::ParamStrength}, inputIndex);
}

EkResult CEkEdge::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // The slot numbers match the texture bindings 0 to 2 of shiningStage; edgeStage samples one
    // texture and uses slot 0.
    for (uint32_t slot = 0; slot < 3; ++slot)
        m_nearestSamplers[slot] = EkEffectSampler(slot, XraFilterNearest, XraAddressClampToEdge);
    m_linearSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    return m_nearestSamplers[2] && m_linearSampler ? EkOk : EkErrGpuResource;
}

// Prepares only variant 0 of the keep 0 programs, the ones used while Keep RGB has its default of
// false. The keep 1 programs and other variants are built by renderEffect when a frame first needs
// them.
void CEkEdge::buildPipelines()
{
    for (CEkGpuEffectProgram* program :
         {&m_sobelPrograms[0], &m_robertsPrograms[0], &m_shiningPrograms[0]})
        program->build(0);
}

void CEkEdge::releaseOwnObjects()
{
    for (auto& sampler : m_nearestSamplers)
        sampler.Reset();
    m_linearSampler.Reset();
    // Once these two are null, the next renderEffect creates them again; the samplers are made in
    // InitRenderer.
    m_uniforms.Reset();
    m_shiningVertices.Reset();
}

EkResult CEkEdge::renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                               IEkEffectSettings* settings, IEkEffectContext*, int32_t)
{
    const int32_t variant = EkGpuEffectVariant(output);
    const int32_t keep = settings->GetBooleanVal(CEkEdgeDesc::ParamKeepRGB) ? 1 : 0;
    // All three programs for this keep flag are built, whichever route the frame takes, so the
    // stages can ask for a pipeline without checking the build again.
    for (CEkGpuEffectProgram* program :
         {&m_sobelPrograms[keep], &m_robertsPrograms[keep], &m_shiningPrograms[keep]})
        if (!program->build(variant))
            return copyInputAfterFailure("Failed to build the program!", inputs[0], output);
    // The buffers come with the first build that needs them.
    if (!m_uniforms)
        m_uniforms = makeUniformBuffer(kEdgeEffectUniformBytes);
    // Without a current context no vertex buffer is made, and the test below turns that into a
    // copy of the input.
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!m_shiningVertices && context)
        m_shiningVertices = CXraRef<CXraBuffer>::Adopt(
            context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kShiningVertexBytes));
    // Both buffers are required even for plain edges, which do not use the vertex buffer.
    if (!m_uniforms || !m_shiningVertices)
        return copyInputAfterFailure("Failed to create the edge buffers!", inputs[0], output);
    return renderPasses(inputs, count, output, settings, variant);
}

// The stages return no result, so the allocation of the work frame is the one failure passed to
// the caller. Where a dependent effect is missing, the copied picture stands as the result.
EkResult CEkEdge::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                               IEkEffectSettings* settings, int32_t variant)
{
    const int32_t keep = settings->GetBooleanVal(CEkEdgeDesc::ParamKeepRGB) ? 1 : 0;
    if (!settings->GetBooleanVal(CEkEdgeDesc::ParamEdgeShining)) {
        edgeStage(inputs[0], output, settings, false, variant, keep);
        return EkOk;
    }
    SEkCountedHolder<IEkVideoFrame> edges;
    // The work frame is made like the output, so the edges are found at output size before they
    // are blurred.
    const EkResult allocated = EkAllocateWorkFrameLike(resourceManager(), output, &edges.object);
    if (EkFailed(allocated))
        return allocated;
    edgeStage(inputs[0], edges.object, settings, true, variant, keep);
    shiningStage(inputs[0], edges.object, output, variant, keep);
    return EkOk;
}

// The effect renders into a frame of its own, so `source` is left for the caller to use again. The
// caller receives the reference to the returned frame and has to release it; both stages do so by
// storing it in a holder.
template <typename Set>
IEkVideoFrame* CEkEdge::renderDependent(const char* name, IEkVideoFrame* source,
                                        IEkVideoFrame* like, Set&& set)
{
    // The holders release whatever was obtained on every early return, including a frame when a
    // later step fails.
    SEkCountedHolder<IEkVideoEffect> effect;
    GetDependentEffect(CEkByteArray(name), &effect.object);
    SEkCountedHolder<IEkEffectSettings> values;
    SEkCountedHolder<IEkVideoFrame> frame;
    if (!effect.object || EkFailed(effect.object->CreateSettings(&values.object)) ||
        !values.object || EkFailed(EkAllocateWorkFrameLike(resourceManager(), like, &frame.object)))
        return nullptr;
    set(values.object);
    // Its answer is not examined: a failing effect leaves its own fallback.
    effect.object->Render(&source, 1, frame.object, values.object, nullptr, 0);
    // Gives up the holder's reference, which would otherwise be released on return and leave the
    // caller with a dead pointer.
    return frame.take();
}

void CEkEdge::edgeStage(IEkVideoFrame* input, IEkVideoFrame* target, IEkEffectSettings* settings,
                        bool shining, int32_t variant, int32_t keep)
{
    // The copy comes first, so that the target holds the picture even when
    // the smoothing cannot be had.
    EkCopyGpuVideoFrame(input, target, resourceManager());
    SEkCountedHolder<IEkVideoFrame> smoothed;
    // Only the shining route smooths first. If that fails, the target keeps the plain copy, and
    // shiningStage then blurs the picture in place of its edges.
    if (shining) {
        smoothed.object =
            renderDependent("bilateral filter", input, target, [](IEkEffectSettings* values) {
                values->SetFloatVal(CEkBilateralFilterDesc::ParamIntensity, 1.0);
                values->SetFloatVal(CEkBilateralFilterDesc::ParamNormFactor, 8.0);
                values->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount, 5);
            });
        if (!smoothed.object)
            return;
    }
    IEkVideoFrame* source = shining ? smoothed.object : input;

    // Shining overrides the chosen type, so "sobel" also gives Roberts edges there.
    const bool roberts =
        shining || operatorOf(settings->GetStringVal(CEkEdgeDesc::ParamType)) == OperatorRoberts;
    SEkColor color{1.0f, 1.0f, 1.0f, 1.0f};
    // These are the fixed values of the shining route: white, full strength, wide steps and a low,
    // soft threshold. The user's settings replace all of them on the plain route.
    float strength = 1.0f, width = 10.0f, threshold = 0.1f, smoothEdge = 1.0f;
    if (!shining) {
        settings->GetColorVal(CEkEdgeDesc::ParamColor, &color);
        strength = floatValue(settings, CEkEdgeDesc::ParamStrength);
        width = floatValue(settings, CEkEdgeDesc::ParamWidth);
        threshold = floatValue(settings, CEkEdgeDesc::ParamThreshold);
        smoothEdge = settings->GetBooleanVal(CEkEdgeDesc::ParamSmoothEdge) ? 1.0f : 0.0f;
    }
    // The neighbours lie `width` output pixels apart; a positive vertical
    // step goes up the picture whichever way the source is stored.
    const SEkSobelStep step = EkSobelStep(source, target);
    EkWriteUniforms(m_uniforms.Get(), 0, kEdgeEffectUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec3(color.red, color.green, color.blue);
                        writer.WriteFloat(strength);
                        // The step covers one output pixel, so a width of 3 puts the neighbours
                        // three pixels away.
                        writer.WriteVec2(step.x * width, step.y * width);
                        writer.WriteFloat(threshold);
                        writer.WriteFloat(smoothEdge);
                    });
    // Whole steps between pictures of one size land every tap on a texel
    // centre, where nearest sampling reads what linear sampling reads, at
    // about half the cost on the CPU rasteriser.
    const bool onTexels = step.sameSize && width == std::floor(width);
    CXraSampler* sampler = onTexels ? m_nearestSamplers[0].Get() : m_linearSampler.Get();
    CEkGpuEffectProgram& program = roberts ? m_robertsPrograms[keep] : m_sobelPrograms[keep];
    // The pass reads `source` and draws into `target`, which are different frames, so the copy
    // underneath is blended with but not sampled.
    SEkGpuEffectPass pass =
        EkFullFramePass(commonPrograms(), variant, program.pipeline(variant), m_uniforms.Get(),
                        XraStageFragmentBit, source, sampler, target);
    pass.loadAction = XraLoadKeep; // the copy stays underneath
    EkRunGpuEffectPass(pass);
}

void CEkEdge::shiningStage(IEkVideoFrame* input, IEkVideoFrame* edges, IEkVideoFrame* output,
                           int32_t variant, int32_t keep)
{
    // Each blur is rendered into a frame like the output, so the picture's blur and the glow have
    // the same size.
    const auto blurred = [&](IEkVideoFrame* source, double radius) {
        return renderDependent("gaussian blur", source, output, [&](IEkEffectSettings* values) {
            values->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, radius);
        });
    };
    // The copy comes first, so that the output holds the picture even when
    // the blurs cannot be had.
    EkCopyGpuVideoFrame(input, output, resourceManager());
    SEkCountedHolder<IEkVideoFrame> picture, glow;
    picture.object = blurred(input, 100.0);
    // The edges get the larger radius, 120 against 100, which spreads the glow wider than the blur
    // of the picture it weights.
    glow.object = blurred(edges, 120.0);
    if (!picture.object || !glow.object)
        return;
    // The three textures may be stored in different orientations, so each gets its own
    // coordinates. The order here is that of bindings 0, 1 and 2 below, and the two lists must
    // change together.
    EkWriteMultiCoordinateQuad(m_shiningVertices.Get(), {EkIsBottomUp(input->GetTexture()),
                                                         EkIsBottomUp(picture.object->GetTexture()),
                                                         EkIsBottomUp(glow.object->GetTexture())});
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_shiningPrograms[keep].pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, input->GetTexture(),
                                               m_nearestSamplers[0].Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, picture.object->GetTexture(),
                                               m_nearestSamplers[1].Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, glow.object->GetTexture(),
                                               m_nearestSamplers[2].Get())};
    pass.vertices = m_shiningVertices.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The copy has to be loaded for both keep values: keep 1 blends over its colour, and keep 0
    // multiplies by its alpha.
    pass.loadAction = XraLoadKeep;
    EkRunGpuEffectPass(pass);
}
