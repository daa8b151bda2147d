/*
 * Allocates audio sample objects whose planes all lie in one aligned heap block. A request enters
 * through the allocator object, which checks the arguments and passes them to the static create;
 * that works out the line and block sizes, obtains the memory and hands it to the private
 * constructor, which lays the plane pointers over it. From then on the samples object owns the
 * block and frees it in its destructor, so pointers read from it are good only during its
 * lifetime.
 */
#include "engine/effects/audio/EkHostAudioSamples.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kBufferAlignment = 64;
constexpr int64_t kLineAlignment = 32;

} // namespace

CEkHostAudioSamples* CEkHostAudioSamples::create(int32_t sampleFormat, int32_t sampleRate,
                                                 int32_t sampleCount, int32_t channelCount)
{
    const bool planar = EkIsPlanarSampleFormat(sampleFormat);
    // The first factor is widened so that the whole product is computed in 64 bits. For 1001
    // interleaved stereo frames of 2-byte samples it gives 4004 bytes, which the next step rounds
    // up to a line of 4032.
    const int64_t perLine =
        int64_t(sampleCount) * EkSampleFormatBytes(sampleFormat) * (planar ? 1 : channelCount);
    const int64_t lineSize = (perLine + kLineAlignment - 1) / kLineAlignment * kLineAlignment;
    const int64_t size = lineSize * (planar ? channelCount : 1);
    // The constructor and the buffer description take the line size as a 32-bit value, so a longer
    // line must be refused before the cast below. Only the line is limited: a planar block of
    // several lines may exceed this size.
    if (lineSize > INT32_MAX)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment.
    const size_t rounded =
        (size_t(size) + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
    auto* buffer = static_cast<uint8_t*>(std::aligned_alloc(kBufferAlignment, rounded));
    if (!buffer)
        return nullptr;
    return new CEkHostAudioSamples(sampleFormat, sampleRate, sampleCount, channelCount, buffer,
                                   int32_t(lineSize));
}

CEkHostAudioSamples::CEkHostAudioSamples(int32_t sampleFormat, int32_t sampleRate,
                                         int32_t sampleCount, int32_t channelCount, uint8_t* buffer,
                                         int32_t lineSize)
    : CEkBaseAudioSamples(sampleFormat, sampleRate, sampleCount, channelCount)
{
    const int planes = EkIsPlanarSampleFormat(sampleFormat) ? channelCount : 1;
    // Planes follow each other one line apart, so plane 0 is the start of the block. The count
    // stays within EkMaxAudioPlanes because the allocator rejects more channels.
    for (int i = 0; i < planes; ++i)
        m_buffers.planes[i] = buffer + size_t(i) * size_t(lineSize);
    m_buffers.lineSize = lineSize;
}

CEkHostAudioSamples::~CEkHostAudioSamples()
{
    // Plane 0 holds the address aligned_alloc returned; the other planes point into the same block
    // and must not be freed.
    std::free(m_buffers.planes[0]);
}

EkResult CEkHostAudioSamples::GetSampleBuffers(SEkAudioSampleBuffers* buffers)
{
    if (!buffers)
        return EkErrNullPointer;
    *buffers = m_buffers;
    return EkOk;
}

EkResult CEkHostAudioSamplesAllocator::NonDelegatingQueryInterface(const SEkGuid& iid,
                                                                   void** object)
{
    if (object && iid == EkIID_IEkAudioSamplesAllocator)
        return EkGetInterface(static_cast<IEkAudioSamplesAllocator*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkHostAudioSamplesAllocator::AllocateAudioSamples(uint32_t sampleFormat,
                                                            int32_t sampleRate, int32_t sampleCount,
                                                            uint32_t channelCount,
                                                            IEkAudioSamples** samples)
{
    // The output is cleared before the arguments are checked, so every later failure leaves the
    // caller with null.
    if (!samples)
        return EkErrNullPointer;
    *samples = nullptr;
    // A negative count would make a negative line; none is a valid request.
    if (sampleFormat > EK_SAMPLE_FMT_DBLP || sampleRate == 0 || sampleCount <= 0 ||
        channelCount < 1 || channelCount > EkMaxAudioPlanes)
        return EkErrInvalidArg;
    CEkHostAudioSamples* created = CEkHostAudioSamples::create(int32_t(sampleFormat), sampleRate,
                                                               sampleCount, int32_t(channelCount));
    if (!created)
        return EkErrOutOfMemory;
    *samples = created;
    return EkOk;
}

EkResult CreateHostAudioSamplesAllocator(IEkAudioSamplesAllocator** allocator)
{
    if (!allocator)
        return EkErrNullPointer;
    *allocator = new CEkHostAudioSamplesAllocator();
    return EkOk;
}
