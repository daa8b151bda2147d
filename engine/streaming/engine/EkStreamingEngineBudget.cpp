/*
 * Decides how much video work and memory the engine may have in flight. The setup sets a pipeline
 * depth and fills the credit counter to match; each taker then spends one credit, and a refusal
 * leaves the count as it was. Separately, the pool size given by the environment is split among
 * the components, with the general frame pool budget as the fallback.
 */
#include "engine/streaming/engine/EkStreamingEngineBudget.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

#include <cmath>
#include <cstdlib>

uint32_t EkEnginePoolSizeFromEnvironment()
{
    const char* text = std::getenv("EK_ENGINE_POOL_SIZE_IN_BYTE");
    if (!text)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

void CEkStreamingEngine::resetVideoPipeline()
{
    m_pipelineDepth = kDefaultPipelineDepth;
    m_videoCredits = kDefaultPipelineDepth;
}

void CEkStreamingEngine::setupVideoPipeline(uint32_t width, uint32_t height, bool compile,
                                            bool singleFrame)
{
    if (state() != EkStreamingEngineStopped) {
        CEkMessageLogger().critical("Setup video pipeline while not in stopped state!");
        return;
    }
    // The product is taken in 64 bits so large sizes cannot wrap. 1920 by 1080 gives exactly
    // 2073600 and still gets 6; 3840 by 2160 gets 4. Compiling halves that to 3 or 2.
    const int32_t full = uint64_t(width) * height <= 2073600u ? 6 : 4;
    int32_t depth;
    if (compile)
        depth = singleFrame ? 1 : full / 2;
    else if (singleFrame)
        depth = 2;
    else
        depth = (m_flags & EkEngineFlagPlaybackDepth3) ? 3 : full;
    m_pipelineDepth = depth;
    m_videoCredits = depth;
}

bool CEkStreamingEngine::takeCredit(std::atomic<int32_t>& credits)
{
    // The old value decides: with one credit left and two callers, one sees 1 and wins, the other
    // sees 0 and puts its decrement back. The counter may therefore dip below zero for a moment.
    if (credits.fetch_sub(1) > 0)
        return true;
    credits.fetch_add(1);
    return false;
}

uint32_t CEkStreamingEngine::componentMemoryBudget(int32_t kind) const
{
    const double unit = (m_flags & EkEngineFlag4K) ? 3840.0 * 2160 * 4 : 1920.0 * 1080 * 4;
    const bool largeClass = m_flags & (EkEngineFlag8K | EkEngineFlag16K);
    // A pool size of 0, meaning no setting, also ends up here.
    if (largeClass || m_poolSize <= 10 * unit || m_poolSize > 1000 * unit)
        return EkComputeFramePoolBudget(kind, m_flags);
    const double units = m_poolSize / unit;
    const auto share = [&](double divisor, double least) {
        // Rounds to whole units. A pool of 165888000 bytes without the 4K flag is 20 units: 7 for
        // the source, 10 for the processor and 3 for the writer.
        return static_cast<uint32_t>(std::max(least, std::floor(units / divisor + 0.5)) * unit);
    };
    switch (kind) {
    case EkFramePoolVideoSource:
        return share(3, 2);
    case EkFramePoolVideoProcessor:
        return share(2, 3);
    case EkFramePoolFileWriter:
        return share(6, 1);
    default:
        return 0;
    }
}
