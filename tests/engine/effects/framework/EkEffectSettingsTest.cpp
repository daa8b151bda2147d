/*
 * Checks how effect settings store, convert, reset and copy parameter values. The fixture builds
 * one settings object per test from the "test params" descriptor, and the tests write through one
 * setter and read back through several getters. What a call does depends on the kind that the
 * descriptor gives an id, so the same setter may store, clamp or ignore a value. Objects handed to
 * settings are reference counted, and several tests follow those counts. Misuse is checked through
 * captured log text as well as return values, because some failures are logged and others stay
 * silent.
 */
#include "engine/effects/framework/EkEffectSettings.h"
#include "bench/support/EkCountingAllocator.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/project/params/EkFxArbitraryData.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Settings of "test params" (see EkTestEffects.h).
class EkEffectSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_descriptor = EkCreateTestParamsDescriptor();
        ASSERT_EQ(m_descriptor->CreateSettings(&settings), EkOk);
    }
    void TearDown() override
    {
        // Settings go before the descriptor that created them.
        settings->Release();
        m_descriptor->Release();
    }

    IEkEffectSettings* settings = nullptr;

private:
    IEkEffectDescriptor* m_descriptor = nullptr;
};

// What settings of "test params" read before anything is set.
void expectFreshValues(IEkEffectSettings* settings)
{
    // The times start at 0 so that INT64_MIN can only come from the getter. Each pointer is
    // optional, as the call with three nulls shows.
    int64_t time = 0, start = 0, end = 0;
    EXPECT_EQ(settings->GetTimes(&time, &start, &end), EkOk);
    EXPECT_EQ(time, INT64_MIN);
    EXPECT_EQ(start, INT64_MIN);
    EXPECT_EQ(end, INT64_MIN);
    EXPECT_EQ(settings->GetTimes(nullptr, nullptr, nullptr), EkOk);
    EXPECT_EQ(settings->GetFilterIntensity(), 1.0f);
    EXPECT_EQ(settings->GetSdrToHdrGain(), 1.0f);
    EXPECT_EQ(settings->GetAspectRatio(), 0);
    EXPECT_FALSE(settings->GetIntensityBlendFlag());
    EXPECT_FALSE(settings->GetRegional());
    EXPECT_EQ(settings->GetRegionalFeatherWidth(), 0.0f);
    EXPECT_EQ(settings->GetExpressionVarContext(), nullptr);
    EXPECT_TRUE(settings->GetRegionStoryboardDescription().isEmpty());

    // These ids keep their kinds throughout the tests: 100 int, 200 float, 300 bool, 400 menu, 500
    // string, 600 colour, 700 2D position, 800 3D position, 900 object. The arrays are -100 for
    // ints and -200 for floats.
    EXPECT_EQ(settings->GetIntVal(100), 10);
    EXPECT_EQ(settings->GetFloatVal(200), 0.5);
    EXPECT_TRUE(settings->GetBooleanVal(300));
    EXPECT_EQ(settings->GetMenuVal(400), 1u);
    EXPECT_EQ(settings->GetStringVal(500), CEkString("a.png"));
    SEkColor color;
    settings->GetColorVal(600, &color);
    EXPECT_EQ(color.green, 0.5f);
    float x = 0, y = 0, z = 0;
    settings->GetPosition2DVal(700, &x, &y);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.25f);
    settings->GetPosition3DVal(800, &x, &y, &z);
    EXPECT_EQ(z, 3.0f);
    // A non-null marker that is never dereferenced. It shows that the getter writes null itself
    // rather than leaving the variable alone.
    CEkFxArbitraryData* object = reinterpret_cast<CEkFxArbitraryData*>(settings);
    settings->GetArbDataVal(900, &object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(settings->GetRegionCoordinateSystemType(), 0);
    EXPECT_FALSE(settings->GetIgnoreRegionBackground());
    EXPECT_FALSE(settings->GetInverseRegion());
    EXPECT_TRUE(settings->GetRegionStoryboardResourceDir().isEmpty());
    object = reinterpret_cast<CEkFxArbitraryData*>(settings);
    settings->GetRegionData(&object);
    EXPECT_EQ(object, nullptr);
    // No arrays: an absent float array answers without a word.
    EkLogCapture log;
    EXPECT_EQ(settings->GetIntArraySize(-100), 0);
    EXPECT_EQ(settings->GetFloatArraySize(-200), 0);
    // The range read must return false for the missing array, and the empty log below proves that
    // it also reports nothing.
    float out = 9.0f;
    EXPECT_FALSE(settings->GetFloatArrayRange(-200, 0, 1, &out));
    EXPECT_EQ(log.text(), "");
}

TEST_F(EkEffectSettingsTest, FreshValues)
{
    expectFreshValues(settings);
}

// Settings refilled frame after frame: a reset returns every value to the
// fresh one and lets go of the objects held, and refilling the same ids then
// takes no new storage.
TEST_F(EkEffectSettingsTest, ResetGivesFreshValuesAndRefillsWithoutAllocating)
{
    auto* object = new CEkFxArbitraryData();
    // Built outside fill() so that creating the strings is not counted as an allocation made by
    // the settings.
    const CEkString name("b.png"), description("<storyboard/>"), folder("/res");
    const int32_t ints[] = {4, 5, 6};
    const float floats[] = {1.5f, 2.5f};
    // Each value differs from the fresh one that expectFreshValues() looks for, so a field that
    // Reset() forgot would show. A new field belongs in both places.
    auto fill = [&] {
        settings->SetTimes(5, 1, 9);
        settings->SetAspectRatio(3);
        settings->SetFilterIntensity(0.5f);
        settings->SetIntensityBlendFlag(true);
        settings->SetSdrToHdrGain(2.0f);
        settings->SetRegional(true);
        settings->SetRegionalFeatherWidth(3.0f);
        settings->SetRegionCoordinateSystemType(1);
        settings->SetIgnoreRegionBackground(true);
        settings->SetInverseRegion(true);
        settings->SetRegionStoryboardDescription(description);
        settings->SetRegionStoryboardResourceDir(folder);
        settings->SetRegionData(object);
        settings->SetExpressionVarContext(object);
        settings->SetIntVal(100, 42);
        settings->SetFloatVal(200, 0.75);
        settings->SetBooleanVal(300, false);
        settings->SetMenuVal(400, 2);
        settings->SetStringVal(500, name);
        settings->SetColorVal(600, {0.1f, 0.9f, 0.3f, 0.4f});
        settings->SetPosition2DVal(700, 1.0f, 2.0f);
        settings->SetPosition3DVal(800, 1.0f, 2.0f, 7.0f);
        settings->SetArbDataVal(900, object);
        settings->SetIntArray(-100, ints, 3);
        settings->SetFloatArray(-200, floats, 2);
    };
    fill();
    EXPECT_EQ(settings->GetIntVal(100), 42);
    // One reference is the test's own; the other three belong to the region data, the expression
    // context and parameter 900. Reset() has to drop exactly those three, which brings the count
    // back to 1.
    EXPECT_EQ(object->refCount(), 4);
    settings->Reset();
    expectFreshValues(settings);
    EXPECT_EQ(object->refCount(), 1);
    // Nothing unset passes into a copy.
    IEkEffectDescriptor* descriptor = nullptr;
    settings->GetDescriptor(&descriptor);
    IEkEffectSettings* copy = nullptr;
    ASSERT_EQ(descriptor->CreateSettingsFromValues(settings, &copy), EkOk);
    expectFreshValues(copy);
    copy->Release();
    descriptor->Release();

    // Counting starts only after a first fill and reset, when storage for every id has already
    // been made. Taken any earlier, the count would include that first growth and the check for
    // zero would fail.
    const uint64_t before = EkHeapAllocationCount().load();
    fill();
    settings->Reset();
    fill();
    // The comparison means something only in builds where heap allocations are counted.
    if (EkHeapAllocationsAreCounted()) {
        EXPECT_EQ(EkHeapAllocationCount().load() - before, 0u);
    }
    // Shows that the refill really stored its values, since a setter that did nothing would not
    // allocate either.
    EXPECT_EQ(settings->GetStringVal(500), name);
    EXPECT_EQ(settings->GetFloatArrayElement(-200, 1), 2.5f);
    settings->Reset();
    object->release();
}

TEST_F(EkEffectSettingsTest, RenderContextValues)
{
    settings->SetTimes(5, 1, 9);
    int64_t time = 0, end = 0;
    // A null pointer skips just that time; the other two are still written.
    settings->GetTimes(&time, nullptr, &end);
    EXPECT_EQ(time, 5);
    EXPECT_EQ(end, 9);
    settings->SetRegionStoryboardDescription(CEkString("<storyboard/>"));
    settings->SetRegionStoryboardResourceDir(CEkString("/res"));
    EXPECT_EQ(settings->GetRegionStoryboardDescription(), CEkString("<storyboard/>"));
    EXPECT_EQ(settings->GetRegionStoryboardResourceDir(), CEkString("/res"));

    auto* regions = new CEkFxArbitraryData();
    settings->SetRegionData(regions);
    settings->SetExpressionVarContext(regions);
    regions->release(); // the settings hold it now
    CEkFxArbitraryData* held = nullptr;
    // GetRegionData() hands out a reference that the caller must release.
    // GetExpressionVarContext() below returns a plain pointer, which is not released here.
    settings->GetRegionData(&held);
    EXPECT_EQ(held, regions);
    held->release();
    settings->GetRegionData(nullptr);
    EXPECT_EQ(settings->GetExpressionVarContext(), regions);
    settings->SetRegionData(regions); // the held object itself
    // Null clears the context and drops its reference. The region data still holds the object
    // until the settings go.
    settings->SetExpressionVarContext(nullptr);
    EXPECT_EQ(settings->GetExpressionVarContext(), nullptr);
}

// One setter call and what the four number getters then read.
struct ConversionCase {
    // Shown by SCOPED_TRACE, so a failure names its row.
    const char* what;
    std::function<void(IEkEffectSettings*)> set;
    int32_t id;
    int32_t asInt;
    double asFloat;
    bool asBool;
    uint32_t asMenu;
};

// Setters convert to the kind of the target. Ints are capped at their maximum, so 150 becomes 100,
// but -5 stays below the minimum of 0. Menus are held to 0 to 2 at both ends. Floats round to the
// nearest int, so 2.5 stores 3. A bool takes any non-zero number as true, even 0.4. Pairs without
// a rule, such as bool on menu, keep the old value. NaN is stored only by a float parameter.
TEST_F(EkEffectSettingsTest, SettersByTargetAndGettersByStoredKind)
{
    using S = IEkEffectSettings;
    // Getters convert from the stored kind. A float of -2.6 reads as int -3, and as menu 0 because
    // negative numbers have no menu index. A menu reads as false whatever its index, and a bool
    // reads as menu 0 even when true. A stored NaN reads as int 0 but as true. The largest uint32
    // arrives at an int parameter as -1, while a menu parameter clamps it to 2.
    const ConversionCase cases[] = {
        // Targets int 100 [0, 100], float 200 [-10, 10], bool 300, menu 400 of 3.
        {"nothing set: int", [](S*) {}, 100, 10, 10.0, true, 10},
        {"nothing set: menu", [](S*) {}, 400, 1, 1.0, false, 1},
        {"int 150 on int", [](S* s) { s->SetIntVal(100, 150); }, 100, 100, 100.0, true, 100},
        {"int -5 on int", [](S* s) { s->SetIntVal(100, -5); }, 100, -5, -5.0, true, 0},
        {"int 7 on float", [](S* s) { s->SetIntVal(200, 7); }, 200, 7, 7.0, true, 7},
        {"int 50 on float", [](S* s) { s->SetIntVal(200, 50); }, 200, 10, 10.0, true, 10},
        {"int 2 on bool", [](S* s) { s->SetIntVal(300, 2); }, 300, 1, 1.0, true, 0},
        {"int 0 on bool", [](S* s) { s->SetIntVal(300, 0); }, 300, 0, 0.0, false, 0},
        {"int -2 on menu", [](S* s) { s->SetIntVal(400, -2); }, 400, 0, 0.0, false, 0},
        {"int 7 on menu", [](S* s) { s->SetIntVal(400, 7); }, 400, 2, 2.0, false, 2},
        {"float 2.5 on int", [](S* s) { s->SetFloatVal(100, 2.5); }, 100, 3, 3.0, true, 3},
        {"float 2.4 on float", [](S* s) { s->SetFloatVal(200, 2.4); }, 200, 2, 2.4, true, 2},
        {"float -2.6 on float", [](S* s) { s->SetFloatVal(200, -2.6); }, 200, -3, -2.6, true, 0},
        {"float 0.4 on bool", [](S* s) { s->SetFloatVal(300, 0.4); }, 300, 1, 1.0, true, 0},
        {"float -0.4 on menu", [](S* s) { s->SetFloatVal(400, -0.4); }, 400, 0, 0.0, false, 0},
        {"float 7 on menu", [](S* s) { s->SetFloatVal(400, 7); }, 400, 2, 2.0, false, 2},
        {"bool on int", [](S* s) { s->SetBooleanVal(100, true); }, 100, 1, 1.0, true, 1},
        {"bool on float", [](S* s) { s->SetBooleanVal(200, true); }, 200, 1, 1.0, true, 1},
        {"bool false on bool", [](S* s) { s->SetBooleanVal(300, false); }, 300, 0, 0.0, false, 0},
        {"bool on menu: no rule", [](S* s) { s->SetBooleanVal(400, false); }, 400, 1, 1.0, false,
         1},
        {"menu 2 on int", [](S* s) { s->SetMenuVal(100, 2); }, 100, 2, 2.0, true, 2},
        {"menu 3 on float", [](S* s) { s->SetMenuVal(200, 3); }, 200, 3, 3.0, true, 3},
        {"menu on bool: no rule", [](S* s) { s->SetMenuVal(300, 0); }, 300, 1, 1.0, true, 0},
        {"menu 5 on menu", [](S* s) { s->SetMenuVal(400, 5); }, 400, 2, 2.0, false, 2},
        {"menu 0 on menu", [](S* s) { s->SetMenuVal(400, 0); }, 400, 0, 0.0, false, 0},
        // Bad input: no undefined conversion, NaN stores nothing or reads 0.
        {"float NaN on int", [](S* s) { s->SetFloatVal(100, kNaN); }, 100, 10, 10.0, true, 10},
        {"float NaN on menu", [](S* s) { s->SetFloatVal(400, kNaN); }, 400, 1, 1.0, false, 1},
        {"float NaN on bool", [](S* s) { s->SetFloatVal(300, kNaN); }, 300, 1, 1.0, true, 0},
        {"float NaN on float", [](S* s) { s->SetFloatVal(200, kNaN); }, 200, 0, kNaN, true, 0},
        {"float 1e300 on int", [](S* s) { s->SetFloatVal(100, 1e300); }, 100, 100, 100.0, true,
         100},
        {"float -1e300 on int", [](S* s) { s->SetFloatVal(100, -1e300); }, 100, INT32_MIN,
         double(INT32_MIN), true, 0},
        {"float 1e300 on menu", [](S* s) { s->SetFloatVal(400, 1e300); }, 400, 2, 2.0, false, 2},
        {"float -1e300 on float", [](S* s) { s->SetFloatVal(200, -1e300); }, 200, INT32_MIN, -1e300,
         true, 0},
        {"menu 2^32-1 on int", [](S* s) { s->SetMenuVal(100, UINT32_MAX); }, 100, -1, -1.0, true,
         0},
        {"menu 2^32-1 on menu", [](S* s) { s->SetMenuVal(400, UINT32_MAX); }, 400, 2, 2.0, false,
         2},
        // Kinds without a number rule read as zero.
        {"string", [](S*) {}, 500, 0, 0.0, false, 0},
        {"undefined id", [](S* s) { s->SetIntVal(999, 5); }, 999, 0, 0.0, false, 0},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        IEkEffectDescriptor* descriptor = nullptr;
        settings->GetDescriptor(&descriptor);
        // Each row gets new settings, so nothing stored by an earlier row can leak into the next.
        IEkEffectSettings* fresh = nullptr;
        ASSERT_EQ(descriptor->CreateSettings(&fresh), EkOk);
        // Drops only the reference that GetDescriptor() gave out; the fixture keeps its own until
        // TearDown().
        descriptor->Release();
        c.set(fresh);
        EXPECT_EQ(fresh->GetIntVal(c.id), c.asInt);
        // NaN never compares equal, not even to itself, so it needs its own check.
        if (std::isnan(c.asFloat))
            EXPECT_TRUE(std::isnan(fresh->GetFloatVal(c.id)));
        else
            EXPECT_DOUBLE_EQ(fresh->GetFloatVal(c.id), c.asFloat);
        EXPECT_EQ(fresh->GetBooleanVal(c.id), c.asBool);
        EXPECT_EQ(fresh->GetMenuVal(c.id), c.asMenu);
        fresh->Release();
    }
}

TEST_F(EkEffectSettingsTest, PositionsStringsColoursAndObjects)
{
    // A 2D write to a 3D parameter also sets z to 0. It does not keep the default z of 3.
    settings->SetPosition2DVal(800, 0.25f, 0.5f);
    float x = 0, y = 0, z = 9;
    settings->GetPosition3DVal(800, &x, &y, &z);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0.5f);
    EXPECT_EQ(z, 0.0f);
    settings->SetPosition3DVal(800, 1, 2, 7);
    settings->GetPosition2DVal(800, &x, &y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    // The 2D parameter has no room for z, so the 6 is dropped and reads back as 0.
    settings->SetPosition3DVal(700, 4, 5, 6);
    settings->GetPosition3DVal(700, &x, &y, &z);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(z, 0.0f);
    settings->SetPosition2DVal(100, 3, 3); // no rule for an int
    EXPECT_EQ(settings->GetIntVal(100), 10);
    // Reading a position from an int gives zeros and overwrites the 4 left in x.
    settings->GetPosition2DVal(100, &x, &y);
    EXPECT_EQ(x, 0.0f);

    settings->SetStringVal(500, CEkString("b.png"));
    // A string has no rule for an int parameter: even "7" is not parsed, and the read gives an
    // empty string.
    settings->SetStringVal(100, CEkString("7"));
    EXPECT_EQ(settings->GetStringVal(500), CEkString("b.png"));
    EXPECT_TRUE(settings->GetStringVal(100).isEmpty());
    settings->SetColorVal(600, {0.1f, 0.2f, 0.3f, 0.4f});
    SEkColor color;
    settings->GetColorVal(600, &color);
    EXPECT_EQ(color.alpha, 0.4f);
    // A colour read from a string id clears the output, which held 0.1 in red from the read
    // before.
    settings->GetColorVal(500, &color);
    EXPECT_EQ(color.red, 0.0f);

    auto* object = new CEkFxArbitraryData();
    settings->SetArbDataVal(900, object);
    settings->SetArbDataVal(100, object); // not an object parameter
    object->release();
    CEkFxArbitraryData* read = nullptr;
    settings->GetArbDataVal(900, &read);
    EXPECT_EQ(read, object);
    read->release();
    // `read` still holds the old pointer here, so the null must have been written by the getter.
    settings->GetArbDataVal(100, &read);
    EXPECT_EQ(read, nullptr);
}

TEST_F(EkEffectSettingsTest, ParamValuesByDefinitionKind)
{
    settings->SetParamValue(100, SEkFxParamVal::fromInt(42));
    EXPECT_EQ(settings->GetIntVal(100), 42);
    // The generic setter keeps the limits of the typed one: 9 becomes 2, the last of three
    // entries.
    settings->SetParamValue(400, SEkFxParamVal::fromMenu(9));
    EXPECT_EQ(settings->GetMenuVal(400), 2u);
    settings->SetParamValue(800, SEkFxParamVal::fromPosition3D({1, 2, 3}));
    settings->SetParamValue(500, SEkFxParamVal::fromString(CEkString("c.png")));

    SEkFxParamVal value;
    settings->GetParamValue(100, &value);
    EXPECT_EQ(value.type, EkFxParamInt);
    EXPECT_EQ(value.intValue(), 42);
    // Never set in this test, so the default of 0.5 comes back together with its kind.
    settings->GetParamValue(200, &value);
    EXPECT_EQ(value.type, EkFxParamFloat);
    EXPECT_EQ(value.floatValue(), 0.5);
    settings->GetParamValue(500, &value);
    EXPECT_EQ(value.string, CEkString("c.png"));
    settings->GetParamValue(800, &value);
    EXPECT_EQ(value.position3DValue().z, 3.0f);
    // A null destination is accepted and ignored.
    settings->GetParamValue(400, nullptr);

    EkLogCapture log;
    settings->SetParamValue(999, SEkFxParamVal::fromInt(1));
    EXPECT_TRUE(log.contains("Invalid parameter id(999) for 'test params\n")) << log.text();
    // Set to a valid kind first, so that the -1 expected below can only come from the lookup of
    // the unknown id.
    value.type = EkFxParamInt;
    settings->GetParamValue(999, &value);
    EXPECT_EQ(value.type, -1);
}

TEST_F(EkEffectSettingsTest, IntArrays)
{
    EkLogCapture log;
    // A missing int array is reported as an index out of bounds, whereas reading an element of a
    // missing float array logs nothing.
    EXPECT_EQ(settings->GetIntArrayElement(-100, 0), 0);
    EXPECT_TRUE(log.contains("Index 0 out of bound!")); // no array yet
    const int32_t values[] = {4, 5, 6};
    settings->SetIntArray(-100, values, 3);
    EXPECT_EQ(settings->GetIntArraySize(-100), 3);
    EXPECT_EQ(settings->GetIntArrayElement(-100, 2), 6);
    // Cleared before each read so that a message can only belong to the call just made.
    log.clear();
    EXPECT_EQ(settings->GetIntArrayElement(-100, 3), 0);
    EXPECT_TRUE(log.contains("Index 3 out of bound!"));
    log.clear();
    EXPECT_EQ(settings->GetIntArrayElement(-100, -1), 0);
    EXPECT_TRUE(log.contains("Index -1 out of bound!"));

    // Wrong kinds, ids and sources store nothing.
    settings->SetIntArray(-200, values, 3);
    settings->SetIntArray(100, values, 3);
    settings->SetIntArray(-100, nullptr, 2);
    settings->SetIntArray(-100, values, -1);
    EXPECT_EQ(settings->GetIntArraySize(-200), 0);
    EXPECT_EQ(settings->GetIntArraySize(100), 0);
    EXPECT_EQ(settings->GetIntArraySize(-100), 3);
    // Null is accepted when the count is 0, and this empties the array.
    settings->SetIntArray(-100, nullptr, 0);
    EXPECT_EQ(settings->GetIntArraySize(-100), 0);
}

TEST_F(EkEffectSettingsTest, FloatArraysAndRanges)
{
    EkLogCapture log;
    EXPECT_EQ(settings->GetFloatArrayElement(-200, 0), 0.0f);
    // The nines are markers: any slot that still holds 9 was not written.
    float out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(settings->GetFloatArrayRange(-200, 0, 1, out));
    EXPECT_EQ(log.text(), ""); // no array: silent
    const float values[] = {1.5f, 2.5f, 3.5f};
    settings->SetFloatArray(-200, values, 3);
    settings->SetFloatArray(-100, values, 3);
    EXPECT_EQ(settings->GetFloatArraySize(-200), 3);
    EXPECT_EQ(settings->GetFloatArraySize(-100), 0);
    EXPECT_EQ(settings->GetFloatArrayElement(-200, 1), 2.5f);
    EXPECT_EQ(settings->GetFloatArrayElement(-200, -1), 0.0f);
    EXPECT_TRUE(log.contains("Index -1 out of bound!"));

    // First index 1 and count 2 copy elements 1 and 2 to the start of `out`, leaving out[2] alone.
    ASSERT_TRUE(settings->GetFloatArrayRange(-200, 1, 2, out));
    EXPECT_EQ(out[0], 2.5f);
    EXPECT_EQ(out[1], 3.5f);
    EXPECT_EQ(out[2], 9.0f);
    log.clear();
    // A count of 0, a null destination and a missing array all return false without a message.
    // Only a range that misses an existing array is logged.
    EXPECT_FALSE(settings->GetFloatArrayRange(-200, 0, 0, out));
    EXPECT_FALSE(settings->GetFloatArrayRange(-200, 0, 1, nullptr));
    EXPECT_FALSE(settings->GetFloatArrayRange(-100, 0, 1, out));
    EXPECT_EQ(log.text(), "");
    struct {
        // With three elements, {1, 3} would end at 4 and {3, 1} starts just past the last one. The
        // INT_MAX rows overflow if first and count are added as 32-bit ints, so the bounds check
        // must not rely on that sum.
        int first, count;
    } outside[] = {{1, 3}, {3, 1}, {-1, 2}, {2, INT_MAX}, {INT_MAX, 1}};
    for (const auto& range : outside) {
        log.clear();
        EXPECT_FALSE(settings->GetFloatArrayRange(-200, range.first, range.count, out));
        EXPECT_TRUE(log.contains("Float array range out of bound!")) << range.first;
    }
    // The refused ranges left the marker in place.
    EXPECT_EQ(out[2], 9.0f);
}

TEST_F(EkEffectSettingsTest, CopiesCarryScalarValuesOnly)
{
    settings->SetIntVal(100, 42);
    settings->SetStringVal(500, CEkString("copied.png"));
    settings->SetFilterIntensity(0.25f);
    const int32_t values[] = {1};
    // Set so that its absence from the copy can be checked at the end; the filter intensity of
    // 0.25 serves the same purpose.
    settings->SetIntArray(-100, values, 1);

    // Into a descriptor that defines none of the ids, and back.
    EkRegisterTestEffects();
    IEkEffectDescriptor* plain = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("test plain", &plain), EkOk);
    IEkEffectSettings* onPlain = nullptr;
    ASSERT_EQ(plain->CreateSettingsFromValues(settings, &onPlain), EkOk);
    // The value reads as 0 because this descriptor does not define the id, yet it is still carried
    // along: copying back to "test params" below brings out 42 again.
    EXPECT_EQ(onPlain->GetIntVal(100), 0); // undefined here
    IEkEffectDescriptor* params = nullptr;
    settings->GetDescriptor(&params);
    IEkEffectSettings* back = nullptr;
    ASSERT_EQ(params->CreateSettingsFromValues(onPlain, &back), EkOk);
    EXPECT_EQ(back->GetIntVal(100), 42);
    EXPECT_EQ(back->GetStringVal(500), CEkString("copied.png"));
    // Back at the fresh value: the 0.25 was not copied, and neither was the int array. Only
    // parameter values, strings included, make the trip.
    EXPECT_EQ(back->GetFilterIntensity(), 1.0f);
    EXPECT_EQ(back->GetIntArraySize(-100), 0);
    back->Release();
    params->Release();
    onPlain->Release();
    plain->Release();
}

} // namespace
