// Moving clips with the mouse: a press picks the current clip widget, a drag
// beyond the start distance carries it along its row or into another row on
// the ruler's frame grid (swapping on the main row, snapping to neighbours on
// free rows, offering a new row through the insert line), and the release
// commits the move to the model with one undo step.

#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSHoverWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

bool isEffectOf(const CKSClipWidget* clip, int first, int last)
{
    return clip->getClipWidgetType() == CKSClipWidget::EffectKind &&
           clip->getEffectType() >= first && clip->getEffectType() <= last;
}

bool isVideo(const CKSClipWidget* clip)
{
    return clip->getClipWidgetType() == CKSClipWidget::VideoKind;
}

bool isAudio(const CKSClipWidget* clip)
{
    return clip->getClipWidgetType() == CKSClipWidget::AudioKind;
}

bool isFx(const CKSClipWidget* clip)
{
    return isEffectOf(clip, CKSClipWidget::EffectSubtypeFx, CKSClipWidget::AdjustSubtype);
}

bool isSpeechCaption(const CKSClipWidget* clip)
{
    return isEffectOf(clip, CKSClipWidget::SpeechCaptionSubtype,
                      CKSClipWidget::SpeechCaptionSubtype);
}

// The span the clip takes on the timeline: for a clip at a speed other than 1
// or under a curve, not the length of the part of its file it plays.
int64_t lengthOf(const CKSClipWidget* clip)
{
    return clip->getOutPoint() - clip->getInPoint();
}

void shiftTimes(CKSClipWidget* clip, int64_t offset)
{
    clip->setInOut(clip->getInPoint() + offset, clip->getOutPoint() + offset);
    if (CKSClipWidget* transition = clip->getPostTransitionWidget())
        transition->setInOut(transition->getInPoint() + offset, transition->getOutPoint() + offset);
}

} // namespace

bool CKSTrackWidget::isVideoTrackClip(CKSClipWidget* clip)
{
    return clip && (isVideo(clip) || isEffectOf(clip, 0, 2) ||
                    isEffectOf(clip, CKSClipWidget::StickerSubtype, CKSClipWidget::StickerSubtype));
}

bool CKSTrackWidget::acceptsClipWidget(CKSClipWidget* clip) const
{
    switch (m_trackType) {
    case Main:
        return isVideo(clip);
    case Video:
        return isVideoTrackClip(clip);
    case Effect:
        return isFx(clip);
    case Audio:
        return isAudio(clip);
    default:
        return false;
    }
}

bool CKSTrackWidget::canPlaceClip(int64_t startMsec, CKSClipWidget* clip) const
{
    if (!clip)
        return false;
    bool kindAccepted = false;
    switch (m_trackType) {
    case Main:
        kindAccepted = isVideo(clip);
        break;
    case Video:
        kindAccepted = isVideo(clip) || isEffectOf(clip, 0, 4);
        break;
    case Audio:
    case BottomNull:
        kindAccepted = isAudio(clip);
        break;
    case TopNull:
        kindAccepted = !isAudio(clip);
        break;
    case Effect: {
        // An effect row holds adjustments only or no adjustment at all.
        const bool adjust = clip->getEffectType() == CKSClipWidget::AdjustSubtype;
        kindAccepted =
            isFx(clip) &&
            std::none_of(
                m_clipWidgets.begin(), m_clipWidgets.end(), [&](const CKSClipWidget* other) {
                    return other != clip &&
                           (other->getEffectType() == CKSClipWidget::AdjustSubtype) != adjust;
                });
        break;
    }
    }
    if (!kindAccepted)
        return false;
    // A clip may touch its neighbours: the start may meet an end and the
    // end a start, which is where the neighbour snap puts it.
    const int64_t end = startMsec + lengthOf(clip);
    const auto holds = [&](bool atStart, int64_t t) -> CKSClipWidget* {
        for (CKSClipWidget* w : m_clipWidgets) {
            if (atStart ? w->getInPoint() <= t && t < w->getOutPoint()
                        : w->getInPoint() < t && t <= w->getOutPoint())
                return w;
        }
        return nullptr;
    };
    CKSClipWidget* atStart = holds(true, startMsec);
    if (atStart && atStart != clip)
        return false;
    CKSClipWidget* atEnd = holds(false, end);
    if (atEnd && atEnd != clip)
        return m_trackType == Main && clip->getOutPoint() <= atEnd->getInPoint();
    return std::none_of(m_clipWidgets.begin(), m_clipWidgets.end(), [&](const CKSClipWidget* w) {
        return w != clip && w->getInPoint() >= startMsec && w->getOutPoint() <= end;
    });
}

bool CKSTrackWidget::canPasteAt(int64_t startMsec, int64_t duration, int subtype) const
{
    const bool adjust = subtype == CKSClipWidget::AdjustSubtype;
    if (m_trackType == Effect &&
        std::any_of(m_clipWidgets.begin(), m_clipWidgets.end(), [&](const CKSClipWidget* w) {
            return (w->getEffectType() == CKSClipWidget::AdjustSubtype) != adjust;
        }))
        return false;
    const int64_t end = startMsec + duration;
    if (clipWidgetAtTime(startMsec) || clipWidgetAtTime(end))
        return false;
    return std::none_of(m_clipWidgets.begin(), m_clipWidgets.end(), [&](const CKSClipWidget* w) {
        return w->getInPoint() >= startMsec && w->getOutPoint() <= end;
    });
}

CKSTrackWidget* CKSTrackWidget::mainTrackWidget()
{
    for (CKSTrackWidget* row : qAsConst(s_trackWidgets)) {
        if (row->isMainTrack)
            return row;
    }
    return nullptr;
}

CKSTrackWidget* CKSTrackWidget::topVideoTrackWidget()
{
    CKSTrackWidget* top = nullptr;
    for (CKSTrackWidget* row : qAsConst(s_trackWidgets)) {
        if (row->m_trackType != Video || !row->m_track)
            continue;
        if (!top || row->m_track->uiIndex <= top->m_track->uiIndex)
            top = row;
    }
    return top ? top : mainTrackWidget();
}

void CKSTrackWidget::showInsertLine(CKSClipWidget* clip, CKSTrackWidget* row,
                                    InsertPosLineRegion side, bool second)
{
    emit showInsertPosLine(row, side, true);
    clip->setPlaceable(false);
    if (second) {
        insertLineTrack2 = row;
        insertLineRegion2 = side;
    }
    else {
        insertLineTrack = row;
        insertLineRegion = side;
    }
}

void CKSTrackWidget::hideInsertLine(CKSClipWidget* clip, bool second)
{
    emit showInsertPosLine(nullptr, BelowRow, false);
    if (clip)
        clip->setPlaceable(true);
    if (second)
        insertLineTrack2 = nullptr;
    else
        insertLineTrack = nullptr;
}

void CKSTrackWidget::updateInsertPosLine(QPoint pos, CKSTrackWidget* target, bool second)
{
    CKSClipWidget* c = s_curClipWidget;
    if (!c || !target)
        return;
    CKSTrackWidget* main = mainTrackWidget();
    CKSTrackWidget* top = topVideoTrackWidget();
    const bool fx = isFx(c);
    const bool effect04 = isEffectOf(c, 0, 4);
    const bool transition = c->getClipWidgetType() == CKSClipWidget::TransitionKind;
    switch (target->m_trackType) {
    case Main:
        if (isVideo(c))
            c->setPlaceable(true);
        else if (isAudio(c))
            showInsertLine(c, main, BelowRow, second);
        else if (fx)
            showInsertLine(c, top, AboveRow, second);
        else
            showInsertLine(c, main, AboveRow, second);
        return;
    case TopNull:
        if (isAudio(c))
            showInsertLine(c, main, BelowRow, second);
        else if (fx)
            showInsertLine(c, target, BelowRow, second);
        else if (!transition)
            showInsertLine(c, top, AboveRow, second);
        return;
    case BottomNull:
        if (isVideo(c))
            showInsertLine(c, main, AboveRow, second);
        else if (fx)
            showInsertLine(c, top, AboveRow, second);
        else if (effect04)
            showInsertLine(c, main, AboveRow, second);
        else if (isAudio(c))
            showInsertLine(c, target, AboveRow, second);
        return;
    default:
        break;
    }
    const int probeX = second ? c->x() : pos.x();
    if (target->canPlaceClip(target->xToTime(probeX), c)) {
        if (fx && target->m_trackType == Video)
            showInsertLine(c, top, AboveRow, false);
        else
            hideInsertLine(c, second);
        return;
    }
    if (target->acceptsClipWidget(c)) {
        showInsertLine(c, target, pos.y() < target->height() / 2 ? AboveRow : BelowRow, second);
        return;
    }
    const TrackWidgetType type = target->m_trackType;
    if (isAudio(c))
        showInsertLine(c, main, BelowRow, second);
    else if (c->getClipWidgetType() == CKSClipWidget::EffectKind && type == Audio)
        fx ? showInsertLine(c, top, AboveRow, false) : showInsertLine(c, main, AboveRow, second);
    else if ((fx && type == Video) || (effect04 && type == Effect))
        showInsertLine(c, top, AboveRow, false);
    else if (isVideo(c) && type == Audio)
        showInsertLine(c, main, AboveRow, second);
    else if (isVideo(c) && type == Effect)
        showInsertLine(c, top, AboveRow, second);
}

CKSClipWidget* CKSTrackWidget::neighbourClipWidget(int index, int64_t timeMsec, bool forward) const
{
    if (forward) {
        for (int i = index + 1; i < m_clipWidgets.size(); ++i) {
            CKSClipWidget* w = m_clipWidgets.at(i);
            if ((w->getInPoint() <= timeMsec && timeMsec <= w->getOutPoint()) ||
                w->getOutPoint() < timeMsec)
                return w;
        }
        return nullptr;
    }
    for (int i = std::min(index, int(m_clipWidgets.size())) - 1; i >= 0; --i) {
        CKSClipWidget* w = m_clipWidgets.at(i);
        if (w->getInPoint() > timeMsec || w->getOutPoint() >= timeMsec)
            return w;
    }
    return nullptr;
}

CKSClipWidget* CKSTrackWidget::otherClipWidgetAtX(int x, const CKSClipWidget* except) const
{
    const int64_t t = xToTime(x);
    for (CKSClipWidget* w : m_clipWidgets) {
        if (w != except && w->getInPoint() <= t && t <= w->getOutPoint())
            return w;
    }
    return nullptr;
}

void CKSTrackWidget::moveFreeClipWidget(CKSTrackWidget* dest, int x, int y)
{
    CKSClipWidget* c = s_curClipWidget;
    if (!c || !dest)
        return;
    if (dest->otherClipWidgetAtX(x, c))
        c->move(x, y);
    else if (CKSClipWidget* before = dest->otherClipWidgetAtX(x - 8, c))
        c->move(before->x() + before->width() - 20, y);
    else if (CKSClipWidget* after = dest->otherClipWidgetAtX(x + c->width() + 12, c))
        c->move(after->x() + 20 - c->width(), y);
    else
        c->move(x, y);
}

void CKSTrackWidget::insertIntoMainTrack(CKSTrackWidget* dest, int x)
{
    CKSClipWidget* c = s_curClipWidget;
    if (!c || !dest || (dest->isMainTrack && !isVideo(c)))
        return;
    const int64_t length = lengthOf(c);
    CKSClipWidget* at = nullptr;
    if (CKSClipWidget* o = dest->otherClipWidgetAtX(x, c)) {
        if (x <= o->x() + o->width() / 2) {
            if (c->x() + c->width() != o->x() + 20)
                at = o;
        }
        else {
            CKSClipWidget* next = dest->clipWidgetAtTime(o->getOutPoint() + 1);
            if (next && next != c && o->x() + o->width() != c->x() + 20)
                at = next;
        }
    }
    if (at) {
        c->move(at->pos());
        c->setInOut(at->getInPoint(), at->getInPoint() + length);
        for (int i = dest->indexOfClipWidget(at); i < dest->m_clipWidgets.size(); ++i) {
            if (dest->m_clipWidgets.at(i) != c)
                shiftTimes(dest->m_clipWidgets.at(i), length);
        }
    }
    else {
        // Appended after the last clip other than c itself.
        CKSClipWidget* last = nullptr;
        for (CKSClipWidget* w : qAsConst(dest->m_clipWidgets)) {
            if (w != c && (!last || w->getOutPoint() > last->getOutPoint()))
                last = w;
        }
        const int64_t in = last ? last->getOutPoint() : 0;
        c->move(last ? QPoint(last->x() + last->width() - 20, last->y()) : QPoint(130, 0));
        c->setInOut(in, in + length);
    }
    dest->sortClipWidgets();
}

void CKSTrackWidget::swapOnMainRow(CKSTrackWidget* dest, int x)
{
    CKSClipWidget* c = s_curClipWidget;
    CKSClipWidget* u = dest->otherClipWidgetAtX(x, c);
    if (!c || !u)
        return;
    const int middle = u->x() + u->width() / 2;
    if (x <= middle && u->x() < c->x()) {
        c->move(u->pos());
        c->setInOut(u->getInPoint(), u->getInPoint() + lengthOf(c));
        u->move(c->x() + c->width() - 20, c->y());
        u->setInOut(c->getOutPoint(), c->getOutPoint() + lengthOf(u));
    }
    else if (x > middle && c->x() < u->x()) {
        u->move(c->pos());
        u->setInOut(c->getInPoint(), c->getInPoint() + lengthOf(u));
        c->move(u->x() + u->width() - 20, c->y());
        c->setInOut(u->getOutPoint(), u->getOutPoint() + lengthOf(c));
    }
    dest->sortClipWidgets();
}

void CKSTrackWidget::mousePressEvent(QMouseEvent* event)
{
    grabMouse();
    emit selectTrack();
    pressed = true;
    dragging = false;
    if (s_curClipWidget &&
        !s_curClipWidget->rect().contains(s_curClipWidget->mapFromGlobal(event->globalPos()))) {
        s_curClipWidget->setSelected(false);
        setCurClipWidget(nullptr);
    }
    const int64_t t = xToTime(event->pos().x());
    auto hits = [&](const CKSClipWidget* w) {
        return w->getInPoint() <= t && t <= w->getOutPoint() &&
               w->geometry().contains(event->pos());
    };
    CKSClipWidget* hit = nullptr;
    for (CKSClipWidget* w : m_transitionWidgets + m_clipWidgets) {
        if (hits(w)) {
            hit = w;
            break;
        }
    }
    if (!hit) {
        emit noClipClickedForSeek(t);
        setCurClipWidget(nullptr);
    }
    else {
        setCurClipWidget(hit);
        pressPos = event->pos();
        pressClipPos = hit->pos();
        pressClipIndex = indexOfClipWidget(hit);
    }
    if (s_curClipChanged) {
        s_curClipChanged = false;
        emit curEditClipChanged();
    }
    on_curEditClipChanged();
}

void CKSTrackWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A hover, here or passed on by a clip widget, goes on to the track
    // list, which shows the preview line under the pointer.
    if (event->buttons() == Qt::NoButton) {
        event->ignore();
        return;
    }
    CKSClipWidget* c = s_curClipWidget;
    if (!pressed || !c || c->getClipWidgetType() == CKSClipWidget::TransitionKind ||
        !(event->buttons() & Qt::LeftButton) ||
        (event->pos() - pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    dragCurrentClip(event);
}

void CKSTrackWidget::carryIntoRow(CKSClipWidget* clip, CKSTrackWidget* row)
{
    enteredNewRow = true;
    CKSTrackWidget* old = clip->trackWidget();
    const int oldIndex = old ? old->indexOfClipWidget(clip) : -1;
    row->attachClipWidget(clip);
    clip->setTrackWidget(row);
    emit row->selectTrack();
    if (old && old->isMainTrack && oldIndex >= 0) {
        // The main row closes the gap the clip leaves.
        for (int i = oldIndex; i < old->m_clipWidgets.size(); ++i)
            shiftTimes(old->m_clipWidgets.at(i), -lengthOf(clip));
        old->sortClipWidgets();
    }
}

void CKSTrackWidget::dragCurrentClip(QMouseEvent* event)
{
    CKSClipWidget* c = s_curClipWidget;
    dragging = true;
    const QPoint global = mapToGlobal(event->pos());
    bool insertLineOffered = false;
    for (CKSTrackWidget* row : QList<CKSTrackWidget*>(s_trackWidgets)) {
        const QPoint mapped = row->mapFromGlobal(global);
        const QPoint probe(c->x(), mapped.y());
        if (!insertLineOffered && row->rect().contains(probe) &&
            (!row->canPlaceClip(row->xToTime(c->x()), c) || row->isNullRow())) {
            updateInsertPosLine(mapped, row, true);
            insertLineOffered = true;
        }
        if (row->rect().contains(mapped) && row != c->trackWidget() &&
            !(row->isNullRow() && isSpeechCaption(c))) {
            carryIntoRow(c, row);
            break;
        }
    }
    // The clip keeps its place under the pointer, on the frame grid: a drag
    // straight up or down leaves its time as it was.
    const double perFrame = std::max(double(s_tickSpacingPx) / s_tickFrames, 1.0);
    const int raw = pressClipPos.x() + (event->pos().x() - pressPos.x());
    // Where a clip at time zero begins: its left handle, 10 px before it.
    const int gridZero = s_timeZeroX - 10;
    const int x = std::max(
        int(std::lround(gridZero + std::round((raw - gridZero) / perFrame) * perFrame)), gridZero);
    if (hoverWidget) {
        const QPoint shown = pressClipPos + (event->pos() - pressPos);
        QWidget* parent = hoverWidget->parentWidget();
        hoverWidget->showGrab(c, parent ? parent->mapFromGlobal(mapToGlobal(shown)) : shown);
        hoverWidget->setGrabbed(true);
    }
    c->setMoving(true);

    CKSTrackWidget* dest = c->trackWidget();
    if (!dest)
        return;
    if (!dest->isMainTrack || !isVideo(c)) {
        if (m_trackType == Video && (isVideo(c) || isEffectOf(c, 0, 4)))
            moveFreeClipWidget(dest, x, c->y());
        else
            c->move(x, c->y());
    }
    else if (enteredNewRow) {
        enteredNewRow = false;
        insertIntoMainTrack(dest, x);
    }
    else {
        swapOnMainRow(dest, x);
    }
}

void CKSTrackWidget::endDragDisplayIfFull(CKSClipWidget* clip)
{
    if (s_videoTrackCount < 5 || !isVideoTrackClip(clip))
        return;
    if (hoverWidget) {
        hoverWidget->setGrabbed(false);
        hoverWidget->hide();
    }
    releaseMouse();
}

void CKSTrackWidget::moveTimelineFilter(CKSClipWidget* clip)
{
    if (auto* fx = dynamic_cast<CKSTimelineFilter*>(clip->getModelObject()))
        fx->movePosition(clip->getInPoint() * 1000 - fx->getInPoint());
}

void CKSTrackWidget::moveAdjustFilters(CKSClipWidget* clip)
{
    for (const QPointer<CKSTimelineFilter>& fx : qAsConst(clip->filters)) {
        if (fx)
            fx->movePosition(clip->getInPoint() * 1000 - fx->getInPoint());
    }
}

void CKSTrackWidget::syncCarriedObjects(int64_t shiftMsec)
{
    for (CKSClipWidget* widget : qAsConst(m_clipWidgets)) {
        if (auto* sticker = dynamic_cast<CKSTrackSticker*>(widget->getModelObject())) {
            sticker->changeInPoint((widget->getInPoint() - shiftMsec) * 1000);
            sticker->changeOutPoint((widget->getOutPoint() - shiftMsec) * 1000);
        }
    }
}

bool CKSTrackWidget::dropIsPlaced(CKSClipWidget* c) const
{
    const CKSTrackWidget* dest = c->trackWidget();
    const int64_t at =
        dest->isMainTrack ? c->getInPoint() + 1 : std::max<int64_t>(dest->xToTime(c->x()), 0);
    return dest->canPlaceClip(at, c);
}

bool CKSTrackWidget::dropIsRefused(CKSClipWidget* c) const
{
    // The release's own choices, made before it commits: another row that
    // cannot place the clip and offers no new row keeps the model as it is.
    CKSTrackWidget* dest = c->trackWidget();
    if (!dest || dest == this)
        return false;
    if (isSpeechCaption(c))
        return true;
    if (insertLineTrack2)
        return false;
    return !dropIsPlaced(c);
}

bool CKSTrackWidget::dropMakesNewRow(CKSClipWidget* c) const
{
    const CKSTrackWidget* dest = c->trackWidget();
    return dest && dest != this && !isSpeechCaption(c) &&
           qobject_cast<CKSTrackWidget*>(insertLineTrack2) && !dropIsPlaced(c);
}

void CKSTrackWidget::releaseDraggedClip(CKSClipWidget* c)
{
    const int64_t length = lengthOf(c);
    auto placeAtDrop = [&](const CKSTrackWidget* row) {
        c->setMoving(false);
        const int64_t t = std::max<int64_t>(row->xToTime(c->x()), 0);
        const bool ok = row->canPlaceClip(t, c);
        c->setInOut(t, t + length);
        return ok;
    };
    // Whether the clip got the new row the insert line offers: the track
    // list refuses a sixth video row, leaving the clip in the row it was
    // offered from.
    auto offerNewRow = [&](CKSTrackWidget* emitter) {
        endDragDisplayIfFull(c);
        if (auto* target = qobject_cast<CKSTrackWidget*>(insertLineTrack2))
            emit emitter->movetoNewTrack(target, insertLineRegion2, c, this, pressClipIndex);
        return c->trackWidget() != emitter;
    };
    CKSTimeline* timeline = currentTimeline();
    CKSTrackWidget* dest = c->trackWidget();
    bool changed = true;
    if (dest == this) {
        if (isMainTrack) {
            const int n = indexOfClipWidget(c);
            // A refused move leaves the model as it was: the rebuild below
            // puts the widgets back, the clip current where it was pressed.
            changed = m_track && m_track->moveClip(pressClipIndex, n);
            if (changed && n != pressClipIndex)
                emit signalmoveMainTrackClip(c);
            if (!changed)
                rememberCurrentClipAt({pressClipIndex, false});
        }
        else if (placeAtDrop(this)) {
            if (isEffectOf(c, CKSClipWidget::EffectSubtypeFx, CKSClipWidget::FilterSubtype))
                moveTimelineFilter(c);
            else if (c->getEffectType() == CKSClipWidget::AdjustSubtype && isFx(c))
                moveAdjustFilters(c);
            else if (m_track)
                m_track->changeClipInPoint(pressClipIndex, c->getInPoint() * 1000, false, true);
            syncCarriedObjects(0);
        }
        else {
            // No other place takes a caption made from speech.
            if (!isSpeechCaption(c))
                offerNewRow(this);
            if (m_clipWidgets.contains(c)) {
                // Refused, and no new row took it: the model keeps it where
                // it was pressed, whatever place its refused times sort it
                // to, and what it carries keeps its times.
                rememberCurrentClipAt({pressClipIndex, false});
            }
            else {
                syncCarriedObjects(0);
            }
        }
        sortClipWidgets();
        rebuildBesideCurrentClip();
        on_curEditClipChanged();
    }
    else if (dest) {
        bool refused = dropIsRefused(c);
        if (dest->m_trackType == TopNull) {
            // Let go there, the clip is still there only when it got no row
            // of its own: a caption made from speech, which no other row
            // takes, or a sixth video row the track list refused.
            refused = true;
        }
        else if (!dest->isMainTrack || isSpeechCaption(c)) {
            if (!isSpeechCaption(c)) {
                if (placeAtDrop(dest)) {
                    if (isEffectOf(c, CKSClipWidget::EffectSubtypeFx,
                                   CKSClipWidget::FilterSubtype)) {
                        moveTimelineFilter(c);
                        if (auto* fx = dynamic_cast<CKSTimelineFilter*>(c->getModelObject()))
                            fx->uiIndex = dest->trackIndex();
                    }
                    else if (isFx(c)) {
                        moveAdjustFilters(c);
                        for (const QPointer<CKSTimelineFilter>& fx : qAsConst(c->filters)) {
                            if (fx)
                                fx->uiIndex = dest->trackIndex();
                        }
                    }
                    else if (timeline) {
                        timeline->moveClipToTrackByPosition(
                            m_track, unsigned(pressClipIndex), dest->track(),
                            c->getInPoint() * 1000, !isMainTrack, m_trackType != Audio, true);
                    }
                }
                else if (!offerNewRow(dest)) {
                    refused = true;
                }
            }
            if (isMainTrack)
                emit signalmoveMainTrackClip(c);
        }
        else if (dest->canPlaceClip(c->getInPoint() + 1, c)) {
            if (timeline)
                timeline->moveClipToTrackByIndex(m_track, unsigned(pressClipIndex), dest->track(),
                                                 dest->indexOfClipWidget(c), true);
            emit dest->signalmoveMainTrackClip(c);
        }
        else {
            if (!isVideo(c)) {
                const int64_t t = std::max<int64_t>(dest->xToTime(c->x()), 0);
                c->setInOut(t, t + length);
            }
            if (!offerNewRow(dest))
                refused = true;
        }
        // A refused clip stays where the model has it, in this row: it is made
        // current again there, not at the place it took in the row it was
        // carried over, where another clip, or none, would take its place.
        if (refused)
            rememberCurrentClipAt({pressClipIndex, false});
        // The clip dropped is built again current in the row that holds it,
        // this row when refused; the clips of the other rows, built beside
        // it, are none the user picked.
        dest->sortClipWidgets();
        dest->rebuildBesideCurrentClip();
        dest->on_curEditClipChanged();
        rebuildBesideCurrentClip();
        if (refused)
            on_curEditClipChanged();
    }
    // A new row the timeline refuses (five video rows at most) leaves it as
    // it was, which only the timeline can tell.
    if (changed)
        engineManager->saveOperatorIfChanged("moveClip");
    // A row the track list made for the clip builds it current without
    // telling: the edit panel learns of it here, once.
    if (takeCurClipChanged())
        emit curEditClipChanged();
}

void CKSTrackWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed) {
        event->ignore();
        return;
    }
    pressed = false;
    if (CKSClipWidget* c = s_curClipWidget) {
        const int64_t length = lengthOf(c);
        if ((event->pos() - pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            CKSTrackWidget* row = c->trackWidget();
            auto dropTimes = [&] {
                const int64_t t = std::max<int64_t>(row->xToTime(c->x()), 0);
                c->setInOut(t, t + length);
            };
            if (row && row->m_trackType == TopNull) {
                dropTimes();
                if (isAudio(c))
                    emit row->addTrackUpBottomNullTrack(c, true);
                else if (!isSpeechCaption(c))
                    emit row->addTrackUnderTopNullTrack(c, true);
            }
            else if (row && row->m_trackType == BottomNull) {
                dropTimes();
                auto* target = qobject_cast<CKSTrackWidget*>(insertLineTrack2);
                if ((isVideo(c) || c->getClipWidgetType() == CKSClipWidget::EffectKind) && target)
                    emit row->movetoNewTrack(target, insertLineRegion2, c, this, pressClipIndex);
                else if (isAudio(c))
                    emit row->addTrackUpBottomNullTrack(c, true);
            }
            else if (row && !dropIsRefused(c) && !dropMakesNewRow(c)) {
                // A refused drop changes nothing: the row the clip left,
                // empty while it is carried, stays to build it again. It
                // stays too while a new row is made where the insert line
                // shows one, which may be beside it: taken away first, it
                // would leave the new row no place among the rows. The new
                // row's making takes it away after.
                emit row->removeEmptyTrack();
            }
        }
        if (dragging)
            releaseDraggedClip(c);
        // The rebuild may have replaced c by a fresh widget of the same clip.
        if (CKSClipWidget* current = s_curClipWidget) {
            current->setMoving(false);
            current->setSelected(true);
            current->update();
        }
        dragging = false;
        emit updateTimelineDuration();
    }
    else {
        CKSClipWidget::clearAllSelection();
    }
    if (hoverWidget) {
        hoverWidget->setGrabbed(false);
        hoverWidget->hide();
    }
    releaseMouse();
    hideInsertLine(nullptr, false);
    hideInsertLine(nullptr, true);
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        emit rightButtonClicked(s_curClipWidget ? s_curClipWidget->mapToGlobal(QPoint(0, 0))
                                                : QCursor::pos());
    }
    emit clipClicked(s_curClipWidget);
}

void CKSTrackWidget::on_triming(int offset, ClipMoveType moveType)
{
    if (offset == 0 || moveType == MoveBody)
        return;
    const int index = indexOfClipWidget(qobject_cast<CKSClipWidget*>(sender()));
    if (index < 0)
        return;
    const int delta = offset - lastTrimOffset;
    for (int i = 0; i < m_clipWidgets.size(); ++i) {
        if ((moveType == LeftTrim && i < index) || (moveType == RightTrim && i > index)) {
            CKSClipWidget* widget = m_clipWidgets.at(i);
            widget->move(widget->x() + delta, widget->y());
            if (CKSClipWidget* transition = widget->getPostTransitionWidget())
                transition->move(transition->x() + delta, transition->y());
        }
    }
    lastTrimOffset = offset;
}
