/*
 * Turns catalogue names into descriptors and instances into filled engine settings, so that tests
 * can compare what an instance stores with what its engine effect receives. Settings are created
 * by the engine descriptor behind an instance and then filled by the instance. The clamp check
 * sends one value along that whole path. The engine effects have to be registered before
 * descriptors are made, because declarations are checked against them.
 */
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"

#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"
#include "tests/support/EkParamTableData.h"

void EkRegisterExistingEngineEffects()
{
    EkRegisterBuiltinEffectsOnce();
}

std::vector<std::vector<std::string>> EkReadCatalogueData(const char* fileName)
{
    return EkReadParamTable(std::string("appfx_catalogue/") + fileName);
}

EkAppFxDescPtr EkCreateCatalogueDesc(const std::string& name)
{
    const auto& video = EkBuiltinVideoAppFxIndex();
    // Any name missing from the video index goes to the audio factory, including one that neither
    // catalogue knows.
    return EkAppFxDescPtr(video.count(name) ? EkCreateAppFxDesc(name.c_str())
                                            : EkCreateAudioAppFxDesc(name.c_str()));
}

std::vector<std::pair<std::string, SEkFxParamDef>> EkDeclaredParams(const CEkAppFxDesc& desc)
{
    std::vector<SEkFxParamInfo> infos;
    desc.getAllParamsInfo(&infos);
    std::vector<std::pair<std::string, SEkFxParamDef>> params(infos.size());
    for (const SEkFxParamInfo& info : infos) {
        const CEkAppFxDesc::Param* param = desc.findParam(info.name);
        // The stored index restores declaration order whatever order the list came in, and at()
        // throws on an index outside it instead of writing past the end.
        params.at(size_t(param->second.index)) = {info.name, info.definition};
    }
    return params;
}

EkEngineSettingsPtr EkFilledSettings(CEkAppFxInstance* instance, int32_t aspectRatioIndex)
{
    IEkEffectDescriptor* engineDescriptor = nullptr;
    instance->getDescriptor()->getEngineEffectDescriptor(&engineDescriptor);
    IEkEffectSettings* settings = nullptr;
    EXPECT_EQ(engineDescriptor->CreateSettings(&settings), EkOk);
    engineDescriptor->Release();
    // The ratio is set before the instance fills the settings, because package ids are resolved
    // for that ratio while filling.
    settings->SetAspectRatio(aspectRatioIndex);
    instance->setupEffectSettings(settings);
    return EkEngineSettingsPtr(settings);
}

void EkExpectClampedValueReachesEngine(CEkAppFxInstance* instance, const SEkAppFxClampCase& row)
{
    SCOPED_TRACE(std::string(row.effect) + " " + row.param);
    const SEkFxParamDef* definition = instance->getDescriptor()->findParamDef(row.param);
    ASSERT_NE(definition, nullptr);
    // The type picks the accessor pair. For example, an "Echo Frame Count" written as 30 must read
    // back as 22 from the instance and from the settings.
    if (definition->type == EkFxParamInt) {
        instance->setIntVal(row.param, int32_t(row.written));
        EXPECT_EQ(instance->getIntVal(row.param), row.stored);
        EXPECT_EQ(EkFilledSettings(instance)->GetIntVal(row.engineId), row.stored);
    }
    else {
        instance->setFloatVal(row.param, row.written);
        EXPECT_EQ(instance->getFloatVal(row.param), row.stored);
        EXPECT_EQ(EkFilledSettings(instance)->GetFloatVal(row.engineId), row.stored);
    }
}
