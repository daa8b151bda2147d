#pragma once

// A render thread with every built-in effect registered, an "ar scene"
// instance with its thirteen real dependents attached as the streaming
// processor attaches them (recording stand-ins, for the tests that watch
// the calls, in place of those named in `observed`) and a detector pool of
// the tests' own.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectorSource.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneStandInEffects.h"
#include "tests/engine/effects/beauty/arscene/EkAttachedDependents.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"

#include <map>
#include <set>
#include <string>

// The renderer's steps reachable one by one.
class EkTestableARScene : public CEkARScene {
public:
    EkResult init() { return InitRenderer(); }
    void release() { releaseRenderer(); }
};

// Slots numbered from 7; every reservation and return is recorded.
class EkTestDetectorPool : public IEkARSceneDetectorSource {
public:
    bool reserve(bool, int32_t& slot) override
    {
        slot = next++;
        reserved.push_back(slot);
        return true;
    }
    IEkHumanDetector* detector(bool, int32_t, int32_t kind, bool noWait) override
    {
        requests.push_back({kind, noWait});
        return scripted;
    }
    void giveBack(bool, int32_t slot) override { givenBack.push_back(slot); }

    int32_t next = 7;
    std::vector<int32_t> reserved, givenBack;
    std::vector<std::pair<int32_t, bool>> requests;
    IEkHumanDetector* scripted = nullptr;
};

class EkARSceneEffectTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkRegisterBuiltinEffectsOnce();
        EkGpuEffectTestRig::SetUp();
        pool = std::make_shared<EkTestDetectorPool>();
    }
    void TearDown() override
    {
        for (auto& standIn : standIns)
            standIn.second->Release();
        EkGpuEffectTestRig::TearDown();
    }

    // A new instance bound to the "ar scene" descriptor, with its dependents
    // but those named in `missing`.
    EkTestableARScene* scene(const std::set<std::string>& missing = {})
    {
        IEkEffectDescriptor* descriptor = nullptr;
        EXPECT_EQ(EkCreateVideoEffectDescriptor("ar scene", &descriptor), EkOk);
        auto* made = new EkTestableARScene;
        made->bindDescriptor(descriptor, sceneManager ? sceneManager : m_manager, true);
        descriptor->Release();
        made->setDetectorSource(pool);
        m_objects.push_back(static_cast<IEkVideoEffect*>(made));
        for (int32_t i = 0; i < CEkARScene::kDependentCount; ++i) {
            const char* name = CEkARScene::dependentName(CEkARScene::Dependent(i));
            if (missing.count(name))
                continue;
            made->AddDependentEffect(CEkByteArray(name), dependent(name));
        }
        return made;
    }
    IEkVideoEffect* dependent(const std::string& name)
    {
        if (observed.count(name)) {
            EkStandInEffect*& standIn = standIns[name];
            if (!standIn)
                standIn = EkStandInEffect::make(name.c_str(), m_manager);
            return standIn;
        }
        return withDependents(name);
    }
    // A new effect with its own dependents attached, as the processor does.
    IEkVideoEffect* withDependents(const std::string& name)
    {
        return EkWithAttachedDependents(name.c_str(),
                                        [this](const char* made) { return effect(made); });
    }
    // The scene's settings, made by the scene.
    IEkEffectSettings* sceneSettings(CEkARScene* of) { return settings(of); }

    std::shared_ptr<EkTestDetectorPool> pool;
    // When set, the manager of the instances made afterwards (their
    // dependents keep the rig's).
    IEkVideoEffectResourceManager* sceneManager = nullptr;
    // Dependents replaced by stand-ins in the instances made afterwards.
    std::set<std::string> observed;
    std::map<std::string, EkStandInEffect*> standIns;
};
