/*
 * Hands out one shared allocator and two helper effects that are created by name from that
 * allocator. Both helper getters go through one method, which fills the member slot on the first
 * request and serves later requests from it. The slots are filled without locking, so calls must
 * not overlap.
 */
#include "engine/effects/audio/EkAudioEffectResourceManager.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCountedReferences.h"

CEkAudioEffectResourceManager::CEkAudioEffectResourceManager(IEkAudioSamplesAllocator* allocator)
    : m_allocator(allocator)
{
    // This reference lasts as long as the manager and is given back in the destructor.
    m_allocator->AddRef();
}

CEkAudioEffectResourceManager::~CEkAudioEffectResourceManager()
{
    // A helper that was never requested is still null here. The helpers go before the allocator
    // they were created with.
    if (m_mixer)
        m_mixer->Release();
    if (m_copier)
        m_copier->Release();
    m_allocator->Release();
}

EkResult CEkAudioEffectResourceManager::NonDelegatingQueryInterface(const SEkGuid& iid,
                                                                    void** object)
{
    if (object && iid == EkIID_IEkAudioEffectResourceManager)
        return EkGetInterface(static_cast<IEkAudioEffectResourceManager*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult
CEkAudioEffectResourceManager::GetAudioSamplesAllocator(IEkAudioSamplesAllocator** allocator)
{
    return EkHandOutCounted(m_allocator, allocator);
}

EkResult CEkAudioEffectResourceManager::getHelper(const char* name, const char* failure,
                                                  IEkAudioEffect** helper, IEkAudioEffect** effect)
{
    // Checked first, so that a request with nowhere to put the result does not create a helper.
    if (!effect)
        return EkErrNullPointer;
    // A failed creation leaves the slot null, so the next request tries again instead of returning
    // a stale pointer.
    if (!*helper) {
        const EkResult created = EkCreateAudioEffect(name, m_allocator, helper);
        if (EkFailed(created)) {
            ekWarning("%s", failure);
            *helper = nullptr;
            return created;
        }
    }
    return EkHandOutCounted(*helper, effect);
}

EkResult CEkAudioEffectResourceManager::GetAudioCopierEffect(IEkAudioEffect** effect)
{
    return getHelper("audio_copier", "Failed to created audio copier effect!", &m_copier, effect);
}

EkResult CEkAudioEffectResourceManager::GetAudioMixerEffect(IEkAudioEffect** effect)
{
    return getHelper("audio_mixer", "Failed to created audio mixer effect!", &m_mixer, effect);
}

EkResult CreateAudioEffectResourceManager(IEkAudioSamplesAllocator* allocator,
                                          IEkAudioEffectResourceManager** manager)
{
    // The constructor uses the allocator at once, so null has to be caught before it runs.
    if (!allocator || !manager)
        return EkErrNullPointer;
    *manager = new CEkAudioEffectResourceManager(allocator);
    return EkOk;
}
