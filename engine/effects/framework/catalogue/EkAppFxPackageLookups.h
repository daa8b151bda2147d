#pragma once

#include <cstdint>

class CEkAppFxInstance;
class IEkAssetPackageManager;
struct IEkEffectSettings;

// The instance's asset package manager, or null after the warning "Asset
// package manager is null!".
IEkAssetPackageManager* EkAppFxPackageManagerOf(CEkAppFxInstance* instance);

// The aspect-ratio flag of the render the settings are for.
uint32_t EkAppFxRenderAspectFlag(IEkEffectSettings* settings);
