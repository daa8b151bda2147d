/*
 * Holds the mutable state that travels with an audio buffer: its sample count, timestamp, named
 * properties and attached objects. One shared mutex guards all of it, with readers sharing the
 * lock and writers taking it alone. The format fields are const and are read without it. Attached
 * objects are reference counted, and the buffer gives up its references on replacement, removal or
 * destruction.
 */
#include "engine/media/audio/EkAudioSamples.h"

#include "engine/core/log/EkMessageLogger.h"

#include <mutex>

CEkBaseAudioSamples::CEkBaseAudioSamples(int32_t sampleFormat, int32_t sampleRate,
                                         int32_t maxSampleCount, int32_t channelCount)
    : m_sampleFormat(sampleFormat), m_sampleRate(sampleRate), m_maxSampleCount(maxSampleCount),
      m_channelCount(channelCount)
{
}

CEkBaseAudioSamples::~CEkBaseAudioSamples()
{
    // Gives back the one reference that SetAttachedObject took for each entry still stored.
    for (const auto& entry : m_attachedObjects)
        entry.second->Release();
}

EkResult CEkBaseAudioSamples::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    // The cast selects the audio interface among the class's two bases; other ids, and a null
    // object, go on to the base class.
    if (object && iid == EkIID_IEkAudioSamples)
        return EkGetInterface(static_cast<IEkAudioSamples*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkBaseAudioSamples::SetActualSampleCount(int32_t count)
{
    // The capacity is const, so it is compared before locking. A count equal to it is accepted.
    if (count > m_maxSampleCount) {
        ekCritical("Actual sample count exceed max sample count!");
        return EkErrInvalidArg;
    }
    std::unique_lock<std::shared_mutex> locker(m_lock);
    m_actualSampleCount = count;
    return EkOk;
}

int32_t CEkBaseAudioSamples::GetActualSampleCount()
{
    std::shared_lock<std::shared_mutex> locker(m_lock);
    return m_actualSampleCount;
}

EkResult CEkBaseAudioSamples::SetTimestamp(int64_t timestamp)
{
    std::unique_lock<std::shared_mutex> locker(m_lock);
    m_timestamp = timestamp;
    return EkOk;
}

int64_t CEkBaseAudioSamples::GetTimestamp()
{
    std::shared_lock<std::shared_mutex> locker(m_lock);
    return m_timestamp;
}

void CEkBaseAudioSamples::SetProperty(const char* name, const CEkVariant& value)
{
    if (!name)
        return;
    std::unique_lock<std::shared_mutex> locker(m_lock);
    m_properties[name] = value;
}

CEkVariant CEkBaseAudioSamples::GetProperty(const char* name)
{
    if (!name)
        return CEkVariant();
    std::shared_lock<std::shared_mutex> locker(m_lock);
    const auto found = m_properties.find(name);
    // The value is returned as a copy made while the lock is held, so a later SetProperty cannot
    // change it under the caller.
    return found == m_properties.end() ? CEkVariant() : found->second;
}

EkResult CEkBaseAudioSamples::SetAttachedObject(const SEkGuid& id, IUnknown* object)
{
    // The new reference is taken before the old one is released; otherwise storing the same object
    // again could destroy it in between.
    if (object)
        object->AddRef();
    IUnknown* previous = nullptr;
    {
        std::unique_lock<std::shared_mutex> locker(m_lock);
        const auto found = m_attachedObjects.find(id);
        // The old entry is erased even when nothing replaces it, which is how a null object
        // removes an attachment.
        if (found != m_attachedObjects.end()) {
            previous = found->second;
            m_attachedObjects.erase(found);
        }
        if (object)
            m_attachedObjects[id] = object;
    }
    // Released outside the lock: the object's destructor may reach the buffer.
    if (previous)
        previous->Release();
    return EkOk;
}

EkResult CEkBaseAudioSamples::GetAttachedObject(const SEkGuid& id, IUnknown** object)
{
    if (!object)
        return EkErrNullPointer;
    std::shared_lock<std::shared_mutex> locker(m_lock);
    const auto found = m_attachedObjects.find(id);
    if (found == m_attachedObjects.end()) {
        *object = nullptr;
        return EkErrNotFound;
    }
    *object = found->second;
    // The caller's reference is added under the lock. Without that, another thread could replace
    // the entry and release the object's last reference first. The caller must release it.
    found->second->AddRef();
    return EkOk;
}
