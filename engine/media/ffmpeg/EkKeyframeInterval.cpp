/*
 * Measures how far apart a video's key frames lie and, on request, collects their presentation
 * times in microseconds. A playlist gets its figure from a helper, while other paths are opened
 * with FFmpeg and read through the container's index. The largest gap is worked out first and
 * decides whether times are collected at all. Both end up in one reference-counted object, which
 * then answers queries about the key frames around a given time.
 */
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegInput.h"
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr AVRational kMicroseconds = {1, 1000000};
constexpr size_t kMeasuredGaps = 10;
constexpr size_t kOffsetCandidates = 4;

// The detection code fills the public fields directly before handing the object out. The private
// destructor leaves deletion to the reference count.
class CEkAVFileExtraInfo : public CEkLightUnknown, public IEkAVFileExtraInfo {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (object && iid == EkIID_IEkAVFileExtraInfo)
            return EkGetInterface(static_cast<IEkAVFileExtraInfo*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }

    bool HasKeyframeTimes() override { return keyframeTimesCollected; }
    int32_t GetMaxGopSize() override { return maxGopSize; }
    // A key frame exactly at the time counts as before it: with keys at 0, 2000000 and 4000000,
    // asking for 2000000 gives 2000000 and 4000000. A side without a key frame stays -1 and the
    // call still returns true; false means no times are held. Either output may be null.
    bool FindKeyframes(int64_t time, int64_t* before, int64_t* after) override
    {
        if (before)
            *before = -1;
        if (after)
            *after = -1;
        if (keyframeTimes.empty())
            return false;
        const auto above = keyframeTimes.upper_bound(time);
        if (after && above != keyframeTimes.end())
            *after = above->first;
        if (before && above != keyframeTimes.begin())
            *before = std::prev(above)->first;
        return true;
    }

    int32_t maxGopSize = 0;
    // Key-frame time to the number of index entries since the previous one.
    std::map<int64_t, int32_t> keyframeTimes;
    bool keyframeTimesCollected = false;

private:
    ~CEkAVFileExtraInfo() override = default;
};

std::vector<int> keyframeEntries(AVStream* stream)
{
    std::vector<int> keys;
    const int count = avformat_index_get_entries_count(stream);
    for (int i = 0; i < count; ++i)
        if (avformat_index_get_entry(stream, i)->flags & AVINDEX_KEYFRAME)
            keys.push_back(i);
    return keys;
}

// Counts index entries, not time, over at most the first ten gaps: keys at 0, 12, 24 and 60 give
// 36. Fewer than two keys give 0.
int32_t largestEarlyGap(const std::vector<int>& keys)
{
    int32_t largest = 0;
    for (size_t i = 1; i < keys.size() && i <= kMeasuredGaps; ++i)
        largest = std::max(largest, keys[i] - keys[i - 1]);
    return largest;
}

// Ticks to add to index timestamps (decoding times) to get presentation
// times, for streams whose index starts before zero: what the first key
// packet shows, else the start time's distance from the first entry. All in
// 64 bits: a late start in a fine time base overflows 32.
int64_t presentationOffset(AVFormatContext* context, AVStream* stream, const std::vector<int>& keys)
{
    const int64_t first = avformat_index_get_entry(stream, 0)->timestamp;
    if (stream->nb_frames <= 0 || first >= 0 || keys.empty())
        return 0;
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The fallback estimate: a first entry at -1024 with a start time of 0 gives 1024. It stands
    // if the seek fails or no packet improves on it.
    int64_t offset = start - first;
    const int64_t seekTo =
        avformat_index_get_entry(stream, keys[keys.size() > 1 ? 1 : 0])->timestamp;
    if (av_seek_frame(context, stream->index, seekTo, 0) < 0)
        return offset;
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(context, packet) >= 0) {
        // Packets are skipped up to the stream's first key packet, and that one alone is examined.
        // Its decoding time must equal one of the first four key entries, which ties it to the
        // index: an entry at 11264 whose packet is shown at 12288 gives an offset of 1024.
        const bool key = packet->stream_index == stream->index && (packet->flags & AV_PKT_FLAG_KEY);
        if (key) {
            for (size_t i = 0; i < keys.size() && i < kOffsetCandidates; ++i) {
                const int64_t entry = avformat_index_get_entry(stream, keys[i])->timestamp;
                if (packet->dts == entry && packet->pts != AV_NOPTS_VALUE &&
                    packet->pts > packet->dts)
                    offset = packet->pts - packet->dts;
            }
            av_packet_unref(packet);
            break;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return offset;
}

void fillKeyframeTimes(AVFormatContext* context, AVStream* stream, const std::vector<int>& keys,
                       CEkAVFileExtraInfo* info)
{
    const int64_t offset = presentationOffset(context, stream, keys);
    // Starting at -1 makes a key at entry 0 count as 1, so keys at 0 and 12 store 1 and 12.
    int previous = -1;
    for (int key : keys) {
        const int64_t timestamp = avformat_index_get_entry(stream, key)->timestamp;
        const int64_t time = av_rescale_q(offset + timestamp, stream->time_base, kMicroseconds);
        // emplace() keeps the earlier key when two land on the same microsecond.
        info->keyframeTimes.emplace(time, key - previous);
        previous = key;
    }
}

} // namespace

// True means the file could be opened, not that a gap was found: without a video stream or an
// index the object reports a gap of 0. On false the result pointer is left untouched. The caller
// owns the reference it receives.
bool DetectVideoFileKeyframeInterval(const CEkString& path, bool collectKeyframeTimes,
                                     IEkAVFileExtraInfo** result)
{
    if (!result || path.isEmpty())
        return false;
    if (EkIsPlaylistPath(path)) {
        // Playlists never list their keyframe times.
        const int32_t gopSize = EkPlaylistGopSize(path);
        if (gopSize <= 0)
            return false;
        auto* info = new CEkAVFileExtraInfo;
        info->maxGopSize = gopSize;
        *result = info;
        return true;
    }
    const CEkString prefix("file://");
    const CEkString local = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
    CEkFFmpegInput input;
    const int opened = input.open(local);
    if (opened < 0) {
        ekCritical("avformat_open_input() for %s failed due to: %s", local.toUtf8().constData(),
                   EkAVErrorText(opened).c_str());
        return false;
    }
    AVFormatContext* context = input.context();
    auto* info = new CEkAVFileExtraInfo;
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* stream = index >= 0 ? context->streams[index] : nullptr;
    if (stream && stream->nb_frames > 0 && avformat_index_get_entries_count(stream) > 0) {
        const std::vector<int> keys = keyframeEntries(stream);
        info->maxGopSize = largestEarlyGap(keys);
        // A gap of 1 means the measured keys are direct neighbours, and 0 that there are fewer
        // than two. Both skip the times, and with them the extra seek and read.
        if (collectKeyframeTimes && info->maxGopSize > 1)
            fillKeyframeTimes(context, stream, keys, info);
    }
    // Records that times were asked for, even if the map stayed empty; FindKeyframes() then
    // returns false.
    info->keyframeTimesCollected = collectKeyframeTimes;
    *result = info;
    return true;
}
