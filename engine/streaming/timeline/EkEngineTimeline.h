#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkTimelineSettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class SEkTimelineCallback;
struct SEkEngineTransitionDesc;

// Media types of engine clips.
enum EkEngineMediaType : uint32_t {
    EkEngineMediaVideo = 0,
    EkEngineMediaImage = 1,
    EkEngineMediaAudio = 2,
    EkEngineMediaTimeline = 3,
};

// Clip kinds: a file, or another compiled timeline.
enum EkEngineClipKind : uint8_t {
    EkEngineClipFile = 0,
    EkEngineClipTimeline = 1,
};

struct SEkEngineClipDesc {
    uint8_t kind = EkEngineClipFile;
    // Empty for nested-timeline clips.
    CEkString filePath;
    int32_t nestedTimelineId = -1;
    uint32_t mediaType = EkEngineMediaVideo;
    // Handed to the video source for files shorter than the clip; -1 for
    // image and audio clips, 2 (repeat the file) for auxiliary clips.
    int32_t repeatMode = -1;
    int64_t sequenceIn = 0;
    int64_t sequenceOut = 0;
    int64_t trimIn = 0;
    int64_t trimOut = 0;
    // -1: the file's default audio stream.
    int32_t audioStreamIndex = -1;
    uint8_t keepAudioPitch = 0;
    uint8_t loopAudio = 0;
    uint8_t reversed = 0;
    SEkClipCallback* callback = nullptr;
    // Into the track's transitions; null when none.
    SEkEngineTransitionDesc* incomingTransition = nullptr;
    SEkEngineTransitionDesc* outgoingTransition = nullptr;
};

struct SEkEngineTransitionDesc {
    SEkEngineClipDesc* sourceClip = nullptr;
    SEkEngineClipDesc* destinationClip = nullptr;
    int64_t effectIn = 0;
    int64_t effectOut = 0;
    CEkByteArray effectName;
    // Empty for audio transitions.
    std::vector<CEkByteArray> subEffectNames;
    SEkTransitionCallback* callback = nullptr;
};

struct SEkEngineTrackDesc {
    uint32_t index = 0;
    // Keyed by sequence in.
    std::map<int64_t, std::unique_ptr<SEkEngineClipDesc>> clips;
    std::vector<std::unique_ptr<SEkEngineTransitionDesc>> transitions;
    // Null for audio tracks.
    SEkTrackCallback* callback = nullptr;
};

// The build description of a timeline: the project (or the capture path)
// fills it through the add operations, the engine compiles it into a
// CEkStreamingTimeline and the description is thrown away. Built and compiled
// on one thread. Refusals are answered with false; overlaps and broken
// transition rules are also logged at critical level.
class CEkEngineTimeline final : public IEkEngineTimelineBuilder {
public:
    CEkEngineTimeline(const SEkVideoResolution& video, const SEkRational& frameRate,
                      uint32_t aspectRatioFlag, uint32_t sampleRate, uint32_t channelCount,
                      SEkTimelineCallback* timelineCallback);
    ~CEkEngineTimeline();
    CEkEngineTimeline(const CEkEngineTimeline&) = delete;
    CEkEngineTimeline& operator=(const CEkEngineTimeline&) = delete;

    uint32_t appendVideoTrack(SEkTrackCallback* callback, bool flag) override;
    uint32_t appendAudioTrack() override;

    bool addVideoClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                      int64_t sequenceOut, int64_t trimIn, int64_t trimOut, bool keepAudioPitch,
                      SEkClipCallback* callback, int32_t repeatMode) override;
    bool addImageClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                      int64_t sequenceOut, SEkClipCallback* callback) override;
    bool addAudioClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                      int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                      int32_t audioStreamIndex, bool keepAudioPitch, bool loopAudio,
                      SEkClipCallback* callback) override;
    bool addTimelineClipToVideoTrack(uint32_t track, int32_t engineTimelineId, int64_t sequenceIn,
                                     int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                                     bool keepAudioPitch, SEkClipCallback* callback,
                                     int32_t repeatMode) override;
    bool addTimelineClipToAudioTrack(uint32_t track, int32_t engineTimelineId, int64_t sequenceIn,
                                     int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                                     int32_t audioStreamIndex, bool keepAudioPitch, bool loopAudio,
                                     SEkClipCallback* callback) override;

    bool addVideoTransition(uint32_t track, int64_t sourceSequenceIn, int64_t effectIn,
                            int64_t effectOut, const CEkByteArray& effectName,
                            SEkTransitionCallback* callback,
                            const std::vector<CEkByteArray>& subEffectNames) override;
    bool addAudioTransition(uint32_t track, int64_t sourceSequenceIn, int64_t effectIn,
                            int64_t effectOut, const CEkByteArray& effectName,
                            SEkTransitionCallback* callback) override;

    bool isAudioTrackRangeFree(uint32_t track, int64_t start, int64_t duration) const override;

    const SEkVideoResolution& videoResolution() const { return m_videoResolution; }
    const SEkRational& frameRate() const { return m_frameRate; }
    uint32_t aspectRatioFlag() const { return m_aspectRatioFlag; }
    uint32_t sampleRate() const { return m_sampleRate; }
    uint32_t channelCount() const { return m_channelCount; }
    SEkTimelineCallback* timelineCallback() const { return m_timelineCallback; }
    const std::vector<SEkEngineTrackDesc>& videoTracks() const { return m_videoTracks; }
    const std::vector<SEkEngineTrackDesc>& audioTracks() const { return m_audioTracks; }

private:
    SEkVideoResolution m_videoResolution;
    SEkRational m_frameRate;
    uint32_t m_aspectRatioFlag;
    uint32_t m_sampleRate;
    uint32_t m_channelCount;
    SEkTimelineCallback* m_timelineCallback;
    std::vector<SEkEngineTrackDesc> m_videoTracks;
    std::vector<SEkEngineTrackDesc> m_audioTracks;
};
