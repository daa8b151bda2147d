#include "tests/engine/face/tracker/EkFaceTrackerRun.h"

#include <gtest/gtest.h>

#include <sched.h>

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
    // Two faces drift right by half a pixel a frame, the second turning its
    // head; detections return them to their cells, trackers follow them
    // between. 20 frames: two re-detections after 8 tracked frames each.
    EkTestFaceFrames truth;
    for (int i = 0; i < 20; ++i) {
        SEkTestFace turning = cellFace(2, 3, i / 2, 2);
        turning.yaw = -15.0f + 1.5f * float(i);
        truth.push_back({cellFace(1, 1, i / 2, 1), turning});
    }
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

namespace {

// The first frame (1-based) that reports a face, 0 when none does.
size_t firstFrameWithFaces(const std::vector<SEkTrackedFrame>& run)
{
    for (size_t i = 0; i < run.size(); ++i)
        if (!run[i].faces.empty())
            return i + 1;
    return 0;
}

} // namespace

TEST_F(EkFaceContextImplTest, DetectionsRunEveryIntervalFramesUntilAFaceIsFound)
{
    // Three frames without a face, then a face: it is found by the next
    // detection and reported from the frame after it.
    EkTestFaceFrames truth(3);
    for (int i = 0; i < 10; ++i)
        truth.push_back({cellFace(1, 2)});
    const std::vector<SEkTestFrame> frames = video(truth);
    ASSERT_EQ(frames.size(), truth.size());
    struct Case {
        int32_t interval;
        size_t firstReported;
    };
    // Detections on frames 1, 9, ... (interval 8; -1 means 8), every frame
    // (0), or 1, 3, 5, ... (2).
    for (const Case c : {Case{8, 10}, Case{-1, 10}, Case{0, 5}, Case{2, 6}}) {
        CEkTestTracker tracker("video103");
        ASSERT_EQ(tracker.code, 0);
        XSFaceHandleSetDetectionInterval(&tracker.slot, c.interval);
        EXPECT_EQ(firstFrameWithFaces(EkTrackFrames(&tracker.slot, frames)), c.firstReported)
            << "interval " << c.interval;
    }
}

// Keeps the calling thread, and the threads it starts meanwhile, on the
// processor it runs on; the former set comes back at the end.
class CSingleProcessor {
public:
    CSingleProcessor()
    {
        m_pinned = sched_getaffinity(0, sizeof(m_former), &m_former) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        m_pinned = m_pinned && sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~CSingleProcessor()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof(m_former), &m_former);
    }
    bool pinned() const { return m_pinned; }

private:
    cpu_set_t m_former;
    bool m_pinned = false;
};

TEST_F(EkFaceContextImplTest, FramesRightAfterADetectionTrackOnOneProcessor)
{
    // With the worker on the caller's one processor and no pause between
    // frames, the frame after a detection finds the worker done: it tracks
    // and reports the face, and so does every later one.
    const std::vector<SEkTestFrame> frames = video(EkTestFaceFrames(10, {cellFace(1, 2)}));
    ASSERT_EQ(frames.size(), 10u);
    const CSingleProcessor processor;
    ASSERT_TRUE(processor.pinned());
    for (const char* package : {"video103", "refiner122"}) {
        CEkTestTracker tracker(package);
        ASSERT_EQ(tracker.code, 0);
        std::vector<XSFaceInfo> faces;
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_EQ(
                XSFaceHandleDetect(&tracker.slot, frames[i].view.planes, 320, 320, 10, 0, &faces),
                0);
            EXPECT_EQ(faces.size(), i == 0 ? 0u : 1u) << package << " frame " << i + 1;
        }
    }
}

TEST_F(EkFaceContextImplTest, AFaceThatLeftIsForgottenAtEveryInterval)
{
    EkTestFaceFrames truth;
    for (int i = 0; i < 6; ++i)
        truth.push_back({cellFace(2, 1)});
    truth.resize(36);
    const std::vector<SEkTestFrame> frames = video(truth);
    ASSERT_EQ(frames.size(), truth.size());
    for (const int32_t interval : {8, 4, 2, 1, 0}) {
        CEkTestTracker tracker("video122");
        ASSERT_EQ(tracker.code, 0);
        XSFaceHandleSetDetectionInterval(&tracker.slot, interval);
        const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
        EXPECT_EQ(run[5].faces.size(), 1u) << "interval " << interval;
        for (size_t i = 23; i < run.size(); ++i)
            EXPECT_TRUE(run[i].faces.empty()) << "interval " << interval << " frame " << i + 1;
    }
}

TEST_F(EkFaceContextImplTest, ASizeChangeReportsNothingAndDetectsAtTheNewSize)
{
    CEkTestTracker tracker("video103");
    ASSERT_EQ(tracker.code, 0);
    const std::vector<SEkTestFrame> large =
        video(EkTestFaceFrames(3, {{320, 360, 639, 539}}), 0, 1280, 720);
    const std::vector<SEkTestFrame> small =
        video(EkTestFaceFrames(3, {{160, 180, 319, 269}}), 0, 640, 360);
    ASSERT_EQ(large.size(), 3u);
    ASSERT_EQ(small.size(), 3u);
    const std::vector<SEkTrackedFrame> before = EkTrackFrames(&tracker.slot, large);
    EXPECT_EQ(before[2].faces.size(), 1u);
    const std::vector<SEkTrackedFrame> after = EkTrackFrames(&tracker.slot, small);
    EXPECT_EQ(after[0].code, 0);
    EXPECT_TRUE(after[0].faces.empty());
    ASSERT_EQ(after[1].faces.size(), 1u);
    EXPECT_GT(EkRecordIoU(after[1].faces[0], {160, 180, 319, 269}), 0.5f);
    EXPECT_EQ(after[1].faces[0].id, before[2].faces[0].id);
}

TEST_F(EkFaceContextImplTest, ARotationChangeIsDetectedAgainAndMappedToTheFrame)
{
    // The same face seen upright, then in a frame turned by 90 degrees:
    // from the frame after the change its rectangle is where it is drawn.
    const SEkTestFace face = cellFace(1, 0);
    const std::vector<SEkTestFrame> frames = video(EkTestFaceFrames(4, {face}));
    CEkTestTracker tracker("video122");
    ASSERT_EQ(tracker.code, 0);
    const std::vector<SEkTrackedFrame> upright = EkTrackFrames(&tracker.slot, frames);
    ASSERT_EQ(upright[3].faces.size(), 1u);
    const std::vector<SEkTrackedFrame> turned = EkTrackFrames(&tracker.slot, frames, 1);
    for (size_t i = 1; i < turned.size(); ++i) {
        ASSERT_EQ(turned[i].faces.size(), 1u);
        EXPECT_GT(EkRecordIoU(turned[i].faces[0], face), 0.5f) << "frame " << i + 5;
    }
}

TEST_F(EkFaceContextImplTest, ClosedEyesAreSnappedShutUnlessTheHeadIsTurned)
{
    const std::vector<SEkTestFrame> frames = video(EkTestFaceFrames(3, {cellFace(1, 1)}));
    struct Case {
        const char* package;
        bool snapped;
    };
    // The 1.0.3 network gives no pose (angle 0); "tilted122" gives 25 degrees.
    for (const Case c : {Case{"video103", true}, Case{"video122", true}, Case{"tilted122", false}}) {
        CEkTestTracker tracker(c.package);
        ASSERT_EQ(tracker.code, 0);
        const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
        ASSERT_EQ(run[2].faces.size(), 1u) << c.package;
        const float* p = run[2].faces[0].landmarks;
        for (const auto& [a, b] : {std::pair{53, 57}, {54, 56}, {72, 73}, {59, 63}, {60, 62}, {75, 76}}) {
            const bool equal = p[2 * a] == p[2 * b] && p[2 * a + 1] == p[2 * b + 1];
            EXPECT_EQ(equal, c.snapped) << c.package << " points " << a << ", " << b;
        }
    }
}

TEST_F(EkFaceContextImplTest, AWorkerFailureIsReportedAndTheTrackerGoesOn)
{
    // The landmark network that tightens detected boxes cannot take the
    // colour crops (code 5): each detection that finds the face fails once,
    // a detection without a face succeeds and the tracker reports normally
    // again.
    EkTestFaceFrames truth(2, {cellFace(1, 1)});
    truth.resize(6);
    const std::vector<SEkTestFrame> frames = video(truth);
    CEkTestTracker tracker("failing103");
    ASSERT_EQ(tracker.code, 0);
    XSFaceHandleSetDetectionInterval(&tracker.slot, 0);
    const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
    EXPECT_EQ(run[0].code, 5);
    EXPECT_EQ(run[1].code, 5);
    for (size_t i = 2; i < run.size(); ++i) {
        EXPECT_EQ(run[i].code, 0) << "frame " << i + 1;
        EXPECT_TRUE(run[i].faces.empty());
    }
}

TEST_F(EkFaceContextImplTest, DestroyRightAfterADetectionOrTheStart)
{
    // The worker may still hold its job when the tracker goes: destruction
    // waits for the thread and frees everything once.
    const std::vector<SEkTestFrame> frames = video(EkTestFaceFrames(1, {cellFace(0, 0)}));
    for (int i = 0; i < 10; ++i) {
        XSFaceHandle slot = nullptr;
        const XSFaceHandleConfig config{1, 1, 2, 0};
        ASSERT_EQ(XSFaceHandleCreate(&slot, CEkFaceTrackerKit::instance().package("video103").c_str(),
                                     &config),
                  0);
        std::vector<XSFaceInfo> faces;
        if (i % 2 == 0) {
            EXPECT_EQ(XSFaceHandleDetect(&slot, frames[0].view.planes, 320, 320, 10, 0, &faces), 0);
        }
        XSFaceHandleDestroy(&slot);
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(EkFaceContextImplTest, TheBoxRefinerTracksWhenThePackageHasOne)
{
    // The refiner keeps a face while its window is bright and loses it when
    // the face has gone; the next detection finds nothing.
    EkTestFaceFrames truth(12, {cellFace(2, 1)});
    truth.resize(24);
    const std::vector<SEkTestFrame> frames = video(truth);
    CEkTestTracker tracker("refiner122");
    ASSERT_EQ(tracker.code, 0);
    EXPECT_EQ(tracker.slot->package().trackingMethod, 1);
    const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
    for (size_t i = 1; i < 12; ++i) {
        ASSERT_EQ(run[i].code, 0);
        ASSERT_EQ(run[i].faces.size(), 1u) << "frame " << i + 1;
        EXPECT_EQ(run[i].faces[0].id, 0);
        EXPECT_GT(EkRecordIoU(run[i].faces[0], truth[i][0]), 0.5f) << "frame " << i + 1;
    }
    for (size_t i = 20; i < run.size(); ++i)
        EXPECT_TRUE(run[i].faces.empty()) << "frame " << i + 1;
}

TEST_F(EkFaceContextImplTest, FormatAndSizeChangesMidStreamKeepWorking)
{
    // Frames of other formats and sizes in turn: every frame succeeds, a
    // size change reports nothing once, and the face is found again.
    struct Step {
        int32_t format;
        int32_t side;
    };
    const Step steps[] = {{10, 320}, {0, 320}, {9, 160}, {5, 320}, {11, 640}};
    CEkTestTracker tracker("video103");
    ASSERT_EQ(tracker.code, 0);
    XSFaceHandleSetDetectionInterval(&tracker.slot, 0);
    for (const Step& step : steps) {
        const int cell = step.side / 4;
        const std::vector<SEkTestFrame> frames = video(
            EkTestFaceFrames(3, {{cell, cell, 2 * cell - 1, 2 * cell - 1}}), step.format, step.side,
            step.side);
        ASSERT_EQ(frames.size(), 3u);
        const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
        for (const SEkTrackedFrame& frame : run)
            EXPECT_EQ(frame.code, 0) << "format " << step.format << " side " << step.side;
        ASSERT_EQ(run[2].faces.size(), 1u) << "format " << step.format << " side " << step.side;
        EXPECT_GT(EkRecordIoU(run[2].faces[0], {cell, cell, 2 * cell - 1, 2 * cell - 1}), 0.5f);
    }
}

TEST_F(EkFaceContextImplTest, TheExtendedSchemeAddsTheExtraPoints)
{
    const SEkTestFace face = cellFace(2, 1);
    const std::vector<SEkTestFrame> frames = video(EkTestFaceFrames(3, {face}));
    CEkTestTracker tracker("video240");
    ASSERT_EQ(tracker.code, 0);
    ASSERT_TRUE(tracker.slot->package().extraLandmarkNetwork);
    const std::vector<SEkTrackedFrame> run = EkTrackFrames(&tracker.slot, frames);
    ASSERT_EQ(run[2].code, 0);
    ASSERT_EQ(run[2].faces.size(), 1u);
    const XSFaceInfo& record = run[2].faces[0];
    EXPECT_EQ(record.hasExtraLandmarks, 1);
    EXPECT_EQ(record.poseValid, 1);
    // Confidence from the landmark network's (0, 2) classes.
    EXPECT_NEAR(record.score, 0.8808f, 1e-3f);
    // The extra points run down a diagonal of the face's crop, in order.
    for (int k = 1; k < 134; ++k) {
        EXPECT_GT(record.extraLandmarks[2 * k], record.extraLandmarks[2 * k - 2]);
        EXPECT_LT(record.extraLandmarks[2 * k + 1], record.extraLandmarks[2 * k - 1]);
    }
    EXPECT_GT(record.extraLandmarks[0], float(face.left) - 16);
    EXPECT_LT(record.extraLandmarks[2 * 133], float(face.right) + 16);
}
