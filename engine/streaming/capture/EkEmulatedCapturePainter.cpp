/*
 * Renders one picture per call to draw: a coloured disc placed by the timestamp, drawn as a fan of
 * triangles in a single GPU pass. The geometry is a unit circle uploaded once; between frames only
 * the uniform block changes, which holds a matrix and a colour. draw first calls ensureResources,
 * which fills the four members that later calls reuse, then allocates a frame, writes the uniforms
 * and runs the pass into the frame's texture.
 */
#include "engine/streaming/capture/EkEmulatedCapturePainter.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/media/capture/EkEmulatedCapturePicture.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <cmath>
#include <vector>

namespace {

// The disc is a fan of this many triangles around its centre.
constexpr int32_t kDiscSegments = 128;
// 128 * 3 = 384, which must equal the number of indices ensureResources builds, since draw uses it
// as the count of the pass.
constexpr int32_t kDiscIndexCount = kDiscSegments * 3;
// A 4 x 4 matrix and an RGBA colour.
constexpr int32_t kUniformBytes = 80;

// A buffer that cannot be created or is not valid comes back as a null reference, so callers need
// one test only. Null contents skip the upload; the uniform buffer starts that way because draw
// fills it for each frame.
CXraRef<CXraBuffer> makeBuffer(CXraContext* context, int32_t usage, int32_t updateKind,
                               int32_t size, const void* contents)
{
    auto buffer = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(usage, updateKind, size));
    if (buffer && !buffer->IsValid())
        buffer.Reset();
    if (buffer && contents)
        buffer->UploadData(0, contents, size);
    return buffer;
}

// The target format given here has to match the RGBA8 texture frames that draw allocates. The
// result is null when a shader does not load or the pipeline is not valid, and ensureResources
// then reports failure.
CXraRef<CXraGraphicsPipelineState> makePipeline(CXraContext* context)
{
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(XraFormatRGBA8, -1, -1, 0));
    desc.SetShaderStage(
        XraLoadShaderStage(CEkString(":/shaders/DrawColor2DCommon.vert.xsc"), XraStageVertex, 0));
    desc.SetShaderStage(
        XraLoadShaderStage(CEkString(":/shaders/DrawColor2DCommon.frag.xsc"), XraStageFragment, 0));
    if (!desc.stages[XraStageVertex].shader || !desc.stages[XraStageFragment].shader)
        return {};
    SXraVertexLayout layout;
    // A vertex is two floats, x and y, hence the stride of 8 bytes and the one attribute.
    layout.SetBufferLayouts({SXraVertexBufferLayout{8, XraStepPerVertex, 1}});
    layout.SetAttributes({{XraVertexFloat2, 0, 0, 0, 0}});
    desc.SetVertexLayout(layout);
    desc.primitiveTopology = XraTriangleList;
    auto pipeline =
        CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    if (pipeline && !pipeline->IsValid())
        pipeline.Reset();
    return pipeline;
}

} // namespace

// If one of the four members is missing, the next call builds all four again. The current context
// must not be null here, which draw tests first.
bool CEkEmulatedCapturePainter::ensureResources()
{
    if (m_pipeline && m_uniforms && m_vertices && m_indices)
        return true;
    CXraContext* context = CXraContext::GetCurrentContext();
    // The unit circle: its centre, then the points of the rim.
    std::vector<float> vertices{0.0f, 0.0f};
    // Rim point i becomes vertex i + 1, as vertex 0 is the centre: i = 32 is a quarter turn, about
    // (0, 1), stored as vertex 33.
    for (int32_t i = 0; i < kDiscSegments; ++i) {
        const double angle = 2 * M_PI * i / kDiscSegments;
        vertices.push_back(float(std::cos(angle)));
        vertices.push_back(float(std::sin(angle)));
    }
    std::vector<uint16_t> indices;
    for (int32_t i = 0; i < kDiscSegments; ++i) {
        indices.push_back(0);
        indices.push_back(uint16_t(i + 1));
        // The last triangle closes the disc by returning to the first rim point: i = 0 gives 0, 1,
        // 2 and i = 127 gives 0, 128, 1.
        indices.push_back(uint16_t(i + 1 < kDiscSegments ? i + 2 : 1));
    }
    m_pipeline = makePipeline(context);
    m_uniforms =
        makeBuffer(context, XraBufferUniform, XraBufferUpdateDynamic, kUniformBytes, nullptr);
    m_vertices = makeBuffer(context, XraBufferVertex, XraBufferUpdateRare,
                            int32_t(vertices.size() * sizeof(float)), vertices.data());
    m_indices = makeBuffer(context, XraBufferIndex, XraBufferUpdateRare,
                           int32_t(indices.size() * sizeof(uint16_t)), indices.data());
    if (context->GetState() == EXraContextState::Idle)
        context->CommitBufferUploads();
    return m_pipeline && m_uniforms && m_vertices && m_indices;
}

// *frame is written only on success; every error return leaves it as the caller set it.
EkResult CEkEmulatedCapturePainter::draw(int64_t timestamp, IEkVideoFrameAllocator* allocator,
                                         IEkVideoFrame** frame)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    if (!allocator || !frame)
        return EkErrNullPointer;
    if (!ensureResources())
        return EkErrGpuResource;
    CEkVideoFrameRef target;
    SEkImagePosition size;
    size.width = int32_t(kWidth);
    size.height = int32_t(kHeight);
    const EkResult allocated = allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, size, {1, 1},
                                                             {1, 1}, 1, target.receive());
    if (EkFailed(allocated))
        return allocated;

    const SEkEmulatedCaptureDisc disc = EkComputeEmulatedCaptureDisc(timestamp, kHeight);
    // The disc is given in pixels from the middle of the picture, so x = 640 projects to 1 before
    // the clip-space correction. A unit vertex is scaled to the radius first, then moved to the
    // centre, then projected.
    CEkMatrix4x4 matrix = context->GetClipSpaceCorrectionMatrix();
    matrix.ortho(-float(kWidth) / 2, float(kWidth) / 2, -float(kHeight) / 2, float(kHeight) / 2,
                 -1.0f, 1.0f);
    matrix.translate(disc.centerX, disc.centerY);
    matrix.scale(disc.radius, disc.radius);
    {
        // The inner block ends the life of the mapping before the pass that reads the buffer runs.
        // The write order is the layout of the 80 bytes: 64 for the matrix, then 16 for the
        // colour.
        CXraMappedBuffer mapped(m_uniforms.Get(), 0, kUniformBytes);
        if (!mapped.Data())
            return EkErrGpuResource;
        CXraUniformBlockWriter writer(mapped.Data());
        writer.WriteMat4(matrix);
        writer.WriteVec4(disc.red, disc.green, disc.blue, 1.0f);
    }

    SEkGpuEffectPass pass;
    pass.pipeline = m_pipeline.Get();
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
        0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.Get())};
    pass.vertices = m_vertices.Get();
    pass.indices = m_indices.Get();
    pass.count = kDiscIndexCount;
    pass.target = target->GetTexture();
    pass.width = int32_t(kWidth);
    pass.height = int32_t(kHeight);
    // The disc covers only part of the new frame, so the rest has to be cleared.
    pass.loadAction = XraLoadClear;
    const EkResult drawn = EkRunGpuEffectPass(pass);
    if (EkFailed(drawn))
        return drawn;
    target->SetTimestamp(timestamp);
    // target drops its own reference on return; this extra one belongs to the caller.
    target->AddRef();
    *frame = target.get();
    return EkOk;
}
