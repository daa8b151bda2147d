/*
 * Exercises the frame shared by dialogs: dragging by title or background, painting, the close
 * button and the button bar. The fixture builds the dialog through initBaseUi(), which creates the
 * title bar and buttons, and shows it at a known place. Mouse events are sent to child widgets and
 * must take effect on the dialog around them.
 */
#include "app/player/dialogs/KSBaseDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

class KSBaseDialogTest : public KSWidgetTest {
protected:
    void SetUp() override
    {
        // Allocated on the heap because the dialog deletes itself when closed. The QPointer then
        // turns null, and the delete in TearDown does nothing.
        dialog = new CKSBaseDialog;
        dialog->initBaseUi(false);
        dialog->setTitle("Move me");
        dialog->resize(300, 200);
        dialog->move(100, 100);
        dialog->show();
    }
    void TearDown() override { delete dialog; }

    // Mouse events land on `target` and reach the dialog as a user's would.
    void send(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint global)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                      : type == QEvent::MouseMove         ? heldButtons
                                                                          : Qt::MouseButtons(button);
        if (type == QEvent::MouseButtonPress)
            heldButtons = button;
        // The local position is worked out anew for each event, because the dialog, and the target
        // with it, moves during the drag while the global position is what the case controls.
        QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    QPointer<CKSBaseDialog> dialog;
    Qt::MouseButtons heldButtons;
};

TEST_F(KSBaseDialogTest, DraggingTheTitleOrTheBackgroundMovesTheDialogByThePointersTravel)
{
    for (const char* area : {"widget_title", "widget_shadow"}) {
        SCOPED_TRACE(area);
        auto* target = dialog->findChild<QWidget*>(area);
        ASSERT_NE(target, nullptr);
        // Read again for each area, as the first drag has already moved the dialog.
        const QPoint start = dialog->pos();
        const QPoint grip = target->mapToGlobal(QPoint(40, 10));
        send(target, QEvent::MouseButtonPress, Qt::LeftButton, grip);
        send(target, QEvent::MouseMove, Qt::NoButton, grip + QPoint(30, 20));
        // Travel counts from the press, so two moves do not add up: the dialog ends at (45, -5)
        // from its start, not at (75, 15).
        send(target, QEvent::MouseMove, Qt::NoButton, grip + QPoint(45, -5));
        EXPECT_EQ(dialog->pos(), start + QPoint(45, -5));

        // Released: further moves leave it where it is.
        send(target, QEvent::MouseButtonRelease, Qt::LeftButton, grip + QPoint(45, -5));
        // This move still carries the left button, since send() keeps heldButtons after a release.
        // The dialog must therefore have ended the drag at the release itself.
        send(target, QEvent::MouseMove, Qt::NoButton, grip + QPoint(200, 200));
        EXPECT_EQ(dialog->pos(), start + QPoint(45, -5));
    }
}

TEST_F(KSBaseDialogTest, TheRightButtonDoesNotDrag)
{
    auto* title = dialog->findChild<QWidget*>("widget_title");
    const QPoint start = dialog->pos();
    const QPoint grip = title->mapToGlobal(QPoint(40, 10));
    send(title, QEvent::MouseButtonPress, Qt::RightButton, grip);
    send(title, QEvent::MouseMove, Qt::NoButton, grip + QPoint(30, 20));
    EXPECT_EQ(dialog->pos(), start);
}

TEST_F(KSBaseDialogTest, TheFrameIsPaintedFromTheStyleSheetAndTheCloseButtonRejects)
{
    auto* frame = dialog->findChild<QWidget*>("widget_shadow");
    const QImage image = KSGrabImage(dialog);
    KSSaveLook(dialog, "base_dialog");
    EXPECT_EQ(QColor(image.pixel(frame->geometry().center())), QColor("#1B1B1C"));
    // Outside the frame the window is see-through, room for the shadow.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);

    auto* close = dialog->findChild<QPushButton*>("btn_close");
    ASSERT_NE(close, nullptr);
    close->click();
    // The result has to be read before the deferred delete is delivered below, after which the
    // dialog no longer exists.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // No event loop runs here to carry out the deferred delete, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "a closed dialog deletes itself";
}

TEST_F(KSBaseDialogTest, TheButtonBarAcceptsAndCanBeHidden)
{
    auto* ok = dialog->findChild<QPushButton*>("btn_ok");
    auto* cancel = dialog->findChild<QPushButton*>("btn_cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    dialog->setButtonBarVisible(false);
    EXPECT_FALSE(ok->isVisible());
    dialog->setButtonBarVisible(true);
    ok->click();
    // Read straight after the click, while the dialog still exists.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(KSBaseDialogTest, SetTitleBeforeTheTitleBarExistsDoesNothing)
{
    // Without initBaseUi() there are no labels or buttons, so both setters must cope with their
    // absence and must not create any.
    CKSBaseDialog bare;
    bare.setTitle("ignored");
    bare.setButtonBarVisible(true);
    EXPECT_EQ(bare.findChild<QLabel*>(), nullptr);
}

} // namespace
