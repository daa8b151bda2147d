// Browser items dropped on track rows: real drag-enter, drag-move and drop
// events carrying the "clipvideomimedata" token of a live drag record. The
// toolkit tells a drop of this process by its running drag, so these cases
// run inside a real drag under Xvfb.

#include "app/browser/KSAssetDrag.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/timeline/KSTimeLinePanelFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// What runs inside the drag, while the toolkit's drag loop is running.
std::function<void(QDrag*)> g_insideDrag;

Qt::DropAction runInsideRealDrag(QDrag* drag)
{
    QTimer::singleShot(0, [drag] {
        g_insideDrag(drag);
        QDrag::cancel();
    });
    return drag->exec(Qt::MoveAction);
}

class KSTrackWidgetDrops : public KSTimeLinePanelFixture {
protected:
    void SetUp() override
    {
        if (!KSInXvfbChild())
            GTEST_SKIP() << "run under Xvfb by its parent case";
        KSTimeLinePanelFixture::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        previousRunner = CKSAssetDrag::setRunner(runInsideRealDrag);
        firstStep = manager->undoHistory().size();
    }
    void TearDown() override
    {
        if (!KSInXvfbChild())
            return;
        CKSAssetDrag::setRunner(previousRunner);
        KSTimeLinePanelFixture::TearDown();
    }

    QStringList steps() const
    {
        QStringList names;
        const CKSUndoHistory& history = manager->undoHistory();
        for (int i = firstStep; i < history.size(); ++i)
            names << history.nameAt(i);
        return names;
    }

    // Drags the record from the browser's side onto the row: enter and move
    // at the point, then the drop there unless `payload` replaces the token.
    // Returns whether the drop was accepted.
    bool dropItem(CKSTrackWidget* row, const SKSAssetItemInfo& record, QPoint at,
                  const QByteArray& payload = QByteArray())
    {
        return dragAndDrop(record, row, at, row, at, payload);
    }
    // Drags the record over the row at the point, then moves on to the
    // other widget and lets go there.
    bool dragAndDrop(const SKSAssetItemInfo& record, QWidget* over, QPoint at, QWidget* dropOn,
                     QPoint dropAt, const QByteArray& payload = QByteArray())
    {
        QWidget source;
        CKSAssetDrag drag(&source, CKSAssetDrag::ClipTargets::TrackRowsAndTrackList);
        bool accepted = false;
        g_insideDrag = [&](QDrag* running) {
            QMimeData forged;
            forged.setData("clipvideomimedata", payload);
            const QMimeData* data = payload.isEmpty() ? running->mimeData() : &forged;
            QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(over, &enter);
            QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(over, &move);
            if (dropOn != over) {
                // The toolkit hands moves and the drop to the widget that
                // took the last enter.
                QDragLeaveEvent leave;
                QApplication::sendEvent(over, &leave);
                QDragEnterEvent enterOn(dropAt, Qt::MoveAction, data, Qt::LeftButton,
                                        Qt::NoModifier);
                QApplication::sendEvent(dropOn, &enterOn);
                QDragMoveEvent moveOn(dropAt, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(dropOn, &moveOn);
            }
            QDropEvent drop(dropAt, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(dropOn, &drop);
            accepted = drop.isAccepted();
        };
        drag.exec(record, nullptr, record.itemType);
        QCoreApplication::processEvents();
        return accepted;
    }

    SKSAssetItemInfo record(KSItemType type, const std::string& path, int64_t duration,
                            const QString& name)
    {
        SKSAssetItemInfo info;
        info.itemType = type;
        info.filePath = QString::fromStdString(path);
        info.name = name;
        info.duration = duration;
        return info;
    }

    CKSTrackWidget* mainRow() const { return panel->trackListWidget()->mainRow(); }
    QPoint rowPointAt(int64_t msec) const { return QPoint(xOf(msec), 30); }

    CKSAssetDrag::Runner previousRunner = nullptr;
    int firstStep = 0;
};

TEST(KSTrackWidgetDropsTest, UnderXvfbWithAWindowManager)
{
    if (KSInXvfbChild())
        GTEST_SKIP() << "the child runs the cases";
    KSRunXvfbChildren("KSTrackWidgetDrops.*", 9, true);
}

// A second effect dropped on a clip replaces the first; each drop is
// announced with addFilterOnClip and recorded.
TEST_F(KSTrackWidgetDrops, AnEffectDroppedOnAClipReplacesTheEarlierOne)
{
    showMainTrack({6000});
    fitRulerToContent();
    const std::string packages = folder + "/packages";
    const std::string first = EkMakeVideoFxPackage(packages, "44444444-2222-3333-4444-555555555555");
    const std::string second =
        EkMakeVideoFxPackage(packages + "2", "55555555-2222-3333-4444-555555555555");
    QSignalSpy attached(panel->trackListWidget(), &CKSTrackListWidget::addFilterOnClip);
    for (const std::string& path : {first, second}) {
        EXPECT_TRUE(dropItem(mainRow(), record(KSItemEffect, path, 3000000, "glow"),
                             rowPointAt(2000)));
    }
    EXPECT_EQ(attached.count(), 2);
    auto* clip = dynamic_cast<CKSVideoClip*>(timeline->getVideoTrackByIndex(1)->getClipByIndex(0));
    ASSERT_NE(clip, nullptr);
    QStringList tagged;
    for (int i = 0; i < int(clip->fxCount()); ++i)
        if (!clip->getFxByIndex(i)->getAttachment("TagEffect").isEmpty())
            tagged << clip->getFxByIndex(i)->getAttachment("TagEffectSrc");
    EXPECT_EQ(tagged, QStringList({QString::fromStdString(second)}));
    auto* widget = qobject_cast<CKSVideoClipWidget*>(mainRow()->clipWidgets().first());
    EXPECT_TRUE(widget->effectMark);
    EXPECT_EQ(steps(), QStringList({"add filter on clip", "add filter on clip"}));
}

// A filter package the engine refuses to install (here cut short) is
// refused wherever it is dropped, with a word on why: the clip keeps the
// filter it had, no filter widget is left on a row, and no step is recorded.
TEST_F(KSTrackWidgetDrops, ARefusedFilterPackageChangesNothing)
{
    struct SPlace {
        const char* title;
        int64_t msec;
    };
    const SPlace places[] = {{"on the clip", 2000}, {"beside the clip", 8000}};
    showMainTrack({6000});
    fitRulerToContent();
    const std::string packages = folder + "/packages";
    const std::string good = EkMakeVideoFxPackage(packages, "aaaaaaaa-2222-3333-4444-555555555555");
    const std::string damaged =
        EkMakeVideoFxPackage(packages + "2", "bbbbbbbb-2222-3333-4444-555555555555");
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
    ASSERT_TRUE(dropItem(mainRow(), record(KSItemFilter, good, 3000000, "warm"), rowPointAt(2000)));
    firstStep = manager->undoHistory().size();
    auto* clip = dynamic_cast<CKSVideoClip*>(timeline->getVideoTrackByIndex(1)->getClipByIndex(0));
    ASSERT_NE(clip, nullptr);
    for (const SPlace& place : places) {
        SCOPED_TRACE(place.title);
        EXPECT_FALSE(dropItem(mainRow(), record(KSItemFilter, damaged, 3000000, "broken"),
                              rowPointAt(place.msec)));
        QCoreApplication::processEvents();
        QStringList tagged;
        for (int i = 0; i < int(clip->fxCount()); ++i)
            tagged << clip->getFxByIndex(i)->getAttachment("TagFilterSrc");
        EXPECT_EQ(tagged, QStringList({QString::fromStdString(good)}));
        EXPECT_TRUE(
            qobject_cast<CKSVideoClipWidget*>(mainRow()->clipWidgets().first())->filterMark);
        EXPECT_TRUE(panel->trackListWidget()->findChildren<CKSEffectClipWidget*>().isEmpty());
        EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
        EXPECT_TRUE(steps().isEmpty());
        QStringList toasts;
        for (CKSReminderWidget* toast : panel->findChildren<CKSReminderWidget*>())
            toasts << toast->findChild<QLabel*>("ptextlabel")->text();
        EXPECT_TRUE(toasts.contains("This material could not be installed!"))
            << toasts.join("; ").toStdString();
        qDeleteAll(panel->findChildren<CKSReminderWidget*>());
    }
}

// A transition dropped in the first half of a clip goes to the cut before
// it, in the second half to the cut after it; it spans its length around
// the cut.
TEST_F(KSTrackWidgetDrops, ATransitionGoesToTheCutOfTheHalfItIsDroppedOn)
{
    const std::string path =
        EkMakeVideoTransitionPackage(folder + "/packages", "66666666-2222-3333-4444-555555555555");
    const SKSAssetItemInfo wipe = record(KSItemTransition, path, 1000000, "wipe");
    showMainTrack({5000, 5000, 5000});
    fitRulerToContent();
    CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
    EXPECT_TRUE(dropItem(mainRow(), wipe, rowPointAt(6000)));
    ASSERT_NE(main->getTransitionBySourceClipIndex(0), nullptr);
    EXPECT_EQ(main->getTransitionBySourceClipIndex(1), nullptr);
    EXPECT_TRUE(dropItem(mainRow(), wipe, rowPointAt(9000)));
    ASSERT_NE(main->getTransitionBySourceClipIndex(1), nullptr);
    EXPECT_EQ(static_cast<CKSVideoTransition*>(main->getTransitionBySourceClipIndex(1))->displayName,
              "wipe");
    EXPECT_EQ(steps(), QStringList({"createClip", "createClip"}));
}

// A second transition dropped on a cut replaces the first, widget and all;
// deleting it leaves the cut bare in the project, with the row's marker.
TEST_F(KSTrackWidgetDrops, ASecondTransitionOnACutReplacesTheFirst)
{
    const std::string packages = folder + "/packages";
    const SKSAssetItemInfo wipe =
        record(KSItemTransition,
               EkMakeVideoTransitionPackage(packages, "88888888-2222-3333-4444-555555555555"),
               1000000, "wipe");
    const SKSAssetItemInfo push =
        record(KSItemTransition,
               EkMakeVideoTransitionPackage(packages + "2", "99999999-2222-3333-4444-555555555555"),
               1000000, "push");
    showMainTrack({5000, 5000});
    fitRulerToContent();
    CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
    const auto shownWidgets = [this] {
        int shown = 0;
        for (CKSClipWidget* widget : mainRow()->findChildren<CKSClipWidget*>())
            shown +=
                widget->getClipWidgetType() == CKSClipWidget::TransitionKind && widget->isVisible();
        return shown;
    };
    ASSERT_TRUE(dropItem(mainRow(), wipe, rowPointAt(6000)));
    ASSERT_TRUE(dropItem(mainRow(), push, rowPointAt(6000)));
    QCoreApplication::processEvents();
    auto* transition = static_cast<CKSVideoTransition*>(main->getTransitionBySourceClipIndex(0));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->displayName, "push");
    EXPECT_EQ(mainRow()->transitionWidgets().size(), 1);
    EXPECT_EQ(shownWidgets(), 1);

    mainRow()->deleteClipWidget(mainRow()->transitionWidgets().first());
    QCoreApplication::processEvents();
    EXPECT_EQ(main->getTransitionBySourceClipIndex(0), nullptr);
    ASSERT_EQ(mainRow()->transitionWidgets().size(), 1) << "the bare cut's marker";
    EXPECT_EQ(mainRow()->transitionWidgets().first()->getModelObject(), nullptr);
    EXPECT_EQ(shownWidgets(), 1);
}

// A transition with no clip to pair with is refused: the add ends with
// state 0, no widget and no step.
TEST_F(KSTrackWidgetDrops, RefusedDropsReportStateZeroAndChangeNothing)
{
    const std::string path =
        EkMakeVideoTransitionPackage(folder + "/packages", "77777777-2222-3333-4444-555555555555");
    showMainTrack({5000});
    fitRulerToContent();
    QSignalSpy state(mainRow(), &CKSTrackWidget::clipAddStateChanged);
    EXPECT_FALSE(dropItem(mainRow(), record(KSItemTransition, path, 1000000, "wipe"),
                          rowPointAt(4000)));
    ASSERT_GE(state.count(), 1);
    EXPECT_EQ(state.last().at(0).value<ClipAddState>(), AddIdle);
    EXPECT_EQ(panel->trackListWidget()->floatingClipWidget(), nullptr);
    EXPECT_TRUE(mainRow()->transitionWidgets().isEmpty());
    EXPECT_TRUE(steps().isEmpty());
}

// A listed file that cannot be read (the browser lists it with no length)
// is refused on the empty timeline with a word on why, and the timeline
// stays empty: the next file dropped there becomes the main track's first
// clip.
TEST_F(KSTrackWidgetDrops, AnUnreadableFirstFileLeavesTheTimelineEmpty)
{
    const std::string broken = folder + "/broken.mp4";
    std::ofstream(broken) << "not a movie at all";
    dropItem(mainRow(), record(KSItemVideo, broken, 0, "broken.mp4"), QPoint(40, 30));
    EXPECT_EQ(mainRow()->track(), nullptr);
    EXPECT_TRUE(mainRow()->clipWidgets().isEmpty());
    EXPECT_TRUE(mainRow()->tipWidget()->isVisibleTo(mainRow()));
    EXPECT_TRUE(CKSTrackWidget::timelineEmpty());
    EXPECT_TRUE(steps().isEmpty());
    const QList<CKSReminderWidget*> toasts = panel->findChildren<CKSReminderWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(),
              "This media file could not be read!");

    const std::string good = makeClip("good.mp4", 2, "320x240").toStdString();
    EXPECT_TRUE(
        dropItem(mainRow(), record(KSItemVideo, good, 2000000, "good.mp4"), QPoint(40, 30)));
    CKSTimeline* current = manager->currentTimeline.data();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->getVideoTrackByIndex(1), nullptr);
    EXPECT_EQ(current->getVideoTrackByIndex(1)->clipCount(), 1);
    EXPECT_EQ(mainRow()->clipWidgets().size(), 1);
    EXPECT_EQ(steps(), QStringList({"Create timeline", "createClip"}));
}

// A clip dragged from the browser straight onto the main row goes where the
// pointer lets it go: past the last clip after it, whatever the last clip's
// length, and over the first half of a clip before that clip.
TEST_F(KSTrackWidgetDrops, AClipDroppedOnTheMainRowGoesWhereThePointerIs)
{
    struct SDropCase {
        const char* title;
        int64_t lastLength;
        int64_t dropAt;
        int droppedIndex;
    };
    const SDropCase cases[] = {
        {"past a short last clip", 500, 5200, 2},
        {"past a long last clip", 6000, 10500, 2},
        {"over the first half of the last clip", 6000, 5000, 1},
        {"over the first half of the first clip", 500, 1000, 0},
    };
    for (const SDropCase& c : cases) {
        SCOPED_TRACE(c.title);
        TearDown();
        SetUp();
        showMainTrack({4000, c.lastLength});
        fitRulerToContent();
        const QString path = makeClip("dropped.mp4", 3, "320x240");
        EXPECT_TRUE(dropItem(mainRow(), record(KSItemVideo, path.toStdString(), 2970000, "dropped"),
                             rowPointAt(c.dropAt)));
        CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
        ASSERT_EQ(main->clipCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const bool dropped = main->getClipByIndex(unsigned(i))->currentPath.toQString() == path;
            EXPECT_EQ(dropped, i == c.droppedIndex) << "clip " << i;
        }
        const QList<CKSClipWidget*> widgets = mainRow()->clipWidgets();
        ASSERT_EQ(widgets.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(widgets[i]->getInPoint(),
                      main->getClipByIndex(unsigned(i))->getInPoint() / 1000)
                << "clip " << i;
        }
        EXPECT_EQ(steps(), QStringList({"createClip"}));
    }
}

// Payloads that name no live drag record are not read: no floating clip, no
// model change.
TEST_F(KSTrackWidgetDrops, UnknownTokensAreIgnored)
{
    showMainTrack({5000});
    fitRulerToContent();
    const std::string path = EkMakeVideoFxPackage(folder + "/packages", "88888888-2222-3333-4444-555555555555");
    for (const QByteArray& payload : {QByteArray("999999"), QByteArray("12abc")}) {
        EXPECT_FALSE(dropItem(mainRow(), record(KSItemEffect, path, 3000000, "glow"),
                              rowPointAt(2000), payload));
    }
    auto* clip = dynamic_cast<CKSVideoClip*>(timeline->getVideoTrackByIndex(1)->getClipByIndex(0));
    EXPECT_EQ(clip->fxCount(), 0);
    EXPECT_EQ(panel->trackListWidget()->floatingClipWidget(), nullptr);
    EXPECT_EQ(mainRow()->clipWidgets().size(), 1);
    EXPECT_TRUE(steps().isEmpty());
}

} // namespace

// A clip let go over the gap between two rows, with no insert line shown,
// goes onto the row it floated over; what stays on screen is in the project.
TEST_F(KSTrackWidgetDrops, AClipLetGoBetweenRowsLandsOnTheRowItFloatedOver)
{
    showMainTrack({5000});
    CKSVideoTrack* upper = timeline->appendVideoTrack();
    upper->uiIndex = 1;
    upper->appendClipWithTrim(makeClip("upper.mp4", 2, "320x240"), 0, 2000 * kMsec);
    panel->trackListWidget()->reloadFromTimeline(timeline);
    fitRulerToContent();
    CKSTrackListWidget* list = panel->trackListWidget();
    int upperIndex = -1;
    for (int row = 0; row < list->count(); ++row)
        if (list->trackAt(row) && list->trackAt(row)->track() == upper)
            upperIndex = row;
    ASSERT_GE(upperIndex, 0);
    CKSTrackWidget* upperRow = list->trackAt(upperIndex);
    // The gap between the upper row and the main row, in the list's viewport.
    const QRect upperRect = list->visualItemRect(list->item(upperIndex));
    const QRect mainRect = list->visualItemRect(list->item(list->rowOfTrack(mainRow())));
    const int gapY = (upperRect.bottom() + mainRect.top()) / 2;
    ASSERT_EQ(list->itemAt(QPoint(xOf(3000), gapY)), nullptr) << "no gap between the rows";

    const QString path = makeClip("dropped.mp4", 2, "320x240");
    EXPECT_TRUE(dragAndDrop(record(KSItemVideo, path.toStdString(), 2000000, "dropped.mp4"),
                            upperRow, rowPointAt(3000), list->viewport(), QPoint(xOf(3000), gapY)));
    QCoreApplication::processEvents();
    ASSERT_EQ(upper->clipCount(), 2);
    EXPECT_EQ(upper->getClipByIndex(1)->currentPath.toQString(), path);
    EXPECT_EQ(upperRow->clipWidgets().size(), 2);
    EXPECT_EQ(list->floatingClipWidget(), nullptr);
    EXPECT_EQ(steps(), QStringList({"createClip"}));
}
