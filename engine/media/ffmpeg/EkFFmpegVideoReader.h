#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/media/ffmpeg/EkFFmpegFrameScaler.h"
#include "engine/media/ffmpeg/EkFFmpegInput.h"
#include "engine/media/readers/EkVideoFileReader.h"

#include <deque>
#include <memory>

struct AVCodecContext;
struct AVCodecDescriptor;
struct AVFrame;
struct AVPacket;
struct AVStream;
class CEkDecodeFrameWorker;
class CEkInterruptionRefObject;
class CEkThread;

// A decoded picture owned by the reader, with its time in microseconds.
struct SEkDecodedFrame {
    AVFrame* frame = nullptr;
    int64_t time = EkNoTime;
};

// Decodes the best video stream of a local, resource or network file: frames
// at requested times (decoding forward instead of seeking when the time is
// close ahead), frames in order, and frames of clips played in reverse from a
// decode-ahead worker on a thread of its own. A frame request with an output
// size (an SEkVideoResolution, upright as the frame is shown) smaller than
// the picture gets the picture scaled down to cover that size: a caller that
// draws the picture small saves carrying and converting pixels it drops.
class CEkFFmpegVideoReader : public CEkLightUnknown, public IEkVideoFileReader {
public:
    EK_DECLARE_IUNKNOWN

    CEkFFmpegVideoReader(CEkInterruptionRefObject* interruption, const EkVariantMap& options);
    // Opens the file (web addresses through the manager's blocks when one
    // is given); false when it cannot be read.
    bool open(const CEkString& path, const SEkAVFileInfo* info,
              CEkWebReaderManager* webManager = nullptr);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    int32_t GetStreamCount() override;
    EkResult GetStreamInfo(uint32_t index, SEkVideoStreamInfo* info) override;
    EkResult GetFrameAtTime(int64_t time, int64_t tolerance, const void* outputSize,
                            int32_t rotation, const SEkVideoReadRequest* request,
                            IEkVideoFrame** frame) override;
    EkResult Seek(int64_t time, int64_t tolerance) override;
    EkResult GetNextFrame(const void* outputSize, int32_t rotation,
                          const SEkVideoReadRequest* request, IEkVideoFrame** frame) override;
    EkResult AddPreloadCue(int64_t time, bool skipBefore, int32_t reserved) override;
    uint32_t GetReaderKind() override { return EkReaderKindHostFrames | EkReaderKindPreloadCues; }

    // Used by the decode-ahead worker on its thread while the caller waits.
    enum class SeekMargin { Direct, Worker };
    bool seekDemuxer(int64_t time, SeekMargin margin);
    // The next decoded picture; target (or EkNoTime) lets packets that no
    // frame at or after it needs be dropped when allowSkip is set.
    SEkDecodedFrame decodeNextFrame(int64_t target, bool allowSkip);
    // The packet duration of a decoded picture in microseconds, 0 when none.
    int64_t frameDuration(const AVFrame* frame) const;
    AVStream* stream() const { return m_stream; }

private:
    ~CEkFFmpegVideoReader() override;

    struct PreloadCue {
        int64_t time;
        bool skipBefore;
    };

    bool openStreams(const SEkAVFileInfo* info);
    bool openDecoder();
    void close();
    void applyPreloadTime();
    bool isAllIntra() const;
    bool shouldDropPacket(const AVPacket* packet, int64_t target, bool allowSkip);
    int64_t frameTime(const AVFrame* frame) const;
    void setCurrent(SEkDecodedFrame decoded);
    void dropCurrent();
    void dropPending();
    // Seeks so that the first decoded frame, made current, is at or before time.
    bool seekBefore(int64_t time);
    // Positions on the last frame at or before time (or within tolerance).
    EkResult seekAndDecode(int64_t time, int64_t tolerance, uint32_t readFlags,
                           const std::atomic<bool>* interrupt);
    EkResult takeBackwardFrame(int64_t time, int64_t tolerance);
    EkResult wrapCurrent(const void* outputSize, int32_t rotation, IEkVideoFrame** frame);
    const std::atomic<bool>* interruptFlag() const;
    void resetWorker();

    bool m_open = false;
    CEkInterruptionRefObject* m_interruption;
    EkVariantMap m_options;
    CEkString m_path;
    bool m_convertHighBitDepth = true;
    CEkFFmpegInput m_input;
    AVStream* m_stream = nullptr;
    int64_t m_startOffset = 0;
    bool m_allIntra = false;
    const AVCodecDescriptor* m_descriptor = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    SEkAVFileInfo m_info = SEkAVFileInfo();
    int64_t m_forwardThreshold = 1000000;
    int64_t m_preloadTarget = EkNoTime;
    int64_t m_lastRequestTime = EkNoTime;
    int64_t m_lastReturnedTime = EkNoTime;
    SEkDecodedFrame m_current;
    // A frame decoded past the requested time, handed out next.
    SEkDecodedFrame m_pending;
    bool m_positioned = false;
    bool m_draining = false;
    CEkThread* m_workerThread = nullptr;
    CEkDecodeFrameWorker* m_worker = nullptr;
    std::deque<PreloadCue> m_cues;
    CEkFFmpegFrameScaler m_scaler;
};

// Makes FFmpeg video readers. The resource manager is held for
// the factory's life; the interruption object's flag is every reader's
// interrupt flag; the web reader manager (not held) serves web addresses.
class CEkFFmpegVideoReaderFactory : public CEkLightUnknown, public IEkVideoFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    CEkFFmpegVideoReaderFactory(IUnknown* resourceManager, CEkInterruptionRefObject* interruption,
                                CEkWebReaderManager* webManager);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult CreateReader(const CEkString& path, const EkVariantMap& options,
                          IEkVideoFileReaderCallback* callback, const SEkAVFileInfo* info,
                          IEkVideoFileReader** reader) override;

private:
    ~CEkFFmpegVideoReaderFactory() override;

    IUnknown* m_resourceManager;
    CEkInterruptionRefObject* m_interruption;
    CEkWebReaderManager* m_webManager;
};

// EkErrNullPointer without a resource manager or out pointer. The reserved
// value is not used.
EkResult CreateFFmpegVideoReaderFactory(IUnknown* resourceManager, int32_t reserved,
                                        CEkInterruptionRefObject* interruption,
                                        CEkWebReaderManager* webManager,
                                        IEkVideoFileReaderFactory** factory);
