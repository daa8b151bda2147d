/*
 * Runs the graph by pushing: a frame stored in a node's input makes that node run once its inputs
 * are filled, and its result is pushed into its consumer until the root's result becomes the
 * output. References travel along with the frames, and GPU frames owned by another thread are
 * collected in the fence list on the way. Nodes that ran are only marked as such, so an evaluated
 * graph can be checked with canServe and armed again with restart. The reuse range narrows to the
 * times for which the build's choices hold.
 */
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/framework/EkCloneGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingSourceNode.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <algorithm>
#include <cmath>

CEkGraphWaitingNodes::const_iterator::const_iterator(Nodes::const_iterator at,
                                                     Nodes::const_iterator end)
    : m_at(at), m_end(end)
{
    // Moves past leading nodes that have run, so that begin lands on a waiting node or equals end.
    // If the second and fourth of four nodes wait, the walk visits just those two.
    skipRun();
}

CEkGraphWaitingNodes::const_iterator& CEkGraphWaitingNodes::const_iterator::operator++()
{
    ++m_at;
    skipRun();
    return *this;
}

void CEkGraphWaitingNodes::const_iterator::skipRun()
{
    while (m_at != m_end && !(*m_at)->isWaiting())
        ++m_at;
}

CEkStreamingVideoGraph::CEkStreamingVideoGraph(IEkStreamingGraphHost* host,
                                               const SEkStreamingOperation& request, bool pairMode)
    : m_host(host), m_sequenceNumber(request.sequenceNumber), m_timeline(request.timeline),
      m_streamingNumber(request.streamingNumber), m_streamTime(request.streamTime),
      m_targetId(request.targetId), m_outputResolution(request.resolution), m_seek(request.seek),
      m_pairMode(pairMode), m_requestFlags(request.requestFlags),
      m_halfFloatGain(request.halfFloatGain)
{
    if (m_timeline)
        m_timeline->addRef();
}

CEkStreamingVideoGraph::~CEkStreamingVideoGraph()
{
    // The nodes are deleted while the timeline is still referenced, because they reach it through
    // the graph.
    for (CEkBaseStreamingGraphNode* node : m_nodes)
        delete node;
    EkGraphRelease(m_output);
    for (IEkVideoFrame* frame : m_fences)
        frame->Release();
    if (m_timeline)
        m_timeline->release();
}

bool CEkStreamingVideoGraph::canServe(const SEkStreamingOperation& request) const
{
    const SEkVideoResolution& output = request.resolution;
    const bool sameOutput = output.imageWidth == m_outputResolution.imageWidth &&
                            output.imageHeight == m_outputResolution.imageHeight &&
                            output.imagePAR == m_outputResolution.imagePAR &&
                            output.proxyScale == m_outputResolution.proxyScale &&
                            output.hdrMode == m_outputResolution.hdrMode;
    // The cache query comes last because it calls into the timeline callback; a request that fails
    // a cheaper test never gets there. The time range is half open, so a request at m_reuseTo
    // itself is refused.
    return m_evaluated && request.topLevel && !request.seek && request.timeline == m_timeline &&
           m_reuseFrom <= request.streamTime && request.streamTime < m_reuseTo && sameOutput &&
           request.requestFlags == m_requestFlags && request.halfFloatGain == m_halfFloatGain &&
           !timelineFrameCacheInUse();
}

void CEkStreamingVideoGraph::restart(const SEkStreamingOperation& request)
{
    m_sequenceNumber = request.sequenceNumber;
    m_streamingNumber = request.streamingNumber;
    m_streamTime = request.streamTime;
    m_targetId = request.targetId;
    m_outputResolution = request.resolution;
    m_seek = request.seek;
    m_requestFlags = request.requestFlags;
    m_halfFloatGain = request.halfFloatGain;
    m_rootGraph = nullptr;
    // The old output and fences belong to the frame already delivered and must not mix with those
    // of the new one.
    releaseResults();
    m_evaluated = false;
    m_produced = false;
    m_captionInfo = false;
    std::fill(std::begin(m_captionValues), std::end(m_captionValues), 0.0f);
    for (CEkBaseStreamingGraphNode* node : m_nodes) {
        // A node that still waits did not run in the last round and is left as it is; only those
        // that ran are rearmed.
        if (node->m_waiting)
            continue;
        node->rearm();
        node->m_waiting = true;
    }
    // By now every node's flag is set, so the count must equal the number of nodes.
    m_waitingNodes = m_nodes.size();
}

void CEkStreamingVideoGraph::releaseResults()
{
    EkGraphRelease(m_output);
    m_output = nullptr;
    for (IEkVideoFrame* frame : m_fences)
        frame->Release();
    m_fences.clear();
}

void CEkStreamingVideoGraph::limitReuse(int64_t start, int64_t end)
{
    // Ranges only ever shrink: [0, 100) limited by [40, 160) becomes [40, 100). Once start reaches
    // end the graph is no longer reusable.
    m_reuseFrom = std::max(m_reuseFrom, start);
    m_reuseTo = std::min(m_reuseTo, end);
}

void CEkStreamingVideoGraph::dependOnSpan(int64_t start, int64_t end)
{
    // For the span [80, 120), a graph at time 50 may serve only times before 80, one at 130 only
    // times from 120 on, and one at 90 only times inside the span.
    if (m_streamTime < start)
        m_reuseTo = std::min(m_reuseTo, start);
    else if (m_streamTime >= end)
        m_reuseFrom = std::max(m_reuseFrom, end);
    else
        limitReuse(start, end);
}

CEkStreamingVideoGraph::SCachedTimelineFrame CEkStreamingVideoGraph::queryTimelineFrameCache() const
{
    SCachedTimelineFrame cached;
    SEkTimelineCallback* callback = m_timeline ? m_timeline->timelineCallback() : nullptr;
    if (!callback)
        return cached;
    IUnknown* object = nullptr;
    // The object's own reference is dropped once the frame interface has been asked for, so the
    // caller must release cached.frame.
    cached.key = callback->queryCachedEngineObject(&cached.filterId, &cached.time, &object);
    if (object) {
        object->QueryInterface(EkIID_IEkVideoFrame, reinterpret_cast<void**>(&cached.frame));
        object->Release();
    }
    return cached;
}

bool CEkStreamingVideoGraph::timelineFrameCacheInUse() const
{
    const SCachedTimelineFrame cached = queryTimelineFrameCache();
    EkGraphRelease(cached.frame);
    // The key alone decides: 0 counts as in use, and an entry without a frame does too.
    return cached.key >= 0;
}

void CEkStreamingVideoGraph::pushSourceFrame(IEkVideoFrame* frame, int32_t trackIndex,
                                             bool useCache, std::vector<IEkVideoFrame*>* fences,
                                             IEkVideoFrame** heldFrame)
{
    if (m_evaluated)
        return;
    CEkStreamingSourceNode* source = sourceNode(trackIndex);
    if (!source) {
        // A track whose node has already run in this round also ends up here, since sourceNode
        // finds waiting nodes only.
        if (!m_unusedAuxiliaryTracks.count(trackIndex))
            ekCritical() << "Can't find source node whose track index is " << trackIndex;
        return;
    }
    pushFrame(source, 0, frame, useCache, heldFrame);
    if (fences) {
        // The references move to the caller, so the list is cleared without releasing. Without
        // `fences` they stay here until a later push collects them or the results are released.
        fences->insert(fences->end(), m_fences.begin(), m_fences.end());
        m_fences.clear();
    }
}

bool CEkStreamingVideoGraph::evaluateReadySources()
{
    // In ascending track order; the nodes stay in the map once they ran.
    for (const auto& [track, node] : m_sources) {
        if (node->isWaiting() && !node->input(0).filled) {
            if (!node->isReady())
                return false;
            IEkVideoFrame* result = node->process();
            // The result goes into the node's own input 0, the slot a decoded frame would fill,
            // and from there on through the graph. Whatever reference the slot did not take over
            // is released next.
            pushFrame(node, 0, result, trackChainHasCachedOutput(track), &result);
            EkGraphRelease(result);
        }
    }
    return true;
}

bool CEkStreamingVideoGraph::hasReadySource() const
{
    bool waiting = false;
    for (const SSourceEntry& entry : m_sources) {
        if (!entry.node->isWaiting())
            continue;
        if (entry.node->isReady())
            return true;
        waiting = true;
    }
    // When no source waits any more there is nothing left to hold the graph up, which counts as
    // ready.
    return !waiting;
}

std::map<int32_t, CEkStreamingSourceNode*> CEkStreamingVideoGraph::sources() const
{
    std::map<int32_t, CEkStreamingSourceNode*> waiting;
    for (const SSourceEntry& entry : m_sources) {
        if (entry.node->isWaiting())
            waiting.emplace(entry.trackIndex, entry.node);
    }
    return waiting;
}

bool CEkStreamingVideoGraph::linkSubGraph(int32_t trackIndex, CEkStreamingVideoGraph* child)
{
    // The cast of a null node gives null too, so an unknown track, a node that has run and another
    // kind of source all answer false.
    auto* node = dynamic_cast<CEkStreamingTimelineSourceNode*>(sourceNode(trackIndex));
    if (!node)
        return false;
    node->setSubGraph(child);
    node->setReady();
    return true;
}

IEkVideoFrame* CEkStreamingVideoGraph::takeOutput() const
{
    return EkGraphAddRef(m_output);
}

IEkVideoFrame* CEkStreamingVideoGraph::yieldOutput()
{
    IEkVideoFrame* output = m_output;
    // Cleared so that neither releaseResults nor the destructor releases a reference that now
    // belongs to the caller.
    m_output = nullptr;
    return output;
}

void CEkStreamingVideoGraph::setCaptionValues(const float values[7])
{
    std::copy(values, values + 7, m_captionValues);
    // Tells reported values that are all zero from none reported.
    m_captionInfo = true;
}

void CEkStreamingVideoGraph::fenceCheck(IEkVideoFrame* frame)
{
    // A frame is listed once, however many nodes read it.
    if (!EkGraphIsGpuFrame(frame) ||
        std::find(m_fences.begin(), m_fences.end(), frame) != m_fences.end())
        return;
    IEkVideoFrameTextureControl* control = nullptr;
    if (frame->QueryInterface(EkIID_IEkVideoFrameTextureControl,
                              reinterpret_cast<void**>(&control)) < 0 ||
        !control)
        return;
    CEkThread* owner = control->GetTextureOwnerThread();
    control->Release();
    // A frame without an owner thread, or owned by the current one, needs no fence. The list takes
    // its own reference, so the frame outlives the node that held it.
    if (owner && owner != CEkThread::currentThread())
        m_fences.push_back(EkGraphAddRef(frame));
}

void CEkStreamingVideoGraph::enterSource(CEkStreamingSourceNode* node)
{
    const int32_t track = node->trackIndex();
    // Finds the first entry whose index is not below the track: with 1 and 4 present, 3 goes in
    // before 4. An index already taken keeps its first node.
    const auto place = std::lower_bound(
        m_sources.begin(), m_sources.end(), track,
        [](const SSourceEntry& entry, int32_t index) { return entry.trackIndex < index; });
    if (place == m_sources.end() || place->trackIndex != track)
        m_sources.insert(place, {track, node});
}

CEkStreamingSourceNode* CEkStreamingVideoGraph::sourceNode(int32_t trackIndex) const
{
    for (const SSourceEntry& entry : m_sources) {
        if (entry.trackIndex == trackIndex)
            return entry.node->isWaiting() ? entry.node : nullptr;
    }
    return nullptr;
}

bool CEkStreamingVideoGraph::pushFrame(CEkBaseStreamingGraphNode* node, uint32_t index,
                                       IEkVideoFrame* frame, bool useCache,
                                       IEkVideoFrame** callerFrame)
{
    // A refused frame leaves callerFrame untouched, so the caller still owns it and releases it.
    if (!node->storeInput(index, frame, callerFrame != nullptr))
        return false;
    if (callerFrame)
        *callerFrame = nullptr;
    if (!node->isReady())
        return false;
    IEkVideoFrame* result = produce(node, &useCache);
    if (CEkBaseStreamingGraphNode* consumer = node->consumer()) {
        // One push can run the whole way to the root, as this call runs the consumer when this was
        // its last open input. useCache is passed on as produce left it.
        pushFrame(consumer, node->consumerIndex(), result, useCache, &result);
        EkGraphRelease(result);
    }
    else {
        EkGraphRelease(m_output);
        m_output = adaptOutputFormat(result);
        m_evaluated = true;
    }
    retireNode(node);
    return true;
}

IEkVideoFrame* CEkStreamingVideoGraph::produce(CEkBaseStreamingGraphNode* node, bool* useCache)
{
    if (*useCache) {
        // With the cache in use, a node without a cached frame yields nothing and leaves the flag
        // set. Null results thus travel on until a node with a cached frame supplies one; the flag
        // is then cleared and the nodes after it render normally.
        if (node->cacheKey() < 0 || !node->cachedFrame())
            return nullptr;
        IEkVideoFrame* copy = nullptr;
        // A copy is handed on because a later overlay may draw in place on the frame it receives.
        EkCloneGpuVideoFrame(node->cachedFrame(), m_host->effectResourceManager(), &copy);
        m_produced = true;
        *useCache = false;
        return copy;
    }
    IEkVideoFrame* result = processNode(node);
    if (node->cacheKey() >= 0 && result) {
        IEkVideoFrame* copy = nullptr;
        // If the copy fails, nothing is cached, but the result is still delivered.
        if (EkCloneGpuVideoFrame(result, m_host->effectResourceManager(), &copy) >= 0 && copy) {
            if (SEkTimelineCallback* callback =
                    m_timeline ? m_timeline->timelineCallback() : nullptr)
                callback->storeCachedEngineObject(node->cacheKey(), copy);
            node->setCachedFrame(copy);
            m_produced = true;
            copy->Release();
        }
        // Covers a forwarded frame too, for which processNode made no check.
        fenceCheck(result);
    }
    return result;
}

IEkVideoFrame* CEkStreamingVideoGraph::processNode(CEkBaseStreamingGraphNode* node)
{
    // A frame handed on unchanged makes nothing and needs no fence of its
    // own: its reference moves along.
    if (node->forwardsInput())
        return node->takeInputFrame();
    IEkVideoFrame* result = node->process();
    // A node without inputs counts as having produced, whatever it returned.
    if (node->inputCount() == 0) {
        m_produced = true;
        fenceCheck(result);
    }
    else if (result && !node->isInputFrame(result)) {
        m_produced = true;
        for (uint32_t i = 0; i < node->inputCount(); ++i)
            fenceCheck(node->inputFrame(i));
        fenceCheck(result);
    }
    // Comes after the fence checks, which read the inputs and take references to those that must
    // live on.
    node->releaseInputFrames();
    return result;
}

IEkVideoFrame* CEkStreamingVideoGraph::adaptOutputFormat(IEkVideoFrame* result)
{
    if (!result)
        return nullptr;
    const bool halfFloat = result->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F;
    const bool wantsHalfFloat = m_outputResolution.hdrMode != 0;
    // No conversion when the formats agree or the gain is within 0.01 of 1: a gain of 1.005 passes
    // the frame as it is, while 1.02 does not.
    if (halfFloat == wantsHalfFloat || std::fabs(m_halfFloatGain - 1.0f) < 0.01f)
        return result;
    IEkVideoFrame* converted = EkGraphAllocateLike(m_host, result, EK_PIXFMT_TEXTURE_RGBA16F);
    // Without a target frame, or without a resizer below, the result is delivered unconverted
    // rather than lost.
    if (!converted)
        return result;
    IEkVideoEffect* resizer = nullptr;
    if (IEkVideoEffectResourceManager* manager = m_host->effectResourceManager())
        manager->GetGpuResizerEffect(&resizer);
    if (!resizer) {
        ekCritical() << "Failed to get GPU Resizer effect!";
        converted->Release();
        return result;
    }
    IEkEffectSettings* settings = nullptr;
    resizer->CreateSettings(&settings);
    if (settings)
        settings->SetSdrToHdrGain(m_halfFloatGain);
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(EkGraphFrameGeometry(result, 1));
    const EkResult rendered =
        EkRenderVideoEffectToFrame(resizer, &result, 1, settings, nullptr, 0, &spec, converted);
    if (settings)
        settings->Release();
    resizer->Release();
    // A failed render, in contrast, gives no output, and both frames are released here because
    // this method owns them.
    if (rendered < 0) {
        converted->Release();
        result->Release();
        return nullptr;
    }
    // Both frames are checked before the result is released, so the fence list can still take its
    // reference.
    fenceCheck(converted);
    fenceCheck(result);
    result->Release();
    m_produced = true;
    return converted;
}

void CEkStreamingVideoGraph::retireNode(CEkBaseStreamingGraphNode* node)
{
    node->releaseHeldObjects();
    // The test keeps m_waitingNodes equal to the number of set flags, even if a node is retired
    // twice.
    if (node->m_waiting) {
        node->m_waiting = false;
        --m_waitingNodes;
    }
}
