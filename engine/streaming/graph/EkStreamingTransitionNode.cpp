/*
 * Plays a transition between two clips and draws its sub-effects over the result. The transition
 * node replaces missing clip frames with black, works out the window in which the effect plays,
 * and hands on one clip unchanged outside it. Inside the window the callback fills the settings
 * first, then the node writes the progress and match values over them. The sub-effect node draws
 * on a single input and is timed by the whole transition, not by the shortened window.
 */
#include "engine/streaming/graph/EkStreamingTransitionNode.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/EkTransitionCallback.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTransition.h"

#include <algorithm>

namespace {

// Boolean parameters that make packaged transitions match the clips'
// durations.
constexpr int32_t kWipeMatchParam = 500;
constexpr int32_t kStoryboard3dMatchParam = 400;

// A missing clip frame becomes black so that the transition still plays;
// `black` holds that frame, a present one is borrowed from its input.
IEkVideoFrame* frameOrBlack(IEkStreamingGraphHost* host, IEkVideoFrame* frame,
                            const SEkVideoResolution& resolution,
                            SEkCountedHolder<IEkVideoFrame>* black)
{
    if (frame)
        return frame;
    black->object = host->createBlackFrame(resolution, EK_PIXFMT_TEXTURE_RGBA8);
    return black->object;
}

} // namespace

// Centres the shortened window in the transition. From 0 to 1000 with ratio 0.5 the duration is
// 500 and the margin 250, which gives [250, 750). With length 1001 the margin rounds down to 250
// and the window is [250, 751), one unit longer than the duration.
SEkTransitionWindow EkTransitionWindow(int64_t effectIn, int64_t effectOut, float durationRatio,
                                       int32_t matchMode)
{
    SEkTransitionWindow window{effectIn, effectOut, matchMode != 0};
    // Only a ratio of exactly 1 leaves the choice of matching to matchMode; any other ratio turns
    // it on, even 1.5, which is clamped to the full length.
    if (durationRatio == 1.0f)
        return window;
    // A ratio of 0.01 is raised to 0.05, so a length of 1000 still plays for 50.
    const double ratio = std::max(std::min(double(durationRatio), 1.0), 0.05);
    const int64_t length = effectOut - effectIn;
    const int64_t duration = std::max<int64_t>(int64_t(ratio * double(length)), 1);
    const int64_t margin = (length - duration) / 2;
    window.start = effectIn + margin;
    window.end = effectOut - margin;
    // A transition of zero length would end where it starts; this keeps the window at least one
    // unit long.
    if (window.end <= window.start)
        window.end = window.start + 1;
    window.match = true;
    return window;
}

CEkStreamingTransitionNode::CEkStreamingTransitionNode(CEkStreamingVideoGraph* graph,
                                                       CEkStreamingTransition* transition)
    : CEkStreamingEffectNode(graph, 2, transition->effectName), m_transition(transition),
      m_nameRule(nameRule(transition->effectName))
{
}

CEkStreamingTransitionNode::NameRule
CEkStreamingTransitionNode::nameRule(const CEkByteArray& effectName)
{
    // Names must match exactly; any other name gets no special treatment.
    if (effectName == "plugin video fx")
        return NameRule::PlugIn;
    if (effectName == CEkByteArray("storyboard wipe"))
        return NameRule::WipeMatch;
    if (effectName == CEkByteArray("storyboard3d"))
        return NameRule::Storyboard3dMatch;
    return NameRule::None;
}

IEkVideoFrame* CEkStreamingTransitionNode::process()
{
    if (!m_transition->callback)
        return nullptr;
    const SEkVideoResolution& output = graph()->outputResolution();
    // The holders keep the black frames referenced until render has returned, as outgoing and
    // incoming are bare pointers.
    SEkCountedHolder<IEkVideoFrame> blackOutgoing;
    SEkCountedHolder<IEkVideoFrame> blackIncoming;
    IEkVideoFrame* outgoing = frameOrBlack(host(), inputFrame(0), output, &blackOutgoing);
    IEkVideoFrame* incoming = frameOrBlack(host(), inputFrame(1), output, &blackIncoming);
    // Reached only when a clip frame was missing and no black frame could be made for it.
    if (!outgoing || !incoming)
        return nullptr;
    return render(outgoing, incoming);
}

IEkVideoFrame* CEkStreamingTransitionNode::render(IEkVideoFrame* outgoing, IEkVideoFrame* incoming)
{
    const SEkEffectInfo* info = nullptr;
    IEkVideoEffect* effect = ownEffect(&info);
    if (!effect)
        return nullptr;
    // Plug-in transitions take their progress through the plug-in host,
    // which this engine does not carry: they draw nothing.
    if (m_nameRule == NameRule::PlugIn)
        return nullptr;
    if (info->progressParamId == 0) {
        ekCritical() << "Invalid progress parameter id!";
        return nullptr;
    }
    if (!(info->flags & EkVideoEffectNeedsSettings)) {
        ekCritical() << "Transtion effect has no effect settings!";
        return nullptr;
    }
    IEkEffectSettings* settings = runSettings(effect);
    if (!settings)
        return nullptr;
    SEkTransitionCallback* callback = m_transition->callback;
    const int64_t time = graph()->streamTime();
    const SEkTransitionWindow window =
        EkTransitionWindow(m_transition->effectIn, m_transition->effectOut,
                           callback->getEngineFactor(), callback->getMatchModeForEngine());
    // These two exits leave start <= time < end for the rest, so the division for the progress
    // below never has a zero divisor, even for an empty window.
    if (time < window.start)
        return handOnInput(outgoing);
    if (time >= window.end)
        return handOnInput(incoming);
    settings->SetTimes(time, window.start, window.end);
    settings->SetAspectRatio(EkAspectRatioFlagToIndex(graph()->timeline()->aspectRatioFlag()));
    // The callback comes before the progress and match parameters, so the values written below
    // prevail over its own.
    callback->setupEffectSettings(settings, time, window.end - window.start);
    // Runs from 0 up to but not including 1: at time 500 in the window [250, 750) it is 0.5.
    const double progress = double(time - window.start) / double(window.end - window.start);
    settings->SetFloatVal(info->progressParamId, progress);
    if (window.match) {
        if (m_nameRule == NameRule::WipeMatch)
            settings->SetBooleanVal(kWipeMatchParam, true);
        else if (m_nameRule == NameRule::Storyboard3dMatch)
            settings->SetBooleanVal(kStoryboard3dMatchParam, true);
    }
    IEkEffectContext* context =
        (info->flags & EkVideoEffectNeedsContext) ? m_transition->engineEffect : nullptr;
    // The gain matters only when one clip is half float and the other is not, since both are then
    // mixed in one render.
    if (EkIsHalfFloatFrame(outgoing) != EkIsHalfFloatFrame(incoming))
        settings->SetSdrToHdrGain(graph()->halfFloatGain());
    IEkVideoFrame* inputs[] = {outgoing, incoming};
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(graph()->outputResolution());
    IEkVideoFrame* result = nullptr;
    int32_t handedBack = -1;
    if (EkRenderVideoEffectOrHandBack(effect, inputs, 2, settings, context, 0, &spec, &result,
                                      &handedBack, knownManager(effect)) < 0)
        return nullptr;
    // A handedBack index of 0 or 1 means the effect drew nothing of its own and passes that input
    // through; -1 means result holds the frame.
    return handedBack >= 0 ? handOnInput(inputs[handedBack]) : result;
}

// The index must lie within subEffectNames, as the name is read here without a check.
CEkStreamingTransitionFilterNode::CEkStreamingTransitionFilterNode(
    CEkStreamingVideoGraph* graph, CEkStreamingTransition* transition, uint32_t subEffectIndex)
    : CEkStreamingEffectNode(graph, 1, transition->subEffectNames[subEffectIndex]),
      m_transition(transition), m_subEffectIndex(subEffectIndex)
{
}

IEkVideoFrame* CEkStreamingTransitionFilterNode::process()
{
    if (!m_transition->callback)
        return nullptr;
    const SEkEffectInfo* info = nullptr;
    IEkVideoEffect* effect = ownEffect(&info);
    if (!effect || !inputFrame(0))
        return nullptr;
    // Stays null for an effect that does not ask for settings.
    IEkEffectSettings* settings = nullptr;
    if (info->flags & EkVideoEffectNeedsSettings) {
        settings = runSettings(effect);
        if (!settings)
            return nullptr;
        // The sub-effect spans effectIn to effectOut even when the transition's own effect plays
        // over the middle part only.
        settings->SetTimes(graph()->streamTime(), m_transition->effectIn, m_transition->effectOut);
        m_transition->callback->setupSubFxSettings(int(m_subEffectIndex), settings);
    }
    IEkEffectContext* context = nullptr;
    if (info->flags & EkVideoEffectNeedsContext) {
        // The list of contexts may be shorter than the list of names; an effect that needs a
        // context and has none draws nothing.
        if (m_subEffectIndex < m_transition->subEffects.size())
            context = m_transition->subEffects[m_subEffectIndex];
        if (!context)
            return nullptr;
    }
    // Takes the settings by address, so the pointer passed on to the render may differ from the
    // one set up above.
    if (!applyHalfFloatGain(effect, &settings))
        return nullptr;
    return renderInputs(effect, settings, context, graph()->outputResolution(), true);
}
