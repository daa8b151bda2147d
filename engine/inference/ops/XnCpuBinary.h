#pragma once

#include "engine/inference/ops/XnBinaryElementKernels.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"

// Binary operations over 32-bit signed integers, on the calling thread.
class CXnCpuBinaryInt : public CXnExecution {
public:
    CXnCpuBinaryInt(CXnBackend* backend, int32_t kind);
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

private:
    int32_t m_kind;
    XnBinaryElementKernel m_kernel;
};

// Binary operations over 32-bit floats. Add, Subtract, Multiply and Maximum
// take one of four pool-shared fast paths where the shapes allow (equal
// counts, a row repeated over outer slices, a scalar operand, one value per
// block of an axis); the rest runs the element kernel on the calling thread.
class CXnCpuBinaryFloat : public CXnExecution {
public:
    CXnCpuBinaryFloat(CXnBackend* backend, int32_t kind);
    // Chooses the fast path for the current shapes.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    using RowKernel = void (*)(float* c, const float* a, const float* b, int width, int cStride,
                               int aStride, int bStride, int rows);

private:
    void RunFastPath(const CXnTensor* a, const CXnTensor* b, CXnTensor* output) const;

    int32_t m_kind;
    XnBinaryElementKernel m_kernel;
    RowKernel m_rowKernel = nullptr;
    bool m_useScaleAdd = false;
    int32_t m_outside = 1;
    int32_t m_inside = 1;
    int32_t m_axis = 1;
};

// Chooses the execution by input 0's element type. Refuses, with a log
// line, other element types, ops without their parameters and kinds that
// have no kernel for the type.
class CXnCpuBinaryOpCreator : public CXnCpuBackend::Creator {
public:
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterBinaryOps();
