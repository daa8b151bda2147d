/*
 * Serves a raw PCM file as timestamped audio buffers, forwards or reversed. Open fixes the format
 * and the start position, refill loads up to 512 KiB into m_block, and ReadSamples cuts that block
 * into buffers, calling refill once it is used up. m_position moves by blocks and m_consumed
 * inside one; timestamps are worked out from both. Reversed, time runs from the end of the file,
 * so the first buffer still starts at 0.
 */
#include "engine/export/EkPCMFileReader.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/export/EkByteArrayAudioSamples.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kSignedInt16Packed = 1;

// Frame i becomes frame n - 1 - i; the bytes inside a frame keep their order.
// The frame size is a constant here so that each copy is one load and store.
template <int FrameBytes>
void reverseFrames(char* data, int32_t frameCount)
{
    char scratch[FrameBytes];
    // Four frames swap 0 with 3 and 1 with 2; with an odd count the middle frame stays.
    for (int32_t i = 0, j = frameCount - 1; i < j; ++i, --j) {
        char* a = data + int64_t(i) * FrameBytes;
        char* b = data + int64_t(j) * FrameBytes;
        std::memcpy(scratch, a, FrameBytes);
        std::memcpy(a, b, FrameBytes);
        std::memcpy(b, scratch, FrameBytes);
    }
}

} // namespace

EkResult CEkPCMFileReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkAudioFileReader)
        return EkGetInterface(static_cast<IEkAudioFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

void CEkPCMFileReader::Open(const CEkString& path, const EkVariantMap& configuration)
{
    m_path = path;
    m_sampleRate = EkVariantMapValue(configuration, "convert_custom_audio_samplerate").toInt();
    m_channelCount = EkVariantMapValue(configuration, "convert_custom_audio_channel").toInt();
    // Checked before anything divides by frameBytes() or the rate; it also leaves 2 and 4 bytes as
    // the only frame sizes refill has to reverse.
    if (m_sampleRate <= 0 || m_channelCount <= 0 || m_channelCount > 2) {
        ekCritical("Pcm file sample rate or channel count is invalid!");
        return;
    }
    m_backward = EkVariantMapValue(configuration, "convert_reverse_cache_audio_stream").toBool();
    m_file.setFileName(path);
    if (!m_file.open(CEkIODevice::ReadOnly)) {
        ekCritical("open file error :%s", path.toUtf8().constData());
        return;
    }
    m_sampleFormat = kSignedInt16Packed;
    m_opened = true;
    // Rounds down: a 10-byte stereo file holds 2 frames, so dataBytes() is 8 and the last 2 bytes
    // are out of reach.
    m_totalFrames = m_file.size() / frameBytes();
    m_position = m_backward ? dataBytes() : 0;
}

int64_t CEkPCMFileReader::framesToTime(int64_t frames) const
{
    return EkRescaleRounded(frames, 1000000, m_sampleRate);
}

EkResult CEkPCMFileReader::GetStreamInfo(SEkAudioStreamInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    // A reader that failed to open may have a rate of 0, which framesToTime would divide by.
    info->duration = m_opened ? framesToTime(m_totalFrames) : 0;
    info->sampleRate = m_sampleRate;
    info->channelCount = m_channelCount;
    info->hasDecoder = true;
    return EkOk;
}

EkResult CEkPCMFileReader::Seek(int64_t time, int32_t)
{
    if (!m_opened)
        return EkErrUnexpected;
    const int64_t frames =
        std::clamp<int64_t>(EkRescaleRounded(time, m_sampleRate, 1000000), 0, m_totalFrames);
    const int64_t bytes = frames * frameBytes();
    // Reversed, 1 s at 44100 Hz stereo is 176400 bytes back from the end: 823600 in 1000000 bytes
    // of data.
    m_position = m_backward ? dataBytes() - bytes : bytes;
    return EkOk;
}

EkResult CEkPCMFileReader::refill()
{
    const int64_t end = dataBytes();
    if (!m_opened || (m_backward ? m_position <= 0 : m_position >= end))
        return EkErrEndOfStream;
    // Reversed, the block ends at m_position and starts up to 512 KiB earlier, cut at 0 near the
    // file's start.
    const int64_t start = m_backward ? std::max<int64_t>(m_position - kBlockBytes, 0) : m_position;
    const int64_t wanted =
        std::min<int64_t>(m_backward ? m_position - start : end - start, kBlockBytes);
    // A new block each time: the buffers handed out keep the previous one.
    CEkByteArray block(kBlockBytes, CEkByteArray::Uninitialized);
    int64_t got = -1;
    if (m_file.seek(start))
        got = m_file.read(block.data(), wanted);
    m_consumed = 0;
    m_valid = 0;
    // Backwards the frames next to the position must all be there.
    if (got <= 0 || (m_backward && got != wanted)) {
        // Goes to the far end of the reading direction, so that the next refill reports end of
        // stream instead of trying the same bytes again.
        m_position = m_backward ? 0 : end;
        return EkErrUnexpected;
    }
    // Only whole frames count; a short read leaves the rest for the next refill.
    const int32_t frames = int32_t(got / frameBytes());
    m_valid = frames * frameBytes();
    if (m_backward) {
        m_position -= m_valid;
        if (m_channelCount == 1)
            reverseFrames<2>(block.data(), frames);
        else
            reverseFrames<4>(block.data(), frames);
    }
    else {
        m_position += m_valid;
    }
    m_block = std::move(block);
    return m_valid > 0 ? EkOk : EkErrUnexpected;
}

EkResult CEkPCMFileReader::ReadSamples(IEkAudioSamples** samples, int32_t)
{
    if (!samples)
        return EkErrUnexpected;
    if (m_consumed >= m_valid) {
        const EkResult result = refill();
        if (EkFailed(result))
            return result;
    }
    const int32_t count = std::min(kFramesPerRead, (m_valid - m_consumed) / frameBytes());
    // Reversed, m_position + m_valid is the block's end in the file, and its distance from the
    // data's end is the output before the block. With 1000000 bytes the first block has m_position
    // 475712 and m_valid 524288, giving 0; after one full stereo buffer m_consumed adds 4096,
    // which is frame 1024.
    const int64_t byteInData =
        m_backward ? std::max<int64_t>(0, dataBytes() - m_position - m_valid + m_consumed)
                   : m_position - m_valid + m_consumed;
    auto* buffer = new CEkByteArrayAudioSamples(m_sampleFormat, m_sampleRate, count, m_channelCount,
                                                m_block, m_consumed);
    buffer->SetTimestamp(framesToTime(byteInData / frameBytes()));
    *samples = buffer;
    m_consumed += count * frameBytes();
    return EkOk;
}

bool CreatePCMFileReader(const CEkString& path, const EkVariantMap& configuration,
                         IEkAudioFileReader** reader)
{
    if (!reader)
        return false;
    auto* created = new CEkPCMFileReader;
    created->Open(path, configuration);
    *reader = created;
    // True even when Open failed: such a reader reports a duration of 0, fails Seek and gives end
    // of stream from ReadSamples.
    return true;
}
