#pragma once

#include <cstdint>
#include <vector>

class CXnBackend;
class CXnTensor;
namespace xn {
struct XnInt8QuantParams;
}

// The tensor scales (one per channel) of a quantisation table; empty
// without the table or its list.
std::vector<float> XnTensorScales(const xn::XnInt8QuantParams* params);

// A packed (NC4HW4) tensor seen as planes: per batch item, `blocks` channel
// blocks of `pixels` pixels of 4 lanes each.
struct XnPackedPlanes {
    int32_t batch = 0;
    int64_t batchStride = 0; // in elements
    int32_t blocks = 0;
    int32_t pixels = 1;

    explicit XnPackedPlanes(const CXnTensor* tensor);
    // Whether the tensor is packed and holds exactly these planes.
    bool Matches(const CXnTensor* tensor) const;
};

// One scale per channel in the backend's static storage, made once at
// construction and held for the execution's life: the n scales followed by
// zeros up to a whole block of 4, so that the lanes of channels the tensor
// pads out scale to 0.
class XnChannelScales {
public:
    XnChannelScales(CXnBackend* backend, const std::vector<float>& scales);
    XnChannelScales(const XnChannelScales&) = delete;
    XnChannelScales& operator=(const XnChannelScales&) = delete;
    ~XnChannelScales();

    // False without scales or when static storage was exhausted.
    bool acquired() const { return m_tensor != nullptr; }
    const float* data() const;
    // Whether there is a scale for every channel block of a packed tensor.
    bool Covers(const CXnTensor* tensor) const;

private:
    CXnBackend* m_backend;
    CXnTensor* m_tensor = nullptr;
};
