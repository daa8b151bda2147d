/*
 * Fills a record with the engine objects of an effect instance in two phases. The steps that can
 * fail work on local variables, and only after them are the old objects released and the new ones
 * stored, so a failed take() leaves the record as it was.
 */
#include "engine/project/EkEngineFxObjects.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/effects/EkAppFxInstance.h"

bool SEkEngineFxObjects::take(CEkAppFxInstance* fx, int32_t contextFlag)
{
    if (!fx)
        return false;
    const CEkAppFxDesc* desc = fx->getDescriptor();
    IEkEffectDescriptor* engineDescriptor = nullptr;
    desc->getEngineEffectDescriptor(&engineDescriptor);
    if (!engineDescriptor)
        return false;
    SEkEffectInfo info;
    engineDescriptor->GetInfo(&info);
    IEkEffectContext* effect = nullptr;
    if (info.flags & contextFlag) {
        fx->getEngineEffect(&effect, true);
        if (!effect) {
            // The record has not adopted the descriptor yet, so its reference must be given back
            // here or it would leak.
            engineDescriptor->Release();
            return false;
        }
    }
    releaseObjects();
    engineEffectName = desc->getEngineEffectName();
    descriptor = engineDescriptor;
    engineEffect = effect;
    // The descriptor and effect arrive with a reference that the record adopts; the instance is
    // borrowed from the caller and needs its own.
    fx->addRef();
    instance = fx;
    for (int i = 0; i < fx->getAuxiliaryFileCount(); ++i)
        auxiliaryFiles.push_back(fx->getAuxiliaryFilePath(i));
    return true;
}

void SEkEngineFxObjects::releaseObjects()
{
    if (descriptor)
        descriptor->Release();
    if (engineEffect)
        engineEffect->Release();
    if (instance)
        instance->release();
    // Nulling the pointers makes a repeated call harmless, as when the destructor runs after an
    // explicit release.
    descriptor = nullptr;
    engineEffect = nullptr;
    instance = nullptr;
    engineEffectName = CEkString();
    auxiliaryFiles.clear();
}
