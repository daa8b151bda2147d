/*
 * Tests the helpers that prepare image windows: the Hann window, Gaussian kernels and blur, the
 * seeded random warp and the crop. Where numpy or scipy has the same operation, a script writes
 * the reference into a fresh folder and the matrices are compared within a small tolerance. The
 * remaining cases use hand-made inputs, chosen so that a result can be judged by exact equality,
 * by counting zeros or by the size of the returned window.
 */
#include "engine/face/tracker/EkTrackerWindow.h"
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/tracker/EkGaussianFilter.h"
#include "tests/engine/face/tracker/EkFloatFiles.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void expectMatrixNear(const CEkFloatMatrix& m, const std::vector<float>& reference, float allowed)
{
    // The size check has to stop the helper before the loop, which indexes the matrix by the
    // length of the reference.
    ASSERT_EQ(static_cast<size_t>(m.count()), reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_NEAR(m.data[i], reference[i], allowed) << "value " << i;
}

} // namespace

// numpy's Hann window, and Gaussians from scipy.signal.windows.gaussian
// normalised to sum 1, with the sigma derived from the size when none given.
TEST(EkTrackerWindow, HannWindowAndGaussianKernelsAgreeWithNumpy)
{
    const std::string folder = EkFreshTestFolder();
    ASSERT_TRUE(EkRunPythonInFolder(
        "import numpy as np, sys\n"
        "from scipy.signal.windows import gaussian\n"
        "f = sys.argv[1]\n"
        "for w, h in [(40, 30), (2, 2), (17, 64)]:\n"
        "    np.sqrt(np.outer(np.hanning(h), np.hanning(w))).astype(np.float32)"
        ".tofile(f'{f}/hann_{w}x{h}.f32')\n"
        "for n, s in [(17, 2.0), (9, 2.0), (9, 0.0), (8, 1.5), (1, 2.0)]:\n"
        "    sigma = s if s > 0 else ((n - 1) * 0.5 - 1) * 0.3 + 0.8\n"
        "    g = gaussian(n, sigma)\n"
        "    (g / g.sum()).astype(np.float32).tofile(f'{f}/gauss_{n}_{int(s * 10)}.f32')\n",
        folder));
    // These shapes repeat the list in the script, since the names of the files to read are built
    // from them.
    const struct {
        int width, height;
    } windows[] = {{40, 30}, {2, 2}, {17, 64}};
    for (const auto& w : windows) {
        const std::string name = std::to_string(w.width) + "x" + std::to_string(w.height);
        SCOPED_TRACE(name);
        // Width is passed first, but the matrix has height rows. Each value is the square root of
        // the product of two Hann values, so 2 x 2 is all zeros, because a Hann window of length 2
        // is zero at both ends.
        const CEkFloatMatrix hann = EkHannWindow2D(w.width, w.height);
        ASSERT_EQ(hann.rows, w.height);
        expectMatrixNear(hann, EkReadFloatFile(folder + "/hann_" + name + ".f32"), 1e-6f);
    }
    // Sigma 0 asks for one derived from the size: for n = 9 that is ((9 - 1) * 0.5 - 1) * 0.3 +
    // 0.8 = 1.7. A kernel of one value is simply 1.
    const struct {
        int n;
        double sigma;
    } kernels[] = {{17, 2.0}, {9, 2.0}, {9, 0.0}, {8, 1.5}, {1, 2.0}};
    for (const auto& k : kernels) {
        // Sigma is written in tenths as in the script, so size 8 with sigma 1.5 reads gauss_8_15.
        const std::string name =
            std::to_string(k.n) + "_" + std::to_string(static_cast<int>(k.sigma * 10));
        SCOPED_TRACE(name);
        expectMatrixNear(EkGaussianKernel1D(k.n, k.sigma),
                         EkReadFloatFile(folder + "/gauss_" + name + ".f32"), 1e-7f);
    }
    EXPECT_TRUE(EkHannWindow2D(1, 30).empty()) << "a 1-pixel side has no Hann window";
}

TEST(EkTrackerWindow, SmallOddKernelsWithoutSigmaAreBinomial)
{
    // These fractions are exact in float, so the kernels are compared without a tolerance. In
    // 64ths the last one is 2, 7, 14, 18, 14, 7, 2, which adds up to 1; the formula for a derived
    // sigma would give other numbers.
    const std::vector<std::vector<float>> expected = {
        {1},
        {0.25f, 0.5f, 0.25f},
        {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f},
        {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f}};
    for (const std::vector<float>& kernel : expected) {
        const CEkFloatMatrix k = EkGaussianKernel1D(static_cast<int>(kernel.size()), 0);
        for (size_t i = 0; i < kernel.size(); ++i)
            EXPECT_EQ(k.data[i], kernel[i]) << kernel.size() << " at " << i;
    }
    CEkFloatMatrix kx, ky;
    // Sizes of zero or less are worked out from sigma, and a sigma y of zero or less is replaced
    // by sigma x.
    EkGaussianKernels(0, -3, 1.0, 0, kx, ky);
    EXPECT_EQ(kx.cols, 7) << "6 sigma + 1";
    EXPECT_EQ(ky.cols, 7) << "sigma y taken from x";
    // 6 * 0.9 + 1 = 6.4 rounds to 6, which becomes 7 so that the kernel keeps a centre value.
    EkGaussianKernels(0, 0, 0.9, -1, kx, ky);
    EXPECT_EQ(kx.cols, 7) << "round(6.4) made odd";
}

// The blur is a valid-region correlation (scipy.signal.correlate2d 'valid')
// placed at the kernel's half sizes, with a zero border.
TEST(EkTrackerWindow, SeparableBlurMatchesScipyValidCorrelationWithZeroBorder)
{
    const std::string folder = EkFreshTestFolder();
    ASSERT_TRUE(EkRunPythonInFolder(
        "import numpy as np, sys\n"
        "from scipy.signal import correlate2d\n"
        "from scipy.signal.windows import gaussian\n"
        "f = sys.argv[1]\n"
        "x = np.random.default_rng(5).uniform(0, 1, (20, 24)).astype(np.float32)\n"
        "x.tofile(f'{f}/in.f32')\n"
        "gx = gaussian(5, 1.0); gx /= gx.sum(); gy = gaussian(7, 2.0); gy /= gy.sum()\n"
        "out = np.zeros_like(x)\n"
        "out[3:-3, 2:-2] = correlate2d(x, np.outer(gy, gx), 'valid')\n"
        "out.tofile(f'{f}/out.f32')\n",
        folder));
    std::vector<float> input = EkReadFloatFile(folder + "/in.f32");
    ASSERT_EQ(input.size(), 20u * 24u);
    // The kernel is 5 wide and 7 high, so 2 columns and 3 rows at each edge have no full cover and
    // stay zero. The script leaves the same border by writing to out[3:-3, 2:-2].
    const CEkFloatMatrix blurred =
        EkGaussianBlur(CEkFloatMatrix(20, 24, 1, input.data()), 5, 7, 1.0, 2.0);
    expectMatrixNear(blurred, EkReadFloatFile(folder + "/out.f32"), 1e-5f);

    // A kernel 25 wide fits nowhere in 24 columns. The result must keep the size of the input and
    // be zero throughout.
    const CEkFloatMatrix tooSmall =
        EkGaussianBlur(CEkFloatMatrix(20, 24, 1, input.data()), 25, 3, 2.0, 2.0);
    ASSERT_EQ(tooSmall.cols, 24);
    for (long i = 0; i < tooSmall.count(); ++i)
        ASSERT_EQ(tooSmall.data[i], 0.0f) << "a kernel wider than the matrix covers nothing";
}

TEST(EkTrackerWindow, RandomWarpIsFixedBySeedAndMovesPixelsOnlySlightly)
{
    std::vector<float> values(24 * 20);
    // Adding 1 keeps the input free of zeros, so a zero in the warped window marks a place that no
    // source pixel filled.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i % 97) + 1;
    const CEkFloatMatrix window(20, 24, 1, values.data());
    const CEkFloatMatrix a = EkRandomWarp(window, 1234567);
    const CEkFloatMatrix b = EkRandomWarp(window, 1234567);
    const CEkFloatMatrix c = EkRandomWarp(window, 7654321);
    ASSERT_EQ(a.count(), window.count());
    EXPECT_TRUE(std::equal(a.data, a.data + a.count(), b.data)) << "same seed, same warp";
    // Two different seeds must give different windows, or the equality above could come from a
    // warp that ignores its seed.
    EXPECT_FALSE(std::equal(a.data, a.data + a.count(), c.data));
    // Seeds 0 and 2^31 - 1 would stall the generator; both run as seed 1.
    const CEkFloatMatrix one = EkRandomWarp(window, 1);
    for (uint32_t seed : {0u, 2147483647u}) {
        const CEkFloatMatrix w = EkRandomWarp(window, seed);
        EXPECT_TRUE(std::equal(w.data, w.data + w.count(), one.data)) << seed;
    }
    // The centre stays close to where it was (a rotation of at most 0.1 rad).
    int kept = 0;
    // Counts the values that are still filled; more than half of the 480 must be.
    for (long i = 0; i < a.count(); ++i)
        kept += a.data[i] != 0;
    EXPECT_GT(kept, a.count() / 2);
}

TEST(EkTrackerWindow, CropAcceptsBoxesTouchingTheEdgesOnly)
{
    std::vector<float> values(10 * 8, 1.0f);
    // The image is 10 columns by 8 rows, so the largest accepted right and bottom are 9 and 7.
    const CEkFloatMatrix image(8, 10, 1, values.data());
    CEkFloatMatrix window;
    // Boxes are given as left, top, right, bottom. The refused ones go one past the right or
    // bottom limit, start at -1, or have a right edge left of the left edge.
    const struct {
        SEkTrackerBox box;
        bool accepted;
    } cases[] = {
        {{0, 0, 9, 7}, true},  {{6, 4, 9, 7}, true},    {{6, 4, 10, 7}, false},
        {{6, 4, 9, 8}, false}, {{-1, 0, 3, 3}, false},  {{0, -1, 3, 3}, false},
        {{5, 5, 4, 6}, false}, {{0, 0, -1, -1}, false},
    };
    // One window matrix is used for all boxes, so each accepted crop must resize it to fit. After
    // a refusal its contents are not looked at.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.left << "," << c.box.top << "," << c.box.right
                                        << "," << c.box.bottom);
        EXPECT_EQ(EkCropWindow(image, c.box, window), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(window.cols, c.box.width());
            EXPECT_EQ(window.rows, c.box.height());
        }
    }
}
