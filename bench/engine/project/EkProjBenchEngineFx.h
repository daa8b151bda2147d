/*
 * Stands in for an engine effect so that application effect descriptors can be initialised without
 * one. It reports a name and being a video effect, offers no parameters or dependent effects, and
 * refuses to create settings or contexts.
 */
#pragma once

#include "engine/effects/framework/EkEffectDescriptor.h"

// An engine descriptor without parameters of its own: the benches publish
// application parameters only.
class BenchEngine : public CEkLightUnknown, public IEkEffectDescriptor {
public:
    EK_DECLARE_IUNKNOWN
    bool IsVideoEffect() override { return true; }
    EkResult GetInfo(SEkEffectInfo* info) override
    {
        info->name = CEkByteArray("bench");
        return EkOk;
    }
    // The refusing methods leave the output pointer untouched, so a caller must go by the result
    // code.
    EkResult CreateSettings(IEkEffectSettings**) override { return EkErrNotImplemented; }
    EkResult CreateSettingsFromValues(IEkEffectSettings*, IEkEffectSettings**) override
    {
        return EkErrNotImplemented;
    }
    EkResult CreateContext(bool, IEkEffectContext**) override { return EkErrNotImplemented; }
    const SEkFxParamDef* GetParamDef(int32_t) override { return nullptr; }
    void GetParamDefs(std::vector<const SEkFxParamDef*>*) override {}
    int32_t GetArrayParamKind(int32_t) override { return -1; }
    bool HasDependentEffects() override { return false; }
    void GetDependentEffectNames(std::vector<CEkByteArray>*) override {}
    void GetDependentEffectDescriptor(const CEkByteArray&, IEkEffectDescriptor**) override {}
    void CreateArbitraryData(int32_t, CEkFxArbitraryData**) override {}
};
