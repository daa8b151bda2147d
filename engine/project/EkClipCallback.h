#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/project/EkEngineFxObjects.h"

#include <cstdint>
#include <vector>

class CEkAppFxInstance;
struct IEkAVFileExtraInfo;
struct IEkEffectContext;
struct IEkEffectDescriptor;
struct IEkEffectSettings;
struct SEkAVFileInfo;

// What the engine needs to render one effect of a clip.
struct SEkClipFxInfo : SEkEngineFxObjects {
    // Releases the objects and clears every field.
    void reset();

    int64_t reserved = 0;
    bool clipTrimUsed = false;
    // Found in the raw video effect list.
    bool raw = false;
};

// How the streaming engine reads a clip from its own threads while it plays
// or exports. Every slot may be called from any engine thread at any time.
class SEkClipCallback {
public:
    // 0: the context's file information of the clip's path.
    virtual bool getAVFileInfo(SEkAVFileInfo* info) = 0;
    // 1: the keyframe interval of the video stream in frames; 0 when unknown.
    virtual int32_t getKeyframeInterval() = 0;
    // 2: keyframe detection of the clip's file, with a reference for the caller.
    virtual bool getKeyframeInfo(bool collectKeyframeTimes, IEkAVFileExtraInfo** info) = 0;
    // 3 to 5: the clip's effects by engine-side id, on the video or audio side.
    virtual void getFxIds(std::vector<int64_t>* ids, bool video) = 0;
    virtual bool getFxInfo(int64_t id, SEkClipFxInfo* info, bool video) = 0;
    virtual bool setupFxSettings(int64_t id, IEkEffectSettings* settings, bool video) = 0;
    // 6: the audio gains at a timeline time, with fades and the end fade.
    virtual void getAudioGains(float* left, float* right, int64_t time) = 0;
    // 7 to 10: image motion of image clips.
    virtual int32_t getImageMotionMode() = 0;
    virtual bool isImageMotionAnimationDisabled() = 0;
    virtual void getImageMotionRegions(SEkRect* start, SEkRect* end) = 0;
    virtual void getImageSourceRegion(SEkRect* region) = 0;
    // 11: quarter turns added to the source's own rotation.
    virtual int32_t getExtraRotation() = 0;
    // 12: whether the motion regions' centres turn with the extra rotation.
    virtual bool regionsFollowRotation() = 0;
    // 13: whether pan and scan is on, with its two values.
    virtual bool getPanAndScan(float* pan, float* scan) = 0;
    // 14: the background mode (0 colour, 1 blurred) and its colour.
    virtual int32_t getSourceBackground(SEkColor* color) = 0;
    // 15: whether the "Positioner" effect is on; its id, -1 without one.
    virtual bool getPositionerFxId(int64_t* id) = 0;
    // 16: a named engine property; an invalid variant for unknown keys.
    virtual void getPropertyValue(CEkVariant* value, const CEkString& key) = 0;
    // 17: the file position shown at a timeline position.
    virtual int64_t getFilePositionForTimelinePosition(int64_t time) = 0;
    // The file position heard at a timeline position of a clip under a speed
    // curve, where the sound follows its own tempo ramp rather than the curve.
    virtual int64_t getAudioFilePositionForTimelinePosition(int64_t time)
    {
        return getFilePositionForTimelinePosition(time);
    }

protected:
    ~SEkClipCallback() = default;
};
