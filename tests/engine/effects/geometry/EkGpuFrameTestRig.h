/*
 * Carries a picture from CPU floats to a GPU texture and back, so that a test can score what was
 * drawn against values worked out in C++. EkTestPattern makes an input, gpuPicture turns it into
 * bytes and uploads it, readPicture brings a frame back with its top row first, and EkFramePsnr
 * compares the result with an expected picture, which SEkPicture::sample can help to build. Order
 * matters at both ends: the allocators exist before the manager built over them, and TearDown
 * releases kept objects first, then the manager, then the allocators.
 */
#pragma once

// A render context with host and GPU frame allocators and a resource manager
// over them, for tests that draw GPU frames and compare them with a CPU
// reference.
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// RGBA floats, top row first, with the picture's size.
struct SEkPicture {
    int32_t width = 0;
    int32_t height = 0;
    EkRgbaImage pixels;

    // Points at the four channels of one pixel, which must lie inside the picture. With width 4,
    // pixel (1, 2) starts at float (2 * 4 + 1) * 4 = 36.
    const float* at(int32_t x, int32_t y) const { return &pixels[size_t((y * width + x) * 4)]; }

    // Bilinear at (u, v) in 0..1 (v down), edges clamped, as a linear sampler.
    std::array<float, 4> sample(float u, float v) const
    {
        // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives x = 1.5, an
        // even mix of columns 1 and 2.
        const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
        const float x0 = std::floor(x), y0 = std::floor(y);
        const float fx = x - x0, fy = y - y0;
        // Clamps the column and leaves the weights alone. At u = 0, x0 is -1 and fx is 0.5, but
        // both columns become 0, so the edge colour comes out unmixed.
        const auto clampX = [&](float value) { return std::clamp(int32_t(value), 0, width - 1); };
        const auto clampY = [&](float value) { return std::clamp(int32_t(value), 0, height - 1); };
        std::array<float, 4> result{};
        for (int c = 0; c < 4; ++c) {
            const float top =
                at(clampX(x0), clampY(y0))[c] * (1 - fx) + at(clampX(x0 + 1), clampY(y0))[c] * fx;
            const float bottom = at(clampX(x0), clampY(y0 + 1))[c] * (1 - fx) +
                                 at(clampX(x0 + 1), clampY(y0 + 1))[c] * fx;
            result[size_t(c)] = top * (1 - fy) + bottom * fy;
        }
        return result;
    }
};

// Peak signal-to-noise ratio of two pictures of values 0 to 1, in dB.
inline double EkFramePsnr(const EkRgbaImage& actual, const EkRgbaImage& expected)
{
    // A size mismatch is recorded without stopping, so the loop below runs over the shorter
    // picture only.
    EXPECT_EQ(actual.size(), expected.size());
    double sum = 0;
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        sum += (double(actual[i]) - expected[i]) * (double(actual[i]) - expected[i]);
    const double mse = sum / double(std::max<size_t>(actual.size(), 1));
    // An error of 0.1 in every channel gives a mean square of 0.01 and so 20 dB. Equal pictures
    // would divide by zero, so they get the finite value 99.
    return mse > 0 ? 10.0 * std::log10(1.0 / mse) : 99.0;
}

// A smooth picture whose every quarter turn and mirror image differs: red
// rises to the right, green downwards, blue waves.
inline SEkPicture EkTestPattern(int32_t width, int32_t height)
{
    SEkPicture picture{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Dividing by width - 1 puts exactly 1 in the last column: with width 5 the columns
            // hold 0, 0.25, 0.5, 0.75 and 1. Both sides must therefore be at least 2.
            picture.pixels.push_back(float(x) / float(width - 1));
            picture.pixels.push_back(float(y) / float(height - 1));
            // Stays within 0.1 to 0.9, so the clamp in gpuPicture does not flatten the wave.
            picture.pixels.push_back(0.5f + 0.4f * std::sin(float(x) * 0.3f + float(y) * 0.1f));
            picture.pixels.push_back(1.0f);
        }
    return picture;
}

class EkGpuFrameTestRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterGeometryEffectsOnce();
        // A fatal failure here skips the test body, but gtest still calls TearDown, which is why
        // the pointers start as null and are checked there.
        ASSERT_TRUE(m_context);
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_hostAllocator), EkOk);
        ASSERT_EQ(EkCreateGpuVideoFrameAllocator(64ull << 20, false, true, &m_gpuAllocator), EkOk);
        ASSERT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_gpuAllocator, true, &m_manager),
            EkOk);
    }
    void TearDown() override
    {
        // Kept frames go while the allocators that made them are still running.
        for (IUnknown* object : m_owned)
            object->Release();
        if (m_manager) {
            m_manager->Shutdown();
            m_manager->Release();
        }
        for (IEkVideoFrameAllocator* allocator : {m_hostAllocator, m_gpuAllocator})
            if (allocator) {
                allocator->Shutdown();
                allocator->Release();
            }
    }

    // Released at the end of the test.
    template <typename Interface>
    Interface* keep(Interface* object)
    {
        // Takes over the caller's reference without adding one, so an object must be kept once
        // only. Null passes through unrecorded.
        if (object)
            m_owned.push_back(object);
        return object;
    }

    IEkVideoFrame* gpuFrame(int32_t format, SEkImagePosition rect, SEkRational ratio = {1, 1},
                            SEkRational proxy = {1, 1}, int32_t rotation = 0)
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_gpuAllocator->AllocateVideoFrame(format, rect, ratio, proxy, rotation, &made),
                  EkOk);
        return keep(made);
    }

    // A GPU frame holding the picture, uploaded top row first.
    IEkVideoFrame* gpuPicture(const SEkPicture& picture, SEkRational ratio = {1, 1},
                              SEkRational proxy = {1, 1}, int32_t rotation = 0)
    {
        IEkVideoFrame* made =
            gpuFrame(12, {picture.width, picture.height, 0, 0}, ratio, proxy, rotation);
        std::vector<uint8_t> bytes;
        // Rounds to the nearest code, with halves going up: 0.5 * 255 = 127.5 becomes 128.
        for (float value : picture.pixels)
            bytes.push_back(uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
        m_context->UploadTexture(made->GetTexture(), bytes.data(), uint32_t(picture.width) * 4, 0,
                                 0, uint32_t(picture.width), uint32_t(picture.height), 0, 0);
        return made;
    }

    // The GPU frame's picture, top row first whichever way its rows are stored.
    SEkPicture readPicture(IEkVideoFrame* frame)
    {
        CXraTexture* texture = frame->GetTexture();
        const SXraSize size = texture->GetSize();
        const EkRgbaImage stored = m_context.read(texture);
        SEkPicture picture{size.width, size.height, {}};
        const bool bottomUp = texture->GetOrientation() == XraOrientationBottomUp;
        for (int32_t row = 0; row < size.height; ++row) {
            // With four rows stored bottom-up, output row 0 is taken from stored row 3 and row 3
            // from stored row 0.
            const int32_t from = bottomUp ? size.height - 1 - row : row;
            picture.pixels.insert(picture.pixels.end(),
                                  stored.begin() + ptrdiff_t(from) * size.width * 4,
                                  stored.begin() + ptrdiff_t(from + 1) * size.width * 4);
        }
        return picture;
    }

    // Being a member, it is destroyed after TearDown, so it still exists while frames and
    // allocators are released.
    EkGpuTestContext m_context;
    IEkVideoFrameAllocator* m_hostAllocator = nullptr;
    IEkVideoFrameAllocator* m_gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    std::vector<IUnknown*> m_owned;
};
