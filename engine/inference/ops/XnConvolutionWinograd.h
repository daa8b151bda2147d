#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnPackedWeights.h"
#include "engine/inference/ops/XnWinogradTransforms.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include <vector>

// Whether Winograd can compute the geometry: a square kernel larger than 1
// with unit strides and dilations.
bool XnWinogradApplies(const XnConvolutionGeometryValues& geometry);
// The unit m for these extents and threads, or 0 when Winograd does not
// pay: each unit whose window m + k - 1 has transforms is scored by the
// multiplications it saves against its transform cost, with a fixed
// penalty of 0.12 alpha^2 / k^2; the best score must reach 1.
int32_t XnWinogradChooseUnit(const XnConvolutionGeometryValues& geometry, const CXnTensor* input,
                             const CXnTensor* output, int32_t threads);

// The float convolution F(m x m, k x k): output tiles of m x m, each
// tile's alpha x alpha input window transformed (Bt d B), multiplied
// channel-wise with the transformed weights as alpha^2 products of one
// 12-tile group each, and transformed back (At M A). The unit and the
// transformed weights are fixed at construction. NC4HW4 in and out.
class CXnConvolutionWinograd : public CXnCpuConvolution {
public:
    // `weights` holds [oc][ic][k][k] values, `biases` oc; the caller has
    // checked the counts and the unit. Invalid when static storage is
    // exhausted.
    CXnConvolutionWinograd(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                           const float* weights, int64_t weightCount, const float* biases,
                           int64_t biasCount, int32_t unit);

    // Plans the per-task buffers and records the jobs of these extents;
    // OutOfMemory when a buffer cannot be had, InvalidInput when input 0 or
    // output 0 does not hold the packed channels.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

    int32_t unit() const { return m_unit; }

protected:
    ~CXnConvolutionWinograd() override = default;

private:
    const int32_t m_unit;
    const int32_t m_alpha;
    // Transformed weights {alpha^2, ceil(oc / 4), ic, 1, 4}: plane xy is the
    // B operand of product xy.
    XnPackedWeights m_packed;
    XnWinogradTransform m_sourceTransform;
    XnWinogradTransform m_destTransform;
    std::vector<XnThreadTask> m_jobs;
    std::vector<float> m_panels;
};
