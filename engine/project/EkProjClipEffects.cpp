/*
 * Adds, removes and hands out the effects of a clip, and picks the mutex that guards each side.
 * Insertions and removals end in insertFxInternal and removeFx, which keep each effect's m_index
 * equal to its place in the list and hold one reference per listed effect. Both notify the
 * timeline first if a rebuild is needed, then change the list under the lock from lockFxSide. The
 * positioner stays outside the lists and is made on first use.
 */
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <algorithm>

namespace {

// The timeline must be rebuilt when the engine cannot see the change live: on
// audio clips, whose lists are read without a lock, and for effects that read
// auxiliary files.
bool changeNeedsRebuild(const CEkProjClipFilter* fx, bool audioClip)
{
    const CEkAppFxInstance* instance = fx->getInstance();
    return audioClip || (instance && instance->getAuxiliaryFileCount() > 0);
}

} // namespace

std::unique_lock<std::mutex> CEkProjClip::lockFxSide(bool video) const
{
    if (video)
        return std::unique_lock<std::mutex>(m_videoLock);
    if (m_clipType == VideoClip)
        return std::unique_lock<std::mutex>(m_audioLock);
    return std::unique_lock<std::mutex>();
}

CEkProjClip::FxList& CEkProjClip::fxList(bool raw, bool video)
{
    return raw ? m_rawVideoFx : video ? m_videoFx : m_audioFx;
}

// An index out of range is clamped: in a list of two, 9 appends and -1 puts the effect first.
// Inserting at 1 moves the old effect 1 to 2. The id is given before the effect enters the list,
// so a lookup under the lock never meets it without one.
void CEkProjClip::insertFxInternal(CEkProjClipFilter* fx, int index, bool raw, bool video)
{
    if (changeNeedsRebuild(fx, m_clipType == AudioClip))
        notifyTimelineChanged(getOwningTimeline());
    std::unique_lock<std::mutex> lock = lockFxSide(video || raw);
    FxList& list = fxList(raw, video);
    const int position = std::clamp(index, 0, int(list.size()));
    for (auto later = list.begin() + position; later != list.end(); ++later)
        ++(*later)->m_index;
    fx->m_index = position;
    if (CEkAppFxInstance* instance = fx->getInstance())
        instance->setFilterId(takeEffectId());
    fx->addRef();
    list.insert(list.begin() + position, fx);
}

bool CEkProjClip::removeFx(int index, bool raw, bool video)
{
    FxList& list = fxList(raw, video);
    if (index < 0 || index >= int(list.size()))
        return false;
    CEkProjClipFilter* fx = list[size_t(index)];
    if (changeNeedsRebuild(fx, m_clipType == AudioClip))
        notifyTimelineChanged(getOwningTimeline());
    CEkProjTimeline* timeline = getOwningTimeline();
    IEkProjectContext* streaming =
        timeline && timeline->context() ? timeline->context() : context();
    {
        std::unique_lock<std::mutex> lock = lockFxSide(video || raw);
        fx->detach(streaming);
        list.erase(list.begin() + index);
        for (auto later = list.begin() + index; later != list.end(); ++later)
            --(*later)->m_index;
    }
    // Drops the reference that insertFxInternal took. It comes after the lock's scope, so if it is
    // the last one the effect is not destroyed with the mutex held.
    fx->release();
    return true;
}

bool CEkProjClip::insertAudioFx(const CEkString& name, int index, CEkProjAudioFx** out)
{
    if (!isAttached() || name.isEmpty())
        return false;
    CEkAppFxInstance* instance = createAudioFxInstance(name);
    if (!instance)
        return false;
    CEkProjRef<CEkProjAudioFx> fx(new CEkProjAudioFx(this, instance, context()));
    insertFxInternal(fx.get(), index, false, false);
    // The list holds its own reference by now. The local one passes to the caller, who must
    // release it, or is dropped on return if out is null.
    if (out)
        *out = fx.take();
    return true;
}

bool CEkProjClip::appendAudioFx(const CEkString& name, CEkProjAudioFx** fx)
{
    return insertAudioFx(name, getAudioFxCount(), fx);
}

bool CEkProjClip::removeAudioFx(int index)
{
    return removeFx(index, false, false);
}

CEkProjAudioFx* CEkProjClip::getAudioFxByIndex(int index) const
{
    if (index < 0 || index >= getAudioFxCount())
        return nullptr;
    return static_cast<CEkProjAudioFx*>(m_audioFx[size_t(index)]);
}

CEkProjVideoFx* CEkProjClip::getVideoFxByIndex(int index) const
{
    if (index < 0 || index >= getVideoFxCount())
        return nullptr;
    return static_cast<CEkProjVideoFx*>(m_videoFx[size_t(index)]);
}

CEkProjVideoFx* CEkProjClip::getRawVideoFxByIndex(int index) const
{
    if (index < 0 || index >= getRawVideoFxCount())
        return nullptr;
    return static_cast<CEkProjVideoFx*>(m_rawVideoFx[size_t(index)]);
}

// Creation happens under the video lock, so two threads cannot each make a positioner. If no
// instance can be made nothing is stored, and the next call tries again.
CEkProjVideoFx* CEkProjClip::positionerFx()
{
    std::unique_lock<std::mutex> lock = lockFxSide(true);
    if (m_positionerFx)
        return m_positionerFx;
    CEkAppFxInstance* instance = createVideoFxInstance(CEkString("Positioner"));
    if (!instance)
        return nullptr;
    instance->setFilterId(takeEffectId());
    m_positionerFx = new CEkProjVideoFx(this, EkBuiltinFxSource, instance, context());
    return m_positionerFx;
}
