/*
 * Drives a crop label with synthetic mouse events and checks the rectangle it ends up with. Each
 * case gets a fresh 880 x 495 label whose video area fills it, and drag() turns two points into a
 * press, a move and a release. The events are delivered synchronously, so a result can be read
 * right after the drag. Other cases call the hit test, the ratio modes and the surround
 * computation directly, and one grabs the painted label and reads single pixels.
 */
#include "app/panels/crop/KSCropLabel.h"
#include "tests/app/support/KSTestApplication.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

class KSCropLabelTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        label.resize(880, 495);
        label.setVideoRect(QRectF(0, 0, 880, 495));
        label.setCropRect(QRectF(100, 100, 300, 200));
    }

    void send(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
    {
        // Qt names no button on a move event; what is held down shows only in the buttons
        // argument.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    }
    // A left-button drag from one point to the other in one move step.
    void drag(const QPointF& from, const QPointF& to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    CKSCropLabel label;
};

TEST_F(KSCropLabelTest, HitZonesLieInsideTheRectangleAndSetTheirCursors)
{
    // Rectangle (100, 100)-(400, 300).
    const struct {
        QPointF point;
        int code;
        Qt::CursorShape cursor;
    } cases[] = {
        {{103, 103}, CKSCropLabel::HitTopLeft, Qt::SizeFDiagCursor},
        {{250, 103}, CKSCropLabel::HitTop, Qt::SizeVerCursor},
        {{400, 103}, CKSCropLabel::HitRight, Qt::SizeHorCursor},  // corner zone excludes x = R
        {{397, 103}, CKSCropLabel::HitTopRight, Qt::SizeBDiagCursor},
        {{103, 297}, CKSCropLabel::HitBottomLeft, Qt::SizeBDiagCursor},
        {{397, 297}, CKSCropLabel::HitBottomRight, Qt::SizeFDiagCursor},
        {{250, 298}, CKSCropLabel::HitBottom, Qt::SizeVerCursor},
        {{102, 200}, CKSCropLabel::HitLeft, Qt::SizeHorCursor},
        {{250.7, 200.7}, CKSCropLabel::HitInside, Qt::ArrowCursor},
        {{99, 200}, CKSCropLabel::HitOutside, Qt::ArrowCursor},
        {{250, 301}, CKSCropLabel::HitOutside, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        // hitTest() sets the cursor as a side effect. The top-right and bottom-left cases follow
        // each other and expect the same shape, so without this reset the second could pass on the
        // cursor left by the first.
        label.setCursor(Qt::ArrowCursor);
        EXPECT_EQ(label.hitTest(c.point), c.code) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(label.cursor().shape(), c.cursor) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(KSCropLabelTest, MoveStopsAtTheVideoSidesAndStillSlidesAlongThem)
{
    label.setVideoRect(QRectF(50, 20, 700, 450));
    drag({250, 200}, {150, 230});  // 100 left wanted, 50 possible; 30 down
    EXPECT_EQ(label.getCropRect(), QRectF(50, 130, 300, 200));
    drag({200, 200}, {100, 180});  // pinned at the left side, still moves up
    EXPECT_EQ(label.getCropRect(), QRectF(50, 110, 300, 200));
    drag({200, 200}, {800, 400});  // the release point left the rectangle
    EXPECT_EQ(label.getCropRect(), QRectF(50, 110, 300, 200));
    label.setCropRect(QRectF(400, 200, 300, 200));
    // The area ends at (750, 470) and the rectangle at (700, 400), so of the 100 wanted each way
    // 50 fit to the right and 70 down; each axis is cut on its own.
    drag({500, 300}, {600, 400});  // right and bottom sides
    EXPECT_EQ(label.getCropRect(), QRectF(450, 270, 300, 200));
    // The offset (-19.1, -9.1) counts as (-19, -9). Truncating the two points first would give -20
    // and -10.
    drag({500, 300}, {480.9, 290.9});  // a step moves by whole pixels
    EXPECT_EQ(label.getCropRect(), QRectF(431, 261, 300, 200));
}

TEST_F(KSCropLabelTest, PressOutsideChangesNothingWhileDragging)
{
    // The zone under the press decides the whole drag, so passing over the rectangle later does
    // not pick it up.
    drag({50, 50}, {200, 200});
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 300, 200));
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(KSCropLabelTest, ResizeFollowsTheHandleAndRefusesTooSmallOrOutside)
{
    // The dragged sides go to the pointer itself, not by the distance dragged: the left side lands
    // on 80, where an offset of -23 would give 77.
    drag({103, 103}, {80, 60});  // top-left corner
    EXPECT_EQ(label.getCropRect(), QRectF(80, 60, 320, 240));
    drag({398, 200}, {500, 200});  // right edge
    EXPECT_EQ(label.getCropRect(), QRectF(80, 60, 420, 240));
    // A refused step is dropped whole rather than cut to the limit: the height stays 240 and does
    // not grow to 495 - 60 = 435.
    drag({300, 298}, {300, 600});  // bottom edge past the video
    EXPECT_EQ(label.getCropRect(), QRectF(80, 60, 420, 240));

    label.setCropRect(QRectF(100, 100, 60, 200));
    drag({158, 200}, {140, 200});  // 60 px shrunk by 20 is below 50
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 60, 200));
    drag({158, 200}, {155, 200});  // by 5 it is allowed
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 55, 200));
}

TEST_F(KSCropLabelTest, SquareLockKeepsTheTopLeftCornerAndRefusesAWholeDragPastTheBottom)
{
    label.setVideoRect(QRectF(0, 0, 880, 495));
    // Choosing a ratio also replaces the rectangle: the square has side 495 and starts at (880 -
    // 495) / 2 = 192.5.
    label.setRatioMode(CKSCropLabel::Ratio1x1);
    EXPECT_EQ(label.getCropRect(), QRectF(192.5, 0, 495, 495));
    label.setCropRect(QRectF(100, 100, 200, 200));
    drag({298, 200}, {350, 150});  // right edge: height follows the width
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 250, 250));
    drag({348, 200}, {250, 200});
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 150, 150));
    drag({248, 200}, {500, 200});  // 400 high would pass the bottom (495)
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 150, 150));
    drag({150, 248}, {150, 300});  // bottom edge: width follows the height
    EXPECT_EQ(label.getCropRect(), QRectF(100, 100, 200, 200));
}

TEST_F(KSCropLabelTest, RatioModesCentreTheirShapeOnTheVideoArea)
{
    const struct {
        QRectF video;
        int mode;
        QRectF crop;
    } cases[] = {
        {{0, 0, 800, 450}, CKSCropLabel::Ratio16x9, {0, 0, 800, 450}},
        {{0, 0, 450, 800}, CKSCropLabel::Ratio16x9, {0, 273.4375, 450, 253.125}},
        {{0, 0, 1000, 450}, CKSCropLabel::Ratio16x9, {0, -56.25, 1000, 562.5}},
        {{0, 0, 400, 300}, CKSCropLabel::Ratio1x1, {50, 0, 300, 300}},
        {{0, 0, 300, 400}, CKSCropLabel::Ratio1x1, {0, 50, 300, 300}},
        {{0, 0, 800, 450}, CKSCropLabel::Ratio4x3, {100, 0, 600, 450}},
        {{0, 0, 450, 800}, CKSCropLabel::Ratio4x3, {0, 231.25, 450, 337.5}},
        {{0, 0, 450, 800}, CKSCropLabel::Ratio3x4, {0, 100, 450, 600}},
        {{0, 0, 800, 450}, CKSCropLabel::Ratio9x16, {273.4375, 0, 253.125, 450}},
        {{10, 20, 800, 450}, CKSCropLabel::RatioFree, {10, 20, 800, 450}},
        {{10, 20, 800, 450}, 17, {10, 20, 800, 450}},
    };
    // 16:9 is expected to take the full width even where its height does not fit: 1000 wide needs
    // 562.5, so on 450 it starts at -56.25. The other ratios are fitted inside. The unknown mode
    // 17 is kept as the mode but gives the whole area, like RatioFree.
    for (const auto& c : cases) {
        label.setVideoRect(c.video);
        label.setRatioMode(c.mode);
        EXPECT_EQ(label.getCropRect(), c.crop) << c.mode << " on " << c.video.width() << "x"
                                               << c.video.height();
        EXPECT_EQ(label.ratioMode(), c.mode);
    }
}

TEST_F(KSCropLabelTest, DrawsADimmedSurroundAroundAnOutlinedRectangleWithHandles)
{
    // The label must paint its own white ground, since the pixel values below are white with and
    // without the dimming.
    label.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    label.setPalette(palette);
    // The left and right parts take the full height and the other two only the width between them,
    // so no spot is dimmed twice.
    const auto surround = label.surroundRects();
    EXPECT_EQ(surround[0], QRectF(0, 0, 100, 495));
    EXPECT_EQ(surround[1], QRectF(400, 0, 480, 495));
    EXPECT_EQ(surround[2], QRectF(100, 0, 300, 100));
    EXPECT_EQ(surround[3], QRectF(100, 300, 300, 195));

    const QImage look = KSGrabImage(&label);
    KSSaveLook(&label, "crop_canvas");
    // One point from each of the four parts.
    for (const QPoint& dimmed : {QPoint(50, 50), QPoint(600, 400), QPoint(250, 50), QPoint(250, 450)})
        EXPECT_NEAR(qRed(look.pixel(dimmed)), 155, 2) << dimmed.x() << "," << dimmed.y();
    EXPECT_EQ(look.pixel(150, 150), qRgb(255, 255, 255));
    // A handle is a filled white square centred on the corner.
    EXPECT_EQ(look.pixel(97, 97), qRgb(255, 255, 255));
    // Past the handle's edge the surround shows again, while (97, 97) is also outside the
    // rectangle but covered by the handle.
    EXPECT_EQ(look.pixel(92, 92), qRgb(155, 155, 155));
}

} // namespace
