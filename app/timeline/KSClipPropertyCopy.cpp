#include "app/timeline/KSClipPropertyCopy.h"

#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSVideoClip.h"
#include "engine/project/EkProjClip.h"

void KSRefreshClipCache(CKSClip& clip)
{
    if (clip.kind() == CKSClip::VideoKind)
        static_cast<CKSVideoClip&>(clip).setEngineClip(clip.engineClip());
    else
        static_cast<CKSAudioClip&>(clip).setEngineClip(clip.engineClip());
}

void KSCopyClipProperties(const CKSClip& source, CKSClip& target)
{
    if (source.kind() == CKSClip::VideoKind && target.kind() == CKSClip::VideoKind)
        static_cast<CKSVideoClip&>(target).takeModelFieldsFrom(
            static_cast<const CKSVideoClip&>(source));
    else
        target.takeModelFieldsFrom(source);
    const CEkProjClip* from = source.engineClip();
    CEkProjClip* to = target.engineClip();
    if (!from || !to)
        return;
    float left = 1.0f, right = 1.0f;
    from->getVolumeGain(&left, &right);
    to->setVolumeGain(left, right);
    to->setFadeInDuration(from->getFadeInDuration());
    to->setFadeOutDuration(from->getFadeOutDuration());
    for (const auto& attachment : from->getTemplateAttachments())
        to->setTemplateAttachment(attachment.first, attachment.second);
    KSRefreshClipCache(target);
}
