// The models of a video clip's effects, kept parallel to the engine clip's
// effect list and raw list.
#include "app/timeline/KSBuiltinFxName.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkProjClipFilter.h"

namespace {

// The model that wraps the effect, or null. The lists run parallel to the
// engine's, so the model at the effect's own index is tried first.
const QSharedPointer<CKSVideoClipFilter>* findWrapper(const CKSVideoClip::FilterList& list,
                                                      const CEkProjVideoFx* fx, int index = -1)
{
    // The index is only a hint, and -1 skips it. The effect is compared even when the index fits,
    // because the lists shift against each other once an engine effect has no model: with engine
    // effects A, B, C and models for A and C, C has index 2 in the engine but 1 here, and the
    // search below finds it.
    if (index >= 0 && index < list.size() && list[index]->engineVideoFx() == fx)
        return &list[index];
    for (const QSharedPointer<CKSVideoClipFilter>& filter : list)
        if (filter->engineVideoFx() == fx)
            return &filter;
    // A result that is not null points into the list itself, so it holds only until the list
    // changes.
    return nullptr;
}

// The model name of an effect the engine clip already holds.
QString wrapperName(const CEkProjVideoFx* fx)
{
    // A built-in effect gets the engine's name here, whereas appendBuiltinFx() names the model as
    // its caller did and gives the engine the result of KSBuiltinFxName().
    return fx->getSourceKind() == EkPackagedFxSource
               ? fx->getPackageId().toQString()
               : QString::fromUtf8(fx->getBuiltinFxName().toQByteArray());
}

// One model per effect of the engine list, reusing those of the previous
// list that wrap the same engine effect.
template <class EngineAt>
CKSVideoClip::FilterList wrapList(int count, EngineAt engineAt,
                                  const CKSVideoClip::FilterList* previous)
{
    CKSVideoClip::FilterList list;
    for (int i = 0; i < count; ++i) {
        CEkProjVideoFx* fx = engineAt(i);
        // Reuse shares the model object, so pointers to it stay valid across the change. With
        // previous models for A and B and engine effects B and D, B misses at index 0, is found at
        // 1 and is kept, while D gets a new model.
        const QSharedPointer<CKSVideoClipFilter>* kept =
            previous ? findWrapper(*previous, fx, i) : nullptr;
        if (kept) {
            list.append(*kept);
            continue;
        }
        QSharedPointer<CKSVideoClipFilter> filter(new CKSVideoClipFilter(wrapperName(fx)));
        filter->setEngineFx(fx);
        list.append(filter);
    }
    return list;
}

} // namespace

void CKSVideoClip::wrapEngineVideoFx(const CKSVideoClip* previous)
{
    const CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return;
    // The new list is complete before it is assigned, so the previous model may even be this one.
    // Without a previous model every effect gets a new wrapper.
    m_fx = wrapList(
        clip->getVideoFxCount(), [clip](int i) { return clip->getVideoFxByIndex(i); },
        previous ? &previous->m_fx : nullptr);
    m_rawFx = wrapList(
        clip->getRawVideoFxCount(), [clip](int i) { return clip->getRawVideoFxByIndex(i); },
        previous ? &previous->m_rawFx : nullptr);
    // The positioner is matched by clip rather than by effect. For a different engine clip nothing
    // is taken over, and getPositionerFx() makes a model when first asked.
    if (previous && previous->m_positionerFx && previous->engineClip() == engineClip())
        m_positionerFx = previous->m_positionerFx;
}

CKSVideoClipFilter* CKSVideoClip::keepAppendedFx(bool appended, CEkProjVideoFx* fx,
                                                 const QString& name, FilterList& list)
{
    // Holds the reference that came with the new effect, so it is released on every way out, a
    // refusal included. The model takes its own reference in setEngineFx() before this one goes.
    const EkCountedPtr<CEkProjVideoFx> added(fx);
    if (!appended || !fx)
        return nullptr;
    QSharedPointer<CKSVideoClipFilter> filter(new CKSVideoClipFilter(name));
    filter->setEngineFx(fx);
    list.append(filter);
    // The list owns the model; the caller gets a plain pointer that must not be deleted.
    return filter.data();
}

CKSVideoClipFilter* CKSVideoClip::appendBuiltinFx(const QString& name)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return nullptr;
    // Starts as null so that keepAppendedFx() can tell when the engine handed nothing back.
    CEkProjVideoFx* fx = nullptr;
    const bool appended = clip->appendBuiltinFx(KSBuiltinFxName(name), &fx);
    return keepAppendedFx(appended, fx, name, m_fx);
}

CKSVideoClipFilter* CKSVideoClip::appendPackagedFx(const QString& packageId)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return nullptr;
    CEkProjVideoFx* fx = nullptr;
    const bool appended = clip->appendPackagedFx(CEkString::fromQString(packageId), &fx);
    return keepAppendedFx(appended, fx, packageId, m_fx);
}

CKSVideoClipFilter* CKSVideoClip::appendBuiltinRawFx(const QString& name)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return nullptr;
    CEkProjVideoFx* fx = nullptr;
    const bool appended = clip->appendRawBuiltinFx(KSBuiltinFxName(name), &fx);
    // Raw effects have their own engine list, so the model must go to the matching list for
    // lookups by index to find it.
    return keepAppendedFx(appended, fx, name, m_rawFx);
}

CKSVideoClipFilter* CKSVideoClip::appendPackagedRawFx(const QString& packageId)
{
    CEkProjVideoClip* clip = engineVideoClip();
    if (!clip)
        return nullptr;
    CEkProjVideoFx* fx = nullptr;
    const bool appended = clip->appendRawPackagedFx(CEkString::fromQString(packageId), &fx);
    return keepAppendedFx(appended, fx, packageId, m_rawFx);
}

int64_t CKSVideoClip::fxCount() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    // This can exceed the number of models, so a caller looping up to it must expect null from
    // getFxByIndex().
    return clip ? clip->getVideoFxCount() : m_fx.size();
}

int64_t CKSVideoClip::rawFxCount() const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    return clip ? clip->getRawVideoFxCount() : m_rawFx.size();
}

CKSVideoClipFilter* CKSVideoClip::getFxByIndex(int index) const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    // The engine resolves the index, so it counts engine effects, not models. A model whose effect
    // has left the engine clip is never returned.
    const CEkProjVideoFx* fx = clip ? clip->getVideoFxByIndex(index) : nullptr;
    const QSharedPointer<CKSVideoClipFilter>* filter = fx ? findWrapper(m_fx, fx, index) : nullptr;
    return filter ? filter->data() : nullptr;
}

CKSVideoClipFilter* CKSVideoClip::getRawFxByIndex(int index) const
{
    const CEkProjVideoClip* clip = engineVideoClip();
    const CEkProjVideoFx* fx = clip ? clip->getRawVideoFxByIndex(index) : nullptr;
    const QSharedPointer<CKSVideoClipFilter>* filter =
        fx ? findWrapper(m_rawFx, fx, index) : nullptr;
    return filter ? filter->data() : nullptr;
}

bool CKSVideoClip::removeFx(int index)
{
    CEkProjVideoClip* clip = engineVideoClip();
    const CEkProjVideoFx* fx = clip ? clip->getVideoFxByIndex(index) : nullptr;
    if (!fx)
        return false;
    // By identity rather than by index: an engine effect that has no model
    // must not cost another effect its model.
    const QSharedPointer<CKSVideoClipFilter>* filter = findWrapper(m_fx, fx);
    // Worked out before the removal, while fx can still be compared. With engine effects A, B, C
    // and models for A and C, removing index 2 gives model index 1.
    const int wrapperIndex = filter ? int(filter - m_fx.constData()) : -1;
    // The engine goes first: if it refuses, the model stays and both sides still agree.
    if (!clip->removeFx(index, false, true))
        return false;
    // An effect without a model is still removed, and the call succeeds.
    if (wrapperIndex >= 0)
        m_fx.remove(wrapperIndex);
    return true;
}

CKSVideoClipFilter* CKSVideoClip::getPositionerFx()
{
    if (m_positionerFx)
        return m_positionerFx.data();
    CEkProjVideoClip* clip = engineVideoClip();
    CEkProjVideoFx* fx = clip ? clip->getPositionerFx() : nullptr;
    // A miss is not remembered, so a later call tries again once a clip with a positioner is
    // attached.
    if (!fx)
        return nullptr;
    m_positionerFx.reset(new CKSVideoClipFilter(fx->getInternalFxName().toQString()));
    m_positionerFx->setEngineFx(fx);
    return m_positionerFx.data();
}

// Neither checks the model nor tells the engine. Callers should append in the engine's order, so
// that lookups hit at the first try. While an engine clip is attached, the counts come from it and
// do not change here.
void CKSVideoClip::appendFxModel(const QSharedPointer<CKSVideoClipFilter>& filter, bool raw)
{
    (raw ? m_rawFx : m_fx).append(filter);
}
