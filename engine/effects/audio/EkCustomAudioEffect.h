#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"

// {0B8E7C61-4E52-4E7B-9C7C-2F4C0B1D5A31}
constexpr SEkGuid EkIID_IEkCustomAudioEffectCallback = {
    0x0B8E7C61, 0x4E52, 0x4E7B, {0x9C, 0x7C, 0x2F, 0x4C, 0x0B, 0x1D, 0x5A, 0x31}};
// {5D0F3A92-7A1B-4C8E-B3D4-6E2A9F1C7B48}
constexpr SEkGuid EkIID_IEkCustomAudioEffectContext = {
    0x5D0F3A92, 0x7A1B, 0x4C8E, {0xB3, 0xD4, 0x6E, 0x2A, 0x9F, 0x1C, 0x7B, 0x48}};

// The audio processing the application supplies, called on the thread that
// renders the clip; it must not block it for long.
struct IEkCustomAudioEffectCallback : IUnknown {
    // The formats it accepts; an empty list accepts everything.
    virtual void GetSupportedSampleFormats(std::vector<int32_t>* formats) = 0;
    // Times in microseconds; a negative result is a failure.
    virtual EkResult Process(IEkAudioSamples** inputs, uint32_t count, int32_t argument,
                             IEkAudioSamples** output, IEkAudioSamplesAllocator* allocator,
                             int64_t effectTime, int64_t inPoint, int64_t outPoint) = 0;
    virtual void Flush(IEkAudioSamplesAllocator* allocator, int32_t argument,
                       IEkAudioSamples** output) = 0;

protected:
    ~IEkCustomAudioEffectCallback() = default;
};

struct IEkCustomAudioEffectContext : IUnknown {
    // Keeps one reference; the previous callback is released.
    virtual void SetCallback(IEkCustomAudioEffectCallback* callback) = 0;
    // With a reference added, or null.
    virtual void GetCallback(IEkCustomAudioEffectCallback** callback) = 0;

protected:
    ~IEkCustomAudioEffectContext() = default;
};

class CEkCustomAudioEffectContext : public CEkBaseEffectContext,
                                    public IEkCustomAudioEffectContext {
public:
    EK_DECLARE_IUNKNOWN
    using CEkBaseEffectContext::CEkBaseEffectContext;

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    void SetCallback(IEkCustomAudioEffectCallback* callback) override;
    void GetCallback(IEkCustomAudioEffectCallback** callback) override;

protected:
    ~CEkCustomAudioEffectContext() override;

private:
    IEkCustomAudioEffectCallback* m_callback = nullptr;
};

class CEkCustomAudioEffectDesc : public CEkAudioContextDesc<CEkCustomAudioEffectContext> {
public:
    using CEkAudioContextDesc::CEkAudioContextDesc;
};

// Hands each buffer to the application's callback, converted first to a
// format it accepts; a failing callback leaves the audio unchanged.
class CEkCustomAudioEffect : public CEkBaseAudioEffect {
protected:
    ~CEkCustomAudioEffect() override;

    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
    void flush(IEkEffectContext* context, IEkEffectSettings* settings,
               IEkAudioSamples** output) override;

private:
    // The input in the callback's first format, or the input itself when
    // it accepts it or the conversion fails; with a reference.
    IEkAudioSamples* convertFor(IEkCustomAudioEffectCallback* callback, IEkAudioSamples* input);

    IEkAudioEffect* m_copier = nullptr;
};
