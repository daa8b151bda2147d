/*
 * Measures and samples the pixmaps shown during a drag: a bar for a clip and a picture of a
 * dragged tile. The bar depends on a scale that setClipImagePixelsPerMillisecond keeps between
 * calls, and on the kind, name and duration in the record. The tests therefore set the scale
 * first, build a record with recordOf, and then read sizes, transparency and colours from the
 * image.
 */
#include "app/browser/KSAssetDragImages.h"

#include "app/browser/KSAssetItemInfo.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkBuildPaths.h"

#include <QFontMetrics>
#include <QScreen>

namespace {

class KSAssetDragImagesTest : public KSWidgetTest {
protected:
    // The scale outlives a test; zero puts back the unknown zoom, so that no test inherits a width
    // from the one before.
    void TearDown() override { setClipImagePixelsPerMillisecond(0); }
};

SKSAssetItemInfo recordOf(KSItemType type, int64_t duration)
{
    SKSAssetItemInfo record;
    record.itemType = type;
    record.name = "clip.mp4";
    record.duration = duration;
    record.durationText = "00:03";
    return record;
}

TEST_F(KSAssetDragImagesTest, ClipImagesAreNullUntilTheZoomIsKnown)
{
    setClipImagePixelsPerMillisecond(0);
    EXPECT_TRUE(clipDragImage(recordOf(KSItemVideo, 3000000)).isNull());
}

TEST_F(KSAssetDragImagesTest, ClipImagesAreAsLongAsTheItemAndAsHighAsItsTrack)
{
    struct Case {
        KSItemType type;
        int height;
    };
    const Case cases[] = {
        {KSItemAudio, 55},      {KSItemEffect, 30}, {KSItemFilter, 30},  {KSItemAdjust, 30},
        {KSItemTransition, 50}, {KSItemVideo, 76},  {KSItemCaption, 76}, {KSItemSticker, 76},
    };
    // The product is 99.9, so a width of 99 tells truncation from rounding, which would give 100.
    setClipImagePixelsPerMillisecond(0.0333);
    for (const Case& c : cases) {
        const QPixmap image = clipDragImage(recordOf(c.type, 3000000));
        EXPECT_EQ(image.size(), QSize(99, c.height)) << c.type; // 3000 ms x 0.0333, truncated
    }
    // 2^50 microseconds at this scale would be some 37 billion pixels, more than an int holds; the
    // bar stops at the width of the whole desktop.
    const int desktop = QGuiApplication::primaryScreen()->virtualGeometry().width();
    EXPECT_EQ(clipDragImage(recordOf(KSItemVideo, int64_t(1) << 50)).width(), desktop);
}

TEST_F(KSAssetDragImagesTest, ClipImagesAreRoundedBarsWithTheNameAndDuration)
{
    setClipImagePixelsPerMillisecond(0.1);
    SKSAssetItemInfo caption = recordOf(KSItemCaption, 3000000);
    caption.name = "Text";
    const QImage image = clipDragImage(caption).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(300, 76));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners are cut";
    EXPECT_EQ(qAlpha(image.pixel(299, 75)), 0);
    EXPECT_EQ(QColor(image.pixel(150, 60)), QColor(1, 74, 81));

    QFont font;
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    // The trailing spaces put this column at the first digit of the duration.
    const int durationStart = 8 + metrics.horizontalAdvance("Text  ");
    const int textEnd = 8 + metrics.horizontalAdvance("Text  00:03");
    // Counts the columns with at least one light pixel in rows 2 to 15. The bar's own colour has a
    // lightness of 41, far below 200, so plain background does not count.
    auto whiteColumns = [&](int from, int to) {
        int columns = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 2; y < 16; ++y) {
                if (QColor(image.pixel(x, y)).lightness() > 200) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    };
    EXPECT_GT(whiteColumns(durationStart, textEnd), 5) << "the duration follows the name";
    EXPECT_EQ(whiteColumns(textEnd + 2, 299), 0);
    image.save(QString(EkBuildPath("EK_TEST_BINARY_DIR")) + "/look_clip_drag_image.png");
}

TEST_F(KSAssetDragImagesTest, TileImagesAreTheTileWithTheDragArrow)
{
    EXPECT_TRUE(tileDragImage(nullptr).isNull());
    QWidget tile;
    tile.resize(96, 72);
    tile.setStyleSheet("background: #2D2D2D;");
    tile.setAttribute(Qt::WA_StyledBackground);
    const QImage image = tileDragImage(&tile).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(96, 72));
    EXPECT_EQ(QColor(image.pixel(3, 6)), QColor(Qt::white)) << "inside the arrow";
    EXPECT_EQ(QColor(image.pixel(60, 40)), QColor("#2D2D2D"));
}

} // namespace
