/*
 * Draws a warp made of many control points over a video frame on the GPU. renderEffect refreshes
 * the warp descriptions, has computeWarpMesh produce the points and sorts them into a distortion
 * and a zoom list; runBatches then draws the lists in passes of limited size, each reading the
 * frame the one before it drew. When there is nothing to warp, the input is copied to the output
 * instead. The grid, programs and samplers belong to the renderer and are given back in
 * releaseRenderer, while the plan of pair copies lasts for a single frame.
 */
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <deque>

namespace {

// Index i stands for batches of (i + 1) * 10 points, so a batch of 30 belongs to index 2.
constexpr int32_t kBatchSizes = 5; // 10, 20, 30, 40, 50

// batchIndex is used unchecked and must lie in 0 to 4; the same holds for zoomProgram below.
SEkGpuProgramDesc distortionProgram(int32_t batchIndex)
{
    static const char* const kVertex[kBatchSizes] = {"WarpDistortion10", "WarpDistortion20",
                                                     "WarpDistortion30", "WarpDistortion40",
                                                     "WarpDistortion50"};
    SEkGpuProgramDesc desc = EkGpuProgram(kVertex[batchIndex], "CopyTexture2DCommon");
    desc.topology = XraTriangleList;
    return desc;
}

SEkGpuProgramDesc lookupProgram()
{
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", "WarpDistortionLookup");
    // Rectangles over the tiles the moving cells reach.
    desc.topology = XraTriangleList;
    return desc;
}

SEkGpuProgramDesc zoomProgram(const char* fragment)
{
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", fragment);
    // Drawn only over the lenses' pixels, the rest of the frame copied.
    desc.scissor = true;
    return desc;
}

SEkGpuProgramDesc zoomProgram(int32_t batchIndex)
{
    static const char* const kFragment[kBatchSizes] = {"WarpZoom10", "WarpZoom20", "WarpZoom30",
                                                       "WarpZoom40", "WarpZoom50"};
    return zoomProgram(kFragment[batchIndex]);
}

// The warp context behind the effect's context; null for any other.
CEkWarpEffectContext* warpContext(IEkEffectContext* context)
{
    void* found = nullptr;
    if (!context || EkFailed(context->QueryInterface(EkIID_IEkWarpEffectContext, &found)) || !found)
        return nullptr;
    // The void pointer must go back to the interface type that was asked for before the cast down
    // to the class; casting it straight to the class could give a wrong address when the class has
    // several bases.
    auto* warp = static_cast<CEkWarpEffectContext*>(static_cast<IEkWarpEffectContext*>(found));
    // The caller holds the context for the call.
    warp->Release();
    return warp;
}

// 50 points a pass; a last smaller batch rounded up to a multiple of 10.
int32_t batchSize(size_t remaining)
{
    if (remaining > 49)
        return 50;
    // 12 points left give 21 / 10 * 10 = 20, and 10 give 19 / 10 * 10 = 10. The result can thus
    // exceed the points that remain, and a pass must not take it as the number of points it may
    // read.
    return static_cast<int32_t>((remaining + 9) / 10 * 10);
}

// Gives the new frame the format, position, ratios and rotation of the other one, so that a pass
// can draw to it just as it would to the output.
EkResult allocateLike(IEkVideoFrameAllocator* allocator, IEkVideoFrame* like, IEkVideoFrame** frame)
{
    SEkImagePosition rect;
    SEkRational ratio, proxy;
    like->GetImagePosition(&rect);
    like->GetPixelAspectRatio(&ratio);
    like->GetProxyScale(&proxy);
    const EkResult result = allocator->AllocateVideoFrame(like->GetPixelFormat(), rect, ratio,
                                                          proxy, like->GetDisplayRotation(), frame);
    // Success without a frame is turned into an error, so callers can use the frame after checking
    // the result alone.
    if (EkSucceeded(result) && !*frame)
        return EkErrGpuResource;
    return result;
}

} // namespace

void SEkWarpMesh::clear()
{
    positions.clear();
    ops.clear();
    parameters.clear();
    ellipses.clear();
}

// The four arrays run in parallel: point k has its position at 2 * k, its op at k, its parameters
// at 4 * k and its ellipse at 3 * k. The pointers must not lead into this same mesh, because the
// inserts may move its storage.
void SEkWarpMesh::append(const float position[2], int32_t op, const float p[4], const float e[3])
{
    positions.insert(positions.end(), position, position + 2);
    ops.push_back(op);
    parameters.insert(parameters.end(), p, p + 4);
    ellipses.insert(ellipses.end(), e, e + 3);
}

CEkBaseWarpEffect::CEkBaseWarpEffect()
    : m_gridIndices(XraBufferIndex, 2), m_gridVertices(XraBufferVertex, 1),
      m_uniforms(XraBufferUniform, 2), m_lookupProgram(lookupProgram()),
      m_lookupQuads(XraBufferVertex, 2),
      m_textureFlip(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f)),
      m_lensProgram(zoomProgram("WarpZoom1")), m_zoomUniforms(XraBufferUniform, 2)
{
    // Both vectors are filled in the order of the batch index, so a position in them matches the
    // shader tables above.
    for (int32_t i = 0; i < kBatchSizes; ++i) {
        m_distortionPrograms.emplace_back(distortionProgram(i));
        m_zoomPrograms.emplace_back(zoomProgram(i));
    }
}

// Without the explicit reset, the moment the fitting ends would depend on where its member is
// declared.
CEkBaseWarpEffect::~CEkBaseWarpEffect()
{
    // The fitting's threads stop first; the GPU objects go with the members.
    m_fitting.reset();
}

// Each vertex is four floats, the clip-space position followed by the texture coordinate; vertex j
// of row i has the number i * kGridSide + j. A step is 0.005 of the frame, so j = 100 gives u =
// 0.5 and x = 0, and j = 200 gives u = 1 and x = 1.
std::vector<float> CEkBaseWarpEffect::buildGridVertexBuffer()
{
    std::vector<float> vertices;
    vertices.reserve(size_t(kGridSide) * kGridSide * 4);
    for (int32_t i = 0; i < kGridSide; ++i)
        for (int32_t j = 0; j < kGridSide; ++j) {
            const float u = float(j) * 0.005f, v = float(i) * 0.005f;
            vertices.insert(vertices.end(), {u * 2.0f - 1.0f, v * 2.0f - 1.0f, u, v});
        }
    return vertices;
}

// A 16-bit index reaches 65536 vertices, so kGridSide cannot grow past 256 without a wider index
// type.
std::vector<uint16_t> CEkBaseWarpEffect::buildGridIndexBuffer(const SEkWarpGridCells& cells)
{
    return EkWarpGridIndices(kGridSide, cells);
}

bool CEkBaseWarpEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                   IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    int64_t time = 0, start = 0, end = 0;
    settings->GetTimes(&time, &start, &end);
    // inputIndex is written only when the answer is true; it then names input 0, the same frame
    // that renderEffect copies when it has nothing to draw.
    if (hasActiveWarp(settings, time))
        return false;
    *inputIndex = 0;
    return true;
}

void CEkBaseWarpEffect::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                         const SEkEffectOutputSpec*, bool)
{
    // Prepares the descriptions ahead of the first frame; a context of another kind is passed over
    // silently.
    if (CEkWarpEffectContext* warp = warpContext(context))
        updateWarpDescriptions(settings, warp);
}

// Leaves either both buffers ready or neither. Releasing both after a failure matters because the
// test at the top looks only at whether the buffers exist: a vertex buffer whose upload failed
// would otherwise count as ready on the next call.
bool CEkBaseWarpEffect::ensureGrid()
{
    if (m_gridVertices.buffer() && m_gridIndices.buffer())
        return true;
    const std::vector<float> vertices = buildGridVertexBuffer();
    const int32_t vertexBytes = int32_t(vertices.size() * sizeof(float));
    // Each distortion pass writes the indices of its own cells: room for all.
    const int32_t indexBytes = int32_t(kGridIndexCount * sizeof(uint16_t));
    // Only the vertices are uploaded here, as they stay the same; the index buffer just gets its
    // size.
    if (m_gridVertices.ensureSize(vertexBytes, true) &&
        m_gridIndices.ensureSize(indexBytes, true) &&
        m_gridVertices.buffer()->UploadData(0, vertices.data(), vertexBytes))
        return true;
    m_gridVertices.release();
    m_gridIndices.release();
    return false;
}

EkResult CEkBaseWarpEffect::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    // A failed grid is logged but does not fail the initialisation.
    if (!ensureGrid())
        ekCritical() << "The warp grid could not be uploaded";
    // Linear filtering serves warped coordinates that fall between pixels, and clamping repeats
    // the border pixels for those outside the frame. The grid sampler uses nearest so that
    // neighbouring texels are not blended.
    m_sampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_gridSampler = EkEffectSampler(2, XraFilterNearest, XraAddressClampToEdge);
    return 1;
}

// The program vectors keep their elements and only the programs inside are released, so indexing
// them stays valid. m_fitting is not touched here; it ends with the effect.
void CEkBaseWarpEffect::releaseRenderer()
{
    for (CEkGpuEffectProgram& program : m_distortionPrograms)
        program.release();
    for (CEkGpuEffectProgram& program : m_zoomPrograms)
        program.release();
    m_lookupProgram.release();
    m_lookupQuads.release();
    m_lensProgram.release();
    m_zoomUniforms.release();
    m_gridTexture.Reset();
    m_gridSampler.Reset();
    m_gridIndices.release();
    m_gridVertices.release();
    m_uniforms.release();
    m_sampler.Reset();
}

bool CEkBaseWarpEffect::ensureUniforms(int32_t bytes)
{
    return m_uniforms.ensureSize(bytes, false);
}

EkResult CEkBaseWarpEffect::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                         IEkEffectSettings* settings, IEkEffectContext* context,
                                         int32_t)
{
    IEkVideoFrame* input = inputs[0];
    int64_t time = 0, start = 0, end = 0;
    settings->GetTimes(&time, &start, &end);
    CEkWarpEffectContext* warp = warpContext(context);
    // The test of isIdentity is repeated, so a call made without asking it first still fills the
    // output.
    if (!hasActiveWarp(settings, time) || !warp)
        return EkCopyGpuVideoFrame(input, output, resourceManager());
    updateWarpDescriptions(settings, warp);

    SEkImagePosition rect;
    input->GetImagePosition(&rect);
    SEkWarpMesh mesh;
    if (computeWarpMesh(settings, warp, rect.width, rect.height, mesh) == 0)
        return EkCopyGpuVideoFrame(input, output, resourceManager());

    // Each pass handles one kind of op, so the points are split, keeping their order: the ops
    // distortion, zoom, distortion put points 0 and 2 in the first list and point 1 in the second.
    // Points with any other op are left out.
    SEkWarpMesh distortion, zoom;
    for (size_t k = 0; k < mesh.size(); ++k) {
        SEkWarpMesh* list = mesh.ops[k] == EkWarpOpDistortion ? &distortion
                            : mesh.ops[k] == EkWarpOpZoom     ? &zoom
                                                              : nullptr;
        if (list)
            list->append(&mesh.positions[2 * k], mesh.ops[k], &mesh.parameters[4 * k],
                         &mesh.ellipses[3 * k]);
    }
    // The mesh may have held nothing but other ops, and runBatches would then draw no pass and
    // leave the output unwritten.
    if (distortion.size() == 0 && zoom.size() == 0)
        return EkCopyGpuVideoFrame(input, output, resourceManager());
    // The plan must exist before the passes run and is emptied after them, whether they succeeded
    // or not, so nothing of it reaches the next frame.
    planPairCopies(input, output, distortion, zoom);
    const EkResult result = runBatches(input, output, distortion, zoom);
    m_pairCopies = SPairCopies();
    return result;
}

// Needs at least one point in the two lists, since the output is drawn only by the last pass. The
// first error ends the chain and is returned.
EkResult CEkBaseWarpEffect::runBatches(IEkVideoFrame* input, IEkVideoFrame* output,
                                       const SEkWarpMesh& distortion, const SEkWarpMesh& zoom)
{
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = resourceManager()
                          ? resourceManager()->GetGpuVideoFrameAllocator(&allocator.object)
                          : EkErrNullPointer;
    if (EkFailed(result))
        return result;
    if (!allocator.object)
        return EkErrNullPointer;

    // Passes chain through intermediate frames; the last pass draws the output.
    std::deque<SEkCountedHolder<IEkVideoFrame>> intermediates; // holders stay in place
    IEkVideoFrame* source = input;
    struct SList {
        const SEkWarpMesh& points;
        bool zoom;
    };
    // Distortion comes first, so the zoom passes work on the image that is already distorted.
    const SList lists[2] = {{distortion, false}, {zoom, true}};
    for (const SList& list : lists) {
        const size_t count = list.points.size();
        // The step has to agree with the 50 points that batchSize grants a full pass; a larger
        // step would skip points and a smaller one would apply some twice.
        for (size_t start = 0; start < count; start += kMaxBatch) {
            const int32_t batch = batchSize(count - start);
            // Last means the end of this list with no zoom points to follow. With 60 distortion
            // and 12 zoom points and a kMaxBatch of 50, the batches are 50, 10 and 20: the first
            // two draw intermediate frames and the third draws the output.
            const bool last = start + kMaxBatch >= count && (list.zoom || zoom.size() == 0);
            IEkVideoFrame* target = output;
            if (!last) {
                intermediates.emplace_back();
                result = allocateLike(allocator.object, output, &intermediates.back().object);
                if (EkFailed(result))
                    return result;
                target = intermediates.back().object;
            }
            result = list.zoom ? renderZoomPass(source, target, list.points, start, batch)
                               : renderDistortionPass(source, target, list.points, start, batch);
            if (EkFailed(result))
                return result;
            // The next pass reads what this one drew, so source and target are different frames
            // within the chain.
            source = target;
        }
    }
    return EkOk;
}
