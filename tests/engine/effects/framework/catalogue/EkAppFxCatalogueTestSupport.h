#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Start-up's registration of every engine effect, once per test process.
void EkRegisterExistingEngineEffects();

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

// A value written to a display parameter, what the instance stores of it and
// hands the engine id behind the name.
struct SEkAppFxClampCase {
    const char* effect;
    const char* param;
    int32_t engineId;
    double written, stored;
};
void EkExpectClampedValueReachesEngine(CEkAppFxInstance* instance, const SEkAppFxClampCase& row);

// Tests over fresh instances of catalogue rows, their descriptors kept alive
// for the test's length, with every engine effect registered.
class EkAppFxInstancesTest : public testing::Test {
protected:
    void SetUp() override { EkRegisterExistingEngineEffects(); }

    CEkAppFxInstance* instanceOf(const std::string& effect)
    {
        m_descs.push_back(EkCreateCatalogueDesc(effect));
        EXPECT_TRUE(m_descs.back()) << effect;
        m_instances.emplace_back(m_descs.back()->createInstance());
        return m_instances.back().get();
    }

private:
    std::vector<EkAppFxDescPtr> m_descs;
    std::vector<EkAppFxInstancePtr> m_instances;
};
