// Reading clip elements back: a clip at another speed whose span a split left
// a microsecond off its re-timed trims keeps its cut and the transition on it.
#include "tests/app/shell/project/KSProjectTestSupport.h"
#include "tests/app/support/KSProjectDocumentCompare.h"

#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A curve of four keyframes, slow then fast, in the saved form.
const char* const kRampCurve =
    "(7.4391153233,0.5000000000)(7.4391153233,0.5000000000)(7.9294369461,0.5000000000)"
    "(8.7214052915,0.5000000000)(8.3825959188,0.5000000000)(9.2233387970,0.5000000000)"
    "(9.7252723025,5.3000000000)(9.4743055498,5.3000000000)(12.4859065829,5.3000000000)"
    "(17.7562083908,5.3000000000)(14.9955741105,5.3000000000)(17.7562083908,5.3000000000)";

struct SSplitCase {
    double speed;
    const char* curve;
    int64_t split;
    // Where the part after the split is split again, 0 for none: the last
    // part then carries the rounding of both splits.
    int64_t splitAgain = 0;
};

class KSProjectClipReaderTest : public KSProjectFixture {
protected:
    // A timeline of only the tracks added to it.
    CKSTimeline* emptyTimeline()
    {
        CKSTimeline* timeline = manager->createDefaultTimeline();
        EXPECT_NE(timeline, nullptr);
        while (timeline && timeline->videoTrackCount() > 0)
            timeline->removeVideoTrack(0);
        return timeline;
    }

    // Each case on a track of its own: the 4 s video at the speed or under
    // the curve, split, then split again or the still after it, and a fade
    // on both cuts. Counts the parts whose span is not their re-timed trims.
    int buildSplitTracks(CKSTimeline* timeline, const std::vector<SSplitCase>& cases)
    {
        int offSpan = 0;
        for (const SSplitCase& each : cases) {
            CKSVideoTrack* track = timeline->appendVideoTrack();
            CKSClip* video = track->appendClip(videoPath);
            EXPECT_NE(video, nullptr);
            if (!video)
                continue;
            if (each.curve)
                EXPECT_TRUE(video->changeCurvesVariableSpeed(each.curve, false));
            else
                video->changeSpeed(each.speed, false);
            EXPECT_TRUE(track->splitClip(0, each.split)) << each.split;
            if (each.splitAgain)
                EXPECT_TRUE(track->splitClip(1, each.splitAgain)) << each.splitAgain;
            else
                EXPECT_NE(track->appendClipWithTrim(imagePath, 0, kSecond), nullptr);
            for (int cut : {0, 1})
                EXPECT_NE(track->setBuiltinTransition(cut, "Fade"), nullptr) << each.split;
            for (int index : {0, 1, 2}) {
                const int64_t off = offSpanOf(track->engineTrack()->getClipByIndex(index));
                offSpan += off != 0;
                m_largestOffSpan = std::max(m_largestOffSpan, std::abs(off));
            }
        }
        return offSpan;
    }
    // How far the part's span is from its re-timed trims.
    static int64_t offSpanOf(const CEkProjClip* part)
    {
        const int64_t length = part->getTrimOut() - part->getTrimIn();
        const int64_t retimed = part->isVariableSpeed()
                                    ? part->getTimelineDurationForFileDurationCurve(length)
                                    : part->getTimelineDurationForFileDuration(length);
        return part->getOutPoint() - part->getInPoint() - retimed;
    }
    // The furthest any part built was from its re-timed trims.
    int64_t m_largestOffSpan = 0;

    // Every track keeps both cuts where they were and a fade on each.
    static void expectCutsKept(CKSTimeline* timeline, const std::vector<int64_t>& cuts)
    {
        ASSERT_EQ(size_t(timeline->videoTrackCount()), cuts.size() / 2);
        for (unsigned i = 0; i < cuts.size() / 2; ++i) {
            CKSVideoTrack* track = timeline->getVideoTrackByIndex(i);
            const CEkProjTrack* engine = track->engineTrack();
            ASSERT_EQ(engine->getClipCount(), 3) << "track " << i;
            for (int cut : {0, 1}) {
                EXPECT_EQ(engine->getClipByIndex(cut)->getOutPoint(), cuts[2 * i + cut])
                    << "track " << i << " cut " << cut;
                EXPECT_EQ(engine->getClipByIndex(cut + 1)->getInPoint(), cuts[2 * i + cut])
                    << "track " << i << " cut " << cut;
                EXPECT_NE(track->getTransitionBySourceClipIndex(cut), nullptr)
                    << "track " << i << " cut " << cut;
            }
        }
    }

    static std::vector<int64_t> cutsOf(CKSTimeline* timeline)
    {
        std::vector<int64_t> cuts;
        for (unsigned i = 0; i < timeline->videoTrackCount(); ++i)
            for (int cut : {0, 1})
                cuts.push_back(timeline->getVideoTrackByIndex(i)
                                   ->engineTrack()
                                   ->getClipByIndex(cut)
                                   ->getOutPoint());
        return cuts;
    }

    // The file position each of the three parts of every track plays at nine
    // times of its span, from its start to its end.
    static std::vector<int64_t> playedOf(CKSTimeline* timeline)
    {
        std::vector<int64_t> played;
        for (unsigned i = 0; i < timeline->videoTrackCount(); ++i)
            for (int index : {0, 1, 2}) {
                const CKSClip* part = timeline->getVideoTrackByIndex(i)->getClipByIndex(index);
                const int64_t length = part->getOutPoint() - part->getInPoint();
                for (int64_t step = 0; step <= 8; ++step)
                    played.push_back(part->filePositionAt(part->getInPoint() + length * step / 8));
            }
        return played;
    }

    static void expectPlayed(CKSTimeline* timeline, const std::vector<int64_t>& played)
    {
        const std::vector<int64_t> now = playedOf(timeline);
        ASSERT_EQ(now.size(), played.size());
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR(double(now[i]), double(played[i]), 1.0) << "time " << i;
    }

    // Saves the timeline and reads the draft into a new timeline and, as
    // undo does, back into the timeline it came from: the cuts and their
    // fades stay, the parts play the same, and saving again writes the same
    // document.
    void expectRoundTrip(CKSTimeline* timeline)
    {
        const std::vector<int64_t> cuts = cutsOf(timeline);
        const std::vector<int64_t> played = playedOf(timeline);
        const QByteArray saved = manager->writeProjectXml(timeline, 0, {}, {});

        const QSharedPointer<CKSTimeline> reopened = readFresh(saved);
        ASSERT_NE(reopened, nullptr);
        expectCutsKept(reopened.data(), cuts);
        expectPlayed(reopened.data(), played);
        const QByteArray again = manager->writeProjectXml(reopened.data(), 0, {}, {});
        EXPECT_EQ(again.count("<transition "), saved.count("<transition "));
        EXPECT_TRUE(KSSameProjectDocument(again, saved));
        manager->removeTimeline(reopened.data());

        ASSERT_EQ(manager->readProjectXml(saved, manager->currentTimeline, nullptr, nullptr),
                  manager->currentTimeline);
        expectCutsKept(timeline, cuts);
        expectPlayed(timeline, played);
        EXPECT_TRUE(KSSameProjectDocument(manager->writeProjectXml(timeline, 0, {}, {}), saved));
    }
};

// A split at a constant speed other than 1 leaves a part a microsecond
// longer or shorter than its trims re-timed; reopened or undone to, the
// draft keeps the cuts, their fades and every time, and saves the same.
TEST_F(KSProjectClipReaderTest, ASplitAtAnotherSpeedKeepsTheTransitionsOnItsCuts)
{
    CKSTimeline* timeline = emptyTimeline();
    ASSERT_NE(timeline, nullptr);
    ASSERT_GE(buildSplitTracks(timeline, {{1.5, nullptr, 1000001},
                                          {0.7, nullptr, 1000001},
                                          {0.75, nullptr, 1000002},
                                          {1.5, nullptr, 1000000}}),
              3)
        << "the splits left every part at its re-timed trims";
    expectRoundTrip(timeline);
}

// The same under a speed curve, each half taking its part of the curve:
// reopened, a half holds the curve it saved (no other span of the curve's
// text, which would be saved next) and plays the same.
TEST_F(KSProjectClipReaderTest, ASplitUnderACurveKeepsTheTransitionsOnItsCuts)
{
    CKSTimeline* timeline = emptyTimeline();
    ASSERT_NE(timeline, nullptr);
    std::vector<SSplitCase> cases;
    for (int64_t split : {1000001, 1000003, 1000007, 1200001, 1200003, 1200011, 1500001})
        cases.push_back({1.0, kRampCurve, split});
    ASSERT_GE(buildSplitTracks(timeline, cases), 1)
        << "the splits left every part at its re-timed trims";
    expectRoundTrip(timeline);
}

// At a slow speed a microsecond of file time is several on the timeline, and
// the part after a split keeps the rounding of the split before it: the last
// of three parts lies further from its re-timed trims than at speed 1.5, and
// reopened or undone to, the draft still keeps every cut and time.
TEST_F(KSProjectClipReaderTest, PartsSplitTwiceAtASlowSpeedKeepTheirCuts)
{
    CKSTimeline* timeline = emptyTimeline();
    ASSERT_NE(timeline, nullptr);
    std::vector<SSplitCase> cases;
    for (double speed : {0.3, 0.25})
        for (int64_t split : {1000001, 1000008})
            for (int64_t again : {2000003, 2000009})
                cases.push_back({speed, nullptr, split, again});
    buildSplitTracks(timeline, cases);
    ASSERT_GT(m_largestOffSpan, CEkProjTrack::kRetimingSlack)
        << "no part lies further from its re-timed trims than at speed 1.5";
    expectRoundTrip(timeline);
}

// The saved out point only mends rounding: one further off, or on a clip at
// speed 1, is the trims' and the speed's to decide, as before. Below speed 1
// the rounding is counted in microseconds of the file.
TEST_F(KSProjectClipReaderTest, AnOutPointBeyondRoundingIsReTimedFromTheTrims)
{
    CKSTimeline* timeline = emptyTimeline();
    ASSERT_NE(timeline, nullptr);
    CKSVideoTrack* fast = timeline->appendVideoTrack();
    CKSClip* video = fast->appendClip(videoPath);
    ASSERT_NE(video, nullptr);
    video->changeSpeed(2.0, false);
    CKSVideoTrack* plain = timeline->appendVideoTrack();
    ASSERT_NE(plain->appendClip(videoPath), nullptr);
    CKSVideoTrack* slow = timeline->appendVideoTrack();
    CKSClip* slowVideo = slow->appendClip(videoPath);
    ASSERT_NE(slowVideo, nullptr);
    slowVideo->changeSpeed(0.25, false);
    const QByteArray saved = manager->writeProjectXml(timeline, 0, {}, {});
    ASSERT_TRUE(saved.contains("outPoint=\"2000000\"")) << saved.toStdString();
    ASSERT_TRUE(saved.contains("outPoint=\"4000000\"")) << saved.toStdString();
    ASSERT_TRUE(saved.contains("outPoint=\"16000000\"")) << saved.toStdString();

    const struct {
        const char* from;
        const char* to;
        unsigned track;
        int64_t outPoint;
    } cases[] = {
        {"outPoint=\"2000000\"", "outPoint=\"2000002\"", 0, 2000002},
        {"outPoint=\"2000000\"", "outPoint=\"1999998\"", 0, 1999998},
        {"outPoint=\"2000000\"", "outPoint=\"2000003\"", 0, 2000000},
        {"outPoint=\"2000000\"", "outPoint=\"1999000\"", 0, 2000000},
        {"outPoint=\"4000000\"", "outPoint=\"4000001\"", 1, 4000000},
        // At a quarter of the speed, two microseconds of the file are eight.
        {"outPoint=\"16000000\"", "outPoint=\"16000008\"", 2, 16000008},
        {"outPoint=\"16000000\"", "outPoint=\"15999992\"", 2, 15999992},
        {"outPoint=\"16000000\"", "outPoint=\"16000009\"", 2, 16000000},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.to);
        QByteArray edited = saved;
        edited.replace(each.from, each.to);
        const QSharedPointer<CKSTimeline> read = readFresh(edited);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->videoTrackCount(), 3);
        const CEkProjTrack* track = read->getVideoTrackByIndex(each.track)->engineTrack();
        ASSERT_EQ(track->getClipCount(), 1);
        EXPECT_EQ(track->getClipByIndex(0)->getOutPoint(), each.outPoint);
        manager->removeTimeline(read.data());
    }
}

} // namespace
