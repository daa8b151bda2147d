/*
 * Serves a playlist's video from one decoded frame, m_heldFrame, which each request moves or
 * reuses. GetFrameAtTime and Seek position it through seekInFile, while GetNextFrame decodes
 * onward and opens the following slice when the current one runs out; wrapHeldFrame turns it into
 * the caller's frame. Reading calls answer EkErrNotOpen until open() has obtained m_sliceReader,
 * and GetNextFrame also needs a current slice. The factory creates and opens the readers and lends
 * them its manager and threading flag.
 */
#include "engine/media/web/EkWebVideoReader.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/render/frames/EkVideoFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdlib>

CEkWebVideoReader::CEkWebVideoReader(CEkWebVideoReaderFactory* factory, const EkVariantMap& options)
    : m_factory(factory), m_options(options)
{
}

// Both free functions accept null, so a reader whose open() failed early can be destroyed as well.
CEkWebVideoReader::~CEkWebVideoReader()
{
    m_sliceStream.close();
    av_frame_free(&m_heldFrame);
    av_packet_free(&m_packet);
}

bool CEkWebVideoReader::open(const CEkString& path, const SEkAVFileInfo* info)
{
    const CEkByteArray pathText = path.toUtf8();
    if (info)
        m_referenceInfo = *info;
    else if (!EkGetAVFileInfo(path, &m_referenceInfo, false, 0, nullptr))
        return false;
    if (m_referenceInfo.videoStreamCount == 0) {
        ekCritical("%s doesn't contain a video stream!", pathText.constData());
        return false;
    }
    bool ok = false;
    const auto keyInterval = m_options.find(CEkString(EkReaderOptionKeyInterval));
    const int64_t frames = keyInterval != m_options.end() ? keyInterval->second.toLongLong(&ok) : 0;
    const SEkRational rate = m_referenceInfo.videoStreamInfo.frameRate;
    // Half the span of the given number of frames becomes the distance that needsDemuxerSeek()
    // covers by decoding on. 30 frames at 30/1 give 1/30 * 1000000 * 30 * 0.5 = 500000
    // microseconds. A missing, unreadable or nonpositive value, or an unknown rate, keeps the
    // default.
    if (ok && frames > 0 && rate.num > 0 && rate.den > 0)
        m_keyInterval =
            int64_t(double(rate.den) / rate.num * 1000000.0 * double(frames) * 0.5 + 0.5);

    m_sliceReader = m_factory->manager()->getSliceFilesReader(path);
    if (!m_sliceReader) {
        ekCritical("Failed to get web reader for: %s", pathText.constData());
        return false;
    }
    m_path = path;
    m_packet = av_packet_alloc();
    if (!m_packet)
        return false;
    m_sliceStream.attach(m_factory->manager(), m_sliceReader, m_referenceInfo,
                         m_factory->singleThread(), -1);

    const auto preload = m_options.find(CEkString(EkReaderOptionPreloadTime));
    const int64_t preloadTime =
        preload != m_options.end() ? preload->second.toLongLong(&ok) : int64_t(-1);
    if (preload != m_options.end() && ok && preloadTime >= 0) {
        // Kept inside the file: with a duration of 10000000, a preload time of 12000000 becomes
        // 9999999. The outer max still gives 0 when the duration is 0.
        const int64_t position =
            std::max<int64_t>(0, std::min(preloadTime, m_referenceInfo.duration - 1));
        // Preloading is optional: if it fails, open() still succeeds and m_preloadedPosition stays
        // EkNoTime.
        if (seekInFile(position, 0, false, false, 0) == EkOk && m_heldFrame)
            m_preloadedPosition = position;
    }
    return true;
}

EkResult CEkWebVideoReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFileReader)
        return EkGetInterface(static_cast<IEkVideoFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

int32_t CEkWebVideoReader::GetStreamCount()
{
    return m_referenceInfo.videoStreamCount;
}

// The structure is cleared before the index is checked, so a bad index leaves it in its default
// state. Valid indices all get the same reference record.
EkResult CEkWebVideoReader::GetStreamInfo(uint32_t index, SEkVideoStreamInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    *info = SEkVideoStreamInfo();
    if (index >= uint32_t(GetStreamCount()))
        return EkErrInvalidArg;
    *info = m_referenceInfo.videoStreamInfo;
    return EkOk;
}

// Needs a held frame. The display rotation of the file is added to the requested one, and the
// timestamp is the frame's own time on the file's time line, not the time asked for.
EkResult CEkWebVideoReader::wrapHeldFrame(int32_t rotation, IEkVideoFrame** frame) const
{
    const int32_t turns =
        EkNormalizeRotation(rotation + m_referenceInfo.videoStreamInfo.displayRotation);
    if (EkFailed(EkCreateVideoFrameFromAVFrame(m_heldFrame, turns, false, true, frame)))
        return EkErrUnexpected;
    (*frame)->SetTimestamp(m_heldTime);
    return EkOk;
}

EkResult CEkWebVideoReader::GetFrameAtTime(int64_t time, int64_t tolerance, const void*,
                                           int32_t rotation, const SEkVideoReadRequest* request,
                                           IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!m_sliceReader)
        return EkErrNotOpen;
    time = std::max<int64_t>(time, 0);
    // The tolerance counts in both directions here: with a held frame at 1000000 and a tolerance
    // of 16000, requests from 984000 to 1016000 are answered without touching the slice.
    if (m_heldFrame && m_heldTime != EkNoTime && std::llabs(m_heldTime - time) <= tolerance)
        return wrapHeldFrame(rotation, frame);
    const uint32_t flags = request ? request->readFlags : 0;
    const EkResult sought =
        seekInFile(time, tolerance, true, (flags & EkReadPrefetchNextSlice) != 0, flags);
    if (EkFailed(sought)) {
        m_lastRequest = m_lastAnswer = EkNoTime;
        return sought;
    }
    // Remembered for Seek(), which may be called next with the same time and can then go straight
    // to the frame that was returned.
    m_lastRequest = time;
    m_lastAnswer = m_heldTime;
    return wrapHeldFrame(rotation, frame);
}

EkResult CEkWebVideoReader::Seek(int64_t time, int64_t tolerance)
{
    if (!m_sliceReader)
        return EkErrNotOpen;
    int64_t target = std::max<int64_t>(time, 0);
    if (m_preloadedPosition != EkNoTime) {
        // The preloaded frame usually lies a little after the position asked for. With a preload
        // at 1000000 and the frame at 1033333, a seek to 1000000 is raised to 1033333; otherwise
        // the target would lie before the held frame and force a demuxer seek. This applies to the
        // first seek only.
        if (target >= m_preloadedPosition && m_heldTime != EkNoTime)
            target = std::max(target, m_heldTime);
        m_preloadedPosition = EkNoTime;
    }
    else if (target == m_lastRequest && m_lastAnswer != EkNoTime) {
        // The same holds for a frame just returned by GetFrameAtTime(): aiming at its real time
        // keeps it usable.
        target = m_lastAnswer;
    }
    const EkResult sought = seekInFile(target, tolerance, false, true, 0);
    m_lastRequest = m_lastAnswer = EkNoTime;
    if (EkFailed(sought))
        return sought;
    // The next GetNextFrame() must return the frame found here instead of stepping past it.
    m_hold = true;
    return EkOk;
}

EkResult CEkWebVideoReader::GetNextFrame(const void*, int32_t rotation, const SEkVideoReadRequest*,
                                         IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!m_sliceReader)
        return EkErrNotOpen;
    // No slice has been opened yet; a seek, a timed read or the preload has to come first.
    if (m_sliceStream.sliceIndex() < 0)
        return EkErrNotReady;
    if (m_sliceStream.isInvalidSlice()) {
        // A slice that cannot be played stands for no data over its time;
        // then reading goes on with the next slice.
        if (m_invalidSliceClock < m_sliceStream.sliceDuration()) {
            // Each call stands for one frame: a 2 s slice at 25 frames per second takes steps of
            // 40000 and so answers EkErrNotReady 50 times.
            m_invalidSliceClock += frameDuration();
            return EkErrNotReady;
        }
        // The invalid slice has no stream, so decodeNextFrame() below returns null and the next
        // slice is opened.
        m_invalidSliceClock = 0;
    }
    if (m_hold) {
        m_hold = false;
    }
    else {
        AVFrame* next = decodeNextFrame();
        m_lastRequest = m_lastAnswer = EkNoTime;
        // Null stands for the end of the slice as well as a decoding failure, and both move on.
        // One further slice is tried per call.
        if (!next) {
            const EkResult opened =
                m_sliceStream.openSlice(m_sliceStream.sliceIndex() + 1, false, true);
            if (EkFailed(opened))
                return opened;
            next = decodeNextFrame();
            if (!next)
                return EkErrEndOfStream;
        }
        const int64_t time = frameTime(next);
        // holdFrame() takes over the frame. One without a timestamp keeps the time of the frame
        // before it.
        holdFrame(next, time != EkNoTime ? time : m_heldTime);
    }
    return wrapHeldFrame(rotation, frame);
}

// Cues are accepted and ignored.
EkResult CEkWebVideoReader::AddPreloadCue(int64_t, bool, int32_t)
{
    return EkOk;
}

// 30000/1001 gives 1001 * 1000000 / 30000 = 33366, rounded down. With an unknown rate the whole
// slice counts as one frame, so the clock of an invalid slice runs out after a single step.
int64_t CEkWebVideoReader::frameDuration() const
{
    const SEkRational rate = m_referenceInfo.videoStreamInfo.frameRate;
    if (rate.num <= 0 || rate.den <= 0)
        return m_sliceStream.sliceDuration();
    return int64_t(rate.den) * 1000000 / rate.num;
}

CEkWebVideoReaderFactory::CEkWebVideoReaderFactory(CEkWebReaderManager* manager,
                                                   IUnknown* effectResourceManager,
                                                   bool singleThread)
    : m_manager(manager), m_effectResourceManager(effectResourceManager),
      m_singleThread(singleThread)
{
    // Only this object is counted. No reference is taken on the web reader manager, which must
    // therefore outlive the factory.
    m_effectResourceManager->AddRef();
}

CEkWebVideoReaderFactory::~CEkWebVideoReaderFactory()
{
    m_effectResourceManager->Release();
}

EkResult CEkWebVideoReaderFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFileReaderFactory)
        return EkGetInterface(static_cast<IEkVideoFileReaderFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkWebVideoReaderFactory::CreateReader(const CEkString& path, const EkVariantMap& options,
                                                IEkVideoFileReaderCallback*,
                                                const SEkAVFileInfo* info,
                                                IEkVideoFileReader** reader)
{
    if (!reader)
        return EkErrNullPointer;
    *reader = nullptr;
    auto* created = new CEkWebVideoReader(this, options);
    if (!created->open(path, info)) {
        // A new reader starts with one reference, which goes to the caller on success; releasing
        // it here destroys the reader.
        created->Release();
        return EkErrUnexpected;
    }
    *reader = created;
    return EkOk;
}

EkResult EkCreateWebVideoReaderFactory(CEkWebReaderManager* manager,
                                       IUnknown* effectResourceManager, bool singleThread,
                                       IEkVideoFileReaderFactory** factory)
{
    if (!factory)
        return EkErrNullPointer;
    *factory = nullptr;
    // The constructor calls AddRef() on the effect resource manager without a test, so null has to
    // be refused here.
    if (!manager || !effectResourceManager)
        return EkErrNullPointer;
    *factory = new CEkWebVideoReaderFactory(manager, effectResourceManager, singleThread);
    return EkOk;
}
