// The compound caption panel beside the player under Xvfb: a double click
// on an item's text outline in the preview makes the panel edit that item.
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "tests/app/player/overlay/KSPlayerOverlayFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"

#include <QTextEdit>

namespace {

class KSCompoundCaptionPlayer : public KSPlayerOverlayFixture {};

} // namespace

TEST(KSCompoundCaptionPlayerTest, UnderXvfbWithAWindowManager)
{
    if (KSInXvfbChild())
        GTEST_SKIP() << "the child runs the cases";
    KSRunXvfbChildren("KSCompoundCaptionPlayer.*", 1, true);
}

// The player reports the double-clicked item as the container passes it on.
TEST_F(KSCompoundCaptionPlayer, DoubleClickOnAnItemSelectsItInThePanel)
{
    CKSVideoTrack* track = addCarrierTrack(CKSVideoClip::CarriesCompoundCaption);
    const QString id = manager->installAssetPackage(
        QString::fromStdString(EkMakeCompoundCaptionPackageOf(
            folder, "5eed0981-1234-4abc-8def-000000000981", {"Title", "Subtitle", "Footer"})),
        7);
    CKSTrackCompoundCaption* caption = track->addCompoundCaption(0, 5 * kSecond, id);
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->getCaptionCount(), 3);
    CKSCompoundCaptionEditPanel editPanel;
    editPanel.setCompoundCaption(caption);
    QObject::connect(panel.get(), &CKSPlayerPanel::signalCompoundCaptionTextRectClicked, &editPanel,
                     &CKSCompoundCaptionEditPanel::selectCaptionItem);
    showTimelineAt(kSecond);
    clickClipOf(track);
    ASSERT_NE(overlay(), nullptr);
    ASSERT_EQ(overlay()->textAreas().size(), 3);
    auto* text = editPanel.findChild<QTextEdit*>("textEdit");
    EXPECT_EQ(text->toPlainText(), "Title");

    const QPointF second = onOverlay(overlay()->textAreas()[1].boundingRect().center());
    press(second);
    send(QEvent::MouseButtonDblClick, second);
    send(QEvent::MouseButtonRelease, second);
    EXPECT_EQ(text->toPlainText(), "Subtitle");
    KSSaveLook(&editPanel, "compound_caption_panel");
}
