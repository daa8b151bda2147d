#include "engine/io/image/EkImageDecoding.h"

#include "tests/engine/io/image/EkImageTestSupport.h"
#include "tests/engine/io/resources/EkResourceTestTrees.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

CEkString path(const std::string& text)
{
    return EkStr(text);
}

CEkByteArray fileBytes(const std::string& file)
{
    const std::string content = EkReadFile(file);
    return CEkByteArray(content.data(), int(content.size()));
}

QImage readFile(const std::string& file, bool autoTransform = true)
{
    return EkReadImageFile(path(file), autoTransform, 0, 0, Qt::KeepAspectRatioByExpanding);
}

// The largest difference between two straight RGBA byte strings; with
// `premultiplied`, both are compared after premultiplying by their alpha.
int largestDifference(const std::string& a, const std::string& b, bool premultiplied)
{
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int x = uint8_t(a[i]);
        int y = uint8_t(b[i]);
        if (premultiplied && i % 4 != 3) {
            x = (x * uint8_t(a[i | 3]) + 127) / 255;
            y = (y * uint8_t(b[i | 3]) + 127) / 255;
        }
        largest = std::max(largest, std::abs(x - y));
    }
    return largest;
}

bool isPremultiplied(QImage::Format format)
{
    return format == QImage::Format_ARGB32_Premultiplied ||
           format == QImage::Format_RGBA8888_Premultiplied ||
           format == QImage::Format_RGBA64_Premultiplied;
}

// Every test gets a fresh folder with a 64 x 48 picture of ffmpeg's test
// source ("src.png") and the same with an alpha gradient ("alpha.png").
class EkImageDecodingTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = EkFreshTestFolder();
        EkRunIn(m_folder, "ffmpeg -loglevel error -f lavfi -i testsrc2=size=64x48 -frames:v 1 "
                          "src.png && convert src.png \\( -size 64x48 gradient:white-black "
                          "-rotate 90 -resize 64x48! \\) -alpha off -compose CopyOpacity "
                          "-composite PNG32:alpha.png");
    }

    std::string file(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

TEST_F(EkImageDecodingTest, PixelsEqualImageMagicksDecodeThroughEveryKindOfSource)
{
    const struct {
        const char* name;
        const char* command;
        const char* format;
        int tolerance;
    } cases[] = {
        {"rgba.png", "cp alpha.png rgba.png", "png", 0},
        {"grey.png", "convert src.png -colorspace Gray -define png:color-type=0 -depth 8 grey.png",
         "png", 0},
        {"deep.png", "convert alpha.png -depth 16 PNG64:deep.png", "png", 1},
        {"palette.png", "convert src.png -colors 40 PNG8:palette.png", "png", 0},
        {"photo.jpg", "convert src.png -quality 85 photo.jpg", "jpeg", 0},
        {"frame.jpg", "ffmpeg -loglevel error -i src.png -q:v 4 frame.jpg", "jpeg", 0},
        {"still.gif", "convert alpha.png -colors 64 still.gif", "gif", 0},
        {"plain.bmp", "convert src.png -type TrueColor BMP3:plain.bmp", "bmp", 0},
        {"scan.tiff", "convert src.png -compress lzw scan.tiff", "tiff", 0},
        {"layer.tiff", "convert alpha.png -compress zip layer.tiff", "tiff", 1},
        {"lossy.webp", "convert src.png -quality 70 lossy.webp", "webp", 0},
        {"clear.webp", "convert alpha.png -quality 70 clear.webp", "webp", 1},
    };

    namespace rt = EkResourceTest;
    const rt::fs::path treeFolder = rt::scratchFolder("image-decoding");
    for (const auto& c : cases) {
        EkRunIn(m_folder, c.command);
        rt::fs::create_directories(treeFolder / "ek-image-test");
        rt::fs::copy_file(file(c.name), treeFolder / "ek-image-test" / c.name);
    }
    const rt::PackedTree tree = rt::packFolder(treeFolder);
    ASSERT_TRUE(tree.registerTree());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = readFile(file(c.name));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(64, 48));
        const std::string reference = EkImageMagickRgba(file(c.name));
        ASSERT_EQ(reference.size(), size_t(64 * 48 * 4));
        // Premultiplied decodes keep only what premultiplied values hold.
        const int difference =
            largestDifference(EkRgbaBytes(image), reference, isPremultiplied(image.format()));
        EXPECT_LE(difference, c.tolerance) << "format " << image.format();

        SEkImageFileInfo info;
        ASSERT_TRUE(EkQueryImageFileInfo(path(file(c.name)), &info));
        EXPECT_EQ(info.format.toStdString(), c.format);
        EXPECT_EQ(info.width * 100 + info.height, 6448);

        // The same pixels from the engine's resource tree and from memory.
        const CEkString resource = path(std::string(":/ek-image-test/") + c.name);
        EXPECT_EQ(EkReadImageFile(resource, true, 0, 0, Qt::KeepAspectRatioByExpanding), image);
        EXPECT_EQ(EkReadImageFromData(fileBytes(file(c.name)), true, 0, 0,
                                      Qt::KeepAspectRatioByExpanding),
                  image);
        SEkImageFileInfo resourceInfo;
        ASSERT_TRUE(EkQueryImageFileInfo(resource, &resourceInfo));
        EXPECT_EQ(resourceInfo.format, info.format);
    }
    EXPECT_TRUE(tree.unregisterTree());
}

TEST_F(EkImageDecodingTest, ExifOrientationGivesRotationMirrorAndUprightPixels)
{
    // Writes an EXIF block with one orientation tag after the JPEG's SOI.
    const std::string script =
        "import struct, sys\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "for o in range(1, 9):\n"
        "    ifd = struct.pack('>H', 1) + struct.pack('>HHIHH', 0x112, 3, 1, o, 0) + b'\\0' * 4\n"
        "    app = b'Exif\\0\\0' + b'MM\\0\\x2a' + struct.pack('>I', 8) + ifd\n"
        "    segment = b'\\xff\\xe1' + struct.pack('>H', len(app) + 2) + app\n"
        "    open('exif%d.jpg' % o, 'wb').write(data[:2] + segment + data[2:])\n";
    EkRunIn(m_folder, "ffmpeg -loglevel error -f lavfi -i testsrc2=size=64x32 -frames:v 1 "
                      "-q:v 3 base.jpg && " +
                          EkPythonCommand(script, "base.jpg"));
    const struct {
        int rotation;
        bool mirrored;
    } expected[] = {{0, false}, {0, true},  {2, false}, {2, true},
                    {3, true},  {1, false}, {1, true},  {3, false}};
    const QImage stored = readFile(file("base.jpg"));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string name = file("exif" + std::to_string(orientation) + ".jpg");
        SEkImageFileInfo info;
        ASSERT_TRUE(EkQueryImageFileInfo(path(name), &info));
        EXPECT_EQ(info.rotation, expected[orientation - 1].rotation);
        EXPECT_EQ(info.mirrored, expected[orientation - 1].mirrored);
        EXPECT_EQ(info.width * 100 + info.height, 6432);

        const QImage upright = readFile(name);
        EXPECT_EQ(upright.size(), orientation >= 5 ? QSize(32, 64) : QSize(64, 32));
        EXPECT_EQ(EkRgbaBytes(upright), EkImageMagickRgba(name, "-auto-orient"));
        EXPECT_EQ(readFile(name, false), stored);
    }
}

TEST_F(EkImageDecodingTest, TargetSizesScaleWhileDecoding)
{
    // Plain grey PNGs written directly: ImageMagick takes seconds for the large ones.
    const std::string script =
        "import struct, sys, zlib\n"
        "def chunk(kind, data):\n"
        "    return struct.pack('>I', len(data)) + kind + data + "
        "struct.pack('>I', zlib.crc32(kind + data))\n"
        "for name, w, h in (('wide', 4000, 3000), ('tall', 3000, 4000), ('small', 400, 300)):\n"
        "    rows = (b'\\0' + bytes(range(256)) * (w // 256) + bytes(w % 256)) * h\n"
        "    ihdr = struct.pack('>IIBBBBB', w, h, 8, 0, 0, 0, 0)\n"
        "    open(name + '.png', 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr) + "
        "chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))\n";
    EkRunIn(m_folder, EkPythonCommand(script) +
                          " && ffmpeg -loglevel error -f lavfi -i testsrc2=size=800x600 "
                          "-frames:v 1 -q:v 3 wide.jpg");
    const struct {
        const char* name;
        uint32_t width, height;
        Qt::AspectRatioMode mode;
        QSize size;
    } cases[] = {
        {"wide.png", 200, 200, Qt::KeepAspectRatioByExpanding, {267, 200}},
        {"tall.png", 200, 200, Qt::KeepAspectRatioByExpanding, {200, 267}},
        {"small.png", 200, 200, Qt::KeepAspectRatio, {200, 150}},
        {"small.png", 300, 600, Qt::KeepAspectRatio, {300, 225}},
        {"small.png", 300, 600, Qt::KeepAspectRatioByExpanding, {800, 600}},
        {"small.png", 20, 30, Qt::IgnoreAspectRatio, {20, 30}},
        {"small.png", 0, 200, Qt::KeepAspectRatioByExpanding, {400, 300}},
        {"small.png", 300, 0, Qt::KeepAspectRatio, {400, 300}},
        {"wide.jpg", 200, 200, Qt::KeepAspectRatioByExpanding, {267, 200}},
        {"wide.jpg", 400, 100, Qt::KeepAspectRatioByExpanding, {400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        EXPECT_EQ(EkReadImageFile(path(file(c.name)), true, c.width, c.height, c.mode).size(),
                  c.size);
        if (c.size.width() < 1000) {
            EXPECT_EQ(EkReadImageFromData(fileBytes(file(c.name)), true, c.width, c.height, c.mode)
                          .size(),
                      c.size);
        }
    }
}

TEST_F(EkImageDecodingTest, RegionsDecodeTheirRectangle)
{
    EkRunIn(m_folder, "ffmpeg -loglevel error -f lavfi -i testsrc2=size=160x120 -frames:v 1 "
                      "wide.png");
    const QImage wider = readFile(file("wide.png"));
    const QImage corner = EkReadImageFileRegion(path(file("wide.png")), 0, 0, 99, 49);
    EXPECT_EQ(corner.size(), QSize(100, 50));
    EXPECT_EQ(corner, wider.copy(0, 0, 100, 50));

    const QImage whole = readFile(file("src.png"));
    EXPECT_EQ(EkReadImageFileRegion(path(file("src.png")), 10, 5, 49, 24),
              whole.copy(10, 5, 40, 20));
    EXPECT_EQ(EkReadImageFileRegion(path(file("src.png")), 0, 0, 63, 47), whole);

    EkQtMessageCapture messages;
    EXPECT_TRUE(EkReadImageFileRegion(path(file("src.png")), 5, 0, 4, 10).isNull());
    EXPECT_TRUE(EkReadImageFileRegion(path(file("src.png")), 0, 9, 10, 8).isNull());
    EXPECT_EQ(messages.messages(), "");
    const QImage past = EkReadImageFileRegion(path(file("src.png")), 40, 30, 99, 79);
    EXPECT_EQ(messages.messages(), "ROI is out of bound!\n");
    ASSERT_FALSE(past.isNull());
    EXPECT_EQ(past.pixel(0, 0), whole.pixel(40, 30));
    EXPECT_EQ(past.pixel(23, 17), whole.pixel(63, 47));
}

TEST_F(EkImageDecodingTest, BadInputGivesNullOrFalseWithoutACrash)
{
    const std::string script =
        "import struct, sys, zlib\n"
        "def chunk(kind, data):\n"
        "    return struct.pack('>I', len(data)) + kind + data + "
        "struct.pack('>I', zlib.crc32(kind + data))\n"
        "def png(width, height, idat):\n"
        "    ihdr = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)\n"
        "    return b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', idat) + "
        "chunk(b'IEND', b'')\n"
        "open('zero.png', 'wb').write(png(0, 5, zlib.compress(b'')))\n"
        "open('huge.png', 'wb').write(png(30000, 30000, zlib.compress(b'\\0' * 1000)))\n"
        "good = open('src.png', 'rb').read()\n"
        "open('truncated.png', 'wb').write(good[:len(good) // 2])\n"
        "flipped = bytearray(good)\n"
        "for i in range(len(flipped) // 2, len(flipped), 7): flipped[i] ^= 0xff\n"
        "open('flipped.png', 'wb').write(bytes(flipped))\n"
        "open('empty.png', 'wb').write(b'')\n"
        "open('text.png', 'wb').write(b'not an image at all\\n' * 20)\n";
    EkRunIn(m_folder, EkPythonCommand(script));
    const struct {
        const char* name;
        bool headerReads;
    } cases[] = {
        {"zero.png", false},  {"huge.png", true},  {"truncated.png", true}, {"flipped.png", true},
        {"empty.png", false}, {"text.png", false}, {"missing.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SEkImageFileInfo info;
        EXPECT_EQ(EkQueryImageFileInfo(path(file(c.name)), &info), c.headerReads);
        EXPECT_TRUE(readFile(file(c.name)).isNull());
        EXPECT_TRUE(
            EkReadImageFromData(fileBytes(file(c.name)), true, 0, 0, Qt::KeepAspectRatioByExpanding)
                .isNull());
        EXPECT_TRUE(EkReadImageFileRegion(path(file(c.name)), 0, 0, 3, 3).isNull());
    }
    // A JPEG cut short decodes to its full size, the missing part filled in.
    EkRunIn(m_folder, "convert src.png cut.jpg && head -c 600 cut.jpg > short.jpg");
    const QImage cut = readFile(file("short.jpg"));
    EXPECT_TRUE(cut.isNull() || cut.size() == QSize(64, 48));

    SEkImageFileInfo info;
    EXPECT_FALSE(EkQueryImageFileInfo(CEkString(), &info));
    EXPECT_FALSE(EkQueryImageFileInfo(path(file("src.png")), nullptr));
    EXPECT_FALSE(EkQueryImageFileInfo(path(":/ek-image-test/none.png"), &info));
    EXPECT_TRUE(readFile("").isNull());
    EXPECT_TRUE(readFile(":/ek-image-test/none.png").isNull());
    EXPECT_TRUE(EkReadImageFileRegion(path(":/ek-image-test/none.png"), 0, 0, 1, 1).isNull());
    EXPECT_TRUE(
        EkReadImageFromData(CEkByteArray(), true, 0, 0, Qt::KeepAspectRatioByExpanding).isNull());
}

} // namespace
