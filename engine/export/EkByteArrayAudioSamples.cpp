/*
 * Presents part of a shared byte block as one interleaved audio buffer that starts at the given
 * byte offset. The constructor marks all samples as present, so the buffer can be read at once.
 * Planar formats are refused when the samples are asked for, not at construction.
 */
#include "engine/export/EkByteArrayAudioSamples.h"

#include "engine/core/log/EkMessageLogger.h"

CEkByteArrayAudioSamples::CEkByteArrayAudioSamples(int32_t sampleFormat, int32_t sampleRate,
                                                   int32_t sampleCount, int32_t channelCount,
                                                   const CEkByteArray& block, int32_t byteOffset)
    : CEkBaseAudioSamples(sampleFormat, sampleRate, sampleCount, channelCount), m_block(block),
      m_byteOffset(byteOffset)
{
    SetActualSampleCount(sampleCount);
}

EkResult CEkByteArrayAudioSamples::GetSampleBuffers(SEkAudioSampleBuffers* buffers)
{
    if (!buffers)
        return EkErrNullPointer;
    if (EkIsPlanarSampleFormat(GetSampleFormat())) {
        ekCritical("Can not support planar audio sample format for bytearray!");
        return EkErrNullPointer;
    }
    *buffers = SEkAudioSampleBuffers{};
    // The range is this buffer's alone and nobody else writes the block.
    buffers->planes[0] =
        reinterpret_cast<uint8_t*>(const_cast<char*>(m_block.constData())) + m_byteOffset;
    // Spans all channels, as there is only one plane: 1024 stereo samples of 2 bytes give 4096.
    buffers->lineSize =
        EkSampleFormatBytes(GetSampleFormat()) * GetActualSampleCount() * GetChannelCount();
    return EkOk;
}
