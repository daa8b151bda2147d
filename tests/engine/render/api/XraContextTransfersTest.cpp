/*
 * Checks which regions of textures and render buffers a context passes on to its back end. Tables
 * of regions are run through the clear, upload and download calls, and the recorded back end calls
 * show the coordinates after they were resolved, or nothing when the region was refused. A refused
 * region or a null argument is silent, while writing to another context's texture is logged.
 */
#include "tests/engine/render/api/XraTestFixture.h"

using Calls = std::vector<std::string>;

namespace {

// A zero width or height depends on the call: a clear takes it as reaching to the edge, while
// uploads and downloads refuse it as empty.
struct Region {
    uint32_t x, y, width, height, face, level;
};

} // namespace

// A 64 x 32 texture with mipmaps, a plain one and a cube map: what reaches
// the back end for each requested region, or nothing.
TEST_F(XraContextTest, ClearsReachTheEdgesAndStayInsideTheLevel)
{
    // 64 x 32 halves down to 1 x 1 in seven levels, 0 to 6. The plain texture has level 0 alone.
    auto mipmapped = makeTexture(64, 32, XraTextureMipmapped);
    auto plain = makeTexture(64, 32);
    auto cube = makeTexture(16, 16, XraTextureCubeMap);
    struct Case {
        const char* name;
        CXraTexture* texture;
        Region region;
        const char* recorded; // null: refused silently
    };
    // Zero sizes are resolved against the level: from 10, 5 in 64 x 32 they become 54 x 27. Level
    // 2 measures 64 >> 2 = 16 by 32 >> 2 = 8, so a width of 17 is refused there. At level 6 the
    // height 32 >> 6 would be 0 and is held at 1. In the wrapping case 1 + 0xFFFFFFFF is 0 in 32
    // bits, so a plain test of x + width against 64 would let it pass.
    const Case cases[] = {
        {"whole level 0", plain.Get(), {0, 0, 0, 0, 0, 0}, "ClearTextureImpl 0 0 64 32 0 0"},
        {"to the edges", plain.Get(), {10, 5, 0, 0, 0, 0}, "ClearTextureImpl 10 5 54 27 0 0"},
        {"inside", plain.Get(), {1, 2, 3, 4, 0, 0}, "ClearTextureImpl 1 2 3 4 0 0"},
        {"touches the corner", plain.Get(), {60, 30, 4, 2, 0, 0}, "ClearTextureImpl 60 30 4 2 0 0"},
        {"level 2", mipmapped.Get(), {0, 0, 0, 0, 0, 2}, "ClearTextureImpl 0 0 16 8 0 2"},
        {"last level", mipmapped.Get(), {0, 0, 0, 0, 0, 6}, "ClearTextureImpl 0 0 1 1 0 6"},
        {"cube face 5", cube.Get(), {0, 0, 0, 0, 5, 0}, "ClearTextureImpl 0 0 16 16 5 0"},
        {"level without mipmaps", plain.Get(), {0, 0, 0, 0, 0, 2}, nullptr},
        {"face of a plain texture", plain.Get(), {0, 0, 0, 0, 1, 0}, nullptr},
        {"cube face 6", cube.Get(), {0, 0, 0, 0, 6, 0}, nullptr},
        {"x at the edge", plain.Get(), {64, 0, 0, 0, 0, 0}, nullptr},
        {"y at the edge", plain.Get(), {0, 32, 0, 0, 0, 0}, nullptr},
        {"too wide", plain.Get(), {60, 0, 5, 0, 0, 0}, nullptr},
        {"width wraps", plain.Get(), {1, 0, 0xFFFFFFFFu, 1, 0, 0}, nullptr},
        {"beyond level 2", mipmapped.Get(), {0, 0, 17, 0, 0, 2}, nullptr},
        {"null", nullptr, {0, 0, 0, 0, 0, 0}, nullptr},
    };
    const SEkColor red{1, 0, 0, 1};
    for (const Case& c : cases) {
        context->calls.clear();
        const Region& r = c.region;
        EXPECT_EQ(
            context->ClearTexture(c.texture, red, r.x, r.y, r.width, r.height, r.face, r.level),
            c.recorded != nullptr)
            << c.name;
        // The list must match whole: exactly one call with the resolved region, or none at all.
        EXPECT_EQ(context->calls, c.recorded ? Calls{c.recorded} : Calls{}) << c.name;
    }
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraContextTest, UploadsAndDownloadsMustFitTheLevel)
{
    auto texture = makeTexture(64, 32, XraTextureMipmapped);
    // Room for all of level 0 at 4 bytes a pixel; a row takes 64 * 4 = 256 bytes, the stride
    // passed below also for narrower regions.
    uint8_t pixels[64 * 32 * 4] = {};
    struct Case {
        const char* name;
        Region region;
        bool accepted;
    };
    // Level 1 measures 32 x 16, so starting at x 1 with width 32 ends at 33 and is refused. In the
    // wrapping case 0xFFFFFFFF + 2 comes to 1 in 32 bits, which looks as if it fits; the start
    // itself lies far outside.
    const Case cases[] = {
        {"whole", {0, 0, 64, 32, 0, 0}, true},
        {"corner", {63, 31, 1, 1, 0, 0}, true},
        {"level 1", {0, 0, 32, 16, 0, 1}, true},
        {"too wide at level 1", {1, 0, 32, 16, 0, 1}, false},
        {"empty width", {0, 0, 0, 4, 0, 0}, false},
        {"empty height", {0, 0, 4, 0, 0, 0}, false},
        {"x wraps", {0xFFFFFFFFu, 0, 2, 2, 0, 0}, false},
        {"face of a plain texture", {0, 0, 4, 4, 3, 0}, false},
    };
    for (const Case& c : cases) {
        context->calls.clear();
        const Region& r = c.region;
        EXPECT_EQ(context->UploadTexture(texture.Get(), pixels, 256, r.x, r.y, r.width, r.height,
                                         r.face, r.level),
                  c.accepted)
            << c.name;
        EXPECT_EQ(context->DownloadTexture(texture.Get(), pixels, 256, r.x, r.y, r.width, r.height,
                                           r.face, r.level),
                  c.accepted)
            << c.name;
        // Two calls when accepted, one for the upload and one for the download, since both follow
        // the same rules for regions.
        EXPECT_EQ(context->calls.size(), c.accepted ? 2u : 0u) << c.name;
    }
    // Null pixels and a null texture are refused before the back end is reached, and without a
    // message.
    EXPECT_FALSE(context->UploadTexture(texture.Get(), nullptr, 256, 0, 0, 1, 1, 0, 0));
    EXPECT_FALSE(context->DownloadTexture(nullptr, pixels, 256, 0, 0, 1, 1, 0, 0));
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraContextTest, RenderBufferClearsStayInsideTheBuffer)
{
    auto renderBuffer = makeRenderBuffer(32, 16, 4);
    const SEkColor black{};
    EXPECT_TRUE(context->ClearRenderBuffer(renderBuffer.Get(), black, 4, 4, 0, 0));
    EXPECT_FALSE(context->ClearRenderBuffer(renderBuffer.Get(), black, 32, 0, 0, 0));
    EXPECT_FALSE(context->ClearRenderBuffer(renderBuffer.Get(), black, 0, 0, 33, 1));
    EXPECT_FALSE(context->ClearRenderBuffer(nullptr, black, 0, 0, 0, 0));
    // Only the first clear arrives, with its zero sizes resolved to 32 - 4 = 28 and 16 - 4 = 12.
    // The others start one past the last column, are one pixel too wide, or have no buffer.
    EXPECT_EQ(context->calls, Calls{"ClearRenderBufferImpl 4 4 28 12"});
}

// Another context's texture may be read back, but not written.
TEST_F(XraContextTest, AnotherContextsTextureIsNotWritten)
{
    XraRecordingContext other(device);
    // Both contexts share the device, so what sets this texture apart is the context that created
    // it.
    auto foreign = CXraRef<CXraTexture>::Adopt(other.CreateTexture(XraFormatRGBA8, {8, 8}, 1, 0));
    uint8_t pixels[8 * 8 * 4] = {};
    EXPECT_FALSE(context->ClearTexture(foreign.Get(), SEkColor{}, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(context->UploadTexture(foreign.Get(), pixels, 32, 0, 0, 8, 8, 0, 0));
    EXPECT_TRUE(context->DownloadTexture(foreign.Get(), pixels, 32, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(logged(),
              (Calls{"It's not allowed to clear a texture comes from other thread!",
                     "It's not allowed to upload image data to texture comes from other thread!"}));
    // The download is carried out by the context that was asked, not by the one that made the
    // texture.
    EXPECT_EQ(context->calls, Calls{"DownloadTextureImpl 32 0 0 8 8 0 0"});
    // Never made current: released here, on a thread that does not own it.
    foreign.Reset();
}
