#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class SEkClipCallback;
class SEkTrackCallback;
class SEkTransitionCallback;

// The engine-side build description of a timeline as the project fills it
// when a timeline is compiled for playback or export. The streaming engine's
// description implements it; the project model only sees this face, so it
// never links the engine. Every add refuses a track index out of range, an
// empty or negative range and an overlap with a clip already on the track,
// returning false and changing nothing. Callbacks are not counted: the
// project objects outlive the description.
class IEkEngineTimelineBuilder {
public:
    // The flag is ignored by the engine; callers pass true.
    virtual uint32_t appendVideoTrack(SEkTrackCallback* callback, bool flag) = 0;
    virtual uint32_t appendAudioTrack() = 0;

    virtual bool addVideoClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                              int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                              bool keepAudioPitch, SEkClipCallback* callback,
                              int32_t repeatMode) = 0;
    virtual bool addImageClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                              int64_t sequenceOut, SEkClipCallback* callback) = 0;
    // Stream index -1 is the file's default audio stream.
    virtual bool addAudioClip(uint32_t track, const CEkString& path, int64_t sequenceIn,
                              int64_t sequenceOut, int64_t trimIn, int64_t trimOut,
                              int32_t audioStreamIndex, bool keepAudioPitch, bool loopAudio,
                              SEkClipCallback* callback) = 0;
    // Clips whose media is another compiled timeline, named by its engine id.
    virtual bool addTimelineClipToVideoTrack(uint32_t track, int32_t engineTimelineId,
                                             int64_t sequenceIn, int64_t sequenceOut,
                                             int64_t trimIn, int64_t trimOut, bool keepAudioPitch,
                                             SEkClipCallback* callback, int32_t repeatMode) = 0;
    virtual bool addTimelineClipToAudioTrack(uint32_t track, int32_t engineTimelineId,
                                             int64_t sequenceIn, int64_t sequenceOut,
                                             int64_t trimIn, int64_t trimOut,
                                             int32_t audioStreamIndex, bool keepAudioPitch,
                                             bool loopAudio, SEkClipCallback* callback) = 0;

    // A transition from the clip starting at sourceSequenceIn to the clip that
    // touches its end, drawn from effectIn to effectOut.
    virtual bool addVideoTransition(uint32_t track, int64_t sourceSequenceIn, int64_t effectIn,
                                    int64_t effectOut, const CEkByteArray& effectName,
                                    SEkTransitionCallback* callback,
                                    const std::vector<CEkByteArray>& subEffectNames) = 0;
    virtual bool addAudioTransition(uint32_t track, int64_t sourceSequenceIn, int64_t effectIn,
                                    int64_t effectOut, const CEkByteArray& effectName,
                                    SEkTransitionCallback* callback) = 0;

    // True when the audio track exists, start >= 0, duration > 0 and the span
    // holds no clip.
    virtual bool isAudioTrackRangeFree(uint32_t track, int64_t start, int64_t duration) const = 0;

protected:
    ~IEkEngineTimelineBuilder() = default;
};
