#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include "tests/engine/streaming/livewindow/EkLiveWindowTestSupport.h"

#include <QImage>

#include <cmath>
#include <memory>

namespace {

// Draws real GPU frames, made on an engine thread, in an 800 by 800 widget.
class EkLiveWindowDrawingChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EkInLiveWindowChild())
            GTEST_SKIP() << "run under Xvfb by EkLiveWindowDrawingTest";
        EkLiveWindowApplication();
        m_maker = std::make_unique<CEkFrameMakerThread>();
        ASSERT_TRUE(m_maker->ready());
        m_widget = std::make_unique<CEkLiveWindowWidget>();
        m_widget->resize(800, 800);
        m_widget->show();
    }
    void TearDown() override
    {
        m_widget.reset();
        m_maker.reset();
    }

    // Shows the frame (the widget keeps its own reference) and reads the view.
    QImage show(IEkVideoFrame* frame, int fillMode)
    {
        m_widget->setFillMode(fillMode);
        m_widget->setVideoFrame(frame, 0);
        const QImage image = m_widget->grabFramebuffer();
        m_widget->clearVideoFrame();
        return image;
    }

    std::unique_ptr<CEkFrameMakerThread> m_maker;
    std::unique_ptr<CEkLiveWindowWidget> m_widget;
};

// Rows of a picture whose red grows from 0 at the left edge to 255 at the
// right and whose green is 128 everywhere: the red seen at a view column
// tells which column of the picture is drawn there.
std::vector<uint8_t> gradientRows(int width, int height)
{
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &rows[(size_t(y) * width + x) * 4];
            pixel[0] = uint8_t(std::lround(x * 255.0 / (width - 1)));
            pixel[1] = 128;
            pixel[2] = 0;
            pixel[3] = 255;
        }
    return rows;
}

// Four quadrants: red top left, green top right, blue bottom left, white
// bottom right.
std::vector<uint8_t> quadrantRows(int width, int height)
{
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            uint8_t* pixel = &rows[(size_t(y) * width + x) * 4];
            pixel[0] = uint8_t(!right || bottom ? (bottom && !right ? 0 : 255) : 0);
            pixel[1] = uint8_t(right ? 255 : 0);
            pixel[2] = uint8_t(bottom ? 255 : 0);
            pixel[3] = 255;
        }
    return rows;
}

// Rows of column x that are not black.
int pictureHeight(const QImage& image, int x)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += qGray(image.pixel(x, y)) > 16;
    return rows;
}

} // namespace

// A 1920 by 1080 picture in 800 by 800: fit draws 800 by 450, crop 1422.2
// by 800 (of which the middle 800 columns show), stretch 800 by 800.
TEST_F(EkLiveWindowDrawingChild, FillModesPlaceTheQuad)
{
    IEkVideoFrame* frame = m_maker->makeFrame(1920, 1080, {}, gradientRows(1920, 1080));
    struct Case {
        int fillMode;
        int height;
        double width;
    };
    const Case cases[] = {
        {CEkLiveWindowWidget::FillModePreserveAspectFit, 450, 800.0},
        {CEkLiveWindowWidget::FillModePreserveAspectCrop, 800, 800.0 * 16 / 9},
        {CEkLiveWindowWidget::FillModeStretch, 800, 800.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fillMode);
        const QImage image = show(frame, c.fillMode);
        ASSERT_EQ(image.width(), 800);
        EXPECT_NEAR(pictureHeight(image, 400), c.height, 2);
        // The quad's width from the picture columns at the view's edges.
        const double left = qRed(image.pixel(0, 400)) / 255.0;
        const double right = qRed(image.pixel(799, 400)) / 255.0;
        EXPECT_NEAR(800.0 / (right - left), c.width, c.width * 0.01);
        EXPECT_NEAR(left + right, 1.0, 0.02) << "centred";
    }
    EXPECT_EQ(frame->Release(), 0u);
}

// A quarter turn shows the landscape frame as a portrait picture turned
// clockwise: the bottom left corner comes to the top left.
TEST_F(EkLiveWindowDrawingChild, RotationOneShowsAPortraitPicture)
{
    IEkVideoFrame* frame = m_maker->makeFrame(1920, 1080, {}, quadrantRows(1920, 1080), 1);
    const QImage image = show(frame, CEkLiveWindowWidget::FillModePreserveAspectFit);
    EXPECT_NEAR(pictureHeight(image, 400), 800, 2);
    int columns = 0;
    for (int x = 0; x < 800; ++x)
        columns += qGray(image.pixel(x, 400)) > 16;
    EXPECT_NEAR(columns, 450, 2);
    EXPECT_EQ(image.pixel(185, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(615, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(185, 790), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(615, 790), qRgb(0, 255, 0));
    EXPECT_EQ(frame->Release(), 0u);
}

// What is drawn over the view in canvas units follows the picture's
// rectangle: the widget says when it changes, and only then.
TEST_F(EkLiveWindowDrawingChild, ThePictureRectangleReportsEachChange)
{
    int changes = 0;
    QObject::connect(m_widget.get(), &CEkLiveWindowWidget::pictureRectChanged, [&] { ++changes; });
    m_widget->setCanvasRect({-640.0f, 360.0f, 640.0f, -360.0f});
    m_widget->setCanvasRect({-640.0f, 360.0f, 640.0f, -360.0f});
    EXPECT_EQ(changes, 1);
    IEkVideoFrame* wide = m_maker->makeFrame(1920, 1080, {}, gradientRows(1920, 1080));
    IEkVideoFrame* alike = m_maker->makeFrame(1920, 1080, {}, gradientRows(1920, 1080));
    IEkVideoFrame* square = m_maker->makeFrame(720, 720, {}, gradientRows(720, 720));
    m_widget->setVideoFrame(wide, 0);
    EXPECT_EQ(changes, 2);
    m_widget->setVideoFrame(alike, 1);
    EXPECT_EQ(changes, 2) << "a frame of the same rectangle moves nothing";
    m_widget->setVideoFrame(square, 2);
    EXPECT_EQ(changes, 3);
    m_widget->clearVideoFrame();
    EXPECT_EQ(changes, 4);
    for (IEkVideoFrame* frame : {wide, alike, square})
        EXPECT_EQ(frame->Release(), 0u);
}

TEST(EkLiveWindowDrawingTest, UnderXvfb)
{
    EkRunLiveWindowChildren("EkLiveWindowDrawingChild.*", 3);
}
