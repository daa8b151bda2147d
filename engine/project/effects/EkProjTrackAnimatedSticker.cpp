/*
 * Joins the track-filter and sticker halves of an animated sticker: the first supplies the time
 * range and the track, the second the animations and scale. Time hooks and size changes end in
 * updateAnimation, and the overrides here provide duration, resource folder and package data. Both
 * bases are given the same instance, so both have to let go of it at detach.
 */
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"

#include <algorithm>

CEkProjTrackAnimatedSticker::CEkProjTrackAnimatedSticker(CEkProjTrack* track,
                                                         CEkAppFxInstance* instance,
                                                         const SEkAnimatedStickerInfo& info,
                                                         bool panoramic, IEkProjectContext* context)
    : CEkProjTrackFilter(track, instance, context, EkProjTrackAnimatedStickerType),
      CEkProjAnimatedSticker(instance, info, panoramic)
{
    // Without a track or its timeline there is no resolution to fit to, so the scale is left
    // alone.
    if (track && track->getTimeline())
        fitContentScale(track->getTimeline()->getVideoResolution());
}

void CEkProjTrackAnimatedSticker::detach(IEkProjectContext* context)
{
    // The sticker half drops the instance first, before the filter half releases the reference it
    // owns.
    forgetInstance();
    CEkProjTrackFilter::detach(context);
}

int32_t CEkProjTrackAnimatedSticker::getDurationMs() const
{
    const int64_t ms = EkMicrosecondsToMilliseconds(getOutPoint() - getInPoint());
    // A range of 3,000,000 microseconds gives 3000. A zero or negative length gives 1, so callers
    // get a positive duration, and a length beyond int32_t is capped instead of wrapping in the
    // cast.
    return int32_t(std::clamp<int64_t>(ms, 1, INT32_MAX));
}

CEkString CEkProjTrackAnimatedSticker::getResourceRootDir() const
{
    return context() ? context()->packageRootDir() : CEkString();
}

bool CEkProjTrackAnimatedSticker::loadAnimationPackage(const CEkString& packageId, int32_t kind,
                                                       CEkString* description,
                                                       CEkString* resourceDir, int32_t* duration)
{
    // The three outputs are written only on the path that returns true; after a failure they hold
    // whatever the caller put there.
    if (packageId.isEmpty() || !context())
        return false;
    if (kind != PeriodAnimation && kind != InAnimation && kind != OutAnimation) {
        ekCritical("Can not support current assetTyp for desc!");
        return false;
    }
    const IEkStickerAnimationAssetPackage* package =
        context()->getStickerAnimationPackage(packageId, kind);
    const char* kindName = kind == PeriodAnimation ? "" : kind == InAnimation ? " in" : " out";
    if (!package) {
        ekCritical("Invalid sticker%s animation package id. %s", kindName,
                   packageId.toUtf8().constData());
        return false;
    }
    if (!package->isUsable()) {
        ekCritical("Sticker%s animation package has an unable error.", kindName);
        return false;
    }
    // Off a timeline the description is chosen with aspect flag 1.
    const CEkProjTimeline* timeline = getTrack() ? getTrack()->getTimeline() : nullptr;
    *description = package->animationDescription(timeline ? timeline->getAspectRatioFlag() : 1);
    *resourceDir = package->directory();
    *duration = package->duration();
    return true;
}

void CEkProjTrackAnimatedSticker::onTimelineSizeChanged(const SEkVideoResolution& resolution)
{
    fitContentScale(resolution);
    updateAnimation();
}

void CEkProjTrackAnimatedSticker::onBeforeTimeChange()
{
    // A silent sticker skips the notification, so moving it does not touch the timeline here.
    if (!getStickerInfo().audioSource.isEmpty() && getTrack())
        notifyTimelineChanged(getTrack()->getTimeline());
}
