/*
 * Checks the table of built-in effect types against a separately kept data file, then checks the
 * rules for defining and looking up types, parameters and easing names. The data file is read into
 * a list of expected types, and each is looked up in a 2D and a 3D registry and compared parameter
 * by parameter. The remaining tests work on registries or single descriptions they build
 * themselves. A change to the built-in vocabulary therefore has to be made in the data file and in
 * the fixed totals here as well.
 */
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"

#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the data file: its kind ("type", "float", ...) and fields.
struct SRow {
    std::vector<std::string> fields;
    // Throws on a row with too few fields, so a malformed data line stops the test instead of
    // being compared as empty text.
    const std::string& at(size_t i) const { return fields.at(i); }
    double number(size_t i) const { return std::stod(fields.at(i)); }
};

// The params keep the order of the data file, which the test compares with the order of
// definition.
struct SExpectedType {
    std::string name;
    int kind = 0;
    int category = 0;
    std::vector<SRow> params;
};

// The vocabulary as transcribed into tests/data, apart from the code.
std::vector<SExpectedType> expectedTypes()
{
    // A file that can't be opened yields no lines and so an empty list, which the size check in
    // the calling test reports.
    std::ifstream in(std::string(EkBuildPath("EK_TEST_DATA_DIR")) + "/storyboard/effect-types.txt");
    std::vector<SExpectedType> types;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        SRow row;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '|'))
            row.fields.push_back(field);
        // getline gives no field after a final separator, so an empty last field has to be added
        // by hand. "a|b|" splits into "a" and "b" and gets "" as its third field; without this,
        // reading an empty default string by index would throw.
        if (line.back() == '|')
            row.fields.emplace_back();
        // A "type" row opens a new type and the rows after it belong to that type, so the file
        // must have a "type" row before its first parameter row.
        if (row.at(0) == "type")
            types.push_back({row.at(1), std::stoi(row.at(2)), std::stoi(row.at(3)), {}});
        else
            types.back().params.push_back(row);
    }
    return types;
}

CEkString text(const std::string& utf8)
{
    // The length is passed in bytes, not in characters, so names outside ASCII convert whole.
    return CEkString::fromUtf8(utf8.c_str(), int(utf8.size()));
}

// Compares one parameter with its data row, whose fields are kind, name and then the values for
// that kind. A failed ASSERT leaves only this function, so the caller goes on with the next
// parameter.
void expectParam(const SEkStoryboardEffectDesc& type, const SRow& row)
{
    SCOPED_TRACE(row.at(1));
    const SEkFxParamDef* definition = type.findParam(text(row.at(1)));
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->id, 0);
    const std::string& kind = row.at(0);
    if (kind == "float") {
        // The type is asserted before the limits are read, because limitsAs is asked for the
        // layout that belongs to this type.
        ASSERT_EQ(definition->type, EkFxParamFloat);
        const auto limits = definition->limitsAs<SEkFxParamDef::FloatLimits>();
        EXPECT_DOUBLE_EQ(limits.defaultValue, row.number(2));
        EXPECT_DOUBLE_EQ(limits.minimum, row.number(3));
        EXPECT_DOUBLE_EQ(limits.maximum, row.number(4));
    }
    else if (kind == "bool") {
        ASSERT_EQ(definition->type, EkFxParamBool);
        EXPECT_EQ(definition->defaultValue().boolValue(), row.at(2) == "1");
    }
    else if (kind == "colour") {
        ASSERT_EQ(definition->type, EkFxParamColor);
        const SEkColor color = definition->defaultValue().colorValue();
        // The row gives doubles, so they are narrowed before the exact comparison. A value such as
        // 0.1 differs between double and float and would otherwise never match.
        EXPECT_EQ(color.red, float(row.number(2)));
        EXPECT_EQ(color.green, float(row.number(3)));
        EXPECT_EQ(color.blue, float(row.number(4)));
        EXPECT_EQ(color.alpha, float(row.number(5)));
    }
    else {
        // Any kind other than the four known ones fails here, so a misspelt row can't pass
        // unnoticed.
        ASSERT_EQ(kind, "string");
        ASSERT_EQ(definition->type, EkFxParamString);
        EXPECT_EQ(definition->limitsAs<int32_t>(), std::stoi(row.at(2)));
        EXPECT_EQ(EkUtf8(definition->defaultString), row.at(3));
    }
}

} // namespace

TEST(EkStoryboardEffectDescRegistry, EveryTypeAndParameterEqualsTheDataFile)
{
    const std::vector<SExpectedType> expected = expectedTypes();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(expected.size(), 64u);
    const SEkStoryboardEffectDescRegistry registry2D(false);
    const SEkStoryboardEffectDescRegistry registry3D(true);
    size_t params = 0;
    for (const SExpectedType& type : expected) {
        SCOPED_TRACE(type.name);
        const SEkStoryboardEffectDesc* found2D = registry2D.find(text(type.name));
        const SEkStoryboardEffectDesc* found3D = registry3D.find(text(type.name));
        // 2D elements only in 2D registries, 3D objects and geometry only in 3D ones.
        EXPECT_EQ(found2D != nullptr, type.category == 0 || type.category == 3);
        // Category 0 is missing from the 3D registry and category 3 is in both, so every expected
        // type must be found in at least one of them.
        EXPECT_EQ(found3D != nullptr, type.category != 0);
        for (const SEkStoryboardEffectDesc* found : {found2D, found3D}) {
            if (!found)
                continue;
            EXPECT_EQ(found->kind, type.kind);
            EXPECT_EQ(found->category, type.category);
            EXPECT_EQ(EkUtf8(found->name), type.name);
            // Has to be an ASSERT, since the loop below indexes paramNames() by the expected
            // count.
            ASSERT_EQ(found->params.size(), type.params.size());
            for (size_t i = 0; i < type.params.size(); ++i) {
                EXPECT_EQ(EkUtf8(found->paramNames()[i]), type.params[i].at(1)) << "order";
                expectParam(*found, type.params[i]);
            }
        }
        // Counted once per type, not once per registry, so types found in both are not doubled in
        // the total.
        params += type.params.size();
    }
    EXPECT_EQ(params, 434u);
}

// The counts fit the 64 types of the data file: 53 + 62 - 64 = 51 types shared by both registries,
// which is also the number of filters. The 2D registry has two more types that are not filters.
TEST(EkStoryboardEffectDescRegistry, TwoAndThreeDimensionalSetsWithoutPlugins)
{
    const SEkStoryboardEffectDescRegistry registry2D(false);
    const SEkStoryboardEffectDescRegistry registry3D(true);
    EXPECT_EQ(registry2D.typeCount(), 53);
    EXPECT_EQ(registry3D.typeCount(), 62);
    EXPECT_NE(registry2D.find(CEkString("alphaPattern")), nullptr);
    EXPECT_NE(registry2D.find(CEkString("transform")), nullptr);
    EXPECT_EQ(registry2D.find(CEkString("camera")), nullptr);
    EXPECT_EQ(registry3D.find(CEkString("transform")), nullptr);
    int filters2D = 0;
    for (const auto& entry : registry2D.types)
        filters2D += entry.second->category == SEkStoryboardEffectDesc::Filter;
    EXPECT_EQ(filters2D, 51);
    for (const auto& entry : registry3D.types)
        EXPECT_NE(entry.second->category, SEkStoryboardEffectDesc::SceneElement2D);
}

TEST(EkStoryboardEffectDescRegistry, NamesMatchExactly)
{
    const SEkStoryboardEffectDescRegistry registry(false);
    const SEkStoryboardEffectDesc* fastBlur = registry.find(CEkString("fastBlur"));
    ASSERT_NE(fastBlur, nullptr);
    EXPECT_EQ(fastBlur->kind, 15);
    ASSERT_EQ(fastBlur->paramNames().size(), 1u);
    EXPECT_EQ(EkUtf8(fastBlur->paramNames()[0]), "radius");
    // Lookup neither folds case nor trims, so a trailing space is enough to miss. The empty name
    // gives null like any other unknown name.
    for (const char* other : {"fastblur", "FastBlur", "FASTBLUR", "fastBlur ", ""})
        EXPECT_EQ(registry.find(CEkString(other)), nullptr) << other;

    const SEkStoryboardEffectDesc* spiral = registry.find(CEkString("spiralBlur"));
    ASSERT_NE(spiral, nullptr);
    // Parameter names may contain spaces, and the camel-case spelling is not accepted in their
    // place.
    EXPECT_NE(spiral->findParam(CEkString("rotation angle")), nullptr);
    EXPECT_NE(spiral->findParam(CEkString("full screen")), nullptr);
    EXPECT_EQ(spiral->findParam(CEkString("rotationAngle")), nullptr);
    EXPECT_EQ(spiral->findParam(CEkString("Radius")), nullptr);
}

// Probes both sides of each boundary in the numbering: 51 is the last number before the gap, 55
// the first after it and 66 the last of all.
TEST(EkStoryboardEffectDescRegistry, UnassignedAndOutOfRangeNumbersGiveNoType)
{
    for (int kind : {-1, 52, 53, 54, 67, 10000}) {
        // The function returns a raw pointer that the caller owns. Null is the answer for an
        // unassigned number, and unique_ptr accepts it.
        std::unique_ptr<SEkStoryboardEffectDesc> type(EkDefineBuiltinStoryboardEffects(kind));
        EXPECT_EQ(type, nullptr) << kind;
    }
    for (int kind : {0, 51, 55, 66}) {
        std::unique_ptr<SEkStoryboardEffectDesc> type(EkDefineBuiltinStoryboardEffects(kind));
        ASSERT_NE(type, nullptr) << kind;
        EXPECT_EQ(type->kind, kind);
    }
}

TEST(EkStoryboardEffectDescRegistry, DuplicateNameLoggedOnceAndFirstKept)
{
    SEkStoryboardEffectDesc type(15, SEkStoryboardEffectDesc::Filter, CEkString("fastBlur"));
    EkLogCapture log;
    EXPECT_TRUE(type.defineFloatParam(CEkString("radius"), 32, 0, 64));
    // The second definition has another type as well, so the checks below can tell which of the
    // two was kept.
    EXPECT_FALSE(type.defineBooleanParam(CEkString("radius"), true));
    EXPECT_EQ(log.messages().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("Effect radius already existed!"));
    ASSERT_EQ(type.findParam(CEkString("radius"))->type, EkFxParamFloat);
    EXPECT_EQ(
        type.findParam(CEkString("radius"))->limitsAs<SEkFxParamDef::FloatLimits>().defaultValue,
        32);
    EXPECT_EQ(type.paramNames().size(), 1u);
}

TEST(EkStoryboardEffectDescRegistry, EmptyNamesAndInconsistentRangesDroppedSilently)
{
    SEkStoryboardEffectDesc type(1000, SEkStoryboardEffectDesc::Filter, CEkString("t"));
    EkLogCapture log;
    // A default-constructed name and one built from "" are both refused.
    EXPECT_FALSE(type.defineStringParam(CEkString(), 0, CEkString("x")));
    EXPECT_FALSE(type.defineColorParam(CEkString(""), SEkColor{}));
    struct SCase {
        double defaultValue, minimum, maximum;
    };
    // The three rows are a default above the maximum, a default below the minimum, and a minimum
    // above the maximum.
    for (const SCase& c : {SCase{20, 0, 10}, SCase{-1, 0, 10}, SCase{5, 10, 0}})
        EXPECT_FALSE(type.defineFloatParam(CEkString("a"), c.defaultValue, c.minimum, c.maximum));
    // A range of a single value is valid. This also shows that the refused attempts left nothing
    // behind under "a", or the name would now count as a duplicate.
    EXPECT_TRUE(type.defineFloatParam(CEkString("a"), 10, 10, 10));
    EXPECT_TRUE(log.messages().empty()) << log.text();
    EXPECT_EQ(type.params.size(), 1u);
}

TEST(EkStoryboardEffectDescRegistry, EasingNames)
{
    SEkStoryboardEffectDescRegistry registry(false);
    struct SCase {
        const char* name;
        int32_t mode;
    };
    // After linear at 0 the curves come in groups of four, in the order in, out, inOut, outIn.
    // Quad takes 1 to 4 and cubic starts at 5; ten such groups end at 40, and Bezier at 41 makes
    // the 42 names counted below.
    for (const SCase& c : {SCase{"linear", 0}, SCase{"inQuad", 1}, SCase{"outQuad", 2},
                           SCase{"outInQuad", 4}, SCase{"inCubic", 5}, SCase{"inOutSine", 19},
                           SCase{"outElastic", 30}, SCase{"outInBounce", 40}, SCase{"Bezier", 41}})
        EXPECT_EQ(EkParseEasingCurveMode(&registry, CEkString(c.name)), c.mode) << c.name;
    EXPECT_EQ(registry.easingNames.size(), 42u);
    EkLogCapture log;
    // A name in the wrong case is unknown. It falls back to 0, the number of "linear", so only the
    // log message tells the two apart.
    EXPECT_EQ(EkParseEasingCurveMode(&registry, CEkString("InQuad")), 0);
    EXPECT_TRUE(log.contains("Invalid curve mode InQuad")) << log.text();
}
