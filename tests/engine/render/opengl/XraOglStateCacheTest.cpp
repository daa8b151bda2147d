/*
 * Checks which GL commands the state cache lets through, by comparing the recorded call log with
 * the expected text. The fixture's context has its function table wrapped by XraOglRecordCalls, so
 * a setter that is filtered out shows up as a missing entry. Take empties the log, so an
 * expectation covers just the calls made since the previous Take. The external phase failure runs
 * on the scripted driver instead, because it needs a make-current that fails on demand.
 */
#include "engine/render/opengl/XraOglStateCache.h"

#include "engine/render/api/XraContext.h"
#include "tests/engine/render/opengl/XraOglScriptedContext.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class XraOglStateCacheTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use m_context without
    // checking it.
    void SetUp() override { ASSERT_TRUE(m_context); }

    CXraOglStateCache& state() { return m_context->GetStateCache(); }

    XraOglTestContext m_context{EkOpenGLCoreProfile, &XraOglRecordCalls};
};

TEST_F(XraOglStateCacheTest, RepeatedValuesIssueNothingUnlessForced)
{
    state().SetBlendFuncs(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    state().SetBlendFuncs(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    EXPECT_EQ(XraOglCallLog::Take(), Calls{"glBlendFuncSeparate 0x1 0x1 0x0 0x1"});
    // The trailing true forces the command out although the cached values are equal.
    state().SetBlendFuncs(GL_ONE, GL_ONE, GL_ZERO, GL_ONE, true);
    EXPECT_EQ(XraOglCallLog::Take(), Calls{"glBlendFuncSeparate 0x1 0x1 0x0 0x1"});
    state().SetCapability(EXraOglCapability::ScissorTest, true);
    state().SetCapability(EXraOglCapability::ScissorTest, true);
    state().SetCapability(EXraOglCapability::ScissorTest, false);
    EXPECT_EQ(XraOglCallLog::Take(), (Calls{"glEnable 0xc11", "glDisable 0xc11"}));
    state().SetPixelStore(GL_UNPACK_ALIGNMENT, 8);
    state().SetPixelStore(GL_UNPACK_ALIGNMENT, 8);
    // Pack and unpack alignment are remembered apart: the value is 8 both times, yet 0xd05 is
    // still issued after 0xcf5.
    state().SetPixelStore(GL_PACK_ALIGNMENT, 8);
    EXPECT_EQ(XraOglCallLog::Take(), (Calls{"glPixelStorei 0xcf5 8", "glPixelStorei 0xd05 8"}));
}

TEST_F(XraOglStateCacheTest, EverythingIsIssuedAgainAfterAnExternalPhase)
{
    state().SetViewport(0, 0, 64, 32);
    state().SetBlendFuncs(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    XraOglCallLog::Take();
    ASSERT_TRUE(m_context->EnterExternalRenderingPhase());
    EXPECT_EQ(m_context->GetState(), EXraContextState::ExternalRendering);
    const Calls entered = XraOglCallLog::Take();
    // Entry brings the state back to GL defaults. The blend functions set above, ONE and ZERO for
    // both colour and alpha, are those defaults, so no command is needed.
    EXPECT_EQ(XraOglCallLog::Count(entered, "glBlendFuncSeparate"), 0) << "already the default";
    EXPECT_EQ(XraOglCallLog::Count(entered, "glDrawBuffers 1"), 1);
    EXPECT_EQ(XraOglCallLog::Count(entered, "glPixelStorei"), 4);
    EXPECT_EQ(XraOglCallLog::Count(entered, "glActiveTexture 0x84c0"), 1);
    m_context->LeaveExternalRenderingPhase();
    EXPECT_EQ(m_context->GetState(), EXraContextState::Idle);
    // The same values as before the phase. Both must go out again, since foreign code may have
    // changed them and the cached copies no longer prove anything.
    state().SetViewport(0, 0, 64, 32);
    state().SetBlendFuncs(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    EXPECT_EQ(XraOglCallLog::Take(),
              (Calls{"glViewport 0 0 64 32", "glBlendFuncSeparate 0x1 0x0 0x1 0x0"}));
    // A second entry again issues what the foreign code may have changed.
    ASSERT_TRUE(m_context->EnterExternalRenderingPhase());
    EXPECT_EQ(XraOglCallLog::Count(XraOglCallLog::Take(), "glPixelStorei"), 4);
    m_context->LeaveExternalRenderingPhase();
}

TEST_F(XraOglStateCacheTest, LimitsOfTrackedUnitsAndDrawBuffers)
{
    EkLogCapture log;
    state().SetActiveTexture(3);
    // Unit 3 is issued as 0x84c0 + 3 = 0x84c3, while unit 8 is beyond the tracked range and yields
    // a log message and no GL call.
    state().SetActiveTexture(8);
    EXPECT_EQ(XraOglCallLog::Take(), Calls{"glActiveTexture 0x84c3"});
    EXPECT_TRUE(log.contains("Exceed maximum tracked texture units count!"));
    log.clear();
    const GLenum six[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                          GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5};
    // Forced, so the command goes out whatever was cached; the six entries are cut to the first
    // four, with one message.
    state().SetDrawBuffers(6, six, true);
    EXPECT_EQ(XraOglCallLog::Take(), Calls{"glDrawBuffers 4"});
    EXPECT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.contains("Exceed maximum tracked draw buffers count!"));
    state().SetDrawBuffers(4, six);
    EXPECT_TRUE(XraOglCallLog::Take().empty()) << "the list was cut to these four";
}

// A driver that loses its context: the front end stays idle and the
// foreign code is told not to render.
TEST(XraOglExternalPhaseTest, RefusedWhenTheContextCannotBeMadeCurrent)
{
    // Declared before the context, so it is destroyed after it; the context's destructor still
    // runs against the script.
    SDriverScript script;
    script.major = 4;
    script.minor = 5;
    XraOglScriptedContext context(script);
    ASSERT_TRUE(context);
    // Set once the context exists, so that the refusal hits the phase entry and not the
    // construction.
    script.refuseMakeCurrent = true;
    EkLogCapture log;
    EXPECT_FALSE(context->EnterExternalRenderingPhase());
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);
    EXPECT_TRUE(log.contains("XRAA: Failed to make current OpenGL context!"));
    // Lifted before the context goes out of scope, so teardown does not meet the refusal.
    script.refuseMakeCurrent = false;
}

} // namespace
