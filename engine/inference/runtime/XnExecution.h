#pragma once

#include "engine/inference/runtime/XnRefCountedObjBase.h"

#include <cstdint>
#include <vector>

class CXnBackend;
class CXnTensor;
namespace xn {
struct Op;
}

// The status that preparations and executions return throughout the runtime.
enum class CXnErrorCode : int32_t {
    NoError = 0,
    OutOfMemory = 1,      // a buffer could not be acquired
    NotSupported = 2,     // no execution for an op, or an unsupported mode, type or layout pair
    ComputeSizeError = 3, // input shapes missing or output shapes not computable
    NoExecution = 4,      // a unit without an execution was asked to run
    InvalidValue = 5,     // NaN or infinity, an Unknown layout, an unsupported element width
    InvalidInput = 10,    // an input that does not suit the execution
};

// The work of one op of a session, made by its backend's creator: resized
// once per preparation, run once per session run. Inputs and outputs come in
// the op's index order.
class CXnExecution : public CXnRefCountedObjBase {
public:
    // Holds a reference to the backend for its whole life.
    explicit CXnExecution(CXnBackend* backend);

    // All tensors have shapes and memory; the op's parameters may be read
    // from `op`. Scratch memory may be acquired from the backend here.
    virtual CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                                  const std::vector<CXnTensor*>& outputs, const xn::Op* op);
    // Drops what only the preparation needed.
    virtual CXnErrorCode OnReleaseCache();
    virtual CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                                   const std::vector<CXnTensor*>& outputs) = 0;

    CXnBackend* backend() const { return m_backend; }

    // Cleared by a constructor that could not finish its own preparation;
    // such an execution is never resized or run.
    uint8_t valid = 1;

protected:
    ~CXnExecution() override;

private:
    CXnBackend* m_backend;
};
