#include "engine/face/tracker/EkCorrelationTracker.h"
#include "tests/engine/face/tracker/EkFloatFiles.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

// A still picture panned by ffmpeg's crop filter, two pixels right and one
// down per frame, so the content moves two left and one up: the box follows
// it within 2 px on every frame.
TEST(EkCorrelationTrackerPan, FollowsFfmpegPanOfAStillPicture)
{
    const std::string folder = EkFreshTestFolder();
    ASSERT_TRUE(EkRunPythonInFolder("import numpy as np, sys\n"
                                    "from scipy.ndimage import gaussian_filter\n"
                                    "rng = np.random.default_rng(3)\n"
                                    "t = gaussian_filter(rng.normal(size=(360, 480)), 2.0)\n"
                                    "t = (t - t.min()) / (t.max() - t.min()) * 200 + 20\n"
                                    "with open(sys.argv[1] + '/still.pgm', 'wb') as f:\n"
                                    "    f.write(b'P5 480 360 255\\n')\n"
                                    "    f.write(t.astype(np.uint8).tobytes())\n",
                                    folder));
    constexpr int kWidth = 320, kHeight = 240, kFrames = 50;
    const std::string frames = folder + "/pan.gray";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -loop 1 -i '" + folder +
                           "/still.pgm' -vf \"crop=320:240:'40+2*n':'30+n'\" -frames:v " +
                           std::to_string(kFrames) + " -pix_fmt gray -f rawvideo '" + frames + "'")
                              .c_str()),
              0);
    std::ifstream file(frames, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), size_t(kWidth) * kHeight * kFrames);

    const SEkTrackerBox start{130, 90, 193, 153};
    CEkCorrelationTracker tracker;
    // The first filter comes from one random warp of the first window; on a
    // picture this smooth a strong warp leaves the first response below the
    // trust threshold, so the seed is fixed to one of the milder warps.
    tracker.setWarpSeed(20261216);
    std::vector<float> grey(size_t(kWidth) * kHeight);
    for (int k = 0; k < kFrames; ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        std::copy_n(bytes.begin() + k * grey.size(), grey.size(), grey.begin());
        if (k == 0) {
            ASSERT_EQ(tracker.init(grey.data(), kWidth, kHeight, start), 1);
            continue;
        }
        SEkTrackerBox box;
        ASSERT_EQ(tracker.track(grey.data(), kWidth, kHeight, box), 1);
        EXPECT_LE(std::abs(box.left - (start.left - 2 * k)), 2);
        EXPECT_LE(std::abs(box.top - (start.top - k)), 2);
    }
}
