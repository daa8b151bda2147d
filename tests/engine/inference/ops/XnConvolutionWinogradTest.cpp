/*
 * Checks Winograd convolution from its matrices up to whole sessions. The generator's matrices and
 * the fixed transform routines are first compared with known tables, then chained by hand into a
 * full transform, multiply and inverse that must equal direct correlation. Further tests cover the
 * choice of output unit, and layers run with a forced unit or with the factory's own choice.
 * Expected values come from numpy scripts, and tolerances scale with the window, which is unit +
 * kernel - 1.
 */
#include "engine/inference/ops/XnConvolutionWinograd.h"

#include "engine/inference/ops/XnConvolutionFactory.h"
#include "engine/inference/ops/XnWinogradGenerator.h"
#include "engine/inference/ops/XnWinogradTransforms.h"
#include "tests/engine/inference/ops/XnConvolutionTestSupport.h"

#include <map>

namespace {

// Rounding grows with the window: window 8 carries input coefficients up
// to 49 and output ones up to 3^6, so it keeps several bits fewer (F(7, 2)
// most). The bound factor per window, against sum |w * x| + |b| of each
// output; the direct paths are held to 1e-5.
double WindowBound(int32_t alpha)
{
    // The factor multiplies the sum of absolute terms: where that sum is 10, an output may be off
    // by 1e-4 at window 4 and by 0.05 at window 8.
    return alpha == 4 ? 1e-5 : alpha == 6 ? 1e-4 : 5e-3;
}

std::vector<float> Matrix(const CXnTensor* m)
{
    return std::vector<float>(XnMatrixData(m),
                              XnMatrixData(m) + XnMatrixRows(m) * XnMatrixColumns(m));
}

// Columns are the outer loop, so the result is the transpose in row-major order. It lets the
// generator's B and A be compared with tables written as Bt and At.
std::vector<float> Transposed(const CXnTensor* m)
{
    std::vector<float> out;
    for (int j = 0; j < XnMatrixColumns(m); ++j) {
        for (int i = 0; i < XnMatrixRows(m); ++i)
            out.push_back(XnMatrixData(m)[i * XnMatrixColumns(m) + j]);
    }
    return out;
}

// The (window, unit) pairs that have destination transforms.
const std::pair<int32_t, int32_t> kPairs[] = {{4, 2}, {4, 3}, {6, 2}, {6, 3}, {6, 4}, {6, 5},
                                              {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}};

} // namespace

TEST(XnWinogradGenerator, MatricesEqualTheCookToomTables)
{
    // Keyed by window, each table holds Bt row by row, so entry (j, i) sits at j * alpha + i.
    const std::map<int32_t, std::vector<float>> bt{
        {4, {1, 0, -1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0, -1, 0, 1}},
        {6, {4, 0,  -5, 0, 1, 0, 0, -4, -4, 1,  1, 0, 0, 4, -4, -1, 1, 0,
             0, -2, -1, 2, 1, 0, 0, 2,  -1, -2, 1, 0, 0, 4, 0,  -5, 0, 1}},
        {8, {36, 0,   -49, 0,  14,  0,  -1, 0, 0, 36,  36, -13, -13, 1,   1, 0,
             0,  -36, 36,  13, -13, -1, 1,  0, 0, 18,  9,  -20, -10, 2,   1, 0,
             0,  -18, 9,   20, -10, -2, 1,  0, 0, 12,  4,  -15, -5,  3,   1, 0,
             0,  -12, 4,   15, -5,  -3, 1,  0, 0, -36, 0,  49,  0,   -14, 0, 1}},
    };
    for (const auto& [alpha, table] : bt) {
        // With kernel 3 the unit is alpha - 2, giving units 2, 4 and 6 for windows 4, 6 and 8.
        const XnWinogradGenerator generator(alpha - 2, 3, 1.0f, true);
        // Built in single precision: integral up to rounding.
        const std::vector<float> built = Transposed(generator.B());
        // The tolerance grows with the entry: 49 may be off by about 0.00099, while a zero entry
        // is allowed only 1e-5.
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_NEAR(built[i], table[i], 2e-5 * std::abs(table[i]) + 1e-5) << alpha << " " << i;
        // The fixed routine holds the same rows: column i of its results for
        // the unit vector e_i.
        for (int32_t i = 0; i < alpha; ++i) {
            // Each position holds four lanes, so both steps are 4 floats. Only lane 2 of position
            // i is set, and the results are read from that same lane.
            std::vector<float> source(size_t(alpha) * 4, 0.0f), result(size_t(alpha) * 4);
            source[size_t(i) * 4 + 2] = 1.0f;
            XnWinogradSourceTransform(alpha)(source.data(), result.data(), 4, 4);
            // Equality is exact here: the input is made of zeros and a single 1, and the
            // coefficients are small integers that a float holds without rounding.
            for (int32_t j = 0; j < alpha; ++j)
                EXPECT_EQ(result[size_t(j) * 4 + 2], table[size_t(j * alpha + i)]) << alpha;
        }
    }

    // G rows (1, p, p^2) / f(i), then (0, 0, 1): f = (1, 2, 2, 1) for m 2
    // (f(0) = -1 made positive) and (36, 48, 48, -120, -120, 720, 720, 1)
    // for m 6.
    const struct {
        int32_t unit;
        std::vector<float> points, f;
    } scaled[] = {{2, {0, 1, -1}, {1, 2, 2, 1}},
                  {6, {0, 1, -1, 2, -2, 3, -3}, {36, 48, 48, -120, -120, 720, 720, 1}}};
    for (const auto& s : scaled) {
        const XnWinogradGenerator generator(s.unit, 3, 1.0f, true);
        std::vector<float> g;
        for (size_t i = 0; i < s.points.size(); ++i) {
            const float p = s.points[i];
            // For unit 6 and point 2 the divisor is -120, so the row is (1, 2, 4) / -120.
            for (const float power : {1.0f, p, p * p})
                g.push_back(power / s.f[i]);
        }
        // The last row belongs to the point at infinity, which picks out the highest kernel
        // coefficient. It has no finite p, so points is one entry shorter than f.
        g.insert(g.end(), {0, 0, 1});
        const std::vector<float> built = Matrix(generator.G());
        ASSERT_EQ(built.size(), g.size());
        for (size_t i = 0; i < g.size(); ++i)
            EXPECT_FLOAT_EQ(built[i], g[i]) << s.unit << " " << i;
    }
    const XnWinogradGenerator f23(2, 3, 1.0f, true);
    EXPECT_EQ(Transposed(f23.A()), (std::vector<float>{1, 1, 1, 0, 0, 1, -1, 1}));
    // A null routine is how an unsupported window or pair is reported; EveryUnitMatchesNumpy
    // relies on that to skip units.
    EXPECT_EQ(XnWinogradSourceTransform(7), nullptr);
    EXPECT_EQ(XnWinogradDestTransform(7, 3), nullptr);
    EXPECT_EQ(XnWinogradDestTransform(6, 6), nullptr);
}

TEST(XnWinogradGenerator, EveryPairReproducesDirectCorrelation)
{
    // Per pair, 4 random windows (one per lane) and one kernel of size
    // alpha - m + 1; numpy's correlation and its bound sum |g * d| in
    // float64.
    int status = 0;
    // The pair list in the script has to keep the order and values of kPairs. The arrays come back
    // as one sequence, four per pair, and a mismatch would make every later read take the wrong
    // bytes.
    XnEmittedArrays emitted(XnRunModelScript(R"(
rng = np.random.default_rng(11)
for alpha, m in [(4, 2), (4, 3), (6, 2), (6, 3), (6, 4), (6, 5), (8, 2), (8, 3), (8, 4), (8, 5), (8, 6), (8, 7)]:
    k = alpha - m + 1
    d = rng.standard_normal((4, alpha, alpha)).astype(np.float32)
    g = rng.standard_normal((k, k)).astype(np.float32)
    y = np.zeros((4, m, m)); bound = np.zeros((4, m, m))
    for r in range(m):
        for c in range(m):
            window = d[:, r:r + k, c:c + k].astype(np.float64)
            y[:, r, c] = (window * g).sum(axis=(1, 2))
            bound[:, r, c] = np.abs(window * g).sum(axis=(1, 2))
    emit(d.tobytes()); emit(g.tobytes()); emit(y.tobytes()); emit(bound.tobytes())
)",
                                             &status));
    ASSERT_EQ(status, 0);
    for (const auto& [alpha, m] : kPairs) {
        // For window 6 and unit 4 the kernel is 3: four outputs, each reading three inputs, span 6
        // inputs.
        const int32_t k = alpha - m + 1;
        const size_t area = size_t(alpha) * alpha;
        const std::vector<float> d = emitted.Next<float>(4 * area);
        std::vector<float> g = emitted.Next<float>(size_t(k) * k);
        const std::vector<double> y = emitted.Next<double>(4 * size_t(m) * m);
        const std::vector<double> bound = emitted.Next<double>(4 * size_t(m) * m);

        // The windows as [row][column][lane], then Bt d B by the routine:
        // rows, then columns, as the convolution runs them.
        std::vector<float> window(area * 4), rows(area * 4), source(area * 4);
        // The script emits one window after another, while the routines work on four lanes at
        // once, so value i of each window goes to i * 4 + lane.
        for (size_t lane = 0; lane < 4; ++lane) {
            for (size_t i = 0; i < area; ++i)
                window[i * 4 + lane] = d[lane * area + i];
        }
        const XnWinogradTransform bt = XnWinogradSourceTransform(alpha);
        // Each pass reads along a row and writes down a column, so it transposes as it transforms.
        // After the first pass the buffer lies on its side; the second pass, over the other axis,
        // turns it upright again. Swapping the steps of just one pass would leave the window
        // transposed against the kernel.
        for (int32_t r = 0; r < alpha; ++r)
            bt(window.data() + r * alpha * 4, rows.data() + r * 4, 4, 4 * alpha);
        for (int32_t j = 0; j < alpha; ++j)
            bt(rows.data() + j * alpha * 4, source.data() + j * 4, 4, 4 * alpha);

        const XnWinogradGenerator generator(m, k, 1.0f, true);
        XnMatrix kernel = XnMatrixWrap(k, k, g.data());
        // The width comes first in XnMatrixCreate: gt has k rows of alpha columns, and t has alpha
        // rows of k columns. The kernel becomes G g Gt, of size alpha x alpha, matching the
        // transformed window.
        XnMatrix gt = XnMatrixCreate(alpha, k);
        XnMatrixTranspose(gt.get(), generator.G());
        XnMatrix t = XnMatrixCreate(k, alpha);
        XnMatrix transformed = XnMatrixCreate(alpha, alpha);
        XnMatrixMultiply(t.get(), generator.G(), kernel.get());
        XnMatrixMultiply(transformed.get(), t.get(), gt.get());
        // In the transformed domain the convolution is a product of matching elements. The single
        // kernel value at i applies to all four lanes, since each lane is a separate window.
        for (size_t i = 0; i < area; ++i) {
            for (size_t lane = 0; lane < 4; ++lane)
                source[i * 4 + lane] *= XnMatrixData(transformed.get())[i];
        }

        std::vector<float> columns(size_t(alpha) * m * 4), out(size_t(m) * m * 4);
        const XnWinogradTransform at = XnWinogradDestTransform(alpha, m);
        // The first pass reduces each column of alpha values to m and stores them side by side,
        // giving alpha rows of m. The second reads that buffer down its columns, so out ends as m
        // upright rows of m, each element with four lanes.
        for (int32_t j = 0; j < alpha; ++j)
            at(source.data() + j * 4, columns.data() + j * m * 4, 4 * alpha, 4);
        for (int32_t r = 0; r < m; ++r)
            at(columns.data() + r * 4, out.data() + r * m * 4, 4 * m, 4);
        for (size_t lane = 0; lane < 4; ++lane) {
            for (size_t i = 0; i < size_t(m) * m; ++i) {
                // The reference is ordered lane, row, column, whereas out keeps the lane
                // innermost.
                const size_t index = lane * m * m + i;
                EXPECT_NEAR(out[i * 4 + lane], y[index], WindowBound(alpha) * bound[index])
                    << "window " << alpha << " unit " << m;
            }
        }
    }
}

namespace {

// Stride and dilation hold one value for both axes, while the kernel keeps separate extents so
// that a non-square one can be described.
struct Geometry {
    int32_t kernelX = 3, kernelY = 3, stride = 1, dilation = 1;
};

XnConvolutionGeometryValues Values(const Geometry& g)
{
    // The geometry values are built from a serialized table, so a small buffer is made and
    // finished first; GetRoot can only read a finished one.
    flatbuffers::FlatBufferBuilder builder;
    builder.Finish(xn::CreateXnConvolutionGeometry(builder, 0, 0, g.kernelX, g.kernelY, g.stride,
                                                   g.stride, g.dilation, g.dilation));
    return XnConvolutionGeometryValues(
        flatbuffers::GetRoot<xn::XnConvolutionGeometry>(builder.GetBufferPointer()));
}

// Input and output get the same extents and channels whatever the kernel, as in a layer padded to
// keep its size. The tensors carry shapes and no values from the test.
int32_t Unit(int32_t kernel, int32_t size, int32_t channels, int32_t threads)
{
    XnTensorPtr input = XnShapedTensor({1, channels, size, size}, CXnTensorLayout::NC4HW4);
    XnTensorPtr output = XnShapedTensor({1, channels, size, size}, CXnTensorLayout::NC4HW4);
    Geometry g;
    g.kernelX = g.kernelY = kernel;
    return XnWinogradChooseUnit(Values(g), input.get(), output.get(), threads);
}

} // namespace

TEST(XnWinogradUnit, ChoiceTradesSavedMultipliesAgainstTransforms)
{
    // Unit 6 with kernel 3 spends 64 multiplies on 36 outputs, about 1.8 per output, against 4 for
    // unit 2 and 9 for direct convolution. On a plane this large that saving outweighs the
    // transforms.
    EXPECT_EQ(Unit(3, 112, 32, 4), 6);
    EXPECT_EQ(Unit(2, 16, 8, 1), 0); // only m 3 qualifies, scoring about 0.78
    EXPECT_EQ(Unit(3, 4, 64, 4), 2); // maxUnit 2
    // 5x5: m 2 (window 6) or m 4 (window 8), never m 3 (window 7).
    for (const int32_t threads : {1, 2, 4, 8})
        EXPECT_NE(Unit(5, 56, 64, threads), 3) << threads;
    EXPECT_EQ(Unit(5, 56, 64, 1), 4);

    // Winograd applies to a square kernel larger than 1 with stride and dilation 1. Each refused
    // geometry below breaks one of these conditions: stride 2, dilation 2, a 3 x 1 kernel, and a 1
    // x 1 kernel.
    EXPECT_TRUE(XnWinogradApplies(Values(Geometry{})));
    EXPECT_TRUE(XnWinogradApplies(Values(Geometry{5, 5, 1, 1})));
    EXPECT_FALSE(XnWinogradApplies(Values(Geometry{3, 3, 2, 1})));
    EXPECT_FALSE(XnWinogradApplies(Values(Geometry{3, 3, 1, 2})));
    EXPECT_FALSE(XnWinogradApplies(Values(Geometry{3, 1, 1, 1})));
    EXPECT_FALSE(XnWinogradApplies(Values(Geometry{1, 1, 1, 1})));
}

namespace {

// Layers for kernels 2, 3, 5 and 7 with odd outputs, widths that no unit
// divides, channel counts off 4, activations, batches 1 to 3, and pads
// wide enough for windows wholly in the padding.
const char* kLayers = R"(
for case in [
    dict(x_shape=(1, 5, 11, 13), oc=7, kernel=(3, 3), pads=(1, 1, 1, 1), relu=True),
    dict(x_shape=(2, 6, 10, 12), oc=5, kernel=(2, 2), relu6=True),
    dict(x_shape=(3, 3, 13, 9), oc=6, kernel=(5, 5), pads=(2, 2, 2, 2)),
    dict(x_shape=(1, 9, 10, 12), oc=9, kernel=(3, 3), pads=(1, 1, 1, 1), relu=True, relu6=True),
    dict(x_shape=(1, 4, 12, 14), oc=4, kernel=(5, 5), pad_mode=SAME),
    dict(x_shape=(1, 17, 9, 7), oc=3, kernel=(3, 3), pad_mode=VALID),
    dict(x_shape=(3, 1, 9, 9), oc=3, kernel=(7, 7), pad_mode=SAME, relu6=True),
    dict(x_shape=(2, 3, 6, 6), oc=4, kernel=(3, 3), pads=(5, 5, 5, 5)),
]:
    conv_case(**case)
)";

// A tile's outputs share the rounding of the whole transformed window, so
// an output near the padding is held to the largest bound of its plane.
std::vector<XnConvolutionCase> WithPlaneBounds(std::vector<XnConvolutionCase> cases)
{
    for (XnConvolutionCase& c : cases) {
        const size_t plane = size_t(c.outputShape[2]) * c.outputShape[3];
        // Bounds are laid out plane after plane, one for each batch and channel. A plane with
        // bounds 1, 2, 5 and 3 ends up with 5 throughout.
        for (size_t first = 0; first < c.bound.size(); first += plane) {
            const auto begin = c.bound.begin() + std::ptrdiff_t(first);
            // The maximum is passed by reference into the range being filled. That is harmless, as
            // its own element is only overwritten with the same value.
            std::fill(begin, begin + std::ptrdiff_t(plane),
                      *std::max_element(begin, begin + std::ptrdiff_t(plane)));
        }
    }
    return cases;
}

// The case's layer made directly as a Winograd convolution of `unit` on
// `threads` threads, run once.
std::vector<float> RunWinograd(const XnConvolutionCase& c, int32_t unit, int32_t threads)
{
    XnBackendPtr backend(new CXnCpuBackend(threads, 0, 0, 0));
    XnTensorPtr input = XnPackedTensor(c.inputShape, c.input.data());
    XnTensorPtr output = XnPackedTensor(c.outputShape);
    const auto* params = c.op()->params_as_XnConvolutionParams();
    // Constructing the class directly bypasses the factory, so the caller's unit is used even
    // where the factory would pick another one or none.
    XnExecutionPtr execution(new CXnConvolutionWinograd(
        params->geometry(), backend.get(), params->weights()->data(), params->weights()->size(),
        params->biases()->data(), params->biases()->size(), unit));
    // These are EXPECT rather than ASSERT because a fatal GoogleTest assertion can only be used in
    // a function returning void.
    EXPECT_EQ(execution->OnResize({input.get()}, {output.get()}, c.op()), CXnErrorCode::NoError);
    backend->OnExecuteBegin();
    EXPECT_EQ(execution->OnExecute({input.get()}, {output.get()}), CXnErrorCode::NoError);
    backend->OnExecuteEnd();
    return XnUnpackedValues(output.get());
}

} // namespace

TEST(XnConvolutionWinograd, EveryUnitMatchesNumpy)
{
    const std::vector<XnConvolutionCase> cases = WithPlaneBounds(XnConvolutionCases(kLayers));
    ASSERT_EQ(cases.size(), 8u);
    for (size_t i = 0; i < cases.size(); ++i) {
        // One extent is enough, since every kernel in kLayers is square.
        const int32_t k = cases[i].op()->params_as_XnConvolutionParams()->geometry()->kernel_y();
        for (int32_t unit = 2; unit + k - 1 <= 8; ++unit) {
            const int32_t alpha = unit + k - 1;
            // Not every unit gives a window with transforms. Kernel 3 runs units 2, 3, 4 and 6 and
            // skips 5, whose window is 7; kernel 2 runs 3, 5 and 7; kernel 7 leaves only unit 2.
            if (!XnWinogradDestTransform(alpha, unit))
                continue;
            for (const int32_t threads : {1, 2, XnMachineThreads()})
                XnExpectNearReference(RunWinograd(cases[i], unit, threads), cases[i],
                                      "case " + std::to_string(i) + " unit " +
                                          std::to_string(unit) + " at " + std::to_string(threads) +
                                          " threads",
                                      WindowBound(alpha));
        }
    }
}

TEST(XnConvolutionWinograd, ThirtyTilesMakeGroupsOf12And12And6)
{
    // Output 10 x 12 in units of 2: 5 x 6 tiles; 3 groups over 1, 2 and
    // more tasks, the last partial.
    const std::vector<XnConvolutionCase> cases = WithPlaneBounds(XnConvolutionCases(R"(
conv_case((2, 8, 10, 12), 8, kernel=(3, 3), pads=(1, 1, 1, 1), relu6=True, seed=3)
)"));
    ASSERT_EQ(cases.size(), 1u);
    // Unit 2 with kernel 3 is window 4, so the tightest factor, 1e-5, applies.
    for (const int32_t threads : {1, 2, 3, XnMachineThreads()})
        XnExpectNearReference(RunWinograd(cases[0], 2, threads), cases[0],
                              "at " + std::to_string(threads) + " threads", WindowBound(4));
}

TEST(XnConvolutionWinograd, SessionsAgreeWithModeTwo)
{
    // Through the session at 1, 2 and the machine's threads with the unit
    // the factory picks, then the same layers kept tiled by mode 2.
    const std::vector<XnConvolutionCase> cases = WithPlaneBounds(XnConvolutionCases(R"(
conv_case((1, 32, 28, 28), 32, kernel=(3, 3), pads=(1, 1, 1, 1), relu=True)
conv_case((2, 16, 21, 19), 24, kernel=(5, 5), pads=(2, 2, 2, 2), seed=1)
conv_case((1, 24, 17, 23), 20, kernel=(2, 2), relu6=True, seed=2)
)"));
    ASSERT_EQ(cases.size(), 3u);
    CXnBackendConfig mode2;
    mode2.mode = 2;
    for (size_t i = 0; i < cases.size(); ++i) {
        XnBackendPtr backend(new CXnCpuBackend(1, 0, 0, 0));
        XnTensorPtr input = XnPackedTensor(cases[i].inputShape);
        XnTensorPtr output = XnPackedTensor(cases[i].outputShape);
        XnExecutionPtr execution(CXnConvolutionFactory().OnCreate({input.get()}, {output.get()},
                                                                  cases[i].op(), backend.get()));
        // Confirms that the factory really picks Winograd for this layer. Without it, the
        // comparison with mode 2 below could set the tiled path against itself and still pass.
        ASSERT_NE(dynamic_cast<CXnConvolutionWinograd*>(execution.get()), nullptr) << i;
        const std::string label = "layer " + std::to_string(i);
        // The factory chooses the unit, so the test does not know the window and allows the factor
        // of the largest one, 8.
        XnExpectAtEveryThreadCount(cases[i], label, nullptr, WindowBound(8));
        const std::vector<float> winograd = XnRunConvolutionSession(cases[i], 2);
        const std::vector<float> tiled = XnRunConvolutionSession(cases[i], 2, &mode2);
        ASSERT_EQ(winograd.size(), tiled.size());
        // Each result may stray from the reference by the bound, in opposite directions, so the
        // two may differ by twice as much.
        for (size_t j = 0; j < tiled.size(); ++j)
            ASSERT_NEAR(winograd[j], tiled[j], 2 * WindowBound(8) * cases[i].bound[j]) << label;
    }
}
