#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariant.h"

#include <cstdint>

class CEkStreamingTrack;
class CEkStreamingTransition;
class SEkClipCallback;

// One clip of a compiled engine timeline. Every field is fixed once the
// timeline is built, so any thread may read it; only the freeze-frame test
// and curve mapping call into the clip callback, which locks the project clip.
class CEkStreamingClip {
public:
    // Whether a video clip shows one frozen frame (asks the clip each time).
    bool isFreezeFrameEnabled() const;
    bool isCurveVariableSpeed() const { return curveVariableSpeed; }
    bool hasSpeedChange() const { return speedChanged; }
    bool isOnAuxiliaryTrack() const;
    bool isReversed() const { return reversed; }
    bool keepsAudioPitch() const { return keepAudioPitch; }
    bool loopsAudio() const { return loopAudio; }
    int32_t getAudioStreamIndex() const { return audioStreamIndex; }
    double getSpeed() const { return speed; }
    // The position in the clip's file shown at a stream time. Not clamped:
    // times outside the clip, as in a transition's overlap, extrapolate with
    // the speed in force at that end.
    int64_t getFilePosition(int64_t streamTime) const;
    // The position in the clip's file heard at a stream time: under a speed
    // curve the sound follows its tuning ramp, elsewhere the picture.
    int64_t getAudioFilePosition(int64_t streamTime) const;
    // A property of the project clip; invalid without a callback.
    CEkVariant propertyValue(const char* key) const;

    CEkStreamingTrack* ownerTrack = nullptr;
    CEkString filePath;
    uint32_t mediaType = 0;
    uint8_t kind = 0;
    int32_t nestedTimelineId = -1;
    int32_t repeatMode = -1;
    int64_t sequenceIn = 0;
    int64_t sequenceOut = 0;
    int64_t trimIn = 0;
    int64_t trimOut = 0;
    // The clip is in force, and its file read, over [effectiveIn, effectiveOut):
    // its sequence range widened by its transitions.
    int64_t effectiveIn = 0;
    int64_t effectiveOut = 0;
    int32_t audioStreamIndex = -1;
    SEkClipCallback* callback = nullptr;
    CEkStreamingTransition* incomingTransition = nullptr;
    CEkStreamingTransition* outgoingTransition = nullptr;
    uint8_t reversed = 0;
    uint8_t speedChanged = 0;
    uint8_t keepAudioPitch = 0;
    uint8_t loopAudio = 0;
    // File time per stream time; exactly 1 when the two durations agree.
    double speed = 1.0;
    uint8_t speedRamp = 0;
    uint8_t curveVariableSpeed = 0;
    double startSpeed = 1.0;
    // Speed change per microsecond of stream time.
    double speedSlope = 0.0;
};
