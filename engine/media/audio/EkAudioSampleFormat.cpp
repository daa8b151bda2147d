/*
 * Computes where samples lie in a buffer, and sizes, lays out, copies and silences buffers on that
 * basis. The arithmetic rests on two facts about a format, its sample width and whether it is
 * planar. Copying and silencing share one helper that turns sample offsets into byte ranges per
 * plane, so neither handles the two layouts itself. Callers must pass a plane pointer for each
 * channel of a planar format.
 */
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <cstring>

namespace {

// The byte ranges of `count` samples from `offset` in every plane a format has.
template <typename Visit>
void forEachSampleRange(int32_t offset, int32_t count, int32_t channels, int32_t format,
                        Visit visit)
{
    const int64_t bytes = EkSampleFormatBytes(format);
    if (!EkIsPlanarSampleFormat(format)) {
        // A packed frame holds one sample per channel: for s16 stereo, offset 10 and count 5 give
        // start 40 and length 20.
        visit(0, offset * channels * bytes, count * channels * bytes);
        return;
    }
    for (int32_t channel = 0; channel < channels; ++channel)
        visit(channel, offset * bytes, count * bytes);
}

int32_t alignTo32(int64_t bytes)
{
    // Adding 31 and clearing the low five bits rounds up: 400 becomes 416, while 416 stays 416.
    return static_cast<int32_t>((bytes + 31) & ~int64_t(31));
}

} // namespace

int32_t EkSampleFormatBytes(int32_t format)
{
    static const int32_t widths[] = {1, 2, 4, 4, 8};
    if (format < 0 || format > EK_SAMPLE_FMT_DBLP)
        return 0;
    // Planar formats repeat the packed order five places later, so 6 (s16 planar) maps to index 1,
    // 2 bytes.
    return widths[format % 5];
}

bool EkIsPlanarSampleFormat(int32_t format)
{
    return format < EK_SAMPLE_FMT_U8 || format > EK_SAMPLE_FMT_DBL;
}

int32_t EkAudioBufferSize(int32_t channels, int32_t count, int32_t format, int32_t* lineSize)
{
    const int64_t bytes = EkSampleFormatBytes(format);
    const bool planar = EkIsPlanarSampleFormat(format);
    // For 100 samples of s16 stereo, packed gives one line of 416 bytes; planar gives 224 per line
    // and 448 in total.
    const int32_t line = alignTo32(int64_t(count) * bytes * (planar ? 1 : channels));
    if (lineSize)
        *lineSize = line;
    return planar ? line * channels : line;
}

void EkSetupAudioPlanes(SEkAudioSampleBuffers* buffers, uint8_t* buffer, int32_t channels,
                        int32_t count, int32_t format)
{
    std::memset(buffers, 0, sizeof *buffers);
    EkAudioBufferSize(channels, count, format, &buffers->lineSize);
    const int32_t planes = EkIsPlanarSampleFormat(format) ? channels : 1;
    // Channels past the eighth get no pointer, although the buffer size still counts them.
    for (int32_t i = 0; i < planes && i < EkMaxAudioPlanes; ++i)
        buffers->planes[i] = buffer + int64_t(i) * buffers->lineSize;
}

void EkCopyAudioSamples(uint8_t* const* source, uint8_t* const* destination, int32_t sourceOffset,
                        int32_t destinationOffset, int32_t count, int32_t channels, int32_t format)
{
    if (!source || !destination || count == 0 || channels == 0)
        return;
    // The helper yields source positions only, so the destination is reached by adding the
    // difference of the offsets. For s16 stereo from offset 10 to 4, start is 40, shift is -6 and
    // the target byte is 40 - 24 = 16. The ranges must not overlap, as memcpy requires.
    const int64_t shift = int64_t(destinationOffset) - sourceOffset;
    const int64_t bytes = EkSampleFormatBytes(format);
    const int64_t perFrame = EkIsPlanarSampleFormat(format) ? bytes : bytes * channels;
    forEachSampleRange(sourceOffset, count, channels, format,
                       [&](int32_t plane, int64_t start, int64_t length) {
                           std::memcpy(destination[plane] + start + shift * perFrame,
                                       source[plane] + start, size_t(length));
                       });
}

void EkFillAudioSilence(uint8_t* const* planes, int32_t offset, int32_t count, int32_t channels,
                        int32_t format)
{
    if (!planes || count == 0 || channels == 0)
        return;
    // Unsigned 8-bit samples swing around 128, so zero bytes would be full negative deflection
    // there.
    const int silence = format == EK_SAMPLE_FMT_U8 || format == EK_SAMPLE_FMT_U8P ? 0x80 : 0;
    forEachSampleRange(offset, count, channels, format,
                       [&](int32_t plane, int64_t start, int64_t length) {
                           std::memset(planes[plane] + start, silence, size_t(length));
                       });
}
