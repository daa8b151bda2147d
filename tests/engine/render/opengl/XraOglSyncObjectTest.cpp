#include "engine/render/opengl/XraOglSyncObject.h"

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Thread A clears a texture and attaches a fence; thread B, on another
// context of the group, waits for it and reads what A drew.
TEST(XraOglSyncObjectTest, AnotherThreadWaitsAndReadsThePixels)
{
    XraOglTestContext producer(EkOpenGLCoreProfile);
    ASSERT_TRUE(producer);
    auto texture =
        CXraRef<CXraTexture>::Adopt(producer->CreateTexture(XraFormatRGBA8, {32, 32}, 1, 0));
    ASSERT_TRUE(producer->ClearTexture(texture.Get(), {0, 0.5f, 1, 1}, 0, 0, 0, 0, 0, 0));
    texture->AttachSyncObject(nullptr);
    std::vector<unsigned char> read(32 * 32 * 4);
    bool waited = false;
    bool downloaded = false;
    std::thread([&] {
        XraOglTestContext consumer(EkOpenGLCoreProfile, false, &producer.glContext());
        if (!consumer)
            return;
        waited = texture->WaitSyncObject(CXraSyncObject::kWaitForever);
        downloaded =
            consumer->DownloadTexture(texture.Get(), read.data(), 32 * 4, 0, 0, 32, 32, 0, 0);
    }).join();
    EXPECT_TRUE(waited);
    ASSERT_TRUE(downloaded);
    for (size_t i = 0; i < read.size(); i += 4) {
        ASSERT_EQ(read[i], 0);
        ASSERT_EQ(read[i + 1], 128);
        ASSERT_EQ(read[i + 2], 255);
    }
}

TEST(XraOglSyncObjectTest, AFenceCanBeWaitedOnTwice)
{
    XraOglTestContext context(EkOpenGLES2Profile);
    ASSERT_TRUE(context);
    auto fence = CXraRef<CXraSyncObject>::Adopt(context->CreateSyncObject());
    ASSERT_TRUE(fence);
    EXPECT_TRUE(fence->Wait(CXraSyncObject::kWaitForever));
    EXPECT_TRUE(fence->Wait(0));
}

// Run by WithoutFencesTheWorkIsFinished in a process of its own.
TEST(XraOglSyncObjectTest, WithoutFencesInChildProcess)
{
    if (!std::getenv("EK_GL_ES2_CHILD"))
        GTEST_SKIP() << "run in a process of its own";
    XraOglTestContext context(EkOpenGLES2Profile, true);
    ASSERT_TRUE(context);
    ASSERT_FALSE(context->HasCapabilityB(13));
    XraOglCallLog::Take();
    EXPECT_EQ(context->CreateSyncObject(), nullptr);
    EXPECT_EQ(XraOglCallLog::Take(), std::vector<std::string>{"glFinish"});
}

// An ES 2.0 context has no fences: CreateSyncObject finishes the work and
// gives null.
TEST(XraOglSyncObjectTest, WithoutFencesTheWorkIsFinished)
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    ASSERT_GT(length, 0);
    const std::string cache = EkTestBinaryDir() + "/gl-es2-cache-" + std::to_string(getpid());
    const std::string output = EkReadCommandOutput(
        "env LP_NUM_THREADS=2 MESA_SHADER_CACHE_DIR=" + cache + " XDG_CACHE_HOME=" + cache +
        " EK_GL_ES2_CHILD=1 MESA_GLES_VERSION_OVERRIDE=2.0 " + std::string(path) +
        " --gtest_filter=XraOglSyncObjectTest.WithoutFencesInChildProcess 2>&1");
    EkReadCommandOutput("rm -rf '" + cache + "'");
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

} // namespace
