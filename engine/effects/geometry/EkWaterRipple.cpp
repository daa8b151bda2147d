/*
 * Draws one of two animated water effects over the input, chosen anew for each frame by whether
 * the pattern file gives a texture. That choice decides the program, uniform buffer, bindings and
 * vertices together, so they must stay in step. InitRenderer has to succeed before rendering, as
 * it creates the samplers, both buffers and the pattern cache. A failed build or draw falls back
 * to copying the input.
 */
#include "engine/effects/geometry/EkWaterRipple.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"

namespace {

// Output size, time and an orientation flag make four floats; the ripple's block leaves out the
// flag and has three.
constexpr int32_t kHeartRiverUniformBytes = 16;
constexpr int32_t kRippleUniformBytes = 12;
constexpr uint64_t kPatternCapacity = 32;

SEkGpuProgramDesc heartRiverProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "WaterRippleHeartRiver";
    return desc;
}

// This vertex stage reads the setAlpha vertex buffer, which renderPasses fills with a
// two-coordinate quad, so the attributes here and that layout must match.
SEkGpuProgramDesc rippleProgram()
{
    SEkGpuProgramDesc desc;
    desc.vertex = "SetAlphaCommon";
    desc.fragment = "WaterRipple";
    desc.attributeCount = 3;
    return desc;
}

} // namespace

void CEkWaterRippleDesc::defineParameters()
{
    defineStringParam(ParamPatternPath, EkFxStringFile, CEkString());
}

// Each frame builds the one program it needs, not both.
CEkWaterRipple::CEkWaterRipple()
    : CEkGpuPatternEffect({}), m_heartRiver(heartRiverProgram()), m_ripple(rippleProgram())
{
}

// Covers a cache that is still held at destruction; after releaseOwnObjects this does nothing.
CEkWaterRipple::~CEkWaterRipple()
{
    releaseCache();
}

// Advances by 1 every 1.2 seconds from a start of 0.1: 0 gives 0.1, 600,000 gives 0.6 and
// 1,200,000 gives 1.1.
float CEkWaterRipple::animationTime(int64_t effectTimeUs)
{
    return float(effectTimeUs) / 1200000.0f + 0.1f;
}

void CEkWaterRipple::buildPipelines()
{
    // Only the program for the patternless case is prepared early; the ripple's is built when a
    // frame first has a pattern.
    m_heartRiver.build(0);
}

EkResult CEkWaterRipple::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_inputSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_patternSampler = EkEffectSampler(1, XraFilterLinear, XraAddressClampToEdge);
    m_heartRiverUniforms = makeUniformBuffer(kHeartRiverUniformBytes);
    m_rippleUniforms = makeUniformBuffer(kRippleUniformBytes);
    // Assigning a new cache would destroy an old one without calling its release(), so that is
    // done first when the renderer is set up again.
    releaseCache();
    m_patterns = std::make_unique<CEkEffectImageTextureCache>(resourceManager(), kPatternCapacity);
    // renderPasses uses these four without checking them, so one missing object fails the whole
    // initialisation.
    return m_inputSampler && m_patternSampler && m_heartRiverUniforms && m_rippleUniforms
               ? EkOk
               : EkErrGpuResource;
}

// Everything GPU goes with the renderer, so that nothing outlives its context.
void CEkWaterRipple::releaseOwnObjects()
{
    m_inputSampler.Reset();
    m_patternSampler.Reset();
    m_heartRiverUniforms.Reset();
    m_rippleUniforms.Reset();
    m_heartRiver.release();
    m_ripple.release();
    releaseCache();
}

void CEkWaterRipple::releaseCachedResources()
{
    // Empties the cache but keeps it usable for the next frame, unlike releaseCache, after which
    // renderPasses fails until InitRenderer runs again.
    if (m_patterns)
        m_patterns->clear();
}

void CEkWaterRipple::releaseCache()
{
    if (m_patterns)
        m_patterns->release();
    m_patterns.reset();
}

// The caller must have checked m_patterns and takes over the reference to the returned texture, as
// renderPasses does with Adopt.
CXraTexture* CEkWaterRipple::patternTexture(const CEkString& path)
{
    CXraTexture* texture = nullptr;
    // A new path: the old pattern goes, so the cache holds the current one.
    return m_patterns->getOnlyImageTexture(path, &texture) ? texture : nullptr;
}

EkResult CEkWaterRipple::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                      IEkEffectSettings* settings, int32_t variant)
{
    if (!m_patterns)
        return EkErrUnexpected;
    IEkVideoFrame* input = inputs[0];
    // An empty or unreadable pattern selects the drops.
    const auto pattern = CXraRef<CXraTexture>::Adopt(
        patternTexture(settings->GetStringVal(CEkWaterRippleDesc::ParamPatternPath)));
    // From here on, a non-null pattern means the ripple and null means the drops.
    CEkGpuEffectProgram& program = pattern ? m_ripple : m_heartRiver;
    if (!program.build(variant))
        return copyInputAfterFailure("Failed to build the water ripple's program!", input, output);

    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    const float time = animationTime(timeUs);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    CXraTexture* texture = input->GetTexture();
    const bool bottomUp = EkIsBottomUp(texture);
    CXraBuffer* uniforms = pattern ? m_rippleUniforms.Get() : m_heartRiverUniforms.Get();
    EkWriteUniforms(uniforms, 0, pattern ? kRippleUniformBytes : kHeartRiverUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteVec2(float(rect.width), float(rect.height));
                        writer.WriteFloat(time);
                        // The ripple's 12-byte block has no room for this flag; it gets the
                        // orientation through its quad's coordinates instead.
                        if (!pattern)
                            writer.WriteFloat(bottomUp ? 0.0f : 1.0f);
                    });

    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_inputSampler.Get())};
    CEkCommonGpuPrograms* programs = commonPrograms();
    if (pattern) {
        // Slot 2 is bound only for the ripple, since the other program has no pattern to sample.
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            2, XraStageFragmentBit, pattern.Get(), m_patternSampler.Get()));
        pass.vertices =
            programs ? programs->setAlpha(EkCommonProgramVariant(variant)).vertices.Get() : nullptr;
        // The input and the pattern may be stored different ways up, so each gets its own
        // coordinates, rewritten for every frame because either texture can change.
        EkWriteTwoCoordinateQuad(pass.vertices, bottomUp, EkIsBottomUp(pattern.Get()));
    }
    else {
        pass.vertices = EkStandardQuad(programs, variant, texture);
    }
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Water ripple could not draw!", input, output);
    return EkOk;
}
