/*
 * Checks the blending of two keyframe values and the handling of keyframes on an effect instance.
 * The first two tests call the interpolation function directly and compare the result with a NumPy
 * calculation run in a Python process, or with the input values for types that step. The last test
 * sets, reads, finds, copies and removes keyframes on one instance. Its steps depend on their
 * order, since later checks use the keyframes and the plain value left by earlier ones.
 */
#include "engine/project/effects/EkAppFxInstance.h"

#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "tests/engine/project/effects/EkFxTestEngine.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Places a at 0 and b at 1000, so the time counts thousandths of the way: 250 is a quarter.
SEkFxParamVal between(const SEkFxParamVal& a, const SEkFxParamVal& b, int64_t time)
{
    SEkFxParamVal out;
    EkInterpolateFxParamVal(a, 0, b, 1000, time, &out);
    return out;
}

} // namespace

TEST(EkFxKeyframes, InterpolationOfEveryTypeAgainstAReference)
{
    // Each row: type, the two values' components, the time in [0, 1000].
    struct Case {
        int type;
        // Both lists have the same length, set by the type: one number for ints and floats, two or
        // three for positions, four for colours.
        std::vector<float> a, b;
        int64_t time;
    };
    // The first two rows pin the rounding of halves on both sides of zero: -2.5 becomes -3 and 2.5
    // becomes 3. The next two are ordinary rounding: 13.33 becomes 13 and 6.993 becomes 7.
    const std::vector<Case> cases = {
        {EkFxParamInt, {-2}, {-3}, 500},
        {EkFxParamInt, {2}, {3}, 500},
        {EkFxParamInt, {10}, {20}, 333},
        {EkFxParamInt, {0}, {7}, 999},
        {EkFxParamFloat, {0.1f}, {2.7f}, 123},
        {EkFxParamFloat, {-1}, {1}, 1000},
        {EkFxParamColor, {0.1f, 0.2f, 0.3f, 1}, {0.9f, 0.4f, 0, 0.5f}, 301},
        {EkFxParamPosition2D, {0.25f, -3.5f}, {1.75f, 9.125f}, 777},
        {EkFxParamPosition3D, {1, 2, 3}, {-4, 0.5f, 1e3f}, 1},
    };
    // All rows are gathered first so that one Python process can work out the whole table. The
    // engine's results are kept in the same order, which is what pairs them up later.
    std::ostringstream rows;
    std::vector<std::vector<double>> engine;
    for (const Case& c : cases) {
        SEkFxParamVal a, b;
        switch (c.type) {
        case EkFxParamInt:
            a = SEkFxParamVal::fromInt(int32_t(c.a[0]));
            b = SEkFxParamVal::fromInt(int32_t(c.b[0]));
            break;
        case EkFxParamFloat:
            a = SEkFxParamVal::fromFloat(c.a[0]);
            b = SEkFxParamVal::fromFloat(c.b[0]);
            break;
        case EkFxParamColor:
            a = SEkFxParamVal::fromColor({c.a[0], c.a[1], c.a[2], c.a[3]});
            b = SEkFxParamVal::fromColor({c.b[0], c.b[1], c.b[2], c.b[3]});
            break;
        case EkFxParamPosition2D:
            a = SEkFxParamVal::fromPosition2D({c.a[0], c.a[1]});
            b = SEkFxParamVal::fromPosition2D({c.b[0], c.b[1]});
            break;
        // Takes whatever type is left, which in this table is only Position3D. A new type needs a
        // case of its own, or it would be read as three components.
        default:
            a = SEkFxParamVal::fromPosition3D({c.a[0], c.a[1], c.a[2]});
            b = SEkFxParamVal::fromPosition3D({c.b[0], c.b[1], c.b[2]});
            break;
        }
        const SEkFxParamVal out = between(a, b, c.time);
        EXPECT_EQ(out.type, c.type);
        std::vector<double> components;
        if (c.type == EkFxParamInt)
            components = {double(out.intValue())};
        else if (c.type == EkFxParamFloat)
            components = {out.floatValue()};
        else {
            // Four floats are copied out, but only as many as the row has are kept, so a 2D
            // position is not compared on whatever lies behind its two numbers.
            float f[4];
            __builtin_memcpy(f, out.area, sizeof f);
            components.assign(f, f + c.a.size());
        }
        engine.push_back(components);
        // The type goes out as its number, and the script's tests for 1 and 2 must match the int
        // and float types. The values follow as a, b pairs, which the script splits by even and
        // odd index. The stream prints six significant digits, enough for these inputs; a longer
        // one would reach the script rounded.
        rows << c.type << " " << c.time;
        for (size_t i = 0; i < c.a.size(); ++i)
            rows << " " << c.a[i] << " " << c.b[i];
        rows << "\n";
    }
    // Ints in double, halves away from zero; floats in double from float32
    // inputs; colours and positions per component in float32.
    const std::string reference = EkReadCommandOutput(
        "printf '" + rows.str() + "' | " +
        EkPythonCommand(
            "import sys, math, numpy as np\n"
            "for line in sys.stdin:\n"
            "    f = line.split(); t, time = int(f[0]), int(f[1])\n"
            "    v = [np.float32(x) for x in f[2:]]\n"
            "    p = np.float32(time / 1000.0)\n"
            "    out = []\n"
            "    for a, b in zip(v[0::2], v[1::2]):\n"
            "        if t == 1:\n"
            "            x = float(a) + (float(b) - float(a)) * float(p)\n"
            "            out.append(math.copysign(math.floor(abs(x) + 0.5), x))\n"
            "        elif t == 2: out.append(float(a) + (float(b) - float(a)) * float(p))\n"
            "        else: out.append(float(a + (b - a) * p))\n"
            "    print(' '.join(repr(x) for x in out))\n"));
    std::istringstream expected(reference);
    for (size_t row = 0; row < cases.size(); ++row) {
        for (double component : engine[row]) {
            double value = 0;
            // Stops at the first missing number, as when the script fails or prints too little,
            // and shows all that it did print.
            ASSERT_TRUE(expected >> value) << reference;
            // Allows four units in the last place of a double. That is far less than one float32
            // step, so colours and positions must in effect match exactly.
            EXPECT_DOUBLE_EQ(component, value) << "row " << row;
        }
    }
}

TEST(EkFxKeyframes, SteppingTypesAndArbitraryData)
{
    struct Case {
        SEkFxParamVal a, b;
    };
    const Case cases[] = {
        {SEkFxParamVal::fromBool(false), SEkFxParamVal::fromBool(true)},
        {SEkFxParamVal::fromMenu(1), SEkFxParamVal::fromMenu(3)},
        {SEkFxParamVal::fromString(CEkString("a")), SEkFxParamVal::fromString(CEkString("b"))},
    };
    for (const Case& c : cases) {
        // The value does not switch at the halfway point: at 999 it is still a, and only at 1000
        // is it b.
        EXPECT_EQ(between(c.a, c.b, 999).area[0], c.a.area[0]);
        EXPECT_EQ(between(c.a, c.b, 999).string, c.a.string);
        EXPECT_EQ(between(c.a, c.b, 1000).area[0], c.b.area[0]);
        EXPECT_EQ(between(c.a, c.b, 1000).string, c.b.string);
    }
    EkLogCapture log;
    // Both sides hold 1, but the types differ, so nothing is converted and the result has type -1.
    EXPECT_EQ(between(SEkFxParamVal::fromInt(1), SEkFxParamVal::fromFloat(1), 5).type, -1);
    // Two default values do agree in type, so this pair gets past the first message and ends in
    // the second one.
    EXPECT_EQ(between(SEkFxParamVal(), SEkFxParamVal(), 5).type, -1);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"Can't interpolate fx param values with different types!\n",
                                        "Interpolation: Invalid fx param type!\n"}));

    auto* from = new CEkStoryboard3DMorphingInfo;
    auto* to = new CEkStoryboard3DMorphingInfo;
    from->weights()[CEkByteArray("a")] = 1.0f;
    to->weights()[CEkByteArray("b")] = 1.0f;
    // A quarter of the way, "a" has gone from 1 towards 0 and is 0.75, while "b" has gone from 0
    // towards 1 and is 0.25.
    const SEkFxParamVal mixed =
        between(SEkFxParamVal::fromArbitraryData(from), SEkFxParamVal::fromArbitraryData(to), 250);
    auto* weights = static_cast<CEkStoryboard3DMorphingInfo*>(mixed.arbitraryData);
    EXPECT_FLOAT_EQ(weights->weights()[CEkByteArray("a")], 0.75f);
    EXPECT_FLOAT_EQ(weights->weights()[CEkByteArray("b")], 0.25f);
    // With no starting object there is nothing to hold until the end, so the target is returned
    // already at time 1 of 1000.
    const SEkFxParamVal one =
        between(SEkFxParamVal::fromArbitraryData(nullptr), SEkFxParamVal::fromArbitraryData(to), 1);
    EXPECT_EQ(one.arbitraryData, to);
    from->release();
    to->release();
}

TEST(EkFxKeyframes, KeyframedParametersOfAnInstance)
{
    EkFxTestEngineDescriptor* engine = new EkFxTestEngineDescriptor;
    EkFxTestDesc desc([](EkFxTestDesc* d) {
        d->addEngineParam("Level", CEkString(), 100);
        d->addEngineParam("Quality", CEkString(), 400);
    });
    desc.init(engine);
    CEkAppFxInstance* fx = desc.createInstance();
    // The plain value is kept apart from the keyframes: it still reads 4 while they exist, and
    // reads at a time fall back to it once they are removed.
    fx->setIntVal("Level", 4);
    EXPECT_TRUE(fx->setKeyframe("Level", 0, SEkFxParamVal::fromInt(10)));
    EXPECT_TRUE(fx->setKeyframe("Level", 1000000, SEkFxParamVal::fromInt(20)));
    // Keyframe values are kept unclamped.
    EXPECT_TRUE(fx->setKeyframe("Level", 2000000, SEkFxParamVal::fromInt(99)));
    // Times before the first keyframe give its value and times after the last give that one's.
    // Halfway from 10 to 20 is 15, and halfway from 20 to 99 is 59.5, which rounds to 60.
    const std::pair<int64_t, int32_t> atTimes[] = {{-5, 10},      {0, 10},       {500000, 15},
                                                   {1000000, 20}, {1500000, 60}, {9000000, 99}};
    for (const auto& at : atTimes)
        EXPECT_EQ(fx->getIntValAtTime("Level", at.first), at.second) << at.first;
    EXPECT_EQ(fx->getIntVal("Level"), 4);

    struct Find {
        int64_t time;
        int mode;
        int64_t found;
    };
    // A result of -1 means no match. Mode 0 wants the exact time, mode 1 a keyframe strictly
    // before it and mode 2 one strictly after it. Mode 3 gives 0 from the middle keyframe, while
    // mode 4 finds nothing there, although keyframes lie at, before and after that time.
    const Find finds[] = {{0, 0, 0},       {1, 0, -1},       {0, 1, -1},
                          {1, 1, 0},       {2000000, 2, -1}, {1999999, 2, 2000000},
                          {1000000, 3, 0}, {1000000, 4, -1}};
    for (const Find& f : finds)
        EXPECT_EQ(fx->findKeyframeTime("Level", f.time, f.mode), f.found)
            << f.time << " mode " << f.mode;
    EXPECT_EQ(fx->findKeyframeTime("Quality", 0, 0), -1);

    EkFxKeyframeList copied;
    fx->getKeyframes("Level", &copied);
    EXPECT_EQ(copied.size(), 3u);
    EXPECT_TRUE(fx->copyKeyframesFrom(
        "Quality", {{0, SEkFxParamVal::fromMenu(1)}, {1000, SEkFxParamVal::fromMenu(3)}}));
    // Menu values step, so 999 still gives 1 and not a value between 1 and 3.
    EXPECT_EQ(fx->getIntValAtTime("Quality", 999), 1);
    EXPECT_EQ(fx->getIntValAtTime("Quality", 1000), 3);
    // An empty list counts as success and removes the keyframes that were there.
    EXPECT_TRUE(fx->copyKeyframesFrom("Quality", {}));
    EXPECT_FALSE(fx->hasKeyframe("Quality"));
    SEkFxParamVal none;
    // Without keyframes this call reports false and does not fall back to the plain value, unlike
    // getIntValAtTime() below.
    EXPECT_FALSE(fx->getParamValAtTime("Quality", 0, &none));
    EXPECT_EQ(none.type, -1);

    EXPECT_TRUE(fx->removeAllKeyframes("Level"));
    // The second call has nothing left to remove and says so.
    EXPECT_FALSE(fx->removeAllKeyframes("Level"));
    EXPECT_EQ(fx->getIntValAtTime("Level", 500000), 4);
    // The list still holds the three keyframes copied earlier, so an unknown name must empty it
    // and not leave it alone.
    fx->getKeyframes("Nope", &copied);
    EXPECT_TRUE(copied.empty());
    // The instance gives up its engine effects before it is released itself, and the engine goes
    // last.
    fx->releaseEngineEffects(nullptr);
    fx->release();
    engine->Release();
}
