/*
 * Ties effects to a clip and adds what video and audio effects need at detach, plus the
 * aspect-ratio handling of packaged storyboards. Each detach does its own cleanup first and then
 * calls its base, because the root of the chain clears the instance.
 */
#include "engine/project/effects/EkProjClipFilter.h"

#include "engine/project/EkPackagedVideoFx.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkCustomEffectRelease.h"

namespace {

const char kDescriptionFile[] = "Description File";

} // namespace

void CEkProjClipFilter::detach(IEkProjectContext* context)
{
    m_clip = nullptr;
    CEkProjAppFx::detach(context);
}

void CEkProjVideoFx::detach(IEkProjectContext* context)
{
    // Runs before the base detach, after which getInstance() returns null.
    if (m_sourceKind == EkCustomFxSource)
        EkReleaseCustomVideoEffectCallback(getInstance());
    CEkProjClipFilter::detach(context);
}

bool CEkProjVideoFx::isPackagedStoryboard(bool allow3D) const
{
    return isAttached() && m_sourceKind == EkPackagedFxSource && !m_packageId.isEmpty() &&
           EkIsPackagedStoryboard(getInstance(), allow3D);
}

void CEkProjVideoFx::onTimelineAspectRatioChanged(uint32_t aspectFlag)
{
    if (isPackagedStoryboard(false))
        EkApplyPackagedFxAspectRatio(getInstance(), context(), m_packageId, aspectFlag);
}

void CEkProjVideoFx::selectCachedDescriptionFile(int64_t aspectRatioIndex)
{
    if (aspectRatioIndex == m_lastAspectRatioIndex || !isPackagedStoryboard(true))
        return;
    const auto found = m_descriptionFiles.find(aspectRatioIndex);
    if (found == m_descriptionFiles.end())
        return;
    // Recorded only once a file is found, so an index without one is looked up again on the next
    // call. With files for 1 and 2, asking for 3 leaves the last index as it was.
    m_lastAspectRatioIndex = aspectRatioIndex;
    getInstance()->setStringVal(kDescriptionFile, found->second);
}

void CEkProjAudioFx::detach(IEkProjectContext* context)
{
    // No source kind is kept for audio, so the engine effect name decides. It is read before the
    // base detach clears the descriptor and the name becomes empty.
    if (getInternalFxName() == CEkString("custom_audio_effect"))
        EkReleaseCustomAudioEffectCallback(getInstance());
    CEkProjClipFilter::detach(context);
}
