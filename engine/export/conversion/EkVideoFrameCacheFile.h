#pragma once
#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"
#include <cstdint>
#include <deque>
#include <memory>

class CEkFile;
struct IEkVideoFrame;
struct IEkVideoFrameAllocator;

// One frame of a cached segment: what is needed to rebuild the frame from
// its raw planes once it has been spilled to the file.
struct SEkVideoFrameCacheRecord {
    bool fullRange = false;
    int32_t colorMatrix = 0;
    int32_t pixelFormat = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rotation = 0;
    int32_t pitches[4] = {};
    // Bytes written to the file for this frame; 0 while it is in memory.
    int32_t storedSize = 0;
    int64_t timestamp = 0;
    // Where its planes start in the file once spilled.
    int64_t fileOffset = 0;
    // Held while in memory, null once spilled.
    IEkVideoFrame* frame = nullptr;
};

// The frames of one segment of a reversed video, oldest first. The newest
// frames stay in memory (the in-memory limit); older ones are spilled to a
// headerless temporary file as raw planes, rows with their padding. Frames
// come back newest first. The file is reused for later segments of the same
// conversion and deleted with the object.
class CEkVideoFrameCacheFile : public CEkRefCountedObjBase {
public:
    // Results of PopVideoFrameFromCache.
    enum PopResult : int32_t { Popped = 0, Empty = 1, Failed = 2 };

    CEkVideoFrameCacheFile();

    // Creates "reverseconvert_<n>.tmp" in folder (n counts files of the
    // process from 1) for reading and writing.
    bool OpenCacheFile(const CEkString& folder, int32_t inMemoryLimit);
    // Appends a frame, spilling the newest frame beyond the in-memory limit
    // that is still held. False for a null frame, a closed file or a failed
    // write (the cache is then unusable).
    bool PushFrame(IEkVideoFrame* frame, int64_t timestamp);
    // The newest frame (a new reference) and its timestamp, rebuilt from the
    // file when it was spilled. Failed on a seek or read that comes short.
    PopResult PopVideoFrameFromCache(IEkVideoFrameAllocator* allocator, IEkVideoFrame** frame,
                                     int64_t* timestamp);
    // Empties the records and moves back to the start of the file, for reuse.
    bool Rewind();
    // Releases held frames, closes and deletes the file.
    void DestroyCacheFile();

    CEkString fileName() const;
    size_t recordCount() const { return m_records.size(); }

private:
    ~CEkVideoFrameCacheFile() override;
    bool SpillRecord(SEkVideoFrameCacheRecord& record);
    bool ReadPlanes(const SEkVideoFrameCacheRecord& record, IEkVideoFrame* frame);
    void ClearRecords();

    std::deque<SEkVideoFrameCacheRecord> m_records;
    std::unique_ptr<CEkFile> m_file;
    std::unique_ptr<uint8_t[]> m_scratch;
    int32_t m_scratchSize = 0;
    int32_t m_inMemoryLimit = 0;
};
