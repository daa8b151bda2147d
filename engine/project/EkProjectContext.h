#pragma once

#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkMediaStreamInfo.h"

#include <cstdint>
#include <map>

class CEkAppFxDesc;
class CEkAppFxInstance;
class CEkProjObject;
class IEkAnimatedStickerAssetPackage;
class IEkCaptionAnimationAssetPackage;
class IEkCaptionContextAssetPackage;
class IEkCaptionRendererAssetPackage;
class IEkCaptionStyleAssetPackage;
class IEkCompoundCaptionAssetPackage;
class IEkStickerAnimationAssetPackage;
class IEkThemeAssetPackage;
class IEkVideoFxAssetPackage;
class IEkVideoTransitionAssetPackage;
struct IEkAVFileExtraInfo;
class CEkProjTimeline;
struct IEkEffectContext;

// The engine timeline ids of project timelines, as the streaming context hands
// them to a timeline's engine build.
using EkEngineTimelineIds = std::map<const CEkProjTimeline*, int32_t>;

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
    // The registered video effect descriptor of exactly this name, or null.
    virtual CEkAppFxDesc* findVideoAppFxDesc(const CEkString& name) const = 0;

    virtual CEkString defaultAudioTransitionName() const = 0;
    virtual int64_t defaultImageDuration() const = 0;
    virtual int64_t defaultTransitionDuration() const = 0;
    // The flags the context was created with.
    virtual int32_t creationFlags() const = 0;
    // The video size check, with its critical messages, for the flags above.
    virtual bool checkVideoSize(uint32_t width, uint32_t height) = 0;

    // The engine timeline id of the timeline, compiling it first (and the
    // timelines its clips play before it) when it has none; -1 on failure.
    virtual int32_t ensureEngineTimeline(CEkProjTimeline* timeline) = 0;
    // Compiles the timeline under its id in the map, its nested timelines
    // being compiled already; answers the id, or -1 after logging "Failed to
    // create engine timeline!".
    virtual int32_t createEngineTimeline(CEkProjTimeline* timeline,
                                         const EkEngineTimelineIds& ids) = 0;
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
    // Caption packages; the animation kinds are asset types 10 (loop), 11
    // (in) and 12 (out).
    virtual IEkCaptionStyleAssetPackage* getCaptionStylePackage(const CEkString& id) = 0;
    virtual IEkCaptionContextAssetPackage* getCaptionContextPackage(const CEkString& id) = 0;
    virtual IEkCaptionRendererAssetPackage* getCaptionRendererPackage(const CEkString& id) = 0;
    virtual IEkCaptionAnimationAssetPackage* getCaptionAnimationPackage(const CEkString& id,
                                                                        int32_t assetType) = 0;
    // Sticker packages; the animation kinds are asset types 16 (period), 17
    // (in) and 18 (out).
    virtual IEkAnimatedStickerAssetPackage* getAnimatedStickerPackage(const CEkString& id) = 0;
    virtual IEkStickerAnimationAssetPackage* getStickerAnimationPackage(const CEkString& id,
                                                                        int32_t kind) = 0;
    virtual IEkCompoundCaptionAssetPackage* getCompoundCaptionPackage(const CEkString& id) = 0;
    virtual IEkThemeAssetPackage* getThemePackage(const CEkString& id) = 0;
    // The ending a theme without a trailer closes the timeline with: a
    // storyboard description, an image it may show (empty for none) and the
    // switch that lets the engine build draw it.
    virtual CEkString themeEndingDescription() = 0;
    virtual CEkString themeEndingImage() = 0;
    virtual bool isThemeEndingEnabled() = 0;
    // The folder the installed packages live under; empty without a manager.
    virtual CEkString packageRootDir() = 0;
    // The first family of a font file, registered once per path; empty for
    // an empty path or a file without a family.
    virtual CEkString registerFontFile(const CEkString& path) = 0;
    // The engine's default caption description and the default context of
    // modular captions.
    virtual CEkString defaultCaptionDescription() = 0;
    virtual CEkString defaultCaptionContextDescription() = 0;
    // The frame size of a CAF image sequence through the CAF reader; 0 x 0
    // when the file does not open. False when no reader can be had.
    virtual bool getCafSequenceSize(const CEkString& path, int32_t* width, int32_t* height) = 0;
    // Keyframe detection of a video file; on success the out pointer receives
    // the result with one reference. False for a null out pointer.
    virtual bool detectVideoFileKeyframeInterval(const CEkString& path, bool collectKeyframeTimes,
                                                 IEkAVFileExtraInfo** info) = 0;
};
