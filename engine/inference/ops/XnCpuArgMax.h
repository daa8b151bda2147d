#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

#include <cstdint>
#include <memory>

// ArgMax and ArgMin. On a plain tensor: the 32-bit index of the first
// largest (smallest) value along the axis. On a packed (NC4HW4) tensor, only
// along its last extent above 1 (axis 0): the top count largest values of
// each row at or above the threshold (1 / row length when asked), their
// indices as floats and, when asked, their values after them, 0 where fewer
// qualify. Packed rows are worked in planar copies planned at resize.
class CXnCpuArgMax : public CXnExecution {
public:
    enum class Mode { Minimum, Maximum };
    struct Options {
        int32_t topCount = 0;
        bool outputValues = false;
        bool threshold = false;
        int32_t axis = 0;
        Mode mode = Mode::Maximum;
    };

    CXnCpuArgMax(CXnBackend* backend, const Options& options)
        : CXnExecution(backend), m_options(options)
    {
    }
    // A packed input with another axis (10000 included) is refused (2).
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    void ExecutePlain(const CXnTensor* input, CXnTensor* output) const;
    void ExecutePacked(const CXnTensor* input, CXnTensor* output) const;

    Options m_options;
    int64_t m_outer = 1;
    int32_t m_along = 1;
    int64_t m_inner = 1;
    bool m_plain = true;
    std::unique_ptr<XnPlannedBuffer> m_inputCopy;
    std::unique_ptr<XnPlannedBuffer> m_outputCopy;
};

class CXnCpuArgMaxCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

// ArgMax and ArgMin.
void XnRegisterArgMaxOps();
