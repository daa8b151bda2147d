/*
 * Checks how reference-counted parameter objects blend between two states and copy into one
 * another. Each test builds a pair of objects, and most pass it through between(), which calls
 * interpolate() and hands back a reference that the test must release. Stepping types are judged
 * by pointer, since the result is one of the two inputs, while mask regions and morph weights are
 * judged by content, since they yield a new blended object. The last test drives seven stepping
 * types through one table, first directly and then as keyframe values.
 */
#include "engine/project/params/EkFxArbitraryData.h"

#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkFaceLandmarks2D.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Overrides nothing, so the first test sees the plain base class behaviour.
class Data : public CEkFxArbitraryData {};

// Sets neither the shape nor the ellipse fields, so the mask test also relies on the defaults: it
// expects ellipseA to be 0 and scaleX to be 1 after a blend of two polygons.
SEkMaskRegion polygon(std::vector<float> points, float translationX)
{
    SEkMaskRegion region;
    region.points = std::move(points);
    region.translationX = translationX;
    return region;
}

// One number sets both axes, the second being half of the first: ellipse(4) has axes 4 and 2,
// ellipse(8) has 8 and 4. The point list stays empty.
SEkMaskRegion ellipse(float a)
{
    SEkMaskRegion region;
    region.shape = SEkMaskRegion::Ellipse;
    region.ellipseA = a;
    region.ellipseB = a / 2;
    return region;
}

// The interpolated object; the caller releases it.
CEkFxArbitraryData* between(CEkFxArbitraryData* from, CEkFxArbitraryData* to, float t)
{
    // Starts as null, so a call that stores no result comes back as null and not as a stray
    // pointer.
    CEkFxArbitraryData* out = nullptr;
    from->interpolate(to, t, &out);
    return out;
}

} // namespace

TEST(EkFxArbitraryData, BaseStepsAtOne)
{
    Data* a = new Data;
    Data* b = new Data;
    // The times lie on both sides of the step: 0.999 still gives a, 1 gives b, and 2 also gives b
    // because nothing is extrapolated.
    const std::pair<float, CEkFxArbitraryData*> cases[] = {
        {0.0f, a}, {0.999f, a}, {1.0f, b}, {2.0f, b}};
    for (const auto& c : cases) {
        CEkFxArbitraryData* out = between(a, b, c.first);
        EXPECT_EQ(out, c.second) << c.first;
        // The result is a or b itself with one more reference. Without this release the counts
        // checked below would not be back at 1.
        out->release();
    }
    // At 1 the step would move to the target, and here there is none, so the result is null and
    // there is nothing to release.
    EXPECT_EQ(between(a, nullptr, 1.0f), nullptr);
    // A null output pointer is accepted. The counts of 1 that follow would reveal a reference
    // taken for a result that nobody received.
    a->interpolate(b, 0.5f, nullptr);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);

    EkLogCapture log;
    EXPECT_FALSE(a->CopyTo(b));
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"CEkFxArbitraryData::CopyTo() not implemented!\n"});
    a->release();
    b->release();
}

TEST(EkFxArbitraryData, MaskRegionsInterpolateWhenCompatible)
{
    auto* from = new CEkMaskGeneratorRegionInfo;
    auto* to = new CEkMaskGeneratorRegionInfo;
    EXPECT_TRUE(from->isEmpty());
    // Regions are paired by index: polygon with polygon, both with four numbers, then ellipse with
    // ellipse. That match of shapes is what allows a blend.
    from->regions() = {polygon({0, 0, 10, 0}, 0), ellipse(4)};
    to->regions() = {polygon({10, 0, 20, 0}, 8), ellipse(8)};

    auto* mid = static_cast<CEkMaskGeneratorRegionInfo*>(between(from, to, 0.5f));
    // A pointer other than from shows that a new object was made. A step at 0.5 would have
    // returned from and made the content checks below meaningless.
    ASSERT_NE(mid, from);
    ASSERT_EQ(mid->regions().size(), 2u);
    // Halfway, each number is the mean of its pair: 0 and 10 give 5, 10 and 20 give 15, and the
    // translations 0 and 8 give 4.
    EXPECT_EQ(mid->regions()[0].points, (std::vector<float>{5, 0, 15, 0}));
    EXPECT_EQ(mid->regions()[0].translationX, 4.0f);
    EXPECT_EQ(mid->regions()[0].scaleX, 1.0f);
    EXPECT_EQ(mid->regions()[0].ellipseA, 0.0f);
    EXPECT_EQ(mid->regions()[1].shape, SEkMaskRegion::Ellipse);
    // The axes 4 and 8 give 6, and the halves 2 and 4 give 3.
    EXPECT_EQ(mid->regions()[1].ellipseA, 6.0f);
    EXPECT_EQ(mid->regions()[1].ellipseB, 3.0f);
    EXPECT_TRUE(mid->regions()[1].points.empty());
    mid->release();

    // A polygon against an ellipse: a step.
    to->regions()[1] = polygon({1, 1}, 0);
    // One mismatched pair is enough to make the whole list step, although the polygons at index 0
    // could still be blended.
    CEkFxArbitraryData* half = between(from, to, 0.5f);
    CEkFxArbitraryData* end = between(from, to, 1.0f);
    EXPECT_EQ(half, from);
    EXPECT_EQ(end, to);
    // These two are further references to from and to, so they are released in addition to the
    // ones the test got from new.
    half->release();
    end->release();
    from->release();
    to->release();
}

TEST(EkFxArbitraryData, MorphWeightsOfNamesOnOneSideOnly)
{
    auto* from = new CEkStoryboard3DMorphingInfo;
    auto* to = new CEkStoryboard3DMorphingInfo;
    // Only "blink" exists on both sides. A name missing on one side counts as weight 0 there, so
    // "smile" goes from 0.2 to 0 and is 0.1 halfway, and "frown" goes from 0 to 0.8 and is 0.4.
    from->weights()[CEkByteArray("smile")] = 0.2f;
    from->weights()[CEkByteArray("blink")] = 1.0f;
    to->weights()[CEkByteArray("blink")] = 0.0f;
    to->weights()[CEkByteArray("frown")] = 0.8f;
    auto* mid = static_cast<CEkStoryboard3DMorphingInfo*>(between(from, to, 0.5f));
    // Checked before the lookups, because operator[] adds a name that is not there and would hide
    // a missing entry from a later size check.
    ASSERT_EQ(mid->weights().size(), 3u);
    EXPECT_FLOAT_EQ(mid->weights()[CEkByteArray("smile")], 0.1f);
    EXPECT_FLOAT_EQ(mid->weights()[CEkByteArray("blink")], 0.5f);
    EXPECT_FLOAT_EQ(mid->weights()[CEkByteArray("frown")], 0.4f);
    mid->release();
    // Without another morphing object: the base step.
    CEkFxArbitraryData* step = between(from, nullptr, 0.5f);
    EXPECT_EQ(step, from);
    step->release();
    from->release();
    to->release();
}

TEST(EkFxArbitraryData, ExpressionVariablesCopy)
{
    auto* source = new CEkExpressionVarCtx;
    auto* target = new CEkExpressionVarCtx;
    source->variables()[CEkString("speed")] = CEkVariant(3);
    target->variables()[CEkString("old")] = CEkVariant(true);
    // Copying onto itself must succeed and keep the variable. A copy that emptied its target first
    // would lose "speed" here.
    EXPECT_TRUE(source->CopyTo(source));
    EXPECT_EQ(source->variables().size(), 1u);
    EXPECT_TRUE(source->CopyTo(target));
    // The copy replaces the target's variables and does not merge them: "old" is gone, so one
    // entry remains and not two.
    EXPECT_EQ(target->variables().size(), 1u);
    EXPECT_EQ(target->variables().count(CEkString("speed")), 1u);
    EXPECT_FALSE(source->CopyTo(nullptr));
    source->release();
    target->release();
}

TEST(EkFxArbitraryData, FaceMakeupAndSceneDataStepAndCannotCopy)
{
    // Each row: a new object of the member, filled with one element when the
    // argument is true, and that object's element count.
    struct Member {
        const char* name;
        std::function<CEkFxArbitraryData*(bool)> make;
        // Casts down to the row's own type, so it may only be given objects that the same row's
        // make() built.
        std::function<size_t(CEkFxArbitraryData*)> count;
    };
    const Member members[] = {
        {"face landmarks",
         [](bool filled) {
             auto* data = new CEkFaceLandmarks2D;
             if (filled)
                 data->landmarks().push_back({0.5f, 0.25f});
             return data;
         },
         [](CEkFxArbitraryData* d) {
             return static_cast<CEkFaceLandmarks2D*>(d)->landmarks().size();
         }},
        {"human mask landmarks",
         [](bool filled) {
             auto* data = new CEkHumanMaskLandmarks;
             if (filled)
                 data->landmarks(1).faces.push_back({{1.0f, 2.0f}, {}, {}});
             return data;
         },
         [](CEkFxArbitraryData* d) {
             auto* mask = static_cast<CEkHumanMaskLandmarks*>(d);
             // Both slots are added up, so an element is counted whichever of the two it sits in.
             return mask->landmarks(0).faces.size() + mask->landmarks(1).faces.size();
         }},
        {"makeup layers",
         [](bool filled) {
             auto* data = new CEkMakeupEffectInfo;
             if (filled) {
                 // The lists own their layers and items through unique_ptr, so the layer is filled
                 // first and then moved in.
                 auto layer = std::make_unique<SEkMakeupLayer>();
                 layer->name = CEkString("lips");
                 layer->items.push_back(std::make_unique<SEkMakeupItem>());
                 layer->items.back()->kind = 2;
                 data->layers().push_back(std::move(layer));
             }
             return data;
         },
         [](CEkFxArbitraryData* d) {
             return static_cast<CEkMakeupEffectInfo*>(d)->layers().size();
         }},
        {"fake face landmarks",
         [](bool filled) {
             auto* data = new CEkStoryboard3DFakeFaceLandmarks;
             if (filled)
                 data->values(0).push_back(3.0f);
             return data;
         },
         [](CEkFxArbitraryData* d) {
             auto* face = static_cast<CEkStoryboard3DFakeFaceLandmarks*>(d);
             return face->values(0).size() + face->values(1).size();
         }},
        {"materials",
         [](bool filled) {
             auto* data = new CEkStoryboard3DMaterialInfo;
             if (filled)
                 data->materials()[CEkString("skin")][0].diffuseTexture = CEkString("skin.png");
             return data;
         },
         [](CEkFxArbitraryData* d) {
             return static_cast<CEkStoryboard3DMaterialInfo*>(d)->materials().size();
         }},
        {"scene animations",
         [](bool filled) {
             auto* data = new CEkStoryboard3DSceneAnimInfo;
             if (filled)
                 data->selections().push_back({CEkString("hero"), CEkString("wave"), 40000});
             return data;
         },
         [](CEkFxArbitraryData* d) {
             return static_cast<CEkStoryboard3DSceneAnimInfo*>(d)->selections().size();
         }},
        {"scene texture controls",
         [](bool filled) {
             auto* data = new CEkStoryboard3DSceneTexControlInfo;
             if (filled)
                 data->controls()[CEkString("screen")] = {
                     CEkString("a.png"), CEkString("albedo"), {1.0f}};
             return data;
         },
         [](CEkFxArbitraryData* d) {
             return static_cast<CEkStoryboard3DSceneTexControlInfo*>(d)->controls().size();
         }},
    };
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        // One side holds an element and the other none, so the element count alone tells which
        // object a result refers to.
        CEkFxArbitraryData* from = member.make(true);
        CEkFxArbitraryData* to = member.make(false);

        // A new capture for each row, so the expected list holds this row's single message only.
        EkLogCapture log;
        EXPECT_FALSE(from->CopyTo(to));
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{"CEkFxArbitraryData::CopyTo() not implemented!\n"});
        // The refused copy must leave its target as it was, still empty.
        EXPECT_EQ(member.count(to), 0u);

        for (const auto& step : {std::make_pair(0.5f, from), std::make_pair(1.0f, to)}) {
            CEkFxArbitraryData* out = between(from, to, step.first);
            EXPECT_EQ(out, step.second);
            out->release();
        }
        from->interpolate(to, 0.5f, nullptr);
        // Counts of 1 show both that the null output took no reference and that the releases in
        // the loop above were balanced.
        EXPECT_EQ(from->refCount(), 1);
        EXPECT_EQ(to->refCount(), 1);

        // Keyframes of such a parameter step the same way.
        const SEkFxParamVal a = SEkFxParamVal::fromArbitraryData(from);
        const SEkFxParamVal b = SEkFxParamVal::fromArbitraryData(to);
        // The keyframes lie at 0 and 1000, so 999 is a fraction of 0.999 and still gives from,
        // while 1000 gives to.
        for (const auto& step :
             {std::make_pair(int64_t(999), from), std::make_pair(int64_t(1000), to)}) {
            SEkFxParamVal out;
            EkInterpolateFxParamVal(a, 0, b, 1000, step.first, &out);
            EXPECT_EQ(out.type, EkFxParamArbitrary);
            EXPECT_EQ(out.arbitraryData, step.second);
            EXPECT_EQ(member.count(out.arbitraryData), step.second == from ? 1u : 0u);
        }
        from->release();
        to->release();
    }
}
