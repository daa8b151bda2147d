#include "engine/inference/ops/XnConvolutionDepthwise3x3.h"

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnCpuBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cstring>

namespace {

// Transformed taps per kernel row and per block: 3 rows x 4 taps x 4 lanes.
constexpr int32_t kTransformedTaps = 4;
constexpr int64_t kBlockWeights = 3 * kTransformedTaps * 4;

// The pixel vector at column x of a row, zero outside [0, width).
inline void LoadChecked(float* d, const float* row, int64_t x, int32_t width)
{
    if (x >= 0 && x < width)
        std::memcpy(d, row + x * 4, 4 * sizeof(float));
    else
        std::memset(d, 0, 4 * sizeof(float));
}

// B^T of F(2,3) on the window d0..d3: (d0 - d2, d1 + d2, d2 - d1, d3 - d1).
inline void TransformWindow(float* t, const float* d0, const float* d1, const float* d2,
                            const float* d3)
{
    for (int c = 0; c < 4; ++c) {
        t[c] = d0[c] - d2[c];
        t[4 + c] = d1[c] + d2[c];
        t[8 + c] = d2[c] - d1[c];
        t[12 + c] = d3[c] - d1[c];
    }
}

struct Depthwise3x3Plan {
    int32_t padX, padY;
    XnPlaneExtents input, output;
    int64_t inputBatchStride, outputBatchStride;
    const float* inputData;
    float* outputData;
    const float* weights;
    const float* biases;
    float* rowCache;
    XnPostFunction post;
    int32_t parts;
    // Pairs whose window starts left of column 0, and the first pair after
    // the unchecked middle (pairs in between lie inside the row).
    int32_t leftPairs, middleEnd;

    int32_t pairs() const { return (output.width + 1) / 2; }
    int64_t cacheRow() const { return int64_t(pairs()) * kTransformedTaps * 4; }

    void Run(int32_t t) const
    {
        float* cache = rowCache + t * 3 * cacheRow();
        for (int32_t n = 0; n < input.batch; ++n) {
            for (int32_t z = t; z < output.blocks(); z += parts) {
                const float* source = inputData + n * inputBatchStride + z * input.plane() * 4;
                float* destination = outputData + n * outputBatchStride + z * output.plane() * 4;
                Block(destination, source, weights + z * kBlockWeights, cache);
                post(destination, biases + 4 * z, int(output.plane()), 1);
            }
        }
    }

    // Output row y reads input rows y - padY .. y - padY + 2, those inside
    // the input; input row r is transformed into cache slot r mod 3 when
    // first needed, rows coming in increasing order.
    void Block(float* destination, const float* source, const float* blockWeights,
               float* cache) const
    {
        int64_t transformedEnd = 0;
        for (int32_t y = 0; y < output.height; ++y) {
            const int64_t origin = int64_t(y) - padY;
            const int64_t first = std::max<int64_t>(0, origin);
            const int64_t end = std::min<int64_t>(input.height, origin + 3);
            float* out = destination + int64_t(y) * output.width * 4;
            if (first >= end) {
                std::memset(out, 0, size_t(output.width) * 4 * sizeof(float));
                continue;
            }
            for (int64_t r = std::max(first, transformedEnd); r < end; ++r)
                TransformRow(cache + (r % 3) * cacheRow(), source + r * input.width * 4);
            transformedEnd = std::max(transformedEnd, end);
            const float* rows[3] = {};
            for (int64_t r = first; r < end; ++r)
                rows[r - first] = cache + (r % 3) * cacheRow();
            const float* kernelRows = blockWeights + (first - origin) * kTransformedTaps * 4;
            if (end - first == 3)
                MultiplyRows<3>(out, rows, kernelRows);
            else if (end - first == 2)
                MultiplyRows<2>(out, rows, kernelRows);
            else
                MultiplyRows<1>(out, rows, kernelRows);
        }
    }

    void TransformRow(float* transformed, const float* row) const
    {
        float d[4][4];
        auto checked = [&](int32_t k) {
            const int64_t x0 = 2 * int64_t(k) - padX;
            for (int i = 0; i < 4; ++i)
                LoadChecked(d[i], row, x0 + i, input.width);
            TransformWindow(transformed + int64_t(k) * 16, d[0], d[1], d[2], d[3]);
        };
        const int32_t middleFirst = std::min(leftPairs, pairs());
        for (int32_t k = 0; k < middleFirst; ++k)
            checked(k);
        for (int32_t k = middleFirst; k < middleEnd; ++k) {
            const float* window = row + (2 * int64_t(k) - padX) * 4;
            TransformWindow(transformed + int64_t(k) * 16, window, window + 4, window + 8,
                            window + 12);
        }
        for (int32_t k = std::max(middleFirst, middleEnd); k < pairs(); ++k)
            checked(k);
    }

    // m_t = sum over the kRows rows of T_j[t] * W_j[t]; the pair's outputs
    // are m0 + m1 + m2 and m3 + m1 - m2, the second only inside the row.
    template <int kRows>
    void MultiplyRows(float* out, const float* const* rows, const float* kernelRows) const
    {
        for (int32_t k = 0; k < pairs(); ++k) {
            float m[4][4];
            for (int t = 0; t < 4; ++t) {
                for (int c = 0; c < 4; ++c) {
                    float sum = rows[0][k * 16 + t * 4 + c] * kernelRows[t * 4 + c];
                    for (int j = 1; j < kRows; ++j)
                        sum += rows[j][k * 16 + t * 4 + c] * kernelRows[j * 16 + t * 4 + c];
                    m[t][c] = sum;
                }
            }
            float* pair = out + int64_t(k) * 8;
            for (int c = 0; c < 4; ++c)
                pair[c] = (m[0][c] + m[1][c]) + m[2][c];
            if (2 * k + 1 < output.width) {
                for (int c = 0; c < 4; ++c)
                    pair[4 + c] = m[3][c] + (m[1][c] - m[2][c]);
            }
        }
    }
};

} // namespace

CXnConvolutionDepthwise3x3::CXnConvolutionDepthwise3x3(const xn::XnConvolutionGeometry* geometry,
                                                       CXnBackend* backend, const float* weights,
                                                       int64_t, const float* biases,
                                                       int64_t biasCount)
    : CXnCpuConvolution(geometry, backend),
      m_packed(backend, biasCount * 3 * kTransformedTaps, 3 * kTransformedTaps, biases, biasCount)
{
    valid = m_packed.acquired();
    if (!valid)
        return;
    // G of F(2,3) per kernel row: (g0, (g0 + g1 + g2) / 2, (g0 - g1 + g2) / 2,
    // g2); lanes of missing channels stay 0.
    float* packed = m_packed.weightData();
    std::memset(packed, 0, size_t((biasCount + 3) / 4 * kBlockWeights) * sizeof(float));
    for (int64_t i = 0; i < biasCount; ++i) {
        for (int r = 0; r < 3; ++r) {
            const float* g = weights + 9 * i + 3 * r;
            float* taps = packed + (i / 4) * kBlockWeights + r * 16 + i % 4;
            taps[0] = g[0];
            taps[4] = ((g[1] + g[0]) + g[2]) * 0.5f;
            taps[8] = ((g[0] - g[1]) + g[2]) * 0.5f;
            taps[12] = g[2];
        }
    }
}

CXnErrorCode CXnConvolutionDepthwise3x3::OnResize(const std::vector<CXnTensor*>& inputs,
                                                  const std::vector<CXnTensor*>& outputs,
                                                  const xn::Op* op)
{
    if (!m_packed.FitsDepthwise(inputs[0], outputs[0]))
        return CXnErrorCode::InvalidInput;
    CXnCpuConvolution::OnResize(inputs, outputs, op);
    m_jobs.clear();
    const XnPlaneExtents input(inputs[0]);
    const XnPlaneExtents output(outputs[0]);
    const int32_t threads = static_cast<CXnCpuBackend*>(backend())->ThreadCount();
    const int32_t pairs = (output.width + 1) / 2;
    XnPlannedBuffer rowCache(backend(), {threads, 3, pairs * kTransformedTaps, 4});
    if (!rowCache.acquired())
        return CXnErrorCode::OutOfMemory;
    const int32_t leftPairs = (m_padX + 1) / 2;
    Depthwise3x3Plan plan{m_padX,
                          m_padY,
                          input,
                          output,
                          inputs[0]->dim[0].stride,
                          outputs[0]->dim[0].stride,
                          static_cast<const float*>(inputs[0]->host),
                          static_cast<float*>(outputs[0]->host),
                          m_packed.weightData(),
                          static_cast<const float*>(m_packed.biases()->host),
                          rowCache.data(),
                          GetPostFunction(),
                          std::min(threads, output.blocks()),
                          leftPairs,
                          std::min(pairs, std::max(leftPairs, (m_padX + input.width - 4) / 2))};
    m_jobs.push_back({[plan](int32_t t) { plan.Run(t); }, plan.parts});
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnConvolutionDepthwise3x3::OnExecute(const std::vector<CXnTensor*>&,
                                                   const std::vector<CXnTensor*>&)
{
    XnRunJobs(backend(), m_jobs);
    return CXnErrorCode::NoError;
}
