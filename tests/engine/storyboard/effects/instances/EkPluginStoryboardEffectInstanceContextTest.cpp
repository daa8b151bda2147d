/*
 * Exercises storyboard effects backed by a real plug-in, from the parsed effect text to the values
 * the plug-in gets back. The cache turns an effect into an instance context, which ties an engine
 * effect context to an instance made by the plug-in host. The probe bundle asks its host for
 * parameters and stores the answers in its own state, which the tests then read. Other tests ask
 * the instance directly or make creation fail, checking that neither a cache entry nor a live
 * instance remains. The host must exist before the types are looked up and must outlive the cache.
 */
#include "engine/storyboard/effects/instances/EkPluginStoryboardEffectInstanceContext.h"

#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/framework/plugins/EkXfxpStoryboardPluginCatalog.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"
#include "tests/engine/storyboard/effects/EkRecordingEngineEffect.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"
#include "tests/engine/storyboard/effects/bundles/XfxpStoryboardProbeState.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>

namespace {

const char kProbeType[] = "plugin:storyboardProbe";

// The host loads the bundle from this path and probeState looks it up by the same one, so both
// reach the same library.
std::string probeBundle()
{
    return std::string(EkBuildPath("EK_STORYBOARD_BUNDLE_DIR")) + "/xfxp_storyboard_probe.so";
}

XfxpStoryboardProbeState* probeState()
{
    // RTLD_NOLOAD only finds a library that is already loaded. The state read is therefore that of
    // the copy the host uses, and a bundle not yet loaded gives null instead of a fresh, blank
    // state.
    void* handle = dlopen(probeBundle().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto state =
        reinterpret_cast<XfxpStoryboardProbeStateFunc>(dlsym(handle, "xfxpStoryboardProbeState"));
    // This drops just the reference taken by the dlopen above. The host's own hold keeps the
    // library mapped, so the state function can still be called.
    dlclose(handle);
    return state ? state() : nullptr;
}

// Asks the instance's owner for a value as a plug-in would, with any name.
bool ask(CXfxpVideoEffectInstance* instance, const char* name, ...)
{
    va_list args;
    // The list is handed on unread, so the pointers a caller passes must have exactly the types
    // the named parameter is read as.
    va_start(args, name);
    const bool answered = instance->queryParameterValue(CEkByteArray(name), args);
    va_end(args);
    return answered;
}

// A plug-in host holding the probe, the storyboard types of its plug-ins
// and a cache whose engine contexts come from the registered "plugin video fx".
class EkPluginStoryboardEffectInstanceContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but registration is process-wide, so a static initialiser does
        // it once.
        static const bool registered = [] {
            EkRegisterTestVideoEffects(EkBuiltinPluginEffectRows());
            EkInstallXfxpStoryboardPluginCatalog();
            return true;
        }();
        (void)registered;
        // The host comes first because the storyboard types built below include those of its
        // loaded plug-ins. The check on kProbeType confirms that the probe's type has arrived.
        m_host = new CXfxpHost;
        m_host->loadPluginBundles({QString::fromStdString(probeBundle())});
        ASSERT_EQ(m_host->pluginCount(), 1u);
        m_snippets = std::make_unique<EkStoryboardEffectSnippets>();
        ASSERT_TRUE(m_snippets->type(kProbeType));
        m_cache = std::make_unique<CEkStoryboardInstanceContextCache>(
            false,
            [](const CEkByteArray& name, IEkEffectDescriptor** descriptor) {
                EkCreateVideoEffectDescriptor(name.constData(), descriptor);
            },
            nullptr);
    }
    // The cached contexts hold plug-in instances, so the cache goes before the host that made
    // them.
    void TearDown() override
    {
        // The cache is still null if a fatal check in SetUp failed, since TearDown runs even then.
        if (m_cache)
            m_cache->releaseAllResources();
        m_cache.reset();
        m_host->release();
    }

    // Gives null both when the cache has no context for the effect and when the context is not a
    // plug-in one, so one check in a test covers both.
    CEkPluginStoryboardEffectInstanceContext* contextOf(SEkStoryboardEffectInfo* effect)
    {
        return dynamic_cast<CEkPluginStoryboardEffectInstanceContext*>(
            m_cache->getInstanceContext(effect));
    }

    // A raw pointer with no owner object; TearDown gives up the reference.
    CXfxpHost* m_host = nullptr;
    std::unique_ptr<EkStoryboardEffectSnippets> m_snippets;
    std::unique_ptr<CEkStoryboardInstanceContextCache> m_cache;
};

TEST_F(EkPluginStoryboardEffectInstanceContextTest, PluginRequestsAreAnsweredFromTheDescription)
{
    // The caption holds a two-byte UTF-8 letter to show that text arrives as UTF-8. The hex escape
    // ends at the "l", which is not a hex digit.
    auto effect = m_snippets->parse(std::string("<effect name='") + kProbeType +
                                    "'><param name='amount' value='4.5'/>"
                                    "<param name='sharp' value='1'/>"
                                    "<param name='tint' value='0.1,0.2,0.3,0.4'/>"
                                    "<param name='caption' value='h\xc3\xa9llo'/></effect>");
    CEkPluginStoryboardEffectInstanceContext* context = contextOf(effect.get());
    ASSERT_TRUE(context);
    IEkEffectContext* attached = context->getAttachedObject();
    ASSERT_TRUE(attached);
    // getAttachedObject hands out a reference that the caller has to release.
    attached->Release();
    // A second request must find the stored context, not build another instance.
    EXPECT_EQ(m_cache->getInstanceContext(effect.get()), context);

    CXfxpVideoEffectInstance* instance = context->getPluginInstance();
    ASSERT_TRUE(instance);
    // The probe asks its questions while it handles this action, so its state is read only
    // afterwards.
    instance->issueAction(XfxpActionIsIdentity);
    XfxpStoryboardProbeState* state = probeState();
    ASSERT_TRUE(state && state->asked);
    EXPECT_EQ(state->amountStatus, XfxpStatusOk);
    // 4.5 has an exact binary form and can be compared directly. The tint parts, such as 0.1, do
    // not, so they get a tolerance.
    EXPECT_EQ(state->amount, 4.5);
    // "enabled" is left to the type's default, "sharp" set through a param.
    EXPECT_EQ(state->enabledStatus, XfxpStatusOk);
    EXPECT_EQ(state->enabled, 1);
    EXPECT_EQ(state->sharp, 1);
    EXPECT_EQ(state->tintStatus, XfxpStatusOk);
    EXPECT_NEAR(state->tint[0], 0.1, 1e-6);
    EXPECT_NEAR(state->tint[3], 0.4, 1e-6);
    // Three pointers: red, green and blue written, the answer false.
    EXPECT_EQ(state->tint3Status, XfxpStatusNoValue);
    EXPECT_NEAR(state->tint3[2], 0.3, 1e-6);
    EXPECT_EQ(state->captionStatus, XfxpStatusOk);
    EXPECT_STREQ(state->caption, "h\xc3\xa9llo");
    // Integer parameters are not answered.
    EXPECT_EQ(state->countStatus, XfxpStatusNoValue);
}

TEST_F(EkPluginStoryboardEffectInstanceContextTest, UnknownNamesAndMissingPointersAreRefused)
{
    auto effect = m_snippets->parse(std::string("<effect name='") + kProbeType + "'/>");
    CEkPluginStoryboardEffectInstanceContext* context = contextOf(effect.get());
    ASSERT_TRUE(context);
    CXfxpVideoEffectInstance* instance = context->getPluginInstance();
    EkLogCapture log;
    // A start value that is neither the default nor a likely answer, so the check below shows that
    // a refused request leaves the target untouched.
    double value = -1;
    EXPECT_FALSE(ask(instance, "nope", &value));
    // The message names the plug-in without the "plugin:" prefix of the storyboard type.
    EXPECT_TRUE(log.contains("Unknown parameter 'nope' in plugin 'storyboardProbe'")) << log.text();
    EXPECT_EQ(value, -1);
    // The cast gives the variadic argument the pointer type the callee reads; a null target is
    // refused, not written through.
    EXPECT_FALSE(ask(instance, "amount", static_cast<double*>(nullptr)));
    EXPECT_FALSE(ask(instance, "caption", static_cast<const char**>(nullptr)));
    EXPECT_TRUE(ask(instance, "amount", &value));
    // The effect text sets no parameters, so 2.5 here and "none" below are the type's defaults.
    EXPECT_EQ(value, 2.5);
    const char* first = nullptr;
    EXPECT_TRUE(ask(instance, "caption", &first));
    EXPECT_STREQ(first, "none");
}

TEST_F(EkPluginStoryboardEffectInstanceContextTest, UnknownPluginOrNoHostGivesNoContext)
{
    // The type is known to the registry but no loaded bundle provides it, so parsing succeeds and
    // the failure comes when the context is requested.
    m_snippets->registry().insertType(new SEkStoryboardEffectDesc(
        SEkStoryboardEffectDesc::PluginKind, SEkStoryboardEffectDesc::Filter, "plugin:Missing"));
    auto missing = m_snippets->parse("<effect name='plugin:Missing'/>");
    EXPECT_EQ(m_cache->getInstanceContext(missing.get()), nullptr);
    // Asked twice to show that a failure gives the same answer again and leaves no entry behind.
    EXPECT_EQ(m_cache->getInstanceContext(missing.get()), nullptr);
    EXPECT_EQ(m_cache->size(), 0u);
    EXPECT_EQ(m_host->liveInstanceCount(), 0u);
}

// A descriptor that works with a context, but one of no plug-in.
class CForeignContextDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // The flags include value 4, which marks an effect that works with a context, so the cache
    // goes on to request one.
    int32_t getFlags() override { return 0x7; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override
    {
        *context = new EkIdleEffectContext;
        return EkOk;
    }
};

TEST_F(EkPluginStoryboardEffectInstanceContextTest, ForeignEffectContextEndsTheNewInstance)
{
    // A separate cache replaces the fixture's descriptors with foreign ones, while the plug-in
    // host stays the real one.
    CEkStoryboardInstanceContextCache cache(
        false,
        [](const CEkByteArray& name, IEkEffectDescriptor** descriptor) {
            auto* made = new CForeignContextDesc(name.constData());
            EkInitEffectDescriptor(made, true);
            *descriptor = made;
        },
        nullptr);
    auto effect = m_snippets->parse(std::string("<effect name='") + kProbeType + "'/>");
    // The context exists but does not belong to a plug-in, so it cannot be tied to the new
    // instance and the whole request fails.
    EXPECT_EQ(cache.getInstanceContext(effect.get()), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    // The instance the host made for it is not left behind.
    EXPECT_EQ(m_host->liveInstanceCount(), 0u);
}

} // namespace
