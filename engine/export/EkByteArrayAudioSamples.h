#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/media/audio/EkAudioSamples.h"

// An interleaved audio buffer whose samples lie inside a block shared with
// the reader that produced it. The reader never writes into a block it has
// handed out (it fills a new one), and every buffer owns a disjoint range of
// the block, so the samples are handed out in place, without a copy.
class CEkByteArrayAudioSamples : public CEkBaseAudioSamples {
public:
    CEkByteArrayAudioSamples(int32_t sampleFormat, int32_t sampleRate, int32_t sampleCount,
                             int32_t channelCount, const CEkByteArray& block, int32_t byteOffset);

    EkResult GetSampleBuffers(SEkAudioSampleBuffers* buffers) override;

private:
    CEkByteArray m_block;
    const int32_t m_byteOffset;
};
