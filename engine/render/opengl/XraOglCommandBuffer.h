#pragma once

#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/opengl/XraOglGL.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class CXraOglBuffer;
class CXraOglComputePipelineState;
class CXraOglContext;
class CXraOglGraphicsPipelineState;
class CXraOglShaderResourceBindings;
class CXraOglTexture;
struct SXraOglProgram;
struct SXraShaderResourceBinding;

// What each recorded command does at commit.
enum class EXraOglOp : uint32_t {
    BeginPass = 0,
    SetGraphicsPipeline = 1,
    SetBindings = 2,
    SetVertexBuffers = 3,
    SetIndexBuffer = 4,
    SetViewport = 5,
    SetScissor = 6,
    Clear = 7,
    SetBlendConstants = 8,
    StencilRef = 9,
    Draw = 10,
    DrawIndexed = 11,
    Resolve = 12,
    EndPass = 13,
    SetComputePipeline = 14,
    Dispatch = 15,
    CopyTexture = 16,
    GenerateMipmap = 17,
    Barrier = 18,
};

// One recorded command: its opcode and operands, objects first. Every record
// has room for the longest operand list.
struct SXraOglCommand {
    union SValue {
        int32_t i;
        uint32_t u;
        float f;
    };
    EXraOglOp op = EXraOglOp::Barrier;
    const void* objects[5] = {};
    SValue values[14] = {};
};

// The OpenGL command buffer: recording appends fixed-size records without
// touching GL; Commit replays them on the context's GL context in one go.
// Recording also gathers, per pass, the resources the pass uses, so that
// writes of compute dispatches are made visible before a later pass reads
// them.
class CXraOglCommandBuffer : public CXraCommandBuffer {
public:
    explicit CXraOglCommandBuffer(CXraOglContext* context);
    ~CXraOglCommandBuffer() override;

    bool IsValid() const override { return true; }

    void BeginEncoding(int32_t) override {}
    void EndEncoding() override {}
    void Commit() override;
    void Reset() override;

    void SetBlendConstants(float red, float green, float blue, float alpha) override;
    void StencilRef(int32_t reference) override;
    void BeginComputePass() override;
    void SetComputePipelineState(CXraComputePipelineState* pipeline) override;
    void DispatchCompute(int32_t groupsX, int32_t groupsY, int32_t groupsZ) override;
    void EndComputePass() override;
    void CopyTexture(CXraTexture* source, int32_t sourceFace, int32_t sourceLevel, int32_t x,
                     int32_t y, int32_t width, int32_t height, CXraTexture* destination,
                     int32_t destinationFace, int32_t destinationLevel, int32_t dx,
                     int32_t dy) override;

    // The recorded commands, until Commit empties them.
    const std::vector<SXraOglCommand>& GetCommands() const { return m_commands; }

protected:
    void BeginGraphicsPassImpl(CXraGraphicsRenderTarget* target, int32_t arg) override;
    void EndGraphicsPassImpl() override;
    void SetGraphicsPipelineStateImpl(CXraGraphicsPipelineState* pipeline) override;
    void SetVertexBuffersImpl(const SXraVertexBufferBinding* bindings, int32_t count,
                              CXraBuffer* indexBuffer, int32_t indexOffset, bool index32) override;
    void SetViewportImpl(const SXraViewport& viewport) override;
    void SetScissorImpl(const SXraScissorRect& rect) override;
    void DrawImpl(int32_t vertexCount, int32_t firstVertex, int32_t instanceCount,
                  int32_t firstInstance) override;
    void DrawIndexedImpl(int32_t indexCount, int32_t firstIndex, int32_t vertexOffset,
                         int32_t instanceCount, int32_t firstInstance) override;
    void BeginBlitPassImpl() override;
    void SetShaderResourceBindingsImpl(CXraShaderResourceBindings* bindings) override;
    void EndBlitPassImpl() override;
    void GenerateMipmapImpl(CXraTexture* texture) override;
    void ReleaseCachedResourcesImpl(std::vector<CXraRef<CXraResource>>& released) override;

private:
    struct SBarrierGroup {
        std::unordered_set<const CXraResource*> resources;
        // A texture of another context is used: its writes are not tracked.
        bool foreign = false;
    };
    struct SIndexState {
        GLenum type = 0;
        int32_t size = 0;
        int32_t offset = 0;
    };
    struct SBufferSlot {
        GLuint name = 0;
        int32_t offset = 0;
        int32_t size = 0;
        bool valid = false;
    };
    struct STextureUnit {
        GLuint name = 0;
        bool valid = false;
    };

    CXraOglContext* oglContext() const;
    SXraOglCommand& record(EXraOglOp op);
    bool computeSupported() const;
    // Tracking passes' resources pays only while compute writes are pending.
    bool tracking() const;
    SBarrierGroup& currentGroup();
    void track(const CXraResource* resource);
    void recordBarrier();
    // Records `pipeline` unless it is the one last recorded of its kind; the
    // last recorded pipeline of the other kind is forgotten.
    template <typename Pipeline, typename Other>
    void recordPipeline(EXraOglOp op, Pipeline* pipeline, const Pipeline*& recorded,
                        const Other*& otherRecorded)
    {
        if (pipeline == recorded)
            return;
        RetainResource(pipeline);
        recorded = pipeline;
        otherRecorded = nullptr;
        record(op).objects[0] = pipeline;
    }
    int32_t flipY(int32_t y, int32_t height, int32_t fullHeight) const;
    // Rows of `texture` at `level` counted from the bottom when it is stored
    // bottom-up.
    int32_t flipTextureY(const CXraTexture* texture, int32_t level, int32_t y,
                         int32_t height) const;

    // Replay, one function per command kind.
    void execute(const SXraOglCommand& command);
    void executeBeginPass(const CXraGraphicsRenderTarget& target);
    void executeClear(const SXraOglCommand& command);
    void executeBindings(const SXraOglCommand& command);
    void bindUniformBuffer(SXraOglProgram& program, const SXraShaderResourceBinding& entry);
    bool bindTexture(SXraOglProgram& program, const SXraShaderResourceBinding& entry, int32_t unit);
    void bindIndexedBuffer(GLenum target, int32_t slot, GLuint name, int32_t offset, int32_t size,
                           int32_t bufferSize);
    void executeVertexBuffers(const SXraOglCommand& command);
    void executeIndexBuffer(const SXraOglCommand& command);
    void executeDraw(const SXraOglCommand& command);
    void executeDrawIndexed(const SXraOglCommand& command);
    void executeResolve(const SXraOglCommand& command);
    void executeEndPass(const SXraOglCommand& command);
    void executeDispatch(const SXraOglCommand& command);
    void executeCopy(const SXraOglCommand& command);
    void executeBarrier(int32_t group);
    void ensureNearestFilter(CXraOglTexture& texture, bool minAndMag);

    std::vector<SXraOglCommand> m_commands;
    CXraGraphicsRenderTarget* m_target = nullptr;
    int32_t m_targetWidth = -1;
    int32_t m_targetHeight = -1;
    CXraOglGraphicsPipelineState* m_graphicsPipeline = nullptr;
    CXraOglComputePipelineState* m_computePipeline = nullptr;
    CXraShaderResourceBindings* m_bindings = nullptr;
    int32_t m_group = 0;
    const CXraOglGraphicsPipelineState* m_recordedGraphics = nullptr;
    const CXraOglComputePipelineState* m_recordedCompute = nullptr;
    // A recorded dispatch writes resources: later passes of the same
    // recording are tracked, since its writes are pending when they replay.
    bool m_recordedWrites = false;
    std::vector<CXraRef<CXraGraphicsRenderTarget>> m_targets;
    std::vector<SBarrierGroup> m_groups;

    // Per-commit state.
    bool m_committing = false;
    SIndexState m_index;
    STextureUnit m_units[8];
    SBufferSlot m_slots[32];
    const CXraOglGraphicsPipelineState* m_replayGraphics = nullptr;
    const CXraOglComputePipelineState* m_replayCompute = nullptr;
};
