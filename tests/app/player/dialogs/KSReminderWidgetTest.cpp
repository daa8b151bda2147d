/*
 * Follows a toast from opening to deletion: it centres itself over a window, stays for two seconds
 * and deletes itself once hidden. The toasts are therefore created on the heap, and their end is
 * observed through the destroyed signal. Their shape is checked apart from that, without starting
 * the timer.
 */
#include "app/player/dialogs/KSReminderWidget.h"

#include "tests/app/support/KSTestApplication.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

namespace {

using KSReminderWidgetTest = KSWidgetTest;

TEST_F(KSReminderWidgetTest, ClosesAndIsDeletedAfterTwoSeconds)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    auto* toast = new CKSReminderWidget("Saved", &owner);
    QSignalSpy destroyed(toast, &QObject::destroyed);
    toast->showReminder();
    EXPECT_TRUE(toast->isVisible());
    auto* timer = toast->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 2000);
    KSSaveLook(toast, "toast");
    // Returns as soon as the toast is gone; the limit is well above the two seconds so that a slow
    // machine does not fail the case.
    ASSERT_TRUE(destroyed.wait(10000));
    EXPECT_EQ(destroyed.count(), 1);
}

TEST_F(KSReminderWidgetTest, HidingItEarlyDeletesItAtOnce)
{
    QWidget owner;
    owner.show();
    auto* toast = new CKSReminderWidget("This clip is too short to split", &owner);
    QSignalSpy destroyed(toast, &QObject::destroyed);
    toast->showReminder();
    // Hiding alone is enough to schedule the deletion, without waiting for the timer. The deferred
    // delete is then delivered by hand, as no event loop runs here.
    toast->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyed.count(), 1);
}

// A toast opens over the middle of its parent's window, whichever of the
// window's widgets it was given, and over the middle of the screen without one.
TEST_F(KSReminderWidgetTest, OpensOverTheMiddleOfItsParentsWindow)
{
    QWidget window;
    window.setGeometry(300, 200, 600, 400);
    auto* row = new QWidget(&window);
    // Placed low and to the left, so centring on the row itself would show: its middle is near
    // (409, 569), that of the window near (599, 399).
    row->setGeometry(10, 350, 200, 40);
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QWidget* parent;
        QPoint centre;
    } cases[] = {
        {&window, window.frameGeometry().center()},
        {row, window.frameGeometry().center()},
        {nullptr, screen.center()},
    };
    for (const auto& c : cases) {
        auto* toast = new CKSReminderWidget("Saved to draft!", c.parent);
        toast->showReminder();
        // The middle of an even-sized rectangle falls between pixels and is rounded, so a
        // difference of one pixel is allowed.
        EXPECT_LE((toast->frameGeometry().center() - c.centre).manhattanLength(), 1)
            << toast->frameGeometry().center().x() << ", " << toast->frameGeometry().center().y();
        toast->close();
    }
}

TEST_F(KSReminderWidgetTest, IsAWhitePillAsWideAsItsText)
{
    QWidget owner;
    auto* toast = new CKSReminderWidget("Export finished", &owner);
    auto* label = toast->findChild<QLabel*>("ptextlabel");
    ASSERT_NE(label, nullptr);
    // The width is measured with the toast's own font, plus 20 pixels of room, so the check holds
    // for whichever font the platform supplies.
    EXPECT_EQ(label->width(),
              QFontMetrics(toast->font()).horizontalAdvance("Export finished") + 20);
    EXPECT_EQ(toast->height(), 33);
    toast->adjustSize();
    const QImage image = KSGrabImage(toast);
    // At half height a rounded end reaches furthest out, so a pixel this close to the edge already
    // belongs to the pill.
    EXPECT_EQ(QColor(image.pixel(3, image.height() / 2)), QColor(Qt::white));
    // showReminder() was not called, so no timer will end this toast.
    delete toast;
}

} // namespace
