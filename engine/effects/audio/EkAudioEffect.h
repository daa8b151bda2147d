#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/effects/framework/EkEffectDescriptor.h"

#include <vector>

struct IEkAudioSamples;

// {6ED93624-D098-45BB-B828-CE4D27CD433A}
constexpr SEkGuid EkIID_IEkAudioEffect = {
    0x6ED93624, 0xD098, 0x45BB, {0xB8, 0x28, 0xCE, 0x4D, 0x27, 0xCD, 0x43, 0x3A}};
// {512D6ADF-A0D6-4506-894B-1B9C3120DC44}
constexpr SEkGuid EkIID_IEkAudioSamplesAllocator = {
    0x512D6ADF, 0xA0D6, 0x4506, {0x89, 0x4B, 0x1B, 0x9C, 0x31, 0x20, 0xDC, 0x44}};
// {E5F6E736-3C11-4A73-A00F-32BD25A7FB49}
constexpr SEkGuid EkIID_IEkAudioEffectResourceManager = {
    0xE5F6E736, 0x3C11, 0x4A73, {0xA0, 0x0F, 0x32, 0xBD, 0x25, 0xA7, 0xFB, 0x49}};

// Audio effect flags of SEkEffectInfo.
constexpr int32_t EkAudioEffectNeedsSettings = 0x1;
constexpr int32_t EkAudioEffectNeedsContext = 0x2;

// Where audio effects take their output buffers from.
struct IEkAudioSamplesAllocator : IUnknown {
    // EkErrInvalidArg unless format <= 9, rate and count are not 0 and the
    // channel count is 1 to 8.
    virtual EkResult AllocateAudioSamples(uint32_t sampleFormat, int32_t sampleRate,
                                          int32_t sampleCount, uint32_t channelCount,
                                          IEkAudioSamples** samples) = 0;
    virtual EkResult Trim() = 0;

protected:
    ~IEkAudioSamplesAllocator() = default;
};

// One audio effect instance, used by one audio thread at a time.
struct IEkAudioEffect : IUnknown {
    virtual EkResult GetDescriptor(IEkEffectDescriptor** descriptor) = 0;
    virtual EkResult GetInfo(SEkEffectInfo* info) = 0;
    virtual EkResult CreateSettings(IEkEffectSettings** settings) = 0;
    virtual EkResult CreateContext(IEkEffectContext** context) = 0;
    // True when the input at *inputIndex is the result, unrendered.
    virtual bool IsIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                            int32_t renderMode, uint32_t* inputIndex) = 0;
    virtual void GetSupportedSampleFormats(std::vector<int32_t>* formats) = 0;
    virtual void GetSupportedChannelCounts(std::vector<int32_t>* counts) = 0;
    virtual EkResult Render(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                            IEkEffectContext* context, int32_t renderMode,
                            IEkAudioSamples** output) = 0;
    // What the effect still holds in its context, or null.
    virtual void Flush(IEkEffectContext* context, IEkEffectSettings* settings,
                       IEkAudioSamples** output) = 0;
    virtual void ReleaseCachedResources() = 0;

protected:
    ~IEkAudioEffect() = default;
};

// The allocator and the two helper effects every audio renderer needs.
struct IEkAudioEffectResourceManager : IUnknown {
    virtual EkResult GetAudioSamplesAllocator(IEkAudioSamplesAllocator** allocator) = 0;
    virtual EkResult GetAudioCopierEffect(IEkAudioEffect** effect) = 0;
    virtual EkResult GetAudioMixerEffect(IEkAudioEffect** effect) = 0;

protected:
    ~IEkAudioEffectResourceManager() = default;
};
