#pragma once

#include "engine/effects/audio/EkAudioEffect.h"

// An audio component's allocator and its copier and mixer, made on first
// request and kept; used by the one thread that owns the component.
class CEkAudioEffectResourceManager : public CEkLightUnknown, public IEkAudioEffectResourceManager {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkAudioEffectResourceManager(IEkAudioSamplesAllocator* allocator);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult GetAudioSamplesAllocator(IEkAudioSamplesAllocator** allocator) override;
    EkResult GetAudioCopierEffect(IEkAudioEffect** effect) override;
    EkResult GetAudioMixerEffect(IEkAudioEffect** effect) override;

private:
    ~CEkAudioEffectResourceManager() override;

    EkResult getHelper(const char* name, const char* failure, IEkAudioEffect** helper,
                       IEkAudioEffect** effect);

    IEkAudioSamplesAllocator* m_allocator;
    IEkAudioEffect* m_copier = nullptr;
    IEkAudioEffect* m_mixer = nullptr;
};

// EkErrNullPointer when either is null.
EkResult CreateAudioEffectResourceManager(IEkAudioSamplesAllocator* allocator,
                                          IEkAudioEffectResourceManager** manager);

// Renders an effect over up to 512 inputs, first brought by the manager's
// copier to the first input's format and channel count (or the effect's
// first listed format and last listed channel count when it does not accept
// them). An identity answer returns the selected input itself.
EkResult EkRenderAudioEffect(IEkAudioEffect* effect, IEkAudioEffectResourceManager* manager,
                             IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                             IEkEffectContext* context, int32_t renderMode,
                             IEkAudioSamples** output);
