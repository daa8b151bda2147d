/*
 * Answers the project model's questions from files, maps and flags that a test controls. File
 * facts come from ffprobe or from seeded entries, effects and packages from maps of unowned
 * pointers, and a compile turns each timeline into a recording description kept under a lasting
 * id. ensureEngineTimeline hands out the ids and compiles nested timelines before the outer one; a
 * compiled description is reused until destroyEngineTimeline erases it. Tests then read the public
 * members, such as calls, compileOrder and engineTimelines, to see what the model did.
 */
#pragma once

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/probing/EkAVFileExtraInfo.h"
#include "engine/media/caf/EkCafReader.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "tests/engine/project/EkRecordingEngineTimeline.h"
#include "tests/support/EkTestProcess.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Keyframes of a video file as ffprobe lists its packets: the largest
// distance in packets between consecutive keyframes among the first ten.
class EkTestKeyframeInfo : public CEkLightUnknown, public IEkAVFileExtraInfo {
public:
    EK_DECLARE_IUNKNOWN

    EkTestKeyframeInfo(int32_t maxGop, std::map<int64_t, int32_t> times, bool collected)
        : m_maxGop(maxGop), m_times(std::move(times)), m_collected(collected)
    {
    }

    // Tells whether times were asked for, not whether any were found: it can be true with an empty
    // map.
    bool HasKeyframeTimes() override { return m_collected; }
    int32_t GetMaxGopSize() override { return m_maxGop; }
    // Gives the last keyframe at or before the time and the first one strictly after it. With
    // keyframes at 0, 700000 and 1400000, a time of 700000 gives 700000 and 1400000.
    bool FindKeyframes(int64_t time, int64_t* before, int64_t* after) override
    {
        // Both outputs are optional and start at -1, which stays where there is no keyframe on
        // that side. A time past the last keyframe thus leaves after at -1 although the method
        // returns true.
        if (before)
            *before = -1;
        if (after)
            *after = -1;
        if (m_times.empty())
            return false;
        // upper_bound skips a keyframe that lies exactly at the time, which makes that keyframe
        // the one before and not the one after.
        const auto later = m_times.upper_bound(time);
        if (after && later != m_times.end())
            *after = later->first;
        if (before && later != m_times.begin())
            *before = std::prev(later)->first;
        return true;
    }

    // Null when ffprobe finds no video packets.
    static EkTestKeyframeInfo* detect(const std::string& file, bool collect)
    {
        int status = 0;
        // ffprobe prints one line per packet, the time in seconds and then the flags, as in
        // "0.700000,K__". A K among the flags marks a keyframe.
        const std::string report = EkReadCommandOutput(
            "ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,flags "
            "-of csv=p=0 '" +
                file + "' 2>/dev/null",
            &status);
        if (status != 0 || report.empty())
            return nullptr;
        std::map<int64_t, int32_t> times;
        int32_t maxGop = 0;
        int gaps = 0;
        int sinceKey = -1;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const size_t comma = line.find(',');
            // Counted before the keyframe test, so that the packets in between add to the
            // distance. With keyframes at packets 0, 7 and 14 it reads 7 at the second and third.
            ++sinceKey;
            if (comma == std::string::npos || line.find('K', comma) == std::string::npos)
                continue;
            // The first keyframe ends no gap, and a non-empty map is the sign that one was seen.
            // Gaps after the tenth no longer change the maximum; a file with a single keyframe
            // keeps 0.
            if (!times.empty() && gaps < 10) {
                maxGop = std::max(maxGop, int32_t(sinceKey));
                ++gaps;
            }
            // Seconds become microseconds. Rounding is needed because the product can fall just
            // below the whole number, and truncation would then lose a microsecond.
            times[std::llround(std::stod(line.substr(0, comma)) * 1000000.0)] = sinceKey + 1;
            sinceKey = 0;
        }
        // The map is filled in either case, since the loop needs it to recognise the first
        // keyframe. Clearing it here makes FindKeyframes return false when times were not asked
        // for.
        if (!collect)
            times.clear();
        return new EkTestKeyframeInfo(maxGop, std::move(times), collect);
    }

private:
    // Private, so outside code can neither delete the object nor place it on the stack; its life
    // ends through the reference count.
    ~EkTestKeyframeInfo() override = default;

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        // The cast picks the base whose address the caller will use; other ids are left to the
        // base class.
        if (iid == EkIID_IEkAVFileExtraInfo)
            return EkGetInterface(static_cast<IEkAVFileExtraInfo*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }

    int32_t m_maxGop;
    std::map<int64_t, int32_t> m_times;
    bool m_collected;
};

// The streaming context as the project model sees it, over real files
// measured by ffprobe. It records every call. Automatic default transitions
// are off, as in the application.
class EkProjTestContext : public IEkProjectContext {
public:
    explicit EkProjTestContext(int32_t flags = NoAutomaticTransitions) : m_flags(flags) {}

    // Runs ffprobe at most once per path text and keeps failures as well, so a file created after
    // a failed question stays unknown. The question is logged even when the answer is cached, and
    // info is left untouched on failure.
    bool getAVFileInfo(const CEkString& path, SEkAVFileInfo* info) override
    {
        const std::string file = path.toUtf8().constData();
        calls.push_back("getAVFileInfo " + file);
        auto cached = m_files.find(file);
        if (cached == m_files.end())
            cached = m_files.emplace(file, probe(file)).first;
        if (!cached->second.first)
            return false;
        *info = cached->second.second;
        return true;
    }
    // Instances of the descriptors registered below.
    CEkAppFxInstance* createVideoAppFxInstance(const CEkString& name) override
    {
        return createInstance(videoFx, "video", name);
    }
    CEkAppFxInstance* createAudioAppFxInstance(const CEkString& name) override
    {
        return createInstance(audioFx, "audio", name);
    }
    CEkAppFxDesc* findVideoAppFxDesc(const CEkString& name) const override
    {
        const auto found = videoFx.find(name.toUtf8().constData());
        return found == videoFx.end() ? nullptr : found->second;
    }
    // The name has to be registered in audioFx for an instance to be created; EkProjTestFxRegistry
    // registers an effect of this name.
    CEkString defaultAudioTransitionName() const override { return CEkString("Audio Fading"); }
    // In microseconds, so 4 s for an image; the transition length below is 1 s.
    int64_t defaultImageDuration() const override { return 4000000; }
    int64_t defaultTransitionDuration() const override { return 1000000; }
    int32_t creationFlags() const override { return m_flags; }
    void setCreationFlags(int32_t flags) { m_flags = flags; }
    // What the probe would answer for a file that no tool can make.
    void seedFileInfo(const std::string& path, const SEkAVFileInfo& info)
    {
        // Replaces an earlier answer for the path and keeps ffprobe from being run for it, so the
        // file need not exist.
        m_files[path] = {true, info};
    }
    bool checkVideoSize(uint32_t width, uint32_t height) override
    {
        calls.push_back("checkVideoSize");
        return EkCheckVideoSize(width, height, m_flags);
    }
    // As the streaming context does it: the nested timelines first, in the
    // order collected, each under an id of its own, then the timeline.
    int32_t ensureEngineTimeline(CEkProjTimeline* timeline) override
    {
        // Every timeline gets its id before the first compile, because each compile receives the
        // whole table. On a fresh context an outer timeline with two nested ones gives them 1 and
        // 2 and takes 3 itself.
        std::vector<CEkProjTimeline*> nested;
        timeline->collectNestedTimelines(&nested);
        EkEngineTimelineIds ids;
        for (CEkProjTimeline* t : nested)
            ids[t] = idOf(t);
        ids[timeline] = idOf(timeline);
        // One nested failure ends the whole call with -1 before the outer timeline is tried.
        // Nested ones compiled up to then stay in engineTimelines.
        for (CEkProjTimeline* t : nested)
            if (createEngineTimeline(t, ids) < 0)
                return -1;
        return createEngineTimeline(timeline, ids);
    }
    // Each compiled description is kept under its id, in compileOrder.
    int32_t createEngineTimeline(CEkProjTimeline* timeline, const EkEngineTimelineIds& ids) override
    {
        // A timeline without an entry in the table cannot be compiled, as there is no id to keep
        // it under.
        const auto id = ids.find(timeline);
        if (id == ids.end())
            return -1;
        // An existing description is returned as it is, so later edits show only after
        // destroyEngineTimeline has dropped it.
        if (engineTimelines.count(id->second))
            return id->second;
        // Stored only once the build has succeeded. A failed build leaves no entry in
        // engineTimelines or compileOrder, so the next call tries again.
        auto description = std::make_unique<EkRecordingEngineTimeline>();
        if (!timeline->createEngineTimeline(description.get(), ids)) {
            ekCritical("Failed to create engine timeline!");
            return -1;
        }
        engineTimelines[id->second] = std::move(description);
        // Grows with each successful compile and is not shortened by drops, so a recompiled
        // timeline appears in it again.
        compileOrder.push_back(id->second);
        return id->second;
    }
    void destroyEngineTimeline(CEkProjTimeline* timeline) override
    {
        // Looks the id up without making one, so dropping a timeline that was never compiled does
        // not shift later ids. The id itself is kept, and a recompile uses it again.
        const auto id = m_ids.find(timeline);
        if (id != m_ids.end())
            engineTimelines.erase(id->second);
        calls.push_back("destroyEngineTimeline");
        // Counts the calls, whether or not there was a description to erase. The hook runs last
        // and so finds the description already gone.
        ++engineTimelineDrops;
        if (onDestroyEngineTimeline)
            onDestroyEngineTimeline(timeline);
    }
    void notifyProjectObjectDetached(CEkProjObject* object) override { detached.push_back(object); }
    // A video processor that records the contexts handed to it, when there is one.
    bool releaseEffectContextResources(IEkEffectContext* context) override
    {
        // Without a processor the context is refused and not recorded; the caller learns this from
        // the false.
        if (!hasVideoProcessor)
            return false;
        releasedOnVideoProcessor.push_back(context);
        return true;
    }

    // Installed packages by id, owned by the test.
    IEkVideoFxAssetPackage* getVideoFxPackage(const CEkString& id) override
    {
        // The stored pointer is returned as it is, with no reference added here, and null stands
        // for an id that is not installed. The other package getters work alike through find().
        const auto found = videoFxPackages.find(id.toUtf8().constData());
        return found == videoFxPackages.end() ? nullptr : found->second;
    }
    IEkVideoTransitionAssetPackage* getVideoTransitionPackage(const CEkString& id) override
    {
        const auto found = transitionPackages.find(id.toUtf8().constData());
        return found == transitionPackages.end() ? nullptr : found->second;
    }
    IEkCaptionStyleAssetPackage* getCaptionStylePackage(const CEkString& id) override
    {
        return find(captionStylePackages, id);
    }
    IEkCaptionContextAssetPackage* getCaptionContextPackage(const CEkString& id) override
    {
        return find(captionContextPackages, id);
    }
    IEkCaptionRendererAssetPackage* getCaptionRendererPackage(const CEkString& id) override
    {
        return find(captionRendererPackages, id);
    }
    IEkCaptionAnimationAssetPackage* getCaptionAnimationPackage(const CEkString& id,
                                                                int32_t assetType) override
    {
        // Indexing by an asset type that has no packages adds an empty inner map, so the lookup
        // ends in null like any unknown id.
        return find(captionAnimationPackages[assetType], id);
    }
    IEkAnimatedStickerAssetPackage* getAnimatedStickerPackage(const CEkString& id) override
    {
        return find(stickerPackages, id);
    }
    IEkStickerAnimationAssetPackage* getStickerAnimationPackage(const CEkString& id,
                                                                int32_t kind) override
    {
        return find(stickerAnimationPackages[kind], id);
    }
    IEkCompoundCaptionAssetPackage* getCompoundCaptionPackage(const CEkString& id) override
    {
        return find(compoundCaptionPackages, id);
    }
    IEkThemeAssetPackage* getThemePackage(const CEkString& id) override
    {
        return find(themePackages, id);
    }
    CEkString themeEndingDescription() override { return themeEnding; }
    CEkString themeEndingImage() override { return themeEndingImagePath; }
    bool isThemeEndingEnabled() override { return themeEndingEnabled; }
    CEkString packageRootDir() override { return packageRoot; }
    // Fonts are the toolkit's business: the test context knows none.
    CEkString registerFontFile(const CEkString& path) override
    {
        calls.push_back(std::string("registerFontFile ") + path.toUtf8().constData());
        return {};
    }
    CEkString defaultCaptionDescription() override { return defaultCaption; }
    CEkString defaultCaptionContextDescription() override { return defaultCaptionContext; }

    // Through the media library's CAF reader.
    bool getCafSequenceSize(const CEkString& path, int32_t* width, int32_t* height) override
    {
        // Both sizes are written without a check, so neither pointer may be null.
        const CEkCafReader reader(path);
        *width = reader.width();
        *height = reader.height();
        return true;
    }
    bool detectVideoFileKeyframeInterval(const CEkString& path, bool collect,
                                         IEkAVFileExtraInfo** info) override
    {
        // With nowhere to put the result, ffprobe is not started. Otherwise info is written in
        // either case and is null when the method returns false. Nothing is cached, so each call
        // measures the file again.
        if (!info)
            return false;
        *info = EkTestKeyframeInfo::detect(path.toUtf8().constData(), collect);
        return *info != nullptr;
    }

    // In call order. File questions, effect creations, size checks, font registrations and drops
    // are written here; the other methods leave no entry.
    std::vector<std::string> calls;
    // Not owned: the descriptors belong to whoever registered them and must outlive their use
    // through this context.
    std::map<std::string, CEkAppFxDesc*> videoFx, audioFx;
    std::map<std::string, IEkVideoFxAssetPackage*> videoFxPackages;
    std::map<std::string, IEkVideoTransitionAssetPackage*> transitionPackages;
    std::map<std::string, IEkCaptionStyleAssetPackage*> captionStylePackages;
    std::map<std::string, IEkCaptionContextAssetPackage*> captionContextPackages;
    std::map<std::string, IEkCaptionRendererAssetPackage*> captionRendererPackages;
    // By asset type (10 loop, 11 in, 12 out), then id.
    std::map<int32_t, std::map<std::string, IEkCaptionAnimationAssetPackage*>>
        captionAnimationPackages;
    std::map<std::string, IEkAnimatedStickerAssetPackage*> stickerPackages;
    // By kind (16 period, 17 in, 18 out), then id.
    std::map<int32_t, std::map<std::string, IEkStickerAnimationAssetPackage*>>
        stickerAnimationPackages;
    std::map<std::string, IEkCompoundCaptionAssetPackage*> compoundCaptionPackages;
    std::map<std::string, IEkThemeAssetPackage*> themePackages;
    CEkString themeEnding, themeEndingImagePath;
    bool themeEndingEnabled = true;
    CEkString packageRoot;
    CEkString defaultCaption, defaultCaptionContext;
    // Plain pointers in the order of the notices, with no reference held on the objects.
    std::vector<CEkProjObject*> detached;
    bool hasVideoProcessor = false;
    std::vector<IEkEffectContext*> releasedOnVideoProcessor;
    int engineTimelineDrops = 0;
    // Keyed by the id that ensureEngineTimeline returns, which is how a test gets at the recorded
    // calls.
    std::map<int32_t, std::unique_ptr<EkRecordingEngineTimeline>> engineTimelines;
    std::vector<int32_t> compileOrder;
    // Runs at each drop, so a test can see the project as it was then.
    std::function<void(CEkProjTimeline*)> onDestroyEngineTimeline;

    // The id a timeline is compiled under; ids start at 1.
    int32_t idOf(const CEkProjTimeline* timeline)
    {
        // emplace leaves an existing entry alone, so a known timeline keeps its id. Entries are
        // not removed, so size plus one is a number not yet given out: with two timelines known,
        // the next gets 3.
        return m_ids.emplace(timeline, int32_t(m_ids.size() + 1)).first->second;
    }

private:
    template <typename Package>
    static Package* find(const std::map<std::string, Package*>& packages, const CEkString& id)
    {
        const auto found = packages.find(id.toUtf8().constData());
        return found == packages.end() ? nullptr : found->second;
    }
    CEkAppFxInstance* createInstance(const std::map<std::string, CEkAppFxDesc*>& registry,
                                     const std::string& kind, const CEkString& name)
    {
        const std::string key = name.toUtf8().constData();
        // Logged before the lookup, so a request for an unknown effect shows up too, for example
        // as "createVideoAppFxInstance Fade".
        calls.push_back("create" + std::string(kind == "video" ? "Video" : "Audio") +
                        "AppFxInstance " + key);
        const auto found = registry.find(key);
        if (found != registry.end())
            return found->second->createInstance();
        ekCritical("Unknown %s AppFx name %s", kind.c_str(), key.c_str());
        return nullptr;
    }

    // Type, size, audio streams and duration as ffprobe reports them.
    static std::pair<bool, SEkAVFileInfo> probe(const std::string& file)
    {
        int status = 0;
        // The nw=1 option drops the section wrappers, so stream and format values arrive as one
        // flat list of key=value lines, told apart by key alone.
        const std::string report = EkReadCommandOutput(
            "ffprobe -v error -show_entries "
            "format=format_name,duration:stream=codec_type,width,height -of default=nw=1 '" +
                file + "' 2>/dev/null",
            &status);
        SEkAVFileInfo info;
        // The failed pair goes into the cache of getAVFileInfo, which reads its first half as
        // "file known".
        if (status != 0 || report.empty())
            return {false, info};
        bool video = false;
        bool image = false;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            // Without an equals sign this is npos, and adding 1 wraps it to 0: key and value are
            // then both the whole line and nothing throws.
            const size_t equals = line.find('=');
            const std::string key = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            // Values found are written over the defaults of info, so a missing or "N/A" duration
            // leaves the default. With several video streams the size of the last one listed
            // stays.
            if (key == "codec_type" && value == "video")
                video = true;
            else if (key == "codec_type" && value == "audio")
                ++info.audioStreamCount;
            else if (key == "width")
                info.videoStreamInfo.width = std::stoi(value);
            else if (key == "height")
                info.videoStreamInfo.height = std::stoi(value);
            else if (key == "format_name")
                image = value.find("pipe") != std::string::npos ||
                        value.find("image2") != std::string::npos;
            else if (key == "duration" && value != "N/A")
                info.duration = std::llround(std::stod(value) * 1000000.0);
        }
        // The image test comes first because ffprobe reports the stream of a still as video too; a
        // PNG is recognised by a format name such as "png_pipe". A file with neither sign counts
        // as audio.
        info.mediaType = image ? EkAVFileTypeImage : video ? EkAVFileTypeVideo : EkAVFileTypeAudio;
        return {true, info};
    }

    int32_t m_flags;
    std::map<std::string, std::pair<bool, SEkAVFileInfo>> m_files;
    std::map<const CEkProjTimeline*, int32_t> m_ids;
};
