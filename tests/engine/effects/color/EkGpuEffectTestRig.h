#pragma once

// A render thread for the built-in GPU effects: a llvmpipe context, GPU and
// host frame allocators and a resource manager, with the colour and geometry
// effects registered as engine start-up does. Pictures go in and come out
// top row first whatever the texture's orientation.
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkEffectResourcesTearDown.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

inline void EkRegisterColorAndGeometryEffectsOnce()
{
    static const bool registered = [] {
        EkRegisterBuiltinVideoEffects({EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows()});
        return true;
    }();
    (void)registered;
}

// The RGBA bytes of what ffmpeg decodes with `arguments`. A generated source
// ("-f lavfi") draws the same frames every time, so each is run once per test
// program however many checks use it; one that names no file (a file a test
// writes may change) is drawn once per build into the program's shared media,
// where the program's cases, each a process of its own, read it.
inline std::string EkFfmpegRgbaBytes(const std::string& arguments)
{
    const std::string output = " -f rawvideo -pix_fmt rgba";
    const std::string command = "ffmpeg -v error " + arguments + output + " -";
    if (arguments.rfind("-f lavfi ", 0) != 0)
        return EkReadCommandOutput(command);
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = made.find(arguments); found != made.end())
        return found->second;
    if (arguments.find('/') != std::string::npos)
        return made[arguments] = EkReadCommandOutput(command);
    std::ifstream file(EkSharedFfmpegMedia("pictures.rgba", arguments + output), std::ios::binary);
    return made[arguments] = std::string(std::istreambuf_iterator<char>(file), {});
}

// One frame of ffmpeg's testsrc2 as straight RGBA floats, top row first, its
// alpha replaced by a ramp from `alphaLow` to 1 across, then premultiplied
// as GPU frames hold it.
inline EkRgbaImage EkTestSourcePicture(int32_t width, int32_t height, float alphaLow = 1.0f)
{
    const std::string bytes =
        EkFfmpegRgbaBytes("-f lavfi -i testsrc2=size=" + std::to_string(width + width % 2) + "x" +
                          std::to_string(height + height % 2) +
                          " -frames:v 1 -vf format=rgba,crop=" + std::to_string(width) + ":" +
                          std::to_string(height) + ":0:0");
    EkRgbaImage pixels(size_t(width) * size_t(height) * 4, 0.0f);
    if (bytes.size() != pixels.size())
        return {};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
            const float alpha =
                width > 1 ? alphaLow + (1.0f - alphaLow) * float(x) / float(width - 1) : alphaLow;
            for (int32_t c = 0; c < 3; ++c)
                pixels[i + c] = std::round(uint8_t(bytes[i + c]) * alpha) / 255.0f;
            pixels[i + 3] = std::round(alpha * 255.0f) / 255.0f;
        }
    return pixels;
}

// The rows of a picture of `width` in the other order.
inline EkRgbaImage EkFlipRows(const EkRgbaImage& pixels, int32_t width)
{
    const size_t row = size_t(width) * 4;
    EkRgbaImage flipped(pixels.size());
    const size_t rows = row ? pixels.size() / row : 0;
    for (size_t y = 0; y < rows; ++y)
        std::copy_n(pixels.begin() + long(y * row), row,
                    flipped.begin() + long((rows - 1 - y) * row));
    return flipped;
}

class EkGpuEffectTestRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterColorAndGeometryEffectsOnce();
        ASSERT_TRUE(m_context);
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_hostAllocator), EkOk);
        ASSERT_EQ(EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &m_gpuAllocator), EkOk);
        ASSERT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_gpuAllocator, true, &m_manager),
            EkOk);
    }
    void TearDown() override
    {
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        for (IUnknown* object : m_objects)
            object->Release();
        EkTearDownEffectResources(m_manager, {m_hostAllocator, m_gpuAllocator});
    }

    // A registered effect, made as the graph makes it; released at the end.
    IEkVideoEffect* effect(const char* name)
    {
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, m_manager, true, &made), EkOk) << name;
        if (made)
            m_objects.push_back(made);
        return made;
    }
    IEkEffectSettings* settings(IEkVideoEffect* of)
    {
        IEkEffectSettings* made = nullptr;
        EXPECT_EQ(of->CreateSettings(&made), EkOk);
        if (made)
            m_objects.push_back(made);
        return made;
    }
    // Keeps a frame the test was handed until the end.
    IEkVideoFrame* keep(IEkVideoFrame* frame)
    {
        if (frame)
            m_frames.push_back(frame);
        return frame;
    }

    // An empty GPU frame of the rectangle.
    IEkVideoFrame* gpuFrame(int32_t format, const SEkImagePosition& rect,
                            const SEkRational& pixelAspectRatio = {1, 1})
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(
            m_gpuAllocator->AllocateVideoFrame(format, rect, pixelAspectRatio, {1, 1}, 0, &made),
            EkOk);
        return keep(made);
    }
    // A GPU frame holding `pixels` (top row first), stored bottom-up or top-down.
    IEkVideoFrame* gpuFrame(int32_t format, const SEkImagePosition& rect, const EkRgbaImage& pixels,
                            bool bottomUp, const SEkRational& pixelAspectRatio = {1, 1})
    {
        IEkVideoFrame* made = gpuFrame(format, rect, pixelAspectRatio);
        if (!made)
            return nullptr;
        write(made, pixels, bottomUp);
        return made;
    }
    void write(IEkVideoFrame* frame, const EkRgbaImage& pixels, bool bottomUp)
    {
        SEkImagePosition rect;
        frame->GetImagePosition(&rect);
        const EkRgbaImage stored = bottomUp ? EkFlipRows(pixels, rect.width) : pixels;
        auto* texture = static_cast<CXraOglTexture*>(frame->GetTexture());
        const bool half = frame->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F;
        if (half) {
            std::vector<uint16_t> halves;
            for (float value : stored)
                halves.push_back(EkFloatToHalf(value));
            m_context->UploadTexture(texture, halves.data(), uint32_t(rect.width) * 8, 0, 0,
                                     uint32_t(rect.width), uint32_t(rect.height), 0, 0);
        }
        else {
            std::vector<uint8_t> bytes;
            for (float value : stored)
                bytes.push_back(uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)));
            m_context->UploadTexture(texture, bytes.data(), uint32_t(rect.width) * 4, 0, 0,
                                     uint32_t(rect.width), uint32_t(rect.height), 0, 0);
        }
        texture->SetOrientation(bottomUp ? XraOrientationBottomUp : XraOrientationTopDown);
    }
    // The frame's picture, top row first.
    EkRgbaImage picture(IEkVideoFrame* frame)
    {
        CXraTexture* texture = frame->GetTexture();
        const EkRgbaImage stored = m_context.read(texture);
        return texture->GetOrientation() == XraOrientationBottomUp
                   ? EkFlipRows(stored, texture->GetSize().width)
                   : stored;
    }
    // Renders as the graph does, into a new frame of the spec's size.
    IEkVideoFrame* render(IEkVideoEffect* of, std::vector<IEkVideoFrame*> inputs,
                          IEkEffectSettings* with, const SEkEffectOutputSpec& spec)
    {
        IEkVideoFrame* out = nullptr;
        EXPECT_EQ(EkRenderVideoEffect(of, inputs.data(), uint32_t(inputs.size()), with, nullptr, 0,
                                      &spec, &out),
                  EkOk);
        return keep(out);
    }

    // Renders once as usual, then again while the context is already
    // encoding, so that the effect gets no command buffer of its own: that
    // render must fail with EkErrUnexpected and log `message`.
    void expectFailureWithoutCommandBuffer(IEkVideoEffect* of, std::vector<IEkVideoFrame*> inputs,
                                           IEkVideoFrame* output, IEkEffectSettings* with,
                                           const char* message)
    {
        const uint32_t count = uint32_t(inputs.size());
        ASSERT_EQ(of->Render(inputs.data(), count, output, with, nullptr, 0), EkOk);
        EkLogCapture log;
        ASSERT_TRUE(m_context->BeginCommandEncoding(0));
        EXPECT_EQ(of->Render(inputs.data(), count, output, with, nullptr, 0), EkErrUnexpected);
        m_context->EndCommandEncoding();
        EXPECT_TRUE(log.contains(message)) << log.text();
    }

    EkGpuTestContext m_context;
    IEkVideoFrameAllocator* m_hostAllocator = nullptr;
    IEkVideoFrameAllocator* m_gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    std::vector<IEkVideoFrame*> m_frames;
    std::vector<IUnknown*> m_objects;
};

// Every channel within `tolerance` of the reference; RGBA8 results are
// compared with the reference clamped to 0..1.
inline void EkExpectPictureNear(const EkRgbaImage& actual, const EkRgbaImage& reference,
                                float tolerance, bool clampReference, const std::string& what)
{
    ASSERT_EQ(actual.size(), reference.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        const float expected = clampReference ? std::clamp(reference[i], 0.0f, 1.0f) : reference[i];
        ASSERT_NEAR(actual[i], expected, tolerance)
            << what << ", pixel " << i / 4 << " channel " << i % 4;
    }
}

// Peak signal-to-noise ratio in dB of two pictures of values 0..1.
inline double EkPsnr(const EkRgbaImage& a, const EkRgbaImage& b, bool withAlpha = true)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (!withAlpha && i % 4 == 3)
            continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++count;
    }
    return sum > 0.0 && count ? 10.0 * std::log10(double(count) / sum) : 200.0;
}

// The pictures (RGBA floats, top row first) ffmpeg writes for `arguments`,
// which name the inputs and the filters ending in RGBA frames of the size.
inline std::vector<EkRgbaImage> EkFfmpegPictures(const std::string& arguments, int32_t width,
                                                 int32_t height)
{
    const std::string bytes = EkFfmpegRgbaBytes(arguments);
    const size_t frameBytes = size_t(width) * size_t(height) * 4;
    std::vector<EkRgbaImage> pictures;
    for (size_t offset = 0; frameBytes && offset + frameBytes <= bytes.size();
         offset += frameBytes) {
        EkRgbaImage picture;
        for (size_t i = 0; i < frameBytes; ++i)
            picture.push_back(uint8_t(bytes[offset + i]) / 255.0f);
        pictures.push_back(std::move(picture));
    }
    return pictures;
}
