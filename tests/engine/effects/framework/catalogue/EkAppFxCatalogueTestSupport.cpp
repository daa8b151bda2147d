#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"

#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/face/effects/EkBuiltinFaceEffect.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"
#include "tests/support/EkParamTableData.h"

#include <algorithm>
#include <set>

namespace {

class EkStandInDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0; }
};

EkResult createNoEffect(const char*, IEkVideoEffectResourceManager*, bool, IEkVideoEffect**)
{
    return EkErrNotImplemented;
}

// The engine effect of every video row, from the catalogue table.
std::set<std::string> videoEngineEffects()
{
    std::set<std::string> names;
    for (const auto& row : EkReadCatalogueData("catalogue.txt"))
        if (row[4] == "yes")
            names.insert(row[2]);
    return names;
}

// The stand-ins' names, which their rows point at for the process's life.
std::vector<std::string>& standIns()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

std::vector<std::string> EkMissingCatalogueEngineEffects()
{
    std::vector<std::string> missing;
    const std::vector<CEkByteArray> registered = EkRegisteredVideoEffectNames();
    for (const std::string& name : videoEngineEffects()) {
        const bool present = std::any_of(registered.begin(), registered.end(), [&](auto& known) {
            return std::string(known.constData(), size_t(known.size())) == name;
        });
        const bool standIn =
            std::find(standIns().begin(), standIns().end(), name) != standIns().end();
        if (!present || standIn)
            missing.push_back(name);
    }
    return missing;
}

void EkRegisterExistingEngineEffects()
{
    static const bool registered = [] {
        EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows(),
                                       EkBuiltinStoryboardEffectRows(),
                                       EkBuiltinStoryboard3DEffectRows(), EkBuiltinSkinEffectRows(),
                                       EkBuiltinFaceEffectRows(), EkBuiltinCustomGpuEffectRows(),
                                       EkBuiltinPluginEffectRows()});
        EkRegisterAudioEffectsOnce();
        return true;
    }();
    (void)registered;
}

void EkRegisterEngineEffectsWithStandIns()
{
    static const bool registered = [] {
        EkRegisterExistingEngineEffects();
        standIns() = EkMissingCatalogueEngineEffects();
        static std::vector<SEkBuiltinVideoEffectEntry> rows;
        for (const std::string& name : standIns())
            rows.push_back({name.c_str(), EkCreateBuiltinVideoEffectDescriptor<EkStandInDesc>,
                            createNoEffect});
        EkRegisterTestVideoEffects({rows.data(), rows.size()});
        return true;
    }();
    (void)registered;
}

std::vector<std::vector<std::string>> EkReadCatalogueData(const char* fileName)
{
    return EkReadParamTable(std::string("appfx_catalogue/") + fileName);
}

EkAppFxDescPtr EkCreateCatalogueDesc(const std::string& name)
{
    const auto& video = EkBuiltinVideoAppFxIndex();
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
    settings->SetAspectRatio(aspectRatioIndex);
    instance->setupEffectSettings(settings);
    return EkEngineSettingsPtr(settings);
}
