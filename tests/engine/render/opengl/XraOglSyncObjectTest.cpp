/*
 * Checks on a real driver that a fence can be waited for from a second thread and context, and
 * that waiting does not use it up.
 */
#include "engine/render/opengl/XraOglSyncObject.h"

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <gtest/gtest.h>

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
    // Has to follow the clear: a fence covers only commands issued before it.
    texture->AttachSyncObject(nullptr);
    std::vector<unsigned char> read(32 * 32 * 4);
    bool waited = false;
    bool downloaded = false;
    std::thread([&] {
        // Built inside the thread because the constructor makes the context current on the calling
        // thread. Sharing with the producer makes its texture visible here.
        XraOglTestContext consumer(EkOpenGLCoreProfile, nullptr, &producer.glContext());
        // Returning early leaves both flags false, so the failure is reported by the checks after
        // join().
        if (!consumer)
            return;
        waited = texture->WaitSyncObject(CXraSyncObject::kWaitForever);
        downloaded =
            consumer->DownloadTexture(texture.Get(), read.data(), 32 * 4, 0, 0, 32, 32, 0, 0);
    }).join();
    EXPECT_TRUE(waited);
    ASSERT_TRUE(downloaded);
    // The clear colour 0, 0.5, 1 becomes 0, 128, 255 in eight bits (0.5 * 255 = 127.5, rounded
    // up). Alpha is not compared.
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
    // The fence has already signalled, so even a zero timeout succeeds.
    EXPECT_TRUE(fence->Wait(0));
}

} // namespace
