#pragma once

#include "engine/effects/framework/EkEffectDescriptor.h"

#include <vector>

// An engine effect descriptor with one parameter of each of the nine kinds:
// 100 int [0, 5] default 2, 200 float [0, 1] default 0.5, 300 bool, 400 menu
// of 3 items default 1, 500 string, 600 colour, 700 2D and 800 3D position,
// 900 arbitrary data.
class EkFxTestEngineDescriptor : public CEkLightUnknown, public IEkEffectDescriptor {
public:
    EK_DECLARE_IUNKNOWN

    EkFxTestEngineDescriptor()
        : m_definitions{
              SEkFxParamDef::forInt(100, 2, 0, 5),
              SEkFxParamDef::forFloat(200, 0.5, 0.0, 1.0),
              SEkFxParamDef::forBool(300, true),
              SEkFxParamDef::forMenu(400, 1, 3),
              SEkFxParamDef::forString(500, 2, CEkString("a.xml")),
              SEkFxParamDef::forColor(600, {1.0f, 0.5f, 0.25f, 1.0f}),
              SEkFxParamDef::forPosition2D(700, {0.5f, 0.5f}),
              SEkFxParamDef::forPosition3D(800, {1.0f, 2.0f, 3.0f}),
              SEkFxParamDef::forArbitraryData(900, nullptr),
          }
    {
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkEffectDescriptor)
            return EkGetInterface(static_cast<IEkEffectDescriptor*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    bool IsVideoEffect() override { return true; }
    EkResult GetInfo(SEkEffectInfo* info) override
    {
        if (!info)
            return EkErrNullPointer;
        info->name = CEkByteArray("test effect");
        info->flags = 0x7;
        return EkOk;
    }
    EkResult CreateSettings(IEkEffectSettings**) override { return EkErrNotImplemented; }
    EkResult CreateSettingsFromValues(IEkEffectSettings*, IEkEffectSettings**) override
    {
        return EkErrNotImplemented;
    }
    EkResult CreateContext(bool, IEkEffectContext**) override { return EkErrNotImplemented; }
    const SEkFxParamDef* GetParamDef(int32_t id) override
    {
        for (const SEkFxParamDef& definition : m_definitions) {
            if (definition.id == id)
                return &definition;
        }
        return nullptr;
    }
    void GetParamDefs(std::vector<const SEkFxParamDef*>* definitions) override
    {
        definitions->clear();
        for (const SEkFxParamDef& definition : m_definitions)
            definitions->push_back(&definition);
    }
    int32_t GetArrayParamKind(int32_t) override { return -1; }
    bool HasDependentEffects() override { return false; }
    void GetDependentEffectNames(std::vector<CEkByteArray>*) override {}
    void GetDependentEffectDescriptor(const CEkByteArray&, IEkEffectDescriptor** out) override
    {
        if (out)
            *out = nullptr;
    }
    void CreateArbitraryData(int32_t, CEkFxArbitraryData**) override {}

private:
    ~EkFxTestEngineDescriptor() override = default;

    std::vector<SEkFxParamDef> m_definitions;
};
