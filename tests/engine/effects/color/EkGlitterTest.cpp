// "glitter": the sprites built from a highlight map, the map against numpy
// in both orientations, one bright dot giving one sprite where numpy puts
// it, uniform and transparent frames untouched, sprite sizes, more sprites
// than 16-bit indices reach, and the input kept whatever is missing.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkGlitterEffect.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"
#include "tests/engine/effects/color/EkSparkleReference.h"

namespace {

// A white sparkle image drawn by ImageMagick, made once per test program.
const std::string& spritePath()
{
    static const std::string path = [] {
        const std::string made = EkTestFolder() + "/glitter-sprite.png";
        EkReadCommandOutput("convert -size 8x8 xc:white PNG32:" + made);
        return made;
    }();
    return path;
}

// An opaque picture of `background` grey with 4 x 4 squares of `dot` grey
// at the given quarter-size pixels, in 8-bit steps.
EkRgbaImage dotPicture(int32_t width, int32_t height, float background, float dot,
                       const std::vector<std::pair<int32_t, int32_t>>& dots)
{
    background = std::round(background * 255.0f) / 255.0f;
    dot = std::round(dot * 255.0f) / 255.0f;
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {background, background, background, 1.0f});
    for (const auto& [i, j] : dots)
        for (int32_t y = 4 * j; y < 4 * j + 4; ++y)
            for (int32_t x = 4 * i; x < 4 * i + 4; ++x)
                for (int32_t c = 0; c < 3; ++c)
                    pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)] = dot;
    return pixels;
}

// The quarter-size map the sprites were made from: each sprite's centre
// vertex holds its pixel and strength.
std::vector<int32_t> mapOfSprites(const std::vector<SEkGlitterVertex>& vertices, int32_t width,
                                  int32_t height)
{
    std::vector<int32_t> map(size_t(width) * size_t(height), 0);
    for (size_t v = 4; v < vertices.size(); v += kEkGlitterVerticesPerSprite) {
        const int32_t i = int32_t(std::floor((vertices[v].x + 1.0f) * 0.5f * float(width)));
        const int32_t j = int32_t(std::floor((1.0f - vertices[v].y) * 0.5f * float(height)));
        map[size_t(j) * size_t(width) + size_t(i)] =
            int32_t(std::lround(vertices[v].opacity * 255));
    }
    return map;
}

TEST(EkGlitterSpritesTest, SpritesAreSquareFansSizedByStrength)
{
    // A 4 x 2 map with two highlights, full and half strength.
    std::vector<uint8_t> map(4 * 2 * 4, 0);
    map[(0 * 4 + 1) * 4] = 255;
    map[(1 * 4 + 3) * 4] = 128;
    std::vector<SEkGlitterVertex> vertices;
    std::vector<uint16_t> indices;
    ASSERT_EQ(EkBuildGlitterSprites(map.data(), 16, 4, 2, 1.0f, &vertices, &indices), 2);
    ASSERT_EQ(vertices.size(), 10u);
    // Size 1: 0.3 across, twice as high in clip space on a frame twice as wide.
    EXPECT_FLOAT_EQ(vertices[4].x, -0.25f);
    EXPECT_FLOAT_EQ(vertices[4].y, 0.5f);
    EXPECT_FLOAT_EQ(vertices[0].x, -0.25f - 0.3f);
    EXPECT_FLOAT_EQ(vertices[0].y, 0.5f - 0.6f);
    EXPECT_FLOAT_EQ(vertices[2].u, 1.0f);
    const float f = 128.0f / 255.0f;
    EXPECT_FLOAT_EQ(vertices[9].opacity, f);
    EXPECT_NEAR(vertices[7].x - vertices[9].x, 0.3f * f, 1e-6f);
    EXPECT_EQ(indices, (std::vector<uint16_t>{4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0,
                                              9, 5, 6, 9, 6, 7, 9, 7, 8, 9, 8, 5}));
    // Size 0 on a tall map: 0.1 high and as wide on the frame.
    ASSERT_EQ(EkBuildGlitterSprites(map.data(), 8, 2, 4, 0.0f, &vertices, &indices), 2);
    EXPECT_FLOAT_EQ(vertices[4].y - vertices[0].y, 0.1f);
    EXPECT_FLOAT_EQ(vertices[4].x - vertices[0].x, 0.2f);

    // Beyond one draw's sprites the indices stop: every draw repeats them.
    std::vector<uint8_t> full(size_t(200) * 100 * 4, 255);
    EXPECT_EQ(EkBuildGlitterSprites(full.data(), 800, 200, 100, 0.5f, &vertices, &indices), 20000);
    EXPECT_EQ(indices.size(), size_t(kEkGlitterSpritesPerDraw) * kEkGlitterIndicesPerSprite);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 65534);
}

class EkGlitterTest : public EkCorrectionEffectTest {
protected:
    // The effect with its "bilateral filter", as the graph attaches it.
    IEkVideoEffect* glitterEffect(IEkVideoEffect* made)
    {
        made->AddDependentEffect(CEkByteArray("bilateral filter"), effect("bilateral filter"));
        return made;
    }

    // The glitter's output; its sprites in `sprites` when given.
    EkRgbaImage glittered(const EkRgbaImage& source, int32_t width, int32_t height, bool bottomUp,
                          float size, const std::string& sprite = spritePath(),
                          std::vector<SEkGlitterVertex>* sprites = nullptr, float quantity = 0.5f,
                          float minusThresh = 0.15f, int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        IEkVideoEffect* glitter = glitterEffect(effect("glitter"));
        IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
        IEkEffectSettings* values = settings(glitter);
        values->SetFloatVal(CEkGlitterEffectDesc::ParamMinusThresh, minusThresh);
        values->SetStringVal(CEkGlitterEffectDesc::ParamSourcePath, CEkString(sprite.c_str()));
        values->SetFloatVal(CEkGlitterEffectDesc::ParamGlitterSize, size);
        values->SetFloatVal(CEkGlitterEffectDesc::ParamQuantity, quantity);
        IEkVideoFrame* out = render(glitter, {input}, values, {width, height});
        if (sprites)
            *sprites = dynamic_cast<CEkGlitterEffect*>(glitter)->lastSprites();
        EkExpectPictureNear(picture(input), source, 1e-3f, true, "input kept");
        return out ? picture(out) : EkRgbaImage();
    }
};

TEST_F(EkGlitterTest, HighlightMapMatchesNumpyOnTheQuarterFrame)
{
    // 8 x 8 blocks of greys a quarter apart, which the edge-keeping shrink
    // leaves as they are: 2 x 2 blocks of the quarter-size frame.
    const int32_t width = 128, height = 64, wl = 32, hl = 16;
    EkRgbaImage source;
    uint32_t state = 99;
    std::vector<float> blocks;
    for (int32_t b = 0; b < (width / 8) * (height / 8); ++b) {
        state = state * 1664525u + 1013904223u;
        blocks.push_back(float((state >> 24) % 5) * 64.0f / 255.0f);
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float grey = std::min(blocks[size_t(y / 8 * (width / 8) + x / 8)], 1.0f);
            source.insert(source.end(), {grey, grey, grey, 1.0f});
        }
    EkRgbaImage quarter;
    for (int32_t j = 0; j < hl; ++j)
        for (int32_t i = 0; i < wl; ++i) {
            const float* pixel = &source[(size_t(4 * j + 1) * width + size_t(4 * i + 1)) * 4];
            quarter.insert(quarter.end(), pixel, pixel + 4);
        }
    const EkRgbaImage expected = EkSparkleReference("glitterhighlights", quarter, wl, hl,
                                                    "{\"quantity\": 0.7, \"minusThresh\": 0.15}");
    int32_t highlights = 0;
    for (const bool bottomUp : {false, true}) {
        std::vector<SEkGlitterVertex> sprites;
        glittered(source, width, height, bottomUp, 0.5f, spritePath(), &sprites, 0.7f);
        const std::vector<int32_t> map = mapOfSprites(sprites, wl, hl);
        highlights = 0;
        for (size_t p = 0; p < map.size(); ++p) {
            ASSERT_NEAR(map[p], expected[p * 4] * 255.0f, 2.0f)
                << (bottomUp ? "bottom-up" : "top-down") << " at " << p % wl << "," << p / wl;
            highlights += map[p] > 0;
        }
    }
    EXPECT_GT(highlights, 10) << "the blocks hold highlights";
}

TEST_F(EkGlitterTest, OneBrightDotGivesOneSpriteWhereNumpyPutsIt)
{
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = dotPicture(width, height, 0.2f, 1.0f, {{5, 3}});
    const EkRgbaImage quarter = dotPicture(16, 9, 0.2f, 1.0f, {});
    EkRgbaImage dotted = quarter;
    for (int32_t c = 0; c < 3; ++c)
        dotted[(3 * 16 + 5) * 4 + c] = 1.0f;
    const EkRgbaImage expected = EkSparkleReference("glitterhighlights", dotted, 16, 9,
                                                    "{\"quantity\": 0.5, \"minusThresh\": 0.15}");
    for (const float size : {0.0f, 1.0f})
        for (const bool bottomUp : {false, true}) {
            std::vector<SEkGlitterVertex> sprites;
            const EkRgbaImage out =
                glittered(source, width, height, bottomUp, size, spritePath(), &sprites);
            ASSERT_EQ(sprites.size(), 5u);
            const std::vector<int32_t> map = mapOfSprites(sprites, 16, 9);
            for (size_t p = 0; p < map.size(); ++p)
                ASSERT_NEAR(map[p], expected[p * 4] * 255.0f, 1.0f) << p;
            EXPECT_EQ(map[3 * 16 + 5], 255);
            // Full strength: 0.1 or 0.3 of the half-frame across, square on the frame.
            const float half = size ? 0.3f : 0.1f;
            EXPECT_NEAR(sprites[4].x - sprites[0].x, half, 1e-5f);
            EXPECT_NEAR(sprites[4].y - sprites[0].y, half * 16.0f / 9.0f, 1e-5f);
            // The sprite lights the dot's surroundings and nothing beyond its reach.
            const auto at = [&](int32_t x, int32_t y) {
                return out[(size_t(y) * width + size_t(x)) * 4];
            };
            EXPECT_GT(at(24, 13), 0.2f + 0.1f);
            EXPECT_NEAR(at(0, 35), 0.2f, 1e-3f);
            EXPECT_NEAR(at(63, 0), 0.2f, 1e-3f);
        }
}

TEST_F(EkGlitterTest, UniformAndTransparentFramesKeepNoTrace)
{
    const int32_t width = 64, height = 36;
    const EkRgbaImage uniform = dotPicture(width, height, 0.9f, 0.9f, {});
    std::vector<SEkGlitterVertex> sprites;
    EkExpectPictureNear(glittered(uniform, width, height, true, 1.0f, spritePath(), &sprites, 1.0f),
                        uniform, 1e-3f, true, "uniform");
    EXPECT_TRUE(sprites.empty());

    // Dots at the edge of an opaque left half: their sprites reach into the
    // transparent right half, where they add nothing.
    EkRgbaImage halves = dotPicture(width, height, 0.1f, 1.0f, {{7, 2}, {7, 6}});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = width / 2; x < width; ++x)
            for (int32_t c = 0; c < 4; ++c)
                halves[(size_t(y) * width + size_t(x)) * 4 + size_t(c)] = 0.0f;
    const EkRgbaImage out =
        glittered(halves, width, height, false, 1.0f, spritePath(), &sprites, 1.0f);
    EXPECT_FALSE(sprites.empty());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = width / 2; x < width; ++x)
            for (int32_t c = 0; c < 4; ++c)
                ASSERT_EQ(out[(size_t(y) * width + size_t(x)) * 4 + size_t(c)], 0.0f)
                    << x << "," << y;
    EXPECT_GT(out[(size_t(8) * width + 27) * 4], 0.1f + 0.1f) << "lit on the opaque side";
}

TEST_F(EkGlitterTest, MoreSpritesThanSixteenBitIndicesReachAreAllDrawn)
{
    // 120 x 120 dots on a 960 x 960 frame: 14400 sprites, the last columns
    // in a second draw.
    const int32_t size = 960;
    std::vector<std::pair<int32_t, int32_t>> dots;
    for (int32_t i = 0; i < 240; i += 2)
        for (int32_t j = 0; j < 240; j += 2)
            dots.emplace_back(i, j);
    const EkRgbaImage source = dotPicture(size, size, 0.0f, 0.5f, dots);
    std::vector<SEkGlitterVertex> sprites;
    const EkRgbaImage out = glittered(source, size, size, true, 0.0f, spritePath(), &sprites, 1.0f);
    ASSERT_EQ(sprites.size(), 14400u * kEkGlitterVerticesPerSprite);
    // Right of the last column of dots (x 952 to 955), reached only by its sprites.
    for (int32_t y = 100; y < 860; y += 37)
        ASSERT_GT(out[(size_t(y) * size + 958) * 4], 0.0f) << y;
}

TEST_F(EkGlitterTest, AMissingSpriteOrFramesLeaveTheInput)
{
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = dotPicture(width, height, 0.2f, 1.0f, {{5, 3}, {10, 6}});
    for (const std::string& sprite : {std::string(), EkTestFolder() + "/no-such-sprite.png"})
        EkExpectPictureNear(glittered(source, width, height, true, 0.5f, sprite), source, 1e-3f,
                            true, "sprite '" + sprite + "'");

    IEkVideoEffect* starved = glitterEffect(effectWithoutFrames("glitter"));
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, source, false);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0});
    IEkEffectSettings* values = settings(starved);
    values->SetStringVal(CEkGlitterEffectDesc::ParamSourcePath, CEkString(spritePath().c_str()));
    EXPECT_TRUE(EkFailed(starved->Render(&input, 1, output, values, nullptr, 0)));
    EkExpectPictureNear(picture(output), source, 1e-3f, true, "no frames");
}

TEST_F(EkGlitterTest, HalfFloatsFindTheDotAndThresholdsOfOneStayFinite)
{
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = dotPicture(width, height, 0.2f, 1.0f, {{5, 3}});
    std::vector<SEkGlitterVertex> sprites;
    const struct {
        float quantity, minusThresh;
        size_t sprites;
    } cases[] = {{0.5f, 0.15f, 1}, {1.0f, 1.0f, 0}, {1e-4f, 0.0f, 1}};
    for (const auto& values : cases) {
        const EkRgbaImage out =
            glittered(source, width, height, true, 1.0f, spritePath(), &sprites, values.quantity,
                      values.minusThresh, EK_PIXFMT_TEXTURE_RGBA16F);
        ASSERT_EQ(out.size(), source.size());
        for (float value : out)
            ASSERT_TRUE(std::isfinite(value)) << values.quantity << " " << values.minusThresh;
        EXPECT_EQ(sprites.size(), values.sprites * kEkGlitterVerticesPerSprite)
            << values.quantity << " " << values.minusThresh;
    }
}

TEST_F(EkGlitterTest, QuantityZeroIsAnIdentity)
{
    IEkVideoEffect* glitter = glitterEffect(effect("glitter"));
    IEkEffectSettings* values = settings(glitter);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0});
    uint32_t index = 7;
    values->SetFloatVal(CEkGlitterEffectDesc::ParamQuantity, 1e-5);
    EXPECT_TRUE(glitter->IsIdentity(&input, 1, values, nullptr, 0, &index));
    EXPECT_EQ(index, 0u);
    values->SetFloatVal(CEkGlitterEffectDesc::ParamQuantity, 0.01);
    EXPECT_FALSE(glitter->IsIdentity(&input, 1, values, nullptr, 0, &index));
    EXPECT_FLOAT_EQ(CEkGlitterEffect::lumaThreshold(1.0f), 0.2f);
}

} // namespace
