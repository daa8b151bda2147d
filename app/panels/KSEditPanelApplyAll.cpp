// Apply to all: a clip's transform and tagged filter and effect, a clip's
// audio settings, and a transition, carried over the whole timeline.
#include "app/panels/KSEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"

#include <functional>

namespace {

// The video loops start at this index, so video track 0 is left out of every apply-to-all. Audio
// tracks are counted from 0 instead.
constexpr int kApplyAllMainTrack = 1;
constexpr int kVideoEffectAsset = 0;

// The transform the clip apply-all copies; the source's "Scale Y" is not
// read, every target gets "Scale X" on both axes.
struct STransform {
    double scale, opacity, rotation, x, y;
};

// The values are listed in the order of the struct's members. All five are doubles, so swapping
// two of them would still compile and would mix up the transform.
STransform readTransform(const CKSFilter& positioner)
{
    return {positioner.getFloatVal("Scale X"), positioner.getFloatVal("Opacity"),
            positioner.getFloatVal("Rotation"), positioner.getFloatVal("Trans X"),
            positioner.getFloatVal("Trans Y")};
}

// A source with Scale X 1.5 and Scale Y 0.8 leaves the target with 1.5 on both axes.
void writeTransform(CKSFilter& positioner, const STransform& transform)
{
    positioner.setFloatVal("Opacity", transform.opacity);
    positioner.setFloatVal("Rotation", transform.rotation);
    positioner.setFloatVal("Scale X", transform.scale);
    positioner.setFloatVal("Scale Y", transform.scale);
    positioner.setFloatVal("Trans X", transform.x);
    positioner.setFloatVal("Trans Y", transform.y);
}

// Either tag is enough. Effects on a clip that carry neither are kept when the tagged ones are
// replaced.
bool isTagged(const CKSFilter& fx)
{
    return !fx.getAttachment("TagFilter").isEmpty() || !fx.getAttachment("TagEffect").isEmpty();
}

// The lowest index wins when several effects carry the tag, and null means there is none. The
// result points into the clip's own list, so it must not be used once that effect is removed.
CKSVideoClipFilter* firstTagged(const CKSVideoClip& clip, const QString& tag)
{
    for (int i = 0; i < clip.fxCount(); ++i) {
        CKSVideoClipFilter* fx = clip.getFxByIndex(i);
        if (fx && !fx->getAttachment(tag).isEmpty())
            return fx;
    }
    return nullptr;
}

void removeTaggedFx(CKSVideoClip& clip)
{
    // Runs from the end because a removal shifts the later indices down: with tagged effects at 1
    // and 2, removing 1 first would move the other to 1 and a forward loop would step over it. The
    // cast to int lets an empty list start at -1 and end at once.
    for (int i = int(clip.fxCount()) - 1; i >= 0; --i) {
        CKSVideoClipFilter* fx = clip.getFxByIndex(i);
        if (fx && isTagged(*fx))
            clip.removeFx(i);
    }
}

// Installs the source's tagged package (its fast path answers an installed
// one at once) and appends it to the target with the tags; the filter also
// takes the source's intensity.
void copyTaggedFx(const CKSVideoClipFilter& source, CKSVideoClip& target, const QString& prefix,
                  bool withIntensity)
{
    const QString id = CKSEngineManager::getInstance()->installAssetPackage(
        source.getAttachment(prefix + "Src"), kVideoEffectAsset);
    CKSVideoClipFilter* added = target.appendPackagedFx(id);
    // When the package cannot be appended the target simply goes without it; its earlier tagged
    // effects have already been removed by then.
    if (!added)
        return;
    if (withIntensity)
        added->setFilterIntensity(source.getFilterIntensity());
    // The copy needs the tags as much as the source does: firstTagged and isTagged recognise an
    // effect by them alone, so an untagged copy would pile up under the next apply-to-all instead
    // of being replaced.
    added->setAttachment(prefix, source.getAttachment(prefix));
    added->setAttachment(prefix + "Src", source.getAttachment(prefix + "Src"));
    added->setAttachment(prefix + "UUid", id);
}

// Works on the base class, so audio and video clips share it. Speed and voice are handled
// separately, for audio clips only.
void copyAudioSettings(const CKSClip& source, CKSClip& target)
{
    target.setVolume(source.getVolume());
    target.setFadeInDuration(source.getFadeInDuration());
    target.setFadeOutDuration(source.getFadeOutDuration());
}

void copyVoice(const CKSAudioClip& source, CKSAudioClip& target)
{
    // Only the effect at index 0 counts as the voice. The target's old one goes even when the
    // source has none, so applying a clip without a voice clears it everywhere. Source and target
    // must be different clips, or the effect would be removed before its name is read.
    CKSAudioClipFilter* voice = source.getFxByIndex(0);
    if (CKSAudioClipFilter* old = target.getFxByIndex(0))
        target.removeFx(unsigned(old->getIndex()));
    if (voice)
        target.appendFx(voice->name().toQString());
}

// Calls visit on every clip of the tracks from first to count − 1.
template <typename Track>
void forEachClip(int first, int64_t count, Track* (CKSTimeline::*trackAt)(unsigned) const,
                 const CKSTimeline& timeline, const std::function<void(CKSClip*)>& visit)
{
    // With first 1 and count 3 this visits tracks 1 and 2; with count 1 it visits nothing. A null
    // track is passed over, and a null clip reaches visit, where the callers' dynamic_cast turns
    // it away.
    for (int t = first; t < count; ++t) {
        Track* track = (timeline.*trackAt)(unsigned(t));
        for (int64_t i = 0; track && i < track->clipCount(); ++i)
            visit(track->getClipByIndex(unsigned(i)));
    }
}

} // namespace

void CKSEditPanel::showAppliedToAll()
{
    (new CKSReminderWidget(tr("Applied to all!"), this))->showReminder();
}

void CKSEditPanel::onClipBaseApplyall(CKSClip* in_pJClip)
{
    // The cast gives null for a null pointer and for a clip that is not a video clip; on a live
    // timeline both end the method before the message and the undo step.
    auto* source = dynamic_cast<CKSVideoClip*>(in_pJClip);
    if (timelineAlive()) {
        CKSFilter* sourcePositioner = nullptr;
        if (source) {
            // The positioner is switched on before it is fetched, here and for each target,
            // because the transform is read from and written to that effect.
            source->setPositionerEnabled(true);
            sourcePositioner = source->getPositionerFx();
        }
        if (!sourcePositioner)
            return;
        const STransform transform = readTransform(*sourcePositioner);
        // Both pointers stay valid through the loop because the source is skipped there, so
        // removeTaggedFx never touches the effects they point to.
        const CKSVideoClipFilter* filter = firstTagged(*source, "TagFilter");
        const CKSVideoClipFilter* effect = firstTagged(*source, "TagEffect");
        forEachClip(kApplyAllMainTrack, m_timeline->videoTrackCount(),
                    &CKSTimeline::getVideoTrackByIndex, *m_timeline, [&](CKSClip* clip) {
                        auto* target = dynamic_cast<CKSVideoClip*>(clip);
                        // The transparent clips under captions and stickers
                        // are not the user's: the clip panel never shows them.
                        if (!target || target == source ||
                            target->carrierType != CKSVideoClip::CarriesNothing)
                            return;
                        target->setPositionerEnabled(true);
                        CKSVideoClipFilter* positioner = target->getPositionerFx();
                        // A clip that cannot take a transform is passed over, so
                        // the others still get theirs and one step records all.
                        if (!positioner)
                            return;
                        writeTransform(*positioner, transform);
                        // Done whether or not the source has a filter or an effect, so a plain
                        // source strips them from the other clips. It also has to come before the
                        // copies, which carry the same tags and would be removed with the old
                        // ones.
                        removeTaggedFx(*target);
                        if (filter)
                            copyTaggedFx(*filter, *target, "TagFilter", true);
                        if (effect)
                            copyTaggedFx(*effect, *target, "TagEffect", false);
                    });
    }
    // One refresh and one undo step follow after the loop, so undoing takes back the change to all
    // clips together.
    updateTimeline();
    showAppliedToAll();
    onSaveCurrentOperator("clip applyall change");
}

void CKSEditPanel::onAudioApplyAllClip(CKSClip* in_pJClip)
{
    // The type of the source picks the targets: an audio clip reaches every audio track from 0,
    // while another clip reaches the video tracks from the main one up and passes on only volume
    // and fades.
    if (timelineAlive() && in_pJClip) {
        if (auto* source = dynamic_cast<CKSAudioClip*>(in_pJClip)) {
            forEachClip(0, m_timeline->audioTrackCount(), &CKSTimeline::getAudioTrackByIndex,
                        *m_timeline, [&](CKSClip* clip) {
                            auto* target = dynamic_cast<CKSAudioClip*>(clip);
                            // Skipping the source is required as well as cheaper, since copyVoice
                            // cannot work on one clip as both source and target.
                            if (!target || target == source)
                                return;
                            copyAudioSettings(*source, *target);
                            target->changeSpeed(source->getSpeed(), source->getKeepAudioPitch());
                            copyVoice(*source, *target);
                        });
        }
        else {
            forEachClip(kApplyAllMainTrack, m_timeline->videoTrackCount(),
                        &CKSTimeline::getVideoTrackByIndex, *m_timeline, [&](CKSClip* clip) {
                            auto* target = dynamic_cast<CKSVideoClip*>(clip);
                            // A freeze clip stays silent: its sound would be
                            // the file's under a still picture.
                            if (target && target != in_pJClip &&
                                !target->isClipFreezeFrameEnabled())
                                copyAudioSettings(*in_pJClip, *target);
                        });
        }
    }
    showAppliedToAll();
    onSaveCurrentOperator("audio applyall change");
    // Sent after the step is recorded, with track refreshes ignored so that the rebuild keeps the
    // present selection.
    emitWithoutRefresh(&CKSEditPanel::signalapplyAll);
}

// A source index alone is ambiguous, since several tracks can have a transition at the same index,
// so the match is made on the very object the panel shows. The timeline is used unchecked; the
// caller has to make sure it is alive.
CKSTrack* CKSEditPanel::transitionTrack(int srcIndex) const
{
    CKSVideoTransition* shown = m_transitionPanel->transition();
    for (int t = kApplyAllMainTrack; shown && t < m_timeline->videoTrackCount(); ++t) {
        CKSVideoTrack* track = m_timeline->getVideoTrackByIndex(unsigned(t));
        if (track && track->getTransitionBySourceClipIndex(srcIndex) == shown)
            return track;
    }
    return m_timeline->getVideoTrackByIndex(kApplyAllMainTrack);
}

void CKSEditPanel::onTransitionApplyAll(uint srcIndex)
{
    if (!timelineAlive())
        return;
    auto* track = dynamic_cast<CKSVideoTrack*>(transitionTrack(int(srcIndex)));
    auto* source = track ? dynamic_cast<CKSVideoTransition*>(
                               track->getTransitionBySourceClipIndex(int(srcIndex)))
                         : nullptr;
    if (!source)
        return;
    // The source's values are copied out before the loop starts replacing transitions on the same
    // track.
    const int64_t duration = source->getDuration();
    const QString displayName = source->displayName;
    // Decides how nameOrId is read below: as a package id for kinds from PackagedKind up, as a
    // built-in name for those under it.
    const bool packaged = source->kind() >= CKSVideoTransition::PackagedKind;
    const QString nameOrId = source->getNameOrPackageId();
    // Stays on the source's track and only replaces transitions, never adds one. With four clips,
    // transitions at 0 and 2 and srcIndex 0, just the one at 2 is replaced; 1 and 3 have none and
    // stay plain cuts.
    for (int i = 0; i < track->clipCount(); ++i) {
        CKSTransition* old =
            i == int(srcIndex) ? nullptr : track->getTransitionBySourceClipIndex(i);
        if (!old)
            continue;
        // Read before the replacement, because the old transition gives up its place in the next
        // statement.
        const int32_t mode = old->getDurationMode();
        CKSVideoTransition* replaced = packaged ? track->setPackagedTransition(i, nameOrId)
                                                : track->setBuiltinTransition(i, nameOrId);
        if (!replaced)
            continue;
        // The length comes from the source, while each place keeps the duration mode it had
        // before.
        replaced->setDuration(duration, mode);
        replaced->displayName = displayName;
    }
    showAppliedToAll();
    onSaveCurrentOperator("transition applyall change");
    emit signalTransitionApplyAll();
}

void CKSEditPanel::onAdjustApplyAll(QVector<CKSFilter*>) {}
