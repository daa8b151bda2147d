/*
 * Applies rectifiers to float data four lanes at a time and registers the activation ops.
 * CXnCpuRelu and CXnCpuRelu6 treat the tensor as one flat array: RunBlocks cuts it into contiguous
 * shares, runs a vector span on each and finishes the tail with a scalar function. CXnCpuPRelu
 * walks plane by plane instead, because its slopes change with the channel block. The creator
 * sends a PReLU with a single slope to CXnCpuRelu, so that class serves both op types.
 */
#include "engine/inference/ops/XnCpuRelu.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"
#include "engine/inference/ops/XnCpuScale.h"
#include "engine/inference/ops/XnCpuSigmoid.h"
#include "engine/inference/ops/kernels/XnKernelPaths.h"
#include "engine/inference/runtime/XnAlignedMemory.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

namespace {

// Shares the whole 4-float blocks of the input over the pool (the last
// part takes what the even shares leave; `span` does n blocks from in to
// out), then does the tail here.
template <typename Span, typename Single>
void RunBlocks(const CXnExecution* execution, const CXnTensor* input, CXnTensor* output,
               bool enqueueEmpty, Span span, Single single)
{
    // For 30 elements and 4 threads there are 7 blocks and a share of 1: parts 0 to 2 take one
    // block each, part 3 takes the other 4, and elements 28 and 29 are left for the tail.
    const int64_t count = input->elementSize();
    const int64_t blocks = count / 4;
    const int32_t threads = XnCpuBackendOf(execution)->ThreadCount();
    const int64_t share = blocks / threads;
    const float* source = static_cast<const float*>(input->host);
    float* destination = static_cast<float*>(output->host);
    // An input of fewer than 4 elements skips the pool unless `enqueueEmpty` is set; then each
    // part runs with 0 blocks.
    if (blocks > 0 || enqueueEmpty) {
        // The lambda holds references to locals, which relies on XnRunOnPool returning only after
        // the parts have finished.
        XnRunOnPool(execution, threads, [&](int32_t t) {
            const int64_t first = t * share;
            span(destination + first * 4, source + first * 4,
                 t == threads - 1 ? blocks - first : share);
        });
    }
    for (int64_t i = blocks * 4; i < count; ++i)
        destination[i] = single(source[i]);
}

// A span over one 4-lane step. The step is copied into a local, so that the
// vector stores (which may alias anything) do not make the loop reload it.
template <typename Block>
auto BlockSpan(Block block)
{
    // The step is captured by value because the returned span outlives this function's parameter.
    return [block](float* out, const float* in, int64_t n) {
        const Block op = block;
        for (int64_t b = 0; b < n; ++b)
            _mm_storeu_ps(out + b * 4, op(_mm_loadu_ps(in + b * 4)));
    };
}

// The plain rectifier: x * +0 for negative x is -0, so the maximum with 0
// (x itself for NaN and -0) carrying x's sign bit gives the same bits.
__m128 Rectify(__m128 x)
{
    // The operand order matters: _mm_max_ps returns its second operand when either is NaN or both
    // are zero, so swapping them would turn NaN into 0. For x = -3 the maximum is +0 and the sign
    // bit makes it -0, as -3 * 0 does in the scalar tail.
    return _mm_or_ps(_mm_max_ps(_mm_setzero_ps(), x), _mm_and_ps(x, _mm_set1_ps(-0.0f)));
}

// The same on 8 lanes where the processor has them.
__attribute__((target("avx2"))) void RectifyWide(float* out, const float* in, int64_t blocks)
{
    // Uses AVX2 instructions, so it may be called only after the processor check in
    // CXnCpuRelu::OnExecute.
    const __m256 zero = _mm256_setzero_ps();
    const __m256 sign = _mm256_set1_ps(-0.0f);
    int64_t b = 0;
    // Each step covers two blocks: 7 blocks make three wide steps, and the odd one goes through
    // the 4-lane form.
    for (; b + 2 <= blocks; b += 2) {
        const __m256 x = _mm256_loadu_ps(in + b * 4);
        _mm256_storeu_ps(out + b * 4, _mm256_or_ps(_mm256_max_ps(zero, x), _mm256_and_ps(x, sign)));
    }
    if (b < blocks)
        _mm_storeu_ps(out + b * 4, Rectify(_mm_loadu_ps(in + b * 4)));
}

__m128 LeakyBlock(__m128 x, __m128 slope)
{
    // The comparison gives all-ones lanes where x < 0, and these select the product; the others
    // keep x. With slope 0.25, -8 becomes -2 and 3 stays 3. NaN compares false and passes through
    // unchanged.
    const __m128 negative = _mm_cmplt_ps(x, _mm_setzero_ps());
    return _mm_or_ps(_mm_and_ps(negative, _mm_mul_ps(x, slope)), _mm_andnot_ps(negative, x));
}

} // namespace

CXnErrorCode CXnCpuRelu::OnExecute(const std::vector<CXnTensor*>& inputs,
                                   const std::vector<CXnTensor*>& outputs)
{
    const float scalar = m_slope;
    auto single = [scalar](float x) { return x < 0 ? x * scalar : x; };
    // A zero slope takes the branch without multiplication, and the processor check is made once,
    // before the pool starts.
    if (m_slope == 0.0f) {
        const bool wide = XnWideKernelsActive();
        const auto narrow = BlockSpan([](__m128 x) { return Rectify(x); });
        RunBlocks(
            this, inputs[0], outputs[0], false,
            [=](float* out, const float* in, int64_t n) {
                if (wide)
                    RectifyWide(out, in, n);
                else
                    narrow(out, in, n);
            },
            single);
        return CXnErrorCode::NoError;
    }
    const __m128 slope = _mm_set1_ps(m_slope);
    RunBlocks(this, inputs[0], outputs[0], false,
              BlockSpan([slope](__m128 x) { return LeakyBlock(x, slope); }), single);
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnCpuRelu6::OnExecute(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 six = _mm_set1_ps(6.0f);
    // Clamps from below first, then from above: -1 gives 0, 4 stays 4, 9 gives 6. Passing true
    // sends even inputs without a whole block through the pool.
    RunBlocks(this, inputs[0], outputs[0], true,
              BlockSpan([=](__m128 x) { return _mm_min_ps(_mm_max_ps(x, zero), six); }),
              [](float x) { return x < 0 ? 0.0f : std::min(x, 6.0f); });
    return CXnErrorCode::NoError;
}

// The slopes come from XnAlignedAlloc, so the default delete[] would not match their allocation.
void CXnCpuPRelu::AlignedFree::operator()(float* block) const
{
    XnAlignedFree(block);
}

CXnCpuPRelu::CXnCpuPRelu(CXnBackend* backend, const xn::XnPReluParams* params, int32_t channels)
    : CXnExecution(backend)
{
    const auto* slopes = params->slopes();
    // Capped before the cast so that a huge list size cannot turn negative; a missing list counts
    // as 0.
    const int32_t listed = slopes ? int32_t(std::min<uint32_t>(slopes->size(), INT32_MAX)) : 0;
    // The copy below must not read past the list: a count of 8 with 5 slopes listed gives 5, and a
    // negative count gives 0.
    const int32_t count = std::min(std::max(params->slope_count(), 0), listed);
    // The buffer covers the channels that run and the slopes the op lists; a
    // count past both would only add zeros that nothing reads, and a damaged
    // model's count must not size the buffer (gigabytes, or an overflow).
    m_slopeLength = XnRoundUp4(std::max({count, channels, 1}));
    // With 5 slopes and 10 channels the length is 12. The alignment is needed because OnExecute
    // reads the slopes with _mm_load_ps, which requires 16-byte boundaries.
    m_slopes.reset(static_cast<float*>(
        XnAlignedAlloc(uint64_t(m_slopeLength) * sizeof(float), kXnMemoryAlignment)));
    if (!m_slopes) {
        // A constructor has no error code to return, so failure is reported through `valid`, with
        // m_slopes left null.
        valid = 0;
        return;
    }
    // Channels past the listed slopes, and the lanes that fill up the last block, get slope 0.
    std::memset(m_slopes.get(), 0, size_t(m_slopeLength) * sizeof(float));
    if (count > 0)
        std::memcpy(m_slopes.get(), slopes->data(), size_t(count) * sizeof(float));
}

CXnErrorCode CXnCpuPRelu::OnExecute(const std::vector<CXnTensor*>& inputs,
                                    const std::vector<CXnTensor*>& outputs)
{
    const XnPlaneExtents extents(inputs[0]);
    const int32_t blocks = extents.blocks();
    // The buffer was sized from the channels seen at creation. An input that has since grown more
    // blocks is refused rather than read past the slopes.
    if (blocks * 4 > m_slopeLength)
        return CXnErrorCode::InvalidInput;
    const int32_t planes = extents.batch * blocks;
    const int64_t plane = int64_t(extents.height) * extents.width;
    const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
    const float* source = static_cast<const float*>(inputs[0]->host);
    float* destination = static_cast<float*>(outputs[0]->host);
    const float* slopeBuffer = m_slopes.get();
    XnRunOnPool(this, threads, [&](int32_t t) {
        for (int32_t p = t; p < planes; p += threads) {
            // Planes run block by block within each batch, so the remainder finds the slopes: with
            // 3 blocks, plane 4 is block 1 of batch 1 and uses slopes 4 to 7. With 0 blocks there
            // are no planes and the division is not reached.
            const __m128 slope = _mm_load_ps(slopeBuffer + (p % blocks) * 4);
            const float* in = source + p * plane * 4;
            float* out = destination + p * plane * 4;
            for (int64_t i = 0; i < plane; ++i)
                _mm_storeu_ps(out + i * 4, LeakyBlock(_mm_loadu_ps(in + i * 4), slope));
        }
    });
    return CXnErrorCode::NoError;
}

CXnExecution* CXnCpuReluCreator::OnCreate(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>&, const xn::Op* op,
                                          CXnBackend* backend) const
{
    // The class is registered for both ReLU and PReLU, so the op's type decides which parameters
    // to read.
    if (op->type() == XnOpType_ReLU) {
        const xn::XnReluParams* relu = op->params_as_XnReluParams();
        return new CXnCpuRelu(backend, relu ? relu->slope() : 0.0f);
    }
    const xn::XnPReluParams* params = op->params_as_XnPReluParams();
    if (!params) {
        EkDebugLogError("PReLU: no slope parameters");
        return nullptr;
    }
    // One slope applies to every element whatever the layout, so this case comes before the NC4HW4
    // test. An empty or missing list gives slope 0.
    if (params->slope_count() == 1) {
        const auto* slopes = params->slopes();
        return new CXnCpuRelu(backend, slopes && slopes->size() > 0 ? slopes->Get(0) : 0.0f);
    }
    if (inputs.empty() || inputs[0]->layout != CXnTensorLayout::NC4HW4) {
        EkDebugLogError("PReLU: per-channel slopes need NC4HW4 input");
        return nullptr;
    }
    return new CXnCpuPRelu(backend, params, XnPlaneExtents(inputs[0]).channels);
}

CXnExecution* CXnCpuRelu6Creator::OnCreate(const std::vector<CXnTensor*>&,
                                           const std::vector<CXnTensor*>&, const xn::Op*,
                                           CXnBackend* backend) const
{
    return new CXnCpuRelu6(backend);
}

void XnRegisterActivationOps()
{
    CXnCpuBackend::AddCreator(XnOpType_ReLU, new CXnCpuReluCreator);
    CXnCpuBackend::AddCreator(XnOpType_PReLU, new CXnCpuReluCreator);
    CXnCpuBackend::AddCreator(XnOpType_ReLU6, new CXnCpuRelu6Creator);
    CXnCpuBackend::AddCreator(XnOpType_Sigmoid, new CXnCpuSigmoidCreator);
    CXnCpuBackend::AddCreator(XnOpType_Scale, new CXnCpuScaleCreator);
}
