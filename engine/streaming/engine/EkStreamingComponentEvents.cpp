#include "engine/streaming/engine/EkStreamingComponentEvents.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

#include <mutex>
#include <vector>

namespace {

// The blocks of delivered next-frame events; a few cover the ones in flight.
struct SSpareEventBlocks {
    static constexpr size_t kKept = 16;
    SSpareEventBlocks() { blocks.reserve(kKept); }
    std::mutex mutex;
    std::vector<void*> blocks;
};

// Never destroyed: events may be deleted while the program exits.
SSpareEventBlocks& spareNextFrameEventBlocks()
{
    static auto* spare = new SSpareEventBlocks;
    return *spare;
}

} // namespace

void* CEkVideoSourceNextFrameEvent::operator new(size_t size)
{
    SSpareEventBlocks& spare = spareNextFrameEventBlocks();
    {
        std::lock_guard<std::mutex> lock(spare.mutex);
        if (!spare.blocks.empty()) {
            void* block = spare.blocks.back();
            spare.blocks.pop_back();
            return block;
        }
    }
    return ::operator new(size);
}

void CEkVideoSourceNextFrameEvent::operator delete(void* block) noexcept
{
    if (!block)
        return;
    SSpareEventBlocks& spare = spareNextFrameEventBlocks();
    {
        std::lock_guard<std::mutex> lock(spare.mutex);
        if (spare.blocks.size() < SSpareEventBlocks::kKept) {
            spare.blocks.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}

CEkPlaybackStartEvent::CEkPlaybackStartEvent(uint16_t type, const SEkPlaybackStart& start)
    : CEkEvent(type), start(start)
{
    if (start.timeMap)
        start.timeMap->addRef();
}

CEkPlaybackStartEvent::~CEkPlaybackStartEvent()
{
    if (start.timeMap)
        start.timeMap->release();
}

CEkPlaybackPreloadingCompletionEvent::CEkPlaybackPreloadingCompletionEvent(
    const SEkPlaybackStart& start)
    : CEkPlaybackStartEvent(EkPlaybackPreloadingCompletionEventType, start)
{
}

CEkVideoProcessorCleanupEffectContextEvent::CEkVideoProcessorCleanupEffectContextEvent(
    IEkEffectContext* context, bool cachesOnly)
    : CEkEvent(EkVideoProcessorCleanupEffectContextEventType), context(context),
      cachesOnly(cachesOnly)
{
    context->AddRef();
}

CEkVideoProcessorCleanupEffectContextEvent::~CEkVideoProcessorCleanupEffectContextEvent()
{
    context->Release();
}

CEkFileWriterVideoFrameEvent::CEkFileWriterVideoFrameEvent(IEkVideoFrame* frame, int64_t time)
    : CEkEvent(EkFileWriterVideoFrameEventType), frame(frame), time(time)
{
    frame->AddRef();
}

CEkFileWriterVideoFrameEvent::~CEkFileWriterVideoFrameEvent()
{
    frame->Release();
}

CEkFileWriterAudioSamplesEvent::CEkFileWriterAudioSamplesEvent(IEkAudioSamples* samples,
                                                               int64_t time)
    : CEkEvent(EkFileWriterAudioSamplesEventType), samples(samples), time(time)
{
    samples->AddRef();
}

CEkFileWriterAudioSamplesEvent::~CEkFileWriterAudioSamplesEvent()
{
    samples->Release();
}
