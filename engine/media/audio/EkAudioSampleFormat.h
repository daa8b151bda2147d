#pragma once

#include <cstdint>

// Sample formats of audio buffers; the numbering is FFmpeg's, so converting
// to FFmpeg is the identity. Packed formats interleave the channels in one
// plane, planar formats keep one plane per channel.
enum EkSampleFormat : int32_t {
    EK_SAMPLE_FMT_NONE = -1,
    EK_SAMPLE_FMT_U8 = 0,
    EK_SAMPLE_FMT_S16 = 1,
    EK_SAMPLE_FMT_S32 = 2,
    EK_SAMPLE_FMT_FLT = 3,
    EK_SAMPLE_FMT_DBL = 4,
    EK_SAMPLE_FMT_U8P = 5,
    EK_SAMPLE_FMT_S16P = 6,
    EK_SAMPLE_FMT_S32P = 7,
    EK_SAMPLE_FMT_FLTP = 8,
    EK_SAMPLE_FMT_DBLP = 9,
};

constexpr int EkMaxAudioPlanes = 8;

// The plane record of a buffer: for packed formats plane 0 only and the line
// size is that plane's byte length; for planar formats plane i is channel i
// (the first 8 channels) and the line size is the length of one plane.
struct SEkAudioSampleBuffers {
    uint8_t* planes[EkMaxAudioPlanes];
    int32_t lineSize;
};

// Bytes of one sample; 0 for a value above 9.
int32_t EkSampleFormatBytes(int32_t format);
// False for the packed formats 0 to 4, true for every other value.
bool EkIsPlanarSampleFormat(int32_t format);

// Host layout: every plane padded to a multiple of 32 bytes, planar planes
// one after another. Gives the buffer size and writes the line size when asked.
int32_t EkAudioBufferSize(int32_t channels, int32_t count, int32_t format, int32_t* lineSize);
// Clears the record and lays the host layout over buffer.
void EkSetupAudioPlanes(SEkAudioSampleBuffers* buffers, uint8_t* buffer, int32_t channels,
                        int32_t count, int32_t format);
// Offsets and counts in samples per channel. Null planes or a zero count or
// channel count do nothing.
void EkCopyAudioSamples(uint8_t* const* source, uint8_t* const* destination, int32_t sourceOffset,
                        int32_t destinationOffset, int32_t count, int32_t channels, int32_t format);
// Writes silence (0x80 for unsigned 8-bit, zero bytes otherwise).
void EkFillAudioSilence(uint8_t* const* planes, int32_t offset, int32_t count, int32_t channels,
                        int32_t format);
// Peak levels in dB (-100 for silence) as left, right, left, right. A mono
// buffer reports its one channel on both sides.
void EkMeasureAudioLevels(uint8_t* const* planes, int32_t count, int32_t channels, int32_t format,
                          float levels[4]);
