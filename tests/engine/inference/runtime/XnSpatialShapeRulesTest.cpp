#include "engine/inference/runtime/XnSpatialShapeRules.h"

#include "engine/inference/runtime/XnOpType.h"
#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

XnParamsWriter Convolution(int kernel = 3, int stride = 1, int dilate = 1, int pad = 0,
                           xn::XnPadMode mode = xn::XnPadMode_Explicit, int outputs = 8,
                           int inputChannels = 0, std::vector<int32_t> pads = {})
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        auto padList = pads.empty() ? 0 : b.CreateVector(pads);
        auto geometry = xn::CreateXnConvolutionGeometry(b, pad, pad, kernel, kernel, stride, stride,
                                                        dilate, dilate, mode, 1, outputs,
                                                        inputChannels, false, false, padList);
        return std::make_pair(xn::XnOpParams_XnConvolutionParams,
                              xn::CreateXnConvolutionParams(b, geometry).Union());
    };
}

XnParamsWriter Pooling(bool global = false, int kernel = 2, int stride = 2, int pad = 0,
                       xn::XnPadMode mode = xn::XnPadMode_Explicit, bool roundUp = true,
                       std::vector<int32_t> pads = {})
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        auto padList = pads.empty() ? 0 : b.CreateVector(pads);
        return std::make_pair(xn::XnOpParams_XnPoolParams,
                              xn::CreateXnPoolParams(b, pad, pad, global, kernel, kernel, stride,
                                                     stride, xn::XnPoolType_Maximum, mode, 0,
                                                     roundUp, padList)
                                  .Union());
    };
}

XnParamsWriter Interp(float scaleX, float scaleY, int width, int height)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnInterpParams,
                              xn::CreateXnInterpParams(b, scaleX, scaleY, width, height).Union());
    };
}

XnParamsWriter Resize(float scaleX, float scaleY)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        return std::make_pair(xn::XnOpParams_XnResizeParams,
                              xn::CreateXnResizeParams(b, scaleX, scaleY).Union());
    };
}

XnParamsWriter SpaceBatch(std::vector<int32_t> blockDims, std::vector<int32_t> blocks,
                          std::vector<int32_t> pads)
{
    return [=](flatbuffers::FlatBufferBuilder& b) {
        auto blockShape = xn::CreateXnTensorContent(
            b, b.CreateVector(blockDims), xn::XnDataFormat_NCHW, 3, 0, 0, b.CreateVector(blocks));
        auto paddings =
            xn::CreateXnTensorContent(b, 0, xn::XnDataFormat_NCHW, 3, 0, 0, b.CreateVector(pads));
        return std::make_pair(xn::XnOpParams_XnSpaceBatchParams,
                              xn::CreateXnSpaceBatchParams(b, blockShape, paddings).Union());
    };
}

constexpr auto kSpatialPacked = CXnTensorLayout::NC4HW4;

struct RuleCase {
    const char* what;
    int32_t type;
    XnParamsWriter params;
    std::vector<int32_t> input;
    CXnTensorLayout layout;
    std::vector<int32_t> output; // empty: the rule fails
    const char* log = "";
};

void Check(const RuleCase& c, const std::vector<CXnTensor*>& extraInputs = {})
{
    EkLogCapture capture;
    XnParamOp op(c.type, c.params);
    XnTensorPtr input = XnShapedTensor(c.input, c.layout);
    XnTensorPtr output = XnShapedTensor({}, CXnTensorLayout::NHWC);
    std::vector<CXnTensor*> inputs{input.get()};
    inputs.insert(inputs.end(), extraInputs.begin(), extraInputs.end());
    const bool sized = CXnSizeComputer::ComputeOutputSize(op.op(), inputs, {output.get()});
    EXPECT_EQ(sized, !c.output.empty()) << c.what;
    if (sized) {
        EXPECT_EQ(output->shape(), c.output) << c.what;
    }
    EXPECT_TRUE(capture.contains(c.log)) << c.what << ": " << capture.text();
}

} // namespace

TEST(XnSpatialShapeRules, Convolutions)
{
    const RuleCase cases[] = {
        {"explicit pads",
         12,
         Convolution(3, 1, 1, 1),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 32, 32}},
        {"pad list",
         12,
         Convolution(3, 1, 1, 9, xn::XnPadMode_Explicit, 8, 0, {1, 1, 1, 1}),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 32, 32}},
        {"valid",
         12,
         Convolution(3, 1, 1, 0, xn::XnPadMode_Valid),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 30, 30}},
        {"same stride 2",
         12,
         Convolution(3, 2, 1, 0, xn::XnPadMode_Same),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 16, 16}},
        {"dilation 2", 12, Convolution(3, 1, 2), {1, 16, 32, 32}, kSpatialPacked, {1, 8, 28, 28}},
        {"dilation 2 on Dilation2D",
         121,
         Convolution(3, 1, 2),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 28, 28}},
        {"channel mismatch",
         12,
         Convolution(3, 1, 1, 1, xn::XnPadMode_Explicit, 8, 4),
         {1, 16, 32, 32},
         kSpatialPacked,
         {},
         "Error for compute convolution shape, need channel = 4, input channel = 16"},
        {"depthwise mismatch",
         13,
         Convolution(3, 1, 1, 1, xn::XnPadMode_Explicit, 8, 4),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 32, 32}},
        {"unpacked", 12, Convolution(), {1, 16, 32, 32}, CXnTensorLayout::NCHW, {}},
        {"zero width", 513, Convolution(), {1, 16, 32, 0}, kSpatialPacked, {}},
        {"three dimensions", 515, Convolution(), {1, 16, 32}, kSpatialPacked, {}},
        {"no parameters",
         12,
         nullptr,
         {1, 16, 32, 32},
         kSpatialPacked,
         {},
         "no XnConvolutionParams"},
        {"stride 0", 12, Convolution(3, 0), {1, 16, 32, 32}, kSpatialPacked, {}},
        {"short pad list",
         12,
         Convolution(3, 1, 1, 0, xn::XnPadMode_Explicit, 8, 0, {1, 1}),
         {1, 16, 32, 32},
         kSpatialPacked,
         {}},
    };
    for (const RuleCase& c : cases)
        Check(c);
}

TEST(XnSpatialShapeRules, Pooling)
{
    const RuleCase cases[] = {
        {"round up by default", 47, Pooling(), {1, 4, 7, 7}, kSpatialPacked, {1, 4, 4, 4}},
        {"round down",
         47,
         Pooling(false, 2, 2, 0, xn::XnPadMode_Explicit, false),
         {1, 4, 7, 7},
         kSpatialPacked,
         {1, 4, 3, 3}},
        {"global", 516, Pooling(true, 5, 3), {1, 4, 7, 9}, kSpatialPacked, {1, 4, 1, 1}},
        {"valid",
         47,
         Pooling(false, 3, 2, 0, xn::XnPadMode_Valid),
         {1, 4, 7, 7},
         kSpatialPacked,
         {1, 4, 3, 3}},
        {"same with a pad",
         47,
         Pooling(false, 2, 2, 1, xn::XnPadMode_Same),
         {1, 4, 7, 7},
         kSpatialPacked,
         {},
         "tensorflow mode pool should not have explicit pad value!"},
        {"same with a pad list",
         47,
         Pooling(false, 2, 2, 0, xn::XnPadMode_Same, true, {0, 0, 1, 1}),
         {1, 4, 7, 7},
         kSpatialPacked,
         {1, 4, 4, 4}},
        {"unpacked", 47, Pooling(), {1, 4, 7, 7}, CXnTensorLayout::NCHW, {}},
        {"stride 0", 47, Pooling(false, 2, 0), {1, 4, 7, 7}, kSpatialPacked, {}, "stride below 1"},
        {"no parameters", 47, nullptr, {1, 4, 7, 7}, kSpatialPacked, {}, "no XnPoolParams"},
    };
    for (const RuleCase& c : cases)
        Check(c);
}

TEST(XnSpatialShapeRules, InterpAndResize)
{
    const RuleCase cases[] = {
        {"scales", 35, Interp(2, 2, 0, 0), {1, 3, 10, 10}, CXnTensorLayout::NCHW, {1, 3, 20, 20}},
        {"one size field", 35, Interp(2, 3, 8, 0), {1, 3, 10, 10}, kSpatialPacked, {1, 3, 30, 20}},
        {"size fields", 35, Interp(2, 2, 8, 6), {1, 3, 10, 10}, kSpatialPacked, {1, 3, 6, 8}},
        {"channel last",
         35,
         Interp(0, 0, 8, 6),
         {1, 10, 10, 3},
         CXnTensorLayout::NHWC,
         {1, 6, 8, 3}},
        {"alternative channel last",
         35,
         Interp(0, 0, 8, 6),
         {1, 10, 10, 3},
         CXnTensorLayout::NHWCAlt,
         {1, 6, 8, 3}},
        {"nothing", 35, Interp(0, 0, 0, 0), {1, 3, 10, 10}, kSpatialPacked, {}},
        {"no parameters", 35, nullptr, {1, 3, 10, 10}, kSpatialPacked, {}, "no XnInterpParams"},
        {"resize", 74, Resize(1.5f, 0.5f), {1, 3, 10, 10}, kSpatialPacked, {1, 3, 5, 15}},
        {"resize without parameters", 74, nullptr, {1, 3, 10, 10}, kSpatialPacked, {}},
    };
    for (const RuleCase& c : cases)
        Check(c);
}

TEST(XnSpatialShapeRules, InterpSizesFromASecondInput)
{
    XnTensorPtr full(CXnTensor::Create({4}, CXnElementType{CXnElementType::Int, 32, 1}, nullptr,
                                       CXnTensorLayout::NCHW));
    const int32_t fullValues[] = {9, 9, 12, 14};
    std::memcpy(full->host, fullValues, sizeof fullValues);
    XnTensorPtr floats(CXnTensor::Create({2}, CXnElementType{}, nullptr, CXnTensorLayout::NCHW));
    const float floatValues[] = {6.7f, 4.2f};
    std::memcpy(floats->host, floatValues, sizeof floatValues);
    XnTensorPtr three(CXnTensor::Create({3}, CXnElementType{CXnElementType::Int, 32, 1}, nullptr,
                                        CXnTensorLayout::NCHW));
    XnTensorPtr unread = XnShapedTensor({2}, CXnTensorLayout::NCHW);
    const XnParamsWriter none;
    Check({"every extent", 35, none, {1, 3, 10, 10}, kSpatialPacked, {1, 3, 12, 14}}, {full.get()});
    Check({"float sizes", 35, none, {1, 3, 10, 10}, kSpatialPacked, {1, 3, 6, 4}}, {floats.get()});
    Check({"three values",
           35,
           none,
           {1, 3, 10, 10},
           kSpatialPacked,
           {},
           "Tensorflow's interp's shape should be length two\n"},
          {three.get()});
    Check({"sizes without memory", 35, none, {1, 3, 10, 10}, kSpatialPacked, {}, "without values"},
          {unread.get()});
}

TEST(XnSpatialShapeRules, SpaceAndBatch)
{
    const RuleCase cases[] = {
        {"batch to space",
         5,
         SpaceBatch({2}, {2, 2}, {0, 0, 0, 0}),
         {4, 3, 3, 3},
         kSpatialPacked,
         {1, 3, 6, 6}},
        {"with crops",
         5,
         SpaceBatch({2}, {2, 2}, {1, 0, 0, 1}),
         {4, 3, 3, 3},
         CXnTensorLayout::NCHW,
         {1, 3, 5, 5}},
        {"space to batch",
         86,
         SpaceBatch({2}, {2, 2}, {0, 0, 0, 0}),
         {1, 3, 6, 6},
         kSpatialPacked,
         {4, 3, 3, 3}},
        {"padded",
         86,
         SpaceBatch({2}, {2, 2}, {1, 1, 0, 2}),
         {1, 3, 6, 6},
         kSpatialPacked,
         {4, 3, 4, 4}},
        {"block 0",
         86,
         SpaceBatch({2}, {2, 0}, {0, 0, 0, 0}),
         {1, 3, 6, 6},
         kSpatialPacked,
         {},
         "bad blocks"},
        {"count beyond values",
         5,
         SpaceBatch({3}, {2, 2}, {0, 0, 0, 0}),
         {4, 3, 3, 3},
         kSpatialPacked,
         {},
         "bad blocks"},
        {"short paddings",
         5,
         SpaceBatch({2}, {2, 2}, {0, 0}),
         {4, 3, 3, 3},
         kSpatialPacked,
         {},
         "bad blocks"},
        {"no parameters", 86, nullptr, {1, 3, 6, 6}, kSpatialPacked, {}, "no XnSpaceBatchParams"},
    };
    for (const RuleCase& c : cases)
        Check(c);
}

// A model's own pads, kernels, scales and blocks can put a size past the
// 32-bit range of an extent: the rule fails instead of wrapping around.
TEST(XnSpatialShapeRules, SizesPastTheExtentRangeFail)
{
    constexpr int32_t kHuge = 2046820353;
    constexpr int32_t kLargest = 2147483647;
    const char* const outOfRange = "extent out of range!";
    const RuleCase cases[] = {
        {"convolution pads",
         12,
         Convolution(3, 1, 1, kHuge),
         {1, 16, 32, 32},
         kSpatialPacked,
         {},
         outOfRange},
        {"convolution pad list",
         12,
         Convolution(3, 1, 1, 0, xn::XnPadMode_Explicit, 8, 0, {kLargest, kLargest, 1, 1}),
         {1, 16, 32, 32},
         kSpatialPacked,
         {},
         outOfRange},
        {"dilated kernel",
         12,
         Convolution(1 << 30, 1, 4, 0, xn::XnPadMode_Valid),
         {1, 16, 32, 32},
         kSpatialPacked,
         {},
         outOfRange},
        {"same mode stride",
         12,
         Convolution(3, kLargest, 1, 0, xn::XnPadMode_Same),
         {1, 16, 32, 32},
         kSpatialPacked,
         {1, 8, 1, 1}},
        {"pooling pads",
         47,
         Pooling(false, 2, 2, kLargest),
         {1, 4, 7, 7},
         kSpatialPacked,
         {},
         outOfRange},
        {"interp scale",
         35,
         Interp(1e10f, 2, 0, 0),
         {1, 3, 10, 10},
         kSpatialPacked,
         {},
         outOfRange},
        {"interp scale not a number",
         35,
         Interp(std::nanf(""), 2, 0, 0),
         {1, 3, 10, 10},
         kSpatialPacked,
         {},
         outOfRange},
        {"resize scale", 74, Resize(1.0f, -1e10f), {1, 3, 10, 10}, kSpatialPacked, {}, outOfRange},
        {"space to batch blocks",
         86,
         SpaceBatch({2}, {65536, 65536}, {0, 0, 0, 0}),
         {1, 3, 6, 6},
         kSpatialPacked,
         {},
         outOfRange},
        {"space to batch pads",
         86,
         SpaceBatch({2}, {1, 1}, {kLargest, 1, 0, 0}),
         {1, 3, 6, 6},
         kSpatialPacked,
         {},
         outOfRange},
        {"batch to space crops",
         5,
         SpaceBatch({2}, {2, 2}, {-kLargest, -kLargest, 0, 0}),
         {4, 3, 3, 3},
         kSpatialPacked,
         {},
         outOfRange},
    };
    for (const RuleCase& c : cases)
        Check(c);
}
