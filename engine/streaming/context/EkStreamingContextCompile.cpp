// The streaming context's export requests: the output size of a grade and
// what the file writer is handed.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/processor/EkStreamingVideoSizes.h"

#include <algorithm>

// The result depends on m_customCompileHeight as well as on the arguments, so the same grade can
// give another size after compileTimeline has raised that member.
void CEkStreamingContext::computeCompileVideoSize(uint32_t grade,
                                                  const SEkVideoResolution& timeline,
                                                  bool alignTo16, uint32_t* width,
                                                  uint32_t* height) const
{
    EkComputeCompileVideoSize(grade, m_customCompileHeight, timeline, alignTo16, width, height);
}

// Checks the request, works out size, frame rate and configuration, then hands the export to the
// engine. Start and end go through unchanged: unlike playbackTimeline, a negative end is not
// replaced by the duration.
bool CEkStreamingContext::compileTimeline(CEkProjTimeline* timeline, int64_t start, int64_t end,
                                          const CEkString& path, uint32_t resolutionGrade,
                                          int32_t bitrateGrade, float bitrateMultiplier,
                                          const EkVariantMap& configuration, uint32_t compileFlags)
{
    if (!timeline)
        return false;
    if (!findEntry(timeline)) {
        ekCritical("Invalid timeline object!");
        return false;
    }
    if (!EnsureStreamingEngine())
        return false;
    // Valid engine ids are above zero, so zero and negative values both mean failure, and the
    // later cast to unsigned loses nothing.
    const int32_t id = ensureEngineTimeline(timeline);
    if (id <= 0)
        return false;

    // Must come before the size is computed, which reads this member. It is only ever raised here:
    // 0 becomes 32 for a GIF and 144 otherwise, while 720 stays 720. The new value remains for
    // later calls.
    m_customCompileHeight =
        std::max(m_customCompileHeight, EkIsGifCompile(configuration) ? 32u : 144u);
    const SEkVideoResolution& full = timeline->getVideoResolution();
    uint32_t width = 0, height = 0;
    // The flag is inverted: alignment to 16 is asked for unless the caller set EkCompileAlignTo2.
    computeCompileVideoSize(resolutionGrade, full, !(compileFlags & EkCompileAlignTo2), &width,
                            &height);
    const SEkVideoResolution output = EkCompileOutputResolution(
        full, width, height, compileFlags & EkCompileAllowLargerThanTimeline);

    // Done only after the checks above, so a request refused by them leaves the engine's resources
    // alone.
    m_engine->reclaimResources(EkComponentVideoSource | EkComponentVideoProcessor, 3, false);
    // Builds a new map with the bitrate choices added; the caller's configuration is not changed.
    const EkVariantMap merged =
        EkMergeCompileConfiguration(configuration, bitrateGrade, bitrateMultiplier);
    const uint32_t engineFlags = EkEngineFlagsFromCompileFlags(compileFlags);
    const SEkRational frameRate = EkCompileFrameRate(configuration, timeline->getFrameRate());
    ekDebug("Compile video with size=%ux%u", width, height);
    return m_engine->compileTimeline(uint32_t(id), start, end, path, output, frameRate, merged,
                                     engineFlags);
}
