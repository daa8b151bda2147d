// The back end on an OpenGL ES 2.0 context, which Mesa grants only with an
// override read once per process.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/opengl/XraOglFormatRoundTrip.h"
#include "tests/engine/render/opengl/XraOglOverrideProcess.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XraOglEs2Test, RunsWithoutES3Features)
{
    if (!XraOglInOverrideProcess())
        return XraOglRunCurrentTestWithOverride("MESA_GLES_VERSION_OVERRIDE=2.0");
    XraOglTestContext context(EkOpenGLES2Profile, &XraOglRecordCalls);
    ASSERT_TRUE(context);
    ASSERT_EQ(context.glContext().majorVersion(), 2);
    XraOglExpectFormatsRoundTrip(context.get());

    // A format the device lacks is refused by GL, not by a crash.
    ASSERT_FALSE(context->GetPixelFormatCaps(XraFormatRGBA16F));
    EkLogCapture log;
    auto half = CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA16F, {4, 4}, 1, 0));
    EXPECT_FALSE(half->IsValid());
    EXPECT_TRUE(log.contains("glTexImage2D() failed!")) << log.text();

    ASSERT_TRUE(context->EnterExternalRenderingPhase());
    context->LeaveExternalRenderingPhase();

    // Without fences the work is finished before CreateSyncObject returns.
    ASSERT_FALSE(context->HasCapabilityB(13));
    XraOglCallLog::Take();
    EXPECT_EQ(context->CreateSyncObject(), nullptr);
    EXPECT_EQ(XraOglCallLog::Take(), std::vector<std::string>{"glFinish"});
}

} // namespace
