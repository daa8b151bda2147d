/*
 * Turns live particles into the vertex data that the particle programs read.
 * EkWriteParticleRenderData sizes the buffer for all lists of one render data, maps it and has
 * EkWriteParticleVertices append each list in turn. The vertex count is published only once
 * everything is written, so the renderer can take a count of 0 as nothing to draw.
 */
#include "engine/storyboard3d/particles/render/EkParticleVertices.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/storyboard3d/particles/EkParticleEmitter.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

namespace {

// Corner i of the quad: its place (location) and its texture corner.
constexpr float kLocation[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};

} // namespace

int32_t EkParticleVertexStride(int32_t programKind)
{
    return 4 * (programKind == SEkParticleRenderData::Rotation ? kEkParticleRotationVertexFloats
                                                               : kEkParticleVertexFloats);
}

// Writes four vertices per particle and returns the number of floats written, which the caller
// uses to find where the next list starts. The stride alone decides whether rotation data is
// included, and the output must have room for 4 * stride bytes per particle.
size_t EkWriteParticleVertices(const std::deque<std::unique_ptr<SEkParticle>>& particles,
                               int32_t stride, const SEkParticleSpriteTable* table, float time,
                               float* out)
{
    const size_t floats = size_t(stride) / 4;
    const bool rotation = floats == size_t(kEkParticleRotationVertexFloats);
    float* at = out;
    for (const auto& particle : particles) {
        const SEkParticle& p = *particle;
        // Corners 0..3 take (x0, y0), (x0, y1), (x1, y0), (x1, y1).
        std::array<float, 4> frame{0.0f, 0.0f, 1.0f, 1.0f};
        if (table) {
            // A sprite without a frame at this time gets all zeros, so its four corners share one
            // texture point.
            const auto found = table->frameFor(p.sprite, p.birth, time);
            frame = found ? *found : std::array<float, 4>{};
        }
        const float head[16] = {p.x,
                                p.y,
                                p.birth,
                                p.life,
                                p.size,
                                p.endSize,
                                p.vx,
                                p.vy,
                                p.ax,
                                p.ay,
                                p.color[0] / 255.0f,
                                p.color[1] / 255.0f,
                                p.color[2] / 255.0f,
                                p.color[3] / 255.0f,
                                0.0f,
                                0.0f};
        for (int corner = 0; corner < 4; ++corner) {
            // The 14 spawn values are the same in all four vertices; slots 14 and 15 differ by
            // corner and are filled next.
            std::copy(head, head + 14, at);
            at[14] = kLocation[corner][0];
            at[15] = kLocation[corner][1];
            // Corners 0 and 1 take the left edge, and even corners take y0. With a frame of {0.25,
            // 0, 0.5, 1}, corner 2 gets (0.5, 0).
            at[16] = corner < 2 ? frame[0] : frame[2];
            at[17] = corner % 2 == 0 ? frame[1] : frame[3];
            if (rotation) {
                at[18] = p.rotation;
                at[19] = p.spin;
                at[20] = float(p.autoRotate);
            }
            at += floats;
        }
    }
    return size_t(at - out);
}

// Creates the GPU part on first use, so render data that was never prepared has none, which
// drawRenderData checks for.
SEkParticleRenderGpu& EkParticleRenderGpu(SEkParticleRenderData& data)
{
    if (!data.gpu)
        data.gpu = std::make_shared<SEkParticleRenderGpu>();
    return *data.gpu;
}

void EkWriteParticleRenderData(SEkParticleRenderData& data, const EkParticleLists& lists,
                               float time, int64_t maxBytes)
{
    SEkParticleRenderGpu& gpu = EkParticleRenderGpu(data);
    // Reset first, so that each early return below leaves nothing to draw rather than last frame's
    // count.
    gpu.vertexCount = 0;
    int64_t count = 0;
    for (const auto* list : lists)
        count += int64_t(list->size());
    if (count == 0)
        return;
    const int32_t stride = EkParticleVertexStride(data.programKind);
    // Computed in 64 bits so that a huge count is caught by the limit instead of overflowing. 1000
    // particles at a 72-byte stride need 4 * 1000 * 72 = 288000 bytes.
    const int64_t bytes = 4 * count * stride;
    if (bytes > maxBytes) {
        ekCritical("Vertex buffer too big!");
        return;
    }
    if (!gpu.vertices || gpu.vertices->GetSize() < bytes) {
        CXraContext* context = CXraContext::GetCurrentContext();
        if (!context)
            return;
        // Rounding up to whole steps lets a slowly growing particle count reuse the buffer for
        // many frames. The buffer is never shrunk here.
        const int32_t size = int32_t((bytes + kEkParticleVertexBufferStep - 1) /
                                     kEkParticleVertexBufferStep * kEkParticleVertexBufferStep);
        gpu.vertices = CXraRef<CXraBuffer>::Adopt(
            context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, size));
        if (!gpu.vertices)
            return;
    }
    CXraMappedBuffer mapped(gpu.vertices.Get(), 0, int32_t(bytes));
    auto* out = static_cast<float*>(mapped.Data());
    if (!out)
        return;
    const SEkParticleSpriteTable* table =
        data.desc && data.desc->usesSpriteTable ? &gpu.spriteTable : nullptr;
    for (const auto* list : lists)
        out += EkWriteParticleVertices(*list, stride, table, time, out);
    gpu.vertexCount = int32_t(4 * count);
}
