/*
 * Blurs a frame by drawing a chain of ever smaller copies and mixing some of them in one final
 * pass. The radius acts twice: it sets how far apart the taps of each halving lie, and it moves
 * the mix from the input towards the smaller levels. Rendering allocates and draws the levels in
 * order, since each is the source of the next, then computes the weights and blends into the
 * output. Samplers, uniform buffers and the placeholder texture are made once during
 * initialisation and reused by later renders. When a step of the render fails, the input is handed
 * to the base's copy fallback.
 */
#include "engine/effects/color/EkFastBlur.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Two floats: the tap step in x and in y.
constexpr int32_t kLevelUniformBytes = 8;
// Five floats, one weight for each texture the blend program can take.
constexpr int32_t kFastBlurBlendUniformBytes = 20;

SEkGpuProgramDesc levelProgram()
{
    SEkGpuProgramDesc desc;
    desc.vertex = desc.fragment = "FastBlur1stPass";
    return desc;
}

SEkGpuProgramDesc blendProgram()
{
    SEkGpuProgramDesc desc;
    desc.vertex = desc.fragment = "FastBlur2ndPass";
    // The blend draws the two-coordinate quad that blendLevels writes, not the standard quad of
    // the level pass.
    desc.attributeCount = 3;
    return desc;
}

SEkImagePosition blurRect(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    return rect;
}

float fastBlurRadius(IEkEffectSettings* settings)
{
    return float(settings->GetFloatVal(CEkFastBlurDesc::ParamRadius));
}

} // namespace

void CEkFastBlurDesc::defineParameters()
{
    // The default equals the maximum, so an untouched effect blurs at full strength.
    defineFloatParam(ParamRadius, 64.0, 0.0, 64.0);
}

std::array<float, CEkFastBlur::kLevelCount + 1> CEkFastBlur::blendWeights(float radius)
{
    // Tents 0.5 wide to either side of centres 0.2 apart, walked by e, which
    // runs from -0.2 at radius 0 to 1 at radius 64.
    const float e = 1.2f * std::sqrt(std::max(radius, 0.0f) / 64.0f) - 0.2f;
    // At radius 4, e is 0.1: the distances 0, 0.2 and 0.4 give 1, 0.6 and 0.2, the other slots get
    // 0, and dividing by the sum 1.8 leaves about 0.56, 0.33 and 0.11. At radius 0 practically
    // only the input has weight.
    std::array<float, kLevelCount + 1> weights{};
    float sum = 0.0f;
    for (int32_t slot = 0; slot <= kLevelCount; ++slot) {
        const float d = std::fabs(e - (0.1f + 0.2f * float(slot)));
        weights[size_t(slot)] = d <= 0.0f ? 1.0f : d >= 0.5f ? 0.0f : 1.0f - 2.0f * d;
        sum += weights[size_t(slot)];
    }
    // Normalising keeps the brightness of the picture unchanged. Within the range 0 to 64 the sum
    // is positive; from radius 144 on, e would be past the reach of the last tent and the guard
    // avoids a division by zero.
    for (float& weight : weights)
        weight = sum > 0.0f ? weight / sum : 0.0f;
    return weights;
}

// The base is constructed before the two programs, so during its construction the pointers it
// receives may be stored but not followed.
CEkFastBlur::CEkFastBlur()
    : CEkGpuPatternEffect({&m_levelProgram, &m_blendProgram}), m_levelProgram(levelProgram()),
      m_blendProgram(blendProgram())
{
}

bool CEkFastBlur::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                             IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    // A radius of practically 0 passes input 0 through without any drawing. `inputIndex` is
    // written only in that case.
    if (std::fabs(fastBlurRadius(settings)) > 1e-5f)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkFastBlur::InitRenderer()
{
    const EkResult base = CEkGpuPatternEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrUnexpected;
    m_fallbackSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    // The level samplers are linear because the tap distance varies continuously with the radius,
    // so taps usually fall between texels.
    for (uint32_t slot = 0; slot < kLevelCount; ++slot)
        m_levelSamplers[slot] = EkEffectSampler(slot, XraFilterLinear, XraAddressClampToEdge);
    m_levelUniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kLevelUniformBytes));
    m_blendUniforms = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(
        XraBufferUniform, XraBufferUpdateDynamic, kFastBlurBlendUniformBytes));
    m_placeholder =
        CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, 0));
    const uint8_t opaqueBlack[4] = {0, 0, 0, 255};
    if (!m_placeholder ||
        !context->UploadTexture(m_placeholder.Get(), opaqueBlack, 4, 0, 0, 1, 1, 0, 0))
        return EkErrGpuResource;
    return m_levelUniforms && m_blendUniforms ? EkOk : EkErrGpuResource;
}

void CEkFastBlur::releaseOwnObjects()
{
    // Undoes what InitRenderer made here. The two programs are not reset in this method; the base
    // was given their addresses in the constructor.
    m_fallbackSampler.Reset();
    for (auto& sampler : m_levelSamplers)
        sampler.Reset();
    m_levelUniforms.Reset();
    m_blendUniforms.Reset();
    m_placeholder.Reset();
}

EkResult CEkFastBlur::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!CXraContext::GetCurrentContext() || !commonPrograms())
        return copyInputAfterFailure("Fast blur has no render context or common programs!", input,
                                     output);
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    resourceManager()->GetGpuVideoFrameAllocator(&allocator.object);
    if (!allocator.object)
        return copyInputAfterFailure("Fast blur has no GPU frame allocator!", input, output);

    const float radius = fastBlurRadius(settings);
    SEkRational pixelAspectRatio, proxyScale;
    output->GetPixelAspectRatio(&pixelAspectRatio);
    output->GetProxyScale(&proxyScale);
    // The levels take the output's format: a pipeline only draws into its own.
    const int32_t format = output->GetPixelFormat();
    // The holders keep all the levels alive until the blend has been issued, while `slots` only
    // borrows pointers: index 0 is the input and index i is level i.
    SEkCountedHolder<IEkVideoFrame> levels[kLevelCount];
    IEkVideoFrame* slots[kLevelCount + 1] = {input};
    for (int32_t i = 1; i <= kLevelCount; ++i) {
        SEkImagePosition rect = blurRect(slots[i - 1]);
        // Each size comes from the previous slot and rounds down: 1920x1080 gives 960x540,
        // 480x270, 240x135, 120x67 and 60x33. The floor of 1 keeps small or very narrow inputs
        // from reaching an empty rectangle.
        rect.width = std::max(rect.width / 2, 1);
        rect.height = std::max(rect.height / 2, 1);
        IEkVideoFrame* level = nullptr;
        if (EkFailed(allocator.object->AllocateVideoFrame(format, rect, pixelAspectRatio,
                                                          proxyScale, 0, &level)) ||
            !level)
            return copyInputAfterFailure("Fast blur could not allocate a level!", input, output);
        levels[i - 1].object = level;
        slots[i] = level;
        // Every level is drawn, even if its weight turns out to be 0, because a deeper level that
        // does count is built from it.
        if (EkFailed(renderLevel(slots[i - 1], level, radius, variant)))
            return copyInputAfterFailure("Fast blur could not render a level!", input, output);
    }
    const std::array<float, kLevelCount + 1> weights = blendWeights(radius);
    if (EkFailed(blendLevels(slots, weights.data(), output, variant)))
        return copyInputAfterFailure("Fast blur could not blend its levels!", input, output);
    return EkOk;
}

EkResult CEkFastBlur::renderLevel(IEkVideoFrame* source, IEkVideoFrame* level, float radius,
                                  int32_t variant)
{
    const SEkImagePosition rect = blurRect(level);
    // Each tap lies radius / 16 texels of the source from the centre.
    const float k = radius / 64.0f * 2.0f;
    {
        // One buffer serves all the levels and is rewritten before each draw, as the step depends
        // on the level's size. The inner scope ends the mapping before the pass uses the buffer.
        CXraMappedBuffer mapped(m_levelUniforms.Get(), 0, kLevelUniformBytes);
        if (mapped.Data()) {
            CXraUniformBlockWriter writer(mapped.Data());
            // Dividing by the level's width, half the source's, doubles the step in source texels.
            // At radius 64, k is 2, and for a level 960 wide 2/960 equals 4/1920, four texels of
            // the source.
            writer.WriteFloat(k / float(rect.width));
            writer.WriteFloat(k / float(rect.height));
        }
    }
    CXraTexture* texture = source->GetTexture();
    SEkGpuEffectPass pass;
    pass.pipeline = m_levelProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_levelUniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               m_levelSamplers[0].Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = level->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkFastBlur::blendLevels(IEkVideoFrame* const* slots, const float* weights,
                                  IEkVideoFrame* output, int32_t variant)
{
    // The pictures that take part, in slot order, padded with the placeholder.
    std::vector<SXraShaderResourceBinding> bindings{SXraShaderResourceBinding::MakeUniformBuffer(
        0, XraStageFragmentBit, m_blendUniforms.Get())};
    // Packed like the bindings: the weight at index j belongs to the texture at binding j + 1,
    // whichever slot it came from.
    float listed[kLevelCount] = {};
    CXraTexture* first = nullptr;
    int32_t count = 0;
    // At radius 36 the input's weight is 0, so level 1 takes binding 1 and level 5 binding 5. The
    // tents are 1 wide and the centres 0.2 apart, so no more than five slots can count; the bound
    // on `count` also keeps the arrays in range should rounding leave a sixth tiny weight.
    for (int32_t slot = 0; slot <= kLevelCount && count < kLevelCount; ++slot) {
        if (weights[slot] <= 0.0f)
            continue;
        CXraTexture* texture = slots[slot]->GetTexture();
        first = first ? first : texture;
        listed[count] = weights[slot];
        bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            count + 1, XraStageFragmentBit, texture, m_levelSamplers[count].Get()));
        ++count;
    }
    // The program has five texture bindings whatever the radius. The padded ones keep the weight 0
    // from the initialiser of `listed`, so the placeholder's colour adds nothing.
    for (; count < kLevelCount; ++count)
        bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            count + 1, XraStageFragmentBit, m_placeholder.Get(), m_fallbackSampler.Get()));
    {
        CXraMappedBuffer mapped(m_blendUniforms.Get(), 0, kFastBlurBlendUniformBytes);
        if (mapped.Data()) {
            CXraUniformBlockWriter writer(mapped.Data());
            // All five weights are written, zeros included, so none is left over from an earlier
            // blend with more pictures.
            for (float weight : listed)
                writer.WriteFloat(weight);
        }
    }
    // The quad's buffer belongs to the common programs and is filled anew for each blend, because
    // the orientation of the input may differ between frames. Testing `first` is enough: the input
    // is slot 0, so if it takes part at all it is the first picture listed.
    CXraBuffer* vertices =
        commonPrograms()->setAlpha(EkCommonProgramVariant(variant)).vertices.Get();
    // Only the input can be top-down; the levels are rendered, bottom-up.
    EkWriteTwoCoordinateQuad(vertices, !first || EkIsBottomUp(first), true);
    const SEkImagePosition rect = blurRect(output);
    SEkGpuEffectPass pass;
    pass.pipeline = m_blendProgram.pipeline(variant);
    pass.bindings = std::move(bindings);
    pass.vertices = vertices;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
