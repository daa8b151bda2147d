/*
 * Keeps one slice of a playlist current for a decoder, waiting for its download when needed.
 * Opening loops over acquiring the slice, requesting it and waiting, until the file is there or
 * the wait is given up. An acquired slice carries a use count that lasts until close gives it
 * back, so the open file and the count go together. A reader has to be attached before anything
 * can be opened.
 */
#include "engine/media/web/EkWebSliceStream.h"
#include "engine/media/web/EkWebReaderManager.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

CEkWebSliceStream::CEkWebSliceStream(Kind kind) : m_kind(kind) {}

CEkWebSliceStream::~CEkWebSliceStream()
{
    close();
}

void CEkWebSliceStream::attach(CEkWebReaderManager* manager,
                               CEkCountedRef<CEkSliceFilesWebReader> sliceReader,
                               const SEkAVFileInfo& referenceInfo, bool singleThread,
                               int32_t audioStreamIndex)
{
    m_manager = manager;
    m_sliceReader = std::move(sliceReader);
    m_referenceInfo = referenceInfo;
    m_singleThread = singleThread;
    m_audioStreamIndex = audioStreamIndex;
}

EkResult CEkWebSliceStream::openSliceAt(int64_t time, bool interruptible, bool prefetchNext)
{
    if (!m_sliceReader)
        return EkErrNotOpen;
    const int32_t index = m_sliceReader->sliceIndexAt(std::max<int64_t>(time, 0));
    // A time that no slice covers is reported as the end of the stream.
    if (index < 0)
        return EkErrEndOfStream;
    return openSlice(index, interruptible, prefetchNext);
}

// Purely a help: a refused request is ignored, because the next slice is demanded properly when it
// is opened. With five slices, index 4 prefetches nothing.
void CEkWebSliceStream::prefetchAfter(int32_t index, bool prefetchNext)
{
    if (prefetchNext && index + 1 < m_sliceReader->sliceCount() &&
        !m_sliceReader->isSliceReady(index + 1))
        m_sliceReader->requestSlice(index + 1, true);
}

EkResult CEkWebSliceStream::openSlice(int32_t index, bool interruptible, bool prefetchNext)
{
    if (!m_sliceReader)
        return EkErrNotOpen;
    if (index >= m_sliceReader->sliceCount())
        return EkErrEndOfStream;
    if (index == m_sliceIndex) {
        prefetchAfter(index, prefetchNext);
        return EkOk;
    }
    // Remembers that beginWaiting was called, so that several passes announce one wait and each
    // way out of the loop ends it once.
    bool waiting = false;
    for (;;) {
        int64_t start = 0;
        int64_t duration = 0;
        CEkString localPath;
        if (m_sliceReader->acquireSlice(index, &start, &duration, &localPath)) {
            if (waiting)
                m_manager->endWaiting(m_kind);
            prefetchAfter(index, prefetchNext);
            const EkResult opened = openSliceFile(index, start, duration, localPath);
            if (opened == EkOk)
                return EkOk;
            // The use acquired above is not given back here, unlike for other failures, because an
            // invalid slice stays current until close.
            if (opened == EkErrInvalidSlice) {
                m_invalidSlice = true;
                return EkErrInvalidSlice;
            }
            m_sliceReader->releaseSlice(index);
            return EkErrUnexpected;
        }
        // Every pass posts a fresh demand; the manager folds it into the
        // pending GET, or wakes us at once when the slice came meanwhile.
        int32_t counter = 0;
        if (!m_sliceReader->requestSlice(index, false, &counter)) {
            if (waiting)
                m_manager->endWaiting(m_kind);
            return EkErrUnexpected;
        }
        // Posted after the demand, so the slice needed now is asked for first.
        prefetchAfter(index, prefetchNext);
        if (!waiting) {
            m_manager->beginWaiting(m_kind);
            waiting = true;
        }
        if (!m_manager->waitForCompletion(counter, interruptible)) {
            // Takes back the demand posted in this pass, as nobody will look for its result.
            m_sliceReader->cancelSliceRequest(index);
            m_manager->endWaiting(m_kind);
            return EkErrNotReady;
        }
    }
}

// May be called repeatedly: the index guard keeps a second call, such as the destructor's, from
// releasing the slice twice. The file is closed before its use is given back, and the stream
// pointer is cleared because the stream belongs to the format context.
void CEkWebSliceStream::close()
{
    m_stream = nullptr;
    m_sliceStartOffset = 0;
    if (m_formatContext)
        avformat_close_input(&m_formatContext);
    m_invalidSlice = false;
    if (m_sliceIndex >= 0) {
        m_sliceReader->releaseSlice(m_sliceIndex);
        m_sliceStart = 0;
        m_sliceDuration = 0;
        m_slicePath = CEkString();
        m_sliceIndex = -1;
    }
    avcodec_free_context(&m_decoder);
    m_draining = false;
}

void CEkWebSliceStream::flushDecoder()
{
    // Flushing also takes the decoder out of draining, so it accepts packets again; the flag
    // follows.
    if (m_decoder)
        avcodec_flush_buffers(m_decoder);
    m_draining = false;
}

int64_t CEkWebSliceStream::streamDuration(int32_t streamIndex) const
{
    if (!m_formatContext ||
        (streamIndex >= 0 && unsigned(streamIndex) >= m_formatContext->nb_streams))
        return EkNoTime;
    const int64_t container = m_formatContext->duration;
    if (streamIndex < 0)
        return container == AV_NOPTS_VALUE ? EkNoTime : container;
    const AVStream* stream = m_formatContext->streams[streamIndex];
    if (stream->duration != AV_NOPTS_VALUE)
        return stream->duration;
    if (container == AV_NOPTS_VALUE)
        return EkNoTime;
    // A container duration of 2000000 microseconds becomes 180000 in a time base of 1/90000.
    return av_rescale_q(container, AV_TIME_BASE_Q, stream->time_base);
}
