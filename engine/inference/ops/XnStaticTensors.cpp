/*
 * Ties a tensor's lifetime to its static backend storage, so callers get either a tensor with
 * memory acquired or null.
 */
#include "engine/inference/ops/XnStaticTensors.h"

#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>

CXnTensor* XnAcquireStaticTensor(CXnBackend* backend, const std::vector<int32_t>& shape)
{
    CXnTensor* tensor = CXnTensor::CreateWithShape(shape, CXnElementType{}, CXnTensorLayout::NCHW);
    // A null tensor skips the backend call and is returned as null below.
    if (tensor && !backend->OnAcquireBuffer(tensor, CXnStorageKind::Static)) {
        tensor->release();
        return nullptr;
    }
    return tensor;
}

void XnReleaseStaticTensor(CXnBackend* backend, CXnTensor* tensor)
{
    if (!tensor)
        return;
    // The buffer goes back first, because release() may drop the last reference to the tensor.
    backend->OnReleaseBuffer(tensor, CXnStorageKind::Static);
    tensor->release();
}

CXnTensor* XnAcquireStaticBiases(CXnBackend* backend, const float* biases, int32_t count)
{
    // Rounds up to a multiple of 4: 5 gives 8 / 4 * 4 = 8, and 8 stays 8.
    const int32_t padded = (count + 3) / 4 * 4;
    CXnTensor* tensor = XnAcquireStaticTensor(backend, {padded});
    if (tensor) {
        auto* values = static_cast<float*>(tensor->host);
        std::copy(biases, biases + count, values);
        std::fill(values + count, values + padded, 0.0f);
    }
    return tensor;
}
