// Caption and compound caption models over the engine's, on a track of a
// default 1280 x 720 timeline.
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <vector>

namespace {

constexpr int64_t kSecond = 1000000;

class KSTrackCaptionTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        CKSTimeline* timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->appendClip(makeClip("clip.mp4", 10, "320x240")), nullptr);
    }

    static QPointF middle(const std::vector<QPointF>& box) { return (box[0] + box[2]) / 2; }

    CKSVideoTrack* track = nullptr;
};

} // namespace

// A modular caption is found where it shows, and its placement edits move,
// scale and turn the corners the engine reports.
TEST_F(KSTrackCaptionTest, CaptionPlacementMovesItsCorners)
{
    CKSTrackCaption* caption = track->addModularCaption("Hello", kSecond, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getInPoint(), kSecond);
    EXPECT_EQ(caption->getDuration(), 2 * kSecond);
    std::vector<CKSTrackCaption*> found;
    track->getCaptionsByTimelinePosition(2 * kSecond, found);
    EXPECT_EQ(found, std::vector<CKSTrackCaption*>{caption});
    found.clear();
    track->getCaptionsByTimelinePosition(3 * kSecond, found);
    EXPECT_TRUE(found.empty());

    std::vector<QPointF> before;
    caption->getBoundingVertices(before);
    ASSERT_EQ(before.size(), 4u);
    const double width = QLineF(before[0], before[3]).length();
    EXPECT_GT(width, 0);

    caption->translateCaption(QPointF(40, -20));
    std::vector<QPointF> moved;
    caption->getBoundingVertices(moved);
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_NEAR(middle(moved).x(), middle(before).x() + 40, 1.0);
    EXPECT_NEAR(middle(moved).y(), middle(before).y() - 20, 1.0);

    caption->setScaleX(2.0f);
    caption->setScaleY(2.0f);
    caption->setRotationZ(90.0f);
    EXPECT_FLOAT_EQ(caption->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(caption->getRotationZ(), 90.0f);
    std::vector<QPointF> after;
    caption->getBoundingVertices(after);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_NEAR(QLineF(after[0], after[3]).length(), 2 * width, 1.0);
    // A quarter turn counter-clockwise: the top edge now runs upwards.
    EXPECT_NEAR(after[3].x(), after[0].x(), 1.0);
    EXPECT_GT(after[3].y(), after[0].y());
}

// A compound caption's frame holds its two text items, title above.
TEST_F(KSTrackCaptionTest, CompoundCaptionFrameHoldsItsItems)
{
    const QString id = manager->installAssetPackage(
        QString::fromStdString(
            EkMakeCompoundCaptionPackage(folder, "5eed0701-1234-4abc-8def-000000000701")),
        7);
    CKSTrackCompoundCaption* caption = track->addCompoundCaption(0, 4 * kSecond, id);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getCaptionCount(), 2);
    std::vector<CKSTrackCompoundCaption*> found;
    track->getCompoundCaptionsByTimelinePosition(kSecond, found);
    EXPECT_EQ(found, std::vector<CKSTrackCompoundCaption*>{caption});

    std::vector<QPointF> frame, title, subtitle;
    caption->getCompoundBoundingVertices(2, frame);
    caption->getCaptionBoundingVertices(0, 0, title);
    caption->getCaptionBoundingVertices(1, 0, subtitle);
    ASSERT_EQ(frame.size(), 4u);
    ASSERT_EQ(title.size(), 4u);
    ASSERT_EQ(subtitle.size(), 4u);
    const QRectF frameBox = QPolygonF({frame[0], frame[1], frame[2], frame[3]}).boundingRect();
    for (const QPointF& corner : title)
        EXPECT_TRUE(frameBox.adjusted(-1, -1, 1, 1).contains(corner));
    EXPECT_GT(middle(title).y(), middle(subtitle).y());

    caption->translateCaption(QPointF(100, 0));
    std::vector<QPointF> moved;
    caption->getCompoundBoundingVertices(2, moved);
    EXPECT_NEAR(middle(moved).x(), middle(frame).x() + 100, 1.0);
}

// Without an engine object the models answer rest values, ignore edits
// and leave the caller's corners alone.
TEST(KSTrackCaptionModels, WithoutAnEngineObjectTheyStayAtRest)
{
    CKSTrackCaption caption(nullptr);
    CKSTrackCompoundCaption compound(nullptr);
    caption.setScaleX(3.0f);
    caption.setRotationZ(45.0f);
    caption.translateCaption(QPointF(5, 5));
    EXPECT_FLOAT_EQ(caption.getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(caption.getRotationZ(), 0.0f);
    EXPECT_EQ(caption.getCaptionTranslation(), QPointF());
    EXPECT_EQ(compound.getCaptionCount(), 0);
    std::vector<QPointF> kept{QPointF(1, 2)};
    caption.getBoundingVertices(kept);
    compound.getCompoundBoundingVertices(2, kept);
    compound.getCaptionBoundingVertices(0, 0, kept);
    EXPECT_EQ(kept, std::vector<QPointF>{QPointF(1, 2)});
}

// A caption's text and look go through to the engine caption; a style
// caption takes no context or animation packages, and a model without an
// engine caption answers rest values and refuses every package.
TEST_F(KSTrackCaptionTest, CaptionLookAndPackagesGoThroughToTheEngine)
{
    CKSTrackCaption* caption = track->addCaption("Styled", 0, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->isModular());
    caption->setText("Changed");
    caption->setBold(true);
    caption->setOpacity(0.25f);
    caption->setTextColor(SEkColor{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(caption->getText(), "Changed");
    EXPECT_EQ(caption->engineCaption()->getText().toQString(), "Changed");
    EXPECT_TRUE(caption->getBold());
    EXPECT_FLOAT_EQ(caption->getOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(caption->getTextColor().red, 1.0f);
    EXPECT_FALSE(caption->applyCaptionContext("5eed0970-1234-4abc-8def-000000000001"));
    EXPECT_FALSE(caption->applyCaptionInAnimation(QString()));

    CKSTrackCaption* modular = track->addModularCaption("Modular", 0, 2 * kSecond);
    ASSERT_NE(modular, nullptr);
    EXPECT_TRUE(modular->isModular());
    // Removing what is not there is applying what is already applied.
    EXPECT_TRUE(modular->applyCaptionAnimation(QString()));
    modular->setCaptionAnimationPeriod(800);
    EXPECT_EQ(modular->getCaptionAnimationPeriod(), 800);

    CKSTrackCaption empty(nullptr);
    empty.setText("x");
    empty.setCaptionInAnimationDuration(300);
    EXPECT_EQ(empty.getText(), QString());
    EXPECT_EQ(empty.getCaptionInAnimationDuration(), 0);
    EXPECT_FLOAT_EQ(empty.getOpacity(), 1.0f);
    EXPECT_FALSE(empty.isModular());
    EXPECT_FALSE(empty.applyCaptionRenderer(QString()));
    EXPECT_TRUE(empty.getCaptionRendererPackageId().isEmpty());
}

// What each caption setter leaves for its getter: the argument or what the
// engine made of it.
TEST_F(KSTrackCaptionTest, CaptionAccessorsAnswerTheEngine)
{
    CKSTrackCaption* caption = track->addCaption("Look", 0, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    caption->setAnchor(QPointF(10, -5));
    EXPECT_EQ(caption->getAnchor(), QPointF(10, -5));
    caption->setZValue(3.7f);
    EXPECT_FLOAT_EQ(caption->getZValue(), 3.7f);
    caption->setOutlineWidth(-4.0f);
    EXPECT_FLOAT_EQ(caption->getOutlineWidth(), caption->engineCaption()->getOutlineWidth());
    caption->setDrawShadow(true);
    caption->setShadowColor(SEkColor{0.0f, 0.0f, 1.0f, 1.0f});
    caption->setShadowOffset(QPointF(3, -3));
    caption->setShadowFeather(2.0f);
    EXPECT_TRUE(caption->engineCaption()->getDrawShadow());
    EXPECT_FLOAT_EQ(caption->engineCaption()->getShadowColor().blue, 1.0f);
    EXPECT_FLOAT_EQ(caption->engineCaption()->getShadowOffset().x, 3.0f);
    EXPECT_FLOAT_EQ(caption->engineCaption()->getShadowFeather(), 2.0f);
    caption->setClipAffinityEnabled(true);
    EXPECT_TRUE(caption->isClipAffinityEnabled());

    // The default look replaces the outline set before it.
    caption->setDrawOutline(true);
    EXPECT_TRUE(caption->getDrawOutline());
    EXPECT_TRUE(caption->applyCaptionStyle(QString()));
    EXPECT_EQ(caption->getDrawOutline(), caption->engineCaption()->getDrawOutline());
    EXPECT_FALSE(caption->getDrawOutline());
    EXPECT_EQ(caption->getCaptionStylePackageId(),
              caption->engineCaption()->getStyleId().toQString());
    EXPECT_FALSE(caption->applyCaptionStyle("5eed0200-1234-4abc-8def-000000000000"));

    CKSTrackCaption* modular = track->addModularCaption("Modular", 0, 2 * kSecond);
    ASSERT_NE(modular, nullptr);
    EXPECT_FALSE(modular->applyCaptionStyle(QString()));
    modular->setCaptionAnimationPeriod(0);
    EXPECT_GE(modular->getCaptionAnimationPeriod(), 1);
}

// Timing goes through the engine, which clamps it: a move before 0 stops
// at 0 and keeps the duration.
TEST_F(KSTrackCaptionTest, CaptionTimesAreClampedByTheEngine)
{
    CKSTrackCaption* caption = track->addModularCaption("Times", kSecond, 2 * kSecond);
    ASSERT_NE(caption, nullptr);
    caption->movePosition(-2 * kSecond);
    EXPECT_EQ(caption->getInPoint(), 0);
    EXPECT_EQ(caption->getDuration(), 2 * kSecond);
    EXPECT_EQ(caption->changeInPoint(kSecond / 2), kSecond / 2);
    EXPECT_EQ(caption->getDuration(), 3 * kSecond / 2);
    EXPECT_EQ(caption->changeOutPoint(3 * kSecond), 3 * kSecond);
    EXPECT_EQ(caption->getDuration(), 5 * kSecond / 2);
    EXPECT_EQ(caption->engineCaption()->getOutPoint(), 3 * kSecond);

    // Detached, the caption keeps the last range the engine gave.
    CEkProjTrackCaption* engine = nullptr;
    caption->getEngineCaption(&engine);
    ASSERT_EQ(engine, caption->engineCaption());
    caption->setEngineCaption(nullptr);
    EXPECT_EQ(caption->getInPoint(), kSecond / 2);
    EXPECT_EQ(caption->getDuration(), 5 * kSecond / 2);
    CEkProjTrackCaption* untouched = engine;
    caption->getEngineCaption(&untouched);
    EXPECT_EQ(untouched, engine);
    caption->setEngineCaption(engine);
    engine->release();
    EXPECT_EQ(caption->engineCaption(), engine);

    CKSTrackCaption detached(nullptr);
    EXPECT_EQ(detached.changeInPoint(0), -1);
    EXPECT_EQ(detached.changeOutPoint(kSecond), -1);
    detached.movePosition(kSecond);
    EXPECT_EQ(detached.getInPoint(), 0);
}

// Compound caption items: edits past the last item are refused and change
// nothing; placement, opacity and z value reach the engine.
TEST_F(KSTrackCaptionTest, CompoundCaptionItemsAndPlacement)
{
    const QString id =
        manager->installAssetPackage(QString::fromStdString(EkMakeCompoundCaptionPackage(
                                         folder, "5eed0701-1234-4abc-8def-000000000702")),
                                     7);
    CKSTrackCompoundCaption* caption = track->addCompoundCaption(kSecond, 2 * kSecond, id);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getStyleId(), id);
    EXPECT_TRUE(caption->setText(1, "Second"));
    EXPECT_EQ(caption->getText(1), "Second");
    const QString first = caption->getText(0);
    EXPECT_FALSE(caption->setText(2, "Past"));
    EXPECT_FALSE(caption->setFontFamily(-1, "DejaVu Serif"));
    EXPECT_EQ(caption->getText(0), first);
    EXPECT_EQ(caption->getText(1), "Second");
    EXPECT_EQ(caption->getCaptionCount(), 2);

    caption->setOpacity(0.5f);
    caption->setZValue(2.9f);
    caption->setAnchor(QPointF(4, 4));
    EXPECT_FLOAT_EQ(caption->getOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(caption->getZValue(), 2.9f);
    EXPECT_EQ(caption->getAnchor(), QPointF(4, 4));
    caption->movePosition(-2 * kSecond);
    EXPECT_EQ(caption->getInPoint(), 0);
    EXPECT_EQ(caption->getDuration(), 2 * kSecond);
}
