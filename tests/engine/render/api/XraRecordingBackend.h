/*
 * XraRecordingContext makes one command buffer and lends it its own calls vector, so calls on the
 * context and on the command buffer land in a single list in the order they happened. The
 * overridden methods mostly append a line of text and return a fixed or preset result. Tests steer
 * those results through the public fields, such as features and samplerCreationFails, and compare
 * calls with the lines they expect. Buffer uploads are the one operation whose data is carried
 * out, into XraTestBuffer::contents.
 */
#pragma once

// A back end of the render API that records every call the front ends hand
// it, in place of a GPU. Its resources are plain host objects; its fences
// block their waiters until the test lets them go.

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraSyncObject.h"
#include "engine/render/api/XraTexture.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// "Name a b c": one recorded call with its arguments.
template <typename... Args>
std::string XraCall(const char* name, const Args&... args)
{
    // The stream's default formatting decides the text that tests must match: a bool prints as 0
    // or 1 and the float 1.0f as "1". XraCall("SetViewportImpl", 0, 0, 64, 64) gives
    // "SetViewportImpl 0 0 64 64", and a call without arguments gives the bare name.
    std::ostringstream text;
    text << name;
    ((text << ' ' << args), ...);
    return text.str();
}

class XraTestBuffer : public CXraBuffer {
public:
    XraTestBuffer(CXraContext* context, int32_t usage, int32_t updateKind, int32_t size)
        : CXraBuffer(context, usage, updateKind, size)
    {
    }
    bool IsValid() const override { return true; }
    bool BackendQuery() const override { return false; }
    // What the commits wrote; sized at the first one.
    std::vector<uint8_t> contents;
};

class XraTestTexture : public CXraTexture {
public:
    XraTestTexture(CXraContext* context, EXraTextureFormat format, const SXraSize& size,
                   int32_t sampleCount, uint32_t usage)
        : CXraTexture(context, format, size, sampleCount, usage)
    {
    }
    bool IsValid() const override { return true; }
};

class XraTestRenderBuffer : public CXraRenderBuffer {
public:
    XraTestRenderBuffer(CXraContext* context, const SXraRenderBufferDesc& desc)
        : CXraRenderBuffer(context, desc)
    {
    }
    bool IsValid() const override { return true; }
};

class XraTestSampler : public CXraSampler {
public:
    XraTestSampler(CXraContext* context, const SXraSamplerDesc& desc) : CXraSampler(context, desc)
    {
    }
    bool IsValid() const override { return true; }
};

class XraTestBindings : public CXraShaderResourceBindings {
public:
    XraTestBindings(CXraContext* context, const SXraShaderResourceBinding* first,
                    const SXraShaderResourceBinding* last)
        : CXraShaderResourceBindings(context, first, last)
    {
    }
    // Passes on the base class's verdict on the list, where the other resources here simply report
    // true, so tests of the validation can read its result.
    bool IsValid() const override { return HasValidBindings(); }
};

class XraTestGraphicsPipeline : public CXraGraphicsPipelineState {
public:
    explicit XraTestGraphicsPipeline(CXraContext* context) : CXraGraphicsPipelineState(context) {}
    bool IsValid() const override { return true; }
};

class XraTestComputePipeline : public CXraComputePipelineState {
public:
    explicit XraTestComputePipeline(CXraContext* context) : CXraComputePipelineState(context) {}
    bool IsValid() const override { return true; }
};

// A fence the test passes by hand. A wait with a timeout blocks until the
// fence passes or the test expires that wait; a zero timeout only polls.
class XraTestSyncObject : public CXraSyncObject {
public:
    explicit XraTestSyncObject(CXraContext* context, bool passed = false)
        : CXraSyncObject(context), m_passed(passed)
    {
    }

    // The length of the timeout is not used: any value but zero blocks until Pass or ExpireOneWait
    // is called, so a test does not depend on the clock. A pass wins over a pending expiry, which
    // then stays unspent.
    bool Wait(int32_t timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiters;
        // Wakes AwaitWaiter, which sleeps on the same condition variable. It can look at m_waiters
        // only once this thread gives up the mutex inside the wait below, so a zero-timeout poll,
        // which counts itself in and out under one lock, goes unnoticed.
        m_changed.notify_all();
        if (timeoutMs != 0)
            m_changed.wait(lock, [this] { return m_passed || m_expiries > 0; });
        --m_waiters;
        if (m_passed)
            return true;
        // Each expiry ends a single wait. With two threads blocked and one expiry, both wake, the
        // first to get the mutex takes the count from 1 to 0, and the second finds its condition
        // false again and goes back to sleep. A poll that finds an expiry pending uses it up too.
        if (m_expiries > 0)
            --m_expiries;
        return false;
    }

    void Pass()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Nothing sets this back to false, so later waits return true at once.
        m_passed = true;
        m_changed.notify_all();
    }
    // The wait in progress, or the next one, times out.
    void ExpireOneWait()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_expiries;
        m_changed.notify_all();
    }
    // Returns once a thread is inside Wait.
    void AwaitWaiter()
    {
        // On return the waiting thread has released the mutex and sleeps on the condition, so a
        // Pass or ExpireOneWait that follows acts on a wait already in progress. Calling this when
        // no thread is going to wait with a timeout blocks for good.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiters > 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_passed;
    int m_expiries = 0;
    int m_waiters = 0;
};

class XraRecordingCommandBuffer : public CXraCommandBuffer {
public:
    XraRecordingCommandBuffer(CXraContext* context, std::vector<std::string>* calls)
        : CXraCommandBuffer(context), m_calls(calls)
    {
    }
    bool IsValid() const override { return true; }

    void BeginEncoding(int32_t arg) override { record(XraCall("BeginEncoding", arg)); }
    void EndEncoding() override { record("EndEncoding"); }
    void Commit() override
    {
        // The record is made between the two SetExecuting calls, so the logged number is the
        // context's state as it stands during a commit. No commands are replayed here; they were
        // logged as they were encoded.
        SetExecuting(true);
        record(XraCall("Commit", int(GetContext()->GetState())));
        SetExecuting(false);
    }
    void Reset() override
    {
        record("Reset");
        // Drops the references that RetainResource took for pipelines and bindings. Until a reset,
        // tests can see those resources kept alive by the command buffer even after their other
        // owners let go.
        ReleaseRetainedResources();
    }
    void SetBlendConstants(float r, float g, float b, float a) override
    {
        record(XraCall("SetBlendConstants", r, g, b, a));
    }
    void StencilRef(int32_t reference) override { record(XraCall("StencilRef", reference)); }
    void BeginComputePass() override { record("BeginComputePass"); }
    void SetComputePipelineState(CXraComputePipelineState*) override
    {
        record("SetComputePipelineState");
    }
    void DispatchCompute(int32_t x, int32_t y, int32_t z) override
    {
        record(XraCall("DispatchCompute", x, y, z));
    }
    void EndComputePass() override { record("EndComputePass"); }
    void CopyTexture(CXraTexture*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     CXraTexture*, int32_t, int32_t, int32_t, int32_t) override
    {
        record("CopyTexture");
    }

protected:
    void BeginGraphicsPassImpl(CXraGraphicsRenderTarget*, int32_t arg) override
    {
        // The target is left out of the record, since a pointer would print differently from run
        // to run; the other methods that take resources likewise log numbers or just their name.
        record(XraCall("BeginGraphicsPassImpl", arg));
    }
    void EndGraphicsPassImpl() override { record("EndGraphicsPassImpl"); }
    void SetGraphicsPipelineStateImpl(CXraGraphicsPipelineState* pipeline) override
    {
        // Keeps the pipeline alive until ReleaseRetainedResources, as a command buffer must while
        // recorded commands may still refer to it.
        RetainResource(pipeline);
        record("SetGraphicsPipelineStateImpl");
    }
    void SetVertexBuffersImpl(const SXraVertexBufferBinding*, int32_t count, CXraBuffer*,
                              int32_t indexOffset, bool index32) override
    {
        // The last value is the index width flag, printed as 0 or 1; the buffers themselves are
        // not logged.
        record(XraCall("SetVertexBuffersImpl", count, indexOffset, index32));
    }
    void SetViewportImpl(const SXraViewport& v) override
    {
        record(XraCall("SetViewportImpl", v.x, v.y, v.width, v.height));
    }
    void SetScissorImpl(const SXraScissorRect& r) override
    {
        record(XraCall("SetScissorImpl", r.x, r.y, r.width, r.height));
    }
    void DrawImpl(int32_t vertexCount, int32_t firstVertex, int32_t instanceCount,
                  int32_t firstInstance) override
    {
        record(XraCall("DrawImpl", vertexCount, firstVertex, instanceCount, firstInstance));
    }
    void DrawIndexedImpl(int32_t indexCount, int32_t firstIndex, int32_t vertexOffset,
                         int32_t instanceCount, int32_t firstInstance) override
    {
        record(XraCall("DrawIndexedImpl", indexCount, firstIndex, vertexOffset, instanceCount,
                       firstInstance));
    }
    void BeginBlitPassImpl() override { record("BeginBlitPassImpl"); }
    void SetShaderResourceBindingsImpl(CXraShaderResourceBindings* bindings) override
    {
        RetainResource(bindings);
        record("SetShaderResourceBindingsImpl");
    }
    void EndBlitPassImpl() override { record("EndBlitPassImpl"); }
    void GenerateMipmapImpl(CXraTexture* texture) override
    {
        // The width stands for the texture in the log, so tests that need to tell textures apart
        // should give them different widths. The texture must not be null.
        record(XraCall("GenerateMipmapImpl", texture->GetSize().width));
    }
    void ReleaseCachedResourcesImpl(std::vector<CXraRef<CXraResource>>& released) override
    {
        // Nothing is added to the list here, so the logged number is how many resources the caller
        // had already gathered in it.
        record(XraCall("ReleaseCachedResourcesImpl", released.size()));
    }

private:
    void record(const std::string& call) { m_calls->push_back(call); }
    // Not owned: this points at the calls vector of the context that made the buffer, so nothing
    // may be recorded once that context is gone.
    std::vector<std::string>* m_calls;
};

class XraRecordingContext : public CXraContext {
public:
    explicit XraRecordingContext(CXraDevice* device) : CXraContext(device, 0)
    {
        // Made in the body, when the calls member already exists and its address can be handed
        // over.
        m_commandBuffer = new XraRecordingCommandBuffer(this, &calls);
    }
    ~XraRecordingContext() override
    {
        // Gives back the context's own reference. This runs before the members are destroyed, so
        // calls is still there for the command buffer.
        if (m_commandBuffer)
            m_commandBuffer->release();
    }

    // Every call the front ends handed on, in order.
    std::vector<std::string> calls;
    // The features reported as supported; empty at first, so none are. A test may change the set
    // midway, and the next query sees the change.
    std::set<int32_t> features;
    bool enterExternalSucceeds = true;
    bool samplerCreationFails = false;
    // The commit writes the staged bytes into the test buffers' contents.
    bool writeUploads = true;

    XraRecordingCommandBuffer* commandBuffer() const { return m_commandBuffer; }

    CXraTexture* CreateTexture(EXraTextureFormat format, const SXraSize& size, int32_t sampleCount,
                               uint32_t usage) override
    {
        return new XraTestTexture(this, format, size, sampleCount, usage);
    }
    CXraTexture* CreateTextureFromNative(const SXraNativeTextureDesc&, EXraTextureFormat format,
                                         const SXraSize& size, int32_t sampleCount,
                                         uint32_t usage) override
    {
        // The native description is ignored, so a wrapped texture is the same kind of plain object
        // as a created one.
        return CreateTexture(format, size, sampleCount, usage);
    }
    CXraRenderBuffer* CreateRenderBuffer(const SXraRenderBufferDesc& desc) override
    {
        return new XraTestRenderBuffer(this, desc);
    }
    CXraBuffer* CreateBuffer(int32_t usage, int32_t updateKind, int32_t size) override
    {
        return new XraTestBuffer(this, usage, updateKind, size);
    }
    CXraGraphicsPipelineState* CreateGraphicsPipelineState(const SXraGraphicsPipelineDesc&) override
    {
        return new XraTestGraphicsPipeline(this);
    }
    CXraComputePipelineState* CreateComputePipelineState(const SXraComputePipelineDesc&) override
    {
        return new XraTestComputePipeline(this);
    }
    CXraShaderResourceBindings*
    CreateShaderResourceBindings(const std::vector<SXraShaderResourceBinding>& list) override
    {
        // For an empty list both pointers are equal, possibly null, and form an empty range.
        return CreateShaderResourceBindings(list.data(), list.data() + list.size());
    }
    CXraShaderResourceBindings*
    CreateShaderResourceBindings(const SXraShaderResourceBinding* first,
                                 const SXraShaderResourceBinding* last) override
    {
        return new XraTestBindings(this, first, last);
    }
    CXraSyncObject* CreateSyncObject() override { return new XraTestSyncObject(this); }
    bool IsFeatureSupported(int32_t feature) const override { return features.count(feature); }
    int32_t GetLimit(int32_t) const override { return 0; }
    bool GetConventionFlag(int32_t) const override { return false; }
    bool GetPixelFormatCaps(int32_t) const override { return true; }
    bool GetDepthFormatCaps(int32_t) const override { return true; }
    const CEkMatrix4x4& GetClipSpaceCorrectionMatrix() const override { return m_identity; }
    const float* GetScreenQuadCorner(int32_t) const override { return m_corner; }
    CXraSampler* CreateSampler(const SXraSamplerDesc& desc) override
    {
        // The sampler is the one resource whose creation is logged, so tests can tell whether a
        // GetSampler call made a new one. The line is written before samplerCreationFails is
        // looked at, so failed attempts show up as well.
        calls.push_back("CreateSampler");
        return samplerCreationFails ? nullptr : new XraTestSampler(this, desc);
    }

protected:
    bool MakeCurrentImpl() override
    {
        calls.push_back("MakeCurrentImpl");
        return true;
    }
    void DoneCurrentImpl() override { calls.push_back("DoneCurrentImpl"); }
    CXraCommandBuffer* GetCommandBuffer(int32_t arg) override
    {
        calls.push_back(XraCall("GetCommandBuffer", arg));
        // The caller receives a reference of its own and must release it. The same command buffer
        // is returned on each call, so its state carries over between uses.
        m_commandBuffer->addRef();
        return m_commandBuffer;
    }
    void ReleaseCachedResourcesImpl() override
    {
        // Logged before the command buffer is asked to do the same, so the context's line comes
        // ahead of anything that call records.
        calls.push_back("ReleaseCachedResourcesImpl");
        m_commandBuffer->ReleaseCachedResources();
    }
    void CommitBufferUploadsImpl() override
    {
        // The count is taken before the queue is emptied, so it tells how many uploads this commit
        // found waiting.
        calls.push_back(
            XraCall("CommitBufferUploadsImpl", GetUploadQueue().GetPendingUploads().size()));
        if (writeUploads) {
            for (const SXraPendingUpload& upload : GetUploadQueue().GetPendingUploads()) {
                auto* buffer = static_cast<XraTestBuffer*>(upload.buffer);
                // Sizing to the whole buffer, not to the upload, makes room for any offset within
                // it. For a 256-byte buffer, 16 bytes at offset 64 give 256 bytes with 64 to 79
                // written and the rest zero; a later commit keeps what is there, as the size no
                // longer changes.
                buffer->contents.resize(size_t(buffer->GetSize()));
                std::memcpy(buffer->contents.data() + upload.offset, upload.block.GetData(),
                            size_t(upload.length));
            }
        }
        // Must come last, because the blocks hold the bytes that the loop copies. It runs with
        // writeUploads off too, so the queue is handled alike and only the contents stay
        // untouched.
        GetUploadQueue().RecycleCommittedBlocks();
    }
    bool ClearTextureImpl(CXraTexture*, const SEkColor&, uint32_t x, uint32_t y, uint32_t width,
                          uint32_t height, uint32_t face, uint32_t level) override
    {
        // The region is logged as the front end passed it on, which lets tests check any clipping
        // or defaults applied on the way; the color is not logged.
        calls.push_back(XraCall("ClearTextureImpl", x, y, width, height, face, level));
        return true;
    }
    bool ClearRenderBufferImpl(CXraRenderBuffer*, const SEkColor&, uint32_t x, uint32_t y,
                               uint32_t width, uint32_t height) override
    {
        calls.push_back(XraCall("ClearRenderBufferImpl", x, y, width, height));
        return true;
    }
    bool UploadTextureImpl(CXraTexture*, const void*, uint32_t rowPitch, uint32_t x, uint32_t y,
                           uint32_t width, uint32_t height, uint32_t face, uint32_t level) override
    {
        calls.push_back(XraCall("UploadTextureImpl", rowPitch, x, y, width, height, face, level));
        return true;
    }
    bool DownloadTextureImpl(CXraTexture*, void*, uint32_t rowPitch, uint32_t x, uint32_t y,
                             uint32_t width, uint32_t height, uint32_t face,
                             uint32_t level) override
    {
        // Reports success without touching the destination memory, so tests can check the
        // arguments of a download but not its pixels.
        calls.push_back(XraCall("DownloadTextureImpl", rowPitch, x, y, width, height, face, level));
        return true;
    }
    bool EnterExternalRenderingPhaseImpl() override
    {
        // The attempt is logged even when the preset result makes it fail.
        calls.push_back("EnterExternalRenderingPhaseImpl");
        return enterExternalSucceeds;
    }
    void LeaveExternalRenderingPhaseImpl() override
    {
        calls.push_back("LeaveExternalRenderingPhaseImpl");
    }

private:
    XraRecordingCommandBuffer* m_commandBuffer;
    CEkMatrix4x4 m_identity;
    // The same pair is returned for every corner index.
    float m_corner[2] = {-1.0f, 1.0f};
};
