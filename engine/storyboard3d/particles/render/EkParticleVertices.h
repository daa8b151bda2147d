#pragma once

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard3d/particles/render/EkParticleSpriteTable.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct SEkParticle;
struct SEkParticleRenderData;

// Floats per vertex: pos 2, data 4, dir 4, color 4, location 2, texCoord 2,
// and rotation 3 for the rotation program.
constexpr int32_t kEkParticleVertexFloats = 18;
constexpr int32_t kEkParticleRotationVertexFloats = 21;
// Vertex buffers grow in steps of this many bytes, up to the largest step
// multiple a 31-bit size holds.
constexpr int32_t kEkParticleVertexBufferStep = 65536;
constexpr int64_t kEkParticleMaxVertexBytes = 0x7FFF0000;

int32_t EkParticleVertexStride(int32_t programKind);

// Writes the four vertices of each particle (in order) at `out`, with
// `stride` bytes per vertex; `table` picks each particle's frame at `time`
// (seconds) when given. Answers the floats written.
size_t EkWriteParticleVertices(const std::deque<std::unique_ptr<SEkParticle>>& particles,
                               int32_t stride, const SEkParticleSpriteTable* table, float time,
                               float* out);

// What drawing keeps of one render data between frames: its vertices on
// the GPU, its colour table and its copy of the sprite table.
struct SEkParticleRenderGpu {
    CXraRef<CXraBuffer> vertices;
    int32_t vertexCount = 0;
    CXraRef<CXraTexture> colorTable;
    SEkParticleSpriteTable spriteTable;
};

// The render data's drawing state, made on first use.
SEkParticleRenderGpu& EkParticleRenderGpu(SEkParticleRenderData& data);

// The particle lists of one render data, in drawing order.
using EkParticleLists = std::vector<const std::deque<std::unique_ptr<SEkParticle>>*>;

// Fills the render data's vertex buffer from the lists' particles, growing
// it in 64 KiB steps. A buffer that would pass 2 GiB logs "Vertex buffer too
// big!" (past `maxBytes`) and leaves nothing to draw this frame (vertexCount 0), never the
// previous frame's particles.
void EkWriteParticleRenderData(SEkParticleRenderData& data, const EkParticleLists& lists,
                               float time, int64_t maxBytes = kEkParticleMaxVertexBytes);
