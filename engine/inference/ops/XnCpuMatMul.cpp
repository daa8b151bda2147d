#include "engine/inference/ops/XnCpuMatMul.h"

#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/ops/XnStrassenMatrixComputer.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/ops/kernels/XnPackKernels.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMaximumDepth = 5;

bool HasElements(const CXnTensor* tensor)
{
    return tensor->elementSize() > 0;
}

// Blocks of 4 columns between a row-major matrix of `columns` columns and
// the packed {ceil(columns / 4), rows, 4} form, one part of `parts`: part t
// takes blocks t, t + parts, ... before the last, which the last part does
// alone, since only its real columns are copied (and, when packing, the rest
// of its lanes zeroed). Rows go in bands, so that both sides are read and
// written in runs.
void CopyColumnBlocks(bool pack, float* packed, float* plain, int32_t rows, int32_t columns,
                      int32_t t, int32_t parts)
{
    constexpr int32_t kBand = 16;
    const int32_t blocks = (columns + 3) / 4;
    const auto copy = [=](int32_t z, int32_t lanes, int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i) {
            float* block = packed + (int64_t(z) * rows + i) * 4;
            float* row = plain + int64_t(i) * columns + 4 * z;
            if (pack) {
                std::fill(block + lanes, block + 4, 0.0f);
                std::memcpy(block, row, size_t(lanes) * sizeof(float));
            }
            else {
                std::memcpy(row, block, size_t(lanes) * sizeof(float));
            }
        }
    };
    for (int32_t first = 0; first < rows; first += kBand) {
        const int32_t end = std::min(rows, first + kBand);
        for (int32_t z = t; z < blocks - 1; z += parts)
            copy(z, 4, first, end);
        if (t == parts - 1 && blocks > 0)
            copy(blocks - 1, columns - 4 * (blocks - 1), first, end);
    }
}

} // namespace

CXnCpuMatMul::CXnCpuMatMul(CXnBackend* backend, bool transposeA, bool transposeB,
                           bool multithreaded)
    : CXnExecution(backend), m_transposeA(transposeA), m_transposeB(transposeB),
      m_multithreaded(multithreaded),
      m_computer(new CXnStrassenMatrixComputer(backend, multithreaded, kMaximumDepth))
{
}

CXnCpuMatMul::~CXnCpuMatMul()
{
    m_computer->release();
}

int32_t CXnCpuMatMul::PassThreads() const
{
    return m_multithreaded ? XnCpuBackendOf(this)->ThreadCount() : 1;
}

CXnErrorCode CXnCpuMatMul::OnResize(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const CXnTensor* a = inputs[0];
    const CXnTensor* b = inputs[1];
    const CXnTensor* c = outputs[0];
    if (!HasElements(a) || !HasElements(b))
        return CXnErrorCode::NoError;
    m_computer->OnReset();
    m_prePasses.clear();
    m_postPasses.clear();
    const int32_t m = c->dim[0].extent;
    const int32_t n = c->dim[1].extent;
    const int32_t k = a->dim[m_transposeA ? 0 : 1].extent;
    const int32_t kBlocks = (k + 3) / 4, nBlocks = (n + 3) / 4;
    const int32_t threads = PassThreads();
    const bool constantB = b->usage == CXnTensorUsage::Constant;
    // The wide multiply reads plain rows itself where every block of 4
    // output channels is whole; packing A and B into blocks and C back out
    // would only add three passes over memory.
    if (XnWideKernelsActive() && !m_transposeA && !m_transposeB && n % 4 == 0) {
        return m_computer->OnEncodeRowMajor(static_cast<const float*>(a->host),
                                            static_cast<const float*>(b->host),
                                            static_cast<float*>(c->host), m, k, n, constantB);
    }

    XnPlannedBuffer packedB(backend(), {nBlocks, k, 4});
    if (!packedB.acquired())
        return CXnErrorCode::OutOfMemory;
    float* bPacked = packedB.data();
    const auto* bData = static_cast<const float*>(b->host);
    const unsigned char transposeB = m_transposeB;
    const auto packB = [=](int32_t) { PackC4ByLayout(bPacked, bData, n, k, transposeB); };
    // A constant B is ready now: the wide path lays it out for good while
    // encoding and never reads the packed copy again. The exact path reads
    // the copy, which lives in memory that other ops reuse, at every run.
    if (constantB)
        packB(0);
    if (!constantB || !XnWideKernelsActive())
        m_prePasses.push_back({packB, 1});

    XnPlannedBuffer packedA(backend(), {kBlocks, m, 4});
    XnPlannedBuffer packedC(backend(), {nBlocks, m, 4});
    if (!packedA.acquired() || !packedC.acquired())
        return CXnErrorCode::OutOfMemory;
    float* aPacked = packedA.data();
    float* cPacked = packedC.data();
    auto* aData = static_cast<float*>(a->host);
    if (m_transposeA)
        m_prePasses.push_back({[=](int32_t) { PackC4(aPacked, aData, m, k); }, 1});
    else
        m_prePasses.push_back(
            {[=](int32_t t) { CopyColumnBlocks(true, aPacked, aData, m, k, t, threads); },
             threads});

    const XnTensorHolder aView = XnMatrixView(aPacked, kBlocks, m, 4 * int64_t(m));
    const XnTensorHolder bView = XnMatrixView(bPacked, nBlocks, k, 4 * int64_t(k));
    const XnTensorHolder cView = XnMatrixView(cPacked, nBlocks, m, 4 * int64_t(m));
    const CXnErrorCode code =
        m_computer->OnEncode({aView.get(), bView.get()}, {cView.get()}, nullptr, constantB);
    if (code != CXnErrorCode::NoError)
        return code;
    auto* cData = static_cast<float*>(c->host);
    m_postPasses.push_back(
        {[=](int32_t t) { CopyColumnBlocks(false, cPacked, cData, m, n, t, threads); }, threads});
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuMatMul::OnExecute(const std::vector<CXnTensor*>& inputs,
                                     const std::vector<CXnTensor*>& outputs)
{
    if (inputs.size() == 2 && outputs.size() == 1 &&
        (!HasElements(inputs[0]) || !HasElements(inputs[1]))) {
        if (HasElements(outputs[0]))
            std::memset(outputs[0]->host, 0, size_t(outputs[0]->size()));
        return CXnErrorCode::NoError;
    }
    CXnThreadPool* pool = XnCpuBackendOf(this)->ThreadPool();
    for (const XnThreadTask& pass : m_prePasses)
        pool->Enqueue(pass);
    m_computer->OnExecute();
    for (const XnThreadTask& pass : m_postPasses)
        pool->Enqueue(pass);
    return CXnErrorCode::NoError;
}

namespace {

// The last two extents of a tensor, as a matrix.
std::vector<int32_t> MatrixShape(const CXnTensor* tensor)
{
    const int32_t d = tensor->dimensions;
    return {tensor->dim[d - 2].extent, tensor->dim[d - 1].extent};
}

// Per batch dimension of C (its first D - 2), how many matrices of the
// operand one step along it skips: 0 where the operand lacks the dimension
// or holds it once (broadcast), else the product of its later batch extents.
std::vector<int64_t> BatchStrides(const CXnTensor* operand, int32_t batchDimensions)
{
    const int32_t own = operand->dimensions - 2;
    std::vector<int64_t> strides(size_t(batchDimensions), 0);
    int64_t later = 1;
    for (int32_t i = batchDimensions - 1; i >= 0; --i) {
        const int32_t j = i - (batchDimensions - own);
        if (j < 0)
            break;
        const int32_t extent = operand->dim[j].extent;
        if (extent != 1)
            strides[size_t(i)] = later;
        later *= extent;
    }
    return strides;
}

int64_t MatrixElements(const CXnTensor* matrix)
{
    return int64_t(matrix->dim[0].extent) * matrix->dim[1].extent;
}

} // namespace

CXnCpuMultiMatMul::CXnCpuMultiMatMul(CXnBackend* backend, bool transposeA, bool transposeB)
    : CXnExecution(backend), m_inner(new CXnCpuMatMul(backend, transposeA, transposeB, true)),
      m_a(CXnTensor::CreateWithShape({0, 0}, CXnElementType{}, CXnTensorLayout::NCHW)),
      m_b(CXnTensor::CreateWithShape({0, 0}, CXnElementType{}, CXnTensorLayout::NCHW)),
      m_c(CXnTensor::CreateWithShape({0, 0}, CXnElementType{}, CXnTensorLayout::NCHW))
{
}

CXnCpuMultiMatMul::~CXnCpuMultiMatMul()
{
    m_inner->release();
    m_a->release();
    m_b->release();
    m_c->release();
}

CXnErrorCode CXnCpuMultiMatMul::OnResize(const std::vector<CXnTensor*>& inputs,
                                         const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    const std::vector<CXnTensor*> matrices{m_a, m_b, m_c};
    const std::vector<const CXnTensor*> sources{inputs[0], inputs[1], outputs[0]};
    std::vector<CXnTensor*> held;
    CXnErrorCode code = CXnErrorCode::NoError;
    for (size_t i = 0; i < matrices.size() && code == CXnErrorCode::NoError; ++i) {
        CXnTensor* matrix = matrices[i];
        const std::vector<int32_t> shape = MatrixShape(sources[i]);
        matrix->host = nullptr;
        matrix->dim[0].extent = shape[0];
        matrix->dim[1].extent = shape[1];
        matrix->ComputeStrides();
        // A matrix without elements needs no memory; the inner product then
        // writes zeros, or nothing.
        if (!HasElements(matrix))
            continue;
        if (!backend()->OnAcquireBuffer(matrix, CXnStorageKind::Dynamic))
            code = CXnErrorCode::OutOfMemory;
        else
            held.push_back(matrix);
    }
    if (code == CXnErrorCode::NoError)
        code = m_inner->OnResize({m_a, m_b}, {m_c}, op);
    for (CXnTensor* matrix : held)
        backend()->OnReleaseBuffer(matrix, CXnStorageKind::Dynamic);
    return code;
}

CXnErrorCode CXnCpuMultiMatMul::OnExecute(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs)
{
    const CXnTensor* a = inputs[0];
    const CXnTensor* b = inputs[1];
    CXnTensor* c = outputs[0];
    const int32_t batchDimensions = c->dimensions - 2;
    const std::vector<int64_t> aStrides = BatchStrides(a, batchDimensions);
    const std::vector<int64_t> bStrides = BatchStrides(b, batchDimensions);
    const int64_t aCount = MatrixElements(m_a), bCount = MatrixElements(m_b),
                  cCount = MatrixElements(m_c);
    int64_t batches = 1;
    for (int32_t i = 0; i < batchDimensions; ++i)
        batches *= c->dim[i].extent;
    const auto* aData = static_cast<const float*>(a->host);
    const auto* bData = static_cast<const float*>(b->host);
    auto* cData = static_cast<float*>(c->host);
    const std::vector<CXnTensor*> innerInputs{m_a, m_b}, innerOutputs{m_c};
    for (int64_t j = 0; j < batches; ++j) {
        int64_t aMatrix = 0, bMatrix = 0, rest = j;
        for (int32_t i = batchDimensions - 1; i >= 0; --i) {
            const int64_t index = rest % c->dim[i].extent;
            rest /= c->dim[i].extent;
            aMatrix += index * aStrides[size_t(i)];
            bMatrix += index * bStrides[size_t(i)];
        }
        if (aCount > 0)
            std::memcpy(m_a->host, aData + aMatrix * aCount, size_t(aCount) * sizeof(float));
        if (bCount > 0)
            std::memcpy(m_b->host, bData + bMatrix * bCount, size_t(bCount) * sizeof(float));
        m_inner->OnExecute(innerInputs, innerOutputs);
        if (cCount > 0)
            std::memcpy(cData + j * cCount, m_c->host, size_t(cCount) * sizeof(float));
    }
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuMatMulCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                            const std::vector<CXnTensor*>& outputs,
                                            const xn::Op* op, CXnBackend* backend) const
{
    const xn::XnMatMulParams* params = op->params_as_XnMatMulParams();
    const bool transposeA = params && params->transpose_a();
    const bool transposeB = params && params->transpose_b();
    // Batch extents may come from either operand: C holds them all.
    const CXnTensor* c = outputs.empty() ? inputs[0] : outputs[0];
    if (std::max(inputs[0]->dimensions, c->dimensions) < 3)
        return new CXnCpuMatMul(backend, transposeA, transposeB, true);
    return new CXnCpuMultiMatMul(backend, transposeA, transposeB);
}

void XnRegisterMatMulOps()
{
    CXnCpuBackend::AddCreator(XnOpType_MatMul, new CXnCpuMatMulCreator);
}
