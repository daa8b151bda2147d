#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <QXmlStreamWriter>

namespace {

// Track 1 of a default timeline over a 12 s file, for freezing frames.
class KSVideoTrackFreezeTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        path = makeClip("long.mp4", 12, "320x240");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
    }

    CKSVideoClip* clipAt(int index) const
    {
        return static_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(index)));
    }

    // The clip with a still of its 3 s frame inserted there: that frame as
    // the preview shows it.
    QImage frozenAtThreeSeconds()
    {
        EXPECT_NE(track->appendClip(path), nullptr);
        EXPECT_TRUE(track->insertFreezeFrameClip(0, 3 * kSecond));
        return manager->grabImageFromTimeline(timeline, 3 * kSecond + 200000, 1, 1, 0);
    }

    // The clip's element of the project document without its own
    // attributes: its effects, positioner and attachments.
    std::string lookOf(CKSVideoClip* clip) const
    {
        QByteArray element;
        QXmlStreamWriter writer(&element);
        writer.setAutoFormatting(true);
        CKSEngineManager::writeVideoClip(writer, clip->engineClip(), track);
        const QString text = QString::fromUtf8(element);
        return text.mid(text.indexOf('>') + 1).toStdString();
    }

    QString path;
    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
};

} // namespace

// A speed-2 clip frozen at 3 s shows the file's 7 s for four silent seconds
// at speed 1, between the two halves, looking like the clip.
TEST_F(KSVideoTrackFreezeTest, FreezesTheFrameBetweenTheHalves)
{
    CKSVideoClip* clip =
        static_cast<CKSVideoClip*>(track->appendClipWithTrim(path, kSecond, 11 * kSecond));
    ASSERT_NE(clip, nullptr);
    clip->changeSpeed(2.0, false);
    CKSVideoClipFilter* mosaic = clip->appendBuiltinFx("Mosaic");
    ASSERT_NE(mosaic, nullptr);
    mosaic->setFloatVal("Unit Size", 0.05);
    clip->getPositionerFx()->setFloatVal("Rotation", 90);
    ASSERT_EQ(clip->getInPoint(), 0);

    ASSERT_TRUE(track->insertFreezeFrameClip(0, 3 * kSecond));
    ASSERT_EQ(track->clipCount(), 3);
    CKSVideoClip* frozen = clipAt(1);
    EXPECT_EQ(frozen->getTrimIn(), 7 * kSecond);
    EXPECT_EQ(frozen->getTrimOut(), 11 * kSecond);
    EXPECT_EQ(frozen->getInPoint(), 3 * kSecond);
    EXPECT_EQ(frozen->getSpeed(), 1.0f);
    EXPECT_EQ(frozen->getVolume(), 0.0f);
    EXPECT_TRUE(frozen->isClipFreezeFrameEnabled());
    EXPECT_EQ(frozen->getFreezeFramePosition(), 7 * kSecond);
    EXPECT_EQ(clipAt(0)->getSpeed(), 2.0f);
    EXPECT_EQ(clipAt(2)->getSpeed(), 2.0f);
    EXPECT_EQ(clipAt(2)->getInPoint(), 7 * kSecond);
    ASSERT_EQ(frozen->fxCount(), 1);
    EXPECT_EQ(lookOf(frozen), lookOf(clipAt(0)));
    EXPECT_NE(lookOf(frozen).find("Mosaic"), std::string::npos) << lookOf(frozen);
    EXPECT_NE(frozen->getFxByIndex(0), clipAt(0)->getFxByIndex(0));

    // The freeze clip shows one frame all along.
    const QImage first = manager->grabImageFromTimeline(timeline, 3 * kSecond + 200000, 1, 1, 0);
    const QImage later = manager->grabImageFromTimeline(timeline, 5 * kSecond, 1, 1, 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, later);
    const QImage moving = manager->grabImageFromTimeline(timeline, 7 * kSecond + 400000, 1, 1, 0);
    const QImage movingLater = manager->grabImageFromTimeline(timeline, 8 * kSecond, 1, 1, 0);
    EXPECT_NE(moving, movingLater);
}

// A freeze clip cut in two stays one still picture: both parts show the
// frozen frame, as the part after the cut did not.
TEST_F(KSVideoTrackFreezeTest, SplittingAFreezeClipKeepsBothPartsStill)
{
    const QImage frozen = frozenAtThreeSeconds();
    ASSERT_FALSE(frozen.isNull());

    ASSERT_TRUE(track->splitClip(1, 5 * kSecond));
    ASSERT_EQ(track->clipCount(), 4);
    for (int index : {1, 2}) {
        EXPECT_TRUE(clipAt(index)->isClipFreezeFrameEnabled()) << index;
        EXPECT_EQ(clipAt(index)->getFreezeFramePosition(), 3 * kSecond) << index;
    }
    EXPECT_FALSE(clipAt(3)->isClipFreezeFrameEnabled());
    for (int64_t at : {5 * kSecond + 200000, 6 * kSecond + 800000})
        EXPECT_EQ(manager->grabImageFromTimeline(timeline, at, 1, 1, 0), frozen) << at;
}

// Freezing inside a freeze clip freezes the frame it shows, not the moment
// of the file its trim would reach there, in the middle and at its start.
TEST_F(KSVideoTrackFreezeTest, FreezingAFreezeClipKeepsItsFrame)
{
    const QImage frozen = frozenAtThreeSeconds();
    ASSERT_FALSE(frozen.isNull());

    ASSERT_TRUE(track->insertFreezeFrameClip(1, 5 * kSecond));
    ASSERT_EQ(track->clipCount(), 5);
    ASSERT_TRUE(track->insertFreezeFrameClip(3, clipAt(3)->getInPoint()));
    ASSERT_EQ(track->clipCount(), 6);
    for (int index : {1, 2, 3, 4}) {
        EXPECT_TRUE(clipAt(index)->isClipFreezeFrameEnabled()) << index;
        EXPECT_EQ(clipAt(index)->getFreezeFramePosition(), 3 * kSecond) << index;
        const int64_t inside = clipAt(index)->getInPoint() + kSecond;
        EXPECT_EQ(manager->grabImageFromTimeline(timeline, inside, 1, 1, 0), frozen) << index;
    }
}

// Under a speed curve the frame comes from the curve's mapping.
TEST_F(KSVideoTrackFreezeTest, CurveSpeedMapsThroughTheCurve)
{
    CKSVideoClip* clip = static_cast<CKSVideoClip*>(track->appendClip(path));
    ASSERT_TRUE(clip->changeCurvesVariableSpeed(
        "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)"
        "(1.3333333333333333,2)(2,1)(1.6666666666666667,1)(2,1)",
        false));
    const int64_t at = clip->getOutPoint() / 3;
    const int64_t frame = clip->getClipPosByTimelinePosCurvesVariableSpeed(at);
    ASSERT_TRUE(track->insertFreezeFrameClip(0, at));
    ASSERT_EQ(track->clipCount(), 3);
    EXPECT_EQ(clipAt(1)->getTrimIn(), frame);
    EXPECT_EQ(clipAt(1)->getFreezeFramePosition(), frame);
}

// At the clip's in point no split happens: the freeze clip goes first and
// still takes the look of the clip, now second.
TEST_F(KSVideoTrackFreezeTest, WithoutSplitTheLookComesFromTheClip)
{
    CKSVideoClip* clip =
        static_cast<CKSVideoClip*>(track->appendClipWithTrim(path, 0, 4 * kSecond));
    ASSERT_NE(clip->appendBuiltinFx("Mosaic"), nullptr);
    ASSERT_TRUE(track->insertFreezeFrameClip(0, 0));
    ASSERT_EQ(track->clipCount(), 2);
    EXPECT_TRUE(clipAt(0)->isClipFreezeFrameEnabled());
    EXPECT_FALSE(clipAt(1)->isClipFreezeFrameEnabled());
    EXPECT_EQ(clipAt(0)->fxCount(), 1);
    EXPECT_EQ(lookOf(clipAt(0)), lookOf(clipAt(1)));
}

// A freeze pushes the clips after it four seconds along; a caption's
// carrier among them takes its caption there, which otherwise played where
// it was with no block in the row to select it.
TEST_F(KSVideoTrackFreezeTest, ACarrierPushedAlongTakesItsCaption)
{
    ASSERT_NE(track->appendClipWithTrim(path, 0, 4 * kSecond), nullptr);
    auto* carrier = static_cast<CKSVideoClip*>(
        track->addClip(":/default_transparent.png", 6 * kSecond, 0, 3 * kSecond));
    ASSERT_NE(carrier, nullptr);
    carrier->carrierType = CKSVideoClip::CarriesCaption;
    CKSTrackCaption* caption = track->addModularCaption("later", 6 * kSecond, 3 * kSecond);
    ASSERT_NE(caption, nullptr);

    ASSERT_TRUE(track->insertFreezeFrameClip(0, 2 * kSecond));
    ASSERT_EQ(track->clipCount(), 4);
    EXPECT_EQ(clipAt(3)->getInPoint(), 10 * kSecond);
    EXPECT_EQ(clipAt(3)->carrierType, CKSVideoClip::CarriesCaption);
    EXPECT_EQ(caption->getInPoint(), 10 * kSecond);
    EXPECT_EQ(caption->getDuration(), 3 * kSecond);
}

TEST_F(KSVideoTrackFreezeTest, IndexOutOfRangeChangesNothing)
{
    ASSERT_NE(track->appendClip(path), nullptr);
    EXPECT_FALSE(track->insertFreezeFrameClip(1, kSecond));
    EXPECT_FALSE(track->insertFreezeFrameClip(-1, kSecond));
    EXPECT_EQ(track->clipCount(), 1);
    EXPECT_EQ(clipAt(0)->getOutPoint(), 12 * kSecond);
}

// Near the file's end the four seconds under the freeze clip are taken back
// from the end: the clip still shows the frame for four seconds, and neither
// the model nor the draft's element reaches past the 12 s the file holds.
TEST_F(KSVideoTrackFreezeTest, NearTheFileEndTheTrimStaysInsideTheFile)
{
    const struct {
        int64_t at;
        int64_t trimIn;
    } cases[] = {
        {10 * kSecond, 8 * kSecond},
        {12 * kSecond - 100000, 8 * kSecond},
        {8 * kSecond, 8 * kSecond},
        {7 * kSecond, 7 * kSecond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        while (track->clipCount() > 0)
            ASSERT_TRUE(track->removeClip(0, false));
        ASSERT_NE(track->appendClip(path), nullptr);
        ASSERT_TRUE(track->insertFreezeFrameClip(0, c.at));
        ASSERT_EQ(track->clipCount(), 3);
        CKSVideoClip* frozen = clipAt(1);
        EXPECT_EQ(frozen->getFreezeFramePosition(), c.at);
        EXPECT_EQ(frozen->getTrimIn(), c.trimIn);
        EXPECT_EQ(frozen->getTrimOut(), c.trimIn + 4 * kSecond);
        EXPECT_EQ(frozen->getOutPoint() - frozen->getInPoint(), 4 * kSecond);
        QByteArray xml;
        QXmlStreamWriter writer(&xml);
        CKSEngineManager::writeVideoClip(writer, frozen->engineClip(), track);
        EXPECT_TRUE(xml.contains(QByteArray("trimOut=\"") +
                                 QByteArray::number(qlonglong(c.trimIn + 4 * kSecond)) + '"'))
            << xml.toStdString();
        // The frame itself, not the start of the stretch, is what it shows:
        // the first frame of the part after the cut.
        const QImage still =
            manager->grabImageFromTimeline(timeline, frozen->getInPoint() + 200000, 1, 1, 0);
        ASSERT_FALSE(still.isNull());
        EXPECT_EQ(still,
                  manager->grabImageFromTimeline(timeline, clipAt(2)->getInPoint(), 1, 1, 0));
    }
}

// A file shorter than a freeze lends all it holds.
TEST_F(KSVideoTrackFreezeTest, AFileShorterThanAFreezeGivesItsWholeLength)
{
    const QString shortPath = makeClip("short.mp4", 2, "320x240");
    ASSERT_NE(track->appendClip(shortPath), nullptr);
    ASSERT_TRUE(track->insertFreezeFrameClip(0, kSecond));
    ASSERT_EQ(track->clipCount(), 3);
    EXPECT_EQ(clipAt(1)->getTrimIn(), 0);
    EXPECT_EQ(clipAt(1)->getTrimOut(), 2 * kSecond);
    EXPECT_EQ(clipAt(1)->getFreezeFramePosition(), kSecond);
}
