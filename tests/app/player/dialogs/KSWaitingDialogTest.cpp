/*
 * Checks a waiting overlay from two sides: its Cancel button reports while the overlay is still
 * shown and then only hides it, and its painting dims the available screen area around an opaque
 * box.
 */
#include "app/player/dialogs/KSWaitingDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QScreen>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using KSWaitingDialogTest = KSWidgetTest;

TEST_F(KSWaitingDialogTest, CancelEmitsOnceWhileShownThenClosesWithoutDeleting)
{
    QWidget owner;
    owner.show();
    QPointer<CKSWaitingDialog> overlay = new CKSWaitingDialog("Caption identify...", &owner);
    overlay->show();
    QSignalSpy cancelled(overlay.data(), &CKSWaitingDialog::signalbtnCancelclicked);
    bool shownWhenEmitted = false;
    QObject::connect(overlay, &CKSWaitingDialog::signalbtnCancelclicked,
                     [&] { shownWhenEmitted = overlay->isVisible(); });

    // The search gives no name, so a second push button in the dialog could change which one is
    // clicked here.
    auto* cancel = overlay->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(shownWhenEmitted);
    EXPECT_FALSE(overlay->isVisible());
    // Carries out deletions requested with deleteLater now, as no event loop runs here to do it; a
    // close that deleted the dialog would show in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(overlay.isNull()) << "its owner deletes it";
    delete overlay;
}

TEST_F(KSWaitingDialogTest, VeilsTheScreenAroundAnOpaqueAnimatedBox)
{
    CKSWaitingDialog overlay("Caption identify...");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(overlay.size(), screen.size());
    EXPECT_EQ(overlay.findChild<QLabel*>("waitingidentifylabel")->text(), "Caption identify...");
    auto* box = overlay.findChild<QWidget*>("waitingCenterWidget");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), QSize(160, 180));

    overlay.show();
    const QImage image = KSGrabImage(&overlay);
    KSSaveLook(&overlay, "waiting_dialog");
    const QRgb veil = image.pixel(5, 5);
    EXPECT_EQ(qAlpha(veil), 200);
    // No channel can be negative, so a sum of 0 means red, green and blue are each 0: a black
    // veil.
    EXPECT_EQ(qRed(veil) + qGreen(veil) + qBlue(veil), 0);
    EXPECT_EQ(qAlpha(image.pixel(box->geometry().center())), 255);
}

} // namespace
