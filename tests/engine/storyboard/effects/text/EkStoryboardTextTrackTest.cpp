// Text tracks drawn by the storyboard on llvmpipe, read back: direct and
// layered bodies, karaoke edges, glyph images, rounded boxes, masks, and
// captions beside ffmpeg's drawtext.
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
        m_settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, true);
        m_settings->SetTimes(m_timeUs, 0, 10000000);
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
