/*
 * Holds the built-in effect catalogue against a table read from catalogue.txt. The names must come
 * out in table order, and the descriptor created for each name must answer with the class, engine
 * effect, flags and auxiliary file count of its row. Further tests cover names a catalogue does
 * not know, the independence of descriptors made by separate calls, and the block of common
 * parameters that ends a descriptor's parameter list.
 */
#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"

#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <typeinfo>

namespace {

std::string className(const CEkAppFxDesc& desc)
{
    int status = 0;
    // The demangler allocates its result with malloc, so the caller frees it. On failure it
    // returns null, the name stays empty and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(typeid(desc).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : "";
    std::free(demangled);
    return name;
}

std::string EkU8(const CEkByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

class EkBuiltinAppFxCatalogueTest : public testing::Test {
protected:
    void SetUp() override { EkRegisterExistingEngineEffects(); }
};

} // namespace

TEST_F(EkBuiltinAppFxCatalogueTest, NamesAppendInTableOrder)
{
    // Two entries are present beforehand to show that the getters append rather than replace. The
    // video names come first and the audio names follow, which must match the row order of the
    // table.
    std::vector<CEkByteArray> names{CEkByteArray("a"), CEkByteArray("b")};
    EkGetBuiltinAppFxNames(&names);
    EkGetBuiltinAudioAppFxNames(&names);
    const auto table = EkReadCatalogueData("catalogue.txt");
    ASSERT_EQ(table.size(), 109u);
    // Asserted rather than expected, because the loop indexes names up to 2 + 108 and would run
    // past the end of a shorter list.
    ASSERT_EQ(names.size(), 2 + table.size());
    EXPECT_EQ(EkU8(names[0]), "a");
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(EkU8(names[2 + i]), table[i][0]) << i;
}

TEST_F(EkBuiltinAppFxCatalogueTest, EveryRowAnswersAsItsTableSays)
{
    for (const auto& row : EkReadCatalogueData("catalogue.txt")) {
        SCOPED_TRACE(row[0]);
        const EkAppFxDescPtr desc = EkCreateCatalogueDesc(row[0]);
        ASSERT_TRUE(desc);
        // Compares the concrete class behind the base reference, so a row wired to the wrong
        // descriptor class fails even if its other answers agree.
        EXPECT_EQ(className(*desc), row[1]);
        EXPECT_EQ(EkU8(desc->getEngineEffectName()), row[2]);
        EXPECT_EQ(desc->isTransition(), row[3] == "yes");
        EXPECT_EQ(desc->isVideoFx(), row[4] == "yes");
        EXPECT_EQ(EkU8(desc->getName()), row[5]);
        EXPECT_EQ(desc->getAuxiliaryFileCount(), std::stoi(row[6]));
        EXPECT_EQ(EkU8(desc->getAuxiliaryFilePath(nullptr, 1)), "");
    }
}

TEST_F(EkBuiltinAppFxCatalogueTest, UnknownNamesAreLoggedAndNullIsSilent)
{
    // Each case pairs a name with the creator that must reject it, since the video and audio
    // catalogues are looked up separately.
    const struct {
        const char* name;
        CEkAppFxDesc* (*create)(const char*);
    } cases[] = {
        {"storyboard", EkCreateAppFxDesc},   // the engine's name, not the display name
        {"Audio Fading", EkCreateAppFxDesc}, // an audio name in the video catalogue
        {"Fade", EkCreateAudioAppFxDesc},    // and the reverse
        {"", EkCreateAppFxDesc},
        {"Gaussian blur", EkCreateAppFxDesc}, // case matters
    };
    for (const auto& unknown : cases) {
        // A new capture for each case lets the whole log be compared with exactly one message. The
        // empty name is logged too, with nothing after the colon and space.
        EkLogCapture log;
        EXPECT_EQ(unknown.create(unknown.name), nullptr);
        EXPECT_EQ(log.text(), std::string("Unrecognized AppFx: ") + unknown.name + "\n")
            << unknown.name;
    }
    EkLogCapture log;
    EXPECT_EQ(EkCreateAppFxDesc(nullptr), nullptr);
    EXPECT_EQ(EkCreateAudioAppFxDesc(nullptr), nullptr);
    EXPECT_EQ(log.text(), "");
}

TEST_F(EkBuiltinAppFxCatalogueTest, EveryCallMakesANewDescriptorAndNamesMayShareAnEngineEffect)
{
    const EkAppFxDescPtr first = EkCreateCatalogueDesc("Storyboard");
    const EkAppFxDescPtr second = EkCreateCatalogueDesc("Storyboard");
    const EkAppFxDescPtr sage = EkCreateCatalogueDesc("Sage");
    ASSERT_TRUE(first && second && sage);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(className(*sage), "CEkSageAppFxDesc");
    EXPECT_EQ(EkU8(sage->getEngineEffectName()), EkU8(first->getEngineEffectName()));
}

TEST_F(EkBuiltinAppFxCatalogueTest, CommonParametersComeLastInOrder)
{
    const char* const common[] = {"Filter Intensity",
                                  "Region Data",
                                  "Enable Region",
                                  "Reverse Region",
                                  "Ignore Region Background",
                                  "Region Feather Width",
                                  "Region Coordinate System Type",
                                  "Region Storyboard Description String",
                                  "Region Storyboard Resource Dir Path"};
    for (const char* name : {"Horror", "Audio EQ", "Storyboard"}) {
        SCOPED_TRACE(name);
        const auto params = EkDeclaredParams(*EkCreateCatalogueDesc(name));
        // Guards the unsigned subtraction below, which would wrap around for a list shorter than
        // nine.
        ASSERT_GE(params.size(), 9u);
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(params[params.size() - 9 + i].first, common[i]);
        const SEkFxParamDef& intensity = params[params.size() - 9].second;
        EXPECT_EQ(intensity.id, EkFilterIntensityParamId);
        EXPECT_EQ(intensity.defaultValue().floatValue(), 1.0);
        // Four from the end is index 5 of the nine common parameters, "Region Feather Width".
        const SEkFxParamDef& feather = params[params.size() - 4].second;
        EXPECT_EQ(feather.limitsAs<SEkFxParamDef::FloatLimits>().maximum, 1000.0);
        EXPECT_EQ(params.back().second.type, EkFxParamString);
    }
    // Horror declares nothing of its own, so its list is the common block alone.
    EXPECT_EQ(EkDeclaredParams(*EkCreateCatalogueDesc("Horror")).size(), 9u);
}
