#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <vector>

// The dependent effects the skin effects draw through, by their registered names.
constexpr const char* kBlendWithMaskEffect = "blend with mask";
constexpr const char* kGaussianBlurEffect = "gaussian blur";

// Renders the owner's dependent effect of that internal name from `inputs`
// into `target` with a fresh settings object of its defaults, changed by
// `set`. EkErrUnexpected when the dependent or its settings are missing.
template <typename Set>
EkResult EkRenderDependentEffect(CEkBaseVideoEffect& owner, const char* name,
                                 std::vector<IEkVideoFrame*> inputs, IEkVideoFrame* target,
                                 Set&& set)
{
    SEkCountedHolder<IEkVideoEffect> dependent;
    owner.GetDependentEffect(CEkByteArray(name), &dependent.object);
    SEkCountedHolder<IEkEffectSettings> values;
    if (!dependent.object || EkFailed(dependent.object->CreateSettings(&values.object)) ||
        !values.object)
        return EkErrUnexpected;
    set(values.object);
    return dependent.object->Render(inputs.data(), uint32_t(inputs.size()), target, values.object,
                                    nullptr, 0);
}

// Whether the owner holds a dependent effect of every name.
bool EkHasDependentEffects(CEkBaseVideoEffect& owner, std::initializer_list<const char*> names);
