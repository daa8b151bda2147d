// "plugin video fx" on llvmpipe through EkRenderVideoEffect, driving the
// test plug-ins that draw with their own GL calls.
#include "engine/effects/framework/plugins/EkPluginVideoAppFxDesc.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffectContext.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/effects/framework/plugins/EkPluginGpuFixture.h"
#include "tests/engine/effects/framework/plugins/XfxpTestBundles.h"

namespace {

// One use of a plug-in as the application makes it: its application
// descriptor and instance, and the engine context running the plug-in.
struct SPluginUse {
    // Members are destroyed after the destructor's body, so the descriptor outlives both the
    // context and the application instance.
    std::unique_ptr<CEkPluginVideoAppFxDesc> desc;
    CEkPluginVideoAppFxInstance* app = nullptr;
    IEkEffectContext* context = nullptr;

    CXfxpVideoEffectInstance* plugin() const { return app->pluginInstance(); }
    // The context goes first, because its ReleaseResources ends the plug-in instance that the
    // application instance refers to. Both pointers may be null: a test that releases app early
    // sets it to null to prevent a second release here.
    ~SPluginUse()
    {
        if (context) {
            context->ReleaseResources();
            context->Release();
        }
        if (app)
            app->release();
    }
};

class EkPluginVideoEffectTest : public EkPluginGpuFixture {
protected:
    // The host is loaded after the base set-up, so the render context and allocators exist before
    // any plug-in does. The count of five proves that no bundle was refused, since findPlugin
    // would otherwise give a null entry later.
    void SetUp() override
    {
        EkPluginGpuFixture::SetUp();
        host = EkXfxpLoadHost(
            {"xfxp_invert", "xfxp_invert_oriented", "xfxp_crossfade", "xfxp_keeper", "xfxp_probe"});
        ASSERT_EQ(host->pluginCount(), 5u);
        probe = EkXfxpProbeState();
        ASSERT_NE(probe, nullptr);
        // Clears the counters and recorded values, so that what a test reads was written during
        // that test.
        std::memset(probe, 0, sizeof *probe);
    }

    // Follows the application's order: the descriptor is initialised from the effect's own engine
    // descriptor, the application instance is made from it, and onEngineEffectCreated then joins
    // that instance to the new context. Without the last step the context would have no plug-in to
    // run. Tests hold the result in a local variable, so it is gone before TearDown and before the
    // host member is destroyed.
    std::unique_ptr<SPluginUse> use(const char* identifier, IEkVideoEffect* effect)
    {
        auto made = std::make_unique<SPluginUse>();
        made->desc = std::make_unique<CEkPluginVideoAppFxDesc>(host->findPlugin(identifier));
        IEkEffectDescriptor* engine = nullptr;
        effect->GetDescriptor(&engine);
        EXPECT_TRUE(made->desc->initPlugin(engine));
        engine->Release();
        made->app = static_cast<CEkPluginVideoAppFxInstance*>(made->desc->createInstance());
        EXPECT_NE(made->app, nullptr);
        effect->CreateContext(false, &made->context);
        made->app->onEngineEffectCreated(made->context);
        return made;
    }

    XfxpHostPtr host;
    XfxpProbeState* probe = nullptr;
};

// Fills an RGBA frame with opaque, varying colours so that swapped channels or rows show up. Byte
// 1 is 37, byte 7 is an alpha and so 255, and byte 8 is 296 % 251 = 45.
EkBytes pattern(int width, int height)
{
    EkBytes bytes(size_t(width) * height * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i % 4 == 3 ? 255 : (i * 37) % 251);
    return bytes;
}

} // namespace

TEST_F(EkPluginVideoEffectTest, TheFilterInvertsAKnownFrameExactly)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto invert = use("Invert", fx);
    const EkBytes input = pattern(7, 5);
    IEkVideoFrame* out =
        render(fx, {gpuFrame(7, 5, input)}, settings(fx, 0, 1000), invert->context);
    ASSERT_NE(out, nullptr);
    const EkBytes drawn = download(out);
    ASSERT_EQ(drawn.size(), input.size());
    // Colour bytes are inverted and alpha is left as it was: byte 1 goes from 37 to 218, byte 3
    // stays 255. The comparison allows no rounding error.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(drawn[i], i % 4 == 3 ? input[i] : 255 - input[i]) << i;
    EXPECT_TRUE(invert->plugin()->isInitialised());
    // After the render no frame may stay registered or attached to a pin, or the plug-in instance
    // would hold on to the input.
    EXPECT_EQ(invert->plugin()->pinFrameCount(), 0u);
    EXPECT_EQ(invert->plugin()->findPin("Source")->videoFrame(), nullptr);
}

TEST_F(EkPluginVideoEffectTest, TheTransitionMixesByTheFramesProgress)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto fade = use("CrossFade", fx);
    EXPECT_TRUE(fade->desc->isTransition());
    // Even a keyframed "Progress" gives way to the frame's progress.
    fade->app->setKeyframe("Progress", 0, SEkFxParamVal::fromFloat(0.9));
    // The mix is 200 * 0.75 + 40 * 0.25 = 160 in each byte. Had the keyframed 0.9 been used, the
    // result would be 20 + 36 = 56.
    fade->plugin()->setProgress(0.25);
    IEkVideoFrame* from = gpuFrame(4, 4, EkBytes(64, 200));
    IEkVideoFrame* to = gpuFrame(4, 4, EkBytes(64, 40));
    const EkBytes drawn = download(render(fx, {from, to}, settings(fx, 0, 1000), fade->context));
    EXPECT_EQ(drawn, EkBytes(64, 160));
}

TEST_F(EkPluginVideoEffectTest, ValuesTimesAndFramesReachThePlugin)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto probed = use("Probe", fx);
    CEkPluginVideoAppFxInstance* app = probed->app;
    // The render time of 1000000 lies halfway between the two keys, so Count is interpolated to
    // 10.
    app->setKeyframe("Count", 0, SEkFxParamVal::fromInt(0));
    app->setKeyframe("Count", 2000000, SEkFxParamVal::fromInt(20));
    app->setParamVal("Amount", SEkFxParamVal::fromFloat(0.5), false);
    app->setParamVal("Caption", SEkFxParamVal::fromString(CEkString("w\xc3\xb6rld")), false);
    app->setParamVal("Progress", SEkFxParamVal::fromInt(7), false);
    IEkVideoFrame* input = gpuFrame(5, 3, pattern(5, 3));
    render(fx, {input}, settings(fx, 1000000, 4000000), probed->context);
    // The plug-in notes failed checks in its shared state while it runs; they become test failures
    // here.
    for (int i = 0; i < probe->failureCount; ++i)
        ADD_FAILURE() << probe->failures[i];
    EXPECT_EQ(probe->actions[XfxpActionInitInstance], 1);
    EXPECT_EQ(probe->actions[XfxpActionRender], 1);
    EXPECT_EQ(probe->countStatus, XfxpStatusOk);
    EXPECT_EQ(probe->count, 10);
    EXPECT_EQ(probe->amount, 0.5);
    // Enabled, Mode and Tint were never set by this test, so these are the declared defaults
    // arriving at the plug-in. Mode arrives as the index of its item: 1 for Mid.
    EXPECT_EQ(probe->enabled, 1);
    EXPECT_EQ(probe->mode, 1);
    EXPECT_EQ(std::vector<double>(probe->tint, probe->tint + 4),
              (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_STREQ(probe->caption, "w\xc3\xb6rld");
    // A filter's own "Progress" keeps its type and value.
    EXPECT_EQ(probe->progressStatus, XfxpStatusOk);
    EXPECT_EQ(probe->progressInt, 7);
    // Engine times are in microseconds and the plug-in's in milliseconds, so an end of 4000000
    // becomes 4000. The instance holds the duration just during the render and answers 0
    // afterwards.
    EXPECT_EQ(probe->duration, 4000.0);
    EXPECT_EQ(probed->plugin()->duration(), 0.0);
    // The Source frame: bounds of width 5 centred at 0, RGBA8, its GL name.
    EXPECT_EQ(std::vector<int>(probe->bounds, probe->bounds + 4), (std::vector<int>{-2, -2, 3, 1}));
    EXPECT_EQ(probe->pixelCode, 0);
    EXPECT_EQ(probe->memoryLocation, 1);
    EXPECT_NE(probe->texture, 0);

    // A query at 1234.5678 ms reads the values at 1234567 µs.
    app->setKeyframe("Count", 1234567, SEkFxParamVal::fromInt(11));
    app->setKeyframe("Count", 1234568, SEkFxParamVal::fromInt(99));
    // The time is cut to whole microseconds: 1234567.8 becomes 1234567 and finds the key with 11.
    // Rounding would land on 1234568 and read 99.
    probed->plugin()->setCurrentTime(1234.5678);
    int count = 0;
    // queryParameterValue takes a va_list, which can only be built inside a variadic function,
    // hence this wrapper. The argument after the name is the address that receives the value and
    // must match the parameter's type.
    auto ask = [](CXfxpVideoEffectInstance* instance, const char* name, ...) {
        va_list args;
        va_start(args, name);
        const bool answered = instance->queryParameterValue(CEkByteArray(name), args);
        va_end(args);
        return answered;
    };
    ASSERT_TRUE(ask(probed->plugin(), "Count", &count));
    EXPECT_EQ(count, 11);
    // A null destination has to be refused instead of written through.
    EXPECT_FALSE(ask(probed->plugin(), "Count", static_cast<int*>(nullptr)));
    EkLogCapture log;
    EXPECT_FALSE(ask(probed->plugin(), "Nope", &count));
    EXPECT_TRUE(log.contains("Unknown parameter 'Nope' in plugin 'Probe'"));
    // Once the application instance is gone the callback answers false.
    CXfxpVideoEffectInstance* plugin = probed->plugin();
    // The extra reference keeps the plug-in instance valid after its application instance is
    // released, so the callback can still be asked.
    plugin->addRef();
    probed->app->release();
    probed->app = nullptr;
    EXPECT_FALSE(ask(plugin, "Count", &count));
    plugin->release();
}

TEST_F(EkPluginVideoEffectTest, IdentityAnswersNameAnInput)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto probed = use("Probe", fx);
    IEkVideoFrame* input = gpuFrame(4, 4, EkBytes(64, 1));
    struct Case {
        const char* answer;
        bool identity;
    };
    for (const Case& c : {Case{"Source", true}, Case{"SourceTo", false}, Case{"", false}}) {
        std::strcpy(probe->identityAnswer, c.answer);
        // A start value that is no valid index here, so the 0 expected for Source must have been
        // written by IsIdentity.
        uint32_t index = 9;
        // The plug-in answers with a pin name, and the effect has to turn it into an input index.
        // Source is the filter's one input, index 0; SourceTo belongs to transitions and matches
        // nothing here.
        EXPECT_EQ(fx->IsIdentity(&input, 1, settings(fx, 0, 1000), probed->context, 0, &index),
                  c.identity)
            << c.answer;
        if (c.identity) {
            EXPECT_EQ(index, 0u);
        }
    }
    EXPECT_EQ(probe->actions[XfxpActionInitInstance], 0) << "IsIdentity does not initialise";
}

TEST_F(EkPluginVideoEffectTest, AKeptPinFrameIsReportedOncePerRender)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto keeper = use("Keeper", fx);
    IEkVideoFrame* input = gpuFrame(4, 4, EkBytes(64, 30));
    EkLogCapture log;
    render(fx, {input}, settings(fx, 0, 1000), keeper->context);
    // The frame is dropped from the instance once reported, so the count is back to 0 and the
    // second render adds one line, not two.
    EXPECT_EQ(EkXfxpLineCount(log, "Pin video frame leaked!"), 1);
    EXPECT_EQ(keeper->plugin()->pinFrameCount(), 0u);
    render(fx, {input}, settings(fx, 0, 1000), keeper->context);
    EXPECT_EQ(EkXfxpLineCount(log, "Pin video frame leaked!"), 2);
    // Returning a frame after its leak was reported still gives it back.
    EXPECT_EQ(EkXfxpLineCount(log, "Try to unregister a non-exist pin video frame!"), 1);
}

TEST_F(EkPluginVideoEffectTest, InputsAreFlippedToTheOrientationThePluginAsks)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto oriented = use("InvertOriented", fx);
    const EkBytes input = pattern(3, 4);
    // An uploaded texture runs top down; the plug-in wants rendered order.
    IEkVideoFrame* frame = gpuFrame(3, 4, input);
    IEkVideoFrame* out = render(fx, {frame}, settings(fx, 0, 1000), oriented->context);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetTexture()->GetOrientation(), XraOrientationBottomUp);
    const EkBytes drawn = download(out);
    const size_t row = 3 * 4;
    for (size_t y = 0; y < 4; ++y)
        for (size_t x = 0; x < row; ++x) {
            // Output row y is drawn from input row 3 - y. The first output byte comes from
            // input[36], which is 1332 % 251 = 77, and is stored as 178.
            const uint8_t source = input[(3 - y) * row + x];
            ASSERT_EQ(drawn[y * row + x], x % 4 == 3 ? source : 255 - source) << y << "," << x;
        }
}

TEST_F(EkPluginVideoEffectTest, ReleasingTheContextEndsTheInstance)
{
    IEkVideoEffect* fx = effect("plugin video fx");
    auto probed = use("Probe", fx);
    render(fx, {gpuFrame(4, 4, EkBytes(64, 9))}, settings(fx, 0, 1000), probed->context);
    // Clearing caches reaches the plug-in but leaves its instance alive; ReleaseResources is what
    // cleans up and destroys it.
    probed->context->ClearCachedResources();
    EXPECT_EQ(probe->actions[XfxpActionReleaseCachedResources], 1);
    probed->context->ReleaseResources();
    EXPECT_EQ(probe->actions[XfxpActionCleanupInstance], 1);
    EXPECT_EQ(probe->actions[XfxpActionDestroyInstance], 1);
    // The destruction is immediate because the context is released on the thread that made the
    // host. SPluginUse calls ReleaseResources once more at the end, so a repeated call must be
    // accepted.
    EXPECT_EQ(host->liveInstanceCount(), 0u);
    // Without an instance the render fails and the output is transparent.
    EkLogCapture log;
    // The render helper still expects EkOk: a plug-in that cannot draw does not fail the whole
    // call but leaves a cleared frame of 64 zero bytes.
    IEkVideoFrame* out =
        render(fx, {gpuFrame(4, 4, EkBytes(64, 9))}, settings(fx, 0, 1000), probed->context);
    EXPECT_EQ(download(out), EkBytes(64, 0));
}
