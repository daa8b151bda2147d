// Uploads, downloads and clears on real GL, with the pixel-store calls they
// make counted through wrapped entry points.
#include "engine/render/api/XraRef.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/render/opengl/XraOglScriptedContext.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

// Gives each test a fresh core-profile context whose GL calls are recorded. Tests call
// XraOglCallLog::Take() just before the step they measure, so that calls from the setup are not
// counted.
class XraOglTransfersTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the context
    // without checking it.
    void SetUp() override { ASSERT_TRUE(m_context); }

    CXraRef<CXraTexture> texture(SXraSize size, EXraTextureFormat format = XraFormatRGBA8)
    {
        return CXraRef<CXraTexture>::Adopt(m_context->CreateTexture(format, size, 1, 0));
    }
    // Reads full-width rows, tightly packed at four bytes a texel, so it suits only formats of
    // that size. Rows are counted as the API does, from y downwards.
    Bytes download(CXraTexture* texture, uint32_t y, uint32_t height)
    {
        const uint32_t width = uint32_t(texture->GetSize().width);
        Bytes read(width * height * 4);
        EXPECT_TRUE(
            m_context->DownloadTexture(texture, read.data(), width * 4, 0, y, width, height, 0, 0));
        return read;
    }

    XraOglTestContext m_context{EkOpenGLCoreProfile, &XraOglRecordCalls};
};

// One upload stride with the glPixelStorei calls it must cause, in order, and whether the
// misalignment warning is logged.
struct SStrideCase {
    int32_t stride;
    Calls pixelStore;
    bool warns;
};

// A 3-wide RGBA8 image of three rows: the stride decides GL's alignment and
// row length, or a repacking copy.
TEST_F(XraOglTransfersTest, UploadStridesPickAlignmentAndRowLength)
{
    // 0xcf5 is GL_UNPACK_ALIGNMENT and 0xcf2 is GL_UNPACK_ROW_LENGTH. A row has 12 bytes: 16 is 12
    // rounded up to an alignment of 8, while 20 needs a row length of 20 / 4 = 5 texels. 13 is no
    // whole number of texels, and GL takes no negative row length, so those two go through a
    // tightly packed copy.
    const SStrideCase cases[] = {
        {12, {"glPixelStorei 0xcf5 4", "glPixelStorei 0xcf2 0"}, false},
        {16, {"glPixelStorei 0xcf5 8", "glPixelStorei 0xcf2 0"}, false},
        {20, {"glPixelStorei 0xcf5 4", "glPixelStorei 0xcf2 5"}, false},
        {13, {"glPixelStorei 0xcf2 0", "glPixelStorei 0xcf5 4"}, true},
        {-12, {"glPixelStorei 0xcf2 0", "glPixelStorei 0xcf5 4"}, false},
    };
    for (const SStrideCase& c : cases) {
        SCOPED_TRACE(c.stride);
        auto target = texture({3, 3});
        // The distance between rows in memory, whatever the direction. With at most 3 * 20 = 60
        // bytes, every byte of the pattern has its own value.
        const int32_t span = c.stride < 0 ? -c.stride : c.stride;
        Bytes memory(size_t(span * 3));
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = static_cast<unsigned char>(i);
        // A negative stride starts at the last row in memory.
        const unsigned char* first = c.stride < 0 ? memory.data() + 2 * span : memory.data();
        XraOglCallLog::Take();
        EkLogCapture log;
        // Each case starts from unknown pixel-store state.
        m_context->GetStateCache().InvalidateAll();
        // A stride of -12 is passed as its unsigned bit pattern, 4294967284, and has to act as
        // negative again for the rows to come out right.
        ASSERT_TRUE(
            m_context->UploadTexture(target.Get(), first, uint32_t(c.stride), 0, 0, 3, 3, 0, 0));
        Calls pixelStore;
        // rfind with position 0 matches only at the start, so this keeps the pixel-store calls and
        // drops the rest.
        for (const std::string& call : XraOglCallLog::Take())
            if (call.rfind("glPixelStorei", 0) == 0)
                pixelStore.push_back(call);
        EXPECT_EQ(pixelStore, c.pixelStore);
        EXPECT_EQ(log.contains("Texture image upload buffer's stride is not properly aligned"),
                  c.warns);
        // An upload turns the texture top-down, so the download returns the rows in the order they
        // were given.
        EXPECT_EQ(target->GetOrientation(), XraOrientationTopDown);
        const Bytes read = download(target.Get(), 0, 3);
        for (int row = 0; row < 3; ++row) {
            // With a negative stride image row 0 is memory row 2, bytes 24 to 35, and image row 2
            // is memory row 0.
            const int sourceRow = c.stride < 0 ? 2 - row : row;
            const Bytes expected(memory.begin() + sourceRow * span,
                                 memory.begin() + sourceRow * span + 12);
            EXPECT_EQ(Bytes(read.begin() + row * 12, read.begin() + row * 12 + 12), expected)
                << "row " << row;
        }
    }
}

TEST_F(XraOglTransfersTest, UnalignedDownloadsRepackIntoTheStride)
{
    auto source = texture({3, 3});
    Bytes pixels(36);
    // The values run from 1 to 36, so none can be mistaken for the 0xee filler below.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i + 1);
    ASSERT_TRUE(m_context->UploadTexture(source.Get(), pixels.data(), 12, 0, 0, 3, 3, 0, 0));
    EkLogCapture log;
    // Each row takes 13 bytes, 12 of pixels and one spare; the filler shows whether a spare byte
    // was written.
    Bytes read(3 * 13, 0xee);
    ASSERT_TRUE(m_context->DownloadTexture(source.Get(), read.data(), 13, 0, 0, 3, 3, 0, 0));
    EXPECT_TRUE(log.contains("Texture image download buffer's stride is not properly aligned"));
    // Row 1 starts at byte 13 of the result but at byte 12 of the source; the spare bytes are 12,
    // 25 and 38.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Bytes(read.begin() + row * 13, read.begin() + row * 13 + 12),
                  Bytes(pixels.begin() + row * 12, pixels.begin() + row * 12 + 12));
        EXPECT_EQ(read[size_t(row * 13 + 12)], 0xee) << "the stride's spare byte is left alone";
    }
}

// A fresh texture holds its rows as GL renders them, bottom-up: rows 0 to 9
// of the API are GL rows 90 to 99, for clears and downloads alike.
TEST_F(XraOglTransfersTest, RenderedRowsAreAddressedFromTheTop)
{
    auto target = texture({4, 100});
    ASSERT_EQ(target->GetOrientation(), XraOrientationBottomUp);
    XraOglCallLog::Take();
    // A width and height of zero stand for the whole level, which is cleared with the scissor test
    // (0xc11) off.
    ASSERT_TRUE(m_context->ClearTexture(target.Get(), {1, 0, 0, 1}, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(m_context->ClearTexture(target.Get(), {0, 1, 0, 1}, 0, 0, 4, 10, 0, 0));
    const Calls clears = XraOglCallLog::Take();
    EXPECT_EQ(XraOglCallLog::Count(clears, "glDisable 0xc11"), 1) << "whole level";
    EXPECT_EQ(XraOglCallLog::Count(clears, "glEnable 0xc11"), 1) << "part of it";
    // The API's y of 0 with a height of 10 becomes GL's y of 100 - 0 - 10 = 90.
    EXPECT_EQ(XraOglCallLog::Count(clears, "glScissor 0 90 4 10"), 1);
    const Bytes green = download(target.Get(), 0, 10);
    EXPECT_EQ(XraOglCallLog::Count(XraOglCallLog::Take(), "glReadPixels 0 90 4 10"), 1);
    for (size_t i = 0; i < green.size(); i += 4)
        ASSERT_EQ(Bytes(green.begin() + long(i), green.begin() + long(i) + 4),
                  (Bytes{0, 255, 0, 255}));
    // API rows 10 to 99 are GL rows 0 to 89, which the second clear must leave red; the first and
    // last texels stand for both ends.
    const Bytes red = download(target.Get(), 10, 90);
    EXPECT_EQ(Bytes(red.begin(), red.begin() + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Bytes(red.end() - 4, red.end()), (Bytes{255, 0, 0, 255}));

    // The same GL texture read as top-down: GL rows 90 to 99 are green.
    SXraNativeTextureDesc native;
    native.handle = target->GetNativeHandle().first;
    native.orientation = XraOrientationTopDown;
    auto view = CXraRef<CXraTexture>::Adopt(
        m_context->CreateTextureFromNative(native, XraFormatRGBA8, {4, 100}, 1, 0));
    // In a top-down view API row 90 is GL row 90. The rows are all one green, so the order they
    // arrive in does not matter here.
    EXPECT_EQ(download(view.Get(), 90, 10), green);
}

// A texture deleted while attached leaves no trace in the cache: a later
// texture of the same name (made by hand: a compatibility profile takes names
// that were never generated) is attached and cleared for real.
TEST(XraOglTransfersReuseTest, ARecycledTextureNameIsAttachedAgain)
{
    XraOglTestContext context(0);
    ASSERT_TRUE(context);
    GLuint name = 0;
    {
        auto first =
            CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {2, 2}, 1, 0));
        // The name is kept past the scope, whose end releases the wrapper after the clear has
        // attached the texture to a framebuffer.
        name = static_cast<CXraOglTexture*>(first.Get())->GetGLName();
        ASSERT_TRUE(context->ClearTexture(first.Get(), {1, 1, 1, 1}, 0, 0, 0, 0, 0, 0));
    }
    // Binding the deleted name makes a new texture object under it, and glTexImage2D then gives it
    // storage without contents.
    context.gl<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, name);
    context.gl<PFNGLTEXIMAGE2DPROC>("glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA,
                                                    GL_UNSIGNED_BYTE, nullptr);
    SXraNativeTextureDesc native;
    native.handle = name;
    auto second = CXraRef<CXraTexture>::Adopt(
        context->CreateTextureFromNative(native, XraFormatRGBA8, {2, 2}, 1, 0));
    // If the cache still held the name as attached, the attach would be skipped and the blue would
    // not reach the new texture.
    ASSERT_TRUE(context->ClearTexture(second.Get(), {0, 0, 1, 1}, 0, 0, 0, 0, 0, 0));
    Bytes read(16);
    ASSERT_TRUE(context->DownloadTexture(second.Get(), read.data(), 8, 0, 0, 2, 2, 0, 0));
    EXPECT_EQ(Bytes(read.begin(), read.begin() + 4), (Bytes{0, 0, 255, 255}));
    // The wrapper goes first, while its name still exists; the texture made by hand is then
    // deleted by hand.
    second.Reset();
    context.gl<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(1, &name);
}

TEST_F(XraOglTransfersTest, ShaderWritesGetABarrierBeforeTheUpload)
{
    auto target = texture({2, 2});
    // Marks the texture as written by a shader, without needing a real shader to do it.
    m_context->EnterIncoherentWrites(target.Get());
    const Bytes pixels(16, 9);
    XraOglCallLog::Take();
    ASSERT_TRUE(m_context->UploadTexture(target.Get(), pixels.data(), 8, 0, 0, 2, 2, 0, 0));
    // The barrier has to be the very first call, since it orders the earlier shader writes only
    // against commands issued after it. The hex text is built from the constant so that the check
    // follows any change to its bits.
    EXPECT_EQ(
        XraOglCallLog::Take().front(), "glMemoryBarrier 0x" + [] {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "%x", kXraOglTextureBarrierBits);
            return std::string(hex);
        }());
    EXPECT_FALSE(m_context->HasIncoherentWrites(target.Get()));
}

// The packed copy of an image whose byte count passes 32 bits is refused
// before anything is allocated, on a driver that pretends to hold it.
TEST(XraOglTransfersScriptedTest, OversizedRepackingIsRefused)
{
    // Declared before the context and read again at the end, where it shows whether any pixels
    // reached the driver.
    SDriverScript script;
    script.major = 4;
    script.minor = 5;
    script.entryPoints = {"glGenTextures", "glBindTexture",    "glTexStorage2D",
                          "glTexImage2D",  "glDeleteTextures", "glActiveTexture",
                          "glPixelStorei", "glTexSubImage2D",  "glBindBuffer"};
    XraOglScriptedContext context(script);
    ASSERT_TRUE(context && context->MakeCurrent());
    // At 16 bytes a texel the packed image takes 40000 * 40000 * 16 = 25,600,000,000 bytes, well
    // above the 4,294,967,295 that 32 bits can hold.
    auto huge =
        CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA32F, {40000, 40000}, 1, 0));
    ASSERT_TRUE(huge->IsValid());
    const unsigned char pixel[16] = {};
    // A stride of 13 is no multiple of the 16-byte texel, which forces the repacking path. Only 16
    // bytes lie behind the pointer, so the refusal has to come before any row is read.
    EXPECT_FALSE(context->UploadTexture(huge.Get(), pixel, 13, 0, 0, 40000, 40000, 0, 0));
    EXPECT_EQ(context->GetScratchBufferSize(), 0);
    EXPECT_TRUE(script.subImagePixel.empty());
}

} // namespace
