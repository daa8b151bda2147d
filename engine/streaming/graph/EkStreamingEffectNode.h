#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/EkVideoResolution.h"
#include "engine/streaming/graph/EkBaseStreamingGraphNode.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"

class CEkLightUnknown;
struct IEkEffectContext;
struct IEkEffectSettings;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;
struct IUnknown;
struct SEkGraphFxInfo;

// A node that renders an engine effect. It holds only the effect's name:
// the instance comes from the host's effect cache each time it runs.
class CEkStreamingEffectNode : public CEkBaseStreamingGraphNode {
public:
    CEkStreamingEffectNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                           const CEkByteArray& effectName);
    ~CEkStreamingEffectNode() override;

    int32_t category() const override { return EkGraphNodeCategoryEffect; }
    int32_t kind() const override { return EkGraphNodePlainEffect; }

    const CEkByteArray& effectName() const { return m_effectName; }
    // Fills an input that no producer will feed with no frame; false when
    // out of range or already filled.
    bool fillAbsentInput(uint32_t index) { return fillInputWithNothing(index); }
    // Counted; replaces and releases the previous object.
    void setExternalContext(IUnknown* object);
    IUnknown* externalContext() const { return m_externalContext; }

protected:
    void releaseHeldObjects() override;
    IEkStreamingGraphHost* host() const;
    // The effect of the name from the host's cache, borrowed for the run;
    // null when it cannot be had.
    IEkVideoEffect* takeEffect(const CEkByteArray& name) const;
    // The node's own effect, borrowed for the run, with its information
    // (kept by the node for as long as the host hands out the same
    // instance); null when it cannot be had.
    IEkVideoEffect* ownEffect(const SEkEffectInfo** info);
    // The resource manager of the effect when it is the node's own instance
    // (kept with its information), else null: the render then asks for it.
    IEkVideoEffectResourceManager* knownManager(IEkVideoEffect* effect) const
    {
        return effect == m_ownEffect.object ? m_ownEffectManager.object : nullptr;
    }
    // The same with fresh settings; false when either is missing.
    bool takeEffectWithSettings(const CEkByteArray& name, IEkVideoEffect** effect,
                                SEkCountedHolder<IEkEffectSettings>* settings) const;
    // Settings of the effect as fresh ones are, for one run, held by the
    // node: those of its last run, reset, when they belong to the same
    // descriptor and nothing else holds them, else new ones; null when none
    // can be made. A reused graph thus fills its settings without allocating.
    IEkEffectSettings* runSettings(IEkVideoEffect* effect);
    // The settings of the node's last run as that run left them, when the
    // caller would fill them exactly as it did then (`sameFill`), the
    // instance is the same and nothing else holds them: the caller then
    // sets only what changes every frame. Otherwise those of runSettings,
    // and `*refill` asks for the whole fill.
    IEkEffectSettings* keptRunSettings(IEkVideoEffect* effect, bool sameFill, bool* refill);
    // Input 0 with a reference added.
    IEkVideoFrame* passThrough() const;
    bool anyInputHalfFloat() const;
    // The graph's half-float gain into the settings (the run's settings when
    // missing) when an input is half-float; false when settings cannot be
    // made.
    bool applyHalfFloatGain(IEkVideoEffect* effect, IEkEffectSettings** settings);
    // Every input into the geometry; null when the render fails. An input
    // the effect hands back comes with its slot's reference when `handOn`
    // (the caller returns it as it is), else with one of its own.
    IEkVideoFrame* renderInputs(IEkVideoEffect* effect, IEkEffectSettings* settings,
                                IEkEffectContext* context, const SEkVideoResolution& geometry,
                                bool handOn);

    // With one input and settings: the intensity and the region mask.
    IEkVideoFrame* finishFilter(IEkEffectSettings* settings, const SEkGraphFxInfo& info,
                                IEkVideoFrame* result) const;
    // Whether finishFilter returns the result as it is.
    bool finishKeepsResult(IEkEffectSettings* settings) const;
    // Blends the result back towards the input by the settings' intensity.
    IEkVideoFrame* applyIntensity(IEkEffectSettings* settings, IEkVideoFrame* input,
                                  IEkVideoFrame* result) const;
    IEkVideoFrame* fadeBetween(IEkVideoFrame* input, IEkVideoFrame* result, float intensity,
                               bool blend) const;
    // Keeps the result only inside the settings' region.
    IEkVideoFrame* applyRegionMask(IEkEffectSettings* settings, const SEkGraphFxInfo& info,
                                   IEkVideoFrame* input, IEkVideoFrame* result) const;
    // The aspect-ratio flag of input 0's picture.
    uint32_t inputAspectFlag() const;

private:
    // Whether the run settings are held by the node alone.
    bool runSettingsUnshared() const;
    IEkVideoFrame* renderMask(IEkEffectSettings* settings, const SEkGraphFxInfo& info,
                              IEkVideoFrame* input, IEkVideoFrame* mask) const;

    const CEkByteArray m_effectName;
    IUnknown* m_externalContext = nullptr;
    SEkCountedHolder<IEkEffectSettings> m_runSettings;
    // The run settings as their counted base when they are the engine's own
    // settings class (checked once, when they are made): their holders can
    // then be counted without taking a reference. Null otherwise.
    const CEkLightUnknown* m_runSettingsCount = nullptr;
    // The instance the run settings were last found to fit: its descriptor
    // needs no asking again while it stays the same. Held, so that no other
    // instance can come to take its address.
    SEkCountedHolder<IEkVideoEffect> m_settingsEffect;
    // The own effect's instance last handed out and its information. Held,
    // for the same reason.
    SEkCountedHolder<IEkVideoEffect> m_ownEffect;
    SEkEffectInfo m_ownEffectInfo;
    SEkCountedHolder<IEkVideoEffectResourceManager> m_ownEffectManager;
    SEkEffectLookup m_ownEffectLookup;
};

// The steps clip, track and timeline filters share: the effect, its
// owner's record, settings, the render, then intensity and region mask.
class CEkStreamingFilterLikeNode : public CEkStreamingEffectNode {
public:
    using CEkStreamingEffectNode::CEkStreamingEffectNode;

    int32_t kind() const override { return EkGraphNodeFilterLike; }

protected:
    IEkVideoFrame* renderFilter();
    // The owner's record of the node's effect; false passes input 0 through.
    virtual bool fetchFxInfo(SEkGraphFxInfo* info) const = 0;
    // Time range and aspect-ratio flag of the settings; the owner fills them
    // (false passes input 0 through).
    virtual void settingsRange(const SEkGraphFxInfo& info, int64_t* start, int64_t* end) const = 0;
    virtual uint32_t settingsAspectFlag(const SEkGraphFxInfo& info) const = 0;
    virtual bool setupSettings(const SEkGraphFxInfo& info, IEkEffectSettings* settings) const = 0;
    virtual SEkVideoResolution renderGeometry(const SEkGraphFxInfo& info) const = 0;
    // Anything the node hands its effect before it renders.
    virtual void prepareRender(const SEkGraphFxInfo&) const {}
};

// Proxy-scaled geometry from a "…-proxy-scale" property value (numerator in
// the high 32 bits): the timeline's full resolution scaled by it when valid,
// else the fallback.
SEkVideoResolution EkGraphProxyGeometry(unsigned long long proxyProperty,
                                        const SEkVideoResolution& full,
                                        const SEkVideoResolution& fallback);
