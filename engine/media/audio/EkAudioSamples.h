#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <map>
#include <shared_mutex>
#include <string>

// {4E24ADA6-E8BF-40ED-AF6B-9736DAB376E2}
constexpr SEkGuid EkIID_IEkAudioSamples = {
    0x4E24ADA6, 0xE8BF, 0x40ED, {0xAF, 0x6B, 0x97, 0x36, 0xDA, 0xB3, 0x76, 0xE2}};

// The engine's one audio buffer: readers fill it, the audio source mixes it,
// effects take and return it, the output and the file writer consume it.
// Format, rate, capacity and channel count are fixed at creation; the rest is
// guarded by the buffer's lock. The samples themselves are not locked: the
// producer fills them before handing the buffer on.
struct IEkAudioSamples : IUnknown {
    virtual int32_t GetSampleFormat() = 0;
    virtual int32_t GetSampleRate() = 0;
    virtual int32_t GetMaxSampleCount() = 0;
    virtual int32_t GetChannelCount() = 0;
    virtual EkResult GetSampleBuffers(SEkAudioSampleBuffers* buffers) = 0;
    // EkErrInvalidArg, count unchanged, above the capacity.
    virtual EkResult SetActualSampleCount(int32_t count) = 0;
    virtual int32_t GetActualSampleCount() = 0;
    virtual EkResult SetTimestamp(int64_t timestamp) = 0;
    // Microseconds of stream time; EkNoTime until set.
    virtual int64_t GetTimestamp() = 0;
    // A null name stores nothing.
    virtual void SetProperty(const char* name, const CEkVariant& value) = 0;
    // The invalid variant for a null or absent name.
    virtual CEkVariant GetProperty(const char* name) = 0;
    // The buffer keeps one reference per entry; a null object removes one.
    virtual EkResult SetAttachedObject(const SEkGuid& id, IUnknown* object) = 0;
    // EkErrNotFound and a null object when nothing is stored under id.
    virtual EkResult GetAttachedObject(const SEkGuid& id, IUnknown** object) = 0;

protected:
    ~IEkAudioSamples() = default;
};

// Everything of a buffer except where the samples live.
class CEkBaseAudioSamples : public CEkLightUnknown, public IEkAudioSamples {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    int32_t GetSampleFormat() override { return m_sampleFormat; }
    int32_t GetSampleRate() override { return m_sampleRate; }
    int32_t GetMaxSampleCount() override { return m_maxSampleCount; }
    int32_t GetChannelCount() override { return m_channelCount; }
    EkResult SetActualSampleCount(int32_t count) override;
    int32_t GetActualSampleCount() override;
    EkResult SetTimestamp(int64_t timestamp) override;
    int64_t GetTimestamp() override;
    void SetProperty(const char* name, const CEkVariant& value) override;
    CEkVariant GetProperty(const char* name) override;
    EkResult SetAttachedObject(const SEkGuid& id, IUnknown* object) override;
    EkResult GetAttachedObject(const SEkGuid& id, IUnknown** object) override;

protected:
    CEkBaseAudioSamples(int32_t sampleFormat, int32_t sampleRate, int32_t maxSampleCount,
                        int32_t channelCount);
    ~CEkBaseAudioSamples() override;

private:
    struct GuidLess {
        bool operator()(const SEkGuid& a, const SEkGuid& b) const
        {
            return std::memcmp(&a, &b, sizeof(SEkGuid)) < 0;
        }
    };

    const int32_t m_sampleFormat;
    const int32_t m_sampleRate;
    const int32_t m_maxSampleCount;
    const int32_t m_channelCount;
    int32_t m_actualSampleCount = 0;
    int64_t m_timestamp = EkNoTime;
    std::map<std::string, CEkVariant> m_properties;
    std::map<SEkGuid, IUnknown*, GuidLess> m_attachedObjects;
    std::shared_mutex m_lock;
};
