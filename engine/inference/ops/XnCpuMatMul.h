#pragma once

#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include <vector>

class CXnStrassenMatrixComputer;

// C = op(A) x op(B) on row-major float matrices: A and B are packed into the
// 4-lane blocks of the Strassen computer, which multiplies them, and the
// result is unpacked into C. The packing, the product and the unpacking are
// planned at resize and replayed at execution.
class CXnCpuMatMul : public CXnExecution {
public:
    // With `multithreaded` the pack and unpack passes use the backend's
    // thread count, else one thread.
    CXnCpuMatMul(CXnBackend* backend, bool transposeA, bool transposeB, bool multithreaded);

    // OutOfMemory when a packed buffer cannot be planned, or the computer's
    // code. An operand without elements plans nothing.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    // An operand without elements gives a C of zeros.
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnCpuMatMul() override;

private:
    int32_t PassThreads() const;

    const bool m_transposeA;
    const bool m_transposeB;
    const bool m_multithreaded;
    std::vector<XnThreadTask> m_prePasses;
    std::vector<XnThreadTask> m_postPasses;
    CXnStrassenMatrixComputer* m_computer;
};

// MatMul over the last two extents of operands of three or more: every
// matrix of C from its matrices of A and B, whose batch extents align with
// C's from the right and broadcast where they are 1 or absent. Each product
// runs through one CXnCpuMatMul on staging matrices.
class CXnCpuMultiMatMul : public CXnExecution {
public:
    CXnCpuMultiMatMul(CXnBackend* backend, bool transposeA, bool transposeB);

    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnCpuMultiMatMul() override;

private:
    CXnCpuMatMul* m_inner;
    CXnTensor* m_a;
    CXnTensor* m_b;
    CXnTensor* m_c;
};

class CXnCpuMatMulCreator : public CXnCpuBackend::Creator {
public:
    // A CXnCpuMatMul for matrices, a CXnCpuMultiMatMul when C has batch
    // extents. Never null.
    CXnExecution* OnCreate(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs, const xn::Op* op,
                           CXnBackend* backend) const override;
};

void XnRegisterMatMulOps();
