#pragma once

#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardParamBinding.h"

struct IEkEffectContext;

// What a storyboard filter that drives one engine effect does differently
// from its siblings.
struct SEkStoryboardEngineFilterSpec {
    enum class EffectTime { Unchanged, Exact, WholeMilliseconds };
    enum class Context { None, Both, RenderOnly, Required };

    const char* engineEffect; // internal name
    EkStoryboardParamBindings bindings;
    EffectTime effectTime = EffectTime::Unchanged;
    // Which calls get the instance's engine effect context; Required skips
    // the filter when there is none.
    Context context = Context::None;
    bool alwaysRenders = false;   // never reported as identity
    bool withoutSettings = false; // renders with no settings object
    bool singlePrecision = false; // floats pass through single precision
};

// A storyboard filter that makes one engine effect, found among the host
// effect's dependents, do the work: every call fetches the effect, creates
// fresh settings, binds the storyboard parameters at the frame time and asks
// the effect. A missing effect or settings object makes the filter an
// identity that cannot render.
class CEkStoryboardEngineFilter : public CEkStoryboardBaseFilter {
public:
    CEkStoryboardEngineFilter(const SEkStoryboardEffectDesc* effectType,
                              IEkVideoEffectResourceManager* resourceManager,
                              const SEkStoryboardEngineFilterSpec& spec);

    bool isIdentity(CEkStoryboardEffectInstanceContext* context,
                    const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input) override;
    // False also when the engine effect fails, so that no unwritten frame
    // flows on down the chain.
    bool render(CEkStoryboardEffectInstanceContext* context, IEkVideoFrame* input,
                const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* output) override;
    void bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                    IEkEffectSettings* settings) override;

    const SEkStoryboardEngineFilterSpec& spec() const { return m_spec; }

protected:
    // Fills fresh settings for one call; input is null for the identity test.
    virtual void bindCall(CEkStoryboardEffectInstanceContext* context,
                          const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame* input,
                          IEkEffectSettings* settings);

private:
    struct SCall;
    // False when the call cannot be made: no engine effect, no settings, or
    // no context where one is required (then *skip is set).
    bool openCall(CEkStoryboardEffectInstanceContext* context, bool forRender, SCall* call,
                  bool* skip);

    const SEkStoryboardEngineFilterSpec& m_spec;
};

// The filter class of one spec: the built-in filters that differ only by
// their engine effect and bindings are these.
template <const SEkStoryboardEngineFilterSpec& Spec>
class CEkStoryboardTableFilter : public CEkStoryboardEngineFilter {
public:
    CEkStoryboardTableFilter(const SEkStoryboardEffectDesc* effectType,
                             IEkVideoEffectResourceManager* resourceManager)
        : CEkStoryboardEngineFilter(effectType, resourceManager, Spec)
    {
    }
};
