#pragma once

#include <cstdint>

// The op types the runtime itself refers to (field 5 of Op); the model may
// hold any id of the 519 slots.
enum XnOpType : int32_t {
    XnOpType_ArgMax = 2,
    XnOpType_BatchToSpaceND = 5,
    XnOpType_BinaryOp = 7,
    XnOpType_Cast = 9,
    XnOpType_Concat = 10,
    XnOpType_Const = 11,
    XnOpType_Convolution = 12,
    XnOpType_ConvolutionDepthwise = 13,
    XnOpType_Crop = 14,
    XnOpType_Eltwise = 22,
    XnOpType_Fill = 27,
    XnOpType_Gather = 30,
    XnOpType_GatherV2 = 31,
    XnOpType_Input = 34,
    XnOpType_Interp = 35,
    XnOpType_MatMul = 39,
    XnOpType_NonMaxSuppressionV2 = 42,
    XnOpType_Padding = 45,
    XnOpType_Permute = 46,
    XnOpType_Pooling = 47,
    XnOpType_PReLU = 49,
    XnOpType_PriorBox = 50,
    XnOpType_QuantizedConcat = 54,
    XnOpType_Rank = 66,
    XnOpType_Reduction = 68,
    XnOpType_ReLU = 69,
    XnOpType_ReLU6 = 70,
    XnOpType_Reshape = 73,
    XnOpType_Resize = 74,
    XnOpType_Scale = 77,
    XnOpType_Shape = 80,
    XnOpType_Sigmoid = 81,
    XnOpType_Size = 82,
    XnOpType_Slice = 83,
    XnOpType_Softmax = 85,
    XnOpType_SpaceToBatchND = 86,
    XnOpType_Squeeze = 90,
    XnOpType_StridedSlice = 91,
    XnOpType_Transpose = 100,
    XnOpType_Unsqueeze = 107,
    XnOpType_ScatterNd = 118,
    XnOpType_Dilation2D = 121,
    XnOpType_ConvertTensor = 129,
    XnOpType_ArgMin = 130,
    XnOpType_ZerosLike = 258,
    XnOpType_TrainableParam = 266,
    XnOpType_ZeroGrad = 268,
    XnOpType_ConvInt8 = 513,
    XnOpType_Int8ToFloat = 514,
    XnOpType_DepthwiseConvInt8 = 515,
    XnOpType_PoolInt8 = 516,
    XnOpType_FloatToInt8 = 517,
    XnOpType_EltwiseInt8 = 518,
};

// The name of a model op type (field 5 of Op) for messages: one of the 146
// named types of the 519 slots, the empty string for the others and for any
// type outside them.
const char* XnOpTypeName(int32_t type);

// Whether an op of the type reads the values of its input at `index` (true)
// or only its shape (false). Decides constant folding and cross-backend
// copies of inputs.
bool XnOpNeedsInputContent(int32_t type, int index);
