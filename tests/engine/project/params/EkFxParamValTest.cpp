/*
 * Pins down the tagged value that carries effect parameters: which default a definition yields,
 * how it clamps a value, how values copy and when two are equal. Values holding an arbitrary
 * object share it by reference count, so several tests follow that count step by step. The order
 * of creating, copying and releasing in those tests is what gives the expected counts.
 */
#include "engine/project/params/EkFxParamVal.h"

#include "engine/project/params/EkFxArbitraryData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Adds nothing to its base; the tests just need an object whose references they can count. It
// starts with one reference, owned by whoever created it.
class Data : public CEkFxArbitraryData {};

} // namespace

TEST(EkFxParamVal, DefaultsOfEveryType)
{
    // The default 3 differs from both bounds, -5 and 5, so mixed-up arguments would show.
    const SEkFxParamVal i = SEkFxParamDef::forInt(100, 3, -5, 5).defaultValue();
    EXPECT_EQ(i.type, EkFxParamInt);
    EXPECT_EQ(i.intValue(), 3);
    // The float default is neither bound.
    const SEkFxParamVal f = SEkFxParamDef::forFloat(200, 0.25, -1.0, 2.0).defaultValue();
    EXPECT_EQ(f.type, EkFxParamFloat);
    EXPECT_EQ(f.floatValue(), 0.25);
    EXPECT_TRUE(SEkFxParamDef::forBool(1, true).defaultValue().boolValue());
    EXPECT_FALSE(SEkFxParamDef::forBool(1, false).defaultValue().boolValue());
    // Index 2 of a menu with four entries, whose valid indices are 0 to 3.
    EXPECT_EQ(SEkFxParamDef::forMenu(1, 2, 4).defaultValue().menuIndex(), 2);
    EXPECT_EQ(SEkFxParamDef::forString(1, 3, CEkString("dir")).defaultValue().string,
              CEkString("dir"));
    const SEkColor color =
        SEkFxParamDef::forColor(1, {0.1f, 0.2f, 0.3f, 0.4f}).defaultValue().colorValue();
    EXPECT_EQ(color.blue, 0.3f);
    EXPECT_EQ(color.alpha, 0.4f);
    const SEkPosition2D p2 =
        SEkFxParamDef::forPosition2D(1, {1.5f, -2.0f}).defaultValue().position2DValue();
    EXPECT_EQ(p2.x, 1.5f);
    EXPECT_EQ(p2.y, -2.0f);
    const SEkFxParamVal p3 = SEkFxParamDef::forPosition3D(1, {1, 2, 3}).defaultValue();
    EXPECT_EQ(p3.position3DValue().z, 3.0f);
    // Nothing beyond the twelve bytes of the position.
    EXPECT_EQ(p3.area[12], 0);

    Data* object = new Data;
    {
        // The three references are the creator's, the definition's and the value's. The inner
        // scope destroys the last two, so the count must fall back to 1 behind it.
        const SEkFxParamDef def = SEkFxParamDef::forArbitraryData(1, object);
        const SEkFxParamVal value = def.defaultValue();
        EXPECT_EQ(value.type, EkFxParamArbitrary);
        EXPECT_EQ(value.arbitraryData, object);
        EXPECT_EQ(object->refCount(), 3);
    }
    EXPECT_EQ(object->refCount(), 1);
    // This gives up the last reference, so the object must not be touched afterwards.
    object->release();
    EXPECT_EQ(SEkFxParamVal().type, EkFxParamNone);
}

TEST(EkFxParamVal, ClampingToTheDefinition)
{
    // Both bounds are valid results: 7 becomes 5, -3 becomes 0, and 4 stays.
    const SEkFxParamDef ints = SEkFxParamDef::forInt(1, 0, 0, 5);
    const SEkFxParamDef menu = SEkFxParamDef::forMenu(1, 0, 3);
    const SEkFxParamDef floats = SEkFxParamDef::forFloat(1, 0.5, 0.0, 1.0);
    const std::pair<int32_t, int32_t> intCases[] = {{7, 5}, {-3, 0}, {4, 4}};
    for (const auto& c : intCases)
        EXPECT_EQ(ints.clampValue(SEkFxParamVal::fromInt(c.first)).intValue(), c.second);
    // The definition holds the entry count 3, so the largest index is 2. An index of 3, equal to
    // the count, must already be pulled back.
    const std::pair<int32_t, int32_t> menuCases[] = {{4, 2}, {-1, 0}, {3, 2}, {1, 1}};
    for (const auto& c : menuCases)
        EXPECT_EQ(menu.clampValue(SEkFxParamVal::fromMenu(c.first)).menuIndex(), c.second);
    // Exact comparison works here because clamping returns either the bound itself or the
    // untouched input.
    const std::pair<double, double> floatCases[] = {{1.5, 1.0}, {-0.1, 0.0}, {0.3, 0.3}};
    for (const auto& c : floatCases)
        EXPECT_EQ(floats.clampValue(SEkFxParamVal::fromFloat(c.first)).floatValue(), c.second);

    // Colours, strings and positions pass unchanged.
    const SEkFxParamVal color = SEkFxParamVal::fromColor({2.0f, -1.0f, 0.5f, 9.0f});
    // Red 2 and alpha 9 lie outside the usual 0 to 1 and still come back as they were.
    EXPECT_EQ(SEkFxParamDef::forColor(1, {}).clampValue(color).colorValue().red, 2.0f);
    EXPECT_EQ(SEkFxParamDef::forColor(1, {}).clampValue(color).colorValue().alpha, 9.0f);
    const SEkFxParamVal text = SEkFxParamVal::fromString(CEkString("anything"));
    EXPECT_EQ(SEkFxParamDef::forString(1, 0, CEkString()).clampValue(text).string, text.string);
    const SEkFxParamVal position = SEkFxParamVal::fromPosition2D({-100.0f, 1e6f});
    EXPECT_EQ(SEkFxParamDef::forPosition2D(1, {}).clampValue(position).position2DValue().y, 1e6f);
}

TEST(EkFxParamVal, CopiesShareTheArbitraryData)
{
    Data* object = new Data;
    // The source lives on the heap so that it can be destroyed before the copy is examined. Once
    // the creator's reference is released and the source deleted, the copy's own reference is the
    // one keeping the object alive.
    SEkFxParamVal* source = new SEkFxParamVal(SEkFxParamVal::fromArbitraryData(object));
    object->release();
    SEkFxParamVal copy = *source;
    delete source;
    EXPECT_EQ(copy.arbitraryData, object);
    EXPECT_EQ(object->refCount(), 1);

    // Assigning a slot the object it holds keeps the object alive.
    CEkFxArbitraryData* slot = object;
    // The slot needs a reference of its own because assigning to it later gives one up. The count
    // is now 2: the copy's and the slot's.
    object->addRef();
    EkAssignCountedPtr(&slot, slot);
    EXPECT_EQ(object->refCount(), 2);
    // Self-assignment must neither leak a reference nor drop one, so the count stays at 2.
    copy = copy;
    EXPECT_EQ(object->refCount(), 2);
    // Assigning null empties the slot and drops its reference, from 2 to 1.
    EkAssignCountedPtr(&slot, nullptr);
    EXPECT_EQ(object->refCount(), 1);
    // Overwriting the value releases the last reference, so from here the test looks at the copy's
    // pointer and no longer at the object.
    copy = SEkFxParamVal::fromInt(3);
    EXPECT_EQ(copy.arbitraryData, nullptr);
}

TEST(EkFxParamVal, ByteArrayToStringStopsAtTheFirstNul)
{
    // The explicit length of 9 (four letters, the NUL, four letters) puts the part behind the NUL
    // into the array. Without it the array would end at the NUL and the test would prove nothing.
    EXPECT_EQ(EkByteArrayToString(CEkByteArray("item\0rest", 9)), CEkString("item"));
    // The bytes c3 a9 are the UTF-8 form of é, so two bytes must become one character.
    EXPECT_EQ(EkByteArrayToString(CEkByteArray("caf\xc3\xa9")), CEkString("café"));
    EXPECT_TRUE(EkByteArrayToString(CEkByteArray()).isEmpty());
}

TEST(EkFxParamVal, EqualityByKindAndContent)
{
    Data* object = new Data;
    const double nan = std::nan("");
    SEkFxParamVal trueByte = SEkFxParamVal::fromBool(true);
    SEkFxParamVal otherTrueByte = trueByte;
    // Both values are of the bool kind and differ just in the stored byte, which is what equality
    // compares.
    otherTrueByte.area[0] = 2;
    // Equality is not reflexive for every kind: NaN floats, values sharing one arbitrary object
    // and values with no kind all compare unequal. Code that uses == to detect a change will see
    // one each time for these.
    const struct {
        const char* what;
        SEkFxParamVal a, b;
        bool equal;
    } cases[] = {
        {"same int", SEkFxParamVal::fromInt(7), SEkFxParamVal::fromInt(7), true},
        {"other int", SEkFxParamVal::fromInt(7), SEkFxParamVal::fromInt(8), false},
        {"int and menu of one number", SEkFxParamVal::fromInt(1), SEkFxParamVal::fromMenu(1),
         false},
        {"same menu", SEkFxParamVal::fromMenu(2), SEkFxParamVal::fromMenu(2), true},
        {"same float", SEkFxParamVal::fromFloat(0.5), SEkFxParamVal::fromFloat(0.5), true},
        {"zeros of both signs", SEkFxParamVal::fromFloat(0.0), SEkFxParamVal::fromFloat(-0.0),
         true},
        {"NaN floats", SEkFxParamVal::fromFloat(nan), SEkFxParamVal::fromFloat(nan), false},
        {"int and float", SEkFxParamVal::fromInt(1), SEkFxParamVal::fromFloat(1.0), false},
        {"same bool", SEkFxParamVal::fromBool(false), SEkFxParamVal::fromBool(false), true},
        {"bools by their byte", trueByte, otherTrueByte, false},
        {"same text", SEkFxParamVal::fromString(CEkString("a")),
         SEkFxParamVal::fromString(CEkString("a")), true},
        {"other text", SEkFxParamVal::fromString(CEkString("a")),
         SEkFxParamVal::fromString(CEkString("b")), false},
        {"same colour", SEkFxParamVal::fromColor({1, 0.5f, 0, 1}),
         SEkFxParamVal::fromColor({1, 0.5f, 0, 1}), true},
        {"colours differing only in alpha", SEkFxParamVal::fromColor({1, 0.5f, 0, 1}),
         SEkFxParamVal::fromColor({1, 0.5f, 0, 0.5f}), false},
        {"same 2D", SEkFxParamVal::fromPosition2D({1, 2}), SEkFxParamVal::fromPosition2D({1, 2}),
         true},
        {"other 2D", SEkFxParamVal::fromPosition2D({1, 2}), SEkFxParamVal::fromPosition2D({1, 3}),
         false},
        {"same 3D", SEkFxParamVal::fromPosition3D({1, 2, 3}),
         SEkFxParamVal::fromPosition3D({1, 2, 3}), true},
        {"3D differing in z", SEkFxParamVal::fromPosition3D({1, 2, 3}),
         SEkFxParamVal::fromPosition3D({1, 2, 4}), false},
        {"one arbitrary object", SEkFxParamVal::fromArbitraryData(object),
         SEkFxParamVal::fromArbitraryData(object), false},
        {"no kind", SEkFxParamVal(), SEkFxParamVal(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both orders are tried, and != must be the exact opposite of == even for values that are
        // unequal to themselves.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // The table still holds references to the object, so this gives up just the test's own. The
    // object goes when the table is destroyed at the end of the function.
    object->release();
}
