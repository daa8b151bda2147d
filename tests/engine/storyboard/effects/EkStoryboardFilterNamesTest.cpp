/*
 * Checks the table that links storyboard filter types to engine effect names against the filter
 * factory and the effect description registry. Names are looked up first, then each type of the
 * table is found in a registry and built into a filter, so a row added on one side only shows up
 * here.
 */
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"

#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The characters are copied into the returned string before the temporary byte array is destroyed,
// so no pointer into it escapes.
std::string engineName(const char* filterType)
{
    return EkStoryboardFilterEngineEffectName(CEkString(filterType)).constData();
}

TEST(EkStoryboardFilterNamesTest, FilterTypesMapToTheirEngineEffects)
{
    struct SCase {
        const char* filterType;
        const char* engineEffect;
    };
    // An empty name means that no engine effect is linked, not that the type is unknown:
    // "wrapping" and "vortex" give one here, yet the factory builds both below. Matching is
    // case-sensitive for whole names and for the "plugin:" prefix, and nothing needs to follow
    // that prefix.
    const SCase cases[] = {
        {"fastBlur", "fast blur"},
        {"maskGenerator", "shape mask"},
        {"hdr", "hdr"},
        {"plugin:anything", "plugin video fx"},
        {"plugin:", "plugin video fx"},
        {"Plugin:x", ""},
        {"wrapping", ""},
        {"hueColorCorrection", ""},
        {"vortex", ""},
        {"transform", ""},
        {"fastblur", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(engineName(c.filterType), c.engineEffect) << c.filterType;
}

TEST(EkStoryboardFilterNamesTest, EveryTableTypeIsAFilterWithAClass)
{
    const std::vector<CEkString> types = EkStoryboardFilterTypeNames();
    // The counts and end entries pin the table's size and order, so adding a row means changing
    // them: 47 types, of which 45 have an engine name, plus the plug-in effect makes 46.
    ASSERT_EQ(types.size(), 47u);
    EXPECT_EQ(types.front(), CEkString("lut"));
    EXPECT_EQ(types.back(), CEkString("emptiness"));
    // Engine names: the 45 rows that have one, then the plug-in effect.
    const std::vector<CEkByteArray> engines = EkStoryboardFilterEngineEffectNames();
    ASSERT_EQ(engines.size(), 46u);
    EXPECT_EQ(std::string(engines.back().constData()), "plugin video fx");

    SEkStoryboardEffectDescRegistry registry(false);
    for (const CEkString& type : types) {
        const SEkStoryboardEffectDesc* desc = registry.find(type);
        ASSERT_TRUE(desc) << type.toUtf8().constData();
        EXPECT_EQ(desc->category, SEkStoryboardEffectDesc::Filter);
        std::unique_ptr<CEkStoryboardBaseFilter> filter(
            EkCreateBuiltinStoryboardFilter(type, desc, nullptr));
        // The hue correction's filter belongs to the chain.
        EXPECT_EQ(filter != nullptr, type != CEkString("hueColorCorrection"))
            << type.toUtf8().constData();
    }
    EXPECT_FALSE(EkCreateBuiltinStoryboardFilter(CEkString("nothing"), nullptr, nullptr));
    // The factory also has to work without a description: a null one still gives a filter for a
    // known type and null for an unknown one.
    std::unique_ptr<CEkStoryboardBaseFilter> vortex(
        EkCreateBuiltinStoryboardFilter(CEkString("vortex"), nullptr, nullptr));
    EXPECT_TRUE(vortex);
}

TEST(EkStoryboardFilterNamesTest, WrappingCannotStartWithoutARenderContext)
{
    std::unique_ptr<CEkStoryboardBaseFilter> wrapping(
        EkCreateBuiltinStoryboardFilter(CEkString("wrapping"), nullptr, nullptr));
    ASSERT_TRUE(wrapping);
    EXPECT_FALSE(wrapping->initRenderer(nullptr));
}

} // namespace
