// The two kinds of warp pass: distortion moves the vertices of the grid,
// zoom bends the texture lookups of a full-frame quad. Each copies its
// source and draws only where its batch can change the picture: the moving
// grid cells around its points, the pixels around its lenses.
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include "engine/effects/beauty/face/EkWarpGridMotion.h"
#include "engine/effects/beauty/face/EkWarpRegion.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws one batch of warp points from a source frame into a target, by one of several routes. A
// distortion batch first moves the grid on the CPU: if that succeeds, a fragment pass looks pixels
// up in a texture of corner shifts, otherwise the grid's triangles are drawn in order over a copy.
// A zoom batch copies first and then redraws scissored rectangles, lens by lens when they lie
// apart or with the whole batch when they meet. The moved grid and the GPU buffers are members
// reused between passes, so m_movedGrid must be filled just before lookUpMovedGrid reads it.
constexpr int32_t kDistortionHeaderBytes = 112; // mvp, texCoordMat
constexpr int32_t kBytesPerPoint = 48;          // vec2, vec4, vec4 at 16-byte strides
// The 4x4 matrix takes 64 bytes, the transform 48 and the two vectors 16 each. The sum must agree
// with what lookUpMovedGrid writes.
constexpr int32_t kLookupBytes = 144;           // toGrid, texCoordMat, viewport, cells
constexpr int32_t kGridTexelBytes = 16;         // RGBA32F
constexpr int32_t kVerticesPerRun = 6;
// Room for a run a tile: the buffer is made once.
constexpr int32_t kLookupQuadBytes = kEkWarpTiles * kEkWarpTiles * kVerticesPerRun * 16;
// Lenses drawn one by one each have their values at a multiple of the
// largest uniform offset alignment OpenGL allows.
constexpr int32_t kLensUniformStride = 256;

// The batch's points from `start`, padded with zero points up to `batch`.
// Each ellipse goes to the shaders as its radius, its axis ratio and the
// cosine and sine of the turn into its axes, so that no pixel or vertex
// works out the same sine again.
struct SBatch {
    std::vector<float> positions, parameters, ellipses;

    SBatch(const SEkWarpMesh& mesh, size_t start, int32_t batch)
        : positions(size_t(batch) * 2), parameters(size_t(batch) * 4), ellipses(size_t(batch) * 4)
    {
        // `start` must not lie beyond the mesh's end, or the unsigned subtraction wraps. With 23
        // points, start 20 and batch 10, three points are copied and seven stay zero.
        const size_t count = std::min(mesh.size() - start, size_t(batch));
        std::copy_n(mesh.positions.begin() + ptrdiff_t(start * 2), count * 2, positions.begin());
        std::copy_n(mesh.parameters.begin() + ptrdiff_t(start * 4), count * 4, parameters.begin());
        for (size_t k = 0; k < count; ++k) {
            // The mesh keeps three floats an ellipse and the shaders get four, so the two strides
            // differ.
            const float* ellipse = &mesh.ellipses[3 * (start + k)];
            float* axes = &ellipses[4 * k];
            axes[0] = ellipse[0];
            axes[1] = ellipse[1];
            // The angle is negated because the shaders turn an offset into the ellipse's axes, not
            // out of them: a quarter turn gives cosine 0 and sine -1.
            axes[2] = std::cos(-ellipse[2]);
            axes[3] = std::sin(-ellipse[2]);
        }
    }

    // The order of the arrays is the layout of the shaders' block. `batch` must not exceed the
    // size the object was built with, since that many entries are read.
    void write(CXraUniformBlockWriter& writer, int32_t batch) const
    {
        writer.WriteVec2Array(positions.data(), uint32_t(batch));
        writer.WriteVec4Array(parameters.data(), uint32_t(batch));
        writer.WriteVec4Array(ellipses.data(), uint32_t(batch));
    }
};

// A batch's values at `offset` of a uniform buffer.
bool writeBatch(CXraBuffer* buffer, const SBatch& values, int32_t batch, int32_t offset)
{
    return EkWriteUniforms(buffer, offset, kBytesPerPoint * batch,
                           [&](CXraUniformBlockWriter& writer) { values.write(writer, batch); });
}

int32_t batchIndex(int32_t batch)
{
    // Maps 10, 20, 30, 40 and 50 to 0 to 4, the index of the program for that size. It holds only
    // for sizes validBatch accepts; 5 would give -1.
    return batch / 10 - 1;
}

bool validBatch(int32_t batch)
{
    return batch >= 10 && batch <= 50 && batch % 10 == 0;
}

} // namespace

EkResult CEkBaseWarpEffect::renderDistortionPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                                 const SEkWarpMesh& points, size_t start,
                                                 int32_t batch)
{
    // Tested before batchIndex is used as an array index below. A refused size counts as nothing
    // to draw, not as an error.
    if (!validBatch(batch))
        return EkOk;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    const int32_t variant = EkGpuEffectVariant(target);
    CEkGpuEffectProgram& program = m_distortionPrograms[size_t(batchIndex(batch))];
    // The lookup is tried first, so the batch's own program and the grid buffers are built only
    // once some batch needs them.
    if (EkWarpMoveGrid(points, start, size_t(batch), context->GetClipSpaceCorrectionMatrix(),
                       kGridSide, m_movedGrid))
        return lookUpMovedGrid(source, target);
    if (!program.build(variant) || !ensureGrid())
        return EkErrGpuResource;
    // Where the moved grid folds, its cells are drawn in order over a copy.
    const std::vector<uint16_t> indices = EkWarpDistortionIndices(
        points, start, size_t(batch), context->GetClipSpaceCorrectionMatrix(), kGridSide);
    // With no cell to draw the upload is left out, but the pass still goes on to drawOverCopy with
    // a count of 0.
    if (!indices.empty() && !m_gridIndices.buffer()->UploadData(
                                0, indices.data(), int32_t(indices.size() * sizeof(uint16_t))))
        return EkErrGpuResource;
    // A batch of 10 takes 112 + 480 = 592 bytes.
    const int32_t bytes = kDistortionHeaderBytes + kBytesPerPoint * batch;
    if (!ensureUniforms(bytes))
        return EkErrGpuResource;
    CXraTexture* texture = source->GetTexture();
    const SBatch values(points, start, batch);
    // The two header matrices must be written ahead of the points, as kDistortionHeaderBytes
    // counts on. A source stored bottom up is sampled as it is, any other through the flip.
    if (!EkWriteUniforms(m_uniforms.buffer(), 0, bytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteMat4(context->GetClipSpaceCorrectionMatrix());
            writer.WriteTransform(EkIsBottomUp(texture) ? CEkTransform() : m_textureFlip);
            values.write(writer, batch);
        }))
        return EkErrGpuResource;

    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture, m_sampler.Get()),
        SXraShaderResourceBinding::MakeUniformBufferRange(1, XraStageVertexBit, m_uniforms.buffer(),
                                                          0, bytes)};
    pass.vertices = m_gridVertices.buffer();
    pass.indices = m_gridIndices.buffer();
    // The number of indices changes with the batch, while the buffer itself is reused; a count
    // left over from another batch would draw stale cells.
    pass.count = int32_t(indices.size());
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return drawOverCopy(source, target, pass);
}

bool CEkBaseWarpEffect::ensureGridTexture()
{
    if (m_gridTexture)
        return true;
    // Sized for the whole grid, two texels a cell across, so that one texture serves whichever
    // cells a batch moves. Without a context it stays null and the next call tries again.
    CXraContext* context = CXraContext::GetCurrentContext();
    if (context)
        m_gridTexture = CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(XraFormatRGBA32F, SXraSize{2 * (kGridSide - 1), kGridSide - 1},
                                   1, 0));
    return bool(m_gridTexture);
}

EkResult CEkBaseWarpEffect::lookUpMovedGrid(IEkVideoFrame* source, IEkVideoFrame* target)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    const SEkWarpMovedGrid& grid = m_movedGrid;
    // Two triangles of (position, unused texture coordinate) vertices a run
    // of tiles the moving cells reach.
    const std::vector<SEkWarpBounds> runs = EkWarpMovingTileRuns(grid);
    std::vector<float> quads;
    // Each run takes six vertices of four floats, 96 bytes, which is the 16 bytes a vertex that
    // kLookupQuadBytes reckons with.
    quads.reserve(runs.size() * kVerticesPerRun * 4);
    for (const SEkWarpBounds& run : runs)
        quads.insert(quads.end(), {run.minX, run.minY, 0, 0, run.maxX, run.minY, 0, 0,
                                   run.minX, run.maxY, 0, 0, run.minX, run.maxY, 0, 0,
                                   run.maxX, run.minY, 0, 0, run.maxX, run.maxY, 0, 0});
    SEkGpuEffectPass pass;
    pass.count = int32_t(runs.size()) * kVerticesPerRun;
    // When no tile is reached there are no corners to upload and no pipeline is needed, so
    // drawLookup gets an empty pass.
    if (pass.count == 0)
        return drawLookup(source, target, pass);

    const int32_t variant = EkGpuEffectVariant(target);
    // A run covers at least one tile, so there are at most 32 * 32 runs and the quads fit the
    // fixed buffer size.
    if (!m_lookupProgram.build(variant) || !ensureGridTexture() || !ensureUniforms(kLookupBytes) ||
        !m_lookupQuads.ensureSize(kLookupQuadBytes, true) ||
        !m_lookupQuads.buffer()->UploadData(0, quads.data(), int32_t(quads.size() * sizeof(float))))
        return EkErrGpuResource;
    const SEkWarpGridCells& cells = grid.cells;
    // The last column and row are exclusive. Columns 3 to 7 make four cells, hence 8 texels a row,
    // starting at texel 6.
    const int32_t texels = 2 * (cells.lastColumn - cells.firstColumn);
    // Only the moving cells' part of the texture is replaced. The rest may hold an earlier batch's
    // shifts, which is why the cell range goes to the shader as well.
    if (!context->UploadTexture(m_gridTexture.Get(), grid.corners.data(),
                                uint32_t(texels * kGridTexelBytes), uint32_t(2 * cells.firstColumn),
                                uint32_t(cells.firstRow), uint32_t(texels),
                                uint32_t(cells.lastRow - cells.firstRow), 0, 0))
        return EkErrGpuResource;
    CXraTexture* texture = source->GetTexture();
    if (!EkWriteUniforms(m_uniforms.buffer(), 0, kLookupBytes, [&](CXraUniformBlockWriter& writer) {
            // The inverse, unlike in the distortion pass: the quads are already in device
            // coordinates, and each pixel has to find its way back to a grid position.
            writer.WriteMat4(context->GetClipSpaceCorrectionMatrix().inverted());
            writer.WriteTransform(EkIsBottomUp(texture) ? CEkTransform() : m_textureFlip);
            writer.WriteVec4(float(rect.width), float(rect.height), float(kGridSide - 1), 0.0f);
            writer.WriteVec4(float(cells.firstColumn), float(cells.firstRow),
                             float(cells.lastColumn), float(cells.lastRow));
        }))
        return EkErrGpuResource;

    pass.pipeline = m_lookupProgram.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBufferRange(0, XraStageFragmentBit,
                                                          m_uniforms.buffer(), 0, kLookupBytes),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, m_gridTexture.Get(),
                                               m_gridSampler.Get())};
    pass.vertices = m_lookupQuads.buffer();
    pass.width = rect.width;
    pass.height = rect.height;
    return drawLookup(source, target, pass);
}

EkResult CEkBaseWarpEffect::renderZoomPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                           const SEkWarpMesh& points, size_t start, int32_t batch)
{
    if (!validBatch(batch))
        return EkOk;
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!programs)
        return EkErrNullPointer;
    CXraTexture* texture = source->GetTexture();
    // All the points are converted, not just the batch, so `start` still counts from the same
    // place.
    const SEkWarpMesh lenses = EkWarpInTextureSpace(points, EkIsBottomUp(texture));
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    const std::vector<SEkWarpPixels> own = EkWarpLensPixels(
        lenses, start, size_t(batch), EkIsBottomUp(texture), rect.width, rect.height);
    // Lenses whose pixels no other lens reaches are drawn one by one, each
    // alone: the fragment stage then spends nothing on the batch's others.
    const bool alone = EkWarpPixelsApart(own);
    const int32_t variant = EkGpuEffectVariant(target);
    // The single-lens program reads one point's values, the others those of a whole batch; the
    // block size bound below has to follow the same choice.
    CEkGpuEffectProgram& program =
        alone ? m_lensProgram : m_zoomPrograms[size_t(batchIndex(batch))];
    // Room for every lens at its own aligned offset, made once.
    if (!program.build(variant) ||
        !m_zoomUniforms.ensureSize(kMaxBatch * kLensUniformStride, false))
        return EkErrGpuResource;
    std::vector<std::pair<SXraScissorRect, int32_t>> draws; // scissor, uniform offset
    if (alone) {
        for (size_t k = 0; k < own.size(); ++k) {
            const SEkWarpPixels& r = own[k];
            // A lens with no pixels is skipped, yet the offset follows its index and not the
            // number of draws: the lens at k = 2 uses offset 512 even if an earlier one was left
            // out.
            if (r.width <= 0 || r.height <= 0)
                continue;
            draws.push_back({{r.x, r.y, r.width, r.height}, int32_t(k) * kLensUniformStride});
            // Each lens has a slot of its own, 48 bytes used out of 256, because all the values
            // are written before the first draw; a shared slot would leave only the last lens's
            // values.
            if (!writeBatch(m_zoomUniforms.buffer(), SBatch(lenses, start + k, 1), 1,
                            draws.back().second))
                return EkErrGpuResource;
        }
    }
    else {
        // Where lenses meet, a pixel needs the values of all that reach it, so each joined
        // rectangle runs the full batch and all of them read the same block at offset 0.
        for (const SEkWarpPixels& r : EkWarpJoinOverlapping(own))
            draws.push_back({{r.x, r.y, r.width, r.height}, 0});
        if (!writeBatch(m_zoomUniforms.buffer(), SBatch(lenses, start, batch), batch, 0))
            return EkErrGpuResource;
    }

    const CEkCommonGpuPrograms::SIdentityDrawEntry& quads =
        programs->drawIdentityTexture2D(EkCommonProgramVariant(variant));
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.vertices = (EkIsBottomUp(texture) ? quads.flippedQuad : quads.quad).Get();
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The target already holds the copy and earlier rectangles; clearing it on load would lose
    // everything outside the current scissor.
    pass.loadAction = XraLoadKeep;
    const int32_t bytes = kBytesPerPoint * (alone ? 1 : batch);
    // The copy must come before the draws, which cover only the lenses. If it fails, the loop does
    // not start and its error is returned; if there are no draws, the copy is the whole result.
    EkResult result = copyBeneathZoom(source, target);
    for (size_t k = 0; k < draws.size() && EkSucceeded(result); ++k) {
        // Bound anew for each draw, since the uniform offset moves from lens to lens.
        pass.bindings = {SXraShaderResourceBinding::MakeUniformBufferRange(0, XraStageFragmentBit,
                                                                           m_zoomUniforms.buffer(),
                                                                           draws[k].second, bytes),
                         SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                                m_sampler.Get())};
        // The pass keeps a pointer into `draws`, so the vector must not grow or be emptied while
        // this loop runs.
        pass.scissor = &draws[k].first;
        result = EkRunGpuEffectPass(pass);
    }
    return result;
}
