#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Shape = EkTestFrame::Shape;

Shape hostShape()
{
    Shape shape;
    shape.pixelFormat = 10;
    shape.memoryLocation = EkMemoryLocationHost;
    return shape;
}

// A test effect with its own manager, settings and context, and frames.
class EkBaseVideoEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterTestEffects();
        m_manager = EkCreateTestResourceManager();
    }
    void TearDown() override
    {
        for (IUnknown* object : m_owned)
            object->Release();
        m_manager->Release();
    }

    EkTestVideoEffect* effect(const char* name)
    {
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, m_manager, true, &made), EkOk) << name;
        m_owned.push_back(made);
        return static_cast<EkTestVideoEffect*>(made);
    }
    IEkVideoFrame* frame(const Shape& shape)
    {
        auto* made = new EkTestFrame(shape);
        m_owned.push_back(static_cast<IEkVideoFrame*>(made));
        return made;
    }
    IEkEffectSettings* settingsOf(IEkVideoEffect* effect)
    {
        IEkEffectSettings* made = nullptr;
        EXPECT_EQ(effect->CreateSettings(&made), EkOk);
        m_owned.push_back(made);
        return made;
    }
    IEkEffectContext* contextOf(IEkVideoEffect* effect)
    {
        IEkEffectContext* made = nullptr;
        EXPECT_EQ(effect->CreateContext(false, &made), EkOk);
        m_owned.push_back(made);
        return made;
    }

    IEkVideoEffectResourceManager* m_manager = nullptr;
    std::vector<IUnknown*> m_owned;
};

// One render and what its check answers. Frames are GPU RGBA8, 64 x 32 at
// the origin, 1:1 and unscaled unless the case changes them.
enum RenderCheckParts { kNullInputs = 1, kNullOutput = 2, kSettings = 4, kContext = 8 };
struct RenderCheckCase {
    const char* effect;
    std::vector<Shape> inputs; // a width of -1 stands for a null input
    Shape output;
    int parts; // RenderCheckParts
    EkResult result;
    std::string message; // "" when the check is silent
};

Shape nullFrame()
{
    Shape shape;
    shape.rect.width = -1;
    return shape;
}

Shape with(void (*change)(Shape&))
{
    Shape shape;
    change(shape);
    return shape;
}

TEST_F(EkBaseVideoEffectTest, RenderChecksInOrder)
{
    const Shape gpu;
    const Shape host = hostShape();
    const Shape otherRect = with([](Shape& s) { s.rect.centerX = 2; });
    const Shape otherRatio = with([](Shape& s) { s.pixelAspectRatio = {2, 1}; });
    const Shape sameRatio = with([](Shape& s) { s.pixelAspectRatio = {2, 2}; });
    const Shape otherScale = with([](Shape& s) { s.proxyScale = {1, 2}; });
    const Shape rotated = with([](Shape& s) { s.displayRotation = 1; });
    const Shape hostFormat = with([](Shape& s) { s.pixelFormat = 10; });
    const Shape badFormatAndRect = with([](Shape& s) {
        s.pixelFormat = 10;
        s.rect.width = 8;
    });
    const std::string onput = "The onput frame's memory location is not matching! video effect=";
    const RenderCheckCase cases[] = {
        {"test gpu", {gpu}, gpu, kNullOutput | kSettings, EkErrNullPointer, ""},
        {"test gpu", {gpu}, host, kSettings, EkErrInvalidArg, onput + "test gpu"},
        {"test nulls", {host}, gpu, 0, EkErrInvalidArg, onput + "test nulls"},
        {"test plain", {gpu, gpu}, gpu, kSettings, EkErrInvalidArg, "Invalid input frame number!"},
        {"test plain", {}, gpu, kSettings, EkErrInvalidArg, "Invalid input frame number!"},
        {"test plain", {gpu}, gpu, kNullInputs | kSettings, EkErrNullPointer, ""},
        {"test custom",
         {gpu, nullFrame()},
         gpu,
         kSettings | kContext,
         EkErrInvalidArg,
         "The 1th input frame is null! video effect=test custom"},
        {"test gpu",
         {hostFormat},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's pixel format is not supported! video effect=test gpu"},
        {"test gpu",
         {badFormatAndRect},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's pixel format is not supported! video effect=test gpu"},
        {"test gpu",
         {with([](Shape& s) { s.memoryLocation = EkMemoryLocationHost; })},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's memory location is not matching! video effect=test gpu"},
        {"test gpu",
         {otherRect},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's image position is not equal to that of output frame! video "
         "effect=test gpu"},
        {"test plain", {otherRect}, gpu, kSettings, EkOk, ""},
        {"test gpu",
         {otherRatio},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's pixel apsect ratio is not equal to that of output frame! video "
         "effect=test gpu"},
        {"test gpu", {sameRatio}, gpu, kSettings, EkOk, ""},
        {"test plain", {otherRatio}, gpu, kSettings, EkOk, ""},
        {"test gpu",
         {otherScale},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's proxy scale is not equal to that of output frame! video "
         "effect=test gpu"},
        {"test custom",
         {gpu, otherScale},
         gpu,
         kSettings | kContext,
         EkErrInvalidArg,
         "The 1th input frame's proxy scale is not equal to that of output frame! video "
         "effect=test custom"},
        {"test plain",
         {rotated},
         gpu,
         kSettings,
         EkErrInvalidArg,
         "The 0th input frame's display rotation property is not equal to that of output frame! "
         "video effect=test plain"},
        {"test gpu",
         {gpu},
         gpu,
         0,
         EkErrNullPointer,
         "Effect settings object is missing! video effect=test gpu"},
        {"test custom",
         {gpu},
         gpu,
         0,
         EkErrNullPointer,
         "Effect settings object is missing! video effect=test custom"},
        {"test custom",
         {gpu},
         gpu,
         kSettings,
         EkErrNullPointer,
         "Effect context object is missing! video effect=test custom"},
        {"test gpu", {gpu}, gpu, kSettings, EkOk, ""},
        {"test custom", {gpu, gpu}, gpu, kSettings | kContext, EkOk, ""},
        {"test nulls", {nullFrame(), host, nullFrame()}, host, 0, EkOk, ""},
    };
    for (const RenderCheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + ": " + c.message);
        EkTestVideoEffect* target = effect(c.effect);
        std::vector<IEkVideoFrame*> inputs;
        for (const Shape& shape : c.inputs)
            inputs.push_back(shape.rect.width < 0 ? nullptr : frame(shape));
        IEkVideoFrame* output = (c.parts & kNullOutput) ? nullptr : frame(c.output);
        IEkEffectSettings* settings = (c.parts & kSettings) ? settingsOf(target) : nullptr;
        IEkEffectContext* context = (c.parts & kContext) ? contextOf(target) : nullptr;

        EkLogCapture log;
        EXPECT_EQ(target->Render((c.parts & kNullInputs) ? nullptr : inputs.data(),
                                 uint32_t(inputs.size()), output, settings, context, 0),
                  c.result);
        if (c.message.empty()) {
            EXPECT_EQ(log.text(), "");
        }
        else {
            EXPECT_EQ(log.messages().size(), 1u) << log.text();
            EXPECT_EQ(log.text(), c.message + "\n");
        }
        EXPECT_EQ(target->renders, EkSucceeded(c.result) ? 1 : 0);

        // Render mode -1 renders without any check.
        log.clear();
        if (!(c.parts & kNullInputs) && output) {
            EXPECT_EQ(target->Render(inputs.data(), uint32_t(inputs.size()), output, settings,
                                     context, -1),
                      EkOk);
        }
        EXPECT_EQ(log.text(), "");
    }
}

TEST_F(EkBaseVideoEffectTest, OutputRectMapsInputsIntoTheOutputGeometry)
{
    EkTestVideoEffect* gpu = effect("test gpu");
    IEkEffectSettings* settings = settingsOf(gpu);
    IEkVideoFrame* input = frame(with([](Shape& s) { s.rect = {64, 32, 4, 2}; }));
    const SEkRational square = {1, 1}, wide = {2, 1}, half = {1, 2}, flat = {0, 1};
    struct {
        SEkRational ratio, scale;
        SEkImagePosition rect;
    } mappings[] = {
        {square, square, {64, 32, 4, 2}},
        {wide, square, {32, 32, 2, 2}},
        {square, half, {32, 16, 2, 1}},
        {wide, half, {16, 16, 1, 1}},
    };
    for (const auto& m : mappings) {
        SEkImagePosition rect;
        ASSERT_EQ(gpu->GetOutputRect(&input, 1, settings, 0, &m.ratio, &m.scale, &rect), EkOk);
        EXPECT_EQ(rect.width, m.rect.width);
        EXPECT_EQ(rect.height, m.rect.height);
        EXPECT_EQ(rect.centerX, m.rect.centerX);
        EXPECT_EQ(rect.centerY, m.rect.centerY);
    }

    EkLogCapture log;
    SEkImagePosition rect;
    EXPECT_EQ(gpu->GetOutputRect(&input, 1, settings, 0, &flat, &square, &rect), EkErrInvalidArg);
    EXPECT_EQ(gpu->GetOutputRect(&input, 1, settings, 0, &square, &flat, &rect), EkErrInvalidArg);
    EXPECT_EQ(gpu->GetOutputRect(&input, 1, settings, 0, nullptr, &square, &rect),
              EkErrNullPointer);
    EXPECT_EQ(gpu->GetOutputRect(&input, 1, settings, 0, &square, &square, nullptr),
              EkErrNullPointer);
    EXPECT_EQ(gpu->GetOutputRect(&input, 1, nullptr, 0, &square, &square, &rect), EkErrNullPointer);
    EXPECT_EQ(log.text(), "");

    // All inputs null: no rectangle to decide from.
    EkTestVideoEffect* nulls = effect("test nulls");
    IEkVideoFrame* none[] = {nullptr};
    EXPECT_EQ(nulls->GetOutputRect(none, 1, nullptr, 0, &square, &square, &rect), EkErrInvalidArg);
    SEkRational ratio;
    EXPECT_EQ(nulls->GetOutputPixelAspectRatio(none, 1, nullptr, 0, &ratio), EkErrInvalidArg);
    EXPECT_EQ(nulls->GetOutputPixelFormat(none, 1, nullptr, 0), -1);
}

TEST_F(EkBaseVideoEffectTest, QueriesCheckInputsAndSettings)
{
    EkTestVideoEffect* gpu = effect("test gpu");
    IEkEffectSettings* settings = settingsOf(gpu);
    IEkVideoFrame* input = frame(with([](Shape& s) {
        s.pixelFormat = 13;
        s.pixelAspectRatio = {4, 3};
    }));
    IEkVideoFrame* hostFormat = frame(hostShape());

    uint32_t index = 7;
    EXPECT_FALSE(gpu->IsIdentity(&input, 1, settings, nullptr, 0, nullptr));
    EXPECT_FALSE(gpu->IsIdentity(&input, 1, settings, nullptr, 0, &index));
    EXPECT_EQ(gpu->GetOutputPixelFormat(&input, 1, settings, 0), 13);
    SEkRational ratio;
    ASSERT_EQ(gpu->GetOutputPixelAspectRatio(&input, 1, settings, 0, &ratio), EkOk);
    EXPECT_EQ(ratio.num, 4);
    EXPECT_EQ(gpu->GetOutputPixelAspectRatio(&input, 1, settings, 0, nullptr), EkErrNullPointer);

    const std::string missing = "Effect settings object is missing! video effect=test gpu\n";
    EkLogCapture log;
    EXPECT_FALSE(gpu->IsIdentity(&input, 1, nullptr, nullptr, 0, &index));
    EXPECT_EQ(log.text(), missing);
    log.clear();
    EXPECT_EQ(gpu->GetOutputPixelFormat(&input, 1, nullptr, 0), -1);
    EXPECT_EQ(log.text(), missing);
    log.clear();
    EXPECT_EQ(gpu->GetOutputPixelAspectRatio(&input, 1, nullptr, 0, &ratio), EkErrNullPointer);
    EXPECT_EQ(log.text(), missing);
    log.clear();
    EXPECT_EQ(gpu->GetOutputPixelFormat(&hostFormat, 1, settings, 0), -1);
    EXPECT_EQ(log.text(),
              "The 0th input frame's pixel format is not supported! video effect=test gpu\n");
    log.clear();
    IEkVideoFrame* two[] = {input, input};
    EXPECT_EQ(gpu->GetOutputPixelFormat(two, 2, settings, 0), -1);
    EXPECT_EQ(gpu->GetOutputPixelAspectRatio(nullptr, 1, settings, 0, &ratio), EkErrNullPointer);
    EXPECT_EQ(log.text(), "Invalid input frame number!\n");
}

TEST_F(EkBaseVideoEffectTest, SupportedFormatsPerInput)
{
    EkTestVideoEffect* wide = effect("test wide");
    std::vector<int32_t> formats = {99};
    wide->GetSupportedPixelFormats(31, &formats);
    EXPECT_EQ(formats, (std::vector<int32_t>{12, 13}));
    EkLogCapture log;
    wide->GetSupportedPixelFormats(32, &formats);
    EXPECT_TRUE(formats.empty());
    EXPECT_EQ(log.text(), "Input frame index out of bound\n");
    wide->GetSupportedPixelFormats(0, nullptr);
}

TEST_F(EkBaseVideoEffectTest, RendererComesUpOnceAndAgainAfterFailureOrRelease)
{
    EkTestVideoEffect* gpu = effect("test gpu");
    IEkEffectSettings* settings = settingsOf(gpu);
    IEkVideoFrame* input = frame(Shape());
    IEkVideoFrame* output = frame(Shape());
    gpu->initRendererFailures = 1;

    EkLogCapture log;
    EXPECT_EQ(gpu->Render(&input, 1, output, settings, nullptr, 0), EkErrNoRenderContext);
    EXPECT_EQ(log.text(), "InitRenderer() failed for video effect test gpu\n");
    EXPECT_EQ(gpu->renders, 0);
    EXPECT_EQ(gpu->Render(&input, 1, output, settings, nullptr, 0), EkOk);
    EXPECT_EQ(gpu->Render(&input, 1, output, settings, nullptr, 0), EkOk);
    EXPECT_EQ(gpu->initRendererCalls, 2);
    EXPECT_EQ(gpu->renders, 2);

    gpu->ReleaseRenderer();
    gpu->ReleaseRenderer();
    EXPECT_EQ(gpu->rendererReleases, 1);
    gpu->WarmUp();
    EXPECT_EQ(gpu->initRendererCalls, 3);
}

TEST_F(EkBaseVideoEffectTest, WarmUpReachesDependentsAndStopsOnFailure)
{
    EkTestVideoEffect* parent = effect("test parent");
    EkTestVideoEffect* child = effect("test child");
    EkTestVideoEffect* other = effect("test grandchild");
    parent->AddDependentEffect(CEkByteArray("test child"), child);
    parent->AddDependentEffect(CEkByteArray("test child"), other); // the first one stays
    parent->AddDependentEffect(CEkByteArray("test null"), nullptr);

    IEkVideoEffect* found = nullptr;
    parent->GetDependentEffect(CEkByteArray("test child"), &found);
    EXPECT_EQ(found, static_cast<IEkVideoEffect*>(child));
    found->Release();
    parent->GetDependentEffect(CEkByteArray("test null"), &found);
    EXPECT_EQ(found, nullptr);
    parent->GetDependentEffect(CEkByteArray("test child"), nullptr);

    parent->initRendererFailures = 1;
    EkTestVideoEffect::warmUpOrder().clear();
    parent->WarmUp();
    EXPECT_EQ(parent->warmUps, 0);
    EXPECT_EQ(child->warmUps, 0);

    parent->WarmUp();
    EXPECT_EQ(parent->warmUps, 1);
    EXPECT_EQ(parent->pipelineBuilds, 1);
    EXPECT_EQ(child->warmUps, 1);
    EXPECT_EQ(child->initRendererCalls, 1);
    EXPECT_EQ(other->warmUps, 0);
    EXPECT_EQ(EkTestVideoEffect::warmUpOrder(),
              (std::vector<CEkByteArray>{CEkByteArray("test parent"), CEkByteArray("test child")}));
}

TEST_F(EkBaseVideoEffectTest, PreloadNeedsContextFlagContextAndSettings)
{
    EkTestVideoEffect* plain = effect("test plain");
    plain->PreloadResources(contextOf(effect("test custom")), settingsOf(plain), nullptr, false);
    EXPECT_EQ(plain->preloads, 0);
    EXPECT_EQ(plain->initRendererCalls, 0);

    EkTestVideoEffect* custom = effect("test custom");
    IEkEffectContext* context = contextOf(custom);
    EkLogCapture log;
    custom->PreloadResources(nullptr, settingsOf(custom), nullptr, false);
    EXPECT_EQ(log.text(), "");
    custom->PreloadResources(context, nullptr, nullptr, false);
    EXPECT_EQ(log.text(), "You must provice effect settings object! video effect=test custom\n");
    EXPECT_EQ(custom->preloads, 0);
    EXPECT_EQ(custom->initRendererCalls, 0);
    custom->PreloadResources(context, settingsOf(custom), nullptr, true);
    EXPECT_EQ(custom->preloads, 1);
    EXPECT_EQ(custom->initRendererCalls, 1);
}

TEST_F(EkBaseVideoEffectTest, ContextsReleaseResourcesOnce)
{
    EkTestVideoEffect* custom = effect("test custom");
    auto* context = static_cast<EkTestContext*>(contextOf(custom));
    EXPECT_FALSE(context->IsShared());
    context->ReleaseResources();
    context->ReleaseResources();
    context->ResetState();
    context->ResetState();
    context->ClearCachedResources();
    EXPECT_EQ(context->releases, 1);
    EXPECT_EQ(context->resets, 2);
    EXPECT_EQ(context->clears, 1);
    EXPECT_EQ(context->GetDescriptor(nullptr), EkErrNullPointer);
    void* queried = nullptr;
    ASSERT_EQ(context->QueryInterface(EkIID_IEkEffectContext, &queried), EkOk);
    EXPECT_EQ(queried, static_cast<IEkEffectContext*>(context));
    context->Release();
}

TEST_F(EkBaseVideoEffectTest, ContextsOnlyWithTheContextFlag)
{
    EkTestVideoEffect* gpu = effect("test gpu");
    IEkEffectContext* context = reinterpret_cast<IEkEffectContext*>(this);
    EXPECT_EQ(gpu->CreateContext(true, &context), EkErrNotImplemented);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(gpu->CreateContext(true, nullptr), EkErrNullPointer);

    EkTestVideoEffect* custom = effect("test custom");
    ASSERT_EQ(custom->CreateContext(true, &context), EkOk);
    EXPECT_TRUE(context->IsShared());
    context->Release();
}

TEST_F(EkBaseVideoEffectTest, BindingKeepsDescriptorInfoAndManager)
{
    EkTestVideoEffect* custom = effect("test custom");
    SEkEffectInfo info;
    ASSERT_EQ(custom->GetInfo(&info), EkOk);
    EXPECT_EQ(info.name, CEkByteArray("test custom"));
    EXPECT_EQ(info.flags, 0x87);
    EXPECT_EQ(info.maxInputCount, 2);
    EXPECT_EQ(custom->GetInfo(nullptr), EkErrNullPointer);
    IEkVideoEffectResourceManager* manager = nullptr;
    ASSERT_EQ(custom->GetResourceManager(&manager), EkOk);
    EXPECT_EQ(manager, static_cast<IEkVideoEffectResourceManager*>(m_manager));
    manager->Release();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(custom->GetDescriptor(&descriptor), EkOk);
    EXPECT_NE(descriptor, nullptr);
    descriptor->Release();
    EXPECT_EQ(custom->GetDescriptor(nullptr), EkErrNullPointer);
    EXPECT_EQ(custom->CreateSettings(nullptr), EkErrNullPointer);
    EXPECT_EQ(custom->ReservedQuery(), 0);
    EXPECT_EQ(custom->AnalyzeSettings(nullptr, nullptr, true), 0);
    void* queried = nullptr;
    ASSERT_EQ(custom->QueryInterface(EkIID_IEkVideoEffect, &queried), EkOk);
    static_cast<IEkVideoEffect*>(queried)->Release();
}

} // namespace
