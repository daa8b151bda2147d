/*
 * Derived tests get short helpers for the round trip of a plug-in effect: gpuFrame uploads bytes,
 * effect and settings make the objects a render needs, render draws and download reads the result
 * back. The helpers that create objects pass them through keep, so a test never releases them
 * itself. TearDown then undoes the set-up in reverse: kept objects first, the manager next, the
 * allocators last. Creation results are checked with non-fatal expectations, so a failed helper
 * returns null and the test goes on.
 */
#pragma once

// A render context on llvmpipe, host and GPU frame allocators and a resource
// manager on the test's thread, with the effect rows start-up registers.
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <gtest/gtest.h>

#include <vector>

using EkBytes = std::vector<uint8_t>;

class EkPluginGpuFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but the static's initialiser runs once per process, so the
        // rows are registered a single time.
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects({EkBuiltinGeometryEffectRows(),
                                           EkBuiltinCustomGpuEffectRows(),
                                           EkBuiltinPluginEffectRows()});
            return true;
        }();
        (void)registered;
        // A fatal failure here skips the test body but TearDown still runs, which is why it checks
        // the manager and the allocators for null.
        ASSERT_TRUE(m_context);
        ASSERT_EQ(EkCreateGpuVideoFrameAllocator(64ull << 20, false, true, &m_gpu), EkOk);
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(64, &m_host), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_host, m_gpu, true, &m_manager), EkOk);
    }
    void TearDown() override
    {
        // Frames come from the allocators and effects are made with the manager, so their
        // references must go before either is shut down.
        for (IUnknown* object : m_kept)
            object->Release();
        if (m_manager) {
            m_manager->Shutdown();
            m_manager->Release();
        }
        for (IEkVideoFrameAllocator* allocator : {m_gpu, m_host})
            if (allocator) {
                allocator->Shutdown();
                allocator->Release();
            }
    }

    // Takes over the caller's reference without adding one. Keeping an object twice would release
    // it twice, and null is passed through unrecorded.
    template <typename Object>
    Object* keep(Object* object)
    {
        if (object)
            m_kept.push_back(object);
        return object;
    }

    // An RGBA8 texture frame of the bytes (rows as uploaded).
    IEkVideoFrame* gpuFrame(int width, int height, const EkBytes& bytes)
    {
        // The bytes must hold width * height * 4 values in tightly packed rows: a 7 by 5 frame
        // needs 140 bytes, 28 per row.
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(m_gpu->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, {1, 1},
                                            {1, 1}, 0, &frame),
                  EkOk);
        if (frame)
            m_context->UploadTexture(frame->GetTexture(), bytes.data(), uint32_t(width) * 4, 0, 0,
                                     uint32_t(width), uint32_t(height), 0, 0);
        return keep(frame);
    }
    // The texture's rows as stored.
    EkBytes download(IEkVideoFrame* frame)
    {
        // The size is read from the texture, so the frame must not be null.
        const SXraSize size = frame->GetTexture()->GetSize();
        EkBytes bytes(size_t(size.width) * size.height * 4);
        m_context->DownloadTexture(frame->GetTexture(), bytes.data(), uint32_t(size.width) * 4, 0,
                                   0, uint32_t(size.width), uint32_t(size.height), 0, 0);
        return bytes;
    }
    IEkVideoEffect* effect(const char* name)
    {
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, m_manager, true, &made), EkOk);
        return keep(made);
    }
    IEkEffectSettings* settings(IEkVideoEffect* effect, int64_t time, int64_t end)
    {
        IEkEffectSettings* made = nullptr;
        effect->CreateSettings(&made);
        if (made)
            made->SetTimes(time, 0, end);
        return keep(made);
    }
    // Renders through EkRenderVideoEffect into a new frame of the first
    // input's size, kept until tear-down.
    IEkVideoFrame* render(IEkVideoEffect* effect, std::vector<IEkVideoFrame*> inputs,
                          IEkEffectSettings* settings, IEkEffectContext* context)
    {
        // At least one input is required, and the first must not be null.
        const SXraSize size = inputs[0]->GetTexture()->GetSize();
        const SEkEffectOutputSpec spec{size.width, size.height};
        IEkVideoFrame* out = nullptr;
        EXPECT_EQ(EkRenderVideoEffect(effect, inputs.data(), uint32_t(inputs.size()), settings,
                                      context, 0, &spec, &out),
                  EkOk);
        return keep(out);
    }

    // A member is destroyed after TearDown has run, so the context still exists while textures are
    // released.
    EkGpuTestContext m_context;
    IEkVideoFrameAllocator* m_gpu = nullptr;
    IEkVideoFrameAllocator* m_host = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    std::vector<IUnknown*> m_kept;
};
