// The transform overlay on the player's live window. These cases run in a
// child under Xvfb with openbox, the toolkit drawing through EGL.
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/app/player/overlay/KSPlayerOverlayFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <QSignalSpy>

#include <cmath>

namespace {
const char* const kStickerId = "5eed0301-1234-4abc-8def-000000000301";
const char* const kCompoundId = "5eed0701-1234-4abc-8def-000000000701";

class KSPlayerOverlay : public KSPlayerOverlayFixture {
protected:
    CKSTrackSticker* addSticker(CKSVideoTrack* track)
    {
        const QString id = manager->installAssetPackage(
            QString::fromStdString(EkMakeAnimatedStickerPackage(folder, kStickerId)), 3);
        return track->addAnimatedSticker(0, 5 * kSecond, id, false, "", false);
    }

    int undoSteps(const QString& name) const
    {
        int steps = 0;
        for (int i = 0; i < manager->undoHistory().size(); ++i)
            steps += manager->undoHistory().nameAt(i) == name;
        return steps;
    }

    // The rectangle stands where the canvas box puts it: centred on the
    // box, its size the box's at half scale.
    void expectFramesBox(const std::vector<QPointF>& box)
    {
        ASSERT_EQ(box.size(), 4u);
        ASSERT_NE(overlay(), nullptr);
        const QPointF centre = viewOf((box[0] + box[2]) / 2);
        EXPECT_NEAR(overlay()->pos().x(), centre.x(), 0.5);
        EXPECT_NEAR(overlay()->pos().y(), centre.y(), 0.5);
        EXPECT_NEAR(overlay()->itemSize().width(), QLineF(box[0], box[3]).length() / 2, 1.0);
        EXPECT_NEAR(overlay()->itemSize().height(), QLineF(box[0], box[1]).length() / 2, 1.0);
    }

    // Each gesture on the rectangle, its report, and the report applied
    // through the model and read back, which must give the rectangle the
    // gesture left: a move of (20, 10) view pixels, a scale to 1.5 and a
    // turn of 30 degrees.
    template <class Apply>
    void roundTripGestures(RECTTYPE type, Apply apply)
    {
        ASSERT_NE(overlay(), nullptr);
        QSignalSpy moved(panel.get(), &CKSPlayerPanel::signalGraphisRectTranslationChange);
        QSignalSpy scaled(panel.get(), &CKSPlayerPanel::signalGraphisRectScaleChange);
        QSignalSpy turned(panel.get(), &CKSPlayerPanel::signalGraphisRectRotateChange);
        const int saves = undoSteps("caption change");

        const QPointF start = overlay()->pos();
        const QPointF inside = start + QPointF(3, 3);
        drag(inside, inside + QPointF(20, 10));
        ASSERT_EQ(moved.size(), 1);
        const CEkPointF step = moved[0][0].value<CEkPointF>();
        EXPECT_FLOAT_EQ(step.x, 40.0f);
        EXPECT_FLOAT_EQ(step.y, -20.0f);
        EXPECT_EQ(moved[0][1].value<RECTTYPE>(), type);
        apply(QEvent::Move, step.x, step.y);
        EXPECT_NEAR(overlay()->pos().x(), start.x() + 20, 1.0);
        EXPECT_NEAR(overlay()->pos().y(), start.y() + 10, 1.0);

        const QSize size = overlay()->itemSize();
        const QRectF frame = overlay()->frameRect();
        const QPointF corner = onOverlay(frame.topRight() + QPointF(-1, 1));
        drag(corner, onOverlay(QPointF(size.width() * 0.75, frame.top())));
        ASSERT_EQ(scaled.size(), 1);
        const float factor = scaled[0][1].toFloat();
        EXPECT_NEAR(factor, 1.5, 0.02);
        apply(QEvent::Resize, factor, factor);
        EXPECT_NEAR(overlay()->itemSize().width(), size.width() * 1.5, 2.0);
        EXPECT_NEAR(overlay()->itemSize().height(), size.height() * 1.5, 2.0);

        drag(onOverlay(overlay()->rotateHandleCentre()), turnedHandle(30));
        ASSERT_EQ(turned.size(), 1);
        EXPECT_EQ(turned[0][0].toInt(), 330);
        apply(QEvent::Paint, turned[0][0].toInt(), 0);
        const double shown = std::fmod(overlay()->rotation() + 720, 360);
        EXPECT_NEAR(shown, 30, 1.0);
        EXPECT_EQ(undoSteps("caption change"), saves + 3);
    }

    // A whole view pixel where the unturned rotate handle points just short
    // of the degrees clockwise: the report truncates 360 minus the turn.
    QPointF turnedHandle(double degrees) const
    {
        const QPointF centre = overlay()->pos();
        const double r = overlay()->itemSize().height() / 2.0 + 10;
        const double a = degrees * M_PI / 180;
        const QPointF ideal = centre + QPointF(-r * std::sin(a), r * std::cos(a));
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QPointF pixel = (ideal + QPointF(dx, dy)).toPoint();
                const QPointF d = pixel - centre;
                const double shown = std::atan2(-d.x(), d.y()) * 180 / M_PI;
                if (shown > degrees - 0.5 && shown < degrees - 0.01)
                    return pixel;
            }
        }
        ADD_FAILURE() << "no pixel turns the handle " << degrees << " degrees";
        return ideal;
    }
};
} // namespace

TEST(KSPlayerOverlayTest, UnderXvfbWithAWindowManager)
{
    if (KSInXvfbChild())
        GTEST_SKIP() << "the child runs the cases";
    KSRunXvfbChildren("KSPlayerOverlay.*", 8, true);
}

// A caption carried on track 2 gets the rectangle of its own corners, and
// the rectangle's gestures come back through the caption model.
TEST_F(KSPlayerOverlay, CaptionRectangleRoundTripsThroughTheModel)
{
    ASSERT_NE(addSquareMainClip(), nullptr);
    CKSVideoTrack* track = addCarrierTrack(CKSVideoClip::CarriesCaption);
    CKSTrackCaption* caption = track->addModularCaption("Overlay", 0, 5 * kSecond);
    ASSERT_NE(caption, nullptr);
    showTimelineAt(kSecond);
    clickClipOf(track);
    std::vector<QPointF> box;
    caption->getBoundingVertices(box);
    ASSERT_NO_FATAL_FAILURE(expectFramesBox(box));
    EXPECT_EQ(overlay()->rectType, RectCaption);
    EXPECT_EQ(overlay()->trackIndex, 2);
    EXPECT_EQ(overlay()->clipIndex, 0);

    const auto apply = [&](QEvent::Type what, float a, float b) {
        if (what == QEvent::Move) {
            caption->translateCaption(QPointF(a, b));
            panel->onCaptionBoundChangebyEditPanel(caption, CaptionTranslate);
        }
        else if (what == QEvent::Resize) {
            caption->setScaleX(a);
            caption->setScaleY(b);
            panel->onCaptionBoundChangebyEditPanel(caption, CaptionScale);
        }
        else {
            caption->setRotationZ(a);
            panel->onCaptionBoundChangebyEditPanel(caption, CaptionRotate);
        }
    };
    ASSERT_NO_FATAL_FAILURE(roundTripGestures(RectCaption, apply));
}

TEST_F(KSPlayerOverlay, StickerAndClipRectanglesRoundTripThroughTheirModels)
{
    CKSVideoClip* clip = addSquareMainClip();
    ASSERT_NE(clip, nullptr);
    CKSVideoTrack* stickerTrack = addCarrierTrack(CKSVideoClip::CarriesSticker);
    CKSTrackSticker* sticker = addSticker(stickerTrack);
    ASSERT_NE(sticker, nullptr);
    showTimelineAt(kSecond);

    clickClipOf(stickerTrack);
    std::vector<QPointF> box;
    sticker->getBoundingVertices(box);
    ASSERT_NO_FATAL_FAILURE(expectFramesBox(box));
    EXPECT_EQ(overlay()->rectType, RectSticker);
    const auto applyToSticker = [&](QEvent::Type what, float a, float) {
        if (what == QEvent::Move) {
            sticker->translateAnimatedSticker(QPointF(a, -20));
            panel->onStickerBoundChangebyEditPanel(sticker, StickerTranslate);
        }
        else if (what == QEvent::Resize) {
            sticker->setScale(a);
            panel->onStickerBoundChangebyEditPanel(sticker, StickerScale);
        }
        else {
            sticker->setRotationZ(a);
            panel->onStickerBoundChangebyEditPanel(sticker, StickerRotate);
        }
    };
    ASSERT_NO_FATAL_FAILURE(roundTripGestures(RectSticker, applyToSticker));

    // The clip: 720 x 720 fitted into the picture, 360 x 360 view pixels.
    // Presses on the middle would pick the sticker above it.
    stickerTrack->removeAnimatedSticker(sticker);
    clickClipOf(timeline->getVideoTrackByIndex(1));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->rectType, RectVideoClip);
    expectFramesBox({{-360, 360}, {-360, -360}, {360, -360}, {360, 360}});
    // Showing the box leaves a clip without a positioner as it is (a
    // reopened draft must save as it was saved); an edit switches it on.
    EXPECT_FALSE(clip->isPositionerEnabled());
    clip->setPositionerEnabled(true);
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    const auto applyToClip = [&](QEvent::Type what, float a, float b) {
        if (what == QEvent::Move) {
            positioner->setFloatVal("Trans X", positioner->getFloatVal("Trans X") + a);
            positioner->setFloatVal("Trans Y", positioner->getFloatVal("Trans Y") + b);
            panel->onClipBoundChangebyEditPanel(clip, ClipTranslate);
        }
        else if (what == QEvent::Resize) {
            positioner->setFloatVal("Scale X", a);
            positioner->setFloatVal("Scale Y", b);
            panel->onClipBoundChangebyEditPanel(clip, ClipScale);
        }
        else {
            positioner->setFloatVal("Rotation", a);
            panel->onClipBoundChangebyEditPanel(clip, ClipRotate);
        }
    };
    ASSERT_NO_FATAL_FAILURE(roundTripGestures(RectVideoClip, applyToClip));
}

// Presses on the picture pick objects: nothing, another object, the higher
// of two, never the background track; a press on the selected object goes
// to its rectangle.
TEST_F(KSPlayerOverlay, PressesPickTheTopmostObjectUnderThePointer)
{
    ASSERT_NE(addSquareMainClip(), nullptr);
    CKSVideoTrack* captionTrack = addCarrierTrack(CKSVideoClip::CarriesCaption);
    ASSERT_NE(captionTrack->addModularCaption("Below", 0, 5 * kSecond), nullptr);
    CKSVideoTrack* stickerTrack = addCarrierTrack(CKSVideoClip::CarriesSticker);
    ASSERT_NE(addSticker(stickerTrack), nullptr);
    showTimelineAt(kSecond);
    QSignalSpy picked(panel.get(), &CKSPlayerPanel::signalGraphisRectClick);

    press({40, 180});   // beside the square: the background track only
    press({160, 40});   // the square's corner
    press({320, 180});  // caption and sticker both
    ASSERT_EQ(picked.size(), 3);
    EXPECT_EQ(picked[0], (QList<QVariant>{-1, -1}));
    EXPECT_EQ(picked[1], (QList<QVariant>{1, 0}));
    EXPECT_EQ(picked[2], (QList<QVariant>{3, 0}));

    clickClipOf(stickerTrack);
    ASSERT_NE(overlay(), nullptr);
    picked.clear();
    const int saves = undoSteps("caption change");
    send(QEvent::MouseButtonPress, {322, 182});
    EXPECT_TRUE(overlay()->isMoving());
    send(QEvent::MouseButtonRelease, {322, 182});
    EXPECT_EQ(picked.size(), 0);
    // A click without a drag still ends in one undo step.
    EXPECT_EQ(undoSteps("caption change"), saves + 1);
}

// Only visual objects at the current time get a rectangle: audio clips,
// transitions, effects, filters and adjustments take it away, and so does
// a time outside the object's range.
TEST_F(KSPlayerOverlay, RectangleShowsOnlyForVisualObjectsInTheirTime)
{
    CKSVideoTrack* track = addCarrierTrack(CKSVideoClip::CarriesCaption);
    ASSERT_NE(track->addModularCaption("Early", 0, 2 * kSecond), nullptr);
    showTimelineAt(kSecond);
    clickClipOf(track);
    ASSERT_NE(overlay(), nullptr);

    const std::pair<int, int> invisible[] = {
        {CKSClipWidget::AudioKind, CKSClipWidget::EffectSubtypeFx},
        {CKSClipWidget::TransitionKind, CKSClipWidget::EffectSubtypeFx},
        {CKSClipWidget::EffectKind, CKSClipWidget::EffectSubtypeFx},
        {CKSClipWidget::EffectKind, CKSClipWidget::FilterSubtype},
        {CKSClipWidget::EffectKind, CKSClipWidget::AdjustSubtype},
    };
    for (const auto& [kind, subtype] : invisible) {
        clickClipOf(track);
        ASSERT_NE(overlay(), nullptr);
        CKSClipWidget widget(kind, nullptr, subtype);
        panel->showOverlayForClipWidget(&widget);
        EXPECT_EQ(overlay(), nullptr) << kind << " " << subtype;
    }

    showTimelineAt(3 * kSecond);
    clickClipOf(track);
    EXPECT_EQ(overlay(), nullptr);
}

// A clip cropped by a four-point mask gets the rectangle of the kept area:
// the middle half each way.
TEST_F(KSPlayerOverlay, MaskRegionCropsTheClipRectangle)
{
    CKSVideoTrack* track = timeline->appendVideoTrack();
    auto* clip = dynamic_cast<CKSVideoClip*>(track->appendClip(makeClip("wide.mp4", 5)));
    ASSERT_NE(clip, nullptr);
    CKSVideoClipFilter* mask = clip->appendBuiltinRawFx("Mask Generator");
    ASSERT_NE(mask, nullptr);
    const EkCountedPtr<CEkMaskGeneratorRegionInfo> regions(new CEkMaskGeneratorRegionInfo);
    SEkMaskRegion region;
    // The crop's polygon, clockwise from the top-left corner.
    region.points = {-0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f};
    regions->regions().push_back(region);
    mask->setArbDataVal("Region Info", regions.get());
    showTimelineAt(kSecond);
    clickClipOf(track);
    expectFramesBox({{-320, 180}, {-320, -180}, {320, -180}, {320, 180}});
}

// A widescreen DVD picture, stored 720 x 576 with wide pixels, is shown
// 16:9: its box covers the whole 16:9 picture.
TEST_F(KSPlayerOverlay, AnAnamorphicClipsRectangleIsThePictureAsShown)
{
    CKSVideoTrack* track = timeline->appendVideoTrack();
    auto* clip = dynamic_cast<CKSVideoClip*>(
        track->appendClip(makeClip("anamorphic.mp4", 5, "720x576", "-vf setsar=64/45")));
    ASSERT_NE(clip, nullptr);
    showTimelineAt(kSecond);
    clickClipOf(track);
    expectFramesBox({{-640, 360}, {-640, -360}, {640, -360}, {640, 360}});
}

// A picture of a new shape reaches the view after the click that drew the
// box (a large photograph takes a while to read): the box follows it.
TEST_F(KSPlayerOverlay, TheClipRectangleFollowsAPictureThatArrivesLater)
{
    CKSVideoClip* clip = addSquareMainClip();
    ASSERT_NE(clip, nullptr);
    showTimelineAt(kSecond);
    // The canvas widens to 1920 x 720 while the view still shows a 1280 x
    // 720 picture: the square's 720 x 720 canvas units are drawn at half
    // scale, 360 view pixels, until the next picture comes.
    ASSERT_TRUE(timeline->changeVideoSize(1920, 720, 0));
    clickClipOf(timeline->getVideoTrackByIndex(1));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_NEAR(overlay()->itemSize().width(), 360.0, 1.0);
    // The next picture, sought in the live window's proxy mode (1) as the
    // panel seeks, is 1920 x 720 and fits the 640 x 360 view at a third.
    ASSERT_TRUE(manager->seekTimeline(timeline, kSecond, 1, 0));
    EXPECT_TRUE(waitFor([&] { return std::fabs(overlay()->itemSize().width() - 240.0) < 1.0; }))
        << overlay()->itemSize().width();
    EXPECT_NEAR(overlay()->itemSize().height(), 240.0, 1.0);
    EXPECT_NEAR(overlay()->pos().x(), 320.0, 0.5);
    EXPECT_NEAR(overlay()->pos().y(), 180.0, 0.5);
}

// A compound caption: the rectangle of its frame with an outline per text
// item; a double click on the second emits 1, and the gestures come back
// through the compound caption model.
TEST_F(KSPlayerOverlay, CompoundCaptionRectangleRoundTripsThroughTheModel)
{
    ASSERT_NE(addSquareMainClip(), nullptr);
    CKSVideoTrack* track = addCarrierTrack(CKSVideoClip::CarriesCompoundCaption);
    const QString id = manager->installAssetPackage(
        QString::fromStdString(EkMakeCompoundCaptionPackage(folder, kCompoundId)), 7);
    CKSTrackCompoundCaption* caption = track->addCompoundCaption(0, 5 * kSecond, id);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getCaptionCount(), 2);
    showTimelineAt(kSecond);
    clickClipOf(track);
    std::vector<QPointF> box;
    caption->getCompoundBoundingVertices(2, box);
    ASSERT_NO_FATAL_FAILURE(expectFramesBox(box));
    EXPECT_EQ(overlay()->rectType, RectCompoundCaption);
    ASSERT_EQ(overlay()->textAreas().size(), 2);
    for (int i = 0; i < 2; ++i) {
        caption->getCaptionBoundingVertices(i, 0, box);
        ASSERT_EQ(box.size(), 4u);
        const QPointF middle = viewOf((box[0] + box[2]) / 2);
        EXPECT_TRUE(overlay()->textAreas()[i].containsPoint(overlay()->mapFromScene(middle),
                                                            Qt::OddEvenFill));
    }

    QSignalSpy clicked(panel.get(), &CKSPlayerPanel::signalCompoundCaptionTextRectClicked);
    const QPointF second = onOverlay(overlay()->textAreas()[1].boundingRect().center());
    press(second);
    send(QEvent::MouseButtonDblClick, second);
    send(QEvent::MouseButtonRelease, second);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    KSSaveLook(panel.get(), "overlay_compound_caption");

    const auto apply = [&](QEvent::Type what, float a, float b) {
        if (what == QEvent::Move) {
            caption->translateCaption(QPointF(a, b));
            panel->onCompoundCaptionBoundChangebyEditPanel(caption, CompoundCaptionTranslate);
        }
        else if (what == QEvent::Resize) {
            caption->setScaleX(a);
            caption->setScaleY(b);
            panel->onCompoundCaptionBoundChangebyEditPanel(caption, CompoundCaptionScale);
        }
        else {
            caption->setRotationZ(a);
            panel->onCompoundCaptionBoundChangebyEditPanel(caption, CompoundCaptionRotate);
        }
    };
    ASSERT_NO_FATAL_FAILURE(roundTripGestures(RectCompoundCaption, apply));
}
