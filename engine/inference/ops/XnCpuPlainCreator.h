#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"

// The creator of an execution that needs nothing but its backend: it makes
// one for every op of its type and never refuses.
template <typename Execution>
class XnCpuPlainCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&,
                           const xn::Op*, CXnBackend* backend) const override
    {
        return new Execution(backend);
    }
};
