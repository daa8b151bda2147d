#include "engine/project/effects/EkProjClipFilter.h"

#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkCustomEffectRelease.h"

namespace {

const char kDescriptionFile[] = "Description File";

// The "Description File" of a packaged storyboard effect set to the usable
// package's file for the aspect ratio.
void applyPackagedFxAspectRatio(CEkAppFxInstance* instance, IEkProjectContext* context,
                                const CEkString& packageId, uint32_t aspectFlag)
{
    const IEkVideoFxAssetPackage* package = context->getVideoFxPackage(packageId);
    if (!package || !package->isUsable())
        return;
    instance->setStringVal(kDescriptionFile, package->descriptionFilePath(aspectFlag));
}

} // namespace

void CEkProjClipFilter::detach(IEkProjectContext* context)
{
    m_clip = nullptr;
    CEkProjAppFx::detach(context);
}

void CEkProjVideoFx::detach(IEkProjectContext* context)
{
    if (m_sourceKind == EkCustomFxSource)
        EkReleaseCustomVideoEffectCallback(getInstance());
    CEkProjClipFilter::detach(context);
}

bool CEkProjVideoFx::isPackagedStoryboard(bool allow3D) const
{
    CEkAppFxInstance* instance = getInstance();
    if (!isAttached() || !instance || m_sourceKind != EkPackagedFxSource || m_packageId.isEmpty())
        return false;
    const CEkByteArray name = getBuiltinFxName();
    if (name != CEkByteArray("Storyboard") && !(allow3D && name == CEkByteArray("Storyboard 3D")))
        return false;
    return !instance->getStringVal(kDescriptionFile).isEmpty();
}

void CEkProjVideoFx::onTimelineAspectRatioChanged(uint32_t aspectFlag)
{
    if (isPackagedStoryboard(false))
        applyPackagedFxAspectRatio(getInstance(), context(), m_packageId, aspectFlag);
}

void CEkProjVideoFx::selectCachedDescriptionFile(int64_t aspectRatioIndex)
{
    if (aspectRatioIndex == m_lastAspectRatioIndex || !isPackagedStoryboard(true))
        return;
    const auto found = m_descriptionFiles.find(aspectRatioIndex);
    if (found == m_descriptionFiles.end())
        return;
    m_lastAspectRatioIndex = aspectRatioIndex;
    getInstance()->setStringVal(kDescriptionFile, found->second);
}

void CEkProjAudioFx::detach(IEkProjectContext* context)
{
    if (getInternalFxName() == CEkString("custom_audio_effect"))
        EkReleaseCustomAudioEffectCallback(getInstance());
    CEkProjClipFilter::detach(context);
}
