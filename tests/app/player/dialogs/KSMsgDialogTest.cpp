/*
 * Runs the message box modally and checks its results, 1 for OK and 0 for Escape or Cancel, and
 * then its optional title, message and Cancel button. Boxes that are run come from the heap and
 * delete themselves on closing, while those only shown or inspected live on the stack with that
 * behaviour switched off.
 */
#include "app/player/dialogs/KSMsgDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using KSMsgDialogTest = KSWidgetTest;

// Runs the box modally while `user` acts on it from the event loop.
int runWith(CKSMsgDialog* box, std::function<void(CKSMsgDialog*)> user)
{
    // Queued before exec() blocks, the call fires inside the box's own event loop. With box as
    // context it is dropped if the box goes first. The function is captured by copy because it
    // runs later.
    QTimer::singleShot(0, box, [box, user] { user(box); });
    return box->exec();
}

TEST_F(KSMsgDialogTest, OkGivesOneAndEscapeGivesZero)
{
    QPointer<CKSMsgDialog> box = new CKSMsgDialog("Delete", "Delete the clip?");
    EXPECT_EQ(runWith(box, [](CKSMsgDialog* b) {
                  b->findChild<QPushButton*>("btn_msg_ok")->click();
              }),
              1);
    // The box is still alive when exec() returns, as its deletion is deferred; delivering it turns
    // the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    auto* second = new CKSMsgDialog("Delete", "Delete the clip?");
    EXPECT_EQ(runWith(second, [](CKSMsgDialog* b) { QTest::keyClick(b, Qt::Key_Escape); }), 0);

    auto* third = new CKSMsgDialog("Delete", "Delete the clip?");
    EXPECT_EQ(runWith(third, [](CKSMsgDialog* b) {
                  b->findChild<QPushButton*>("btn_msg_cancel")->click();
              }),
              0);
}

TEST_F(KSMsgDialogTest, AnEmptyTitleHidesTheTitleLine)
{
    struct Case {
        QString title;
        bool titleShown;
    };
    for (const Case& c : {Case{"Import failed", true}, Case{"", false}}) {
        CKSMsgDialog box(c.title, "The file cannot be read.");
        box.setAttribute(Qt::WA_DeleteOnClose, false);
        box.show();
        // The title label exists in both cases and is only hidden when empty, while the width
        // stays the same.
        EXPECT_EQ(box.findChild<QLabel*>("label_16px")->isVisible(), c.titleShown);
        EXPECT_EQ(box.findChild<QLabel*>("label_12px")->text(), "The file cannot be read.");
        EXPECT_EQ(box.width(), 296);
        KSSaveLook(&box, c.titleShown ? "msg_dialog" : "msg_dialog_untitled");
    }
}

TEST_F(KSMsgDialogTest, WithoutCancelOnlyOkIsShown)
{
    // With false as the last argument the Cancel button is not created at all, rather than hidden,
    // so the lookup gives null.
    CKSMsgDialog box("Timeline is null", "", nullptr, false);
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(box.findChild<QPushButton*>("btn_msg_cancel"), nullptr);
    ASSERT_NE(box.findChild<QPushButton*>("btn_msg_ok"), nullptr);
    EXPECT_EQ(box.findChildren<QPushButton*>().size(), 1);

    // An empty message still leaves its label in place, so a text can be set later.
    box.setMessage("Add a clip first.");
    EXPECT_EQ(box.findChild<QLabel*>("label_12px")->text(), "Add a clip first.");
}

} // namespace
