#pragma once

#include "engine/inference/ops/XnPlannedBuffer.h"
#include "engine/inference/runtime/XnExecution.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// For each output column (or row): `taps` source positions and the weight
// of the interpolation between them.
struct XnSampleTable {
    int32_t taps = 0;
    std::vector<int32_t> positions;
    std::vector<float> weights;
};

// What the height-and-width resampling ops share: the sample tables made at
// resize and the three drivers over packed (NC4HW4) 4-dimensional floats.
// Pixels move as whole 4-lane vectors, so padding lanes stay 0. Each batch
// image is one pool run; thread t takes channel blocks t, t + T, ... and
// keeps its interpolated rows in its own share of the line buffer.
class CXnCpuResizeCommon : public CXnExecution {
public:
    using CXnExecution::CXnExecution;
    // Inputs and outputs other than packed 4-dimensional floats of the same
    // batch and channels are refused (2); then the op plans its tables.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;

protected:
    // The sample tables and the line buffer for this input and output.
    virtual CXnErrorCode PlanSampling(const CXnTensor* input, const CXnTensor* output) = 0;

    // Two taps per output position, floor(s) and the next, clamped into the
    // source, with the weight s - floor(s) of the second; s from `position`.
    static void FillLinearTable(XnSampleTable* table, int32_t outputExtent, int32_t inputExtent,
                                const std::function<float(int32_t)>& position);
    // One tap, floor(position * scale) clamped into the source.
    static void FillNearestTable(XnSampleTable* table, int32_t outputExtent, int32_t inputExtent,
                                 float scale);
    // Four taps around s = position / (outputExtent - 1) * inputExtent - 0.5
    // (0 for an output extent of 1), clamped into the source.
    static void FillCubicTable(XnSampleTable* table, int32_t outputExtent, int32_t inputExtent);

    // The line buffer holds `rows` interpolated rows per thread.
    CXnErrorCode PlanLineBuffer(int32_t outputWidth, int32_t rows);

    void ResizeBilinear(const CXnTensor* input, CXnTensor* output) const;
    void ResizeNearest(const CXnTensor* input, CXnTensor* output) const;
    void ResizeCubic(const CXnTensor* input, CXnTensor* output) const;

    XnSampleTable m_columns;
    XnSampleTable m_rows;
    float m_widthScale = 0.0f;
    float m_heightScale = 0.0f;

private:
    // Runs `block` for every channel block of every batch image: the thread,
    // the input block plane and the output block plane.
    void ForEachBlock(const CXnTensor* input, CXnTensor* output,
                      const std::function<void(int32_t, const float*, float*)>& block) const;

    std::unique_ptr<XnPlannedBuffer> m_lineBuffer;
};
