/*
 * Lets engine threads share web data that has arrived and ask the manager for what is missing. A
 * caller looks for its slice or block, posts a request if it is absent, waits for the manager's
 * completion counter to move, and looks again. Slices are found as local files and guarded by a
 * shared lock with atomic counters, so many threads can look at once. Blocks live in memory behind
 * a plain mutex, because even reading one changes the order in which blocks are dropped.
 */
#include "engine/media/web/EkWebReaders.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/web/EkWebAVFileInfo.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/media/web/EkWebReaderManagerEvents.h"

void CEkBaseWebReader::postRequest(int32_t index, bool prefetch, int32_t* counterOut)
{
    // Read before the event is posted: a completion that comes before the caller starts to wait
    // then still shows as a change from this value. Read afterwards, it could be missed and the
    // caller would wait for nothing.
    if (counterOut)
        *counterOut = m_manager->completionCounter();
    CEkPlatformEventHandler::postEvent(
        m_manager, new CEkWebRequestEvent(this, index, prefetch ? 1 : 0, prefetch));
}

void CEkBaseWebReader::postCancel(int32_t index)
{
    CEkPlatformEventHandler::postEvent(m_manager, new CEkCancelWebRequestEvent(this, index));
}

// m_slices is declared before m_playlist, so it is sized while the parameter still owns the
// playlist. The table gets its full size here because a Slice holds atomics and cannot be moved,
// which rules out growing the vector later.
CEkSliceFilesWebReader::CEkSliceFilesWebReader(CEkWebReaderManager* manager,
                                               std::unique_ptr<CEkWebAVFileInfo> playlist)
    : CEkBaseWebReader(manager), m_slices(playlist->segments.size()),
      m_playlist(std::move(playlist))
{
    for (size_t i = 0; i < m_slices.size(); ++i) {
        m_slices[i].start = m_playlist->segments[i].start;
        m_slices[i].duration = m_playlist->segments[i].duration;
    }
}

CEkSliceFilesWebReader::~CEkSliceFilesWebReader() = default;

int32_t CEkSliceFilesWebReader::sliceCount() const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return int32_t(m_slices.size());
}

bool CEkSliceFilesWebReader::acquireSlice(int32_t index, int64_t* start, int64_t* duration,
                                          CEkString* localPath)
{
    const int64_t stamp = manager()->clockMilliseconds();
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (!validIndex(index))
        return false;
    Slice& slice = m_slices[size_t(index)];
    // Several readers stamp at once under the shared lock.
    slice.useStamp.store(stamp);
    if (slice.localPath.isEmpty())
        return false;
    // Counted while the lock is held, so a thread that takes the lock exclusively cannot find a
    // slice that was handed out but not yet counted. Each success needs one releaseSlice.
    slice.usageCount.fetch_add(1);
    if (start)
        *start = slice.start;
    if (duration)
        *duration = slice.duration;
    if (localPath)
        *localPath = slice.localPath;
    return true;
}

bool CEkSliceFilesWebReader::isSliceReady(int32_t index) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return validIndex(index) && !m_slices[size_t(index)].localPath.isEmpty();
}

// On false nothing was posted and counterOut is untouched, so the caller must not go on to wait.
bool CEkSliceFilesWebReader::requestSlice(int32_t index, bool prefetch, int32_t* counterOut)
{
    if (!validIndex(index))
        return false;
    const CEkString& url = m_playlist->segments[size_t(index)].url;
    if (!url.startsWith(CEkLatin1String("http://")) &&
        !url.startsWith(CEkLatin1String("https://"))) {
        ekWarning("Refused to fetch web slice of unsupported scheme: %s", url.toUtf8().constData());
        return false;
    }
    postRequest(index, prefetch, counterOut);
    return true;
}

void CEkSliceFilesWebReader::cancelSliceRequest(int32_t index)
{
    if (validIndex(index))
        postCancel(index);
}

void CEkSliceFilesWebReader::releaseSlice(int32_t index)
{
    if (!validIndex(index))
        return;
    // fetch_sub returns the count from before the subtraction: 1 is the proper last release, while
    // 0 or less means a release without a matching acquireSlice.
    if (m_slices[size_t(index)].usageCount.fetch_sub(1) <= 0)
        ekCritical("Web reader's usage counter was descreased below zero!");
}

int32_t CEkSliceFilesWebReader::sliceIndexAt(int64_t time) const
{
    return m_playlist->segmentIndexAt(time);
}

// The block count is rounded up: 2500000 bytes give 3 blocks, the last one holding 402848 bytes.
CEkRegionWebReader::CEkRegionWebReader(CEkWebReaderManager* manager, const CEkString& url,
                                       int64_t totalSize)
    : CEkBaseWebReader(manager), m_url(url), m_totalSize(totalSize),
      m_blockCount(int32_t((totalSize + kBlockSize - 1) / kBlockSize))
{
}

int64_t CEkRegionWebReader::blockLength(int32_t index) const
{
    return std::min(kBlockSize, m_totalSize - int64_t(index) * kBlockSize);
}

CEkByteArray CEkRegionWebReader::block(int32_t index)
{
    if (!validIndex(index))
        return CEkByteArray();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_blocks.find(index);
    if (found == m_blocks.end())
        return CEkByteArray();
    // splice moves the list node without copying it, so the iterator kept in m_blocks stays valid.
    m_recency.splice(m_recency.end(), m_recency, found->second);
    return found->second->data;
}

// Unlike block(), this leaves the recency order alone, so a mere check does not keep a block from
// being dropped.
bool CEkRegionWebReader::hasBlock(int32_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks.count(index) != 0;
}

int32_t CEkRegionWebReader::heldBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int32_t(m_blocks.size());
}

bool CEkRegionWebReader::requestBlock(int32_t index, bool prefetch, int32_t* counterOut)
{
    if (!validIndex(index))
        return false;
    postRequest(index, prefetch, counterOut);
    return true;
}

bool CEkRegionWebReader::blockRefused(int32_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_badAnswers.find(index);
    return found != m_badAnswers.end() && found->second >= 2;
}

// Takes the mutex itself, so it must not be called with the mutex held. A first bad answer creates
// the entry at 0 and raises it to 1; the second makes blockRefused true.
void CEkRegionWebReader::noteBadAnswer(int32_t index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_badAnswers[index];
}

void CEkRegionWebReader::storeAnswer(int64_t start, const CEkByteArray& body, int64_t firstByte,
                                     int64_t endByte)
{
    // Whole blocks only, from the first block boundary at or after the
    // answer's start, never past the bytes the body holds.
    int64_t position = std::max((start + kBlockSize - 1) / kBlockSize * kBlockSize, firstByte);
    // An answer starting at 1500000 is used from 2097152 on, which is byte 597152 of the body. The
    // end is also limited to the resource's size, so blockLength stays positive inside the loop.
    const int64_t end = std::min({endByte, start + int64_t(body.size()), m_totalSize});
    std::lock_guard<std::mutex> lock(m_mutex);
    while (position < end) {
        const int32_t index = int32_t(position / kBlockSize);
        const int64_t length = blockLength(index);
        // A block cut short by the end of the answer is left out. The resource's last block
        // passes, since its length is already the shorter one.
        if (position + length > end)
            break;
        CEkByteArray data = body.mid(int(position - start), int(length));
        auto found = m_blocks.find(index);
        if (found == m_blocks.end()) {
            m_recency.push_back(Block{index, std::move(data)});
            m_blocks[index] = std::prev(m_recency.end());
        }
        else {
            found->second->data = std::move(data);
            m_recency.splice(m_recency.end(), m_recency, found->second);
        }
        // A stored block clears its bad answers, so the count towards refusal starts again.
        m_badAnswers.erase(index);
        position += length;
    }
    trimBlocks();
}

// The caller holds the mutex. Going over 32 blocks trims down to 24, so the next few blocks stored
// need no trimming. The map entry goes first because its key is read from the list node.
void CEkRegionWebReader::trimBlocks()
{
    if (int32_t(m_blocks.size()) <= kBlockLimit)
        return;
    while (int32_t(m_blocks.size()) > kBlockLimit * 3 / 4) {
        m_blocks.erase(m_recency.front().index);
        m_recency.pop_front();
    }
}
