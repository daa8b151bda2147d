#pragma once

// What the export dialog's tests share: the dialog over the test's engine
// manager, timelines of a given length, the engine's compile reports
// forwarded as the main edit window forwards them, and answers to the
// dialog's questions.
#include "app/browser/tiles/KSElidedLabel.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/export/KSExportDialog.h"
#include "app/player/export/KSExportDialogForm.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkEventLoopWait.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

// The compile reports reach the dialog while it lives.
class KSExportReports : public CEkDummyStreamingContextCallback {
public:
    void onCompileProgress(CEkProjTimeline*, int32_t progress) override
    {
        progresses.push_back(progress);
        if (dialog)
            dialog->onCompileProgress(progress);
    }
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t resultCode, const CEkString& text,
                            int32_t) override
    {
        results.push_back(resultCode);
        if (dialog)
            dialog->onCompileFinished(resultCode, text.toQString());
    }

    QPointer<CKSExportDialog> dialog;
    std::vector<int> progresses;
    std::vector<int> results;
};

class KSExportDialogFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        manager->setStreamingContextCallback(&reports);
    }
    void TearDown() override
    {
        manager->stop(0);
        delete dialog.data();
        KSEngineManagerFixture::TearDown();
    }

    // The current timeline with a still image on track 1 for the duration.
    CKSTimeline* currentTimelineOf(int64_t duration)
    {
        if (still.isEmpty()) {
            still = QString::fromStdString(folder + "/still.png");
            EXPECT_TRUE(EkCopySharedFfmpegMedia(still.toStdString(),
                                                "-f lavfi -i testsrc2=s=320x180 -frames:v 1"));
        }
        CKSTimeline* timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        EXPECT_TRUE(track && track->addClip(still, 0, 0, duration));
        return timeline;
    }

    CKSExportDialog* openDialog(const QString& name = "movie")
    {
        dialog = new CKSExportDialog(QImage(), nullptr, name);
        reports.dialog = dialog;
        dialog->show();
        return dialog;
    }
    const CKSExportDialog::Form& form() const { return dialog->form(); }
    void exportInto(const std::string& outputFolder)
    {
        form().lineEdit_Path->setText(QString::fromStdString(outputFolder));
        form().btn_Export->click();
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds)
    {
        return EkProcessEventsUntil(condition, milliseconds);
    }

    // Clicks the button of the next question the dialog asks; its title
    // lands in *title.
    void answerNextQuestion(const char* button, QString* title = nullptr)
    {
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, [this, poll, button, title] {
            for (CKSMsgDialog* question : dialog->findChildren<CKSMsgDialog*>()) {
                if (!question->isVisible())
                    continue;
                if (title)
                    *title = question->findChild<QLabel*>("label_16px")->text();
                poll->deleteLater();
                question->findChild<QPushButton*>(button)->click();
                return;
            }
        });
        poll->start(10);
    }

    KSExportReports reports;
    QPointer<CKSExportDialog> dialog;
    QString still;
};
