// Drops on a track row: items dragged from the browser (a token of a live drag
// record) and local media files. Entering announces the item to the track
// list, which makes the floating clip widget; moving carries it on the frame
// grid; the drop places it and reports it with addedClip, or asks for a new
// row. Effect and filter items dropped on a video clip attach to that clip.

#include "app/browser/KSAssetDrag.h"
#include "app/browser/pages/KSMediaRecord.h"
#include "app/panels/KSTimeText.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/player/export/KSExportDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Item durations are in microseconds, while clip widgets keep milliseconds: this still-picture
// length becomes 4000 once divided by 1000.
constexpr int64_t kDropImageDuration = 4000000;
// Probed durations are cut down to a multiple of this, in microseconds.
constexpr int64_t kDropDurationGrain = 30000;
// Shared by dragMoveEvent and dropTransition, so that a transition keeps its height in the row
// when it is let go.
constexpr int kTransitionY = 13;

bool isEffectOrFilterItem(KSItemType type)
{
    return type == KSItemEffect || type == KSItemFilter;
}

// Accepts null and answers false, which dropTransition relies on when clipWidgetAtTime finds no
// clip.
bool isVideoKind(const CKSClipWidget* c)
{
    return c && c->getClipWidgetType() == CKSClipWidget::VideoKind;
}

bool isAudioKind(const CKSClipWidget* c)
{
    return c && c->getClipWidgetType() == CKSClipWidget::AudioKind;
}

// Needs a non-null clip. Both ends belong to the range, so the callers depend on the numeric order
// of the subtypes.
bool isEffectBetween(const CKSClipWidget* c, int first, int last)
{
    return c->getClipWidgetType() == CKSClipWidget::EffectKind && c->getEffectType() >= first &&
           c->getEffectType() <= last;
}

// Captions, compound captions and stickers: the items a video row carries.
bool isCarriedEffect(const CKSClipWidget* c)
{
    return isEffectBetween(c, CKSClipWidget::CaptionSubtype,
                           CKSClipWidget::CompoundCaptionSubtype) ||
           isEffectBetween(c, CKSClipWidget::StickerSubtype, CKSClipWidget::StickerSubtype);
}

bool isFxEffect(const CKSClipWidget* c)
{
    return isEffectBetween(c, CKSClipWidget::EffectSubtypeFx, CKSClipWidget::AdjustSubtype);
}

int clipWidgetCountOfAllRows()
{
    // A dragged clip already attached to a row is counted too. Hence dragEnterEvent tests for 0,
    // while dropClipWidget tests for more than 1 to learn whether other clips exist.
    int count = 0;
    for (const CKSTrackWidget* row : qAsConst(CKSTrackWidget::s_trackWidgets))
        count += row->clipWidgets().size();
    return count;
}

// The clip widget that follows the drag: the current one while it moves. A
// clip that was merely selected before the drag began is not dropped.
CKSClipWidget* draggedClipWidget(CKSClipWidget* current)
{
    return current && current->isMoving() ? current : nullptr;
}

AddedClipInfo addedInfo(const SKSAssetItemInfo& info, const CKSClipWidget* c, int rowKind)
{
    AddedClipInfo added;
    added.filePath = info.filePath;
    // Milliseconds to microseconds. The widget's times must be set before this is called, while
    // the length comes from the item: a widget starting at 1500 with a 4000000 item gives 1500000
    // to 5500000.
    added.inPoint = c->getInPoint() * 1000;
    added.outPoint = added.inPoint + info.duration;
    added.duration = info.duration;
    added.trackType = rowKind;
    added.clipType = c->getClipWidgetType();
    added.effectType = c->getEffectType();
    return added;
}

} // namespace

bool CKSTrackWidget::assetInfoFromLocalFile(const QString& path, SKSAssetItemInfo& info)
{
    info.filePath = path;
    info.name = QFileInfo(path).fileName();
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    SEkAVFileInfo probed;
    // The probe decides whether the file can be used at all. On failure the path and name are
    // already filled in, so callers go by the return value, not by the contents of info.
    if (!context || !context->getAVFileInfo(CEkString::fromQString(path), &probed, 0, nullptr))
        return false;
    info.itemType = probedMediaKind(probed);
    switch (info.itemType) {
    case KSItemImage:
        info.cover = mediaPictureCoverOfHeight(path, 80);
        break;
    case KSItemAudio:
        info.cover = QPixmap(":/res/images/common/item_music.png")
                         .scaledToWidth(50, Qt::SmoothTransformation);
        break;
    case KSItemVideo:
        break;
    default:
        return false;
    }
    // A still picture gets the fixed length. For the other kinds the integer division rounds down:
    // 1000000 / 30000 is 33, giving 990000, and anything shorter than one grain becomes 0.
    info.duration = info.itemType == KSItemImage
                        ? kDropImageDuration
                        : probed.duration / kDropDurationGrain * kDropDurationGrain;
    info.durationText = secondsToTimeText(int(displayedDurationSeconds(info.duration)));
    if (!QFileInfo::exists(path)) {
        info.missing = true;
        info.cover = QPixmap(":/res/images/common/default_missing.png")
                         .scaledToHeight(80, Qt::SmoothTransformation);
    }
    return true;
}

CKSTrackWidget::DropSource CKSTrackWidget::readDroppedItem(const QDropEvent* event,
                                                           SKSAssetItemInfo* info)
{
    const QMimeData* data = event->mimeData();
    if (!data)
        return DropSource::None;
    // Browser drags carry a token that only this process can resolve; a
    // payload naming no live record (stale, forged, another process's) is
    // not read at all.
    if (data->hasFormat(kAssetItemMimeFormat))
        return readDraggedAssetItem(event, info) ? DropSource::Browser : DropSource::None;
    // Without a token, the first URL alone is read, however many files are dragged. A file that
    // cannot be used is told apart from no item at all, because dropEvent resets the add state
    // only for the former.
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return DropSource::None;
    return assetInfoFromLocalFile(urls.first().toLocalFile(), *info)
               ? DropSource::LocalFile
               : DropSource::RefusedLocalFile;
}

// Qt sends the later move and drop events only after the enter is accepted, so each early return
// here keeps the item from being dropped on this row.
void CKSTrackWidget::dragEnterEvent(QDragEnterEvent* event)
{
    emit selectTrack();
    SKSAssetItemInfo info;
    const DropSource source = readDroppedItem(event, &info);
    if (source == DropSource::None || source == DropSource::RefusedLocalFile) {
        event->ignore();
        return;
    }
    // Remembered for dragLeaveEvent, which gets no item data and could not tell a file from a
    // browser item.
    if (source == DropSource::LocalFile)
        localFileEntered = true;
    // The first item on an empty timeline must be a video or an image. Audio, effects and the rest
    // are turned away until there is a clip.
    if (clipWidgetCountOfAllRows() == 0) {
        if (info.itemType != KSItemVideo && info.itemType != KSItemImage) {
            event->ignore();
            return;
        }
        emit addMainVideoClip(info);
    }
    else if (isEffectOrFilterItem(info.itemType) && (m_trackType == Main || m_trackType == Video)) {
        // No clip widget is asked for here, so dragMoveEvent and dropEvent find no moving one and
        // treat the item as an effect to attach or to lay over the timeline.
        emit clipAddStateChanged(AddIdle);
    }
    else {
        // Compared after the signal to see whether its handling made a new current widget. This
        // needs the slot to run before emit returns, as a direct connection does.
        const CKSClipWidget* before = s_curClipWidget;
        emit addClip(info);
        // A clip made on the main row starts out at time 0, outside the row's
        // sequence: the first move inserts it at the pointer, as it does a
        // clip brought in from another row, instead of swapping it with
        // the clip under the pointer.
        if (isMainTrack && s_curClipWidget != before && isVideoKind(s_curClipWidget))
            enteredNewRow = true;
    }
    event->acceptProposedAction();
}

void CKSTrackWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Only a file drag resets the add state. A browser drag leaves its clip widget current, and
    // the next row entered takes it over in dragMoveEvent.
    if (localFileEntered) {
        localFileEntered = false;
        emit clipAddStateChanged(AddIdle);
    }
    QFrame::dragLeaveEvent(event);
}

void CKSTrackWidget::dragMoveEvent(QDragMoveEvent* event)
{
    CKSClipWidget* c = draggedClipWidget(s_curClipWidget);
    const QPoint pos = event->pos();
    if (!c) {
        SKSAssetItemInfo info;
        if (readDroppedItem(event, &info) != DropSource::None &&
            isEffectOrFilterItem(info.itemType) && (m_trackType == Main || m_trackType == Video)) {
            // With no widget to carry, the line offers a new row above the top video row. The
            // target is stored because dropEffect moves the effect there when no clip takes it.
            CKSTrackWidget* top = topVideoTrackWidget();
            emit showInsertPosLine(top, AboveRow, true);
            insertLineTrack = top;
            insertLineRegion = AboveRow;
        }
        QFrame::dragMoveEvent(event);
        return;
    }
    // With nothing to align to, the clip stays where it is and no row is offered.
    if (s_timelineEmpty) {
        emit showInsertPosLine(nullptr, BelowRow, false);
        c->setPlaceable(true);
        insertLineTrack = nullptr;
        QFrame::dragMoveEvent(event);
        return;
    }
    CKSTrackWidget* d = c->trackWidget();
    if (d != this) {
        enteredNewRow = true;
        // Taken before the clip is detached, since it marks where the gap opens in the old row.
        const int oldIndex = d ? d->indexOfClipWidget(c) : -1;
        if (c->getClipWidgetType() == CKSClipWidget::TransitionKind) {
            if (d)
                d->m_transitionWidgets.removeOne(c);
            attachTransitionWidget(c);
        }
        else {
            if (d)
                d->detachClipWidget(c);
            attachClipWidget(c);
        }
        c->setTrackWidget(this);
        // The main row keeps its videos end to end, so later clips and their transitions close the
        // gap. If a clip at 2000-5000 leaves, the next one at 5000-9000 becomes 2000-6000. After
        // the detach, oldIndex points at that next clip.
        if (d && d->isMainTrack && isVideoKind(c) && oldIndex >= 0) {
            const int64_t length = c->getOutPoint() - c->getInPoint();
            for (int i = oldIndex; i < d->m_clipWidgets.size(); ++i) {
                CKSClipWidget* w = d->m_clipWidgets.at(i);
                w->setInOut(w->getInPoint() - length, w->getOutPoint() - length);
                if (CKSClipWidget* t = w->getPostTransitionWidget())
                    t->setInOut(t->getInPoint() - length, t->getOutPoint() - length);
            }
            d->sortClipWidgets();
        }
    }
    // Pixels per frame, never less than 1, so that the division below stays valid at any zoom.
    const double perFrame = std::max(double(s_tickSpacingPx) / s_tickFrames, 1.0);
    // Rounds the pointer up to a frame line, then shifts by the grid's phase so that lines fall at
    // whole frames from time zero. At 4 px per frame with time zero at x 150, pointer 130 gives 33
    // * 4 + 2 = 134, four frames before zero.
    const int g = int(std::ceil(pos.x() / perFrame) * perFrame + std::fmod(s_timeZeroX, perFrame));
    const int y = c->getClipWidgetType() == CKSClipWidget::TransitionKind ? kTransitionY : 0;
    if (g - s_timeZeroX + 10 < 0) {
        c->move(s_timeZeroX - 10, y);
    }
    else if (!isMainTrack || !isVideoKind(c)) {
        // The widget begins 10 px before its time because of its left handle. Only the position
        // changes here; dropClipWidget works out the time from it later.
        c->move(g - 10, y);
    }
    else if (enteredNewRow) {
        // Cleared so that just the first move in this row inserts the clip; later moves swap it
        // with the one under the pointer. Both set its times at once, unlike moves on free rows.
        enteredNewRow = false;
        insertIntoMainTrack(this, g);
    }
    else {
        swapOnMainRow(this, g);
        sortClipWidgets();
    }
    // Passing false fills insertLineTrack and insertLineRegion, the pair the drop handlers read.
    // Mouse drags use the second pair.
    updateInsertPosLine(pos, this, false);
    QFrame::dragMoveEvent(event);
}

void CKSTrackWidget::refuseDrop(QDropEvent* event)
{
    // Callers must return right after this: the code that follows them reports the clip as added
    // and accepts the event.
    emit clipAddStateChanged(AddIdle);
    event->ignore();
}

void CKSTrackWidget::finishDrop()
{
    emit updateTrack();
    emit updateTimelineDuration();
    emit curEditClipChanged();
    for (int i = 0; i < 2; ++i)
        emit showInsertPosLine(nullptr, BelowRow, false);
    // Both targets are cleared so that a later drop or mouse release cannot open a row where this
    // drag pointed.
    insertLineTrack = nullptr;
    insertLineTrack2 = nullptr;
}

void CKSTrackWidget::dropEvent(QDropEvent* event)
{
    SKSAssetItemInfo info;
    const DropSource source = readDroppedItem(event, &info);
    if (source == DropSource::None) {
        event->ignore();
        return;
    }
    if (source == DropSource::RefusedLocalFile) {
        refuseDrop(event);
        return;
    }
    localFileEntered = false;
    // Announced before the row has judged the clip, so the file is imported even when its
    // placement is then refused.
    if (source == DropSource::LocalFile)
        emit importClipFromLocale(info.filePath);

    CKSClipWidget* c = draggedClipWidget(s_curClipWidget);
    // A moving widget means the item has a clip of its own to place. Transitions go apart because
    // they sit on a joint between two clips, not at a free time.
    if (c && c->getClipWidgetType() == CKSClipWidget::TransitionKind)
        dropTransition(event, c, info);
    else if (c)
        dropClipWidget(event, c, info);
    else
        dropEffect(event, info);
}

void CKSTrackWidget::dropClipWidget(QDropEvent* event, CKSClipWidget* c,
                                    const SKSAssetItemInfo& info)
{
    // dragMoveEvent has already attached the clip to this row, so a size of 1 means it is alone
    // here: other kinds need a main video first.
    if (m_trackType == Main && m_clipWidgets.size() == 1 && !isVideoKind(c)) {
        refuseDrop(event);
        return;
    }
    // Kinds not matched below stay false and are left to canPlaceClip. A video may land on any row
    // while it is the only clip.
    bool wrongRow = false;
    if (isVideoKind(c))
        wrongRow = (m_trackType == Audio || m_trackType == Effect || m_trackType == BottomNull) &&
                   clipWidgetCountOfAllRows() > 1;
    else if (isAudioKind(c))
        wrongRow = m_trackType != Audio && m_trackType != BottomNull;
    else if (isCarriedEffect(c))
        wrongRow = m_trackType != Video && m_trackType != TopNull;
    else if (isFxEffect(c))
        wrongRow = m_trackType != Effect && m_trackType != TopNull;

    // Taken from the widget's left edge, not from the pointer, so the clip lands where it was
    // shown. Both values are in milliseconds.
    const int64_t t = xToTime(c->x());
    const int64_t d = info.duration / 1000;
    bool placed = false;
    if (wrongRow) {
        // Times are set before the signal, so that whoever makes the new row receives the clip
        // with its final place.
        c->setTimes(t, t + d, d);
        if (m_trackType == BottomNull && isAudioKind(c))
            emit addTrackUpBottomNullTrack(c, false);
        else if (insertLineTrack)
            emit addNewTrack(insertLineTrack, insertLineRegion, c);
        placed = true;
    }
    else if (!isMainTrack) {
        // Must precede canPlaceClip, which takes the clip's length from its in and out points.
        // Null rows skip that test since they never keep the clip: it gets a row of its own below.
        // The main row is skipped because the moves have set its times.
        c->setInOut(t, t + d);
        if (!isNullRow() && !canPlaceClip(t, c)) {
            if (insertLineTrack)
                emit addNewTrack(insertLineTrack, insertLineRegion, c);
            placed = true;
        }
    }
    if (!placed) {
        if (s_timelineEmpty) {
            emit addedClip(this, c, addedInfo(info, c, m_trackType));
            emit signalmoveMainTrackClip(c);
        }
        else if (m_trackType == TopNull) {
            // Five video rows at most. Effects of the Effect row kind are not counted by
            // isVideoTrackClip and still pass.
            if (s_videoTrackCount >= 5 && isVideoTrackClip(c)) {
                refuseDrop(event);
                return;
            }
            emit addTrackUnderTopNullTrack(c, false);
        }
        else if (m_trackType == BottomNull) {
            if (!isAudioKind(c)) {
                refuseDrop(event);
                return;
            }
            emit addTrackUpBottomNullTrack(c, false);
        }
        else {
            emit addedClip(this, c, addedInfo(info, c, m_trackType));
            // The clip's own row emits the signal, and only if that is the main row.
            if (CKSTrackWidget* row = c->trackWidget(); row && row->isMainTrack)
                emit row->signalmoveMainTrackClip(c);
        }
    }
    sortClipWidgets();
    emit clipAddStateChanged(AddAdded);
    if (m_trackType == Main)
        rebuildTransitionWidgets();
    on_curEditClipChanged();
    event->acceptProposedAction();
    finishDrop();
}

void CKSTrackWidget::dropTransition(QDropEvent* event, CKSClipWidget* c,
                                    const SKSAssetItemInfo& info)
{
    CKSTimeline* timeline = currentTimeline();
    CKSVideoTrack* main = timeline ? timeline->getVideoTrackByIndex(1) : nullptr;
    if (!main) {
        refuseDrop(event);
        return;
    }
    // Only tells the user. The drop is refused further down, when no second clip is found beside
    // the joint.
    if (main->clipCount() < 2)
        showToast(tr("Add transitions for more than two videos!"));
    c->setLabel(info.name);
    const int64_t u = xToTime(c->x());
    CKSClipWidget* p = clipWidgetAtTime(u);
    if (!isVideoKind(p)) {
        refuseDrop(event);
        return;
    }
    // Milliseconds: an item of 1000000 gives a length of 1000 and a half of 500.
    const int64_t half = info.duration / 2000;
    const int64_t length = info.duration / 1000;
    // Picks the nearer end of the clip. For one at 2000-6000 the middle is 4000: a drop at 3000
    // takes the joint at 2000, one at 5000 the joint at 6000. A clip starting at 0 has nothing
    // before it, so its end is used.
    const bool beforeP = p->getInPoint() != 0 && (p->getInPoint() + p->getOutPoint()) / 2 >= u;
    // One millisecond past the edge is enough to reach the adjoining clip. A gap gives null, and
    // the check below refuses it.
    CKSClipWidget* pre = beforeP ? clipWidgetAtTime(p->getInPoint() - 1) : p;
    CKSClipWidget* post = beforeP ? p : clipWidgetAtTime(p->getOutPoint() + 1);
    if (!isVideoKind(pre) || !isVideoKind(post) || pre == post) {
        refuseDrop(event);
        return;
    }
    emit clipAddStateChanged(AddAdded);
    // Centres the transition on the cut: with the cut at 2000 and a half of 500 it spans 1500 to
    // 2500.
    const int64_t in = pre->getOutPoint() - half;
    c->setInOut(in, in + length);
    // The chosen joint is cleared before the new transition is linked to its two clips.
    removeClipTransition(p, !beforeP);
    c->setPreClipWidget(pre);
    c->setPostClipWidget(post);
    c->move(timeToX(in) - 10, kTransitionY);
    AddedClipInfo added = addedInfo(info, c, m_trackType);
    added.clipType = CKSClipWidget::TransitionKind;
    emit addedClip(this, c, added);
    event->acceptProposedAction();
    finishDrop();
}

bool CKSTrackWidget::attachEffectToClip(QDropEvent* event, const SKSAssetItemInfo& info,
                                        const QString& packageId)
{
    // A false result is not a refusal: dropEffect goes on to lay the item over the timeline as a
    // clip of its own.
    if (m_trackType != Main && m_trackType != Video)
        return false;
    auto* w = qobject_cast<CKSVideoClipWidget*>(clipWidgetAtX(event->pos().x()));
    if (!isVideoKind(w) || !m_track)
        return false;
    // Relies on the row's widgets standing in the same order as the clips of its model track.
    auto* clip = dynamic_cast<CKSVideoClip*>(m_track->getClipByIndex(unsigned(indexOfClipWidget(w))));
    if (!clip)
        return false;
    // One dropped effect and one dropped filter per clip: a new drop replaces
    // the old one.
    const bool effect = info.itemType == KSItemEffect;
    const QString tag = effect ? "TagEffect" : "TagFilter";
    bool& mark = effect ? w->effectMark : w->filterMark;
    // The mark tells that a dropped one exists; the attachment tells which it is, so effects
    // without this tag are left alone. The loop stops after the removal, which also shifts the
    // later indices.
    if (mark) {
        for (int i = 0; i < int(clip->fxCount()); ++i) {
            const CKSVideoClipFilter* fx = clip->getFxByIndex(i);
            if (fx && !fx->getAttachment(tag).isEmpty()) {
                clip->removeFx(i);
                break;
            }
        }
        // Cleared at once, so the mark stays true to the clip if the append below gives nothing.
        mark = false;
    }
    CKSVideoClipFilter* fx = clip->appendPackagedFx(packageId);
    if (!fx)
        return false;
    // A later drop finds this effect by looking for a non-empty value under the same tag.
    fx->setAttachment(tag, info.name);
    fx->setAttachment(tag + "Src", info.filePath);
    fx->setAttachment(tag + "UUid", packageId);
    mark = true;
    w->update();
    makeCurrent(w);
    w->raise();
    emit showInsertPosLine(nullptr, BelowRow, false);
    emit addFilterOnClip();
    return true;
}

void CKSTrackWidget::dropEffect(QDropEvent* event, const SKSAssetItemInfo& info)
{
    // Installed before anything changes, so that a package the engine
    // refuses leaves the clip's earlier effect and the rows as they were.
    const QString packageId = engineManager->installAssetPackage(info.filePath, 0);
    if (packageId.isEmpty()) {
        showToast(tr("This material could not be installed!"));
        refuseDrop(event);
        finishDrop();
        return;
    }
    if (isEffectOrFilterItem(info.itemType) && attachEffectToClip(event, info, packageId)) {
        event->acceptProposedAction();
        finishDrop();
        return;
    }
    CKSTimeline* timeline = currentTimeline();
    // Checked before the widget is made, so that a refusal leaves no stray widget in the row.
    if (!timeline) {
        refuseDrop(event);
        return;
    }
    const int subtype = info.itemType == KSItemEffect ? CKSClipWidget::EffectSubtypeFx
                                                      : CKSClipWidget::FilterSubtype;
    auto* e = new CKSEffectClipWidget(CKSClipWidget::EffectKind, subtype, this);
    attachClipWidget(e);
    e->setLabel(info.name);
    // Otherwise draggedClipWidget would take it for the item of the next drag.
    e->setMoving(false);
    e->setMediaPath(info.filePath);
    // No widget followed this drag, so the pointer gives the time, held at 0 for a drop left of
    // the ruler's start.
    const int64_t t = std::max<int64_t>(xToTime(event->pos().x()), 0);
    const int64_t d = info.duration / 1000;
    e->setTimes(t, t + d, d);
    makeCurrent(e);
    e->raise();
    // The engine takes microseconds: t is scaled up, while the item's duration already has that
    // unit.
    CKSTimelineFilter* fx = timeline->addPackagedTimelineVideoFx(t * 1000, info.duration, packageId);
    if (fx) {
        e->setModelObject(fx);
        fx->displayName = e->label();
        fx->uiType = subtype == CKSClipWidget::FilterSubtype ? 1 : 0;
    }
    e->move(clipXFor(t), e->y());
    // Uses the row stored by dragMoveEvent. The effect was built in this row first and moves on
    // from it; -1 stands where a mouse drag passes the pressed clip's index.
    if (insertLineTrack)
        emit movetoNewTrack(insertLineTrack, insertLineRegion, e, this, -1);
    event->acceptProposedAction();
    finishDrop();
}
