/*
 * Builds graphics pipelines on demand and caches them by draw program, blend index and target
 * format. A blending mode is first reduced to a blend index, which get() combines with the program
 * and target to pick a slot. An empty slot is filled by loading both shader stages and describing
 * blending, vertex layout and topology. The slots are the only state and own their pipelines;
 * after release() a later get() builds them anew.
 */
#include "engine/storyboard/effects/effect/EkStoryboardPipelines.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraTextureFormat.h"

#include <vector>

namespace {

struct SProgramLayout {
    const char* shader;
    // float2 attributes packed from offset 0, locations 0 up.
    int32_t attributeCount;
    int32_t topology;
};

// Indexed by the Program enum, so the rows must stay in the enum's order. The attribute count has
// to match the inputs of the named vertex shader.
constexpr SProgramLayout kPrograms[CEkStoryboardPipelines::ProgramCount] = {
    // The input video fills the frame with the four-vertex strip of a full
    // pass; tracks draw the indexed triangles of the bordered quad.
    {"DrawTexture2DCommon", 2, XraTriangleStrip},
    {"StoryboardDrawImage", 3, XraTriangleList},
    {"StoryboardDrawMaskedImage", 4, XraTriangleList},
    {"StoryboardDrawAlphaImage", 4, XraTriangleList},
    {"StoryboardDrawMaskedAlphaImage", 5, XraTriangleList},
    // Shapes are four-vertex strips; the rounded box is an indexed mesh.
    {"StoryboardDrawShape", 2, XraTriangleStrip},
    {"StoryboardDrawMaskedShape", 3, XraTriangleStrip},
    {"StoryboardDrawKaraokeShape", 2, XraTriangleStrip},
    {"StoryboardDrawMaskedKaraokeShape", 3, XraTriangleStrip},
    {"DrawSmoothColor2DCommon", 2, XraTriangleList},
};

SXraShaderStage loadStage(const char* name, const char* suffix, int32_t stage)
{
    return XraLoadShaderStage(CEkString(":/shaders/") + CEkString(name) + CEkString(suffix), stage,
                              0);
}

CXraRef<CXraGraphicsPipelineState> buildPipeline(CXraContext* context,
                                                 const SProgramLayout& program, int32_t blendIndex,
                                                 int32_t target)
{
    SXraGraphicsPipelineDesc desc(
        SXraRenderTargetFormat::Make(target ? XraFormatRGBA16F : XraFormatRGBA8, -1, -1, 0));
    desc.SetShaderStage(loadStage(program.shader, ".vert.xsc", XraStageVertex));
    desc.SetShaderStage(loadStage(program.shader, ".frag.xsc", XraStageFragment));
    // A pipeline needs both stages, so a missing one ends the build with an empty reference, which
    // get() reports.
    if (!desc.stages[XraStageVertex].shader || !desc.stages[XraStageFragment].shader)
        return {};
    if (blendIndex != 0)
        desc.SetBlendState(0, EkStoryboardBlendState(blendIndex));
    SXraVertexLayout layout;
    // A float2 takes 8 bytes: three attributes give a stride of 24 with offsets 0, 8 and 16.
    // Vertex data must be interleaved in just this way, without padding.
    layout.SetBufferLayouts(
        {SXraVertexBufferLayout{8 * program.attributeCount, XraStepPerVertex, 1}});
    std::vector<SXraVertexAttribute> attributes;
    for (int32_t location = 0; location < program.attributeCount; ++location)
        attributes.push_back({XraVertexFloat2, 8 * location, 0, location, 0});
    layout.SetAttributes(attributes);
    desc.SetVertexLayout(layout);
    desc.primitiveTopology = program.topology;
    auto pipeline =
        CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    // An invalid pipeline is dropped here so that it never enters the cache as if it were usable.
    if (pipeline && !pipeline->IsValid())
        pipeline.Reset();
    return pipeline;
}

} // namespace

int32_t EkStoryboardBlendIndex(int32_t blendingMode)
{
    // Mode 0 becomes index 1 and mode 5 becomes 6, while -1 or 6 fall to 0.
    return blendingMode >= 0 && blendingMode <= 5 ? blendingMode + 1 : 0;
}

SXraBlendState EkStoryboardBlendState(int32_t blendIndex)
{
    SXraBlendState blend;
    if (blendIndex < 1 || blendIndex >= CEkStoryboardPipelines::kBlendIndexCount)
        return blend;
    blend.enable = 1;
    // These factors give source + destination * (1 - source alpha), for colours already multiplied
    // by their alpha. The cases below change only the colour part.
    blend.srcColorFactor = blend.srcAlphaFactor = XraBlendOne;
    blend.dstColorFactor = blend.dstAlphaFactor = XraBlendOneMinusSrcAlpha;
    blend.colorOperation = blend.alphaOperation = XraBlendAdd;
    switch (blendIndex) {
    case 2: // multiply
        // Yields s * d + d * (1 - source alpha), so the destination shows unchanged where the
        // source is transparent.
        blend.srcColorFactor = XraBlendDstColor;
        break;
    case 3: // subtract
        blend.dstColorFactor = XraBlendOne;
        // The reversed operation takes the source away from the destination: 0.7 under 0.2 leaves
        // 0.5.
        blend.colorOperation = XraBlendReverseSubtract;
        break;
    case 4: // screen
        // Yields s + d * (1 - s), so 0.5 over 0.5 gives 0.75.
        blend.dstColorFactor = XraBlendOneMinusSrcColor;
        break;
    case 5: // add
        blend.dstColorFactor = XraBlendOne;
        break;
    case 6: // exclusion
        // Yields s * (1 - d) + d * (1 - s): white over white gives black, and a black source
        // leaves the destination as it is.
        blend.srcColorFactor = XraBlendOneMinusDstColor;
        blend.dstColorFactor = XraBlendOneMinusSrcColor;
        break;
    default: // normal
        break;
    }
    return blend;
}

// The returned pointer is borrowed from the cache, so callers must not release it or keep it past
// release().
CXraGraphicsPipelineState* CEkStoryboardPipelines::get(Program program, int32_t blendIndex,
                                                       int32_t target)
{
    if (program < 0 || program >= ProgramCount || blendIndex < 0 ||
        blendIndex >= kBlendIndexCount || target < 0 || target >= kTargetCount) {
        ekCritical("Invalid storyboard pipeline %d/%d/%d!", int(program), int(blendIndex),
                   int(target));
        return nullptr;
    }
    // The two targets of a blend index lie side by side: index 6 with target 1 is slot 13, the
    // last of the 14 in a row.
    CXraRef<CXraGraphicsPipelineState>& entry = m_pipelines[program][blendIndex * 2 + target];
    if (!entry) {
        CXraContext* context = CXraContext::GetCurrentContext();
        if (context)
            entry = buildPipeline(context, kPrograms[program], blendIndex, target);
        // A failed build leaves the slot empty, so the next call tries again and logs again. No
        // context is needed once a slot is filled.
        if (!entry)
            ekCritical("Failed to create the storyboard pipeline %s (blend %d, target %d)!",
                       kPrograms[program].shader, int(blendIndex), int(target));
    }
    return entry.Get();
}

void CEkStoryboardPipelines::buildCommon()
{
    // The results are ignored: the calls are made to fill the slots, and a failure has already
    // been logged by get().
    for (int32_t program = 0; program < ProgramCount; ++program)
        for (int32_t blendIndex : {0, 1})
            get(Program(program), blendIndex, 0);
}

void CEkStoryboardPipelines::release()
{
    for (auto& table : m_pipelines)
        for (auto& entry : table)
            entry.Reset();
}

int32_t CEkStoryboardPipelines::builtCount() const
{
    int32_t count = 0;
    for (const auto& table : m_pipelines)
        for (const auto& entry : table)
            count += entry ? 1 : 0;
    return count;
}
