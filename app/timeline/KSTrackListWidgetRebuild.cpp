// The track list's rows from the model: building them after undo, redo and
// paste, adding and removing rows, and numbering the tracks after them.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"

#include <QScrollBar>

#include <algorithm>
#include <set>
#include <vector>

CKSTrackWidget* CKSTrackListWidget::insertTrackRow(int kind, int row, bool appendModelTrack)
{
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    CKSTrack* track = nullptr;
    if (kind == Video) {
        if (appendModelTrack && timeline)
            track = timeline->appendVideoTrack();
        ++CKSTrackWidget::s_videoTrackCount;
    }
    else if (kind == Audio && appendModelTrack && timeline) {
        track = timeline->appendAudioTrack();
    }
    CKSTrackWidget* widget = createRow(kind, row);
    widget->setTrack(track);
    if (appendModelTrack)
        renumberRows();
    emit widget->selectTrack();
    return widget;
}

void CKSTrackListWidget::buildTrackRow(int kind, int row, CKSTrack* track)
{
    if (kind == Video)
        ++CKSTrackWidget::s_videoTrackCount;
    CKSTrackWidget* widget = createRow(kind, row);
    widget->setTrack(track);
    emit widget->selectTrack();
    widget->rebuildClipWidgets();
}

void CKSTrackListWidget::renumberRows()
{
    for (int row = 1; row < count() - 1; ++row) {
        CKSTrackWidget* widget = trackAt(row);
        if (!widget)
            continue;
        if (CKSTrack* track = widget->track())
            track->uiIndex = row;
        if (widget->getTrackType() == Effect)
            widget->setEffectTrackIndex(row);
    }
}

void CKSTrackListWidget::onRemoveEmptyTrack()
{
    const int before = count();
    for (int row = 0; row < count();) {
        CKSTrackWidget* widget = trackAt(row);
        const TrackWidgetType kind = widget ? widget->getTrackType() : Main;
        const bool removable = kind == Video || kind == Audio || kind == Effect;
        if (!removable || !widget->clipWidgets().isEmpty()) {
            ++row;
            continue;
        }
        // The row may be the sender of the signal that brought us here.
        delete takeItem(row);
        widget->hide();
        widget->deleteLater();
        if (kind == Video)
            CKSTrackWidget::s_videoTrackCount = std::max(CKSTrackWidget::s_videoTrackCount - 1, 0);
        emit updateTrack();
    }
    if (m_selectedRow && rowOfTrack(m_selectedRow) < 0)
        m_selectedRow = nullptr;
    updateNullRowHeights();
    if (count() != before)
        renumberRows();
}

void CKSTrackListWidget::reloadFromTimeline(CKSTimeline* timeline)
{
    if (!timeline)
        return;
    // Taking the rows away scrolls the list to its top; the view goes back
    // to the rows the user had scrolled to, where the edit undone was made.
    const int scrolledTo = verticalScrollBar()->value();
    rebuildRows(timeline);
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(scrolledTo);
}

void CKSTrackListWidget::rebuildRows(CKSTimeline* timeline)
{
    // Every row built makes its last clip current, so the current clip's row
    // can bring it back only when no row is built after it: it is chosen
    // again by its place once all rows stand.
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    CKSTrackWidget* currentRow = current ? current->trackWidget() : nullptr;
    const int currentRowIndex = currentRow ? rowOfTrack(currentRow) : -1;
    const CKSTrackWidget::SPlace currentPlace =
        currentRow ? currentRow->placeOf(current) : CKSTrackWidget::SPlace{};
    for (int row = 1; row < count() - 1; ++row)
        if (CKSTrackWidget* widget = trackAt(row))
            widget->clearClipWidgets();
    m_topNullRow->deleteChildWidgets();
    m_bottomNullRow->deleteChildWidgets();
    onRemoveEmptyTrack();
    m_mainRow->setTrack(nullptr);
    CKSTrackWidget::setTimelineEmpty(true);
    CKSTrackWidget::setCurClipWidget(nullptr);

    // Effect rows, one per distinct row index the timeline effects carry.
    std::vector<CKSTimelineFilter*> effects;
    timeline->getTimelineVideoFxList(effects);
    std::set<int> effectRows;
    for (const CKSTimelineFilter* fx : effects)
        if (fx)
            effectRows.insert(fx->uiIndex);
    int next = 1;
    for (std::size_t i = 0; i < effectRows.size(); ++i) {
        CKSTrackWidget* row = createRow(Effect, next++);
        emit row->selectTrack();
        row->rebuildClipWidgets();
    }

    // Video rows: each pass takes the track whose row index is the next free
    // row, so a gap in the indices gives fewer rows than tracks.
    const int64_t videoTracks = timeline->videoTrackCount();
    for (int64_t pass = 0; pass < videoTracks - 2; ++pass) {
        for (unsigned index = 2; index < unsigned(videoTracks); ++index) {
            CKSVideoTrack* track = timeline->getVideoTrackByIndex(index);
            if (!track || track->uiIndex != next)
                continue;
            buildTrackRow(Video, next++, track);
            break;
        }
    }
    // A track with clips and no row number, as older builds saved the new
    // row of a clip dropped from the top overlay row, plays those clips: it
    // gets a row below the numbered ones, the rows stacked as the tracks
    // are, or its clips could be neither seen nor edited.
    for (int64_t index = videoTracks - 1; index >= 2; --index) {
        CKSVideoTrack* track = timeline->getVideoTrackByIndex(unsigned(index));
        if (track && track->uiIndex < 0 && track->clipCount() > 0)
            buildTrackRow(Video, next++, track);
    }

    if (videoTracks < 2) {
        CKSTrackWidget::setCurClipWidget(nullptr);
        emitIfCurClipChanged();
        m_mainRow->tipWidget()->show();
        emit updateTrack();
        return;
    }
    m_mainRow->setTrack(timeline->getVideoTrackByIndex(1));
    m_mainRow->isSelected = false;
    m_mainRow->rebuildClipWidgets();
    // A draft saved muted, or a step from before an unmute, comes back
    // with its switch showing what plays.
    showMainTrackMuteState();
    CKSTrackWidget::setTimelineEmpty(false);

    int below = rowOfTrack(m_mainRow) + 1;
    const int64_t audioTracks = timeline->audioTrackCount();
    for (int64_t pass = 0; pass < audioTracks; ++pass) {
        for (unsigned index = 0; index < unsigned(audioTracks); ++index) {
            CKSAudioTrack* track = timeline->getAudioTrackByIndex(index);
            if (!track || track->uiIndex != below)
                continue;
            buildTrackRow(Audio, below++, track);
            break;
        }
    }

    const bool anyClip =
        std::any_of(CKSTrackWidget::s_trackWidgets.begin(), CKSTrackWidget::s_trackWidgets.end(),
                    [](const CKSTrackWidget* row) { return !row->clipWidgets().isEmpty(); });
    m_mainRow->tipWidget()->setVisible(!anyClip);

    if (currentRowIndex > 0) {
        const CKSTrackWidget* row = trackAt(currentRowIndex);
        CKSClipWidget* again = row ? row->widgetAt(currentPlace) : nullptr;
        if (again)
            again->setSelected(true);
        else if (CKSClipWidget* other = CKSTrackWidget::curClipWidget())
            other->setSelected(false);
        CKSTrackWidget::setCurClipWidget(again);
        emitIfCurClipChanged();
        // Each row built reported its own last clip; the edit panel must
        // follow the one chosen again, or its edits go to a clip not shown.
        emit updateTrack();
    }
    trackUnderMouseChanged(nullptr);
    renumberRows();
    emit signalAssetRefCountChanged(usedMediaPaths(), true);
    onRemoveEmptyTrack();
    // The rebuild leaves a clip current (the remembered one, else the last
    // built): the toolbar follows it, as it follows a click.
    emitIfCurClipChanged();
}

void CKSTrackListWidget::undo()
{
    stepHistory(false);
}

void CKSTrackListWidget::redo()
{
    stepHistory(true);
}

void CKSTrackListWidget::stepHistory(bool forward)
{
    if (forward ? !m_engineManager->canRedo() : !m_engineManager->canUndo())
        return;
    if (forward)
        m_engineManager->redo();
    else
        m_engineManager->undo();
    reloadFromTimeline(m_engineManager->currentTimeline.data());
    onRemoveEmptyTrack();
}
