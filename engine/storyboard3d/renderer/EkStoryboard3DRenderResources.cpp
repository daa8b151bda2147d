/*
 * Creates, caches and hands out the GPU objects that 3D layers share. init() must succeed first:
 * it stores the current context and the device capabilities, which the later pipeline and sampler
 * requests rely on. A pipeline request looks up the kind's map by key; on a miss it builds two
 * pipelines, attaches the shared uniform buffers and stores the set only when everything exists.
 * Getters return plain pointers while the caches hold the references, so trim() ends the life of
 * what the caches alone keep.
 */
#include "engine/storyboard3d/renderer/EkStoryboard3DRenderResources.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkBlendStatePresets.h"

#include <algorithm>

namespace {

// Device features and limits read here.
constexpr int32_t kFeatureMultisampledRenderBuffers = 6;
constexpr int32_t kFeatureUint32Indices = 15;
constexpr int32_t kFeatureUniformBuffers = 26;

// Bytes of each kind's common vertex and fragment buffers. GL sizes a
// block's data in whole vec4s and leaves reads past a smaller binding
// undefined, so every size is rounded up to 16 bytes.
constexpr int32_t roundToVec4(int32_t bytes)
{
    // Integer division drops the remainder after adding 15: 300 becomes 315 / 16 = 19, times 16 =
    // 304, while 112 is already a multiple and stays 112.
    return (bytes + 15) / 16 * 16;
}
// Indexed by the numeric value of the program kind, as is the fragment table below, so the entries
// must follow the order of the enum.
constexpr int32_t kCommonVertexBytes[kEkStoryboard3DProgramKindCount] = {
    roundToVec4(112), roundToVec4(300), roundToVec4(112), roundToVec4(224),
    roundToVec4(176), roundToVec4(412), roundToVec4(224), roundToVec4(176)};
constexpr int32_t kCommonFragmentBytes[kEkStoryboard3DProgramKindCount] = {
    roundToVec4(20),  roundToVec4(20),  roundToVec4(20),  roundToVec4(440),
    roundToVec4(560), roundToVec4(404), roundToVec4(404), roundToVec4(560)};

bool hasBones(EkStoryboard3DProgramKind kind)
{
    return kind == EkStoryboard3DProgramKind::BoneAnimationNoShading ||
           kind == EkStoryboard3DProgramKind::BoneAnimationStandardShading ||
           kind == EkStoryboard3DProgramKind::BoneAnimationAdvancedShading;
}

bool hasNormalMapFlag(EkStoryboard3DProgramKind kind)
{
    return kind == EkStoryboard3DProgramKind::AdvancedShading ||
           kind == EkStoryboard3DProgramKind::BoneAnimationAdvancedShading;
}

CXraRef<CXraTexture> onePixelTexture(CXraContext* context, const uint8_t (&rgba)[4])
{
    auto texture =
        CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, 0));
    if (texture)
        context->UploadTexture(texture.Get(), rgba, 4, 0, 0, 1, 1, 0, 0);
    return texture;
}

CXraRef<CXraSampler> sampler(CXraContext* context, int32_t filter, int32_t addressS,
                             int32_t addressT, uint32_t slot)
{
    return CXraRef<CXraSampler>::Adopt(
        context->GetSampler(slot, filter, filter, XraMipmapNone, addressS, addressT, 0, 0));
}

} // namespace

SEkStoryboard3DCapabilities SEkStoryboard3DCapabilities::read(const CXraContext& context)
{
    SEkStoryboard3DCapabilities caps;
    caps.supportsUint32Indices = context.IsFeatureSupported(kFeatureUint32Indices);
    caps.supportsDepth24 = context.GetDepthFormatCaps(XraFormatD24);
    caps.supportsDepth32F = context.GetDepthFormatCaps(XraFormatD32F);
    caps.growOnlyRenderBuffers = context.IsFeatureSupported(XraFeatureUnsizedRenderTargets);
    const bool multisampling = context.IsFeatureSupported(kFeatureMultisampledRenderBuffers);
    caps.noMultisampling = !multisampling;
    // Depends on plain multisampling as well, so this flag is never set together with
    // noMultisampling.
    caps.multisampledRenderToTexture =
        multisampling && context.IsFeatureSupported(XraFeatureMultisampledRenderToTexture);
    caps.multisampledRenderToTextureFlag = caps.multisampledRenderToTexture ? 1 : 0;
    // Clamps to 1..4: a reported limit of 0 gives 1, and 8 gives 4.
    caps.maxSamples = std::min(std::max(context.GetLimit(XraLimitMaxSamples), 1), 4);
    caps.multisampleResolve = context.IsFeatureSupported(XraFeatureResolveToAnySize);
    caps.useUniformBuffers = context.IsFeatureSupported(kFeatureUniformBuffers);
    return caps;
}

CEkStoryboard3DRenderResources::~CEkStoryboard3DRenderResources() = default;

CXraBuffer* CEkStoryboard3DRenderResources::createBuffer(int32_t usage, int32_t updateKind,
                                                         int32_t size)
{
    // Before a successful init() there is no context, so every buffer request yields null instead
    // of a crash.
    return m_context ? m_context->CreateBuffer(usage, updateKind, size) : nullptr;
}

CXraRef<CXraBuffer> CEkStoryboard3DRenderResources::makeBuffer(int32_t usage, int32_t updateKind,
                                                               int32_t size, const void* contents)
{
    auto buffer = CXraRef<CXraBuffer>::Adopt(createBuffer(usage, updateKind, size));
    // A buffer whose upload fails is released, so callers need only one null check. The upload
    // reads `size` bytes from `contents`, which must therefore be at least that long.
    if (buffer && contents && !buffer->UploadData(0, contents, size))
        buffer.Reset();
    return buffer;
}

EkResult CEkStoryboard3DRenderResources::init()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    // Kept as a plain pointer with no reference held, so the context has to outlive the use of
    // this object.
    m_context = context;
    // Comes before any pipeline is made, because sample counts, depth formats and target flags are
    // taken from these capabilities.
    m_caps = SEkStoryboard3DCapabilities::read(*context);
    if (m_caps.useUniformBuffers)
        ekDebug("Use uniform buffer object.");

    static const uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    static const uint8_t kClear[4] = {0, 0, 0, 0};
    m_whiteTexture = onePixelTexture(context, kWhite);
    m_clearTexture = onePixelTexture(context, kClear);
    m_nearestSampler =
        sampler(context, XraFilterNearest, XraAddressClampToEdge, XraAddressClampToEdge, 0);
    m_linearSampler =
        sampler(context, XraFilterLinear, XraAddressClampToEdge, XraAddressClampToEdge, 0);
    // Empties the sampler cache so that getSampler() makes its entries again from the context just
    // stored.
    m_samplers = {};
    for (auto& row : m_sourceImagePipelines)
        for (auto& pipeline : row)
            pipeline.Reset();

    static const float kDefaultPositionNormal[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    m_sourceVertexUniforms = makeBuffer(XraBufferUniform, XraBufferUpdateRare, 112);
    m_sourceFragmentUniforms = makeBuffer(XraBufferUniform, XraBufferUpdateRare, roundToVec4(20));
    // Room for four vertices of 20 bytes, the stride getSourceImagePipeline() declares. Only the
    // space is made here; no vertices are written.
    m_sourceQuad = makeBuffer(XraBufferVertex, XraBufferUpdateRare, 80);
    m_defaultPositionNormal =
        makeBuffer(XraBufferVertex, XraBufferUpdateRare, int32_t(sizeof kDefaultPositionNormal),
                   kDefaultPositionNormal);
    // The face signs never change: they outlive re-initialisation.
    static const float kFront = 1.0f, kBack = -1.0f;
    // Created without contents on purpose: the buffer is 16 bytes but the sign is a 4-byte float,
    // so passing it to makeBuffer() would read 12 bytes past it. The value is uploaded separately
    // below.
    if (!m_normalSignFront)
        m_normalSignFront = makeBuffer(XraBufferUniform, XraBufferUpdateStatic,
                                       roundToVec4(sizeof kFront), nullptr);
    if (!m_normalSignBack)
        m_normalSignBack =
            makeBuffer(XraBufferUniform, XraBufferUpdateStatic, roundToVec4(sizeof kBack), nullptr);
    // Runs on every init(), also for a buffer kept from an earlier one, and writes only the first
    // 4 bytes.
    if (m_normalSignFront)
        m_normalSignFront->UploadData(0, &kFront, sizeof kFront);
    if (m_normalSignBack)
        m_normalSignBack->UploadData(0, &kBack, sizeof kBack);
    // Stays after the last upload of this function so that it covers all of them.
    context->CommitBufferUploads();
    return EkOk;
}

void CEkStoryboard3DRenderResources::trim()
{
    // Pointers returned earlier by getPipelineSet() dangle after this. The sets also hold
    // references to the uniform buffers, so those are freed only once both the sets and the
    // members below let go. Samplers, shader stages and source-image pipelines are kept.
    for (SetMap& sets : m_pipelineSets)
        sets.clear();
    m_commonUniforms = {};
    m_boneUniforms.Reset();
    m_hasNormalMapUniforms.Reset();
}

size_t CEkStoryboard3DRenderResources::pipelineSetCount(EkStoryboard3DProgramKind kind) const
{
    return m_pipelineSets[size_t(kind)].size();
}

CXraBuffer* CEkStoryboard3DRenderResources::getCommonUniformBuffer(EkStoryboard3DProgramKind kind,
                                                                   int32_t stage)
{
    if (stage != VertexStage && stage != FragmentStage)
        return nullptr;
    // A negative kind turns into a huge unsigned index, so the single upper-bound check rejects it
    // too.
    const size_t index = size_t(kind);
    if (index >= m_commonUniforms.size())
        return nullptr;
    SUniformPair& pair = m_commonUniforms[index];
    // Both buffers are built in locals and stored together, so the cache never holds half a pair.
    // After a failure the pair stays empty and the next request tries again.
    if (!pair.vertex || !pair.fragment) {
        auto vertex =
            makeBuffer(XraBufferUniform, XraBufferUpdateDynamic, kCommonVertexBytes[index]);
        auto fragment =
            makeBuffer(XraBufferUniform, XraBufferUpdateRare, kCommonFragmentBytes[index]);
        if (!vertex || !fragment) {
            ekCritical("Get shader common ubo for stroyboard 3d failed!");
            return nullptr;
        }
        pair = {vertex, fragment};
    }
    return stage == VertexStage ? pair.vertex.Get() : pair.fragment.Get();
}

CXraBuffer* CEkStoryboard3DRenderResources::getBoneUniformBuffer()
{
    // One buffer serves all bone-animation kinds, so its contents are those of the last write,
    // whichever layer made it. A failed creation leaves the member null and is retried on the next
    // call.
    if (!m_boneUniforms) {
        m_boneUniforms =
            makeBuffer(XraBufferUniform, XraBufferUpdateDynamic, kMaxUniformBlockBytes);
        if (!m_boneUniforms)
            ekCritical("Get bone animation common ubo failed, in stroyboard 3d");
    }
    return m_boneUniforms.Get();
}

CXraBuffer* CEkStoryboard3DRenderResources::getHasNormalMapUniformBuffer()
{
    if (!m_hasNormalMapUniforms)
        m_hasNormalMapUniforms = makeBuffer(XraBufferUniform, XraBufferUpdateRare, roundToVec4(4));
    return m_hasNormalMapUniforms.Get();
}

CXraSampler* CEkStoryboard3DRenderResources::getSampler(int32_t addressS, int32_t addressT,
                                                        int32_t slot)
{
    // The range check guards the array index below, which has no check of its own.
    if (!m_context || addressS < 0 || addressS > 2 || addressT < 0 || addressT > 2 || slot < 0 ||
        slot > 3)
        return nullptr;
    // Three modes for s, three for t and four slots give 36 entries. With s = 2, t = 1 and slot 3
    // the index is (2 * 3 + 1) * 4 + 3 = 31; the largest is 35.
    CXraRef<CXraSampler>& cached = m_samplers[size_t((addressS * 3 + addressT) * 4 + slot)];
    if (!cached)
        cached = sampler(m_context, XraFilterLinear, addressS, addressT, uint32_t(slot));
    return cached.Get();
}

const SXraShaderStage* CEkStoryboard3DRenderResources::stages(EkStoryboard3DProgramKind kind)
{
    std::array<SXraShaderStage, 2>& loaded = m_stages[size_t(kind)];
    // An unset first stage marks the kind as not loaded yet. The returned pointer leads into a
    // member array, so it stays valid as long as this object, also across trim().
    if (loaded[0].stage == XraStageNone) {
        const SEkStoryboard3DProgramInfo& info = EkStoryboard3DProgramInfo(kind);
        loaded[0] = XraLoadShaderStage(CEkString(info.vertexStage), XraStageVertex, 0);
        loaded[1] = XraLoadShaderStage(CEkString(info.fragmentStage), XraStageFragment, 0);
    }
    return loaded.data();
}

bool CEkStoryboard3DRenderResources::makePipelines(EkStoryboard3DProgramKind kind,
                                                   const SEkStoryboard3DPipelineKey& key,
                                                   SEkStoryboard3DPipelineSet& set)
{
    // A key that asks for multisampling on a device without it still gets pipelines, with one
    // sample and no render-to-texture flag.
    const bool multisample = key.multisample && !m_caps.noMultisampling;
    // Without a depth test the target format has no depth attachment (-1). With one, the format
    // has to match the pass, hence the shared function.
    const int32_t depthFormat = key.depthTest ? EkStoryboard3DDepthFormat(m_caps, multisample) : -1;
    const int32_t flags = multisample && m_caps.multisampledRenderToTexture
                              ? XraRenderTargetMultisampledRenderToTexture
                              : 0;
    SXraGraphicsPipelineDesc desc(
        SXraRenderTargetFormat::Make(key.colorFormat, depthFormat, -1, flags));
    const SXraShaderStage* programStages = stages(kind);
    desc.SetShaderStage(programStages[0]);
    desc.SetShaderStage(programStages[1]);
    desc.SetVertexLayout(EkStoryboard3DVertexLayout(kind));
    desc.sampleCount = multisample ? m_caps.maxSamples : 1;
    desc.depthTestEnable = key.depthTest;
    desc.depthWriteEnable = key.depthTest;
    desc.depthCompareOperation = XraCompareLessOrEqual;
    // The cast cuts toward zero: 1.8 gives 1 and -1.8 gives -1. Keys with units 1.2 and 1.8 thus
    // get separate sets with the same bias.
    desc.depthBias = int32_t(key.polygonOffsetUnits);
    desc.depthBiasSlopeFactor = key.polygonOffsetFactor;
    desc.SetBlendState(0, EkMakeBlendState(key.blendPreset));
    desc.primitiveTopology = key.topology;

    // Both pipelines come from the one description and differ only in the culled face, so every
    // other setting must be in place before the first call. An invalid pipeline is turned into
    // null, which leaves a single failure case to test.
    const auto make = [&](int32_t cullMode) {
        desc.cullMode = cullMode;
        auto pipeline =
            CXraRef<CXraGraphicsPipelineState>::Adopt(m_context->CreateGraphicsPipelineState(desc));
        if (pipeline && !pipeline->IsValid())
            pipeline.Reset();
        return pipeline;
    };
    set.frontFacePipeline = make(XraCullBack);
    set.backFacePipeline = make(XraCullFront);
    return set.frontFacePipeline && set.backFacePipeline;
}

const SEkStoryboard3DPipelineSet*
CEkStoryboard3DRenderResources::getPipelineSet(EkStoryboard3DProgramKind kind,
                                               const SEkStoryboard3DPipelineKey& key)
{
    const size_t index = size_t(kind);
    if (!m_context || index >= m_pipelineSets.size())
        return nullptr;
    SetMap& sets = m_pipelineSets[index];
    const auto found = sets.find(key);
    // The address stays valid while other keys are added, since std::unordered_map does not move
    // its elements when it rehashes.
    if (found != sets.end())
        return &found->second;

    // Filled as a local and stored only at the end, so each early return releases what was made
    // and leaves no partial entry in the map.
    SEkStoryboard3DPipelineSet set;
    if (!makePipelines(kind, key, set))
        return nullptr;
    // These buffers belong to the caches, so the set takes its own reference with the plain
    // constructor; Adopt is used only for objects just created.
    set.vertexUniformBuffer = CXraRef<CXraBuffer>(getCommonUniformBuffer(kind, VertexStage));
    set.fragmentUniformBuffer = CXraRef<CXraBuffer>(getCommonUniformBuffer(kind, FragmentStage));
    if (!set.vertexUniformBuffer || !set.fragmentUniformBuffer)
        return nullptr;
    // Other kinds leave this reference null, so code that binds a set has to expect that.
    if (hasBones(kind)) {
        set.boneUniformBuffer = CXraRef<CXraBuffer>(getBoneUniformBuffer());
        if (!set.boneUniformBuffer)
            return nullptr;
    }
    if (hasNormalMapFlag(kind)) {
        set.hasNormalMapUniformBuffer = CXraRef<CXraBuffer>(getHasNormalMapUniformBuffer());
        if (!set.hasNormalMapUniformBuffer)
            return nullptr;
    }
    return &sets.emplace(key, std::move(set)).first->second;
}

CXraGraphicsPipelineState*
CEkStoryboard3DRenderResources::getSourceImagePipeline(bool halfFloatOutput, bool multisample)
{
    if (!m_context)
        return nullptr;
    // One slot for each pair of flags. The slots are emptied by init() but not by trim().
    CXraRef<CXraGraphicsPipelineState>& cached =
        m_sourceImagePipelines[halfFloatOutput ? 1 : 0][multisample ? 1 : 0];
    if (cached)
        return cached.Get();
    const bool renderToTexture = multisample && m_caps.multisampledRenderToTexture;
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(
        halfFloatOutput ? XraFormatRGBA16F : XraFormatRGBA8, -1, -1,
        renderToTexture ? XraRenderTargetMultisampledRenderToTexture : 0));
    desc.sampleCount = multisample ? m_caps.maxSamples : 1;
    // The source image is drawn with the stages of the unshaded kind, loaded once and shared with
    // that kind's layer pipelines.
    const SXraShaderStage* programStages = stages(EkStoryboard3DProgramKind::NoShading);
    desc.SetShaderStage(programStages[0]);
    desc.SetShaderStage(programStages[1]);
    SXraVertexLayout layout;
    // Each vertex is three floats at offset 0 and two at offset 12, so 12 + 8 = 20 bytes. Drawn as
    // a strip, four of them make the two triangles of a quad.
    layout.SetBufferLayouts({SXraVertexBufferLayout{20, XraStepPerVertex, 1}});
    layout.SetAttributes({SXraVertexAttribute{XraVertexFloat3, 0, 0, 0, 0},
                          SXraVertexAttribute{XraVertexFloat2, 12, 0, 1, 0}});
    desc.SetVertexLayout(layout);
    desc.primitiveTopology = XraTriangleStrip;
    cached =
        CXraRef<CXraGraphicsPipelineState>::Adopt(m_context->CreateGraphicsPipelineState(desc));
    // Dropping an invalid pipeline keeps it out of the cache, so the caller gets null and the next
    // call tries again.
    if (cached && !cached->IsValid())
        cached.Reset();
    return cached.Get();
}

int32_t EkStoryboard3DDepthFormat(const SEkStoryboard3DCapabilities& caps, bool multisample)
{
    // A multisampled render into a texture takes no 32-bit float depth.
    if (caps.supportsDepth32F && !(multisample && caps.multisampledRenderToTexture))
        return XraFormatD32F;
    // With 32-bit float ruled out, a device with 24-bit depth gets that. 16 bits is the last
    // resort and is returned without a capability check.
    return caps.supportsDepth24 ? XraFormatD24 : XraFormatD16;
}
