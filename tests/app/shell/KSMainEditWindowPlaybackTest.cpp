/*
 * Calls the edit window's playback slots by hand, with an engine timeline and a position, and
 * checks which part of the window reacts. The timeline named by the event and its preview mode
 * decide that: the needle and edit panel follow the editing timeline, a browser tile shows an
 * asset preview, and the music panel follows its own timeline. Ends and stops of playback are sent
 * the same way. Positions are in microseconds while the needle counts milliseconds, so 2500000 is
 * expected as 2500.
 */
#include "app/browser/KSBrowserPanel.h"
#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/browser/pages/KSPageAsset.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/panels/KSEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/speed/KSBezierCurveEditor.h"
#include "app/panels/speed/KSCurveSpeedWidget.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSClip.h"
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

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class KSMainEditWindowPlaybackTest : public KSMainEditWindowFixture {
protected:
    void SetUp() override
    {
        KSMainEditWindowFixture::SetUp();
        timeline = manager->currentTimeline.data();
    }
    CEkProjTimeline* engineTimeline() const { return timeline->engineTimeline(); }

    // Not owned: the manager's current timeline, taken once in SetUp, so a test that replaced the
    // current timeline would have to fetch it again.
    CKSTimeline* timeline = nullptr;
};

// The selected clip on a speed curve: the curve's time line in the clip panel
// follows the playback position, as the needle does.
TEST_F(KSMainEditWindowPlaybackTest, APositionOfTheEditingTimelineMovesTheNeedleAndTheEditPanel)
{
    CKSClip* clip = timeline->appendVideoTrack()->appendClip(makeClip("curved.mp4", 4, "160x90"));
    ASSERT_NE(clip, nullptr);
    // Each point of the curve is followed by two more, 0.1 before and after it at the same height,
    // so the nine pairs describe heights of 0.5, 2.0 and 1.0. The uneven curve matters: equal
    // steps on the timeline are not equal steps in the clip, so a line that merely followed the
    // timeline would fail below.
    ASSERT_TRUE(clip->changeCurvesVariableSpeed(
        "(0.0,0.5)(-0.1,0.5)(0.1,0.5)(0.5,2.0)(0.4,2.0)(0.6,2.0)(1.0,1.0)(0.9,1.0)(1.1,1.0)",
        true));
    window->timeLineWidget()->setTimeline(timeline);
    // The clip was added to the timeline directly, so the rows are rebuilt to give it a widget
    // that can be clicked.
    window->timeLineWidget()->trackListWidget()->reloadFromTimeline(timeline);
    emit window->timeLineWidget()->signalClipClicked(
        window->timeLineWidget()->trackListWidget()->mainRow()->clipWidgets().value(0));
    CKSEditPanel* edit = window->editPanel();
    ASSERT_EQ(edit->currentPanel(), edit->clipPanel());
    // Several buttons share this object name, so the tab is recognised by its text.
    for (auto* tab : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
        if (tab->text() == "Speed")
            tab->click();
    CKSBezierCurveEditor* curve = edit->clipPanel()->speedPanel()->curvePage()->editor();
    // Sends one position through the window and returns where the editor's line stands afterwards.
    const auto lineAt = [&](int64_t position) {
        window->onPlaybackTimelinePosition(engineTimeline(), position);
        return curve->linePosition();
    };

    // The position at the clip's end gives the full length in the editor's own units. Dividing by
    // it later gives a share from 0 to 1 that does not depend on the editor's width.
    const double end = lineAt(clip->getOutPoint());
    ASSERT_GT(end, 0.0);
    EXPECT_NEAR(lineAt(clip->getInPoint()), 0.0, 1e-6);
    KSCapturedLog log;
    const int64_t position = 2500000;
    const double line = lineAt(position);
    EXPECT_EQ(window->timeLineWidget()->needleTime(), 2500);
    // The expected share goes through the clip's own conversion: timeline position to position in
    // the source, less the trim in, over the trimmed length.
    const double share =
        double(clip->getClipPosByTimelinePosCurvesVariableSpeed(position) - clip->getTrimIn()) /
        double(clip->getTrimOut() - clip->getTrimIn());
    EXPECT_NEAR(line / end, share, 1e-6);
    // A share of exactly 0 or 1 would also fit a line stuck at either end, so the position has to
    // fall inside the clip.
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, 1.0);
    // Outside preview mode a position belongs to the needle and must not be treated as the
    // progress of a preview.
    EXPECT_EQ(log.count("previewProgress"), 0);
}

TEST_F(KSMainEditWindowPlaybackTest, APositionDuringAnAssetPreviewReachesTheBrowser)
{
    // A media tile, current on the media page, shows the preview's progress.
    const QString still = QString::fromStdString(folder) + "/still.png";
    QImage(64, 36, QImage::Format_RGB32).save(still);
    CKSPageAsset* media = window->browserPanel()->pageAsset();
    media->loadAssetPaths({still});
    QListWidget* grid = media->currentListWidget();
    // The picture just loaded is taken as the last entry, whatever the grid holds before it.
    grid->setCurrentItem(grid->item(grid->count() - 1));
    auto* tile = qobject_cast<CKSIconItem*>(grid->itemWidget(grid->currentItem()));
    ASSERT_NE(tile, nullptr);
    // The progress frame is recognised by the colour in its style sheet. isVisibleTo asks whether
    // it would show if the tile did, so the answer does not depend on the page being on screen.
    const auto progressShown = [tile] {
        for (QFrame* frame : tile->findChildren<QFrame*>()) {
            if (frame->styleSheet().contains("#E8A019"))
                return frame->isVisibleTo(tile);
        }
        return false;
    };
    timeline->setPreviewMode(true);
    timeline->previewStartPosition = 0;
    timeline->setPreviewPosition(3000000);
    // An ordinary position of 700000 would put the needle at 700; in preview mode the tile takes
    // it and the needle stays at 0.
    window->onPlaybackTimelinePosition(engineTimeline(), 700000);
    EXPECT_TRUE(progressShown());
    EXPECT_EQ(window->timeLineWidget()->needleTime(), 0) << "the needle stays";
    // Puts the tile back to no progress, so that what is seen in the second half comes from the
    // second position.
    tile->setPreviewProgress(0, 1);

    // The player showing the preview timeline: progress goes to the browser.
    timeline->setPreviewMode(false);
    SKSAssetItemInfo item;
    item.filePath = makeClip("asset.mp4", 2, "320x240");
    CKSTimeline* preview = manager->createPreviewTimeline(item);
    ASSERT_NE(preview, nullptr);
    window->playerPanel()->setCurrentTimeline(preview, 0);
    preview->previewStartPosition = 0;
    preview->setPreviewPosition(2000000);
    window->onPlaybackTimelinePosition(preview->engineTimeline(), 100000);
    EXPECT_TRUE(progressShown());
    EXPECT_EQ(window->timeLineWidget()->needleTime(), 0);
}

// The music preview of the Audio page hears of its own timeline's positions,
// which leave the needle alone, and of every end and stop of playback.
TEST_F(KSMainEditWindowPlaybackTest, TheMusicPreviewFollowsItsOwnTimeline)
{
    const std::string tone = folder + "/tone.wav";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=4 '" + tone + "'"));
    SKSAssetItemInfo music;
    music.filePath = QString::fromStdString(tone);
    music.name = "tone.wav";
    CKSMusicPreviewPanel* preview = window->browserPanel()->musicPreviewPanel();
    ASSERT_NE(preview, nullptr);
    preview->showMusic(music);
    ASSERT_NE(preview->timeline(), nullptr);
    // Showing the music may have started real playback; it is stopped so that the engine's
    // positions do not mix with those sent by hand.
    manager->stop(0);
    auto* elapsed = preview->findChild<QLabel*>("label_curTime");
    ASSERT_NE(elapsed, nullptr);

    window->onPlaybackTimelinePosition(preview->timeline()->engineTimeline(), 2000000);
    EXPECT_EQ(elapsed->text(), "00:00:02");
    // The position alone marks the panel as playing, although the manager was stopped above.
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_EQ(window->timeLineWidget()->needleTime(), 0) << "the needle stays";
    window->onPlaybackStopped(preview->timeline()->engineTimeline());
    EXPECT_FALSE(preview->isPlaying());

    // Sets the playing state again, so that the end of playback has something to clear, as the
    // stop had.
    window->onPlaybackTimelinePosition(preview->timeline()->engineTimeline(), 3000000);
    EXPECT_TRUE(preview->isPlaying());
    window->onPlaybackEOF(preview->timeline()->engineTimeline());
    EXPECT_FALSE(preview->isPlaying());
}

TEST_F(KSMainEditWindowPlaybackTest, TheEndOfAnAssetPreviewSeeksToItsStartOnTheNextTurn)
{
    // The spy can record the signal's argument only if its type is registered under the name used
    // in the signal.
    qRegisterMetaType<int64_t>("int64_t");
    window->timeLineWidget()->setTimeline(timeline);
    timeline->setPreviewMode(true);
    timeline->previewStartPosition = 3000000;
    QSignalSpy seeks(window->timeLineWidget(), &CKSTimeLineWidget::timelineSeekChange);
    window->onPlaybackEOF(engineTimeline());
    // The seek is put off until the event loop runs again, so nothing may have been emitted when
    // the slot returns.
    EXPECT_EQ(seeks.count(), 0) << "not before the next turn";
    QTest::qWait(20);
    // Must hold before the next line, which takes the last record of the spy and needs one to
    // exist.
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), 3000000);
    EXPECT_EQ(window->timeLineWidget()->needleTime(), 3000);

    timeline->setPreviewMode(false);
    window->onPlaybackEOF(engineTimeline());
    QTest::qWait(20);
    EXPECT_EQ(seeks.count(), 1) << "an ordinary end stays where it is";
}

// The end of a range inside the timeline (an animation's, played from the
// edit panel) leaves the player stopped where the range ended, so that the
// next play starts there; only the timeline's own end rests it at the start.
TEST_F(KSMainEditWindowPlaybackTest, OnlyTheTimelinesEndRestsThePlayerAtTheStart)
{
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(makeClip("ranged.mp4", 4, "160x90")),
              nullptr);
    CKSPlayerPanel* player = window->playerPanel();
    player->setCurrentTimeline(timeline, 0);
    const int64_t duration = timeline->getDuration();
    ASSERT_EQ(duration, 4000000);
    struct SEnd {
        const char* title;
        int64_t rangeEnd;
        int64_t lastPosition;
        int64_t restsAt;
        const char* shown;
    };
    // The last position sent is 40000 short of each end. For the inner range the player rests
    // there, at 1960000, and the label cuts 1.96 seconds down to 00:00:01. At the timeline's own
    // end the time goes back to 0 while the label shows the full 00:00:04. An end of -1 has to
    // behave like the full duration.
    const SEnd ends[] = {{"a range inside", 2000000, 1960000, 1960000, "00:00:01"},
                         {"the timeline's end", duration, duration - 40000, 0, "00:00:04"},
                         {"the end asked as -1", -1, duration - 40000, 0, "00:00:04"}};
    for (const SEnd& end : ends) {
        SCOPED_TRACE(end.title);
        // Real playback is started only to make the range known, and is stopped at once so that
        // the position and the end below come from the test alone.
        EXPECT_TRUE(manager->playbackTimeline(timeline, 1000000, end.rangeEnd, 1, 1, 0));
        manager->stop(0);
        window->onPlaybackTimelinePosition(engineTimeline(), end.lastPosition);
        window->onPlaybackEOF(engineTimeline());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->currentTime(), end.restsAt);
        for (QLabel* label : player->findChildren<QLabel*>("label_text_color"))
            EXPECT_EQ(label->text().toStdString(), end.shown);
    }
}

TEST_F(KSMainEditWindowPlaybackTest, PreviewsSelectionAndEmptyClicksReachThePanels)
{
    SKSAssetItemInfo sticker;
    sticker.itemType = KSItemType(8);
    window->on_PreviewItem(&sticker);
    // Previewing this item leaves the editing timeline in the player.
    EXPECT_EQ(window->playerPanel()->currentTimeline(), timeline);

    // Pressing the needle deselects the browser's tiles.
    const QString still = QString::fromStdString(folder) + "/still.png";
    QImage(64, 36, QImage::Format_RGB32).save(still);
    CKSPageAsset* media = window->browserPanel()->pageAsset();
    media->loadAssetPaths({still});
    QListWidget* grid = media->currentListWidget();
    auto* tile = qobject_cast<CKSIconItem*>(grid->itemWidget(grid->item(grid->count() - 1)));
    ASSERT_NE(tile, nullptr);
    // The tile is selected first, so that the missing colour below shows a real change.
    tile->setSelected(true);
    KSCapturedLog log;
    window->onNeedleMouseisPressedbyTimeline(true);
    EXPECT_FALSE(tile->findChild<QLabel*>("item_cover")->styleSheet().contains("#007AFF"));
    // This slot takes milliseconds, unlike the playback positions: 1200 arrives at the needle as
    // it is.
    window->onNoClipClickedForSeek(1200);
    EXPECT_EQ(window->timeLineWidget()->needleTime(), 1200);
    // A reloaded asset takes the place of the clips made from its old path.
    CKSClip* clip = timeline->appendVideoTrack()->appendClip(makeClip("old.mp4", 2, "320x240"));
    ASSERT_NE(clip, nullptr);
    // The reload finds the clip by this attachment and not by the file it plays, which lies in the
    // test's folder under another path.
    clip->setAttachment("oriPath", "/old.mp4");
    window->timeLineWidget()->trackListWidget()->reloadFromTimeline(timeline);
    SKSAssetItemInfo reloaded;
    reloaded.filePath = makeClip("new.mp4", 2, "320x240");
    window->on_ReloadAsset(&reloaded, "/old.mp4");
    // The clip was put on the main track, which has index 1 on this timeline.
    EXPECT_EQ(timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->currentPath.toQString(),
              reloaded.filePath);
    // Playback stopped with the needle beyond the panel: it comes to the middle.
    CKSTimeLineWidget* panel = window->timeLineWidget();
    panel->initParams();
    panel->scrollBar()->setRange(0, 1000000);
    // Aims for twice the panel's width: at 1000 pixels wide and 0.1 pixels per millisecond that is
    // 20000 ms, or about 2000 pixels along. The wide scroll range above leaves room to bring it
    // back into view.
    panel->setNeedleTime(int64_t(2 * panel->width() / panel->pixPerMsec()));
    ASSERT_GT(panel->needle()->x(), panel->width());
    window->onPlaybackStopped(engineTimeline());
    EXPECT_EQ(panel->needle()->x(), panel->width() / 2);
    EXPECT_FALSE(window->playerPanel()->isPlaying());
}

} // namespace
