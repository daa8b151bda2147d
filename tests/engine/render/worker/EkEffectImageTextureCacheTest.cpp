// Still pictures of an effect kept as textures, least recently used out first.
#include "engine/render/worker/EkEffectImageTextureCache.h"

#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

namespace {

// Makes pictures in a folder of its own and wraps the cache's raw out-pointers, so that references
// are given back. Each test builds its own caches on the manager inherited from the worker
// fixture.
class EkEffectImageTextureCacheTest : public EkWorkerTest {
protected:
    // A picture of the size made by ImageMagick in the test's folder.
    CEkString picture(const std::string& name, int width, int height)
    {
        // The path is put in single quotes in the command below, so it must not contain one
        // itself.
        const std::string file = m_folder + "/" + name;
        EXPECT_TRUE(EkMakeFile("convert -size " + std::to_string(width) + "x" +
                               std::to_string(height) + " plasma:fractal '" + file + "'"));
        return CEkString(file.c_str());
    }
    // Tells whether the key has an entry without loading anything. A hit hands out a reference,
    // which is released here so that the probe leaves none behind.
    bool cached(CEkEffectImageTextureCache& cache, const CEkString& key)
    {
        CXraTexture* texture = nullptr;
        const bool found = cache.findTexture(key, &texture, nullptr, nullptr);
        if (texture)
            texture->release();
        return found;
    }
    // Loads or finds the picture and adopts the reference it gets. Without a rotation pointer the
    // caller does not ask for the rotation.
    CXraRef<CXraTexture> get(CEkEffectImageTextureCache& cache, const CEkString& path,
                             int32_t* rotation = nullptr)
    {
        CXraTexture* texture = nullptr;
        EXPECT_TRUE(cache.getImageTexture(path, &texture, rotation));
        return CXraRef<CXraTexture>::Adopt(texture);
    }

    std::string m_folder = EkFreshTestFolder();
};

TEST_F(EkEffectImageTextureCacheTest, CapacityTwoEvictsTheLeastRecentlyUsed)
{
    const CEkString a = picture("a.png", 32, 24), b = picture("b.png", 32, 24),
                    c = picture("c.png", 32, 24);
    CEkEffectImageTextureCache cache(m_manager, 2);
    // Kept alive during the test, so that the comparison below cannot be met by a new texture at a
    // reused address.
    const auto first = get(cache, a);
    get(cache, b);
    // A hit is the same texture.
    EXPECT_EQ(get(cache, a).Get(), first.Get());
    get(cache, c);
    // The uses were a, b, a, c: when c came in, b was the one unused for longest.
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_TRUE(cached(cache, a));
    EXPECT_FALSE(cached(cache, b));
    EXPECT_TRUE(cached(cache, c));

    // Without a use in between the first loaded goes.
    get(cache, b);
    // The lookups above went to a and then c, so a is the older entry whether or not a lookup
    // counts as a use.
    EXPECT_FALSE(cached(cache, a));
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cached(cache, c));
}

// The header is read only for callers that ask, once per entry; orientation
// 6 (turn a quarter clockwise) is one quarter turn.
TEST_F(EkEffectImageTextureCacheTest, RotationIsReadOnlyWhenAsked)
{
    const std::string plain = m_folder + "/plain.jpg", turned = m_folder + "/turned.jpg";
    ASSERT_TRUE(
        EkMakeFile("ffmpeg -v error -f lavfi -i testsrc2=size=64x36 -frames:v 1 '" + plain + "'"));
    // An APP1 Exif segment with one Orientation entry, right after the SOI marker.
    const char* script = R"(
import struct, sys
data = open(sys.argv[1], "rb").read()
tiff = b"MM\x00\x2a" + struct.pack(">I", 8) + struct.pack(">H", 1)
tiff += struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack(">I", 0)
app1 = b"Exif\x00\x00" + tiff
open(sys.argv[2], "wb").write(data[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + data[2:])
)";
    ASSERT_TRUE(EkMakeFile(EkPythonCommand(script, "'" + plain + "' '" + turned + "'")));
    const CEkString path(turned.c_str());

    CEkEffectImageTextureCache cache(m_manager, 4);
    get(cache, path);
    // Starts at 0, so that the -1 expected below can only have come from the cache.
    int32_t rotation = 0;
    CXraTexture* texture = nullptr;
    ASSERT_TRUE(cache.findTexture(path, &texture, &rotation, nullptr));
    texture->release();
    // -1 means that the rotation has not been read yet: findTexture reports what the entry knows
    // and does not open the file.
    EXPECT_EQ(rotation, -1);
    get(cache, path, &rotation);
    // The entry exists already, but this is the first load call that asks, so the rotation is read
    // now.
    EXPECT_EQ(rotation, 1);

    // A new entry asked for its rotation reads it at once; a file without
    // the tag has none.
    CEkEffectImageTextureCache asking(m_manager, 4);
    get(asking, path, &rotation);
    EXPECT_EQ(rotation, 1);
    get(asking, CEkString(plain.c_str()), &rotation);
    // The variable still held 1 from the turned picture, so the 0 was really written.
    EXPECT_EQ(rotation, 0);
}

TEST_F(EkEffectImageTextureCacheTest, SizeHintAppliesToTheFirstLoadOnly)
{
    const CEkString path = picture("p.png", 80, 60);
    CEkEffectImageTextureCache cache(m_manager, 4);
    CXraTexture* texture = nullptr;
    // A size of {0, 0} asks for the picture's own size.
    ASSERT_TRUE(cache.getScaledImageTexture(path, {0, 0}, &texture, nullptr));
    EXPECT_EQ(texture->GetSize(), (SXraSize{80, 60}));
    texture->release();
    // The key is the path: the native size stays.
    ASSERT_TRUE(cache.getScaledImageTexture(path, {40, 30}, &texture, nullptr));
    EXPECT_EQ(texture->GetSize(), (SXraSize{80, 60}));
    texture->release();

    // A second cache is needed because the first one already holds this path at 80 by 60.
    CEkEffectImageTextureCache scaled(m_manager, 4);
    ASSERT_TRUE(scaled.getScaledImageTexture(path, {40, 30}, &texture, nullptr));
    EXPECT_EQ(texture->GetSize(), (SXraSize{40, 30}));
    texture->release();
}

TEST_F(EkEffectImageTextureCacheTest, FramesAreKeptUnderTheCallersKey)
{
    const std::string rgba = EkTestPicture("testsrc2", "rgba", 32, 16);
    IEkVideoFrame* frame = hostFrame(EK_PIXFMT_RGBA, 32, 16, rgba, 3);
    ASSERT_TRUE(frame);
    // The attribute is stored with the entry and comes back as the subImage flag of findTexture.
    frame->SetAttribute("subimage", CEkVariant(true));
    CEkEffectImageTextureCache cache(m_manager, 2);
    CXraTexture* texture = nullptr;
    int32_t rotation = -1;
    // An empty key and a missing frame are both refused; the key that fails here with a null frame
    // is still free for the real one.
    EXPECT_FALSE(cache.addVideoFrame(CEkString(), frame, &texture, &rotation));
    EXPECT_FALSE(cache.addVideoFrame(CEkString("key"), nullptr, &texture, &rotation));
    ASSERT_TRUE(cache.addVideoFrame(CEkString("key"), frame, &texture, &rotation));
    // The frame is given up before the texture is read back, so the cached picture must not depend
    // on it.
    frame->Release();
    EXPECT_EQ(rotation, 3);
    // The texture holds premultiplied colour, so the source is premultiplied before comparing; the
    // tolerance is one and a half steps of an 8-bit channel.
    EkExpectPixelsNear(readBack(texture),
                       EkPremultipliedRgba(QImage(reinterpret_cast<const uchar*>(rgba.data()), 32,
                                                  16, QImage::Format_RGBA8888)),
                       1.5f / 255.0f, "frame");
    CXraTexture* found = nullptr;
    bool subImage = false;
    ASSERT_TRUE(cache.findTexture(CEkString("key"), &found, &rotation, &subImage));
    EXPECT_EQ(found, texture);
    EXPECT_EQ(rotation, 3);
    EXPECT_TRUE(subImage);
    // addVideoFrame and findTexture each handed out a reference to the same texture, so both are
    // released.
    found->release();
    texture->release();
    // A hit by key needs no frame.
    EXPECT_FALSE(cache.findTexture(CEkString("other"), &found, &rotation, &subImage));
    // The pointer still held the earlier texture, so a miss has to overwrite it with null.
    EXPECT_EQ(found, nullptr);
}

TEST_F(EkEffectImageTextureCacheTest, FilesThatDoNotLoadAreNotCached)
{
    CEkEffectImageTextureCache cache(m_manager, 2);
    CXraTexture* texture = nullptr;
    EXPECT_FALSE(cache.getImageTexture(CEkString(), &texture, nullptr));
    // Capturing starts after the empty path, so the message checked below belongs to the missing
    // file.
    EkLogCapture log;
    const std::string missing = m_folder + "/missing.png";
    EXPECT_FALSE(cache.getImageTexture(CEkString(missing.c_str()), &texture, nullptr));
    EXPECT_TRUE(log.contains("Failed to load image file " + missing));
    EXPECT_EQ(texture, nullptr);
    // A failed load leaves no entry, so it takes up none of the cache's capacity.
    EXPECT_EQ(cache.count(), 0u);
}

} // namespace
