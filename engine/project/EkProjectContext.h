#pragma once

#include "engine/core/EkString.h"
#include "engine/media/EkMediaStreamInfo.h"

#include <cstdint>

class CEkAppFxInstance;
class CEkProjObject;
class IEkVideoFxAssetPackage;
class IEkVideoTransitionAssetPackage;
struct IEkAVFileExtraInfo;
class CEkProjTimeline;
struct IEkEffectContext;

// The streaming context as the project objects see it. The context lives in
// a library above this one, so the project model reaches it only through this
// interface, which the context's private part implements.
class IEkProjectContext {
public:
    // Creation flag that turns off automatic default transitions.
    static constexpr int32_t NoAutomaticTransitions = 0x20000;

    virtual ~IEkProjectContext() = default;

    // File information through the context's per-path cache. The project reads
    // the media type, the video stream's size and quarter-turn rotation (1 and
    // 3 exchange width and height), the audio stream count and the duration.
    virtual bool getAVFileInfo(const CEkString& path, SEkAVFileInfo* info) = 0;
    // A new counted instance of the built-in effect registered under the
    // name, or null after logging "Unknown video AppFx name " / "Unknown audio
    // AppFx name " followed by the name.
    virtual CEkAppFxInstance* createVideoAppFxInstance(const CEkString& name) = 0;
    virtual CEkAppFxInstance* createAudioAppFxInstance(const CEkString& name) = 0;

    virtual CEkString defaultAudioTransitionName() const = 0;
    virtual int64_t defaultImageDuration() const = 0;
    virtual int64_t defaultTransitionDuration() const = 0;
    // The flags the context was created with.
    virtual int32_t creationFlags() const = 0;
    // The video size check, with its critical messages, for the flags above.
    virtual bool checkVideoSize(uint32_t width, uint32_t height) = 0;

    // Stops streaming and drops the compiled engine timeline of the timeline.
    virtual void destroyEngineTimeline(CEkProjTimeline* timeline) = 0;
    // Tells the registered project-object listener the object is going away.
    virtual void notifyProjectObjectDetached(CEkProjObject* object) = 0;
    // Releases an effect context's resources on the video processor's thread;
    // false, doing nothing, when the streaming engine has no video processor.
    virtual bool releaseEffectContextResources(IEkEffectContext* context) = 0;

    // Installed packages by id through the asset package manager; null when
    // the package is not installed.
    virtual IEkVideoFxAssetPackage* getVideoFxPackage(const CEkString& id) = 0;
    virtual IEkVideoTransitionAssetPackage* getVideoTransitionPackage(const CEkString& id) = 0;
    // Keyframe detection of a video file; on success the out pointer receives
    // the result with one reference. False for a null out pointer.
    virtual bool detectVideoFileKeyframeInterval(const CEkString& path, bool collectKeyframeTimes,
                                                 IEkAVFileExtraInfo** info) = 0;
};
