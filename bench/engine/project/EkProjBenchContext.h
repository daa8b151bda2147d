/*
 * Lets project timelines be built and edited without a real streaming context. The context answers
 * from constants and from a few public pointers that a bench fills in beforehand; engine timelines
 * are refused and nearly all asset packages are reported as absent. The timeline holder below
 * builds a timeline with one track on such a context and takes it down in its destructor, so the
 * context has to outlive it.
 */
#pragma once

#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxDesc.h"

// The streaming context of the project benchmarks: every path is a 10 s
// video; nothing is recorded. Every effect name gives an instance of the
// bench's effects when it set them.
class EkProjBenchContext : public IEkProjectContext {
public:
    // In microseconds, like the other durations here: 10 s.
    static constexpr int64_t kFileDuration = 10000000;

    // Answers the same for any path without opening a file. Only the duration and the audio stream
    // count are written; the other fields keep what the caller put there.
    bool getAVFileInfo(const CEkString&, SEkAVFileInfo* info) override
    {
        info->duration = kFileDuration;
        info->audioStreamCount = 1;
        return true;
    }
    // The name is ignored. A bench that needs effects must set `videoFx` to an initialised
    // descriptor first, or the result is null.
    CEkAppFxInstance* createVideoAppFxInstance(const CEkString&) override
    {
        return videoFx ? videoFx->createInstance() : nullptr;
    }
    CEkAppFxInstance* createAudioAppFxInstance(const CEkString&) override
    {
        return audioFx ? audioFx->createInstance() : nullptr;
    }
    // Returns the same descriptor that the instances are made from, or null when none is set.
    CEkAppFxDesc* findVideoAppFxDesc(const CEkString&) const override { return videoFx; }
    CEkString defaultAudioTransitionName() const override { return CEkString("Audio Fading"); }
    // Images default to 4 s and transitions to 1 s.
    int64_t defaultImageDuration() const override { return 4000000; }
    int64_t defaultTransitionDuration() const override { return 1000000; }
    int32_t creationFlags() const override { return NoAutomaticTransitions; }
    bool checkVideoSize(uint32_t, uint32_t) override { return true; }
    // No engine timeline is ever created through the context, here or in createEngineTimeline
    // below. A bench that wants a description calls the timeline's own createEngineTimeline with
    // its builder.
    int32_t ensureEngineTimeline(CEkProjTimeline*) override { return -1; }
    int32_t createEngineTimeline(CEkProjTimeline*, const EkEngineTimelineIds&) override
    {
        return -1;
    }
    void destroyEngineTimeline(CEkProjTimeline*) override {}
    void notifyProjectObjectDetached(CEkProjObject*) override {}
    bool releaseEffectContextResources(IEkEffectContext*) override { return false; }
    // Package lookups give null for every id, except for the theme below.
    IEkVideoFxAssetPackage* getVideoFxPackage(const CEkString&) override { return nullptr; }
    IEkVideoTransitionAssetPackage* getVideoTransitionPackage(const CEkString&) override
    {
        return nullptr;
    }
    IEkCaptionStyleAssetPackage* getCaptionStylePackage(const CEkString&) override
    {
        return nullptr;
    }
    IEkCaptionContextAssetPackage* getCaptionContextPackage(const CEkString&) override
    {
        return nullptr;
    }
    IEkCaptionRendererAssetPackage* getCaptionRendererPackage(const CEkString&) override
    {
        return nullptr;
    }
    IEkCaptionAnimationAssetPackage* getCaptionAnimationPackage(const CEkString&, int32_t) override
    {
        return nullptr;
    }
    IEkAnimatedStickerAssetPackage* getAnimatedStickerPackage(const CEkString&) override
    {
        return nullptr;
    }
    IEkStickerAnimationAssetPackage* getStickerAnimationPackage(const CEkString&, int32_t) override
    {
        return nullptr;
    }
    IEkCompoundCaptionAssetPackage* getCompoundCaptionPackage(const CEkString&) override
    {
        return nullptr;
    }
    IEkThemeAssetPackage* getThemePackage(const CEkString& id) override
    {
        // Null for any other id, and for every id until a bench sets `themePackage`. No reference
        // is added here.
        return id == themeId ? themePackage : nullptr;
    }
    CEkString themeEndingDescription() override { return {}; }
    CEkString themeEndingImage() override { return {}; }
    bool isThemeEndingEnabled() override { return true; }
    CEkString packageRootDir() override { return {}; }
    CEkString registerFontFile(const CEkString&) override { return {}; }
    // Plain and context captions share one default text.
    CEkString defaultCaptionDescription() override { return defaultCaption; }
    CEkString defaultCaptionContextDescription() override { return defaultCaption; }
    bool getCafSequenceSize(const CEkString&, int32_t*, int32_t*) override { return false; }
    bool detectVideoFileKeyframeInterval(const CEkString&, bool, IEkAVFileExtraInfo**) override
    {
        return false;
    }

    // The effect and theme pointers are borrowed: this class never releases them, so the bench
    // keeps what they point to alive while a timeline uses the context.
    CEkAppFxDesc* videoFx = nullptr;
    CEkString defaultCaption;
    CEkAppFxDesc* audioFx = nullptr;
    // The one theme the bench installs, under its id.
    CEkString themeId;
    IEkThemeAssetPackage* themePackage = nullptr;
};

// A 1280 x 720 timeline on a bench context with one video track, detached
// and let go at the end.
class EkProjBenchTimeline {
public:
    explicit EkProjBenchTimeline(EkProjBenchContext* context) : m_context(context)
    {
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        timeline = new CEkProjTimeline(context, video, {25, 1}, {48000, 1, 2}, 0);
        // Gives back a reference to the new track, which the destructor releases.
        timeline->appendVideoTrack(&track);
    }
    ~EkProjBenchTimeline()
    {
        // The track is let go first, then the timeline is detached from the context, and only then
        // released.
        track->release();
        timeline->detach(m_context);
        timeline->release();
    }
    // A copy would release the same track and timeline a second time.
    EkProjBenchTimeline(const EkProjBenchTimeline&) = delete;
    EkProjBenchTimeline& operator=(const EkProjBenchTimeline&) = delete;

    CEkProjTimeline* timeline = nullptr;
    CEkProjVideoTrack* track = nullptr;

private:
    // Not owned; kept for the detach in the destructor.
    EkProjBenchContext* m_context;
};
