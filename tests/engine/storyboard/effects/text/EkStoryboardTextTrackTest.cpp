// Text tracks drawn by the storyboard on llvmpipe, read back: direct and
// layered bodies, karaoke edges, glyph images, rounded boxes, masks, and
// captions beside ffmpeg's drawtext.
#include "engine/storyboard/effects/text/EkRoundedBox.h"
#include "engine/storyboard/effects/text/EkShapeDraw.h"
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"
#include "tests/engine/storyboard/effects/effect/EkStoryboardFixture.h"
#include "tests/support/EkGuiApplication.h"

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
