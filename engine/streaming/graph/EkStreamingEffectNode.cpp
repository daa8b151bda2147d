/*
 * Runs one named effect for a graph node and keeps whatever can be reused from one run to the
 * next. The instance is borrowed from the host at each run, while its information, its resource
 * manager and the last settings stay with the node and are renewed when the instance or its
 * descriptor changes. For filter-like nodes, renderFilter drives the path: effect, owner's record,
 * settings, half-float gain, render, then intensity and region mask. Frames are returned with a
 * reference for the caller, so each exit either adds one, hands on an input slot's or passes on
 * the render's own.
 */
#include "engine/streaming/graph/EkStreamingEffectNode.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/streaming/graph/EkGraphFxInfo.h"
#include "engine/streaming/graph/EkStreamingGraphFrames.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"

namespace {

// The effect instance may change between runs (the host's cache can make a
// new one); settings stay valid for any instance of the same descriptor.
bool sameDescriptor(IEkVideoEffect* effect, IEkEffectSettings* settings)
{
    SEkCountedHolder<IEkEffectDescriptor> effectDescriptor;
    SEkCountedHolder<IEkEffectDescriptor> settingsDescriptor;
    // Descriptors are compared by address, so two instances match only when they share one
    // descriptor object. A failed or null answer counts as a mismatch, and runSettings then makes
    // new settings.
    return effect->GetDescriptor(&effectDescriptor.object) >= 0 &&
           settings->GetDescriptor(&settingsDescriptor.object) >= 0 && effectDescriptor.object &&
           effectDescriptor.object == settingsDescriptor.object;
}

} // namespace

CEkStreamingEffectNode::CEkStreamingEffectNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                                               const CEkByteArray& effectName)
    : CEkBaseStreamingGraphNode(graph, inputCount), m_effectName(effectName)
{
}

CEkStreamingEffectNode::~CEkStreamingEffectNode()
{
    setExternalContext(nullptr);
}

void CEkStreamingEffectNode::releaseHeldObjects()
{
    CEkBaseStreamingGraphNode::releaseHeldObjects();
    if (m_externalContext)
        setExternalContext(nullptr);
}

void CEkStreamingEffectNode::setExternalContext(IUnknown* object)
{
    EkAssignCounted(&m_externalContext, object);
}

IEkStreamingGraphHost* CEkStreamingEffectNode::host() const
{
    return graph()->host();
}

IEkVideoEffect* CEkStreamingEffectNode::takeEffect(const CEkByteArray& name) const
{
    return host()->findVideoEffect(name, nullptr);
}

IEkVideoEffect* CEkStreamingEffectNode::ownEffect(const SEkEffectInfo** info)
{
    IEkVideoEffect* effect = host()->findVideoEffect(effectName(), &m_ownEffectLookup);
    if (!effect)
        return nullptr;
    // An instance's information comes from its immutable descriptor, and
    // its resource manager is bound when it is made.
    if (effect != m_ownEffect.object) {
        EkAssignCounted(&m_ownEffect.object, effect);
        effect->GetInfo(&m_ownEffectInfo);
        // The holder is emptied before its pointer is handed out to be written again; otherwise
        // the previous manager's reference would be overwritten and never released.
        if (IEkVideoEffectResourceManager* previous = m_ownEffectManager.take())
            previous->Release();
        effect->GetResourceManager(&m_ownEffectManager.object);
    }
    *info = &m_ownEffectInfo;
    return effect;
}

bool CEkStreamingEffectNode::takeEffectWithSettings(
    const CEkByteArray& name, IEkVideoEffect** effect,
    SEkCountedHolder<IEkEffectSettings>* settings) const
{
    *effect = takeEffect(name);
    // `*effect` may be set even when this returns false, so callers must go by the result and not
    // by the pointer.
    return *effect && (*effect)->CreateSettings(&settings->object) >= 0 && settings->object;
}

bool CEkStreamingEffectNode::runSettingsUnshared() const
{
    // A count of one is the node's own reference in m_runSettings.
    if (m_runSettingsCount)
        return m_runSettingsCount->referenceCount() == 1;
    // Settings of another class tell their count only through Release, so a reference is added and
    // dropped again to read it. The settings must exist here; both callers test m_runSettings
    // before they ask.
    IEkEffectSettings* kept = m_runSettings.object;
    kept->AddRef();
    return kept->Release() == 1;
}

IEkEffectSettings* CEkStreamingEffectNode::keptRunSettings(IEkVideoEffect* effect, bool sameFill,
                                                           bool* refill)
{
    // The very same instance is required here, not just the same descriptor. If the host hands out
    // B after a run with A, the refill is asked for, though runSettings can still reset and reuse
    // A's settings when both share a descriptor.
    if (sameFill && m_runSettings.object && effect == m_settingsEffect.object &&
        runSettingsUnshared()) {
        *refill = false;
        return m_runSettings.object;
    }
    *refill = true;
    return runSettings(effect);
}

IEkEffectSettings* CEkStreamingEffectNode::runSettings(IEkVideoEffect* effect)
{
    // Another holder (an effect keeping what it rendered with) must not see
    // the next run's values, so shared settings are replaced.
    if (IEkEffectSettings* kept = m_runSettings.object) {
        if (runSettingsUnshared() &&
            (effect == m_settingsEffect.object || sameDescriptor(effect, kept))) {
            // Reset clears what the last run filled in, so values that this run doesn't set can't
            // carry over.
            kept->Reset();
            // Remembering the new instance lets the next run match by pointer and skip the two
            // descriptor calls.
            if (effect != m_settingsEffect.object)
                EkAssignCounted(&m_settingsEffect.object, effect);
            return kept;
        }
    }
    // This holder's reference goes away at return, which leaves m_runSettings as the only holder
    // on the node's side. If creation fails, the members still describe the previous settings.
    SEkCountedHolder<IEkEffectSettings> fresh;
    if (effect->CreateSettings(&fresh.object) < 0 || !fresh.object)
        return nullptr;
    EkAssignCounted(&m_runSettings.object, fresh.object);
    // This is a plain pointer into the object m_runSettings holds, so the two must change
    // together. It is null for other settings classes, which sends runSettingsUnshared down its
    // AddRef and Release path.
    m_runSettingsCount = dynamic_cast<CEkEffectSettings*>(fresh.object);
    EkAssignCounted(&m_settingsEffect.object, effect);
    return m_runSettings.object;
}

IEkVideoFrame* CEkStreamingEffectNode::passThrough() const
{
    return EkGraphAddRef(inputFrame(0));
}

bool CEkStreamingEffectNode::anyInputHalfFloat() const
{
    for (uint32_t i = 0; i < inputCount(); ++i) {
        if (EkIsHalfFloatFrame(inputFrame(i)))
            return true;
    }
    return false;
}

bool CEkStreamingEffectNode::applyHalfFloatGain(IEkVideoEffect* effect,
                                                IEkEffectSettings** settings)
{
    // Without a half-float input the settings pointer stays untouched; it may be null, and the
    // effect then renders without settings.
    if (!anyInputHalfFloat())
        return true;
    // Only missing settings are taken here. Calling runSettings for settings already filled would
    // reset them and lose the owner's values.
    if (!*settings)
        *settings = runSettings(effect);
    if (!*settings)
        return false;
    (*settings)->SetSdrToHdrGain(graph()->halfFloatGain());
    return true;
}

IEkVideoFrame* CEkStreamingEffectNode::renderInputs(IEkVideoEffect* effect,
                                                    IEkEffectSettings* settings,
                                                    IEkEffectContext* context,
                                                    const SEkVideoResolution& geometry,
                                                    bool handOn)
{
    const SEkEffectOutputSpec spec = EkGraphOutputSpec(geometry);
    IEkVideoFrame* output = nullptr;
    // Stays at -1 when the effect made a frame of its own; otherwise it becomes the index of the
    // input to return, so 0 means input 0 is the result.
    int32_t handedBack = -1;
    if (EkRenderVideoEffectOrHandBack(effect, inputFrames(), inputCount(), settings, context, 0,
                                      &spec, &output, &handedBack, knownManager(effect)) < 0)
        return nullptr;
    if (handedBack < 0)
        return output;
    IEkVideoFrame* input = inputFrame(uint32_t(handedBack));
    return handOn ? handOnInput(input) : EkGraphAddRef(input);
}

// Failures end in two ways. A missing effect, input or settings object, or a failed render, gives
// null; a missing record, a missing required context or a refused setup gives input 0 unchanged.
IEkVideoFrame* CEkStreamingFilterLikeNode::renderFilter()
{
    const SEkEffectInfo* effectInfo = nullptr;
    IEkVideoEffect* effect = ownEffect(&effectInfo);
    if (!effect || !inputFrame(0))
        return nullptr;
    SEkGraphFxInfo info;
    if (!fetchFxInfo(&info))
        return passThrough();
    if ((effectInfo->flags & EkVideoEffectNeedsContext) && !info.engineEffect)
        return passThrough();
    IEkEffectSettings* settings = nullptr;
    if (effectInfo->flags & EkVideoEffectNeedsSettings) {
        settings = runSettings(effect);
        if (!settings)
            return nullptr;
        int64_t start = 0;
        int64_t end = 0;
        settingsRange(info, &start, &end);
        settings->SetTimes(graph()->streamTime(), start, end);
        settings->SetAspectRatio(EkAspectRatioFlagToIndex(settingsAspectFlag(info)));
        // The owner fills the settings after the times and aspect ratio are in. If it refuses, the
        // half-filled settings stay with the node, which does no harm because the next runSettings
        // resets or replaces them.
        if (!setupSettings(info, settings))
            return passThrough();
    }
    if (!applyHalfFloatGain(effect, &settings))
        return nullptr;
    prepareRender(info);
    // A result that finishing may replace keeps a reference of its own: its
    // replacement releases it while the graph still reads the inputs.
    IEkVideoFrame* result = renderInputs(effect, settings, info.engineEffect, renderGeometry(info),
                                         finishKeepsResult(settings));
    return finishFilter(settings, info, result);
}

IEkVideoFrame* CEkStreamingEffectNode::finishFilter(IEkEffectSettings* settings,
                                                    const SEkGraphFxInfo& info,
                                                    IEkVideoFrame* result) const
{
    // The same test chose the kind of reference in renderFilter, so the two must stay in step.
    // Past it there is exactly one input and the settings are not null. A null result from a
    // failed render passes through the steps below unchanged.
    if (finishKeepsResult(settings))
        return result;
    // Intensity comes first, so the mask then mixes the input with the already weakened result.
    result = applyIntensity(settings, inputFrame(0), result);
    if (settings->GetRegional())
        result = applyRegionMask(settings, info, inputFrame(0), result);
    return result;
}

uint32_t CEkStreamingEffectNode::inputAspectFlag() const
{
    IEkVideoFrame* input = inputFrame(0);
    if (!input)
        return 1;
    const SEkVideoResolution geometry = EkGraphFrameGeometry(input, 0);
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1.
    return EkGetAspectRatioFlag(float(geometry.imageWidth) / float(geometry.imageHeight));
}

SEkVideoResolution EkGraphProxyGeometry(unsigned long long proxyProperty,
                                        const SEkVideoResolution& full,
                                        const SEkVideoResolution& fallback)
{
    // Numerator in the high half, denominator in the low half: 4294967298 (0x100000002) unpacks to
    // 1/2. A property of zero unpacks to 0/0 and takes the fallback.
    const SEkRational scale{int32_t(proxyProperty >> 32), int32_t(uint32_t(proxyProperty))};
    if (scale.num < 1 || scale.den <= 0)
        return fallback;
    return EkScaleVideoResolution(full, scale);
}
