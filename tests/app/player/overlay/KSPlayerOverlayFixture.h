#pragma once

// The player panel shown under Xvfb over a 1280 x 720 timeline at 640 x 360
// in fit mode, so a view pixel is two canvas units and y turns over; objects
// are chosen as a click on their timeline row chooses them, and presses and
// drags are mouse events on the graphics view over the picture.
#include "app/player/KSGraphicsScene.h"
#include "app/player/overlay/KSGraphicsRectItem.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"
#include "tests/app/player/KSPlayerTestSupport.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QTest>

#include <memory>

// Canvas units to view pixels in this window: half, y down from the middle.
inline QPointF viewOf(const QPointF& canvas)
{
    return QPointF(320 + canvas.x() / 2, 180 - canvas.y() / 2);
}

class KSPlayerOverlayFixture : public KSPlayerPanelFixture {
protected:
    void SetUp() override
    {
        if (!KSInXvfbChild())
            GTEST_SKIP() << "run under Xvfb by its parent case";
        KSPlayerPanelFixture::SetUp();
        registerEditMetaTypes();
        panel->resize(640, 450);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        ASSERT_EQ(timeline->videoResolution().imageWidth, 1280u);
        ASSERT_EQ(timeline->videoResolution().imageHeight, 720u);
        rows = std::make_unique<QWidget>();
        CKSTrackWidget::setCurClipWidget(nullptr);
    }
    void TearDown() override
    {
        if (!KSInXvfbChild())
            return;
        CKSTrackWidget::setCurClipWidget(nullptr);
        rows.reset();
        KSPlayerPanelFixture::TearDown();
    }

    // Track 1 with a square clip: the picture's middle 360 x 360 view
    // pixels, bare at both sides but for the background track.
    CKSVideoClip* addSquareMainClip()
    {
        CKSVideoTrack* track = timeline->appendVideoTrack();
        return track ? dynamic_cast<CKSVideoClip*>(
                           track->appendClip(makeClip("square.mp4", 10, "720x720")))
                     : nullptr;
    }
    // A new track whose 5 s clip carries the kind of object.
    CKSVideoTrack* addCarrierTrack(int carrierType)
    {
        CKSVideoTrack* track = timeline->appendVideoTrack();
        auto* clip = track ? dynamic_cast<CKSVideoClip*>(
                                 track->appendClip(makeClip("carrier.mp4", 5, "64x64")))
                           : nullptr;
        EXPECT_NE(clip, nullptr);
        if (clip)
            clip->carrierType = carrierType;
        return track;
    }
    // The panel shows the timeline at the time in its 640 x 360 window.
    void showTimelineAt(int64_t time)
    {
        panel->setCurrentTimeline(timeline, time);
        panel->syncRatioWithTimeline();
        ASSERT_EQ(panel->liveWindow()->size(), QSize(640, 360));
        ASSERT_TRUE(waitFor([&] { return manager->getTimelineCurrentPosition(timeline) == time; }));
    }
    // A widget for the track's first clip on a row over the track, as the
    // timeline shows it, becomes the timeline's current one and the panel
    // is told of the click.
    void clickClipOf(CKSVideoTrack* track)
    {
        auto* clip = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(0));
        ASSERT_NE(clip, nullptr);
        const bool carrier = clip->carrierType != CKSVideoClip::CarriesNothing;
        const int subtype = clip->carrierType == CKSVideoClip::CarriesSticker
                                ? CKSClipWidget::StickerSubtype
                                : CKSClipWidget::CaptionSubtype;
        auto* row = new CKSTrackWidget(Video, rows.get());
        row->setTrack(track);
        auto* widget = new CKSClipWidget(
            carrier ? CKSClipWidget::EffectKind : CKSClipWidget::VideoKind, nullptr, subtype);
        row->attachClipWidget(widget);
        CKSTrackWidget::setCurClipWidget(widget);
        panel->onClipClickedbyTimeline(widget);
    }

    QWidget* viewport() const { return panel->graphicsView()->viewport(); }
    void send(QEvent::Type type, const QPointF& at)
    {
        const QPoint pos = at.toPoint();
        QMouseEvent event(type, pos, viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
        QCoreApplication::processEvents();
    }
    void drag(const QPointF& from, const QPointF& to)
    {
        send(QEvent::MouseButtonPress, from);
        send(QEvent::MouseMove, to);
        send(QEvent::MouseButtonRelease, to);
    }
    void press(const QPointF& at)
    {
        send(QEvent::MouseButtonPress, at);
        send(QEvent::MouseButtonRelease, at);
    }
    CKSGraphicsRectItem* overlay() const { return panel->overlayItem(); }
    // A point of the rectangle in view pixels.
    QPointF onOverlay(const QPointF& itemPoint) const { return overlay()->mapToScene(itemPoint); }

    CKSTimeline* timeline = nullptr;
    std::unique_ptr<QWidget> rows;
};
