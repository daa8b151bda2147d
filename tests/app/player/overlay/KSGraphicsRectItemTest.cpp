// The overlay rectangle on its own: a 200 x 100 rectangle centred in a
// shown 640 x 360 view, driven by mouse events on the view as a user's.
#include "app/player/overlay/KSGraphicsRectItem.h"
#include "app/player/overlay/KSHandleRectItem.h"
#include "tests/app/support/KSTestApplication.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr QPointF kCentre(320, 180);

class KSGraphicsRectItemTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        registerEditMetaTypes();
        scene = std::make_unique<QGraphicsScene>();
        scene->setSceneRect(0, 0, 640, 360);
        view = std::make_unique<QGraphicsView>(scene.get());
        view->setFixedSize(640, 360);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
        view->setBackgroundBrush(QColor(40, 40, 40));
        item = new CKSGraphicsRectItem(nullptr, QSize(200, 100), 320, 180);
        item->setGeometry(320, 180, 200, 100, 1.0);
        item->rectType = RectCaption;
        scene->addItem(item);
        item->setSelected(true);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        view.reset();
        scene.reset();
    }

    // A mouse event at the scene point, sent to the view's viewport.
    void send(QEvent::Type type, const QPointF& scenePoint, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint pos = view->mapFromScene(scenePoint);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, view->viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // A press at the item point, moves through the item points (each mapped
    // with the item's turn at that moment), and a release at the last.
    void drag(const QPointF& from, const std::vector<QPointF>& through)
    {
        send(QEvent::MouseButtonPress, item->mapToScene(from));
        QPointF last = item->mapToScene(from);
        for (const QPointF& point : through) {
            last = item->mapToScene(point);
            send(QEvent::MouseMove, last);
        }
        send(QEvent::MouseButtonRelease, last);
    }

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
    CKSGraphicsRectItem* item = nullptr;
};

TEST_F(KSGraphicsRectItemTest, FrameAndHandleFollowTheSize)
{
    EXPECT_EQ(item->type(), QGraphicsItem::UserType + 1);
    EXPECT_EQ(item->boundingRect(), QRectF(-110, -70, 220, 140));
    EXPECT_EQ(item->frameRect(), QRectF(QPointF(-98, -48), QPointF(100, 49)));
    EXPECT_EQ(item->rotateHandleCentre(), QPointF(0, 60));
    EXPECT_EQ(item->rotateHandle()->pos(), QPointF(0, 60));
    EXPECT_EQ(item->rotateHandle()->handleKind(), KSHandleRectItem::HANDLE_ROTATE);
    EXPECT_TRUE(item->rotateHandle()->flags() & QGraphicsItem::ItemIgnoresTransformations);
    EXPECT_NE(item->qt_metacast("org.qt-project.Qt.QGraphicsItem"), nullptr);
    EXPECT_NE(item->qt_metacast("QGraphicsItem"), nullptr);

    item->setGeometry(100, 50, 90, 40, 0.5);
    EXPECT_EQ(item->pos(), QPointF(100, 50));
    EXPECT_EQ(item->itemSize(), QSize(90, 40));
    EXPECT_EQ(item->unscaledSize(), QSize(180, 80));
}

// Where a press lands decides the gesture: 5 pixels around a corner scale,
// 10 around the rotate handle rotate, anywhere else moves.
TEST_F(KSGraphicsRectItemTest, PressPlaceChoosesTheGesture)
{
    struct Case {
        QPointF at;
        bool scaling, rotating, moving;
    };
    const Case cases[] = {
        {{-98 + 3, -48 + 3}, true, false, false},  // top-left, 4.2 px off
        {{-98, 49 - 4}, true, false, false},       // bottom-left
        {{100 - 3, 49}, true, false, false},       // bottom-right
        {{100, -48 + 4}, true, false, false},      // top-right
        {{-98 + 5, -48}, false, false, true},      // 5 px is no longer a corner
        {{0, 60 + 9}, false, true, false},         // rotate handle
        {{7, 60 + 7}, false, true, false},         // 9.9 px from the handle
        {{8, 60 + 7}, false, false, true},         // 10.6 px: beside it
        {{20, 10}, false, false, true},            // inside
    };
    for (const Case& c : cases) {
        send(QEvent::MouseButtonPress, item->mapToScene(c.at));
        EXPECT_EQ(item->isScaling(), c.scaling) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(item->isRotating(), c.rotating) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(item->isMoving(), c.moving) << c.at.x() << "," << c.at.y();
        send(QEvent::MouseButtonRelease, item->mapToScene(c.at));
        EXPECT_FALSE(item->isScaling() || item->isRotating() || item->isMoving());
    }
}

TEST_F(KSGraphicsRectItemTest, MoveReportsEachPointerPositionAndFollowsIt)
{
    QSignalSpy moved(item, &CKSGraphicsRectItem::signalRectTranslationChange);
    send(QEvent::MouseButtonPress, kCentre);
    EXPECT_EQ(item->lastScenePos(), kCentre);
    send(QEvent::MouseMove, kCentre + QPointF(20, 10));
    send(QEvent::MouseMove, kCentre + QPointF(30, 10));
    send(QEvent::MouseButtonRelease, kCentre + QPointF(30, 10));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0][0].toPointF(), kCentre + QPointF(20, 10));
    EXPECT_EQ(moved[1][0].toPointF(), kCentre + QPointF(30, 10));
    EXPECT_EQ(moved[1][1].value<RECTTYPE>(), RectCaption);
    EXPECT_EQ(item->lastScenePos(), kCentre + QPointF(30, 10));
    EXPECT_EQ(item->pos(), kCentre + QPointF(30, 10));
}

// The scale follows the pointer's horizontal distance from the centre at
// the unscaled aspect; within 1 % of the centre nothing changes.
TEST_F(KSGraphicsRectItemTest, ScaleFollowsThePointerAndIgnoresTheCentre)
{
    QSignalSpy scaled(item, &CKSGraphicsRectItem::signalRectScaleChange);
    drag({100, -48 + 2}, {{150, -40}});
    ASSERT_EQ(scaled.size(), 1);
    EXPECT_FLOAT_EQ(scaled[0][0].toFloat(), 1.5f);
    EXPECT_FLOAT_EQ(scaled[0][1].toFloat(), 1.5f);
    EXPECT_EQ(item->itemSize(), QSize(300, 150));
    EXPECT_EQ(item->unscaledSize(), QSize(200, 100));

    drag({150, -75 + 2}, {{0.9, 0}});
    EXPECT_EQ(scaled.size(), 1);
    EXPECT_EQ(item->itemSize(), QSize(300, 150));
}

// A rectangle without size (its file could not be read) cannot be scaled:
// no factor is reported instead of an infinite one.
TEST_F(KSGraphicsRectItemTest, DegenerateRectangleDoesNotScale)
{
    item->setGeometry(320, 180, 0, 0, 1.0);
    QSignalSpy scaled(item, &CKSGraphicsRectItem::signalRectScaleChange);
    drag({2, 2}, {{60, 30}});
    EXPECT_EQ(scaled.size(), 0);
    EXPECT_EQ(item->itemSize(), QSize(0, 0));
}

TEST_F(KSGraphicsRectItemTest, RotateHandleTurnsTheRectangleAroundItsCentre)
{
    QSignalSpy turned(item, &CKSGraphicsRectItem::signalRectRotateChange);
    // 30 degrees clockwise on screen from straight below.
    const double a = 30 * M_PI / 180;
    drag({0, 60 + 5}, {{-100 * std::sin(a), 100 * std::cos(a)}});
    ASSERT_EQ(turned.size(), 1);
    EXPECT_EQ(turned[0][0].toInt(), 330);
    // The view's whole pixels put the pointer a little off the exact angle.
    EXPECT_NEAR(item->rotation(), 30, 0.5);

    item->setRotation(0);
    turned.clear();
    // From rest, half a turn in steps that the handle follows.
    send(QEvent::MouseButtonPress, item->mapToScene(QPointF(0, 60 + 5)));
    for (int i = 0; i < 4; ++i) {
        const double b = (45 * (i + 1)) * M_PI / 180;
        send(QEvent::MouseMove, kCentre + QPointF(-100 * std::sin(b), 100 * std::cos(b)));
    }
    send(QEvent::MouseButtonRelease, kCentre + QPointF(0, -100));
    ASSERT_EQ(turned.size(), 4);
    EXPECT_EQ(turned.back()[0].toInt(), 180);
    EXPECT_NEAR(item->rotation(), 180, 0.5);
}

// Every gesture ends in one save, a click without a drag included; no
// gesture, no save.
TEST_F(KSGraphicsRectItemTest, ReleaseEndsEachGestureWithOneSave)
{
    QSignalSpy saved(item, &CKSGraphicsRectItem::signalSaveCurrentOperator);
    drag({20, 10}, {});
    EXPECT_EQ(saved.size(), 1);
    drag({100, 49}, {{120, 49}});
    EXPECT_EQ(saved.size(), 2);
    drag({0, 65}, {{40, 40}});
    EXPECT_EQ(saved.size(), 3);
    send(QEvent::MouseButtonRelease, kCentre);
    EXPECT_EQ(saved.size(), 3);
}

TEST_F(KSGraphicsRectItemTest, UnselectedRectangleIgnoresMoves)
{
    QSignalSpy moved(item, &CKSGraphicsRectItem::signalRectTranslationChange);
    send(QEvent::MouseButtonPress, kCentre);
    item->setSelected(false);
    send(QEvent::MouseMove, kCentre + QPointF(20, 10));
    send(QEvent::MouseButtonRelease, kCentre + QPointF(20, 10));
    EXPECT_EQ(moved.size(), 0);
    EXPECT_EQ(item->pos(), kCentre);
}

TEST_F(KSGraphicsRectItemTest, DoubleClickOnATextAreaReportsItsIndex)
{
    QMap<int, QPolygonF> areas;
    areas[0] = QPolygonF(QRectF(-90, -40, 180, 35));
    areas[1] = QPolygonF(QRectF(-90, 5, 180, 35));
    item->setTextAreas(areas);
    QSignalSpy clicked(item, &CKSGraphicsRectItem::signalTextRectClicked);
    for (const QPointF& at : {QPointF(10, 20), QPointF(10, -20), QPointF(10, 0)}) {
        send(QEvent::MouseButtonPress, item->mapToScene(at));
        send(QEvent::MouseButtonRelease, item->mapToScene(at));
        send(QEvent::MouseButtonDblClick, item->mapToScene(at));
        send(QEvent::MouseButtonRelease, item->mapToScene(at));
    }
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0][0].toInt(), 1);
    EXPECT_EQ(clicked[1][0].toInt(), 0);
    int index = -1;
    EXPECT_FALSE(item->textAreaAt(QPointF(0, 0), index));
}

// What a user sees: the white frame with its corner points, the rotate
// handle below, dashed text outlines; nothing once deselected.
TEST_F(KSGraphicsRectItemTest, PaintsFrameCornersAndHandleOnlyWhileSelected)
{
    QMap<int, QPolygonF> areas;
    areas[0] = QPolygonF(QRectF(-90, -40, 180, 35));
    item->setTextAreas(areas);
    item->setRotation(15);
    QCoreApplication::processEvents();
    const QImage selected = view->grab().toImage();
    KSSaveLook(view.get(), "overlay_rectangle");
    const QPointF corner = item->mapToScene(item->frameRect().topRight());
    EXPECT_EQ(selected.pixelColor(corner.toPoint()), QColor(Qt::white));
    EXPECT_TRUE(item->rotateHandle()->isVisible());

    item->setSelected(false);
    QCoreApplication::processEvents();
    const QImage unselected = view->grab().toImage();
    EXPECT_NE(unselected.pixelColor(corner.toPoint()), QColor(Qt::white));
    EXPECT_FALSE(item->rotateHandle()->isVisible());
}

} // namespace
