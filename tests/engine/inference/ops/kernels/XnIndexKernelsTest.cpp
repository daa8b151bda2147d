/*
 * Checks the shape arithmetic that index-driven kernels depend on, with expected values written
 * out by hand: tile sizes, broadcast strides and the steps of a reduction. The tensors serve
 * mainly as carriers of a shape; only the axes tensor of the reduction test is given values. The
 * reduction test feeds the same axes through the op's parameters and then through a second input,
 * and both routes must give the same steps.
 */
#include "engine/inference/ops/kernels/XnIndexKernels.h"

#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnTensor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Tensors are reference counted, so the smart pointer gives up its reference with release()
// instead of deleting the object.
struct Released {
    void operator()(CXnRefCountedObjBase* object) const { object->release(); }
};
using TensorPtr = std::unique_ptr<CXnTensor, Released>;

TensorPtr Shaped(const std::vector<int32_t>& shape)
{
    return TensorPtr(
        CXnTensor::CreateWithShape(shape, {CXnElementType::Float, 32, 1}, CXnTensorLayout::NCHW));
}

using Six = std::array<int32_t, 6>;

} // namespace

TEST(XnIndexKernels, TileSizesAndFourUnitMultiples)
{
    int e = 0, l = 0, h = 0;
    PackedTileSize(&e, &l, &h);
    EXPECT_EQ((std::array<int, 3>{e, l, h}), (std::array<int, 3>{12, 1, 4}));
    // Each expected value is the least common multiple of 4 and the first number, divided by 4:
    // for 6 that is 12 / 4 = 3, for 8 it is 8 / 4 = 2.
    const std::vector<std::pair<int, int>> cases = {{4, 1}, {6, 3}, {3, 3}, {8, 2},
                                                    {1, 1}, {2, 1}, {5, 5}, {12, 3}};
    for (const auto& [a, expected] : cases)
        EXPECT_EQ(LcmFourUnits(a), expected) << a;
}

TEST(XnIndexKernels, BroadcastStridesAlignInputsAtTheLastDimension)
{
    struct Case {
        std::vector<int32_t> in0, in1, out;
        Six extents, strides, in0Strides, in1Strides;
    };
    // Shapes shorter than the output are aligned at its last dimension, and an input's stride is 0
    // wherever it has extent 1 or no dimension. In the second case {3, 1} lines up with the 3 and
    // the 4 of {2, 3, 4} and gets strides 0, 1, 0. The output keeps its running product even for
    // extent 1, as the third case shows, and slots past its rank hold extent 1 and stride 0.
    const std::vector<Case> cases = {
        {{2, 3},
         {3},
         {2, 3},
         {2, 3, 1, 1, 1, 1},
         {3, 1, 0, 0, 0, 0},
         {3, 1, 0, 0, 0, 0},
         {0, 1, 0, 0, 0, 0}},
        {{2, 1, 4},
         {3, 1},
         {2, 3, 4},
         {2, 3, 4, 1, 1, 1},
         {12, 4, 1, 0, 0, 0},
         {4, 0, 1, 0, 0, 0},
         {0, 1, 0, 0, 0, 0}},
        {{1},
         {5, 1, 1, 2, 1, 3},
         {5, 1, 1, 2, 1, 3},
         {5, 1, 1, 2, 1, 3},
         {6, 6, 6, 3, 3, 1},
         {0, 0, 0, 0, 0, 0},
         {6, 0, 0, 3, 0, 1}},
        {{},
         {},
         {},
         {1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TensorPtr in0 = Shaped(c.in0), in1 = Shaped(c.in1), out = Shaped(c.out);
        Six extents, strides, in0Strides, in1Strides;
        ComputeBroadcastStrides(extents.data(), strides.data(), in0Strides.data(),
                                in1Strides.data(), in0.get(), in1.get(), out.get());
        EXPECT_EQ(extents, c.extents);
        EXPECT_EQ(strides, c.strides);
        EXPECT_EQ(in0Strides, c.in0Strides);
        EXPECT_EQ(in1Strides, c.in1Strides);
    }
}

TEST(XnIndexKernels, ReductionStepsMergeRunsOfConsecutiveAxes)
{
    struct Case {
        std::vector<int32_t> shape;
        std::vector<int32_t> axes; // empty: none given
        std::vector<XnReduceDim> expected;
    };
    // A step lists the product of the dimensions behind the run, the size of the run and the
    // product of those in front. Axes {0, 2} of {2, 3, 4} give {12, 2, 1}, then {1, 4, 3}, because
    // the first step has already shrunk dimension 0 to 1. Negative axes count from the end, while
    // duplicates and out-of-range axes drop out. No axes at all means reducing everything, but
    // axes that leave nothing to reduce give one step of run size 1 over all elements.
    const std::vector<Case> cases = {
        {{2, 3, 4}, {1, 2}, {{1, 12, 2}}},
        {{2, 3, 4}, {0, 2}, {{12, 2, 1}, {1, 4, 3}}},
        {{2, 3, 4}, {2, 0}, {{12, 2, 1}, {1, 4, 3}}},
        {{2, 3, 4}, {-1}, {{1, 4, 6}}},
        {{2, 3, 4}, {}, {{1, 24, 1}}},
        {{2, 1, 4}, {1}, {{8, 1, 1}}},
        {{2, 3, 4}, {0, 1, 2}, {{1, 24, 1}}},
        {{2, 3, 4}, {5}, {{24, 1, 1}}},
        {{2, 3, 4}, {-9, 1}, {{4, 3, 2}}},
        {{2, 3, 4}, {1, 1}, {{4, 3, 2}}},
    };
    for (const Case& c : cases) {
        TensorPtr input = Shaped(c.shape);
        // Axes given by the op's parameters...
        flatbuffers::FlatBufferBuilder builder;
        // Offset 0 leaves the axes field out of the table, which is how "none given" reaches the
        // function.
        const auto params =
            xn::CreateXnReductionParams(builder, xn::XnReductionOperation_Sum,
                                        c.axes.empty() ? 0 : builder.CreateVector(c.axes));
        builder.Finish(xn::CreateOp(builder, 0, xn::XnOpParams_XnReductionParams, params.Union()));
        // The op points into the builder's buffer, so the builder has to outlive its use.
        const auto* op = flatbuffers::GetRoot<xn::Op>(builder.GetBufferPointer());
        EXPECT_EQ(ComputeReduceDims({input.get()}, op), c.expected) << c.axes.size();

        // ... or as the values of a second input.
        std::vector<int32_t> values = c.axes;
        TensorPtr axes(CXnTensor::Create({int32_t(values.size())}, {CXnElementType::Int, 32, 1},
                                         values.empty() ? nullptr : values.data(),
                                         CXnTensorLayout::NCHW));
        // With a null op the axes can come only from the second tensor; an empty one must again
        // mean all axes.
        EXPECT_EQ(ComputeReduceDims({input.get(), axes.get()}, nullptr), c.expected);
    }
}
