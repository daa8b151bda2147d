/*
 * Turns the slices of a web playlist into time-stamped blocks of samples by way of a queue of
 * decoded frames. Seek() opens the slice at the asked time, fills the queue and fixes the base
 * time; ReadSamples() then takes one frame per call, refills the queue when it is empty and goes
 * on to the next slice when the current one gives nothing more. Both share the input, decoder and
 * draining state kept in m_slices. Reading is refused while no slice is open.
 */
#include "engine/media/web/EkWebAudioReader.h"
#include "engine/media/audio/EkAudioBatchDecoding.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/web/EkWebReaderManager.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

CEkWebAudioReader::CEkWebAudioReader() : m_slices(CEkWebSliceStream::AudioKind) {}

CEkWebAudioReader::~CEkWebAudioReader()
{
    clearQueue();
}

EkResult CEkWebAudioReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkAudioFileReader)
        return EkGetInterface(static_cast<IEkAudioFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

bool CEkWebAudioReader::open(CEkWebReaderManager* manager, const CEkString& path,
                             const SEkAVFileInfo* info, int32_t audioStream)
{
    const CEkByteArray pathText = path.toUtf8();
    if (info)
        m_info = *info;
    else if (!EkGetAVFileInfo(path, &m_info, false, 0, nullptr))
        return false;
    if (m_info.audioStreamCount < 1) {
        ekCritical("%s doesn't contain an audio stream!", pathText.constData());
        return false;
    }
    CEkCountedRef<CEkSliceFilesWebReader> sliceReader = manager->getSliceFilesReader(path);
    if (!sliceReader) {
        ekCritical("Failed to get web reader for: %s", pathText.constData());
        return false;
    }
    // The slice stream takes over the reader reference here; Seek() and ReadSamples() test for
    // that reader to tell whether the object is open.
    m_slices.attach(manager, std::move(sliceReader), m_info, false, audioStream);
    m_path = path;
    return true;
}

// The queue owns its frames through raw pointers, so each must be freed by hand. av_frame_free()
// nulls just the loop's copy, and the queue still holds dangling pointers until it is cleared.
void CEkWebAudioReader::clearQueue()
{
    for (AVFrame* frame : m_queue)
        av_frame_free(&frame);
    m_queue.clear();
}

bool CEkWebAudioReader::HasAudio()
{
    return m_info.audioStreamCount > 0;
}

EkResult CEkWebAudioReader::GetStreamInfo(SEkAudioStreamInfo* info)
{
    if (!info)
        return EkErrNullPointer;
    // The chosen index can be negative or lie beyond the probed entries, since the array describes
    // a limited number of streams; entry 0 then stands in.
    const int32_t chosen = m_slices.audioStreamIndex();
    const int32_t available = std::min(m_info.audioStreamCount, EkMaxProbedAudioStreams);
    *info = m_info.audioStreamInfo[chosen >= 0 && chosen < available ? chosen : 0];
    return EkOk;
}

void CEkWebAudioReader::decodeBatch()
{
    SEkAudioBatchSource source;
    source.context = m_slices.formatContext();
    source.stream = m_slices.stream();
    source.decoder = m_slices.decoder();
    // Kept in a named variable because source.path points into it until the batch is decoded.
    const CEkByteArray pathText = m_slices.slicePath().toUtf8();
    source.path = pathText.constData();
    // Every slice is encoded on its own, so an AAC slice ends with padding.
    source.trimToPacketDuration = true;
    // The draining state passes through a local variable and back, so the next batch of the slice
    // goes on where this one stopped.
    bool draining = m_slices.isDraining();
    EkDecodeAudioBatch(source, &draining, &m_queue);
    m_slices.setDraining(draining);
}

// Turns a time on the asset's time line into one within the open slice: for a slice starting at 20
// s, a time of 23 s is 3 s into it. The start offset is passed on separately.
bool CEkWebAudioReader::seekInSlice(int64_t time)
{
    // The slice's time line starts at its start offset; seeking by the
    // stream's own timestamps lands at the asked time, also in slices whose
    // streams start late (as in MPEG-TS).
    return EkSeekAudioInput(m_slices.formatContext(), m_slices.stream(),
                            time - m_slices.sliceStart(), m_slices.sliceStartOffset(),
                            m_slices.slicePath().toUtf8().constData());
}

EkResult CEkWebAudioReader::Seek(int64_t time, int32_t flags)
{
    if (!m_slices.sliceReader())
        return EkErrNotOpen;
    // Old frames, count and base time go before anything can fail, so a failed seek leaves no
    // frames from the former position to be read.
    clearQueue();
    m_samplesDelivered = 0;
    m_baseTime = EkNoTime;
    time = std::max<int64_t>(time, 0);
    const EkResult opened = m_slices.openSliceAt(time, false, !(flags & NoPrefetch));
    if (opened != EkOk)
        return opened;
    if (!m_slices.stream())
        return EkErrInvalidSlice;
    // The decoder may still hold data from before the jump, which would otherwise come out ahead
    // of the new frames.
    m_slices.flushDecoder();
    if (!seekInSlice(time))
        return EkErrUnexpected;
    decodeBatch();
    if (m_queue.empty())
        return EkErrEndOfStream;
    const int64_t first = EkAudioFrameTime(m_queue.front(), m_slices.stream());
    // Moves the first frame's time from the slice's time line to the asset's. With a slice start
    // of 20000000, a start offset of 1400000 and a frame at 4400000, the base is 23000000. A frame
    // without a time gets the time asked for.
    m_baseTime =
        first != EkNoTime ? m_slices.sliceStart() + first - m_slices.sliceStartOffset() : time;
    return EkOk;
}

EkResult CEkWebAudioReader::ReadSamples(IEkAudioSamples** samples, int32_t flags)
{
    if (!samples)
        return EkErrNullPointer;
    *samples = nullptr;
    if (!m_slices.sliceReader())
        return EkErrNotOpen;
    if (m_slices.sliceIndex() < 0 || !m_slices.stream())
        return EkErrNotReady;
    if (m_baseTime == EkNoTime)
        m_baseTime = 0;
    if (m_queue.empty())
        decodeBatch();
    // A batch that yields nothing means the slice is used up. Base time and sample count stay as
    // they are across the change, which lets the stamps run on.
    if (m_queue.empty()) {
        const EkResult opened =
            m_slices.openSlice(m_slices.sliceIndex() + 1, false, !(flags & NoPrefetch));
        if (opened != EkOk)
            return opened;
        decodeBatch();
        if (m_queue.empty())
            return EkErrEndOfStream;
    }
    AVFrame* frame = m_queue.front();
    m_queue.pop_front();
    // Stamped from the total before this frame is added, so rounding errors do not pile up. At
    // 48000 Hz with frames of 1024 samples, the third frame follows 2048 samples and lies 42667
    // microseconds after the base.
    const int64_t counted = av_rescale_q(
        m_samplesDelivered, AVRational{1, m_slices.decoder()->sample_rate}, {1, 1000000});
    m_samplesDelivered += frame->nb_samples;
    const EkResult wrapped =
        EkCreateAudioSamplesFromAVFrame(frame, frame->nb_samples, m_baseTime + counted, samples);
    // The frame has left the queue, so clearQueue() can no longer free it; this is done here even
    // when the wrapping failed.
    av_frame_free(&frame);
    return wrapped;
}

EkResult CEkWebAudioReaderFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkAudioFileReaderFactory)
        return EkGetInterface(static_cast<IEkAudioFileReaderFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkWebAudioReaderFactory::CreateReader(const CEkString& path, const SEkAVFileInfo* info,
                                                int32_t audioStream, IEkAudioFileReader** reader)
{
    if (!reader)
        return EkErrNullPointer;
    *reader = nullptr;
    auto* created = new CEkWebAudioReader();
    if (!created->open(m_manager, path, info, audioStream)) {
        // The destructor is private, so a reader that did not open is given up through its
        // reference count.
        created->Release();
        return EkErrUnexpected;
    }
    *reader = created;
    return EkOk;
}

// The factory stores the manager as a plain pointer without taking a reference, so the manager
// must outlive it.
EkResult EkCreateWebAudioReaderFactory(CEkWebReaderManager* manager,
                                       IEkAudioFileReaderFactory** factory)
{
    if (!factory)
        return EkErrNullPointer;
    *factory = manager ? new CEkWebAudioReaderFactory(manager) : nullptr;
    return manager ? EkOk : EkErrNullPointer;
}
