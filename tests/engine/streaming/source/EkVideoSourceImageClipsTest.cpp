// Image clips through the real engine: read once, uploaded, turned upright
// and fitted into the timeline; images that do not read report status 15.
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The colour of a grabbed RGBA pixel: 'r', 'g', 'b' or '?'.
char colorAt(const SEkGrabbedFrame& frame, int x, int y)
{
    const size_t offset = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    const int r = uint8_t(frame.rgba[offset]), g = uint8_t(frame.rgba[offset + 1]),
              b = uint8_t(frame.rgba[offset + 2]);
    if (r > 180 && g < 80 && b < 80)
        return 'r';
    if (g > 180 && r < 80 && b < 80)
        return 'g';
    if (b > 180 && r < 80 && g < 80)
        return 'b';
    return '?';
}

} // namespace

// Stored sideways (red, green and blue from left to right) with EXIF
// orientation 6: the timeline shows it upright, red on top.
TEST(EkVideoSourceImageClips, ExifOrientationShowsUpright)
{
    const std::string folder = EkFreshTestFolder();
    const std::string path = folder + "/sideways.jpg";
    int status = 0;
    const std::string output = EkReadCommandOutput(
        "convert -size 80x180 xc:red -size 160x180 xc:lime -size 80x180 xc:blue +append '" + path +
            "' && exiftool -q -overwrite_original -Orientation=6 -n '" + path + "' 2>&1",
        &status);
    ASSERT_EQ(status, 0) << output;
    EkVideoSourceRig rig;
    ASSERT_NE(rig.engine, nullptr);
    SEkTestClip clip(0, path, 0, 2 * kEkSecond);
    clip.image = true;
    const uint32_t timeline = rig.addTimeline({clip});
    ASSERT_NE(timeline, 0u);
    SEkGrabbedFrame frame;
    ASSERT_TRUE(rig.grabAt(timeline, 0, &frame));
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    EXPECT_EQ(colorAt(frame, 640, 60), 'r');
    EXPECT_EQ(colorAt(frame, 640, 360), 'g');
    EXPECT_EQ(colorAt(frame, 640, 660), 'b');
    EXPECT_TRUE(rig.reports.exceptions.empty());
}

// An image file that does not read gives status 15 with its path, whether
// its header is unreadable or its pixels are cut off.
TEST(EkVideoSourceImageClips, UndecodableImagesReportStatus15)
{
    const std::string folder = EkFreshTestFolder();
    const std::string garbage = folder + "/garbage.jpg";
    std::ofstream(garbage) << "no picture here";
    const std::string whole = folder + "/whole.png";
    const std::string truncated = folder + "/truncated.png";
    int status = 0;
    EkReadCommandOutput("convert -size 320x180 plasma:fractal '" + whole + "' && head -c 600 '" +
                            whole + "' > '" + truncated + "'",
                        &status);
    ASSERT_EQ(status, 0);
    // Status reports reach the GUI thread through the toolkit bridge.
    EkEnsureGuiApplication();
    ASSERT_TRUE(EkEnsureQtEventHandler());
    EkVideoSourceRig rig;
    ASSERT_NE(rig.engine, nullptr);
    for (const std::string& path : {garbage, truncated}) {
        SCOPED_TRACE(path);
        rig.reports.exceptions.clear();
        SEkTestClip clip(0, path, 0, 2 * kEkSecond);
        clip.image = true;
        const uint32_t timeline = rig.addTimeline({clip}, 320, 180);
        ASSERT_NE(timeline, 0u);
        ASSERT_TRUE(rig.engine->seekTimeline(timeline, 0, 0, rig.resolution(320, 180), 0x1));
        ASSERT_TRUE(EkWaitUntil([&] { return !rig.reports.exceptions.empty(); }));
        const std::string& report = rig.reports.exceptions.front();
        EXPECT_EQ(report.substr(report.find(' ') + 1), path);
    }
}
