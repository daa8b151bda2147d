#pragma once
#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/conversion/EkFileConvertEvents.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include <atomic>
#include <cstdint>

class CEkFileConvertEngineWorker;
struct IEkAudioFileReader;
struct IEkVideoFileReader;
struct IEkVideoFrame;

// Read results: a unit was posted and reading goes on; the final unit or the
// empty marker was posted; a read failed; there is no reader.
enum EkConvertReaderResult : int32_t {
    EkReaderReadMore = 0,
    EkReaderReadEnded = 8,
    EkReaderReadFailed = 5,
    EkReaderNoReader = 0xffff,
};

// One media reader of a conversion on a thread of its own ("Video File
// Reader Thread" or "Audio File Reader Thread"). Started for a range, it
// reads one video frame or audio buffer per poke (1201) while the worker's
// credits of its kind last and posts each to the worker; the empty marker
// ends the stream. Audio that ends before the range is padded with silence
// in blocks of 1024 samples; the audio reader also reads the PCM cache of a
// reverse conversion backwards.
class CEkFileConvertEngineReaderWorker : public CEkObject {
public:
    CEkFileConvertEngineReaderWorker(CEkFileConvertEngineWorker& worker, bool isVideo);
    ~CEkFileConvertEngineReaderWorker() override;

    bool isVideo() const { return m_isVideo; }
    // Set by the worker around its stop request: no further reads.
    void SetStopRequested(bool requested) { m_stopRequested.store(requested ? 1 : 0); }

protected:
    void customEvent(CEkEvent* event) override;

private:
    bool StartReader(const CEkString& path, int64_t from, int64_t to, int32_t flags,
                     const EkVariantMap& options);
    bool StartVideoReader(const CEkString& path, int32_t flags);
    bool StartAudioReader(const CEkString& path, const EkVariantMap& options);
    void ReadNext();
    bool TakeCredit();
    void ReturnCredit();
    int32_t ReadVideoFrame();
    int32_t ReadAudioSamples();
    int32_t PadAudioWithSilence();
    void ReportReaderFailure(int32_t code);
    void ReleaseReaders();

    CEkFileConvertEngineWorker& m_worker;
    const bool m_isVideo;
    std::atomic<int32_t> m_stopRequested{0};
    bool m_stopped = true;
    int64_t m_from = 0;
    int64_t m_to = 0;
    bool m_reverse = false;
    bool m_hardwareDecodingDisabled = false;
    bool m_firstFrame = false;
    bool m_lastSegment = false;
    int64_t m_lastVideoTimestamp = 0;
    int64_t m_nextAudioTimestamp = 0;
    SEkAudioStreamInfo m_audioStreamInfo;
    int32_t m_lastSampleFormat = 1;
    int32_t m_lastPlaneSize = 0;
    bool m_failed = false;
    bool m_endOfStream = false;
    IEkVideoFileReader* m_videoReader = nullptr;
    IEkAudioFileReader* m_audioReader = nullptr;
};
