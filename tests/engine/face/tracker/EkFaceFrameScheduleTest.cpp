#include "engine/face/tracker/EkFaceFrameSchedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the schedule as the tracker does, over frames 1..count: `visible`
// says whether a face is in view of a detection, `lost` whether the
// tracker loses it on a tracking frame. Returns one letter per frame:
// D detection, T tracking, . idle; lower case when a face is reported.
struct SRun {
    uint32_t interval = 8;
    std::function<bool(int)> visible = [](int) { return false; };
    std::function<bool(int)> lost = [](int) { return false; };
    std::function<int32_t(int)> rotation = [](int) { return 0; };
    std::function<int32_t(int)> width = [](int) { return 1280; };
};

std::string run(const SRun& r, int count)
{
    CEkFaceFrameSchedule schedule;
    schedule.setDetectionInterval(r.interval);
    bool tracked = false;   // the worker's tracked id list is not empty
    bool current = false;   // the worker found a face (current boxes)
    bool published = false; // boxes the records are built from
    std::string letters;
    for (int frame = 1; frame <= count; ++frame) {
        const int32_t w = r.width(frame);
        const SEkFaceFrameDecision d = schedule.next(w, w * 9 / 16, r.rotation(frame), false, tracked);
        if (d.clearPublished)
            published = false;
        char letter = '.';
        if (d.job == EkFaceFrameJob::Detection) {
            letter = 'D';
            current = tracked = r.visible(frame);
            schedule.detectionFinished(current);
        } else if (d.job == EkFaceFrameJob::Tracking) {
            letter = 'T';
            published = current;
            const bool lost = r.lost(frame);
            if (lost)
                current = tracked = false;
            schedule.trackingFinished(lost);
        }
        const bool reported = published && !d.sizeChanged;
        letters += reported ? char(letter + ('a' - 'A')) : letter;
        if (letter == '.' && reported)
            letters.back() = ',';
    }
    return letters;
}

} // namespace

TEST(EkFaceFrameSchedule, WithoutFacesEveryIntervalDetects)
{
    // Detections on frames 1, 9 and 17.
    EXPECT_EQ(run(SRun{}, 20), "D.......D.......D...");
    SRun everyFrame;
    everyFrame.interval = 0;
    EXPECT_EQ(run(everyFrame, 6), "DDDDDD");
}

TEST(EkFaceFrameSchedule, FacesAreTrackedAndRedetectedEveryEightTrackedFrames)
{
    SRun r;
    r.visible = [](int) { return true; };
    // Found on frame 1, reported from frame 2; eight tracked frames, then a
    // detection (whose records still come from the published boxes).
    EXPECT_EQ(run(r, 20), "Dttttttttdttttttttdt");
    // Interval 0 changes nothing while faces are tracked: no idle frames.
    r.interval = 0;
    EXPECT_EQ(run(r, 11), "Dttttttttdt");
}

TEST(EkFaceFrameSchedule, AFaceEnteringIsReportedAfterItsDetection)
{
    SRun r;
    r.visible = [](int frame) { return frame >= 5; };
    EXPECT_EQ(run(r, 12), "D.......Dttt");
}

TEST(EkFaceFrameSchedule, RotationAndSizeChangesDetect)
{
    SRun r;
    r.visible = [](int) { return true; };
    r.rotation = [](int frame) { return frame >= 5 ? 90 : 0; };
    EXPECT_EQ(run(r, 7), "Dtttdtt");
    SRun resized;
    resized.visible = [](int) { return true; };
    resized.width = [](int frame) { return frame >= 5 ? 640 : 1280; };
    // 1280 x 720 to 640 x 360: no faces on that frame, and a detection.
    EXPECT_EQ(run(resized, 7), "DtttDtt");

    CEkFaceFrameSchedule schedule;
    EXPECT_FALSE(schedule.next(1280, 720, 90, false, false).rotationChanged);
    const SEkFaceFrameDecision d = schedule.next(640, 360, 0, false, true);
    EXPECT_TRUE(d.rotationChanged);
    EXPECT_TRUE(d.sizeChanged);
}

TEST(EkFaceFrameSchedule, ALostFaceIsReportedOnceMoreAndTheNextFrameDetects)
{
    SRun r;
    r.visible = [](int) { return true; };
    r.lost = [](int frame) { return frame == 4; };
    // Frame 4 publishes the lost face at its previous box; frame 5 detects
    // and still reports those boxes.
    EXPECT_EQ(run(r, 7), "Dtttdtt");
}

TEST(EkFaceFrameSchedule, BoxesOfAFaceThatLeftAreForgottenAtEveryInterval)
{
    // The face leaves after frame 10; the redetection on frame 10 finds it
    // gone. Its last boxes are reported until four empty detections or idle
    // frames have passed, at every interval (0 to 4 used to keep them forever).
    struct Case {
        uint32_t interval;
        const char* letters;
    };
    const Case cases[] = {
        {8, "Dttttttttd,,,....D.."},
        {4, "Dttttttttd,,,D...D.."},
        {2, "Dttttttttd,d,D.D.D.D"},
        {1, "DttttttttddddDDDDDDD"},
        {0, "DttttttttddddDDDDDDD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        SRun r;
        r.interval = c.interval;
        r.visible = [](int frame) { return frame < 10; };
        EXPECT_EQ(run(r, 20), c.letters);
    }
}

TEST(EkFaceFrameSchedule, ABusyWorkerSkipsTheFrame)
{
    CEkFaceFrameSchedule schedule;
    EXPECT_EQ(schedule.next(640, 360, 0, false, false).job, EkFaceFrameJob::Detection);
    schedule.detectionFinished(false);
    EXPECT_EQ(schedule.next(640, 360, 0, true, false).job, EkFaceFrameJob::WorkerBusy);
    EXPECT_EQ(schedule.frameCounter(), 2u);
    EXPECT_EQ(schedule.countdown(), 1u);
}
