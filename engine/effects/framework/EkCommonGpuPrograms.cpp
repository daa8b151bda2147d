/*
 * Builds and caches the GPU objects for a handful of common drawing programs: copy, identity draw,
 * textured draw, draw with RGB gain, smooth-edged draw and set-alpha. Each getter picks an entry
 * by variant and, on first use, builds its pipeline on the current render context, then attaches
 * buffers and samplers. Buffers are shared by all variants of a family, so writing one affects
 * every entry that holds it. Without a context, or if the pipeline fails, the entry comes back
 * without a pipeline and the next call tries again.
 */
#include "engine/effects/framework/EkCommonGpuPrograms.h"

#include "engine/effects/framework/EkGpuPipelineBuilder.h"

#include "engine/core/text/EkString.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraUniformBlockWriter.h"

// Vertices 0 to 3 are the picture's corners and 4 to 11 form a ring outside them, two beside each
// corner. The picture and each of the four edges take two triangles and each corner one, 14
// triangles or 42 indices in all. Whoever fills the vertex buffer must keep to this numbering.
const uint16_t CEkCommonGpuPrograms::kSmoothDrawIndices[kSmoothDrawIndexCount] = {
    0, 1, 2, 2, 1, 3,                       // the picture
    4, 0, 8, 8, 0, 2,  5, 6,  0,  0, 6, 1,  // top and left edges
    1, 7, 3, 3, 7, 11, 2, 3,  9,  9, 3, 10, // bottom and right edges
    4, 5, 0, 6, 7, 1,  3, 11, 10, 8, 2, 9}; // corners

namespace {

// Four corners of two float2 attributes: 4 * 2 * 8 bytes.
constexpr int32_t kQuadBytes = 64;
// Twelve vertices, indices 0 to 11 above, of three float2 attributes: 12 * 3 * 8 bytes.
constexpr int32_t kSmoothVertexBytes = 288;
// Four corners of three float2 attributes: 4 * 3 * 8 bytes.
constexpr int32_t kSetAlphaVertexBytes = 96;

// Texture coordinates of quad corners 0 to 3 for each orientation.
constexpr float kQuadTexCoords[4][8] = {
    {0, 0, 0, 1, 1, 0, 1, 1},
    {0, 1, 0, 0, 1, 1, 1, 0},
    {1, 0, 1, 1, 0, 0, 0, 1},
    {1, 1, 1, 0, 0, 1, 0, 0},
};

struct SProgramShaders {
    const char* vertex;
    const char* fragment;
    // Float2 attributes at locations 0 up, packed in one vertex buffer.
    int32_t attributeCount;
};

constexpr SProgramShaders kCopyShaders = {"DrawIdentityTexture2DCommon", "CopyTexture2DCommon", 2};
constexpr SProgramShaders kIdentityDrawShaders = {"DrawIdentityTexture2DCommon",
                                                  "DrawIdentityTexture2DCommon", 2};
constexpr SProgramShaders kDrawShaders = {"DrawTexture2DCommon", "DrawTexture2DCommon", 2};
constexpr SProgramShaders kRgbGainShaders = {"DrawTexture2DWithRGBGain", "DrawTexture2DWithRGBGain",
                                             2};
constexpr SProgramShaders kSmoothDrawShaders = {"DrawSmoothTexture2DCommon",
                                                "DrawSmoothTexture2DCommon", 3};
constexpr SProgramShaders kSetAlphaShaders = {"SetAlphaCommon", "SetAlphaCommon", 3};

int32_t entryIndex(int32_t variant)
{
    // A variant out of range shares entry 0 instead of reading past the arrays.
    return variant >= 0 && variant < CEkCommonGpuPrograms::kVariantCount ? variant : 0;
}

// The pipeline of a program for a variant number as passed: RGBA16F targets
// from 2, premultiplied source-over for 1 and 3. Smooth draws are indexed
// triangle lists, clipped to the scissor rectangle with the smooth flag.
// Null when it cannot be built.
CXraRef<CXraGraphicsPipelineState> buildPipeline(CXraContext* context,
                                                 const SProgramShaders& shaders, int32_t variant,
                                                 int32_t topology, bool scissor)
{
    SEkGpuPipelineSpec spec;
    spec.vertexShader = shaders.vertex;
    spec.fragmentShader = shaders.fragment;
    spec.attributeCount = shaders.attributeCount;
    spec.topology = topology;
    // The target format follows the clamped index and blending the number as passed. Both agree
    // for a variant out of range: -1 gives entry 0, no half-float target and no blending, just
    // like variant 0.
    spec.halfFloat = entryIndex(variant) >= 2;
    spec.blend = variant == 1 || variant == 3;
    spec.scissor = scissor;
    return EkBuildGpuPipeline(context, spec);
}

// Builds the pipeline of an entry that has none yet; the current context when
// the entry's other objects are to be made now, else null.
CXraContext* buildEntryPipeline(CXraRef<CXraGraphicsPipelineState>& pipeline,
                                const SProgramShaders& shaders, int32_t variant,
                                int32_t topology = XraTriangleStrip, bool scissor = false)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    // An entry that already has its pipeline also yields null, which tells the getter to return
    // the entry as it stands. The pipeline thus marks the whole entry as built, and the other
    // objects are attached only in the call that creates it.
    if (pipeline || !context)
        return nullptr;
    pipeline = buildPipeline(context, shaders, variant, topology, scissor);
    return pipeline ? context : nullptr;
}

// Makes a family's shared buffer when it is missing, uploading fixed contents.
const CXraRef<CXraBuffer>& sharedBuffer(CXraRef<CXraBuffer>& slot, CXraContext* context,
                                        int32_t type, int32_t usage, int32_t size,
                                        const void* contents = nullptr)
{
    // The first caller decides type, usage, size and contents; later calls get the same buffer and
    // their other arguments are ignored.
    if (slot)
        return slot;
    slot = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(type, usage, size));
    // An invalid buffer is dropped so that the slot stays empty and a later call can try again.
    if (slot && !slot->IsValid())
        slot.Reset();
    if (slot && contents) {
        slot->UploadData(0, contents, size);
        // Uploads are committed at once only while the context is idle, not in the middle of other
        // work on it.
        if (context->GetState() == EXraContextState::Idle)
            context->CommitBufferUploads();
    }
    return slot;
}

CXraRef<CXraSampler> nearestSampler(CXraContext* context, uint32_t slot)
{
    return CXraRef<CXraSampler>::Adopt(context->GetSampler(
        slot, XraFilterNearest, XraFilterNearest, XraMipmapNone, XraAddressClampToEdge,
        XraAddressClampToEdge, XraAddressClampToEdge, 0));
}

} // namespace

// Fills in the missing quads, one per orientation. The positions are the same in all four; only
// the texture coordinates differ, so choosing a quad chooses the flip.
void CEkCommonGpuPrograms::ensureQuads(CXraContext* context)
{
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        if (m_quads[orientation])
            continue;
        float vertices[16];
        for (int32_t corner = 0; corner < 4; ++corner) {
            const float* position = context->GetScreenQuadCorner(corner);
            // Each corner takes four floats, position then texture coordinate. Corner 2 of
            // orientation 1 fills vertices[8] to [11]: its screen position, then (1, 1) from
            // elements 4 and 5 of that row.
            vertices[corner * 4] = position[0];
            vertices[corner * 4 + 1] = position[1];
            vertices[corner * 4 + 2] = kQuadTexCoords[orientation][corner * 2];
            vertices[corner * 4 + 3] = kQuadTexCoords[orientation][corner * 2 + 1];
        }
        sharedBuffer(m_quads[orientation], context, XraBufferVertex, XraBufferUpdateRare,
                     kQuadBytes, vertices);
    }
}

const CEkCommonGpuPrograms::SCopyEntry& CEkCommonGpuPrograms::copyTexture2D(int32_t variant)
{
    SCopyEntry& entry = m_copy[entryIndex(variant)];
    CXraContext* context = buildEntryPipeline(entry.pipeline, kCopyShaders, variant);
    if (!context)
        return entry;
    ensureQuads(context);
    // The entry holds its own references to the shared quads, so a caller needs nothing but the
    // entry to draw in any orientation.
    for (int32_t orientation = 0; orientation < 4; ++orientation)
        entry.quads[orientation] = m_quads[orientation];
    entry.sampler = nearestSampler(context, 0);
    return entry;
}

const CEkCommonGpuPrograms::SIdentityDrawEntry&
CEkCommonGpuPrograms::drawIdentityTexture2D(int32_t variant)
{
    SIdentityDrawEntry& entry = m_identityDraw[entryIndex(variant)];
    CXraContext* context = buildEntryPipeline(entry.pipeline, kIdentityDrawShaders, variant);
    if (!context)
        return entry;
    ensureQuads(context);
    // Created without contents, so the caller has to write the uniforms before drawing.
    entry.uniforms =
        sharedBuffer(m_identityUniforms, context, XraBufferUniform, XraBufferUpdateDynamic, 4);
    entry.quad = m_quads[QuadAsIs];
    entry.flippedQuad = m_quads[QuadFlippedVertically];
    return entry;
}

namespace {

// A draw entry of one of the two textured-quad families.
void buildDrawEntry(CEkCommonGpuPrograms::SDrawEntry& entry, const SProgramShaders& shaders,
                    int32_t variant, CXraRef<CXraBuffer>& uniforms, int32_t uniformBytes,
                    CXraRef<CXraBuffer>& vertices)
{
    CXraContext* context = buildEntryPipeline(entry.pipeline, shaders, variant);
    if (!context)
        return;
    // Both buffers are references to the family's slots and start without contents. Each draw
    // writes its own uniforms and vertices, so data left by another variant of the family must not
    // be relied on.
    entry.uniforms =
        sharedBuffer(uniforms, context, XraBufferUniform, XraBufferUpdateDynamic, uniformBytes);
    entry.vertices =
        sharedBuffer(vertices, context, XraBufferVertex, XraBufferUpdateDynamic, kQuadBytes);
}

} // namespace

const CEkCommonGpuPrograms::SDrawEntry& CEkCommonGpuPrograms::drawTexture2D(int32_t variant)
{
    SDrawEntry& entry = m_draw[entryIndex(variant)];
    buildDrawEntry(entry, kDrawShaders, variant, m_drawUniforms, 68, m_drawVertices);
    return entry;
}

const CEkCommonGpuPrograms::SDrawEntry&
CEkCommonGpuPrograms::drawTexture2DWithRGBGain(int32_t variant)
{
    SDrawEntry& entry = m_drawWithRgbGain[entryIndex(variant)];
    // The gain family has its own slots, apart from those of drawTexture2D, so the two do not
    // overwrite each other's data.
    buildDrawEntry(entry, kRgbGainShaders, variant, m_rgbGainUniforms, 72, m_rgbGainVertices);
    return entry;
}

const CEkCommonGpuPrograms::SSmoothDrawEntry&
CEkCommonGpuPrograms::drawSmoothTexture2D(int32_t variant, bool smooth)
{
    // Each variant has two neighbouring entries, plain then smooth: variant 1 uses index 2 without
    // smoothing and 3 with it. They need separate pipelines because the scissor setting is part of
    // the pipeline.
    SSmoothDrawEntry& entry = m_smoothDraw[entryIndex(variant) * 2 + (smooth ? 1 : 0)];
    CXraContext* context =
        buildEntryPipeline(entry.pipeline, kSmoothDrawShaders, variant, XraTriangleList, smooth);
    if (!context)
        return entry;
    entry.uniforms =
        sharedBuffer(m_smoothUniforms, context, XraBufferUniform, XraBufferUpdateDynamic, 128);
    entry.vertices = sharedBuffer(m_smoothVertices, context, XraBufferVertex,
                                  XraBufferUpdateDynamic, kSmoothVertexBytes);
    // The indices are fixed and uploaded once, unlike the vertices and uniforms, which are left
    // for each draw to fill.
    entry.indices = sharedBuffer(m_smoothIndices, context, XraBufferIndex, XraBufferUpdateRare,
                                 int32_t(sizeof(kSmoothDrawIndices)), kSmoothDrawIndices);
    return entry;
}

const CEkCommonGpuPrograms::SSetAlphaEntry& CEkCommonGpuPrograms::setAlpha(int32_t variant)
{
    SSetAlphaEntry& entry = m_setAlpha[entryIndex(variant)];
    CXraContext* context = buildEntryPipeline(entry.pipeline, kSetAlphaShaders, variant);
    if (!context)
        return entry;
    entry.vertices = sharedBuffer(m_setAlphaVertices, context, XraBufferVertex,
                                  XraBufferUpdateDynamic, kSetAlphaVertexBytes);
    // Colour and alpha are read through separate sampler slots, 0 and 1.
    entry.colorSampler = nearestSampler(context, 0);
    entry.alphaSampler = nearestSampler(context, 1);
    return entry;
}

// Rewrites the one shared parameter buffer on each call, so the values last only until the next
// call. The answer is null when the buffer does not exist and cannot be made, for example without
// a current context.
CXraBuffer* CEkCommonGpuPrograms::hdrParams(int32_t transferCode, const float* luminances,
                                            bool toneMap)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!m_hdrParams && context)
        sharedBuffer(m_hdrParams, context, XraBufferUniform, XraBufferUpdateDynamic, 20);
    if (!m_hdrParams)
        return nullptr;
    // A luminance below 100, or a null array, is replaced: mastering falls back to 1000 and
    // content to the mastering value just chosen. So {50, 400} gives 1000 and 400, while {600, 0}
    // gives 600 and 600. A non-null array must hold at least two floats.
    const float mastering = luminances && luminances[0] >= 100.0f ? luminances[0] : 1000.0f;
    const float content = luminances && luminances[1] >= 100.0f ? luminances[1] : mastering;
    CXraMappedBuffer mapped(m_hdrParams.Get(), 0, 20);
    if (mapped.Data()) {
        CXraUniformBlockWriter writer(mapped.Data());
        // Codes other than 1 and 2 are written as 0. The five 4-byte values from here on fill the
        // 20 bytes exactly, and their order has to match the uniform block that reads them.
        writer.WriteInt(transferCode == 1 || transferCode == 2 ? transferCode : 0);
        writer.WriteFloat(mastering);
        writer.WriteFloat(content);
        writer.WriteFloat(100.0f);
        writer.WriteInt(toneMap ? 1 : 0);
    }
    return m_hdrParams.Get();
}
