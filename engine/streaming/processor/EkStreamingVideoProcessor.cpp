/*
 * Runs the video side of streaming: events arrive in componentEvent, which preloads effects, hands
 * frames and requests to their handlers and reports the end of the stream. Two kinds of state
 * outlive a single event. Pending frames own the graphs being worked on, and the effect cache owns
 * one reference to each effect, by name. A version number goes up with each change to that cache,
 * so pointers remembered elsewhere can be checked against it. Stopping drops the graphs but keeps
 * the effects, so a later start finds them ready.
 */
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/processor/EkStreamingVideoFrameGrabberCallback.h"
#include "engine/streaming/processor/EkStreamingVideoProcessorEvents.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr int kEventPumpIntervalMs = 10000;
// Engine flag: captions hold render resources only within the budget.
constexpr uint32_t kEngineFlagCaptionBudget = 0x400;
// Reclaim flags of the processor.
constexpr uint32_t kReclaimTrimWorker = 0x1;

std::string effectKey(const CEkByteArray& name)
{
    return std::string(name.constData(), size_t(name.size()));
}

} // namespace

// Hashes the bytes in place, so a lookup makes no string copy.
size_t CEkStreamingVideoProcessor::SEffectNameHash::operator()(const CEkByteArray& name) const
{
    return std::hash<std::string_view>()(std::string_view(name.constData(), size_t(name.size())));
}

CEkStreamingVideoProcessor::CEkStreamingVideoProcessor(CEkStreamingEngine* engine,
                                                       EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "video processor", std::move(glParams),
                               EkFramePoolVideoProcessor,
                               (engine->flags() & EkEngineFlagPlaybackDepth3) != 0)
{
    m_pendingFrames.reserve(kPendingFrameRoom);
    m_spareGraphs.reserve(kSpareGraphLimit);
}

CEkStreamingVideoProcessor::~CEkStreamingVideoProcessor()
{
    // All renderers go before any effect is released, and the graphs are deleted while the cache
    // still holds the effects. releaseGraphs calls the engine for each pending frame, so the
    // engine has to outlive this object.
    for (auto& entry : m_effects)
        entry.second->ReleaseRenderer();
    releaseGraphs();
    dropSpareGraphs();
    for (auto& entry : m_effects)
        entry.second->Release();
    m_effects.clear();
    ++m_effectsVersion;
    if (m_timerId)
        killTimer(m_timerId);
}

void CEkStreamingVideoProcessor::initialise()
{
    CEkStreamingGpuComponent::initialise();
    m_timerId = startTimer(kEventPumpIntervalMs);
    m_captionBudget = (m_engine->flags() & kEngineFlagCaptionBudget) != 0;
}

bool CEkStreamingVideoProcessor::canRender() const
{
    return gpu().isInitialized();
}

IEkVideoFrameAllocator* CEkStreamingVideoProcessor::gpuFrameAllocator()
{
    return gpu().gpuAllocator();
}

IEkVideoEffectResourceManager* CEkStreamingVideoProcessor::effectResourceManager()
{
    return gpu().resourceManager();
}

void CEkStreamingVideoProcessor::timerEvent(CEkTimerEvent*)
{
    // Toolkit objects living on this thread (web readers' network replies)
    // need their events delivered even though the thread runs the engine's
    // own loop.
    QCoreApplication::processEvents();
}

void CEkStreamingVideoProcessor::componentEvent(CEkEvent* event)
{
    switch (event->type()) {
    case EkVideoProcessorPreloadEventType: {
        const SEkPlaybackStart& start =
            static_cast<CEkVideoProcessorPlaybackPreloadingEvent*>(event)->start;
        if (!stopFlag())
            preloadTimelineEffects(start);
        // Posted even when a stop has skipped the preloading, so the engine still gets its answer.
        CEkPlatformEventHandler::postEvent(m_engine,
                                           new CEkPlaybackPreloadingCompletionEvent(start));
        break;
    }
    case EkVideoProcessorStartEventType:
        // Without a working GPU context the flag keeps its value, and the end of stream case below
        // stays silent too.
        if (canRender())
            m_stopped = false;
        break;
    case EkVideoProcessorNotifyFrameEventType:
        processSourceFrame(*static_cast<CEkVideoProcessorNotifyFrameEvent*>(event));
        break;
    case EkVideoProcessorStreamingOperationEventType: {
        // The request is taken out of the event and freed when this block ends, so onFrameRequest
        // must not hold on to the object.
        std::unique_ptr<SEkStreamingOperation> request(
            static_cast<CEkVideoProcessorStreamingOperationEvent*>(event)->takeRequest());
        if (request)
            onFrameRequest(*request);
        break;
    }
    case EkVideoProcessorEndOfStreamEventType:
        if (!stopFlag() && !m_stopped && canRender())
            m_engine->onVideoEndOfStream();
        break;
    case EkVideoProcessorCleanupEffectContextEventType: {
        auto* cleanup = static_cast<CEkVideoProcessorCleanupEffectContextEvent*>(event);
        if (cleanup->cachesOnly)
            cleanup->context->ClearCachedResources();
        else
            cleanup->context->ReleaseResources();
        break;
    }
    case EkVideoProcessorWarmUpEventType:
        // This creates the effect if needed and leaves it in the cache; the Release gives back
        // only the reference obtained here.
        if (IEkVideoEffect* storyboard = getVideoEffect(CEkByteArray("storyboard"))) {
            storyboard->WarmUp();
            storyboard->Release();
        }
        break;
    case EkVideoProcessorNotifyTimelineEventType: {
        auto* link = static_cast<CEkVideoProcessorNotifyTimelineEvent*>(event);
        onNestedLink(link->streamingNumber, link->parentSequence, link->childSequence,
                     link->trackIndex);
        break;
    }
    default:
        break;
    }
}

void CEkStreamingVideoProcessor::stopWork(uint32_t)
{
    if (m_stopped)
        return;
    releaseGraphs();
    dropSpareGraphs();
    // Effects are told of the stop but stay in the cache, so the version doesn't change and
    // remembered lookups remain valid after a restart.
    for (auto& entry : m_effects)
        entry.second->NotifyStreamingStopped();
    m_engine->stopSourceRegistrations();
    m_stopped = true;
}

void CEkStreamingVideoProcessor::reclaim(uint32_t flags)
{
    // The effect caches and the trim depend on the flags, while the caption list and the render
    // context's cache are cleared on each call. No effect leaves the map, so pointers to them stay
    // good.
    if (flags & EkReclaimEffectCaches) {
        for (auto& entry : m_effects)
            entry.second->ReleaseCachedResources();
        if (IEkVideoEffectResourceManager* manager = gpu().resourceManager())
            manager->ReleaseCachedResources();
    }
    if (flags & kReclaimTrimWorker)
        mutableGpu().trimCaches();
    m_captions.clear();
    if (CXraContext* context = gpu().renderContext())
        context->ReleaseCachedResources();
}

// Returns a borrowed pointer: the cache holds the reference and the caller must not release it.
// getVideoEffect, by contrast, gives the caller a reference of its own.
IEkVideoEffect* CEkStreamingVideoProcessor::findVideoEffect(const CEkByteArray& name,
                                                            SEkEffectLookup* lookup)
{
    // If a lookup was filled at version 4 and cacheVideoEffect has since made it 5, the remembered
    // effect may be gone, so the map is searched again.
    if (lookup && lookup->effect && lookup->version == m_effectsVersion)
        return lookup->effect;
    IEkVideoEffect* effect = nullptr;
    const auto cached = m_effects.find(name);
    if (cached != m_effects.end()) {
        effect = cached->second;
    }
    else if ((effect = getVideoEffect(name))) {
        // The cache keeps the new instance.
        effect->Release();
    }
    // The version is read after the creation, which can raise it more than once: from 7, a new
    // dependent makes it 8 and the effect itself 9, and 9 is stored. A null result is stored too,
    // but the test at the top rejects it, so the next call tries again.
    if (lookup) {
        lookup->effect = effect;
        lookup->version = m_effectsVersion;
    }
    return effect;
}

IEkVideoEffect* CEkStreamingVideoProcessor::getVideoEffect(const CEkByteArray& name)
{
    IEkVideoEffect* effect = nullptr;
    obtainVideoEffect(name, &effect);
    return effect;
}

EkResult CEkStreamingVideoProcessor::obtainVideoEffect(const CEkByteArray& name,
                                                       IEkVideoEffect** effect)
{
    *effect = nullptr;
    const auto cached = m_effects.find(name);
    if (cached != m_effects.end()) {
        cached->second->AddRef();
        *effect = cached->second;
        return EkOk;
    }
    // Dependents are obtained inside this call, before the effect itself is in the cache, so their
    // names must not lead back to this one. A failure leaves no entry for this name, and the next
    // request tries again.
    IEkVideoEffect* made = nullptr;
    const EkResult result = createVideoEffect(name, &made);
    if (EkFailed(result))
        return result;
    // The reference from the creation belongs to the cache; the one added below goes to the
    // caller.
    m_effects[name] = made;
    ++m_effectsVersion;
    made->AddRef();
    *effect = made;
    return EkOk;
}

EkResult CEkStreamingVideoProcessor::createVideoEffect(const CEkByteArray& name,
                                                       IEkVideoEffect** made)
{
    IEkVideoEffect* effect = nullptr;
    EkResult result = EkCreateVideoEffect(name.constData(), gpu().resourceManager(), true, &effect);
    if (EkFailed(result) || !effect) {
        ekCritical("Failed to create video effect %s", name.constData());
        // Success without an effect is turned into an error, so callers need to test only the
        // result.
        return EkFailed(result) ? result : EkErrUnexpected;
    }
    IEkEffectDescriptor* descriptor = nullptr;
    std::vector<CEkByteArray> dependents;
    if (EkSucceeded(effect->GetDescriptor(&descriptor)) && descriptor) {
        if (descriptor->HasDependentEffects())
            descriptor->GetDependentEffectNames(&dependents);
        descriptor->Release();
    }
    for (const CEkByteArray& dependentName : dependents) {
        IEkVideoEffect* dependent = nullptr;
        result = obtainVideoEffect(dependentName, &dependent);
        if (result == EkErrNotImplemented) {
            // Its renderer has not landed: the effect renders without it
            // until it needs it, and then fails that render.
            if (m_dependentsWithoutRenderer.insert(effectKey(dependentName)).second)
                ekWarning("Video effects go without their dependent effect %s, which has no "
                          "renderer yet",
                          dependentName.constData());
            continue;
        }
        // Any other failure takes the whole effect with it. Dependents obtained earlier in the
        // loop stay in the cache.
        if (EkFailed(result)) {
            ekCritical("Video effect %s is dropped: its dependent effect %s cannot be made",
                       name.constData(), dependentName.constData());
            effect->Release();
            return result;
        }
        effect->AddDependentEffect(dependentName, dependent);
        // Gives back the reference from obtainVideoEffect; the cache still holds its own.
        dependent->Release();
    }
    *made = effect;
    return EkOk;
}

void CEkStreamingVideoProcessor::cacheVideoEffect(const CEkByteArray& name, IEkVideoEffect* effect)
{
    // The new reference is taken before the old one goes, so putting in the instance that is
    // already there cannot destroy it. Raising the version afterwards makes remembered pointers to
    // a replaced effect fail their check.
    effect->AddRef();
    IEkVideoEffect*& slot = m_effects[name];
    if (slot)
        slot->Release();
    slot = effect;
    ++m_effectsVersion;
}

IEkVideoFrame* CEkStreamingVideoProcessor::createBlackFrame(const SEkVideoResolution& resolution,
                                                            int32_t pixelFormat)
{
    const bool onGpu =
        pixelFormat == EK_PIXFMT_TEXTURE_RGBA8 || pixelFormat == EK_PIXFMT_TEXTURE_RGBA16F;
    if (!onGpu && pixelFormat != EK_PIXFMT_RGBA) {
        ekCritical("Only support RGBA8 black host video frame!");
        return nullptr;
    }
    IEkVideoFrameAllocator* allocator = onGpu ? gpu().gpuAllocator() : gpu().hostAllocator();
    if (!allocator)
        return nullptr;
    SEkImagePosition size;
    size.width = int32_t(resolution.imageWidth);
    size.height = int32_t(resolution.imageHeight);
    CEkVideoFrameRef frame;
    if (EkFailed(allocator->AllocateVideoFrame(pixelFormat, size, resolution.imagePAR,
                                               resolution.proxyScale, 0, frame.receive())))
        return nullptr;
    if (onGpu) {
        // Clearing uses the context current on the calling thread, so a texture frame can only be
        // made where one is current. Alpha is zero as well, which makes the frame transparent
        // black.
        CXraContext* context = CXraContext::GetCurrentContext();
        if (!context || !context->ClearTexture(frame->GetTexture(), {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0))
            return nullptr;
    }
    else {
        SEkImagePlanes planes;
        if (EkFailed(frame->GetHostPlanes(&planes)) || !planes.planes[0])
            return nullptr;
        std::memset(planes.planes[0], 0, size_t(planes.lineSizes[0]) * size_t(size.height));
    }
    // The local holder drops its reference on return, so the caller's is added first.
    IEkVideoFrame* black = frame.get();
    black->AddRef();
    return black;
}

void CEkStreamingVideoProcessor::deliverHostFrame(IEkVideoFrame* frame, int64_t time)
{
    IEkStreamingVideoFrameGrabberCallback* callback = nullptr;
    // The lock lives until this method returns, so it spans the calls to the callback.
    const auto lock = m_engine->readHostFrameCallback(&callback);
    if (!callback)
        return;
    if (!frame) {
        callback->onVideoFrameGrabbed(nullptr, time);
        return;
    }
    const int32_t format = callback->grabbedPixelFormat();
    // A refused format still produces a call, with a null frame, so the callback hears of this
    // stream time.
    if (format == EK_PIXFMT_TEXTURE_RGBA8 || format == EK_PIXFMT_TEXTURE_RGBA16F) {
        ekCritical("The requested pixel format is invalid!");
        callback->onVideoFrameGrabbed(nullptr, time);
        return;
    }
    CEkVideoFrameRef converted;
    if (frame->GetMemoryLocation() == EkMemoryLocationGpu) {
        EkConvertVideoFrame(frame, gpu().resourceManager(), format, converted.receive());
    }
    else if (frame->GetPixelFormat() == format) {
        frame->AddRef();
        *converted.receive() = frame;
    }
    else if (EkFailed(EkConvertHostVideoFrame(frame, gpu().resourceManager(), format,
                                              converted.receive()))) {
        ekWarning("Failed to render host copier!");
        converted.reset();
    }
    callback->onVideoFrameGrabbed(converted.get(), time);
}

// Captions are listed in order of admission, not of use: one already listed returns true without
// moving to the back. If the budget were 3 and the list 5, 6, 7, admitting 8 would drop 5 and
// leave 6, 7, 8. Without the engine flag any non-negative id passes and nothing is recorded.
bool CEkStreamingVideoProcessor::admitCaption(int64_t filterId,
                                              SEkTimelineCallback* timelineCallback)
{
    if (filterId < 0)
        return false;
    if (!m_captionBudget ||
        std::find(m_captions.begin(), m_captions.end(), filterId) != m_captions.end())
        return true;
    if (m_captions.size() >= kCaptionBudget) {
        // Without a callback the oldest caption's effect cannot be found to free its resources, so
        // the new caption is refused and the budget holds.
        if (!timelineCallback)
            return false;
        const int64_t oldest = m_captions.front();
        m_captions.pop_front();
        SEkTimelineFilterInfo info;
        if (timelineCallback->getTimelineFilterInfo(oldest, &info) && info.engineEffect)
            info.engineEffect->ClearCachedResources();
    }
    m_captions.push_back(filterId);
    return true;
}

void CEkStreamingVideoProcessor::releaseGraphs()
{
    // Asks the engine for another frame once per dropped entry, which destroyPendingFrame does not
    // do.
    for (SPendingFrame& entry : m_pendingFrames) {
        for (auto& nested : entry.nestedGraphs)
            delete nested.second;
        delete entry.mainGraph;
        m_engine->requestNextVideoFrame();
    }
    m_pendingFrames.clear();
}

void CEkStreamingVideoProcessor::destroyPendingFrame(int64_t streamingNumber)
{
    SPendingFrame* found = findPendingFrame(streamingNumber);
    if (!found)
        return;
    for (auto& nested : found->nestedGraphs)
        delete nested.second;
    // Only a main graph without nested ones is recycled. The test still works after the loop,
    // which deletes the nested graphs but leaves their entries in place.
    if (found->nestedGraphs.empty())
        recycleGraph(found->mainGraph);
    else
        delete found->mainGraph;
    // The last entry takes the place of the one that goes.
    if (found != &m_pendingFrames.back())
        *found = std::move(m_pendingFrames.back());
    // The order of the entries isn't kept: taking 10 out of 10, 11, 12 leaves 12, 11. Pointers
    // obtained from findPendingFrame before this must not be used afterwards.
    m_pendingFrames.pop_back();
}
