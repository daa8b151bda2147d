#pragma once

#include "engine/media/readers/EkAudioFileReader.h"
#include "engine/media/ffmpeg/EkFFmpegInput.h"

#include <deque>

struct AVCodecContext;
struct AVFrame;
struct AVStream;

// Decodes one audio stream of a local, resource or network file, one decoded
// frame per block. After every seek the blocks are stamped by counting the
// samples handed out from the first decoded frame's time, so that
// consecutive blocks join without gaps or overlaps whatever the frames' own
// times say.
class CEkFFmpegAudioReader : public CEkLightUnknown, public IEkAudioFileReader {
public:
    EK_DECLARE_IUNKNOWN

    CEkFFmpegAudioReader() = default;
    // audioStream -1 is the first audio stream with a decoder; a number at or
    // beyond the file's audio streams falls back to it.
    // Web addresses are read through the manager's blocks when one is given.
    bool open(const CEkString& path, const SEkAVFileInfo* info, int32_t audioStream,
              CEkWebReaderManager* webManager = nullptr);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    bool HasAudio() override;
    EkResult GetStreamInfo(SEkAudioStreamInfo* info) override;
    EkResult Seek(int64_t time, int32_t flags) override;
    EkResult ReadSamples(IEkAudioSamples** samples, int32_t flags) override;
    void SetTag(int64_t value) override { m_tag = value; }
    int64_t GetTag() override { return m_tag; }

private:
    ~CEkFFmpegAudioReader() override;

    bool openInput(const CEkString& path, const SEkAVFileInfo* info,
                   CEkWebReaderManager* webManager);
    bool selectStream(int32_t audioStream);
    bool openDecoder();
    void close();
    void clearQueue();
    // Frames from the next packets of the stream (or the decoder's tail once
    // the input has ended) into the queue.
    void decodeBatch();
    // Drops the queued samples that come before the stream's start.
    void dropPriming();

    bool m_open = false;
    CEkString m_path;
    int64_t m_tag = 0;
    CEkFFmpegInput m_input;
    AVStream* m_stream = nullptr;
    int64_t m_startOffset = 0;
    AVCodecContext* m_decoder = nullptr;
    SEkAVFileInfo m_info = {};
    std::deque<AVFrame*> m_queue;
    int64_t m_runStart = EkNoTime;
    int64_t m_samplesDelivered = 0;
    bool m_draining = false;
};

// Makes FFmpeg audio readers; the web reader manager (not held, may be
// null) serves web addresses.
class CEkFFmpegAudioReaderFactory : public CEkLightUnknown, public IEkAudioFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkFFmpegAudioReaderFactory(CEkWebReaderManager* webManager) : m_webManager(webManager)
    {
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult CreateReader(const CEkString& path, const SEkAVFileInfo* info, int32_t audioStream,
                          IEkAudioFileReader** reader) override;

private:
    ~CEkFFmpegAudioReaderFactory() override = default;

    CEkWebReaderManager* m_webManager;
};

// EkErrInvalidArg for a null out pointer.
EkResult CreateFFmpegAudioReaderFactory(CEkWebReaderManager* webManager,
                                        IEkAudioFileReaderFactory** factory);
