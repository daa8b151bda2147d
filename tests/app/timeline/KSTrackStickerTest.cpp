/*
 * Checks a track sticker model in two states: over an engine sticker, and with none. The fixture
 * installs a sticker package and adds a sticker from it to a video track, so the first test can
 * set values through the model and read them from the model or straight from the engine object.
 * That test then detaches the model and reads the same getters again, which must answer from the
 * cache. The second test builds a model directly, with no engine sticker at any time, and shows
 * which edits are dropped.
 */
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sticker of an installed package at [1 s, 3 s) on a default timeline.
class KSTrackStickerEngineTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        CKSTimeline* timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->appendClip(makeClip("clip.mp4", 6, "320x240")), nullptr);
        const QString id =
            manager->installAssetPackage(QString::fromStdString(EkMakeAnimatedStickerPackage(
                                             folder, "5eed0301-1234-4abc-8def-000000000302")),
                                         3);
        // The second argument is a duration, not an end: starting at 1 s and lasting 2 s, the
        // sticker ends at 3 s.
        sticker = track->addAnimatedSticker(kSecond, 2 * kSecond, id, false, "", false);
        ASSERT_NE(sticker, nullptr);
    }

    CKSTrackSticker* sticker = nullptr;
};

} // namespace

// Each setter reaches the engine sticker and its getter answers the engine;
// the times are clamped by it.
TEST_F(KSTrackStickerEngineTest, EditsReachTheEngineSticker)
{
    CEkProjTrackAnimatedSticker* engine = sticker->engineSticker();
    sticker->setScale(0.5f);
    sticker->setRotationZ(30.0f);
    sticker->setTranslation(QPointF(12, -8));
    // Adds to the translation instead of replacing it: (12, -8) plus (3, 3) gives the (15, -5)
    // expected below.
    sticker->translateAnimatedSticker(QPointF(3, 3));
    sticker->setZValue(4.6f);
    sticker->setHorizontalFlip(true);
    sticker->setVerticalFlip(true);
    sticker->setOpacity(0.5f);
    sticker->setVolumeGain(0.25f);
    sticker->setClipAffinityEnabled(true);
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(sticker->getRotationZ(), 30.0f);
    EXPECT_EQ(sticker->getTranslation(), QPointF(15, -5));
    EXPECT_FLOAT_EQ(engine->getZValue(), 4.6f);
    EXPECT_TRUE(sticker->getHorizontalFlip());
    EXPECT_FLOAT_EQ(sticker->getVolumeGain(), 0.25f);
    EXPECT_TRUE(engine->isClipAffinityEnabled());
    std::vector<QPointF> corners;
    sticker->getBoundingVertices(corners);
    EXPECT_EQ(corners.size(), 4u);

    // From 1 s this asks for a start at -1 s. The start stops at 0 and the length stays 2 s, so
    // the sticker now covers [0 s, 2 s).
    sticker->movePosition(-2 * kSecond);
    EXPECT_EQ(sticker->getInPoint(), 0);
    EXPECT_EQ(sticker->getDuration(), 2 * kSecond);
    // The trims build on the move before them, so their order matters: the out point goes from 2 s
    // to 3 s, then the in point from 0 to 1 s, leaving [1 s, 3 s). Each call returns the time that
    // was reached.
    EXPECT_EQ(sticker->changeOutPoint(3 * kSecond), 3 * kSecond);
    EXPECT_EQ(sticker->changeInPoint(kSecond), kSecond);
    EXPECT_EQ(sticker->getDuration(), 2 * kSecond);
    EXPECT_EQ(engine->getInPoint(), kSecond);

    // A package id that is not installed is refused and leaves the cache.
    EXPECT_FALSE(sticker->applyAnimatedStickerInAnimation("5eed1701-1234-4abc-8def-00000000ffff"));
    EXPECT_TRUE(sticker->getAnimatedStickerInAnimationPackageId().isEmpty());

    // Detached, the sticker answers what it cached.
    sticker->setEngineSticker(nullptr);
    // The value set earlier, not the 1.0 a model starts with, so the cache must have followed the
    // edits made while attached.
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.5f);
    EXPECT_EQ(sticker->getInPoint(), kSecond);
    EXPECT_FLOAT_EQ(sticker->getVolumeGain(), 0.25f);
    EXPECT_TRUE(sticker->getHorizontalFlip());
}

// Without an engine sticker only the volume is cached; edits answer -1 or
// false and getters the construction values.
TEST(KSTrackStickerTest, AStickerWithoutAnEngineStickerKeepsItsCache)
{
    CKSTrackSticker sticker(kSecond, 2 * kSecond, "sticker-id");
    sticker.setVolumeGain(0.5f);
    EXPECT_FLOAT_EQ(sticker.getVolumeGain(), 0.5f);
    sticker.setScale(3.0f);
    EXPECT_FLOAT_EQ(sticker.getScale(), 1.0f);
    // The start stays at 1 s and is not even clamped to 0, as it was with an engine sticker: the
    // whole move is dropped.
    sticker.movePosition(-2 * kSecond);
    EXPECT_EQ(sticker.getInPoint(), kSecond);
    EXPECT_EQ(sticker.getDuration(), 2 * kSecond);
    // 0 is a valid time, so a refusal needs a value outside the range to be told from success.
    EXPECT_EQ(sticker.changeInPoint(0), -1);
    EXPECT_EQ(sticker.changeOutPoint(0), -1);
    EXPECT_FALSE(sticker.applyAnimatedStickerInAnimation("in-id"));
    EXPECT_TRUE(sticker.getAnimatedStickerInAnimationPackageId().isEmpty());
    EXPECT_FALSE(sticker.hasAudio());
    // Starts with one point so that a vector left untouched (size 1) can be told from one that was
    // cleared (0) or filled with corners (4).
    std::vector<QPointF> vertices{QPointF(1, 2)};
    sticker.getBoundingVertices(vertices);
    EXPECT_EQ(vertices.size(), 1u);
    CEkProjTrackAnimatedSticker* out = nullptr;
    sticker.getEngineSticker(&out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sticker.packageId().toQString(), "sticker-id");
}
