/*
 * Sends key and mouse events to a shown main window and checks what they do to the timeline, the
 * needle, the player and the edit actions. The fixture shows and activates the window first, since
 * shortcuts and focus depend on it. Tests then put a clip on the manager's current timeline and
 * hand that timeline to the panels they need. Results are read back from the model, the undo
 * history and the widgets, so a key that reaches nothing, or the wrong command, shows up. Needle
 * times are in milliseconds, while timeline durations are in microseconds.
 */
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/shell/KSMainEditWindowFixture.h"
#include "tests/app/shell/KSShellTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

class KSMainEditWindowInputTest : public KSMainEditWindowFixture {
protected:
    void SetUp() override
    {
        KSMainEditWindowFixture::SetUp();
        // The mouse tests press at the fixed point (700, 700), which has to lie inside the window;
        // at 1400 by 900 it does.
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        // The timeline's delayed set-up runs before the keys are counted.
        QTest::qWait(150);
    }
    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event goes to the window and not to a chosen widget, so Qt routes it by shortcut and
        // focus as it does a typed key.
        QTest::keyClick(window->windowHandle(), Qt::Key(keyCode), modifiers);
    }
    static QString slot(const char* name) { return QString("CKSTimeLineWidget::") + name; }
    // The current timeline with a 2 s clip on its main track, bound to the
    // timeline panel; null when the clip cannot be added.
    CKSTimeline* boundTimelineWithClip()
    {
        CKSTimeline* timeline = manager->currentTimeline.data();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        if (!track || !track->appendClip(makeClip("clip.mp4", 2, "320x240")))
            return nullptr;
        // This binds the panel alone. Tests that need clip widgets also call reloadFromTimeline,
        // and those that need the player to show the timeline call setCurrentTimeline.
        window->timeLineWidget()->setTimeline(timeline);
        return timeline;
    }

};

// Each editing key runs its timeline command once: the model changes as the
// command says and one undo step of its name is recorded.
TEST_F(KSMainEditWindowInputTest, EditingKeysReachTheirTimelineCommandOnce)
{
    CKSTimeline* timeline = boundTimelineWithClip();
    ASSERT_NE(timeline, nullptr);
    CKSTimeLineWidget* panel = window->timeLineWidget();
    panel->trackListWidget()->reloadFromTimeline(timeline);
    panel->initParams();
    panel->onChangeTotalDuration(timeline->getDuration());
    // Records the state with the clip in place. Without this step the first undo would go back
    // past the clip, and the expected count of 1 would not hold.
    manager->saveCurrentOperator("seed");
    CKSTrackWidget* main = panel->trackListWidget()->mainRow();
    // Undo and redo rebuild the tracks: the main track is looked up each time.
    auto mainClips = [&] { return int(timeline->getVideoTrackByIndex(1)->clipCount()); };
    const CKSUndoHistory& history = manager->undoHistory();
    // Stands in for a click on the clip: both the widget's own selected flag and the shared
    // current clip are set. The widget is fetched anew for each command, as the previous one may
    // have replaced it.
    auto selectFirstClip = [&] {
        CKSClipWidget* clip = main->clipWidgets().first();
        clip->setSelected(true);
        CKSTrackWidget::setCurClipWidget(clip);
        return clip;
    };
    // The name is read at the history's current index, not at its end. After an undo it is
    // therefore "seed" again, although the split is still there to be redone.
    auto expectStep = [&](const char* name, int clips) {
        EXPECT_EQ(history.nameAt(history.index()), name);
        EXPECT_EQ(mainClips(), clips);
    };

    // The needle stands at 1000 ms in a 2 s clip, so the split leaves two pieces. From there the
    // count runs 2, back to 1 by undo, 2 by redo, 3 after the paste, 2 after the cut and 1 after
    // the deletion.
    panel->setNeedleTime(1000);
    key(Qt::Key_U);
    expectStep("spliteClip", 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    expectStep("seed", 1);
    key(Qt::Key_Y, Qt::ControlModifier);
    expectStep("spliteClip", 2);
    selectFirstClip();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(manager->hasClipboardData());
    key(Qt::Key_V, Qt::ControlModifier);
    expectStep("paste clip", 3);
    selectFirstClip();
    key(Qt::Key_X, Qt::ControlModifier);
    expectStep("cut Clip", 2);
    selectFirstClip();
    key(Qt::Key_Delete);
    expectStep("deleteClip", 1);
    for (const auto& [keyCode, name] :
         {std::pair<int, const char*>{Qt::Key_BracketLeft, "trim left Clip"},
          std::pair<int, const char*>{Qt::Key_BracketRight, "trim right Clip"}}) {
        const CKSClipWidget* clip = selectFirstClip();
        // The middle of the clip leaves material on both sides, so a trim to the left and one to
        // the right each have something to remove. The clip stays, shorter, and the count remains
        // 1.
        panel->setNeedleTime((clip->getInPoint() + clip->getOutPoint()) / 2);
        key(keyCode);
        expectStep(name, 1);
    }
    // Neither of the next two keys may record a step, so the history must keep its size.
    const int steps = history.size();
    key(Qt::Key_Q, Qt::ControlModifier);
    key(Qt::Key_A);
    EXPECT_EQ(history.size(), steps);
}

// The navigation keys zoom the timeline, step the needle by a frame and jump
// it between clip edges.
TEST_F(KSMainEditWindowInputTest, NavigationKeysZoomStepAndJump)
{
    CKSTimeline* timeline = boundTimelineWithClip();
    ASSERT_NE(timeline, nullptr);
    CKSTimeLineWidget* panel = window->timeLineWidget();
    panel->trackListWidget()->reloadFromTimeline(timeline);
    panel->initParams();

    QSlider* zoom = panel->rulerSlider();
    const int start = zoom->value();
    key(Qt::Key_Plus);
    EXPECT_GT(zoom->value(), start);
    key(Qt::Key_Minus);
    EXPECT_EQ(zoom->value(), start);

    key(Qt::Key_Right);
    // One frame at 30 frames per second is 1000 / 30 = 33.3 ms, held as 33 whole milliseconds.
    EXPECT_EQ(panel->needleTime(), 33);
    key(Qt::Key_Left);
    EXPECT_EQ(panel->needleTime(), 0);
    key(Qt::Key_Down);
    // The duration is converted from microseconds, about 2000000 / 1000 = 2000, and the tolerance
    // of 1 ms absorbs rounding.
    EXPECT_NEAR(panel->needleTime(), timeline->getDuration() / 1000, 1) << "the clip's end";
    key(Qt::Key_Up);
    EXPECT_EQ(panel->needleTime(), 0);
}

// After a browser item's preview each key that moves the needle gives the
// monitor back the timeline, under its own title and with its duration.
TEST_F(KSMainEditWindowInputTest, NeedleKeysBringTheTimelineBackFromABrowserPreview)
{
    CKSTimeline* timeline = boundTimelineWithClip();
    ASSERT_NE(timeline, nullptr);
    CKSTimeLineWidget* panel = window->timeLineWidget();
    panel->trackListWidget()->reloadFromTimeline(timeline);
    panel->initParams();
    CKSPlayerPanel* player = window->playerPanel();
    player->setCurrentTimeline(timeline, 0);
    auto* title = player->findChild<QWidget*>("widgetTitlePlayer")->findChild<QLabel*>();
    SKSAssetItemInfo item;
    item.itemType = KSItemVideo;
    item.filePath = makeClip("item.mp4", 1, "320x240");
    // The item lasts 1 s and the timeline's clip 2 s, so the duration check below can tell which
    // of the two the player holds.
    item.duration = kSecond;
    // In this order each key has somewhere to move the needle: right from 0 by a frame, left back
    // to 0, down to the clip's end and up to the start again.
    for (const int keyCode : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(keyCode);
        window->on_assetPreview(&item);
        // Confirms that the preview has taken over the player; otherwise the checks after the key
        // would pass without the key doing anything.
        ASSERT_EQ(player->currentTimeline(), manager->previewTimeline.data());
        ASSERT_EQ(title->text().toStdString(), "Previewing:Video");
        key(keyCode);
        EXPECT_EQ(player->currentTimeline(), timeline);
        EXPECT_EQ(player->duration(), timeline->getDuration());
        EXPECT_EQ(title->text().toStdString(), "Player");
    }
}

// While the player plays, hovering over the tracks neither shows the preview
// line nor seeks.
TEST_F(KSMainEditWindowInputTest, ThePreviewLineWaitsWhilePlaying)
{
    CKSTimeline* timeline = boundTimelineWithClip();
    ASSERT_NE(timeline, nullptr);
    CKSTimeLineWidget* panel = window->timeLineWidget();
    window->playerPanel()->setCurrentTimeline(timeline, 0);
    QSignalSpy preview(panel, &CKSTimeLineWidget::signalPreviewLineAndSeekCurTime);

    key(Qt::Key_Space);
    ASSERT_TRUE(window->playerPanel()->isPlaying());
    panel->onShowPreviewLineAndSeekCurTime(400);
    EXPECT_FALSE(panel->previewLine()->isVisible());
    EXPECT_EQ(preview.count(), 0);
    // Once playback has stopped, the same call shows the line and seeks once, which proves that
    // playing was what held it back before.
    key(Qt::Key_Space);
    ASSERT_FALSE(window->playerPanel()->isPlaying());
    panel->onShowPreviewLineAndSeekCurTime(400);
    EXPECT_TRUE(panel->previewLine()->isVisible());
    EXPECT_EQ(preview.count(), 1);
}

TEST_F(KSMainEditWindowInputTest, SpaceTogglesPlaybackOnceAndTextFieldsKeepTheirKeys)
{
    CKSTimeline* timeline = manager->currentTimeline.data();
    CKSVideoTrack* track = timeline->appendVideoTrack();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->appendClip(makeClip("clip.mp4", 2, "320x240")), nullptr);
    window->playerPanel()->setCurrentTimeline(timeline, 0);

    key(Qt::Key_Space);
    EXPECT_TRUE(window->playerPanel()->isPlaying());
    key(Qt::Key_Space);
    EXPECT_FALSE(window->playerPanel()->isPlaying());

    // A field in one of the panels has the focus: typing is not editing.
    auto* field = new QLineEdit(window->timeLineWidget());
    // A spin box keeps the focus itself and not in its inner line edit, so it is a separate case
    // from a plain QLineEdit.
    auto* spin = new QSpinBox(window->timeLineWidget());
    for (QWidget* focus : std::initializer_list<QWidget*>{field, spin}) {
        // A child added to a parent that is already visible stays hidden until shown, and a hidden
        // widget cannot take the focus.
        focus->show();
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        KSCapturedLog log;
        for (int k : {int(Qt::Key_Space), int(Qt::Key_Delete), int(Qt::Key_U), int(Qt::Key_Left)})
            key(k);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(window->playerPanel()->isPlaying());
        EXPECT_EQ(log.count("panel slot"), 0) << log.lines.join('\n').toStdString();
    }
}

TEST_F(KSMainEditWindowInputTest, AMousePressRefreshesTheEditActions)
{
    // All are switched on by hand first, so that finding one off afterwards shows that the press
    // itself updated it.
    for (const char* name : {"Copy", "Cut", "Delete", "Paste", "Undo"})
        window->findAction(name)->setEnabled(true);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(700, 700));
    for (const char* name : {"Copy", "Cut", "Delete", "Paste"})
        EXPECT_FALSE(window->findAction(name)->isEnabled()) << name;
    EXPECT_EQ(window->findAction("Undo")->isEnabled(), manager->canUndo());

    CKSVideoTrack* track = manager->currentTimeline->getVideoTrackByIndex(0);
    // A filled clipboard is what makes Paste available, and a second recorded step is what makes
    // Undo available, as the first step cannot be undone.
    ASSERT_TRUE(manager->copyClipToClipboard({}, track, 0, true));
    manager->saveCurrentOperator("step");
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(700, 700));
    EXPECT_TRUE(window->findAction("Paste")->isEnabled());
    EXPECT_TRUE(window->findAction("Undo")->isEnabled());
}

TEST_F(KSMainEditWindowInputTest, APressOnPlayKeepsAnAssetPreviewAndAnyOtherEndsIt)
{
    CKSTimeline* timeline = manager->currentTimeline.data();
    timeline->setPreviewMode(true);
    window->playerPanel()->setTitle("Preview:Effect");
    QLabel* title = nullptr;
    // The label is found by its text while the preview title is up; the pointer is kept to read
    // the same label after its text has changed.
    for (QLabel* label : window->playerPanel()->findChildren<QLabel*>())
        if (label->text() == "Preview:Effect")
            title = label;
    ASSERT_NE(title, nullptr);
    QPushButton* play = window->playerPanel()->playButton();
    // The click is sent to the window, so the button's centre is converted to window coordinates
    // by way of the screen.
    const QPoint onPlay = window->mapFromGlobal(play->mapToGlobal(play->rect().center()));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onPlay);
    EXPECT_TRUE(timeline->previewMode());

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(700, 700));
    EXPECT_FALSE(timeline->previewMode());
    EXPECT_EQ(window->playerPanel()->currentTimeline(), timeline);
    EXPECT_EQ(title->text(), "Player");
}

} // namespace
