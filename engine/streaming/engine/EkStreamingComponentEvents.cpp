#include "engine/streaming/engine/EkStreamingComponentEvents.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/frames/EkTimeRemap.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"

#include <atomic>

namespace {

// The blocks of delivered next-frame events; a few cover the ones in flight.
// Each slot holds one block or none and is taken or filled by a single
// exchange, so the thread that posts and the one that deletes never wait
// on each other (and no block can be handed out twice).
struct SSpareEventBlocks {
    static constexpr size_t kKept = 16;
    std::atomic<void*> slots[kKept] = {};

    void* take()
    {
        for (std::atomic<void*>& slot : slots) {
            if (slot.load(std::memory_order_relaxed))
                if (void* block = slot.exchange(nullptr, std::memory_order_acquire))
                    return block;
        }
        return nullptr;
    }
    bool give(void* block)
    {
        for (std::atomic<void*>& slot : slots) {
            void* empty = nullptr;
            if (!slot.load(std::memory_order_relaxed) &&
                slot.compare_exchange_strong(empty, block, std::memory_order_release,
                                             std::memory_order_relaxed))
                return true;
        }
        return false;
    }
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
    if (void* block = spareNextFrameEventBlocks().take())
        return block;
    return ::operator new(size);
}

void CEkVideoSourceNextFrameEvent::operator delete(void* block) noexcept
{
    if (block && !spareNextFrameEventBlocks().give(block))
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
