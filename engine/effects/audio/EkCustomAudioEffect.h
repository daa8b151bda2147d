#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"
#include "engine/media/audio/EkCustomAudioEffectContext.h"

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
