#pragma once

#include <cstdint>

// The op types the runtime itself refers to (field 5 of Op); the model may
// hold any id of the 519 slots.
enum XnOpType : int32_t {
    XnOpType_BatchToSpaceND = 5,
    XnOpType_Const = 11,
    XnOpType_Convolution = 12,
    XnOpType_ConvolutionDepthwise = 13,
    XnOpType_Crop = 14,
    XnOpType_Input = 34,
    XnOpType_Interp = 35,
    XnOpType_Padding = 45,
    XnOpType_Pooling = 47,
    XnOpType_PriorBox = 50,
    XnOpType_Rank = 66,
    XnOpType_Reduction = 68,
    XnOpType_Reshape = 73,
    XnOpType_Resize = 74,
    XnOpType_Shape = 80,
    XnOpType_Size = 82,
    XnOpType_SpaceToBatchND = 86,
    XnOpType_Transpose = 100,
    XnOpType_Dilation2D = 121,
    XnOpType_ConvertTensor = 129,
    XnOpType_ZerosLike = 258,
    XnOpType_ZeroGrad = 268,
    XnOpType_ConvInt8 = 513,
    XnOpType_DepthwiseConvInt8 = 515,
    XnOpType_PoolInt8 = 516,
};

// The name of a model op type (field 5 of Op) for messages: one of the 146
// named types of the 519 slots, the empty string for the others and for any
// type outside them.
const char* XnOpTypeName(int32_t type);

// Whether an op of the type reads the values of its input at `index` (true)
// or only its shape (false). Decides constant folding and cross-backend
// copies of inputs.
bool XnOpNeedsInputContent(int32_t type, int index);
