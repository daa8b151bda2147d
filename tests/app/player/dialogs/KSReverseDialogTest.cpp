/*
 * Checks that the progress text of the reverse dialog follows setProgress() until the user
 * cancels, and that late calls do no harm.
 */
#include "app/player/dialogs/KSReverseDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QLabel>
#include <QPushButton>

namespace {

using KSReverseDialogTest = KSWidgetTest;

TEST_F(KSReverseDialogTest, ShowsTheProgressAndKeepsItsTextAfterCancel)
{
    CKSReverseDialog dialog;
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose)) << "its owner deletes it";
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Clip is being reversed...0%");

    dialog.setProgress(37);
    EXPECT_EQ(label->text(), "Clip is being reversed...37%");
    dialog.show();
    KSSaveLook(&dialog, "reverse_dialog");

    dialog.findChild<QPushButton*>()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The dialog outlives its cancelling, so progress may still arrive; it must not overwrite the
    // 37% shown when the user stopped.
    dialog.setProgress(80);
    EXPECT_EQ(label->text(), "Clip is being reversed...37%");
}

TEST_F(KSReverseDialogTest, ProgressAfterTheLabelIsGoneDoesNothing)
{
    CKSReverseDialog dialog;
    // Deleting the label leaves setProgress() without a target, so it has to notice that the label
    // is gone and not create another.
    delete dialog.findChild<QLabel*>();
    dialog.setProgress(50);
    EXPECT_EQ(dialog.findChild<QLabel*>(), nullptr);
}

} // namespace
