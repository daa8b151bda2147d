#pragma once

#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/effects/EkAppFxDesc.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// What a catalogue class answers without looking at its parameters: the
// catalogue's display name, the name getName reports (the same except for
// one audio row), the wrapped engine effect and the kind of effect.
struct SEkAppFxDescTraits {
    const char* catalogueName;
    const char* name;
    const char* engineEffect;
    bool video;
    bool transition;
};

constexpr SEkAppFxDescTraits EkVideoAppFx(const char* name, const char* engineEffect)
{
    return {name, name, engineEffect, true, false};
}

constexpr SEkAppFxDescTraits EkVideoTransitionAppFx(const char* name, const char* engineEffect)
{
    return {name, name, engineEffect, true, true};
}

constexpr SEkAppFxDescTraits EkAudioAppFx(const char* name, const char* engineEffect)
{
    return {name, name, engineEffect, false, false};
}

// The shape every catalogue class shares; a class adds its declarations by
// overriding defineParams and never adds data.
template <const SEkAppFxDescTraits& Traits>
class CEkCatalogueAppFxDesc : public CEkAppFxDesc {
public:
    static constexpr const SEkAppFxDescTraits& traits = Traits;

    CEkByteArray getName() const override { return CEkByteArray(Traits.name); }
    bool isTransition() const override { return Traits.transition; }
    bool isVideoFx() const override { return Traits.video; }

protected:
    void defineParams() override {}
};

// A new engine descriptor of the row's effect from the built-in registry, or
// null.
IEkEffectDescriptor* EkCreateEngineDescriptorOf(const SEkAppFxDescTraits& traits);

// The factory of a catalogue row: the class around a new engine descriptor,
// initialised; null when the registry has no such engine effect.
template <typename Desc>
CEkAppFxDesc* EkCreateCatalogueAppFxDesc()
{
    IEkEffectDescriptor* engineDescriptor = EkCreateEngineDescriptorOf(Desc::traits);
    if (!engineDescriptor)
        return nullptr;
    auto* made = new Desc();
    made->init(engineDescriptor);
    engineDescriptor->Release();
    return made;
}

// One display parameter over an engine parameter; a menu names its items
// (item name, label) in engine order.
struct SEkAppFxParamDecl {
    const char* name;
    int32_t engineId;
    const char* const (*menuItems)[2] = nullptr;
    size_t menuItemCount = 0;
};

template <size_t N>
constexpr SEkAppFxParamDecl EkMenuDecl(const char* name, int32_t engineId,
                                       const char* const (&items)[N][2])
{
    return {name, engineId, items, N};
}

// One engine parameter every instance receives as is.
struct SEkAppFxFixedDecl {
    int32_t engineId;
    SEkFxParamVal value;
    bool aspectRatioVariant = false;
};

// Declares each parameter in order with an empty label, the engine's own
// default and range; a refused declaration is logged and the rest still run.
void EkDeclareAppFxParams(CEkAppFxDesc* desc, std::initializer_list<SEkAppFxParamDecl> params);
// The same over a list made at run time.
void EkDeclareAppFxParams(CEkAppFxDesc* desc, const std::vector<SEkAppFxParamDecl>& params);
// Fixes each engine parameter in order; a refused value is logged.
void EkFixAppFxEngineParams(CEkAppFxDesc* desc, std::initializer_list<SEkAppFxFixedDecl> values);
