#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/export/EkAVFileWriter.h"
#include "engine/export/EkEncodeFrame.h"
#include "engine/export/EkStagedOutputFile.h"

#include <memory>
#include <string>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVPacket;
struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct SEkHostImageBuffer;
struct SEkImagePlanes;

// Writes one media file through FFmpeg: the container from the output name,
// H.264, HEVC or GIF video (MPEG-4 when no H.264 encoder exists), AAC, MP3 or
// AMR-WB audio (AAC when the asked one is missing). The file is written under
// a temporary name beside the output and takes the output's name only when
// FlushWriter succeeds; a failure or an abandoned writer leaves the output
// path as it was. Used by one thread at a time.
class CEkFFMpegFileWriter : public CEkLightUnknown,
                            public IEkAVFileWriter,
                            public IEkAVFileWriterFinish {
public:
    EK_DECLARE_IUNKNOWN

    CEkFFMpegFileWriter(IEkAVFileWriterFactory* factory, const EkVariantMap& configuration,
                        uint32_t flags);
    // Allocates the container FFmpeg guesses from the name, MP4 when it knows
    // none; false (logged) when that fails.
    bool OpenOutput(const CEkString& path);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    bool IsPipelined() override { return false; }
    bool AcceptsGpuInput() override { return false; }
    void GetSupportedPixelFormats(std::vector<int32_t>& formats) override;
    void GetSupportedSampleFormats(std::vector<int32_t>& formats) override;
    void GetSupportedChannelCounts(std::vector<int32_t>& counts) override;
    EkResult AddVideoStream(const SEkVideoResolution& resolution, const SEkRational& frameRate,
                            int32_t pixelFormat, int32_t rotation) override;
    bool HasVideoStream() override { return m_videoStream != nullptr; }
    EkResult AddAudioStream(const SEkAudioResolution& resolution) override;
    int32_t GetAudioStreamCount() override { return int32_t(m_audioStreams.size()); }
    int32_t GetAudioFrameSize(int32_t streamIndex) override;
    EkResult Start() override;
    EkResult WriteVideoFrame(IEkVideoFrame* frame, int64_t time) override;
    EkResult WriteAudioSamples(IEkAudioSamples* const* samples, const int64_t* times) override;
    void EndVideoStream() override;
    void EndAudioStream() override;
    EkResult FlushWriter() override;

    void SetFinishMode(EkOutputFinishMode mode) override { m_finishMode = mode; }

private:
    ~CEkFFMpegFileWriter() override;

    bool isLive() const { return m_flags & EkWriterLiveOutput; }
    // A new stream of the container, numbered in order; kind names it in the
    // failure line.
    AVStream* NewStream(const char* kind);
    // Configures and opens the video encoder context; false closes nothing.
    bool OpenVideoEncoder(const AVCodec* codec, const SEkVideoResolution& resolution,
                          int32_t pixelFormat);
    bool ApplyHdrSignalling(const SEkVideoResolution& resolution, AVDictionary** options);
    // Converts the RGBA planes to 3-3-2 bytes in the GIF buffer.
    bool ConvertToGifPixels(const SEkImagePlanes& rgba, SEkImagePlanes* out);
    EkResult CheckAudioInput(IEkAudioSamples* const* samples);
    EkResult WritePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream,
                         bool keepDuration);
    SEkEncoderSteps EncoderSteps(AVCodecContext* encoder, AVStream* stream, bool keepDuration);
    EkResult DrainEncoders();
    // Frees the encoders and the container; an unfinished output is removed.
    void Close();

    IEkAVFileWriterFactory* m_factory;
    EkVariantMap m_configuration;
    uint32_t m_flags;
    CEkString m_path;
    // The path as UTF-8, for FFmpeg and log lines.
    std::string m_pathText;
    bool m_started = false;
    AVFormatContext* m_format = nullptr;
    AVStream* m_videoStream = nullptr;
    AVCodecContext* m_videoEncoder = nullptr;
    std::vector<AVStream*> m_audioStreams;
    std::vector<AVCodecContext*> m_audioEncoders;
    SEkHostImageBuffer* m_gifBuffer = nullptr;
    // One frame in the video encoder's time base: the last frame's duration
    // decides whether players show it at all.
    int64_t m_videoPacketDuration = 0;
    std::unique_ptr<CEkStagedOutputFile> m_output;
    EkOutputFinishMode m_finishMode = EkOutputFinishMode::Complete;
};
