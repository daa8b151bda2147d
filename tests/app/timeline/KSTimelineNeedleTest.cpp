/*
 * Drives the timeline needle with simulated mouse events on a plain parent widget and checks where
 * it ends up, what it signals and what it paints. A drag goes through press, move and release, and
 * signal spies record the reports along the way. The needle's x is its left edge, while the
 * reported position is that of its line, 5 px further right.
 */
#include "app/timeline/KSTimelineNeedle.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QSignalSpy>

namespace {

class KSTimelineNeedleTest : public testing::Test {
protected:
    void SetUp() override
    {
        KSTestApplication();
        panel.resize(1200, 300);
        // The panel is the needle's parent and deletes it, so the test keeps a plain pointer.
        needle = new CKSTimelineNeedle(&panel);
        needle->setPanelHeight(300);
        panel.show();
    }
    // Drags the needle by dx pixels from where it stands; returns its new x.
    int dragBy(int dx)
    {
        const QPoint grip(5, 100);
        KSSendMouse(needle, QEvent::MouseButtonPress, grip);
        // The needle moves under the pointer: aim at the global point.
        const QPoint target = needle->mapToGlobal(grip) + QPoint(dx, 0);
        KSSendMouse(needle, QEvent::MouseMove, needle->mapFromGlobal(target));
        // The target is converted again because the move has shifted the needle. From 495 with dx
        // 13 the move arrives at local x 18; the needle snaps to 511, and the same global point is
        // then local x 2.
        KSSendMouse(needle, QEvent::MouseButtonRelease, needle->mapFromGlobal(target));
        return needle->x();
    }

    QWidget panel;
    CKSTimelineNeedle* needle = nullptr;
};

TEST_F(KSTimelineNeedleTest, DragsMoveInWholeFramesAndStopAtTimeZero)
{
    needle->setTimeZeroX(140);
    const struct {
        int frames;
        int pixels;
        int dx;
        int moved;
    } cases[] = {
        {30, 240, 13, 16}, // 8 px a frame: 1.625 frames round to 2
        {30, 240, 3, 0},
        {30, 240, 4, 8},   // half a frame rounds up
        {30, 240, -13, -16},
        {150, 80, 7, 7},   // under a pixel a frame: pixel by pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        needle->setTickInterval(c.frames, c.pixels);
        needle->move(495, 32);
        // Created after the needle is placed, so it counts the drag alone. One report is expected
        // even when the drag rounds to no movement.
        QSignalSpy moved(needle, &CKSTimelineNeedle::needlePosChanged);
        EXPECT_EQ(dragBy(c.dx), 495 + c.moved);
        ASSERT_EQ(moved.count(), 1);
        EXPECT_EQ(moved.last().at(0).toInt(), 500 + c.moved) << "the line's x";
        EXPECT_EQ(needle->y(), 32);
    }

    needle->move(200, 32);
    QSignalSpy moved(needle, &CKSTimelineNeedle::needlePosChanged);
    // Unclamped, the needle would go to -300. It stops at 135, where its line stands on time zero
    // at 140.
    EXPECT_EQ(dragBy(-500), 135);
    EXPECT_EQ(moved.last().at(0).toInt(), 140);
}

TEST_F(KSTimelineNeedleTest, PressAndReleaseReportTheDrag)
{
    QSignalSpy pressed(needle, &CKSTimelineNeedle::signalNeedleMouseisPressed);
    QSignalSpy stopped(needle, &CKSTimelineNeedle::needleMoveStop);
    QSignalSpy moved(needle, &CKSTimelineNeedle::needlePosChanged);
    KSSendMouse(needle, QEvent::MouseButtonPress, QPoint(5, 50), Qt::RightButton);
    KSSendMouse(needle, QEvent::MouseMove, QPoint(40, 50), Qt::RightButton);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(moved.count(), 0);
    // A right button press and move are ignored, but its release still reports both the stop and a
    // pressed state of false.
    KSSendMouse(needle, QEvent::MouseButtonRelease, QPoint(40, 50), Qt::RightButton);
    EXPECT_EQ(stopped.count(), 1);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_FALSE(pressed.last().at(0).toBool());

    dragBy(10);
    // The spies keep counting: one report from the right button release plus two from this drag.
    ASSERT_EQ(pressed.count(), 3);
    EXPECT_TRUE(pressed.at(1).at(0).toBool());
    EXPECT_FALSE(pressed.at(2).at(0).toBool());
    EXPECT_EQ(stopped.count(), 2);
}

TEST_F(KSTimelineNeedleTest, HeightsFollowThePanelAndTheLinesAreDrawn)
{
    EXPECT_EQ(needle->width(), 10);
    // The needle is 30 px shorter than the panel, and its line keeps 12 px clear at both ends: 270
    // - 12 = 258.
    EXPECT_EQ(needle->height(), 270);
    EXPECT_EQ(needle->line(), QLine(5, 12, 5, 258));
    // Declared after the panel and so destroyed first, which takes it off its parent before the
    // panel deletes its children.
    CKSTimelinePreviewLine preview(&panel);
    EXPECT_TRUE(preview.isHidden());
    EXPECT_TRUE(preview.testAttribute(Qt::WA_TransparentForMouseEvents));
    preview.setPanelHeight(300);
    EXPECT_EQ(preview.height(), 258);
    EXPECT_EQ(preview.line(), QLine(5, 0, 5, 258));

    QImage image(needle->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    needle->render(&image);
    EXPECT_EQ(QColor(image.pixel(5, 100)), QColor(20, 141, 254)) << "the blue line";
    // Row 2 lies above the line's start at 12, so only the head can have coloured it.
    EXPECT_EQ(QColor(image.pixel(5, 2)), QColor(20, 141, 254)) << "the head";
    image = QImage(preview.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    preview.render(&image);
    EXPECT_EQ(QColor(image.pixel(5, 100)), QColor(255, 128, 0)) << "the orange line";
}

} // namespace
