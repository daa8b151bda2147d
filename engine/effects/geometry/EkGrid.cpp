/*
 * Redraws the input as a grid of lines or points on a mesh whose vertices sample the picture.
 * renderPasses makes sure that the program, the uniforms and the mesh exist, in that order, then
 * updates the two changing uniforms and draws once. Program, camera matrices and mesh are kept
 * between renders, and the mesh is rebuilt only when its key changes. If a step fails, the input
 * is handed to the copy fallback instead.
 */
#include "engine/effects/geometry/EkGrid.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

void CEkGridDesc::defineParameters()
{
    defineFloatParam(ParamAmplitude, 1.0, 0.0, 3.0);
    defineMenuParam(ParamMode, 0, 3);
}

namespace {

// Two matrices of 64 bytes, written once, then two floats that are written on every render.
constexpr int32_t kGridUniformBytes = 136;
constexpr int32_t kMatrixBytes = 128;
// Texture reads in the vertex stage.
constexpr int32_t kVertexTextureFetch = 31;

// Both programs share shaders and vertex layout and differ only in topology. Five floats make the
// 20-byte vertex that mesh emits, so the two must change together.
SEkGpuProgramDesc gridProgram(int32_t topology)
{
    SEkGpuProgramDesc desc;
    desc.vertex = "Grid";
    desc.fragment = "Grid";
    desc.attributeFloats = {3, 2}; // pos, texCoord
    desc.topology = topology;
    return desc;
}

// Also false when no context is current, so callers need no separate test.
bool vertexTextureFetch()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    return context && context->IsFeatureSupported(kVertexTextureFetch);
}

} // namespace

CEkGrid::CEkGrid()
    : CEkGpuPatternEffect({}), m_points(gridProgram(XraPointList)),
      m_lines(gridProgram(XraLineList)), m_indices(XraBufferIndex, 1),
      m_vertices(XraBufferVertex, 2)
{
}

CEkGrid::SMesh CEkGrid::mesh(int32_t mode, int32_t width, int32_t height, bool flip)
{
    // These are spacings, one less than the vertices on a side. At most 250 x 250 = 62500 vertices
    // result, which 16-bit indices can address; a base above 255 could overflow them.
    const int32_t base = mode != 0 ? 249 : 99;
    SMesh m;
    m.columns = m.rows = base;
    if (mode != 0 && width > 0 && height > 0) {
        const float ratio = float(width) / float(height);
        if (width < height)
            m.columns = int32_t(float(base) * ratio);
        else if (width > height)
            m.rows = int32_t(float(base) / ratio);
    }
    // A frame far from square would leave no spacing at all on its short side.
    m.columns = std::max(m.columns, 1);
    m.rows = std::max(m.rows, 1);
    for (int32_t i = 0; i <= m.rows; ++i)
        for (int32_t j = 0; j <= m.columns; ++j) {
            const float x = 2.0f * float(j) / float(m.columns) - 1.0f;
            const float y = 1.0f - 2.0f * float(i) / float(m.rows);
            // The first row is at the top, where v is 1; the flip makes it 0 for textures stored
            // from the top down.
            const float v = (y + 1.0f) * 0.5f;
            m.vertices.insert(m.vertices.end(),
                              {x, y, 0.0f, (x + 1.0f) * 0.5f, flip ? 1.0f - v : v});
        }
    const int32_t stride = m.columns + 1;
    // Runs over each vertex row and joins neighbours in pairs. Mode 2 draws the same list as
    // points, and the pairs still reach every vertex.
    for (int32_t i = 0; i <= m.rows; ++i)
        for (int32_t j = 0; j < m.columns; ++j) {
            m.indices.push_back(uint16_t(i * stride + j));
            m.indices.push_back(uint16_t(i * stride + j + 1));
            // Reusing i as a column is valid only because mode 0 keeps the mesh square, which also
            // makes the stride equal to rows + 1.
            if (mode == 0) { // rows equals columns: column i, from row j to j + 1
                m.indices.push_back(uint16_t(j * (m.rows + 1) + i));
                m.indices.push_back(uint16_t(j * (m.rows + 1) + i + m.rows + 1));
            }
        }
    return m;
}

// Returning true lets the frame pass through undrawn, so renderPasses can rely on texture reads in
// the vertex stage.
bool CEkGrid::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                         uint32_t* inputIndex)
{
    if (!CXraContext::GetCurrentContext())
        return true;
    if (vertexTextureFetch())
        return false;
    CEkMessageLogger().critical("Texture access from vertex shader is not supported!");
    *inputIndex = 0;
    return true;
}

// Creates only the sampler beyond the base setup; uniforms and mesh wait for the first render,
// when the output's size is known.
EkResult CEkGrid::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_sampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    return m_sampler ? EkOk : EkErrGpuResource;
}

void CEkGrid::buildPipelines()
{
    // Prepares the line program, which the default mode uses. The point program and other variants
    // are built by renderPasses when first needed.
    if (vertexTextureFetch())
        m_lines.build(0);
}

// Clearing the flag is what forces a rebuild; the old key may stay, since ensureMesh tests the
// flag first.
void CEkGrid::dropMesh()
{
    m_indices.release();
    m_vertices.release();
    m_meshBuilt = false;
    m_indexCount = 0;
}

void CEkGrid::releaseOwnObjects()
{
    dropMesh();
    m_sampler.Reset();
    m_uniforms.Reset();
    m_points.release();
    m_lines.release();
}

// Gives up only the mesh, which the next render can rebuild. Programs, sampler and uniforms stay.
void CEkGrid::releaseCachedResources()
{
    dropMesh();
}

bool CEkGrid::ensureUniforms()
{
    if (m_uniforms)
        return true;
    m_uniforms = makeUniformBuffer(kGridUniformBytes);
    if (!m_uniforms)
        return false;
    CEkMatrix4x4 view, projection;
    // At distance 2.4 a 45 degree view spans 2.4 x tan(22.5) = 0.994 to each side, so the flat
    // mesh from -1 to 1 just fills the frame. The aspect ratio is 1 because the mesh is square in
    // these units whatever the output's shape.
    view.lookAt(CEkVector3D(0.0f, 0.0f, 2.4f), CEkVector3D(0.0f, 0.0f, 0.0f),
                CEkVector3D(0.0f, 1.0f, 0.0f));
    projection.perspective(45.0f, 1.0f, 0.1f, 10000.0f);
    EkWriteUniforms(m_uniforms.Get(), 0, kMatrixBytes, [&](CXraUniformBlockWriter& writer) {
        writer.WriteMat4(view);
        writer.WriteMat4(projection);
    });
    return true;
}

bool CEkGrid::ensureMesh(const SMeshKey& key)
{
    if (m_meshBuilt && m_meshKey == key)
        return true;
    dropMesh();
    const SMesh built = mesh(key.mode, key.width, key.height, key.flip);
    const int32_t vertexBytes = int32_t(built.vertices.size() * sizeof(float));
    const int32_t indexBytes = int32_t(built.indices.size() * sizeof(uint16_t));
    // The key and the flag are set only after both uploads succeed, so a failure leaves no
    // half-built mesh and the next render tries again.
    if (!m_vertices.ensureSize(vertexBytes, false) || !m_indices.ensureSize(indexBytes, false) ||
        !m_vertices.buffer()->UploadData(0, built.vertices.data(), vertexBytes) ||
        !m_indices.buffer()->UploadData(0, built.indices.data(), indexBytes)) {
        dropMesh();
        return false;
    }
    m_meshKey = key;
    m_indexCount = int32_t(built.indices.size());
    m_meshBuilt = true;
    return true;
}

EkResult CEkGrid::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                               IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    CXraTexture* texture = input->GetTexture();
    const int32_t mode = settings->GetMenuVal(CEkGridDesc::ParamMode);
    const bool points = mode == 2;
    CEkGpuEffectProgram& program = points ? m_points : m_lines;
    if (!program.build(variant))
        return copyInputAfterFailure("Failed to build the program!", input, output);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    if (!ensureUniforms() || !ensureMesh({mode, rect.width, rect.height, !EkIsBottomUp(texture)}))
        return copyInputAfterFailure("Grid could not make its buffers!", input, output);
    // Starts behind the matrices, which ensureUniforms wrote once and which must not be
    // overwritten.
    EkWriteUniforms(m_uniforms.Get(), kMatrixBytes, kGridUniformBytes - kMatrixBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteFloat(floatValue(settings, CEkGridDesc::ParamAmplitude));
                        writer.WriteFloat(points ? 2.0f : 1.0f);
                    });

    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageVertexBit | XraStageFragmentBit, texture,
                                               m_sampler.Get())};
    pass.vertices = m_vertices.buffer();
    pass.indices = m_indices.buffer();
    // Set by ensureMesh, so that call has to come before the pass is filled in.
    pass.count = m_indexCount;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The gaps between lines or points are not drawn, so without the clear they would keep the
    // target's old contents.
    pass.loadAction = XraLoadClear;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Grid could not draw!", input, output);
    return EkOk;
}
