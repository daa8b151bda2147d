/*
 * Corrects colours inside a hue and saturation region on the GPU, in a single pass or in a chain
 * of four. A value gain of zero or more takes the single pass. A negative one first draws a weight
 * picture of the region, smooths it across and then down, and applies the correction through the
 * smoothed weights. The single-texture passes share one drawing routine, while the last pass binds
 * two textures and fills its own vertex buffer. Sampler and buffers come from init, which needs a
 * current context and must precede rendering.
 */
#include "engine/storyboard/effects/filters/EkHueColorCorrectionPasses.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// Byte sizes indexed by program, and they must match what the write functions emit. The correction
// alone takes 40: vectors of three start at 0 and 16, and the three floats follow at 28, 32 and
// 36. With the two region vectors of 32 bytes in front it takes 72.
constexpr int32_t kHueColorCorrectionPassesUniformBytes[] = {72, 32, 8, 40};
// Four vertices of a screen corner and two texture coordinates.
constexpr int32_t kApplyVertexBytes = 4 * 6 * 4;
// The smoothing taps lie this many texels apart.
constexpr float kMeanTapSpacing = 4.0f;

// Two attributes are a corner and one texture coordinate; the apply program needs a third for its
// second texture.
SEkGpuProgramDesc programDesc(const char* vertex, const char* fragment, int32_t attributes)
{
    SEkGpuProgramDesc desc;
    desc.vertex = vertex;
    desc.fragment = fragment;
    desc.attributeCount = attributes;
    return desc;
}

// Shared by the correcting and the weight program, so both see the same region. Saturation limits
// arrive in percent, 50 becoming 0.5, while hue limits pass unscaled.
void writeRegions(CXraUniformBlockWriter& writer, const SEkHueColorCorrectionParams& params)
{
    const float* hue = params.hueRegion;
    const float* saturation = params.saturationRegion;
    writer.WriteVec4(hue[0], hue[1], hue[2], hue[3]);
    writer.WriteVec4(saturation[0] / 100.0f, saturation[1] / 100.0f, saturation[2] / 100.0f,
                     saturation[3] / 100.0f);
}

// Shared by the correcting program, where it follows the regions, and the apply program, where it
// starts the block. Saturation and value gains are percentages: -30 is written as -0.3.
void writeCorrection(CXraUniformBlockWriter& writer, const SEkHueColorCorrectionParams& params)
{
    writer.WriteVec3(params.channelGain[0], params.channelGain[1], params.channelGain[2]);
    writer.WriteVec3(params.channelOffset[0], params.channelOffset[1], params.channelOffset[2]);
    writer.WriteFloat(params.hueGain);
    writer.WriteFloat(params.saturationGain / 100.0f);
    writer.WriteFloat(params.valueGain / 100.0f);
}

SEkImagePosition frameRect(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return rect;
}

// A frame like `like` from the manager's GPU allocator, with one reference
// for the caller; null when none can be had.
IEkVideoFrame* allocateLike(IEkVideoFrame* like, IEkVideoEffectResourceManager* manager)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    if (!manager || EkFailed(manager->GetGpuVideoFrameAllocator(&allocator)) || !allocator)
        return nullptr;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
    like->GetPixelAspectRatio(&pixelAspectRatio);
    like->GetProxyScale(&proxyScale);
    IEkVideoFrame* frame = nullptr;
    // Whatever a failed call left in `frame` is discarded, so null is the one sign of failure.
    if (EkFailed(allocator->AllocateVideoFrame(like->GetPixelFormat(), frameRect(like),
                                               pixelAspectRatio, proxyScale, 0, &frame)))
        frame = nullptr;
    allocator->Release();
    return frame;
}

} // namespace

CEkHueColorCorrectionPasses::CEkHueColorCorrectionPasses()
    : m_programs{
          CEkGpuEffectProgram(programDesc("DrawIdentityTexture2DCommon", "HueColorCorrection", 2)),
          CEkGpuEffectProgram(
              programDesc("DrawIdentityTexture2DCommon", "HueColorCorrectionWeight", 2)),
          CEkGpuEffectProgram(programDesc("HCCMeanFilter", "HCCMeanFilter", 2)),
          CEkGpuEffectProgram(programDesc("SetAlphaCommon", "HueColorCorrectionExecute", 3))}
{
}

bool CEkHueColorCorrectionPasses::init()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return false;
    // Clamping makes smoothing taps beyond the border repeat the edge texel instead of wrapping to
    // the opposite side.
    m_sampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    for (int32_t program = 0; program < ProgramCount; ++program)
        m_uniforms[program] = CXraRef<CXraBuffer>::Adopt(
            context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic,
                                  kHueColorCorrectionPassesUniformBytes[program]));
    m_applyVertices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kApplyVertexBytes));
    return true;
}

bool CEkHueColorCorrectionPasses::buildPipelines()
{
    bool built = false;
    for (CEkGpuEffectProgram& program : m_programs)
        built = program.build(0);
    return built;
}

// Drops every GPU object held here; init has to run again before the next render.
void CEkHueColorCorrectionPasses::release()
{
    m_sampler.Reset();
    for (int32_t program = 0; program < ProgramCount; ++program) {
        m_programs[program].release();
        m_uniforms[program].Reset();
    }
    m_applyVertices.Reset();
}

void CEkHueColorCorrectionPasses::render(const SEkHueColorCorrectionParams& params,
                                         IEkVideoFrame* input, IEkVideoFrame* output,
                                         IEkVideoEffectResourceManager* manager)
{
    if (params.valueGain >= 0.0f) {
        drawCorrection(params, input, output, manager);
        return;
    }
    // The intermediate frames copy the output's format and size, so weights and result line up
    // pixel for pixel.
    IEkVideoFrame* weights = allocateLike(output, manager);
    if (!weights)
        return;
    IEkVideoFrame* smoothed = nullptr;
    IEkVideoFrame* between = nullptr;
    // Each step runs only if the one before succeeded. `smoothed` is allocated first, so if
    // `between` cannot be had the loop at the end still releases it.
    if (drawWeights(params, input, weights, manager) &&
        (smoothed = allocateLike(output, manager)) && (between = allocateLike(output, manager))) {
        const SEkImagePosition rect = frameRect(output);
        // Smooths in two one-dimensional passes, with `between` carrying the result of the first.
        // Steps are in texture coordinates: four texels of a 1920 wide output are 4 / 1920, about
        // 0.0021.
        const bool meanDrawn =
            drawMean(weights, between, kMeanTapSpacing / float(rect.width), 0.0f, manager) &&
            drawMean(between, smoothed, 0.0f, kMeanTapSpacing / float(rect.height), manager);
        between->Release();
        weights->Release();
        // Cleared so that the loop below does not release the frame a second time. The last pass
        // needs just the smoothed weights, so the other two frames are given back before it.
        weights = nullptr;
        if (meanDrawn)
            drawApplied(params, input, smoothed, output);
    }
    // Releases what is still held: the weights if an earlier step failed, and the smoothed frame
    // whenever it was allocated.
    for (IEkVideoFrame* frame : {weights, smoothed})
        if (frame)
            frame->Release();
}

bool CEkHueColorCorrectionPasses::drawCorrection(const SEkHueColorCorrectionParams& params,
                                                 IEkVideoFrame* input, IEkVideoFrame* output,
                                                 IEkVideoEffectResourceManager* manager)
{
    EkWriteUniforms(m_uniforms[Correct].Get(), 0, kHueColorCorrectionPassesUniformBytes[Correct],
                    [&](CXraUniformBlockWriter& writer) {
                        writeRegions(writer, params);
                        writeCorrection(writer, params);
                    });
    return drawSingleSource(Correct, XraStageFragmentBit, input, output, manager);
}

bool CEkHueColorCorrectionPasses::drawWeights(const SEkHueColorCorrectionParams& params,
                                              IEkVideoFrame* input, IEkVideoFrame* output,
                                              IEkVideoEffectResourceManager* manager)
{
    EkWriteUniforms(m_uniforms[Weight].Get(), 0, kHueColorCorrectionPassesUniformBytes[Weight],
                    [&](CXraUniformBlockWriter& writer) { writeRegions(writer, params); });
    return drawSingleSource(Weight, XraStageFragmentBit, input, output, manager);
}

// The caller leaves one of the two steps at 0, which makes the pass smooth along a single axis.
bool CEkHueColorCorrectionPasses::drawMean(IEkVideoFrame* input, IEkVideoFrame* output, float stepX,
                                           float stepY, IEkVideoEffectResourceManager* manager)
{
    EkWriteUniforms(m_uniforms[Mean].Get(), 0, kHueColorCorrectionPassesUniformBytes[Mean],
                    [&](CXraUniformBlockWriter& writer) { writer.WriteVec2(stepX, stepY); });
    // The step is bound to the vertex stage here, unlike the region and correction values, which
    // the fragment stage reads.
    return drawSingleSource(Mean, XraStageVertexBit, input, output, manager);
}

// Draws `input` over the whole of `output` with one of the single-texture programs. The caller
// writes that program's uniforms first. `manager` must be given, as the shared quad comes from its
// common programs.
bool CEkHueColorCorrectionPasses::drawSingleSource(EProgram program, uint32_t uniformStages,
                                                   IEkVideoFrame* input, IEkVideoFrame* output,
                                                   IEkVideoEffectResourceManager* manager)
{
    // The pipeline depends on the output's kind, so the matching variant is built before it is
    // fetched.
    const int32_t variant = EkGpuEffectVariant(output);
    if (!m_programs[program].build(variant))
        return false;
    CXraTexture* source = input->GetTexture();
    const SEkImagePosition rect = frameRect(output);
    SEkGpuEffectPass pass;
    pass.pipeline = m_programs[program].pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, uniformStages, m_uniforms[program].Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source, m_sampler.Get())};
    pass.vertices = EkStandardQuad(manager->GetCommonGpuPrograms(), variant, source);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkSucceeded(EkRunGpuEffectPass(pass));
}

// Combines the original input with the smoothed weights. It needs no manager, because its vertices
// come from the buffer made in init.
bool CEkHueColorCorrectionPasses::drawApplied(const SEkHueColorCorrectionParams& params,
                                              IEkVideoFrame* input, IEkVideoFrame* weights,
                                              IEkVideoFrame* output)
{
    const int32_t variant = EkGpuEffectVariant(output);
    if (!m_programs[Apply].build(variant))
        return false;
    CXraBuffer* uniforms = m_uniforms[Apply].Get();
    EkWriteUniforms(uniforms, 0, kHueColorCorrectionPassesUniformBytes[Apply],
                    [&](CXraUniformBlockWriter& writer) { writeCorrection(writer, params); });
    CXraTexture* source = input->GetTexture();
    CXraTexture* weightTexture = weights->GetTexture();
    // Input and weights may differ in row order, so each gets coordinates of its own. The buffer
    // is rewritten for every draw, as the orientation can change between frames.
    EkWriteTwoCoordinateQuad(m_applyVertices.Get(), EkIsBottomUp(source),
                             EkIsBottomUp(weightTexture));
    const SEkImagePosition rect = frameRect(output);
    SEkGpuEffectPass pass;
    pass.pipeline = m_programs[Apply].pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, uniforms),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source, m_sampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, weightTexture,
                                               m_sampler.Get())};
    pass.vertices = m_applyVertices.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkSucceeded(EkRunGpuEffectPass(pass));
}
