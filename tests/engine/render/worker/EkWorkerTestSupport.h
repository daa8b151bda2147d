#pragma once

// A GPU worker context made on the test's thread over a core-profile engine
// GL context on llvmpipe, with the geometry effects registered for its
// resource manager, and the helpers the upload and cache tests read pixels
// and make host frames with.
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/worker/EkGpuWorkerContext.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

class EkWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterGeometryEffectsOnce();
        ASSERT_TRUE(m_glContext.create(false, EkOpenGLCoreProfile));
        SXraOglContextInitParams params;
        params.device = m_device;
        params.glContext = &m_glContext;
        ASSERT_TRUE(m_worker.init(&params, 256u << 20, false));
        m_context = m_worker.renderContext();
        m_manager = m_worker.resourceManager();
    }
    void TearDown() override { m_worker.release(); }
    ~EkWorkerTest() override { m_device->release(); }

    // A host frame of the manager's allocator holding `bytes`, laid out
    // tightly as ffmpeg writes them; the caller owns the reference.
    IEkVideoFrame* hostFrame(int32_t format, int32_t width, int32_t height,
                             const std::string& bytes, int32_t rotation = 0)
    {
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(m_worker.hostAllocator()->AllocateVideoFrame(format, {width, height, 0, 0},
                                                               {1, 1}, {1, 1}, rotation, &frame),
                  EkOk);
        EXPECT_EQ(bytes.size(), EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1));
        if (!frame ||
            bytes.size() != EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1))
            return frame;
        SEkImagePlanes source, destination;
        EkcGetImagePlanesLayout(&source,
                                reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), format,
                                uint32_t(width), uint32_t(height), 1);
        frame->GetHostPlanes(&destination);
        EkcCopyImage(&source, &destination, format, uint32_t(width), uint32_t(height));
        return frame;
    }

    // The texture's pixels as floats of `channels` per pixel (1 for L8, 4
    // otherwise), first row as uploaded first.
    std::vector<float> readBack(CXraTexture* texture)
    {
        const SXraSize size = texture->GetSize();
        const size_t pixels = size_t(size.width) * size_t(size.height);
        std::vector<float> values;
        if (texture->GetFormat() == XraFormatRGBA16F) {
            std::vector<uint16_t> halves(pixels * 4);
            m_context->DownloadTexture(texture, halves.data(), uint32_t(size.width) * 8, 0, 0,
                                       uint32_t(size.width), uint32_t(size.height), 0, 0);
            for (uint16_t half : halves)
                values.push_back(EkHalfToFloat(half));
            return values;
        }
        const uint32_t bytesPerPixel = texture->GetBytesPerPixel();
        std::vector<uint8_t> bytes(pixels * bytesPerPixel);
        m_context->DownloadTexture(texture, bytes.data(), uint32_t(size.width) * bytesPerPixel, 0,
                                   0, uint32_t(size.width), uint32_t(size.height), 0, 0);
        for (uint8_t byte : bytes)
            values.push_back(byte / 255.0f);
        return values;
    }

    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);
    CEkOpenGLContext m_glContext{true};
    CEkGpuWorkerContext m_worker;
    CXraContext* m_context = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
};

// One frame of ffmpeg's testsrc2 (or another lavfi source) in a raw pixel
// format, rows packed tightly.
inline std::string EkTestPicture(const std::string& source, const char* format, int32_t width,
                                 int32_t height)
{
    return EkReadCommandOutput("ffmpeg -v error -f lavfi -i " + source +
                               "=size=" + std::to_string(width) + "x" + std::to_string(height) +
                               " -frames:v 1 -pix_fmt " + format + " -f rawvideo -");
}

// Runs a command that makes a file; true when it exited with 0.
inline bool EkMakeFile(const std::string& command)
{
    int status = -1;
    EkReadCommandOutput(command + " 2>&1", &status);
    return status == 0;
}

// Every value within `tolerance` of the reference.
inline void EkExpectPixelsNear(const std::vector<float>& actual,
                               const std::vector<float>& reference, float tolerance,
                               const std::string& what)
{
    ASSERT_EQ(actual.size(), reference.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], reference[i], tolerance) << what << ", value " << i;
}

// Premultiplied RGBA8 values of a decoded image, as floats: textures hold
// straight alpha premultiplied.
inline std::vector<float> EkPremultipliedRgba(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    std::vector<float> values;
    for (int y = 0; y < rgba.height(); ++y) {
        const uint8_t* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width() * 4; ++x)
            values.push_back(row[x] / 255.0f);
    }
    return values;
}

// A CAF sequence made by caftool from a GIF of testsrc2 at 15 frames a
// second (caftool's rate, loop mode 1): "<folder>/customimage.caf", or an
// empty path when either tool failed.
inline std::string EkMakeCafSequence(const std::string& folder, int frames, int width, int height)
{
    const std::string gif = folder + "/source.gif";
    if (!EkMakeFile("ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                    std::to_string(height) + ":rate=15 -frames:v " + std::to_string(frames) + " '" +
                    gif + "'") ||
        !EkMakeFile(std::string(EkBuildPath("EK_CAFTOOL")) + " '" + gif + "' '" + folder + "'"))
        return {};
    return folder + "/customimage.caf";
}
