/*
 * Passes an audio effect to the base filter, which keeps the reference and the cache.
 */
#include "app/timeline/KSAudioClipFilter.h"

#include "engine/project/effects/EkProjClipFilter.h"

CKSAudioClipFilter::CKSAudioClipFilter(const QString& name) : CKSFilter(name) {}

void CKSAudioClipFilter::setEngineFx(CEkProjAudioFx* fx)
{
    attachEngineFx(fx, false);
}
