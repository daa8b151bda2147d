#include "engine/inference/ops/XnCpuBinary.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "engine/inference/ops/kernels/XnIndexKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>

CXnCpuBinaryInt::CXnCpuBinaryInt(CXnBackend* backend, int32_t kind)
    : CXnExecution(backend), m_kind(kind), m_kernel(XnIntBinaryKernel(kind))
{
}

CXnErrorCode CXnCpuBinaryInt::OnExecute(const std::vector<CXnTensor*>& inputs,
                                        const std::vector<CXnTensor*>& outputs)
{
    m_kernel(inputs[0], inputs[1], outputs[0]);
    return CXnErrorCode::NoError;
}

CXnCpuBinaryFloat::CXnCpuBinaryFloat(CXnBackend* backend, int32_t kind)
    : CXnExecution(backend), m_kind(kind), m_kernel(XnFloatBinaryKernel(kind))
{
}

CXnErrorCode CXnCpuBinaryFloat::OnResize(const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const int64_t countA = inputs[0]->elementSize();
    const int64_t countB = inputs[1]->elementSize();
    const int64_t countOut = outputs[0]->elementSize();
    m_rowKernel = nullptr;
    m_useScaleAdd = false;
    if (outputs[0]->type.code != CXnElementType::Float || std::max(countA, countB) < 4 ||
        (countOut > countA && countOut > countB))
        return CXnErrorCode::NoError;
    RowKernel candidate = nullptr;
    switch (m_kind) {
    case xn::XnBinaryOpKind_Add:
        candidate = MatrixAddLine;
        break;
    case xn::XnBinaryOpKind_Subtract:
        candidate = MatrixSubLine;
        break;
    case xn::XnBinaryOpKind_Multiply:
        candidate = MatrixProdLine;
        break;
    case xn::XnBinaryOpKind_Maximum:
        candidate = MatrixMaxLine;
        break;
    default:
        break;
    }
    if (countA == countB) {
        m_inside = int32_t(countA);
        m_outside = 1;
        m_rowKernel = candidate;
        return CXnErrorCode::NoError;
    }
    const bool scaleAddKind = candidate && m_kind != xn::XnBinaryOpKind_Maximum;
    if (countA == 1 || countB == 1) {
        m_axis = 1;
        m_outside = 1;
        m_useScaleAdd = scaleAddKind;
        return CXnErrorCode::NoError;
    }
    if (!candidate)
        return CXnErrorCode::NoError;
    const bool aLarger = countA > countB;
    int32_t extent[6], so[6], sl[6], ss[6];
    ComputeBroadcastStrides(extent, so, sl, ss, aLarger ? inputs[0] : inputs[1],
                            aLarger ? inputs[1] : inputs[0], outputs[0]);
    int position = -1;
    for (int p = 0; p < 6; ++p) {
        if (ss[p] > 0) {
            if (position >= 0)
                return CXnErrorCode::NoError;
            position = p;
        }
    }
    if (position < 0)
        return CXnErrorCode::NoError;
    m_outside = 1;
    m_inside = 1;
    for (int q = 0; q < 6; ++q) {
        if (q < position)
            m_outside *= extent[q];
        else if (q > position)
            m_inside *= extent[q];
    }
    m_axis = extent[position];
    if (m_inside == 1 && m_axis >= 4) {
        m_rowKernel = candidate;
        return CXnErrorCode::NoError;
    }
    if (m_kind == xn::XnBinaryOpKind_Maximum || m_inside < 4)
        return CXnErrorCode::NoError;
    m_useScaleAdd = true;
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuBinaryFloat::OnExecute(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs)
{
    if (!m_rowKernel && !m_useScaleAdd)
        m_kernel(inputs[0], inputs[1], outputs[0]);
    else
        RunFastPath(inputs[0], inputs[1], outputs[0]);
    return CXnErrorCode::NoError;
}

void CXnCpuBinaryFloat::RunFastPath(const CXnTensor* a, const CXnTensor* b, CXnTensor* output) const
{
    const CXnCpuBackend* backend = XnCpuBackendOf(this);
    const int32_t threads = backend->ThreadCount();
    const bool aSmaller = a->elementSize() < b->elementSize();
    const float* large = static_cast<const float*>((aSmaller ? b : a)->host);
    const float* small = static_cast<const float*>((aSmaller ? a : b)->host);
    float* out = static_cast<float*>(output->host);
    const int count = int((aSmaller ? b : a)->elementSize());
    const std::pair<int, int> split = backend->SplitWork(count);
    const int chunk = split.first;
    const int parts = split.second;
    auto chunkLength = [&](int32_t t) { return t == parts - 1 ? count - t * chunk : chunk; };
    // Scale and add so that large * scale + add is large op value in operand order.
    auto scaleAdd = [&](float value, float* scale, float* add) {
        switch (m_kind) {
        case xn::XnBinaryOpKind_Add:
            *scale = 1.0f, *add = value;
            break;
        case xn::XnBinaryOpKind_Subtract:
            *scale = aSmaller ? -1.0f : 1.0f, *add = aSmaller ? value : -value;
            break;
        default:
            *scale = value, *add = 0.0f;
        }
    };

    if (m_rowKernel && m_outside == 1) {
        XnRunOnPool(this, parts, [&](int32_t t) {
            const int n = chunkLength(t);
            if (n > 0)
                m_rowKernel(out + t * chunk, large + t * chunk, small + t * chunk, n, 0, 0, 0, 1);
        });
    }
    else if (m_rowKernel) {
        XnRunOnPool(this, threads, [&](int32_t t) {
            for (int64_t o = t; o < m_outside; o += threads) {
                const float* row = large + o * m_axis;
                m_rowKernel(out + o * m_axis, aSmaller ? small : row, aSmaller ? row : small,
                            m_axis, 0, 0, 0, 1);
            }
        });
    }
    else if (m_outside == 1 && m_axis == 1) {
        float scale, add;
        scaleAdd(small[0], &scale, &add);
        XnRunOnPool(this, parts, [&](int32_t t) {
            const int n = chunkLength(t);
            if (n > 0)
                ScaleAddLine(out + t * chunk, large + t * chunk, add, scale, n);
        });
    }
    else {
        const int64_t blocks = int64_t(m_outside) * m_axis;
        XnRunOnPool(this, threads, [&](int32_t t) {
            for (int64_t k = t; k < blocks; k += threads) {
                float scale, add;
                scaleAdd(small[k % m_axis], &scale, &add);
                ScaleAddLine(out + k * m_inside, large + k * m_inside, add, scale, m_inside);
            }
        });
    }
}

CXnExecution* CXnCpuBinaryOpCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                              const std::vector<CXnTensor*>&, const xn::Op* op,
                                              CXnBackend* backend) const
{
    const xn::XnBinaryOpParams* params = op->params_as_XnBinaryOpParams();
    if (!params || inputs.size() < 2) {
        EkDebugLogError("CpuBinary: no operation parameters or fewer than two inputs");
        return nullptr;
    }
    const int32_t kind = params->kind();
    const CXnElementType type = inputs[0]->type;
    const bool isInt = type.bits == 32 && type.code == CXnElementType::Int;
    const bool isFloat = type.bits == 32 && type.code == CXnElementType::Float;
    if (!isInt && !isFloat) {
        EkDebugLogError("CpuBinary: unsupported data type (bits: %d, code: %d)", type.bits,
                        type.code);
        return nullptr;
    }
    if (!(isInt ? XnIntBinaryKernel(kind) : XnFloatBinaryKernel(kind))) {
        EkDebugLogError("CpuBinary: no %s kernel for operation %d", isInt ? "integer" : "float",
                        kind);
        return nullptr;
    }
    if (isInt)
        return new CXnCpuBinaryInt(backend, kind);
    return new CXnCpuBinaryFloat(backend, kind);
}

void XnRegisterBinaryOps()
{
    CXnCpuBackend::AddCreator(XnOpType_BinaryOp, new CXnCpuBinaryOpCreator);
}
