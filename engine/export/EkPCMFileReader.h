#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/io/files/EkFile.h"
#include "engine/media/readers/EkAudioFileReader.h"

// Reads a headerless file of interleaved signed 16-bit samples (the
// conversion's PCM cache) in buffers of up to 1024 sample frames, from its
// start or, with "convert_reverse_cache_audio_stream", from its end towards
// its start with the frames in reverse order. Rate and channel count are not
// stored in the file: "convert_custom_audio_samplerate" and
// "convert_custom_audio_channel" give them. A trailing partial frame is never
// read.
class CEkPCMFileReader : public CEkLightUnknown, public IEkAudioFileReader {
public:
    static constexpr int32_t kBlockBytes = 512 * 1024;
    static constexpr int32_t kFramesPerRead = 1024;

    CEkPCMFileReader() = default;
    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // Logs and leaves the reader closed on a bad rate, channel count or file.
    void Open(const CEkString& path, const EkVariantMap& configuration);

    bool HasAudio() override { return true; }
    EkResult GetStreamInfo(SEkAudioStreamInfo* info) override;
    EkResult Seek(int64_t time, int32_t flags) override;
    EkResult ReadSamples(IEkAudioSamples** samples, int32_t flags) override;
    void SetTag(int64_t) override {}
    int64_t GetTag() override { return 0; }

private:
    int32_t frameBytes() const { return 2 * m_channelCount; }
    int64_t dataBytes() const { return m_totalFrames * frameBytes(); }
    EkResult refill();
    int64_t framesToTime(int64_t frames) const;

    bool m_opened = false;
    CEkString m_path;
    int32_t m_sampleRate = 0;
    int32_t m_channelCount = 0;
    int32_t m_sampleFormat = 0;
    int64_t m_totalFrames = 0;
    bool m_backward = false;
    CEkFile m_file;
    // Forwards the end of the data read so far, backwards its start.
    int64_t m_position = 0;
    CEkByteArray m_block;
    int32_t m_consumed = 0;
    int32_t m_valid = 0;
};

// Both give false only for a null out pointer.
bool CreatePCMFileReader(const CEkString& path, const EkVariantMap& configuration,
                         IEkAudioFileReader** reader);
