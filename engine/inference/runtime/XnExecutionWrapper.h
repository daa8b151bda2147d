#pragma once

#include "engine/inference/runtime/XnExecution.h"

#include <vector>

// Stands between a pipeline unit and an execution whose inputs may live on
// other backends: each such input is staged in a tensor of the execution's
// backend and copied over before every run (constant inputs once, while
// preparing).
class CXnExecutionWrapper : public CXnExecution {
public:
    // Holds a reference to the execution (and, as every execution, to its backend).
    CXnExecutionWrapper(CXnBackend* backupBackend, CXnExecution* execution);

    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnExecutionWrapper() override;

private:
    struct Staging {
        CXnTensor* staging; // counted
        const CXnTensor* source;
        CXnBackend* copier;
        CXnBackend* owner;
    };

    // A staging tensor shaped like `source`, recorded and given back.
    CXnTensor* Stage(const CXnTensor* source, CXnBackend* copier, CXnBackend* owner);
    void ForgetStaging();

    CXnBackend* m_backupBackend;
    CXnExecution* m_execution;
    std::vector<CXnTensor*> m_wrappedInputs;
    std::vector<Staging> m_staging;
};
