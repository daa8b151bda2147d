#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/streaming/context/EkAVFileInfoCache.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

// The part of the streaming context the project model talks to: the
// registries of application effect descriptors that every built-in effect
// instance is created from by name, the timelines created through the
// context, and the defaults and cached descriptions project objects ask for.
// GUI thread only; the registries are filled once and read afterwards.
class CEkAssetPackageManager;
class CEkStreamingContext;

class CEkStreamingContextPrivate : public IEkProjectContext {
public:
    static constexpr int64_t kDefaultTransitionDuration = 1000000;
    static constexpr int64_t kDefaultImageDuration = 4000000;

    // creationFlags: the owning context's flags, which decide the size limit
    // of timelines. The owner, when given, hears of detached project objects.
    explicit CEkStreamingContextPrivate(int32_t creationFlags,
                                        CEkStreamingContext* owner = nullptr);
    ~CEkStreamingContextPrivate() override;
    CEkStreamingContextPrivate(const CEkStreamingContextPrivate&) = delete;
    CEkStreamingContextPrivate& operator=(const CEkStreamingContextPrivate&) = delete;

    // Takes the descriptor under its name; a name registered already keeps
    // its first descriptor and the newcomer is deleted (false).
    bool registerVideoAppFxDesc(CEkAppFxDesc* descriptor);
    bool registerAudioAppFxDesc(CEkAppFxDesc* descriptor);
    // The registered descriptor of exactly this name (its UTF-8 bytes), or null.
    CEkAppFxDesc* findVideoAppFxDesc(const CEkString& name) const override;

    CEkString defaultVideoTransitionName() const { return "Fade"; }

    // The installed asset packages, made on the first call and kept for the
    // life of this part (that is, of the context).
    CEkAssetPackageManager* getAssetPackageManager();

    // The caption descriptions of the engine's resources, read once and
    // cached; empty (and tried again next time) when unreadable.
    CEkString defaultCaptionDescription() override;
    CEkString defaultCaptionContextDescription() override;
    CEkString themeEndingDescription() override;
    // The application turns the caption fade off at start-up; the default
    // caption description is then read from the no-fade resource.
    void setCaptionFade(bool fade);

    // The first family of a font file, registered with the toolkit once per
    // path; empty for an empty path or a file the toolkit cannot read.
    CEkString getFontFamily(const CEkString& fontFilePath);

    // Checks the parameters with their critical messages, then creates a
    // timeline attached to this context and keeps it in the timeline set.
    // The timeline comes with one reference for the caller; null on refusal.
    CEkProjTimeline* checkTimelineParameters(const SEkVideoResolution& video,
                                             const SEkRational& frameRate,
                                             const SEkAudioResolution& audio,
                                             int32_t timelineFlags);
    bool checkVideoSize(uint32_t width, uint32_t height, bool skipAlignment);
    // Drops the timeline's engine timeline, detaches it and lets it go;
    // with the nesting check a timeline that another one plays stays (false).
    // False for a timeline not created here.
    bool destroyTimeline(CEkProjTimeline* timeline, bool checkNesting);

    // IEkProjectContext
    CEkAppFxInstance* createVideoAppFxInstance(const CEkString& name) override;
    CEkAppFxInstance* createAudioAppFxInstance(const CEkString& name) override;
    CEkString defaultAudioTransitionName() const override { return "Audio Fading"; }
    int64_t defaultImageDuration() const override { return kDefaultImageDuration; }
    int64_t defaultTransitionDuration() const override { return kDefaultTransitionDuration; }
    int32_t creationFlags() const override { return m_creationFlags; }
    bool checkVideoSize(uint32_t width, uint32_t height) override
    {
        return checkVideoSize(width, height, false);
    }

    // The probe records and keyframe intervals of media files, per path.
    CEkAVFileInfoCache& mediaInfo() { return m_mediaInfo; }

    // Engine timelines and effect contexts go through the owning context and
    // its engine; without an owner there is neither. The context owns no CAF
    // reader yet: what needs one answers as it does without it.
    bool getAVFileInfo(const CEkString& path, SEkAVFileInfo* info) override
    {
        return m_mediaInfo.getAVFileInfo(path, info, 0, nullptr);
    }
    int32_t ensureEngineTimeline(CEkProjTimeline* timeline) override;
    int32_t createEngineTimeline(CEkProjTimeline* timeline,
                                 const EkEngineTimelineIds& ids) override;
    void destroyEngineTimeline(CEkProjTimeline* timeline) override;
    void notifyProjectObjectDetached(CEkProjObject* object) override;
    bool releaseEffectContextResources(IEkEffectContext* context) override;
    IEkVideoFxAssetPackage* getVideoFxPackage(const CEkString& id) override;
    IEkVideoTransitionAssetPackage* getVideoTransitionPackage(const CEkString& id) override;
    IEkCaptionStyleAssetPackage* getCaptionStylePackage(const CEkString& id) override;
    IEkCaptionContextAssetPackage* getCaptionContextPackage(const CEkString& id) override;
    IEkCaptionRendererAssetPackage* getCaptionRendererPackage(const CEkString& id) override;
    IEkCaptionAnimationAssetPackage* getCaptionAnimationPackage(const CEkString& id,
                                                                int32_t assetType) override;
    IEkAnimatedStickerAssetPackage* getAnimatedStickerPackage(const CEkString& id) override;
    IEkStickerAnimationAssetPackage* getStickerAnimationPackage(const CEkString& id,
                                                                int32_t kind) override;
    IEkCompoundCaptionAssetPackage* getCompoundCaptionPackage(const CEkString& id) override;
    IEkThemeAssetPackage* getThemePackage(const CEkString& id) override;
    CEkString themeEndingImage() override { return m_themeEndingImage; }
    bool isThemeEndingEnabled() override { return m_themeEndingEnabled; }
    CEkString packageRootDir() override;
    CEkString registerFontFile(const CEkString& path) override { return getFontFamily(path); }
    bool getCafSequenceSize(const CEkString& path, int32_t* width, int32_t* height) override;
    bool detectVideoFileKeyframeInterval(const CEkString& path, bool collectKeyframeTimes,
                                         IEkAVFileExtraInfo** info) override
    {
        return m_mediaInfo.detectVideoFileKeyframeInterval(path, collectKeyframeTimes, info);
    }

private:
    using Registry = std::unordered_map<CEkByteArray, CEkAppFxDesc*, CEkAppFxDesc::NameHash>;
    struct PathHash {
        size_t operator()(const CEkString& path) const { return EkHashString(path); }
    };

    static bool registerDesc(Registry* registry, CEkAppFxDesc* descriptor);
    static bool registerDesc(Registry* registry, const CEkByteArray& name,
                             CEkAppFxDesc* descriptor);
    // One descriptor per catalogue name, video then audio, each under the
    // catalogue's name; a name whose engine effect is missing is logged.
    // Then the plug-in effects, registerPluginAppFx.
    void registerBuiltinAppFx();
    // One "plugin:" descriptor per plug-in of the host, in host order; a name
    // already taken keeps its descriptor.
    void registerPluginAppFx();
    static CEkAppFxDesc* findDesc(const Registry& registry, const CEkString& name);
    static CEkAppFxInstance* createInstance(const Registry& registry, const CEkString& name,
                                            const char* unknownMessage);
    static CEkString cachedResourceText(CEkString* cache, const char* resource);

    int32_t m_creationFlags;
    CEkStreamingContext* m_owner;
    std::set<CEkProjTimeline*> m_timelines;
    Registry m_videoEffects;
    Registry m_audioEffects;
    // Font file path -> (family name, font id).
    std::unordered_map<CEkString, std::pair<CEkString, int>, PathHash> m_fontFamilies;
    bool m_captionFade = true;
    CEkString m_defaultCaptionDescription;
    CEkString m_captionContextDescription;
    CEkString m_themeEndingDescription;
    CEkString m_themeEndingImage;
    bool m_themeEndingEnabled = true;
    CEkAVFileInfoCache m_mediaInfo;
    std::unique_ptr<CEkAssetPackageManager> m_assetPackageManager;
};
