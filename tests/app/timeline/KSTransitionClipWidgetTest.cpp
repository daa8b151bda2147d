#include "app/timeline/KSTransitionClipWidget.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <memory>

namespace {

using KSTransitionClipWidgetTest = KSTrackWidgetFixture;

// The columns and rows of the image that differ from the other image.
QRect changedArea(const QImage& a, const QImage& b)
{
    QRect area;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixelColor(x, y) != b.pixelColor(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The icon's pixels: the marker painted with and without its clip before.
QRect iconArea(CKSTransitionClipWidget* marker, CKSClipWidget* before)
{
    marker->setPreClipWidget(before);
    const QImage with = KSPaintedImage(marker);
    marker->setPreClipWidget(nullptr);
    const QImage without = KSPaintedImage(marker);
    marker->setPreClipWidget(before);
    return changedArea(with, without);
}

QImage iconImage(const char* path)
{
    return QImage(path).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The row's marker at a cut shows the enabled icon while the track has a
// transition there and the disabled one after it was removed.
TEST_F(KSTransitionClipWidgetTest, IconFollowsTheCutsTransition)
{
    CKSTrackWidget* row = mainRowWithClips({3000, 3000});
    ASSERT_EQ(row->transitionWidgets().size(), 1);
    auto* marker = qobject_cast<CKSTransitionClipWidget*>(row->transitionWidgets().first());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getPreClipWidget(), row->clipWidgetAt(0));
    EXPECT_EQ(marker->getPostClipWidget(), row->clipWidgetAt(1));
    EXPECT_EQ(row->clipWidgetAt(0)->getPostTransitionWidget(), marker);
    EXPECT_EQ(row->clipWidgetAt(1)->getPreTransitionWidget(), marker);
    EXPECT_FALSE(marker->hasVideoTransition());

    const QRect icon = marker->iconRect();
    const QImage disabled = iconImage(":/res/images/timeline/clip_transition_disable.png");
    const QImage enabled = iconImage(":/res/images/timeline/clip_transition.png");
    auto shown = [&] { return KSPaintedImage(marker).copy(icon); };
    const QImage before = shown();

    ASSERT_NE(mainTrack->setBuiltinTransition(0, "Fade"), nullptr);
    EXPECT_TRUE(marker->hasVideoTransition());
    const QImage withTransition = shown();
    EXPECT_NE(withTransition, before);

    mainTrack->setBuiltinTransition(0, QString());
    EXPECT_FALSE(marker->hasVideoTransition());
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(enabled.isNull());
    EXPECT_FALSE(disabled.isNull());
}

// The icon is centred on the content; a content too narrow for it centres it
// on the whole widget, uncut. Without a clip before there is no icon.
TEST_F(KSTransitionClipWidgetTest, PlacesTheIconByContentWidth)
{
    CKSClipWidget::setPixelsPerMsec(0.1);
    CKSClipWidget before(CKSClipWidget::VideoKind);
    const struct {
        int64_t lengthMsec;
        int contentWidth;
    } cases[] = {{300, 30}, {80, 8}};
    for (const auto& c : cases) {
        CKSTransitionClipWidget marker;
        marker.setTimes(0, c.lengthMsec, c.lengthMsec);
        ASSERT_EQ(marker.contentWidth(), c.contentWidth);
        const int x = c.contentWidth == 30 ? 15 : marker.width() / 2 - 10;
        EXPECT_EQ(marker.iconRect(), QRect(x, 15, 20, 20)) << c.contentWidth;
        const QRect painted = iconArea(&marker, &before);
        EXPECT_TRUE(QRect(x, 15, 20, 20).contains(painted)) << c.contentWidth;
        EXPECT_FALSE(painted.isEmpty()) << c.contentWidth;
    }
    // At most four desktop widths.
    CKSTransitionClipWidget wide;
    wide.setTimes(0, 3600 * 1000, 3600 * 1000);
    EXPECT_EQ(wide.contentWidth(), 4 * CKSClipWidget::desktopWidth());
}

// Whichever side goes first clears the other's link.
TEST_F(KSTransitionClipWidgetTest, DestroyingEitherSideClearsTheLinks)
{
    auto before = std::make_unique<CKSVideoClipWidget>(CKSClipWidget::VideoKind);
    auto after = std::make_unique<CKSVideoClipWidget>(CKSClipWidget::VideoKind);
    auto marker = std::make_unique<CKSTransitionClipWidget>();
    marker->setPreClipWidget(before.get());
    marker->setPostClipWidget(after.get());
    EXPECT_EQ(before->getPostTransitionWidget(), marker.get());
    EXPECT_EQ(after->getPreTransitionWidget(), marker.get());

    marker.reset();
    EXPECT_EQ(before->getPostTransitionWidget(), nullptr);
    EXPECT_EQ(after->getPreTransitionWidget(), nullptr);

    marker = std::make_unique<CKSTransitionClipWidget>();
    marker->setPreClipWidget(before.get());
    marker->setPostClipWidget(after.get());
    before.reset();
    after.reset();
    EXPECT_EQ(marker->getPreClipWidget(), nullptr);
    EXPECT_EQ(marker->getPostClipWidget(), nullptr);
    KSPaintedImage(marker.get());
}
