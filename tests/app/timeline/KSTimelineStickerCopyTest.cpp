#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTrackSticker.h"
#include "tests/app/timeline/KSTwoTrackFixture.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <vector>

namespace {

constexpr int64_t kSecond = 1000000;

std::string attributesOf(CKSTrackSticker* sticker)
{
    return KSTwoTrackFixture::elementWithoutTime([sticker](QXmlStreamWriter& writer) {
        CKSEngineManager::writeSticker(writer, sticker->engineSticker());
    });
}

class KSTimelineStickerCopyTest : public KSTwoTrackFixture {
protected:
    void SetUp() override
    {
        KSTwoTrackFixture::SetUp();
        const auto install = [&](const std::string& package, int type) {
            return manager->installAssetPackage(QString::fromStdString(package), type);
        };
        stickerId = install(
            EkMakeAnimatedStickerPackage(folder, "5eed0301-1234-4abc-8def-000000000301"), 3);
        inId = install(
            EkMakeStickerAnimationPackage(folder, "5eed1701-1234-4abc-8def-000000001701", 17), 17);
        ASSERT_FALSE(stickerId.isEmpty());
        ASSERT_FALSE(inId.isEmpty());
    }
    std::vector<CKSTrackSticker*> stickersOf(CKSVideoTrack* track, int64_t time) const
    {
        std::vector<CKSTrackSticker*> stickers;
        track->getStickersByTimelinePosition(time, stickers);
        return stickers;
    }

    QString stickerId;
    QString inId;
};

// The sticker moves with every attribute: afterwards it lies on the target
// track only.
TEST_F(KSTimelineStickerCopyTest, TheStickerMovesWithEveryAttribute)
{
    CKSTrackSticker* sticker =
        source->addAnimatedSticker(kSecond, 2 * kSecond, stickerId, false, "", false);
    ASSERT_NE(sticker, nullptr);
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
    const std::string attributes = attributesOf(sticker);

    ASSERT_TRUE(timeline->copyStickerToTrack(sticker, source, target, 3 * kSecond));
    EXPECT_EQ(source->stickerCount(), 0);
    ASSERT_EQ(target->stickerCount(), 1);
    const std::vector<CKSTrackSticker*> moved = stickersOf(target, 3 * kSecond);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->getInPoint(), 3 * kSecond);
    EXPECT_EQ(attributesOf(moved[0]), attributes);
}

// Without its objects, or when the target refuses the sticker, nothing
// moves.
TEST_F(KSTimelineStickerCopyTest, NothingMovesWhenTheTargetRefuses)
{
    CKSTrackSticker* sticker = source->addAnimatedSticker(0, kSecond, stickerId, false, "", false);
    ASSERT_NE(sticker, nullptr);
    EXPECT_FALSE(timeline->copyStickerToTrack(nullptr, source, target, 0));
    EXPECT_FALSE(timeline->copyStickerToTrack(sticker, nullptr, target, 0));
    EXPECT_FALSE(timeline->copyStickerToTrack(sticker, source, nullptr, 0));
    EXPECT_FALSE(timeline->copyStickerToTrack(sticker, source, target, -kSecond));
    EXPECT_EQ(source->stickerCount(), 1);
    EXPECT_EQ(target->stickerCount(), 0);
}

} // namespace
