#pragma once

#include "engine/core/kernel/EkResult.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

class CEkByteArray;
struct IEkAudioEffect;
struct IEkAudioSamplesAllocator;
struct IEkEffectDescriptor;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;

using EkCreateEffectDescriptorFunc = EkResult (*)(const char* name,
                                                  IEkEffectDescriptor** descriptor);
using EkCreateVideoEffectFunc = EkResult (*)(const char* name,
                                             IEkVideoEffectResourceManager* manager,
                                             bool threadCheck, IEkVideoEffect** effect);
using EkCreateAudioEffectFunc = EkResult (*)(const char* name, IEkAudioSamplesAllocator* allocator,
                                             IEkAudioEffect** effect);

// One row of a built-in effect table: the internal name and the effect's two
// factories. The name must live as long as the program.
template <typename CreateEffectFunc>
struct SEkBuiltinEffectEntry {
    const char* name;
    EkCreateEffectDescriptorFunc createDescriptor;
    CreateEffectFunc createEffect;
};
using SEkBuiltinVideoEffectEntry = SEkBuiltinEffectEntry<EkCreateVideoEffectFunc>;
using SEkBuiltinAudioEffectEntry = SEkBuiltinEffectEntry<EkCreateAudioEffectFunc>;

// The rows one effect library hands to the registration.
template <typename Entry>
struct SEkBuiltinEffectRows {
    const Entry* entries;
    size_t count;
};
using SEkBuiltinVideoEffectRows = SEkBuiltinEffectRows<SEkBuiltinVideoEffectEntry>;
using SEkBuiltinAudioEffectRows = SEkBuiltinEffectRows<SEkBuiltinAudioEffectEntry>;

template <typename Entry, size_t N>
constexpr SEkBuiltinEffectRows<Entry> EkBuiltinEffectRowsOf(const Entry (&entries)[N])
{
    return {entries, N};
}

// Fill the two registries from the rows of every effect library, in order;
// the first row of a name wins. EkRegisterBuiltinEffectsOnce (ek_effects)
// calls each once, explicitly, when the first streaming context or file
// converter is made (a static initialiser could be dropped by the linker);
// later calls are refused with a warning. The registries are only read
// afterwards, from any thread.
void EkRegisterBuiltinVideoEffects(std::initializer_list<SEkBuiltinVideoEffectRows> libraries);
void EkRegisterBuiltinAudioEffects(std::initializer_list<SEkBuiltinAudioEffectRows> libraries);

// Every registered internal name, in registry order (byte-wise).
std::vector<CEkByteArray> EkRegisteredVideoEffectNames();
std::vector<CEkByteArray> EkRegisteredAudioEffectNames();

// Create by exact, case-sensitive internal name. EkErrNullPointer for a null
// name or out pointer (and a null allocator), EkErrNotFound for a name not
// registered; otherwise the entry's own result. The resource manager may be
// null; the entry decides.
EkResult EkCreateVideoEffectDescriptor(const char* name, IEkEffectDescriptor** descriptor);
EkResult EkCreateVideoEffect(const char* name, IEkVideoEffectResourceManager* manager,
                             bool threadCheck, IEkVideoEffect** effect);
EkResult EkCreateAudioEffectDescriptor(const char* name, IEkEffectDescriptor** descriptor);
EkResult EkCreateAudioEffect(const char* name, IEkAudioSamplesAllocator* allocator,
                             IEkAudioEffect** effect);
