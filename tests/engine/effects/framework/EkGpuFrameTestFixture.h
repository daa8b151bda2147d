/*
 * Builds what GPU frame tests need and owns the frames they use. Frames from frame() or handed to
 * keep() gather in m_frames, and TearDown releases each entry once, so every entry must bring a
 * reference of its own and a test must not release it itself. A derived SetUp has to run this one
 * before it makes frames or uses the manager.
 */
#pragma once

// A render context, a GPU frame allocator and a resource manager bound to the
// test's thread, with GPU frames made from given pixels.
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/support/EkEffectResourcesTearDown.h"

#include <gtest/gtest.h>

#include <vector>

class EkGpuFrameTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context);
        ASSERT_EQ(EkCreateGpuVideoFrameAllocator(64ull << 20, false, true, &m_allocator), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(nullptr, m_allocator, true, &m_manager), EkOk);
    }
    void TearDown() override
    {
        // Frames go first, while the manager and the allocator that made them are still there.
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        EkTearDownEffectResources(m_manager, {m_allocator});
    }

    // A frame released at tear-down, filled with pixels when they are given.
    IEkVideoFrame* frame(int32_t format, int32_t width, int32_t height,
                         const EkRgbaImage& pixels = {}, SEkRational ratio = {1, 1},
                         SEkRational proxy = {1, 1}, int32_t rotation = 0)
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_allocator->AllocateVideoFrame(format, {width, height, 0, 0}, ratio, proxy,
                                                  rotation, &made),
                  EkOk);
        if (made && !pixels.empty())
            EkWriteTexturePixels(m_context.get(), made->GetTexture(), pixels);
        return keep(made);
    }
    IEkVideoFrame* keep(IEkVideoFrame* frame)
    {
        // Null is skipped, so the result of a failed call can be passed on without a check.
        if (frame)
            m_frames.push_back(frame);
        return frame;
    }
    EkRgbaImage pixelsOf(IEkVideoFrame* frame) { return m_context.read(frame->GetTexture()); }

    // Created with the test object and destroyed after TearDown, so it outlives the frames.
    EkGpuTestContext m_context;
    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    std::vector<IEkVideoFrame*> m_frames;
};
