/*
 * Tests the player panel by driving its widgets, slots and events directly, with no sound output
 * or on-screen playback to set up. The fixture supplies the panel and the engine manager. Each
 * case puts a timeline into the panel, then clicks a button, chooses a ratio, reports a position
 * or sends an event. It then compares the labels, slider, live window geometry, timeline size and
 * undo history with fixed values. Media files are made when a case needs them. Times are in
 * microseconds, while the slider counts milliseconds.
 */
#include "app/player/KSPrograssSlider.h"
#include "app/player/controls/KSCustomeComboBox.h"
#include "app/timeline/KSClip.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"
#include "tests/app/player/KSPlayerTestSupport.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/support/EkTestTimes.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

namespace {

class KSPlayerPanelTest : public KSPlayerPanelFixture {
protected:
    // The widgets are found by object name, so a rename in the form makes these helpers return
    // null.
    QComboBox* ratioBox() const { return panel->findChild<QComboBox*>("comboBoxRatio"); }
    // Two labels share the name "label_text_color", one in the button row and one in the
    // full-screen bar. The search therefore has to start at the container, as a search from the
    // panel could find either of them.
    QLabel* currentTimeLabel() const
    {
        return panel->findChild<QWidget*>("widget_btns")->findChild<QLabel*>("label_text_color");
    }
    QLabel* fullscreenCurrentTimeLabel() const
    {
        return panel->controlBar()->findChild<QLabel*>("label_text_color");
    }
    CKSPrograssSlider* slider() const { return panel->findChild<CKSPrograssSlider*>(); }
    // Relative to the live window's parent, not to the screen, so a centred window shows its side
    // margin as x and its top margin as y.
    QRect liveWindowGeometry() const { return panel->liveWindow()->geometry(); }
    QSize timelineSize(const CKSTimeline* timeline) const
    {
        return {int(timeline->videoResolution().imageWidth),
                int(timeline->videoResolution().imageHeight)};
    }
    // Chooses the entry as a user does, and lets the delayed work run.
    void choose(int index)
    {
        // QComboBox signals a change only when the index differs. Choosing the entry already
        // selected does nothing, which is why cases that test "original" move to another entry
        // first.
        ratioBox()->setCurrentIndex(index);
        QTest::qWait(250);
    }
};

} // namespace

// Pins the names, sizes and texts of the form. The other cases find widgets by these names and
// compare with these texts, so a change here usually has to be carried over to them.
TEST_F(KSPlayerPanelTest, FormHasItsNamesSizesAndRatioEntries)
{
    EXPECT_EQ(panel->objectName(), "base_panel");
    EXPECT_EQ(panel->windowTitle(), "Frame");
    auto* title = panel->findChild<QWidget*>("widgetTitlePlayer");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->minimumHeight(), 40);
    EXPECT_EQ(title->maximumHeight(), 40);
    EXPECT_EQ(title->findChild<QLabel*>()->text(), "Player");
    EXPECT_EQ(panel->findChild<QWidget*>("widget_btns")->maximumHeight(), 44);
    // Comparing pointers shows that the named widget and the accessor give the same button.
    EXPECT_EQ(panel->findChild<QWidget*>("btnPlay"), panel->playButton());
    EXPECT_EQ(panel->findChild<QWidget*>("btnFullScreen")->minimumSize(), QSize(22, 22));
    EXPECT_EQ(currentTimeLabel()->text(), "00:00:00");
    EXPECT_EQ(currentTimeLabel()->size(), QSize(53, 18));

    QWidget* bar = panel->controlBar();
    EXPECT_EQ(bar->objectName(), "container_fs_btns");
    EXPECT_EQ(bar->size(), QSize(520, 32));
    // The full-screen bar exists from the start but stays hidden in the normal player.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(panel->normalSizeButton()->objectName(), "btn_transparent");
    EXPECT_EQ(panel->fullscreenPlayButton()->objectName(), "btn_transparent");
    EXPECT_EQ(slider()->objectName(), "slider_prograss");
    EXPECT_EQ(slider()->getStep(), 1000);

    EXPECT_EQ(panel->liveWindow()->fillMode(), CEkLiveWindowWidget::FillModePreserveAspectFit);
    auto* view = panel->liveWindow()->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(panel->acceptDrops());

    QComboBox* box = ratioBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), QSize(110, 20));
    // The leading spaces belong to the texts: an exact match such as " 1:1" fails without them.
    const QStringList texts{"original", "16:9", " 4:3", " 1:1", "  3:4", "  9:16"};
    ASSERT_EQ(box->count(), texts.size());
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemText(i), texts[i]);
        // The item data repeats the index, so entry and ratio type can be used as the same number.
        EXPECT_EQ(box->itemData(i).toInt(), i);
    }
    EXPECT_TRUE(showsPlay());
}

// The live window takes each ratio's shape in the area above the 90 pixels
// of title and buttons, centred; the view over it follows.
TEST_F(KSPlayerPanelTest, LiveWindowTakesTheRatiosShapeAtTwoPanelSizes)
{
    // Rectangles are indexed by ratio type and fractions are dropped. For 838x546 the area is
    // 838x456, so 9:16 gives a width of 456 * 9 / 16 = 256.5, cut to 256, and x = (838 - 256) / 2
    // = 291. For 500x800 the area is 500x710, so 16:9 gives a height of 500 * 9 / 16 = 281 and y =
    // (710 - 281) / 2 = 214.
    const struct {
        QSize panel;
        QRect byType[6];
    } sizes[] = {
        {{838, 546},
         {{0, 0, 838, 456},
          {14, 0, 810, 456},
          {115, 0, 608, 456},
          {191, 0, 456, 456},
          {248, 0, 342, 456},
          {291, 0, 256, 456}}},
        {{500, 800},
         {{0, 0, 500, 710},
          {0, 214, 500, 281},
          {0, 167, 500, 375},
          {0, 105, 500, 500},
          {0, 22, 500, 666},
          {50, 0, 399, 710}}},
    };
    panel->show();
    for (const auto& size : sizes) {
        for (int type = 0; type < 6; ++type) {
            {
                // With signals blocked the choice runs no handler, so the geometry checked below
                // comes from the resize alone.
                const QSignalBlocker blocker(ratioBox());
                ratioBox()->setCurrentIndex(type);
            }
            // Qt sends no resize event for an unchanged size. From the second type on the panel
            // already has the target size, so one pixel less comes first to make the layout run
            // with the new ratio.
            panel->resize(size.panel.width() - 1, size.panel.height());
            panel->resize(size.panel);
            QCoreApplication::processEvents();
            ASSERT_EQ(panel->size(), size.panel);
            EXPECT_EQ(liveWindowGeometry(), size.byType[type])
                << size.panel.width() << "x" << size.panel.height() << " type " << type;
            auto* view = panel->liveWindow()->findChild<QGraphicsView*>();
            EXPECT_EQ(view->geometry(), QRect(QPoint(0, 0), size.byType[type].size()));
            EXPECT_EQ(view->sceneRect(), QRectF(view->geometry()));
        }
    }
}

// The step is recorded with the choice: an undo straight after it takes
// back the ratio, not the edit before, and no step recorded later drops the
// redo.
TEST_F(KSPlayerPanelTest, ARatioChoiceResizesTheTimelineAndRecordsItsStepAtOnce)
{
    CKSTimeline* timeline = manager->createDefaultTimeline();
    panel->setCurrentTimeline(timeline, 0);
    const QSize before = timelineSize(timeline);
    timeline->appendVideoTrack();
    // Gives the history a step of its own before the ratio step, so that an undo going back too
    // far would lose the track.
    manager->saveCurrentOperator("add track");
    const int64_t tracks = timeline->videoTrackCount();
    KSCapturedLog log;
    // Set directly and not through choose(), which waits: the checks below must hold before the
    // event loop runs again.
    ratioBox()->setCurrentIndex(5);
    EXPECT_EQ(timelineSize(timeline), QSize(720, 1280));
    EXPECT_EQ(liveWindowGeometry(), QRect(291, 0, 256, 456));
    EXPECT_TRUE(log.contains("timeline w/h:[720-1280]"));
    const CKSUndoHistory& history = manager->undoHistory();
    // Guards the lookup of index() - 1 below, which would otherwise be negative.
    ASSERT_GE(history.index(), 1);
    EXPECT_EQ(history.nameAt(history.index()).toStdString(), "timelime ratio change");
    EXPECT_EQ(history.nameAt(history.index() - 1).toStdString(), "add track");
    EXPECT_TRUE(ratioBox()->itemIcon(5).isNull()) << "the closed box shows no icon";

    manager->undo();
    EXPECT_EQ(history.nameAt(history.index()).toStdString(), "add track");
    EXPECT_EQ(timelineSize(timeline), before);
    EXPECT_EQ(timeline->videoTrackCount(), tracks) << "the edit before stays";
    // A step recorded after the undo would cut off the redo branch, so this also shows that none
    // was added.
    EXPECT_TRUE(manager->canRedo());
}

// "original" takes the first main-track clip's picture as shown (upright,
// anamorphic pixels widened) and at most 720 pixels on its short side.
TEST_F(KSPlayerPanelTest, OriginalFollowsTheFirstClip)
{
    const QString portrait = makeClip("portrait.mp4", 1, "1080x1920");
    const std::string rotated = folder + "/rotated.mp4";
    // Copies the stream and sets only the rotation, so the stored frames stay 1080x1920 while the
    // picture as shown is 1920x1080.
    ASSERT_TRUE(KSRunFfmpeg("-i '" + portrait.toStdString() +
                            "' -c copy -metadata:s:v:0 rotate=90 '" + rotated + "'"));
    // Two worked rows: 4000x3000 is scaled by 720 / 3000 = 0.24 to 960x720. The anamorphic 720x576
    // is widened to 720 * 64 / 45 = 1024 and keeps its height, as 576 is already below 720.
    const struct {
        QString clip;
        QSize expected;
    } cases[] = {
        {makeClip("landscape.mp4", 1, "1920x1080"), {1280, 720}},
        {portrait, {720, 1280}},
        {QString::fromStdString(rotated), {1280, 720}},
        {makeImage("large.png", "4000x3000"), {960, 720}},
        {makeImage("odd.png", "1281x721"), {1280, 720}},
        {makeClip("anamorphic.mp4", 1, "720x576", "-vf setsar=64/45"), {1024, 576}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip.toStdString());
        CKSTimeline* timeline = timelineWith(c.clip);
        panel->setCurrentTimeline(timeline, 0);
        // Moves away from "original" first: it makes the later choice a real change and gives the
        // timeline a square size that no expected result equals.
        choose(3);
        ASSERT_EQ(timelineSize(timeline), QSize(720, 720));
        choose(0);
        EXPECT_EQ(timelineSize(timeline), c.expected);
        // With "original" the live window fills the whole area whatever the clip's shape; only the
        // timeline takes the clip's proportions.
        EXPECT_EQ(liveWindowGeometry(), QRect(0, 0, 838, 456));
    }
}

// Without a picture to follow, "original" changes nothing and records
// nothing, and says why: an empty main track, a first clip whose file
// cannot be read any more, and one that plays sound only.
TEST_F(KSPlayerPanelTest, OriginalWithoutAReadablePictureKeepsSizeLayoutAndHistory)
{
    const QString clip = makeClip("clip.mp4", 1);
    const std::string broken = folder + "/broken.mp4";
    // Has the name of a video but text as content, so the file exists and fails only when it is
    // read as media.
    std::ofstream(broken) << "not a video";
    const std::string sound = folder + "/sound.mp3";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=1 '" + sound + "'"));
    // The first row adds no clip, and its empty message skips the log check.
    const struct {
        std::string firstClipPath;
        QString message;
    } cases[] = {
        {{}, {}},
        {broken, "file is not supported: " + QString::fromStdString(broken)},
        {sound, "file type is not supported: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstClipPath);
        CKSTimeline* timeline = manager->createDefaultTimeline();
        if (!c.firstClipPath.empty()) {
            // The clip is appended from a readable file and its path swapped afterwards, so that
            // appending succeeds and only the later look at the first clip meets the bad file.
            CKSClip* first = timeline->appendVideoTrack()->appendClip(clip);
            ASSERT_NE(first, nullptr);
            first->currentPath = CEkString(c.firstClipPath.c_str());
        }
        panel->setCurrentTimeline(timeline, 0);
        choose(3);
        const QRect square = liveWindowGeometry();
        // Lets delayed work from the square choice finish before the steps are counted, or a late
        // step would be blamed on "original".
        QTest::qWait(250);
        const int steps = manager->undoHistory().size();
        KSCapturedLog log;
        choose(0);
        // The size is still that of the 1:1 choice, and the window below keeps the square as well
        // instead of filling the area.
        EXPECT_EQ(timelineSize(timeline), QSize(720, 720));
        EXPECT_EQ(liveWindowGeometry(), square);
        QTest::qWait(250);
        EXPECT_EQ(manager->undoHistory().size(), steps);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(log.contains(c.message)) << log.lines.join("\n").toStdString();
        }
    }
}

TEST_F(KSPlayerPanelTest, SyncWithTheTimelineSelectsItsShapeSilently)
{
    CKSTimeline* timeline = manager->createDefaultTimeline();
    // A square that differs from the 720x720 a choice of 1:1 sets, so the last check can tell
    // selecting the entry from applying it.
    ASSERT_TRUE(timeline->changeVideoSize(1000, 1000, 1));
    panel->setCurrentTimeline(timeline, 0);
    QSignalSpy changed(ratioBox(), QOverload<int>::of(&QComboBox::currentIndexChanged));
    QSignalSpy recorded(manager, &CKSEngineManager::signal_saveCurrentOperation);
    panel->syncRatioWithTimeline();
    EXPECT_EQ(ratioBox()->currentText(), " 1:1");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(liveWindowGeometry(), QRect(191, 0, 456, 456));
    // A delayed record would arrive in this time; counting at once could miss it.
    QTest::qWait(250);
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_EQ(timelineSize(timeline), QSize(1000, 1000));
}

// A timeline is shown with its duration; a null one changes nothing, and
// without a duration the play buttons do nothing.
TEST_F(KSPlayerPanelTest, NothingPlaysWithoutATimelineOrADuration)
{
    // The first click comes before any timeline is set; the later ones meet a timeline whose
    // duration is 0.
    panel->playButton()->click();
    EXPECT_FALSE(panel->isPlaying());

    CKSTimeline* empty = manager->createDefaultTimeline();
    panel->setCurrentTimeline(empty, 0);
    EXPECT_EQ(panel->duration(), 0);
    panel->playButton()->click();
    panel->fullscreenPlayButton()->click();
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_TRUE(showsPlay());

    // A title other than the default "Player", so that a reset by the null timeline would be
    // noticed.
    panel->setTitle("Elsewhere");
    // The time passed is not 0, so the check of currentTime() below shows that the whole call is
    // dropped, its time included.
    panel->setCurrentTimeline(nullptr, 5 * kSecond);
    EXPECT_EQ(panel->currentTimeline(), empty);
    EXPECT_EQ(panel->currentTime(), 0);
    EXPECT_EQ(panel->findChild<QWidget*>("widgetTitlePlayer")->findChild<QLabel*>()->text(),
              "Elsewhere");
}

// Positions show in both time labels and on the slider; the end of the
// timeline leaves the panel resting at the start, not playing, with the
// duration on show.
TEST_F(KSPlayerPanelTest, APositionAtTheEndRestsAtTheStart)
{
    CKSTimeline* timeline = timelineWith(makeClip("clip.mp4", 2));
    panel->setCurrentTimeline(timeline, 0);
    ASSERT_EQ(panel->duration(), 2 * kSecond);
    // Takes the last label in the button row as the duration, so a label added after it in the
    // form would be picked instead.
    auto* duration = panel->findChild<QWidget*>("widget_btns")->findChildren<QLabel*>().last();
    EXPECT_EQ(duration->text(), "00:00:02");
    EXPECT_EQ(slider()->maximum(), 2000);

    // Calls the slot directly, with no play pressed: a reported position alone puts the panel into
    // the playing state. 1500000 shows as 00:00:01, whole seconds rounded down, and as 1500 on the
    // slider.
    panel->onPlaybackPosition(1500000);
    EXPECT_TRUE(panel->isPlaying());
    EXPECT_TRUE(showsPause());
    EXPECT_EQ(currentTimeLabel()->text(), "00:00:01");
    EXPECT_EQ(fullscreenCurrentTimeLabel()->text(), "00:00:01");
    EXPECT_EQ(slider()->value(), 1500);

    panel->onPlaybackPosition(2 * kSecond);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_TRUE(showsPlay());
    // The time and the display part here: currentTime() goes back to 0 for the next play, while
    // the labels and the slider stay at the end.
    EXPECT_EQ(panel->currentTime(), 0);
    EXPECT_EQ(currentTimeLabel()->text(), "00:00:02");
    EXPECT_EQ(fullscreenCurrentTimeLabel()->text(), "00:00:02");
    EXPECT_EQ(slider()->value(), 2000);
    EXPECT_EQ(manager->getStreamingEngineState(), 0);

    // In preview mode the reported position stands.
    timeline->previewStartPosition = 0;
    timeline->setPreviewMode(true);
    // The same position that stopped the panel above now leaves it playing at 2 s, so the rest at
    // the end depends on the mode.
    panel->onPlaybackPosition(2 * kSecond);
    EXPECT_TRUE(panel->isPlaying());
    EXPECT_EQ(panel->currentTime(), 2 * kSecond);
}

TEST_F(KSPlayerPanelTest, ASeekAtOrPastTheEndStopsAndShowsPlay)
{
    CKSTimeline* timeline = timelineWith(makeClip("clip.mp4", 2));
    panel->setCurrentTimeline(timeline, 0);
    // Brings the panel into the playing state without running the engine's playback.
    panel->onPlaybackPosition(kSecond);
    ASSERT_TRUE(panel->isPlaying());

    panel->onTimelineSeekChange(500000);
    EXPECT_TRUE(panel->isPlaying()) << "a seek inside the timeline keeps playing";
    EXPECT_EQ(panel->currentTime(), 500000);

    // The clip lasts 2 s. Unlike a played position at the end, a seek beyond it does not return to
    // 0: the time and the label keep the 3 s asked for.
    panel->onTimelineSeekChange(3 * kSecond);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_TRUE(showsPlay());
    EXPECT_EQ(panel->currentTime(), 3 * kSecond);
    EXPECT_EQ(currentTimeLabel()->text(), "00:00:03");
}

// While the slider is held, the engine's positions do not move it.
TEST_F(KSPlayerPanelTest, APressedSliderHoldsOffPositions)
{
    CKSTimeline* timeline = timelineWith(makeClip("clip.mp4", 2));
    panel->setCurrentTimeline(timeline, 0);
    // Emits the signal itself, so the case needs no mouse position on the handle. The position
    // that follows is dropped whole: it changes neither the time nor the playing state.
    emit slider()->sliderPressed();
    panel->onPlaybackPosition(kSecond);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_EQ(panel->currentTime(), 0);
}

TEST_F(KSPlayerPanelTest, EscapeAsksForTheNormalPlayerAndCloseRequestsAreIgnored)
{
    QSignalSpy normal(panel.get(), &CKSPlayerPanel::signalPlayNormal);
    for (int key : {Qt::Key_Space, Qt::Key_A, Qt::Key_Return})
        QTest::keyClick(panel.get(), Qt::Key(key));
    EXPECT_EQ(normal.count(), 0);
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_EQ(normal.count(), 1);

    panel->show();
    // QWidget::close() returns false when the close event is ignored, and the panel stays visible.
    EXPECT_FALSE(panel->close());
    EXPECT_TRUE(panel->isVisible());

    QSignalSpy fullscreen(panel.get(), &CKSPlayerPanel::signalFullscreenClicked);
    panel->findChild<QPushButton*>("btnFullScreen")->click();
    EXPECT_EQ(fullscreen.count(), 1);
}

// Only drags in the application's format are welcome, and a drop yields
// nothing unless it names a live drag record of this process.
TEST_F(KSPlayerPanelTest, DropsWithoutALiveDragRecordAreIgnored)
{
    QSignalSpy added(panel.get(), &CKSPlayerPanel::signalAddItem);
    QMimeData other;
    other.setText("clip.mp4");
    QDragEnterEvent enterOther(QPoint(5, 5), Qt::MoveAction, &other, Qt::LeftButton,
                               Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &enterOther);
    EXPECT_FALSE(enterOther.isAccepted());

    SKSAssetItemInfo record;
    QMimeData stale;
    // The data is the address of the record as decimal text. The record exists, but no drag is
    // running for it, so the address names no live drag record.
    stale.setData("clipvideomimedata", QByteArray::number(qlonglong(uintptr_t(&record))));
    // Offers both copy and move, to see that the panel settles on move.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &stale, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &enter);
    // Entering is judged by the format alone; whether the record is live matters only at the drop,
    // which is refused below.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);

    for (const QMimeData* data : {static_cast<const QMimeData*>(&other),
                                  static_cast<const QMimeData*>(&stale)}) {
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_EQ(added.count(), 0);
}

// A preview whose file cannot be read leaves no timeline and the title as
// it was.
TEST_F(KSPlayerPanelTest, AnUnreadablePreviewLeavesTheTitle)
{
    // Starts with a timeline in place, so that the null pointer below shows the failed preview
    // took it away.
    panel->setCurrentTimeline(manager->createDefaultTimeline(), 0);
    SKSAssetItemInfo item;
    item.itemType = KSItemVideo;
    item.filePath = QString::fromStdString(folder + "/missing.mp4");
    item.duration = kSecond;
    panel->loadPreviewAsset(item);
    EXPECT_EQ(panel->currentTimeline(), nullptr);
    EXPECT_EQ(panel->findChild<QWidget*>("widgetTitlePlayer")->findChild<QLabel*>()->text(),
              "Player");
    EXPECT_FALSE(panel->isPlaying());
}
