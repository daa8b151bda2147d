#pragma once

#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/media/web/EkWebSliceStream.h"

struct AVFrame;
struct AVPacket;
class CEkWebReaderManager;
class CEkWebVideoReaderFactory;

// The video of a web playlist, decoded slice by slice from the slice files
// the web reader manager downloads. A slice that cannot be played reads as
// no data for its duration; one whose picture size differs from the file's
// fails to open.
class CEkWebVideoReader : public CEkLightUnknown, public IEkVideoFileReader {
public:
    EK_DECLARE_IUNKNOWN

    CEkWebVideoReader(CEkWebVideoReaderFactory* factory, const EkVariantMap& options);
    // Probes the playlist unless info is given; false when it cannot be read.
    bool open(const CEkString& path, const SEkAVFileInfo* info);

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
    uint32_t GetReaderKind() override { return EkReaderKindHostFrames; }

private:
    ~CEkWebVideoReader() override;

    // Positions the held frame on the first frame within the tolerance of
    // the target (or the first key frame, with EkReadStopAtKeyframe).
    EkResult seekInFile(int64_t target, int64_t tolerance, bool interruptible, bool prefetchNext,
                        uint32_t readFlags);
    bool needsDemuxerSeek(int64_t target) const;
    // position: in the stream's time base; moved back for transport streams.
    EkResult seekDemuxer(int64_t streamTarget, int64_t* position);
    bool sendKeyPacketAtOrBefore(int64_t streamTarget);
    EkResult decodeForward(int64_t target, int64_t tolerance, uint32_t readFlags, bool demuxerSeek,
                           int64_t position);
    // The next decoded frame of the current slice (the caller owns it), or
    // null at its end or on a decoding failure.
    AVFrame* decodeNextFrame();
    // On the file's time line; EkNoTime for a frame without any timestamp.
    int64_t frameTime(const AVFrame* frame) const;
    // One frame of the reference frame rate, in microseconds.
    int64_t frameDuration() const;
    void holdFrame(AVFrame* frame, int64_t time);
    void dropHeldFrame();
    // Flushes the decoder and drops the held frame, before a demuxer seek.
    void flush();
    bool isMpegTsOrFlv() const;
    EkResult wrapHeldFrame(int32_t rotation, IEkVideoFrame** frame) const;

    CEkWebVideoReaderFactory* m_factory;
    EkVariantMap m_options;
    SEkAVFileInfo m_referenceInfo = SEkAVFileInfo();
    CEkString m_path;
    CEkCountedRef<CEkSliceFilesWebReader> m_sliceReader;
    int64_t m_keyInterval = 1000000;
    int64_t m_preloadedPosition = EkNoTime;
    int64_t m_lastRequest = EkNoTime;
    int64_t m_lastAnswer = EkNoTime;
    AVPacket* m_packet = nullptr;
    AVFrame* m_heldFrame = nullptr;
    int32_t m_heldSlice = -1;
    int64_t m_heldTime = EkNoTime;
    bool m_hold = false;
    int64_t m_invalidSliceClock = 0;
    CEkWebSliceStream m_sliceStream{CEkWebSliceStream::VideoKind};
};

// Makes web video readers over one web reader manager. The effect resource
// manager is held for the factory's life; the readers do not use it. The
// factory must outlive its readers.
class CEkWebVideoReaderFactory : public CEkLightUnknown, public IEkVideoFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    CEkWebVideoReaderFactory(CEkWebReaderManager* manager, IUnknown* effectResourceManager,
                             bool singleThread);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult CreateReader(const CEkString& path, const EkVariantMap& options,
                          IEkVideoFileReaderCallback* callback, const SEkAVFileInfo* info,
                          IEkVideoFileReader** reader) override;

    CEkWebReaderManager* manager() const { return m_manager; }
    bool singleThread() const { return m_singleThread; }

private:
    ~CEkWebVideoReaderFactory() override;

    CEkWebReaderManager* m_manager;
    IUnknown* m_effectResourceManager;
    bool m_singleThread;
};

// EkErrNullPointer for a null out pointer, and (with a null factory) without
// either manager. The video source passes its engine's single-thread flag.
EkResult EkCreateWebVideoReaderFactory(CEkWebReaderManager* manager,
                                       IUnknown* effectResourceManager, bool singleThread,
                                       IEkVideoFileReaderFactory** factory);
