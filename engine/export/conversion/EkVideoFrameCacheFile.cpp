/*
 * Keeps a segment's frames as a stack whose older part lies on disk, so that a long segment need
 * not fit in memory. PushFrame adds a record and may spill one older frame; PopVideoFrameFromCache
 * takes the last record and hands out its frame, or rebuilds it from the file at the record's
 * offset. OpenCacheFile must succeed first. Spills are written at the file's current position,
 * which reading moves, so once popping has begun Rewind has to come before the next push.
 */
#include "engine/export/conversion/EkVideoFrameCacheFile.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Names are never reused within a process, so two conversions cannot meet.
std::atomic<int32_t> g_cacheFileCounter{0};

int64_t PlaneBytes(const SEkVideoFrameCacheRecord& record, int plane)
{
    // Widened before the multiplication, so that a large plane does not overflow 32 bits. For a
    // YUV 4:2:0 frame of 1080 rows with a chroma pitch of 960, a chroma plane has 540 rows and
    // takes 518400 bytes.
    return int64_t(EkcPlaneHeightOfPixelFormat(record.pixelFormat, record.height, plane)) *
           record.pitches[plane];
}

} // namespace

CEkVideoFrameCacheFile::CEkVideoFrameCacheFile() = default;

CEkVideoFrameCacheFile::~CEkVideoFrameCacheFile()
{
    DestroyCacheFile();
}

CEkString CEkVideoFrameCacheFile::fileName() const
{
    return m_file ? m_file->fileName() : CEkString();
}

bool CEkVideoFrameCacheFile::OpenCacheFile(const CEkString& folder, int32_t inMemoryLimit)
{
    // Nothing is put between folder and name, so folder has to end with its separator.
    CEkString name = folder;
    name += "reverseconvert_";
    name += CEkString::number(++g_cacheFileCounter);
    name += ".tmp";
    auto file = std::make_unique<CEkFile>(name);
    if (!file->open(CEkIODevice::ReadWrite | CEkIODevice::Truncate)) {
        ekCritical() << "open cache file failed!";
        return false;
    }
    m_file = std::move(file);
    m_inMemoryLimit = std::max(inMemoryLimit, 0);
    ClearRecords();
    return true;
}

bool CEkVideoFrameCacheFile::SpillRecord(SEkVideoFrameCacheRecord& record)
{
    SEkImagePlanes planes;
    record.frame->GetHostPlanes(&planes);
    const int64_t start = m_file->pos();
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(record.pixelFormat); ++plane) {
        const int64_t bytes = PlaneBytes(record, plane);
        if (m_file->write(reinterpret_cast<const char*>(planes.planes[plane]), bytes) != bytes) {
            ekCritical() << "Failed to write cache file " << m_file->fileName() << ": "
                         << m_file->errorString();
            return false;
        }
    }
    record.fileOffset = start;
    record.storedSize = int32_t(m_file->pos() - start);
    // The reference is given up only when all planes are written; after a failed write the record
    // still owns the frame and ClearRecords releases it.
    record.frame->Release();
    record.frame = nullptr;
    return true;
}

bool CEkVideoFrameCacheFile::PushFrame(IEkVideoFrame* frame, int64_t timestamp)
{
    if (!frame) {
        ekCritical() << "input frame is null!";
        return false;
    }
    if (!m_file || !m_file->isOpen()) {
        ekCritical() << "cache file not opened!";
        return false;
    }
    // At most one frame goes to disk per push: the newest held one beyond
    // the in-memory limit.
    int32_t skipped = 0;
    // With a limit of 2 and frames A, B and C held, pushing D passes over C and B and spills A;
    // pushing E then spills B, so frames reach the file oldest first.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        if (skipped < m_inMemoryLimit) {
            ++skipped;
            continue;
        }
        if (record->frame) {
            if (!SpillRecord(*record))
                return false;
            break;
        }
    }

    SEkVideoFrameCacheRecord record;
    int32_t matrix = 0;
    EkGetVideoFrameYuvColorInfo(frame, &matrix, &record.fullRange);
    record.colorMatrix = matrix;
    record.pixelFormat = frame->GetPixelFormat();
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    record.width = position.width;
    record.height = position.height;
    record.rotation = frame->GetDisplayRotation();
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    std::copy(planes.lineSizes, planes.lineSizes + 4, record.pitches);
    record.timestamp = timestamp;
    // A placeholder until SpillRecord stores the real offset; it is not read while the frame is in
    // memory.
    record.fileOffset = int64_t(m_records.size());
    frame->AddRef();
    record.frame = frame;
    m_records.push_back(record);
    return true;
}

bool CEkVideoFrameCacheFile::ReadPlanes(const SEkVideoFrameCacheRecord& record,
                                        IEkVideoFrame* frame)
{
    if (!m_file->seek(record.fileOffset)) {
        ekCritical() << "Failed to seek cache file " << m_file->fileName() << ": "
                     << m_file->errorString();
        return false;
    }
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(record.pixelFormat); ++plane) {
        const int64_t bytes = PlaneBytes(record, plane);
        const int32_t pitch = record.pitches[plane];
        const bool samePitch = planes.lineSizes[plane] == pitch;
        // The new frame's pitch may differ from the cached one. The plane then goes through a
        // scratch buffer, which grows when needed and is kept for later frames.
        if (!samePitch && m_scratchSize < bytes) {
            m_scratch.reset(new uint8_t[bytes]);
            m_scratchSize = int32_t(bytes);
        }
        uint8_t* target = samePitch ? planes.planes[plane] : m_scratch.get();
        if (m_file->read(reinterpret_cast<char*>(target), bytes) != bytes) {
            ekCritical() << "Failed to read cache file " << m_file->fileName() << ": "
                         << m_file->errorString();
            return false;
        }
        if (samePitch)
            continue;
        const uint32_t rows = EkcPlaneHeightOfPixelFormat(record.pixelFormat, record.height, plane);
        // With 2048 stored bytes per row and 1920 in the new frame, 1920 are copied; the smaller
        // pitch keeps the copy inside both rows.
        const int32_t rowBytes = std::min(pitch, planes.lineSizes[plane]);
        for (uint32_t row = 0; row < rows; ++row)
            memcpy(planes.planes[plane] + int64_t(row) * planes.lineSizes[plane],
                   m_scratch.get() + int64_t(row) * pitch, rowBytes);
    }
    return true;
}

CEkVideoFrameCacheFile::PopResult
CEkVideoFrameCacheFile::PopVideoFrameFromCache(IEkVideoFrameAllocator* allocator,
                                               IEkVideoFrame** frame, int64_t* timestamp)
{
    if (!frame || !timestamp)
        return Failed;
    *frame = nullptr;
    if (m_records.empty())
        return Empty;
    SEkVideoFrameCacheRecord record = m_records.back();
    // The record leaves the list before its frame is restored, so a frame that fails is not tried
    // again by the next call.
    m_records.pop_back();
    // The record's reference passes to the caller, hence no AddRef.
    if (record.frame) {
        *frame = record.frame;
        *timestamp = record.timestamp;
        return Popped;
    }
    if (!m_file || !m_file->isOpen()) {
        ekCritical() << "PopVideoFrameFromCache the cache file is invalid!";
        return Failed;
    }
    IEkVideoFrame* restored = nullptr;
    SEkImagePosition size;
    size.width = record.width;
    size.height = record.height;
    if (!allocator || EkFailed(allocator->AllocateVideoFrame(record.pixelFormat, size, {1, 1},
                                                             {1, 1}, record.rotation, &restored))) {
        ekCritical() << "PopVideoFrameFromCache AllocateVideoFrame failed!";
        return Failed;
    }
    if (!ReadPlanes(record, restored)) {
        restored->Release();
        return Failed;
    }
    // The allocator is not told the colour matrix or range, so a rebuilt frame gets them here; a
    // frame that stayed in memory still has its own.
    EkSetVideoFrameYuvColorInfo(restored, record.colorMatrix, record.fullRange ? 1 : 0);
    *frame = restored;
    *timestamp = record.timestamp;
    return Popped;
}

bool CEkVideoFrameCacheFile::Rewind()
{
    ClearRecords();
    // The file is not shortened: new spills overwrite the old bytes, which no record points to any
    // more.
    if (m_file && m_file->seek(0))
        return true;
    ekCritical() << "Failed to rewind cache file " << fileName();
    return false;
}

void CEkVideoFrameCacheFile::ClearRecords()
{
    for (SEkVideoFrameCacheRecord& record : m_records) {
        if (record.frame)
            record.frame->Release();
    }
    m_records.clear();
}

void CEkVideoFrameCacheFile::DestroyCacheFile()
{
    ClearRecords();
    m_scratch.reset();
    m_scratchSize = 0;
    if (!m_file)
        return;
    // Closed first, since some platforms refuse to delete an open file.
    if (m_file->isOpen())
        m_file->close();
    m_file->remove();
    m_file.reset();
}
