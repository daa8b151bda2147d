// Host frames, toolkit images and image files made by ffmpeg and ImageMagick
// become textures; each is read back and compared with its source pixels.
#include "engine/render/worker/EkTextureUploads.h"

#include "engine/io/image/EkImage.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/frames/EkGlWorker.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <fstream>

namespace {

// Each test uploads through m_manager on a thread with a current render context, reads the texture
// back and compares it with the bytes it came from. The last test runs the same calls without such
// a context.
class EkTextureUploadsTest : public EkWorkerTest {
protected:
    // The texture of a host frame holding `bytes`; empty on failure.
    CXraRef<CXraTexture> upload(int32_t format, int32_t width, int32_t height,
                                const std::string& bytes, int32_t rotation = 0,
                                bool halfFloat = false)
    {
        IEkVideoFrame* frame = hostFrame(format, width, height, bytes, rotation);
        if (!frame)
            return {};
        // Set before the upload, because the upload takes the texture's format from the frame.
        if (halfFloat)
            frame->SetAttribute("upload-to-gpu-half-float", CEkVariant(true));
        auto texture = CXraRef<CXraTexture>::Adopt(EkUploadVideoFrameToTexture(frame, m_manager));
        // The frame is released before the texture is returned, so the caller's checks see a
        // texture that stands on its own.
        frame->Release();
        return texture;
    }
};

std::vector<float> bytesAsFloats(const std::string& bytes)
{
    // Goes byte by byte, so it serves for one channel as well as four. The cast matters where char
    // is signed: byte 0x89 must become 137 / 255, not a negative number.
    std::vector<float> values;
    for (char byte : bytes)
        values.push_back(uint8_t(byte) / 255.0f);
    return values;
}

TEST_F(EkTextureUploadsTest, GreyFrameBecomesAnL8Texture)
{
    // The test relies on the context supporting L8 textures, so it stops here if there is no such
    // support.
    ASSERT_TRUE(m_context->GetPixelFormatCaps(XraFormatL8));
    const std::string grey = EkTestPicture("testsrc2", "gray", 64, 36);
    const auto texture = upload(EK_PIXFMT_GRAY8, 64, 36, grey);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), XraFormatL8);
    EXPECT_EQ(texture->GetSize(), (SXraSize{64, 36}));
    // No tolerance: grey bytes are stored as they are, without a conversion that could round them.
    // The 64 by 36 picture reads back as 2304 values, one for each pixel.
    EkExpectPixelsNear(readBack(texture.Get()), bytesAsFloats(grey), 0, "grey plane");
}

// RGBA8 normally; half floats when the frame asks, wrapped as format 13.
TEST_F(EkTextureUploadsTest, ColourFramesGoThroughTheCopier)
{
    const std::string rgba = EkTestPicture("testsrc2", "rgba", 48, 30);
    for (const bool halfFloat : {false, true}) {
        const auto texture = upload(EK_PIXFMT_RGBA, 48, 30, rgba, 0, halfFloat);
        ASSERT_TRUE(texture) << halfFloat;
        EXPECT_EQ(texture->GetFormat(), halfFloat ? XraFormatRGBA16F : XraFormatRGBA8);
        // Being a render target, the texture can also be drawn into later.
        EXPECT_TRUE(texture->GetUsage() & XraTextureRenderTarget);
        IEkVideoFrame* wrapped = nullptr;
        // The wrapper is a frame with a reference of its own, released below; the texture stays
        // with this test.
        EkWrapTextureAsVideoFrame(texture.Get(), {1, 1}, &wrapped);
        ASSERT_TRUE(wrapped);
        EXPECT_EQ(wrapped->GetPixelFormat(),
                  halfFloat ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8);
        wrapped->Release();
        // testsrc2 is opaque, so premultiplying wouldn't change its colours and the plain bytes
        // can be the reference.
        EkExpectPixelsNear(readBack(texture.Get()), bytesAsFloats(rgba), 1.5f / 255.0f,
                           halfFloat ? "half float" : "RGBA8");
    }
}

// A display rotation is the frame's metadata: the texture holds the pixels
// as stored.
TEST_F(EkTextureUploadsTest, RotatedFramesUploadTheirStoredPixels)
{
    const std::string rgba = EkTestPicture("testsrc2", "rgba", 40, 24);
    // Values 1 to 3 are the rotations other than none. The picture isn't square, so a texture that
    // had been turned would measure 24 by 40 and fail the size check.
    for (int32_t rotation = 1; rotation < 4; ++rotation) {
        const auto texture = upload(EK_PIXFMT_RGBA, 40, 24, rgba, rotation);
        ASSERT_TRUE(texture) << rotation;
        EXPECT_EQ(texture->GetSize(), (SXraSize{40, 24}));
        EkExpectPixelsNear(readBack(texture.Get()), bytesAsFloats(rgba), 1.5f / 255.0f,
                           "rotation " + std::to_string(rotation));
    }
}

// YUV frames are converted on the way; the copier's colour matrices are
// tested with it, here the planes only need to arrive the right way up.
TEST_F(EkTextureUploadsTest, YuvFrameArrivesUpright)
{
    // ffmpeg makes the same picture twice, as NV12 for the upload and as RGBA for the reference.
    const std::string nv12 = EkTestPicture("testsrc2", "nv12", 64, 48);
    const std::string rgba = EkTestPicture("testsrc2", "rgba", 64, 48);
    const auto texture = upload(EK_PIXFMT_NV12, 64, 48, nv12);
    ASSERT_TRUE(texture);
    // The wide tolerance, about 0.157, allows for chroma stored at half resolution, which smears
    // colour at sharp edges.
    EkExpectPixelsNear(readBack(texture.Get()), bytesAsFloats(rgba), 40 / 255.0f, "NV12");
}

TEST_F(EkTextureUploadsTest, ImageFilesBecomeTexturesEqualToTheirDecodedImages)
{
    const std::string folder = EkFreshTestFolder();
    struct SCase {
        const char* name;
        std::string command;
    } cases[] = {
        {"png by ImageMagick",
         "convert -size 70x44 gradient:red-blue -fill yellow -draw 'circle 20,20 30,30' " + folder +
             "/magick.png"},
        {"png with alpha by ImageMagick",
         "convert -size 40x30 xc:none -fill '#20C0F080' -draw 'rectangle 4,4 30,20' " + folder +
             "/alpha.png"},
        {"jpeg by ffmpeg",
         "ffmpeg -v error -f lavfi -i testsrc2=size=96x54 -frames:v 1 " + folder + "/ffmpeg.jpg"},
        {"grey png by ffmpeg", "ffmpeg -v error -f lavfi -i testsrc2=size=40x24 -frames:v 1 "
                               "-pix_fmt gray " +
                                   folder + "/grey.png"},
    };
    // Matched to the cases by index, so a new case needs its file name at the same place here.
    const char* files[] = {"/magick.png", "/alpha.png", "/ffmpeg.jpg", "/grey.png"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(EkMakeFile(cases[i].command)) << cases[i].name;
        const CEkString path = CEkString((folder + files[i]).c_str());
        // The reference is the decoded image, not the picture that the command describes, so what
        // JPEG compression loses doesn't count as an upload error.
        const QImage decoded = EkImageLoad(path);
        ASSERT_FALSE(decoded.isNull()) << cases[i].name;
        auto texture = CXraRef<CXraTexture>::Adopt(EkLoadImageFileToTexture(path, m_manager));
        ASSERT_TRUE(texture) << cases[i].name;
        EXPECT_EQ(texture->GetSize(), (SXraSize{decoded.width(), decoded.height()}));
        // A grey file may become a one-channel texture, which reads back one value per pixel, so
        // it needs a grey reference instead of RGBA.
        if (texture->GetFormat() == XraFormatL8) {
            const QImage grey = decoded.convertToFormat(QImage::Format_Grayscale8);
            std::vector<float> reference;
            // Read row by row through constScanLine, because QImage pads its rows to a multiple of
            // four bytes.
            for (int y = 0; y < grey.height(); ++y)
                for (int x = 0; x < grey.width(); ++x)
                    reference.push_back(grey.constScanLine(y)[x] / 255.0f);
            EkExpectPixelsNear(readBack(texture.Get()), reference, 0, cases[i].name);
            continue;
        }
        // Premultiplying matters for the file with alpha: its fill has green 192 at alpha 128, so
        // the texture should hold about 192 * 128 / 255 = 96.
        EkExpectPixelsNear(readBack(texture.Get()), EkPremultipliedRgba(decoded), 1.5f / 255.0f,
                           cases[i].name);
    }
}

TEST_F(EkTextureUploadsTest, SizeHintScalesTheImageAndZeroKeepsItsOwnSize)
{
    const std::string file = EkFreshTestFolder() + "/picture.png";
    ASSERT_TRUE(EkMakeFile("convert -size 80x60 gradient:white-black " + file));
    const CEkString path = CEkString(file.c_str());
    // The hint halves both sides, so the image keeps its proportions.
    auto scaled =
        CXraRef<CXraTexture>::Adopt(EkLoadImageFileToTexture(path, SXraSize{40, 30}, m_manager));
    // A zero hint asks for no scaling, which gives the 80 by 60 of the file.
    auto native =
        CXraRef<CXraTexture>::Adopt(EkLoadImageFileToTexture(path, SXraSize{0, 0}, m_manager));
    ASSERT_TRUE(scaled && native);
    EXPECT_EQ(scaled->GetSize(), (SXraSize{40, 30}));
    EXPECT_EQ(native->GetSize(), (SXraSize{80, 60}));
}

TEST_F(EkTextureUploadsTest, MissingOrCorruptFilesAreLoggedAndGiveNull)
{
    const std::string folder = EkFreshTestFolder();
    // A proper PNG signature followed by plain text, so the file starts like an image and only the
    // rest is wrong.
    std::ofstream(folder + "/corrupt.png") << "\x89PNG\r\n\x1a\nnot really";
    for (const std::string& file : {folder + "/missing.png", folder + "/corrupt.png"}) {
        // A new capture for each file, so each failure has to log its own path.
        EkLogCapture log;
        const CEkString path = CEkString(file.c_str());
        EXPECT_EQ(EkLoadImageFileToTexture(path, m_manager), nullptr) << file;
        EXPECT_TRUE(log.contains("Failed to load image file " + file)) << log.text();
    }
}

TEST_F(EkTextureUploadsTest, MissingArgumentsGpuFramesAndNoContextGiveNull)
{
    const std::string rgba = EkTestPicture("testsrc2", "rgba", 16, 16);
    IEkVideoFrame* frame = hostFrame(EK_PIXFMT_RGBA, 16, 16, rgba);
    ASSERT_TRUE(frame);
    IEkVideoFrame* gpuFrame = nullptr;
    ASSERT_EQ(m_worker.gpuAllocator()->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0},
                                                          {1, 1}, {1, 1}, 0, &gpuFrame),
              EkOk);
    // Each call from here to the bare thread has one thing wrong and the rest valid, so a null
    // result comes from that one argument.
    EXPECT_EQ(EkUploadVideoFrameToTexture(nullptr, m_manager), nullptr);
    EXPECT_EQ(EkUploadVideoFrameToTexture(frame, nullptr), nullptr);
    // The frame already lives on the GPU, and the upload takes host frames only.
    EXPECT_EQ(EkUploadVideoFrameToTexture(gpuFrame, m_manager), nullptr);
    EXPECT_EQ(EkUploadImageToTexture(QImage(), m_manager), nullptr);
    EXPECT_EQ(EkUploadImageToTexture(QImage(8, 8, QImage::Format_RGB32), nullptr), nullptr);
    EXPECT_EQ(EkLoadImageFileToTexture(CEkString(":/default_black.png"), nullptr), nullptr);
    // A thread without a render context.
    EkGlWorker bare(nullptr, false);
    // The same frame and manager that serve the other tests are refused here, because the calling
    // thread has no current render context. The lambda borrows `frame` by reference, so the frame
    // is released only after the run.
    bare.run([&] {
        EXPECT_EQ(EkUploadVideoFrameToTexture(frame, m_manager), nullptr);
        EXPECT_EQ(EkUploadImageToTexture(QImage(8, 8, QImage::Format_RGB32), m_manager), nullptr);
    });
    gpuFrame->Release();
    frame->Release();
}

} // namespace
