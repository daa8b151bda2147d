/*
 * Checks that stickers, captions and compound captions can be moved from one video track to
 * another without losing anything but their old time. Each test writes an object's XML element
 * without its time, moves the object through the timeline, and compares that text with the one
 * from the object found on the target track. The refusal tests make the same calls with a null
 * argument or a negative position and check that both tracks stay as they were. The packages the
 * objects need are installed before each test.
 */
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "tests/app/timeline/KSTwoTrackFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <vector>

namespace {

// Leaving out the time lets the text from before a move be compared with the text after it, though
// the in point has changed. Only what the writer puts out is compared. The overloads give the
// three kinds of object one name.
std::string stickerAttributesOf(CKSTrackSticker* sticker)
{
    return KSTwoTrackFixture::elementWithoutTime([sticker](QXmlStreamWriter& writer) {
        CKSEngineManager::writeSticker(writer, sticker->engineSticker());
    });
}

std::string stickerAttributesOf(CKSTrackCaption* caption)
{
    return KSTwoTrackFixture::elementWithoutTime([caption](QXmlStreamWriter& writer) {
        CKSEngineManager::writeCaption(writer, caption->engineCaption());
    });
}

std::string stickerAttributesOf(CKSTrackCompoundCaption* caption)
{
    // Unlike the other two, this writer takes the track's own object and not the engine's.
    return KSTwoTrackFixture::elementWithoutTime(
        [caption](QXmlStreamWriter& writer) { CKSEngineManager::writeCompoundCaption(writer, caption); });
}

class KSTimelineStickerCopyTest : public KSTwoTrackFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since the installs below use the manager and the folder that the base
        // fixture provides.
        KSTwoTrackFixture::SetUp();
        const auto install = [&](const std::string& package, int type) {
            return manager->installAssetPackage(QString::fromStdString(package), type);
        };
        stickerId = install(
            EkMakeAnimatedStickerPackage(folder, "5eed0301-1234-4abc-8def-000000000301"), 3);
        inId = install(
            EkMakeStickerAnimationPackage(folder, "5eed1701-1234-4abc-8def-000000001701", 17), 17);
        compoundId = install(
            EkMakeCompoundCaptionPackage(folder, "5eed0701-1234-4abc-8def-000000000701"), 7);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an empty
        // package id.
        ASSERT_FALSE(stickerId.isEmpty());
        ASSERT_FALSE(inId.isEmpty());
        ASSERT_FALSE(compoundId.isEmpty());
    }
    std::vector<CKSTrackSticker*> stickersOf(CKSVideoTrack* track, int64_t time) const
    {
        std::vector<CKSTrackSticker*> stickers;
        track->getStickersByTimelinePosition(time, stickers);
        return stickers;
    }

    // Filled again for every test, because gtest builds a new fixture object each time.
    QString stickerId;
    QString inId;
    QString compoundId;
};

// The sticker moves with every attribute: afterwards it lies on the target
// track only.
TEST_F(KSTimelineStickerCopyTest, TheStickerMovesWithEveryAttribute)
{
    CKSTrackSticker* sticker =
        source->addAnimatedSticker(kSecond, 2 * kSecond, stickerId, false, "", false);
    ASSERT_NE(sticker, nullptr);
    // An attribute left at its starting value would compare equal even if the move lost it, so
    // many are changed here.
    sticker->setScale(0.5f);
    sticker->setRotationZ(-45.0f);
    sticker->setTranslation(QPointF(12, -30));
    sticker->setVerticalFlip(true);
    sticker->setZValue(3);
    sticker->setOpacity(0.25f);
    sticker->setVolumeGain(0.0f);
    sticker->setClipAffinityEnabled(true);
    ASSERT_TRUE(sticker->applyAnimatedStickerInAnimation(inId));
    sticker->setAnimatedStickerInAnimationDuration(600);
    // Taken before the move, as the source track gives the sticker up; the old pointer is not used
    // afterwards.
    const std::string attributes = stickerAttributesOf(sticker);

    // Despite its name the call moves the sticker: on success the source track is left without it.
    ASSERT_TRUE(timeline->copyStickerToTrack(sticker, source, target, 3 * kSecond));
    EXPECT_EQ(source->stickerCount(), 0);
    ASSERT_EQ(target->stickerCount(), 1);
    // The sticker is also looked up by time, which shows that the target finds it at the new
    // position and does not merely count it.
    const std::vector<CKSTrackSticker*> moved = stickersOf(target, 3 * kSecond);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->getInPoint(), 3 * kSecond);
    EXPECT_EQ(stickerAttributesOf(moved[0]), attributes);
}

// Without its objects, or when the target refuses the sticker, nothing
// moves.
TEST_F(KSTimelineStickerCopyTest, NothingMovesWhenTheTargetRefuses)
{
    CKSTrackSticker* sticker = source->addAnimatedSticker(0, kSecond, stickerId, false, "", false);
    ASSERT_NE(sticker, nullptr);
    // Each call has one thing wrong with it, so each refusal is tested alone: no sticker, no
    // source, no target, and a position before time zero.
    EXPECT_FALSE(timeline->copyStickerToTrack(nullptr, source, target, 0));
    EXPECT_FALSE(timeline->copyStickerToTrack(sticker, nullptr, target, 0));
    EXPECT_FALSE(timeline->copyStickerToTrack(sticker, source, nullptr, 0));
    EXPECT_FALSE(timeline->copyStickerToTrack(sticker, source, target, -kSecond));
    // Counted after all the refused calls. A move that took the sticker off the source before the
    // target had accepted it would leave 0 here.
    EXPECT_EQ(source->stickerCount(), 1);
    EXPECT_EQ(target->stickerCount(), 0);
}

// Captions of both kinds and compound captions move with every attribute
// and item, at the new position, and leave the source track.
TEST_F(KSTimelineStickerCopyTest, CaptionsAndCompoundCaptionsMoveWithEveryAttribute)
{
    // The general caption covers the first second, the modular one the next, and the compound
    // caption both. The time probes after the move rely on this layout.
    CKSTrackCaption* general = source->addCaption("General", 0, kSecond);
    CKSTrackCaption* modular = source->addModularCaption("Modular", kSecond, kSecond);
    CKSTrackCompoundCaption* compound = source->addCompoundCaption(0, 2 * kSecond, compoundId);
    ASSERT_TRUE(general && modular && compound);
    for (CKSTrackCaption* caption : {general, modular}) {
        caption->setFontFamily("DejaVu Serif");
        caption->setTextColor({1, 0, 0, 1});
        caption->setItalic(true);
        caption->setTextAlignment(4);
        caption->setScaleX(2);
        caption->setRotationZ(10);
        caption->setCaptionTranslation(QPointF(-8, 16));
        caption->setOpacity(0.5f);
        caption->setClipAffinityEnabled(true);
        caption->setAttachment("role", "credit");
    }
    compound->displayName = "Credits";
    compound->setScaleY(1.5f);
    compound->setRotationZ(20);
    compound->setClipAffinityEnabled(true);
    // Text and colour are set on different items, so the comparison covers more than one item of
    // the compound caption.
    ASSERT_TRUE(compound->setText(1, "Second line"));
    ASSERT_TRUE(compound->setTextColor(0, {0, 1, 0, 1}));
    // All three texts are taken before the first move, while the source track still holds every
    // object.
    const std::string generalAttributes = stickerAttributesOf(general);
    const std::string modularAttributes = stickerAttributesOf(modular);
    const std::string compoundAttributes = stickerAttributesOf(compound);

    // The new positions keep the two captions apart: the general one covers 2 s to 3 s and the
    // modular one starts at 4 s, so each later query finds just one of them.
    ASSERT_TRUE(timeline->copyCaptionToTrack(general, source, target, 2 * kSecond));
    ASSERT_TRUE(timeline->copyCaptionToTrack(modular, source, target, 4 * kSecond));
    ASSERT_TRUE(timeline->copyCompoundCaptionToTrack(compound, source, target, 3 * kSecond));

    std::vector<CKSTrackCaption*> left;
    std::vector<CKSTrackCompoundCaption*> leftCompound;
    // Time 0 lies in the general caption's old span and one tick past the first second in the
    // modular one's; the compound caption covered both. The cast gives the braced list a single
    // element type.
    for (const int64_t time : {int64_t(0), kSecond + 1}) {
        source->getCaptionsByTimelinePosition(time, left);
        source->getCompoundCaptionsByTimelinePosition(time, leftCompound);
    }
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(leftCompound.empty());
    EXPECT_EQ(source->compoundCaptionCount(), 0);

    std::vector<CKSTrackCaption*> moved;
    target->getCaptionsByTimelinePosition(2 * kSecond, moved);
    target->getCaptionsByTimelinePosition(4 * kSecond, moved);
    // Two results from two queries into one vector show that a query appends and does not clear.
    // The order is therefore that of the queries, general first and modular second.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->getInPoint(), 2 * kSecond);
    EXPECT_EQ(stickerAttributesOf(moved[0]), generalAttributes);
    // Checked on its own, so that a modular caption recreated as a general one is caught directly.
    EXPECT_TRUE(moved[1]->isModular());
    EXPECT_EQ(stickerAttributesOf(moved[1]), modularAttributes);
    ASSERT_EQ(target->compoundCaptionCount(), 1);
    CKSTrackCompoundCaption* movedCompound = target->compoundCaptionAt(0);
    EXPECT_EQ(movedCompound->getInPoint(), 3 * kSecond);
    EXPECT_EQ(stickerAttributesOf(movedCompound), compoundAttributes);
}

// Without their objects, or when the target refuses them, captions stay.
TEST_F(KSTimelineStickerCopyTest, CaptionsStayWhenTheTargetRefuses)
{
    CKSTrackCaption* caption = source->addCaption("Stays", 0, kSecond);
    CKSTrackCompoundCaption* compound = source->addCompoundCaption(0, kSecond, compoundId);
    ASSERT_TRUE(caption && compound);
    // Both kinds are tried without the object, with one track missing and with a negative
    // position. The null track is the source for the caption and the target for the compound
    // caption.
    EXPECT_FALSE(timeline->copyCaptionToTrack(nullptr, source, target, 0));
    EXPECT_FALSE(timeline->copyCaptionToTrack(caption, nullptr, target, 0));
    EXPECT_FALSE(timeline->copyCaptionToTrack(caption, source, target, -kSecond));
    EXPECT_FALSE(timeline->copyCompoundCaptionToTrack(nullptr, source, target, 0));
    EXPECT_FALSE(timeline->copyCompoundCaptionToTrack(compound, source, nullptr, 0));
    EXPECT_FALSE(timeline->copyCompoundCaptionToTrack(compound, source, target, -kSecond));
    std::vector<CKSTrackCaption*> captions;
    // Half a second is the middle of the caption's span, so the query finds it only if it still
    // lies where it was added.
    source->getCaptionsByTimelinePosition(kSecond / 2, captions);
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_EQ(source->compoundCaptionCount(), 1);
    EXPECT_EQ(target->compoundCaptionCount(), 0);
}

} // namespace
