#include "tests/engine/effects/framework/EkTestEffects.h"

#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "tests/engine/effects/framework/EkFitTestEffects.h"

namespace {

class EkTestParamsDesc : public EkTestEffectDesc<0x03> {
public:
    using EkTestEffectDesc::EkTestEffectDesc;

protected:
    void defineParameters() override
    {
        defineIntParam(100, 10, 0, 100);
        defineFloatParam(200, 0.5, -10.0, 10.0);
        defineBooleanParam(300, true);
        defineMenuParam(400, 1, 3);
        defineStringParam(500, 2, CEkString("a.png"));
        defineColorParam(600, {1.0f, 0.5f, 0.25f, 1.0f});
        definePosition2DParam(700, 0.5f, 0.25f);
        definePosition3DParam(800, 1.0f, 2.0f, 3.0f);
        defineObjectParam(900, nullptr);
        defineIntArrayParam(-100);
        defineFloatArrayParam(-200);
    }
};

// A descriptor whose dependents are the given names.
template <const char* const* Names, size_t Count, int32_t Flags = 0x03>
class EkTestDependingDesc : public EkTestEffectDesc<Flags> {
public:
    using EkTestEffectDesc<Flags>::EkTestEffectDesc;
    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override
    {
        for (size_t i = 0; i < Count; ++i)
            names->push_back(CEkByteArray(Names[i]));
    }
};

constexpr const char* kParentNeeds[] = {"test child", "test missing"};
constexpr const char* kChildNeeds[] = {"test grandchild"};
constexpr const char* kAudioParentNeeds[] = {"test audio"};

template <typename Desc>
constexpr SEkBuiltinVideoEffectEntry videoRow(const char* name)
{
    return {name, EkCreateBuiltinVideoEffectDescriptor<Desc>,
            EkCreateBuiltinVideoEffect<EkTestVideoEffect, Desc>};
}

// The audio base comes with the audio effects; the tests only see that the
// registry passes the arguments through.
EkResult createNoAudioEffect(const char*, IEkAudioSamplesAllocator*, IEkAudioEffect** effect)
{
    *effect = nullptr;
    return EkErrNotImplemented;
}

// A helper of the resource manager that says what happens to it.
class EkTestHelperEffect : public EkTestHelperRenderingEffect {
public:
    ~EkTestHelperEffect() override { record("destroyed"); }

protected:
    void releaseRenderer() override
    {
        EkTestHelperRenderingEffect::releaseRenderer();
        record("ReleaseRenderer");
    }
    void releaseCachedResources() override { record("ReleaseCachedResources"); }

private:
    void record(const char* event)
    {
        EkTestLifecycleEvents().push_back(std::string(info().name.constData()) + " " + event);
    }
};

EkResult createTestHelperEffect(const char* name, IEkVideoEffectResourceManager* manager,
                                bool threadCheck, IEkVideoEffect** effect)
{
    if (EkTestHelperCreationFailures() > 0) {
        --EkTestHelperCreationFailures();
        return EkErrOutOfMemory;
    }
    return EkCreateBuiltinVideoEffect<EkTestHelperEffect, EkTestFastBlurDesc>(name, manager,
                                                                              threadCheck, effect);
}

const SEkBuiltinVideoEffectEntry kVideoRows[] = {
    videoRow<EkTestEffectDesc<0xE3>>("test gpu"),
    videoRow<EkTestEffectDesc<0x03>>("test plain"),
    videoRow<EkTestEffectDesc<0x08, 1, 3>>("test nulls"),
    videoRow<EkTestEffectDesc<0x87, 1, 2>>("test custom"),
    videoRow<EkTestEffectDesc<0x13>>("test hostless"),
    videoRow<EkTestParamsDesc>("test params"),
    videoRow<EkTestDependingDesc<kParentNeeds, 2>>("test parent"),
    videoRow<EkTestDependingDesc<kChildNeeds, 1>>("test child"),
    videoRow<EkTestEffectDesc<0x03>>("test grandchild"),
    videoRow<EkTestEffectDesc<0xE3, 1, 32>>("test wide"),
    {"fast blur", EkCreateBuiltinVideoEffectDescriptor<EkTestFastBlurDesc>, createTestHelperEffect},
};

const SEkBuiltinAudioEffectEntry kAudioRows[] = {
    {"test audio", EkCreateBuiltinAudioEffectDescriptor<EkTestEffectDesc<0x01>>,
     createNoAudioEffect},
    {"test audio parent",
     EkCreateBuiltinAudioEffectDescriptor<EkTestDependingDesc<kAudioParentNeeds, 1, 0x01>>,
     createNoAudioEffect},
};

} // namespace

void EkTestVideoEffect::getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats)
{
    if (info().flags & EkVideoEffectGpu)
        *formats = {12, 13};
    else
        *formats = {10};
}

EkResult EkTestVideoEffect::InitRenderer()
{
    ++initRendererCalls;
    if (initRendererFailures > 0) {
        --initRendererFailures;
        return EkErrNoRenderContext;
    }
    return EkOk;
}

void EkTestVideoEffect::warmUp()
{
    ++warmUps;
    warmUpOrder().push_back(info().name);
}

std::vector<std::string>& EkTestLifecycleEvents()
{
    static std::vector<std::string> events;
    return events;
}

int& EkTestHelperCreationFailures()
{
    static int failures = 0;
    return failures;
}

void EkRegisterTestEffects()
{
    static const bool registered = [] {
        EkRegisterTestVideoEffects(EkBuiltinEffectRowsOf(kVideoRows));
        EkRegisterTestAudioEffects(EkBuiltinEffectRowsOf(kAudioRows));
        return true;
    }();
    (void)registered;
}

const std::vector<const char*>& EkTestEffectNames()
{
    static const std::vector<const char*> names = [] {
        std::vector<const char*> all;
        for (const auto& row : kVideoRows)
            all.push_back(row.name);
        for (const auto& row : kAudioRows)
            all.push_back(row.name);
        return all;
    }();
    return names;
}

IEkEffectDescriptor* EkCreateTestParamsDescriptor()
{
    IEkEffectDescriptor* descriptor = nullptr;
    EkCreateBuiltinVideoEffectDescriptor<EkTestParamsDesc>("test params", &descriptor);
    return descriptor;
}
