/*
 * Keeps decoded frames ready for backward playback by running jobs over the stretch before the
 * oldest queued frame. frameForBackwardRequest() takes a frame from the queue, asks for a refill
 * and waits on m_idle when nothing fits; customEvent() runs the job, which decodes oldest first
 * and queues newest first. m_frontier is the time below which frames are still to be decoded, and
 * the mutex guards it and the queue. One job is outstanding at a time, and outside a job the
 * frontier changes only while m_idle is set.
 */
#include "engine/media/ffmpeg/EkDecodeFrameWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkReplyEvent.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr uint32_t kWaitMs = 5000;
// Times are in microseconds, so a refill aims 100 ms before the request or the frontier.
constexpr int64_t kJobLead = 100000;
constexpr int64_t kMaxJobTolerance = 10000;
constexpr int64_t kFrontierTouch = 1000;
constexpr int64_t kJumpDistance = 1000000;
constexpr int64_t kLastFrameDuration = INT32_MAX;

class CEkDecodeFrameWorkerEvent : public CEkReplyEvent {
public:
    CEkDecodeFrameWorkerEvent(CEkSyncEvent* idle, int64_t start, int64_t tolerance)
        : CEkReplyEvent(CEkDecodeFrameWorker::kJobEvent, idle), start(start), tolerance(tolerance)
    {
    }
    int64_t start;
    int64_t tolerance;
};

} // namespace

CEkDecodeFrameWorker::CEkDecodeFrameWorker(CEkFFmpegVideoReader* reader) : m_reader(reader) {}

CEkDecodeFrameWorker::~CEkDecodeFrameWorker()
{
    for (QueuedFrame& entry : m_queue)
        av_frame_free(&entry.frame);
}

AVFrame* CEkDecodeFrameWorker::takeFrame(int64_t time, int64_t* frameTime)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    while (!m_queue.empty()) {
        QueuedFrame& front = m_queue.front();
        if (front.time <= time && time < front.time + front.duration) {
            *frameTime = front.time;
            // The entry stays queued and the caller frees its own clone, so a second request
            // within the same frame succeeds too.
            return av_frame_clone(front.frame);
        }
        // The front is the newest frame; playback going backward has passed it, and an older one
        // may fit.
        av_frame_free(&front.frame);
        m_queue.pop_front();
    }
    return nullptr;
}

void CEkDecodeFrameWorker::postJob(int64_t start, int64_t tolerance)
{
    // Reset before posting: a job that finished first would otherwise have its signal wiped out.
    m_idle.reset();
    CEkObject::postEvent(this, new CEkDecodeFrameWorkerEvent(&m_idle, start, tolerance));
}

void CEkDecodeFrameWorker::requestRefill(int64_t time, int64_t tolerance)
{
    if (!idle())
        return;
    int64_t start = time - kJobLead;
    const int64_t jobTolerance = std::min(tolerance, kMaxJobTolerance);
    bool framesBeforeFrontier = false;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        if (m_queue.size() >= m_queueLimit / 2)
            return;
        // For a request at 5000000 with tolerance 10000 and a frontier of 5200000, the frontier
        // becomes 5011001 and runJob() ends at 5010001. A frame at exactly 5000000 compares there
        // as 5010000, just under the end, so it is kept; the 1 added makes the difference.
        if (m_frontier != EkNoTime) {
            // A request older than every queued frame moves the frontier back
            // to just past it: the job then decodes the frame showing at the
            // request, which stands until the frontier. At the request itself
            // that frame would be left out (a request on a frame's own time)
            // or end before it (a request inside a frame).
            if (m_frontier > time)
                m_frontier = std::min(m_frontier, time + jobTolerance + kFrontierTouch + 1);
            else
                start = m_frontier - kJobLead;
            framesBeforeFrontier = m_frontier > 0;
        }
    }
    // Near the start the last job begins at 0: the first frames of a long
    // first group of pictures would never be queued otherwise.
    if (start > 0 || framesBeforeFrontier)
        postJob(std::max<int64_t>(start, 0), jobTolerance);
}

void CEkDecodeFrameWorker::computeFirstGopDuration()
{
    AVStream* stream = m_reader->stream();
    const int entries = avformat_index_get_entries_count(stream);
    if (stream->nb_frames <= 0 || entries <= 0)
        return;
    std::vector<int64_t> keys;
    for (int i = 0; i < entries && keys.size() < 2; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (entry->flags & AVINDEX_KEYFRAME)
            keys.push_back(entry->timestamp);
    }
    if (keys.size() < 2)
        return;
    // Measured from 0 unless the first key frame is negative: keys at -512 and 12288 give 12800
    // ticks, which is 1000000 in a 1/12800 time base.
    const int64_t ticks = keys[1] - (keys[0] < 0 ? keys[0] : 0);
    m_firstGopDuration = av_rescale_q(ticks, stream->time_base, AVRational{1, 1000000});
    ekDebug("frist gop duration:%lld", (long long)m_firstGopDuration);
}

AVFrame* CEkDecodeFrameWorker::frameForBackwardRequest(int64_t time, int64_t tolerance,
                                                       int64_t* frameTime)
{
    int64_t frontier;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        frontier = m_frontier;
    }
    if (frontier != EkNoTime) {
        // Within a second of the frontier the queue is kept, unless the request lies at or past
        // the end of its newest frame, where no queued frame can serve it.
        if (std::llabs(time - frontier) < kJumpDistance) {
            int64_t newestEnd;
            {
                std::lock_guard<std::mutex> locker(m_mutex);
                newestEnd =
                    m_queue.empty() ? m_frontier : m_queue.front().time + m_queue.front().duration;
            }
            if (time >= newestEnd)
                reset();
        }
        else {
            ekDebug("Cleanup:%lld last decode time stamp:%lld", (long long)time,
                    (long long)frontier);
            reset();
        }
    }
    if (m_firstGopDuration == EkNoTime)
        computeFirstGopDuration();
    AVFrame* frame = nullptr;
    // After a reset nothing is queued, so the first job aims at the request itself and the caller
    // waits for it.
    if (m_state == -1) {
        if (idle())
            postJob(time, tolerance);
        m_idle.wait(kWaitMs);
        frame = takeFrame(time, frameTime);
        requestRefill(time, tolerance);
    }
    else {
        frame = takeFrame(time, frameTime);
        if (!frame) {
            m_idle.wait(kWaitMs);
            frame = takeFrame(time, frameTime);
        }
        requestRefill(time, tolerance);
        // The job that was running did not bring the frame; the refill just requested still may.
        if (!frame) {
            m_idle.wait(kWaitMs);
            frame = takeFrame(time, frameTime);
        }
    }
    if (m_state == -1)
        m_state = 0;
    return frame;
}

void CEkDecodeFrameWorker::reset()
{
    if (!idle()) {
        m_state = 1;
        // A job stopped only after its current frame; it must not share the
        // demuxer with the reader's next operation, so the wait goes on.
        if (!m_idle.wait(kWaitMs)) {
            ekWarning("Decode-ahead job still running after %u ms; waiting for it", kWaitMs);
            m_idle.wait();
        }
    }
    // Taken only now: the job needs this mutex to queue its frames, so waiting above with it held
    // would deadlock.
    std::lock_guard<std::mutex> locker(m_mutex);
    for (QueuedFrame& entry : m_queue)
        av_frame_free(&entry.frame);
    m_queue.clear();
    m_frontier = EkNoTime;
    m_firstGopDuration = EkNoTime;
    m_state = -1;
}

void CEkDecodeFrameWorker::customEvent(CEkEvent* event)
{
    if (event->type() != kJobEvent)
        return;
    auto* job = static_cast<CEkDecodeFrameWorkerEvent*>(event);
    runJob(job->start, job->tolerance);
    // Reached after runJob()'s early returns too; without the reply m_idle would stay reset and no
    // further job would be posted.
    job->reply();
}

void CEkDecodeFrameWorker::runJob(int64_t start, int64_t tolerance)
{
    if (!m_reader->seekDemuxer(start, CEkFFmpegVideoReader::SeekMargin::Worker))
        return;
    int64_t frontier;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        frontier = m_frontier;
    }
    // With a frontier of 1000000 the end is 999000: a frame at 960000 lasting 40000 passes it, so
    // decoding stops without fetching the next one.
    const int64_t end = frontier != EkNoTime ? frontier - kFrontierTouch : start;
    // Oldest first; at most the queue limit.
    std::deque<QueuedFrame> batch;
    bool firstFrameKept = true;
    bool reachedEnd = true;
    for (;;) {
        SEkDecodedFrame decoded = m_reader->decodeNextFrame(EkNoTime, false);
        if (!decoded.frame)
            break;
        const int64_t t = decoded.time != EkNoTime ? decoded.time : start;
        const int64_t d = m_reader->frameDuration(decoded.frame);
        const bool pastEnd = t + tolerance > end || t + tolerance == end;
        // With a frontier this frame belongs to the newer side and is dropped; without one it is
        // the frame the request wants, so it is kept as the batch's last.
        if (pastEnd && frontier != EkNoTime) {
            av_frame_free(&decoded.frame);
            reachedEnd = false;
            break;
        }
        batch.push_back({decoded.frame, t, d});
        if (pastEnd || t + d > end) {
            reachedEnd = false;
            break;
        }
        if (batch.size() > m_queueLimit) {
            av_frame_free(&batch.front().frame);
            batch.pop_front();
            firstFrameKept = false;
        }
        // Checked after each frame kept, so reset() waits for about one decode. The partial batch
        // is still queued, and reset() then frees it.
        if (m_state == 1) {
            reachedEnd = false;
            break;
        }
    }
    if (batch.empty())
        return;
    // The stream ran out, so its last frame stands for later times too; the loop below shortens it
    // again when a newer frontier is known.
    if (reachedEnd)
        batch.back().duration = kLastFrameDuration;
    QueuedFrame& oldest = batch.front();
    // A trimmed batch no longer begins with the first frame decoded, hence firstFrameKept. A frame
    // at 40000 lasting 40000 becomes one at 0 lasting 80000.
    if (m_firstGopDuration != EkNoTime && firstFrameKept &&
        oldest.time + tolerance < m_firstGopDuration) {
        // The first frame of the file reaches back to time 0.
        oldest.duration += oldest.time;
        oldest.time = 0;
    }
    std::lock_guard<std::mutex> locker(m_mutex);
    // Newest first, so that m_frontier is the next newer frame's time at each step: with it at
    // 1000000, an entry at 900000 whose packet says 40000 gets 100000.
    for (auto entry = batch.rbegin(); entry != batch.rend(); ++entry) {
        // A frame stands until the next newer one, whatever its packet says:
        // frames of a variable rate leave gaps that belong to the older one.
        if (m_frontier != EkNoTime && m_frontier > entry->time)
            entry->duration = m_frontier - entry->time;
        else if (entry->duration <= 0)
            entry->duration = start + tolerance - entry->time;
        ekDebug("decodec timestamp:%lld duraiton:%lld", (long long)entry->time,
                (long long)entry->duration);
        if (m_queue.size() < m_queueLimit) {
            m_queue.push_back(*entry);
            m_frontier = entry->time;
        }
        else {
            // The older frames are dropped without moving the frontier, so a later job can decode
            // them again.
            av_frame_free(&entry->frame);
        }
    }
}
