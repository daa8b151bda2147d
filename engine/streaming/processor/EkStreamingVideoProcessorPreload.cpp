/*
 * Readies a timeline's effects for playback in three passes over one inventory: named effects are
 * warmed up, resources are preloaded per entry, then storyboard entries are analysed against a
 * byte budget. The first two passes always run, while the analysis depends on a playback flag.
 * Each effect obtained here is released again once its pass is done with it.
 */
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/caf/EkCafAsyncCacheManager.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkTimelineEffectInventory.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"

#include <cstdlib>
#include <cstring>

namespace {

// Playback flag: CAF image sequences are decoded ahead within a budget.
constexpr uint32_t kPlaybackCafBudget = 0x80;
// Budgets up to this many bytes are taken for a mistake.
constexpr uint64_t kSmallestCafBudget = 1048576;
// With at most this many effects every one may use the budget; with more,
// the first third.
constexpr size_t kAlwaysBudgetedEffects = 10;
constexpr char kStoryboard[] = "storyboard";

// An unset variable, text without leading digits (parsed as 0) and values up to 1048576 all give
// the default. Larger values are cut to 32 bits by clamping, not by wrapping: 5000000000 becomes
// 4294967295.
uint32_t cafCacheLimit()
{
    const char* value = std::getenv("EK_MAX_CAF_CACHE_MEMORY_SIZE");
    if (!value)
        return CEkStreamingVideoProcessor::kDefaultCafCacheLimit;
    const unsigned long long bytes = std::strtoull(value, nullptr, 10);
    if (bytes <= kSmallestCafBudget)
        return CEkStreamingVideoProcessor::kDefaultCafCacheLimit;
    return uint32_t(std::min<unsigned long long>(bytes, UINT32_MAX));
}

bool isStoryboard(const CEkByteArray& name)
{
    return name == CEkByteArray(kStoryboard);
}

// Hands queued GL commands to the driver without waiting for them to finish. It does nothing on a
// thread with no current context.
void flushCurrentContext()
{
    CEkOpenGLContext* context = CEkOpenGLContext::currentContext();
    if (!context)
        return;
    if (auto flush = CEkOpenGLFunctions(context).entry<void (*)()>("glFlush"))
        flush();
}

} // namespace

void CEkStreamingVideoProcessor::preloadTimelineEffects(const SEkPlaybackStart& start)
{
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(start.timelineId);
    if (!timeline) {
        ekCritical("Invalid timeline id=%u", start.timelineId);
        return;
    }
    SEkTimelineEffectInventory inventory;
    timeline->collectEffects(&inventory);
    for (const std::string& name : inventory.names) {
        if (IEkVideoEffect* effect = getVideoEffect(CEkByteArray(name.c_str()))) {
            effect->WarmUp();
            effect->Release();
        }
    }
    const bool cafBudget = start.flags & kPlaybackCafBudget;
    // Without the flag the limit is 0, and that 0 is still passed on as the storyboard's cache
    // hint below.
    const uint32_t limit = cafBudget ? cafCacheLimit() : 0;
    IEkVideoEffectResourceManager* manager = gpu().resourceManager();
    if (cafBudget)
        manager->GetCafCacheManager(true);

    const SEkEffectOutputSpec spec = EkGraphOutputSpec(start.resolution);
    for (const SEkTimelineEffectEntry& entry : inventory.entries) {
        IEkVideoEffect* effect = getVideoEffect(entry.name);
        if (!effect)
            continue;
        // The order of these tests matters: admitCaption is asked only about storyboard entries
        // whose instance is marked as a caption. A refused caption merely skips the preload here;
        // preloadCafSequences still visits it.
        const bool overCaptionBudget = entry.instance && isStoryboard(entry.name) &&
                                       entry.instance->getBooleanVal("Is Caption") &&
                                       !admitCaption(entry.instance->getFilterId(), nullptr);
        if (!overCaptionBudget)
            effect->PreloadResources(entry.engineEffect, entry.settings, &spec, entry.transition);
        effect->Release();
    }

    IEkVideoEffect* storyboard = getVideoEffect(CEkByteArray(kStoryboard));
    if (storyboard) {
        storyboard->SetCacheSizeHint(limit);
        if (cafBudget)
            preloadCafSequences(storyboard, inventory, limit);
        storyboard->Release();
    }
    if (cafBudget) {
        if (CEkCafAsyncCacheManager* cache = manager->GetCafCacheManager(false))
            cache->clear();
    }
    flushCurrentContext();
}

void CEkStreamingVideoProcessor::preloadCafSequences(IEkVideoEffect* storyboard,
                                                     const SEkTimelineEffectInventory& inventory,
                                                     uint32_t limit)
{
    const size_t count = inventory.entries.size();
    // Ten entries give 10 and eleven give 3, since 11 / 3 rounds down. The index compared with
    // this counts all entries, not just storyboards, so other effects placed early use up places.
    const size_t budgeted = count <= kAlwaysBudgetedEffects ? kAlwaysBudgetedEffects : count / 3;
    uint64_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        const SEkTimelineEffectEntry& entry = inventory.entries[i];
        if (!isStoryboard(entry.name))
            continue;
        // The budget is checked before the entry's own size is known, so the last one admitted may
        // overshoot. With a limit of 5000000 and entries of 3000000 bytes, the first two pass at 0
        // and 3000000, and the third is over budget at 6000000. Entries over budget are still
        // analysed, with the flag set.
        const bool overBudget = !(i < budgeted && used < limit);
        const int32_t bytes =
            storyboard->AnalyzeSettings(entry.engineEffect, entry.settings, overBudget);
        // Zero and negative results add nothing; a negative one cast to 64 bits would exhaust the
        // budget at once.
        if (bytes > 0)
            used += uint64_t(bytes);
    }
}
