#include "engine/media/readers/EkCommonImageReader.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Colours far enough apart to survive JPEG compression.
enum EkTestColor { Red, Green, Blue, Other };

class EkCommonImageReaderTest : public testing::Test {
protected:
    // An image made by ImageMagick in the test's own folder.
    static std::string makeImage(const std::string& name, const std::string& arguments)
    {
        const std::string path = EkTestFolder() + "/" + name;
        int status = 0;
        const std::string output =
            EkReadCommandOutput("convert " + arguments + " '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << output;
        return path;
    }
    // A JPEG of three vertical bands, red, green and blue, the middle one
    // twice as wide as the others.
    static std::string makeBands(const std::string& name, int bandWidth, int height)
    {
        const std::string side = std::to_string(bandWidth) + "x" + std::to_string(height);
        const std::string middle = std::to_string(2 * bandWidth) + "x" + std::to_string(height);
        return makeImage(name, "-size " + side + " xc:red -size " + middle + " xc:lime -size " +
                                   side + " xc:blue +append -quality 95");
    }

    IEkImageFileReader* createReader(int32_t maxDecodeSide, const std::string& path,
                                     int32_t flags = 0)
    {
        IEkImageFileReaderFactory* factory = nullptr;
        EXPECT_EQ(CreateCommonImageReaderFactory(maxDecodeSide, &factory), EkOk);
        IEkImageFileReader* reader = nullptr;
        const EkResult result = factory->CreateReader(CEkString(path.c_str()), flags, &reader);
        factory->Release();
        return result == EkOk ? reader : nullptr;
    }

    static IEkVideoFrame* read(IEkImageFileReader* reader, int32_t width, int32_t height,
                               int32_t rotation = 0)
    {
        const int32_t size[2] = {width, height};
        IEkVideoFrame* frame = nullptr;
        EXPECT_EQ(reader->ReadImage(size, rotation, &frame), EkOk);
        return frame;
    }

    static SEkImagePosition sizeOf(IEkVideoFrame* frame)
    {
        SEkImagePosition position;
        frame->GetImagePosition(&position);
        return position;
    }

public:
    // The band colour of one pixel of a 32-bit host frame.
    static EkTestColor colorAt(IEkVideoFrame* frame, int x, int y)
    {
        SEkImagePlanes planes;
        EXPECT_EQ(frame->GetHostPlanes(&planes), EkOk);
        const uint8_t* pixel = planes.planes[0] + y * planes.lineSizes[0] + 4 * x;
        const bool bgra = frame->GetPixelFormat() == EK_PIXFMT_BGRA;
        const int r = pixel[bgra ? 2 : 0], g = pixel[1], b = pixel[bgra ? 0 : 2];
        if (r > 200 && g < 60 && b < 60)
            return Red;
        if (g > 200 && r < 60 && b < 60)
            return Green;
        if (b > 200 && r < 60 && g < 60)
            return Blue;
        return Other;
    }
};

} // namespace

// Creation refuses what is not a readable image, each failure with its
// reason; a picture behind a video extension counts as no image.
TEST_F(EkCommonImageReaderTest, CreationChecksThePath)
{
    IEkImageFileReaderFactory* factory = nullptr;
    EXPECT_EQ(CreateCommonImageReaderFactory(4096, nullptr), EkErrNullPointer);
    ASSERT_EQ(CreateCommonImageReaderFactory(4096, &factory), EkOk);
    IEkImageFileReader* reader = nullptr;
    EXPECT_EQ(factory->CreateReader("x.jpg", 0, nullptr), EkErrNullPointer);
    EXPECT_EQ(factory->CreateReader("", 0, &reader), EkErrInvalidArg);

    const std::string picture = makeImage("picture.png", "-size 16x16 xc:red");
    const std::string disguised = EkTestFolder() + "/picture.mp4";
    ASSERT_EQ(EkReadCommandOutput("cp '" + picture + "' '" + disguised + "'; echo $?"), "0\n");
    const std::string garbage = EkTestFolder() + "/garbage.jpg";
    std::ofstream(garbage) << "this is no image";

    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {disguised, "File " + disguised + " is not an image file!"},
        {garbage, "Failed to detect information from image file " + garbage},
        {EkTestFolder() + "/missing.png",
         "Failed to detect information from image file " + EkTestFolder() + "/missing.png"},
    };
    for (const auto& c : cases) {
        EkLogCapture log;
        EXPECT_EQ(factory->CreateReader(CEkString(c.path.c_str()), 0, &reader), EkErrUnexpected);
        EXPECT_EQ(reader, nullptr);
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }

    ASSERT_EQ(factory->CreateReader(CEkString(picture.c_str()), 0, &reader), EkOk);
    CEkString path;
    reader->GetFilePath(&path);
    EXPECT_EQ(path, CEkString(picture.c_str()));
    EXPECT_EQ(reader->ReadImage(nullptr, 0, nullptr), EkErrNullPointer);
    reader->Release();
    factory->Release();
}

// An image stored sideways with EXIF orientation 6 is decoded as stored and
// turned upright by its frame's display rotation; the caller's rotation
// adds to it.
TEST_F(EkCommonImageReaderTest, ExifOrientationBecomesTheDisplayRotation)
{
    const std::string path = makeBands("sideways.jpg", 16, 32);
    int status = 0;
    const std::string output = EkReadCommandOutput(
        "exiftool -q -overwrite_original -Orientation=6 -n '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << output;

    IEkImageFileReader* reader = createReader(4096, path);
    ASSERT_NE(reader, nullptr);
    const struct {
        int32_t rotation;
        int32_t displayRotation;
    } cases[] = {{0, 1}, {1, 2}, {3, 0}, {-2, 3}};
    for (const auto& c : cases) {
        IEkVideoFrame* frame = read(reader, -1, -1, c.rotation);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetDisplayRotation(), c.displayRotation) << c.rotation;
        EXPECT_EQ(sizeOf(frame).width, 64);
        EXPECT_EQ(sizeOf(frame).height, 32);
        // Stored left to right; a quarter turn clockwise shows red on top.
        EXPECT_EQ(colorAt(frame, 2, 16), Red);
        EXPECT_EQ(colorAt(frame, 61, 16), Blue);
        frame->Release();
    }
    reader->Release();
}

// A mirrored EXIF orientation is mirrored left to right as stored, before
// the display rotation turns it: the picture shows as the file asks.
TEST_F(EkCommonImageReaderTest, MirroredExifOrientationsAreMirroredBeforeTheTurn)
{
    const struct {
        int orientation;
        int32_t displayRotation;
    } cases[] = {{2, 0}, {4, 2}, {5, 3}, {7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string path =
            makeBands("mirrored" + std::to_string(c.orientation) + ".jpg", 16, 32);
        int status = 0;
        const std::string output = EkReadCommandOutput(
            "exiftool -q -overwrite_original -Orientation=" + std::to_string(c.orientation) +
                " -n '" + path + "' 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
        IEkImageFileReader* reader = createReader(4096, path);
        ASSERT_NE(reader, nullptr);
        IEkVideoFrame* frame = read(reader, -1, -1);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetDisplayRotation(), c.displayRotation);
        EXPECT_EQ(colorAt(frame, 2, 16), Blue);
        EXPECT_EQ(colorAt(frame, 61, 16), Red);
        frame->Release();
        reader->Release();
    }
}

// The last frame is given again for the same request and rotation; another
// size, another rotation or a reader that keeps nothing decodes again.
TEST_F(EkCommonImageReaderTest, TheLastFrameIsReusedForTheSameRequest)
{
    const std::string path = makeBands("bands.jpg", 50, 100);
    for (const int32_t flags : {0, int32_t(EkImageReaderNoCache)}) {
        IEkImageFileReader* reader = createReader(4096, path, flags);
        ASSERT_NE(reader, nullptr);
        IEkVideoFrame* first = read(reader, -1, -1);
        IEkVideoFrame* again = read(reader, -1, -2);
        EXPECT_EQ(first == again, flags == 0);
        IEkVideoFrame* sized = read(reader, 100, 50);
        EXPECT_NE(sized, first);
        EXPECT_EQ(sizeOf(sized).width, 100);
        IEkVideoFrame* sizedAgain = read(reader, 100, 50);
        EXPECT_EQ(sizedAgain == sized, flags == 0);
        IEkVideoFrame* turned = read(reader, 100, 50, 1);
        EXPECT_NE(turned, sized);
        for (IEkVideoFrame* frame : {first, again, sized, sizedAgain, turned})
            frame->Release();
        reader->Release();
    }
}

namespace {

// What one request gives: the frame's size, whether it is a "subimage",
// and the band colours at its left and right edges.
struct SEkFittingCase {
    int32_t width, height;
    int32_t frameWidth, frameHeight;
    bool subImage;
    EkTestColor left, right;
};

void expectFrames(IEkImageFileReader* reader, const std::vector<SEkFittingCase>& cases)
{
    for (const SEkFittingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const int32_t size[2] = {c.width, c.height};
        IEkVideoFrame* frame = nullptr;
        ASSERT_EQ(reader->ReadImage(size, 0, &frame), EkOk);
        SEkImagePosition position;
        frame->GetImagePosition(&position);
        EXPECT_EQ(position.width, c.frameWidth);
        EXPECT_EQ(position.height, c.frameHeight);
        EXPECT_EQ(frame->GetAttribute("subimage").toBool(), c.subImage);
        EXPECT_EQ(EkCommonImageReaderTest::colorAt(frame, 2, position.height / 2), c.left);
        EXPECT_EQ(EkCommonImageReaderTest::colorAt(frame, position.width - 3, position.height / 2),
                  c.right);
        frame->Release();
    }
}

} // namespace

// Within the device limit an image decodes at the size that fits the
// request; beyond it a centred full-resolution region of the requested
// aspect ratio comes instead, marked "subimage".
TEST_F(EkCommonImageReaderTest, LargeImagesAreFittedOrCutToACentredRegion)
{
    IEkImageFileReader* reader = createReader(100, makeBands("wide.jpg", 100, 200)); // 400 x 200
    ASSERT_NE(reader, nullptr);
    expectFrames(reader, {
                             {100, 100, 100, 50, false, Red, Blue},    // fitted within the limit
                             {300, 300, 200, 200, true, Green, Green}, // fitted 300 x 150: cut
                             {-1, -1, 400, 200, true, Red, Blue},      // the region is all of it
                             {100, 400, 50, 200, true, Green, Green},  // a portrait cut of 1:4
                         });
    reader->Release();
}

// A photograph of 10000 x 5000 pixels is decoded at the size a 1080p frame
// needs, never whole; a request past the device limit cuts its centre.
TEST_F(EkCommonImageReaderTest, HugePhotographs)
{
    IEkImageFileReader* reader = createReader(4096, makeBands("huge.jpg", 2500, 5000));
    ASSERT_NE(reader, nullptr);
    expectFrames(reader, {
                             {1920, 1080, 1920, 960, false, Red, Blue},
                             {8000, 8000, 5000, 5000, true, Green, Green},
                         });
    reader->Release();
}
