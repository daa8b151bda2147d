// GPU frames on an OpenGL ES 2.0 context, which has no fences and no
// half-float render textures. Mesa grants ES 2.0 only with an override read
// once per process, so the cases run in a child process of this program.
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/frames/EkFrameTestSupport.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr char kChildVariable[] = "EK_GPU_FRAMES_ES2_CHILD";

TEST(EkVideoFrameFencesEs2Test, Child)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by EkVideoFrameFencesEs2Test.WithoutFences in its own process";
    XraOglTestContext context(EkOpenGLES2Profile, &XraOglRecordCalls);
    ASSERT_TRUE(context);
    ASSERT_EQ(context.glContext().majorVersion(), 2);
    IEkVideoFrameAllocator* allocator = nullptr;
    EkCreateGpuVideoFrameAllocator(1 << 20, false, true, &allocator);
    {
        CReleaser<IEkVideoFrame> frame;
        ASSERT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0}, {1, 1},
                                                {1, 1}, 0, frame.out()),
                  EkOk);
        ASSERT_TRUE(context->ClearTexture(frame->GetTexture(), {1, 0, 0, 1}, 0, 0, 0, 0, 0, 0));
        // No fence: the work is finished before the call returns.
        XraOglCallLog::Take();
        EkAttachSyncObjectToVideoFrame(frame.get());
        EXPECT_EQ(XraOglCallLog::Count(XraOglCallLog::Take(), "glFinish"), 1);
        EXPECT_TRUE(frame->GetTexture()->WaitSyncObject(0));
        EkWaitVideoFrameSyncObject(frame.get());

        // A texture the device cannot make is no frame.
        CReleaser<IEkVideoFrame> half;
        EXPECT_EQ(allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA16F, {8, 8, 0, 0}, {1, 1},
                                                {1, 1}, 0, half.out()),
                  EkErrGpuResource);
        EXPECT_EQ(half.get(), nullptr);
    }
    allocator->Shutdown();
    allocator->Release();
}

TEST(EkVideoFrameFencesEs2Test, WithoutFences)
{
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const std::string cache = EkTestBinaryDir() + "/gpu-frames-es2-" + std::to_string(getpid());
    const std::string output = EkReadCommandOutput(
        "env LP_NUM_THREADS=2 MESA_GLES_VERSION_OVERRIDE=2.0 MESA_SHADER_CACHE_DIR=" + cache +
        " XDG_CACHE_HOME=" + cache + " " + kChildVariable + "=1 " + self +
        " --gtest_filter=EkVideoFrameFencesEs2Test.Child 2>&1");
    EkReadCommandOutput("rm -rf '" + cache + "'");
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

} // namespace
