// Text tracks drawn by the storyboard on llvmpipe, read back: direct and
// layered bodies, karaoke edges, glyph images, rounded boxes, masks, and
// captions beside ffmpeg's drawtext.
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/storyboard/effects/text/EkRoundedBox.h"
#include "engine/storyboard/effects/text/EkShapeDraw.h"
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"
#include "tests/engine/storyboard/effects/effect/EkStoryboardFixture.h"
#include "engine/storyboard/effects/text/EkTextLayerTransform.h"
#include "tests/engine/storyboard/effects/text/EkTextTrackTestSupport.h"
#include "tests/support/EkGuiApplication.h"

#include <algorithm>

#include <QImage>

#include <gtest/gtest.h>

namespace {

std::string scene(int width, int height, const std::string& tracks)
{
    return "<storyboard sceneWidth='" + std::to_string(width) + "' sceneHeight='" +
           std::to_string(height) + "'>" + tracks + "</storyboard>";
}

std::string textTrack(const std::string& text, const std::string& attributes,
                      const std::string& children = "")
{
    return "<textTrack source='" + text +
           "' fontFamily='DejaVu Sans' clipStart='0' clipDuration='10000' " + attributes + ">" +
           children + "</textTrack>";
}

} // namespace

class StoryboardTextTrackTest : public StoryboardTest {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        StoryboardTest::SetUp();
    }
    // Renders the description over transparent black into a frame of w x h.
    EkRgbaImage renderText(const std::string& description, int w, int h)
    {
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(description));
        m_settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, !m_overInput);
        m_settings->SetTimes(m_timeUs, 0, 10000000);
        // As the graph does ahead of rendering: masks are looked up, not loaded.
        m_effect->PreloadResources(m_context, m_settings, nullptr, false);
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {w, h, 0, 0});
        IEkVideoFrame* source =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {w, h, 0, 0}, EkTestSourcePicture(w, h), true);
        EXPECT_EQ(renderInto(source, output), EkOk);
        m_width = w;
        m_height = h;
        return picture(output);
    }
    void save(const EkRgbaImage& pixels, const std::string& name)
    {
        QImage image(m_width, m_height, QImage::Format_RGBA8888);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const float* p = &pixels[size_t(y * m_width + x) * 4];
                image.setPixel(x, y,
                               qRgba(int(p[0] * 255 + 0.5f), int(p[1] * 255 + 0.5f),
                                     int(p[2] * 255 + 0.5f), int(p[3] * 255 + 0.5f)));
            }
        image.save(QString::fromStdString(EkTestFolder() + "/" + name));
    }
    float alphaAt(const EkRgbaImage& pixels, int x, int y) const
    {
        return pixels[size_t(y * m_width + x) * 4 + 3];
    }
    int inked(const EkRgbaImage& pixels) const
    {
        int count = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            count += pixels[i] > 0.5f;
        return count;
    }

    int64_t m_timeUs = 0;
    // Whether the scene is drawn over its testsrc2 input rather than over
    // transparent black.
    bool m_overInput = false;
    float maxAlpha(const EkRgbaImage& pixels) const
    {
        float most = 0.0f;
        for (size_t i = 3; i < pixels.size(); i += 4)
            most = std::max(most, pixels[i]);
        return most;
    }
    const float* at(const EkRgbaImage& pixels, int x, int y) const
    {
        return &pixels[size_t(y * m_width + x) * 4];
    }
    // Where a glyph of `text` in DejaVu at `fontSize`, centred on the scene's
    // origin, lands in output pixels: its ink box (left, top, right, bottom
    // in pixel rows from the top) for a scene the size of the output.
    SEkRect glyphPixels(const std::string& text, int fontSize, int row, int col, bool line = false)
    {
        auto entry = EkLaidOutEntry(text);
        SEkStoryboardTextLayout layout = EkDejaVuTextLayout(fontSize);
        SEkTextLayerTransform transform;
        transform.build(layout, 256.0f, entry->layout->tightBoundingRect());
        CEkPlatformTextLayout::GlyphInfo info;
        entry->layout->glyphInfo(row, col, info);
        const SEkRect r =
            transform.mapRect(line ? entry->layout->lineRect(row) : info.boundingRect);
        return SEkRect{r.left + m_width / 2.0f, m_height / 2.0f - r.top,
                       r.right + m_width / 2.0f, m_height / 2.0f - r.bottom};
    }

    // The pixel box of a glyph's component layer as the glyph cache
    // predicts it, for a caption centred on the scene's origin.
    SEkRect layerPixels(const std::string& text, int fontSize, int component)
    {
        auto entry = EkLaidOutEntry(text);
        SEkStoryboardTextLayout layout = EkDejaVuTextLayout(fontSize);
        SEkLayoutEntryKey key;
        EkMakeLayoutEntryKey(CEkString(text.c_str()), layout, CEkString(), 1.0f, &key);
        CEkTextLayoutCache layouts;
        const auto built = EkBuildLayoutEntry(key, layout, layouts);
        SEkGlyphLayerRects rects;
        built->glyphCache->getGlyphLayerRects({0, 0}, 0.0f, 0, rects);
        const SEkRectF& r = rects.layers.at(size_t(component));
        SEkTextLayerTransform transform;
        transform.build(layout, 256.0f, built->referenceRect);
        const SEkRect scene = transform.mapRect(SEkTextRect{r.x, r.y, r.width, r.height});
        return SEkRect{scene.left + m_width / 2.0f, m_height / 2.0f - scene.top,
                       scene.right + m_width / 2.0f, m_height / 2.0f - scene.bottom};
    }

    int m_width = 0;
    int m_height = 0;
};

TEST_F(StoryboardTextTrackTest, APlainCaptionDraws)
{
    const EkRgbaImage pixels =
        renderText(scene(320, 180, textTrack("Hi", "height='60' color='1,1,1,1'")), 320, 180);
    save(pixels, "plain.png");
    EXPECT_GT(inked(pixels), 200);
}

namespace {

const std::string kTwoComponents =
    "<complexRender><layer component='outline' outlineWidth='6' color='1,0,0,1' OUTLINE/>"
    "<layer component='body' color='1,1,1,1' BODY/></complexRender>";

std::string twoComponents(const std::string& outline, const std::string& body)
{
    std::string look = kTwoComponents;
    look.replace(look.find("OUTLINE"), 7, outline);
    look.replace(look.find("BODY"), 4, body);
    return look;
}

std::string opacityEffect(double opacity)
{
    return "<effect name='transform'><param name='opacity' value='" + std::to_string(opacity) +
           "'/></effect>";
}

// Glyphs pulled into each other, so that neighbours overlap.
const std::string kOverlapping =
    "height='60' letterSpacingType='absolute' letterSpacing='-25' color='1,1,1,1'";

} // namespace

// At 1280x720 over testsrc2: a caption of two components at opacity 0.5
// fades as a whole, so the outline does not show through the body; away
// from both components the input stays as it was. The faded caption is
// composed in a frame that is sampled between its pixels, which softens
// its edges: pixels are compared two pixels inside or outside the ink.
TEST_F(StoryboardTextTrackTest, HalfOpaqueComponentsOverTestsrc2At720p)
{
    const int w = 1280, h = 720;
    const auto caption = [&](const std::string& look) {
        return scene(w, h, textTrack("Reel", "height='120' color='1,1,1,1'", look));
    };
    const std::string outlineLayer =
        "<layer component='outline' outlineWidth='10' color='1,0,0,1'/>";
    const EkRgbaImage body = renderText(caption(""), w, h);
    const EkRgbaImage outline =
        renderText(caption("<complexRender>" + outlineLayer + "</complexRender>"), w, h);
    m_overInput = true;
    const EkRgbaImage both = renderText(
        caption("<complexRender>" + outlineLayer +
                "<layer component='body' color='1,1,1,1'/></complexRender>" + opacityEffect(0.5)),
        w, h);
    save(both, "testsrc2-720p.png");
    const EkRgbaImage input = EkTestSourcePicture(w, h);
    ASSERT_EQ(input.size(), both.size());
    // Whether every alpha within two pixels of (x, y) passes.
    const auto around = [&](const EkRgbaImage& pixels, int x, int y, auto passes) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int u = std::clamp(x + dx, 0, w - 1), v = std::clamp(y + dy, 0, h - 1);
                if (!passes(pixels[size_t(v * w + u) * 4 + 3]))
                    return false;
            }
        return true;
    };
    const auto solid = [](float alpha) { return alpha > 0.99f; };
    const auto clear = [](float alpha) { return alpha == 0.0f; };
    int bodies = 0, rings = 0, untouched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x) * 4;
            float expected[3];
            if (around(body, x, y, solid)) {
                ++bodies;
                for (int c = 0; c < 3; ++c)
                    expected[c] = 0.5f + 0.5f * input[i + size_t(c)];
            }
            else if (around(outline, x, y, solid) && around(body, x, y, clear)) {
                ++rings;
                for (int c = 0; c < 3; ++c)
                    expected[c] = (c == 0 ? 0.5f : 0.0f) + 0.5f * input[i + size_t(c)];
            }
            else if (around(outline, x, y, clear)) {
                ++untouched;
                std::copy(&input[i], &input[i + 3], expected);
            }
            else
                continue;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(both[i + size_t(c)], expected[c], 2.5f / 255.0f)
                    << "pixel " << x << "," << y << " channel " << c;
        }
    EXPECT_GT(bodies, 2000);
    EXPECT_GT(rings, 1000);
    EXPECT_GT(untouched, w * h * 9 / 10);
}

// A track fades once as a whole when it is composed in a body frame first,
// and glyph by glyph when it is drawn directly: where glyphs or components
// overlap, the direct drawing is more opaque than the track.
TEST_F(StoryboardTextTrackTest, TranslucentTracksAndComponents)
{
    const struct {
        const char* name;
        std::string track;
        float lowest, highest; // bounds of the most opaque pixel
    } cases[] = {
        {"two components at track opacity 0.5: one body frame",
         textTrack("mw", "height='60'", twoComponents("", "") + opacityEffect(0.5)), 0.45f,
         0.51f},
        {"one component at track opacity 0.5: direct",
         textTrack("mw", kOverlapping, opacityEffect(0.5)), 0.7f, 0.76f},
        {"component opacity 0.97: opaque, direct",
         textTrack("mw", kOverlapping,
                   "<complexRender><layer component='body' color='1,1,1,1' opacity='0.97'/>"
                   "</complexRender>"),
         0.985f, 1.0f},
        {"component opacity 0.5: faded whole",
         textTrack("mw", kOverlapping,
                   "<complexRender><layer component='body' color='1,1,1,1' opacity='0.5'/>"
                   "</complexRender>"),
         0.45f, 0.51f},
    };
    for (const auto& c : cases) {
        const EkRgbaImage pixels = renderText(scene(320, 180, c.track), 320, 180);
        save(pixels, std::string(c.name).substr(0, 12) + ".png");
        const float most = maxAlpha(pixels);
        EXPECT_GE(most, c.lowest) << c.name;
        EXPECT_LE(most, c.highest) << c.name;
    }
}

// An outline whose colour has alpha 0 is left out, not drawn as invisible
// texels or composed in a frame of its own: under a blending mode that
// replaces what is below, either would cut a hole into the picture.
TEST_F(StoryboardTextTrackTest, TransparentComponentsAreLeftOut)
{
    m_overInput = true;
    const auto caption = [&](const std::string& outline) {
        return scene(
            320, 180,
            textTrack("Hi", "height='60' color='1,1,1,1' blendingMode='darken'" + outline));
    };
    const EkRgbaImage body = renderText(caption(""), 320, 180);
    const EkRgbaImage withOutline =
        renderText(caption(" drawOutline='1' outlineWidth='8' outlineColor='1,0,0,0'"), 320, 180);
    save(withOutline, "transparent-outline.png");
    ASSERT_EQ(body.size(), withOutline.size());
    int differing = 0;
    for (size_t i = 0; i < body.size(); ++i)
        differing += std::fabs(body[i] - withOutline[i]) > 1.0f / 255.0f;
    EXPECT_EQ(differing, 0);
}

// Karaoke sings a single glyph over the caption's duration: at 40 % its
// left 40 % has the secondary colour.
TEST_F(StoryboardTextTrackTest, KaraokeEdgesSitWhereTheShareEnds)
{
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsCaption, true);
    m_timeUs = 4000000; // of 10 s
    const std::string karaoke = "height='120' color='1,1,1,1' secondaryColor='0,0,1,1' "
                                "hasKaraoke='1' karaokeMode=";
    const struct {
        const char* name;
        std::string track;
        float unsungAlpha;
    } cases[] = {
        // The body lies over a black outline that never changes colour.
        {"render on last layer",
         textTrack("H", karaoke + "'renderOnLastLayer'",
                   "<complexRender><layer component='outline' outlineWidth='4' "
                   "color='0,0,0,1'/><layer component='body' color='1,1,1,1'/>"
                   "</complexRender>"),
         1.0f},
        // A translucent body: the unsung part at 0.5, the sung part opaque.
        {"opaque fill",
         textTrack("H", karaoke + "'opaqueFill'",
                   "<complexRender><layer component='body' color='1,1,1,1' opacity='0.5'/>"
                   "</complexRender>"),
         0.5f},
    };
    for (const auto& c : cases) {
        const EkRgbaImage pixels = renderText(scene(320, 180, c.track), 320, 180);
        save(pixels, std::string(c.name).substr(0, 6) + ".png");
        const SEkRect ink = glyphPixels("H", 120, 0, 0);
        const SEkRect quad = layerPixels("H", 120, 0); // the body layer
        const int row = int((ink.top + ink.bottom) / 2.0f); // through the crossbar
        int firstUnsung = -1;
        for (int x = int(ink.left); x <= int(ink.right) && firstUnsung < 0; ++x) {
            const float* p = at(pixels, x, row);
            if (p[3] > 0.25f && p[0] > 0.2f)
                firstUnsung = x;
        }
        const float expected = quad.left + 0.4f * (quad.right - quad.left);
        EXPECT_NEAR(float(firstUnsung), expected, 1.0f) << c.name;
        const float* sung = at(pixels, firstUnsung - 3, row);
        const float* unsung = at(pixels, firstUnsung + 3, row);
        EXPECT_NEAR(sung[2], 1.0f, 0.02f) << c.name;
        EXPECT_NEAR(sung[0], 0.0f, 0.02f) << c.name;
        EXPECT_NEAR(sung[3], 1.0f, 0.02f) << c.name;
        EXPECT_NEAR(unsung[3], c.unsungAlpha, 0.02f) << c.name;
        EXPECT_NEAR(unsung[0], c.unsungAlpha, 0.02f) << c.name;
    }
}

// Three images for "ace mnu": a c e take 0 1 2, the blank keeps its place
// without an image, m n u take 1 2 0.
TEST_F(StoryboardTextTrackTest, GlyphBackgroundImagesCycleInReadingOrder)
{
    const char* colours[3] = {"red", "lime", "blue"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EkMakeFile(std::string("convert -size 16x16 xc:") + colours[i] + " '" +
                               EkTestFolder() + "/i" + std::to_string(i) + ".png'"));
    m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir,
                             text(EkTestFolder() + "/"));
    const EkRgbaImage pixels = renderText(
        scene(320, 180, textTrack("ace mnu", "height='40' color='1,1,1,0' "
                                             "glyphBGImages='i0.png,i1.png,i2.png' "
                                             "glyphBGImageScale='0.5'")),
        320, 180);
    save(pixels, "images.png");
    const int expected[7] = {0, 1, 2, -1, 1, 2, 0};
    for (int col = 0; col < 7; ++col) {
        const SEkRect glyph = glyphPixels("ace mnu", 40, 0, col);
        const SEkRect line = glyphPixels("ace mnu", 40, 0, col, true);
        const float* p = at(pixels, int((glyph.left + glyph.right) / 2.0f),
                            int((line.top + line.bottom) / 2.0f));
        if (expected[col] < 0) {
            EXPECT_LT(p[3], 0.05f) << "blank";
            continue;
        }
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(p[channel], channel == expected[col] ? 1.0f : 0.0f, 0.05f)
                << "glyph " << col << " channel " << channel;
    }
}

// Layer frames stay within 8192 pixels (one more pixel of border each
// side) and lower their resolution to match.
TEST_F(StoryboardTextTrackTest, WideLayerFramesAreCappedAt8192Pixels)
{
    bringUp();
    if (m_storyboard->maxTextureSize() < 8192)
        GTEST_SKIP() << "the device's textures are smaller than 8192 pixels";
    float resolution = 1.0f;
    CEkHeldUnknown<IEkVideoFrame> frame;
    SEkRect rect;
    ASSERT_TRUE(m_storyboard->allocateLayerFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                 SEkRect{-10000, 50, 10000, -50}, &resolution,
                                                 true, frame.out(), &rect));
    SEkImagePosition size;
    frame.get()->GetImagePosition(&size);
    EXPECT_EQ(size.width, 8192);
    EXPECT_NEAR(resolution, 8190.0f / 20000.0f, 1e-6f);
    EXPECT_EQ(size.height, int(std::trunc(100 * 8190.0 / 20000.0 + 0.5)) + 2);
    // The rectangle describes exactly the frame's pixels.
    EXPECT_NEAR((rect.right - rect.left) * resolution, 8192.0f, 0.01f);
    EXPECT_NEAR(rect.left, -10000.0f - 1.0f / resolution, 0.01f);
}

TEST(RoundedBoxTest, MeshSizesAndRadii)
{
    EXPECT_EQ(EkRoundedBoxVertexCount(), 169);
    EXPECT_EQ(EkRoundedBoxIndexCount(), 756);
    std::vector<float> vertices(size_t(EkRoundedBoxVertexCount()) * 4);
    // A radius above half the shorter side is clamped: a stadium.
    EkFillRoundedBoxVertices(SEkRect{0, 20, 100, 0}, 50.0f, vertices.data());
    float highest = 0.0f, lowest = 100.0f;
    for (int i = 1; i <= 84; ++i) {
        highest = std::max(highest, vertices[size_t(i) * 4 + 1]);
        lowest = std::min(lowest, vertices[size_t(i) * 4 + 1]);
    }
    EXPECT_NEAR(highest, 20.0f, 1e-4f);
    EXPECT_NEAR(lowest, 0.0f, 1e-4f);
    EXPECT_NEAR(vertices[4 * 1 + 0], 10.0f, 1e-4f); // top-left corner starts on the top edge
    // Radius 0: every ring point on a corner, no outward push.
    EkFillRoundedBoxVertices(SEkRect{0, 20, 100, 0}, 0.0f, vertices.data());
    for (int i = 1; i < EkRoundedBoxVertexCount(); ++i) {
        const float x = vertices[size_t(i) * 4], y = vertices[size_t(i) * 4 + 1];
        EXPECT_TRUE((x == 0.0f || x == 100.0f) && (y == 0.0f || y == 20.0f)) << i;
        EXPECT_EQ(vertices[size_t(i) * 4 + 2], 0.0f) << i;
        EXPECT_EQ(vertices[size_t(i) * 4 + 3], 0.0f) << i;
    }
}

// A background box behind the text: rounded corners are transparent, the
// middle of every edge is covered, and radius 0 keeps sharp corners.
TEST_F(StoryboardTextTrackTest, RoundedBackgroundBoxes)
{
    const struct {
        const char* name;
        int radius;
        bool cornerCovered;
    } cases[] = {{"rounded", 20, false}, {"sharp", 0, true}};
    for (const auto& c : cases) {
        const EkRgbaImage pixels = renderText(
            scene(320, 180,
                  textTrack("mm", "height='40' color='1,1,1,0' backgroundColor='0,1,0,1' "
                                  "backgroundRadius='" +
                                      std::to_string(c.radius) + "'")),
            320, 180);
        save(pixels, std::string(c.name) + ".png");
        // Find the box: the green pixels' extent.
        int left = 320, right = -1, top = 180, bottom = -1;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                if (at(pixels, x, y)[1] > 0.5f) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_LT(left, right) << c.name;
        EXPECT_GT(at(pixels, (left + right) / 2, top)[1], 0.5f) << c.name;
        EXPECT_GT(at(pixels, left, (top + bottom) / 2)[1], 0.5f) << c.name;
        EXPECT_EQ(at(pixels, left, top)[3] > 0.5f, c.cornerCovered) << c.name;
    }
}

namespace {

struct SInkMask {
    int width = 0, height = 0;
    std::vector<uint8_t> inked;
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive ink box

    void finish()
    {
        left = width;
        top = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (inked[size_t(y * width + x)]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    }
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && inked[size_t(y * width + x)];
    }
};

// Intersection over union of two masks laid on each other: ink boxes'
// top-left corners together, or a pixel off where a threshold moved an edge.
double alignedIoU(const SInkMask& a, const SInkMask& b)
{
    double best = 0.0;
    for (int ox = -1; ox <= 1; ++ox)
        for (int oy = -1; oy <= 1; ++oy) {
            const int dx = b.left - a.left + ox, dy = b.top - a.top + oy;
            int both = 0, either = 0;
            for (int y = a.top - 4; y <= a.bottom + 4; ++y)
                for (int x = a.left - 4; x <= a.right + 4; ++x) {
                    const bool p = a.at(x, y), q = b.at(x + dx, y + dy);
                    both += p && q;
                    either += p || q;
                }
            best = std::max(best, either ? double(both) / either : 0.0);
        }
    return best;
}

} // namespace

class StoryboardDrawtextTest : public StoryboardTextTrackTest {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

    SInkMask ourMask(const std::string& text, int size, const std::string& attributes = "",
                     const std::string& look = "")
    {
        const EkRgbaImage pixels = renderText(
            scene(kWidth, kHeight,
                  textTrack(text,
                            "height='" + std::to_string(size) + "' color='1,1,1,1' " + attributes,
                            look)),
            kWidth, kHeight);
        SInkMask mask{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth * kHeight))};
        for (int i = 0; i < kWidth * kHeight; ++i)
            mask.inked[size_t(i)] = pixels[size_t(i) * 4 + 3] > 0.5f;
        mask.finish();
        return mask;
    }
    SInkMask drawtextMask(const std::string& text, int size)
    {
        const std::string gray = EkTestFolder() + "/drawtext.gray";
        EXPECT_TRUE(EkMakeFile(
            "ffmpeg -v error -y -f lavfi -i color=c=black:s=" + std::to_string(kWidth) + "x" +
            std::to_string(kHeight) +
            " -vf \"drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:text=" +
            text + ":fontsize=" + std::to_string(size) +
            ":fontcolor=white:x=100:y=100:ft_load_flags=no_hinting\" -frames:v 1 -f rawvideo "
            "-pix_fmt gray '" + gray + "'"));
        std::ifstream in(gray, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        SInkMask mask{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth * kHeight))};
        for (size_t i = 0; i < std::min(bytes.size(), mask.inked.size()); ++i)
            mask.inked[i] = uint8_t(bytes[i]) > 127;
        mask.finish();
        return mask;
    }
    // ImageMagick's text of the same font file and size, stroked and with a
    // hard shadow of the given offset (pixels, y down) below it.
    SInkMask magickMask(const std::string& text, int size, double strokeWidth, int shadowX,
                        int shadowY)
    {
        const std::string rgba = EkTestFolder() + "/magick.rgba";
        const std::string geometry = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        EXPECT_TRUE(EkMakeFile(
            "convert -size " + geometry +
            " xc:none -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize " +
            std::to_string(size) + " -fill white -stroke red -strokewidth " +
            std::to_string(strokeWidth) + " -annotate +200+200 '" + text +
            "' \\( +clone -background black -shadow 100x0" + signed_(shadowX) + signed_(shadowY) +
            " \\) +swap -background none -layers merge +repage -crop " + geometry +
            "+0+0 +repage -depth 8 'rgba:" + rgba + "'"));
        std::ifstream in(rgba, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        SInkMask mask{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth * kHeight))};
        for (size_t i = 0; i < mask.inked.size() && i * 4 + 3 < bytes.size(); ++i)
            mask.inked[i] = uint8_t(bytes[i * 4 + 3]) > 127;
        mask.finish();
        return mask;
    }

private:
    static std::string signed_(int value) { return (value < 0 ? "" : "+") + std::to_string(value); }
};

// Each glyph as ffmpeg's drawtext draws it (unhinted) from the same font
// file at the same size: ink boxes within a pixel, inked pixels
// overlapping. Both put the pen on a whole pixel and draw the coverage
// unfiltered (overlap 0.995 to 1 here). A whole line differs further by
// drawtext's whole-pixel advances.
TEST_F(StoryboardDrawtextTest, APlainCaptionMatchesDrawtext)
{
    for (const char* glyph : {"R", "e", "g", "w", "H", "8"}) {
        const SInkMask ours = ourMask(glyph, 96);
        const SInkMask theirs = drawtextMask(glyph, 96);
        EXPECT_NEAR(ours.right - ours.left, theirs.right - theirs.left, 1) << glyph;
        EXPECT_NEAR(ours.bottom - ours.top, theirs.bottom - theirs.top, 1) << glyph;
        EXPECT_GE(alignedIoU(ours, theirs), 0.95) << "glyph " << glyph;
    }
    const SInkMask ours = ourMask("Reelwright", 64);
    const SInkMask theirs = drawtextMask("Reelwright", 64);
    EXPECT_NEAR(ours.bottom - ours.top, theirs.bottom - theirs.top, 1);
    EXPECT_NEAR(ours.right - ours.left, theirs.right - theirs.left,
                0.01 * (theirs.right - theirs.left));
}

// A caption with an outline and a hard shadow beside ImageMagick's stroked
// text (a stroke is centred on the outline, so it widens the ink by half
// its width) over its -shadow of the same offset: ink boxes within a pixel,
// inked pixels overlapping.
TEST_F(StoryboardDrawtextTest, OutlineAndShadowMatchImageMagick)
{
    // An outline of w scene units (pixels here) widens the ink by w on each
    // side: a stroke of 2 w. The scene's y runs up, ImageMagick's down.
    const int size = 96;
    const std::string look =
        "<complexRender><layer component='outline' outlineWidth='6' color='1,0,0,1'/>"
        "<layer component='body' color='1,1,1,1'/></complexRender>";
    for (const char* glyph : {"R", "e", "g", "w"}) {
        const SInkMask ours = ourMask(glyph, size,
                                      "drawShadow='1' shadowColor='0,0,0,1' shadowOffsetX='6' "
                                      "shadowOffsetY='-4' shadowFeather='0'",
                                      look);
        const SInkMask theirs = magickMask(glyph, size, 12.0, 6, 4);
        EXPECT_NEAR(ours.right - ours.left, theirs.right - theirs.left, 1) << glyph;
        EXPECT_NEAR(ours.bottom - ours.top, theirs.bottom - theirs.top, 1) << glyph;
        EXPECT_GE(alignedIoU(ours, theirs), 0.95) << "glyph " << glyph;
    }
}

// An alpha pattern over a text track: a left-to-right ramp at progress 0.5
// keeps the left half of the text's box, the shape as its own mask squares
// the glyphs' coverage.
TEST_F(StoryboardTextTrackTest, MaskedTracksCutAtTheProgressEdge)
{
    ASSERT_TRUE(EkMakeFile("convert -size 16x256 gradient:black-white -rotate -90 '" +
                           EkTestFolder() + "/ramp.png'"));
    m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(EkTestFolder() + "/"));
    const auto pattern = [](const std::string& source) {
        return "<effect name='alphaPattern'><param name='alphaChannelSource' value='" + source +
               "'/><param name='progress' value='0.5'/><param name='border' value='0'/>"
               "</effect>";
    };
    const std::string attributes = "height='60' color='1,1,1,1'";
    const EkRgbaImage plain =
        renderText(scene(320, 180, textTrack("HHHH", attributes)), 320, 180);
    const EkRgbaImage ramp =
        renderText(scene(320, 180, textTrack("HHHH", attributes, pattern("ramp.png"))), 320, 180);
    save(ramp, "ramp.png");
    const SEkRect box = glyphPixels("HHHH", 60, 0, 0, true);
    const int middle = int((box.left + box.right) / 2.0f);
    int keptLeft = 0, keptRight = 0, plainLeft = 0, plainRight = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool left = x < middle - 2, right = x > middle + 2;
            keptLeft += left && alphaAt(ramp, x, y) > 0.5f;
            keptRight += right && alphaAt(ramp, x, y) > 0.05f;
            plainLeft += left && alphaAt(plain, x, y) > 0.5f;
            plainRight += right && alphaAt(plain, x, y) > 0.5f;
        }
    EXPECT_GT(plainRight, 100);
    EXPECT_EQ(keptRight, 0);
    EXPECT_NEAR(keptLeft, plainLeft, plainLeft / 50);

    const EkRgbaImage self =
        renderText(scene(320, 180, textTrack("HHHH", attributes, pattern(":1"))), 320, 180);
    for (size_t i = 3; i < self.size(); i += 4)
        ASSERT_NEAR(self[i], plain[i] * plain[i], 0.02f) << i / 4;
}

// Animated characters are drawn one by one with their own transforms, even
// where a translucent two-component look would otherwise be composed in a
// body frame first.
TEST_F(StoryboardTextTrackTest, CharacterAnimationDrawsEveryGlyphDirectly)
{
    const std::string look = twoComponents("", "") + opacityEffect(0.5);
    const std::string animation =
        "<charAnimationDesc><charAnimation><effect name='transform'>"
        "<param name='transY' value='30'/></effect></charAnimation></charAnimationDesc>";
    const EkRgbaImage still = renderText(scene(320, 180, textTrack("mw", kOverlapping, look)), 320, 180);
    const EkRgbaImage moved = renderText(
        scene(320, 180, textTrack("mw", kOverlapping + " charAnimation='1'", look + animation)),
        320, 180);
    save(moved, "moved.png");
    EXPECT_LE(maxAlpha(still), 0.51f);
    // Overlapping components and glyphs now show through each other.
    EXPECT_GT(maxAlpha(moved), 0.6f);
    // Every glyph moved up by 30 scene units (pixels here).
    const auto topRow = [&](const EkRgbaImage& pixels) {
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                if (alphaAt(pixels, x, y) > 0.2f)
                    return y;
        return -1;
    };
    EXPECT_NEAR(topRow(moved), topRow(still) - 30, 1);
}

namespace {

// "abcde" whose characters the animation reaches one after the other in
// slots of 100 ms (600 ms over five glyphs and one padding slot, half of it
// ahead of the first glyph); `role` is the description's caption role.
std::string followedCaption(const std::string& role = "")
{
    return textTrack("abcde", "height='40' color='1,1,1,0' charAnimation='1'",
                     "<charAnimationDesc phaseMode='leftToRight' phaseTime='600' "
                     "paddingTime='1' " +
                         role +
                         "><charAnimation><effect name='transform'>"
                         "<param name='transX' value='0'/></effect></charAnimation>"
                         "</charAnimationDesc>");
}

std::string follower(const std::string& source, const std::string& attributes = "")
{
    return "<track source='" + source +
           "' clipStart='0' clipDuration='10000' centerX='0' centerY='0' width='8' height='8' "
           "hasGlyphMotion='1' glyphMotionMode='none' " +
           attributes + "/>";
}

// The pixels at least half opaque: how many and their centre; and the mean
// colour of the wholly opaque ones, away from the edges' blending.
struct SOpaqueInk {
    double count = 0.0, x = 0.0, y = 0.0;
    double solid = 0.0;
    double color[3] = {0.0, 0.0, 0.0};
};

SOpaqueInk opaqueInk(const EkRgbaImage& pixels, int width)
{
    SOpaqueInk ink;
    for (size_t i = 0; i < pixels.size() / 4; ++i) {
        const float* p = &pixels[i * 4];
        if (p[3] > 0.5f) {
            ink.count += 1.0;
            ink.x += int(i) % width + 0.5;
            ink.y += int(i) / width + 0.5;
        }
        if (p[3] > 0.99f) {
            ink.solid += 1.0;
            for (int c = 0; c < 3; ++c)
                ink.color[c] += p[c];
        }
    }
    if (ink.count > 0.0) {
        ink.x /= ink.count;
        ink.y /= ink.count;
    }
    if (ink.solid > 0.0)
        for (double& c : ink.color)
            c /= ink.solid;
    return ink;
}

} // namespace

// A track that follows the caption's glyphs sits on the third glyph at
// 260 ms, centred on it at the line's top.
TEST_F(StoryboardTextTrackTest, FollowingTracksSitOnTheCurrentGlyph)
{
    ASSERT_TRUE(EkMakeFile("convert -size 8x8 xc:red '" + EkTestFolder() + "/dot.png'"));
    m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(EkTestFolder() + "/"));
    m_timeUs = 260000;
    const EkRgbaImage pixels =
        renderText(scene(320, 180, followedCaption() + follower("dot.png")), 320, 180);
    save(pixels, "following.png");
    const SOpaqueInk ink = opaqueInk(pixels, 320);
    ASSERT_GT(ink.count, 30.0);
    EXPECT_GT(ink.color[0], 0.9);
    const SEkRect glyph = glyphPixels("abcde", 40, 0, 2);
    const SEkRect line = glyphPixels("abcde", 40, 0, 2, true);
    EXPECT_NEAR(ink.x, (glyph.left + glyph.right) / 2.0f, 1.0);
    EXPECT_NEAR(ink.y, line.top, 1.0);
}

// A follower of the caption's in-animation (a caption with an in-animation
// of 500 ms) sits on its glyph while the in-animation runs and is not drawn
// once it has passed, when no description of its role animates the text.
TEST_F(StoryboardTextTrackTest, InFollowersLeaveWithTheInAnimation)
{
    ASSERT_TRUE(EkMakeFile("convert -size 8x8 xc:red '" + EkTestFolder() + "/dot.png'"));
    m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(EkTestFolder() + "/"));
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsCaption, true);
    m_settings->SetIntVal(CEkStoryboardDesc::ParamCaptionInDuration, 500);
    const struct {
        int64_t timeUs;
        bool drawn;
    } cases[] = {{260000, true}, {450000, true}, {700000, false}, {5000000, false}};
    for (const auto& c : cases) {
        m_timeUs = c.timeUs;
        const EkRgbaImage pixels = renderText(
            scene(320, 180,
                  followedCaption("captionRole='in'") + follower("dot.png", "captionRole='in'")),
            320, 180);
        save(pixels, "in-follower-" + std::to_string(c.timeUs / 1000) + ".png");
        const SOpaqueInk ink = opaqueInk(pixels, 320);
        EXPECT_EQ(ink.count > 30.0, c.drawn) << c.timeUs;
        const SEkRect glyph = glyphPixels("abcde", 40, 0, 2);
        if (c.timeUs == 260000) {
            EXPECT_NEAR(ink.x, (glyph.left + glyph.right) / 2.0f, 1.0);
        }
    }
}

// An image sequence that follows the glyphs shows the frames of the glyph
// the caption has reached, `frameIntervalPerGlyphInCaf` frames a glyph
// through its slot (wrapping past the last frame), sampled at the frame's
// middle; without the interval it plays by its own time. Frame k of the
// ten is red 20 + 20 k.
TEST_F(StoryboardTextTrackTest, SequenceFollowersShowTheCurrentGlyphsFrame)
{
    const std::string folder = EkTestFolder();
    std::string frames;
    for (int k = 0; k < 10; ++k)
        frames += " xc:'rgb(" + std::to_string(20 + 20 * k) + ",0,0)'";
    // 70 ms a picture: caftool's 15 frames a second take one picture each.
    ASSERT_TRUE(EkMakeFile("convert -delay 7 -size 8x8" + frames + " '" + folder + "/ten.gif'"));
    ASSERT_TRUE(EkMakeFile(std::string(EkBuildPath("EK_CAFTOOL")) + " '" + folder + "/ten.gif' '" +
                           folder + "'"));
    m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(folder + "/"));
    const struct {
        int64_t timeUs;
        const char* interval;
        int frame;
    } cases[] = {
        // Glyph 3: phase 0.7 shows 2 x 3 + 1, phase 0.1 shows 2 x 3.
        {420000, "2", 7},
        {360000, "2", 6},
        // 3 x 3 + 2 wraps to frame 1 of 10.
        {420000, "3", 1},
        // Before the first glyph (index -1, phase 0.5): 2 x -1 + 1 wraps to 9.
        {0, "2", 9},
        // Not following glyph frames: 420 ms at caftool's 15 frames a second.
        {420000, "0", 6},
    };
    for (const auto& c : cases) {
        m_timeUs = c.timeUs;
        const EkRgbaImage pixels = renderText(
            scene(320, 180,
                  followedCaption() +
                      follower("customimage.caf",
                               std::string("frameIntervalPerGlyphInCaf='") + c.interval + "'")),
            320, 180);
        save(pixels, "sequence-" + std::to_string(c.timeUs / 1000) + "-" + c.interval + ".png");
        const SOpaqueInk ink = opaqueInk(pixels, 320);
        ASSERT_GT(ink.count, 30.0) << c.timeUs;
        EXPECT_NEAR(ink.color[0] * 255.0, 20 + 20 * c.frame, 2.0)
            << c.timeUs << " ms, interval " << c.interval;
    }
}
