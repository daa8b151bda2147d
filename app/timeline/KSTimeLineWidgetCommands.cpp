// The timeline panel's edit commands: the toolbar buttons, the clip and paste
// context menus and the main edit window's menu and key commands. Each picks
// its target row, lets the row, the track list or the engine manager edit,
// and records one undo step when the edit happened.

#include "app/panels/crop/KSCropWidget.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <cmath>

// Creates both context menus once, as children of the panel. The entries passed false stay grey
// until something enables them; for Freeze, Upend, Mirror, Rotate and Trim that is
// onRightButtonClicked, which sets them for the clip under the cursor.
void CKSTimeLineWidget::initClipMenu()
{
    m_clipMenu = new QMenu(this);
    m_pasteMenu = new QMenu(this);
    addMenuAction(m_clipMenu, "Cut", QKeySequence("Ctrl+X"), true);
    addMenuAction(m_clipMenu, "Copy", QKeySequence("Ctrl+C"), true);
    addMenuAction(m_clipMenu, "Delete", QKeySequence(Qt::Key_Delete), true);
    m_clipMenu->addSeparator();
    addMenuAction(m_clipMenu, "AVSplite", QKeySequence(), true);
    for (const char* name : {"Freeze", "Upend", "Mirror", "Rotate", "Trim"})
        addMenuAction(m_clipMenu, name, QKeySequence(), false);
    addMenuAction(m_pasteMenu, "Paste", QKeySequence("Ctrl+V"), false);

    const std::pair<const char*, const char*> tips[] = {
        {"btn_undo", QT_TR_NOOP("undo ctrl+Z")},  {"btn_redo", QT_TR_NOOP("redo ctrl+Y")},
        {"btn_splite", QT_TR_NOOP("splite C")},   {"btn_del", QT_TR_NOOP("delete Del")},
        {"btn_freeze", QT_TR_NOOP("freezeFrame")}, {"btn_upend", QT_TR_NOOP("upend")},
        {"btn_mirror", QT_TR_NOOP("mirror")},     {"btn_trim", QT_TR_NOOP("trim")},
        {"btn_rotate", QT_TR_NOOP("rotate")},
    };
    // QT_TR_NOOP only marks the texts for translation, so tr() has to look them up here. A name
    // without a button is skipped.
    for (const auto& [name, tip] : tips)
        if (QToolButton* button = toolButton(name))
            button->setToolTip(tr(tip));
}

// The names passed in are variables, which the translation tools can't extract. Each one also
// stands as a tr() literal in onBtnTriggered, so a new entry needs its literal there both for
// translation and for dispatch.
QAction* CKSTimeLineWidget::addMenuAction(QMenu* menu, const char* name,
                                          const QKeySequence& shortcut, bool enabled)
{
    auto* action = new QAction(tr(name), menu);
    // The translated name is kept as data because findMenuAction and onBtnTriggered match on it.
    // They compare with tr() of the same name, so the language must be the same at creation and at
    // lookup.
    action->setData(action->text());
    action->setShortcut(shortcut);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, &CKSTimeLineWidget::onBtnTriggered);
    menu->addAction(action);
    m_menuActions << action;
    return action;
}

// Returns null for an unknown name. onRightButtonClicked uses the result unchecked, so the names
// it asks for must be spelled as in initClipMenu.
QAction* CKSTimeLineWidget::findMenuAction(const QString& text) const
{
    for (QAction* action : m_menuActions)
        if (action->data().toString() == text)
            return action;
    return nullptr;
}

// The needle is pulled back first, so the time sent out lies within a timeline that an edit has
// just shortened. Needle times are milliseconds and the signal takes microseconds: 2500 becomes
// 2500000.
void CKSTimeLineWidget::reselect()
{
    keepNeedleWithinTimeline();
    emit setCurrentTimeline(m_timeline.data(), needleEdgeTime() * 1000);
}

void CKSTimeLineWidget::emitAssetPaths()
{
    emit signalAssetRefCountChanged(m_trackList->usedMediaPaths(), true);
}

CKSTrackWidget* CKSTimeLineWidget::currentClipRow() const
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    return current ? current->trackWidget() : nullptr;
}

// Both ends of the clip count as inside. With a current media clip from 1000 to 4000 ms, a needle
// at 4000 still gives that clip's row, and one at 4500 gives the main row. Whether a cut is
// possible there is left to the row.
CKSTrackWidget* CKSTimeLineWidget::splitTargetRow(int64_t time) const
{
    // With a caption, sticker or effect item current, the main row's clip
    // under the needle is the one Split offers to cut.
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    if (current && current->isMediaClip() && current->trackWidget() &&
        current->getInPoint() <= time && time <= current->getOutPoint())
        return current->trackWidget();
    return m_trackList->mainRow();
}

// The button states are read after the undo, since it changes what can be undone or redone. The
// restored timeline may be shorter or use other media, hence reselect and the new path list. No
// step is recorded, as this only moves between recorded ones.
void CKSTimeLineWidget::on_btn_undo_clicked()
{
    m_trackList->undo();
    toolButton("btn_undo")->setEnabled(m_engineManager->canUndo());
    toolButton("btn_redo")->setEnabled(m_engineManager->canRedo());
    reselect();
    emitAssetPaths();
}

void CKSTimeLineWidget::on_btn_redo_clicked()
{
    m_trackList->redo();
    toolButton("btn_undo")->setEnabled(m_engineManager->canUndo());
    toolButton("btn_redo")->setEnabled(m_engineManager->canRedo());
    reselect();
    emitAssetPaths();
}

void CKSTimeLineWidget::on_btn_splite_clicked()
{
    // The time is read once, so the row is chosen and cut at the same point. A refused cut records
    // no step.
    const int64_t time = needleEdgeTime();
    CKSTrackWidget* row = splitTargetRow(time);
    if (row && row->splitClipAt(time))
        m_engineManager->saveCurrentOperator("spliteClip");
}

void CKSTimeLineWidget::on_btn_freeze_clicked()
{
    const int64_t time = needleEdgeTime();
    CKSTrackWidget* row = splitTargetRow(time);
    if (row && row->freezeCurrentClip(time))
        m_engineManager->saveCurrentOperator("freezeClip");
}

void CKSTimeLineWidget::on_btn_mirror_clicked()
{
    CKSTrackWidget* row = currentClipRow();
    if (row && row->mirrorCurrentClip())
        m_engineManager->saveCurrentOperator("mirrorClip");
}

void CKSTimeLineWidget::on_btn_rotate_clicked()
{
    CKSTrackWidget* row = currentClipRow();
    if (row && row->rotateCurrentClip())
        m_engineManager->saveCurrentOperator("rotateClip");
}

// There are three outcomes: a finished reversal shows a toast and records a step, a cancelled one
// shows a toast only, and a failed one does neither.
void CKSTimeLineWidget::on_btn_upend_clicked()
{
    // The guarded pointer turns null if the row is destroyed while the conversion runs. A plain
    // pointer would dangle when reverseFailed is called.
    const QPointer<CKSTrackWidget> row = currentClipRow();
    if (!row)
        return;
    const bool reversed = row->reverseCurrentClip();
    // A failed conversion has told the user itself; a row gone meanwhile
    // took the clip with it.
    if (!row || (!reversed && row->reverseFailed()))
        return;
    auto* toast = new CKSReminderWidget(
        reversed ? tr("Successful run backward!") : tr("cancel running backward!"), this);
    toast->showReminder();
    if (reversed)
        m_engineManager->saveCurrentOperator("reverseClip");
}

void CKSTimeLineWidget::on_btn_trim_clicked()
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    // The cast gives null for a current item whose model is not a video clip, and the command then
    // ends before the cover is shown.
    auto* clip = current ? dynamic_cast<CKSVideoClip*>(current->getModelClip()) : nullptr;
    if (!clip)
        return;
    // The cover is raised and lowered around the dialog. Any return added between the two signals
    // would leave it up.
    emit showWindowCover(true);
    // The dialog refreshes the preview and records the step when accepted.
    if (runClipCropDialog(this, clip))
        onUpdateTrack();
    emit showWindowCover(false);
}

// Track 0 is not counted as content. If tracks 1 and above are all empty, they are removed
// together with the effect rows and the audio tracks; one clip on any of them keeps everything.
void CKSTimeLineWidget::clearEffectsAndAudioAfterLastMainClip()
{
    CKSTimeline* timeline = currentTimeline();
    if (!timeline)
        return;
    // The row keeps an emptied main track while effects or music remain, so
    // the video content is looked at, not the number of tracks.
    for (int64_t i = 1; i < timeline->videoTrackCount(); ++i)
        if (CKSVideoTrack* track = timeline->getVideoTrackByIndex(unsigned(i));
            track && track->clipCount() > 0)
            return;
    // Tracks go from the last index down, so the remaining indexes don't shift. With three tracks,
    // 2 is removed, then 1, and track 0 stays.
    while (timeline->videoTrackCount() > 1)
        timeline->removeVideoTrack(unsigned(timeline->videoTrackCount() - 1));
    while (m_trackList->effectRowCount() > 0) {
        // Row 1 is fetched again on each pass, because onRemoveEmptyTrack changes the rows once
        // this one is emptied. The loop relies on that call lowering effectRowCount.
        CKSTrackWidget* topEffectRow = m_trackList->trackAt(1);
        for (CKSClipWidget* clip : topEffectRow->clipWidgets())
            topEffectRow->deleteClipWidget(clip);
        m_trackList->onRemoveEmptyTrack();
    }
    while (timeline->audioTrackCount() > 0)
        timeline->removeAudioTrack(0);
    // The tracks were removed from the engine's timeline directly, so the row widgets have to be
    // rebuilt to match it.
    m_trackList->reloadFromTimeline(timeline);
}

void CKSTimeLineWidget::on_btn_del_clicked()
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    CKSTrackWidget* row = current ? current->trackWidget() : nullptr;
    if (!row || row->isNullRow())
        return;
    // Read before the deletion, so that the row need not be touched afterwards.
    const bool mainRow = row->isMainTrack;
    row->deleteClipWidget(current);
    if (mainRow)
        removeSpeechCaptionTracks();
    reselect();
    // Runs after the clip is gone, since it looks at what the video tracks still hold.
    clearEffectsAndAudioAfterLastMainClip();

    CKSTrackWidget* main = m_trackList->mainRow();
    if (QWidget* hint = main->tipWidget()) {
        bool anyClip = false;
        // The hint shows only when no real row holds a clip. A single sticker or music clip on any
        // row is enough to hide it.
        for (const CKSTrackWidget* each : qAsConst(CKSTrackWidget::s_trackWidgets))
            anyClip = anyClip || (!each->isNullRow() && !each->clipWidgets().isEmpty());
        hint->setVisible(!anyClip);
        if (!anyClip) {
            main->isSelected = true;
            main->update();
        }
    }
    emitAssetPaths();
    // Recorded last, so that one undo step also covers the removed captions, effects and audio.
    m_engineManager->saveCurrentOperator("deleteClip");
}

void CKSTimeLineWidget::copyClip()
{
    m_trackList->copyCurrentClip();
}

void CKSTimeLineWidget::cutClip()
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    // Transitions can't be cut; the command ends before the clipboard is touched.
    if (!current || current->getClipWidgetType() == CKSClipWidget::TransitionKind)
        return;
    // The copy has to come first, because it is taken from the current clip that is deleted below.
    copyClip();
    CKSTrackWidget* row = current->trackWidget();
    if (row && !row->isNullRow()) {
        row->deleteClipWidget(current);
        // Clears the selection, so that no later command works on the deleted clip widget.
        CKSTrackWidget::setCurClipWidget(nullptr);
    }
    reselect();
    m_engineManager->saveCurrentOperator("cut Clip");
}

void CKSTimeLineWidget::setPastePositionFromNeedle()
{
    m_pastePosition = needleEdgeTime();
}

// A visible preview line decides where the paste goes; otherwise the position stored by a right
// click or by setPastePositionFromNeedle stands. When no record could be placed, neither the path
// list nor the undo history is touched.
void CKSTimeLineWidget::pasteClips(bool useSelectedRow)
{
    if (!m_engineManager->hasClipboardData() || !m_engineManager->currentTimeline)
        return;
    if (m_previewLine && m_previewLine->isVisible())
        m_pastePosition = timeAtX(m_previewLine->x());
    if (m_trackList->pasteRecords(m_pastePosition, m_engineManager->clipboard(), useSelectedRow,
                                  false) == 0)
        return;
    emitAssetPaths();
    m_engineManager->saveCurrentOperator("paste clip");
}

void CKSTimeLineWidget::onAddFilterOnClip()
{
    m_engineManager->saveCurrentOperator("add filter on clip");
    // Null is sent before the clip, so a listener that compares with its last clip sees a change
    // although the same clip stays current.
    emit signalClipClicked(nullptr);
    onClipClicked(CKSTrackWidget::curClipWidget());
}

void CKSTimeLineWidget::trimCurrentClipToNeedle(bool leftEdge)
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    const int64_t time = needleEdgeTime();
    // The needle must lie strictly inside the clip. For a clip from 1000 to 4000 ms, trimming the
    // right edge to 1000 would leave nothing, and trimming the left edge to 1000 would change
    // nothing.
    if (!current || time <= current->getInPoint() || time >= current->getOutPoint())
        return;
    if (leftEdge)
        current->trimLeftTo(time);
    else
        current->trimRightTo(time);
}

// The point is in screen coordinates and has two meanings: without a current clip it is turned
// into the paste time, and with one it is the top left corner of that clip.
void CKSTimeLineWidget::onRightButtonClicked(QPoint point)
{
    const QPoint cursor = QCursor::pos();
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    if (!current) {
        m_pastePosition = timeAtX(mapFromGlobal(point).x());
        m_pasteMenu->popup(cursor);
        return;
    }
    const QRect clipRect(point, current->size());
    // The far edges are worked out from the width and height because QRect::right() is one less
    // than left plus width. For a clip at 100 that is 50 wide, right() is 149 while this test
    // still accepts 150.
    if (cursor.x() < clipRect.left() || cursor.x() > point.x() + current->width() ||
        cursor.y() < clipRect.top() || cursor.y() > point.y() + current->height())
        return;
    // All six are switched off first, so nothing enabled for an earlier clip carries over. Cut,
    // Copy and Delete are left as they are.
    for (const char* name : {"AVSplite", "Freeze", "Upend", "Mirror", "Rotate", "Trim"})
        findMenuAction(tr(name))->setEnabled(false);
    if (current->getClipWidgetType() == CKSClipWidget::VideoKind) {
        for (const char* name : {"Upend", "Mirror", "Rotate", "Trim"})
            findMenuAction(tr(name))->setEnabled(true);
        // Freeze also depends on the needle, so it takes the state already worked out for the
        // toolbar button.
        findMenuAction(tr("Freeze"))->setEnabled(toolButton("btn_freeze")->isEnabled());
        findMenuAction(tr("AVSplite"))->setEnabled(current->hasAudioStream());
    }
    m_clipMenu->popup(cursor);
}

// Adds the clip's own media file to the timeline as an audio item. The duration is that of the
// source, turned from milliseconds into microseconds. The item lives on the stack, so its address
// is valid only during the call.
void CKSTimeLineWidget::detachAudio()
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    if (!current)
        return;
    SKSAssetItemInfo info;
    info.filePath = current->mediaPath();
    info.name = QFileInfo(info.filePath).fileName();
    info.itemType = KSItemAudio;
    info.duration = current->sourceDuration * 1000;
    addItemToTimeline(&info, true);
}

void CKSTimeLineWidget::onBtnTriggered()
{
    // sender() is set only while a signal is being delivered, so a direct call ends here.
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString name = action->data().toString();
    if (name == tr("Delete"))
        on_btn_del_clicked();
    else if (name == tr("Copy"))
        copyClip();
    else if (name == tr("Cut"))
        cutClip();
    else if (name == tr("Paste"))
        pasteClips(true);
    else if (name == tr("Freeze"))
        on_btn_freeze_clicked();
    else if (name == tr("Upend"))
        on_btn_upend_clicked();
    else if (name == tr("Mirror"))
        on_btn_mirror_clicked();
    else if (name == tr("Rotate"))
        on_btn_rotate_clicked();
    else if (name == tr("Trim"))
        on_btn_trim_clicked();
    else if (name == tr("AVSplite"))
        detachAudio();
}
