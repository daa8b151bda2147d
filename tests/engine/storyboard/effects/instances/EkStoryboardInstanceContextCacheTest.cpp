/*
 * Tests the cache that maps each parsed storyboard effect to its instance context. A fake
 * descriptor factory records the engine effect names requested, and its descriptors create
 * counting contexts, fail on demand or work without a context. Failure budget and counters live in
 * the fixture, because the cache asks for a new descriptor on each attempt and the results must
 * outlast it. The tests follow a request through reuse, failure and retry, then check
 * notifications and the reference counts of shared expression variables.
 */
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"

#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/storyboard/effects/EkRecordingEngineEffect.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Counts the notifications the cache passes on.
class CCountingContext : public CEkBaseEffectContext {
public:
    // The counts belong to the fixture, so they can still be read after the cache and its contexts
    // are gone.
    explicit CCountingContext(IEkEffectDescriptor* descriptor, std::map<std::string, int>* counts)
        : CEkBaseEffectContext(descriptor), m_counts(counts)
    {
    }

protected:
    void resetState() override { ++(*m_counts)["notify"]; }
    void releaseResources() override { ++(*m_counts)["release"]; }
    void clearCachedResources() override { ++(*m_counts)["clear"]; }

private:
    // Borrowed, and shared by all counting contexts of a test, so the totals add up over contexts.
    std::map<std::string, int>* m_counts;
};

// A descriptor that works with a context (flag value 4) or not; its context
// creation fails while `failures` is above zero.
class CContextDesc : public CEkBaseEffectDescriptor {
public:
    CContextDesc(const char* name, bool withContext, int* failures,
                 std::map<std::string, int>* counts)
        : CEkBaseEffectDescriptor(name), m_withContext(withContext), m_failures(failures),
          m_counts(counts)
    {
    }
    // The two values differ only in the 4 that announces a context.
    int32_t getFlags() override { return m_withContext ? 0x7 : 0x3; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override
    {
        // Each failure uses up one unit, so a value of 2 fails two attempts and lets the third
        // through. The counter is shared through a pointer, as each attempt gets its own
        // descriptor.
        if (*m_failures > 0) {
            --*m_failures;
            return EkErrUnexpected;
        }
        *context = new CCountingContext(this, m_counts);
        return EkOk;
    }

private:
    bool m_withContext;
    int* m_failures;
    std::map<std::string, int>* m_counts;
};

class EkStoryboardInstanceContextCacheTest : public ::testing::Test {
protected:
    // "static frame" and "line refiner" work with contexts, every other
    // engine effect without.
    CEkStoryboardInstanceContextCache::DescriptorFactory factory()
    {
        // The function captures the fixture, so a cache holding it must not outlive the test; the
        // tests keep their caches local.
        return [this](const CEkByteArray& name, IEkEffectDescriptor** descriptor) {
            // Recorded on each call, so the list shows both the engine name chosen for a
            // storyboard type and how often the cache asked.
            m_requested.emplace_back(name.constData());
            const std::string text = name.constData();
            auto* made =
                new CContextDesc(name.constData(), text == "static frame" || text == "line refiner",
                                 &m_failures, &m_counts);
            EkInitEffectDescriptor(made, true);
            *descriptor = made;
        };
    }

    EkStoryboardEffectSnippets m_snippets;
    std::vector<std::string> m_requested;
    int m_failures = 0;
    std::map<std::string, int> m_counts;
};

TEST_F(EkStoryboardInstanceContextCacheTest, OneContextPerParsedEffectKeptAcrossRequests)
{
    CEkStoryboardInstanceContextCache cache(false, factory(), nullptr);
    // Two effects with identical text are still two parsed objects, and the cache tells them apart
    // by object, not by type or content.
    auto first = m_snippets.parse("<effect name='fastBlur'/>");
    auto twin = m_snippets.parse("<effect name='fastBlur'/>");
    CEkStoryboardEffectInstanceContext* context = cache.getInstanceContext(first.get());
    ASSERT_TRUE(context);
    EXPECT_EQ(cache.getInstanceContext(first.get()), context);
    EXPECT_NE(cache.getInstanceContext(twin.get()), context);
    EXPECT_EQ(cache.size(), 2u);
    // One descriptor request for each of the two effects; the repeated request for the first adds
    // none. The storyboard type "fastBlur" maps to the engine name "fast blur".
    EXPECT_EQ(m_requested, (std::vector<std::string>{"fast blur", "fast blur"}));
    // "fast blur" works without a context.
    EXPECT_EQ(context->getAttachedObject(), nullptr);
    // The context refers to the very effect object it was requested for, not to a copy.
    EXPECT_EQ(context->getEffectInfo(), first.get());
    EXPECT_EQ(cache.getInstanceContext(nullptr), nullptr);
}

TEST_F(EkStoryboardInstanceContextCacheTest, TypesWithoutAnEngineEffectGetBareContexts)
{
    // These types still need a context to read their parameters from, but it has no engine context
    // attached and the factory is not consulted.
    CEkStoryboardInstanceContextCache cache(false, factory(), nullptr);
    for (const char* type :
         {"wrapping", "hueColorCorrection", "transform", "alphaPattern", "edgeGlow", "vortex"}) {
        SCOPED_TRACE(type);
        auto effect = m_snippets.parse(std::string("<effect name='") + type + "'/>");
        CEkStoryboardEffectInstanceContext* context = cache.getInstanceContext(effect.get());
        ASSERT_TRUE(context);
        EXPECT_EQ(context->getAttachedObject(), nullptr);
    }
    // Checked after the loop, so it covers all six types at once.
    EXPECT_TRUE(m_requested.empty());
}

TEST_F(EkStoryboardInstanceContextCacheTest, FailedContextCreationIsTriedAgainNextTime)
{
    // The first argument is true here, and the attached context must report itself as shared
    // further down.
    CEkStoryboardInstanceContextCache cache(true, factory(), nullptr);
    auto effect = m_snippets.parse("<effect name='staticFrame'/>");
    // Two failures are set up, so the first two requests return null and the third succeeds.
    m_failures = 2;
    EXPECT_EQ(cache.getInstanceContext(effect.get()), nullptr);
    EXPECT_EQ(cache.getInstanceContext(effect.get()), nullptr);
    // Failures are not remembered; a stored null would block the retry.
    EXPECT_EQ(cache.size(), 0u);
    CEkStoryboardEffectInstanceContext* context = cache.getInstanceContext(effect.get());
    ASSERT_TRUE(context);
    IEkEffectContext* attached = context->getAttachedObject();
    ASSERT_TRUE(attached);
    EXPECT_TRUE(attached->IsShared());
    attached->Release();
    EXPECT_EQ(cache.getInstanceContext(effect.get()), context);
    // Two failed attempts and one success make three requests. The last lookup is answered from
    // the cache and adds none.
    EXPECT_EQ(m_requested.size(), 3u);
}

TEST_F(EkStoryboardInstanceContextCacheTest, NotificationsReachEveryEngineContext)
{
    {
        CEkStoryboardInstanceContextCache cache(false, factory(), nullptr);
        auto frame = m_snippets.parse("<effect name='staticFrame'/>");
        auto refiner = m_snippets.parse("<effect name='lineRefiner'/>");
        auto blur = m_snippets.parse("<effect name='fastBlur'/>");
        // Contexts are made on request, so each effect is asked for once before anything can be
        // notified.
        for (auto* effect : {frame.get(), refiner.get(), blur.get()})
            ASSERT_TRUE(cache.getInstanceContext(effect));
        cache.notifyAll();
        cache.clearAllCachedResources();
        cache.clearAllCachedResources();
        cache.releaseAllResources();
    }
    // The inner scope has ended, so anything counted while the cache was destroyed is included.
    // Two of the three effects have an engine context, as "fast blur" works without one, hence 2.
    EXPECT_EQ(m_counts["notify"], 2);
    // Clearing is passed on each time it is called: 2 calls * 2 contexts = 4.
    EXPECT_EQ(m_counts["clear"], 4);
    // Still 2 after the cache's destruction, so the explicit release is not repeated for the same
    // contexts.
    EXPECT_EQ(m_counts["release"], 2);
}

TEST_F(EkStoryboardInstanceContextCacheTest, PluginEffectsWithoutAHostGetNoContext)
{
    // The type is registered and parses, but no plug-in host has been created in this fixture to
    // make an instance.
    m_snippets.registry().insertType(new SEkStoryboardEffectDesc(
        SEkStoryboardEffectDesc::PluginKind, SEkStoryboardEffectDesc::Filter, "plugin:Nowhere"));
    CEkStoryboardInstanceContextCache cache(false, factory(), nullptr);
    auto effect = m_snippets.parse("<effect name='plugin:Nowhere'/>");
    EXPECT_EQ(cache.getInstanceContext(effect.get()), nullptr);
    EXPECT_EQ(cache.getInstanceContext(effect.get()), nullptr);
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(EkStoryboardInstanceContextCacheTest, ExpressionVariablesAreSharedAndEvaluated)
{
    // Starts with one reference, held by the test until the final release.
    auto* variables = new CEkExpressionVarCtx;
    variables->variables()[CEkString("gain")] = CEkVariant(4.0);
    {
        CEkStoryboardInstanceContextCache cache(false, factory(), variables);
        // The cache takes its own reference, which makes 2.
        EXPECT_EQ(variables->refCount(), 2);
        auto effect = m_snippets.parse(
            "<effect name='fastBlur'><param name='radius' value='expr:gain * 2'/></effect>");
        CEkStoryboardEffectInstanceContext* context = cache.getInstanceContext(effect.get());
        ASSERT_TRUE(context);
        // The instance context holds another reference, so the variables stay valid while it
        // evaluates expressions.
        EXPECT_EQ(variables->refCount(), 3);
        // gain is 4, so "gain * 2" gives 8. The fallback of 0 would show up if the expression were
        // not evaluated.
        EXPECT_EQ(context->getFloatParam(CEkString("radius"), 0.0), 8.0);
    }
    // Destroying the cache gives back both its own reference and that of its context, leaving the
    // test's.
    EXPECT_EQ(variables->refCount(), 1);
    variables->release();
}

} // namespace
