/*
 * Tests effect instances, which hold the values of one use of an effect and write them to the
 * engine. A value is looked up on the instance first, then among the fixed values of its
 * descriptor and last in the parameter's default. setupEffectSettings() sends the values to a
 * recording object whose call list shows the exact order. Other tests follow variables through
 * linked instances and engine contexts to their release. A video instance needs
 * releaseEngineEffects() before its last release(), or it logs a warning.
 */
#include "engine/project/effects/EkAppFxInstance.h"

#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/engine/project/EkProjTestContext.h"
#include "tests/engine/project/effects/EkFxTestEngine.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kInstanceItems[][2] = {{"low", "Low"}, {"mid", "Mid"}, {"high", "High"}};

// Engine parameters of every kind, two misspelt-alias targets, a menu and a
// descriptor-level description file.
void defineTestParams(EkFxTestDesc* d)
{
    // The engine ids are those of the fake engine descriptor: 100 is an integer, 200 a float and
    // 400 a menu whose default is item 1.
    d->addEngineParam("Level", CEkString(), 100);
    d->addEngineParam("Amount", CEkString(), 200);
    d->addEngineParam("Enabled", CEkString(), 300);
    d->addMenuParam("Quality", CEkString(), 400, kInstanceItems, -1);
    // The folder name has a dot too, so the aspect-ratio token must go before the last dot of the
    // file name and not before the first dot of the path.
    const SEkFxParamVal file = SEkFxParamVal::fromString(CEkString("fx/a.b/style.xml"));
    d->addEngineParam("Description File", CEkString(), 500);
    d->setFixedEngineParamVal(500, file, true);
    // Gives "Amount" a descriptor value, the middle step between an own value and the default.
    d->setFixedEngineParamVal(200, SEkFxParamVal::fromFloat(0.75), false);
    d->addEngineParam("Tint", CEkString(), 600);
    d->addEngineParam("Center", CEkString(), 700);
    d->addEngineParam("Point", CEkString(), 800);
    d->addEngineParam("Regions", CEkString(), 900);
    d->addParam("Caption ScaleX", SEkFxParamDef::forFloat(1000, 1.0, 0.0, 10.0));
    d->addParam("Enable MultiSample", SEkFxParamDef::forBool(1100, false));
    // The negative id marks a parameter with no engine counterpart; it can be set and read but is
    // not sent to the engine.
    d->addParam("App Only", SEkFxParamDef::forInt(-5, 0, 0, 9));
}

class EkAppFxInstanceTest : public testing::Test {
protected:
    EkAppFxInstanceTest()
    {
        // Both descriptors must be bound to the engine before an instance is created from them.
        desc.init(engine);
        audioDesc.init(engine);
        instance = desc.createInstance();
    }
    ~EkAppFxInstanceTest() override
    {
        // Has to come before release(), because a video instance destroyed without it writes a
        // warning.
        instance->releaseEngineEffects(nullptr);
        instance->release();
        engine->Release();
    }

    EkFxTestEngineDescriptor* engine = new EkFxTestEngineDescriptor;
    EkFxTestDesc desc{defineTestParams};
    // Same parameters, but the false makes it a descriptor for instances that are not video
    // effects; these take another path when contexts are released.
    EkFxTestDesc audioDesc{defineTestParams, false};
    CEkAppFxInstance* instance = nullptr;
};

// Turns an expected message into the whole expected log, where an empty message stands for no
// output at all.
std::vector<std::string> lines(const std::string& message)
{
    return message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message + "\n"};
}

} // namespace

TEST_F(EkAppFxInstanceTest, ValuesFallBackToTheDescriptorThenTheDefault)
{
    EXPECT_EQ(instance->getIntVal("Level"), 2);       // default
    EXPECT_EQ(instance->getFloatVal("Amount"), 0.75); // descriptor value
    instance->setFloatVal("Amount", 0.5);
    EXPECT_EQ(instance->getFloatVal("Amount"), 0.5); // own value
    // The value is clamped to the upper limit of 1, and 7 for "Level" becomes 5 in the same way;
    // neither is refused.
    instance->setFilterIntensity(1.5f);
    EXPECT_EQ(instance->getFilterIntensity(), 1.0f);
    EXPECT_EQ(instance->getRegionalFeatherWidth(), 5.0f);
    instance->setIntVal("Level", 7);
    EXPECT_EQ(instance->getIntVal("Level"), 5);

    // Misspelt aliases.
    instance->setFloatVal("Caption SacleX", 2.5);
    EXPECT_EQ(instance->getFloatVal("Caption ScaleX"), 2.5);
    EXPECT_EQ(instance->getFloatVal("Caption SacleX"), 2.5);
    instance->setBooleanVal("Enable MutliSample", true);
    EXPECT_TRUE(instance->getBooleanVal("Enable MultiSample"));

    // Menus by item id.
    EXPECT_EQ(instance->getMenuVal("Quality"), CEkString("mid"));
    instance->setMenuValByName("Quality", CEkString("high"));
    EXPECT_EQ(instance->getMenuVal("Quality"), CEkString("high"));
    // A menu value is stored as an index, so it can also be read as an integer: "high" is item 2.
    EXPECT_EQ(instance->getIntVal("Quality"), 2);

    CEkMaskGeneratorRegionInfo* regions = new CEkMaskGeneratorRegionInfo;
    instance->setArbDataVal("Region Data", regions);
    CEkMaskGeneratorRegionInfo* held = nullptr;
    instance->getRegionData(&held);
    EXPECT_EQ(held, regions);
    // One reference each for the test, the instance and the getter. The two release() calls below
    // give back the first and the last; the instance keeps its own.
    EXPECT_EQ(regions->refCount(), 3);
    held->release();
    regions->release();
}

TEST_F(EkAppFxInstanceTest, BadInputGivesItsLineAndChangesNothing)
{
    // An own value that differs from the descriptor's 0.75, so a bad call that reset the parameter
    // would show.
    instance->setFloatVal("Amount", 0.25);
    struct Case {
        std::string message;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"Invalid parameter id Nope for Test Fx", [&] { instance->setFloatVal("Nope", 1); }},
        {"Invalid parameter id Nope for Test Fx", [&] { instance->getIntVal("Nope"); }},
        {"Parameter type mismatch for Test Fx", [&] { instance->setIntVal("Amount", 1); }},
        {"Parameter Amount of Test Fx can't be NaN!",
         [&] { instance->setFloatVal("Amount", std::nan("")); }},
        {"Invalid menu id Level for Test Fx",
         [&] { instance->setMenuValByName("Level", CEkString("low")); }},
        {"Invalid menu item id ultra",
         [&] { instance->setMenuValByName("Quality", CEkString("ultra")); }},
        {"Set key frame: Parameter type mismatch!",
         [&] { instance->setKeyframe("Level", 0, SEkFxParamVal::fromFloat(1)); }},
        {"Parameter Amount of Test Fx can't be NaN!",
         [&] { instance->setFloatValAtTime("Amount", std::nan(""), 10); }},
        {"Invalid parameter id Nope for Test Fx", [&] { instance->copyKeyframesFrom("Nope", {}); }},
        {"Effect instances can't be linked in a circle!",
         [&] { instance->addLinkedInstance(instance); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EkLogCapture log;
        c.call();
        EXPECT_EQ(log.messages(), lines(c.message));
        // Checked after every case, because each bad call must leave the values, the menu and the
        // keyframes as they were.
        EXPECT_EQ(instance->getFloatVal("Amount"), 0.25);
        EXPECT_EQ(instance->getMenuVal("Quality"), CEkString("mid"));
        EXPECT_FALSE(instance->hasKeyframe("Level"));
        EXPECT_FALSE(instance->hasKeyframe("Amount"));
    }
}

TEST_F(EkAppFxInstanceTest, SetupWritesDescriptorValuesOwnValuesKeyframesThenPackages)
{
    // The setters are called in another order than the expected lines, which shows that the output
    // order comes from the definitions.
    instance->setIntVal("Level", 4);
    instance->setFilterIntensity(0.5f);
    instance->setRegional(true);
    instance->setInverseRegion(true);
    instance->setIgnoreBackground(true);
    instance->setRegionalFeatherWidth(2.0f);
    instance->setRegionCoordinateSystemType(1);
    instance->setStringVal("Region Storyboard Description String", CEkString("<sb/>"));
    instance->setStringVal("Region Storyboard Resource Dir Path", CEkString("/res"));
    instance->setArbDataVal("Region Data", nullptr);
    instance->setIntVal("App Only", 3); // negative id: never written
    instance->setKeyframe("Level", 0, SEkFxParamVal::fromInt(0));
    // Twenty is above the maximum of 5 that applies to setIntVal(). The 8 expected below shows
    // that keyframe values are not clamped to it.
    instance->setKeyframe("Level", 1000, SEkFxParamVal::fromInt(20));
    instance->setExprVar(CEkString("t"), CEkVariant(1));

    // The effect time 10400 and the in point 10000 lie 400 apart, and aspect index 2 stands for
    // the 9v16 suffix.
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(10400, 10000, 2);
    instance->setupEffectSettings(settings);
    // Variables go first and the package parameters last. "Level" is written twice, since its
    // keyframes override the plain value 4: 400 / 1000 of the way from 0 to 20 gives 8.
    const std::vector<std::string> expected = {
        "SetExpressionVarContext object",
        "SetIntensityBlendFlag 0",
        "SetStringVal 500 fx/a.b/style9v16.xml",
        "SetParamValue 200 type 2 0.75",
        // Own values in the order of definition, the common ones through
        // their setters.
        "SetParamValue 100 type 1 4",
        "SetFilterIntensity 0.5",
        "SetRegionData null",
        "SetRegional 1",
        "SetInverseRegion 1",
        "SetIgnoreRegionBackground 1",
        "SetRegionalFeatherWidth 2",
        "SetRegionCoordinateSystemType 1",
        "SetRegionStoryboardDescription <sb/>",
        "SetRegionStoryboardResourceDir /res",
        // The keyframes at 400 us after the in point override.
        "SetParamValue 100 type 1 8",
        "applyAssetPackageParams",
    };
    EXPECT_EQ(settings->calls, expected);
    settings->Release();
    // A null settings object must be tolerated.
    instance->setupEffectSettings(nullptr);
}

TEST(EkAppFxInstanceSuffix, AspectRatioTokenBeforeTheFileNamesExtension)
{
    struct Case {
        const char* path;
        int index;
        const char* expected;
        bool logged;
    };
    // Index 0 stands for no suffix and index 9 is out of range; both return the path unchanged
    // without a log line. In "a.b/fx" the only dot belongs to the folder, so the name counts as
    // having no extension and the path stays as it was.
    const Case cases[] = {
        {"fx.xml", 0, "fx.xml", false},
        {"fx.xml", 2, "fx9v16.xml", false},
        {"a/b/fx.xml", 4, "a/b/fx3v4.xml", false},
        {"a/b/fx.xml", 9, "a/b/fx.xml", false},
        {"a/b/fx.xml", 5, "a/b/fx18v9.xml", false},
        {"a.b/fx", 6, "a.b/fx", true},
        {"fx", 1, "fx", true},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        EXPECT_EQ(EkAppendAspectRatioSuffix(CEkString(c.path), c.index), CEkString(c.expected))
            << c.path << " " << c.index;
        EXPECT_EQ(log.messages(), lines(c.logged ? "Failed to find dot character!" : ""));
    }
}

TEST_F(EkAppFxInstanceTest, ExpressionVariablesReachLinkedInstances)
{
    CEkAppFxInstance* sub = desc.createInstance();
    CEkAppFxInstance* subSub = desc.createInstance();
    // Builds a chain of three: instance, sub, subSub. Linking the last back to the first is
    // refused, so the search for a circle has to go deeper than direct links.
    EXPECT_TRUE(instance->addLinkedInstance(sub));
    EXPECT_TRUE(sub->addLinkedInstance(subSub));
    EkLogCapture log;
    EXPECT_FALSE(subSub->addLinkedInstance(instance));
    EXPECT_EQ(log.messages(), lines("Effect instances can't be linked in a circle!"));
    instance->setExprVar(CEkString("x"), CEkVariant(5));
    instance->setExprVar(CEkString(), CEkVariant(1));
    // The variable was set on the first instance only and reached the last one through the middle.
    EXPECT_TRUE(subSub->getExprVar(CEkString("x")).isValid());
    EXPECT_FALSE(subSub->getExprVar(CEkString("y")).isValid());
    // Removing it from sub leaves the instance above untouched, as the context read from it below
    // shows. An instance without variables gives a null context.
    sub->removeExprVar(CEkString("x"));
    EXPECT_FALSE(sub->getExprVar(CEkString("x")).isValid());
    CEkFxArbitraryData* variables = nullptr;
    sub->getExprVarCtx(&variables);
    EXPECT_EQ(variables, nullptr);
    instance->getExprVarCtx(&variables);
    ASSERT_NE(variables, nullptr);
    // One variable remains, so the call with the default constructed name added none.
    EXPECT_EQ(static_cast<CEkExpressionVarCtx*>(variables)->variables().size(), 1u);
    variables->release();
    for (CEkAppFxInstance* i : {sub, subSub}) {
        i->releaseEngineEffects(nullptr);
        i->release();
    }
}

TEST_F(EkAppFxInstanceTest, EngineContextsAreReleasedOnce)
{
    struct Case {
        bool video, context, videoProcessor;
        int onVideoProcessor, direct;
    };
    // The context goes to the video processor only if the instance is a video effect, a project
    // context is passed and that project has a processor. If one of these is missing, its
    // resources are released directly.
    const Case cases[] = {
        {true, true, true, 1, 0},
        {true, true, false, 0, 1},
        {true, false, false, 0, 1},
        {false, true, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.video << c.context << c.videoProcessor);
        EkProjTestContext project;
        project.hasVideoProcessor = c.videoProcessor;
        CEkAppFxInstance* fx = (c.video ? desc : audioDesc).createInstance();
        IEkEffectContext* context = nullptr;
        // With false the getter only reports an existing context. With true it creates one on the
        // first call and returns the same one, with a new reference, on later calls.
        fx->getEngineEffect(&context, false);
        EXPECT_EQ(context, nullptr);
        fx->getEngineEffect(&context, true);
        ASSERT_NE(context, nullptr);
        IEkEffectContext* again = nullptr;
        fx->getEngineEffect(&again, true);
        EXPECT_EQ(again, context);
        again->Release();
        auto* counting = static_cast<EkFxCountingContext*>(context);
        // The test still holds its own reference, so the counter can be read after the instance
        // has let go of the context.
        fx->releaseEngineEffects(c.context ? &project : nullptr);
        // The second call must add nothing to either count.
        fx->releaseEngineEffects(&project);
        EXPECT_EQ(int(project.releasedOnVideoProcessor.size()), c.onVideoProcessor);
        EXPECT_EQ(counting->resourceReleases, c.direct);
        context->Release();
        // Once released, an instance creates no new context even when asked to, and the getter
        // overwrites the old pointer with null.
        fx->getEngineEffect(&context, true);
        EXPECT_EQ(context, nullptr);
        EkLogCapture log;
        fx->release();
        EXPECT_TRUE(log.messages().empty());
    }
    // Every context must be gone after the loop, including those handed to a project, which is
    // destroyed at the end of each round.
    EXPECT_EQ(engine->aliveContexts, 0);
}

TEST_F(EkAppFxInstanceTest, AnUnreleasedVideoInstanceWarnsWhenDestroyed)
{
    for (bool video : {true, false}) {
        EkLogCapture log;
        (video ? desc : audioDesc).createInstance()->release();
        EXPECT_EQ(
            log.messages(),
            lines(video ? "A CEkAppFxInstance object was not destroyed before destruction!" : ""));
    }
}

TEST_F(EkAppFxInstanceTest, DescriptorValuesForOneIdAreAllWrittenButTheFirstAnswers)
{
    desc.setFixedEngineParamVal(100, SEkFxParamVal::fromInt(1), false);
    desc.setFixedEngineParamVal(100, SEkFxParamVal::fromInt(3), false);
    // The descriptor already has the values for 500 and 200 from its setup, so the two added for
    // 100 come after them in the output.
    CEkAppFxInstance* fx = desc.createInstance();
    EXPECT_EQ(fx->getIntVal("Level"), 1);
    // Aspect index 0 leaves the description file name without a suffix.
    EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, 0);
    fx->setupEffectSettings(settings);
    EXPECT_EQ(settings->calls, (std::vector<std::string>{
                                   "SetIntensityBlendFlag 0", "SetStringVal 500 fx/a.b/style.xml",
                                   "SetParamValue 200 type 2 0.75", "SetParamValue 100 type 1 1",
                                   "SetParamValue 100 type 1 3", "applyAssetPackageParams"}));
    settings->Release();
    fx->releaseEngineEffects(nullptr);
    fx->release();
}

TEST_F(EkAppFxInstanceTest, DerivedValuesAndTheRegionContext)
{
    // A descriptor that keeps "Amount" at a tenth of "Level".
    class DerivingDesc : public EkFxTestDesc {
    public:
        using EkFxTestDesc::EkFxTestDesc;
        void onParamChanged(const CEkByteArray& name, const SEkFxParamVal& value,
                            std::map<CEkByteArray, SEkFxParamVal>* derived) override
        {
            // Called with the value that was set; what it puts into the map is stored on the
            // instance as well. Level 3 gives 3 / 10.0 = 0.3, which takes the place of the
            // descriptor's 0.75 for "Amount".
            if (name == CEkByteArray("Level"))
                (*derived)[CEkByteArray("Amount")] =
                    SEkFxParamVal::fromFloat(value.intValue() / 10.0);
        }
    };
    DerivingDesc deriving(defineTestParams);
    deriving.init(engine);
    CEkAppFxInstance* fx = deriving.createInstance();
    fx->setIntVal("Level", 3);
    EXPECT_DOUBLE_EQ(fx->getFloatVal("Amount"), 0.3);

    // The region context comes from the storyboard descriptor the caller passes.
    IEkEffectContext* region = nullptr;
    // Without a descriptor there is nothing to create a context from, so the pointer stays null
    // even with true.
    fx->getRegionEffect(nullptr, &region, true);
    EXPECT_EQ(region, nullptr);
    fx->getRegionEffect(engine, &region, true);
    ASSERT_NE(region, nullptr);
    IEkEffectContext* effect = nullptr;
    // The region context is kept apart from the effect's own: creating one must not create the
    // other.
    fx->getEngineEffect(&effect, false);
    EXPECT_EQ(effect, nullptr);
    // Releases the region context too. With no project passed, its resources are released
    // directly, hence the count of 1.
    fx->releaseEngineEffects(nullptr);
    EXPECT_EQ(static_cast<EkFxCountingContext*>(region)->resourceReleases, 1);
    region->Release();
    fx->release();
}
