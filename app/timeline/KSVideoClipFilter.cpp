/*
 * Ties an effect model to one engine video effect, whose source kind decides how the base class
 * attaches it.
 */
#include "app/timeline/KSVideoClipFilter.h"

#include "engine/project/effects/EkProjClipFilter.h"

CKSVideoClipFilter::CKSVideoClipFilter(const QString& name) : CKSFilter(name) {}

void CKSVideoClipFilter::setEngineFx(CEkProjVideoFx* fx)
{
    // Null keeps the last kind, so fxKind() still answers after a detach.
    if (fx)
        m_fxKind = fx->getSourceKind();
    attachEngineFx(fx, m_fxKind == PackagedKind);
}

CEkProjVideoFx* CKSVideoClipFilter::engineVideoFx() const
{
    return static_cast<CEkProjVideoFx*>(engineFx());
}
