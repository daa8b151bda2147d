#pragma once

#include "engine/effects/audio/EkBaseAudioEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

// The create-effect function every audio row points at: a new effect bound
// to a fresh descriptor of its own and the allocator, e.g.
//   {"audio_mixer", EkCreateBuiltinAudioEffectDescriptor<CEkAudioMixerDesc>,
//    EkCreateBuiltinAudioEffect<CEkAudioMixer, CEkAudioMixerDesc>}.
template <typename Effect, typename Descriptor>
EkResult EkCreateBuiltinAudioEffect(const char* name, IEkAudioSamplesAllocator* allocator,
                                    IEkAudioEffect** effect)
{
    if (!effect || !allocator)
        return EkErrNullPointer;
    IEkEffectDescriptor* descriptor = nullptr;
    EkCreateBuiltinAudioEffectDescriptor<Descriptor>(name, &descriptor);
    auto* made = new Effect();
    made->bindDescriptor(descriptor, allocator);
    descriptor->Release();
    *effect = made;
    return EkOk;
}

// The rows of this library, in registry order, for EkRegisterBuiltinAudioEffects.
SEkBuiltinAudioEffectRows EkBuiltinAudioEffectRows();
