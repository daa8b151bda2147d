/*
 * Turns a parsed web playlist into the same media record that file probing yields, and reads its
 * group of pictures size. Each function parses the playlist anew and keeps nothing between calls.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/media/web/EkWebAVFileInfo.h"

#include <algorithm>
#include <memory>

namespace {

// What a live playlist reports as its length.
constexpr int64_t kLiveDuration = 86400000000;

} // namespace

bool EkGetPlaylistAVFileInfo(const CEkString& path, SEkAVFileInfo* info)
{
    *info = SEkAVFileInfo();
    const std::unique_ptr<CEkWebAVFileInfo> playlist(CEkWebAVFileInfo::parse(path, true));
    if (!playlist)
        return false;
    // The live value is 24 x 3600 x 1000000 microseconds; it replaces whatever duration the
    // playlist itself gives.
    const int64_t duration = playlist->live ? kLiveDuration : playlist->duration;
    info->mediaType = playlist->mediaType;
    info->videoStreamCount = playlist->videoStreamCount;
    // An audio-only playlist leaves the video record at its reset values.
    if (info->videoStreamCount > 0) {
        SEkVideoStreamInfo& video = info->videoStreamInfo;
        video.duration = duration;
        video.width = playlist->width;
        video.height = playlist->height;
        // Codec kind, bit depth and transfer are fixed values here, not read from the playlist.
        video.codecKind = EkVideoCodecOther;
        video.pixelAspectRatio = playlist->pixelAspectRatio;
        video.frameRate = playlist->frameRate;
        video.displayRotation = playlist->displayRotation;
        video.bitDepth = 8;
        video.hdrTransfer = EkHdrTransferSdr;
    }
    // The clamp keeps the loop inside the fixed array: ten streams are recorded as eight.
    info->audioStreamCount = std::min(playlist->audioStreamCount, EkMaxProbedAudioStreams);
    for (int32_t i = 0; i < info->audioStreamCount; ++i) {
        SEkAudioStreamInfo& audio = info->audioStreamInfo[i];
        audio.duration = duration;
        audio.sampleRate = playlist->sampleRate;
        audio.channelCount = playlist->channelCount;
    }
    info->duration = duration;
    return true;
}

int32_t EkPlaylistGopSize(const CEkString& path)
{
    const std::unique_ptr<CEkWebAVFileInfo> playlist(CEkWebAVFileInfo::parse(path, true));
    // A size of zero or less counts as not given.
    return playlist && playlist->gopSize > 0 ? playlist->gopSize : -1;
}
