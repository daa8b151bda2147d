// How a graph is built for the clips in force: one chain per clip, the
// transitions between paired clips, the track filters, the compositing of
// the tracks and the timeline filters on top.
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

#include "engine/core/kernel/EkVariant.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkClipCallback.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTrackCallback.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingCompositorNode.h"
#include "engine/streaming/graph/EkStreamingFilterNode.h"
#include "engine/streaming/graph/EkStreamingPositionerNode.h"
#include "engine/streaming/graph/EkStreamingSourceNode.h"
#include "engine/streaming/graph/EkStreamingTimelineFilterNode.h"
#include "engine/streaming/graph/EkStreamingTrackFilterNode.h"
#include "engine/streaming/graph/EkStreamingTransitionNode.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"

#include <limits>
#include <memory>

namespace {

// Where a clip's effect sits: before the positioner (raw) or after it.
constexpr int kPlacementNone = 0;
// In buildClipChain a change between these two values from one effect to the next is what places a
// positioner between them.
constexpr int kPlacementPositioned = 1;
constexpr int kPlacementRaw = 2;

// The track's original render setting decides where buildNormal puts the track filters: before the
// clip's positioner when it is set, after the whole clip or transition when it is not. A track
// that is null or has no callback counts as not set.
bool trackOriginalRender(const CEkStreamingTrack* track)
{
    if (!track || !track->callback)
        return false;
    CEkVariant value;
    track->callback->getPropertyValue(&value, CEkString("videotrack-original-render"));
    return value.toBool();
}

} // namespace

// Splits the clips into those that are drawn and those that feed extra effect inputs, then builds
// the graph from both. The caller owns the returned graph. The result is null for an empty list,
// for a list without a normal clip and for a failed build.
CEkStreamingVideoGraph* EkCreateStreamingVideoGraph(IEkStreamingGraphHost* host,
                                                    const SEkStreamingOperation& request,
                                                    const std::vector<CEkStreamingClip*>& clips,
                                                    bool pairMode)
{
    if (clips.empty())
        return nullptr;
    std::vector<CEkStreamingClip*> normal;
    std::vector<CEkStreamingClip*> auxiliary;
    for (CEkStreamingClip* clip : clips)
        (clip->isOnAuxiliaryTrack() ? auxiliary : normal).push_back(clip);
    // Auxiliary clips are used as further inputs of effects on normal clips, tracks or the
    // timeline, so alone they give no chain to start from.
    if (normal.empty()) {
        ekCritical() << "Couldn't found normal clip!";
        return nullptr;
    }
    // The unique_ptr frees a partly built graph when build fails; release hands a finished one to
    // the caller.
    auto graph = std::make_unique<CEkStreamingVideoGraph>(host, request, pairMode);
    if (!graph->build(std::move(normal), std::move(auxiliary)))
        return nullptr;
    return graph.release();
}

// Takes both lists by value because the build consumes auxiliaryClips: attachAuxiliaryInputs
// erases a clip once it feeds an input, and what is left at the end is recorded as unused.
bool CEkStreamingVideoGraph::build(std::vector<CEkStreamingClip*> normalClips,
                                   std::vector<CEkStreamingClip*> auxiliaryClips)
{
    // A seek always builds anew; otherwise the build's choices narrow the
    // times at which the graph may be reused.
    if (!m_seek) {
        // Start from the widest window; the dependOnSpan and forbidReuse calls made during the
        // build then cut it down, so this has to come before any chain is built.
        m_reuseFrom = std::numeric_limits<int64_t>::min();
        m_reuseTo = std::numeric_limits<int64_t>::max();
    }
    CEkBaseStreamingGraphNode* head = nullptr;
    const bool built = m_pairMode ? buildPairMode(normalClips, auxiliaryClips, &head)
                                  : buildNormal(normalClips, auxiliaryClips, &head);
    if (!built)
        return false;
    // Timeline filters may still claim auxiliary clips, so they must be built before the leftovers
    // are counted.
    buildTimelineFilters(head, auxiliaryClips);
    // The auxiliary clips no input took still reach the graph from the
    // video source: a track filter's file plays on both compiled halves of
    // its track and feeds one. Their frames are dropped without a word.
    for (const CEkStreamingClip* clip : auxiliaryClips)
        m_unusedAuxiliaryTracks.insert(clip->ownerTrack->index);
    return true;
}

// Turns each clip, or each pair joined by a transition, into one layer and composites the layers
// in list order. Track filters marked composite work on everything gathered so far, so they force
// a compositor in the middle of the list.
bool CEkStreamingVideoGraph::buildNormal(const std::vector<CEkStreamingClip*>& clips,
                                         std::vector<CEkStreamingClip*>& auxiliaryClips,
                                         CEkBaseStreamingGraphNode** head)
{
    std::vector<SPendingLayer> pending;
    for (size_t i = 0; i < clips.size(); ++i) {
        CEkStreamingClip* p = clips[i];
        CEkStreamingClip* outgoing = nullptr;
        CEkStreamingClip* incoming = nullptr;
        CEkStreamingTransition* transition = nullptr;
        if (inForce(p->outgoingTransition)) {
            outgoing = p;
            // Moving the index on here consumes the partner, so the loop doesn't draw it again as
            // a layer of its own. With clips A, B, C and a transition between A and B, i goes from
            // 0 to 1 here and the next round starts at C.
            if (i + 1 < clips.size() && inForce(clips[++i]->incomingTransition)) {
                incoming = clips[i];
                transition = p->outgoingTransition;
            }
        }
        else if (inForce(p->incomingTransition)) {
            // The engine timeline lists the two clips of a transition next
            // to each other; a lone incoming clip is drawn by itself.
            incoming = p;
            // Same pairing with the incoming clip listed first; outgoing and incoming are still
            // assigned by role, so the transition's inputs don't depend on list order.
            if (i + 1 < clips.size() && inForce(clips[++i]->outgoingTransition)) {
                outgoing = clips[i];
                transition = p->incomingTransition;
            }
        }
        else {
            outgoing = p;
        }
        CEkStreamingTrack* track = p->ownerTrack;
        const bool originalRender = trackOriginalRender(track);
        CEkBaseStreamingGraphNode* result = nullptr;
        if (transition) {
            // Braced initialisers are evaluated left to right, so the outgoing chain gets the
            // first pick of the auxiliary clips.
            CEkBaseStreamingGraphNode* chains[2] = {buildClipChain(outgoing, auxiliaryClips),
                                                    buildClipChain(incoming, auxiliaryClips)};
            CEkStreamingClip* pair[2] = {outgoing, incoming};
            for (int k = 0; k < 2; ++k) {
                // With original render the track filters must work on each clip's unpositioned
                // picture, so both halves get their own copy of the filter chain ahead of the
                // positioner and the transition.
                if (originalRender)
                    chains[k] = buildTrackFilterChain(pair[k]->ownerTrack, true, 0, chains[k],
                                                      auxiliaryClips, nullptr);
                chains[k] = append(chains[k], createClipPositioner(pair[k]));
            }
            result = buildTransition(transition, chains[0], chains[1]);
        }
        else {
            result = buildClipChain(outgoing ? outgoing : incoming, auxiliaryClips);
            if (originalRender)
                result = buildTrackFilterChain(track, true, 0, result, auxiliaryClips, nullptr);
            if (outgoing)
                result = append(result, createClipPositioner(outgoing));
        }
        if (!result)
            return false;
        // A transition yields one layer, which takes its blending mode from the outgoing clip. A
        // clip without a callback gets mode 0.
        CEkStreamingClip* layerClip = outgoing ? outgoing : incoming;
        const int32_t blendingMode =
            layerClip->callback ? layerClip->propertyValue("videoclip-blending-mode").toInt() : 0;
        // Original render tracks had their filters built into the clip chains above, so they must
        // not get them a second time here.
        if (!originalRender) {
            bool stopped = false;
            result = buildTrackFilterChain(track, false, 0, result, auxiliaryClips, &stopped);
            if (stopped) {
                // The current layer joins the earlier ones before compositing, and the filtered
                // composite then replaces them all as a single layer. With tracks A, B, C and a
                // composite filter on B, A and B are merged and filtered, and the final compositor
                // gets two inputs: that result and C.
                pending.push_back({blendingMode, result});
                CEkBaseStreamingGraphNode* composite = buildCompositor(pending, true);
                pending.clear();
                result = buildTrackFilterChain(track, false, 1, composite, auxiliaryClips, nullptr);
            }
        }
        pending.push_back({blendingMode, result});
    }
    *head = buildCompositor(pending, true);
    return *head != nullptr;
}

// Builds one transition over whole composites. Clips are taken two by two; one clip of each pair
// goes to the outgoing side and the other to the incoming side, and each side is composited before
// the transition. Track filters are not applied in this mode.
bool CEkStreamingVideoGraph::buildPairMode(const std::vector<CEkStreamingClip*>& clips,
                                           std::vector<CEkStreamingClip*>& auxiliaryClips,
                                           CEkBaseStreamingGraphNode** head)
{
    if (clips.size() < 2)
        return false;
    std::vector<SPendingLayer> outgoingLayers;
    std::vector<SPendingLayer> incomingLayers;
    CEkStreamingTransition* transition = nullptr;
    // Pairs are 0 and 1, 2 and 3, and so on. With five clips the loop runs for k = 0 and 2 and
    // leaves the fifth out.
    for (size_t k = 0; k + 1 < clips.size(); k += 2) {
        CEkStreamingClip* first = clips[k];
        CEkBaseStreamingGraphNode* firstChain = buildClipChain(first, auxiliaryClips);
        CEkBaseStreamingGraphNode* secondChain = buildClipChain(clips[k + 1], auxiliaryClips);
        if (!firstChain || !secondChain)
            return false;
        // The first clip of a pair may be on either side of the transition, so its own outgoing
        // transition decides which chain goes where.
        const bool leaving = inForce(first->outgoingTransition);
        outgoingLayers.push_back({0, leaving ? firstChain : secondChain});
        incomingLayers.push_back({0, leaving ? secondChain : firstChain});
        // The one transition node uses the transition of the last pair.
        transition = leaving ? first->outgoingTransition : first->incomingTransition;
    }
    if (!transition)
        return false;
    *head = buildTransition(transition, buildCompositor(outgoingLayers, false),
                            buildCompositor(incomingLayers, false));
    return true;
}

// Builds the source node and stacks the clip's effects on it in the order of their ids.
// Positioners are added here just for clips without original render; for the others
// createClipPositioner supplies one later, after any track filters that need the unpositioned
// picture.
CEkBaseStreamingGraphNode*
CEkStreamingVideoGraph::buildClipChain(CEkStreamingClip* clip,
                                       std::vector<CEkStreamingClip*>& auxiliaryClips)
{
    CEkStreamingTrack* track = clip->ownerTrack;
    const bool nested = clip->mediaType == EkEngineMediaTimeline;
    // A nested timeline's graph is linked in per frame.
    if (nested)
        forbidReuse();
    CEkStreamingSourceNode* source =
        nested ? adopt(new CEkStreamingTimelineSourceNode(this, track->index))
               : adopt(new CEkStreamingSourceNode(this, track->index, track->auxiliary != 0));
    enterSource(source);
    // Without a callback there are no properties or effects to ask for, so the chain is the bare
    // source.
    if (!clip->callback)
        return source;
    const bool originalRender = clip->propertyValue("videoclip-original-render").toBool();
    std::vector<int64_t> ids;
    clip->callback->getFxIds(&ids, true);
    CEkBaseStreamingGraphNode* head = source;
    int previous = kPlacementNone;
    for (int64_t id : ids) {
        SEkGraphFxInfo info;
        // An effect without info is skipped before previous is touched, so it can't cause a
        // positioner.
        if (!EkGetClipFxInfo(clip->callback, id, &info))
            continue;
        const int placement = info.raw ? kPlacementRaw : kPlacementPositioned;
        // The first effect is compared with its own placement, so outside nested timelines no
        // positioner goes in front of it.
        if (previous == kPlacementNone)
            previous = placement;
        // Input 0 carries the clip's picture and the auxiliary files follow. An effect with two of
        // them has three inputs, and attachAuxiliaryInputs serves 1 and 2.
        auto* filter = adopt(
            new CEkStreamingFilterNode(this, 1 + info.auxiliaryCount(), info.name(), clip, id));
        // For effects raw, raw, positioned, the placement changes at the third, so the positioner
        // lands between the second and the third and none is added after the loop.
        if ((previous != placement || nested) && !originalRender)
            head = append(head, adopt(new CEkStreamingPositionerNode(this, clip)));
        previous = placement;
        head = append(head, filter);
        attachAuxiliaryInputs(filter, EkAuxiliaryOwnerClipEffect, clip, id, auxiliaryClips);
    }
    // When the last effect was raw, nothing has positioned its output yet. A nested timeline gets
    // its positioner here even with no effects.
    if ((previous == kPlacementRaw || nested) && !originalRender)
        head = append(head, adopt(new CEkStreamingPositionerNode(this, clip)));
    return head;
}

// Stacks the track's filters on input in one of two passes. Pass 0 stops before the first
// composite filter and reports it through stopped; pass 1 adds just the composite filters. For a
// plain filter followed by a composite one, pass 0 adds the first, the caller composites the
// layers, and pass 1 adds the second.
CEkBaseStreamingGraphNode* CEkStreamingVideoGraph::buildTrackFilterChain(
    CEkStreamingTrack* track, bool originalRender, int pass, CEkBaseStreamingGraphNode* input,
    std::vector<CEkStreamingClip*>& auxiliaryClips, bool* stopped)
{
    // This return leaves stopped unwritten, so the caller has to initialise it to false.
    if (!track || !track->callback || !input)
        return input;
    if (stopped)
        *stopped = false;
    std::vector<int64_t> ids;
    track->callback->buildEngineTrack(&ids);
    CEkBaseStreamingGraphNode* head = input;
    for (int64_t id : ids) {
        SEkGraphFxInfo info;
        if (!EkGetTrackFilterInfo(track->callback, id, &info))
            continue;
        // The span counts even for a filter that isn't in force now, so this must precede the
        // covers test. If a filter runs from 100 to 200 and the graph is built at 50, it is left
        // out, and the graph would be wrong at 150.
        dependOnSpan(info.inPoint, info.outPoint);
        if (!info.covers(m_streamTime))
            continue;
        if (pass == 0 && info.composite) {
            if (stopped)
                *stopped = true;
            return head;
        }
        if (pass == 1 && !info.composite)
            continue;
        auto* filter = adopt(new CEkStreamingTrackFilterNode(
            this, 1 + info.auxiliaryCount(), info.name(), track, id, originalRender));
        head = append(head, filter);
        attachAuxiliaryInputs(filter, EkAuxiliaryOwnerFilter, nullptr, id, auxiliaryClips);
    }
    return head;
}

// Counterpart of the positioners in buildClipChain, for original render clips. Null means no
// positioner is due here, and append then passes the chain through unchanged.
CEkBaseStreamingGraphNode* CEkStreamingVideoGraph::createClipPositioner(CEkStreamingClip* clip)
{
    if (!clip->callback || !clip->propertyValue("videoclip-original-render").toBool())
        return nullptr;
    return adopt(new CEkStreamingPositionerNode(this, clip));
}

// Input 0 is the outgoing picture and input 1 the incoming one; setExternalContext relies on this
// numbering. The transition's sub-effects are stacked on the result in index order.
CEkBaseStreamingGraphNode*
CEkStreamingVideoGraph::buildTransition(CEkStreamingTransition* transition,
                                        CEkBaseStreamingGraphNode* outgoing,
                                        CEkBaseStreamingGraphNode* incoming)
{
    auto* node = adopt(new CEkStreamingTransitionNode(this, transition));
    CEkBaseStreamingGraphNode::connect(outgoing, node, 0);
    CEkBaseStreamingGraphNode::connect(incoming, node, 1);
    CEkBaseStreamingGraphNode* head = node;
    for (uint32_t k = 0; k < transition->subEffectNames.size(); ++k)
        head = append(head, adopt(new CEkStreamingTransitionFilterNode(this, transition, k)));
    return head;
}

// Joins the layers in list order, layer i on input i. An empty list gives null.
CEkBaseStreamingGraphNode*
CEkStreamingVideoGraph::buildCompositor(const std::vector<SPendingLayer>& layers,
                                        bool withBlendingModes)
{
    if (layers.empty())
        return nullptr;
    // A single layer needs no compositor in the normal build. Pair mode passes false and so gets a
    // compositor on both sides of its transition even for one layer.
    if (layers.size() == 1 && withBlendingModes)
        return layers.front().head;
    std::vector<int32_t> modes;
    if (withBlendingModes) {
        for (const SPendingLayer& layer : layers)
            modes.push_back(layer.blendingMode);
    }
    auto* compositor =
        adopt(new CEkStreamingCompositorNode(this, uint32_t(layers.size()), std::move(modes)));
    for (uint32_t i = 0; i < layers.size(); ++i)
        CEkBaseStreamingGraphNode::connect(layers[i].head, compositor, i);
    return compositor;
}

// Stacks the timeline filters in force on the composited picture and, where the frame cache has a
// picture for this time, attaches it to the node just below the filter it belongs to.
CEkBaseStreamingGraphNode*
CEkStreamingVideoGraph::buildTimelineFilters(CEkBaseStreamingGraphNode* head,
                                             std::vector<CEkStreamingClip*>& auxiliaryClips)
{
    SEkTimelineCallback* callback = m_timeline ? m_timeline->timelineCallback() : nullptr;
    if (!callback)
        return head;
    const SCachedTimelineFrame cached = queryTimelineFrameCache();
    const int64_t cacheKey = cached.key;
    // The frame cache is decided per frame.
    if (cacheKey >= 0)
        forbidReuse();
    std::vector<int64_t> ids;
    callback->getTimelineFilterIds(&ids);
    bool previousOverlay = false;
    for (int64_t id : ids) {
        SEkGraphFxInfo info;
        if (!EkGetTimelineFilterInfo(callback, id, &info))
            continue;
        dependOnSpan(info.inPoint, info.outPoint);
        if (!info.covers(m_streamTime))
            continue;
        // At this point head is still the input of the filter, so the cache holds the picture
        // before that filter is applied. A frame stored for a different time is of no use, and its
        // entry is cleared instead.
        if (cacheKey >= 0 && id == cached.filterId) {
            if (m_streamTime == cached.time) {
                head->setCache(cacheKey, cached.frame);
                m_frameCache = true;
            }
            else {
                callback->storeCachedEngineObject(cacheKey, nullptr);
            }
        }
        // The node is told when the filter in force just beneath it is an overlay too. For
        // overlay, overlay, plain, overlay the flag is false, true, false, false. Filters skipped
        // above don't interrupt such a run.
        const bool overlay = info.firstOverlay || info.secondOverlay;
        auto* filter =
            adopt(new CEkStreamingTimelineFilterNode(this, 1 + info.auxiliaryCount(), info.name(),
                                                     m_timeline, id, overlay && previousOverlay));
        previousOverlay = overlay;
        head = append(head, filter);
        attachAuxiliaryInputs(filter, EkAuxiliaryOwnerFilter, nullptr, id, auxiliaryClips);
    }
    // The reference that came with the query is given up after the loop, because the loop may
    // still hand the frame to setCache.
    if (cached.frame)
        cached.frame->Release();
    return head;
}

// Connects inputs 1 and up of an effect to the auxiliary clips meant for it. The node must be an
// effect node, since it is cast without a check, and input 0 is left to append.
void CEkStreamingVideoGraph::attachAuxiliaryInputs(CEkBaseStreamingGraphNode* node,
                                                   int32_t ownerLevel,
                                                   const CEkStreamingClip* ownerClip,
                                                   int64_t effectId,
                                                   std::vector<CEkStreamingClip*>& auxiliaryClips)
{
    auto* effectNode = static_cast<CEkStreamingEffectNode*>(node);
    for (uint32_t i = 1; i < node->inputCount(); ++i) {
        auto found = auxiliaryClips.begin();
        for (; found != auxiliaryClips.end(); ++found) {
            const CEkStreamingTrack* track = (*found)->ownerTrack;
            // Auxiliary indexes count from 0 while input 0 is the main picture, so index 0 belongs
            // to input 1. The owner clip is compared just for clip effects, as filters pass null
            // for it.
            if (track->ownerLevel == ownerLevel && track->effectId == effectId &&
                track->auxiliaryIndex + 1 == int32_t(i) &&
                (ownerLevel != EkAuxiliaryOwnerClipEffect || track->ownerClip == ownerClip))
                break;
        }
        if (found == auxiliaryClips.end()) {
            effectNode->fillAbsentInput(i);
            continue;
        }
        // Read the index first: erase invalidates the iterator. Erasing keeps a clip from feeding
        // a second input and from being counted as unused in build.
        const int32_t trackIndex = (*found)->ownerTrack->index;
        auxiliaryClips.erase(found);
        auto* source = adopt(new CEkStreamingSourceNode(this, trackIndex, true));
        CEkBaseStreamingGraphNode::connect(source, node, i);
        enterSource(source);
    }
}

// Puts node on top of head through input 0 and returns the new head. A null node leaves the chain
// as it was, which lets callers pass optional nodes.
CEkBaseStreamingGraphNode* CEkStreamingVideoGraph::append(CEkBaseStreamingGraphNode* head,
                                                          CEkBaseStreamingGraphNode* node)
{
    if (!node)
        return head;
    CEkBaseStreamingGraphNode::connect(head, node, 0);
    return node;
}

// Besides answering, this ties the graph's reuse to the transition's span, even when the answer is
// false, because the graph would look different once the transition starts.
bool CEkStreamingVideoGraph::inForce(const CEkStreamingTransition* transition)
{
    if (!transition)
        return false;
    dependOnSpan(transition->effectIn, transition->effectOut);
    return transition->covers(m_streamTime);
}

void CEkStreamingVideoGraph::forbidReuse()
{
    m_reuseFrom = 0;
    m_reuseTo = 0;
}
