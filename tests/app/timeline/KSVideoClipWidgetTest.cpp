#include "app/timeline/KSVideoClipWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/export/thumbnails/EkIconEngine.h"
#include "engine/export/thumbnails/EkIconImage.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/app/timeline/KSThumbnailMedia.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QColor kEnvelope("#02777F");
// 60 px per second of timeline: ticks of 80 px every 40 frames.
constexpr int kSixtyPxPerSecond = 40;

int desktopWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

QFont pointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

// Columns of the image that hold the envelope colour somewhere.
int envelopeColumns(const QImage& image, int fromX = 0)
{
    int columns = 0;
    for (int x = fromX; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == kEnvelope) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

class KSVideoClipWidgetTest : public KSTrackWidgetFixture {
protected:
    void SetUp() override
    {
        KSTrackWidgetFixture::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(3000, 200);
        host->show();
        setSixtyPxPerSecond();
    }
    // Exactly, so that a tile is exactly one second of file.
    static void setSixtyPxPerSecond()
    {
        KSSetTimelineScale(kSixtyPxPerSecond);
        CKSClipWidget::setPixelsPerMsec(0.06);
    }
    void TearDown() override
    {
        host.reset();
        KSTrackWidgetFixture::TearDown();
    }

    QString stereoClip()
    {
        if (stereo.isEmpty())
            stereo = KSMakeThumbnailClip(folder, "stereo.mov", 10, true);
        return stereo;
    }

    // A shown clip widget over the file for its whole length (ms).
    std::unique_ptr<CKSVideoClipWidget> makeWidget(const QString& path, int64_t length,
                                                   int kind = CKSClipWidget::VideoKind)
    {
        auto widget = std::make_unique<CKSVideoClipWidget>(kind, host.get());
        widget->setLabel("clip");
        widget->show();
        widget->setMediaPath(path);
        widget->setTimes(0, length, length);
        return widget;
    }

    // Paints (which asks for the envelope) and waits until every thumbnail
    // and the envelope are in hand.
    static void settle(CKSVideoClipWidget* widget)
    {
        widget->grab();
        QTRY_VERIFY_WITH_TIMEOUT(idle(widget) && widget->samplesPerGroup() > 0, kEngineWaitMs);
    }
    static bool idle(const CKSVideoClipWidget* widget)
    {
        return thumbnailsInHand(widget) && widget->pendingEnvelopeRequest() == 0;
    }
    static bool thumbnailsInHand(const CKSVideoClipWidget* widget)
    {
        return std::all_of(widget->thumbnails().begin(), widget->thumbnails().end(),
                           [](const auto& item) { return item.second.taskId == 0; });
    }

    // The clip widget at `index` of a new row over the track, once its
    // thumbnails are in hand; the row is its parent. Null when it has none.
    CKSVideoClipWidget* settledRowClip(CKSVideoTrack* track, int index)
    {
        CKSTrackWidget* row = addRow(Video, track);
        row->rebuildClipWidgets();
        auto* widget = dynamic_cast<CKSVideoClipWidget*>(row->clipWidgetAt(index));
        if (!widget)
            return nullptr;
        widget->grab();
        const bool arrived =
            QTest::qWaitFor([widget] { return thumbnailsInHand(widget); }, kEngineWaitMs);
        return arrived && !widget->thumbnails().empty() ? widget : nullptr;
    }

    std::unique_ptr<QWidget> host;
    QString stereo;
};

} // namespace

// 3999000 and 59999000: the clips of 4 s and 60 s files, whose points lost
// microseconds to rounding.
TEST(KSVideoClipWidgetDurationText, ReadsMinutesAndSeconds)
{
    const struct {
        int64_t micros;
        const char* text;
    } cases[] = {
        {10000000, "10s"}, {75000000, "1min15s"}, {500000, "0s"},  {60000000, "1min0s"},
        {5900000, "5s"},   {-1, "00:00"},         {3999000, "4s"}, {59999000, "1min0s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKSVideoClipWidget::durationText(c.micros), c.text) << c.micros;
}

// Ten seconds at 60 px a second: ten different thumbnails from x 15 (the
// last one cut to the strip's end), the envelope across the line area and
// the tag in its dark box.
TEST_F(KSVideoClipWidgetTest, DrawsThumbnailStripEnvelopeAndTag)
{
    const auto widget = makeWidget(stereoClip(), 10000);
    EXPECT_EQ(widget->contentWidth(), 600);
    EXPECT_EQ(widget->width(), 620);
    EXPECT_EQ(widget->totalSamples(), 480000);
    ASSERT_EQ(widget->thumbnails().size(), size_t(10));
    settle(widget.get());
    EXPECT_EQ(widget->samplesPerGroup(), widget->calcSamplesPerPixel());

    const QImage image = widget->grab().toImage();
    QVector<QImage> tiles;
    for (int i = 0; i < 10; ++i) {
        const int width = i < 9 ? 60 : 50;
        tiles << image.copy(15 + 60 * i, 30, width, 20);
        EXPECT_NE(tiles[i].pixelColor(width / 2, 10), QColor(10, 34, 61)) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(tiles[i].copy(0, 0, 50, 20), tiles[j].copy(0, 0, 50, 20)) << i << j;
    }
    // Beyond the name the envelope fills every column of the line area.
    const QFontMetrics metrics(pointFont(8));
    const int nameRight = 20 + metrics.horizontalAdvance("clip") + 1;
    const int lineLeft = 12;
    const int lineWidth = widget->width() - 26;
    const QImage lines = image.copy(nameRight, 60, lineLeft + lineWidth - nameRight, 16);
    EXPECT_EQ(envelopeColumns(lines), lines.width());
    EXPECT_EQ(envelopeColumns(image.copy(0, 0, image.width(), 60)), 0);

    // The tag, white on its box at the top left.
    const QString tag = "10s";
    const QRect tagRect(23, 8, metrics.horizontalAdvance(tag) + 1, metrics.height());
    int white = 0;
    for (int x = tagRect.left(); x <= tagRect.right(); ++x)
        for (int y = tagRect.top(); y <= tagRect.bottom(); ++y)
            white += image.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(white, 5);
}

// Muted: the name says so and no envelope is drawn or asked for.
TEST_F(KSVideoClipWidgetTest, MutedClipShowsMuteAndNoEnvelope)
{
    const auto widget = makeWidget(stereoClip(), 10000);
    widget->muteMark = true;
    const QImage named = KSPaintedImage(widget.get());
    QTRY_VERIFY_WITH_TIMEOUT(idle(widget.get()), kEngineWaitMs);
    EXPECT_EQ(widget->samplesPerGroup(), 0);
    EXPECT_EQ(envelopeColumns(widget->grab().toImage()), 0);

    // " mute" widens the name: its pixels reach further right.
    const QFontMetrics metrics(pointFont(8));
    const int plainRight = 20 + metrics.horizontalAdvance("clip");
    const int mutedRight = 20 + metrics.horizontalAdvance("clip " + QObject::tr("mute"));
    widget->muteMark = false;
    const QImage plain = KSPaintedImage(widget.get());
    EXPECT_NE(named.copy(plainRight + 2, 56, mutedRight - plainRight - 2, 16),
              plain.copy(plainRight + 2, 56, mutedRight - plainRight - 2, 16));
}

// An audio clip is lower than a video clip's name row: its name follows the
// duration tag on the tag's line, inside the clip.
TEST_F(KSVideoClipWidgetTest, AnAudioClipShowsItsNameBesideTheTag)
{
    const auto widget = makeWidget(stereoClip(), 10000, CKSClipWidget::AudioKind);
    ASSERT_EQ(widget->height(), 55);
    widget->setLabel("music.mp3");
    const QImage named = KSPaintedImage(widget.get());
    widget->setLabel("");
    const QImage unnamed = KSPaintedImage(widget.get());
    const QFontMetrics metrics(pointFont(8));
    const int tagRight = 23 + metrics.horizontalAdvance("10s") + 1;
    const QRect nameArea(tagRight + 8, 0, metrics.horizontalAdvance("music.mp3") + 4, 30);
    EXPECT_NE(named.copy(nameArea), unnamed.copy(nameArea));
    // The tag keeps its box: nothing of the name left of it.
    EXPECT_EQ(named.copy(0, 0, tagRight + 4, 55), unnamed.copy(0, 0, tagRight + 4, 55));
}

// A file without sound: thumbnails, tag and name, but neither envelope nor
// animation spans.
TEST_F(KSVideoClipWidgetTest, ClipWithoutAudioHasNoEnvelope)
{
    const auto widget = makeWidget(KSMakeThumbnailClip(folder, "silent.mp4", 10, false), 10000);
    EXPECT_EQ(widget->totalSamples(), 0);
    widget->grab();
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailsInHand(widget.get()), kEngineWaitMs);
    const QImage image = widget->grab().toImage();
    EXPECT_EQ(envelopeColumns(image), 0);
    EXPECT_NE(image.pixelColor(45, 30), QColor(10, 34, 61));
}

// An image clip repeats its picture: tiles at x 15, 75 and 135 at y 13, the
// last 50 px wide; a narrow picture is centred in its tile.
TEST_F(KSVideoClipWidgetTest, ImageClipTilesItsPicture)
{
    const auto wide = makeWidget(KSMakePicture(folder, "wide.png", "640x480", "#FF0000"), 3000);
    EXPECT_EQ(wide->width(), 200);
    EXPECT_TRUE(wide->thumbnails().empty());
    const QImage image = wide->grab().toImage();
    const QColor red(255, 0, 0);
    for (int x : {15, 74, 75, 134, 135, 184})
        EXPECT_EQ(image.pixelColor(x, 40), red) << x;
    EXPECT_EQ(image.pixelColor(150, 13), red);
    EXPECT_NE(image.pixelColor(150, 12), red);
    EXPECT_NE(image.pixelColor(186, 40), red);

    const auto narrow = makeWidget(KSMakePicture(folder, "narrow.png", "200x800", "#00FF00"), 3000);
    const QImage tall = narrow->grab().toImage();
    const QColor green(0, 255, 0);
    // 12 px of picture in the middle of each 60 px tile.
    for (int tile : {15, 75}) {
        EXPECT_EQ(tall.pixelColor(tile + 30, 40), green) << tile;
        EXPECT_NE(tall.pixelColor(tile + 5, 40), green) << tile;
        EXPECT_NE(tall.pixelColor(tile + 55, 40), green) << tile;
    }
}

// The effect badge sits 5 px right of the name, "Effect" after it, then the
// filter badge.
TEST_F(KSVideoClipWidgetTest, BadgesFollowTheName)
{
    const auto widget = makeWidget(KSMakePicture(folder, "p.png", "640x480", "#000000"), 10000);
    const QImage plain = KSPaintedImage(widget.get());
    widget->effectMark = true;
    widget->filterMark = true;
    const QImage marked = KSPaintedImage(widget.get());
    const QFontMetrics metrics(pointFont(8));
    const int badgeLeft = 20 + metrics.horizontalAdvance("clip") + 1 + 4;
    // Nothing changes left of the badge in the top rows; the badge changes
    // its first columns.
    EXPECT_EQ(marked.copy(0, 0, badgeLeft, 4), plain.copy(0, 0, badgeLeft, 4));
    QPixmap badge = QPixmap(":/res/images/browser/btn_effect.png").scaledToHeight(13);
    EXPECT_NE(marked.copy(badgeLeft, 0, badge.width(), 13),
              plain.copy(badgeLeft, 0, badge.width(), 13));
    const int effectTextRight =
        badgeLeft + badge.width() + 4 +
        QFontMetrics(pointFont(9)).horizontalAdvance(QObject::tr("Effect")) + 1;
    EXPECT_NE(marked.copy(effectTextRight + 5, 0, badge.width(), 13),
              plain.copy(effectTextRight + 5, 0, badge.width(), 13));
}

// On a video clip the badges lie over the thumbnails, which start above
// the badges' bottom.
TEST_F(KSVideoClipWidgetTest, BadgesShowOverTheThumbnails)
{
    const auto widget = makeWidget(stereoClip(), 10000);
    settle(widget.get());
    const QImage plain = KSPaintedImage(widget.get());
    widget->effectMark = true;
    const QImage marked = KSPaintedImage(widget.get());
    const QFontMetrics metrics(pointFont(8));
    const int badgeLeft = 20 + metrics.horizontalAdvance("clip") + 1 + 4;
    const QPixmap badge = QPixmap(":/res/images/browser/btn_effect.png").scaledToHeight(13);
    EXPECT_NE(marked.copy(badgeLeft, 4, badge.width(), 9),
              plain.copy(badgeLeft, 4, badge.width(), 9));
}

TEST_F(KSVideoClipWidgetTest, EmptyPathPaintsNothing)
{
    CKSVideoClipWidget widget(CKSClipWidget::VideoKind, host.get());
    widget.show();
    widget.setTimes(0, 2000, 2000);
    const QImage image = KSPaintedImage(&widget);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << " " << y;
}

// A file deleted after it was probed: its requests give no thumbnails, and
// nothing breaks.
TEST_F(KSVideoClipWidgetTest, DeletedFileGivesNoThumbnails)
{
    const QString path = KSMakeThumbnailClip(folder, "gone.mp4", 10, false);
    CKSVideoClipWidget widget(CKSClipWidget::VideoKind, host.get());
    widget.setMediaPath(path);
    widget.setTimes(0, 10000, 10000);
    ASSERT_TRUE(QFile::remove(path));
    widget.show();
    widget.updateWidth();
    EXPECT_EQ(widget.thumbnails().size(), size_t(10));
    QTRY_COMPARE_WITH_TIMEOUT(widget.iconGenerator().getter()->refCount(), 1, kEngineWaitMs);
    for (const auto& item : widget.thumbnails())
        EXPECT_TRUE(item.second.image.isNull());
    widget.grab();
}

// A long clip at the largest scale asks for at most two desktop widths of
// thumbnails, and a scale that leaves no file time under a tile asks for
// none.
TEST_F(KSVideoClipWidgetTest, RequestsOnlyTwoDesktopWidthsOfThumbnails)
{
    const int bound = int(std::ceil(2.0 * desktopWidth() / 60.0)) + 1;
    const auto widget = makeWidget(stereoClip(), 10000);
    KSSetTimelineScale(1);
    widget->setTimes(0, 2 * 3600 * 1000, 2 * 3600 * 1000);
    EXPECT_GT(widget->thumbnails().size(), size_t(0));
    EXPECT_LE(int(widget->thumbnails().size()), bound);
    EXPECT_LE(widget->width(), CKSClipWidget::timeToX(2 * 3600 * 1000) + desktopWidth() + 20);

    CKSClipWidget::setPixelsPerMsec(1e9);
    EXPECT_TRUE(widget->thumbnails().empty());
}

// Rapid zoom changes withdraw the previous layout's requests: the waiting
// requests never outnumber the table.
TEST_F(KSVideoClipWidgetTest, ZoomChangesCancelTheirPreviousRequests)
{
    const auto widget = makeWidget(stereoClip(), 10000);
    CEkIconEngine* engine = CEkStreamingContext::getInstance()->iconEngine();
    ASSERT_NE(engine, nullptr);
    CEkIconGetter* getter = widget->iconGenerator().getter();
    for (int i = 0; i < 20; ++i) {
        KSSetTimelineScale(10 + i * 3);
        EXPECT_LE(engine->pendingTaskCount(getter), int(widget->thumbnails().size())) << i;
    }
    QTRY_VERIFY_WITH_TIMEOUT(idle(widget.get()), kEngineWaitMs);
}

// An icon that arrives for a time no longer in the table is dropped.
TEST_F(KSVideoClipWidgetTest, LateThumbnailForACancelledTimeIsDropped)
{
    const auto widget = makeWidget(stereoClip(), 10000);
    const size_t entries = widget->thumbnails().size();
    auto* late = new CEkIconImage(QImage(64, 48, QImage::Format_RGB32), 1234567);
    widget->onIconGenerated(late, late->timestamp(), 99);
    late->release();
    EXPECT_EQ(widget->thumbnails().size(), entries);
    EXPECT_EQ(widget->thumbnails().count(1234567), size_t(0));
}

// A zoom that changes the samples per pixel keeps the old envelope on screen
// until the new grouping arrives.
TEST_F(KSVideoClipWidgetTest, OldEnvelopeStaysUntilTheNewOneArrives)
{
    const auto widget = makeWidget(stereoClip(), 10000);
    settle(widget.get());
    const int before = widget->samplesPerGroup();

    KSSetTimelineScale(20);
    EXPECT_EQ(widget->samplesPerGroup(), before);
    EXPECT_NE(widget->calcSamplesPerPixel(), before);
    const QImage during = widget->grab().toImage();
    EXPECT_GT(envelopeColumns(during), widget->width() / 2);
    QTRY_COMPARE_WITH_TIMEOUT(int64_t(widget->samplesPerGroup()), widget->calcSamplesPerPixel(),
                              kEngineWaitMs);

    // No content width, no envelope.
    CKSClipWidget::setPixelsPerMsec(0.00001);
    EXPECT_EQ(widget->contentWidth(), 0);
    EXPECT_EQ(envelopeColumns(widget->grab().toImage()), 0);
}

// A sound of more samples than an int holds (3 h 20 min at 192 kHz) is
// grouped by the width like any other, not read sample by sample.
TEST_F(KSVideoClipWidgetTest, LongHighRateSoundIsGroupedByTheWidth)
{
    const std::string part = folder + "/part.flac";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i anullsrc=r=192000:cl=mono:n=65535 -t 600 -c:a flac "
                            "-compression_level 0 -frame_size 65535 '" +
                            part + "'"));
    const std::string path = folder + "/long.mka";
    ASSERT_TRUE(KSRunFfmpeg("-stream_loop 19 -i '" + part + "' -c copy '" + path + "'"));
    const int64_t length = 11990000;
    CKSClipWidget::setPixelsPerMsec(0.0001);
    const auto widget = makeWidget(QString::fromStdString(path), length, CKSClipWidget::AudioKind);
    ASSERT_GT(widget->totalSamples(), int64_t(INT32_MAX));
    const int columns = widget->width() - 21;
    ASSERT_GT(columns, 0);
    const double expected = double(widget->totalSamples()) / columns;
    EXPECT_NEAR(double(widget->calcSamplesPerPixel()), expected, 1.0);
}

// A layout with no envelope request of its own cancels nobody else's.
TEST_F(KSVideoClipWidgetTest, LayoutWithoutPendingEnvelopeLeavesOthersAlone)
{
    const auto waiting = makeWidget(KSMakeThumbnailClip(folder, "long.mov", 75, true), 75000);
    waiting->grab();
    ASSERT_GT(waiting->pendingEnvelopeRequest(), 0);
    const auto other = makeWidget(stereoClip(), 10000);
    other->updateWidth();
    QTRY_VERIFY_WITH_TIMEOUT(waiting->samplesPerGroup() > 0, kEngineWaitMs);
}

// Animation spans on the positioner: a selected clip fills the whole height
// with the entrance span, an unselected one only rows 38 to 76.
TEST_F(KSVideoClipWidgetTest, EntranceSpanCoversHeightBySelection)
{
    mediaPath = stereoClip();
    CKSTrackWidget* row = mainRowWithClips({10000});
    auto* widget = qobject_cast<CKSVideoClipWidget*>(row->clipWidgetAt(0));
    ASSERT_NE(widget, nullptr);
    settle(widget);
    auto* clip = dynamic_cast<CKSVideoClip*>(mainTrack->getClipByIndex(0));
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_NE(positioner, nullptr);

    for (bool selected : {false, true}) {
        widget->setSelected(selected);
        positioner->setStringVal("Package Id", QString());
        const QImage without = KSPaintedImage(widget);
        positioner->setStringVal("Package Id", "in-animation");
        positioner->setFloatVal("Package Effect In", 0);
        positioner->setFloatVal("Package Effect Out", 2000000);
        ASSERT_FALSE(positioner->getStringVal("Package Id").isEmpty());
        const QImage with = KSPaintedImage(widget);
        // The span covers x 10 to 130 (2 s at 60 px a second).
        int top = 76, bottom = -1;
        for (int y = 0; y < 76; ++y) {
            if (with.pixelColor(100, y) != without.pixelColor(100, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_EQ(top, selected ? 0 : 38) << selected;
        EXPECT_EQ(bottom, 75) << selected;
        EXPECT_GT(with.pixelColor(100, 70).blue(), without.pixelColor(100, 70).blue());
        EXPECT_EQ(with.pixelColor(140, 70), without.pixelColor(140, 70));
    }
}

namespace {

// Two minutes whose grey level counts the seconds: 16 + 1.8 x the second in
// limited-range luma.
QString secondsInGrey(const std::string& folder)
{
    const std::string path = folder + "/grey-seconds.mp4";
    EXPECT_TRUE(EkCopySharedFfmpegMedia(
        path, "-f lavfi -i color=black:s=160x120:r=25:d=120,geq=lum='16+floor(T)*1.8':cb=128:cr=128"
              " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 25"));
    return QString::fromStdString(path);
}

double secondOfGrey(QRgb colour)
{
    return qGray(colour) * 219.0 / 255.0 / 1.8;
}

} // namespace

// A clip trimmed at its start, at twice the speed, or both, on a row
// scrolled so that it begins left of the visible rows (more than a desktop
// width left, where its widget stops): every tile on the visible rows shows
// the second of the file under it.
TEST_F(KSVideoClipWidgetTest, TilesShowTheFileTimesUnderThemThroughTrimAndSpeed)
{
    const struct {
        int64_t trimIn; // seconds
        double speed;
        int scroll;
    } cases[] = {
        {30, 1.0, 3000},
        {0, 2.0, 830},
        {30, 2.0, 1500},
    };
    const QString grey = secondsInGrey(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trimIn << " s, speed " << c.speed);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        track->appendClipWithTrim(grey, c.trimIn * 1000 * kMsec, 120 * 1000 * kMsec)
            ->changeSpeed(c.speed, false);
        KSSetTimelineScale(kSixtyPxPerSecond, c.scroll);
        CKSVideoClipWidget* widget = settledRowClip(track, 0);
        ASSERT_NE(widget, nullptr);
        const QImage image = widget->grab().toImage();
        int tiles = 0;
        for (int x = 15; x + 60 < widget->width(); x += 60) {
            const int rowX = widget->x() + x;
            if (rowX < 130 || rowX > desktopWidth())
                continue;
            // 60 px a second of the clip from its start on the row.
            const double clipSeconds = (rowX - CKSClipWidget::timeToX(0)) / 60.0;
            const double truth = double(c.trimIn) + c.speed * clipSeconds;
            // Within a tile's file time and a second: a tile shows the time
            // at its left edge, a frame its whole second's grey, which the
            // encoder and the colour conversion shift a little.
            EXPECT_NEAR(secondOfGrey(image.pixel(x + 30, 30)), truth, c.speed + 1.0)
                << "tile at x " << x;
            ++tiles;
        }
        EXPECT_GT(tiles, 5);
        delete widget->parentWidget();
        timeline->removeVideoTrack(unsigned(timeline->videoTrackCount() - 1));
    }
}

// Two minutes of sound, silent for the first and a loud tone in the second,
// on a clip begun more than a desktop width left of the rows: the envelope
// on the visible rows is flat up to the minute and tall after it.
TEST_F(KSVideoClipWidgetTest, EnvelopeOfAClipBegunFarLeftRisesWhereTheSoundDoes)
{
    constexpr int kScroll = 3300;
    const std::string path = folder + "/silence-then-tone.wav";
    ASSERT_TRUE(EkCopySharedFfmpegMedia(
        path, "-f lavfi -i \"aevalsrc='if(gte(t,60),0.8*sin(2*PI*440*t),0)':s=48000:d=120\""
              " -c:a pcm_s16le"));
    const auto widget = makeWidget(QString::fromStdString(path), 120000, CKSClipWidget::AudioKind);
    CKSClipWidget::setScrollOffset(kScroll);
    widget->updatePosition();
    widget->updateWidth();
    settle(widget.get());
    const QImage image = widget->grab().toImage();
    int silent = 0;
    int loud = 0;
    for (int rowX = 130; rowX < desktopWidth(); ++rowX) {
        const double second = (rowX - CKSClipWidget::timeToX(0)) / 60.0;
        if (std::abs(second - 60.0) < 0.5)
            continue;
        int height = 0;
        for (int y = 0; y < image.height(); ++y)
            height += image.pixelColor(rowX - widget->x(), y) == kEnvelope;
        if (second < 60.0) {
            EXPECT_LE(height, 2) << "at " << second << " s";
            ++silent;
        }
        else {
            EXPECT_GE(height, 10) << "at " << second << " s";
            ++loud;
        }
    }
    EXPECT_GT(silent, 100);
    EXPECT_GT(loud, 100);
}

// A freeze clip plays one frame all along; its tiles show that frame, not
// the seconds of the file under its trims.
TEST_F(KSVideoClipWidgetTest, FreezeClipTilesShowItsFrame)
{
    CKSVideoTrack* track = timeline->appendVideoTrack();
    track->appendClipWithTrim(secondsInGrey(folder), 0, 60 * 1000 * kMsec);
    ASSERT_TRUE(track->insertFreezeFrameClip(0, 10 * 1000 * kMsec));
    CKSVideoClipWidget* widget = settledRowClip(track, 1);
    ASSERT_NE(widget, nullptr);
    const QImage image = widget->grab().toImage();
    ASSERT_GT(widget->width(), 200);
    for (int x = 15; x + 30 < widget->width() - 15; x += 60)
        EXPECT_NEAR(secondOfGrey(image.pixel(x + 30, 30)), 10.0, 1.0) << "tile at x " << x;
}
