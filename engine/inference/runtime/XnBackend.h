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

// What the runtime's user asks of a backend; the runtime passes a zeroed record.
struct CXnBackendConfig {
    int32_t mode = 0;  // 2 keeps the convolution factory from choosing Winograd
    int32_t power = 0; // 1 keeps the pool's workers active for the backend's life
    uint64_t reserved = 0;
    // Bit 0: workers sleep on a condition variable instead of spinning; bit 1:
    // workers are pinned to processors; bit 2: executions check their float
    // inputs and outputs for NaN and infinity.
    uint8_t flags = 0;
};

struct CXnBackendInfo {
    int32_t type = XnBackendCPU;
    int32_t threadCount = 1;
    const CXnBackendConfig* config = nullptr; // may be null
};

// Makes the backends of one type.
class CXnBackendCreator {
public:
    virtual ~CXnBackendCreator() = default;
    // A new backend (count 1), or null.
    virtual CXnBackend* OnCreate(const CXnBackendInfo& info) const = 0;
};

// The process-wide registry of backend creators by type; it owns them. False
// (and the creator deleted) when the type is taken.
bool XnInsertBackendCreator(int32_t type, CXnBackendCreator* creator);
// The creator of the type, or null; the CPU backend's creator is entered
// under type 0 on the first call.
const CXnBackendCreator* XnGetBackendCreator(int32_t type);
// A backend of the info's type, or null with a log line.
CXnBackend* XnCreateBackend(const CXnBackendInfo& info);
