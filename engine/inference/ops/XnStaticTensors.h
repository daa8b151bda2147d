#pragma once

#include <cstdint>
#include <vector>

class CXnBackend;
class CXnTensor;

// Float tensors in a backend's static storage: the packed weights and biases
// that an execution makes once at construction and keeps for its life.

// A tensor of the shape with static memory, or null when storage is exhausted.
CXnTensor* XnAcquireStaticTensor(CXnBackend* backend, const std::vector<int32_t>& shape);
// Gives the memory back and drops the tensor; null is allowed.
void XnReleaseStaticTensor(CXnBackend* backend, CXnTensor* tensor);
// The `count` biases followed by zeros up to a whole block of 4, or null.
CXnTensor* XnAcquireStaticBiases(CXnBackend* backend, const float* biases, int32_t count);
