#pragma once

#include "engine/core/EkByteArray.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <memory>
#include <string>
#include <vector>

// Start-up's registration of the engine effects that exist, once per test
// process.
void EkRegisterExistingEngineEffects();
// The same, then parameterless stand-ins of the test's own for every other
// engine effect the catalogue wraps, so that every row can be created.
void EkRegisterEngineEffectsWithStandIns();

// The engine effects the catalogue wraps and the engine does not build yet.
std::vector<std::string> EkMissingCatalogueEngineEffects();

// The rows of a data file under tests/data/appfx_catalogue, each split at
// " | " (comment lines left out).
std::vector<std::vector<std::string>> EkReadCatalogueData(const char* fileName);

struct EkAppFxDescDeleter {
    void operator()(CEkAppFxDesc* desc) const { delete desc; }
};
using EkAppFxDescPtr = std::unique_ptr<CEkAppFxDesc, EkAppFxDescDeleter>;

struct EkAppFxInstanceReleaser {
    void operator()(CEkAppFxInstance* instance) const { instance->release(); }
};
using EkAppFxInstancePtr = std::unique_ptr<CEkAppFxInstance, EkAppFxInstanceReleaser>;

struct EkEngineSettingsReleaser {
    void operator()(IEkEffectSettings* settings) const { settings->Release(); }
};
using EkEngineSettingsPtr = std::unique_ptr<IEkEffectSettings, EkEngineSettingsReleaser>;

// The descriptor of a video or audio catalogue name.
EkAppFxDescPtr EkCreateCatalogueDesc(const std::string& name);

// The declared parameters in declaration order (the common ones last).
std::vector<std::pair<std::string, SEkFxParamDef>> EkDeclaredParams(const CEkAppFxDesc& desc);

// Engine settings at an aspect-ratio index, filled by the instance.
EkEngineSettingsPtr EkFilledSettings(CEkAppFxInstance* instance, int32_t aspectRatioIndex = 0);
