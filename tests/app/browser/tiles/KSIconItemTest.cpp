/*
 * Checks the browser's icon tile: its progress line, shortened names, use badge, hover buttons and
 * cover pictures. Most tests need only a widget and find the tile's parts by object name or style
 * sheet, so renaming or restyling those parts breaks the lookups here. The cover tests run on the
 * engine fixture instead, since they make media files with ffmpeg and wait for thumbnails. Layout
 * results such as shortened names are read after pending events have been processed, because the
 * widths they depend on are settled there.
 */
#include "app/browser/tiles/KSIconItem.h"

#include "app/browser/tiles/KSListWidgetItemMusic.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSLabelText.h"
#include "tests/app/support/KSTestApplication.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

namespace {

// Fields not set here keep their defaults; without a path the tile has no file behind it.
SKSAssetItemInfo recordOf(KSItemType kind, const QString& path = QString())
{
    SKSAssetItemInfo record;
    record.itemType = kind;
    record.name = "item";
    record.filePath = path;
    return record;
}

QLabel* coverLabel(CKSIconItem* tile)
{
    return tile->findChild<QLabel*>("item_cover");
}

// The line is found by its exact style sheet, so any change to that string, even a space, makes
// this return null.
QFrame* progressLine(CKSIconItem* tile)
{
    for (QFrame* frame : tile->findChildren<QFrame*>()) {
        if (frame->styleSheet() == "QFrame{background-color: #E8A019;}")
            return frame;
    }
    return nullptr;
}

// Hovering is simulated on the cover's parent widget, not on the label. sendEvent() delivers at
// once, so the buttons can be checked on the next line.
void sendToCover(CKSIconItem* tile, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(coverLabel(tile)->parentWidget(), &event);
}

using KSIconItemTest = KSWidgetTest;

TEST_F(KSIconItemTest, ThePreviewLineShowsOnlyAwayFromBothEnds)
{
    CKSIconItem tile(nullptr, recordOf(KSItemImage));
    tile.resize(120, 100);
    tile.show();
    // The line shows when the position is more than 80000 from the start and also from the end. At
    // 2919999 of 3000000 there are 80001 left and it shows; at 2920000 there are 80000 left and it
    // does not. For 80001 of 160000 the end is only 79999 away, while a duration of 160002 leaves
    // 80001 on that side.
    const struct {
        qint64 position;
        qint64 duration;
        bool shown;
    } cases[] = {
        {80000, 3000000, false},  {80001, 3000000, true},    {2919999, 3000000, true},
        {2920000, 3000000, false}, {80001, 160000, false},    {80001, 160002, true},
        {100000, 400000, true},    {1000, 100000000, false},
    };
    for (const auto& c : cases) {
        tile.setPreviewProgress(c.position, c.duration);
        QFrame* line = progressLine(&tile);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->isVisible(), c.shown) << c.position << " of " << c.duration;
        // Holds for the hidden cases too: 1000 of 100000000 would round to the very edge, yet the
        // line stays at least 2 pixels in.
        EXPECT_GE(line->x(), 2);
    }
    tile.setPreviewProgress(1500000, 3000000);
    // Half the duration on a tile 120 pixels wide puts the line at 60.
    EXPECT_EQ(progressLine(&tile)->x(), 60);
    // Selecting the tile hides the line even in the middle of the clip, where it would otherwise
    // show.
    tile.setSelected(true);
    EXPECT_FALSE(progressLine(&tile)->isVisible());
}

// A name too long for its tile is cut short with an ellipsis and read whole
// on hover; one that fits has no tip.
TEST_F(KSIconItemTest, AShortenedNameIsReadWholeOnHover)
{
    CKSIconItem tile(nullptr, recordOf(KSItemNone));
    // 65 pixels is too narrow for the long name but wide enough for "none", so one tile shows both
    // outcomes.
    tile.setFixedSize(65, 85);
    QLabel* name = tile.findChild<QLabel*>("label_10px");
    ASSERT_NE(name, nullptr);
    tile.setName("Fast Cartoon Voice");
    EXPECT_NE(name->text(), "Fast Cartoon Voice");
    // U+2026 is the single ellipsis character that Qt's eliding adds, not three full stops.
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_EQ(name->toolTip(), "Fast Cartoon Voice");
    // The tip left by the long name must be cleared, or hovering would show a name the tile no
    // longer has.
    tile.setName("none");
    EXPECT_EQ(name->text(), "none");
    EXPECT_TRUE(name->toolTip().isEmpty());
}

// Names come from files and from the material centre: one that reads as
// markup shows as written, on media, material and music tiles alike.
TEST_F(KSIconItemTest, ANameThatReadsAsMarkupShowsAsWritten)
{
    for (const KSItemType kind : {KSItemImage, KSItemEffect, KSItemSticker}) {
        CKSIconItem tile(nullptr, recordOf(kind));
        tile.setFixedSize(200, 100);
        // A downloaded tile leaves its name more room; with 200 pixels of width the markup is then
        // not shortened, so it can be compared as a whole.
        tile.setDownloaded(true);
        tile.show();
        QApplication::processEvents();
        tile.setName(kKSMarkupName);
        QApplication::processEvents();
        QLabel* name = tile.findChild<QLabel*>("label_10px");
        ASSERT_NE(name, nullptr) << kind;
        EXPECT_EQ(name->text(), kKSMarkupName) << kind;
        EXPECT_TRUE(KSLabelShowsTextAsWritten(*name)) << kind;
    }
    SKSAssetItemInfo song = recordOf(KSItemAudio);
    song.name = kKSMarkupName;
    CKSListWidgetItemMusic music(nullptr, song);
    music.show();
    QApplication::processEvents();
    QLabel* title = music.findChild<QLabel*>("label_12px");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), kKSMarkupName);
    EXPECT_TRUE(KSLabelShowsTextAsWritten(*title));
}

// A material's name shares its row with the tile's buttons: squeezed by
// them, it is cut short at its end, never shown from its middle, and
// grows back when the buttons leave it room.
TEST_F(KSIconItemTest, AMaterialNameBesideItsButtonsShowsItsStart)
{
    for (const KSItemType kind : {KSItemEffect, KSItemSticker}) {
        SCOPED_TRACE(kind);
        SKSAssetItemInfo record = recordOf(kind);
        // The name is set before the tile is built, so this covers the name given at construction
        // and not a later setName().
        record.name = "Slide Inwards Slowly";
        CKSIconItem tile(nullptr, record);
        tile.setFixedSize(80, 80);
        tile.show();
        QApplication::processEvents();
        QLabel* name = tile.findChild<QLabel*>("label_10px");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text().startsWith("Sl")) << name->text().toStdString();
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        // Measures the shortened text in the label's own font: a text wider than the label would
        // be clipped when painted, even with its ellipsis in place.
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()),
                  name->contentsRect().width());
        EXPECT_EQ(name->toolTip(), record.name);
        const QString squeezed = name->text();

        // Being downloaded changes the buttons beside the name. The tile has to shorten the full
        // name again, not the already shortened text, or nothing could grow back.
        tile.setDownloaded(true);
        QApplication::processEvents();
        EXPECT_GT(name->text().size(), squeezed.size()) << name->text().toStdString();
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()),
                  name->contentsRect().width());
    }
}

TEST_F(KSIconItemTest, TheAddedBadgeFollowsTheUseCount)
{
    CKSIconItem tile(nullptr, recordOf(KSItemVideo, "/absent.mp4"));
    QLabel* badge = tile.findChild<QLabel*>("label_10px_bk_AC22F5");
    // Taking away a use at zero leaves the count at zero instead of going negative.
    tile.changeUseCount(false);
    EXPECT_EQ(tile.getUseCount(), 0);
    tile.changeUseCount(true);
    tile.changeUseCount(true);
    EXPECT_EQ(tile.getUseCount(), 2);
    // The tile is never shown here, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the badge would show along with its tile.
    EXPECT_TRUE(badge->isVisibleTo(&tile));
    tile.resetUseCount();
    // A removal that arrives after the reset must not bring the badge back.
    tile.changeUseCount(false);
    EXPECT_FALSE(badge->isVisibleTo(&tile));
}

TEST_F(KSIconItemTest, AnOnlineTileOffersAddOnlyOnceDownloaded)
{
    CKSIconItem tile(nullptr, recordOf(KSItemSticker));
    tile.show();
    QToolButton* add = tile.findChild<QToolButton*>("item_btn_add");
    sendToCover(&tile, QEvent::Enter);
    EXPECT_FALSE(add->isVisible());
    // No Leave has been sent yet, so the pointer still counts as over the tile and the button must
    // appear at once, without a second Enter.
    tile.setDownloaded(true);
    EXPECT_TRUE(add->isVisible());
    sendToCover(&tile, QEvent::Leave);
    EXPECT_FALSE(add->isVisible());
}

// The buttons lie over the cover: an online tile's download button shows on
// its picture and takes the click; so does the add button of a default
// caption or an adjustment once shown.
TEST_F(KSIconItemTest, TheButtonsLieOverTheCover)
{
    // A plain red cover makes each pixel painted by a button stand out in the grabbed picture.
    QPixmap red(120, 120);
    red.fill(Qt::red);
    const struct {
        KSItemType kind;
        const char* button;
    } cases[] = {{KSItemSticker, "item_btn_download"},
                 {KSItemEffect, "item_btn_download"},
                 {KSItemDefaultCaption, "item_btn_add"},
                 {KSItemAdjust, "item_btn_add"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button + std::to_string(int(c.kind)));
        CKSIconItem tile(nullptr, recordOf(c.kind));
        tile.resize(120, 100);
        tile.setCover(red);
        tile.show();
        QToolButton* button = tile.findChild<QToolButton*>(c.button);
        ASSERT_NE(button, nullptr);
        // The button is shown directly, so stacking is tested apart from the hover rules.
        button->show();
        QCoreApplication::processEvents();
        const QPoint centre = button->mapTo(&tile, button->rect().center());
        // childAt() returns the topmost visible child, the one a click there would reach; a cover
        // lying above would be returned instead.
        EXPECT_EQ(tile.childAt(centre), button);
        const QImage picture = tile.grab().toImage();
        // Counts pixels within the button's area that are not pure red. A button hidden behind the
        // cover would leave the count at zero.
        int notRed = 0;
        for (int y = 0; y < button->height(); ++y)
            for (int x = 0; x < button->width(); ++x)
                notRed += picture.pixelColor(button->mapTo(&tile, QPoint(x, y))) != QColor(Qt::red);
        EXPECT_GT(notRed, 20);
    }
}

class KSIconItemCoverTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // Comes before the engine's own setup, since the widgets and pixmaps used here need a
        // QApplication to exist.
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
    }
    // An animated WebP of eight distinct frames.
    QString animatedCover(const std::string& name)
    {
        // The path goes into the command between single quotes, so neither the folder nor the name
        // may contain one.
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=64x64:r=8:d=1 -c:v libwebp_anim -loop 0 '" +
                                path + "'"));
        return QString::fromStdString(path);
    }
    // The expected picture. start() lands on frame 0 and each jump moves on by one, so index 6
    // takes six jumps. Size and mode must match the tile's own scaling, and the common ARGB32
    // format keeps a mere difference in format from making equal pictures compare unequal.
    static QImage frame(const QString& path, int index, const QSize& size, Qt::AspectRatioMode mode)
    {
        QMovie movie(path);
        movie.start();
        for (int i = 0; i < index; ++i)
            movie.jumpToNextFrame();
        return movie.currentPixmap()
            .scaled(size, mode, Qt::SmoothTransformation)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }
    static QImage shown(CKSIconItem* tile)
    {
        return coverLabel(tile)->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(KSIconItemCoverTest, AnAnimatedCoverRestsOnItsChosenFrame)
{
    const QString webp = animatedCover("cover.webp");
    QMovie probe(webp);
    ASSERT_TRUE(probe.isValid());
    const int frames = probe.frameCount();
    // Makes sure that the last frame and the one before it exist and differ from the first.
    ASSERT_GT(frames, 3);
    CKSIconItem tile(nullptr, recordOf(KSItemEffect));
    SKSEffectInfo material;
    material.type = 2;
    material.category = 3;
    material.kind = 3;
    material.coverPath = webp;
    tile.setMaterial(material);
    tile.resize(90, 110);
    tile.show();

    tile.setCoverFromFile(webp);
    // With eight frames this is index 7, scaled to fill 90 by 90, the width of the tile.
    EXPECT_EQ(shown(&tile), frame(webp, frames - 1, QSize(90, 90), Qt::KeepAspectRatioByExpanding));
    sendToCover(&tile, QEvent::Enter);
    sendToCover(&tile, QEvent::Leave);
    // After a hover the cover rests one frame earlier, index 6 of eight, and is fitted within 80
    // by 80 instead of filling the square.
    EXPECT_EQ(shown(&tile), frame(webp, frames - 2, QSize(80, 80), Qt::KeepAspectRatio));
}

TEST_F(KSIconItemCoverTest, AnUpperCaseWebpSuffixShowsAStillPicture)
{
    // The suffix is matched by case: ".WEBP" gets no movie, only a still picture, although the
    // content is the same animation.
    const QString webp = animatedCover("COVER.WEBP");
    CKSIconItem tile(nullptr, recordOf(KSItemSticker));
    tile.setCoverFromFile(webp);
    EXPECT_EQ(coverLabel(&tile)->movie(), nullptr);
    EXPECT_FALSE(coverLabel(&tile)->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(KSIconItemCoverTest, VideoTilesTakeTheIconEnginesThumbnailAndMayGoFirst)
{
    const QString clip = makeClip("clip.mp4", 1, "160x120");
    // Deleted before its thumbnail arrives: the late picture finds no tile.
    delete new CKSIconItem(nullptr, recordOf(KSItemVideo, clip));
    // Waiting on a second tile for the same clip keeps events running for a while, so a late
    // delivery for the deleted tile has the chance to arrive and do harm.
    CKSIconItem tile(nullptr, recordOf(KSItemVideo, clip));
    // qWaitFor() runs the event loop while it polls, which the thumbnail needs to get to the tile.
    // It gives up after ten seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !coverLabel(&tile)->pixmap(Qt::ReturnByValue).isNull(); },
        10000));
}

} // namespace
