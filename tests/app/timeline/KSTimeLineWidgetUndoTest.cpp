// Undo and redo over a long mixed session of the panel's edits: every step
// undone brings back the project as it stood before that step, every step
// redone the project as it stood after it.

#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/app/timeline/KSTimeLinePanelFixture.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include <functional>

namespace {

// Adds to the panel fixture what the long session needs: a snapshot of the project, selection as a
// click leaves it, a mouse drag on a clip's edge, and a way to find rows that earlier edits have
// created.
class KSTimeLineWidgetUndoTest : public KSTimeLinePanelFixture {
protected:
    QByteArray projectXml() const
    {
        // The whole current timeline as XML is the yardstick for every comparison below, so a
        // difference shows up only if the project writer puts it in the file.
        return manager->writeProjectXml(manager->currentTimeline.data(), 0, {}, {});
    }
    CKSTrackWidget* mainRow() const { return panel->trackListWidget()->mainRow(); }
    // Sets both the widget's own selected flag and the static current clip, which edits and drags
    // below read back. It returns void because ASSERT_NE needs that, and a failed assertion leaves
    // only this helper.
    void select(CKSClipWidget* clip)
    {
        ASSERT_NE(clip, nullptr);
        clip->setSelected(true);
        CKSTrackWidget::setCurClipWidget(clip);
    }
    // Drags the handle of the clip by dx pixels, as the mouse does.
    static void dragHandle(CKSClipWidget* clip, bool right, int dx)
    {
        // The press lands 5 px inside the chosen edge at half height: on a clip 200 px wide and 60
        // px high that is (195, 30) for the right handle and (5, 30) for the left.
        const QPoint local(right ? clip->width() - 5 : 5, clip->height() / 2);
        // Taken once before the first event, so that a clip resized or moved during the drag does
        // not shift the pointer's path.
        const QPoint global = clip->mapToGlobal(local);
        const struct {
            QEvent::Type type;
            int dx;
            Qt::MouseButtons held;
        } events[] = {{QEvent::MouseButtonPress, 0, Qt::LeftButton},
                      {QEvent::MouseMove, dx, Qt::LeftButton},
                      {QEvent::MouseButtonRelease, dx, Qt::NoButton}};
        for (const auto& e : events) {
            // Qt's convention for mouse events: a move names no button of its own but reports the
            // left one as held, while a release names the left button and reports none held.
            QMouseEvent event(e.type, local + QPoint(e.dx, 0), global + QPoint(e.dx, 0),
                              e.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, e.held,
                              Qt::NoModifier);
            QApplication::sendEvent(clip, &event);
        }
    }
    // The row showing a video track of the current timeline other than the
    // main one, by its place among them.
    CKSTrackWidget* upperRow(int nth) const
    {
        CKSTrackListWidget* list = panel->trackListWidget();
        // Row 0 is skipped. The count in nth drops only for rows that pass the other tests, since
        // it stands last in the condition: upperRow(1) passes over the first matching row and
        // returns the second. With too few rows the result is null, which callers must check.
        for (int i = 1; i < list->count(); ++i)
            if (CKSTrackWidget* row = list->trackAt(i);
                row && row->getTrackType() == Video && !row->isMainTrack && nth-- == 0)
                return row;
        return nullptr;
    }
    // Durations are in microseconds: the default is two seconds, and the ten second tone below is
    // passed as 10000000.
    SKSAssetItemInfo item(KSItemType type, const QString& path, int64_t duration = 2000000)
    {
        SKSAssetItemInfo info;
        info.itemType = type;
        info.filePath = path;
        info.name = "item";
        info.duration = duration;
        return info;
    }
};

TEST_F(KSTimeLineWidgetUndoTest, EveryStepUndoneAndRedoneGivesTheProjectOfThatStep)
{
    showMainTrack({6000, 4000});
    // As the browser adds them: with the effects mirror and colour work on.
    CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
    for (unsigned i = 0; i < unsigned(main->clipCount()); ++i) {
        // This preparation changes the clips directly and comes before the history starts, so it
        // must not count as an undo step.
        static_cast<CKSVideoClip*>(main->getClipByIndex(i))->setPositionerEnabled(true);
        CKSTimeLineWidget::applyDefaultClipEffects(main->getClipByIndex(i));
    }
    // The clips were changed behind the widgets' back, so the rows are rebuilt from the timeline
    // before anything is selected in them.
    panel->trackListWidget()->reloadFromTimeline(timeline);
    fitRulerToContent();
    // The state at this point is the floor of the history: undoing everything has to end here and
    // no earlier.
    manager->startHistoryAt("seed");
    const QString music = QString::fromStdString(folder) + "/tone.mp3";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=10 '" + music.toStdString() + "'"));
    const QString sticker = QString::fromStdString(
        EkMakeAnimatedStickerPackage(folder + "/packages", "11111111-2222-3333-4444-555555555555"));
    const QString transition = QString::fromStdString(
        EkMakeVideoTransitionPackage(folder + "/packages", "33333333-2222-3333-4444-555555555555"));
    const SKSAssetItemInfo caption = item(KSItemDefaultCaption, "default-caption");
    const SKSAssetItemInfo stickerItem = item(KSItemSticker, sticker);
    const SKSAssetItemInfo adjust = item(KSItemAdjust, "adjust");
    const SKSAssetItemInfo wipe = item(KSItemTransition, transition, 1000000);
    // The edits below capture these items by reference and pass their addresses, so they have to
    // live until the last edit has run.
    const SKSAssetItemInfo tone = item(KSItemAudio, music, 10000000);

    auto mainClipAt = [&](int64_t msec) {
        // The clip widget is looked up anew for each edit, so no widget pointer is carried over
        // from an edit that may have rebuilt the row.
        select(mainRow()->clipWidgetAtTime(msec));
        panel->setNeedleTime(msec);
    };
    // Each edit with the needle at its time (ms); a clip edit has the main
    // clip under the needle selected first.
    enum Target { Needle, MainClip };
    // The order matters, as each edit works on what the earlier ones left. The split at 3000 puts
    // 1000 and 4000 in different pieces, so mirror and rotate act on different clips, and the
    // later caption drag needs the rows made by the caption and sticker edits.
    const struct {
        const char* name;
        Target target;
        int64_t at;
        std::function<void()> edit;
    } edits[] = {
        {"split", MainClip, 3000, [&] { panel->on_btn_splite_clicked(); }},
        {"mirror", MainClip, 1000, [&] { panel->on_btn_mirror_clicked(); }},
        {"rotate", MainClip, 4000, [&] { panel->on_btn_rotate_clicked(); }},
        {"freeze", MainClip, 7000, [&] { panel->on_btn_freeze_clicked(); }},
        {"trim left", MainClip, 500, [&] { panel->trimCurrentClipToNeedle(true); }},
        {"trim right", MainClip, 2000, [&] { panel->trimCurrentClipToNeedle(false); }},
        {"music", Needle, 0, [&] { panel->addItem(&tone); }},
        {"mute main", Needle, 0, [&] { panel->trackListWidget()->onMuteClicked(true); }},
        {"transition", Needle, 2000, [&] { panel->addItem(&wipe); }},
        {"adjust", Needle, 1000, [&] { panel->addItem(&adjust); }},
        {"caption", Needle, 500, [&] { panel->addItem(&caption); }},
        {"sticker", Needle, 1500, [&] { panel->addItem(&stickerItem); }},
        {"copy and paste", MainClip, 500,
         [&] {
             // Copying, placing and pasting are three calls, yet together they may add just one
             // step to the history.
             panel->copyClip();
             panel->setPastePositionFromNeedle();
             panel->pasteClips(false);
         }},
        {"cut", MainClip, 500, [&] { panel->cutClip(); }},
        {"detach sound", MainClip, 2500, [&] { panel->findMenuAction("AVSplite")->trigger(); }},
        {"unmute main", Needle, 0, [&] { panel->trackListWidget()->onMuteClicked(false); }},
        {"trim by the handle", MainClip, 500,
         [&] { dragHandle(CKSTrackWidget::curClipWidget(), true, -20); }},
        {"swap on the main row", MainClip, 0,
         [&] {
             // The current clip is the one mainClipAt(0) has just selected, the first on the row.
             CKSClipWidget* first = CKSTrackWidget::curClipWidget();
             const QPoint from = first->geometry().center();
             // The drag is sent to the row, in whose coordinates the clip's geometry is given.
             // Going 40 px further than the clip's own width carries the pointer past its
             // neighbour's start: a clip 120 px wide is dragged 160 px.
             KSDrag(mainRow(), from, from + QPoint(first->width() + 40, 0));
         }},
        {"caption to the sticker row", Needle, 0,
         [&] {
             CKSTrackWidget* captionRow = upperRow(1);
             // A failure here leaves only the lambda. No step is then recorded, so the count check
             // in the loop stops the test.
             ASSERT_NE(captionRow, nullptr);
             CKSClipWidget* caption = captionRow->clipWidgetAt(0);
             ASSERT_NE(caption, nullptr);
             select(caption);
             const QPoint from = caption->geometry().center();
             // Negative y points up in Qt, so one row height takes the caption to the row above.
             KSDrag(captionRow, from, from + QPoint(300, -captionRow->height()));
         }},
        {"delete", MainClip, 500, [&] { panel->on_btn_del_clicked(); }},
    };

    // Entry 0 is the seed state and entry i + 1 the project after edits[i], so 20 edits give 21
    // entries.
    std::vector<QByteArray> projects{projectXml()};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        // Read before the selection and the needle move, so a step recorded by either of those
        // would also break the count below.
        const int steps = manager->undoHistory().index();
        if (e.target == MainClip)
            mainClipAt(e.at);
        else
            panel->setNeedleTime(e.at);
        e.edit();
        ASSERT_EQ(manager->undoHistory().index(), steps + 1) << "one step per edit";
        // An edit without effect would let its undo and redo checks pass without proving anything.
        ASSERT_NE(projectXml(), projects.back()) << "the edit changed the project";
        projects.push_back(projectXml());
    }
    // The test runs before the decrement, so the body sees 19 down to 0 and the unsigned index
    // never wraps inside it. Undoing edits[19] must give projects[19], and undoing edits[0] the
    // seed.
    for (size_t i = projects.size() - 1; i-- > 0;) {
        SCOPED_TRACE(std::string("undoing ") + edits[i].name);
        panel->on_btn_undo_clicked();
        // Compared as std::string because gtest prints a readable diff for multi-line strings.
        ASSERT_EQ(projectXml().toStdString(), projects[i].toStdString());
    }
    EXPECT_FALSE(manager->canUndo());
    // Starts at 1 because redoing edits[0] leads to projects[1]; the seed itself is never the
    // result of a redo.
    for (size_t i = 1; i < projects.size(); ++i) {
        SCOPED_TRACE(std::string("redoing ") + edits[i - 1].name);
        panel->on_btn_redo_clicked();
        ASSERT_EQ(projectXml().toStdString(), projects[i].toStdString());
    }
    EXPECT_FALSE(manager->canRedo());

    // Half undone, a new edit drops the steps after it.
    const size_t half = projects.size() / 2;
    for (size_t i = projects.size() - 1; i > half; --i)
        panel->on_btn_undo_clicked();
    ASSERT_EQ(projectXml().toStdString(), projects[half].toStdString());
    // There must be steps to redo at this point, or the check after the new edit would pass for
    // nothing.
    ASSERT_TRUE(manager->canRedo());
    mainClipAt(1000);
    panel->on_btn_mirror_clicked();
    EXPECT_FALSE(manager->canRedo());
    EXPECT_FALSE(panel->toolButton("btn_redo")->isEnabled());
    // A single undo has to land on the halfway project again, which shows that the new step was
    // put directly on top of it.
    panel->on_btn_undo_clicked();
    EXPECT_EQ(projectXml().toStdString(), projects[half].toStdString());
}

} // namespace
