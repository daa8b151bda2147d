/*
 * Drives a whole edit window through auto-save, close and exit, and judges the result by the
 * project file on disk, the auto-save label and the backHomeWindow signal. The fixture supplies
 * the window and the engine manager; the manager's draftId ties them together, as
 * KSDraftProjectPath() turns it into the file the tests look for. Closing saves and then signals
 * home, whereas the exit action leaves without that signal.
 */
#include "app/player/KSPlayerPanel.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/shell/KSMainEditWindowFixture.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSWhenShown.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

class KSMainEditWindowClosingTest : public KSMainEditWindowFixture {
protected:
    // A two-second clip on the current timeline, shown by the player.
    CKSTimeline* timelineWithClip()
    {
        CKSTimeline* timeline = manager->currentTimeline.data();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. The check below therefore guards the pointer itself.
        EXPECT_NE(track, nullptr);
        if (track) {
            EXPECT_NE(track->appendClip(makeClip("clip.mp4", 2, "320x240")), nullptr);
        }
        window->playerPanel()->setCurrentTimeline(timeline, 0);
        return timeline;
    }
    bool playing() const { return manager->getStreamingEngineState() == 3; }

};

TEST_F(KSMainEditWindowClosingTest, AutoSaveWritesTheDraftButNotDuringPlayback)
{
    timelineWithClip();
    window->autoSaveDraft();
    ASSERT_FALSE(manager->draftId.isEmpty());
    EXPECT_TRUE(QFile::exists(KSDraftProjectPath(manager->draftId)));
    const QString saved = window->autoSaveLabel()->text();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d auto saved$").match(saved).hasMatch())
        << saved.toStdString();

    // With the first file gone, any save made during playback would show up as a new one.
    QFile::remove(KSDraftProjectPath(manager->draftId));
    window->playerPanel()->on_btnClicked();
    ASSERT_TRUE(playing());
    // The label holds a time in whole seconds. Waiting past one second means a second save would
    // change its text, so an equal text proves that none was reported.
    QTest::qWait(1100);
    window->autoSaveDraft();
    EXPECT_FALSE(QFile::exists(KSDraftProjectPath(manager->draftId)));
    EXPECT_EQ(window->autoSaveLabel()->text(), saved);
    EXPECT_TRUE(playing()) << "auto-save does not interrupt playback";
}

TEST_F(KSMainEditWindowClosingTest, ClosingDuringPlaybackStillSavesAndGoesHome)
{
    timelineWithClip();
    QSignalSpy home(window.data(), &CKSMainEditWindow::backHomeWindow);
    window->playerPanel()->on_btnClicked();
    ASSERT_TRUE(playing());
    window->close();
    EXPECT_EQ(home.count(), 1);
    ASSERT_FALSE(manager->draftId.isEmpty());
    EXPECT_TRUE(QFile::exists(KSDraftProjectPath(manager->draftId)));
}

// A save that fails says so: the auto-save in its label, the close by asking
// first. Keeping the window keeps its edits for another try, closing anyway
// goes home as ever.
TEST_F(KSMainEditWindowClosingTest, AFailedSaveIsShownAndAskedAboutBeforeTheWindowCloses)
{
    timelineWithClip();
    // Shown first, so that isVisible() after a refused close tells whether the window stayed.
    window->show();
    QSignalSpy home(window.data(), &CKSMainEditWindow::backHomeWindow);
    // The project file's place is taken by a folder: no save can write it.
    manager->draftId = "BLOCKED";
    ASSERT_TRUE(QDir().mkpath(KSDraftProjectPath("BLOCKED")));
    window->autoSaveDraft();
    const QString label = window->autoSaveLabel()->text();
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d auto save failed$").match(label).hasMatch())
        << label.toStdString();
    // Cancel has to come first: it keeps the window, which the second pass then closes with the
    // other answer.
    for (const char* answer : {"btn_msg_cancel", "btn_msg_ok"}) {
        SCOPED_TRACE(answer);
        QString title;
        // Set up before close(), which does not return until the question has been answered.
        KSWhenShown<CKSMsgDialog>([&](CKSMsgDialog* box) {
            title = box->findChild<QLabel*>("label_16px")->text();
            box->findChild<QPushButton*>(answer)->click();
        });
        const bool closed = window->close();
        EXPECT_EQ(title, "The draft could not be saved");
        // Compared as a std::string, since == on two char pointers would compare addresses and not
        // letters.
        EXPECT_EQ(closed, answer == std::string("btn_msg_ok"));
        // The spy counts over both passes, so 1 after the second also shows that the cancelled
        // close added nothing.
        EXPECT_EQ(home.count(), closed ? 1 : 0);
        if (!closed) {
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(KSMainEditWindowClosingTest, AfterExitNothingIsEmitted)
{
    QSignalSpy home(window.data(), &CKSMainEditWindow::backHomeWindow);
    QAction* exit = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->data().toString() == "exitAction")
            exit = action;
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    // Lets queued events run, so that a signal sent late would still be counted.
    QTest::qWait(20);
    EXPECT_EQ(home.count(), 0);
    // The exit may delete the window or just hide it. The null test comes first, as a deleted
    // window cannot be asked whether it is visible.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

} // namespace
