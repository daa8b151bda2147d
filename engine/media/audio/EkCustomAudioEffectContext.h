#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

#include <cstdint>
#include <vector>

struct IEkAudioSamples;
struct IEkAudioSamplesAllocator;

// {0B8E7C61-4E52-4E7B-9C7C-2F4C0B1D5A31}
constexpr SEkGuid EkIID_IEkCustomAudioEffectCallback = {
    0x0B8E7C61, 0x4E52, 0x4E7B, {0x9C, 0x7C, 0x2F, 0x4C, 0x0B, 0x1D, 0x5A, 0x31}};
// {6F3C2A41-8B1D-4E52-9A07-3C5D8E2B1F64}
constexpr SEkGuid EkIID_IEkCustomAudioEffectContext = {
    0x6F3C2A41, 0x8B1D, 0x4E52, {0x9A, 0x07, 0x3C, 0x5D, 0x8E, 0x2B, 0x1F, 0x64}};

// The application's side of the "custom_audio_effect": it processes the
// clip's audio on the engine's audio thread.
struct IEkCustomAudioEffectCallback : IUnknown {
    // The sample formats it accepts; an empty list accepts every format.
    virtual void GetAcceptedSampleFormats(std::vector<int32_t>* formats) = 0;
    // A negative result is a failure.
    virtual int32_t Process(IEkAudioSamples** inputs, int inputCount, int32_t argument,
                            IEkAudioSamples** output, IEkAudioSamplesAllocator* allocator,
                            int64_t time, int64_t inPoint, int64_t outPoint) = 0;
    virtual void Flush(IEkAudioSamplesAllocator* allocator, int32_t argument,
                       IEkAudioSamples** output) = 0;
    // The project effect that used this callback was detached.
    virtual void OnEffectDetached() = 0;

protected:
    ~IEkCustomAudioEffectCallback() = default;
};

// The engine context of one "custom_audio_effect" use; it keeps the callback.
struct IEkCustomAudioEffectContext : IUnknown {
    // Keeps one reference and releases the previous callback.
    virtual void SetCallback(IEkCustomAudioEffectCallback* callback) = 0;
    // With a reference added; null without a callback.
    virtual void GetCallback(IEkCustomAudioEffectCallback** callback) = 0;

protected:
    ~IEkCustomAudioEffectContext() = default;
};
