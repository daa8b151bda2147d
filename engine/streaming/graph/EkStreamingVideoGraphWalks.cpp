// Walks from a track's source node towards the root: which effects a
// track's frame passes on its way.
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/streaming/graph/EkStreamingEffectNode.h"
#include "engine/streaming/graph/EkStreamingSourceNode.h"

// Follows the consumer links and calls the visitor for effect nodes. A visitor that returns true
// ends the walk with the result it stored; running past the root gives false.
bool CEkStreamingVideoGraph::walkToRoot(CEkBaseStreamingGraphNode* node, uint32_t input,
                                        const Visitor& visitor) const
{
    // The input index must be read before node moves on, since it belongs to the link being
    // followed.
    for (; node; input = node->consumerIndex(), node = node->consumer()) {
        bool result = false;
        if (node->category() == EkGraphNodeCategoryEffect && visitor(node, input, &result))
            return result;
    }
    return false;
}

// The walk ends at a compositor, where the track's picture is mixed with others. A single layer
// has no compositor in the normal build, so the walk then continues into the filters above it.
bool CEkStreamingVideoGraph::trackChainHasExternalContextEffect(int32_t trackIndex) const
{
    CEkStreamingSourceNode* source = sourceNode(trackIndex);
    if (!source)
        return false;
    return walkToRoot(source, 0, [](CEkBaseStreamingGraphNode* node, uint32_t, bool* result) {
        if (node->kind() == EkGraphNodeCompositor) {
            *result = false;
            return true;
        }
        *result =
            EkIsExternalContextEffect(static_cast<CEkStreamingEffectNode*>(node)->effectName());
        return *result;
    });
}

void CEkStreamingVideoGraph::setExternalContext(int32_t trackIndex, IUnknown* object)
{
    CEkStreamingSourceNode* source = sourceNode(trackIndex);
    if (!source)
        return;
    walkToRoot(source, 0, [object](CEkBaseStreamingGraphNode* node, uint32_t input, bool*) {
        // A transition is entered through input 0 by the outgoing track, so that track alone sets
        // the object on the transition and the effects above it.
        if (node->kind() == EkGraphNodeCompositor ||
            (node->kind() == EkGraphNodeTransition && input != 0))
            return true;
        auto* effect = static_cast<CEkStreamingEffectNode*>(node);
        if (EkIsExternalContextEffect(effect->effectName()))
            effect->setExternalContext(object);
        return false;
    });
}

// Looks at every node up to the root, across compositors too, because buildTimelineFilters
// attaches the cached frame above them.
bool CEkStreamingVideoGraph::trackChainHasCachedOutput(int32_t trackIndex) const
{
    if (!m_frameCache)
        return false;
    for (CEkBaseStreamingGraphNode* node = sourceNode(trackIndex); node; node = node->consumer()) {
        if (node->cachedFrame())
            return true;
    }
    return false;
}
