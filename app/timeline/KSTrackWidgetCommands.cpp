// The clip commands of the toolbar and the context menu that act on one row:
// split, freeze frame, mirror, rotate and delete, and the removal of
// transition markers. Each changes the model and rebuilds the row; the caller
// records the undo step.

#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"

#include <QDebug>

#include <algorithm>

namespace {

// Both parts of a split must be longer than this (ms).
constexpr int64_t kShortestSplitPart = 99;

// Removes from the track what a carrier's block shows: a sticker, a caption
// of any kind or a compound caption. Left behind it would go on playing with
// no block to select it.
void removeCarriedObject(CKSVideoTrack& track, QObject* carried)
{
    // The object's runtime type picks the removal call. A null or any other kind of object matches
    // no branch and leaves the track as it was.
    if (auto* sticker = dynamic_cast<CKSTrackSticker*>(carried))
        track.removeAnimatedSticker(sticker);
    else if (auto* caption = dynamic_cast<CKSTrackCaption*>(carried))
        track.removeCaption(caption);
    else if (auto* compound = dynamic_cast<CKSTrackCompoundCaption*>(carried))
        track.removeCompoundCaption(compound);
}

} // namespace

void CKSTrackWidget::showToast(const QString& text)
{
    auto* toast = new CKSReminderWidget(text, this);
    toast->showReminder();
}

// Works on the clip under the given timeline time, which need not be the current one. True means
// the model was split and the row rebuilt.
bool CKSTrackWidget::splitClipAt(int64_t msec)
{
    CKSClipWidget* w = clipWidgetAtTime(msec);
    if (!w || !w->isMediaClip())
        return false;
    // A time exactly on a clip's edge has nothing to cut, so it is turned down without the toast
    // that a too short part gets.
    if (msec == w->getInPoint() || msec == w->getOutPoint() || !m_track)
        return false;
    // For a clip from 1000 to 1200, a split at 1100 leaves 100 ms on each side and passes; at 1099
    // the left part is 99 ms and is refused.
    if (w->getOutPoint() - msec > kShortestSplitPart &&
        msec - w->getInPoint() > kShortestSplitPart) {
        // The widget's index doubles as the model's clip index, so the widget list has to stay in
        // the model's clip order. The same holds for the other commands here.
        m_track->splitClip(unsigned(indexOfClipWidget(w)), msec * 1000);
        rebuildClipWidgets();
        if (m_trackType == Main)
            on_curEditClipChanged();
        return true;
    }
    showToast(tr("The segment is too short to split!"));
    return false;
}

// The current clip is shared by all rows, so the membership test keeps a row from acting on
// another row's clip. The out point is exclusive: a clip from 2000 to 5000 takes 2000 through
// 4999.
bool CKSTrackWidget::freezeCurrentClip(int64_t msec)
{
    CKSClipWidget* c = s_curClipWidget;
    CKSVideoTrack* track = videoTrack();
    if (!c || !track || c->getClipWidgetType() != CKSClipWidget::VideoKind ||
        !m_clipWidgets.contains(c) || msec < c->getInPoint() || msec >= c->getOutPoint())
        return false;
    track->insertFreezeFrameClip(indexOfClipWidget(c), msec * 1000);
    rebuildClipWidgets();
    return true;
}

bool CKSTrackWidget::mirrorCurrentClip()
{
    CKSClipWidget* c = s_curClipWidget;
    if (!c || c->getClipWidgetType() != CKSClipWidget::VideoKind || !m_clipWidgets.contains(c))
        return false;
    auto* clip = dynamic_cast<CKSVideoClip*>(c->getModelClip());
    if (!clip)
        return false;
    for (int i = 0; i < clip->rawFxCount(); ++i) {
        CKSVideoClipFilter* fx = clip->getRawFxByIndex(i);
        // The attachment singles out the transform that serves mirroring; another "Transform 2D"
        // on the same clip without it is left alone.
        if (fx && fx->getAttachment("forMirror") == "true" &&
            fx->name().toQString() == "Transform 2D") {
            // Only the sign changes, so the size is kept and a second call undoes the first: 1.5
            // becomes -1.5, then 1.5 again.
            fx->setFloatVal("Scale X", -fx->getFloatVal("Scale X"));
            break;
        }
    }
    rebuildClipWidgets();
    return true;
}

bool CKSTrackWidget::rotateCurrentClip()
{
    CKSClipWidget* c = s_curClipWidget;
    if (!c || c->getClipWidgetType() != CKSClipWidget::VideoKind || !m_clipWidgets.contains(c))
        return false;
    auto* clip = dynamic_cast<CKSVideoClip*>(c->getModelClip());
    CKSVideoClipFilter* positioner = clip ? clip->getPositionerFx() : nullptr;
    if (!positioner)
        return false;
    // Each call turns by a quarter and wraps below zero: 0 gives -90, stored as 270, then 180, 90
    // and 0. One addition is enough while the stored angle is not negative.
    double rotation = positioner->getFloatVal("Rotation") - 90;
    if (rotation < 0)
        rotation += 360;
    positioner->setFloatVal("Rotation", rotation);
    rebuildClipWidgets();
    return true;
}

// The model is changed first, while the widget is still listed and its index can be looked up.
// Only then are the current clip cleared, the row rebuilt and an emptied track removed.
void CKSTrackWidget::deleteClipWidget(CKSClipWidget* w)
{
    if (!w || (!m_clipWidgets.contains(w) && !m_transitionWidgets.contains(w)))
        return;
    CKSTimeline* timeline = currentTimeline();
    const int kind = w->getClipWidgetType();
    const int subtype = w->getEffectType();
    if (kind == CKSClipWidget::VideoKind || kind == CKSClipWidget::AudioKind) {
        if (m_track)
            m_track->removeClip(unsigned(indexOfClipWidget(w)), m_trackType != Main);
    }
    else if (kind == CKSClipWidget::TransitionKind) {
        // The model finds a transition by the index of the clip before it, so that neighbour must
        // still be linked to the marker.
        if (CKSVideoTrack* track = videoTrack(); track && w->getPreClipWidget())
            track->setPackagedTransition(indexOfClipWidget(w->getPreClipWidget()), QString());
    }
    else if (subtype == CKSClipWidget::EffectSubtypeFx || subtype == CKSClipWidget::FilterSubtype) {
        // These effects belong to the timeline, not to a track, so they are removed through it.
        if (auto* fx = dynamic_cast<CKSTimelineFilter*>(w->getModelObject()); fx && timeline)
            timeline->removeTimelineVideoFx(fx);
    }
    else if (subtype == CKSClipWidget::AdjustSubtype) {
        // One adjust block stands for several timeline filters, and each has to go. The weak
        // pointers skip those already destroyed.
        for (const QPointer<CKSTimelineFilter>& fx : qAsConst(w->filters)) {
            if (fx && timeline)
                timeline->removeTimelineVideoFx(fx);
        }
    }
    else if (CKSVideoTrack* track = videoTrack()) {
        // A carried object goes together with its carrier clip.
        removeCarriedObject(*track, w->getModelObject());
        track->removeClip(unsigned(indexOfClipWidget(w)), m_trackType != Main);
    }
    // Done before the rebuild, so listeners to the signal find no current clip. The flag is reset
    // because the change is announced right here and takeCurClipChanged() need not report it
    // again.
    if (w == s_curClipWidget) {
        setCurClipWidget(nullptr);
        s_curClipChanged = false;
        emit curEditClipChanged();
    }
    rebuildClipWidgets();
    // Counted over all rows after this one is rebuilt, and before removeEmptiedTrack(), which
    // reads the result for the main row.
    s_timelineEmpty =
        std::all_of(s_trackWidgets.begin(), s_trackWidgets.end(),
                    [](const CKSTrackWidget* row) { return row->m_clipWidgets.isEmpty(); });
    removeEmptiedTrack();
    emit removeEmptyTrack();
}

void CKSTrackWidget::removeEmptiedTrack()
{
    CKSTimeline* timeline = currentTimeline();
    if (!timeline || !m_track || m_track->clipCount() > 0)
        return;
    // An emptied main row is considered only once no row has clips left; an ordinary video row
    // does not depend on the others.
    if (m_trackType == Video || (m_trackType == Main && s_timelineEmpty)) {
        // Starting at 1 keeps the video track at index 0 even when it is empty; the audio search
        // below starts at 0.
        for (int i = 1; i < timeline->videoTrackCount(); ++i) {
            if (timeline->getVideoTrackByIndex(unsigned(i)) == m_track.data()) {
                timeline->removeVideoTrack(unsigned(i));
                m_track = nullptr;
                return;
            }
        }
    }
    else if (m_trackType == Audio) {
        for (int i = 0; i < timeline->audioTrackCount(); ++i) {
            if (timeline->getAudioTrackByIndex(unsigned(i)) == m_track.data()) {
                timeline->removeAudioTrack(unsigned(i));
                m_track = nullptr;
                return;
            }
        }
    }
}

// Unlinks the marker from the model, the row and its neighbours but does not delete it; that is
// left to the caller.
void CKSTrackWidget::removeTransitionWidget(CKSClipWidget* transition)
{
    if (!transition)
        return;
    if (m_transitionWidgets.contains(transition)) {
        disconnect(transition, &CKSClipWidget::posChanged, this, &CKSTrackWidget::on_updateClipPos);
        disconnect(transition, &CKSClipWidget::triming, this, &CKSTrackWidget::on_triming);
        // Has to run before the neighbours are unlinked below, as the model index comes from the
        // preceding clip widget.
        if (CKSVideoTrack* track = videoTrack(); track && transition->getPreClipWidget())
            track->setPackagedTransition(indexOfClipWidget(transition->getPreClipWidget()),
                                         QString());
        m_transitionWidgets.removeOne(transition);
    }
    // Both neighbours drop their pointers even if the marker was not in this row's list, so
    // neither keeps one to a widget about to be deleted.
    if (CKSClipWidget* pre = transition->getPreClipWidget())
        pre->setPostTransitionWidget(nullptr);
    if (CKSClipWidget* post = transition->getPostClipWidget())
        post->setPreTransitionWidget(nullptr);
}

void CKSTrackWidget::removeClipTransition(CKSClipWidget* clip, bool post)
{
    if (!clip)
        return;
    CKSClipWidget* transition =
        post ? clip->getPostTransitionWidget() : clip->getPreTransitionWidget();
    if (!transition)
        return;
    removeTransitionWidget(transition);
    // Deletion is deferred to the event loop, so the shared list and the current clip must let go
    // of the marker now; the weak pointer would clear itself only later.
    s_hiddenTransitionWidgets.removeOne(transition);
    if (s_curClipWidget == transition)
        setCurClipWidget(nullptr);
    transition->deleteLater();
}

// Takes the current widget off the row's display and list without deleting it or touching the
// model; it stays the current one.
void CKSTrackWidget::detachCurrentClipWidget()
{
    CKSClipWidget* c = s_curClipWidget;
    if (!c)
        return;
    emit showInsertPosLine(this, BelowRow, false);
    c->setPlaceable(true);
    insertLineTrack = nullptr;
    c->hide();
    if (m_transitionWidgets.removeOne(c))
        return;
    if (m_clipWidgets.contains(c)) {
        // Once detached, the widget's signals must no longer drive this row.
        disconnectClipWidget(c);
        m_clipWidgets.removeOne(c);
    }
}
