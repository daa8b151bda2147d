#include "engine/effects/framework/catalogue/EkAppFxPackageLookups.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/EkAspectRatio.h"
#include "engine/project/effects/EkAppFxInstance.h"

IEkAssetPackageManager* EkAppFxPackageManagerOf(CEkAppFxInstance* instance)
{
    IEkAssetPackageManager* manager = instance->getAssetPackageManager();
    if (!manager)
        ekWarning("Asset package manager is null!");
    return manager;
}

uint32_t EkAppFxRenderAspectFlag(IEkEffectSettings* settings)
{
    return EkAspectRatioIndexToFlag(settings->GetAspectRatio());
}
