/*
 * Checks the grey image pyramid against reference images that a Python script writes to a
 * temporary folder, and then its fallback when a level is unusable. Levels are asked for by number
 * from 1, while the array behind them starts at 0, and level() also reports which level it really
 * returned.
 */
#include "engine/face/tracker/EkFaceGreyPyramid.h"

#include "tests/engine/face/tracker/EkFloatFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

// Float pixels must be interpolated as floats: values far from bytes (a
// smooth field around 1000 with fractions) come out as skimage's bilinear
// resize of the same image gives them.
TEST(EkFaceGreyPyramid, LevelsAreBilinearDownscalesOfTheFloatImage)
{
    const std::string folder = testing::TempDir() + "ek_face_grey_pyramid";
    std::filesystem::create_directories(folder);
    // The reference quarter image is resized straight from the full one, not from the half, so
    // errors from a chain of two downscales would show. The later reads need these files, hence
    // the ASSERT.
    ASSERT_TRUE(EkRunPythonInFolder(R"(
import sys, numpy as np
from skimage.transform import resize
y, x = np.mgrid[0:45, 0:67].astype(np.float64)
image = (1000.3 + 37.7 * np.sin(x / 5.0) * np.cos(y / 7.0) + 0.01 * x * y).astype(np.float32)
image.tofile(sys.argv[1] + '/full')
for name, shape in (('half', (23, 34)), ('quarter', (12, 17))):
    out = resize(image.astype(np.float64), shape, order=1, anti_aliasing=False, mode='edge')
    out.astype(np.float32).tofile(sys.argv[1] + '/' + name)
)", folder));
    std::vector<float> full = EkReadFloatFile(folder + "/full");
    ASSERT_EQ(full.size(), size_t(67 * 45));

    SEkFaceGreyPyramid pyramid;
    ASSERT_TRUE(pyramid.create(67, 45));
    // Odd sizes round up: 67 / 2 gives 34 and 45 / 2 gives 23, then 23 / 2 gives 12. The shapes in
    // the script must match these.
    EXPECT_EQ(pyramid.levels[1].cols, 34);
    EXPECT_EQ(pyramid.levels[1].rows, 23);
    EXPECT_EQ(pyramid.levels[2].cols, 17);
    EXPECT_EQ(pyramid.levels[2].rows, 12);
    // Fills the full level after create() and before level(), since the smaller levels have to be
    // made from these pixels. The single copy relies on rows lying back to back.
    std::copy(full.begin(), full.end(), pyramid.levels[0].data);

    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        int used = 0;
        const CEkFloatMatrix& image = pyramid.level(level, &used);
        EXPECT_EQ(used, level);
        const std::vector<float> expected = EkReadFloatFile(folder + (level == 2 ? "/half" : "/quarter"));
        // Must hold before the loop, which indexes both buffers by the expected size.
        ASSERT_EQ(expected.size(), size_t(image.count()));
        float worst = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::fabs(image.data[i] - expected[i]));
        // Near 1000 a float step is about 0.0001, so this allows for rounding in the arithmetic
        // but not for pixels rounded to whole numbers, which could be off by up to 0.5.
        EXPECT_LT(worst, 1e-3f);
    }
    int used = 0;
    // Compares addresses: level 1 is the stored image itself, not a copy.
    EXPECT_EQ(&pyramid.level(1, &used), &pyramid.levels[0]);
    EXPECT_EQ(used, 1);
    std::filesystem::remove_all(folder);
}

TEST(EkFaceGreyPyramid, ALevelThatCannotBeMadeFallsBackToFullSize)
{
    SEkFaceGreyPyramid pyramid;
    EXPECT_FALSE(pyramid.create(0, 10));
    ASSERT_TRUE(pyramid.create(8, 8));
    // Takes away the quarter level's storage, so asking for level 3 must give the full image. A
    // caller has to scale by the reported level, here 1, not by the one it asked for.
    pyramid.levels[2].release();
    int used = 0;
    EXPECT_EQ(&pyramid.level(3, &used), &pyramid.levels[0]);
    EXPECT_EQ(used, 1);
    CEkFloatMatrix larger;
    larger.create(16, 16, 1);
    // An 8 x 8 source cannot fill a 16 x 16 target: the function only shrinks and returns false.
    EXPECT_FALSE(EkFaceDownscaleGrey(pyramid.levels[0], larger));
}
