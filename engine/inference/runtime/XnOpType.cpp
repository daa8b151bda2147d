/*
 * Gives op types their printable names and tells which inputs an op reads by value. The names are
 * kept as sparse pairs, which the first lookup spreads into a table with one entry per slot, so
 * that later lookups only index. The input question is a switch without state; the pipeline asks
 * it when folding constants and when deciding whether to wrap an execution.
 */
#include "engine/inference/runtime/XnOpType.h"

#include <array>
#include <cstddef>

namespace {

// One more than the highest type listed below, 518. The loop that fills the table does not check
// its index, so a row with a larger type needs this raised first.
constexpr int32_t kOpTypeSlots = 519;

// The table copies only the name's pointer, so the text must live as long as the program, as a
// string literal does.
struct NamedOpType {
    int32_t type;
    const char* name;
};

// Every op type that has a name; the other slots are unnamed.
constexpr NamedOpType kNamedOpTypes[] = {
    {0, "AbsVal"},
    {1, "QuantizedAdd"},
    {2, "ArgMax"},
    {3, "AsString"},
    {4, "InstanceNorm"},
    {5, "BatchToSpaceND"},
    {6, "Bias"},
    {7, "BinaryOp"},
    {8, "Bnll"},
    {9, "Cast"},
    {10, "Concat"},
    {11, "Const"},
    {12, "Convolution"},
    {13, "ConvolutionDepthwise"},
    {14, "Crop"},
    {15, "CropAndResize"},
    {16, "Cubic"},
    {17, "Deconvolution"},
    {18, "DeconvolutionDepthwise"},
    {19, "Dequantize"},
    {20, "DetectionOutput"},
    {21, "Dropout"},
    {22, "Eltwise"},
    {23, "ELU"},
    {24, "Embed"},
    {25, "Exp"},
    {26, "ExpandDims"},
    {27, "Fill"},
    {28, "Flatten"},
    {29, "FloorMod"},
    {30, "Gather"},
    {31, "GatherV2"},
    {32, "Im2Seq"},
    {33, "InnerProduct"},
    {34, "Input"},
    {35, "Interp"},
    {36, "Log"},
    {37, "LRN"},
    {38, "LSTM"},
    {39, "MatMul"},
    {40, "MVN"},
    {41, "NonMaxSuppression"},
    {42, "NonMaxSuppressionV2"},
    {43, "Normalize"},
    {44, "Pack"},
    {45, "Padding"},
    {46, "Permute"},
    {47, "Pooling"},
    {48, "Power"},
    {49, "PReLU"},
    {50, "PriorBox"},
    {51, "Proposal"},
    {52, "QuantizedAvgPool"},
    {53, "QuantizedBiasAdd"},
    {54, "QuantizedConcat"},
    {55, "QuantizedDepthwiseConv2D"},
    {56, "QuantizedLogistic"},
    {57, "QuantizedMatMul"},
    {58, "QuantizedMaxPool"},
    {59, "QuantizedRelu"},
    {60, "QuantizedRelu6"},
    {61, "QuantizedReshape"},
    {62, "QuantizedSoftmax"},
    {63, "QuantizeMaxMin"},
    {64, "QuantizeV2"},
    {65, "Range"},
    {66, "Rank"},
    {67, "ReduceJoin"},
    {68, "Reduction"},
    {69, "ReLU"},
    {70, "ReLU6"},
    {71, "RequantizationRange"},
    {72, "Requantize"},
    {73, "Reshape"},
    {74, "Resize"},
    {75, "RNN"},
    {76, "ROIPooling"},
    {77, "Scale"},
    {78, "Selu"},
    {79, "Seq2Out"},
    {80, "Shape"},
    {81, "Sigmoid"},
    {82, "Size"},
    {83, "Slice"},
    {84, "SliceTf"},
    {85, "Softmax"},
    {86, "SpaceToBatchND"},
    {87, "SpatialProduct"},
    {88, "Split"},
    {89, "SPP"},
    {90, "Squeeze"},
    {91, "StridedSlice"},
    {92, "StringJoin"},
    {93, "StringSplit"},
    {94, "StringToNumber"},
    {95, "TanH"},
    {96, "TfQuantizedConv2D"},
    {97, "Threshold"},
    {98, "Tile"},
    {99, "TopKV2"},
    {100, "Transpose"},
    {101, "UnaryOp"},
    {102, "Unpack"},
    {103, "Where"},
    {104, "Moments"},
    {105, "RNNSequenceGRU"},
    {106, "BatchMatMul"},
    {107, "Unsqueeze"},
    {108, "CosineSimilarity"},
    {109, "DepthToSpace"},
    {110, "SpaceToDepth"},
    {111, "ReverseSequence"},
    {112, "Pooling3D"},
    {113, "Convolution3D"},
    {114, "MatrixBandPart"},
    {115, "GatherND"},
    {116, "DetectionPostProcess"},
    {117, "UnravelIndex"},
    {118, "ScatterNd"},
    {119, "OneHot"},
    {120, "BroadcastTo"},
    {121, "Dilation2D"},
    {128, "MaxLayerCount"},
    {129, "ConvertTensor"},
    {130, "ArgMin"},
    {131, "LinSpace"},
    {256, "Plugin"},
    {257, "Select"},
    {258, "ZerosLike"},
    {259, "Broastcast"},
    {260, "SetDiff1D"},
    {261, "ReluGrad"},
    {262, "Relu6Grad"},
    {263, "PoolGrad"},
    {264, "SoftmaxGrad"},
    {265, "Conv2DBackPropFilter"},
    {266, "TrainableParam"},
    {267, "BatchNorm"},
    {268, "ZeroGrad"},
    {512, "Extra"},
    {513, "ConvInt8"},
    {514, "Int8ToFloat"},
    {515, "DepthwiseConvInt8"},
    {516, "PoolInt8"},
    {517, "FloatToInt8"},
    {518, "EltwiseInt8"},
};

} // namespace

const char* XnOpTypeName(int32_t type)
{
    // Initialised on the first call, and only once even when several threads arrive together.
    static const std::array<const char*, kOpTypeSlots> names = [] {
        std::array<const char*, kOpTypeSlots> table;
        // The array starts with indeterminate pointers. Filling it first gives gaps such as 122 to
        // 127 an empty string, so no lookup returns null.
        table.fill("");
        for (const NamedOpType& named : kNamedOpTypes)
            table[std::size_t(named.type)] = named.name;
        return table;
    }();
    // The range test comes before the cast, which would turn a negative type into a huge index:
    // 131 gives LinSpace, while -1, 200 and 519 give the empty string.
    return type >= 0 && type < kOpTypeSlots ? names[std::size_t(type)] : "";
}

bool XnOpNeedsInputContent(int32_t type, int index)
{
    switch (type) {
    // The index plays no part here, so the pipeline takes such a unit as constant even when its
    // inputs are not.
    case XnOpType_Const:
    case XnOpType_PriorBox:
    case XnOpType_Rank:
    case XnOpType_Shape:
    case XnOpType_Size:
    case XnOpType_ZerosLike:
    case XnOpType_ZeroGrad:
        return false;
    // Only input 1 is exempt: a Reshape whose input 0 is constant folds even if input 1 is not
    // constant.
    case XnOpType_Crop:
    case XnOpType_Interp:
    case XnOpType_Padding:
    case XnOpType_Reduction:
    case XnOpType_Reshape:
    case XnOpType_Resize:
    case XnOpType_Transpose:
        return index != 1;
    // Unlisted types answer true, the cautious choice: their units fold only when all inputs are
    // constant.
    default:
        return true;
    }
}
