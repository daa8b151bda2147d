#include "tests/engine/face/tracker/EkFaceTrackerRun.h"

#include <gtest/gtest.h>

namespace {

// A face in the cell at (column, row) of the 4 x 4 grid over a 320 x 320
// frame, moved right by `shift` pixels.
SEkTestFace cellFace(int column, int row, int shift = 0, int seed = 1)
{
    return {column * 80 + shift, row * 80, column * 80 + 79 + shift, row * 80 + 79, 0, seed};
}

class EkFaceContextImplTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CEkFaceTrackerKit::instance().ready()); }
    static std::vector<SEkTestFrame> video(const EkTestFaceFrames& faces, int32_t format = 10,
                                           int32_t width = 320, int32_t height = 320)
    {
        return CEkFaceTrackerKit::instance().frames(width, height, faces, format);
    }
};

} // namespace

TEST_F(EkFaceContextImplTest, MovingFacesAreFollowedWithTheirIdsInEveryPixelFormat)
{
    // Two faces drift right by half a pixel a frame; detections return them
    // to their cells, trackers follow them between.
    EkTestFaceFrames truth;
    for (int i = 0; i < 30; ++i)
        truth.push_back({cellFace(1, 1, i / 2, 1), cellFace(2, 3, i / 2, 2)});
    for (const char* package : {"video103", "video122"})
        for (const int32_t format : {0, 4, 5, 9, 10, 11}) {
            SCOPED_TRACE(std::string(package) + " format " + std::to_string(format));
            const std::vector<SEkTestFrame> frames = video(truth, format);
            ASSERT_EQ(frames.size(), truth.size());
            CEkTestTracker tracker(package);
            ASSERT_EQ(tracker.code, 0);
            const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
            // Found on the first frame, reported from the second.
            EXPECT_TRUE(run[0].faces.empty());
            for (size_t i = 1; i < run.size(); ++i) {
                ASSERT_EQ(run[i].code, 0) << "frame " << i + 1;
                ASSERT_EQ(run[i].faces.size(), 2u) << "frame " << i + 1;
                for (size_t f = 0; f < 2; ++f) {
                    EXPECT_EQ(run[i].faces[f].id, int64_t(f)) << "frame " << i + 1;
                    EXPECT_GT(EkRecordIoU(run[i].faces[f], truth[i][f]), 0.5f) << "frame " << i + 1;
                }
            }
        }
}
