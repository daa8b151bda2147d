/*
 * Drives the face tracker through its handle functions and checks the returned codes, the slot and
 * the face records. Callers pass the address of a slot: create fills it on success, detection and
 * settings work through it, and destroy sets it back to null. Most tests take packages and drawn
 * frames from one shared kit and look at the last of three frames, after the tracker has had time
 * to report the faces.
 */
#include "engine/face/tracker/XSFaceHandle.h"

#include "tests/engine/face/tracker/EkFaceTrackerRun.h"

#include "engine/face/tracker/EkFaceDetectorNet.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The two boxes share no area, so a record with an IoU above 0.5 against one of them cannot also
// match the other.
const SEkTestFace kLeftFace{80, 80, 159, 159};
const SEkTestFace kRightFace{160, 160, 239, 239, 0, 2};

class XSFaceHandleTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a kit that is
    // not ready.
    void SetUp() override { ASSERT_TRUE(CEkFaceTrackerKit::instance().ready()); }
};

} // namespace

// A failed create must neither null nor replace what the slot holds, whether that is null or a
// live tracker.
TEST_F(XSFaceHandleTest, CreateFailuresLeaveTheSlotAsItWas)
{
    const XSFaceHandleConfig config;
    XSFaceHandle slot = nullptr;
    EXPECT_EQ(XSFaceHandleCreate(&slot, "/nonexistent/face.pkg", &config), 15);
    EXPECT_EQ(slot, nullptr);
    CEkTestTracker held("video103");
    ASSERT_EQ(held.code, 0);
    XSFaceHandle before = held.slot;
    EXPECT_EQ(XSFaceHandleCreate(&held.slot, "/nonexistent/face.pkg", &config), 15);
    EXPECT_EQ(held.slot, before);
}

// Both trackers come from the same package, so the differing defaults, and the worker that the
// still mode does not start, follow from the mode alone.
TEST_F(XSFaceHandleTest, ModesHaveTheirOwnDefaults)
{
    CEkTestTracker video("video103");
    CEkTestTracker still("video103", true);
    ASSERT_EQ(video.code, 0);
    ASSERT_EQ(still.code, 0);
    EXPECT_EQ(video.slot->parameters().maxFaces, 3);
    EXPECT_FLOAT_EQ(video.slot->parameters().scoreThreshold, 0.7f);
    EXPECT_EQ(video.slot->parameters().minFaceWidth, 30);
    EXPECT_TRUE(video.slot->workerStarted());
    EXPECT_EQ(still.slot->parameters().maxFaces, 20);
    EXPECT_FLOAT_EQ(still.slot->parameters().scoreThreshold, 0.8f);
    EXPECT_EQ(still.slot->parameters().minFaceWidth, 5);
    EXPECT_FALSE(still.slot->workerStarted());
}

TEST_F(XSFaceHandleTest, UnacceptedPixelFormatsLeaveTheRecordsAlone)
{
    CEkTestTracker tracker("video103");
    ASSERT_EQ(tracker.code, 0);
    const std::vector<SEkTestFrame> frames =
        CEkFaceTrackerKit::instance().frames(320, 320, {{kLeftFace}});
    ASSERT_EQ(frames.size(), 1u);
    // 6 falls in the gap between the accepted formats 5 and 9; 12 and -1 lie beyond either end.
    for (const int32_t format : {6, 12, -1}) {
        std::vector<XSFaceInfo> faces(1);
        faces[0].id = 77;
        // The frame itself is valid, so code 5 is due to the format. The id 77 marks the record: a
        // call that cleared or refilled the list would lose it.
        EXPECT_EQ(XSFaceHandleDetect(&tracker.slot, frames[0].view.planes, 320, 320, format, 0, &faces), 5);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].id, 77);
    }
}

TEST_F(XSFaceHandleTest, MaxFacesNegativeKeepsOneAndZeroNone)
{
    const std::vector<SEkTestFrame> frames =
        CEkFaceTrackerKit::instance().frames(320, 320, EkTestFaceFrames(3, {kLeftFace, kRightFace}));
    ASSERT_EQ(frames.size(), 3u);
    struct Case {
        int32_t maxFaces;
        size_t reported;
    };
    // A new tracker for each limit keeps faces followed under one limit out of the next case.
    for (const Case c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        CEkTestTracker tracker("video103");
        ASSERT_EQ(tracker.code, 0);
        XSFaceHandleSetMaxFaces(&tracker.slot, c.maxFaces);
        const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
        ASSERT_EQ(run[2].faces.size(), c.reported) << "max faces " << c.maxFaces;
        // The better score (the detector ranks the upper cell first) wins.
        if (c.reported == 1) {
            EXPECT_GT(EkRecordIoU(run[2].faces[0], kLeftFace), 0.5f);
        }
    }
}

TEST_F(XSFaceHandleTest, RotationCodesOutsideOneToThreeAreUpright)
{
    const std::vector<SEkTestFrame> frames =
        CEkFaceTrackerKit::instance().frames(320, 320, EkTestFaceFrames(3, {kLeftFace}));
    ASSERT_EQ(frames.size(), 3u);
    std::vector<std::vector<SEkTrackedFrame>> runs;
    // Code 0 gives the upright run that the other two are compared with.
    for (const int32_t code : {0, 4, -1}) {
        CEkTestTracker tracker("video122");
        ASSERT_EQ(tracker.code, 0);
        runs.push_back(EkTrackFrames(&tracker.slot, frames, code));
    }
    for (size_t r = 1; r < runs.size(); ++r) {
        ASSERT_EQ(runs[r][2].faces.size(), 1u);
        ASSERT_EQ(runs[0][2].faces.size(), 1u);
        const XSFaceInfo& a = runs[0][2].faces[0];
        const XSFaceInfo& b = runs[r][2].faces[0];
        // Correlation trackers learn from warps seeded by the clock's
        // second, so separate runs may differ by a pixel.
        EXPECT_NEAR(a.left, b.left, 2);
        EXPECT_NEAR(a.top, b.top, 2);
        EXPECT_NEAR(a.right, b.right, 2);
        EXPECT_NEAR(a.bottom, b.bottom, 2);
        // The angle gets no leeway, unlike the box edges: an unknown code must not add a turn to
        // it.
        EXPECT_EQ(a.poseAngles[2], b.poseAngles[2]);
    }
}

// Destroy accepts an empty slot, and since it nulls the slot it is given, a repeated call finds
// nothing left to release.
TEST_F(XSFaceHandleTest, DestroyEmptiesTheSlotOnce)
{
    XSFaceHandle slot = nullptr;
    XSFaceHandleDestroy(&slot);
    EXPECT_EQ(slot, nullptr);
    const XSFaceHandleConfig config;
    ASSERT_EQ(XSFaceHandleCreate(&slot, CEkFaceTrackerKit::instance().package("video122").c_str(), &config), 0);
    ASSERT_NE(slot, nullptr);
    XSFaceHandleDestroy(&slot);
    EXPECT_EQ(slot, nullptr);
    XSFaceHandleDestroy(&slot);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(XSFaceHandleTest, ACorruptNestedArchiveGivesTheDetectorsCreationCode)
{
    // The detector is the first network created: over an empty model
    // buffer it refuses with its own code, which create returns.
    int32_t expected = 0;
    const float priors[4] = {0.5f, 0.5f, 1, 1};
    // Building the detector directly over zero bytes yields the code to expect, so the test does
    // not fix its number.
    CEkFaceDetectorNet empty(CEkByteArray().constData(), 0, priors, 4, XSFaceHandleConfig(),
                             EkFaceModelVersion{1, 0, 3}, EkFaceLandmarkScheme::Points106, &expected);
    // Were this 0, the comparison below would be asking for a successful create.
    ASSERT_NE(expected, 0);
    CEkTestTracker tracker("corrupt103");
    EXPECT_EQ(tracker.code, expected);
    EXPECT_EQ(tracker.slot, nullptr);
}

TEST_F(XSFaceHandleTest, TrackersOnOnePathReadItsFileOnce)
{
    const std::string original = CEkFaceTrackerKit::instance().package("video122");
    const std::string copy = original + ".shared";
    // Overwriting lets the test run again if an earlier run stopped before removing the copy.
    std::filesystem::copy_file(original, copy, std::filesystem::copy_options::overwrite_existing);
    const XSFaceHandleConfig config;
    XSFaceHandle first = nullptr, second = nullptr;
    ASSERT_EQ(XSFaceHandleCreate(&first, copy.c_str(), &config), 0);
    // With the file gone, the second create can succeed only from contents already held in memory.
    // The first tracker stays alive until then, so this does not show that the contents outlast
    // it.
    std::filesystem::remove(copy);
    EXPECT_EQ(XSFaceHandleCreate(&second, copy.c_str(), &config), 0);
    EXPECT_NE(second, nullptr);
    XSFaceHandleDestroy(&first);
    XSFaceHandleDestroy(&second);
}
