#pragma once

#include "engine/effects/audio/EkAudioEffect.h"

#include <vector>

// The base of every audio effect: bound to its descriptor and an allocator,
// it checks the inputs of every render, brings its renderer up lazily (again
// after a failure) and answers the format and channel queries.
class CEkBaseAudioEffect : public CEkLightUnknown, public IEkAudioEffect {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override;
    EkResult GetInfo(SEkEffectInfo* info) override;
    EkResult CreateSettings(IEkEffectSettings** settings) override;
    EkResult CreateContext(IEkEffectContext** context) override;
    bool IsIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    int32_t renderMode, uint32_t* inputIndex) override;
    void GetSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void GetSupportedChannelCounts(std::vector<int32_t>* counts) override;
    EkResult Render(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode,
                    IEkAudioSamples** output) override;
    void Flush(IEkEffectContext* context, IEkEffectSettings* settings,
               IEkAudioSamples** output) override;
    void ReleaseCachedResources() override { releaseCachedResources(); }

    // The step after construction: takes both, copies the descriptor's info
    // and asks the effect's own format and channel lists once.
    void bindDescriptor(IEkEffectDescriptor* descriptor, IEkAudioSamplesAllocator* allocator);

protected:
    CEkBaseAudioEffect() = default;
    ~CEkBaseAudioEffect() override;

    const SEkEffectInfo& info() const { return m_info; }
    IEkAudioSamplesAllocator* allocator() const { return m_allocator; }
    // An output buffer shaped like the input, its actual count set; the
    // failure is logged.
    EkResult allocateLike(IEkAudioSamples* input, IEkAudioSamples** output);

    virtual void getSupportedSampleFormats(std::vector<int32_t>* formats) = 0;
    virtual void getSupportedChannelCounts(std::vector<int32_t>* counts) = 0;
    virtual bool isIdentity(IEkAudioSamples**, uint32_t, IEkEffectSettings*, int32_t, uint32_t*)
    {
        return false;
    }
    virtual EkResult InitRenderer() { return EkOk; }
    virtual EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count,
                                  IEkEffectSettings* settings, IEkEffectContext* context,
                                  int32_t renderMode, IEkAudioSamples** output) = 0;
    virtual void flush(IEkEffectContext*, IEkEffectSettings*, IEkAudioSamples**) {}
    virtual void releaseCachedResources() {}

private:
    bool hasFlag(int32_t flag) const { return (m_info.flags & flag) != 0; }
    bool isInputCountValid(uint32_t count) const;
    void logInputFailure(uint32_t index, const char* what) const;
    EkResult validateInputSamples(IEkAudioSamples** inputs, uint32_t count,
                                  IEkEffectSettings* settings, IEkEffectContext* context);

    IEkEffectDescriptor* m_descriptor = nullptr;
    SEkEffectInfo m_info;
    IEkAudioSamplesAllocator* m_allocator = nullptr;
    std::vector<int32_t> m_sampleFormats;
    std::vector<int32_t> m_channelCounts;
    bool m_rendererInitialised = false;
};
