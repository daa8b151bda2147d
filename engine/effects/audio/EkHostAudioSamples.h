#pragma once

#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/media/audio/EkAudioSamples.h"

// Samples in one 64-byte aligned host buffer: one line for the interleaved
// formats, one line per channel for the planar ones, each line rounded up to
// a multiple of 32 bytes.
class CEkHostAudioSamples : public CEkBaseAudioSamples {
public:
    // Null when the buffer cannot be allocated; the arguments are checked by
    // the allocator.
    static CEkHostAudioSamples* create(int32_t sampleFormat, int32_t sampleRate,
                                       int32_t sampleCount, int32_t channelCount);

    EkResult GetSampleBuffers(SEkAudioSampleBuffers* buffers) override;

private:
    CEkHostAudioSamples(int32_t sampleFormat, int32_t sampleRate, int32_t sampleCount,
                        int32_t channelCount, uint8_t* buffer, int32_t lineSize);
    ~CEkHostAudioSamples() override;

    SEkAudioSampleBuffers m_buffers = {};
};

// The system's one sample allocator: every allocation is a new host buffer.
class CEkHostAudioSamplesAllocator : public CEkLightUnknown, public IEkAudioSamplesAllocator {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult AllocateAudioSamples(uint32_t sampleFormat, int32_t sampleRate, int32_t sampleCount,
                                  uint32_t channelCount, IEkAudioSamples** samples) override;
    // The host allocator keeps no pool.
    EkResult Trim() override { return EkOk; }

private:
    ~CEkHostAudioSamplesAllocator() override = default;
};

EkResult CreateHostAudioSamplesAllocator(IEkAudioSamplesAllocator** allocator);
