/*
 * Stacks the input frames into one output, bottom layer first. renderEffect reads the layers'
 * settings and gets their pipelines before anything is drawn, then calls drawLayer for each input
 * in order. Modes that fixed-function blending can express draw straight onto the picture so far;
 * the others sample that picture in a shader, so they write to a second texture and the two swap
 * roles through SFrameTargets. Pipelines, samplers, buffers and the scratch texture belong to the
 * instance and are reused from frame to frame.
 */
#include "engine/effects/geometry/EkGpuCompositor.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>

namespace {

// A 4x4 float matrix and three floats (opacity, gain, maximum luma): 64 + 12 = 76. The size and
// the order of the writes in drawLayer have to change together.
constexpr int32_t kBlendUniformBytes = 76;
// The same matrix with opacity and gain only: 64 + 8 = 72.
constexpr int32_t kDrawUniformBytes = 72;
// Four corners of six floats: position, layer coordinates and background coordinates, so 4 * 6 * 4
// = 96.
constexpr int32_t kBlendVertexBytes = 96;

// A mode's fixed-function colour blend, or its programs by variant.
struct SBlendModeRow {
    // Read only when the variant's program is null; rows that name programs for both variants
    // leave these at 0.
    int32_t source, destination, operation;
    const char* program8;  // RGBA8 target; null: fixed blending
    // May be set while program8 is null: such a mode uses fixed blending on an 8-bit target and a
    // shader on a half-float one.
    const char* program16; // RGBA16F target
};

#define EK_PROGRAM_MODE(name)                                                                      \
    {                                                                                              \
        0, 0, 0, "GpuCompositor" name, "GpuCompositor" name                                        \
    }
// Indexed by EEkBlendMode, so the rows must keep the enum's order. With an opaque layer value of
// 0.5 over 0.8, multiply gives 0.5 * 0.8 + 0.8 * (1 - 1) = 0.4, subtract gives 0.8 - 0.5 = 0.3,
// and exclusion gives 0.5 * 0.2 + 0.8 * 0.5 = 0.5.
const SBlendModeRow kBlendModes[EkBlendModeCount] = {
    {XraBlendOne, XraBlendOneMinusSrcAlpha, XraBlendAdd, nullptr, nullptr},
    {XraBlendDstColor, XraBlendOneMinusSrcAlpha, XraBlendAdd, nullptr, nullptr},
    {XraBlendOne, XraBlendOne, XraBlendReverseSubtract, nullptr, nullptr},
    {XraBlendOne, XraBlendOneMinusSrcColor, XraBlendAdd, nullptr, "GpuCompositorScreen"},
    {XraBlendOne, XraBlendOne, XraBlendAdd, nullptr, nullptr},
    {XraBlendOneMinusDstColor, XraBlendOneMinusSrcColor, XraBlendAdd, nullptr,
     "GpuCompositorExclusion"},
    EK_PROGRAM_MODE("Darken"),
    EK_PROGRAM_MODE("Burn"),
    EK_PROGRAM_MODE("LinearBurn"),
    EK_PROGRAM_MODE("Lighten"),
    EK_PROGRAM_MODE("Dodge"),
    EK_PROGRAM_MODE("Overlay"),
    EK_PROGRAM_MODE("SoftLight"),
    EK_PROGRAM_MODE("HardLight"),
    EK_PROGRAM_MODE("VividLight"),
    EK_PROGRAM_MODE("PinLight"),
    EK_PROGRAM_MODE("LinearLight"),
    EK_PROGRAM_MODE("HardMix"),
    EK_PROGRAM_MODE("Difference"),
};
#undef EK_PROGRAM_MODE

// A frame's placement with the two ratios that turn its pixels into canvas units. Frames whose
// ratios differ can be compared through bounds, but not through rect.
struct SGeometry {
    SEkImagePosition rect;
    SEkRational pixelAspectRatio;
    SEkRational proxyScale;
    SEkRect bounds; // on the canvas, y up
};

SGeometry geometryOf(IEkVideoFrame* frame)
{
    SGeometry geometry;
    frame->GetImagePosition(&geometry.rect);
    frame->GetPixelAspectRatio(&geometry.pixelAspectRatio);
    frame->GetProxyScale(&geometry.proxyScale);
    geometry.bounds = EkVideoFrameRectToScaledBounds(geometry.rect, geometry.pixelAspectRatio,
                                                     geometry.proxyScale);
    return geometry;
}

// True when the layer reaches or passes all four output edges; touching edges count. With y up,
// top is the larger value, hence >= for top and <= for bottom.
bool covers(const SEkRect& layer, const SEkRect& output)
{
    return layer.left <= output.left && layer.right >= output.right && layer.top >= output.top &&
           layer.bottom <= output.bottom;
}

// Where a canvas point lies across a texture of `bounds`, 0..1, with v
// counted the way the texture stores its rows.
float acrossOf(float x, const SEkRect& bounds)
{
    // A point outside the bounds falls outside 0..1: on -960..960, x = 0 gives 0.5, but x = 1200
    // gives 2160 / 1920 = 1.125. The clamping background sampler then repeats the edge pixel.
    return (x - bounds.left) / (bounds.right - bounds.left);
}
float rowOf(float y, const SEkRect& bounds, bool bottomUp)
{
    // Measured upward from the bottom edge: on -540..540, y = 270 gives 810 / 1080 = 0.75. A
    // bottom-up texture uses 0.75 as it is, a top-down one uses 0.25.
    const float up = (y - bounds.bottom) / (bounds.top - bounds.bottom);
    return bottomUp ? up : 1.0f - up;
}

} // namespace

// State that passes from layer to layer within one renderEffect call. drawLayer swaps the two
// textures in place, so it has to receive this by reference and the layers have to be drawn in
// order.
struct CEkGpuCompositor::SFrameTargets {
    // Holds the picture so far; after the last layer it is the output's texture.
    CXraTexture* current = nullptr;
    // The texture the next program layer writes. It may be null when no layer uses a program.
    CXraTexture* other = nullptr;
    SGeometry output;
    CEkMatrix4x4 mvp;
    float maxLuma = 1.0f;
    bool firstLayerCovers = false;
};

void CEkGpuCompositorDesc::defineParameters()
{
    defineIntArrayParam(ParamBlendModes);
    defineFloatArrayParam(ParamOpacities);
}

// Takes the variant's program if the row has one, else the plain draw shader with the row's fixed
// factors. Mode 3 (screen) therefore gives fixed blending for variant 0 and program mode for
// variant 1. When the mode is out of range, the description is left unwritten.
bool CEkGpuCompositor::describeBlendMode(int32_t mode, int32_t variant,
                                         SEkCompositorBlendDescription* description)
{
    if (mode < 0 || mode >= EkBlendModeCount)
        return false;
    const SBlendModeRow& row = kBlendModes[mode];
    const char* program = variant == 1 ? row.program16 : row.program8;
    *description = {};
    description->programMode = program != nullptr;
    if (program) {
        description->program.vertex = "GpuCompositor";
        description->program.fragment = program;
        // Position, layer coordinates and background coordinates, matching the six floats per
        // corner that drawLayer uploads.
        description->program.attributeCount = 3;
        return true;
    }
    description->program.vertex = description->program.fragment = "DrawTexture2DCommon";
    SXraBlendState& blend = description->program.blend;
    blend.enable = 1;
    blend.srcColorFactor = row.source;
    blend.dstColorFactor = row.destination;
    blend.colorOperation = row.operation;
    // Every fixed mode keeps the picture's coverage with "over" alpha; a
    // subtracted alpha would make an opaque picture under an opaque layer
    // transparent.
    blend.srcAlphaFactor = XraBlendOne;
    // Opaque over opaque stays opaque: 1 + 1 * (1 - 1) = 1. Half over half gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    blend.dstAlphaFactor = XraBlendOneMinusSrcAlpha;
    blend.alphaOperation = XraBlendAdd;
    return true;
}

EkResult CEkGpuCompositor::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!context || !programs)
        return EkErrUnexpected;
    m_matchingSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_backgroundSampler = EkEffectSampler(1, XraFilterLinear, XraAddressClampToEdge);
    m_blendUniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kBlendUniformBytes));
    // These two buffers belong to the shared draw entry, and the same pair serves both variants.
    // Their contents cannot be relied on between draws, so drawLayer refills both before each
    // plain draw.
    const CEkCommonGpuPrograms::SDrawEntry& draw = programs->drawTexture2DWithRGBGain(0);
    m_drawUniforms = draw.uniforms;
    m_drawVertices = draw.vertices;
    m_blendVertices = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kBlendVertexBytes));
    // m_scalingSampler is not part of this check because samplerFor makes it on first need.
    return m_matchingSampler && m_backgroundSampler && m_blendUniforms && m_drawUniforms &&
                   m_drawVertices && m_blendVertices
               ? EkOk
               : EkErrGpuResource;
}

// Prepares only the 8-bit bottom-layer pipeline. The rest are built when a frame first asks for
// them, and readLayers checks this one again, so its result can be ignored here.
void CEkGpuCompositor::buildPipelines()
{
    firstLayerPipeline(0);
}

// m_descriptions is kept, since it holds descriptions of pipelines and not the pipelines
// themselves.
void CEkGpuCompositor::releaseRenderer()
{
    for (int32_t variant = 0; variant < kEkGpuEffectVariantCount; ++variant) {
        m_firstLayerPipelines[variant].Reset();
        for (auto& pipeline : m_blendPipelines[variant])
            pipeline.Reset();
    }
    for (auto* sampler : {&m_matchingSampler, &m_scalingSampler, &m_backgroundSampler})
        sampler->Reset();
    for (auto* buffer : {&m_blendUniforms, &m_drawUniforms, &m_drawVertices, &m_blendVertices})
        buffer->Reset();
    m_scratch.Reset();
}

// The returned pointer stays valid while more modes are added, because std::map does not move its
// elements. An unknown mode gives null and is not cached.
const SEkCompositorBlendDescription* CEkGpuCompositor::blendDescription(int32_t mode,
                                                                        int32_t variant)
{
    const auto key = std::make_pair(mode, variant);
    auto found = m_descriptions.find(key);
    if (found == m_descriptions.end()) {
        SEkCompositorBlendDescription description;
        if (!describeBlendMode(mode, variant, &description))
            return nullptr;
        found = m_descriptions.emplace(key, description).first;
    }
    return &found->second;
}

CXraGraphicsPipelineState* CEkGpuCompositor::blendPipeline(int32_t mode, int32_t variant)
{
    const SEkCompositorBlendDescription* description = blendDescription(mode, variant);
    if (!description)
        return nullptr;
    // The null check above also guards this index: a mode outside the table does not get this far.
    CXraRef<CXraGraphicsPipelineState>& slot = m_blendPipelines[variant][mode];
    // A build that yields nothing leaves the slot empty, so the next call tries again.
    if (!slot)
        slot = EkBuildGpuEffectPipeline(description->program, variant);
    return slot.Get();
}

// Uses the common draw program's pipeline instead of building one, and keeps a reference per
// variant. Null means that there is no resource manager, no common programs or no pipeline.
CXraGraphicsPipelineState* CEkGpuCompositor::firstLayerPipeline(int32_t variant)
{
    CXraRef<CXraGraphicsPipelineState>& slot = m_firstLayerPipelines[variant];
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!slot && programs)
        slot = programs->drawTexture2DWithRGBGain(EkCommonProgramVariant(variant)).pipeline;
    return slot.Get();
}

// Makes one SLayer per input and obtains every pipeline the frame will need, so a missing one
// stops the frame before any layer is drawn. An empty list is the error signal; a count of 0 gives
// the same result.
std::vector<CEkGpuCompositor::SLayer> CEkGpuCompositor::readLayers(IEkVideoFrame** inputs,
                                                                   uint32_t count, IEkVideoFrame*,
                                                                   IEkEffectSettings* settings,
                                                                   int32_t variant)
{
    std::vector<SLayer> layers(count);
    // Sizes are asked first: elements beyond an array's end read as 0 (a
    // hidden layer, a "normal" one) without a log line for every layer.
    const int opacityCount =
        settings ? settings->GetFloatArraySize(CEkGpuCompositorDesc::ParamOpacities) : 0;
    const int modeCount =
        settings ? settings->GetIntArraySize(CEkGpuCompositorDesc::ParamBlendModes) : 0;
    for (uint32_t j = 0; j < count; ++j) {
        SLayer& layer = layers[j];
        if (settings) {
            const int index = int(j);
            // Three inputs with opacities {1, 0.5} give the third layer 0. Without any settings
            // the struct's default of 1 applies instead, so all layers show.
            layer.opacity =
                index < opacityCount
                    ? settings->GetFloatArrayElement(CEkGpuCompositorDesc::ParamOpacities, index)
                    : 0.0f;
            layer.mode =
                index < modeCount
                    ? settings->GetIntArrayElement(CEkGpuCompositorDesc::ParamBlendModes, index)
                    : EkBlendNormal;
        }
        // The bottom layer replaces the target, so its mode is not used and programMode stays
        // false. The count of program layers in renderEffect depends on that.
        if (j == 0) {
            if (!firstLayerPipeline(variant))
                return {};
            continue;
        }
        const SEkCompositorBlendDescription* description = blendDescription(layer.mode, variant);
        // An unknown mode is drawn as normal. The mode is also written back to the layer, because
        // drawLayer looks up the pipeline by it again.
        if (!description) {
            layer.mode = EkBlendNormal;
            description = blendDescription(layer.mode, variant);
        }
        layer.programMode = description->programMode;
        // Only a layer that is not half-float needs the gain, and only when the target is
        // half-float; in the other cases it stays 1.
        if (settings && variant == 1 && !EkIsHalfFloatFrame(inputs[j]))
            layer.gain = settings->GetSdrToHdrGain();
        if (!blendPipeline(layer.mode, variant))
            return {};
    }
    return layers;
}

// Keeps the scratch texture while its size and format match the output. An instance that
// alternates between output sizes or variants makes a new one at each change.
bool CEkGpuCompositor::ensureScratch(const SEkImagePosition& rect, int32_t variant)
{
    if (m_scratch && m_scratch->GetSize().width == rect.width &&
        m_scratch->GetSize().height == rect.height &&
        m_scratch->GetFormat() == (variant == 1 ? XraFormatRGBA16F : XraFormatRGBA8))
        return true;
    CXraContext* context = CXraContext::GetCurrentContext();
    // The old texture is let go before the new one is requested, so this object does not hold
    // both, and a failure leaves m_scratch null.
    m_scratch.Reset();
    if (context)
        m_scratch = CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(variant == 1 ? XraFormatRGBA16F : XraFormatRGBA8,
                                   {rect.width, rect.height}, 1, XraTextureRenderTarget));
    return bool(m_scratch);
}

// With equal pixel aspect ratio and proxy scale the layer is not resized, so nearest sampling
// keeps its pixels exact. If either differs, the layer is stretched or shrunk on the canvas and
// needs linear filtering.
CXraSampler* CEkGpuCompositor::samplerFor(IEkVideoFrame* input, IEkVideoFrame* output)
{
    const SGeometry layer = geometryOf(input), target = geometryOf(output);
    if (layer.pixelAspectRatio == target.pixelAspectRatio && layer.proxyScale == target.proxyScale)
        return m_matchingSampler.Get();
    if (!m_scalingSampler)
        m_scalingSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    return m_scalingSampler.Get();
}

EkResult CEkGpuCompositor::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                        IEkVideoFrame* output, IEkEffectSettings* settings,
                                        IEkEffectContext*, int32_t)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    const int32_t variant = EkGpuEffectVariant(output);
    const std::vector<SLayer> layers =
        context ? readLayers(inputs, count, output, settings, variant) : std::vector<SLayer>();
    // Covers a missing context, a missing pipeline and a count of 0, so inputs[0] exists in the
    // code below.
    if (layers.empty()) {
        ekCritical("Failed to build the compositor's pipelines! video effect=%s",
                   info().name.constData());
        return EkErrUnexpected;
    }
    SFrameTargets targets;
    targets.output = geometryOf(output);
    targets.maxLuma = variant == 1 ? 5.0f : 1.0f;
    const int32_t programLayers = int32_t(
        std::count_if(layers.begin(), layers.end(), [](const SLayer& l) { return l.programMode; }));
    if (programLayers > 0 && !ensureScratch(targets.output.rect, variant)) {
        ekCritical("Failed to create the compositor's scratch texture! video effect=%s",
                   info().name.constData());
        return EkErrUnexpected;
    }
    // Each program layer swaps the target: start so that the last pass
    // writes the output.
    targets.current = programLayers % 2 ? m_scratch.Get() : output->GetTexture();
    targets.other = programLayers % 2 ? output->GetTexture() : m_scratch.Get();
    const SEkRect& out = targets.output.bounds;
    CEkMatrix4x4 projection;
    // Corners are given in canvas units, so this one projection of the output's bounds serves all
    // layers and puts each where its own bounds say.
    projection.ortho(out.left, out.right, out.bottom, out.top, -1.0f, 1.0f);
    targets.mvp = context->GetClipSpaceCorrectionMatrix() * projection;
    const SGeometry first = geometryOf(inputs[0]);
    // Asks for an exact match, not mere coverage. A larger bottom layer counts as not covering,
    // which only costs a clear.
    targets.firstLayerCovers = inputs[0]->GetDisplayRotation() == output->GetDisplayRotation() &&
                               EkIsSameVideoFrameRect(first.rect, targets.output.rect) &&
                               first.proxyScale == targets.output.proxyScale &&
                               first.pixelAspectRatio == targets.output.pixelAspectRatio;
    // Each layer blends with what the earlier ones left, so the order matters. A failure ends the
    // loop with the later layers undrawn.
    for (uint32_t k = 0; k < count; ++k) {
        const EkResult drawn = drawLayer(k, inputs[k], layers[k], output, variant, targets);
        if (EkFailed(drawn)) {
            ekCritical("Failed to draw layer %u! video effect=%s", k, info().name.constData());
            return drawn;
        }
    }
    return EkOk;
}

EkResult CEkGpuCompositor::drawLayer(uint32_t index, IEkVideoFrame* input, const SLayer& layer,
                                     IEkVideoFrame* output, int32_t variant, SFrameTargets& targets)
{
    const SGeometry geometry = geometryOf(input);
    const SEkRect& b = geometry.bounds;
    CXraTexture* texture = input->GetTexture();
    // The v of the layer's top edge: 1 if the texture stores its bottom row first, 0 otherwise.
    // The bottom edge gets the opposite value, so both kinds appear upright.
    const float u = EkIsBottomUp(texture) ? 1.0f : 0.0f;
    const float corners[4][4] = {{b.left, b.top, 0.0f, u},
                                 {b.left, b.bottom, 0.0f, 1.0f - u},
                                 {b.right, b.top, 1.0f, u},
                                 {b.right, b.bottom, 1.0f, 1.0f - u}};
    SEkGpuEffectPass pass;
    pass.width = targets.output.rect.width;
    pass.height = targets.output.rect.height;
    // Later layers add to the picture in the target, so its contents must be kept; only the bottom
    // layer changes this below.
    pass.loadAction = XraLoadKeep;
    const uint32_t bothStages = XraStageVertexBit | XraStageFragmentBit;
    if (index == 0 || !layer.programMode) {
        {
            // The inner scope ends the mapping before the pass that reads the buffer is run.
            CXraMappedBuffer mapped(m_drawUniforms.Get(), 0, kDrawUniformBytes);
            if (mapped.Data()) {
                CXraUniformBlockWriter writer(mapped.Data());
                writer.WriteMat4(targets.mvp);
                writer.WriteFloat(layer.opacity);
                writer.WriteFloat(index == 0 ? 1.0f : layer.gain);
            }
        }
        m_drawVertices->UploadData(0, corners, int32_t(sizeof(corners)));
        pass.pipeline =
            index == 0 ? firstLayerPipeline(variant) : blendPipeline(layer.mode, variant);
        pass.bindings = {
            SXraShaderResourceBinding::MakeUniformBuffer(0, bothStages, m_drawUniforms.Get()),
            SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                   samplerFor(input, output))};
        pass.vertices = m_drawVertices.Get();
        // Fixed blending works on the picture in place, so the targets are not swapped on this
        // path.
        pass.target = targets.current;
        // The target may still hold an earlier picture. A bottom layer that fills it exactly
        // overwrites all of that, while any other needs a clear so that the area around it starts
        // empty.
        if (index == 0)
            pass.loadAction = targets.firstLayerCovers ? XraLoadDefault : XraLoadClear;
        return EkRunGpuEffectPass(pass);
    }

    // A program layer reads the picture so far and writes the other target.
    CXraTexture* background = targets.current;
    // The background is taken before the swap, because one pass cannot sample the texture it is
    // writing.
    std::swap(targets.current, targets.other);
    // A layer over the whole output writes every pixel itself, so the copy can be left out.
    if (!covers(b, targets.output.bounds)) {
        // Around the layer the new target must still show the picture so far.
        const EkResult copied =
            copyTexture(background, targets.current, variant, pass.width, pass.height);
        if (EkFailed(copied))
            return copied;
    }
    {
        CXraMappedBuffer mapped(m_blendUniforms.Get(), 0, kBlendUniformBytes);
        if (mapped.Data()) {
            CXraUniformBlockWriter writer(mapped.Data());
            writer.WriteMat4(targets.mvp);
            writer.WriteFloat(layer.opacity);
            writer.WriteFloat(layer.gain);
            // Only the blend programs take this value, which is why their block is 4 bytes longer
            // than the plain one.
            writer.WriteFloat(targets.maxLuma);
        }
    }
    // The background under each corner of the layer, wherever it is placed.
    const SEkRect& out = targets.output.bounds;
    const bool backgroundBottomUp = EkIsBottomUp(background);
    float vertices[4][6];
    for (int32_t corner = 0; corner < 4; ++corner) {
        std::copy_n(corners[corner], 4, vertices[corner]);
        // On an output of -960..960, a layer whose left edge is at -480 reads the background from
        // 480 / 1920 = 0.25.
        vertices[corner][4] = acrossOf(corners[corner][0], out);
        // The row order is that of the background texture, not the layer's, and it is asked for
        // each time because the background alternates between two textures.
        vertices[corner][5] = rowOf(corners[corner][1], out, backgroundBottomUp);
    }
    m_blendVertices->UploadData(0, vertices, int32_t(sizeof(vertices)));
    pass.pipeline = blendPipeline(layer.mode, variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, bothStages, m_blendUniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                               samplerFor(input, output)),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, background,
                                               m_backgroundSampler.Get())};
    pass.vertices = m_blendVertices.Get();
    pass.target = targets.current;
    return EkRunGpuEffectPass(pass);
}

// Draws the source over the whole target with the common copy program. It relies on a successful
// InitRenderer, which requires the resource manager and the common programs used here.
EkResult CEkGpuCompositor::copyTexture(CXraTexture* source, CXraTexture* target, int32_t variant,
                                       int32_t width, int32_t height)
{
    CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms();
    const CEkCommonGpuPrograms::SCopyEntry& copy =
        programs->copyTexture2D(EkCommonProgramVariant(variant));
    SEkGpuEffectPass pass;
    pass.pipeline = copy.pipeline.Get();
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, source, copy.sampler.Get())};
    pass.vertices = EkStandardQuad(programs, variant, source);
    pass.target = target;
    pass.width = width;
    pass.height = height;
    return EkRunGpuEffectPass(pass);
}
