#pragma once

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnBufferAllocator.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include <utility>

// The CPU compute device: executions from the process-wide registry of CPU
// op creators, tensor memory from a static and a dynamic allocator (64-byte
// aligned), work on its own thread pool.
class CXnCpuBackend : public CXnBackend {
public:
    // Makes the CPU execution of one op type.
    class Creator {
    public:
        virtual ~Creator() = default;
        // A new execution (count 1), or null when the op cannot run here.
        virtual CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                                       const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                                       CXnBackend* backend) const = 0;
    };

    // Threads held to 1..32. Flags bit 0: sleeping workers; bit 1: pinned
    // workers; bit 2: NaN check around every execution. Power 1 keeps the
    // pool active for the backend's whole life.
    CXnCpuBackend(int threadCount, uint32_t mode, uint32_t power, uint32_t flags);

    // Enters the creator of an op type; a type entered already keeps its
    // first creator ("Error: %d type has been added!"). The registry owns
    // the creators. Always true.
    static bool AddCreator(int32_t opType, Creator* creator);
    // Whether a creator is entered for the op type.
    static bool HasCreator(int32_t opType);

    // (step, parts) to cut n items into pool tasks: step is n / threads + 3
    // rounded down to a multiple of 4, parts cover n (1 when step is 0).
    std::pair<int, int> SplitWork(int n) const;

    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    void OnResizeBegin() override {}
    void OnResizeEnd() override {}
    void OnExecuteBegin() override;
    void OnExecuteEnd() override;
    bool Probe() override { return true; }
    bool OnAcquireBuffer(CXnTensor* tensor, CXnStorageKind kind) override;
    bool OnReleaseBuffer(CXnTensor* tensor, CXnStorageKind kind) override;
    bool OnTrimBuffers() override;
    bool OnResetBuffers() override;
    bool OnCopyBuffer(const CXnTensor* source, CXnTensor* destination) override;
    CXnBufferAllocator* GetAllocator(CXnStorageKind kind) override;

    CXnThreadPool* ThreadPool() { return &m_pool; }
    int ThreadCount() const { return m_threadCount; }
    uint32_t Mode() const { return m_mode; }

protected:
    ~CXnCpuBackend() override;

private:
    // Destroyed in reverse: the pool first, then the dynamic and static memory.
    CXnBufferAllocator m_staticAllocator;
    CXnBufferAllocator m_dynamicAllocator;
    int m_threadCount;
    uint32_t m_mode;
    uint32_t m_power;
    bool m_checkNaN;
    CXnThreadPool m_pool;
};

class CXnCpuBackendCreator : public CXnBackendCreator {
public:
    // Mode, power and flags from the info's config (0 without one).
    CXnBackend* OnCreate(const CXnBackendInfo& info) const override;
};
