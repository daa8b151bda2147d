#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnPackedWeights.h"
#include "engine/inference/runtime/XnThreadPool.h"

#include <cstdint>
#include <vector>

// The general float convolution: output positions are taken 12 at a time,
// their input windows gathered into a column buffer (im2col), packed into one
// tile of the matrix multiply and multiplied with the packed weights, the
// multiply adding the bias and clamping. Tiles are dealt out to the pool.
// Inputs {input, packed weights, biases} (no bias with two inputs), NC4HW4;
// the weights are read at resize (the wide path lays them out as panels
// then), so they must not change between resize and execution.
class CXnConvolutionTiledExecutorBasic : public CXnCpuConvolution {
public:
    using CXnCpuConvolution::CXnCpuConvolution;

    // Plans the scratch buffers and records the job of these extents,
    // replacing the previous one; OutOfMemory when a buffer cannot be had.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnConvolutionTiledExecutorBasic() override = default;

private:
    std::vector<XnThreadTask> m_jobs;
    std::vector<float> m_panels;
};

// Packs the weights and biases once, then hands the work to the inner
// CXnConvolutionTiledExecutorBasic. Packed weights: block z of 4 output
// channels holds, for kernel position k (row-major) and input channel j, row
// k * ic + j of 4 floats (0 beyond the output channels).
class CXnConvolutionTiledExecutor : public CXnExecution {
public:
    // `weights` holds [oc][ic][ky][kx] values, `biases` oc; the caller has
    // checked the counts. Invalid when static storage is exhausted.
    CXnConvolutionTiledExecutor(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                                const float* weights, int64_t weightCount, const float* biases,
                                int64_t biasCount);

    // InvalidInput when input 0 or output 0 does not hold the packed channels.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnConvolutionTiledExecutor() override;

private:
    XnPackedWeights m_packed;
    CXnConvolutionTiledExecutorBasic* m_inner = nullptr;
    // The input, the packed weights and biases: kept so that a run builds no list.
    std::vector<CXnTensor*> m_innerInputs;
};
