/*
 * Keeps a list of effect models beside the audio effects of the engine clip. appendFx and removeFx
 * change the engine first and touch the list only when that succeeds. wrapEngineAudioFx rebuilds
 * the list from the engine, so effects already on a clip have models only after it has run.
 */
#include "app/timeline/KSAudioClip.h"

#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSBuiltinFxName.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/effects/EkProjClipFilter.h"

CKSAudioClip::CKSAudioClip(const QString& path, CKSTrack* track) : CKSClip(AudioKind, path, track)
{
}

CKSAudioClip::~CKSAudioClip() = default;

void CKSAudioClip::setEngineClip(CEkProjClip* clip)
{
    attachEngineClip(clip);
}

void CKSAudioClip::wrapEngineAudioFx()
{
    // Cleared first, so a second call does not double the models; without an engine clip the list
    // ends up empty.
    m_audioFx.clear();
    const CEkProjClip* clip = engineClip();
    if (!clip)
        return;
    for (int i = 0; i < clip->getAudioFxCount(); ++i) {
        CEkProjAudioFx* fx = clip->getAudioFxByIndex(i);
        QSharedPointer<CKSAudioClipFilter> filter(
            new CKSAudioClipFilter(QString::fromUtf8(fx->getBuiltinFxName().toQByteArray())));
        filter->setEngineFx(fx);
        m_audioFx.append(filter);
    }
}

int64_t CKSAudioClip::fxCount() const
{
    const CEkProjClip* clip = engineClip();
    return clip ? clip->getAudioFxCount() : m_audioFx.size();
}

CKSAudioClipFilter* CKSAudioClip::getFxByIndex(int index) const
{
    const CEkProjClip* clip = engineClip();
    const CEkProjAudioFx* fx = clip ? clip->getAudioFxByIndex(index) : nullptr;
    if (!fx)
        return nullptr;
    // Matched by engine pointer, not by position, so an engine effect without a model gives null
    // instead of a neighbour's model.
    for (const QSharedPointer<CKSAudioClipFilter>& filter : m_audioFx)
        if (filter->engineFx() == fx)
            return filter.data();
    return nullptr;
}

CKSAudioClipFilter* CKSAudioClip::appendFx(const QString& name)
{
    CEkProjClip* clip = engineClip();
    CEkProjAudioFx* fx = nullptr;
    if (!clip || !clip->appendAudioFx(KSBuiltinFxName(name), &fx))
        return nullptr;
    const EkCountedPtr<CEkProjAudioFx> added(fx);
    QSharedPointer<CKSAudioClipFilter> filter(new CKSAudioClipFilter(name));
    filter->setEngineFx(fx);
    m_audioFx.append(filter);
    return filter.data();
}

bool CKSAudioClip::removeFx(unsigned index)
{
    CEkProjClip* clip = engineClip();
    // The upper limit keeps the cast to int from turning a large index negative.
    if (!clip || index > unsigned(INT32_MAX) || !clip->removeAudioFx(int(index)))
        return false;
    if (index < unsigned(m_audioFx.size()))
        m_audioFx.remove(int(index));
    return true;
}

// Adds a model without touching the engine; fxCount includes it only while there is no engine
// clip.
void CKSAudioClip::appendFxModel(const QSharedPointer<CKSAudioClipFilter>& filter)
{
    m_audioFx.append(filter);
}
