/*
 * Checks the helpers that manage a QImage in storage supplied by the caller, and the functions
 * that load images from files. The first test walks through create, copy, assign and destroy; the
 * second makes its JPEG files with ffmpeg and Python and compares the loads with a direct decode.
 */
#include "engine/io/image/EkImage.h"
#include "engine/io/image/EkImageDecoding.h"

#include "tests/engine/io/image/EkImageTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(EkImageTest, ImagesLiveInStorageOfTheirOwner)
{
    // This is raw memory: no QImage constructor or destructor runs by itself, so each slot needs a
    // create or copy before use and a matching destroy.
    std::aligned_storage_t<sizeof(QImage), alignof(QImage)> first, second;
    QImage* null = reinterpret_cast<QImage*>(&first);
    QImage* copy = reinterpret_cast<QImage*>(&second);
    EkImageCreateNull(null);
    EXPECT_TRUE(EkImageIsNull(*null));
    QImage source(6, 4, QImage::Format_RGBA8888);
    source.fill(Qt::red);
    EkImageCopy(copy, source);
    EXPECT_EQ(EkImageWidth(*copy), 6);
    EXPECT_EQ(EkImageHeight(*copy), 4);
    // Equal addresses show that the copy shares the pixels.
    EXPECT_EQ(copy->constBits(), source.constBits());
    EkImageAssign(null, *copy);
    EXPECT_FALSE(EkImageIsNull(*null));
    EXPECT_EQ(*null, source);
    EkImageDestroy(null);
    EkImageDestroy(copy);
    // Only the caller's reference is left: writing does not copy.
    const uchar* bits = source.constBits();
    EXPECT_EQ(source.bits(), bits);
}

TEST(EkImageTest, LoadingTurnsUprightAndScalesToCover)
{
    const std::string folder = EkFreshTestFolder();
    // The Exif segment goes right behind the first two bytes of the JPEG; its length field counts
    // its own two bytes, hence the + 2.
    const std::string script =
        "import struct, sys\n"
        "data = open('base.jpg', 'rb').read()\n"
        "ifd = struct.pack('>H', 1) + struct.pack('>HHIHH', 0x112, 3, 1, 6, 0) + b'\\0' * 4\n"
        "app = b'Exif\\0\\0' + b'MM\\0\\x2a' + struct.pack('>I', 8) + ifd\n"
        "segment = b'\\xff\\xe1' + struct.pack('>H', len(app) + 2) + app\n"
        "open('turned.jpg', 'wb').write(data[:2] + segment + data[2:])\n";
    EkRunIn(folder,
            "ffmpeg -loglevel error -f lavfi -i testsrc2=size=80x40 -frames:v 1 base.jpg && " +
                EkPythonCommand(script));
    const CEkString turned = EkStr(folder + "/turned.jpg");
    EXPECT_EQ(EkImageLoad(turned).size(), QSize(40, 80));
    EXPECT_EQ(EkImageLoad(turned),
              EkReadImageFile(turned, true, 0, 0, Qt::KeepAspectRatioByExpanding));
    const CEkString base = EkStr(folder + "/base.jpg");
    // Covering 30x30 from 80x40 takes the larger factor, 30/40 = 0.75, which gives 60x30.
    EXPECT_EQ(EkImageLoadScaled(base, 30, 30).size(), QSize(60, 30));
    EXPECT_EQ(EkImageLoadScaled(base, 30, 30),
              EkReadImageFile(base, true, 30, 30, Qt::KeepAspectRatioByExpanding));
    EXPECT_TRUE(EkImageLoad(EkStr(folder + "/none.jpg")).isNull());
}

} // namespace
