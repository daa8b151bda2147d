#pragma once

#include "engine/inference/runtime/XnTensor.h"

#include <cstdint>
#include <vector>

class CXnBackend;

// A tensor of that shape and type in the backend's static storage, or null
// when the storage is exhausted; given back by XnReleaseStatic (null is
// ignored).
CXnTensor* XnAcquireStatic(CXnBackend* backend, const std::vector<int32_t>& shape,
                           CXnElementType type = CXnElementType{});
void XnReleaseStatic(CXnBackend* backend, CXnTensor* tensor);

// A float convolution's weights and biases in its backend's static storage,
// made once at construction and kept for the execution's life: room for the
// weights packed as the B operand of the tile multiply, {ceil(oc / 4),
// kernel positions x ic, 4}, which the execution fills, and the oc biases
// followed by zeros up to a whole block of 4.
class XnPackedWeights {
public:
    // oc = biasCount, ic = weightCount / oc / kernelPositions.
    XnPackedWeights(CXnBackend* backend, int64_t weightCount, int32_t kernelPositions,
                    const float* biases, int64_t biasCount);
    XnPackedWeights(const XnPackedWeights&) = delete;
    XnPackedWeights& operator=(const XnPackedWeights&) = delete;
    ~XnPackedWeights();

    // False when static storage was exhausted.
    bool acquired() const { return m_weights && m_biases; }
    // Whether the input and the output hold the channels the weights were
    // packed for.
    bool Fits(const CXnTensor* input, const CXnTensor* output) const;
    // The same for a depthwise convolution: both hold the oc channels.
    bool FitsDepthwise(const CXnTensor* input, const CXnTensor* output) const;

    int32_t inputChannels() const { return m_inputChannels; }
    CXnTensor* weights() const { return m_weights; }
    CXnTensor* biases() const { return m_biases; }
    float* weightData() const;

private:
    CXnBackend* m_backend;
    int32_t m_inputChannels;
    int32_t m_outputChannels;
    CXnTensor* m_weights;
    CXnTensor* m_biases;
};
