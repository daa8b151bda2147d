#pragma once

#include "engine/inference/runtime/XnRefCountedObjBase.h"

#include <cstdint>
#include <vector>

class CXnBufferAllocator;
class CXnExecution;
class CXnTensor;
namespace xn {
struct Op;
}

// The compute devices a session may ask for; only the CPU exists here.
enum XnBackendType : int32_t {
    XnBackendCPU = 0,
    XnBackendAuto = 1,
    XnBackendMetal = 2,
    XnBackendMPS = 3,
    XnBackendOpenCL = 4,
    XnBackendOpenGL = 5,
    XnBackendVulkan = 6,
    XnBackendNN = 7,
};
// "CPU", "AUTO", ...; the empty name for a type outside the table.
const char* XnBackendTypeName(int32_t type);

// The kind of memory a tensor asks its backend for.
enum class CXnStorageKind : int32_t {
    Static = 0,   // outlives preparations: weights and data made at creation
    Dynamic = 1,  // one preparation's, reusable once released
    Separate = 2, // one preparation's, never taken from a free list
};

// A session's compute device: it makes each op's execution, gives tensors
// memory, brackets preparation and execution, and copies tensors between
// layouts.
class CXnBackend : public CXnRefCountedObjBase {
public:
    explicit CXnBackend(uint32_t type) : type(type) {}

    // A new execution (count 1) for the op, or null when this backend cannot run it.
    virtual CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                                   const std::vector<CXnTensor*>& outputs, const xn::Op* op) = 0;
    virtual void OnResizeBegin() = 0;
    // After every unit of a pipeline was prepared (not after a failure).
    virtual void OnResizeEnd() = 0;
    virtual void OnExecuteBegin() = 0;
    // After the units ran, also after a failure.
    virtual void OnExecuteEnd() = 0;
    virtual bool Probe() = 0;
    // Gives the tensor memory (`host`).
    virtual bool OnAcquireBuffer(CXnTensor* tensor, CXnStorageKind kind) = 0;
    // Gives the memory back for later acquisitions; the tensor keeps its
    // `host`, which stays usable by the work planned on it.
    virtual bool OnReleaseBuffer(CXnTensor* tensor, CXnStorageKind kind) = 0;
    // Once after a session was prepared.
    virtual bool OnTrimBuffers() = 0;
    // Once before a session is prepared.
    virtual bool OnResetBuffers() = 0;
    // Copies the data, converting the layout.
    virtual bool OnCopyBuffer(const CXnTensor* source, CXnTensor* destination) = 0;
    virtual CXnBufferAllocator* GetAllocator(CXnStorageKind kind) = 0;

    const uint32_t type;
};
