#pragma once
#include <cstdint>
#include <deque>

class CEkFileConvertEngineWorker;
class CEkFileConvertMediaProcessing;
class CEkVideoFrameCacheFile;
struct IEkVideoFrame;

// The output times of a reversed video. Frames come newest first; a source
// frame covering [p, q) is shown at [to - q, to - p), so each is shown until
// the source time of the frame shown before it (the boundary).
struct SEkReverseTimeline {
    enum Fate { Show, Drop, End };
    int64_t boundary = 0;
    int64_t outputTime = 0;
    // The fate of the next frame at source time p (clamped to from): shown at
    // *shownAt; dropped when it lies at or past the boundary (a repeated
    // time has nothing left to show); the end once the boundary reached from.
    Fate Place(int64_t sourceTime, int64_t from, int64_t* shownAt);
};

// The video of a reverse conversion: the range is read backwards in
// segments of about one second, each read forwards into a cache file, while
// the frames of the segments read before come out newest first with new
// timestamps. A source frame covering [p, q) is shown at [to - q, to - p);
// the one straddling from is shown down to from.
class CEkFileConvertReversePath {
public:
    CEkFileConvertReversePath(CEkFileConvertEngineWorker& worker,
                              CEkFileConvertMediaProcessing& processing);
    ~CEkFileConvertReversePath();
    CEkFileConvertReversePath(const CEkFileConvertReversePath&) = delete;
    CEkFileConvertReversePath& operator=(const CEkFileConvertReversePath&) = delete;

    // The state of a pass whose first segment, max(from, to - 1 s)..to, the
    // video reader has been told to read.
    void StartPass();
    // Deletes every cache file of the pass.
    void StopPass();
    // Caches a frame of the segment being read, asks for the previous
    // segment once this one is passed, and outputs at most one cached frame.
    // False (credit given back) when a frame cannot be preprocessed, cached
    // or read back: the pass ends with 6.
    bool ProcessReverseSegment(IEkVideoFrame* frame, int64_t timestamp, int32_t flag);

private:
    enum class PopOutcome { Frame, Nothing, Failed };
    bool PushVideoFrameToCache(IEkVideoFrame* frame, int64_t timestamp);
    PopOutcome PopNextCachedFrame(IEkVideoFrame** frame, int64_t* timestamp);
    void RequestPreviousSegment();
    bool OutputNextFrame(bool allDone);
    void DropCacheFiles();

    CEkFileConvertEngineWorker& m_worker;
    CEkFileConvertMediaProcessing& m_processing;
    SEkReverseTimeline m_timeline;
    int64_t m_segmentStart = 0;
    int64_t m_segmentActualStart = 0;
    int64_t m_segmentEnd = 0;
    bool m_segmentRequested = false;
    CEkVideoFrameCacheFile* m_current = nullptr;
    std::deque<CEkVideoFrameCacheFile*> m_recycled;
    std::deque<CEkVideoFrameCacheFile*> m_filled;
};
