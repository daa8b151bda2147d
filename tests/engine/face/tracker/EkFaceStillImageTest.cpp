#include "tests/engine/face/tracker/EkFaceTrackerRun.h"

#include <gtest/gtest.h>

namespace {

class EkFaceStillImageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CEkFaceTrackerKit::instance().ready()); }

    static SEkTrackedFrame detect(const char* package, const SEkTestFrame& frame,
                                  int32_t rotationCode = 0)
    {
        CEkTestTracker tracker(package, true);
        SEkTrackedFrame result;
        if (tracker.code != 0)
            return result;
        result.code = XSFaceHandleDetect(&tracker.slot, frame.view.planes, frame.view.width,
                                         frame.view.height, frame.view.format, rotationCode,
                                         &result.faces);
        return result;
    }
};

} // namespace

TEST_F(EkFaceStillImageTest, AStillPictureReportsItsFacesAtOnceInEveryRotation)
{
    // A face drawn upright in the picture's content: for every rotation code
    // the picture is turned, and the face is reported where it is drawn.
    const SEkTestFace face{80, 0, 159, 79};
    for (const int32_t format : {0, 10}) {
        const std::vector<SEkTestFrame> frames =
            CEkFaceTrackerKit::instance().frames(320, 320, {{face}}, format);
        ASSERT_EQ(frames.size(), 1u);
        for (const char* package : {"video103", "video122"})
            for (int32_t code = 0; code < 4; ++code) {
                SCOPED_TRACE(std::string(package) + " format " + std::to_string(format) +
                             " rotation " + std::to_string(code));
                const SEkTrackedFrame result = detect(package, frames[0], code);
                ASSERT_EQ(result.code, 0);
                ASSERT_EQ(result.faces.size(), 1u);
                EXPECT_EQ(result.faces[0].id, 0);
                EXPECT_GT(EkRecordIoU(result.faces[0], face), 0.7f);
                // Landmarks lie on the face's crop (the box and a fifth around it).
                const float* p = result.faces[0].landmarks;
                for (int k = 0; k < 106; ++k) {
                    EXPECT_GE(p[2 * k], float(face.left) - 16);
                    EXPECT_LE(p[2 * k], float(face.right) + 16);
                    EXPECT_GE(p[2 * k + 1], float(face.top) - 16);
                    EXPECT_LE(p[2 * k + 1], float(face.bottom) + 16);
                }
            }
    }
}

TEST_F(EkFaceStillImageTest, ACrowdKeepsTheTwentyBestFaces)
{
    // 30 alike faces, one in each 80 x 80 cell of the 6 x 5 grid; the
    // detector ranks the cells in order.
    std::vector<SEkTestFace> crowd;
    for (int k = 0; k < 30; ++k)
        crowd.push_back({(k % 6) * 80, (k / 6) * 80, (k % 6) * 80 + 79, (k / 6) * 80 + 79});
    const std::vector<SEkTestFrame> frames = CEkFaceTrackerKit::instance().frames(480, 400, {crowd});
    ASSERT_EQ(frames.size(), 1u);
    const SEkTrackedFrame result = detect("crowd103", frames[0]);
    ASSERT_EQ(result.code, 0);
    ASSERT_EQ(result.faces.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(result.faces[i].id, int64_t(i));
        EXPECT_GT(EkRecordIoU(result.faces[i], crowd[i]), 0.5f) << "face " << i;
    }
}

TEST_F(EkFaceStillImageTest, ATooSmallFaceIsDroppedAndTheOthersStay)
{
    // The first prior is a 12-pixel box: its crop is too small for the
    // landmarks. The face in the next row is still reported.
    const std::vector<SEkTestFrame> frames = CEkFaceTrackerKit::instance().frames(
        256, 256, {{{0, 0, 63, 63}, {64, 64, 127, 127, 0, 2}}});
    ASSERT_EQ(frames.size(), 1u);
    const SEkTrackedFrame result = detect("tiny122", frames[0]);
    ASSERT_EQ(result.code, 0);
    ASSERT_EQ(result.faces.size(), 1u);
    EXPECT_GT(EkRecordIoU(result.faces[0], {64, 64, 127, 127}), 0.7f);
}

TEST_F(EkFaceStillImageTest, AnElongatedPictureIsSearchedInTilesAndEachFaceReportedOnce)
{
    // 1000 x 250 with a 160 x 160 detector: tiles of 330 starting at 0, 221,
    // 442, 663 and 669. A face inside the overlap of the last two tiles is
    // found in both and reported once.
    const SEkTestFace face{680, 0, 760, 62};
    const std::vector<SEkTestFrame> frames =
        CEkFaceTrackerKit::instance().frames(1000, 250, {{face}});
    ASSERT_EQ(frames.size(), 1u);
    const SEkTrackedFrame result = detect("video103", frames[0]);
    ASSERT_EQ(result.code, 0);
    ASSERT_EQ(result.faces.size(), 1u);
    EXPECT_GT(EkRecordIoU(result.faces[0], face), 0.5f);
}
