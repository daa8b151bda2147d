/*
 * Turns pass, state, draw, dispatch and copy calls into an ordered list of records and, at commit,
 * plays the list back in one loop. Checks, row flips and orientation changes happen while
 * recording, so the records carry GL-ready numbers and raw pointers; references held until Reset
 * keep those pointers valid. The operand layout of a record is read by index in the execute
 * functions, so both sides must change together. A counter of barrier groups runs alongside: a
 * barrier record names a group whose resources may still be added after it. The order is record,
 * Commit, then Reset before recording again.
 */
#include "engine/render/opengl/XraOglCommandBuffer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUploadQueue.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglPipelineState.h"
#include "engine/render/opengl/XraOglTexture.h"

#include <algorithm>

namespace {

constexpr int32_t kCommandGrowth = 1024;
// Bound by the record layout: objects[0] is the pipeline and objects[1] to [4] the buffers, while
// values[0] to [7] hold their pairs and values[8] the count. A larger limit needs a larger record
// and a new place for the count.
constexpr int32_t kMaxVertexBuffers = 4;
// Copies from levels other than the base level.
constexpr int kCapsCopyFromLevels = 1;

bool isWrittenImage(int32_t kind)
{
    return kind == XraBindingImageWrite || kind == XraBindingImageReadWrite;
}

// What a dispatch leaves as incoherent writes.
bool writes(int32_t kind)
{
    return isWrittenImage(kind) || kind == XraBindingStorageWrite ||
           kind == XraBindingStorageReadWrite;
}

// The range test relies on the enumerators from sampled texture to read-write image being
// consecutive, with no buffer kind in between.
bool isTextureKind(int32_t kind)
{
    return kind >= XraBindingSampledTexture && kind <= XraBindingImageReadWrite;
}

} // namespace

CXraOglCommandBuffer::CXraOglCommandBuffer(CXraOglContext* context) : CXraCommandBuffer(context) {}

CXraOglCommandBuffer::~CXraOglCommandBuffer() = default;

CXraOglContext* CXraOglCommandBuffer::oglContext() const
{
    return static_cast<CXraOglContext*>(GetContext());
}

// The reference points into the vector, so fill it in before recording anything else: the next
// record may reallocate and leave it dangling. Operands not set stay zero or null.
SXraOglCommand& CXraOglCommandBuffer::record(EXraOglOp op)
{
    if (m_commands.size() == m_commands.capacity())
        m_commands.reserve(m_commands.capacity() + kCommandGrowth);
    m_commands.emplace_back();
    m_commands.back().op = op;
    return m_commands.back();
}

bool CXraOglCommandBuffer::computeSupported() const
{
    return oglContext()->HasCapabilityA(kXraOglCapsCompute);
}

// Writes can be pending from two sides: a dispatch already recorded here, which has not run yet,
// or dispatches of earlier commits still noted in the context.
bool CXraOglCommandBuffer::tracking() const
{
    return computeSupported() && (m_recordedWrites || oglContext()->HasAnyIncoherentWrites());
}

CXraOglCommandBuffer::SBarrierGroup& CXraOglCommandBuffer::currentGroup()
{
    if (m_groups.size() <= size_t(m_group))
        m_groups.resize(size_t(m_group) + 1);
    return m_groups[size_t(m_group)];
}

void CXraOglCommandBuffer::track(const CXraResource* resource)
{
    if (resource)
        currentGroup().resources.insert(resource);
}

// Only the group number is recorded. The resource set is read at commit, when recording is over,
// so a barrier at the start of a pass still covers what the pass binds afterwards. The group is
// made first so that it exists even if nothing gets tracked; the replay ignores a number past the
// end.
void CXraOglCommandBuffer::recordBarrier()
{
    if (!computeSupported())
        return;
    currentGroup();
    record(EXraOglOp::Barrier).values[0].i = m_group;
}

// Turns a row counted from the top into GL's row counted from the bottom: with fullHeight 600, y
// 10 and height 100 give 600 - 110 = 490. Applying it twice gives y back.
int32_t CXraOglCommandBuffer::flipY(int32_t y, int32_t height, int32_t fullHeight) const
{
    return fullHeight - (y + height);
}

int32_t CXraOglCommandBuffer::flipTextureY(const CXraTexture* texture, int32_t level, int32_t y,
                                           int32_t height) const
{
    if (!texture || texture->GetOrientation() != XraOrientationBottomUp)
        return y;
    // The flip uses the height of the mip level, not of the texture: for a height of 256 at level
    // 1, y 8 and height 16 give 128 - 24 = 104. The clamp covers levels where the shift reaches 0,
    // such as 4 >> 3.
    const int32_t levelHeight = std::max(1, texture->GetSize().height >> level);
    return flipY(y, height, levelHeight);
}

void CXraOglCommandBuffer::BeginGraphicsPassImpl(CXraGraphicsRenderTarget* target, int32_t)
{
    const SXraSize size = XraComputeRenderTargetSize(target);
    // An empty target leaves m_target null, so pipelines are then refused and the end of the pass
    // records nothing.
    if (size.width <= 0 || size.height <= 0)
        return;
    // The orientation is set while recording, because later copies in the same recording work out
    // their row flips from it.
    for (const SXraColorAttachment& attachment : target->colorAttachments) {
        if (auto* texture = static_cast<CXraOglTexture*>(attachment.texture.Get()))
            texture->SetOrientation(XraOrientationBottomUp);
        if (auto* resolve = static_cast<CXraOglTexture*>(attachment.GetResolveTexture()))
            resolve->SetOrientation(XraOrientationBottomUp);
    }
    m_target = target;
    m_targetWidth = size.width;
    m_targetHeight = size.height;
    m_targets.emplace_back(target);
    // Comes ahead of the BeginPass record so that pending compute writes are visible before the
    // pass touches its attachments; the attachments tracked just below still fall into this
    // barrier's group.
    recordBarrier();
    if (tracking())
        for (const SXraColorAttachment& attachment : target->colorAttachments)
            track(attachment.texture.Get());
    record(EXraOglOp::BeginPass).objects[0] = target;
    GLbitfield mask = 0;
    if (!target->colorAttachments.empty() && target->colorLoadAction == XraLoadClear)
        mask |= GL_COLOR_BUFFER_BIT;
    const CXraRenderBuffer* depthStencil = target->depthStencil.Get();
    if (depthStencil && depthStencil->HasDepth() && target->depthLoadAction == XraLoadClear)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (depthStencil && depthStencil->HasStencil() && target->stencilLoadAction == XraLoadClear)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (!mask)
        return;
    // The clear resets the scissor test and write masks a pipeline set, so
    // the next pipeline is recorded again even when it is the same one.
    m_recordedGraphics = nullptr;
    SXraOglCommand& clear = record(EXraOglOp::Clear);
    clear.values[0].u = mask;
    for (int i = 0; i < 4; ++i)
        clear.values[1 + i].f = target->clearColor[i];
    clear.values[5].f = target->depthClearValue;
    clear.values[6].i = target->stencilClearValue;
}

void CXraOglCommandBuffer::SetGraphicsPipelineStateImpl(CXraGraphicsPipelineState* pipeline)
{
    auto* ogl = static_cast<CXraOglGraphicsPipelineState*>(pipeline);
    if (!m_target || !m_target->IsCompatible(ogl->GetDesc().renderTargetFormat)) {
        ekCritical("Graphics pass's render target is not compatible with graphices pipeline!");
        return;
    }
    // One kind of pipeline is current at a time; executeBindings relies on the other pointer being
    // null when it picks the program.
    m_graphicsPipeline = ogl;
    m_computePipeline = nullptr;
    recordPipeline(EXraOglOp::SetGraphicsPipeline, ogl, m_recordedGraphics, m_recordedCompute);
}

void CXraOglCommandBuffer::SetComputePipelineState(CXraComputePipelineState* pipeline)
{
    auto* ogl = static_cast<CXraOglComputePipelineState*>(pipeline);
    m_computePipeline = ogl;
    m_graphicsPipeline = nullptr;
    recordPipeline(EXraOglOp::SetComputePipeline, ogl, m_recordedCompute, m_recordedGraphics);
}

void CXraOglCommandBuffer::SetShaderResourceBindingsImpl(CXraShaderResourceBindings* bindings)
{
    const bool compute = GetPassState() == EXraPassState::ComputePass;
    if (compute && !m_computePipeline) {
        ekCritical("You must call SetComputePipelineState() before calling "
                   "SetShaderResourceBindings()!");
        return;
    }
    if (!compute && !m_graphicsPipeline) {
        ekCritical("You must call SetGraphicsPipelineState() before calling "
                   "SetShaderResourceBindings()!");
        return;
    }
    if (computeSupported()) {
        const bool track = tracking();
        for (const SXraShaderResourceBinding& entry : bindings->GetBindings()) {
            // A compute shader that writes the image sets its row order, so the texture counts as
            // top-down from here on and later copies do not flip its rows until a graphics pass
            // renders to it.
            if (compute && isWrittenImage(entry.kind))
                static_cast<CXraOglTexture*>(entry.resource)->SetOrientation(XraOrientationTopDown);
            if (track)
                this->track(entry.resource);
            // This context's list of pending writes cannot speak for another context's texture, so
            // the group is marked and its barrier issues the texture bits without looking.
            if (isTextureKind(entry.kind) && entry.resource &&
                entry.resource->GetContext() != GetContext())
                currentGroup().foreign = true;
        }
    }
    m_bindings = bindings;
    RetainResource(bindings);
    SXraOglCommand& command = record(EXraOglOp::SetBindings);
    command.objects[0] = m_graphicsPipeline;
    command.objects[1] = m_computePipeline;
    command.objects[2] = bindings;
}

void CXraOglCommandBuffer::SetVertexBuffersImpl(const SXraVertexBufferBinding* bindings,
                                                int32_t count, CXraBuffer* indexBuffer,
                                                int32_t indexOffset, bool index32)
{
    if (!m_graphicsPipeline) {
        ekCritical("You must call SetGraphicsPipelineState() before calling SetVertexBuffers()!");
        return;
    }
    if (tracking()) {
        for (int32_t i = 0; i < count; ++i)
            track(bindings[i].buffer);
        track(indexBuffer);
    }
    if (count > kMaxVertexBuffers) {
        ekWarning("Too much vertex buffers!");
        count = kMaxVertexBuffers;
    }
    SXraOglCommand& command = record(EXraOglOp::SetVertexBuffers);
    command.objects[0] = m_graphicsPipeline;
    // Unusable buffers are left out and the rest packed together, each with its offset and
    // original slot. For {A, null, C} the record gets A and C in objects[1] and [2], slots 0 and 2
    // in values[1] and [3], and a count of 2 in values[8].
    uint32_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!bindings[i].buffer || !bindings[i].buffer->IsUsable())
            continue;
        RetainResource(bindings[i].buffer);
        command.objects[1 + used] = bindings[i].buffer;
        command.values[2 * used].i = bindings[i].offset;
        command.values[2 * used + 1].i = i;
        ++used;
    }
    command.values[8].u = used;
    if (!indexBuffer || !indexBuffer->IsUsable())
        return;
    RetainResource(indexBuffer);
    SXraOglCommand& index = record(EXraOglOp::SetIndexBuffer);
    index.objects[0] = indexBuffer;
    index.values[0].i = indexOffset;
    index.values[1].u = index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
}

void CXraOglCommandBuffer::SetViewportImpl(const SXraViewport& viewport)
{
    if (viewport.width < 0 || viewport.height < 0)
        return;
    SXraOglCommand& command = record(EXraOglOp::SetViewport);
    command.values[0].f = viewport.x;
    // GL counts the viewport from the bottom: on a 600-row target, the top half (y 0, height 300)
    // is recorded with y 300.
    command.values[1].f = float(m_targetHeight) - (viewport.y + viewport.height);
    command.values[2].f = viewport.width;
    command.values[3].f = viewport.height;
    command.values[4].f = viewport.minDepth;
    command.values[5].f = viewport.maxDepth;
}

void CXraOglCommandBuffer::SetScissorImpl(const SXraScissorRect& rect)
{
    if (rect.width < 0 || rect.height < 0)
        return;
    SXraOglCommand& command = record(EXraOglOp::SetScissor);
    command.values[0].i = rect.x;
    command.values[1].i = flipY(rect.y, rect.height, m_targetHeight);
    command.values[2].i = rect.width;
    command.values[3].i = rect.height;
}

void CXraOglCommandBuffer::SetBlendConstants(float red, float green, float blue, float alpha)
{
    SXraOglCommand& command = record(EXraOglOp::SetBlendConstants);
    command.values[0].f = red;
    command.values[1].f = green;
    command.values[2].f = blue;
    command.values[3].f = alpha;
}

void CXraOglCommandBuffer::StencilRef(int32_t reference)
{
    if (!m_graphicsPipeline) {
        ekWarning("StencilRef: No active graphics pipeline!");
        return;
    }
    if (!m_graphicsPipeline->GetDesc().stencilTestEnable)
        return;
    SXraOglCommand& command = record(EXraOglOp::StencilRef);
    command.objects[0] = m_graphicsPipeline;
    command.values[0].i = reference;
}

void CXraOglCommandBuffer::DrawImpl(int32_t vertexCount, int32_t firstVertex, int32_t instanceCount,
                                    int32_t firstInstance)
{
    SXraOglCommand& command = record(EXraOglOp::Draw);
    command.objects[0] = m_graphicsPipeline;
    command.objects[1] = m_target;
    command.values[0].i = vertexCount;
    command.values[1].i = firstVertex;
    command.values[2].i = instanceCount;
    command.values[3].i = firstInstance;
}

void CXraOglCommandBuffer::DrawIndexedImpl(int32_t indexCount, int32_t firstIndex,
                                           int32_t vertexOffset, int32_t instanceCount,
                                           int32_t firstInstance)
{
    SXraOglCommand& command = record(EXraOglOp::DrawIndexed);
    command.objects[0] = m_graphicsPipeline;
    command.objects[1] = m_target;
    command.values[0].i = indexCount;
    command.values[1].i = firstIndex;
    command.values[2].i = instanceCount;
    command.values[3].i = firstInstance;
    command.values[4].i = vertexOffset;
}

void CXraOglCommandBuffer::EndGraphicsPassImpl()
{
    if (m_target) {
        // EndPass is recorded before the resolves because executeEndPass invalidates attachments
        // of the framebuffer as the pass left it, while executeResolve puts the resolve texture on
        // colour attachment 0. Attachments that have a resolve texture are spared by
        // executeEndPass.
        SXraOglCommand& end = record(EXraOglOp::EndPass);
        end.objects[0] = m_graphicsPipeline;
        end.objects[1] = m_target;
        // An explicit resolve is needed only when the pass's last pipeline drew with several
        // samples; a target using multisampled render-to-texture resolves by itself.
        const bool resolves = m_graphicsPipeline && m_graphicsPipeline->GetDesc().sampleCount > 1 &&
                              !(m_target->flags & XraRenderTargetMultisampledRenderToTexture);
        const bool desktop = GetContext()->IsFeatureSupported(8);
        for (const SXraColorAttachment& attachment : m_target->colorAttachments) {
            CXraTexture* resolve = attachment.GetResolveTexture();
            if (!resolves || !resolve || !resolve->IsUsable())
                continue;
            int32_t x = 0, y = 0, width = 0, height = 0;
            attachment.GetResolveRegion(&x, &y, &width, &height);
            const SXraSize region = attachment.ComputeResolveSize();
            width = region.width;
            height = region.height;
            const SXraSize source = attachment.GetAttachmentSize();
            // Source rows flip against the attachment's height, destination rows against the
            // resolve level's. With heights 600 and 512, y 200 and height 200 give source row 200
            // and destination row 112. Where the feature test above fails, the destination reuses
            // row 200, since OpenGL ES allows a multisample blit only between identical
            // rectangles.
            const int32_t sourceY = flipY(y, height, source.height);
            const int32_t level = attachment.GetResolveLevel();
            const int32_t resolveHeight = std::max(1, resolve->GetSize().height >> level);
            auto* texture = static_cast<CXraOglTexture*>(attachment.texture.Get());
            SXraOglCommand& command = record(EXraOglOp::Resolve);
            command.objects[0] = texture;
            command.objects[1] = attachment.renderBuffer.Get();
            command.objects[2] = resolve;
            command.values[0].u = texture ? texture->GetImageTarget(attachment.face) : 0;
            command.values[1].i = attachment.level;
            command.values[2].i = x;
            command.values[3].i = sourceY;
            command.values[4].i = width;
            command.values[5].i = height;
            command.values[6].i = x;
            command.values[7].i = desktop ? flipY(y, height, resolveHeight) : sourceY;
            command.values[8].i = attachment.GetResolveFace();
            command.values[9].i = level;
        }
    }
    // The next pass gets a group of its own. m_recordedGraphics is kept, so setting the same
    // pipeline in the next pass needs no second record unless a clear or a compute pipeline comes
    // between.
    ++m_group;
    m_target = nullptr;
    m_targetWidth = m_targetHeight = -1;
    m_graphicsPipeline = nullptr;
    m_bindings = nullptr;
}

void CXraOglCommandBuffer::BeginComputePass()
{
    if (GetPassState() != EXraPassState::NoPass) {
        ekWarning("Command buffer: You can't call 'BeginComputePass' while another pass is open");
        return;
    }
    SetPassState(EXraPassState::ComputePass);
    ++m_group;
    m_computePipeline = nullptr;
    m_bindings = nullptr;
}

void CXraOglCommandBuffer::EndComputePass()
{
    // Follows the pass's dispatches in the list. The group number is not advanced, so a graphics
    // or blit pass that comes next adds its resources to this same group, and this barrier covers
    // them too.
    recordBarrier();
    // The pass BeginComputePass opened ends here, so that later passes of
    // this and the next recordings are not refused.
    if (GetPassState() == EXraPassState::ComputePass)
        SetPassState(EXraPassState::NoPass);
}

void CXraOglCommandBuffer::BeginBlitPassImpl()
{
    recordBarrier();
}

void CXraOglCommandBuffer::EndBlitPassImpl()
{
    ++m_group;
}

void CXraOglCommandBuffer::DispatchCompute(int32_t groupsX, int32_t groupsY, int32_t groupsZ)
{
    SXraOglCommand& command = record(EXraOglOp::Dispatch);
    command.objects[0] = m_bindings;
    // Once a writing dispatch is recorded the flag holds until Reset, and on contexts with compute
    // tracking() stays on for the bindings and passes that follow.
    if (m_bindings)
        for (const SXraShaderResourceBinding& entry : m_bindings->GetBindings())
            m_recordedWrites = m_recordedWrites || writes(entry.kind);
    command.values[0].i = groupsX;
    command.values[1].i = groupsY;
    command.values[2].i = groupsZ;
}

void CXraOglCommandBuffer::CopyTexture(CXraTexture* source, int32_t sourceFace, int32_t sourceLevel,
                                       int32_t x, int32_t y, int32_t width, int32_t height,
                                       CXraTexture* destination, int32_t destinationFace,
                                       int32_t destinationLevel, int32_t dx, int32_t dy)
{
    if (!source || !destination)
        return;
    if (sourceLevel != 0 && !oglContext()->HasCapabilityB(kCapsCopyFromLevels)) {
        ekWarning("Copy texture from a non-base level is not supported!");
        return;
    }
    if (tracking()) {
        track(source);
        track(destination);
    }
    if (computeSupported() && source->GetContext() != GetContext())
        currentGroup().foreign = true;
    // Must come before the destination row is worked out: the copy moves rows as stored, so the
    // destination takes over the source's orientation and both rows flip the same way. For
    // bottom-up heights 256 and 128, a 64-row copy from y 0 to dy 0 uses rows 192 and 64.
    static_cast<CXraOglTexture*>(destination)->SetOrientation(source->GetOrientation());
    RetainResource(source);
    RetainResource(destination);
    SXraOglCommand& command = record(EXraOglOp::CopyTexture);
    command.objects[0] = source;
    command.objects[1] = destination;
    const int32_t values[] = {sourceFace,
                              sourceLevel,
                              x,
                              flipTextureY(source, sourceLevel, y, height),
                              width,
                              height,
                              destinationFace,
                              destinationLevel,
                              dx,
                              flipTextureY(destination, destinationLevel, dy, height)};
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        command.values[i].i = values[i];
}

void CXraOglCommandBuffer::GenerateMipmapImpl(CXraTexture* texture)
{
    if (tracking())
        track(texture);
    RetainResource(texture);
    record(EXraOglOp::GenerateMipmap).objects[0] = texture;
}

void CXraOglCommandBuffer::Commit()
{
    CXraOglContext* context = oglContext();
    if (!context)
        return;
    // Runs before the uploads are committed, while the queue still lists them, so that their
    // buffers stay alive until Reset.
    for (const SXraPendingUpload& upload : context->GetUploadQueue().GetPendingUploads())
        RetainResource(upload.buffer);
    context->CommitBufferUploadsImpl();
    // GL bindings may have changed since the last commit, so the binding caches start empty and
    // the first use of a slot binds again.
    m_index = SIndexState();
    std::fill(std::begin(m_units), std::end(m_units), STextureUnit());
    std::fill(std::begin(m_slots), std::end(m_slots), SBufferSlot());
    m_replayGraphics = nullptr;
    m_replayCompute = nullptr;
    m_committing = true;
    SetExecuting(true);
    // With the wrong context current nothing runs, yet the records are still dropped below; they
    // are not kept for a second try.
    if (CEkOpenGLContext::currentContext() != context->GetGLContext()) {
        ekCritical("OpengGL context is not ready when commiting commands!");
    }
    else {
        for (const SXraOglCommand& command : m_commands)
            execute(command);
    }
    m_commands.clear();
    SetExecuting(false);
    m_committing = false;
}

// Forgets the recording state that Commit leaves in place. The last recorded pipelines matter
// most: if they were kept, the next recording would skip a pipeline equal to the last one.
// References are released after the raw pointers are cleared.
void CXraOglCommandBuffer::Reset()
{
    m_target = nullptr;
    m_targetWidth = m_targetHeight = -1;
    m_graphicsPipeline = nullptr;
    m_computePipeline = nullptr;
    m_bindings = nullptr;
    m_recordedGraphics = nullptr;
    m_recordedCompute = nullptr;
    m_recordedWrites = false;
    m_group = 0;
    m_groups.clear();
    ReleaseRetainedResources();
    m_targets.clear();
}

void CXraOglCommandBuffer::ReleaseCachedResourcesImpl(std::vector<CXraRef<CXraResource>>&)
{
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<SXraOglCommand>().swap(m_commands);
    m_targets.clear();
    m_groups.clear();
}
