#pragma once

#include <cstdint>

class CXnTensor;

// Computes output = op(A, B) element by element for one operation kind and
// element type, over four operand patterns: A a single element, B a single
// element, equal shapes, and general broadcasting over six positions.
using XnBinaryElementKernel = void (*)(const CXnTensor* a, const CXnTensor* b, CXnTensor* output);

// The kernel of the kind for 32-bit signed integers or floats, or null when
// the kind has none for that type (3 to 5, 18 and values outside 0 to 22;
// RaiseToPower and ArcTangentQuotient on integers, LogicalOr on floats).
// Integer Divide and its floor variants never trap: x / 0 is 0 and
// -2147483648 / -1 is -2147483648.
XnBinaryElementKernel XnIntBinaryKernel(int32_t kind);
XnBinaryElementKernel XnFloatBinaryKernel(int32_t kind);
