/*
 * Walks a path once, writes its subpaths as triangle fans into the renderer's scratch arrays, and
 * copies them batch by batch into pooled GPU buffers. Each element handler calls ensureSpace
 * before it writes, because the writes check no bounds and growth may move the arrays. The vertex
 * count, index count and subpath start describe the batch in progress and are positions in
 * scratch. All of this happens in the constructor; afterwards only the batches are held, until
 * releaseBatches gives their buffers back.
 */
#include "engine/text/vector/EkPathGeometry.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkPointF.h"
#include "engine/render/api/XraContext.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathFlattening.h"
#include "engine/text/vector/EkPathRenderer.h"

#include <new>

namespace {

// Scratch storage grows in these steps.
constexpr int32_t kVertexStep = 16384;
constexpr int32_t kIndexStep = 32768;
// What one curve may need: its most flattened points and their triangles.
constexpr int32_t kCurveVertices = kEkMaxFlattenPoints;
constexpr int32_t kCurveIndices = 3 * kEkMaxFlattenPoints;

int32_t roundUp(int32_t value, int32_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

CEkPathGeometry::CEkPathGeometry(CEkPathRenderer& renderer, int32_t viewportWidth,
                                 int32_t viewportHeight, const CEkMatrix4x4& mvp,
                                 const CEkGraphicsPath& path)
    : m_renderer(renderer)
{
    if (path.isEmpty())
        return;
    tessellate(path, EkFlatteningTolerance(mvp, viewportWidth, viewportHeight));
}

void CEkPathGeometry::tessellate(const CEkGraphicsPath& path, float tolerance)
{
    CEkGraphicsPath::Iterator iterator(path, true);
    CEkVector2D elementPoints[4];
    CEkPointF points[4];
    for (int kind = iterator.next(elementPoints); kind != EkPathIteratorEnd && !m_failed;
         kind = iterator.next(elementPoints)) {
        // All four points are copied whatever the element; each handler reads just those its kind
        // has. For lines and curves, points[0] is where the element starts, already written as the
        // previous vertex.
        for (int i = 0; i < 4; ++i)
            points[i] = CEkPointF(elementPoints[i].x(), elementPoints[i].y());
        switch (kind) {
        case EkPathElementMove:
            moveTo(points[0]);
            break;
        case EkPathElementLine:
            lineTo(points[1]);
            break;
        case EkPathElementQuad:
            quadTo(points, tolerance);
            break;
        case EkPathElementCubic:
            cubicTo(points, tolerance);
            break;
        default:
            break;
        }
    }
    // Also runs after a failure, so that the triangles completed before it are still delivered.
    flushBatch();
}

void CEkPathGeometry::moveTo(const CEkPointF& point)
{
    if (!ensureSpace(1, 0)) {
        m_failed = true;
        return;
    }
    // Must follow ensureSpace, which may open a new batch and renumber the vertices, and precede
    // appendVertex, so that it names the point about to be written. Right after a batch change it
    // is 2, behind the two carried points.
    m_subpathStartVertex = m_vertexCount;
    appendVertex(point);
}

void CEkPathGeometry::lineTo(const CEkPointF& point)
{
    if (!ensureSpace(1, 3)) {
        m_failed = true;
        return;
    }
    appendVertex(point);
    appendFan(m_vertexCount - 1, 1);
}

void CEkPathGeometry::quadTo(const CEkPointF (&p)[4], float tolerance)
{
    // The real point count is known only after flattening, so the most a curve can produce is
    // reserved. A batch may thus be closed with up to 1023 vertices unused.
    if (!ensureSpace(kCurveVertices, kCurveIndices)) {
        m_failed = true;
        return;
    }
    // Taken after ensureSpace, since a batch change moves the write position.
    const int32_t base = m_vertexCount;
    m_vertexCount += EkFlattenQuadWithin(p[0], p[1], p[2], tolerance,
                                         m_renderer.scratchVertices().data() + 2 * base);
    appendFan(base, m_vertexCount - base);
}

void CEkPathGeometry::cubicTo(const CEkPointF (&p)[4], float tolerance)
{
    if (!ensureSpace(kCurveVertices, kCurveIndices)) {
        m_failed = true;
        return;
    }
    const int32_t base = m_vertexCount;
    m_vertexCount += EkFlattenCubicWithin(p[0], p[1], p[2], p[3], tolerance,
                                          m_renderer.scratchVertices().data() + 2 * base);
    appendFan(base, m_vertexCount - base);
}

void CEkPathGeometry::appendVertex(const CEkPointF& point)
{
    float* vertex = m_renderer.scratchVertices().data() + 2 * m_vertexCount;
    vertex[0] = point.x;
    vertex[1] = point.y;
    ++m_vertexCount;
}

void CEkPathGeometry::appendFan(int32_t base, int32_t count)
{
    uint16_t* index = m_renderer.scratchIndices().data() + m_indexCount;
    // Each new point forms a triangle with the subpath start and the point before it. A move to
    // vertex 0 and lines to 1 and 2 give (0, 0, 1), which has no area, and (0, 1, 2).
    for (int32_t i = base; i < base + count; ++i) {
        *index++ = uint16_t(m_subpathStartVertex);
        *index++ = uint16_t(i - 1);
        *index++ = uint16_t(i);
    }
    m_indexCount += 3 * count;
}

bool CEkPathGeometry::reserveScratch(int32_t vertices, int32_t indices)
{
    std::vector<float>& scratchVertices = m_renderer.scratchVertices();
    std::vector<uint16_t>& scratchIndices = m_renderer.scratchIndices();
    // Each vertex takes two floats. Sizes include what the batch already holds, and the arrays
    // only grow, so later paths reuse them.
    const size_t vertexFloats = 2 * size_t(roundUp(m_vertexCount + vertices, kVertexStep));
    const size_t indexCount = size_t(roundUp(m_indexCount + indices, kIndexStep));
    try {
        if (scratchVertices.size() < vertexFloats)
            scratchVertices.resize(vertexFloats);
        if (scratchIndices.size() < indexCount)
            scratchIndices.resize(indexCount);
    }
    catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CEkPathGeometry::ensureSpace(int32_t vertices, int32_t indices)
{
    // Only vertices limit a batch: at 65536 the highest index is 65535, the last that fits in 16
    // bits.
    if (m_vertexCount + vertices <= kMaxBatchVertices)
        return reserveScratch(vertices, indices);
    // A new batch whose first two vertices continue the current fan: the
    // subpath's start and the last point.
    flushBatch();
    // flushBatch leaves scratch and the counts alone, so both points can still be read here. They
    // are copied out before the counts are reset because appendVertex then overwrites the first
    // two slots. The next line to a point yields triangle (0, 1, 2): start, last point, new point.
    const float* scratch = m_renderer.scratchVertices().data();
    const CEkPointF start(scratch[2 * m_subpathStartVertex], scratch[2 * m_subpathStartVertex + 1]);
    const CEkPointF last(scratch[2 * (m_vertexCount - 1)], scratch[2 * (m_vertexCount - 1) + 1]);
    m_vertexCount = 0;
    m_indexCount = 0;
    m_subpathStartVertex = 0;
    if (!reserveScratch(2 + vertices, indices))
        return false;
    appendVertex(start);
    appendVertex(last);
    return true;
}

void CEkPathGeometry::flushBatch()
{
    // Moves alone write vertices but no triangles, and such a batch needs no buffers.
    if (m_vertexCount == 0 || m_indexCount == 0)
        return;
    SBatch batch;
    batch.vertices =
        m_renderer.acquireBuffer(m_vertexCount * int32_t(2 * sizeof(float)), EkPathVertexBuffer);
    if (!batch.vertices)
        return;
    batch.indices =
        m_renderer.acquireBuffer(m_indexCount * int32_t(sizeof(uint16_t)), EkPathIndexBuffer);
    if (!batch.indices) {
        // The vertex buffer was already taken from the pool, so it goes back there when its
        // partner cannot be had.
        m_renderer.recycleBuffer(std::move(batch.vertices), EkPathVertexBuffer);
        return;
    }
    batch.vertices->UploadData(0, m_renderer.scratchVertices().data(),
                               m_vertexCount * int32_t(2 * sizeof(float)));
    batch.indices->UploadData(0, m_renderer.scratchIndices().data(),
                              m_indexCount * int32_t(sizeof(uint16_t)));
    if (CXraContext* context = m_renderer.context())
        context->CommitBufferUploads();
    batch.indexCount = m_indexCount;
    m_batches.push_back(std::move(batch));
}

void CEkPathGeometry::releaseBatches()
{
    for (SBatch& batch : m_batches) {
        m_renderer.recycleBuffer(std::move(batch.vertices), EkPathVertexBuffer);
        m_renderer.recycleBuffer(std::move(batch.indices), EkPathIndexBuffer);
    }
    // The entries have been moved from, so they are dropped; a second call finds nothing to do.
    m_batches.clear();
}
