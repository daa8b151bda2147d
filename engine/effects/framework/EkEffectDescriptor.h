#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/project/params/EkFxParamVal.h"

#include <cstdint>
#include <vector>

struct IEkEffectContext;
struct IEkEffectSettings;

// {3279E202-D445-40F0-AB48-33E1798BEA46}
constexpr SEkGuid EkIID_IEkEffectDescriptor = {
    0x3279E202, 0xD445, 0x40F0, {0xAB, 0x48, 0x33, 0xE1, 0x79, 0x8B, 0xEA, 0x46}};

// Array parameter kinds, beside the scalar kinds of SEkFxParamDef.
constexpr int32_t EkFxParamIntArray = 10;
constexpr int32_t EkFxParamFloatArray = 11;

// What a descriptor tells about its effect.
struct SEkEffectInfo {
    // Video effects: 0x1 renders on the GPU, 0x2 needs settings, 0x4 keeps a
    // context per use. Audio effects: 0x1 needs settings, 0x2 a context.
    enum Flags : int32_t { GpuOrSettings = 0x1, SettingsOrContext = 0x2, VideoContext = 0x4 };

    CEkByteArray name;
    int32_t flags = 0;
    int32_t minInputCount = 1;
    int32_t maxInputCount = 1;
    int32_t progressParamId = 0;
};

// One built-in effect: its name, flags and parameter definitions, and the
// factory of its settings and contexts. Immutable once made; shared by count.
struct IEkEffectDescriptor : IUnknown {
    virtual bool IsVideoEffect() = 0;
    virtual EkResult GetInfo(SEkEffectInfo* info) = 0;
    // A new settings object with no values set.
    virtual EkResult CreateSettings(IEkEffectSettings** settings) = 0;
    // A new settings object holding a copy of every scalar value of source.
    virtual EkResult CreateSettingsFromValues(IEkEffectSettings* source,
                                              IEkEffectSettings** settings) = 0;
    virtual EkResult CreateContext(bool shared, IEkEffectContext** context) = 0;
    // The definition of the id, owned by the descriptor, or null.
    virtual const SEkFxParamDef* GetParamDef(int32_t id) = 0;
    // Every definition in the order of definition.
    virtual void GetParamDefs(std::vector<const SEkFxParamDef*>* definitions) = 0;
    // EkFxParamIntArray or EkFxParamFloatArray for a defined array id, else -1.
    virtual int32_t GetArrayParamKind(int32_t id) = 0;
    virtual bool HasDependentEffects() = 0;
    virtual void GetDependentEffectNames(std::vector<CEkByteArray>* names) = 0;
    // The descriptor of a resolved dependent effect with a reference added, or null.
    virtual void GetDependentEffectDescriptor(const CEkByteArray& name,
                                              IEkEffectDescriptor** descriptor) = 0;
    // A typed empty object for an object parameter that needs one; out stays
    // untouched otherwise.
    virtual void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) = 0;

protected:
    ~IEkEffectDescriptor() = default;
};
