#pragma once

// A descriptor's answers as text, one line each, so that a test can hold an
// effect's whole parameter table as a readable literal and compare it in
// one step (a difference shows the exact line).

#include "engine/core/geometry/EkColor.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/params/EkFxParamVal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

inline std::string EkDescribeNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// "<id> <kind> <default and limits>", e.g. "300 float 70 0..360",
// "100 menu 0/2", "100 string 2", "200 colour 0,0,0,1", "500 object".
inline std::string EkDescribeParamDef(const SEkFxParamDef& def)
{
    std::string line = std::to_string(def.id) + " ";
    switch (def.type) {
    case EkFxParamArbitrary:
        return line + (def.defaultObject ? "object set" : "object");
    case EkFxParamInt: {
        const auto limits = def.limitsAs<SEkFxParamDef::IntLimits>();
        return line + "int " + std::to_string(limits.defaultValue) + " " +
               std::to_string(limits.minimum) + ".." + std::to_string(limits.maximum);
    }
    case EkFxParamFloat: {
        const auto limits = def.limitsAs<SEkFxParamDef::FloatLimits>();
        return line + "float " + EkDescribeNumber(limits.defaultValue) + " " +
               EkDescribeNumber(limits.minimum) + ".." + EkDescribeNumber(limits.maximum);
    }
    case EkFxParamBool:
        return line + (def.limitsAs<uint8_t>() ? "bool true" : "bool false");
    case EkFxParamMenu: {
        const auto limits = def.limitsAs<SEkFxParamDef::MenuLimits>();
        return line + "menu " + std::to_string(limits.defaultIndex) + "/" +
               std::to_string(limits.itemCount);
    }
    case EkFxParamString:
        return line + "string " + std::to_string(def.limitsAs<int32_t>()) +
               (def.defaultString.isEmpty()
                    ? ""
                    : " " + std::string(def.defaultString.toUtf8().constData()));
    case EkFxParamColor: {
        const auto c = def.limitsAs<SEkColor>();
        return line + "colour " + EkDescribeNumber(c.red) + "," + EkDescribeNumber(c.green) + "," +
               EkDescribeNumber(c.blue) + "," + EkDescribeNumber(c.alpha);
    }
    case EkFxParamPosition3D: {
        const auto p = def.limitsAs<SEkPosition3D>();
        return line + "point3d " + EkDescribeNumber(p.x) + "," + EkDescribeNumber(p.y) + "," +
               EkDescribeNumber(p.z);
    }
    default:
        return line + "kind " + std::to_string(def.type);
    }
}

// Every scalar definition in definition order, then the array ids asked for
// ("-1000 float array").
inline std::string EkDescribeParamDefs(IEkEffectDescriptor* descriptor,
                                       const std::vector<int32_t>& arrayIds = {})
{
    std::vector<const SEkFxParamDef*> defs;
    descriptor->GetParamDefs(&defs);
    std::string text;
    for (const SEkFxParamDef* def : defs)
        text += EkDescribeParamDef(*def) + "\n";
    for (int32_t id : arrayIds) {
        const int32_t kind = descriptor->GetArrayParamKind(id);
        text += std::to_string(id) + (kind == EkFxParamIntArray     ? " int array\n"
                                      : kind == EkFxParamFloatArray ? " float array\n"
                                                                    : " no array\n");
    }
    return text;
}

// "flags 0xe3, inputs 1..2, progress 1300".
inline std::string EkDescribeEffectInfo(IEkEffectDescriptor* descriptor)
{
    SEkEffectInfo info;
    descriptor->GetInfo(&info);
    char text[96];
    std::snprintf(text, sizeof(text), "flags 0x%x, inputs %d..%d, progress %d",
                  unsigned(info.flags), info.minInputCount, info.maxInputCount,
                  info.progressParamId);
    return text;
}

// The names the descriptor lists as dependents, space-separated.
inline std::string EkDescribeDependents(IEkEffectDescriptor* descriptor)
{
    if (!descriptor->HasDependentEffects())
        return "none";
    std::vector<CEkByteArray> names;
    descriptor->GetDependentEffectNames(&names);
    std::string text;
    for (const CEkByteArray& name : names)
        text += (text.empty() ? "" : ", ") + std::string(name.constData(), size_t(name.size()));
    return text;
}

// One registered effect's descriptor as the tests expect it, by registry name.
struct SEkDescriptorRowCase {
    const char* name;
    const char* info;       // EkDescribeEffectInfo
    const char* params;     // EkDescribeParamDefs
    const char* dependents; // EkDescribeDependents
    std::vector<int32_t> arrayIds = {};
};

// Test names and failure messages show the row by its name.
inline void PrintTo(const SEkDescriptorRowCase& row, std::ostream* os)
{
    *os << row.name;
}

// Makes the row's descriptor through the registry and compares its answers.
inline void EkExpectDescriptorRow(const SEkDescriptorRowCase& row)
{
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor(row.name, &descriptor), EkOk) << row.name;
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(descriptor->IsVideoEffect());
    EXPECT_EQ(EkDescribeEffectInfo(descriptor), row.info);
    EXPECT_EQ(EkDescribeParamDefs(descriptor, row.arrayIds), row.params);
    EXPECT_EQ(EkDescribeDependents(descriptor), row.dependents);
    descriptor->Release();
}

// Makes the effect of a row whose renderer has not landed: refused.
inline void EkExpectEffectNotImplemented(const char* name)
{
    IEkVideoEffect* effect = nullptr;
    EXPECT_EQ(EkCreateVideoEffect(name, nullptr, false, &effect), EkErrNotImplemented) << name;
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(EkCreateVideoEffect(name, nullptr, false, nullptr), EkErrNullPointer) << name;
}

// The row's name as a test name ("page curl" -> "page_curl").
inline std::string
EkDescriptorRowTestName(const ::testing::TestParamInfo<SEkDescriptorRowCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
