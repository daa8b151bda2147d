#include "engine/inference/runtime/XnSizeComputer.h"

#include "tests/engine/inference/runtime/XnRuntimeTestObjects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

// Op type slots without a name, free for the test's own computers.
constexpr int32_t kFirstTestType = 310;
constexpr int32_t kSecondTestType = 311;

// Gives every output a fixed one-dimensional shape.
class FixedSize : public CXnSizeComputer {
public:
    explicit FixedSize(int32_t extent) : m_extent(extent) {}
    bool OnComputeSize(const xn::Op*, const std::vector<CXnTensor*>&,
                       const std::vector<CXnTensor*>& outputs) const override
    {
        for (CXnTensor* output : outputs) {
            output->dimensions = 1;
            output->dim[0].extent = m_extent;
        }
        return true;
    }

private:
    int32_t m_extent;
};

} // namespace

TEST(XnSizeComputer, TheDefaultRuleCopiesInputZeroToTheOnlyOutput)
{
    XnTensorPtr input = XnShapedTensor({1, 3, 7, 5}, CXnTensorLayout::NC4HW4);
    input->type = CXnElementType{CXnElementType::Int, 8, 1};
    XnTensorPtr second = XnShapedTensor({2}, CXnTensorLayout::NHWC);
    XnTensorPtr output = XnShapedTensor({9}, CXnTensorLayout::NHWC);

    for (const char* name : {"relu", static_cast<const char*>(nullptr)}) {
        // ReLU has no computer of its own; an op without a type is AbsVal, likewise.
        for (int32_t type : {69, 0}) {
            XnOpBuffer op(type, name);
            output->dimensions = 1;
            ASSERT_TRUE(CXnSizeComputer::ComputeOutputSize(op.op(), {input.get(), second.get()},
                                                           {output.get()}));
            EXPECT_EQ(output->shape(), (std::vector<int32_t>{1, 3, 7, 5}));
            EXPECT_EQ(output->dim[1].stride, input->dim[1].stride);
            EXPECT_EQ(output->layout, CXnTensorLayout::NC4HW4);
            EXPECT_EQ(output->type, input->type);
        }
    }
    // In place: nothing to copy.
    XnOpBuffer op(69, "inplace");
    EXPECT_TRUE(CXnSizeComputer::ComputeOutputSize(op.op(), {input.get()}, {input.get()}));
    EXPECT_EQ(input->shape(), (std::vector<int32_t>{1, 3, 7, 5}));
}

TEST(XnSizeComputer, WithoutAComputerOnlyOneInputAndOneOutputAreSized)
{
    XnTensorPtr a = XnShapedTensor({4}, CXnTensorLayout::NHWC);
    XnTensorPtr b = XnShapedTensor({4}, CXnTensorLayout::NHWC);
    const struct {
        int32_t type;
        const char* name;
        std::vector<CXnTensor*> inputs;
        std::vector<CXnTensor*> outputs;
        const char* log;
    } cases[] = {
        {300, "split", {a.get()}, {a.get(), b.get()}, "Can't compute size for 300, name=split!"},
        {301, "source", {}, {a.get()}, "Can't compute size for 301, name=source!"},
        {302, nullptr, {a.get()}, {}, "Can't compute size for 302, name=!"},
    };
    EkLogCapture capture;
    for (const auto& c : cases) {
        capture.clear();
        XnOpBuffer op(c.type, c.name);
        EXPECT_FALSE(CXnSizeComputer::ComputeOutputSize(op.op(), c.inputs, c.outputs));
        EXPECT_TRUE(capture.contains(c.log)) << capture.text();
    }
}

TEST(XnSizeComputer, TheFirstRegistrationOfATypeHolds)
{
    CXnSizeComputerRegistry& registry = CXnSizeComputerRegistry::Get();
    registry.Insert(new FixedSize(5), kFirstTestType);
    registry.Insert(new FixedSize(6), kFirstTestType);
    registry.Insert(new FixedSize(7), kSecondTestType);

    XnTensorPtr input = XnShapedTensor({4}, CXnTensorLayout::NHWC);
    XnTensorPtr first = XnShapedTensor({0}, CXnTensorLayout::NHWC);
    XnTensorPtr second = XnShapedTensor({0}, CXnTensorLayout::NHWC);
    XnOpBuffer op(kFirstTestType, "fixed");
    // A registered computer also sizes ops the default rule would refuse.
    ASSERT_TRUE(CXnSizeComputer::ComputeOutputSize(op.op(), {}, {first.get(), second.get()}));
    EXPECT_EQ(first->shape(), std::vector<int32_t>{5});
    EXPECT_EQ(second->shape(), std::vector<int32_t>{5});
    EXPECT_EQ(registry.Find(kSecondTestType) != nullptr, true);
    EXPECT_EQ(registry.Find(kSecondTestType + 1), nullptr);
}
