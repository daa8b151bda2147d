/*
 * Checks the export dialog's form, its texts and its conversation with the user, mostly without
 * waiting for an export to end. A test usually sets a current timeline, opens the dialog and
 * drives its widgets; many then clear reports.dialog between opening and exporting, so that the
 * engine's reports no longer reach the dialog and the test can call onCompileProgress and
 * onCompileFinished itself. Questions are answered by a reply arranged before the action that
 * raises them. A dialog that closes itself is deleted through a posted event, so tests flush those
 * events before they look at the guarded pointer.
 */
#include "tests/app/player/export/KSExportDialogTestSupport.h"

#include "app/player/dialogs/KSFileDialogs.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/player/export/KSExportSettings.h"
#include "app/shell/KSEngineManager.h"
#include "tests/app/support/KSLabelText.h"
#include "tests/support/EkTestTimes.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

namespace {

using KSExportDialogTest = KSExportDialogFixture;

QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

TEST_F(KSExportDialogTest, OffersTheSettingsWithTheMoviesFolderMadeWhenMissing)
{
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Opening the dialog makes this folder, so its absence has to be established first; otherwise
    // the later check would prove nothing.
    ASSERT_FALSE(QDir(movies).exists());
    currentTimelineOf(90 * kSecond);
    openDialog("draft one");

    EXPECT_TRUE(QDir(movies).exists());
    EXPECT_EQ(form().lineEdit_Path->text(), movies);
    EXPECT_EQ(form().lineEdit->text(), "draft one");
    EXPECT_EQ(itemsOf(form().comboBox_res),
              QStringList({"480P", "720P", "1080P", "2K", "4K"}));
    EXPECT_EQ(itemsOf(form().comboBox_rate), QStringList({"Low", "Medium", "High"}));
    EXPECT_EQ(itemsOf(form().comboBox_fps),
              QStringList({"24fps", "25fps", "30fps", "50fps", "60fps"}));
    EXPECT_EQ(itemsOf(form().comboBox_format), QStringList({"mp4", "mov"}));
    EXPECT_EQ(form().comboBox_res->currentText(), "1080P");
    EXPECT_EQ(form().comboBox_rate->currentText(), "Medium");
    EXPECT_EQ(form().comboBox_fps->currentText(), "30fps");
    EXPECT_EQ(form().comboBox_format->currentText(), "mp4");
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_setting);
    EXPECT_FALSE(form().container_btn->isVisible());
    EXPECT_EQ(form().cover->objectName(), "cover");
    EXPECT_EQ(form().cover->size(), QSize(320, 180));
    EXPECT_EQ(form().label_duration->text(), "1min30s");
    EXPECT_EQ(form().btn_Export->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form().comboBox_res->focusPolicy(), Qt::NoFocus);
    KSSaveLook(dialog, "export_dialog_settings");
}

TEST_F(KSExportDialogTest, ListEntriesStandForTheirValues)
{
    struct Case {
        int index;
        int height;
        int bitrate;
        int frameRate;
    };
    // The index -1 is what a QComboBox gives with nothing selected, and 9 lies past every list:
    // both fall back to 1080 lines, 30 fps and the High bit rate. Index 4 is valid for the
    // resolutions and frame rates but lies past the three bit rates, so it gives High too.
    for (const Case& c : {Case{0, 480, 20971520, 24}, Case{1, 720, 26214400, 25},
                          Case{2, 1080, 31457280, 30}, Case{4, 2160, 31457280, 60},
                          Case{-1, 1080, 31457280, 30}, Case{9, 1080, 31457280, 30}}) {
        EXPECT_EQ(KSExportResolutionHeight(c.index), c.height) << c.index;
        EXPECT_EQ(KSExportFrameRate(c.index), c.frameRate) << c.index;
        EXPECT_EQ(KSExportBitrate(c.index), c.bitrate) << c.index;
    }
    EXPECT_EQ(KSExportResolutionHeight(3), 1440);
    EXPECT_EQ(KSExportFrameRate(3), 50);
}

TEST_F(KSExportDialogTest, TheEstimateFollowsTheBitRatesAndTheDuration)
{
    // (video + audio bit rate) x duration / 8.
    EXPECT_EQ(KSEstimatedExportBytes(26214400, 128000, 5 * kSecond), 16464000);
    EXPECT_EQ(KSEstimatedExportBytes(20971520, 128000, 0), 0);
    // Sizes are cut, not rounded: 16464000 / 1048576 is 15.7 and shows as 15. Below one megabyte
    // the text changes to Kb with decimals, as 125829 / 1024 = 122.88.
    EXPECT_EQ(KSExportSizeText(16464000), "15 M");
    EXPECT_EQ(KSExportSizeText(125829), "122.88 Kb");
    EXPECT_EQ(KSExportSizeText(0), "0 Kb");

    currentTimelineOf(30 * kSecond);
    openDialog();
    struct Case {
        const char* list;
        int index;
        QString size;
    };
    // 30 s: Medium 98784000 bytes, Low 79123200, High 118444800; resolution
    // and frame rate leave it alone.
    for (const Case& c : {Case{"comboBox_rate", 1, "94 M"}, Case{"comboBox_rate", 0, "75 M"},
                          Case{"comboBox_rate", 2, "112 M"}, Case{"comboBox_res", 0, "112 M"},
                          Case{"comboBox_fps", 4, "112 M"}}) {
        // The cases build on each other: the third leaves the bit rate at High, so the last two
        // still expect 112 M. The first selects the entry that is already current, which sends no
        // change signal, so it checks the text shown on opening.
        dialog->findChild<QComboBox*>(c.list)->setCurrentIndex(c.index);
        EXPECT_EQ(form().label_size->text(), c.size) << c.list << " " << c.index;
    }
    // A change of the timeline shows at the next change of a list.
    currentTimelineOf(3725 * kSecond);
    // The list stood at entry 0 after the cases above, so entry 2 is a real change and makes the
    // dialog read the timeline again. Selecting the current entry would send no signal.
    form().comboBox_res->setCurrentIndex(2);
    EXPECT_EQ(form().label_duration->text(), "1h2min5s");
}

TEST_F(KSExportDialogTest, WithoutATimelineTheEstimateIsZeroAndExportDoesNothing)
{
    manager->currentTimeline.reset();
    openDialog();
    EXPECT_EQ(form().label_size->text(), "0 Kb");
    EXPECT_EQ(form().label_duration->text(), "25s");
    // Clicks the button directly, with no reply arranged, since neither a question nor an export
    // may follow.
    form().btn_Export->click();
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_setting);
}

TEST_F(KSExportDialogTest, DurationAndClockTexts)
{
    struct Case {
        int64_t seconds;
        QString text;
    };
    // Parts that are zero are left out, so 3605 s reads "1h5s" and 120 s "2min", but a duration of
    // nothing still reads "0s". Whole days drop out: 86425 s reads "25s".
    for (const Case& c : {Case{25, "25s"}, Case{90, "1min30s"}, Case{3725, "1h2min5s"},
                          Case{3605, "1h5s"}, Case{120, "2min"}, Case{3600, "1h"},
                          Case{3720, "1h2min"}, Case{0, "0s"}, Case{86400 + 25, "25s"}})
        EXPECT_EQ(CKSExportDialog::durationLabelText(c.seconds * kSecond), c.text) << c.seconds;
    // A duration rounded down on its way keeps its last second, a real
    // fraction of one still counts down.
    EXPECT_EQ(CKSExportDialog::durationLabelText(25 * kSecond + 999999), "26s");
    // Only a remainder just short of a full second is rounded up: 990000 is still cut off, while
    // 999000 in the next line turns 119 s into 120.
    EXPECT_EQ(CKSExportDialog::durationLabelText(25 * kSecond + 990000), "25s");
    EXPECT_EQ(CKSExportDialog::durationLabelText(119 * kSecond + 999000), "2min");

    EXPECT_EQ(secondsToTimeText(3725), "01:02:05");
    EXPECT_EQ(secondsToTimeText(65), "00:01:05");
    EXPECT_EQ(secondsToTimeText(30), "00:00:30");
    // The clock form keeps every part and does not wrap at a day: 360000 / 3600 gives 100 hours,
    // so the first field grows to three digits.
    EXPECT_EQ(secondsToTimeText(360000), "100:00:00");
}

TEST_F(KSExportDialogTest, TheRequestCarriesTheChoicesAndAPortraitHeight)
{
    currentTimelineOf(5 * kSecond);
    openDialog("clip");
    struct Case {
        uint32_t width;
        uint32_t height;
        int resolution;
        int expectedHeight;
    };
    // The list names the shorter side. For a portrait timeline the height is scaled up from it:
    // 1080 x 1280 / 720 = 1920, and 720 x 1920 / 1080 = 1280. Landscape and square timelines take
    // the named value as their height.
    for (const Case& c : {Case{1280, 720, 2, 1080}, Case{720, 1280, 2, 1920},
                          Case{1080, 1920, 1, 1280}, Case{1920, 1080, 1, 720},
                          Case{1080, 1080, 2, 1080}}) {
        const QSharedPointer<CKSTimeline> timeline = manager->createTimeline(
            SEkVideoResolution{c.width, c.height}, SEkRational{25, 1},
            SEkAudioResolution{48000, 0, 2}, 0);
        ASSERT_TRUE(timeline);
        form().comboBox_res->setCurrentIndex(c.resolution);
        // The height follows the timeline passed in, so the loop can try several shapes with one
        // open dialog.
        EXPECT_EQ(dialog->exportRequest(*timeline).height, c.expectedHeight)
            << c.width << "x" << c.height;
    }

    form().comboBox_res->setCurrentIndex(2);
    const SKSExportRequest request = dialog->exportRequest(*manager->currentTimeline);
    EXPECT_EQ(request.path, form().lineEdit_Path->text() + "/clip.mp4");
    EXPECT_EQ(request.flags, 2048);
    EXPECT_EQ(EkVariantMapValue(request.configuration, CEkString("fps-num")).toInt(), 30);
    EXPECT_EQ(EkVariantMapValue(request.configuration, CEkString("fps-den")).toInt(), 1);
    EXPECT_EQ(EkVariantMapValue(request.configuration, CEkString("video-bitrate")).toInt(),
              26214400);
    EXPECT_EQ(EkVariantMapValue(request.configuration, CEkString("software-encoder-mode"))
                  .toString()
                  .toQString(),
              "abr");

    // Changes format, frame rate and bit rate away from their defaults, to show that the request
    // is built from the lists' present state and not from what stood there at opening.
    form().comboBox_format->setCurrentIndex(1);
    form().comboBox_fps->setCurrentIndex(0);
    form().comboBox_rate->setCurrentIndex(0);
    const SKSExportRequest other = dialog->exportRequest(*manager->currentTimeline);
    EXPECT_TRUE(other.path.endsWith("/clip.mov"));
    EXPECT_EQ(EkVariantMapValue(other.configuration, CEkString("fps-num")).toInt(), 24);
    EXPECT_EQ(EkVariantMapValue(other.configuration, CEkString("video-bitrate")).toInt(),
              20971520);
}

TEST_F(KSExportDialogTest, AnEmptyNameShowsAToastAndStartsNothing)
{
    currentTimelineOf(5 * kSecond);
    openDialog("");
    exportInto(folder);
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_setting);
    const QList<CKSReminderWidget*> toasts = dialog->findChildren<CKSReminderWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(), "The name cannot be empty!");
    // State 0 means that the engine is not exporting; the stopping tests wait for the same value.
    EXPECT_EQ(manager->getStreamingEngineState(), 0);
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList({"*.mp4"}).isEmpty());
}

TEST_F(KSExportDialogTest, ANameWithASlashShowsAToastAndStartsNothing)
{
    currentTimelineOf(5 * kSecond);
    // With this folder in place "trip/day" would be a path that can be written, so the refusal
    // must come from the check of the name and not from a missing folder.
    QDir(QString::fromStdString(folder)).mkdir("trip");
    openDialog("trip/day");
    exportInto(folder);
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_setting);
    const QList<CKSReminderWidget*> toasts = dialog->findChildren<CKSReminderWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(),
              "The name cannot contain \"/\"!");
    EXPECT_EQ(manager->getStreamingEngineState(), 0);
    EXPECT_TRUE(QDir(QString::fromStdString(folder + "/trip")).isEmpty());
}

TEST_F(KSExportDialogTest, AnExistingFileAsksFirstAndCancelStartsNothing)
{
    currentTimelineOf(5 * kSecond);
    const QString existing = QString::fromStdString(folder + "/movie.mp4");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
    file.close();

    openDialog("movie");
    QString question;
    // The question comes up and is answered inside exportInto, so the reply must be waiting
    // beforehand, and the text is filled in by the time that call returns.
    answerNextQuestion("btn_msg_cancel", &question);
    exportInto(folder);
    EXPECT_EQ(question, "File already exists. Do you want to overwrite it?");
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_setting);
    EXPECT_TRUE(form().btn_Export->isVisible());
    EXPECT_EQ(manager->getStreamingEngineState(), 0);
    // The same QFile is opened again for reading; the close above had already written its content
    // out.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier");
}

// The seconds of a clock text, "00:01:05" or "01:02:05".
int clockSeconds(const QString& text)
{
    int seconds = 0;
    // Each part moves the sum so far up by a factor of 60: "01:02:05" gives 1, then 62, then 3725.
    for (const QString& part : text.split(':'))
        seconds = seconds * 60 + part.toInt();
    return seconds;
}

TEST_F(KSExportDialogTest, ProgressShowsThePercentAndTheRemainingTimeAtThePaceSoFar)
{
    currentTimelineOf(90 * kSecond);
    openDialog("long");
    // The reports of the test's engine are kept from the dialog: this test
    // plays the engine's part.
    reports.dialog = nullptr;
    QElapsedTimer sinceBeforeTheStart;
    sinceBeforeTheStart.start();
    exportInto(folder);
    // The dialog starts its own clock somewhere inside exportInto, so this is the most by which it
    // can lag behind the test's clock.
    const double startedWithin = sinceBeforeTheStart.elapsed() / 1000.0;
    ASSERT_EQ(form().stackedWidget->currentWidget(), form().page_progress);
    EXPECT_FALSE(form().btn_Export->isVisible());
    EXPECT_FALSE(form().contianer_info->isVisible());
    EXPECT_EQ(form().label_fullName->text(), "long.mp4");
    EXPECT_EQ(form().label_remains->text(), "00:00:30");

    // Within the first half second the first guess stays. The dialog's clock
    // started after the test's: while the test's reads under half a second,
    // so did the dialog's. A loaded machine (a sanitizer build) may spend
    // that half second starting the export.
    dialog->onCompileProgress(20);
    if (sinceBeforeTheStart.elapsed() < 500) {
        EXPECT_EQ(form().label_remains->text(), "00:00:30");
    }

    // 10 % and then 40 % after t seconds leave 9 t and then 1.5 t: the pace
    // of the whole run so far, not of its first half second.
    const struct {
        int percent;
        int waitMs;
        // The seconds left for each second spent, (100 - percent) / percent: 90 / 10 = 9 and 60 /
        // 40 = 1.5.
        double remainingPerSecond;
    } reportsAfter[] = {{10, 1200, 9.0}, {40, 800, 1.5}};
    // Both waits count on the same clock, so the second report comes after about 2 s in all and
    // expects about 3 s left.
    for (const auto& report : reportsAfter) {
        QTest::qWait(report.waitMs);
        // The dialog's clock started within `startedWithin` of the test's,
        // and is read during the report; both count whole milliseconds.
        const double least = (sinceBeforeTheStart.elapsed() - 1) / 1000.0 - startedWithin;
        dialog->onCompileProgress(report.percent);
        const double most = (sinceBeforeTheStart.elapsed() + 1) / 1000.0;
        EXPECT_EQ(form().label_info->text(), QString::number(report.percent) + "%");
        EXPECT_EQ(form().progressBar->value(), report.percent);
        const int remaining = clockSeconds(form().label_remains->text());
        EXPECT_GE(remaining, int(least * report.remainingPerSecond)) << report.percent;
        EXPECT_LE(remaining, int(most * report.remainingPerSecond)) << report.percent;
    }
}

TEST_F(KSExportDialogTest, TheProgressPageShowsTheFileNameAsWritten)
{
    currentTimelineOf(5 * kSecond);
    openDialog(kKSMarkupName);
    reports.dialog = nullptr;
    exportInto(folder);
    ASSERT_EQ(form().stackedWidget->currentWidget(), form().page_progress);
    EXPECT_EQ(form().label_fullName->text(), kKSMarkupName + ".mp4");
    // The page lays out its rows once events run.
    QCoreApplication::processEvents();
    // The text property would be the same if the label drew the markup as formatting, so what is
    // painted is checked as well.
    EXPECT_TRUE(KSLabelShowsTextAsWritten(*form().label_fullName));
}

TEST_F(KSExportDialogTest, ALongFileNameKeepsTheDialogAndItsButtonsInPlace)
{
    // After a failed export the dialog is as wide for a long name as for a
    // short one: 200 letters, a name the file system takes, and 260, one
    // past its limit, whose export fails at once.
    currentTimelineOf(5 * kSecond);
    int shortNameWidth = 0;
    // The single letter must come first, because its width is the measure for the two long names.
    for (const int letters : {1, 200, 260}) {
        const QString name(letters, QLatin1Char('n'));
        openDialog(name);
        reports.dialog = nullptr;
        exportInto(folder);
        // Ends the engine's own work before the test reports a failure in its place, so that no
        // export runs on into the next name.
        manager->stop(0);
        dialog->onCompileFinished(3, QString());
        // Each level of the dialog's nested layouts takes its own pass.
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents();
        if (letters == 1)
            shortNameWidth = dialog->width();
        EXPECT_EQ(dialog->width(), shortNameWidth) << letters;
        for (QWidget* shown : {static_cast<QWidget*>(form().label_info),
                               static_cast<QWidget*>(form().btn_closeDlg)}) {
            // The widgets sit in nested containers, so their rectangles are converted to the
            // dialog's coordinates before the comparison.
            const QRect place(shown->mapTo(dialog, QPoint(0, 0)), shown->size());
            EXPECT_TRUE(dialog->rect().contains(place))
                << letters << qPrintable(shown->objectName());
        }
        // The full file name stays available as the label's tooltip; the short name sets no
        // expectation for it.
        if (letters > 1) {
            EXPECT_EQ(form().label_fullName->toolTip(), name + ".mp4") << letters;
        }
        // Nothing has closed this dialog, so it is deleted by hand before the next one opens.
        delete dialog.data();
    }
}

TEST_F(KSExportDialogTest, WithoutAReportInTheFirstHalfSecondTheFirstGuessStaysUntilOne)
{
    // A long export reports its first percent late: the estimate follows
    // from there.
    currentTimelineOf(90 * kSecond);
    openDialog("long");
    reports.dialog = nullptr;
    exportInto(folder);
    QTest::qWait(700);
    EXPECT_EQ(form().label_remains->text(), "00:00:30");
    // At 0 percent there is no pace to reckon with, since the time spent would be divided by zero,
    // so the first guess stays.
    dialog->onCompileProgress(0);
    EXPECT_EQ(form().label_remains->text(), "00:00:30");
    // After roughly 0.7 s, 99 percent leaves 0.7 x 1 / 99, about 0.007 s, which the clock text
    // cuts to zero.
    dialog->onCompileProgress(99);
    EXPECT_EQ(form().label_remains->text(), "00:00:00");
}

TEST_F(KSExportDialogTest, CancelBeforeExportClosesWithoutAQuestion)
{
    currentTimelineOf(5 * kSecond);
    openDialog();
    // No reply has been arranged, as a dialog that is not exporting has to close without asking.
    form().btn_Cancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(KSExportDialogTest, StoppingAsksAndOkStopsTheEngineAndCloses)
{
    currentTimelineOf(90 * kSecond);
    openDialog("stopped");
    reports.dialog = nullptr;
    exportInto(folder);
    ASSERT_NE(manager->getStreamingEngineState(), 0);

    QString question;
    answerNextQuestion("btn_msg_ok", &question);
    form().btn_Cancel->click();
    EXPECT_EQ(question, "Are you sure to stop timeline compiling?");
    // The engine may take a while to come to rest after OK, so its state is polled for up to 20 s
    // before the dialog and the folder are examined.
    EXPECT_TRUE(waitFor([this] { return manager->getStreamingEngineState() == 0; }, 20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/stopped.mp4")));
}

TEST_F(KSExportDialogTest, AnsweringCancelKeepsTheExportAndALaterEndLeavesTheQuestionAlone)
{
    currentTimelineOf(90 * kSecond);
    openDialog("kept");
    reports.dialog = nullptr;
    exportInto(folder);

    answerNextQuestion("btn_msg_cancel");
    form().btn_Cancel->click();
    EXPECT_NE(manager->getStreamingEngineState(), 0);
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_progress);
    EXPECT_TRUE(form().btn_Cancel->isVisible());
    // Carries out the deletions left over from the answered question, so that the end reported
    // next meets a dialog whose question is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialog->onCompileFinished();
    EXPECT_EQ(form().label_info->text(), "finised");
    EXPECT_FALSE(form().btn_Cancel->isVisible());
    EXPECT_TRUE(form().btn_open->isVisible());
}

TEST_F(KSExportDialogTest, EscapeOrClosingDuringAnExportAsksAsCancelDoes)
{
    currentTimelineOf(90 * kSecond);
    // Each way of closing runs twice on the same dialog: answered with Cancel, it must leave both
    // window and export alive; answered with OK, it must stop the engine and delete the dialog.
    const std::vector<std::pair<const char*, std::function<void(CKSExportDialog*)>>> closings{
        {"Escape", [](CKSExportDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"the window's close", [](CKSExportDialog* d) { d->close(); }}};
    for (const auto& [how, closeDialog] : closings) {
        SCOPED_TRACE(how);
        openDialog("kept");
        reports.dialog = nullptr;
        exportInto(folder);
        ASSERT_NE(manager->getStreamingEngineState(), 0);

        QString question;
        answerNextQuestion("btn_msg_cancel", &question);
        closeDialog(dialog);
        EXPECT_EQ(question, "Are you sure to stop timeline compiling?");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Has to be an ASSERT, because the lines after it use the dialog and a deleted one leaves
        // the pointer null.
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(manager->getStreamingEngineState(), 0);

        answerNextQuestion("btn_msg_ok");
        closeDialog(dialog);
        EXPECT_TRUE(waitFor([this] { return manager->getStreamingEngineState() == 0; }, 20000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }

    // Once the export has ended, Escape closes without a question.
    openDialog("ended");
    reports.dialog = nullptr;
    exportInto(folder);
    // The engine is stopped for real and the end is then reported by hand, as the fixture no
    // longer passes its reports on.
    manager->stop(0);
    dialog->onCompileFinished();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(KSExportDialogTest, AFailedCompileShowsItsErrorAndNoOpen)
{
    currentTimelineOf(90 * kSecond);
    struct Case {
        int resultCode;
        QString errorText;
        QString shown;
    };
    // The code alone selects the message, except that code 4 also names the file given in the
    // error text. Each case opens its own dialog and closes it through the button that a failed
    // export shows.
    for (const Case& c :
         {Case{3, "", "Export failed: the file cannot be written"},
          Case{2, "", "Export failed: the file cannot be created"},
          Case{4, "/media/gone.mp4", "Export failed: cannot read /media/gone.mp4"},
          Case{1, "", "Export stopped before the end"}}) {
        openDialog("failing");
        reports.dialog = nullptr;
        exportInto(folder);
        // Frees the engine for the next case; the result the dialog sees is the one passed by hand
        // below.
        manager->stop(0);
        dialog->onCompileFinished(c.resultCode, c.errorText);
        EXPECT_EQ(form().label_info->text(), c.shown);
        EXPECT_FALSE(form().container_progress->isVisible());
        EXPECT_FALSE(form().btn_Cancel->isVisible());
        EXPECT_TRUE(form().btn_closeDlg->isVisible());
        EXPECT_FALSE(form().btn_open->isVisible());
        form().btn_closeDlg->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST_F(KSExportDialogTest, ARefusedCompileShowsAMessageAndReturnsToTheSettings)
{
    CKSTimeline* timeline = currentTimelineOf(5 * kSecond);
    openDialog("refused");
    // A timeline taken out of the engine cannot be compiled.
    ASSERT_TRUE(manager->removeTimeline(timeline));
    exportInto(folder);
    // The failed start must undo the switch to the progress page: the settings, the export button
    // and the information area are all back for another try.
    EXPECT_EQ(form().stackedWidget->currentWidget(), form().page_setting);
    EXPECT_TRUE(form().btn_Export->isVisible());
    EXPECT_TRUE(form().contianer_info->isVisible());
    const QList<CKSReminderWidget*> toasts = dialog->findChildren<CKSReminderWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(),
              "The export could not be started!");
    // Not exporting: Cancel closes at once.
    form().btn_Cancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// Stands in for the system's file choosers: it notes each request as one line of text and returns
// a fixed answer at once. An empty answer plays the part of a cancelled chooser.
class KSRecordingFileDialogs : public IKSFileDialogProvider {
public:
    QString openFileName(const QString& c, const QString& f, const QString& filter) override
    {
        calls << "open:" + c + ":" + f + ":" + filter;
        return answer;
    }
    QStringList openFileNames(const QString& c, const QString& f, const QString& filter) override
    {
        calls << "open many:" + c + ":" + f + ":" + filter;
        // Two different paths show that a multiple selection is passed on whole and in order.
        return answer.isEmpty() ? QStringList() : QStringList({answer, answer + "2"});
    }
    QString existingDirectory(const QString& c, const QString& f) override
    {
        calls << "folder:" + c + ":" + f;
        return answer;
    }
    QStringList calls;
    QString answer;
};

TEST_F(KSExportDialogTest, BrowseReplacesTheFolderUnlessCancelled)
{
    KSRecordingFileDialogs chooser;
    // The provider is shared by the whole process and is a local object here, so it has to be
    // taken out again before the test returns.
    KSSetFileDialogProvider(&chooser);
    currentTimelineOf(5 * kSecond);
    openDialog();
    const QString start = form().lineEdit_Path->text();
    // The answer is still empty, so this click is a cancelled choice and must leave the folder
    // alone.
    form().btn_Browse->click();
    EXPECT_EQ(form().lineEdit_Path->text(), start);
    chooser.answer = "/chosen/folder";
    form().btn_Browse->click();
    EXPECT_EQ(form().lineEdit_Path->text(), "/chosen/folder");
    // Both requests begin at the same folder, since the cancelled first one changed nothing.
    EXPECT_EQ(chooser.calls, QStringList({"folder:Select export path:" + start,
                                          "folder:Select export path:" + start}));

    chooser.calls.clear();
    // These helpers take the filter first and the folder second, while the provider receives
    // caption, folder and filter; the recorded lines check that the two are not swapped.
    EXPECT_EQ(selectFile("*.mp4", "/media"), "/chosen/folder");
    EXPECT_EQ(selectFiles("*.mp3", "/music"),
              QStringList({"/chosen/folder", "/chosen/folder2"}));
    EXPECT_EQ(chooser.calls, QStringList({"open:Select file:/media:*.mp4",
                                          "open many:Select file:/music:*.mp3"}));
    // Setting a provider returns the one before it, which shows that the recorder was still in
    // place until now.
    EXPECT_EQ(KSSetFileDialogProvider(nullptr), &chooser);
}

TEST_F(KSExportDialogTest, DraggingMovesTheDialog)
{
    currentTimelineOf(5 * kSecond);
    openDialog();
    dialog->move(100, 100);
    const QPoint start = dialog->pos();
    QTest::mousePress(dialog, Qt::LeftButton, {}, QPoint(30, 40));
    // A move event names no button of its own but lists the left one as held, which is what marks
    // it as a drag. Its global position is worked out before the dialog moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), dialog->mapToGlobal(QPoint(60, 70)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &move);
    // The dialog follows the pointer by the distance from the press: (60, 70) - (30, 40) = (30,
    // 30).
    EXPECT_EQ(dialog->pos(), start + QPoint(30, 30));
    QTest::mouseRelease(dialog, Qt::LeftButton, {}, QPoint(60, 70));
}

} // namespace
