// Preview refreshes, animation previews, undo steps and the relays between
// the panels, the player's overlay and the timeline.
#include "app/panels/KSEditPanel.h"
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"

namespace {

// Shared by the seek and the playback, so a still frame and an animation preview are asked for in
// the same size mode.
constexpr int kPreviewSizeMode = 1;

struct SPlaybackRange {
    int64_t start = 0;
    int64_t end = 0;
    // A default range of 0 to 0 is empty, which is how updateTimelineseek knows that no animation
    // was found; a negative span counts as empty too.
    bool empty() const { return end <= start; }
};

// Animation lengths are kept in a unit a thousand times coarser than timeline positions, hence the
// factor, which is 64-bit so that the product does not overflow an int. A caption at 2000000
// lasting 3000000 with an out animation of 500 gives 4500000 to 5000000.
SPlaybackRange captionRange(const CKSTrackCaption& caption, ANIMATIONTYPE type)
{
    const int64_t in = caption.getInPoint();
    const int64_t end = in + caption.getDuration();
    switch (type) {
    case CaptionAnimationIn:
        return {in, in + caption.getCaptionInAnimationDuration() * int64_t(1000)};
    case CaptionAnimationOut:
        return {end - caption.getCaptionOutAnimationDuration() * int64_t(1000), end};
    // The loop animation is previewed for a single period from the caption's start.
    default:
        return {in, in + caption.getCaptionAnimationPeriod() * int64_t(1000)};
    }
}

// The positioner keeps each animation's span as package effect in and out
// times; the in and loop animations run from the clip's start, the out
// animation up to its end.
SPlaybackRange clipRange(CKSVideoClip& clip, CKSFilter& positioner, ANIMATIONTYPE type)
{
    // The out animation has its own pair of values under the Package2 names, while in and loop
    // share the other pair. For a clip ending at 8000000, an effect from 0 to 600000 is played
    // from 7400000 to 8000000.
    if (type == ClipAnimationOut) {
        const double span = positioner.getFloatVal("Package2 Effect Out") -
                            positioner.getFloatVal("Package2 Effect In");
        return {int64_t(clip.getOutPoint() - span), clip.getOutPoint()};
    }
    const double span =
        positioner.getFloatVal("Package Effect Out") - positioner.getFloatVal("Package Effect In");
    return {clip.getInPoint(), int64_t(clip.getInPoint() + span)};
}

} // namespace

// The pointer is guarded, so this turns false both before a timeline is set and after the timeline
// has been deleted.
bool CKSEditPanel::timelineAlive() const
{
    return !m_timeline.isNull();
}

void CKSEditPanel::updateTimeline()
{
    if (!timelineAlive())
        return;
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    // Seeking to the position the timeline is already at leaves the playhead where it is and makes
    // the engine draw the frame again with the edited values.
    const int64_t position = manager->getTimelineCurrentPosition(m_timeline);
    manager->seekTimeline(m_timeline, position, kPreviewSizeMode, 0);
}

void CKSEditPanel::updateTimelineseek(QObject* obj, ANIMATIONTYPE type)
{
    if (!timelineAlive())
        return;
    SPlaybackRange range;
    // The kind of object is told from the range the type lies in, so these tests depend on the
    // order of the enum: a new animation type has to sit between the bounds of its own group.
    if (type >= CaptionAnimationIn && type <= CaptionAnimationLoop) {
        if (auto* caption = dynamic_cast<CKSTrackCaption*>(obj))
            range = captionRange(*caption, type);
    }
    else if (type >= ClipAnimationNone && type <= ClipAnimationLoop) {
        auto* clip = dynamic_cast<CKSVideoClip*>(obj);
        // With the animation removed there is nothing to play: the current frame is redrawn and
        // the range stays empty, which ends the method below.
        if (clip && type == ClipAnimationNone) {
            updateTimeline();
        }
        else if (clip) {
            clip->setPositionerEnabled(true);
            CKSVideoClipFilter* positioner = clip->getPositionerFx();
            // Without a positioner there are no effect times to take the span from.
            if (!positioner)
                return;
            range = clipRange(*clip, *positioner, type);
        }
        // The clip's widget on the timeline is repainted as well, also when the animation was just
        // removed.
        if (clip && m_currentClipWidget)
            m_currentClipWidget->update();
    }
    // Playing an empty range would only move the preview to its start.
    if (range.empty())
        return;
    CKSEngineManager::getInstance()->playbackTimeline(m_timeline, range.start, range.end,
                                                      kPreviewSizeMode, true, 0);
}

void CKSEditPanel::onCaptionChange(CKSTrackCaption* caption, EDITOPERATION operation)
{
    if (!timelineAlive() || !caption)
        return;
    // The relay goes first so that its receivers have handled the new bounds before the frame is
    // drawn again.
    emit signalCapTionBoundChange(caption, operation);
    updateTimeline();
}

void CKSEditPanel::onStickerChange(CKSTrackSticker* sticker, EDITOPERATION operation)
{
    // EditOther is not passed on as a bounds change; such an edit needs only the new frame.
    if (operation != EditOther)
        emit signalStickerBoundChange(sticker, operation);
    updateTimeline();
}

void CKSEditPanel::onCompoundCaptionChange(CKSTrackCompoundCaption* compoundCaption,
                                           EDITOPERATION operation)
{
    emit signalCompoundCaptionBoundChange(compoundCaption, operation);
    updateTimeline();
}

void CKSEditPanel::onClipBoundChange(CKSVideoClip* clip, EDITOPERATION operation)
{
    emit signalClipBoundChange(clip, operation);
    updateTimeline();
}

void CKSEditPanel::onSpeedChange()
{
    // The receivers handle the new speed before the undo step is taken, so the step includes what
    // they changed in the timeline.
    emitWithoutRefresh(&CKSEditPanel::signalSpeedChange);
    // The curve editor writes its curve again at every new width, which
    // changes nothing: such a step would only drop the redo steps.
    if (timelineAlive())
        CKSEngineManager::getInstance()->saveOperatorIfChanged("speed change");
}

void CKSEditPanel::emitWithoutRefresh(void (CKSEditPanel::*signal)())
{
    // The flag covers only receivers that run inside the emit. One connected through a queue would
    // run after it is true again, and its refresh would not be ignored.
    m_refreshEnabled = false;
    (this->*signal)();
    m_refreshEnabled = true;
}

void CKSEditPanel::onSaveCurrentOperator(QString strOperator)
{
    // Without a live timeline the request is dropped, so panels may send it at any time.
    if (timelineAlive())
        CKSEngineManager::getInstance()->saveCurrentOperator(strOperator);
}

void CKSEditPanel::onGraphisRectRotateChangebyPlayPanel(int rotate, RECTTYPE type)
{
    // Exactly one panel takes the change, chosen by the kind of rectangle dragged in the player; a
    // type that matches none still gets the refresh below.
    if (type == RectCaption)
        m_captionPanel->captionEditPage()->rotationChangebyPlayPanel(float(rotate));
    else if (type == RectSticker)
        m_stickerPanel->rotationChangebyPlayPanel(float(rotate));
    else if (type == RectVideoClip)
        m_clipPanel->rotationChangebyPlayPanel(rotate);
    else if (type == RectCompoundCaption)
        m_compoundCaptionPanel->rotationChangebyPlayPanel(float(rotate));
    updateTimeline();
}

void CKSEditPanel::onGraphisRectTranslationChangebyPlayPanel(CEkPointF point, RECTTYPE type)
{
    if (type == RectCaption)
        m_captionPanel->captionEditPage()->translationChangebyPlayPanel(point);
    else if (type == RectSticker)
        m_stickerPanel->translationChangebyPlayPanel(point);
    else if (type == RectVideoClip)
        m_clipPanel->translationChangebyPlayPanel(point);
    else if (type == RectCompoundCaption)
        m_compoundCaptionPanel->translationChangebyPlayPanel(point);
    updateTimeline();
}

// A sticker is given scaleX only, so a drag of 1.2 by 0.9 reaches it as 1.2, while the other kinds
// receive both factors.
void CKSEditPanel::onGraphisRectScaleChangebyPlayPanel(float scaleX, float scaleY, RECTTYPE type)
{
    if (type == RectCaption)
        m_captionPanel->captionEditPage()->scaleChangebyPlayPanel(scaleX, scaleY);
    else if (type == RectSticker)
        m_stickerPanel->scaleChangebyPlayPanel(scaleX);
    else if (type == RectVideoClip)
        m_clipPanel->scaleChangebyPlayPanel(scaleX, scaleY);
    else if (type == RectCompoundCaption)
        m_compoundCaptionPanel->scaleChangebyPlayPanel(scaleX, scaleY);
    updateTimeline();
}

// Only passes the new time to the speed panel and does not seek, so a position change coming from
// outside is not sent back from here.
void CKSEditPanel::onSeekTimeByOut(int64_t time)
{
    if (timelineAlive())
        m_clipPanel->speedPanel()->updateCurrentTime(time);
}

void CKSEditPanel::onCompoundCaptionTextRectClicked(int nIndex)
{
    m_compoundCaptionPanel->selectCaptionItem(nIndex);
}
