/*
 * Carries an output frame from request to delivery. A request gets a spare or a new graph, stored
 * under its streaming number as the main graph or, by sequence number, as a nested one. Link
 * events hang nested graphs under a track of their parent, and decoded frames are prepared and
 * pushed into the graph they name. Whichever step completes the main graph leads to deliverRoot,
 * which fences the output, hands it to the engine and clears the entry. Requests must come before
 * their links and source frames, since both look the entry up and give up without one.
 */
#include "engine/streaming/processor/EkStreamingVideoProcessor.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/processor/EkStreamingVideoFrameInfo.h"
#include "engine/streaming/processor/EkStreamingVideoProcessorEvents.h"
#include "engine/streaming/timeline/EkStreamingClip.h"
#include "engine/streaming/timeline/EkStreamingSection.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <algorithm>
#include <memory>

namespace {

// {32345316-C49F-47AA-BFE9-6F876800432E}: the prepared source frame riding
// on a finished frame.
constexpr SEkGuid kPreparedSourceFrameKey = {
    0x32345316, 0xC49F, 0x47AA, {0xBF, 0xE9, 0x6F, 0x87, 0x68, 0x00, 0x43, 0x2E}};

// Adds a counted frame to a fence list once.
void addToFences(std::vector<IEkVideoFrame*>& fences, IEkVideoFrame* frame)
{
    // Skipping duplicates keeps one reference per listed frame, which matches the single Release
    // in fenceAndRelease.
    if (!frame || std::find(fences.begin(), fences.end(), frame) != fences.end())
        return;
    frame->AddRef();
    fences.push_back(frame);
}

// Fences all listed frames with one call, then drops the list's references. The vector ends empty
// but keeps its storage, and a second call on it does nothing, which processSourceFrame relies on
// after a delivery.
void fenceAndRelease(std::vector<IEkVideoFrame*>& fences)
{
    if (!fences.empty())
        EkAttachSyncObjectToVideoFrames(fences);
    for (IEkVideoFrame* frame : fences)
        frame->Release();
    fences.clear();
}

// Only the low byte of the request flags travels with a finished frame.
uint32_t deliveredFlags(int32_t requestFlags)
{
    // Flags of 0x1234, for example, are delivered as 0x34.
    return uint32_t(requestFlags) & 0xFF;
}

} // namespace

CEkStreamingVideoGraph*
CEkStreamingVideoProcessor::createGraph(const SEkStreamingOperation& request,
                                        const std::vector<CEkStreamingClip*>& clips, bool pairMode)
{
    return EkCreateStreamingVideoGraph(this, request, clips, pairMode);
}

CEkStreamingVideoGraph*
CEkStreamingVideoProcessor::graphForRequest(const SEkStreamingOperation& request)
{
    // After a seek nothing built before is trusted.
    if (request.seek)
        dropSpareGraphs();
    for (auto spare = m_spareGraphs.begin(); spare != m_spareGraphs.end(); ++spare) {
        CEkStreamingVideoGraph* graph = *spare;
        if (graph->canServe(request)) {
            // Erasing invalidates the iterator, which is harmless only because the loop is left at
            // once. From here the caller owns the graph, and it is no longer among the spare ones.
            m_spareGraphs.erase(spare);
            graph->restart(request);
            return graph;
        }
    }
    const CEkStreamingSection* section = request.timeline->videoSectionAt(request.streamTime);
    // No section or an empty one means there is nothing to draw: a top-level request then goes out
    // black, and a nested one leaves no entry for onNestedLink to find.
    if (!section || section->clips.empty())
        return nullptr;
    CEkStreamingVideoGraph* graph = createGraph(request, section->clips, section->pairMode);
    // The graph is built from this section's clips, so it may serve again only between the
    // section's start and end; beyond them other clips may be in force.
    if (graph)
        graph->limitReuse(section->start, section->end);
    return graph;
}

void CEkStreamingVideoProcessor::recycleGraph(CEkStreamingVideoGraph* graph)
{
    // A graph that was dropped before it finished, or that cannot be reused, is destroyed here;
    // deleting null does nothing.
    if (!graph || !graph->isEvaluated() || !graph->isReusable()) {
        delete graph;
        return;
    }
    // Graphs of another timeline will not serve again.
    auto stale = std::remove_if(m_spareGraphs.begin(), m_spareGraphs.end(),
                                [graph](CEkStreamingVideoGraph* spare) {
                                    if (spare->timeline() == graph->timeline())
                                        return false;
                                    // Deleting inside the predicate works because remove_if tests
                                    // each element exactly once; the leftover tail holds stale
                                    // pointers that the erase below discards without reading them.
                                    delete spare;
                                    return true;
                                });
    m_spareGraphs.erase(stale, m_spareGraphs.end());
    // Results are let go before the graph is parked, so that a waiting graph does not hold on to
    // those of the frame it delivered.
    graph->releaseResults();
    // With four graphs already kept, the front one, which has waited longest, makes room, so the
    // list never grows past kSpareGraphLimit.
    if (m_spareGraphs.size() >= kSpareGraphLimit) {
        delete m_spareGraphs.front();
        m_spareGraphs.erase(m_spareGraphs.begin());
    }
    m_spareGraphs.push_back(graph);
}

void CEkStreamingVideoProcessor::dropSpareGraphs()
{
    for (CEkStreamingVideoGraph* graph : m_spareGraphs)
        delete graph;
    m_spareGraphs.clear();
}

CEkStreamingVideoProcessor::SPendingFrame*
CEkStreamingVideoProcessor::findPendingFrame(int64_t streamingNumber)
{
    for (SPendingFrame& entry : m_pendingFrames) {
        // The returned pointer is valid only until an entry is added to or removed from
        // m_pendingFrames.
        if (entry.streamingNumber == streamingNumber)
            return &entry;
    }
    return nullptr;
}

CEkStreamingVideoProcessor::SPendingFrame&
CEkStreamingVideoProcessor::pendingFrame(int64_t streamingNumber)
{
    if (SPendingFrame* found = findPendingFrame(streamingNumber))
        return *found;
    // Adding an entry may move the others, so no pointer or reference to an earlier entry may be
    // held across this call.
    SPendingFrame& entry = m_pendingFrames.emplace_back();
    entry.streamingNumber = streamingNumber;
    return entry;
}

void CEkStreamingVideoProcessor::onFrameRequest(const SEkStreamingOperation& request)
{
    const bool hostWantsSeekFrame = request.seek && (request.requestFlags & EkRequestUnpaced);
    // A raised stop flag still lets seek requests through, while m_stopped or a missing renderer
    // turns every request away.
    if ((stopFlag() && !request.seek) || m_stopped || !canRender()) {
        // A host waiting for its seek frame is answered even when nothing is rendered; null tells
        // it that there is none.
        if (hostWantsSeekFrame)
            deliverHostFrame(nullptr, request.streamTime);
        // Only the top-level request asks for the next frame; if dropped nested ones did too, one
        // output frame would ask several times.
        if (request.topLevel)
            m_engine->requestNextVideoFrame();
        return;
    }
    CEkStreamingVideoGraph* graph = graphForRequest(request);
    if (graph) {
        SPendingFrame& entry = pendingFrame(request.streamingNumber);
        if (request.topLevel) {
            // A repeated request for the same streaming number replaces the earlier graph; for a
            // new entry this deletes null.
            delete entry.mainGraph;
            entry.mainGraph = graph;
            // The main graph is its own root, which is how processSourceFrame tells it from a
            // nested graph.
            graph->setRootGraph(graph);
        }
        else {
            // The map makes a null slot for a new sequence number, so the delete matters only when
            // a nested request is repeated.
            CEkStreamingVideoGraph*& slot = entry.nestedGraphs[request.sequenceNumber];
            delete slot;
            slot = graph;
        }
        return;
    }
    if (request.topLevel)
        deliverBlackFrame(request.resolution, request.streamTime, request.timeline,
                          request.targetId, request.requestFlags, request.seek);
}

void CEkStreamingVideoProcessor::deliverBlackFrame(const SEkVideoResolution& resolution,
                                                   int64_t time, CEkStreamingTimeline* timeline,
                                                   int32_t targetId, int32_t requestFlags,
                                                   bool seek)
{
    const bool hostWantsFrame = seek && (requestFlags & EkRequestUnpaced);
    CEkVideoFrameRef black;
    *black.receive() = createBlackFrame(resolution, EK_PIXFMT_TEXTURE_RGBA8);
    if (!black) {
        if (hostWantsFrame)
            deliverHostFrame(nullptr, time);
        // With no frame handed over, the engine has to be asked for the next one here, or playback
        // would stall on this one.
        m_engine->requestNextVideoFrame();
        return;
    }
    // The clear may still be running on the GPU, so the fence goes on before the engine or the
    // host gets the frame.
    EkAttachSyncObjectToVideoFrame(black.get());
    m_engine->onVideoFrameProcessed(black.get(), time, timeline, targetId, nullptr,
                                    deliveredFlags(requestFlags), gpu().resourceManager());
    if (hostWantsFrame)
        deliverHostFrame(black.get(), time);
}

void CEkStreamingVideoProcessor::onNestedLink(int64_t streamingNumber, int64_t parentSequence,
                                              int64_t childSequence, int32_t trackIndex)
{
    if (m_stopped || !canRender())
        return;
    SPendingFrame* found = findPendingFrame(streamingNumber);
    if (!found)
        return;
    SPendingFrame& entry = *found;
    CEkStreamingVideoGraph* main = entry.mainGraph;
    if (!main) {
        // The top timeline already went out black: its nested graphs have
        // nowhere to go.
        destroyPendingFrame(streamingNumber);
        return;
    }
    CEkStreamingVideoGraph* parent = main;
    // The parent is either the main graph or, for deeper nesting, another nested graph of the same
    // output frame.
    if (parentSequence != main->sequenceNumber()) {
        const auto nested = entry.nestedGraphs.find(parentSequence);
        if (nested == entry.nestedGraphs.end())
            return;
        parent = nested->second;
    }
    const auto child = entry.nestedGraphs.find(childSequence);
    if (child != entry.nestedGraphs.end()) {
        // The root is set before linking, so that a source frame which later completes the child
        // can find the main graph and deliver it.
        child->second->setRootGraph(main);
        // A child that is still waiting for source frames ends the work here; processSourceFrame
        // carries on when its last one arrives.
        if (!parent->linkSubGraph(trackIndex, child->second) || !child->second->isEvaluated())
            return;
    }
    else {
        // The nested timeline has nothing at this time: its layer stays empty.
        parent->linkSubGraph(trackIndex, nullptr);
    }
    // Reached with a finished child or an empty layer; either may have been the last thing the
    // main graph was waiting for.
    deliverIfMainGraphReady(streamingNumber);
}

void CEkStreamingVideoProcessor::deliverIfMainGraphReady(int64_t streamingNumber)
{
    SPendingFrame* entry = findPendingFrame(streamingNumber);
    if (!entry)
        return;
    CEkStreamingVideoGraph* main = entry->mainGraph;
    // The main graph is not null here, as onNestedLink has checked it. Evaluating the ready
    // sources may still leave it unfinished, hence the second test below.
    if (!main->isEvaluated() && main->hasReadySource())
        main->evaluateReadySources();
    if (!main->isEvaluated())
        return;
    std::vector<IEkVideoFrame*> fences;
    // No decoded frame set off this delivery, so source and prepared are null and the output time
    // is the graph's own stream time.
    deliverRoot(main, main->streamTime(), nullptr, nullptr, fences);
}

void CEkStreamingVideoProcessor::failCompileForUnmadeFrame(CEkStreamingTimeline* timeline,
                                                           int32_t track, int64_t streamTime)
{
    // The preview keeps its pace with a black frame in its place; an export
    // would hold black where the clip belongs, and fails naming the file.
    if (const CEkStreamingClip* clip = timeline->findClipAtTime(track, streamTime))
        m_engine->failCompileForFrame(clip->filePath);
}

void CEkStreamingVideoProcessor::processSourceFrame(CEkVideoProcessorNotifyFrameEvent& event)
{
    // Takes over the event's reference, so every early return below releases the frame. The
    // description stays with the event and is valid as long as the event is.
    CEkVideoFrameRef source;
    *source.receive() = event.takeFrame();
    const CEkSourceVideoFrameDesc* description = event.description;
    if (!description)
        return;
    const bool seekFrame = (description->flags & EkSourceFrameForSeek) != 0;
    if ((stopFlag() && !seekFrame) || m_stopped || !canRender())
        return;
    SPendingFrame* found = findPendingFrame(event.streamingNumber);
    if (!found) {
        ekCritical("Couldn't find streaming video graph for streaming number=%lld",
                   static_cast<long long>(event.streamingNumber));
        return;
    }
    CEkStreamingVideoGraph* graph = found->mainGraph;
    // The description names the graph that asked for the frame: the main graph by its sequence
    // number, otherwise a nested one.
    if (!graph || description->requestSequence != graph->sequenceNumber()) {
        const auto nested = found->nestedGraphs.find(description->requestSequence);
        if (nested == found->nestedGraphs.end())
            return;
        graph = nested->second;
    }
    const int32_t track = description->trackIndex;
    const bool seek = graph->isSeek();
    const int32_t flags = graph->requestFlags();

    IUnknown* externalContext = nullptr;
    if (source) {
        IUnknown* captured = nullptr;
        if (EkSucceeded(source->GetArbitraryData(EkCapturedHostFrameKey, &captured)) && captured) {
            // The query gives externalContext a reference of its own, so the one from
            // GetArbitraryData can be released. Each path that sets externalContext leaves it with
            // exactly one reference, which the end of the method releases.
            captured->QueryInterface(EkIID_IEkVideoFrame,
                                     reinterpret_cast<void**>(&externalContext));
            captured->Release();
        }
        else if (((!seek && (flags & EkRequestPlaybackCapturedContext)) ||
                  (seek && (flags & EkRequestSeekCapturedContext))) &&
                 !EkGraphIsGpuFrame(source.get())) {
            // The rotation counts quarter turns and the attribute holds degrees: a rotation of 3
            // is stored as 270.
            source->SetAttribute("phys-orient", CEkVariant(source->GetDisplayRotation() * 90));
            source->AddRef();
            externalContext = source.get();
        }
        if (externalContext)
            graph->setExternalContext(track, externalContext);
    }

    // On a main graph whose output carries no prepared frame, a frame that
    // is its own prepared frame goes to the graph with the event's
    // reference: nothing here reads it once the graph has it.
    const bool handOver = source && graph == graph->rootGraph() &&
                          !(flags & EkRequestSeekCapturedContext) &&
                          preparesAsItself(source.get(), *description);
    CEkVideoFrameRef prepared;
    if (handOver) {
        // This path skips prepareSourceFrame, so the wait for the frame's pending GPU work is done
        // here. Taking the reference leaves source null for the rest of the method.
        EkWaitVideoFrameSyncObject(source.get());
        *prepared.receive() = source.take();
    }
    else {
        // Only a frame that is prepared reads its track's record.
        const CEkStreamingTrack* trackRecord = graph->timeline()->getVideoTrack(track);
        const bool auxiliary = trackRecord && trackRecord->auxiliary;
        *prepared.receive() =
            prepareSourceFrame(source.get(), graph->timeline(), auxiliary,
                               graph->outputResolution(), *description, graph->streamTime());
        // Only a frame that did arrive and could not be prepared counts as a failure; a missing
        // source or a seek does not.
        if (source && !prepared && !seek)
            failCompileForUnmadeFrame(graph->timeline(), track, graph->streamTime());
    }
    // The host copy is made before the push, because the graph may take over the prepared frame's
    // reference.
    if (!seek && (flags & EkRequestHostSourceFrames))
        deliverHostFrame(prepared.get(), event.clipTime);
    const bool useCache = graph->usesFrameCache() && graph->trackChainHasCachedOutput(track);
    if (((!seek && (flags & EkRequestPlaybackExternalContext)) ||
         (seek && (flags & EkRequestSeekExternalContext))) &&
        !externalContext && prepared && graph->trackChainHasExternalContextEffect(track)) {
        IEkVideoFrame* hostCopy = prepared.get();
        if (EkGraphIsGpuFrame(hostCopy)) {
            // Cleared first, so that a failed conversion leaves null and the track simply gets no
            // external context.
            hostCopy = nullptr;
            EkConvertVideoFrame(prepared.get(), gpu().resourceManager(), EK_PIXFMT_YUV420P,
                                &hostCopy);
        }
        else {
            hostCopy->AddRef();
        }
        if (hostCopy) {
            hostCopy->SetTimestamp(event.clipTime);
            externalContext = hostCopy;
            graph->setExternalContext(track, externalContext);
        }
    }

    std::vector<IEkVideoFrame*>& fences = m_fenceList;
    // A prepared frame that is the decoded frame itself stays alive through
    // `source` (unless handed over): the graph may take over its reference.
    IEkVideoFrame* const preparedFrame = prepared.get();
    // Here the graph is offered the reference itself through held, and whatever it leaves there is
    // released after the push. In the other branch prepared keeps its reference until the method
    // ends, so preparedFrame stays valid for deliverRoot.
    if (preparedFrame && (handOver || preparedFrame == source.get())) {
        IEkVideoFrame* held = prepared.take();
        graph->pushSourceFrame(preparedFrame, track, useCache, &fences, &held);
        EkGraphRelease(held);
    }
    else {
        graph->pushSourceFrame(preparedFrame, track, useCache, &fences);
    }
    if (graph->isEvaluated()) {
        // A nested graph has no root until its link arrives; it then stays finished in its entry,
        // and onNestedLink delivers later.
        CEkStreamingVideoGraph* root = graph->rootGraph();
        if (root && root != graph && !root->isEvaluated() && root->hasReadySource())
            root->evaluateReadySources();
        // A handed-over frame is the graph's alone: its delivery treats it
        // as the decoded frame that is its own prepared frame, and the two
        // comparisons that rule that case need neither.
        if (root && root->isEvaluated())
            deliverRoot(root, event.outputTime, source.get(), handOver ? nullptr : preparedFrame,
                        fences);
    }
    else if (EkGraphIsGpuFrame(source.get()) && source.get() != preparedFrame) {
        // The graph still waits for other tracks, but the decoded frame is about to be released;
        // the fence covers GPU work that may still be reading it.
        addToFences(fences, source.get());
    }
    // After a delivery the list is already empty and this does nothing; otherwise it fences what
    // the push collected.
    fenceAndRelease(fences);
    if (externalContext)
        externalContext->Release();
}

void CEkStreamingVideoProcessor::deliverRoot(CEkStreamingVideoGraph* root, int64_t outputTime,
                                             IEkVideoFrame* source, IEkVideoFrame* prepared,
                                             std::vector<IEkVideoFrame*>& fences)
{
    // The info copies the caption values, so it does not depend on the graph. It is counted, hence
    // the deleter that releases it instead of deleting it.
    std::unique_ptr<CEkStreamingVideoFrameInfo, void (*)(CEkStreamingVideoFrameInfo*)> info(
        root->hasCaptionInfo() ? new CEkStreamingVideoFrameInfo(root->captionValues()) : nullptr,
        [](CEkStreamingVideoFrameInfo* held) { held->release(); });
    const int32_t flags = root->requestFlags();
    const bool seek = root->isSeek();
    CEkVideoFrameRef output;
    // The graph is done with its output once it is delivered.
    *output.receive() = root->yieldOutput();
    if (output) {
        if (EkGraphIsGpuFrame(source) && source != prepared)
            addToFences(fences, source);
        // Fences an output the graph drew itself, or a prepared frame passed straight through when
        // it was made from the decoded one. An output that is the untouched decoded frame got no
        // new GPU work here and needs none.
        if (root->producedFrame() || (output.get() == prepared && prepared != source))
            addToFences(fences, output.get());
        // The fences must be on before the frame reaches the host callback or the engine, which
        // may read it at once.
        fenceAndRelease(fences);
        if (!seek) {
            if (flags & EkRequestHostOutputFrames)
                deliverHostFrame(output.get(), outputTime);
            // A frame that is its own output would hold itself for ever.
            if ((flags & EkRequestSeekCapturedContext) && prepared && prepared != output.get())
                output->SetArbitraryData(kPreparedSourceFrameKey, prepared);
        }
        m_engine->onVideoFrameProcessed(output.get(), outputTime, root->timeline(),
                                        root->targetId(), info.get(), deliveredFlags(flags),
                                        gpu().resourceManager());
        // In a seek the host gets its copy after the engine has the frame, whereas in playback it
        // gets it before.
        if (seek && (flags & EkRequestUnpaced))
            deliverHostFrame(output.get(), outputTime);
    }
    else {
        fenceAndRelease(fences);
        deliverBlackFrame(root->outputResolution(), outputTime, root->timeline(), root->targetId(),
                          flags, seek);
    }
    // This comes last because it gives up the root and every nested graph of the output frame;
    // neither this method nor its callers may touch those graphs or the entry afterwards.
    destroyPendingFrame(root->streamingNumber());
}
