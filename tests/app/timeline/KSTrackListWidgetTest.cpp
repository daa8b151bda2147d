#include "app/timeline/KSTrackListWidget.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/shell/project/KSMissingMedia.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSMainTrackAudioSwitch.h"
#include "app/timeline/KSTimelineFilter.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts the paint events a widget receives.
class KSPaintCounter : public QObject {
public:
    explicit KSPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// While it lives, reads the refusal the editor shows and closes it, as the
// user does.
class KSRefusalReader {
public:
    KSRefusalReader()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<CKSMsgDialog*>(QApplication::activeModalWidget())) {
                text = box->findChild<QLabel*>("label_16px")->text();
                box->reject();
            }
        });
        m_timer.start(10);
    }
    QString text;

private:
    QTimer m_timer;
};

class KSTrackListWidgetTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        qRegisterMetaType<CKSClipWidget*>("CKSClipWidget*");
        qRegisterMetaType<int64_t>("int64_t");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        CKSTrackWidget::s_videoTrackCount = 0;
        CKSTrackWidget::setCurClipWidget(nullptr);
        KSSetTimelineScale(30);
        list = std::make_unique<CKSTrackListWidget>();
        list->resize(1200, 400);
        list->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KSEngineManagerFixture::TearDown();
    }
    QString media()
    {
        if (mediaPath.isEmpty())
            mediaPath = makeClip("clip.mp4", 10, "320x240");
        return mediaPath;
    }
    std::vector<int> rowKinds() const
    {
        std::vector<int> kinds;
        for (int row = 0; row < list->count(); ++row)
            kinds.push_back(list->trackAt(row)->getTrackType());
        return kinds;
    }
    int nullRowHeight() const { return list->item(0)->sizeHint().height(); }
    CKSVideoTrack* videoTrackWithClips(int uiIndex, std::initializer_list<int64_t> lengths)
    {
        CKSVideoTrack* track = timeline->appendVideoTrack();
        track->uiIndex = uiIndex;
        for (int64_t length : lengths)
            track->appendClipWithTrim(media(), 0, length * kMsec);
        return track;
    }

    CKSTimeline* timeline = nullptr;
    std::unique_ptr<CKSTrackListWidget> list;
    QString mediaPath;
};

TEST_F(KSTrackListWidgetTest, ANewProjectShowsTheMainRowBetweenTwoNullRows)
{
    EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Main, BottomNull}));
    EXPECT_EQ(list->trackAt(1), list->mainRow());
    EXPECT_TRUE(list->mainRow()->isMainTrack);
    EXPECT_EQ(list->mainRow()->trackIndex(), 1);
    EXPECT_EQ(list->audioSwitch()->size(), QSize(130, 76));
    EXPECT_EQ(list->viewport()->objectName(), "trackListWidget");
    EXPECT_EQ(list->trackAt(-1), nullptr);

    // The null rows share the room the real rows leave.
    EXPECT_EQ(nullRowHeight(), (400 - 76 - 40) / 2);
    EXPECT_EQ(list->item(2)->sizeHint().height(), 142);
    for (int i = 0; i < 4; ++i)
        list->insertTrackRow(Video, 1, false);
    EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 4);
    list->updateNullRowHeights();
    EXPECT_EQ(nullRowHeight(), 40) << "5 x 76 + 80 reaches the height";
}

// A clip playing the stand-in of a file gone missing goes by the missing
// file's name on its row.
TEST_F(KSTrackListWidgetTest, StandInsGoByTheNamesOfTheMissingFiles)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000});
    CKSClip* standIn =
        main->appendClipWithTrim(KSMissingMediaPath(KSMissingMediaKind::Video), 0, 2000 * kMsec);
    ASSERT_NE(standIn, nullptr);
    standIn->setAttachment(KSOriginalPathKey(), "/gone/holiday.mp4");
    CKSAudioTrack* music = timeline->appendAudioTrack();
    music->uiIndex = 2; // the row below the main row
    CKSClip* silence =
        music->appendClipWithTrim(KSMissingMediaPath(KSMissingMediaKind::Audio), 0, 1000 * kMsec);
    ASSERT_NE(silence, nullptr);
    silence->setAttachment(KSOriginalPathKey(), "/gone/song.mp3");
    list->reloadFromTimeline(timeline);
    QStringList labels;
    for (int row = 0; row < list->count(); ++row)
        for (const CKSClipWidget* clip : list->trackAt(row)->clipWidgets())
            labels << clip->label();
    EXPECT_EQ(labels, QStringList({"clip.mp4", "holiday.mp4", "song.mp3"}));
    // The browser's tiles of the missing files count these uses.
    EXPECT_EQ(list->usedMediaPaths(),
              QStringList({media(), "/gone/holiday.mp4", "/gone/song.mp3"}));
}

TEST_F(KSTrackListWidgetTest, ReloadBuildsRowsByRowIndexAndDropsEmptyOnes)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000, 3000});
    CKSVideoTrack* upper = videoTrackWithClips(1, {1000});
    videoTrackWithClips(3, {1000}); // row 2 is missing: this one gets no row
    CKSAudioTrack* audio = timeline->appendAudioTrack();
    audio->uiIndex = 3;
    audio->appendClip(media());
    QSignalSpy used(list.get(), &CKSTrackListWidget::signalAssetRefCountChanged);

    list->reloadFromTimeline(timeline);
    EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Video, Main, Audio, BottomNull}));
    EXPECT_EQ(list->trackAt(1)->track(), upper);
    EXPECT_EQ(list->mainRow()->track(), main);
    EXPECT_EQ(list->trackAt(3)->track(), audio);
    EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 1);
    EXPECT_EQ(main->uiIndex, 2) << "renumbered";
    EXPECT_FALSE(list->mainRow()->tipWidget()->isVisible());
    ASSERT_EQ(used.count(), 1);
    // The audio of a video file is the video's own: one path per clip widget.
    EXPECT_EQ(used.last().at(0).toStringList().size(), 3);
    EXPECT_TRUE(used.last().at(1).toBool());

    list->reloadFromTimeline(nullptr);
    EXPECT_EQ(list->count(), 5);
}

// A reload (after an edit applied to all clips, say) keeps the clip that was
// current, on whichever row: the rows built after it must not take over.
TEST_F(KSTrackListWidgetTest, ReloadKeepsTheCurrentClipOfAnyRow)
{
    videoTrackWithClips(-1, {2000});
    for (int uiIndex : {2, 3}) {
        CKSAudioTrack* audio = timeline->appendAudioTrack();
        audio->uiIndex = uiIndex;
        audio->appendClip(media());
    }
    list->reloadFromTimeline(timeline);
    ASSERT_EQ(rowKinds(), (std::vector<int>{TopNull, Main, Audio, Audio, BottomNull}));
    for (int row : {1, 2, 3}) {
        CKSClipWidget* chosen = list->trackAt(row)->clipWidgetAt(0);
        chosen->setSelected(true);
        CKSTrackWidget::setCurClipWidget(chosen);
        list->reloadFromTimeline(timeline);
        CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        ASSERT_NE(current, nullptr) << row;
        EXPECT_EQ(current, list->trackAt(row)->clipWidgetAt(0)) << row;
        for (int other : {1, 2, 3})
            EXPECT_EQ(list->trackAt(other)->clipWidgetAt(0)->isSelected(), other == row) << row;
    }
}

// A transition marker that was current is current again after an undo, a
// redo or a reload: the marker between the same two clips, selected.
TEST_F(KSTrackListWidgetTest, UndoAndReloadKeepTheCurrentTransitionMarker)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000, 2000, 2000});
    manager->saveCurrentOperator("before");
    ASSERT_NE(main->setBuiltinTransition(1, "Fade"), nullptr);
    manager->saveCurrentOperator("fade");
    list->reloadFromTimeline(timeline);
    CKSTrackWidget* row = list->mainRow();
    ASSERT_EQ(row->transitionWidgets().size(), 2);
    CKSClipWidget* marker = row->transitionWidgets().at(1);
    marker->setSelected(true);
    CKSTrackWidget::setCurClipWidget(marker);

    const std::pair<const char*, std::function<void()>> steps[] = {
        {"undo", [&] { list->undo(); }},
        {"redo", [&] { list->redo(); }},
        {"reload", [&] { list->reloadFromTimeline(timeline); }},
        {"row rebuild", [&] { row->rebuildClipWidgets(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        ASSERT_EQ(row->transitionWidgets().size(), 2);
        CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current, row->transitionWidgets().at(1));
        EXPECT_TRUE(current->isSelected());
        EXPECT_EQ(current->getPreClipWidget(), row->clipWidgetAt(1));
        for (int clip = 0; clip < row->clipWidgets().size(); ++clip)
            EXPECT_FALSE(row->clipWidgetAt(clip)->isSelected()) << clip;
    }
}

TEST_F(KSTrackListWidgetTest, AnUndoThatEmptiesAVideoTrackLeavesNoRowForIt)
{
    videoTrackWithClips(-1, {2000});
    CKSVideoTrack* upper = videoTrackWithClips(1, {});
    manager->saveCurrentOperator("before");
    upper->appendClipWithTrim(media(), 0, 1000 * kMsec);
    manager->saveCurrentOperator("add clip");
    list->reloadFromTimeline(timeline);
    ASSERT_EQ(rowKinds(), (std::vector<int>{TopNull, Video, Main, BottomNull}));

    list->undo();
    EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Main, BottomNull}));
    EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 0);
    list->redo();
    EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Video, Main, BottomNull}));
    EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 1);
}

// On a project with more rows than the list shows, an undo or redo leaves
// the view on the rows the user had scrolled to, not at the top.
TEST_F(KSTrackListWidgetTest, UndoAndRedoKeepTheRowsScrolledTo)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000});
    for (int uiIndex = 1; uiIndex <= 4; ++uiIndex)
        videoTrackWithClips(uiIndex, {1000});
    for (int uiIndex = 6; uiIndex <= 8; ++uiIndex) {
        CKSAudioTrack* audio = timeline->appendAudioTrack();
        audio->uiIndex = uiIndex;
        audio->appendClip(media());
    }
    manager->saveCurrentOperator("before");
    main->appendClipWithTrim(media(), 0, 1000 * kMsec);
    manager->saveCurrentOperator("add clip");
    list->reloadFromTimeline(timeline);
    QCoreApplication::processEvents();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows outgrow the list";
    bar->setValue(bar->maximum());
    const int scrolledTo = bar->value();
    const int mainRowTop = list->visualItemRect(list->item(5)).top();

    list->undo();
    EXPECT_EQ(bar->value(), scrolledTo) << "after undo";
    EXPECT_EQ(list->visualItemRect(list->item(5)).top(), mainRowTop);
    list->redo();
    EXPECT_EQ(bar->value(), scrolledTo) << "after redo";
    EXPECT_EQ(list->trackAt(5), list->mainRow());
}

// An add that ends without a clip (a refused or cancelled drop) takes away
// the row made for it; the rows below it are numbered again, so that the
// next rebuild from the model still shows them.
TEST_F(KSTrackListWidgetTest, TheRowOfAnEndedAddLeavesTheOthersNumbered)
{
    videoTrackWithClips(-1, {2000});
    CKSVideoTrack* upper = videoTrackWithClips(1, {1000});
    list->reloadFromTimeline(timeline);
    const std::vector<int> shown{TopNull, Video, Main, BottomNull};
    ASSERT_EQ(rowKinds(), shown);

    list->insertTrackRow(Effect, 1, false);
    list->renumberRows();
    ASSERT_EQ(upper->uiIndex, 2);
    list->onClipAddStateChanged(AddIdle);
    EXPECT_EQ(rowKinds(), shown);
    EXPECT_EQ(upper->uiIndex, 1);
    list->reloadFromTimeline(timeline);
    EXPECT_EQ(rowKinds(), shown);
}

TEST_F(KSTrackListWidgetTest, ATimelineWithoutAMainTrackShowsThePlaceholder)
{
    QSignalSpy updated(list.get(), &CKSTrackListWidget::updateTrack);
    list->reloadFromTimeline(timeline);
    EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Main, BottomNull}));
    EXPECT_EQ(list->mainRow()->track(), nullptr);
    EXPECT_TRUE(list->mainRow()->tipWidget()->isVisible());
    EXPECT_GE(updated.count(), 1);
}

TEST_F(KSTrackListWidgetTest, FindsTheNearestEditPoint)
{
    videoTrackWithClips(-1, {2000, 3000});
    list->reloadFromTimeline(timeline);
    const struct {
        int64_t time;
        bool forward;
        int64_t expected;
    } cases[] = {
        {1000, true, 2000},  {1000, false, 0},
        {2050, false, 0},                        // near the first clip's out point: its in point
        {2050, true, 5000},                      // near the next clip's in point: its out point
        {6000, false, 5000}, {6000, true, 6000}, // nothing after the last clip
        {0, false, 0},       {0, true, 2000},    // nothing before the first clip
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->findEditPoint(c.time, c.forward), c.expected)
            << c.time << (c.forward ? " forward" : " backward");
}

// Clips shorter than the tolerance (a frame or three) neither trap the
// jumps nor hide the timeline's end.
TEST_F(KSTrackListWidgetTest, EditPointJumpsPassClipsShorterThanTheTolerance)
{
    videoTrackWithClips(-1, {2000, 40, 120});
    list->reloadFromTimeline(timeline);
    const struct {
        int64_t time;
        bool forward;
        int64_t expected;
    } cases[] = {
        {2000, true, 2040},  {2040, true, 2160}, {2160, true, 2160},
        {2160, false, 2040}, {2040, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->findEditPoint(c.time, c.forward), c.expected)
            << c.time << (c.forward ? " forward" : " backward");
}

TEST_F(KSTrackListWidgetTest, MutingTheMainTrackRestoresItsVolume)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000});
    main->setVolume(0.8f);
    list->reloadFromTimeline(timeline);
    list->onMuteClicked(true);
    EXPECT_EQ(main->getVolume(), 0.0f);
    list->onMuteClicked(false);
    EXPECT_FLOAT_EQ(main->getVolume(), 0.8f);
}

// Muting and unmuting are undo steps of their own: an undo after them
// gives back the sound or the silence, and nothing else.
TEST_F(KSTrackListWidgetTest, MutingTheMainTrackIsAnUndoStep)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000});
    main->setVolume(0.8f);
    list->reloadFromTimeline(timeline);
    manager->saveCurrentOperator("seed");
    const int steps = manager->undoHistory().size();
    const auto mainTrack = [this] { return manager->currentTimeline->getVideoTrackByIndex(1); };
    const auto mainVolume = [&] { return mainTrack() ? mainTrack()->getVolume() : -1.0f; };
    list->onMuteClicked(true);
    list->onMuteClicked(false);
    list->onMuteClicked(true);
    EXPECT_EQ(manager->undoHistory().size(), steps + 3);
    // Each undo lands on the step before, and names it.
    EXPECT_EQ(manager->undo(), "unmute main track");
    EXPECT_FLOAT_EQ(mainVolume(), 0.8f);
    EXPECT_EQ(manager->undo(), "mute main track");
    EXPECT_FLOAT_EQ(mainVolume(), 0.0f);
    ASSERT_NE(mainTrack(), nullptr);
    EXPECT_EQ(mainTrack()->clipCount(), 1u);
}

// A main track read silent (a draft saved muted) shows the switch off, and
// unmuting gives it its sound back; a second mute keeps the volume to
// restore.
TEST_F(KSTrackListWidgetTest, ATrackReadMutedComesBackWithItsSound)
{
    CKSVideoTrack* main = videoTrackWithClips(-1, {2000});
    main->setVolume(0);
    list->reloadFromTimeline(timeline);
    QPushButton* button = list->audioSwitch()->button();
    EXPECT_FALSE(button->isChecked());
    button->click();
    EXPECT_TRUE(button->isChecked());
    EXPECT_FLOAT_EQ(main->getVolume(), 1.0f);
    list->onMuteClicked(true);
    list->onMuteClicked(true);
    list->onMuteClicked(false);
    EXPECT_FLOAT_EQ(main->getVolume(), 1.0f);

    main->setVolume(0.5f);
    list->reloadFromTimeline(timeline);
    EXPECT_TRUE(button->isChecked()) << "a track with sound shows the switch on";
}

TEST_F(KSTrackListWidgetTest, PressesAndHoversAskForTimes)
{
    CKSTrackWidget::setTimeZeroX(140);
    CKSTrackWidget::setPixPerMsec(0.5);
    QSignalSpy seek(list.get(), &CKSTrackListWidget::signalNoClipClickedForSeek);
    KSSendMouse(list->viewport(), QEvent::MouseButtonPress, QPoint(340, 390));
    ASSERT_EQ(seek.count(), 1);
    EXPECT_EQ(seek.last().at(0).value<int64_t>(), 400);
    // Left of time zero: the start, never a time before it.
    KSSendMouse(list->viewport(), QEvent::MouseButtonPress, QPoint(40, 390));
    EXPECT_EQ(seek.last().at(0).value<int64_t>(), 0);
    KSSendMouse(list->viewport(), QEvent::MouseButtonPress, QPoint(340, 390), Qt::RightButton);
    EXPECT_EQ(seek.count(), 2);

    QSignalSpy show(list.get(), &CKSTrackListWidget::showPreviewLineAndSeekCurTime);
    QSignalSpy hide(list.get(), &CKSTrackListWidget::hidePreviewLineAndSeekOldTime);
    QMouseEvent hover(QEvent::MouseMove, QPoint(300, 390), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &hover);
    ASSERT_EQ(show.count(), 1);
    EXPECT_EQ(show.last().at(0).toInt(), 296);
    QMouseEvent held(QEvent::MouseMove, QPoint(300, 390), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &held);
    EXPECT_EQ(hide.count(), 1);
}

TEST_F(KSTrackListWidgetTest, ControlWheelIsLeftToThePanel)
{
    for (int i = 0; i < 6; ++i)
        list->insertTrackRow(Video, 1, false);
    QCoreApplication::processEvents();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(300, 200), list->viewport()->mapToGlobal(QPoint(300, 200)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(list->viewport(), &event);
    };
    wheel(Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    wheel(Qt::NoModifier);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(KSTrackListWidgetTest, InsertLineMarksTheSideOfARow)
{
    const QRect main = list->visualItemRect(list->item(1));
    list->onShowInsertPosLine(list->mainRow(), BelowRow, true);
    EXPECT_TRUE(list->insertLineShown());
    EXPECT_EQ(list->insertLine(), QLine(0, main.bottom() + 5, main.right(), main.bottom() + 5));
    list->onShowInsertPosLine(list->mainRow(), AboveRow, true);
    EXPECT_EQ(list->insertLine().y1(), main.top() - 6);

    QImage image(list->viewport()->size(), QImage::Format_ARGB32);
    list->viewport()->render(&image);
    EXPECT_EQ(QColor(image.pixel(300, main.top() - 6)), QColor("#4388FF"));
    // Rows hide the line naming none, and the screen must follow.
    KSPaintCounter counter(list->viewport());
    QCoreApplication::processEvents();
    counter.paints = 0;
    list->onShowInsertPosLine(nullptr, BelowRow, false);
    EXPECT_FALSE(list->insertLineShown());
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// Five overlay rows are as many as the editor makes: a clip dragged from a
// row onto the empty row above them all gets a row of its own there while
// there are fewer; with five it is refused with the message that says so,
// as a drop there from the browser is, and stays where it was.
TEST_F(KSTrackListWidgetTest, AClipDraggedOntoTheTopEmptyRowMakesNoSixthOverlayRow)
{
    list->resize(1200, 900);
    videoTrackWithClips(-1, {8000});
    for (int rows : {4, 5}) {
        SCOPED_TRACE(rows);
        while (timeline->videoTrackCount() > 2)
            timeline->removeVideoTrack(2);
        videoTrackWithClips(1, {1000, 1000});
        for (int uiIndex = 2; uiIndex <= rows; ++uiIndex)
            videoTrackWithClips(uiIndex, {1000});
        list->reloadFromTimeline(timeline);
        QCoreApplication::processEvents();
        ASSERT_EQ(CKSTrackWidget::s_videoTrackCount, rows);
        const std::vector<int> kinds = rowKinds();
        const int64_t tracks = timeline->videoTrackCount();

        CKSTrackWidget* top = list->trackAt(1);
        auto* topTrack = static_cast<CKSVideoTrack*>(top->track());
        CKSClipWidget* clip = top->clipWidgets().first();
        CKSTrackWidget::setCurClipWidget(clip);
        const QPoint press = clip->geometry().center();
        CKSTrackWidget* topNull = list->trackAt(0);
        const QPoint onTopNull =
            top->mapFromGlobal(topNull->mapToGlobal(QPoint(press.x(), topNull->height() / 2)));
        manager->saveCurrentOperator("rows");
        const int steps = manager->undoHistory().size();
        KSRefusalReader refusal;
        KSDrag(top, press, onTopNull);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(list->trackAt(0)->clipWidgets().isEmpty());
        if (rows < 5) {
            EXPECT_TRUE(refusal.text.isEmpty());
            EXPECT_EQ(timeline->videoTrackCount(), tracks + 1);
            EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, rows + 1);
            EXPECT_EQ(topTrack->clipCount(), 1);
            EXPECT_EQ(manager->undoHistory().size(), steps + 1);
            continue;
        }
        EXPECT_EQ(refusal.text, "There are already 5 video tracks");
        EXPECT_EQ(timeline->videoTrackCount(), tracks);
        EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 5);
        EXPECT_EQ(rowKinds(), kinds);
        ASSERT_EQ(topTrack->clipCount(), 2);
        EXPECT_EQ(topTrack->getClipByIndex(0)->getInPoint(), 0);
        EXPECT_EQ(list->trackAt(1)->clipWidgets().size(), 2);
        EXPECT_EQ(manager->undoHistory().size(), steps) << "a refused move records no step";
    }
}

// Clips dragged with the mouse between rows and within one, and what the
// edit panel is told the current clip is after the drop.
class KSTrackListWidgetDropTest : public KSTrackListWidgetTest {
protected:
    void SetUp() override
    {
        KSTrackListWidgetTest::SetUp();
        manager->startHistoryAt("empty");
        auto report = [this](const char* signal, const CKSClipWidget* clip) {
            lastReported[signal] = clip ? clip->getModelObject() : nullptr;
            reported[signal].push_back(clip);
        };
        QObject::connect(list.get(), &CKSTrackListWidget::curEditClipChanged,
                         [=] { report("curEditClipChanged", CKSTrackWidget::curClipWidget()); });
        QObject::connect(list.get(), &CKSTrackListWidget::updateTrack,
                         [=] { report("updateTrack", CKSTrackWidget::curClipWidget()); });
        QObject::connect(list.get(), &CKSTrackListWidget::clipClicked,
                         [=](CKSClipWidget* clip) { report("clipClicked", clip); });
    }
    // After a refused drop the dragged clip, back in its row, is the one
    // selected, and the one the edit panel is last told of by each signal
    // it follows.
    void expectDraggedClipCurrent(const CKSTrackWidget* from, const QObject* dragged)
    {
        const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->getModelObject(), dragged);
        EXPECT_EQ(current->trackWidget(), from);
        expectOnlyCurrentSelected();
        for (const char* signal : {"curEditClipChanged", "updateTrack", "clipClicked"})
            EXPECT_EQ(lastReported[signal], dragged) << signal;
    }
    void expectOnlyCurrentSelected()
    {
        const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        for (int row = 0; row < list->count(); ++row)
            for (const CKSClipWidget* clip : list->trackAt(row)->clipWidgets())
                EXPECT_EQ(clip->isSelected(), clip == current) << "row " << row;
        // Only the current clip's own transitions are hidden.
        for (const CKSClipWidget* transition : list->mainRow()->transitionWidgets())
            EXPECT_EQ(transition->isHidden(),
                      current && (transition == current->getPreTransitionWidget() ||
                                  transition == current->getPostTransitionWidget()));
    }
    // Each row shown: its kind and the times of its clip widgets.
    std::string rowsShown() const
    {
        std::string rows;
        for (int row = 0; row < list->count(); ++row) {
            rows += std::to_string(list->trackAt(row)->getTrackType()) + "[";
            for (const CKSClipWidget* clip : list->trackAt(row)->clipWidgets())
                rows += std::to_string(clip->getInPoint()) + "-" +
                        std::to_string(clip->getOutPoint()) + " ";
            rows += "] ";
        }
        return rows;
    }
    QByteArray projectXml() const
    {
        return manager->writeProjectXml(manager->currentTimeline.data(), 0, {}, {});
    }
    // Presses on the clip widget, moves in steps by `offset` and releases
    // there; what the panel is told is recorded from the release on.
    void dragClip(CKSClipWidget* clip, QPoint offset, int steps = 4)
    {
        CKSTrackWidget* row = clip->trackWidget();
        const QPoint press = clip->geometry().center();
        KSSendMouse(row, QEvent::MouseButtonPress, press);
        for (int i = 1; i <= steps; ++i)
            KSSendMouse(row, QEvent::MouseMove, press + offset * i / steps);
        lastReported.clear();
        reported.clear();
        KSSendMouse(row, QEvent::MouseButtonRelease, press + offset);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The offset from a clip widget's row to the same x on another row.
    static QPoint rowOffset(const CKSTrackWidget* from, const CKSTrackWidget* onto)
    {
        return QPoint(0, onto->mapToGlobal(QPoint(0, onto->height() / 2)).y() -
                             from->mapToGlobal(QPoint(0, from->height() / 2)).y());
    }
    std::map<std::string, const QObject*> lastReported;
    std::map<std::string, std::vector<const CKSClipWidget*>> reported;
};

// Drops another row refuses with no new row offered. Rows: a filter's
// effect row, an overlay row of one caption, the main row.
class KSTrackListWidgetRefusedDropTest : public KSTrackListWidgetDropTest {
protected:
    void SetUp() override
    {
        KSTrackListWidgetDropTest::SetUp();
        timeline->addBuiltinTimelineVideoFx(2000 * kMsec, 3000 * kMsec, "Tint")->uiIndex = 1;
        CKSVideoTrack* main = videoTrackWithClips(3, {});
        for (int64_t length : mainLengths)
            main->appendClipWithTrim(media(), 0, length * kMsec);
        overlay = videoTrackWithClips(2, {});
        ASSERT_NO_FATAL_FAILURE(addOverlayCaption(0));
        list->reloadFromTimeline(timeline);
        manager->saveCurrentOperator("rows");
        ASSERT_EQ(rowKinds(), (std::vector<int>{TopNull, Effect, Video, Main, BottomNull}));
    }
    void addOverlayCaption(int64_t atMsec)
    {
        auto* carrier = static_cast<CKSVideoClip*>(
            overlay->addClip(":/default_transparent.png", atMsec * kMsec, 0, 2000 * kMsec));
        ASSERT_NE(carrier, nullptr);
        carrier->carrierType = overlayCarrier;
        ASSERT_NE(overlay->addCaption("over", atMsec * kMsec, 2000 * kMsec), nullptr);
    }
    int32_t overlayCarrier = CKSVideoClip::CarriesCaption;
    std::vector<int64_t> mainLengths{8000};
    CKSVideoTrack* overlay = nullptr;
    // Drags the only clip of one row straight onto another row: nothing
    // changes, and the rows stay so after undo, redo and a reload.
    void dropRefused(int fromRow, int ontoRow)
    {
        const std::string before = rowsShown();
        const QByteArray project = projectXml();
        const int steps = manager->undoHistory().size();
        CKSTrackWidget* from = list->trackAt(fromRow);
        CKSTrackWidget* onto = list->trackAt(ontoRow);
        ASSERT_EQ(from->clipWidgets().size(), 1);
        const QObject* dragged = from->clipWidgets().first()->getModelObject();
        ASSERT_NE(dragged, nullptr);
        lastReported.clear();
        const QPoint press = from->clipWidgets().first()->geometry().center();
        KSDrag(from, press,
               from->mapFromGlobal(onto->mapToGlobal(QPoint(press.x(), onto->height() / 2))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(rowsShown(), before);
        expectDraggedClipCurrent(from, dragged);
        EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 1);
        EXPECT_TRUE(projectXml() == project) << "the document changed";
        EXPECT_EQ(manager->undoHistory().size(), steps) << "a refused move records no step";
        list->undo();
        EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Main, BottomNull}));
        list->redo();
        EXPECT_EQ(rowsShown(), before);
        EXPECT_TRUE(projectXml() == project) << "the redone document differs";
        list->reloadFromTimeline(manager->currentTimeline.data());
        EXPECT_EQ(rowsShown(), before);
    }
};

// The row the clip left, emptied while it was carried, stays: it builds
// the clip again where it was.
TEST_F(KSTrackListWidgetRefusedDropTest, AFilterDroppedOnAnOverlayRowGoesBack)
{
    dropRefused(1, 2);
}

TEST_F(KSTrackListWidgetRefusedDropTest, AnOverlayCaptionDroppedOnAnEffectRowGoesBack)
{
    dropRefused(2, 1);
}

// A caption made from speech, which no other row takes, over a main row of
// two clips and the transition between them.
class KSTrackListWidgetRefusedSpeechDropTest : public KSTrackListWidgetRefusedDropTest {
protected:
    KSTrackListWidgetRefusedSpeechDropTest()
    {
        overlayCarrier = CKSVideoClip::CarriesSpeechCaption;
        mainLengths = {4000, 4000};
    }
};

TEST_F(KSTrackListWidgetRefusedSpeechDropTest, ASpeechCaptionDroppedOnTheMainRowGoesBack)
{
    ASSERT_EQ(list->mainRow()->transitionWidgets().size(), 1);
    dropRefused(2, 3);
}

// Dropped onto the next caption of its own row, it goes back too.
TEST_F(KSTrackListWidgetRefusedSpeechDropTest, ASpeechCaptionDroppedOnItsNeighbourGoesBack)
{
    ASSERT_NO_FATAL_FAILURE(addOverlayCaption(3000));
    list->reloadFromTimeline(timeline);
    CKSTrackWidget* row = list->trackAt(2);
    ASSERT_EQ(row->clipWidgets().size(), 2);
    const std::string before = rowsShown();
    const CKSClipWidget* first = row->clipWidgets().first();
    const QObject* dragged = first->getModelObject();
    const QPoint press = first->geometry().center();
    lastReported.clear();
    KSDrag(row, press, press + QPoint(row->clipWidgets().last()->x() + 20 - first->x(), 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(rowsShown(), before);
    expectDraggedClipCurrent(row, dragged);
}

// Drops the rows take. Rows: two effect rows of adjustments, two overlay
// rows (a clip, a caption and a clip over the other's one clip), the main
// row of two clips.
class KSTrackListWidgetAcceptedDropTest : public KSTrackListWidgetDropTest {
protected:
    void SetUp() override
    {
        KSTrackListWidgetDropTest::SetUp();
        const struct {
            int row;
            int64_t atMsec;
            const char* group;
        } adjustments[] = {{1, 0, "a1"}, {1, 4000, "a2"}, {2, 0, "a3"}};
        for (const auto& a : adjustments) {
            CKSTimelineFilter* fx =
                timeline->addBuiltinTimelineVideoFx(a.atMsec * kMsec, 2000 * kMsec, "Tint");
            ASSERT_NE(fx, nullptr);
            fx->uiIndex = a.row;
            fx->setAttachment("Adjust", a.group);
        }
        CKSVideoTrack* main = videoTrackWithClips(5, {4000, 4000});
        ASSERT_NE(main, nullptr);
        CKSVideoTrack* upper = videoTrackWithClips(3, {});
        ASSERT_NE(upper->addClip(media(), 0, 0, 2000 * kMsec), nullptr);
        auto* carrier = static_cast<CKSVideoClip*>(
            upper->addClip(":/default_transparent.png", 2500 * kMsec, 0, 1000 * kMsec));
        ASSERT_NE(carrier, nullptr);
        carrier->carrierType = CKSVideoClip::CarriesCaption;
        ASSERT_NE(upper->addCaption("over", 2500 * kMsec, 1000 * kMsec), nullptr);
        ASSERT_NE(upper->addClip(media(), 5000 * kMsec, 0, 2000 * kMsec), nullptr);
        CKSVideoTrack* lower = videoTrackWithClips(4, {});
        ASSERT_NE(lower->addClip(media(), 0, 0, 2000 * kMsec), nullptr);
        list->reloadFromTimeline(timeline);
        manager->saveCurrentOperator("rows");
        ASSERT_EQ(rowKinds(),
                  (std::vector<int>{TopNull, Effect, Effect, Video, Video, Main, BottomNull}));
        ASSERT_EQ(rowsShown(), "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[0-2000 2500-3500 5000-7000 ] "
                               "1[0-2000 ] 0[0-4000 4000-8000 ] 5[] ");
    }
    // Drags the clip at the index of one row by the offset, straight onto
    // another row when one is given: the drop is taken, with one step, and
    // the clip dropped is the current and only selected one, at its new
    // place, the one the panel is told of, its change announced once.
    void dropAccepted(int fromRow, int clipIndex, int ontoRow, QPoint offset,
                      const std::string& shown, int landsOn, int64_t landsAt)
    {
        CKSTrackWidget* from = list->trackAt(fromRow);
        CKSClipWidget* clip = from->clipWidgetAt(clipIndex);
        ASSERT_NE(clip, nullptr);
        const int kind = clip->getClipWidgetType();
        const int subtype = clip->getEffectType();
        const int steps = manager->undoHistory().size();
        dragClip(clip, offset + rowOffset(from, list->trackAt(ontoRow)));

        EXPECT_EQ(rowsShown(), shown);
        EXPECT_EQ(manager->undoHistory().size(), steps + 1);
        const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->trackWidget(), list->trackAt(landsOn));
        EXPECT_EQ(current->getInPoint(), landsAt);
        EXPECT_EQ(current->getClipWidgetType(), kind);
        EXPECT_EQ(current->getEffectType(), subtype);
        expectOnlyCurrentSelected();
        for (const char* signal : {"curEditClipChanged", "updateTrack", "clipClicked"}) {
            SCOPED_TRACE(signal);
            ASSERT_FALSE(reported[signal].empty());
            EXPECT_EQ(reported[signal].back(), current);
            // Never a clip the user did not drag: only the one dragged,
            // while it is carried, and the one it became.
            for (const CKSClipWidget* told : reported[signal])
                EXPECT_TRUE(told == clip || told == current);
        }
        EXPECT_EQ(reported["curEditClipChanged"].size(), 1u);
    }
};

// The row left builds its clips again after the row taken: its own clips
// are not the current one.
TEST_F(KSTrackListWidgetAcceptedDropTest, AnOverlayClipDroppedOnAnotherOverlayRow)
{
    dropAccepted(3, 2, 4, {},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[0-2000 2500-3500 ] "
                 "1[0-2000 5000-7000 ] 0[0-4000 4000-8000 ] 5[] ",
                 4, 5000);
}

TEST_F(KSTrackListWidgetAcceptedDropTest, ACaptionDroppedOnAnotherOverlayRow)
{
    ASSERT_NO_FATAL_FAILURE(dropAccepted(3, 1, 4, {},
                                         "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[0-2000 5000-7000 ] "
                                         "1[0-2000 2500-3500 ] 0[0-4000 4000-8000 ] 5[] ",
                                         4, 2500));
    EXPECT_EQ(KSCarriedSpan(CKSTrackWidget::curClipWidget()->getModelObject()),
              std::make_pair(int64_t(2500), int64_t(3500)));
}

TEST_F(KSTrackListWidgetAcceptedDropTest, AMainRowClipDroppedOnAnOverlayRow)
{
    dropAccepted(5, 1, 4, {},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[0-2000 2500-3500 5000-7000 ] "
                 "1[0-2000 4000-8000 ] 0[0-4000 ] 5[] ",
                 4, 4000);
}

TEST_F(KSTrackListWidgetAcceptedDropTest, AnOverlayClipDroppedOnTheMainRow)
{
    dropAccepted(3, 2, 5, {},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[0-2000 2500-3500 ] "
                 "1[0-2000 ] 0[0-4000 4000-6000 6000-10000 ] 5[] ",
                 5, 4000);
}

TEST_F(KSTrackListWidgetAcceptedDropTest, AnAdjustmentDroppedOnAnotherEffectRow)
{
    dropAccepted(1, 1, 2, {},
                 "4[] 3[0-2000 ] 3[0-2000 4000-6000 ] 1[0-2000 2500-3500 5000-7000 ] "
                 "1[0-2000 ] 0[0-4000 4000-8000 ] 5[] ",
                 2, 4000);
}

// Within its row, past its neighbours: the clip dropped, now the row's
// last, is current, not the one now at the index it was pressed at.
TEST_F(KSTrackListWidgetAcceptedDropTest, AClipDroppedFurtherAlongItsRow)
{
    CKSTrackWidget* row = list->trackAt(3);
    const int dx = row->timeToX(7500) - row->timeToX(0);
    dropAccepted(3, 0, 3, {dx, 0},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[2500-3500 5000-7000 7500-9500 ] "
                 "1[0-2000 ] 0[0-4000 4000-8000 ] 5[] ",
                 3, 7500);
}

// Onto a clip of another row: the insert line offers a new row there,
// which the clip gets.
TEST_F(KSTrackListWidgetAcceptedDropTest, AClipDroppedOnAnotherRowsClipGetsANewRow)
{
    CKSTrackWidget* row = list->trackAt(3);
    dropAccepted(3, 0, 4, {row->timeToX(500) - row->timeToX(0), 0},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[2500-3500 5000-7000 ] 1[500-2500 ] "
                 "1[0-2000 ] 0[0-4000 4000-8000 ] 5[] ",
                 4, 500);
}

// Onto its neighbour in its row: the insert line offers a new row.
TEST_F(KSTrackListWidgetAcceptedDropTest, AClipDroppedOnItsNeighbourGetsANewRow)
{
    CKSTrackWidget* row = list->trackAt(3);
    dropAccepted(3, 2, 3, {row->timeToX(2700) - row->timeToX(5000), 0},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[2700-4700 ] 1[0-2000 2500-3500 ] "
                 "1[0-2000 ] 0[0-4000 4000-8000 ] 5[] ",
                 3, 2700);
}

// The same, released in the lower half of the row: the insert line below
// it offers the next row, where the clip fits.
TEST_F(KSTrackListWidgetAcceptedDropTest, AClipDroppedOnItsNeighbourGoesToTheRowBelow)
{
    CKSTrackWidget* row = list->trackAt(3);
    dropAccepted(3, 2, 3, {row->timeToX(2700) - row->timeToX(5000), 4},
                 "4[] 3[0-2000 4000-6000 ] 3[0-2000 ] 1[0-2000 2500-3500 ] "
                 "1[0-2000 2700-4700 ] 0[0-4000 4000-8000 ] 5[] ",
                 4, 2700);
}

// The only clip of the top overlay row dropped on an effect row, which takes
// no video: the insert line offers a new row above the row the clip leaves,
// and the new row takes that row's place among the rows, numbered as it
// stands, so that undo, redo and the draft read back show the rows as the
// drop left them. Rows: a filter's effect row, the overlay row, the main row.
TEST_F(KSTrackListWidgetDropTest, TheTopOverlayRowsOnlyClipGetsANewRowInThatRowsPlace)
{
    timeline->addBuiltinTimelineVideoFx(0, 3000 * kMsec, "Tint")->uiIndex = 1;
    videoTrackWithClips(3, {8000});
    videoTrackWithClips(2, {2000});
    list->reloadFromTimeline(timeline);
    manager->saveCurrentOperator("rows");
    ASSERT_EQ(rowsShown(), "4[] 3[0-3000 ] 1[0-2000 ] 0[0-8000 ] 5[] ");
    const QByteArray before = projectXml();
    // The row number each video track keeps in the document, and whether
    // each row's track keeps the number of the row it stands in.
    const auto numbering = [this] {
        const CKSTimeline* now = manager->currentTimeline.data();
        std::string numbers;
        for (unsigned i = 0; i < unsigned(now->videoTrackCount()); ++i)
            numbers += std::to_string(now->getVideoTrackByIndex(i)->uiIndex) + " ";
        for (int row = 0; row < list->count(); ++row)
            if (const CKSTrack* track = list->trackAt(row)->track(); track && track->uiIndex != row)
                numbers +=
                    "; row " + std::to_string(row) + " numbered " + std::to_string(track->uiIndex);
        return numbers;
    };
    ASSERT_EQ(numbering(), "-1 3 2 ");

    CKSTrackWidget* overlay = list->trackAt(2);
    dragClip(overlay->clipWidgets().first(),
             rowOffset(overlay, list->trackAt(1)) +
                 QPoint(overlay->timeToX(500) - overlay->timeToX(0), 0));
    const std::string shown = "4[] 3[0-3000 ] 1[500-2500 ] 0[0-8000 ] 5[] ";
    EXPECT_EQ(rowsShown(), shown);
    EXPECT_EQ(numbering(), "-1 3 2 ");
    const QByteArray after = projectXml();

    list->undo();
    EXPECT_EQ(rowsShown(), "4[] 3[0-3000 ] 1[0-2000 ] 0[0-8000 ] 5[] ");
    EXPECT_EQ(numbering(), "-1 3 2 ");
    EXPECT_TRUE(projectXml() == before) << "undone, the document differs";
    list->redo();
    EXPECT_EQ(rowsShown(), shown);
    EXPECT_EQ(numbering(), "-1 3 2 ");
    EXPECT_TRUE(projectXml() == after) << "redone, the document differs";

    // The draft read back, as a reopened draft is.
    ASSERT_NE(manager->readProjectXml(after, manager->currentTimeline, nullptr, nullptr), nullptr);
    list->reloadFromTimeline(manager->currentTimeline.data());
    EXPECT_EQ(rowsShown(), shown);
    EXPECT_EQ(numbering(), "-1 3 2 ");
    EXPECT_TRUE(projectXml() == after) << "read back, the document differs";
}

// Older builds saved the new row of that drop unnumbered (row number -1),
// and its track, played, got no row when the draft was read. Each such
// track now gets a row below the numbered ones, the rows stacked as the
// tracks are (the last track on top), and is numbered as it stands; a draft
// whose tracks are all numbered reads back as it was. Rows: a filter's effect
// row, the overlay rows of the tracks listed, bottom track first, the main row.
TEST_F(KSTrackListWidgetDropTest, ADraftsUnnumberedOverlayTrackGetsARow)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, int64_t>> overlays; // row number, clip length
        const char* shown;
    } drafts[] = {
        {"the drop of an older build", {{-1, 2000}}, "4[] 3[0-3000 ] 1[0-2000 ] 0[0-8000 ] 5[] "},
        {"below a numbered row",
         {{-1, 2000}, {2, 1000}},
         "4[] 3[0-3000 ] 1[0-1000 ] 1[0-2000 ] 0[0-8000 ] 5[] "},
        {"two unnumbered",
         {{-1, 1000}, {-1, 2000}},
         "4[] 3[0-3000 ] 1[0-2000 ] 1[0-1000 ] 0[0-8000 ] 5[] "},
        {"all numbered",
         {{3, 1000}, {2, 2000}},
         "4[] 3[0-3000 ] 1[0-2000 ] 1[0-1000 ] 0[0-8000 ] 5[] "},
    };
    const QByteArray empty = projectXml();
    for (const auto& draft : drafts) {
        SCOPED_TRACE(draft.name);
        ASSERT_NE(manager->readProjectXml(empty, manager->currentTimeline, nullptr, nullptr),
                  nullptr);
        list->reloadFromTimeline(manager->currentTimeline.data());
        timeline->addBuiltinTimelineVideoFx(0, 3000 * kMsec, "Tint")->uiIndex = 1;
        videoTrackWithClips(int(draft.overlays.size()) + 2, {8000});
        for (const auto& [uiIndex, length] : draft.overlays)
            videoTrackWithClips(uiIndex, {length});
        const QByteArray saved = projectXml();

        ASSERT_NE(manager->readProjectXml(saved, manager->currentTimeline, nullptr, nullptr),
                  nullptr);
        list->reloadFromTimeline(manager->currentTimeline.data());
        EXPECT_EQ(rowsShown(), draft.shown);
        EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, int(draft.overlays.size()));
        for (int row = 1; row < list->count() - 1; ++row) {
            if (const CKSTrack* track = list->trackAt(row)->track()) {
                EXPECT_EQ(track->uiIndex, row);
            }
        }
        const QByteArray numbered = projectXml();
        if (std::none_of(draft.overlays.begin(), draft.overlays.end(),
                         [](const auto& overlay) { return overlay.first < 0; })) {
            EXPECT_TRUE(numbered == saved) << "a numbered draft changed";
        }

        // Saved again, the draft reads back as it is shown.
        ASSERT_NE(manager->readProjectXml(numbered, manager->currentTimeline, nullptr, nullptr),
                  nullptr);
        list->reloadFromTimeline(manager->currentTimeline.data());
        EXPECT_EQ(rowsShown(), draft.shown);
        EXPECT_TRUE(projectXml() == numbered) << "read again, the document differs";
    }
}

// With five overlay rows, the only clip of one dropped on another's clip
// gets the new row the insert line offers: the row it leaves goes, so the
// move makes no sixth row and is not refused.
TEST_F(KSTrackListWidgetDropTest, TheOnlyClipOfOneOfFiveOverlayRowsGetsANewRow)
{
    videoTrackWithClips(6, {8000});
    for (int uiIndex = 5; uiIndex >= 1; --uiIndex)
        videoTrackWithClips(uiIndex, {2000});
    list->reloadFromTimeline(timeline);
    manager->saveCurrentOperator("rows");
    ASSERT_EQ(CKSTrackWidget::s_videoTrackCount, 5);
    const int steps = manager->undoHistory().size();
    CKSTrackWidget* top = list->trackAt(1);
    KSRefusalReader refusal;
    dragClip(top->clipWidgets().first(),
             rowOffset(top, list->trackAt(2)) + QPoint(top->timeToX(500) - top->timeToX(0), 0));

    EXPECT_TRUE(refusal.text.isEmpty()) << refusal.text.toStdString();
    EXPECT_EQ(rowsShown(), "4[] 1[500-2500 ] 1[0-2000 ] 1[0-2000 ] 1[0-2000 ] 1[0-2000 ] "
                           "0[0-8000 ] 5[] ");
    EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 5);
    EXPECT_EQ(manager->undoHistory().size(), steps + 1);
}

// Five overlay rows over the main row, the clip of row n lasting n seconds
// so that each row shows which one it is; the top row may hold a second.
class KSTrackListWidgetFiveRowsDropTest : public KSTrackListWidgetDropTest {
protected:
    void fiveOverlayRows(bool twoOnTop)
    {
        list->resize(1200, 900);
        timeline = manager->currentTimeline.data();
        while (timeline->videoTrackCount() > 1)
            timeline->removeVideoTrack(unsigned(timeline->videoTrackCount() - 1));
        videoTrackWithClips(6, {8000});
        for (int uiIndex = 5; uiIndex >= 1; --uiIndex) {
            CKSVideoTrack* track = videoTrackWithClips(uiIndex, {uiIndex * 1000});
            if (twoOnTop && uiIndex == 1)
                track->appendClipWithTrim(media(), 0, 1000 * kMsec);
        }
        list->reloadFromTimeline(timeline);
        QCoreApplication::processEvents();
        manager->saveCurrentOperator("rows");
        ASSERT_EQ(CKSTrackWidget::s_videoTrackCount, 5);
    }
    // The offset from the clip widget's row to the top null row, `msec`
    // later.
    QPoint toTopNullRow(const CKSClipWidget* clip, int64_t msec) const
    {
        const CKSTrackWidget* row = clip->trackWidget();
        return rowOffset(row, list->topNullRow()) + QPoint(row->timeToX(msec) - row->timeToX(0), 0);
    }
};

// The only clip of one of five overlay rows (the top, a middle or the
// bottom one) dropped on the empty row above them all gets a new row there,
// as it does at an insert line: the row it leaves goes, so the move makes no
// sixth row and is not refused. Undo, redo and the draft read back show the
// rows as the drop left them.
TEST_F(KSTrackListWidgetFiveRowsDropTest, TheOnlyClipOfAnOverlayRowGetsANewRowAtTheTop)
{
    for (int from : {1, 3, 5}) {
        SCOPED_TRACE(from);
        ASSERT_NO_FATAL_FAILURE(fiveOverlayRows(false));
        const std::string before = rowsShown();
        ASSERT_EQ(before,
                  "4[] 1[0-1000 ] 1[0-2000 ] 1[0-3000 ] 1[0-4000 ] 1[0-5000 ] 0[0-8000 ] 5[] ");
        const QByteArray project = projectXml();
        const int steps = manager->undoHistory().size();
        CKSClipWidget* clip = list->trackAt(from)->clipWidgetAt(0);
        KSRefusalReader refusal;
        dragClip(clip, toTopNullRow(clip, 500));

        EXPECT_TRUE(refusal.text.isEmpty()) << refusal.text.toStdString();
        std::string shown = "4[] 1[500-" + std::to_string(500 + from * 1000) + " ] ";
        for (int row = 1; row <= 5; ++row)
            if (row != from)
                shown += "1[0-" + std::to_string(row * 1000) + " ] ";
        shown += "0[0-8000 ] 5[] ";
        EXPECT_EQ(rowsShown(), shown);
        EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 5);
        EXPECT_EQ(manager->undoHistory().size(), steps + 1);
        const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->trackWidget(), list->trackAt(1));
        expectOnlyCurrentSelected();
        const QByteArray after = projectXml();

        list->undo();
        EXPECT_EQ(rowsShown(), before);
        EXPECT_TRUE(projectXml() == project) << "undone, the document differs";
        list->redo();
        EXPECT_EQ(rowsShown(), shown);
        EXPECT_TRUE(projectXml() == after) << "redone, the document differs";
        ASSERT_NE(manager->readProjectXml(after, manager->currentTimeline, nullptr, nullptr),
                  nullptr);
        list->reloadFromTimeline(manager->currentTimeline.data());
        EXPECT_EQ(rowsShown(), shown);
        EXPECT_TRUE(projectXml() == after) << "read back, the document differs";
    }
}

// A clip of the top row of two, dropped where it would need a sixth row (the
// empty row above all rows, or an insert line), is refused by either route
// and changes nothing: rows, document, undo steps, and the current clip,
// the one dragged, back where it was pressed.
TEST_F(KSTrackListWidgetFiveRowsDropTest, ASixthRowRefusedByEitherRouteChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(fiveOverlayRows(true));
    const std::string before = rowsShown();
    ASSERT_EQ(
        before,
        "4[] 1[0-1000 1000-2000 ] 1[0-2000 ] 1[0-3000 ] 1[0-4000 ] 1[0-5000 ] 0[0-8000 ] 5[] ");
    const QByteArray project = projectXml();
    const int steps = manager->undoHistory().size();
    const std::pair<const char*, std::function<QPoint(const CKSClipWidget*)>> routes[] = {
        {"onto the top null row",
         [&](const CKSClipWidget* clip) { return toTopNullRow(clip, 500); }},
        {"onto the next row's clip",
         [&](const CKSClipWidget* clip) {
             const CKSTrackWidget* top = clip->trackWidget();
             return rowOffset(top, list->trackAt(2)) +
                    QPoint(top->timeToX(500) - top->timeToX(0), 0);
         }},
    };
    for (const auto& [name, offset] : routes) {
        SCOPED_TRACE(name);
        CKSTrackWidget* top = list->trackAt(1);
        CKSClipWidget* clip = top->clipWidgetAt(0);
        const QObject* dragged = clip->getModelObject();
        KSRefusalReader refusal;
        dragClip(clip, offset(clip));

        EXPECT_EQ(refusal.text, "There are already 5 video tracks");
        EXPECT_EQ(rowsShown(), before);
        EXPECT_EQ(CKSTrackWidget::s_videoTrackCount, 5);
        EXPECT_TRUE(projectXml() == project) << "the document changed";
        EXPECT_EQ(manager->undoHistory().size(), steps) << "a refused move records no step";
        expectDraggedClipCurrent(top, dragged);
        EXPECT_EQ(CKSTrackWidget::curClipWidget(), top->clipWidgetAt(0));
    }
    list->undo();
    EXPECT_EQ(rowKinds(), (std::vector<int>{TopNull, Main, BottomNull}));
    list->redo();
    EXPECT_EQ(rowsShown(), before);
    EXPECT_TRUE(projectXml() == project) << "redone, the document differs";
    ASSERT_NE(manager->readProjectXml(project, manager->currentTimeline, nullptr, nullptr),
              nullptr);
    list->reloadFromTimeline(manager->currentTimeline.data());
    EXPECT_EQ(rowsShown(), before);
}

// The only clip of a row dropped where the row it lands on refuses it, the
// insert line offering a new row on the side of the row the clip left: that
// row, empty while the clip is carried, takes it back at the time it was let
// go, and the document keeps its track and the clip; undo and redo give both
// back. Cases: the sound row below the main row, onto the main row; the lower
// of two overlay rows, onto the lower half of the upper one's clip.
TEST_F(KSTrackListWidgetDropTest, TheOnlyClipOfARowOfferedThatRowAgainStaysInIt)
{
    struct SCase {
        bool audio;
        int shift;
        std::string before, after;
    };
    const SCase cases[] = {
        {true, 0, "4[] 0[0-8000 ] 2[0-2000 ] 5[] ", "4[] 0[0-8000 ] 2[0-2000 ] 5[] "},
        {true, 500, "4[] 0[0-8000 ] 2[0-2000 ] 5[] ", "4[] 0[0-8000 ] 2[500-2500 ] 5[] "},
        {false, 0, "4[] 1[0-3000 ] 1[0-2000 ] 0[0-8000 ] 5[] ",
         "4[] 1[0-3000 ] 1[0-2000 ] 0[0-8000 ] 5[] "},
        {false, 500, "4[] 1[0-3000 ] 1[0-2000 ] 0[0-8000 ] 5[] ",
         "4[] 1[0-3000 ] 1[500-2500 ] 0[0-8000 ] 5[] "}};
    for (const SCase& each : cases) {
        SCOPED_TRACE(testing::Message() << (each.audio ? "sound row" : "overlay row") << " shifted "
                                        << each.shift << " ms");
        if (&each != &cases[0]) {
            TearDown();
            mediaPath.clear();
            SetUp();
        }
        videoTrackWithClips(each.audio ? 1 : 3, {8000});
        CKSTrack* left = nullptr;
        if (each.audio) {
            CKSAudioTrack* audio = timeline->appendAudioTrack();
            audio->uiIndex = 2;
            audio->appendClipWithTrim(media(), 0, 2000 * kMsec);
            left = audio;
        }
        else {
            videoTrackWithClips(1, {3000});
            left = videoTrackWithClips(2, {2000});
        }
        list->reloadFromTimeline(timeline);
        manager->saveCurrentOperator("rows");
        ASSERT_EQ(rowsShown(), each.before);
        const int steps = manager->undoHistory().size();
        const QByteArray before = projectXml();

        CKSTrackWidget* from = list->trackAt(2);
        CKSTrackWidget* onto = list->trackAt(1);
        dragClip(from->clipWidgets().first(),
                 rowOffset(from, onto) + QPoint(from->timeToX(each.shift) - from->timeToX(0),
                                                each.audio ? 0 : onto->height() / 4));
        EXPECT_EQ(rowsShown(), each.after);
        EXPECT_EQ(list->trackAt(2)->track(), left) << "the row lost its track";
        if (list->trackAt(2)->track() != left)
            continue;
        ASSERT_EQ(left->clipCount(), 1);
        EXPECT_EQ(left->getClipByIndex(0)->getInPoint(), each.shift * kMsec);
        // Let go where it was, the clip has not moved: no step.
        EXPECT_EQ(manager->undoHistory().size(), steps + (each.shift ? 1 : 0));
        if (!each.shift)
            continue;
        const QByteArray after = projectXml();
        list->undo();
        EXPECT_EQ(rowsShown(), each.before);
        EXPECT_TRUE(projectXml() == before) << "undone, the document differs";
        list->redo();
        EXPECT_EQ(rowsShown(), each.after);
        EXPECT_TRUE(projectXml() == after) << "redone, the document differs";
    }
}

// A block dropped onto its neighbour in its own overlay row in one step of
// the mouse, so that no insert line offers a new row: refused, it keeps its
// place in the document, records no step, and is the current clip again.
// Rows: an overlay row of two blocks of one kind, the main row.
class KSTrackListWidgetRefusedInRowDropTest : public KSTrackListWidgetDropTest {
protected:
    // Two blocks over 0-2000 and 3000-5000 ms: carriers of the kind, or
    // ordinary clips for CarriesNothing.
    void overlayOf(int32_t kind)
    {
        while (timeline->videoTrackCount() > 1)
            timeline->removeVideoTrack(unsigned(timeline->videoTrackCount() - 1));
        videoTrackWithClips(2, {8000});
        CKSVideoTrack* overlay = videoTrackWithClips(1, {});
        const QString packageId = KSInstallCarrierPackage(manager, folder, kind);
        for (int64_t at : {int64_t(0), 3000 * kMsec}) {
            const int64_t length = 2000 * kMsec;
            if (kind == CKSVideoClip::CarriesNothing)
                ASSERT_NE(overlay->addClip(media(), at, 0, length), nullptr);
            else
                ASSERT_TRUE(KSAddCarrier(overlay, kind, at, length, packageId, "over"));
        }
        list->reloadFromTimeline(timeline);
        // The rows of the kind before go, as they would before the next
        // press: a drag looks at every row still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager->saveCurrentOperator("rows");
        ASSERT_EQ(rowKinds(), (std::vector<int>{TopNull, Video, Main, BottomNull}));
        ASSERT_EQ(rowsShown(), "4[] 1[0-2000 3000-5000 ] 0[0-8000 ] 5[] ");
    }
};

TEST_F(KSTrackListWidgetRefusedInRowDropTest, ABlockDroppedOnItsNeighbourStaysWhereItWas)
{
    for (int32_t kind : {CKSVideoClip::CarriesNothing, CKSVideoClip::CarriesCaption,
                         CKSVideoClip::CarriesRendererCaption, CKSVideoClip::CarriesCompoundCaption,
                         CKSVideoClip::CarriesSticker}) {
        SCOPED_TRACE(kind);
        ASSERT_NO_FATAL_FAILURE(overlayOf(kind));
        CKSTrackWidget* row = list->trackAt(1);
        CKSClipWidget* first = row->clipWidgetAt(0);
        const QObject* dragged = first->getModelObject();
        const std::pair<int64_t, int64_t> span = KSCarriedSpan(dragged);
        const std::string before = rowsShown();
        const QByteArray project = projectXml();
        const int steps = manager->undoHistory().size();
        dragClip(first, {row->timeToX(3500) - row->timeToX(0), 0}, 1);

        EXPECT_EQ(rowsShown(), before);
        EXPECT_TRUE(projectXml() == project) << "the document changed";
        EXPECT_EQ(manager->undoHistory().size(), steps) << "a refused move records no step";
        EXPECT_EQ(KSCarriedSpan(dragged), span);
        expectDraggedClipCurrent(row, dragged);
        EXPECT_EQ(CKSTrackWidget::curClipWidget(), row->clipWidgetAt(0));
        list->reloadFromTimeline(manager->currentTimeline.data());
        EXPECT_EQ(rowsShown(), before);
    }
}
// Blocks of every kind dragged from their rows onto others. Rows: an
// effect row of a filter, one of an adjustment, an overlay row of a caption
// and a sticker, the main row, and two audio rows: the detached sound of a
// clip and a piece of music.
class KSTrackListWidgetEveryKindDropTest : public KSTrackListWidgetDropTest {
protected:
    void SetUp() override
    {
        KSTrackListWidgetDropTest::SetUp();
        list->resize(1200, 900);
        timeline->addBuiltinTimelineVideoFx(0, 3000 * kMsec, "Tint")->uiIndex = 1;
        CKSTimelineFilter* adjust =
            timeline->addBuiltinTimelineVideoFx(4000 * kMsec, 2000 * kMsec, "Tint");
        adjust->uiIndex = 2;
        adjust->setAttachment("Adjust", "a1");
        videoTrackWithClips(4, {8000});
        CKSVideoTrack* overlay = videoTrackWithClips(3, {});
        ASSERT_TRUE(
            KSAddCarrier(overlay, CKSVideoClip::CarriesCaption, 0, 2000 * kMsec, {}, "over"));
        ASSERT_TRUE(KSAddCarrier(
            overlay, CKSVideoClip::CarriesSticker, 3000 * kMsec, 2000 * kMsec,
            KSInstallCarrierPackage(manager, folder, CKSVideoClip::CarriesSticker), {}));
        CKSAudioTrack* sound = timeline->appendAudioTrack();
        sound->uiIndex = 5;
        ASSERT_NE(sound->appendClipWithTrim(media(), 1000 * kMsec, 3000 * kMsec), nullptr);
        const std::string music = folder + "/tone.mp3";
        ASSERT_TRUE(EkCopySharedFfmpegMedia(music, "-f lavfi -i sine=d=3 -c:a libmp3lame"));
        CKSAudioTrack* song = timeline->appendAudioTrack();
        song->uiIndex = 6;
        ASSERT_NE(song->addClip(QString::fromStdString(music), 1000 * kMsec, 0, 3000 * kMsec),
                  nullptr);
        list->reloadFromTimeline(timeline);
        QCoreApplication::processEvents();
        manager->saveCurrentOperator("rows");
        ASSERT_EQ(rowsShown(), kRows);
        rows = projectXml();
    }
    static constexpr const char* kRows =
        "4[] 3[0-3000 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] 2[1000-4000 ] "
        "5[] ";
    static constexpr int kBottomNullRow = 7;
    struct SDrop {
        const char* name;
        int fromRow, clipIndex, ontoRow;
        int64_t atMsec; // where the block is dropped
        const char* shown;
        int landsOn;
        int64_t landsAt;
    };
    // From the rows as set up, drags the block straight onto the row at
    // the time: the drop is taken with one step, the block dragged is
    // current where it landed, and undo, redo and the draft read back show
    // the rows as the drop left them, the document as it was each time.
    void dropAndReplay(const SDrop& drop)
    {
        SCOPED_TRACE(drop.name);
        ASSERT_NE(manager->readProjectXml(rows, manager->currentTimeline, nullptr, nullptr),
                  nullptr);
        list->reloadFromTimeline(manager->currentTimeline.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager->saveCurrentOperator("rows again");
        ASSERT_EQ(rowsShown(), kRows);
        const int steps = manager->undoHistory().size();
        CKSTrackWidget* from = list->trackAt(drop.fromRow);
        CKSClipWidget* clip = from->clipWidgetAt(drop.clipIndex);
        ASSERT_NE(clip, nullptr);
        const int kind = clip->getClipWidgetType();
        const int subtype = clip->getEffectType();
        KSRefusalReader refusal;
        dragClip(clip,
                 rowOffset(from, list->trackAt(drop.ontoRow)) +
                     QPoint(from->timeToX(drop.atMsec) - from->timeToX(clip->getInPoint()), 0));

        EXPECT_TRUE(refusal.text.isEmpty()) << refusal.text.toStdString();
        const std::string shown = rowsShown();
        EXPECT_EQ(shown, drop.shown);
        EXPECT_EQ(manager->undoHistory().size(), steps + 1);
        const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->trackWidget(), list->trackAt(drop.landsOn));
        EXPECT_EQ(current->getInPoint(), drop.landsAt);
        EXPECT_EQ(current->getClipWidgetType(), kind);
        EXPECT_EQ(current->getEffectType(), subtype);
        expectOnlyCurrentSelected();
        const QByteArray after = projectXml();

        list->undo();
        EXPECT_EQ(rowsShown(), kRows);
        EXPECT_TRUE(projectXml() == rows) << "undone, the document differs";
        list->redo();
        EXPECT_EQ(rowsShown(), shown);
        EXPECT_TRUE(projectXml() == after) << "redone, the document differs";
        ASSERT_NE(manager->readProjectXml(after, manager->currentTimeline, nullptr, nullptr),
                  nullptr);
        list->reloadFromTimeline(manager->currentTimeline.data());
        EXPECT_EQ(rowsShown(), shown);
        EXPECT_TRUE(projectXml() == after) << "read back, the document differs";
    }
    QByteArray rows;
};

// Each block dropped on the empty row above all rows or the one below them
// gets a row of its own, or keeps its row when it was the only block there:
// the top one makes rows for effects and overlays, the bottom one for sound.
TEST_F(KSTrackListWidgetEveryKindDropTest, EveryBlockDroppedOnAnEmptyRowGetsARow)
{
    const SDrop drops[] = {
        {"filter, top", 1, 0, 0, 500,
         "4[] 3[500-3500 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         1, 500},
        // The bottom row offers effects a new row above the overlay rows.
        {"filter, bottom", 1, 0, kBottomNullRow, 500,
         "4[] 3[4000-6000 ] 3[500-3500 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         2, 500},
        {"adjustment, top", 2, 0, 0, 4500,
         "4[] 3[4500-6500 ] 3[0-3000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         1, 4500},
        {"adjustment, bottom", 2, 0, kBottomNullRow, 4500,
         "4[] 3[0-3000 ] 3[4500-6500 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         2, 4500},
        {"caption, top", 3, 0, 0, 500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[500-2500 ] 1[3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         3, 500},
        {"caption, bottom", 3, 0, kBottomNullRow, 500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[3000-5000 ] 1[500-2500 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         4, 500},
        {"sticker, top", 3, 1, 0, 3500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[3500-5500 ] 1[0-2000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         3, 3500},
        {"sticker, bottom", 3, 1, kBottomNullRow, 3500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[0-2000 ] 1[3500-5500 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         4, 3500},
        // The top row takes no sound: it goes below all rows.
        {"detached sound, top", 5, 0, 0, 500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[1000-4000 ] "
         "2[500-2500 ] 5[] ",
         6, 500},
        {"detached sound, bottom", 5, 0, kBottomNullRow, 500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[1000-4000 ] "
         "2[500-2500 ] 5[] ",
         6, 500},
        {"music, top", 6, 0, 0, 1500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1500-4500 ] 5[] ",
         6, 1500},
        {"music, bottom", 6, 0, kBottomNullRow, 1500,
         "4[] 3[0-3000 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1500-4500 ] 5[] ",
         6, 1500},
    };
    for (const SDrop& drop : drops)
        dropAndReplay(drop);
}

// The only block of an effect row dropped where the insert line offers it a
// new row (above the overlay rows, or beside the other effect row's block)
// gets it as one step too: the row it left goes before the step is taken,
// so that an undo finds every row numbered and shown.
TEST_F(KSTrackListWidgetEveryKindDropTest, AnEffectMovedToANewRowIsOneStep)
{
    const SDrop drops[] = {
        {"filter onto the main row", 1, 0, 4, 500,
         "4[] 3[4000-6000 ] 3[500-3500 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         2, 500},
        {"filter onto the adjustment", 1, 0, 2, 4500,
         "4[] 3[4500-7500 ] 3[4000-6000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         1, 4500},
        {"adjustment onto the filter", 2, 0, 1, 500,
         "4[] 3[500-2500 ] 3[0-3000 ] 1[0-2000 3000-5000 ] 0[0-8000 ] 2[0-2000 ] "
         "2[1000-4000 ] 5[] ",
         1, 500},
    };
    for (const SDrop& drop : drops)
        dropAndReplay(drop);
}
} // namespace
