/*
 * Feeds FFmpeg the bytes of a web resource from the blocks that a region reader downloads.
 * create() asks the server for the size first, because the region reader is obtained by path and
 * size. After that read() puts each request together from consecutive blocks, waiting for those
 * not yet there, while seek() just moves m_position. Each block that is read also triggers
 * requests for the blocks after it.
 */
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/web/EkWebReaderManager.h"

#include <QUrl>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cstring>

namespace {

// Blocks asked for ahead of the one being read: several transfers in flight
// keep the connection busy, well within the blocks a reader keeps.
constexpr int32_t kPrefetchDepth = 4;

// A server that accepts the connection and then says nothing must not hold
// the opening thread for ever.
constexpr const char* kSizeQueryTimeoutMicroseconds = "10000000";

// FFmpeg polls this while it blocks on the network; a nonzero result makes the blocked call give
// up, so an engine abort also ends the size query.
int abortRequested(void* opaque)
{
    return static_cast<CEkWebReaderManager*>(opaque)->abortWaits() ? 1 : 0;
}

// The resource's size as FFmpeg's own HTTP client reports it; <= 0 when
// unknown (logged).
int64_t querySize(const CEkString& path, const QByteArray& url, CEkWebReaderManager* manager)
{
    AVIOContext* context = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", kSizeQueryTimeoutMicroseconds, 0);
    const AVIOInterruptCB interrupt{abortRequested, manager};
    const int opened = avio_open2(&context, url.constData(), AVIO_FLAG_READ, &interrupt, &options);
    // avio_open2() leaves the options it did not use in the dictionary, so it is freed whether or
    // not the opening worked.
    av_dict_free(&options);
    if (opened < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(opened, text, sizeof(text));
        ekCritical("avio_open() failed for %s due to:%s", path.toUtf8().constData(), text);
        return -1;
    }
    // AVSEEK_SIZE asks for the size without moving; a protocol that has no seek callback counts as
    // one of unknown size.
    const int64_t size = context->seek ? context->seek(context->opaque, 0, AVSEEK_SIZE) : -1;
    avio_closep(&context);
    if (size <= 0)
        ekCritical("Invalid web asset size!");
    return size;
}

} // namespace

CEkRegionWebReaderFFMpegIO::CEkRegionWebReaderFFMpegIO(CEkRegionWebReader* reader)
    : CEkBaseCustomFFMpegIO(reader->url()), m_reader(reader)
{
    // The counted reference in create() ends with that function, so this object takes its own and
    // gives it back in the destructor.
    m_reader->addRef();
}

CEkRegionWebReaderFFMpegIO::~CEkRegionWebReaderFFMpegIO()
{
    m_reader->release();
}

std::unique_ptr<CEkRegionWebReaderFFMpegIO>
CEkRegionWebReaderFFMpegIO::create(const CEkString& path, CEkWebReaderManager* manager,
                                   int32_t bufferSize)
{
    if (path.isEmpty() || !manager || !isProperBufferSize(bufferSize))
        return nullptr;
    // FFmpeg takes a plain C string, so spaces and non-ASCII characters are percent-encoded; the
    // region reader is still looked up by the path as given.
    const QByteArray url = QUrl(path.toQString()).toEncoded(QUrl::FullyEncoded);
    const int64_t size = querySize(path, url, manager);
    if (size <= 0)
        return nullptr;
    CEkCountedRef<CEkRegionWebReader> reader = manager->getRegionReader(path, size);
    std::unique_ptr<CEkRegionWebReaderFFMpegIO> io(new CEkRegionWebReaderFFMpegIO(reader.get()));
    if (!io->createIOContext(bufferSize))
        return nullptr;
    return io;
}

// Copies from the one block that holds the position, so the result may be shorter than wanted and
// read() calls again for the rest. With blocks of 1000 bytes, position 2500 and 800 wanted, block
// 2 gives 500 bytes from offset 500, and the next call starts at block 3. A result of 0 comes with
// the error set.
int64_t CEkRegionWebReaderFFMpegIO::copyFromBlock(uint8_t* buffer, int64_t position, int64_t wanted,
                                                  int32_t* error)
{
    const int32_t index = int32_t(position / m_reader->blockSize());
    const int64_t offset = position % m_reader->blockSize();
    CEkByteArray data = m_reader->block(index);
    // The end of a wait does not prove that the block arrived, so it is looked up again until it
    // has data, is refused or the wait fails.
    while (data.isEmpty()) {
        if (m_reader->blockRefused(index)) {
            ekCritical("No usable data for block %d of web resource %s", index,
                       path().toUtf8().constData());
            *error = AVERROR_INVALIDDATA;
            return 0;
        }
        int32_t counter = 0;
        if (!m_reader->requestBlock(index, false, &counter)) {
            *error = -1;
            return 0;
        }
        // Asked for before the wait, so that the following blocks download alongside this one.
        prefetchAfter(index);
        if (!m_reader->manager()->waitForCompletion(counter)) {
            *error = AVERROR_EXIT;
            return 0;
        }
        data = m_reader->block(index);
    }
    // A block already held (an earlier prefetch) still moves the window on.
    prefetchAfter(index);
    // Blocks are stored whole, but never copy past what one holds.
    const int64_t available = std::min<int64_t>(int64_t(data.size()) - offset, wanted);
    if (available <= 0) {
        *error = AVERROR_INVALIDDATA;
        return 0;
    }
    std::memcpy(buffer, data.constData() + offset, size_t(available));
    return available;
}

void CEkRegionWebReaderFFMpegIO::prefetchAfter(int32_t index)
{
    if (index == m_prefetchedAfter)
        return;
    // Many small reads fall into one block; remembering it keeps them from checking the same
    // window again.
    m_prefetchedAfter = index;
    // The window is cut at the last block: for block 7 of 10 it ends at 9, so 8 and 9 are
    // requested.
    const int32_t last = std::min(index + kPrefetchDepth, m_reader->blockCount() - 1);
    for (int32_t next = index + 1; next <= last; ++next) {
        if (!m_reader->hasBlock(next))
            m_reader->requestBlock(next, true);
    }
}

int32_t CEkRegionWebReaderFFMpegIO::read(uint8_t* buffer, int32_t size)
{
    const int64_t total = m_reader->totalSize();
    if (m_position >= total)
        return AVERROR_EOF;
    if (size <= 0)
        return 0;
    const int64_t wanted = std::min<int64_t>(size, total - m_position);
    int64_t copied = 0;
    while (copied < wanted) {
        int32_t error = 0;
        const int64_t got =
            copyFromBlock(buffer + copied, m_position + copied, wanted - copied, &error);
        // m_position has not moved yet, so after a failure the same read can be repeated from its
        // start.
        if (got <= 0)
            return error;
        copied += got;
    }
    m_position += copied;
    return int32_t(copied);
}

int64_t CEkRegionWebReaderFFMpegIO::seek(int64_t offset, int32_t whence)
{
    const int64_t total = m_reader->totalSize();
    // A size query leaves the position alone.
    if (whence & AVSEEK_SIZE)
        return total;
    int64_t target;
    // AVSEEK_FORCE is a modifier that may be combined with the origin, so it is masked out first.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_CUR:
        target = offset + m_position;
        break;
    case SEEK_END:
        target = offset + total;
        break;
    default:
        target = offset;
        break;
    }
    // The end itself is a valid target; the next read there reports AVERROR_EOF.
    if (target < 0 || target > total)
        return -1;
    m_position = target;
    return target;
}
