#pragma once

#include "engine/effects/audio/EkBaseAudioEffect.h"
#include "engine/effects/framework/EkBaseEffectContext.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/media/audio/EkAudioSampleFormat.h"

// The descriptor of an effect that keeps its running state per use in a
// Context: settings and a context required.
template <typename Context>
class CEkAudioContextDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return EkAudioEffectNeedsSettings | EkAudioEffectNeedsContext; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override
    {
        *context = new Context(this);
        return EkOk;
    }
};

// Where one channel's float samples lie: every stride-th float from data.
struct SEkChannelSamples {
    float* data;
    int32_t stride;
    float& operator[](int32_t frame) const { return data[frame * stride]; }
};

// Channel c of a packed (3) or planar (8) float buffer.
inline SEkChannelSamples EkFloatChannel(const SEkAudioSampleBuffers& buffers, int32_t format,
                                        int32_t channels, int32_t c)
{
    if (format == EK_SAMPLE_FMT_FLTP)
        return {reinterpret_cast<float*>(buffers.planes[c]), 1};
    return {reinterpret_cast<float*>(buffers.planes[0]) + c, channels};
}
