#pragma once

#include "engine/inference/ops/XnCpuConvolution.h"
#include "engine/inference/ops/XnPackedWeights.h"
#include "engine/inference/runtime/XnTensor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CXnStrassenMatrixComputer;

// How the product of a 1x1 convolution is cut into units that run side by
// side on the pool: by columns (each unit all output blocks of its columns)
// or by output channel blocks (each unit all columns of its blocks).
struct XnUnitSplit {
    bool byColumns = false;
    // (first, count) per unit, in columns or in output blocks; a count of 0
    // or less marks a unit with nothing to do.
    std::vector<std::pair<int64_t, int64_t>> units;
};
// Columns for wide products (more than 96 per thread and more columns than
// output blocks), output blocks otherwise.
XnUnitSplit XnSplitUnits(int64_t columns, int32_t outputBlocks, int32_t threads);

// Every float convolution whose kernel is 1 x 1, as the matrix product of
// the ic x oc weights with the input positions it samples (E = batch x
// output plane columns), by Strassen computers. Batches, pads and strides
// other than 1 first gather the sampled positions into a dense left matrix
// and copy the result back into the output.
class CXnConvolution1x1Strassen : public CXnCpuConvolution {
public:
    // `weights` holds [oc][ic] values, `biases` oc; the caller has checked
    // the counts. Invalid ("Not Enough Memory") when static storage is
    // exhausted.
    CXnConvolution1x1Strassen(const xn::XnConvolutionGeometry* geometry, CXnBackend* backend,
                              const float* weights, int64_t weightCount, const float* biases,
                              int64_t biasCount);

    // InvalidInput when input 0 or output 0 does not hold the packed channels,
    // OutOfMemory when the plan cannot be made.
    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override;

protected:
    ~CXnConvolution1x1Strassen() override = default;

private:
    struct Unit;
    using PreTransform = std::function<void(const float* input, float* matrix)>;

    PreTransform ChoosePreTransform(const XnPlaneExtents& input, const XnPlaneExtents& output);
    CXnErrorCode EncodeUnits(const XnUnitSplit& split, float* left, float* result, int64_t columns,
                             int32_t inputChannels, int32_t outputBlocks);
    void CopyBack(const float* result, float* output) const;

    XnPackedWeights m_packed;
    std::vector<std::unique_ptr<Unit>> m_units;
    bool m_needsTransform = false;
    PreTransform m_preTransform;
    float* m_transformedInput = nullptr;
    float* m_transformedOutput = nullptr;
    // What the copy-back needs of the latest resize.
    int32_t m_batch = 0;
    int32_t m_outputBlocks = 0;
    int64_t m_plane = 0;
};
