// Captions moved between tracks, and carrier clips that take what they
// carry along to another track.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/app/timeline/KSTwoTrackFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <vector>

namespace {

std::string attributesOf(CKSTrackCaption* caption)
{
    return KSTwoTrackFixture::elementWithoutTime([caption](QXmlStreamWriter& writer) {
        CKSEngineManager::writeCaption(writer, caption->engineCaption());
    });
}

class KSTimelineCaptionCopyTest : public KSTwoTrackFixture {
protected:
    std::vector<CKSTrackCaption*> captionsOf(CKSVideoTrack* track, int64_t time) const
    {
        std::vector<CKSTrackCaption*> captions;
        track->getCaptionsByTimelinePosition(time, captions);
        return captions;
    }
};

} // namespace

// Modular and style captions move with the attributes of their element;
// afterwards each lies on the target track only.
TEST_F(KSTimelineCaptionCopyTest, CaptionsMoveWithTheirLook)
{
    for (const bool modular : {true, false}) {
        SCOPED_TRACE(modular);
        CKSTrackCaption* caption = modular
                                       ? source->addModularCaption("Moved", kSecond, 2 * kSecond)
                                       : source->addCaption("Moved", kSecond, 2 * kSecond);
        ASSERT_NE(caption, nullptr);
        caption->setBold(true);
        caption->setTextColor(SEkColor{0.0f, 1.0f, 0.0f, 1.0f});
        caption->setScaleX(0.5f);
        caption->setCaptionTranslation(QPointF(20, -40));
        const std::string attributes = attributesOf(caption);

        ASSERT_TRUE(timeline->copyCaptionToTrack(caption, source, target, 3 * kSecond));
        EXPECT_EQ(source->captionCount(), 0);
        const std::vector<CKSTrackCaption*> moved = captionsOf(target, 3 * kSecond);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0]->isModular(), modular);
        EXPECT_EQ(moved[0]->getInPoint(), 3 * kSecond);
        EXPECT_EQ(moved[0]->getDuration(), 2 * kSecond);
        EXPECT_EQ(attributesOf(moved[0]), attributes);
        EXPECT_EQ(target->removeCaption(moved[0]), nullptr);
    }
}

// Without its objects, or when the target refuses the caption, nothing
// moves.
TEST_F(KSTimelineCaptionCopyTest, NothingMovesWhenTheTargetRefuses)
{
    CKSTrackCaption* caption = source->addModularCaption("Stays", 0, kSecond);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(timeline->copyCaptionToTrack(nullptr, source, target, 0));
    EXPECT_FALSE(timeline->copyCaptionToTrack(caption, nullptr, target, 0));
    EXPECT_FALSE(timeline->copyCaptionToTrack(caption, source, nullptr, 0));
    EXPECT_FALSE(timeline->copyCaptionToTrack(caption, source, target, -kSecond));
    EXPECT_EQ(source->captionCount(), 1);
    EXPECT_EQ(target->captionCount(), 0);
}

// A caption carrier moved to another track takes its caption along to the
// new clip's in point; a clip that carries nothing takes nothing.
TEST_F(KSTimelineCaptionCopyTest, ACarrierClipTakesItsCaptionAlong)
{
    auto* carrier = static_cast<CKSVideoClip*>(source->addClip(path, 6 * kSecond, 0, 2 * kSecond));
    ASSERT_NE(carrier, nullptr);
    carrier->carrierType = CKSVideoClip::CarriesCaption;
    ASSERT_NE(source->addModularCaption("Carried", 6 * kSecond, 2 * kSecond), nullptr);
    ASSERT_NE(source->addModularCaption("Loose", 0, kSecond), nullptr);

    ASSERT_TRUE(timeline->moveClipToTrackByPosition(source, unsigned(carrier->getIndex()), target,
                                                    8 * kSecond, false, true, false));
    const std::vector<CKSTrackCaption*> moved = captionsOf(target, 8 * kSecond);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->getText(), "Carried");
    EXPECT_EQ(moved[0]->getInPoint(), 8 * kSecond);
    EXPECT_EQ(source->captionCount(), 1);

    // The plain clip at 0 carries nothing: the loose caption stays.
    ASSERT_TRUE(
        timeline->moveClipToTrackByPosition(source, 0, target, 10 * kSecond, false, true, false));
    EXPECT_EQ(source->captionCount(), 1);
    EXPECT_EQ(target->captionCount(), 1);
}

// A compound caption carrier takes its compound caption, with its items,
// along to the new clip's in point.
TEST_F(KSTimelineCaptionCopyTest, ACarrierClipTakesItsCompoundCaptionAlong)
{
    const QString packageId = manager->installAssetPackage(
        QString::fromStdString(
            EkMakeCompoundCaptionPackage(folder, "5eed0702-1234-4abc-8def-000000000702")),
        7);
    ASSERT_FALSE(packageId.isEmpty());
    auto* carrier = static_cast<CKSVideoClip*>(source->addClip(path, 6 * kSecond, 0, 2 * kSecond));
    ASSERT_NE(carrier, nullptr);
    carrier->carrierType = CKSVideoClip::CarriesCompoundCaption;
    CKSTrackCompoundCaption* carried = source->addCompoundCaption(6 * kSecond, 2 * kSecond, packageId);
    ASSERT_NE(carried, nullptr);
    ASSERT_TRUE(carried->setText(1, "Carried along"));

    ASSERT_TRUE(timeline->moveClipToTrackByPosition(source, unsigned(carrier->getIndex()), target,
                                                    8 * kSecond, false, true, false));
    EXPECT_EQ(source->compoundCaptionCount(), 0);
    ASSERT_EQ(target->compoundCaptionCount(), 1);
    CKSTrackCompoundCaption* moved = target->compoundCaptionAt(0);
    EXPECT_EQ(moved->getInPoint(), 8 * kSecond);
    EXPECT_EQ(moved->getText(1), "Carried along");
}
