/*
 * Checks that a filter model, the engine effect behind it and the model's parameter cache agree. A
 * test writes through the model or straight to the engine instance, then reads back from the
 * instance, from the cache entry, or from both. Two moves recur: `reload` puts a second model over
 * the same engine effect so that its cache is filled anew, and `setEngineFx(nullptr)` cuts a model
 * off so that only cached values can answer. The order matters: values must be in the engine
 * before a reload, and the reload must come before the detach.
 */
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTimelineFilter.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkTestTimes.h"

#include <functional>

namespace {

using SKSCachedParam = CKSFilter::SKSCachedParam;

class KSFilterTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first because `manager`, used on the next line, comes from it.
        KSEngineManagerFixture::SetUp();
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
    }

    CKSTimelineFilter* addFx(const char* name)
    {
        // The effect starts at 2 s and lasts 4 s, so it ends at 6 s; the times test below counts
        // from these numbers. A failed creation is only recorded here, since a fatal assertion
        // cannot be used in a function that returns a value, so callers check for null before they
        // use the result.
        CKSTimelineFilter* filter = timeline->addBuiltinTimelineVideoFx(2 * kSecond, 4 * kSecond, name);
        EXPECT_NE(filter, nullptr) << name;
        return filter;
    }

    // A second model over the filter's engine effect loads a fresh cache.
    static std::unique_ptr<CKSTimelineFilter> reload(const CKSTimelineFilter* filter)
    {
        // The zero times are placeholders. Both models then share one engine effect, so a write to
        // its instance through either is seen by both, while their caches stay separate.
        auto copy = std::make_unique<CKSTimelineFilter>(0, 0, filter->name().toQString());
        copy->setEngineFx(static_cast<CEkProjTimelineVideoFx*>(filter->engineFx()));
        return copy;
    }

    static const SKSCachedParam* cached(const CKSFilter* filter, const char* name)
    {
        // The result points into the filter's own cache and must not be used after the filter is
        // gone; null means that the name has no entry.
        const auto it = filter->paramCache().find(CEkString(name));
        return it == filter->paramCache().end() ? nullptr : &it->second;
    }

    static EkCountedPtr<CEkMaskGeneratorRegionInfo> twoRegions()
    {
        EkCountedPtr<CEkMaskGeneratorRegionInfo> info(new CEkMaskGeneratorRegionInfo);
        SEkMaskRegion polygon;
        polygon.points = {0.1f, 0.1f, 0.9f, 0.1f, 0.5f, 0.9f};
        SEkMaskRegion ellipse;
        ellipse.shape = SEkMaskRegion::Ellipse;
        ellipse.ellipseA = 0.3f;
        ellipse.ellipseB = 0.2f;
        // The ellipse goes second: the mask test looks for it at index 1 to see that the order is
        // kept.
        info->regions() = {polygon, ellipse};
        return info;
    }

    CKSTimeline* timeline = nullptr;
};

} // namespace

// Each parameter type: the setter reaches the instance, the getter reads it
// back, and the cache entry holds the value given.
TEST_F(KSFilterTest, ParameterSettersReachTheInstanceAndTheirCacheEntry)
{
    // Three different channel values, 1, 0.5 and 0, make a mix-up of red, green and blue show. The
    // colour row's lambdas capture this by reference, so it has to outlive the table.
    const SEkColor orange{1.0f, 0.5f, 0.0f, 1.0f};
    const struct {
        const char* effect;
        const char* param;
        std::function<void(CKSFilter*)> set;
        std::function<void(const CKSFilter*, const SKSCachedParam&)> check;
    } rows[] = {
        {"Vignette", "Region Coordinate System Type",
         [](CKSFilter* f) { f->setIntVal("Region Coordinate System Type", 1); },
         [](const CKSFilter* f, const SKSCachedParam& p) {
             EXPECT_EQ(f->getIntVal("Region Coordinate System Type"), 1);
             EXPECT_EQ(p.intValue, 1);
         }},
        {"Vignette", "Degree", [](CKSFilter* f) { f->setFloatVal("Degree", 0.25); },
         [](const CKSFilter* f, const SKSCachedParam& p) {
             EXPECT_DOUBLE_EQ(f->getFloatVal("Degree"), 0.25);
             // The cache entry is compared in single precision; 0.25 is exact in both float and
             // double, so rounding plays no part.
             EXPECT_FLOAT_EQ(p.floatValue, 0.25f);
         }},
        {"Master Keyer", "Spill Removal", [](CKSFilter* f) { f->setBooleanVal("Spill Removal", true); },
         [](const CKSFilter* f, const SKSCachedParam& p) {
             // Read from the instance itself, so the model's cache cannot supply the answer.
             EXPECT_TRUE(f->fxInstance()->getBooleanVal("Spill Removal"));
             EXPECT_TRUE(p.boolValue);
         }},
        {"Master Keyer", "Keyer Mode", [](CKSFilter* f) { f->setMenuVal("Keyer Mode", 1); },
         [](const CKSFilter* f, const SKSCachedParam& p) {
             // A menu choice is read back as an integer and shares the integer slot of the cache
             // entry.
             EXPECT_EQ(f->getIntVal("Keyer Mode"), 1);
             EXPECT_EQ(p.intValue, 1);
         }},
        {"Set Alpha", "Alpha File", [](CKSFilter* f) { f->setStringVal("Alpha File", "/a/b.png"); },
         [](const CKSFilter* f, const SKSCachedParam& p) {
             EXPECT_EQ(f->getStringVal("Alpha File"), "/a/b.png");
             EXPECT_EQ(p.stringValue.toQString(), "/a/b.png");
         }},
        {"Vignette", "Color", [&](CKSFilter* f) { f->setColorVal("Color", orange); },
         [&](const CKSFilter* f, const SKSCachedParam& p) {
             EXPECT_EQ(f->getColorVal("Color").green, 0.5f);
             EXPECT_EQ(p.colorValue.red, orange.red);
             EXPECT_EQ(p.colorValue.green, orange.green);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.effect) + " / " + row.param);
        CKSTimelineFilter* filter = addFx(row.effect);
        ASSERT_NE(filter, nullptr);
        row.set(filter);
        // Looked up after the set, so the entry is judged as the setter left it. The null check
        // must stop the test, because `check` takes the entry by reference.
        const SKSCachedParam* param = cached(filter, row.param);
        ASSERT_NE(param, nullptr);
        row.check(filter, *param);
    }
}

// A detached filter answers from its cache, and a name absent from it reads
// as zero.
TEST_F(KSFilterTest, ADetachedFilterAnswersFromItsCache)
{
    CKSTimelineFilter* filter = addFx("Vignette");
    ASSERT_NE(filter, nullptr);
    filter->setFloatVal("Degree", 0.75);
    filter->setFloatVal("No Such Parameter", 1.0);
    // A name the effect does not have gets no cache entry, even after a set.
    EXPECT_EQ(cached(filter, "No Such Parameter"), nullptr);
    filter->setFilterIntensity(0.5f);

    // Both values are set before this reload, which is how the copy's cache comes to hold 0.75 and
    // 0.5 once the effect is taken away.
    auto detached = reload(filter);
    detached->setEngineFx(nullptr);
    EXPECT_EQ(detached->fxInstance(), nullptr);
    EXPECT_DOUBLE_EQ(detached->getFloatVal("Degree"), 0.75);
    EXPECT_FLOAT_EQ(detached->getFilterIntensity(), 0.5f);
    EXPECT_EQ(detached->getFloatVal("No Such Parameter"), 0.0);
    EXPECT_EQ(detached->getIntVal("No Such Parameter"), 0);
    EXPECT_TRUE(detached->getStringVal("No Such Parameter").isEmpty());
    EXPECT_EQ(detached->getColorVal("No Such Parameter").alpha, 0.0f);
    // Setters without an instance change nothing but the common settings.
    detached->setFloatVal("Degree", 0.1);
    // The 0.1 is dropped: without an instance the old 0.75 stays in the cache.
    EXPECT_DOUBLE_EQ(detached->getFloatVal("Degree"), 0.75);
    // Intensity is one of the common settings, so the detached model takes the new value.
    detached->setFilterIntensity(0.25f);
    EXPECT_FLOAT_EQ(detached->getFilterIntensity(), 0.25f);
    EXPECT_TRUE(detached->getAttachment("TagEffect").isEmpty());
}

// A mask effect caches its region data with every region; a colour effect
// caches the same parameter without any.
TEST_F(KSFilterTest, MaskEffectsCacheTheirRegions)
{
    const EkCountedPtr<CEkMaskGeneratorRegionInfo> regions = twoRegions();
    CKSTimelineFilter* mask = addFx("Mask Generator");
    CKSTimelineFilter* color = addFx("Fill Color");
    ASSERT_TRUE(mask && color);
    mask->setArbDataVal("Region Data", regions.get());
    color->setArbDataVal("Region Data", regions.get());
    // Written to the instance directly as well, so the colour effect holds the regions whatever
    // the model's setter does with them. The missing regions in its copy's cache then come from
    // the loading, not from an empty effect.
    color->fxInstance()->setArbDataVal("Region Data", regions.get());

    const auto maskCopy = reload(mask);
    const SKSCachedParam* maskParam = cached(maskCopy.get(), "Region Data");
    ASSERT_NE(maskParam, nullptr);
    EXPECT_EQ(maskParam->kind, SKSCachedParam::RegionData);
    // Fatal on a wrong size, because the next line indexes the second region.
    ASSERT_EQ(maskParam->regions.size(), 2u);
    EXPECT_EQ(maskParam->regions[1].shape, SEkMaskRegion::Ellipse);

    const auto colorCopy = reload(color);
    const SKSCachedParam* colorParam = cached(colorCopy.get(), "Region Data");
    ASSERT_NE(colorParam, nullptr);
    // The parameter name is the same as for the mask, so the kind depends on the effect and not on
    // the name alone.
    EXPECT_EQ(colorParam->kind, SKSCachedParam::PlainValue);
    EXPECT_TRUE(colorParam->regions.empty());

    // Detached, the mask hands out a copy of its cached regions.
    maskCopy->setEngineFx(nullptr);
    CEkMaskGeneratorRegionInfo* out = nullptr;
    maskCopy->getRegionInfo("Region Data", &out);
    // Takes charge of the returned object before the assertions, so that it is released even if
    // one of them ends the test early.
    const EkCountedPtr<CEkMaskGeneratorRegionInfo> held(out);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, regions.get());
    EXPECT_EQ(out->regions().size(), 2u);
}

// Expression variables are cached under "expr"; setting one the effect did
// not have at load reaches only the instance.
TEST_F(KSFilterTest, ExpressionVariablesUpdateOnlyCachedVariables)
{
    CKSTimelineFilter* filter = addFx("Vignette");
    ASSERT_NE(filter, nullptr);
    // Set on the instance behind the model's back and before the reload: the copy finds the
    // variable at load, while `filter`, loaded earlier, does not.
    filter->fxInstance()->setExprVar(CEkString("speed"), CEkVariant(2.0));
    const auto copy = reload(filter);
    const SKSCachedParam* expr = cached(copy.get(), "expr");
    ASSERT_NE(expr, nullptr);
    EXPECT_EQ(expr->kind, SKSCachedParam::ExpressionVariables);
    ASSERT_EQ(expr->exprVars.size(), 1u);

    copy->setExprVar("speed", CEkVariant(3.0));
    copy->setExprVar("unknown", CEkVariant(1));
    // "speed" was changed in place from 2 to 3 and "unknown" was not added, so the count stays at
    // one.
    EXPECT_EQ(expr->exprVars.size(), 1u);
    bool ok = false;
    EXPECT_EQ(expr->exprVars.at(CEkByteArray("speed")).toDouble(&ok), 3.0);
    EXPECT_EQ(copy->fxInstance()->getExprVar(CEkString("unknown")).toInt(&ok), 1);
    // The first model's cache was filled before the variable existed, and changes made through the
    // copy do not reach it.
    EXPECT_EQ(cached(filter, "expr"), nullptr);
}

// The engine clamps the times; the model always re-reads both, so the
// cached duration follows an in-point change while the out point stays.
TEST_F(KSFilterTest, TimelineFilterTimesFollowTheEngine)
{
    CKSTimelineFilter* filter = addFx("Vignette");
    ASSERT_NE(filter, nullptr);
    // Kept aside because the filter is detached and joined to this same effect again below.
    auto* engine = static_cast<CEkProjTimelineVideoFx*>(filter->engineFx());

    EXPECT_EQ(filter->changeInPoint(3 * kSecond), 3 * kSecond);
    // The effect ran from 2 s to 6 s; moving the start to 3 s leaves 3 s.
    EXPECT_EQ(filter->getDuration(), 3 * kSecond);
    filter->setEngineFx(nullptr);
    // Asked again while detached, so the 3 s must come from the model's cached duration.
    EXPECT_EQ(filter->getDuration(), 3 * kSecond);
    filter->setEngineFx(engine);
    EXPECT_EQ(filter->changeOutPoint(8 * kSecond), 8 * kSecond);
    EXPECT_EQ(engine->getOutPoint(), 8 * kSecond);
    // From 3 s to 8 s, a move by -10 s would start at -7 s; the start is held at 0 and the length
    // of 5 s is kept, as the detached reads below confirm.
    filter->movePosition(-10 * kSecond);
    EXPECT_EQ(engine->getInPoint(), 0);
    filter->setZValue(3);
    EXPECT_EQ(engine->getZValue(), 3.0f);
    EXPECT_EQ(filter->zValue(), 3);

    filter->setEngineFx(nullptr);
    EXPECT_EQ(filter->getInPoint(), 0);
    EXPECT_EQ(filter->getDuration(), 5 * kSecond);
    // With no engine effect the request for 9 s changes nothing, and the answer is the cached end,
    // 0 + 5 s.
    EXPECT_EQ(filter->changeOutPoint(9 * kSecond), 5 * kSecond);
    filter->setEngineFx(engine);
}
