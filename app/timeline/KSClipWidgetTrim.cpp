// Trimming with the mouse: a press on a handle opens the model clip to its
// whole source so that the preview can show frames beyond the old trim,
// moves resize the widget on the ruler's frame grid within the source and
// the neighbours, and the release commits the new trim with one undo step.

#include "app/timeline/KSClipWidget.h"

#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSTransition.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTrimFrameMsec = 1000.0 / 30.0;
// Two handles and one pixel of body.
constexpr int kNarrowestWidth = 21;
// The longest transition is twice this.
constexpr int64_t kLongestTransitionHalf = 2500;
constexpr int64_t kShortestTransition = 100;

// The source time a stretch of the timeline plays at the speed.
int64_t sourceSpan(int64_t timelineMsec, double speed)
{
    return int64_t(std::llround(timelineMsec * speed));
}

// The timeline time a stretch of the source takes at the speed.
int64_t timelineSpan(int64_t sourceMsec, double speed)
{
    return int64_t(std::llround(sourceMsec / speed));
}

} // namespace

void CKSClipWidget::mousePressEvent(QMouseEvent* event)
{
    if (cursor().shape() != Qt::ArrowCursor) {
        // The panel's split cursor: the press splits the clip on the frame grid.
        if (m_row) {
            const int x = mapTo(m_row, event->pos()).x();
            const double frames =
                std::round((x + s_scrollOffset - 130) / s_pixelsPerMsec / kTrimFrameMsec);
            m_row->splitClipAt(int64_t(frames * kTrimFrameMsec));
            recordUndoStep("splite clip");
        }
        return;
    }
    const bool isMain = onMainRow();
    const bool opensSource = m_kind != TransitionKind && !isFxItem();
    m_openedForTrim = false;
    if (QRect(width() - kHandleWidth, 0, kHandleWidth, height()).contains(event->pos())) {
        m_moveType = RightTrim;
        if (opensSource)
            openModelClipForTrim(RightTrim, isMain);
        event->accept();
    }
    else if (QRect(0, 0, kHandleWidth, height()).contains(event->pos())) {
        m_moveType = LeftTrim;
        if (opensSource)
            openModelClipForTrim(LeftTrim, isMain);
        event->accept();
    }
    else {
        m_moveType = MoveBody;
        event->ignore();
    }
    m_pressed = m_moveType != MoveBody;
    m_trimmed = false;
    m_saved = {inPoint, outPoint, trimIn, trimOut, sourceDuration};
    m_pressX = x();
    m_pressGlobalX = event->globalPos().x();
    m_pressWidth = width();
}

void CKSClipWidget::openModelClipForTrim(ClipMoveType type, bool isMain)
{
    CKSClip* clip = getModelClip();
    if (!clip)
        return;
    m_openedTrimIn = clip->getTrimIn();
    m_openedTrimOut = clip->getTrimOut();
    m_openedForTrim = true;
    if (type == RightTrim)
        clip->changeTrimOutPoint(sourceDuration * 1000, isMain);
    else
        clip->changeTrimInPoint(0, isMain);
}

void CKSClipWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || m_moveType == MoveBody ||
        (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier)) {
        event->ignore();
        return;
    }
    const float step = float(std::max(double(s_tickSpacingPx) / std::max(s_tickFrames, 1), 1.0));
    const int dx = int(std::round((event->globalPos().x() - m_pressGlobalX) / step) * step);
    const int64_t dms = int64_t(dx / s_pixelsPerMsec);
    if (m_kind == TransitionKind) {
        trimTransition(dx, dms);
        return;
    }
    if (m_moveType == RightTrim)
        trimRightEdge(dx, dms);
    else
        trimLeftEdge(dx);
    m_trimmed = true;
    emit seekOnTriming(m_moveType == RightTrim ? outPoint : inPoint);
}

void CKSClipWidget::trimTransition(int dx, int64_t dms)
{
    const CKSClipWidget* pre = getPreClipWidget();
    const CKSClipWidget* post = getPostClipWidget();
    if (!m_row || !m_row->track() || !pre || !post ||
        !m_row->track()->getTransitionBySourceClipIndex(pre->getIndexInTrack()))
        return;
    const int64_t limit = std::min(
        {pre->trimOut - pre->trimIn, post->trimOut - post->trimIn, kLongestTransitionHalf});
    // The marker stays centred on its cut: the right handle widens it as it
    // is dragged right, the left handle narrows it.
    const bool widen = m_moveType == RightTrim;
    const int64_t grow = widen ? dms : -dms;
    inPoint = m_saved.in - grow;
    outPoint = m_saved.out + grow;
    int shift = widen ? -dx : dx;
    const int64_t length = outPoint - inPoint;
    const int64_t allowed =
        std::clamp(length, kShortestTransition, std::max(2 * limit, kShortestTransition));
    if (allowed != length) {
        const int64_t half = (allowed + m_saved.in - m_saved.out) / 2;
        inPoint = m_saved.in - half;
        outPoint = m_saved.out + half;
        shift = -int(half * s_pixelsPerMsec);
    }
    move(m_pressX + shift, y());
    updateWidth();
    m_trimmed = true;
}

void CKSClipWidget::trimRightEdge(int dx, int64_t dms)
{
    const bool isMain = onMainRow();
    int64_t shiftMs = dms;
    if (dx + m_pressWidth < kNarrowestWidth) {
        dx = kNarrowestWidth - m_pressWidth;
        shiftMs = int64_t(dx / s_pixelsPerMsec);
    }
    const double speed = getModelSpeed();
    trimOut = m_saved.trimOut + sourceSpan(shiftMs, speed);
    CKSClipWidget* next = !isMain && m_row ? m_row->neighbourClipWidget(getIndexInTrack(),
                                                                        m_saved.out + shiftMs, true)
                                           : nullptr;
    if (next && next != this) {
        outPoint = next->inPoint;
        trimOut = m_saved.trimOut + sourceSpan(outPoint - m_saved.out, speed);
        dx = int((outPoint - m_saved.out) * s_pixelsPerMsec);
    }
    else {
        outPoint = m_saved.out + shiftMs;
    }
    if (isEffectItem() || isImage()) {
        sourceDuration = trimOut;
    }
    else if (trimOut > sourceDuration) {
        outPoint -= timelineSpan(trimOut - sourceDuration, speed);
        trimOut = sourceDuration;
        dx = int((outPoint - m_saved.out) * s_pixelsPerMsec);
    }
    updateWidth();
    if (isMain)
        emit triming(dx, RightTrim);
}

void CKSClipWidget::trimLeftEdge(int dx)
{
    const bool isMain = onMainRow();
    if (m_pressWidth - dx < kNarrowestWidth)
        dx = m_pressWidth - kNarrowestWidth;
    if (m_pressX + dx < 130)
        dx = 130 - m_pressX;
    const int64_t shiftMs = int64_t(dx / s_pixelsPerMsec);
    const double speed = getModelSpeed();
    trimIn = m_saved.trimIn + sourceSpan(shiftMs, speed);
    CKSClipWidget* previous =
        !isMain && m_row
            ? m_row->neighbourClipWidget(getIndexInTrack(), m_saved.in + shiftMs, false)
            : nullptr;
    if (previous && previous != this) {
        inPoint = previous->outPoint;
        trimIn = m_saved.trimIn + sourceSpan(inPoint - m_saved.in, speed);
        dx = int((inPoint - m_saved.in) * s_pixelsPerMsec);
    }
    else {
        inPoint = m_saved.in + shiftMs;
    }
    if (inPoint < 0) {
        inPoint = 0;
        trimIn = m_saved.trimIn - sourceSpan(m_saved.in, speed);
        dx = int(-m_saved.in * s_pixelsPerMsec);
    }
    if (isEffectItem() || isImage()) {
        // Effect items and images have no source start: the whole window
        // slides, and what it then holds is all the source they have. Its
        // length comes from the trims: a block trimmed from the left before
        // was built with its own length as its source, less than its trim
        // out, and would lose that trim again or fold to nothing.
        m_extendedLeft = true;
        headExtension = -trimIn;
        trimOut = m_saved.trimOut - trimIn;
        sourceDuration = trimOut;
        trimIn = 0;
    }
    else if (trimIn < 0) {
        headExtension = -trimIn;
        inPoint += timelineSpan(headExtension, speed);
        trimIn = 0;
        dx = int((inPoint - m_saved.in) * s_pixelsPerMsec);
    }
    move(m_pressX + dx, y());
    updateWidth();
    if (isMain)
        emit triming(dx, LeftTrim);
}

void CKSClipWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    if (!m_trimmed) {
        restoreOpenedTrim();
        return;
    }
    m_trimmed = false;
    m_openedForTrim = false;
    commitTrim();
}

void CKSClipWidget::restoreOpenedTrim()
{
    if (!m_openedForTrim)
        return;
    m_openedForTrim = false;
    CKSClip* clip = getModelClip();
    if (!clip)
        return;
    if (m_moveType == RightTrim)
        clip->changeTrimOutPoint(m_openedTrimOut, onMainRow());
    else
        clip->changeTrimInPoint(m_openedTrimIn, onMainRow());
}

void CKSClipWidget::setFilterTimes(bool in, bool out)
{
    auto apply = [&](CKSTimelineFilter* filter) {
        if (!filter)
            return;
        if (in)
            filter->changeInPoint(inPoint * 1000);
        if (out)
            filter->changeOutPoint(outPoint * 1000);
    };
    if (m_subtype == AdjustSubtype) {
        for (const QPointer<CKSTimelineFilter>& filter : qAsConst(filters))
            apply(filter);
    }
    else {
        apply(dynamic_cast<CKSTimelineFilter*>(getModelObject()));
    }
}

void CKSClipWidget::commitTrim()
{
    const bool isMain = onMainRow();
    if (m_kind == TransitionKind) {
        if (auto* transition = dynamic_cast<CKSTransition*>(getModelObject()))
            transition->setDuration((outPoint - inPoint) * 1000, 1);
    }
    else if (isFxItem()) {
        setFilterTimes(true, true);
    }
    else {
        CKSClip* clip = getModelClip();
        if (!clip)
            return;
        if (m_moveType == LeftTrim) {
            if ((isEffectItem() || isImage()) && m_extendedLeft) {
                m_extendedLeft = false;
                if (headExtension <= 0)
                    clip->changeTrimOutPoint(sourceDuration * 1000, isMain);
                if (!isMain && m_row && m_row->track())
                    m_row->track()->changeClipInPoint(getIndexInTrack(), inPoint * 1000, false,
                                                      true);
                if (headExtension > 0) {
                    // The move rebuilt the track's clip models.
                    if (CKSClip* moved = getModelClip())
                        moved->changeTrimOutPoint(sourceDuration * 1000, isMain);
                }
            }
            else {
                clip->changeTrimInPoint(trimIn * 1000, isMain);
            }
        }
        else {
            clip->changeTrimOutPoint(trimOut * 1000, isMain);
        }
        emit posChanged();
    }
    updateWidth();
    emit seekOnTriming(-1);
    if (m_moveType != MoveBody && isMain)
        emit signaltrimingMaintrackClip(this);
    recordUndoStep("trimClip");
}

void CKSClipWidget::trimLeftTo(int64_t msec)
{
    const bool isMain = onMainRow();
    trimIn += msec - inPoint;
    inPoint = msec;
    if (isFxItem()) {
        setFilterTimes(true, false);
    }
    else {
        CKSClip* clip = getModelClip();
        if (!clip)
            return;
        // The source time shown at the needle: a clip at another speed than
        // normal plays more or less of its source in the same time.
        trimIn = clip->changeTrimInPoint(clip->filePositionAt(msec * 1000), isMain) / 1000;
    }
    emit posChanged();
    updateWidth();
    recordUndoStep("trim left Clip");
}

void CKSClipWidget::trimRightTo(int64_t msec)
{
    const bool isMain = onMainRow();
    trimOut += msec - outPoint;
    outPoint = msec;
    if (isFxItem()) {
        setFilterTimes(false, true);
    }
    else {
        CKSClip* clip = getModelClip();
        if (!clip)
            return;
        trimOut = clip->changeTrimOutPoint(clip->filePositionAt(msec * 1000), isMain) / 1000;
        if (m_subtype == StickerSubtype && m_kind == EffectKind) {
            if (auto* sticker = dynamic_cast<CKSTrackSticker*>(getModelObject()))
                sticker->changeOutPoint(outPoint * 1000);
        }
    }
    emit posChanged();
    updateWidth();
    recordUndoStep("trim right Clip");
}
