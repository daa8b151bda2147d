#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using KSClipWidgetTest = KSTrackWidgetFixture;

int desktopWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

QColor centreColour(QWidget* widget)
{
    return KSPaintedImage(widget).pixelColor(widget->width() / 2, widget->height() / 2);
}

} // namespace

// Positions follow the ruler's ticks; widths the double scale. A clip far
// to the left is parked at minus the desktop width.
TEST_F(KSClipWidgetTest, PlacesItselfByTheTimelineScale)
{
    KSSetTimelineScale(30);
    EXPECT_EQ(CKSClipWidget::timeToX(1000), 210);
    EXPECT_EQ(CKSClipWidget::timeToX(0), 130);

    CKSClipWidget clip(CKSClipWidget::VideoKind);
    clip.setTimes(1000, 3000, 2000);
    clip.updatePosition();
    EXPECT_EQ(clip.x(), 210);
    EXPECT_FALSE(clip.isClippedLeft());
    EXPECT_EQ(clip.width(), 20 + 160);

    KSSetTimelineScale(30, 100000);
    clip.updatePosition();
    EXPECT_EQ(clip.x(), -desktopWidth());
    EXPECT_TRUE(clip.isClippedLeft());
}

// Effect widgets: 20 px of handles plus the span at the double scale, never
// wider than four desktop widths.
TEST_F(KSClipWidgetTest, EffectWidgetWidthIsCutAtFourDesktopWidths)
{
    CKSClipWidget::setPixelsPerMsec(0.1);
    CKSEffectClipWidget effect(CKSClipWidget::EffectKind, CKSClipWidget::EffectSubtypeFx);
    effect.setTimes(0, 3000, 3000);
    EXPECT_EQ(effect.width(), 320);

    effect.setTimes(0, 3600 * 1000, 3600 * 1000);
    EXPECT_EQ(effect.width(), 20 + 4 * desktopWidth());

    // A scale change reaches every live widget.
    CKSClipWidget::setPixelsPerMsec(0.0001);
    EXPECT_EQ(effect.width(), 20 + 360);
}

TEST_F(KSClipWidgetTest, HeightFollowsKindAndSubtype)
{
    const struct {
        int kind;
        int subtype;
        int height;
    } cases[] = {
        {CKSClipWidget::VideoKind, CKSClipWidget::EffectSubtypeFx, 76},
        {CKSClipWidget::AudioKind, CKSClipWidget::EffectSubtypeFx, 55},
        {CKSClipWidget::TransitionKind, CKSClipWidget::EffectSubtypeFx, 50},
        {CKSClipWidget::EffectKind, CKSClipWidget::EffectSubtypeFx, 30},
        {CKSClipWidget::EffectKind, CKSClipWidget::FilterSubtype, 30},
        {CKSClipWidget::EffectKind, CKSClipWidget::AdjustSubtype, 30},
        {CKSClipWidget::EffectKind, CKSClipWidget::CaptionSubtype, 76},
        {CKSClipWidget::EffectKind, CKSClipWidget::RendererCaptionSubtype, 76},
        {CKSClipWidget::EffectKind, CKSClipWidget::CompoundCaptionSubtype, 76},
        {CKSClipWidget::EffectKind, CKSClipWidget::SpeechCaptionSubtype, 76},
        {CKSClipWidget::EffectKind, CKSClipWidget::StickerSubtype, 76},
    };
    for (const auto& c : cases) {
        CKSEffectClipWidget widget(c.kind, c.subtype);
        EXPECT_EQ(widget.height(), c.height) << c.kind << " " << c.subtype;
        EXPECT_EQ(widget.handleSize(), 10);
    }
}

// Body colours by kind and subtype; the handle areas stay empty unless the
// widget is selected, and then show the handles and the blue outline.
TEST_F(KSClipWidgetTest, PaintsBodyColourAndSelection)
{
    const struct {
        int kind;
        int subtype;
        QColor colour;
    } cases[] = {
        {CKSClipWidget::VideoKind, CKSClipWidget::EffectSubtypeFx, QColor(10, 34, 61)},
        {CKSClipWidget::AudioKind, CKSClipWidget::EffectSubtypeFx, QColor(10, 34, 61)},
        {CKSClipWidget::EffectKind, CKSClipWidget::StickerSubtype, QColor("#E67392")},
        {CKSClipWidget::EffectKind, CKSClipWidget::EffectSubtypeFx, QColor("#72C646")},
        {CKSClipWidget::EffectKind, CKSClipWidget::FilterSubtype, QColor("#E2585D")},
        {CKSClipWidget::EffectKind, CKSClipWidget::AdjustSubtype, QColor("#46B2C6")},
        {CKSClipWidget::EffectKind, CKSClipWidget::CaptionSubtype, QColor("#E8A019")},
        {CKSClipWidget::EffectKind, CKSClipWidget::RendererCaptionSubtype, QColor("#E8A019")},
        {CKSClipWidget::EffectKind, CKSClipWidget::CompoundCaptionSubtype, QColor("#E8A019")},
        {CKSClipWidget::EffectKind, CKSClipWidget::SpeechCaptionSubtype, QColor("#E8A019")},
    };
    for (const auto& c : cases) {
        CKSClipWidget widget(c.kind, nullptr, c.subtype);
        widget.setTimes(0, 2000, 2000);
        EXPECT_EQ(centreColour(&widget), c.colour) << c.kind << " " << c.subtype;
        EXPECT_EQ(KSPaintedImage(&widget).pixelColor(2, widget.height() / 2).alpha(), 0);
    }

    CKSClipWidget first(CKSClipWidget::VideoKind);
    CKSClipWidget second(CKSClipWidget::VideoKind);
    first.setTimes(0, 2000, 2000);
    second.setTimes(0, 2000, 2000);
    first.setSelected(true);
    second.setSelected(true);
    EXPECT_FALSE(first.isSelected());
    EXPECT_TRUE(second.isSelected());
    const QImage selected = KSPaintedImage(&second);
    EXPECT_EQ(selected.pixelColor(10, second.height() / 2), QColor(20, 141, 254));
    EXPECT_GT(selected.pixelColor(2, second.height() / 2).alpha(), 0);
    KSSaveLook(&second, "clip_selected");
    CKSClipWidget::clearAllSelection();
    EXPECT_FALSE(second.isSelected());
}

// A floating widget is invisible where it cannot be placed and grey with a
// black outline where it can; a moving effect widget shows no icon or label.
TEST_F(KSClipWidgetTest, FloatingWidgetShowsWhereItCanBePlaced)
{
    CKSEffectClipWidget widget(CKSClipWidget::EffectKind, CKSClipWidget::StickerSubtype);
    widget.setLabel("sticker");
    widget.setTimes(0, 3000, 3000);
    widget.setMoving(true);
    widget.setPlaceable(false);
    const QImage hidden = KSPaintedImage(&widget);
    for (int x = 0; x < widget.width(); x += 7)
        EXPECT_EQ(hidden.pixelColor(x, widget.height() / 2).alpha(), 0) << x;

    widget.setPlaceable(true);
    const QImage grey = KSPaintedImage(&widget);
    EXPECT_EQ(grey.pixelColor(widget.width() / 2, widget.height() / 2), QColor(80, 80, 80));
    EXPECT_NE(grey.pixelColor(widget.width() / 2, 0), QColor(80, 80, 80));
    // Where the icon would be, the body stays grey.
    EXPECT_EQ(grey.pixelColor(25, widget.height() / 2), QColor(80, 80, 80));
}

// The effect widget draws its type icon and label over the body.
TEST_F(KSClipWidgetTest, EffectWidgetShowsIconAndLabel)
{
    CKSClipWidget::setPixelsPerMsec(0.1);
    CKSEffectClipWidget widget(CKSClipWidget::EffectKind, CKSClipWidget::FilterSubtype);
    widget.setLabel("Warm");
    widget.setTimes(0, 3000, 3000);
    const QImage image = KSPaintedImage(&widget);
    int white = 0;
    for (int x = 15; x < 120; ++x) {
        for (int y = 0; y < widget.height(); ++y)
            white += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 30);
    KSSaveLook(&widget, "effect_filter");
}

// Without a row the model accessors answer their neutral values.
TEST_F(KSClipWidgetTest, WithoutRowTheModelIsOutOfReach)
{
    CKSClipWidget widget(CKSClipWidget::VideoKind);
    widget.setTimes(0, 1000, 1000);
    EXPECT_EQ(widget.getModelClip(), nullptr);
    EXPECT_EQ(widget.getModelSpeed(), 1.0f);
    EXPECT_EQ(widget.getIndexInTrack(), 0);
    EXPECT_EQ(widget.getVideoTrackIndex(timeline), 0);
    EXPECT_FALSE(widget.isImage());
    EXPECT_FALSE(widget.hasAudioStream());
    widget.refreshTrack();
    widget.trimRightTo(500);
    EXPECT_EQ(widget.getOutPoint(), 500);
}

// Media probing: an image is an image, a video with sound has an audio stream.
TEST_F(KSClipWidgetTest, ProbesItsMedia)
{
    const std::string png = folder + "/still.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:d=1 -frames:v 1 '" + png + "'"));
    CKSClipWidget image(CKSClipWidget::VideoKind);
    image.setMediaPath(QString::fromStdString(png));
    EXPECT_TRUE(image.isImage());
    EXPECT_FALSE(image.hasAudioStream());
    EXPECT_EQ(image.imageThumbnail().size(), QSize(60, 45));

    CKSClipWidget video(CKSClipWidget::VideoKind);
    video.setMediaPath(media());
    EXPECT_FALSE(video.isImage());
    EXPECT_TRUE(video.hasAudioStream());

    // A portrait turned by its EXIF orientation stands upright on the row.
    const std::string photo = folder + "/portrait.jpg";
    ASSERT_TRUE(KSMakeTurnedPhoto(photo));
    CKSClipWidget portrait(CKSClipWidget::VideoKind);
    portrait.setMediaPath(QString::fromStdString(photo));
    const QImage thumbnail = portrait.imageThumbnail().toImage();
    ASSERT_EQ(thumbnail.size(), QSize(33, 50));
    EXPECT_TRUE(KSIsRedMark(thumbnail, 29, 4));
    EXPECT_FALSE(KSIsRedMark(thumbnail, 4, 4));
}
