/*
 * Draws the prepared meshes into the output and applies the inverse and keep-RGB settings. draw
 * gets the union of the meshes from accumulate, straight into the output or, for an inverted mask,
 * into an intermediate frame that copy then subtracts from white. The input is multiplied in last,
 * because that copy reads the mask from the output's own alpha. accumulate either draws the meshes
 * over each other with max blending, or draws them one at a time into frames that combine merges.
 * A failed step ends the render with its result code.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/effects/geometry/EkShapeMaskRenderParams.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"

#include <utility>

namespace {

// Indices drawn per draw call.
constexpr int32_t kIndicesPerDraw = 600;

// Owns the intermediate frames of one render.
struct SFrames {
    SEkCountedHolder<IEkVideoFrame> frames[3];
};

} // namespace

EkResult CEkShapeMask::draw(IEkVideoFrame* input, IEkVideoFrame* output,
                            const SEkShapeMaskRenderParams& params, int32_t variant)
{
    // No regions at all: nothing to invert or keep.
    if (params.meshes.empty()) {
        // A region without a usable outline is a different case: it leaves an empty mesh in the
        // list, so it goes on below and can still be inverted.
        CXraContext* context = CXraContext::GetCurrentContext();
        CXraTexture* texture = output->GetTexture();
        const SXraSize size = texture->GetSize();
        return context->ClearTexture(texture, SEkColor(), 0, 0, uint32_t(size.width),
                                     uint32_t(size.height), 0, 0)
                   ? EkOk
                   : EkErrGpuResource;
    }
    SEkCountedHolder<IEkVideoFrame> mask;
    IEkVideoFrame* target = output;
    // The inverting copy samples the mask while it writes the output, so the two can't be the same
    // texture.
    if (params.inverse) {
        const EkResult allocated = allocateFrame(output, variant, &mask.object);
        if (EkFailed(allocated))
            return allocated;
        target = mask.object;
    }
    EkResult result = accumulate(target, params, variant);
    if (EkFailed(result))
        return result;
    if (params.inverse) {
        result = copy(mask.object, output, CopyInvert, variant);
        if (EkFailed(result))
            return result;
    }
    // Comes after the inversion so that the input is multiplied by the final mask: an intensity of
    // 0.25 inverts to 0.75, and the input is scaled by 0.75.
    if (params.keepRGB)
        result = copy(input, output, CopyApply, variant);
    return result;
}

EkResult CEkShapeMask::accumulate(IEkVideoFrame* target, const SEkShapeMaskRenderParams& params,
                                  int32_t variant)
{
    const std::vector<SEkMaskMesh>& meshes = params.meshes;
    // A single mesh has nothing to merge with, so it needs neither max blending nor extra frames.
    // The first draw clears the target and the later ones keep it.
    if (m_blendMinMax || meshes.size() == 1) {
        for (size_t k = 0; k < meshes.size(); ++k) {
            const EkResult drawn = drawMesh(meshes[k], target, k == 0, variant);
            if (EkFailed(drawn))
                return drawn;
        }
        return EkOk;
    }
    // Without max blending each region is drawn alone and merged with the
    // union so far through a third frame; the last merge lands in the target.
    SFrames frames;
    // Two meshes merge straight into the target, so the third frame is needed from three meshes
    // on. With three, frames 0 and 1 merge into frame 2, the swap makes that the union, the last
    // mesh is drawn into frame 1, and frames 2 and 1 merge into the target.
    const size_t needed = meshes.size() == 2 ? 2 : 3;
    for (size_t i = 0; i < needed; ++i) {
        const EkResult allocated = allocateFrame(target, variant, &frames.frames[i].object);
        if (EkFailed(allocated))
            return allocated;
    }
    IEkVideoFrame* accumulated = frames.frames[0].object;
    IEkVideoFrame* fresh = frames.frames[1].object;
    IEkVideoFrame* merged = needed == 3 ? frames.frames[2].object : nullptr;
    EkResult result = drawMesh(meshes[0], accumulated, true, variant);
    for (size_t k = 1; k < meshes.size() && EkSucceeded(result); ++k) {
        result = drawMesh(meshes[k], fresh, true, variant);
        const bool last = k + 1 == meshes.size();
        IEkVideoFrame* into = last ? target : merged;
        if (EkSucceeded(result))
            result = combine(accumulated, fresh, into, variant);
        // The merged frame holds the union; the old union frame is free.
        std::swap(accumulated, merged);
    }
    return result;
}

// The new frame takes its position, pixel aspect ratio and proxy scale from `like`, so a mesh
// covers the same pixels in both. A call that succeeds without giving an object is turned into
// EkErrUnexpected, so callers may use *frame after a success.
EkResult CEkShapeMask::allocateFrame(IEkVideoFrame* like, int32_t variant, IEkVideoFrame** frame)
{
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = resourceManager()
                          ? resourceManager()->GetGpuVideoFrameAllocator(&allocator.object)
                          : EkErrUnexpected;
    if (EkSucceeded(result) && !allocator.object)
        result = EkErrUnexpected;
    if (EkFailed(result)) {
        ekCritical("Shape mask has no frame allocator! result=0x%x", uint32_t(result));
        return result;
    }
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1}, proxyScale{1, 1};
    like->GetImagePosition(&rect);
    like->GetPixelAspectRatio(&pixelAspectRatio);
    like->GetProxyScale(&proxyScale);
    result = allocator.object->AllocateVideoFrame(12 + variant, rect, pixelAspectRatio, proxyScale,
                                                  0, frame);
    if (EkSucceeded(result) && !*frame)
        result = EkErrUnexpected;
    if (EkFailed(result))
        ekCritical("Shape mask could not allocate an intermediate frame! result=0x%x",
                   uint32_t(result));
    return result;
}

EkResult CEkShapeMask::drawMesh(const SEkMaskMesh& mesh, IEkVideoFrame* target, bool clear,
                                int32_t variant)
{
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    // There is nothing to draw, but the first mesh still has to wipe what the target held before.
    if (mesh.indices.empty()) {
        if (!clear)
            return EkOk;
        CXraContext* context = CXraContext::GetCurrentContext();
        return context && context->ClearTexture(target->GetTexture(), SEkColor(), 0, 0,
                                                uint32_t(rect.width), uint32_t(rect.height), 0, 0)
                   ? EkOk
                   : EkErrGpuResource;
    }
    // One pair of buffers serves the meshes in turn, so each is uploaded and drawn before the
    // next. 30 indices take 60 bytes; 12 vertices of three floats take 144.
    const int32_t indexBytes = int32_t(mesh.indices.size() * sizeof(uint16_t));
    const int32_t vertexBytes = int32_t(mesh.vertices.size() * sizeof(float));
    if (!m_indexBuffer.ensureSize(indexBytes, false) ||
        !m_vertexBuffer.ensureSize(vertexBytes, false) ||
        !m_indexBuffer.buffer()->UploadData(0, mesh.indices.data(), indexBytes) ||
        !m_vertexBuffer.buffer()->UploadData(0, mesh.vertices.data(), vertexBytes)) {
        ekCritical("Shape mask has no buffer for a mesh of %zu indices!", mesh.indices.size());
        return EkErrGpuResource;
    }
    SEkGpuEffectPass pass;
    pass.pipeline = m_maskPrograms[m_blendMinMax ? 1 : 0].pipeline(variant);
    pass.vertices = m_vertexBuffer.buffer();
    pass.indices = m_indexBuffer.buffer();
    pass.count = int32_t(mesh.indices.size());
    // 600 is a multiple of 3, so a batch ends on a whole triangle: 1500 indices go as 600, 600 and
    // 300.
    pass.indicesPerDraw = kIndicesPerDraw;
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    pass.loadAction = clear ? XraLoadClear : XraLoadKeep;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkShapeMask::combine(IEkVideoFrame* first, IEkVideoFrame* second, IEkVideoFrame* target,
                               int32_t variant)
{
    CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms();
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_maskBlendProgram.pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(
                         0, XraStageFragmentBit, first->GetTexture(), m_samplers[0].Get()),
                     SXraShaderResourceBinding::MakeTexture(
                         1, XraStageFragmentBit, second->GetTexture(), m_samplers[1].Get())};
    // One quad, made for the first texture, serves both pictures, so the second must be laid out
    // the same way; accumulate allocates both with the same arguments.
    pass.vertices = EkStandardQuad(programs, variant, first->GetTexture());
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    pass.loadAction = XraLoadDefault;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkShapeMask::copy(IEkVideoFrame* source, IEkVideoFrame* target, CopyMode mode,
                            int32_t variant)
{
    CEkCommonGpuPrograms* programs = resourceManager()->GetCommonGpuPrograms();
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_copyPrograms[mode].pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeTexture(
        0, XraStageFragmentBit, source->GetTexture(), m_samplers[0].Get())};
    pass.vertices = EkStandardQuad(programs, variant, source->GetTexture());
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The subtracting blend starts from 1 in every channel, so alpha is inverted along with the
    // colour: 0.3 becomes 0.7. CopyApply needs the mask that is already in the target, which a
    // clear would lose.
    if (mode == CopyInvert) {
        pass.loadAction = XraLoadClear;
        for (float& channel : pass.clearColor)
            channel = 1.0f;
    }
    else {
        pass.loadAction = XraLoadKeep;
    }
    return EkRunGpuEffectPass(pass);
}
