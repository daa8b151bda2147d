/*
 * Plays a range backwards by caching segments that are read forwards and popping their frames from
 * the end. The segment being read fills m_current; finished files wait in m_filled, the one latest
 * in the source at the front, and emptied ones go to m_recycled for reuse. Each unit from the
 * reader enters ProcessReverseSegment, which caches it or closes the segment, then outputs at most
 * one frame timed by m_timeline. StartPass must come before the first unit, and each unit costs
 * one credit, given back here or by the writer.
 */
#include "engine/export/conversion/EkFileConvertReversePath.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/export/conversion/EkFileConvertEngineWorker.h"
#include "engine/export/conversion/EkFileConvertMediaProcessing.h"
#include "engine/export/conversion/EkVideoFrameCacheFile.h"

#include <algorithm>

namespace {

// Length of the segments the range is read backwards in.
constexpr int64_t kSegment = 1000000;

} // namespace

SEkReverseTimeline::Fate SEkReverseTimeline::Place(int64_t sourceTime, int64_t from,
                                                   int64_t* shownAt)
{
    // With from at 3000000 and the boundary at 3020000, a frame at 2980000 counts as 3000000: it
    // gets the 20000 left, and the next frame gets End.
    const int64_t p = std::max(sourceTime, from);
    // With to at 5000000, a frame at 4960000 is shown at 0 and moves outputTime to 40000; the
    // next, at 4920000, is shown at 40000.
    if (boundary > p) {
        *shownAt = outputTime;
        outputTime += boundary - p;
        boundary = p;
        return Show;
    }
    return boundary <= from ? End : Drop;
}

CEkFileConvertReversePath::CEkFileConvertReversePath(CEkFileConvertEngineWorker& worker,
                                                     CEkFileConvertMediaProcessing& processing)
    : m_worker(worker), m_processing(processing)
{
}

CEkFileConvertReversePath::~CEkFileConvertReversePath()
{
    DropCacheFiles();
}

void CEkFileConvertReversePath::StartPass()
{
    DropCacheFiles();
    const SEkFileConvertPass& pass = m_worker.pass();
    m_timeline = SEkReverseTimeline{pass.to, 0};
    // Until a first frame arrives the actual start equals the end, which RequestPreviousSegment
    // takes as a segment without frames.
    m_segmentActualStart = m_segmentEnd = pass.to;
    m_segmentStart = EkNoTime;
    m_segmentRequested = false;
}

void CEkFileConvertReversePath::StopPass()
{
    DropCacheFiles();
}

void CEkFileConvertReversePath::DropCacheFiles()
{
    // The last reference deletes the file from disk.
    if (m_current)
        m_current->release();
    m_current = nullptr;
    for (CEkVideoFrameCacheFile* file : m_recycled)
        file->release();
    m_recycled.clear();
    for (CEkVideoFrameCacheFile* file : m_filled)
        file->release();
    m_filled.clear();
}

bool CEkFileConvertReversePath::ProcessReverseSegment(IEkVideoFrame* frame, int64_t timestamp,
                                                      int32_t flag)
{
    if (!frame)
        timestamp = m_segmentEnd;
    if (flag & EkConvertUnitFirstFrame) {
        // The requested segment has begun to arrive, so another request may follow. The time of
        // this frame, not the requested start, becomes the end of the next segment, so the two
        // meet without a gap.
        m_segmentRequested = false;
        m_segmentActualStart = timestamp;
    }
    bool allDone = false;
    if (timestamp < m_segmentEnd) {
        IEkVideoFrame* processed = m_processing.PreprocessVideoFrame(frame);
        if (!processed) {
            ekCritical() << "PreprocessVideoFrame error!";
            m_worker.ReturnVideoCredit(true);
            return false;
        }
        const bool cached = PushVideoFrameToCache(processed, timestamp);
        processed->Release();
        if (!cached) {
            ekCritical() << "PushVideoFrameToCache error!";
            m_worker.ReturnVideoCredit(true);
            return false;
        }
    }
    else {
        // The reader has passed the segment's end, or its stream ended.
        allDone = m_segmentStart != EkNoTime && m_segmentStart <= m_worker.pass().from;
        // More units can come here before the new segment's first frame; the flag keeps them from
        // requesting a segment twice.
        if (!m_segmentRequested && !allDone)
            RequestPreviousSegment();
        // A file is popped only once its segment is complete, since frames still to come are newer
        // and must go out first.
        if (m_current)
            m_filled.push_back(m_current);
        m_current = nullptr;
    }
    return OutputNextFrame(allDone);
}

void CEkFileConvertReversePath::RequestPreviousSegment()
{
    const SEkFileConvertPass& pass = m_worker.pass();
    const int64_t s0 = m_segmentActualStart;
    int32_t flags = pass.readerFlags;
    int64_t start = s0 - kSegment;
    if (start <= pass.from) {
        start = pass.from;
        flags |= EkConvertReaderLastSegment;
    }
    if (s0 >= m_segmentEnd) {
        // The segment gave no frame before its end: jump back twice its length.
        const int64_t oldStart =
            m_segmentStart != EkNoTime ? m_segmentStart : std::max(pass.from, pass.to - kSegment);
        // If the segment 4000000 to 5000000 has its first frame at 5000000, the next request
        // starts at 3000000, and after another miss at 1000000. The limit is 0 rather than from,
        // so a frame that begins before from can be found.
        start = std::max<int64_t>(0, s0 + 2 * (oldStart - m_segmentEnd));
    }
    m_segmentStart = m_segmentActualStart = start;
    // The end is exclusive in ProcessReverseSegment, so the frame at s0 is not cached a second
    // time.
    m_segmentEnd = s0;
    m_worker.PostToVideoReader(
        new CEkFileConvertReaderStartEvent(pass.sourcePath, start, s0, EkVariantMap(), flags));
    m_segmentRequested = true;
}

bool CEkFileConvertReversePath::OutputNextFrame(bool allDone)
{
    IEkVideoFrame* frame = nullptr;
    int64_t sourceTime = 0;
    const PopOutcome outcome = PopNextCachedFrame(&frame, &sourceTime);
    if (outcome == PopOutcome::Failed) {
        ekCritical() << "ProcessReverseSegment: reading the frame cache failed!";
        m_worker.ReturnVideoCredit(true);
        return false;
    }
    if (outcome == PopOutcome::Frame) {
        int64_t shownAt = 0;
        const SEkReverseTimeline::Fate fate =
            m_timeline.Place(sourceTime, m_worker.pass().from, &shownAt);
        if (fate == SEkReverseTimeline::Show) {
            // The writer gives the credit back once it has taken the frame.
            m_processing.PostVideoFrameToWriter(frame, shownAt);
            return true;
        }
        frame->Release();
        // A frame was still cached, so the caller's allDone no longer counts: the stream ends only
        // when the boundary has reached from, and after a drop later calls go on with the rest.
        allDone = fate == SEkReverseTimeline::End;
    }
    if (allDone) {
        ekDebug() << "ProcessReverseSegment video stream is eos!";
        m_processing.EndVideoStream();
    }
    m_worker.ReturnVideoCredit(true);
    return true;
}

bool CEkFileConvertReversePath::PushVideoFrameToCache(IEkVideoFrame* frame, int64_t timestamp)
{
    if (!m_current && !m_recycled.empty()) {
        m_current = m_recycled.front();
        m_recycled.pop_front();
    }
    if (!m_current) {
        auto* file = new CEkVideoFrameCacheFile();
        const SEkFileConvertPass& pass = m_worker.pass();
        if (!file->OpenCacheFile(pass.cacheFolder, pass.maxFramesInMemory)) {
            ekCritical() << "PushVideoFrameToCache: open cache file failed!";
            file->release();
            return false;
        }
        m_current = file;
    }
    return m_current->PushFrame(frame, timestamp);
}

CEkFileConvertReversePath::PopOutcome
CEkFileConvertReversePath::PopNextCachedFrame(IEkVideoFrame** frame, int64_t* timestamp)
{
    while (!m_filled.empty()) {
        CEkVideoFrameCacheFile* file = m_filled.front();
        switch (
            file->PopVideoFrameFromCache(m_worker.hostVideoFrameAllocator(), frame, timestamp)) {
        case CEkVideoFrameCacheFile::Popped:
            return PopOutcome::Frame;
        case CEkVideoFrameCacheFile::Failed:
            return PopOutcome::Failed;
        case CEkVideoFrameCacheFile::Empty:
            // Taken out of the queue before Rewind, so that after a failure DropCacheFiles does
            // not release the file a second time.
            m_filled.pop_front();
            if (!file->Rewind()) {
                file->release();
                return PopOutcome::Failed;
            }
            m_recycled.push_back(file);
            break;
        }
    }
    return PopOutcome::Nothing;
}
