// The back end on an OpenGL ES 2.0 context, which Mesa grants only with an
// override read once per process: the test runs itself again in a process
// of its own with the override set.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/opengl/XraOglFormatRoundTrip.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(XraOglEs2Test, InChildProcess)
{
    if (!std::getenv("EK_GL_ES2_CHILD"))
        GTEST_SKIP() << "run by XraOglEs2Test.RunsWithoutES3Features in a process of its own";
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

TEST(XraOglEs2Test, RunsWithoutES3Features)
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    ASSERT_GT(length, 0);
    const std::string cache = EkTestBinaryDir() + "/gl-es2-cache-" + std::to_string(getpid());
    const std::string output = EkReadCommandOutput(
        "env LP_NUM_THREADS=2 MESA_SHADER_CACHE_DIR=" + cache + " XDG_CACHE_HOME=" + cache +
        " EK_GL_ES2_CHILD=1 MESA_GLES_VERSION_OVERRIDE=2.0 " + std::string(path) +
        " --gtest_filter=XraOglEs2Test.InChildProcess 2>&1");
    EkReadCommandOutput("rm -rf '" + cache + "'");
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

} // namespace
