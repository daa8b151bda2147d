#pragma once

// Checks a built-in effect's descriptor against the engine rows of the
// catalogue's declaration table ("E" and "EA" rows, one transcription of
// each effect's own parameter table) and against its answers that the
// table does not hold (flags, input counts, dependents).

#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "tests/support/EkEffectDescriptorText.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkParamTableData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

inline const std::vector<EkParamTableRow>& EkCatalogueDeclarationTable()
{
    static const std::vector<EkParamTableRow> rows =
        EkReadParamTable("appfx_catalogue/declarations.txt");
    return rows;
}

// One line per definition, in definition order: "id | type | default | min | max".
inline std::string EkEngineDefinitionLines(IEkEffectDescriptor* descriptor)
{
    std::vector<const SEkFxParamDef*> definitions;
    descriptor->GetParamDefs(&definitions);
    std::string text;
    for (const SEkFxParamDef* definition : definitions) {
        text += std::to_string(definition->id);
        for (const std::string& cell : EkParamDefCells(*definition))
            text += " | " + cell;
        text += "\n";
    }
    return text;
}

// The same lines from the table's "E" rows of the effect.
inline std::string EkEngineTableLines(const std::string& effect)
{
    std::string text;
    for (const EkParamTableRow& row :
         EkParamTableRowsOf(EkCatalogueDeclarationTable(), "E", effect)) {
        EXPECT_GE(row.size(), 7u) << effect;
        text += row.size() > 2 ? row[2] : "";
        for (size_t cell = 3; cell < 7; ++cell)
            text += " | " + (cell < row.size() ? row[cell] : std::string());
        text += "\n";
    }
    return text;
}

struct SEkEngineDescriptorCase {
    const char* name;
    const char* info;       // EkDescribeEffectInfo
    const char* dependents; // EkDescribeDependents
};

inline void PrintTo(const SEkEngineDescriptorCase& row, std::ostream* os)
{
    *os << row.name;
}

inline std::string
EkEngineDescriptorTestName(const ::testing::TestParamInfo<SEkEngineDescriptorCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The registered descriptor of the case against the table and the case;
// every dependent it lists resolves without a logged failure.
inline void EkExpectEngineDescriptorAsTabled(const SEkEngineDescriptorCase& row)
{
    EkLogCapture log;
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor(row.name, &descriptor), EkOk) << row.name;
    ASSERT_NE(descriptor, nullptr);
    EXPECT_TRUE(descriptor->IsVideoEffect());
    EXPECT_EQ(EkDescribeEffectInfo(descriptor), row.info);
    EXPECT_EQ(EkDescribeDependents(descriptor), row.dependents);
    EXPECT_EQ(EkEngineDefinitionLines(descriptor), EkEngineTableLines(row.name));
    for (const EkParamTableRow& array :
         EkParamTableRowsOf(EkCatalogueDeclarationTable(), "EA", row.name)) {
        ASSERT_GE(array.size(), 4u);
        const int32_t kind = descriptor->GetArrayParamKind(std::stoi(array[2]));
        EXPECT_EQ(array[3], kind == EkFxParamIntArray     ? "int array"
                            : kind == EkFxParamFloatArray ? "float array"
                                                          : "none")
            << row.name << " " << array[2];
    }
    descriptor->Release();
    EXPECT_FALSE(log.contains("Failed to create effect descriptor")) << log.text();
}
