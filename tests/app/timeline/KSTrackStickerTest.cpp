#include "app/timeline/KSTrackSticker.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kSecond = 1000000;

} // namespace

// Without an engine sticker only the volume is cached; edits answer -1 or
// false and getters the construction values.
TEST(KSTrackStickerTest, AStickerWithoutAnEngineStickerKeepsItsCache)
{
    CKSTrackSticker sticker(kSecond, 2 * kSecond, "sticker-id");
    sticker.setVolumeGain(0.5f);
    EXPECT_FLOAT_EQ(sticker.getVolumeGain(), 0.5f);
    sticker.setScale(3.0f);
    EXPECT_FLOAT_EQ(sticker.getScale(), 1.0f);
    sticker.movePosition(-2 * kSecond);
    EXPECT_EQ(sticker.getInPoint(), kSecond);
    EXPECT_EQ(sticker.getDuration(), 2 * kSecond);
    EXPECT_EQ(sticker.changeInPoint(0), -1);
    EXPECT_EQ(sticker.changeOutPoint(0), -1);
    EXPECT_FALSE(sticker.applyAnimatedStickerInAnimation("in-id"));
    EXPECT_TRUE(sticker.getAnimatedStickerInAnimationPackageId().isEmpty());
    EXPECT_FALSE(sticker.hasAudio());
    std::vector<QPointF> vertices{QPointF(1, 2)};
    sticker.getBoundingVertices(vertices);
    EXPECT_EQ(vertices.size(), 1u);
    CEkProjTrackAnimatedSticker* out = nullptr;
    sticker.getEngineSticker(&out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sticker.packageId().toQString(), "sticker-id");
}
