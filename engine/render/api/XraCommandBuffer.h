#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraResource.h"

#include <vector>

class CXraBuffer;
class CXraComputePipelineState;
class CXraGraphicsPipelineState;
class CXraGraphicsRenderTarget;
class CXraShaderResourceBindings;
class CXraTexture;

enum class EXraPassState : int32_t { NoPass = 0, GraphicsPass = 1, ComputePass = 2, BlitPass = 3 };

struct SXraVertexBufferBinding {
    CXraBuffer* buffer = nullptr;
    int32_t offset = 0;
};

struct SXraViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// A rectangle with a negative width or height is ignored by the back end.
struct SXraScissorRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The one command buffer of a context. Its front end keeps the pass state,
// refuses calls made in the wrong pass and bends calls the device cannot do
// into ones it can; the back end records what passes and runs it at Commit.
class CXraCommandBuffer : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceCommandBuffer; }
    EXraPassState GetPassState() const { return m_passState; }

    virtual void BeginEncoding(int32_t arg) = 0;
    virtual void EndEncoding() = 0;
    // Runs everything recorded.
    virtual void Commit() = 0;
    // Forgets what was recorded and releases the retained resources.
    virtual void Reset() = 0;

    void BeginGraphicsPass(CXraGraphicsRenderTarget* target, int32_t arg);
    void EndGraphicsPass();
    void BeginBlitPass();
    void EndBlitPass();
    void SetGraphicsPipelineState(CXraGraphicsPipelineState* pipeline);
    // `index32` picks 32-bit indices over 16-bit ones.
    void SetVertexBuffers(const SXraVertexBufferBinding* bindings, int32_t count,
                          CXraBuffer* indexBuffer, int32_t indexOffset, bool index32);
    void SetViewport(const SXraViewport& viewport);
    void SetScissor(const SXraScissorRect& rect);
    void SetShaderResourceBindings(CXraShaderResourceBindings* bindings);
    void Draw(int32_t vertexCount, int32_t firstVertex, int32_t instanceCount,
              int32_t firstInstance);
    void DrawIndexed(int32_t indexCount, int32_t firstIndex, int32_t vertexOffset,
                     int32_t instanceCount, int32_t firstInstance);
    void GenerateMipmap(CXraTexture* texture);

    // Calls without a front end or pass state of their own.
    virtual void SetBlendConstants(float red, float green, float blue, float alpha) = 0;
    virtual void StencilRef(int32_t reference) = 0;
    virtual void BeginComputePass() = 0;
    virtual void SetComputePipelineState(CXraComputePipelineState* pipeline) = 0;
    virtual void DispatchCompute(int32_t groupsX, int32_t groupsY, int32_t groupsZ) = 0;
    virtual void EndComputePass() = 0;
    virtual void CopyTexture(CXraTexture* source, int32_t sourceFace, int32_t sourceLevel,
                             int32_t x, int32_t y, int32_t width, int32_t height,
                             CXraTexture* destination, int32_t destinationFace,
                             int32_t destinationLevel, int32_t dx, int32_t dy) = 0;

    // Drops the retained resources when no pass is open and nothing runs.
    void ReleaseCachedResources();
    // Keeps `resource` alive until the recorded commands have run.
    void RetainResource(CXraResource* resource);
    void ReleaseRetainedResources() { m_retained.clear(); }

protected:
    explicit CXraCommandBuffer(CXraContext* context) : CXraResource(context) {}

    // Set by the back end while Commit runs.
    void SetExecuting(bool executing) { m_executing = executing; }
    // Compute passes have no front end: the back end opens and closes them.
    void SetPassState(EXraPassState state) { m_passState = state; }

    virtual void BeginGraphicsPassImpl(CXraGraphicsRenderTarget* target, int32_t arg) = 0;
    virtual void EndGraphicsPassImpl() = 0;
    virtual void SetGraphicsPipelineStateImpl(CXraGraphicsPipelineState* pipeline) = 0;
    virtual void SetVertexBuffersImpl(const SXraVertexBufferBinding* bindings, int32_t count,
                                      CXraBuffer* indexBuffer, int32_t indexOffset,
                                      bool index32) = 0;
    virtual void SetViewportImpl(const SXraViewport& viewport) = 0;
    virtual void SetScissorImpl(const SXraScissorRect& rect) = 0;
    virtual void DrawImpl(int32_t vertexCount, int32_t firstVertex, int32_t instanceCount,
                          int32_t firstInstance) = 0;
    virtual void DrawIndexedImpl(int32_t indexCount, int32_t firstIndex, int32_t vertexOffset,
                                 int32_t instanceCount, int32_t firstInstance) = 0;
    virtual void BeginBlitPassImpl() = 0;
    virtual void SetShaderResourceBindingsImpl(CXraShaderResourceBindings* bindings) = 0;
    virtual void EndBlitPassImpl() = 0;
    virtual void GenerateMipmapImpl(CXraTexture* texture) = 0;
    // `released` holds the retained resources being let go.
    virtual void ReleaseCachedResourcesImpl(std::vector<CXraRef<CXraResource>>& released) = 0;

private:
    // True when the call may go on; logs the pass message when not.
    bool inPass(EXraPassState allowed, const char* operation) const;
    bool canResolveInto(const CXraGraphicsRenderTarget& target) const;
    int32_t supportedInstanceCount(int32_t instanceCount) const;

    EXraPassState m_passState = EXraPassState::NoPass;
    bool m_executing = false;
    std::vector<CXraRef<CXraResource>> m_retained;
};
