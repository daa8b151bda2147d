#pragma once

#include "engine/core/EkMessageLogger.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "tests/support/EkTestProcess.h"

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The streaming context as the project model sees it, over real files
// measured by ffprobe. It records every call. Automatic default transitions
// are off, as in the application.
class EkProjTestContext : public IEkProjectContext {
public:
    explicit EkProjTestContext(int32_t flags = NoAutomaticTransitions) : m_flags(flags) {}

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
    CEkString defaultAudioTransitionName() const override { return CEkString("Audio Fading"); }
    int64_t defaultImageDuration() const override { return 4000000; }
    int64_t defaultTransitionDuration() const override { return 1000000; }
    int32_t creationFlags() const override { return m_flags; }
    bool checkVideoSize(uint32_t width, uint32_t height) override
    {
        calls.push_back("checkVideoSize");
        return EkCheckVideoSize(width, height, m_flags);
    }
    void destroyEngineTimeline(CEkProjTimeline* timeline) override
    {
        calls.push_back("destroyEngineTimeline");
        ++engineTimelineDrops;
        if (onDestroyEngineTimeline)
            onDestroyEngineTimeline(timeline);
    }
    void notifyProjectObjectDetached(CEkProjObject* object) override { detached.push_back(object); }
    // A video processor that records the contexts handed to it, when there is one.
    bool releaseEffectContextResources(IEkEffectContext* context) override
    {
        if (!hasVideoProcessor)
            return false;
        releasedOnVideoProcessor.push_back(context);
        return true;
    }

    std::vector<std::string> calls;
    std::map<std::string, CEkAppFxDesc*> videoFx, audioFx;
    std::vector<CEkProjObject*> detached;
    bool hasVideoProcessor = false;
    std::vector<IEkEffectContext*> releasedOnVideoProcessor;
    int engineTimelineDrops = 0;
    // Runs at each drop, so a test can see the project as it was then.
    std::function<void(CEkProjTimeline*)> onDestroyEngineTimeline;

private:
    CEkAppFxInstance* createInstance(const std::map<std::string, CEkAppFxDesc*>& registry,
                                     const std::string& kind, const CEkString& name)
    {
        const std::string key = name.toUtf8().constData();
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
        const std::string report = EkReadCommandOutput(
            "ffprobe -v error -show_entries "
            "format=format_name,duration:stream=codec_type,width,height -of default=nw=1 '" +
                file + "' 2>/dev/null",
            &status);
        SEkAVFileInfo info;
        if (status != 0 || report.empty())
            return {false, info};
        bool video = false;
        bool image = false;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const size_t equals = line.find('=');
            const std::string key = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            if (key == "codec_type" && value == "video")
                video = true;
            else if (key == "codec_type" && value == "audio")
                ++info.audioStreamCount;
            else if (key == "width")
                info.width = std::stoi(value);
            else if (key == "height")
                info.height = std::stoi(value);
            else if (key == "format_name")
                image = value.find("pipe") != std::string::npos ||
                        value.find("image2") != std::string::npos;
            else if (key == "duration" && value != "N/A")
                info.duration = std::llround(std::stod(value) * 1000000.0);
        }
        info.avFileType = image   ? SEkAVFileInfo::Image
                          : video ? SEkAVFileInfo::AudioVideo
                                  : SEkAVFileInfo::AudioOnly;
        return {true, info};
    }

    int32_t m_flags;
    std::map<std::string, std::pair<bool, SEkAVFileInfo>> m_files;
};
