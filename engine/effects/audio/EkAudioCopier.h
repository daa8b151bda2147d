#pragma once

#include "engine/effects/audio/EkBaseAudioEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

#include <array>
#include <list>

struct SwrContext;

// Parameters of "audio_copier".
constexpr int32_t EkAudioCopierParamSampleFormat = 100;
constexpr int32_t EkAudioCopierParamChannelCount = 200;
// Input channel index for each output channel in use.
constexpr int32_t EkAudioCopierParamChannelMap = -100;

class CEkAudioCopierDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return EkAudioEffectNeedsSettings; }

protected:
    void defineParameters() override;
};

// Converts one buffer to another sample format and channel count at the same
// rate, optionally picking input channels by the map. Keeps the resampling
// contexts of its five most recent conversions.
class CEkAudioCopier : public CEkBaseAudioEffect {
public:
    static constexpr size_t kCachedContexts = 5;

    // Resampling contexts built so far, for the cache's tests.
    int contextsBuilt() const { return m_contextsBuilt; }

protected:
    ~CEkAudioCopier() override;

    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    bool isIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;

private:
    struct SKey {
        int32_t sampleRate;
        int32_t inputFormat;
        int32_t outputFormat;
        int32_t inputChannels;
        int32_t outputChannels;
        int32_t mapLength;
        std::array<int, 8> map;
        bool operator==(const SKey& other) const;
    };
    struct SEntry {
        SKey key;
        SwrContext* context;
    };

    // From the cache (moved to the front) or newly made; null when FFmpeg
    // refuses the conversion.
    SwrContext* contextFor(const SKey& key);

    std::list<SEntry> m_cache;
    int m_contextsBuilt = 0;
};
