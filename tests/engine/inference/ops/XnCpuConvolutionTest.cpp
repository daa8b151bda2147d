/*
 * Checks what the convolution base class derives from its geometry table: the pads settled at
 * resize, and the post function and clamp range chosen from the ReLU flags. A probe subclass with
 * an empty OnExecute exposes these without running a kernel. The tests describe a geometry in a
 * plain struct, serialise it into a FlatBuffers table and read the results back from the probe.
 * The last test also runs two whole convolutions against a numpy reference.
 */
#include "engine/inference/ops/XnCpuConvolution.h"

#include "engine/inference/ops/kernels/XnArithmeticKernels.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"

#include <limits>

namespace {

// The base alone: pads and the post step, with nothing to execute.
class PadProbe : public CXnCpuConvolution {
public:
    using CXnCpuConvolution::CXnCpuConvolution;
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>&, const std::vector<CXnTensor*>&) override
    {
        return CXnErrorCode::NoError;
    }
};

// Kernel and stride hold for both directions; dilation 1 and four input and output channels are
// fixed in GeometryBuffer.
struct ConvolutionGeometry {
    int32_t kernel = 1;
    int32_t stride = 1;
    xn::XnPadMode mode = xn::XnPadMode_Explicit;
    int32_t padX = 0, padY = 0;
    std::vector<int32_t> pads; // empty: no pad list
    bool relu = false, relu6 = false;
};

// A geometry table kept alive with its buffer.
struct GeometryBuffer {
    explicit GeometryBuffer(const ConvolutionGeometry& g)
    {
        // An empty list is passed as offset 0, which leaves the field out of the table, so the
        // convolution sees no pad list rather than one of length zero.
        builder.Finish(xn::CreateXnConvolutionGeometry(
            builder, g.padX, g.padY, g.kernel, g.kernel, g.stride, g.stride, 1, 1, g.mode, 1, 4, 4,
            g.relu, g.relu6, g.pads.empty() ? 0 : builder.CreateVector(g.pads)));
    }
    const xn::XnConvolutionGeometry* get() const
    {
        return flatbuffers::GetRoot<xn::XnConvolutionGeometry>(builder.GetBufferPointer());
    }
    // get() returns a pointer into this builder's memory, so a GeometryBuffer must outlive
    // whatever was built from its table. The users below declare it before the probe, which is
    // then destroyed first.
    flatbuffers::FlatBufferBuilder builder;
};

// The (horizontal, vertical) pads settled for square extents in and out.
std::pair<int32_t, int32_t> SettledPads(const ConvolutionGeometry& geometry, int32_t in,
                                        int32_t out)
{
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    const GeometryBuffer buffer(geometry);
    XnExecutionPtr probe(new PadProbe(buffer.get(), backend.get()));
    // The extents are given, not derived from the geometry, so a test can combine pads and sizes
    // that no real convolution would have, such as a 1x1 kernel with pads 5 and 6 from 8 to 8.
    XnTensorPtr input = XnShapedTensor({1, 4, in, in}, CXnTensorLayout::NC4HW4);
    XnTensorPtr output = XnShapedTensor({1, 4, out, out}, CXnTensorLayout::NC4HW4);
    // The pads depend on the tensor extents, so they are read after the resize.
    EXPECT_EQ(probe->OnResize({input.get()}, {output.get()}, nullptr), CXnErrorCode::NoError);
    const auto* convolution = static_cast<PadProbe*>(probe.get());
    return {convolution->padX(), convolution->padY()};
}

} // namespace

TEST(XnCpuConvolution, SamePadsTruncateTowardZero)
{
    // The total pad is (out - 1) * stride + (kernel - 1) * dilation + 1 - in, and half of it goes
    // in front. The negative odd totals matter most: rounding down would give -1 and -2 where 0
    // and -1 are expected.
    ConvolutionGeometry same;
    same.mode = xn::XnPadMode_Same;
    same.stride = 2;
    // (4 + 0 + 1 - 6) / 2: -1 / 2 truncates to 0.
    EXPECT_EQ(SettledPads(same, 6, 3), std::make_pair(0, 0));
    same.kernel = 3; // (222 + 2 + 1 - 224) / 2
    EXPECT_EQ(SettledPads(same, 224, 112), std::make_pair(0, 0));
    same.kernel = 7; // (222 + 6 + 1 - 224) / 2
    EXPECT_EQ(SettledPads(same, 224, 112), std::make_pair(2, 2));
    same.kernel = 1;
    same.stride = 3; // (3 + 0 + 1 - 7) / 2: -3 / 2 truncates to -1.
    EXPECT_EQ(SettledPads(same, 7, 2), std::make_pair(-1, -1));
}

TEST(XnCpuConvolution, APadListOverridesThePadFieldsOutsideSame)
{
    ConvolutionGeometry explicitPads;
    // Two different values, so that swapped directions would show. They stay set through the whole
    // test, which is what proves that the list and Same take precedence.
    explicitPads.padX = 5;
    explicitPads.padY = 6;
    EXPECT_EQ(SettledPads(explicitPads, 8, 8), std::make_pair(5, 6));
    // Top 1, left 2 (bottom and right size the output, not the pads).
    explicitPads.pads = {1, 2, 3, 4};
    // The list begins with the vertical pad but the pair with the horizontal one, hence (2, 1)
    // from {1, 2, 3, 4}.
    EXPECT_EQ(SettledPads(explicitPads, 8, 8), std::make_pair(2, 1));
    explicitPads.mode = xn::XnPadMode_Valid;
    EXPECT_EQ(SettledPads(explicitPads, 8, 8), std::make_pair(2, 1));
    // Same ignores the list and the fields: (7 + 2 + 1 - 8) / 2.
    explicitPads.mode = xn::XnPadMode_Same;
    explicitPads.kernel = 3;
    EXPECT_EQ(SettledPads(explicitPads, 8, 8), std::make_pair(1, 1));
}

TEST(XnCpuConvolution, BothReluFlagsClampToSixOnEveryPath)
{
    // One rule for the post function and the post parameters: ReLU6 wins.
    const float none = std::numeric_limits<float>::max();
    // Without a flag the range runs from the lowest to the highest finite float, so the clamp
    // leaves finite values as they are.
    const struct {
        bool relu, relu6;
        XnPostFunction function;
        std::array<float, 4> post;
    } rules[] = {
        {false, false, AddBiasC4, {1, 1, -none, none}},
        {true, false, AddBiasReluC4, {1, 1, 0, none}},
        {false, true, AddBiasRelu6C4, {1, 1, 0, 6}},
        {true, true, AddBiasRelu6C4, {1, 1, 0, 6}},
    };
    XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
    for (const auto& rule : rules) {
        ConvolutionGeometry flags;
        flags.relu = rule.relu;
        flags.relu6 = rule.relu6;
        const GeometryBuffer buffer(flags);
        XnExecutionPtr probe(new PadProbe(buffer.get(), backend.get()));
        const auto* convolution = static_cast<PadProbe*>(probe.get());
        EXPECT_EQ(convolution->GetPostFunction(), rule.function) << rule.relu << rule.relu6;
        EXPECT_EQ(convolution->GetPostParameters(), rule.post) << rule.relu << rule.relu6;
    }

    // The tiled and the 1x1 paths with both flags, against numpy's [0, 6],
    // with inputs large enough that outputs pass 6.
    const std::vector<XnConvolutionCase> cases = XnConvolutionCases(R"(
for kernel in [(3, 3), (1, 1)]:
    rng = np.random.default_rng(2)
    x = (4 * rng.standard_normal((1, 8, 6, 6))).astype(np.float32)
    w = rng.standard_normal((4, 8) + kernel).astype(np.float32)
    b = np.zeros(4, dtype=np.float32)
    geometry = Table('XnConvolutionGeometry', kernel_x=kernel[1], kernel_y=kernel[0],
                     output_count=4, relu=True, relu6=True)
    y, bound = conv_reference(x, w, b, (1, 1), (1, 1), (0, 0), (7 - kernel[0], 7 - kernel[1]), relu6=True)
    assert (y == 6).sum() > 0 and (y == 0).sum() > 0
    emit_case(conv_model(x.shape, w, b, geometry), x, y, bound)
)");
    // Inputs are scaled by 4 and the script asserts that some outputs reach 6 and some 0, so both
    // ends of the clamp are exercised. A 6x6 input gives 7 - 3 = 4 rows and columns with the 3x3
    // kernel and 7 - 1 = 6 with the 1x1 kernel.
    ASSERT_EQ(cases.size(), 2u);
    XnExpectAtEveryThreadCount(cases[0], "tiled");
    XnExpectAtEveryThreadCount(cases[1], "1x1");
}
