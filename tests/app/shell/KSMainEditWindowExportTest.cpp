/*
 * Runs the window's export click against the dialogs it opens: a timeline without clips ends in a
 * message box, one with a clip in the export dialog. The handler for each dialog is registered
 * before on_exportClicked, because the dialog is answered while that call is still running. No
 * compile is started here; the second test calls the window's compile handlers itself and reads
 * what the dialog shows.
 */
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/export/KSExportDialog.h"
#include "app/player/export/KSExportDialogForm.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/shell/KSMainEditWindowFixture.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSWhenShown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using KSMainEditWindowExportTest = KSMainEditWindowFixture;

TEST_F(KSMainEditWindowExportTest, AnEmptyTimelineIsNotExported)
{
    QString title;
    // The box must offer no choice, just a confirmation, so the cancel button is expected to be
    // absent. Pressing OK closes the box and lets on_exportClicked return.
    KSWhenShown<CKSMsgDialog>([&title](CKSMsgDialog* box) {
        title = box->findChild<QLabel*>("label_16px")->text();
        EXPECT_EQ(box->findChild<QPushButton*>("btn_msg_cancel"), nullptr);
        box->findChild<QPushButton*>("btn_msg_ok")->click();
    });
    window->on_exportClicked();
    EXPECT_EQ(title, "Timeline is null");
    EXPECT_EQ(window->exportDialog(), nullptr);
}

TEST_F(KSMainEditWindowExportTest, TheDialogGetsTheDraftNameAndTheCompileReportsWhileItRuns)
{
    const std::string still = folder + "/still.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x180 -frames:v 1 '" + still + "'"));
    CKSVideoTrack* track = manager->currentTimeline->appendVideoTrack();
    // A still has no length of its own to rely on, so the clip is given 2000000 µs, that is 2 s.
    ASSERT_TRUE(track && track->addClip(QString::fromStdString(still), 0, 0, 2000000));
    window->draftNameLabel()->setText("holiday");

    QString name, progress, outcome;
    // Starts as true so that the final check fails if the dialog never appears.
    bool openOffered = true;
    KSWhenShown<CKSExportDialog>([&](CKSExportDialog* dialog) {
        EXPECT_EQ(window->exportDialog(), dialog);
        name = dialog->form().lineEdit->text();
        window->onCompileProgress(nullptr, 37);
        progress = dialog->form().label_info->text();
        window->onCompileCompleted(nullptr, true, 3, CEkString(), 0);
        outcome = dialog->form().label_info->text();
        openOffered = dialog->form().btn_open->isVisible();
        dialog->form().btn_closeDlg->click();
    });
    window->on_exportClicked();
    EXPECT_EQ(name, "holiday");
    EXPECT_EQ(progress, "37%");
    EXPECT_EQ(outcome, "Export failed: the file cannot be written");
    EXPECT_FALSE(openOffered);
    // Reports after the dialog closed go nowhere.
    EXPECT_EQ(window->exportDialog(), nullptr);
    window->onCompileProgress(nullptr, 50);
    window->onCompileCompleted(nullptr, true, 0, CEkString(), 0);
}

} // namespace
