#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "engine/media/audio/EkAudioDeviceFormat.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"

#include <algorithm>

namespace {

// The sample rate of a file's first audio stream; 0 when it has none.
int32_t probedAudioRate(const CEkString& path)
{
    SEkAVFileInfo info;
    if (!EkGetAVFileInfo(path, &info, false, 0, nullptr) || info.audioStreamCount <= 0)
        return 0;
    return info.audioStreamInfo[0].sampleRate;
}

// The rate the timeline's audio most likely has: that of the first clip of
// the first audio track with clips, else of the first audio file clip that
// has sound; 0 when none does.
int32_t candidateSampleRate(const CEkStreamingTimeline::TrackArray& tracks)
{
    for (const std::unique_ptr<CEkStreamingTrack>& track : tracks) {
        if (track->clips.empty())
            continue;
        if (const int32_t rate = probedAudioRate(track->clips.begin()->second->filePath))
            return rate;
        break;
    }
    for (const std::unique_ptr<CEkStreamingTrack>& track : tracks) {
        for (const auto& entry : track->clips) {
            if (entry.second->mediaType != EkEngineMediaAudio)
                continue;
            if (const int32_t rate = probedAudioRate(entry.second->filePath))
                return rate;
        }
    }
    return 0;
}

} // namespace

void CEkStreamingTimeline::chooseAudioOutputSettings(const CEkAbstractAudioOutputDeviceInfo* device)
{
    if (!device)
        return;
    SEkAudioDeviceFormat format;
    EkNearestSupportedAudioDeviceFormat(&format, device);
    m_outputAudioResolution = EkAudioDeviceFormatToResolution(format);
    const int32_t candidate = candidateSampleRate(m_audioTracks);
    std::vector<int32_t> rates;
    EkAudioDeviceInfoSampleRates(device, &rates);
    if (candidate && std::find(rates.begin(), rates.end(), candidate) != rates.end())
        m_outputAudioResolution.sampleRate = candidate;
}
