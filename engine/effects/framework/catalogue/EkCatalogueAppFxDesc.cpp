#include "engine/effects/framework/catalogue/EkCatalogueAppFxDesc.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"

IEkEffectDescriptor* EkCreateEngineDescriptorOf(const SEkAppFxDescTraits& traits)
{
    IEkEffectDescriptor* descriptor = nullptr;
    const EkResult result = traits.video
                                ? EkCreateVideoEffectDescriptor(traits.engineEffect, &descriptor)
                                : EkCreateAudioEffectDescriptor(traits.engineEffect, &descriptor);
    if (result < 0 && descriptor) {
        descriptor->Release();
        return nullptr;
    }
    return descriptor;
}

namespace {

// The engine's definition of a menu declaration's id when it is a menu of
// exactly the declared items: the base reads as many items as the engine's
// menu has, so a shorter list must never reach it.
bool engineMenuMatches(CEkAppFxDesc* desc, const SEkAppFxParamDecl& param)
{
    IEkEffectDescriptor* engineDescriptor = nullptr;
    desc->getEngineEffectDescriptor(&engineDescriptor);
    if (!engineDescriptor)
        return false;
    const SEkFxParamDef* definition = engineDescriptor->GetParamDef(param.engineId);
    const bool matches =
        !definition || (definition->type == EkFxParamMenu &&
                        definition->limitsAs<SEkFxParamDef::MenuLimits>().itemCount ==
                            int32_t(param.menuItemCount));
    engineDescriptor->Release();
    if (!matches)
        ekCritical("Engine parameter %d of %s is not a menu of %d items", param.engineId,
                   desc->getName().constData(), int(param.menuItemCount));
    return matches;
}

void declareAppFxParam(CEkAppFxDesc* desc, const SEkAppFxParamDecl& param)
{
    if (!param.menuItems)
        desc->addEngineParam(param.name, CEkString(), param.engineId);
    else if (engineMenuMatches(desc, param))
        desc->addMenuParam(param.name, CEkString(), param.engineId, param.menuItems, -1);
}

} // namespace

void EkDeclareAppFxParams(CEkAppFxDesc* desc, std::initializer_list<SEkAppFxParamDecl> params)
{
    for (const SEkAppFxParamDecl& param : params)
        declareAppFxParam(desc, param);
}

void EkDeclareAppFxParams(CEkAppFxDesc* desc, const std::vector<SEkAppFxParamDecl>& params)
{
    for (const SEkAppFxParamDecl& param : params)
        declareAppFxParam(desc, param);
}

void EkFixAppFxEngineParams(CEkAppFxDesc* desc, std::initializer_list<SEkAppFxFixedDecl> values)
{
    for (const SEkAppFxFixedDecl& fixed : values)
        desc->setFixedEngineParamVal(fixed.engineId, fixed.value, fixed.aspectRatioVariant);
}
