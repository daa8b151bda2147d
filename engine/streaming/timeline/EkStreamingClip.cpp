/*
 * Maps stream times to positions in a clip's file, for picture and for sound. A frozen frame comes
 * first, then a curve answered by the callback, then a linear speed ramp, and otherwise a constant
 * speed. Ramp and constant speed yield an offset from the clip's start, which is applied forwards
 * or backwards within the trim range.
 */
#include "engine/streaming/timeline/EkStreamingClip.h"

#include "engine/project/EkClipCallback.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"

#include <cmath>

namespace {

// File time covered by x microseconds of stream time from the clip's start.
double rampedFileTime(const CEkStreamingClip& clip, int64_t streamTime)
{
    const double v = clip.startSpeed;
    const double k = clip.speedSlope;
    const double x = double(streamTime - clip.sequenceIn);
    if (streamTime < clip.sequenceIn)
        return x * v;
    if (streamTime < clip.sequenceOut)
        return k * x * x * 0.5 + v * x;
    // Past the end the whole ramp has been covered and its end speed carries on. With v = 1, k =
    // 0.000001 and d = 1000000 the clip covers 1500000 and ends at speed 2, so 250000 later the
    // result is 2000000.
    const double d = double(clip.sequenceOut - clip.sequenceIn);
    return (v + d * k) * double(streamTime - clip.sequenceOut) + (k * d * d * 0.5 + v * d);
}

int64_t filePositionAt(const CEkStreamingClip& clip, int64_t offset)
{
    // trimOut is exclusive, so reversed playback starts one below it: trimOut 100 with offset 0
    // gives 99.
    return clip.reversed ? clip.trimOut - offset - 1 : clip.trimIn + offset;
}

int64_t roundedOffset(double fileTime)
{
    // Offsets before the clip's start are negative, and floor rounds them to the nearest too: -2.7
    // gives -3, where a bare cast of the sum would give -2.
    return int64_t(std::floor(fileTime + 0.5));
}

} // namespace

CEkVariant CEkStreamingClip::propertyValue(const char* key) const
{
    CEkVariant value;
    if (callback)
        callback->getPropertyValue(&value, CEkString(key));
    return value;
}

bool CEkStreamingClip::isFreezeFrameEnabled() const
{
    return mediaType == EkEngineMediaVideo && callback &&
           propertyValue("enable-video-freeze-frame").toBool();
}

bool CEkStreamingClip::isOnAuxiliaryTrack() const
{
    return ownerTrack && ownerTrack->auxiliary;
}

int64_t CEkStreamingClip::getFilePosition(int64_t streamTime) const
{
    if (isFreezeFrameEnabled())
        return propertyValue("video-freeze-frame-pos").toLongLong();
    if (callback && curveVariableSpeed)
        return callback->getFilePositionForTimelinePosition(streamTime);
    if (speedRamp)
        return filePositionAt(*this, roundedOffset(rampedFileTime(*this, streamTime)));
    if (!speedChanged)
        return filePositionAt(*this, streamTime - sequenceIn);
    return filePositionAt(*this, roundedOffset(double(streamTime - sequenceIn) * speed));
}

int64_t CEkStreamingClip::getAudioFilePosition(int64_t streamTime) const
{
    // A frozen clip skips the curve here, so its sound position is the frozen one as well.
    if (callback && curveVariableSpeed && !isFreezeFrameEnabled())
        return callback->getAudioFilePositionForTimelinePosition(streamTime);
    return getFilePosition(streamTime);
}
