/*
 * Looks up built-in effects by name through free functions and checks the result code together
 * with what was written to the output pointer. The tests work on shared registered tables, so each
 * one starts by registering the test effects and none may depend on another having run first.
 * Video and audio effects have separate lookups, and a created object belongs to the caller, who
 * must release it. The last test adds rows of its own to the video table and checks that they
 * change nothing.
 */
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(EkBuiltinEffectRegistryTest, LookupsAreExactAndCaseSensitive)
{
    EkRegisterTestEffects();
    struct {
        const char* name;
        EkResult result;
    } lookups[] = {
        {"test gpu", EkOk},           {"Test Gpu", EkErrNotFound}, {"test gpu ", EkErrNotFound},
        {"test gp", EkErrNotFound},   {"", EkErrNotFound},         {"test audio", EkErrNotFound},
        {"Fast Blur", EkErrNotFound},
    };
    // The near misses differ from a registered name in case, by a trailing space or by a missing
    // last letter. "test audio" does exist, but only for the audio lookup further down.
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.name);
        // A new capture for each lookup, so the text compared below comes from this one call.
        EkLogCapture log;
        IEkEffectDescriptor* descriptor = nullptr;
        EXPECT_EQ(EkCreateVideoEffectDescriptor(lookup.name, &descriptor), lookup.result);
        // The pointer starts null, so this also catches a failed lookup that still writes a
        // descriptor.
        EXPECT_EQ(descriptor != nullptr, lookup.result == EkOk);
        if (descriptor)
            descriptor->Release();
        // The callers log, not the registry.
        EXPECT_EQ(log.text(), "");
    }
    IEkEffectDescriptor* descriptor = nullptr;
    EXPECT_EQ(EkCreateAudioEffectDescriptor("test gpu", &descriptor), EkErrNotFound);
    ASSERT_EQ(EkCreateAudioEffectDescriptor("test audio", &descriptor), EkOk);
    EXPECT_FALSE(descriptor->IsVideoEffect());
    descriptor->Release();
}

TEST(EkBuiltinEffectRegistryTest, NullArgumentsAreRefused)
{
    EkRegisterTestEffects();
    IEkVideoEffectResourceManager* manager = EkCreateTestResourceManager();
    IEkEffectDescriptor* descriptor = nullptr;
    IEkVideoEffect* effect = nullptr;
    IEkAudioEffect* audio = nullptr;
    // Passed through to the entry untouched: the registry never reads it.
    auto* allocator = reinterpret_cast<IEkAudioSamplesAllocator*>(manager);
    // Each refused call has one null argument and is otherwise well formed, so the null alone must
    // cause the result.
    EXPECT_EQ(EkCreateVideoEffectDescriptor(nullptr, &descriptor), EkErrNullPointer);
    EXPECT_EQ(EkCreateVideoEffectDescriptor("test gpu", nullptr), EkErrNullPointer);
    EXPECT_EQ(EkCreateAudioEffectDescriptor(nullptr, &descriptor), EkErrNullPointer);
    EXPECT_EQ(EkCreateVideoEffect(nullptr, manager, true, &effect), EkErrNullPointer);
    EXPECT_EQ(EkCreateVideoEffect("test gpu", manager, true, nullptr), EkErrNullPointer);
    EXPECT_EQ(EkCreateAudioEffect("test audio", nullptr, &audio), EkErrNullPointer);
    EXPECT_EQ(EkCreateAudioEffect(nullptr, allocator, &audio), EkErrNullPointer);
    EXPECT_EQ(EkCreateAudioEffect("test audio", allocator, nullptr), EkErrNullPointer);
    // With everything given, the entry's own answer comes back.
    EXPECT_EQ(EkCreateAudioEffect("test audio", allocator, &audio), EkErrNotImplemented);
    EXPECT_EQ(EkCreateAudioEffect("test nothing", allocator, &audio), EkErrNotFound);
    EXPECT_EQ(EkCreateVideoEffect("", manager, true, &effect), EkErrNotFound);
    manager->Release();
}

TEST(EkBuiltinEffectRegistryTest, ResourceManagerMayBeMissingOnlyWithFlag0x10)
{
    EkRegisterTestEffects();
    // Starts as a non-null junk value, its own address. It must not be used until the successful
    // creation below has overwritten it.
    IEkVideoEffect* effect = reinterpret_cast<IEkVideoEffect*>(&effect);
    EXPECT_EQ(EkCreateVideoEffect("test custom", nullptr, true, &effect), EkErrNullPointer);
    EXPECT_EQ(EkCreateVideoEffect("test gpu", nullptr, true, &effect), EkErrNullPointer);
    ASSERT_EQ(EkCreateVideoEffect("test hostless", nullptr, false, &effect), EkOk);
    IEkVideoEffectResourceManager* manager = nullptr;
    // Having no manager is not an error for this effect: the call succeeds and reports null.
    ASSERT_EQ(effect->GetResourceManager(&manager), EkOk);
    EXPECT_EQ(manager, nullptr);
    IEkEffectDescriptor* descriptor = nullptr;
    effect->GetDescriptor(&descriptor);
    // The effect holds the one other reference to its descriptor.
    EXPECT_EQ(descriptor->Release(), 1u);
    EXPECT_EQ(effect->Release(), 0u);
}

TEST(EkBuiltinEffectRegistryTest, FirstRowOfANameWins)
{
    EkRegisterTestEffects();
    const size_t before = EkRegisteredVideoEffectNames().size();
    // A row with a known name but null functions: if it replaced the first one, the creation below
    // could not succeed. Being static, the rows outlive the test, whatever pointers to them are
    // kept.
    static const SEkBuiltinVideoEffectEntry again[] = {
        {"test gpu", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    EkRegisterTestVideoEffects(EkBuiltinEffectRowsOf(again));
    // Neither the repeated name nor the null row adds a name.
    EXPECT_EQ(EkRegisteredVideoEffectNames().size(), before);
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("test gpu", &descriptor), EkOk);
    descriptor->Release();

    // Names come out in byte order, shorter first.
    const std::vector<CEkByteArray> names = EkRegisteredVideoEffectNames();
    // Strictly less, so a name listed twice would fail here too.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(EkByteArrayCompare(names[i - 1], names[i]), 0);
}

} // namespace
