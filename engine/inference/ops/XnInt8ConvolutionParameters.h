#pragma once

#include "engine/inference/runtime/XnModel_generated.h"

#include <cstdint>

class CXnBackend;
class CXnTensor;

// The quantised lists of an int8 convolution op (XnConvolutionParams'
// int8_quant), when they hold at least `weightCount` weights and one bias
// and one scale per output channel of the geometry; otherwise null and a
// log line naming the op.
const xn::XnInt8QuantParams* XnInt8ConvolutionLists(const xn::Op* op, int64_t weightCount);

// An int8 convolution's per-channel biases and scales in its backend's
// static storage, each padded with zeros to whole blocks of 4 channels, and
// room for its packed weights (16-bit values), zeroed for the execution to
// fill. Made once at construction, kept for the execution's life.
class XnInt8ConvolutionParameters {
public:
    XnInt8ConvolutionParameters(CXnBackend* backend, const xn::XnInt8QuantParams* lists,
                                int32_t channels, int64_t weightValues);
    XnInt8ConvolutionParameters(const XnInt8ConvolutionParameters&) = delete;
    XnInt8ConvolutionParameters& operator=(const XnInt8ConvolutionParameters&) = delete;
    ~XnInt8ConvolutionParameters();

    // False when static storage was exhausted.
    bool acquired() const { return m_weights && m_biases && m_scales; }
    int16_t* weights() const;
    const int32_t* biases() const;
    const float* scales() const;

private:
    CXnBackend* m_backend;
    CXnTensor* m_weights;
    CXnTensor* m_biases;
    CXnTensor* m_scales;
};
