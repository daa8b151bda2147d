/*
 * Edits the transitions on an audio track's cuts and describes the track to the engine. A
 * transition belongs to the clip before its cut and is addressed by that clip's index. Describing
 * the track takes two passes, first the clips in order and then the transitions, each span being
 * worked out from the one before it.
 */
#include "engine/project/EkProjAudioTrack.h"

#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkEngineTransitionSpan.h"
#include "engine/project/EkProjAudioClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjectContext.h"

bool CEkProjAudioTrack::setBuiltinTransition(int sourceClipIndex, const CEkString& name,
                                             CEkProjAudioTransition** transition)
{
    if (!isAttached() || !hasClipAfter(sourceClipIndex))
        return false;
    notifyTimelineChanged(getTimeline());
    CEkAppFxInstance* instance = nullptr;
    // The new effect is created before the old transition is removed, so an unknown name leaves
    // the old one in place.
    if (!name.isEmpty() && !(instance = createAudioFxInstance(name)))
        return false;
    removeTransitionAfter(sourceClipIndex);
    CEkProjTransition* added = instance ? addAudioTransitionAt(sourceClipIndex, instance) : nullptr;
    if (transition) {
        // The caller gets a reference of its own. With an empty name nothing was added, and null
        // is stored.
        if (added)
            added->addRef();
        *transition = static_cast<CEkProjAudioTransition*>(added);
    }
    return true;
}

void CEkProjAudioTrack::addToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                            uint32_t engineTrack)
{
    for (int i = 0; i < getClipCount(); ++i) {
        // The cast relies on this track holding audio clips only.
        auto* clip = static_cast<CEkProjAudioClip*>(getClipByIndex(i));
        engineTimeline->addAudioClip(engineTrack, clip->getFilePath(), clip->getInPoint(),
                                     clip->getOutPoint(), clip->getTrimIn(), clip->getTrimOut(),
                                     clip->getAudioStreamIndex(), clip->getKeepPitch(), false,
                                     clip);
    }
    // The engine draws every audio cross-fade over the context's default
    // length, whatever duration the transition was given.
    const int64_t half = context()->defaultTransitionDuration() / 2;
    // Carries the end of the last described span into the next calculation. Cuts without a
    // transition are skipped and leave it unchanged, so the loop must run in clip order.
    int64_t previousEnd = 0;
    for (int i = 0; hasClipAfter(i); ++i) {
        CEkProjTransition* transition = getTransitionBySourceClipIndex(i);
        if (!transition)
            continue;
        const SEkEngineTransitionSpan span = EkEngineTransitionSpan(*this, i, half, previousEnd);
        // The engine is told which cut is meant by the in point of the clip before it.
        engineTimeline->addAudioTransition(engineTrack, getClipByIndex(i)->getInPoint(), span.start,
                                           span.end, transition->getInternalFxNameUtf8(),
                                           transition);
        previousEnd = span.end;
    }
}
