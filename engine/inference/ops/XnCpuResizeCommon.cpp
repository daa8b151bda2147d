/*
 * Resamples packed float images in two passes, first along the columns and then along the rows.
 * The Fill functions turn each output position into clamped source positions and a weight, which
 * the drivers look up without any bounds checks of their own. ForEachBlock spreads the channel
 * blocks over the pool, and the bilinear and cubic drivers cache horizontally interpolated rows in
 * a per-thread part of the line buffer. The tables and the line buffer must therefore be planned
 * for the same extents, and with the row count of the driver that will run.
 */
#include "engine/inference/ops/XnCpuResizeCommon.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/ops/XnCpuOpSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

namespace {

// Takes 64 bits so that the large values FloorIndex may return, and their neighbours, are limited
// before narrowing. The extent must be at least 1, since the upper bound is extent - 1.
int32_t Clamp(int64_t value, int32_t extent)
{
    return value < 0 ? 0 : int32_t(std::min<int64_t>(value, extent - 1));
}

// floor(s) as an index; positions far outside any tensor (or NaN, from a
// scale of 0) are held where the clamp treats them alike.
int64_t FloorIndex(float s)
{
    const float limit = float(int64_t(1) << 40);
    // The negated comparison is also true for NaN, which must not reach the integer conversion
    // below. The -1 is then clamped to source position 0.
    if (!(s > -limit))
        return -1;
    return int64_t(std::floor(std::min(s, limit)));
}

// Catmull-Rom through p0 .. p3 at t, in this order of evaluation.
__m128 Cubic(__m128 p0, __m128 p1, __m128 p2, __m128 p3, __m128 t)
{
    // The value at t = 0 is p1 and at t = 1 it is p2, so p0 and p3 shape only the slopes. For 0,
    // 1, 2, 3 the terms a and b vanish and c is 1, giving 1 + t.
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 d10 = _mm_sub_ps(p1, p0);
    const __m128 d12 = _mm_sub_ps(p1, p2);
    const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_sub_ps(p3, p2), d10), half), d12);
    const __m128 b =
        _mm_sub_ps(_mm_sub_ps(p2, _mm_add_ps(d12, d10)), _mm_mul_ps(_mm_add_ps(p3, p1), half));
    const __m128 c = _mm_mul_ps(_mm_sub_ps(p2, p0), half);
    __m128 value = _mm_add_ps(_mm_mul_ps(a, t), b);
    value = _mm_add_ps(_mm_mul_ps(value, t), c);
    return _mm_add_ps(_mm_mul_ps(value, t), p1);
}

// (1 - f) * a + f * b, lane by lane.
__m128 Blend(__m128 a, __m128 b, float f)
{
    return _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.0f - f), a), _mm_mul_ps(_mm_set1_ps(f), b));
}

} // namespace

CXnErrorCode CXnCpuResizeCommon::OnResize(const std::vector<CXnTensor*>& inputs,
                                          const std::vector<CXnTensor*>& outputs, const xn::Op*)
{
    const CXnTensor* input = inputs[0];
    const CXnTensor* output = outputs[0];
    const auto suits = [](const CXnTensor* tensor) {
        return tensor->layout == CXnTensorLayout::NC4HW4 && tensor->dimensions == 4 &&
               tensor->type == CXnElementType{};
    };
    // The drivers read both hosts as floats in blocks of 4 lanes and use the input's batch and
    // block count to address the output too, so both must agree before any table is planned.
    if (suits(input) && suits(output) && input->dim[1].extent == output->dim[1].extent &&
        input->dim[0].extent == output->dim[0].extent)
        return PlanSampling(input, output);
    EkDebugLogError("Resize: only packed 4-dimensional floats of the same channels");
    return CXnErrorCode::NotSupported;
}

void CXnCpuResizeCommon::FillLinearTable(XnSampleTable* table, int32_t outputExtent,
                                         int32_t inputExtent,
                                         const std::function<float(int32_t)>& position)
{
    table->taps = 2;
    table->positions.resize(size_t(outputExtent) * 2);
    table->weights.resize(size_t(outputExtent));
    for (int32_t x = 0; x < outputExtent; ++x) {
        const float s = position(x);
        const int64_t i = FloorIndex(s);
        // The weight comes from the unclamped index. At s = -0.25 the index is -1 and the weight
        // 0.75, but both taps clamp to 0, so the blend gives the border pixel whatever the weight.
        // The far border works the same way.
        table->weights[x] = s - float(i);
        table->positions[2 * x] = Clamp(i, inputExtent);
        table->positions[2 * x + 1] = Clamp(i + 1, inputExtent);
    }
}

void CXnCpuResizeCommon::FillNearestTable(XnSampleTable* table, int32_t outputExtent,
                                          int32_t inputExtent, float scale)
{
    table->taps = 1;
    table->positions.resize(size_t(outputExtent));
    // ResizeNearest reads just the positions; the zero weights keep the table's sizes consistent.
    table->weights.assign(size_t(outputExtent), 0.0f);
    // Here the scale multiplies the output position: with 0.5, position 5 takes source position 2.
    for (int32_t x = 0; x < outputExtent; ++x)
        table->positions[x] = Clamp(FloorIndex(float(x) * scale), inputExtent);
}

void CXnCpuResizeCommon::FillCubicTable(XnSampleTable* table, int32_t outputExtent,
                                        int32_t inputExtent)
{
    table->taps = 4;
    table->positions.resize(size_t(outputExtent) * 4);
    table->weights.resize(size_t(outputExtent));
    for (int32_t x = 0; x < outputExtent; ++x) {
        // One output position has no spread to divide: it samples position 0.
        const float s = outputExtent == 1
                            ? 0.0f
                            : float(x) / float(outputExtent - 1) * float(inputExtent) - 0.5f;
        const int64_t k = int64_t(s); // toward zero, while the weight takes the floor
        table->weights[x] = s - std::floor(s);
        // Tap 1 is k itself and becomes p1 of Cubic. With 5 outputs over 8 inputs, x = 1 gives s =
        // 1.5 and taps 0, 1, 2, 3 at weight 0.5; x = 4 gives s = 7.5 and taps 6, 7, 7, 7 after
        // clamping.
        for (int32_t tap = 0; tap < 4; ++tap)
            table->positions[4 * x + tap] = Clamp(k - 1 + tap, inputExtent);
    }
}

CXnErrorCode CXnCpuResizeCommon::PlanLineBuffer(int32_t outputWidth, int32_t rows)
{
    const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
    // The size is in floats, 4 lanes to a pixel: width 10 with 2 rows and 3 threads needs 240. The
    // object is kept after its release because the drivers fetch the address from it at execution.
    m_lineBuffer = std::make_unique<XnPlannedBuffer>(
        backend(), std::vector<int32_t>{outputWidth * 4 * rows * threads});
    if (!m_lineBuffer->acquired())
        return CXnErrorCode::OutOfMemory;
    m_lineBuffer->Release();
    return CXnErrorCode::NoError;
}

void CXnCpuResizeCommon::ForEachBlock(
    const CXnTensor* input, CXnTensor* output,
    const std::function<void(int32_t, const float*, float*)>& block) const
{
    const XnPlaneExtents in(input);
    const XnPlaneExtents out(output);
    const int64_t inPlane = int64_t(in.height) * in.width * 4;
    const int64_t outPlane = int64_t(out.height) * out.width * 4;
    // The input's block count serves for the output as well, since OnResize accepted equal
    // channels only.
    const int32_t blocks = in.blocks();
    const int32_t threads = XnCpuBackendOf(this)->ThreadCount();
    for (int32_t n = 0; n < in.batch; ++n) {
        const float* source = static_cast<const float*>(input->host) + n * blocks * inPlane;
        float* destination = static_cast<float*>(output->host) + n * blocks * outPlane;
        XnRunOnPool(this, threads, [&](int32_t t) {
            // With 5 blocks and 2 threads, thread 0 takes blocks 0, 2, 4 and thread 1 takes 1, 3.
            // No output plane is written by two threads, so no locking is needed.
            for (int32_t z = t; z < blocks; z += threads)
                block(t, source + z * inPlane, destination + z * outPlane);
        });
    }
}

void CXnCpuResizeCommon::ResizeBilinear(const CXnTensor* input, CXnTensor* output) const
{
    const int32_t width = input->dim[3].extent;
    const int32_t outWidth = output->dim[3].extent;
    const int32_t outHeight = output->dim[2].extent;
    const int32_t* columns = m_columns.positions.data();
    const float* columnWeights = m_columns.weights.data();
    float* line = m_lineBuffer->data();
    ForEachBlock(input, output, [&](int32_t t, const float* source, float* destination) {
        // A thread's share is two rows of outWidth * 4 floats, which is why shares start outWidth
        // * 8 apart. This relies on a line buffer planned with at least 2 rows.
        float* rows[2] = {line + int64_t(t) * outWidth * 8,
                          line + int64_t(t) * outWidth * 8 + int64_t(outWidth) * 4};
        // Tags name the source row held in each slot. They start anew for each block, because a
        // cached row belongs to one source plane; -1 matches no clamped position.
        int32_t tags[2] = {-1, -1};
        const auto interpolate = [&](int32_t slot, int32_t y) {
            const float* row = source + int64_t(y) * width * 4;
            for (int32_t x = 0; x < outWidth; ++x)
                _mm_storeu_ps(rows[slot] + x * 4,
                              Blend(_mm_loadu_ps(row + columns[2 * x] * 4),
                                    _mm_loadu_ps(row + columns[2 * x + 1] * 4), columnWeights[x]));
            tags[slot] = y;
        };
        for (int32_t y = 0; y < outHeight; ++y) {
            const int32_t y0 = m_rows.positions[2 * y];
            const int32_t y1 = m_rows.positions[2 * y + 1];
            // Slots are swapped by index instead of copying rows. With tags {3, 4} and the pair 4,
            // 5, s0 becomes slot 1 and row 5 replaces row 3 in slot 0. Output rows that fall
            // between the same two source rows interpolate nothing new.
            int32_t s0 = tags[0] == y0 ? 0 : (tags[1] == y0 ? 1 : -1);
            if (s0 < 0) {
                s0 = tags[0] == y1 ? 1 : 0; // keep the row the pair needs next
                interpolate(s0, y0);
            }
            // At a clamped border y0 equals y1, and testing slot s0 first lets one cached row
            // serve as both ends.
            int32_t s1 = tags[s0] == y1 ? s0 : (tags[1 - s0] == y1 ? 1 - s0 : -1);
            if (s1 < 0) {
                s1 = 1 - s0;
                interpolate(s1, y1);
            }
            const float g = m_rows.weights[y];
            float* target = destination + int64_t(y) * outWidth * 4;
            for (int32_t x = 0; x < outWidth; ++x)
                _mm_storeu_ps(target + x * 4, Blend(_mm_loadu_ps(rows[s0] + x * 4),
                                                    _mm_loadu_ps(rows[s1] + x * 4), g));
        }
    });
}

void CXnCpuResizeCommon::ResizeNearest(const CXnTensor* input, CXnTensor* output) const
{
    const int32_t width = input->dim[3].extent;
    const int32_t outWidth = output->dim[3].extent;
    const int32_t outHeight = output->dim[2].extent;
    // Whole pixels are copied straight from the source, so this driver needs no line buffer.
    ForEachBlock(input, output, [&](int32_t, const float* source, float* destination) {
        for (int32_t y = 0; y < outHeight; ++y) {
            const float* row = source + int64_t(m_rows.positions[y]) * width * 4;
            float* target = destination + int64_t(y) * outWidth * 4;
            for (int32_t x = 0; x < outWidth; ++x)
                std::memcpy(target + x * 4, row + m_columns.positions[x] * 4, 4 * sizeof(float));
        }
    });
}

void CXnCpuResizeCommon::ResizeCubic(const CXnTensor* input, CXnTensor* output) const
{
    const int32_t width = input->dim[3].extent;
    const int32_t outWidth = output->dim[3].extent;
    const int32_t outHeight = output->dim[2].extent;
    const int32_t* columns = m_columns.positions.data();
    float* line = m_lineBuffer->data();
    ForEachBlock(input, output, [&](int32_t t, const float* source, float* destination) {
        // Four cached rows of 4 lanes take 16 floats per output column, so the line buffer must be
        // planned with 4 rows for this driver.
        float* cache = line + int64_t(t) * outWidth * 16;
        int32_t tags[4] = {-1, -1, -1, -1};
        for (int32_t y = 0; y < outHeight; ++y) {
            const int32_t* needed = m_rows.positions.data() + 4 * y;
            const float* rows[4];
            for (int32_t i = 0; i < 4; ++i) {
                const int32_t* held = std::find(tags, tags + 4, needed[i]);
                if (held == tags + 4) {
                    // A slot whose row this output row does not need.
                    const int32_t slot = int32_t(
                        std::find_if(tags, tags + 4,
                                     [&](int32_t tag) {
                                         return std::find(needed, needed + 4, tag) == needed + 4;
                                     }) -
                        tags);
                    float* row = cache + int64_t(slot) * outWidth * 4;
                    const float* from = source + int64_t(needed[i]) * width * 4;
                    for (int32_t x = 0; x < outWidth; ++x) {
                        const int32_t* c = columns + 4 * x;
                        _mm_storeu_ps(row + x * 4, Cubic(_mm_loadu_ps(from + c[0] * 4),
                                                         _mm_loadu_ps(from + c[1] * 4),
                                                         _mm_loadu_ps(from + c[2] * 4),
                                                         _mm_loadu_ps(from + c[3] * 4),
                                                         _mm_set1_ps(m_columns.weights[x])));
                    }
                    tags[slot] = needed[i];
                    held = tags + slot;
                }
                // Clamped borders can name the same row several times; those entries then point to
                // one cached row.
                rows[i] = cache + (held - tags) * int64_t(outWidth) * 4;
            }
            const __m128 weight = _mm_set1_ps(m_rows.weights[y]);
            float* target = destination + int64_t(y) * outWidth * 4;
            for (int32_t x = 0; x < outWidth; ++x)
                _mm_storeu_ps(target + x * 4,
                              Cubic(_mm_loadu_ps(rows[0] + x * 4), _mm_loadu_ps(rows[1] + x * 4),
                                    _mm_loadu_ps(rows[2] + x * 4), _mm_loadu_ps(rows[3] + x * 4),
                                    weight));
        }
    });
}
