#pragma once

// The triangle fans of one path draw: every subpath becomes a fan from its
// first point over the edges of its flattened outline, in vertex and index
// buffers of at most 65536 vertices each (16-bit indices). Where the outline
// folds the fans overlap; the renderer's stencil pass counts exactly that.
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>
#include <vector>

class CEkGraphicsPath;
class CEkMatrix4x4;
class CEkPathRenderer;
struct CEkPointF;

class CEkPathGeometry {
public:
    struct SBatch {
        CXraRef<CXraBuffer> vertices;
        CXraRef<CXraBuffer> indices;
        int32_t indexCount = 0;
    };

    // Most vertices of one batch: what 16-bit indices reach.
    static constexpr int32_t kMaxBatchVertices = 65536;

    // Tessellates `path` with the renderer's scratch storage and pooled
    // buffers, flattening curves to a quarter pixel of `mvp` in a viewport of
    // that size.
    CEkPathGeometry(CEkPathRenderer& renderer, int32_t viewportWidth, int32_t viewportHeight,
                    const CEkMatrix4x4& mvp, const CEkGraphicsPath& path);
    // Buffers not given back by releaseBatches are let go.
    ~CEkPathGeometry() = default;
    CEkPathGeometry(const CEkPathGeometry&) = delete;
    CEkPathGeometry& operator=(const CEkPathGeometry&) = delete;

    const std::vector<SBatch>& batches() const { return m_batches; }
    // Scratch storage could not grow: the batches hold what came before.
    bool failed() const { return m_failed; }
    // Every batch's buffers back to the renderer's pools.
    void releaseBatches();

private:
    void tessellate(const CEkGraphicsPath& path, float tolerance);
    void moveTo(const CEkPointF& point);
    void lineTo(const CEkPointF& point);
    void quadTo(const CEkPointF (&points)[4], float tolerance);
    void cubicTo(const CEkPointF (&points)[4], float tolerance);
    // The fan triangles of the `count` points written since `base`.
    void appendFan(int32_t base, int32_t count);
    void appendVertex(const CEkPointF& point);

    // Room for that many more vertices and indices in the current batch,
    // starting a new batch (continuing the fan) when the vertices would not
    // fit. False when the scratch storage cannot grow.
    bool ensureSpace(int32_t vertices, int32_t indices);
    bool reserveScratch(int32_t vertices, int32_t indices);
    void flushBatch();

    CEkPathRenderer& m_renderer;
    std::vector<SBatch> m_batches;
    int32_t m_subpathStartVertex = 0;
    // Vertices and indices written into the scratch arrays for this batch.
    int32_t m_vertexCount = 0;
    int32_t m_indexCount = 0;
    bool m_failed = false;
};
