/*
 * Runs one engine effect on behalf of a storyboard filter, steered by a spec instead of by
 * subclass code. isIdentity and render both go through openCall, which gathers the effect, its
 * settings and, if the spec asks, the context into an SCall; then bindCall fills the settings
 * through prepareSettings and bindParams. The SCall lives on the stack, so each early return gives
 * its objects back. Nothing is carried from one call to the next.
 */
#include "engine/storyboard/effects/filters/EkStoryboardEngineFilter.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

// The engine objects of one call, released when it ends.
struct CEkStoryboardEngineFilter::SCall {
    SCall() = default;
    // Copying is barred because two copies would release the same references twice.
    SCall(const SCall&) = delete;
    SCall& operator=(const SCall&) = delete;
    ~SCall()
    {
        if (context)
            context->Release();
        if (settings)
            settings->Release();
        if (effect)
            effect->Release();
    }

    IEkVideoEffect* effect = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;
};

// The spec is held by reference, so it must outlive the filter; specs at namespace scope do.
CEkStoryboardEngineFilter::CEkStoryboardEngineFilter(const SEkStoryboardEffectDesc* effectType,
                                                     IEkVideoEffectResourceManager* resourceManager,
                                                     const SEkStoryboardEngineFilterSpec& spec)
    : CEkStoryboardBaseFilter(effectType, resourceManager), m_spec(spec)
{
}

bool CEkStoryboardEngineFilter::openCall(CEkStoryboardEffectInstanceContext* context,
                                         bool forRender, SCall* call, bool* skip)
{
    using Context = SEkStoryboardEngineFilterSpec::Context;
    *skip = false;
    // Whatever is stored in the call before a failed return is still released by the caller's
    // SCall.
    getEngineSubEffect(m_spec.engineEffect, &call->effect);
    if (!call->effect)
        return false;
    if (!m_spec.withoutSettings &&
        (call->effect->CreateSettings(&call->settings) < 0 || !call->settings))
        return false;
    // RenderOnly gets a context in render but not in the identity test; None never asks for one.
    const bool wantsContext = m_spec.context == Context::Both ||
                              m_spec.context == Context::Required ||
                              (m_spec.context == Context::RenderOnly && forRender);
    if (wantsContext)
        call->context = context->getAttachedObject();
    // Only Required treats a missing context as a reason to skip; the other modes go on with null.
    if (m_spec.context == Context::Required && !call->context) {
        *skip = true;
        return false;
    }
    return true;
}

void CEkStoryboardEngineFilter::bindCall(CEkStoryboardEffectInstanceContext* context,
                                         const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame*,
                                         IEkEffectSettings* settings)
{
    prepareSettings(context, info, settings);
}

bool CEkStoryboardEngineFilter::isIdentity(CEkStoryboardEffectInstanceContext* context,
                                           const SEkStoryboardFilterRenderInfo& info,
                                           IEkVideoFrame* input)
{
    // Answered before openCall, so no engine object is created just to be dropped.
    if (m_spec.alwaysRenders)
        return false;
    SCall call;
    bool skip = false;
    // An effect that can't be opened counts as identity, so the filter can be passed over instead
    // of failing in render.
    if (!openCall(context, false, &call, &skip))
        return true;
    bindCall(context, info, nullptr, call.settings);
    uint32_t inputIndex = 0;
    return call.effect->IsIdentity(&input, 1, call.settings, call.context, 0, &inputIndex);
}

bool CEkStoryboardEngineFilter::render(CEkStoryboardEffectInstanceContext* context,
                                       IEkVideoFrame* input,
                                       const SEkStoryboardFilterRenderInfo& info,
                                       IEkVideoFrame* output)
{
    SCall call;
    bool skip = false;
    if (!openCall(context, true, &call, &skip))
        return skip; // a skipped filter has nothing to draw, which is no failure
    // The settings are null when the spec has withoutSettings; binding is then left out and the
    // effect receives null.
    if (call.settings)
        bindCall(context, info, input, call.settings);
    // Negative results are failures, zero and above success, as with the CreateSettings check.
    return call.effect->Render(&input, 1, output, call.settings, call.context, 0) >= 0;
}

void CEkStoryboardEngineFilter::bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                                           IEkEffectSettings* settings)
{
    using EffectTime = SEkStoryboardEngineFilterSpec::EffectTime;
    EkBindStoryboardParams(context, time, resourceFolder, settings, m_spec.bindings,
                           m_spec.singlePrecision);
    // Unchanged leaves the times of the settings alone; the other two modes differ in how the
    // storyboard time is converted.
    if (m_spec.effectTime == EffectTime::Exact)
        settings->SetTimes(EkStoryboardExactEffectTime(time), 0, 0);
    else if (m_spec.effectTime == EffectTime::WholeMilliseconds)
        settings->SetTimes(EkStoryboardWholeMillisecondEffectTime(time), 0, 0);
}
