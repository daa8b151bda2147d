/*
 * Compares the real 2-D transform and its inverse with numpy over many shapes, and pins down the
 * output layout and the refused inputs. Python scripts write inputs and expected results as raw
 * float files named after the shape; the tests read them back, run the transform and compare value
 * by value. A forward call fills the spectrum, which the inverse then takes, with one work matrix
 * serving both. A single plan is reused across shapes within a test, so switching sizes is
 * exercised too.
 */
#include "engine/face/tracker/EkRealFft2D.h"
#include "engine/face/math/EkFloatMatrix.h"
#include "tests/engine/face/tracker/EkFloatFiles.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

struct Shape {
    int rows, cols;
};

// numpy writes, per shape, the input and its rfft2 (rfft for one row or
// column) as raw float32 files in the build tree.
void writeReferences(const std::vector<Shape>& shapes, const std::string& folder)
{
    // Forms the inside of a Python list, such as (1,2),(2,1), where the trailing comma is legal.
    std::ostringstream list;
    for (const Shape& s : shapes)
        list << "(" << s.rows << "," << s.cols << "),";
    // The random seed follows from the shape, so a shape listed twice just writes the same two
    // files again. The 2-D reference is computed in double precision and narrowed to float at the
    // end.
    const std::string script =
        "import numpy as np, sys\n"
        "folder = sys.argv[1]\n"
        "for r, c in [" +
        list.str() +
        "]:\n"
        "    x = np.random.default_rng(r * 8192 + c).uniform(-1, 1, (r, c)).astype(np.float32)\n"
        "    x.tofile(f'{folder}/in_{r}x{c}.f32')\n"
        "    X = np.fft.rfft(x.ravel()) if r == 1 or c == 1 else "
        "np.fft.rfft2(x.astype(np.float64))\n"
        "    X.astype(np.complex64).tofile(f'{folder}/out_{r}x{c}.f32')\n";
    // A failing ASSERT leaves this helper alone, not the test that called it.
    ASSERT_TRUE(EkRunPythonInFolder(script, folder));
}

float tolerance(int rows, int cols)
{
    // The allowed error grows with the number of values: a 4 x 4 shape has n = 16, giving 2e-6 * 4
    // * log2(17) + 1e-6, about 3.4e-5. The cast comes first, so the product is taken in float.
    const float n = static_cast<float>(rows) * cols;
    return 2e-6f * std::sqrt(n) * std::log2(n + 1) + 1e-6f;
}

void checkShape(EkRealFft2DPlan& plan, const Shape& s, const std::string& folder)
{
    const std::string name = std::to_string(s.rows) + "x" + std::to_string(s.cols);
    SCOPED_TRACE(name);
    std::vector<float> input = EkReadFloatFile(folder + "/in_" + name + ".f32");
    const std::vector<float> reference = EkReadFloatFile(folder + "/out_" + name + ".f32");
    ASSERT_EQ(input.size(), size_t(s.rows) * s.cols);
    const bool single = s.rows == 1 || s.cols == 1;
    // A real input of length C needs C / 2 + 1 complex bins, as the others mirror them. An 8 x 4
    // shape has 3 bins per row, so its reference holds 8 * 3 * 2 = 48 floats; a 1 x 8 or 8 x 1
    // shape is one run of 5 bins, 10 floats.
    const int halfCols = (single ? std::max(s.rows, s.cols) : s.cols) / 2 + 1;
    ASSERT_EQ(reference.size(), size_t(single ? 1 : s.rows) * halfCols * 2);

    CEkFloatMatrix in(s.rows, s.cols, 1, input.data());
    CEkFloatMatrix work, spectrum, back;
    work.create(s.rows, s.cols, 2);
    // Rows and columns are swapped here: each matrix row receives one column of the spectrum as a
    // run of complex values. Room is made for all the columns, though half of them plus one are
    // compared.
    spectrum.create(s.cols, s.rows, 2);
    back.create(s.rows, s.cols, 1);
    ASSERT_TRUE(EkRealFft2D(plan, in, work, spectrum));
    const float allowed = tolerance(s.rows, s.cols);
    // One row and one column share this layout, a single run with real and imaginary parts in
    // turn, so it matches numpy's order without transposing. Dividing k by 2 names the bin in the
    // message.
    if (single) {
        for (int k = 0; k < 2 * halfCols; ++k)
            ASSERT_NEAR(spectrum.data[k], reference[k], allowed) << "value " << k / 2;
    }
    else {
        // Run c holds column c of numpy's rows x (C/2 + 1) half spectrum.
        for (int c = 0; c < halfCols; ++c)
            for (int r = 0; r < s.rows; ++r)
                for (int part = 0; part < 2; ++part)
                    ASSERT_NEAR(spectrum.data[(static_cast<long>(c) * s.rows + r) * 2 + part],
                                reference[(static_cast<long>(r) * halfCols + c) * 2 + part],
                                allowed)
                        << "run " << c << " value " << r;
    }
    // The inverse must bring back the input itself, so the division by the number of values
    // belongs to it and not to the caller.
    ASSERT_TRUE(EkRealFft2DInverse(plan, spectrum, work, back));
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(back.data[i], input[i], 1e-5f) << "value " << i;
}

} // namespace

// Square sizes, long and wide strips for every power of two up to 4096, and
// the 1-D paths (one row, one column).
TEST(EkRealFft2D, AgreesWithNumpyAndInvertsForEveryPowerOfTwo)
{
    std::vector<Shape> shapes;
    // At n = 4 the strips and the square are all 4 x 4, so that shape is checked three times.
    // Squares stop at 512, while strips go on to 4096.
    for (int n = 2; n <= 4096; n *= 2) {
        shapes.push_back({1, n});
        shapes.push_back({n, 1});
        shapes.push_back({n, 4});
        shapes.push_back({4, n});
        if (n <= 512)
            shapes.push_back({n, n});
    }
    shapes.push_back({32, 64});
    shapes.push_back({64, 2048});
    shapes.push_back({4096, 256});
    const std::string folder = EkTestBinaryDir() + "/rfft2";
    std::system(("mkdir -p '" + folder + "'").c_str());
    writeReferences(shapes, folder);
    // Sharing the plan means that each shape runs with whatever the earlier shapes left in it.
    EkRealFft2DPlan plan;
    for (const Shape& s : shapes)
        checkShape(plan, s, folder);
}

// Half spectra that no real matrix has (imaginary parts in the columns of
// bins 0 and C/2 that do not mirror): the inverse is numpy's irfft2, the
// complex inverse of every column, then real inverses of the rows, which
// read only the real parts of bins 0 and C/2.
TEST(EkRealFft2D, InverseOfAnyHalfSpectrumAgreesWithNumpy)
{
    const std::vector<Shape> shapes = {{2, 2}, {2, 8}, {16, 2}, {8, 16}, {64, 32}, {128, 256}};
    const std::string folder = EkTestFolder();
    std::ostringstream list;
    for (const Shape& s : shapes)
        list << "(" << s.rows << "," << s.cols << "),";
    ASSERT_TRUE(EkRunPythonInFolder(
        "import numpy as np, sys\n"
        "for r, c in [" +
            list.str() +
            "]:\n"
            "    g = np.random.default_rng(r * 4096 + c)\n"
            "    S = (g.uniform(-1, 1, (r, c // 2 + 1)) + 1j * g.uniform(-1, 1, (r, c // 2 + 1)))\n"
            "    S = S.astype(np.complex64)\n"
            "    S.T.copy().tofile(f'{sys.argv[1]}/spectrum_{r}x{c}.f32')\n"
            "    x = np.fft.irfft2(S.astype(np.complex128), s=(r, c))\n"
            "    x.astype(np.float32).tofile(f'{sys.argv[1]}/real_{r}x{c}.f32')\n",
        folder));
    EkRealFft2DPlan plan;
    for (const Shape& s : shapes) {
        const std::string name = std::to_string(s.rows) + "x" + std::to_string(s.cols);
        SCOPED_TRACE(name);
        // The script transposes the half spectrum before writing, so the file already holds one
        // run per column, as the inverse expects.
        const std::vector<float> runs = EkReadFloatFile(folder + "/spectrum_" + name + ".f32");
        const std::vector<float> expected = EkReadFloatFile(folder + "/real_" + name + ".f32");
        ASSERT_EQ(runs.size(), size_t(s.rows) * (s.cols / 2 + 1) * 2);
        ASSERT_EQ(expected.size(), size_t(s.rows) * s.cols);
        CEkFloatMatrix spectrum, work, back;
        // The file fills just the first C / 2 + 1 runs; the rest stay zero and must not affect the
        // result. For 8 x 16 that is 9 runs of 8 complex values, 144 of the 256 floats.
        spectrum.zeros(s.cols, s.rows, 2);
        std::copy(runs.begin(), runs.end(), spectrum.data);
        work.create(s.rows, s.cols, 2);
        back.create(s.rows, s.cols, 1);
        ASSERT_TRUE(EkRealFft2DInverse(plan, spectrum, work, back));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(back.data[i], expected[i], 1e-6f) << "value " << i;
    }
}

TEST(EkRealFft2D, OneRowOfSixteenWritesNineValues)
{
    // Sixteen ones sum to 16 in bin 0 and cancel in the other bins. Nine complex bins make 18
    // floats, so indices 0 to 17 are written.
    std::vector<float> row(16, 1.0f);
    CEkFloatMatrix in(1, 16, 1, row.data());
    CEkFloatMatrix work, out;
    std::vector<float> spectrum(40, -7.0f);
    // The matrix works directly on the vector's memory, so the results can be read from the
    // vector. It is wider than needed, and the -7 at index 18 must survive to show that writing
    // stops after the ninth bin.
    out = CEkFloatMatrix(1, 20, 2, spectrum.data());
    EkRealFft2DPlan plan;
    ASSERT_TRUE(EkRealFft2D(plan, in, work, out));
    EXPECT_FLOAT_EQ(spectrum[0], 16.0f);
    for (int i = 1; i < 18; ++i)
        EXPECT_EQ(spectrum[i], 0.0f) << i;
    EXPECT_EQ(spectrum[18], -7.0f);
}

TEST(EkRealFft2D, RefusesMissingMatricesAndUnsupportedSides)
{
    // With no storage in the three matrices, the call must return false instead of reading from
    // them.
    EkRealFft2DPlan plan;
    CEkFloatMatrix in, work, out;
    EXPECT_FALSE(EkRealFft2D(plan, in, work, out));
    // The other sides fit together here, so the refusal comes from 6 not being a power of two.
    in.zeros(6, 8, 1);
    work.zeros(6, 8, 2);
    out.zeros(8, 6, 2);
    EXPECT_FALSE(EkRealFft2D(plan, in, work, out)) << "6 rows";
    in.zeros(8, 8, 1);
    work.release();
    EXPECT_FALSE(EkRealFft2D(plan, in, work, out)) << "no work matrix";
}
